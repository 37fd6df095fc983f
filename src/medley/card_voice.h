#pragma once
// Playing a voice file through the sound card (platform/sound_output.h). The file is a
// Creative Voice File (an MDV written by the converter or any other VOC file); every
// sound-data block is played as 8-bit unsigned samples at its time constant's rate, the other
// block types as the format prescribes, until the terminator. The call returns when the sound
// has ended (or a break ended it).
//
// The caller (the show) shows the messages: this call only says what happened.
//
// The steps: the sound output is started (no SDL library, no audio driver or no output device:
// kNoCard); the file's size is taken; it is read whole into one buffer and its blocks read
// (voice/voc_file.h says how each block type sounds); then an output device is opened in the
// format of the voice's first samples (kDriverFailed when that fails, or when the device
// stops taking sound), every piece is queued to it at its own rate (a piece in another rate
// or format is converted to the device's), and the call waits until the last sample has been
// played before it closes the device. A file that holds no sound at all is kPlayed
// without opening a device.
//
// The wait looks at the break key and the signals as every wait of the Pc does: a break stops
// the sound at once, closes the device, and BreakPressed (or TerminalLost) goes on to the
// caller. The sound keeps real time whatever the Pc's clock is.
#include <cstdint>
#include <string>

namespace tw::platform {
class Pc;
}

namespace tw::medley {

enum class CardVoiceResult {
  kPlayed,        // played to the terminator block
  kNoCard,        // no audio device: the caller runs the speaker program instead
  kDriverFailed,  // an audio device exists but could not be opened: the step ends, no message
  kEmptyFile,     // the file's size is 0 (or cannot be taken): "Cannot load Voice file NAME"
  kBufferFailed,  // no buffer that large: "Error: N. Unable to create sound buffer."
  kLoadFailed,    // bad header, wrong check word or read error: "Error: N. Unable to load VOC File
                  // NAME"
};

// The N of "Error: N. Unable to load VOC File NAME": the numbers of voice::VocProblem (1 to 5:
// not a Creative Voice File, wrong check word, bad first block offset, damaged block, bad
// rate), or this one:
inline constexpr int kErrorReadFailed = 6;  // the file could not be opened or read whole
// The N of "Error: N. Unable to create sound buffer.":
inline constexpr int kErrorFileTooLarge = 7;  // the file is larger than kLargestVoiceFile
inline constexpr int kErrorNoMemory = 8;      // no memory for a buffer of the file's size
// The largest voice file the buffer takes: four times the largest MDV file.
inline constexpr uint64_t kLargestVoiceFile = 64ull << 20;

struct CardVoiceOutcome {
  CardVoiceResult result = CardVoiceResult::kNoCard;
  int error_number = 0;      // the N of the two "Error: N." messages
  uint32_t device_rate = 0;  // the rate the output device was opened at; 0 when none was
};

CardVoiceOutcome PlayVoiceOnCard(platform::Pc& pc, const std::string& path);

}  // namespace tw::medley
