#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace tw::platform {
namespace {

constexpr std::array<char32_t, 256> kTable = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, unsigned char>();
    for (int i = 255; i >= 1; --i) (*m)[kTable[i]] = static_cast<unsigned char>(i);
    // Plain ASCII (including the space) always maps to itself.
    for (int i = 0; i < 128; ++i) (*m)[static_cast<char32_t>(i)] = static_cast<unsigned char>(i);
    (*m)[0x2302] = 127;
    return m;
  }();
  return *map;
}

// Decodes one UTF-8 sequence at pos; returns false when it is malformed.
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
  auto b0 = static_cast<unsigned char>(s[pos]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || pos + len > s.size()) return false;
  cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int i = 1; i < len; ++i) {
    auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  pos += len;
  return true;
}

}  // namespace

char32_t Cp437ToUnicode(unsigned char ch) { return kTable[ch]; }

unsigned char UnicodeToCp437(char32_t cp) {
  const auto& map = ReverseTable();
  auto it = map.find(cp);
  return it == map.end() ? '?' : it->second;
}

char Cp437LookAlike(char32_t cp) {
  if (cp >= 0x2000 && cp <= 0x200A) return ' ';  // en quad to hair space
  switch (cp) {
    case 0x2010:  // hyphen (what man pages print for "-")
    case 0x2011:  // non-breaking hyphen
    case 0x2012:  // figure dash
    case 0x2013:  // en dash
    case 0x2014:  // em dash
    case 0x2015:  // horizontal bar
    case 0x2212:  // minus sign
      return '-';
    case 0x2018:  // left single quotation mark
    case 0x2019:  // right single quotation mark, the usual apostrophe
    case 0x201A:  // single low-9 quotation mark
    case 0x201B:  // single high-reversed-9 quotation mark
    case 0x2032:  // prime
      return '\'';
    case 0x201C:  // left double quotation mark
    case 0x201D:  // right double quotation mark
    case 0x201E:  // double low-9 quotation mark
    case 0x201F:  // double high-reversed-9 quotation mark
    case 0x2033:  // double prime
      return '"';
    case 0x202F:  // narrow no-break space
    case 0x205F:  // medium mathematical space
    case 0x3000:  // ideographic space
      return ' ';
    default:
      // The horizontal ellipsis among others: CP437 has no one-character form of it.
      return 0;
  }
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  return bytes;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {
// Appends CP437 text to UTF-8, every byte as its character.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437) {
  const size_t n = cp437.size();
  size_t i = 0;
  while (i < n) {
    // The printable ASCII codes (20h-7Eh) are their own UTF-8: a run of them is copied whole.
    size_t run = i;
    while (run < n && static_cast<unsigned char>(cp437[run]) - 0x20u < 0x5Fu) ++run;
    out.append(cp437.data() + i, run - i);
    if (run == n) break;
    const auto ch = static_cast<unsigned char>(cp437[run]);
    if (ch == 0) {
      // The table shows code 0 as a blank; written as a NUL it reads back as code 0.
      out.push_back('\0');
    } else {
      AppendUtf8(out, kTable[ch]);
    }
    i = run + 1;
  }
}
}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendCp437AsUtf8(out, cp437);
  return out;
}

void AppendUtf8Line(std::string& utf8, std::string_view cp437_line) {
  AppendCp437AsUtf8(utf8, cp437_line);
  utf8 += "\r\n";
}

std::string Cp437TextFileToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char ch : cp437) {
    if (ch == '\t' || ch == '\n' || ch == '\r' || ch == 0) {
      out.push_back(static_cast<char>(ch));
    } else {
      AppendUtf8(out, kTable[ch]);
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  char32_t cp;
  while (pos < bytes.size()) {
    if (!DecodeUtf8(bytes, pos, cp)) return false;
  }
  return true;
}

void AppendUtf8AsCp437(std::string& out, std::string_view utf8, Cp437Misses* misses,
                       std::string_view reserved) {
  size_t pos = 0;
  char32_t cp;
  while (pos < utf8.size()) {
    if (!DecodeUtf8(utf8, pos, cp)) {
      // Not reached for valid UTF-8; a stray byte is taken as the CP437 byte it is.
      out.push_back(utf8[pos++]);
      continue;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // Only ASCII maps to "?" itself, so above it "?" means CP437 has no form for cp.
    unsigned char ch = UnicodeToCp437(cp);
    bool missed = false;
    if (ch == '?') {
      if (char look_alike = Cp437LookAlike(cp); look_alike != 0) {
        ch = static_cast<unsigned char>(look_alike);
      } else {
        missed = true;
      }
    } else if (reserved.find(static_cast<char>(ch)) != std::string_view::npos) {
      // The glyph's code has a meaning where the text goes: it cannot stand there as itself.
      ch = '?';
      missed = true;
    }
    if (missed && misses != nullptr) {
      if (misses->count++ == 0) misses->first = out.size();
    }
    out.push_back(static_cast<char>(ch));
  }
}

std::string TextBytesToCp437(std::string_view bytes, Cp437Misses* misses,
                             std::string_view reserved) {
  bool ascii = true;
  for (unsigned char ch : bytes) {
    if (ch >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii || !IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  AppendUtf8AsCp437(out, bytes, misses, reserved);
  return out;
}

namespace {
bool BeyondAscii(std::string_view s) {
  for (unsigned char ch : s)
    if (ch >= 0x80) return true;
  return false;
}

// Runs convert over each part of a "/"-separated name, keeping the separators.
template <typename Convert>
std::string EachPart(std::string_view name, Convert convert) {
  std::string out;
  out.reserve(name.size() * 2);
  size_t pos = 0;
  for (;;) {
    size_t slash = name.find('/', pos);
    std::string_view part = name.substr(pos, slash == std::string_view::npos ? slash : slash - pos);
    convert(part, out);
    if (slash == std::string_view::npos) return out;
    out.push_back('/');
    pos = slash + 1;
  }
}
}  // namespace

std::string Cp437NameToUtf8(std::string_view name) {
  return EachPart(name, [](std::string_view part, std::string& out) {
    if (!BeyondAscii(part) || IsValidUtf8(part)) {
      out += part;
      return;
    }
    for (unsigned char ch : part) {
      if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
      } else {
        AppendUtf8(out, kTable[ch]);
      }
    }
  });
}

std::string Utf8NameToCp437(std::string_view name) {
  return EachPart(name, [](std::string_view part, std::string& out) {
    if (!BeyondAscii(part) || !IsValidUtf8(part)) {
      out += part;
      return;
    }
    size_t pos = 0;
    char32_t cp;
    while (pos < part.size()) {
      DecodeUtf8(part, pos, cp);
      if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        continue;
      }
      unsigned char ch = UnicodeToCp437(cp);
      if (ch == '?') {
        if (char look_alike = Cp437LookAlike(cp); look_alike != 0)
          ch = static_cast<unsigned char>(look_alike);
      }
      // The VGA glyphs of the control codes would put control bytes into a name.
      if (ch < 0x20 || ch == 0x7F) ch = '?';
      out.push_back(static_cast<char>(ch));
    }
  });
}

unsigned char Cp437ToLower(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<unsigned char>(ch - 'A' + 'a');
  switch (ch) {
    case 0x80: return 0x87;  // Ç ç
    case 0x8E: return 0x84;  // Ä ä
    case 0x8F: return 0x86;  // Å å
    case 0x90: return 0x82;  // É é
    case 0x92: return 0x91;  // Æ æ
    case 0x99: return 0x94;  // Ö ö
    case 0x9A: return 0x81;  // Ü ü
    case 0xA5: return 0xA4;  // Ñ ñ
    default: return ch;
  }
}

}  // namespace tw::platform
