#pragma once
// Reading Creative Voice Files (VOC): the kit's MDV files and those of other programs. The
// file is held whole in one buffer; reading it turns its blocks into the pieces of sound they
// stand for, each a view into that buffer, so a voice costs its file's size and a few bytes a
// block, whatever its repeats.
//
// Header (26 bytes, little-endian): "Creative Voice File" and 1Ah; the offset of the first
// block; the version (1.10 = 010Ah, 1.20 = 0114h); the check word, 1233h - version (which is
// 1234h plus the version's one's complement, cut to 16 bits).
//
// Blocks: a type byte, then (all but the terminator) a 24-bit length of what follows.
//   0 terminator (no length)            1 sound: time constant, pack, samples
//   2 more samples in the last format   3 silence: frames - 1 (16 bits), time constant
//   4 marker (16 bits)                  5 text, ending in 00h
//   6 repeat start: count (16 bits)     7 repeat end
//   8 extended: time constant (16 bits), pack, mode (0 mono, 1 stereo); it gives the format
//     of the next sound block, whose own time constant and pack are then not used
//   9 sound (1.20): rate (32 bits), bits, channels, codec (16 bits), 4 reserved, samples
// A time constant tc gives 1000000 / (256 - tc) frames a second; the extended one
// 256000000 / ((65536 - tc) * channels).
//
// How the reader plays what the format leaves open or the kit cannot decode:
// - The samples of pack 0 (8-bit unsigned) and of the 1.20 codecs 0 (8-bit unsigned) and
//   4 (16-bit signed), in one or two channels, sound as they are. The card's packed forms
//   (4, 2.6 and 2-bit ADPCM: pack 1 to 3), the 1.20 block's other codecs (ADPCM, a-law,
//   mu-law) and more than two channels are not decoded: they are kept as a silence of the
//   time their samples would take. A pack, or a 1.20 block of 0 bits or 0 channels, whose
//   time is not known is left out.
// - The blocks between a repeat start and its end play count + 1 times; an endless repeat
//   (count FFFFh) plays them once, so a show always ends. A repeat start inside a repeat
//   closes the one before; a repeat end without a start is nothing, and a repeat still open
//   where the voice ends closes there.
// - More samples (2) before any sound block, and unknown block types, are skipped by their
//   length. The file may end without a terminator block, but not inside a block: a block
//   whose header or length runs past the end makes the whole file damaged.
// - Lengths as sox writes them and reads them back: a sound block (1 or 9) of length 0, left
//   so by a writer cut off before it filled the length in, runs to the end of the file; a
//   16-bit type 9 block whose length falls 8 bytes short of the terminator that ends the file
//   (sox counts 4 header bytes, not 12) plays as long as its length says, and those 8 bytes,
//   unless they are a block of their own, are passed over as sox passes over them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tw::voice {

inline constexpr size_t kVocHeaderBytes = 26;
// The rates a 1.20 or extended block may give; out of range, the file is damaged. A sound
// block's time constant always gives 3906 to 1000000.
inline constexpr uint32_t kVocLowestRate = 1000;
inline constexpr uint32_t kVocHighestRate = 1000000;

// Why a file is no voice the reader can play. The numbers are the ones medley reports
// ("Error: 3. Unable to load VOC File ..."), so they stay as they are.
enum class VocProblem : int {
  kNone = 0,
  kNotVoiceFile = 1,   // under 26 bytes, or no "Creative Voice File" and 1Ah at its start
  kBadCheckWord = 2,   // the check word is not 1233h - version
  kBadFirstBlock = 3,  // the first block's offset is under 26 or past the end of the file
  kDamagedBlock = 4,   // a block's header or length runs past the end of the file
  kBadRate = 5,        // a rate of 0 or outside kVocLowestRate ... kVocHighestRate
};

enum class SampleFormat : uint8_t {
  kUnsigned8,  // 80h is silence
  kSigned16,   // little-endian
};

// A piece of the voice: samples to sound, or a silence of some frames. A frame is one sample
// for each channel.
struct VocSegment {
  uint32_t rate = 0;  // frames a second
  uint8_t channels = 1;
  SampleFormat format = SampleFormat::kUnsigned8;
  std::string_view samples;  // whole frames of the file's bytes; empty for a silence
  uint32_t silent_frames = 0;

  bool IsSilence() const { return samples.empty(); }
  size_t FrameBytes() const { return channels * (format == SampleFormat::kSigned16 ? 2u : 1u); }
  uint64_t Frames() const { return IsSilence() ? silent_frames : samples.size() / FrameBytes(); }
};

// Segments first ... end - 1 play `times` times in all.
struct VocLoop {
  size_t first = 0;
  size_t end = 0;
  uint32_t times = 1;
};

struct VocVoice {
  uint16_t version = 0;
  std::vector<VocSegment> segments;  // in file order, each once
  std::vector<VocLoop> loops;        // in file order, none inside another
};

struct VocRead {
  VocProblem problem = VocProblem::kNone;
  VocVoice voice;  // empty unless problem is kNone
};

// Reads a whole voice file. The segments point into file, which must outlive them.
VocRead ReadVoc(std::string_view file);

// The segments of a voice in the order they sound, the loops played out; none of them empty.
class VocPlayOrder {
 public:
  explicit VocPlayOrder(const VocVoice& voice) : voice_(voice) {}
  // The next segment, or nullptr at the end.
  const VocSegment* Next();

 private:
  const VocVoice& voice_;
  size_t at_ = 0;
  size_t loop_ = 0;      // the next loop, or the one being played
  uint32_t played_ = 0;  // times the loop being played has been played
};

}  // namespace tw::voice
