#pragma once
// medley's show on the current Pc: the named files are checked, then the picture goes up,
// the voice (through the sound card, or the speaker program without one) and the music play,
// the picture is held, faded out and taken down.
#include <functional>
#include <string>

#include "medley/graphics_layer.h"
#include "medley/show_settings.h"

namespace tw::medley {

// How long one fade pass stays on the screen: about one frame of the VGA's 70 Hz.
inline constexpr int kFadePassMs = 14;

struct ShowHooks {
  // Shows a message and waits for a key; the message box by default.
  std::function<void(const std::string&)> message;
};

// Runs the show in a program host and gives the exit code: 0, or 1 when a named file is
// missing or the graphics layer does not start (ended quietly through shell::ProgramEnd, as
// the message has been shown).
int RunShow(const ShowSettings& settings, GraphicsLayer& layer, const ShowHooks& hooks = {});

// The command line that runs a speaker program: the file itself, quoted for the command
// interpreter (a name is a name, whatever characters it holds).
std::string SpeakerCommand(const std::string& path);

}  // namespace tw::medley
