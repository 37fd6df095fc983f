#include "voice/voc_file.h"

#include <algorithm>
#include <optional>

#include "book/little_endian.h"

namespace tw::voice {
namespace {

constexpr std::string_view kSignature{"Creative Voice File\x1A", 20};

enum BlockType : uint8_t {
  kTerminator = 0,
  kSound = 1,
  kMoreSound = 2,
  kSilence = 3,
  kMarker = 4,
  kText = 5,
  kRepeatStart = 6,
  kRepeatEnd = 7,
  kExtended = 8,
  kSound120 = 9,
};

constexpr uint8_t kPackUnsigned8 = 0;
constexpr uint8_t kPackLastAdpcm = 3;  // 1 to 3: 4, 2.6 and 2-bit ADPCM, 2, 3 and 4 samples a byte
constexpr uint16_t kCodecUnsigned8 = 0;
constexpr uint16_t kCodecSigned16 = 4;
constexpr uint16_t kEndlessRepeat = 0xFFFF;

uint32_t RateOfTimeConstant(uint8_t tc) { return 1000000u / (256u - tc); }

uint32_t Load24(const char* p) {
  auto b = reinterpret_cast<const uint8_t*>(p);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16;
}

// How the bytes of a sound block sound: as samples when decoded, or else as a silence of
// bytes * silence_scale / silence_divisor frames (none when silence_scale is 0).
struct BlockFormat {
  uint32_t rate = 0;
  uint8_t channels = 1;
  bool decoded = false;
  SampleFormat format = SampleFormat::kUnsigned8;
  uint32_t silence_scale = 0;
  uint32_t silence_divisor = 1;
};

// A sound block's format from a pack byte (its own or an extended block's).
BlockFormat PackFormat(uint32_t rate, uint8_t channels, uint8_t pack) {
  BlockFormat f;
  f.rate = rate;
  f.channels = channels;
  if (pack == kPackUnsigned8) {
    f.decoded = true;
  } else if (pack <= kPackLastAdpcm) {
    f.silence_scale = pack + 1u;
    f.silence_divisor = channels;
  }
  return f;
}

class Reader {
 public:
  explicit Reader(VocVoice& voice) : voice_(voice) {}

  void Sound(const BlockFormat& f, std::string_view bytes) {
    last_ = f;
    have_last_ = true;
    More(bytes);
  }

  // Samples in the format of the last sound block; none before the first.
  void More(std::string_view bytes) {
    if (!have_last_) return;
    const BlockFormat& f = last_;
    VocSegment s;
    s.rate = f.rate;
    s.channels = f.channels;
    s.format = f.format;
    if (f.decoded) {
      s.samples = bytes.substr(0, bytes.size() - bytes.size() % s.FrameBytes());
      if (!s.samples.empty()) Add(s);
      return;
    }
    Silence(f.rate, static_cast<uint64_t>(bytes.size()) * f.silence_scale / f.silence_divisor);
  }

  void Silence(uint32_t rate, uint64_t frames) {
    if (frames == 0) return;
    VocSegment s;
    s.rate = rate;
    s.silent_frames = static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX));
    Add(s);
  }

  void RepeatStart(uint16_t count) {
    RepeatEnd();
    loop_first_ = voice_.segments.size();
    loop_times_ = count == kEndlessRepeat ? 1u : count + 1u;
  }

  void RepeatEnd() {
    if (!loop_first_) return;
    if (*loop_first_ < voice_.segments.size() && loop_times_ > 1) {
      voice_.loops.push_back({*loop_first_, voice_.segments.size(), loop_times_});
    }
    loop_first_.reset();
  }

 private:
  void Add(const VocSegment& s) { voice_.segments.push_back(s); }

  VocVoice& voice_;
  BlockFormat last_;
  bool have_last_ = false;
  std::optional<size_t> loop_first_;
  uint32_t loop_times_ = 1;
};

// sox writes a 16-bit sound block (type 9) with the length of a type 1 block's count: 4 plus
// the sample bytes where 12 plus is meant, so its last 8 sample bytes lie past the length,
// and then the terminator ends the file. sox reads such files back by the length as written
// and stops at those 8 bytes; so does this reader, when they are not a block of their own.
bool IsSoxTail(std::string_view file, size_t at) {
  constexpr size_t kShortBy = 8;
  if (file.size() - at != kShortBy + 1 || file.back() != kTerminator) return false;
  return Load24(file.data() + at + 1) != kShortBy - 4 || file[at] == kTerminator;
}

bool RateInRange(uint32_t rate) { return rate >= kVocLowestRate && rate <= kVocHighestRate; }

VocProblem ReadBlocks(std::string_view file, size_t at, VocVoice& voice) {
  Reader reader(voice);
  // The format an extended block gives the next sound block.
  struct Extended {
    bool given = false;
    uint32_t rate = 0;
    uint8_t channels = 1;
    uint8_t pack = 0;
  } extended;
  while (at < file.size()) {
    const uint8_t type = static_cast<uint8_t>(file[at]);
    if (type == kTerminator) break;
    if (file.size() - at < 4) return VocProblem::kDamagedBlock;
    uint32_t length = Load24(file.data() + at + 1);
    if (length == 0 && (type == kSound || type == kSound120)) {
      // A writer fills in a sound block's length when it closes the file; one that never
      // got there (sox cut off while writing) leaves 0, and the samples run to the end.
      length = static_cast<uint32_t>(std::min<size_t>(file.size() - at - 4, 0xFFFFFF));
    }
    if (length > file.size() - at - 4) return VocProblem::kDamagedBlock;
    const std::string_view body = file.substr(at + 4, length);
    const auto byte = [&body](size_t i) { return static_cast<uint8_t>(body[i]); };
    at += 4 + static_cast<size_t>(length);
    switch (type) {
      case kSound: {
        if (length < 2) return VocProblem::kDamagedBlock;
        uint32_t rate = RateOfTimeConstant(byte(0));
        uint8_t channels = 1;
        uint8_t pack = byte(1);
        if (extended.given) {
          rate = extended.rate;
          channels = extended.channels;
          pack = extended.pack;
          extended.given = false;
        }
        reader.Sound(PackFormat(rate, channels, pack), body.substr(2));
        break;
      }
      case kMoreSound: reader.More(body); break;
      case kSilence:
        if (length < 3) return VocProblem::kDamagedBlock;
        reader.Silence(RateOfTimeConstant(byte(2)), book::GetU16(body, 0) + 1u);
        break;
      case kRepeatStart:
        if (length < 2) return VocProblem::kDamagedBlock;
        reader.RepeatStart(book::GetU16(body, 0));
        break;
      case kRepeatEnd: reader.RepeatEnd(); break;
      case kExtended: {
        if (length < 4) return VocProblem::kDamagedBlock;
        const uint32_t tc = book::GetU16(body, 0);
        const uint8_t channels = byte(3) == 1 ? 2 : 1;
        const uint32_t rate = 256000000u / ((65536u - tc) * channels);
        if (!RateInRange(rate)) return VocProblem::kBadRate;
        extended = Extended{true, rate, channels, byte(2)};
        break;
      }
      case kSound120: {
        if (length < 12) return VocProblem::kDamagedBlock;
        const uint32_t rate = book::GetU32(body, 0);
        if (!RateInRange(rate)) return VocProblem::kBadRate;
        const uint8_t bits = byte(4);
        const uint8_t channels = byte(5);
        const uint16_t codec = book::GetU16(body, 6);
        extended.given = false;
        BlockFormat f;
        f.rate = rate;
        f.channels = std::max<uint8_t>(channels, 1);
        if ((channels == 1 || channels == 2) && codec == kCodecUnsigned8 && bits == 8) {
          f.decoded = true;
        } else if ((channels == 1 || channels == 2) && codec == kCodecSigned16 && bits == 16) {
          f.decoded = true;
          f.format = SampleFormat::kSigned16;
        } else if (channels > 0 && bits > 0) {
          // Other codecs, and more channels than two: as long as bits a sample say.
          f.silence_scale = 8;
          f.silence_divisor = static_cast<uint32_t>(bits) * channels;
        }
        reader.Sound(f, body.substr(12));
        if (f.format == SampleFormat::kSigned16 && IsSoxTail(file, at)) at = file.size() - 1;
        break;
      }
      case kMarker:
      case kText:
      default: break;
    }
  }
  reader.RepeatEnd();
  return VocProblem::kNone;
}

}  // namespace

VocRead ReadVoc(std::string_view file) {
  VocRead read;
  if (file.size() < kVocHeaderBytes || file.substr(0, kSignature.size()) != kSignature) {
    read.problem = VocProblem::kNotVoiceFile;
    return read;
  }
  const uint16_t first_block = book::GetU16(file, 20);
  const uint16_t version = book::GetU16(file, 22);
  if (book::GetU16(file, 24) != static_cast<uint16_t>(0x1233 - version)) {
    read.problem = VocProblem::kBadCheckWord;
    return read;
  }
  if (first_block < kVocHeaderBytes || first_block > file.size()) {
    read.problem = VocProblem::kBadFirstBlock;
    return read;
  }
  read.voice.version = version;
  read.problem = ReadBlocks(file, first_block, read.voice);
  if (read.problem != VocProblem::kNone) read.voice = VocVoice{};
  return read;
}

const VocSegment* VocPlayOrder::Next() {
  const auto& segments = voice_.segments;
  const auto& loops = voice_.loops;
  for (;;) {
    if (loop_ < loops.size() && at_ == loops[loop_].end) {
      if (++played_ < loops[loop_].times) {
        at_ = loops[loop_].first;
      } else {
        ++loop_;
        played_ = 0;
      }
      continue;
    }
    if (at_ >= segments.size()) return nullptr;
    return &segments[at_++];
  }
}

}  // namespace tw::voice
