/*
 * Finds a named music file and plays its first line, returning once the piece is over.
 */
#include "music/play_file.h"

#include <string>

#include "music/player.h"
#include "platform/files.h"
#include "shell/prompts.h"

namespace tw::music {

void PlayMusicFile(std::string_view name) {
  std::string file = MusicFileName(name);
  std::string path = platform::ResolveName(file);
  // A directory of that name counts as missing, so ReadMusicLine never gets one.
  if (!platform::FileExists(path) || platform::IsDirectory(path)) {
    shell::ShowMessage("I cannot find the Music File " + file);
    return;
  }
  PlayMusic(ReadMusicLine(path));
}

}  // namespace tw::music
