#pragma once
// Playing a voice file through the sound card: SDL audio stands for the card. The file is a
// Creative Voice File (an MDV written by the converter or any other VOC file); every
// sound-data block is played as 8-bit unsigned samples at its time constant's rate, the other
// block types as the format prescribes, until the terminator. The call returns when the sound
// has ended (or a break ended it).
//
// The caller (medley) shows the messages: this call only says what happened.
#include <string>

namespace tw::platform {
class Pc;
}

namespace tw::voice {

enum class CardVoiceResult {
  kPlayed,        // played to the terminator block
  kNoCard,        // no audio device: the caller runs the speaker program instead
  kDriverFailed,  // an audio device exists but could not be opened: the step ends, no message
  kEmptyFile,     // the file's size is 0 (or cannot be taken): "Cannot load Voice file NAME"
  kBufferFailed,  // no buffer that large: "Error: N. Unable to create sound buffer."
  kLoadFailed,    // bad header, wrong check word or read error: "Error: N. Unable to load VOC File NAME"
};

struct CardVoiceOutcome {
  CardVoiceResult result = CardVoiceResult::kNoCard;
  int error_number = 0;  // the N of the two "Error: N." messages
};

CardVoiceOutcome PlayVoiceOnCard(platform::Pc& pc, const std::string& path);

}  // namespace tw::voice
