#include "music/player.h"

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/pc.h"

namespace tw::music {

void PlayEvents(const std::vector<MusicEvent>& events, platform::Speaker* speaker,
                const std::function<void(int ms)>& wait) {
  try {
    for (const MusicEvent& e : events) {
      if (e.hz > 0) {
        if (speaker != nullptr) speaker->Tone(e.hz);
        wait(e.sound_ms);
        if (speaker != nullptr) speaker->Silence();
        wait(e.gap_ms);
      } else {
        wait(e.sound_ms + e.gap_ms);
      }
    }
  } catch (...) {
    // A wait ended by the break key or a signal ends the piece there: the note stops at once
    // and the break goes on to the caller.
    if (speaker != nullptr) {
      speaker->Silence();
      speaker->EndPiece();
    }
    throw;
  }
  if (speaker != nullptr) speaker->EndPiece();
}

void PlayMusic(std::string_view text) {
  platform::Pc& pc = platform::ThePc();
  PlayEvents(ParseMusic(text), pc.speaker(), [&pc](int ms) { pc.Delay(ms); });
}

void PlayMusic(std::string_view text, platform::Speaker& speaker, platform::Clock& clock) {
  PlayEvents(ParseMusic(text), &speaker, [&clock](int ms) { clock.Sleep(ms); });
}

std::string MusicFileName(std::string_view name) {
  size_t cut = name.find_last_of("\\/:");
  std::string_view proper = cut == std::string_view::npos ? name : name.substr(cut + 1);
  size_t dot = proper.rfind('.');
  if (dot != std::string_view::npos) proper = proper.substr(0, dot);
  return std::string(proper) + ".MUS";
}

std::string ReadMusicLine(const std::string& path) {
  platform::File file(path, platform::File::Mode::kRead);
  // Room for the line and a UTF-8 byte-order mark before it, which a Windows editor writes and
  // which is no part of the music.
  char buf[platform::kUtf8ByteOrderMark.size() + kMaxMusicText];
  size_t n = file.ReadSome(buf, sizeof buf);
  std::string_view got = platform::WithoutByteOrderMark({buf, n});
  got = got.substr(0, got.find_first_of("\r\n"));
  return std::string(got.substr(0, kMaxMusicText));
}

}  // namespace tw::music
