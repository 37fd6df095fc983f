/*
 * Runs one show from the check of its file names to the end of the graphics layer. The picture
 * goes up first and its window stays open while the voice and then the music play; after that come
 * the hold, the fade out and the close. Show carries an error flag through these steps: a failed
 * picture or voice is reported and the later sounds still play, but the hold is dropped. RunShow
 * wraps one Show and turns a non-zero code into the exception that ends the program.
 */
#include "medley/show.h"

#include <algorithm>
#include <vector>

#include "medley/card_voice.h"
#include "music/play_file.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "shell/exit_handler.h"
#include "shell/launcher.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"

namespace tw::medley {
namespace {

// A directory of that name does not count. The name goes through ResolveName, as it does again
// when the picture, voice or speaker program is used.
bool Exists(const std::string& name) {
  std::string path = platform::ResolveName(name);
  return platform::FileExists(path) && !platform::IsDirectory(path);
}

class Show {
 public:
  // Settings and layer are held by reference and must outlive the Show. Without a message hook,
  // messages go to shell::ShowMessage.
  Show(const ShowSettings& s, GraphicsLayer& layer, const ShowHooks& hooks)
      : s_(s), layer_(layer), pc_(platform::ThePc()), message_(hooks.message) {
    if (!message_) message_ = [](const std::string& text) { shell::ShowMessage(text); };
  }

  int Run() {
    // All names are checked before anything starts, so a missing music file stops the show before
    // its picture appears.
    if (std::string missing = FirstMissing(); !missing.empty()) {
      if (s_.has_picture) toolkit::ClearScreen();
      message_(missing + " was not found.");
      toolkit::ShowCursor();
      return 1;
    }
    if (int e = layer_.Start(); e != 0) {
      message_("Error " + std::to_string(e) + ". Unable to initialize Graphics Mode.");
      return 1;
    }
    if (s_.has_picture) {
      // Without a display the voice and music are skipped too, yet the code is 0, as it is for a
      // picture of unknown depth below.
      if (!layer_.DisplayAvailable()) {
        layer_.Close();
        message_("Unable to display the graphic image.");
        return 0;
      }
      if (!ShowPicture()) {
        layer_.Close();
        return 0;
      }
    }
    if (s_.has_voice || s_.has_speaker) Voice();
    if (s_.has_music) music::PlayMusicFile(s_.music);
    // The flag is also set by a voice that failed, so a show with any reported error ends without
    // waiting for a key.
    if (s_.has_picture && !error_ && layer_.mode_open()) Hold();
    if (layer_.mode_open()) {
      // The fade has to come before CloseMode, as each pass redraws the open window.
      if (s_.fade && layer_.HasPalette()) FadeOutBy(1);
      layer_.CloseMode();
    }
    layer_.Close();
    return 0;
  }

 private:
  std::string FirstMissing() const {
    const std::vector<std::pair<bool, const std::string*>> named = {{s_.has_picture, &s_.picture},
                                                                    {s_.has_voice, &s_.voice},
                                                                    {s_.has_speaker, &s_.speaker},
                                                                    {s_.has_music, &s_.music}};
    for (const auto& [has, name] : named) {
      if (has && !Exists(*name)) return *name;
    }
    return "";
  }

  // Only reports and marks the error; a caller with a window open must close it itself.
  void Fail(const std::string& text) {
    message_(text);
    error_ = true;
  }

  // False when the picture's depth has no modes: the program ends at once, showing nothing.
  bool ShowPicture() {
    std::vector<uint8_t> file;
    PcxHeader header;
    int e = ReadFile(&file);
    if (e == kPictureOk) e = ParsePcxHeader(file, &header);
    if (e != kPictureOk) {
      Fail("Error " + std::to_string(e) + ". Unable to find file " + s_.picture);
      return true;
    }
    auto can_set = [this](const DisplayMode& m) { return layer_.CanSet(m); };
    ModeChoice choice = ChooseMode(header, can_set);
    if (!choice.depth_known) return false;
    DisplayMode mode = choice.mode;
    // The suggested mode may be too large for this desktop. Another mode for the same colour bits
    // is then tried, while choice.mode is kept because its size still sets how much of the picture
    // is decoded.
    if (!layer_.CanSet(mode)) {
      std::optional<DisplayMode> best = BestModeForColourBits(header.ColourBits(), can_set);
      if (!best) {
        Fail("Hardware not suitable for this Graphics file.");
        return true;
      }
      mode = *best;
    }
    if (e = layer_.SelectMode(mode); e != 0) {
      Fail("Error: " + std::to_string(e) + ". Unable to set Graphics display.");
      return true;
    }
    if (e = layer_.SwitchToGraphics("medley " + s_.picture); e != 0) {
      Fail("Error: " + std::to_string(e) + ". Unable to set Graphics mode.");
      return true;
    }
    // Decoded as large as the mode that suits it; a smaller mode (a desktop too small for
    // that one) shows it scaled down whole.
    Picture picture;
    // If 1024 x 768 suits the picture but only 800 x 600 can be set, 1024 x 768 is decoded and
    // Draw shrinks it. Decoding to the smaller mode would cut off the right and bottom.
    e = DecodePcx(file, std::max(mode.width, choice.mode.width),
                  std::max(mode.height, choice.mode.height), &picture);
    if (e != kPictureOk) {
      // The window is already open by now, so it is closed before the message.
      layer_.CloseMode();
      Fail("Error: " + std::to_string(e) + ". Unable to display the file " + s_.picture);
      return true;
    }
    const bool palette = layer_.HasPalette() && !picture.true_colour;
    // The palette goes in before the pixels, so the picture is not seen in the mode's starting
    // colours.
    if (palette) layer_.SetPalette(picture.palette);
    if (s_.fade && palette) {
      // This fade runs in coarse steps while the frame still holds only colour 0; the picture is
      // drawn after it and then brought up in steps of 1.
      FadeOutBy(16);
      layer_.Draw(picture);
      FadeIn(picture.palette, 1);
    } else {
      layer_.Draw(picture);
    }
    return true;
  }

  int ReadFile(std::vector<uint8_t>* file) {
    try {
      std::string bytes = platform::ReadWholeFile(platform::ResolveName(s_.picture));
      file->assign(bytes.begin(), bytes.end());
      return kPictureOk;
    } catch (const platform::RunError&) {
      return kPictureUnreadable;
    }
  }

  void SetAndWait(const Palette& p) {
    layer_.SetPalette(p);
    pc_.Delay(kFadePassMs);
  }
  void FadeOutBy(int step) {
    // A copy is taken because every pass replaces the layer's own palette.
    Palette p = layer_.palette();
    FadeOut(p, step, [this](const Palette& q) { SetAndWait(q); });
  }
  void FadeIn(const Palette& target, int step) {
    // The namespace is needed: inside the class, the plain name finds this method instead of the
    // free function.
    medley::FadeIn(target, step, [this](const Palette& q) { SetAndWait(q); });
  }

  void Voice() {
    bool speaker = s_.has_speaker;
    if (s_.has_voice) {
      CardVoiceOutcome outcome = PlayVoiceOnCard(pc_, platform::ResolveName(s_.voice));
      const std::string n = std::to_string(outcome.error_number);
      // Without a card the speaker program keeps its turn. A voice that played, or a driver that
      // failed, cancels it silently. The other results report an error and return, so the speaker
      // program does not start then either.
      switch (outcome.result) {
        case CardVoiceResult::kNoCard: break;
        case CardVoiceResult::kPlayed:
        case CardVoiceResult::kDriverFailed: speaker = false; break;
        case CardVoiceResult::kEmptyFile: VoiceFailed("Cannot load Voice file " + s_.voice); return;
        case CardVoiceResult::kBufferFailed:
          VoiceFailed("Error: " + n + ". Unable to create sound buffer.");
          return;
        case CardVoiceResult::kLoadFailed:
          VoiceFailed("Error: " + n + ". Unable to load VOC File " + s_.voice);
          return;
      }
    }
    if (speaker) shell::PlainLaunch(SpeakerCommand(platform::ResolveName(s_.speaker)));
  }

  // A picture on the screen goes first (no hold, no fade), so the message shows on the text
  // screen.
  void VoiceFailed(const std::string& text) {
    layer_.CloseMode();
    Fail(text);
  }

  void Hold() {
    if (s_.hold_ms > 0) {
      shell::WaitKeyOrTimeout(s_.hold_ms);
      return;
    }
    // With no hold time set, keys are read and dropped until EndsHold accepts one.
    while (!EndsHold(pc_.ReadKey())) {
    }
  }

  const ShowSettings& s_;
  GraphicsLayer& layer_;
  platform::Pc& pc_;
  std::function<void(const std::string&)> message_;
  bool error_ = false;
};

}  // namespace

// Quotes a path as one shell word. A bare name gets ./ so that the shell runs the file here and
// does not search PATH. A quote inside closes the string, adds an escaped quote and opens it
// again: it's.exe becomes './it'\''s.exe'.
std::string SpeakerCommand(const std::string& path) {
  std::string name = path.find('/') == std::string::npos ? "./" + path : path;
  std::string out = "'";
  for (char c : name) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int RunShow(const ShowSettings& settings, GraphicsLayer& layer, const ShowHooks& hooks) {
  const int code = Show(settings, layer, hooks).Run();
  // A non-zero code has been explained already: the program ends with it, without the error
  // handler's line.
  if (code != 0) throw shell::ProgramEnd{0, true, code};
  return 0;
}

}  // namespace tw::medley
