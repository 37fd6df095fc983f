#include "platform/key_sequences.h"

#include <algorithm>
#include <utility>

namespace tw::platform {
namespace {

RawInput Character(int value) {
  RawInput in;
  in.kind = RawInput::Kind::kChar;
  in.value = value;
  return in;
}

// The length of the UTF-8 character a lead byte begins; 0 for a byte that begins none.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The code point of the n-byte character at the start of s, or -1 when it is not UTF-8.
int Utf8Value(std::string_view s, size_t n) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  int value = static_cast<unsigned char>(s[0]) & kLeadBits[n];
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return -1;
    value = (value << 6) | (b & 0x3F);
  }
  static constexpr int kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[n] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  return value;
}

constexpr std::string_view kOldMouse = "\x1b[M";

}  // namespace

KeySequenceReader::KeySequenceReader(std::vector<KeySequence> table) : table_(std::move(table)) {
  // A sequence the terminal does not have, or a mouse report's start, names no key here.
  table_.erase(std::remove_if(table_.begin(), table_.end(),
                              [](const KeySequence& k) {
                                return k.bytes.empty() || k.bytes.rfind(kOldMouse, 0) == 0;
                              }),
               table_.end());
}

void KeySequenceReader::Feed(std::string_view bytes, uint64_t now_ms, std::vector<RawInput>& out) {
  if (bytes.empty()) return;
  Tick(now_ms, out);
  pending_.append(bytes);
  held_time_ = now_ms;
  Drain(false, out);
}

void KeySequenceReader::Tick(uint64_t now_ms, std::vector<RawInput>& out) {
  if (!pending_.empty() && now_ms >= HoldDeadline()) Drain(true, out);
}

void KeySequenceReader::Drain(bool let_go, std::vector<RawInput>& out) {
  size_t at = 0;
  const std::string_view all = pending_;
  while (at < all.size()) {
    const std::string_view rest = all.substr(at);
    if (rest.substr(0, kOldMouse.size()) == kOldMouse) {
      if (rest.size() < kOldMouse.size() + 3 && !let_go) break;
      const size_t n = std::min(rest.size(), kOldMouse.size() + 3);
      for (size_t i = 0; i < n; ++i) out.push_back(Character(static_cast<unsigned char>(rest[i])));
      at += n;
      continue;
    }
    const KeySequence* match = nullptr;
    bool longer = false;  // the input so far begins a longer sequence
    for (const auto& k : table_) {
      if (k.bytes.size() <= rest.size()) {
        if (rest.substr(0, k.bytes.size()) == k.bytes &&
            (match == nullptr || k.bytes.size() > match->bytes.size()))
          match = &k;
      } else if (std::string_view(k.bytes).substr(0, rest.size()) == rest) {
        longer = true;
      }
    }
    if (longer && !let_go) break;
    if (match != nullptr) {
      RawInput in;
      in.kind = RawInput::Kind::kKey;
      in.value = match->code;
      in.name = match->name;
      out.push_back(std::move(in));
      at += match->bytes.size();
      continue;
    }
    const size_t n = Utf8Length(static_cast<unsigned char>(rest[0]));
    if (n > 1 && rest.size() < n) {
      // Held while what came so far could still be the character's start.
      const bool could_be = std::all_of(rest.begin() + 1, rest.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
      });
      if (!let_go && could_be) break;
      out.push_back(Character(static_cast<unsigned char>(rest[0])));
      at += 1;
      continue;
    }
    const int value = n == 0 ? -1 : Utf8Value(rest, n);
    if (value < 0) {
      out.push_back(Character(static_cast<unsigned char>(rest[0])));
      at += 1;
    } else {
      out.push_back(Character(value));
      at += n;
    }
  }
  pending_.erase(0, at);
}

}  // namespace tw::platform
