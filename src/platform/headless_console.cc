/*
 * Turns key scripts into key codes and back, and plays the codes to a program as if they were
 * typed. One name table serves both directions. Type appends parsed codes to a queue, from which
 * PollKey and WaitKeyWhileSuspended take them in order. WaitInput only looks at that queue: when
 * it is empty, a timed wait goes to the clock and an endless one raises ScriptExhausted.
 */
#include "platform/headless_console.h"

#include <map>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace tw::platform {

namespace {

const std::map<std::string, int>& KeyNames() {
  using namespace keys;
  // "lt" is here because a bare "<" in a script opens a key name.
  static const std::map<std::string, int> kNames = {
      {"Enter", kEnter},
      {"Esc", kEscape},
      {"Tab", kTab},
      {"ShiftTab", kShiftTab},
      {"BS", kBackspace},
      {"Space", ' '},
      {"F1", kF1},
      {"F2", kF2},
      {"F3", kF3},
      {"F4", kF4},
      {"F5", kF5},
      {"F6", kF6},
      {"F7", kF7},
      {"F8", kF8},
      {"F9", kF9},
      {"F10", kF10},
      {"Home", kHome},
      {"End", kEnd},
      {"Up", kUp},
      {"Down", kDown},
      {"Left", kLeft},
      {"Right", kRight},
      {"PgUp", kPgUp},
      {"PgDn", kPgDn},
      {"Ins", kIns},
      {"Del", kDel},
      {"CtrlLeft", kCtrlLeft},
      {"CtrlRight", kCtrlRight},
      {"CtrlHome", kCtrlHome},
      {"CtrlEnd", kCtrlEnd},
      {"CtrlPgUp", kCtrlPgUp},
      {"CtrlPgDn", kCtrlPgDn},
      {"LeftButton", kMouseLeftButton},
      {"RightButton", kMouseRightButton},
      {"MouseUp", kMouseUp},
      {"MouseDown", kMouseDown},
      {"MouseLeft", kMouseLeft},
      {"MouseRight", kMouseRight},
      {"WheelUp", kWheelUp},
      {"WheelDown", kWheelDown},
      {"lt", '<'},
  };
  return kNames;
}

}  // namespace

std::vector<int> ParseKeyScript(const std::string& script) {
  using namespace keys;
  const std::map<std::string, int>& kNames = KeyNames();
  std::vector<int> out;
  for (size_t i = 0; i < script.size(); ++i) {
    auto ch = static_cast<unsigned char>(script[i]);
    if (ch >= 0x80) {
      // UTF-8 text types what the terminal gives for it: 512 + the character's CP437 byte, or
      // the code point of a character CP437 lacks.
      size_t len = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
      std::string seq = script.substr(i, len);
      // This must come before the decoding: substr returns fewer than len bytes when the script
      // ends inside a character, and a stray continuation byte is given length 2 as if it led one.
      if (!IsValidUtf8(seq)) throw std::invalid_argument("key script is not UTF-8");
      // For "é", bytes C3 A9: 0xC3 & 0x1F is 3, then (3 << 6) | 0x29 is 233, U+00E9.
      char32_t cp = ch & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(seq[k]) & 0x3F);
      if (int key = KeyOfCharacter(cp); key != kNone) out.push_back(key);
      i += len - 1;
      continue;
    }
    if (ch != '<') {
      out.push_back(ch);
      continue;
    }
    size_t close = script.find('>', i);
    if (close == std::string::npos) throw std::invalid_argument("unclosed < in key script");
    std::string name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name.rfind("Alt-", 0) == 0 && name.size() == 5) {
      out.push_back(AltOf(name[4]));
    } else if (name.rfind("Ctrl-", 0) == 0 && name.size() == 6) {
      // Setting bit 0x20 folds the letter to lower case, so "K" and "k" both give 11.
      out.push_back((name[5] | 0x20) - 'a' + 1);
    } else if (name.rfind("Code", 0) == 0) {
      out.push_back(std::stoi(name.substr(4)));
    } else {
      auto it = kNames.find(name);
      if (it == kNames.end()) throw std::invalid_argument("unknown key <" + name + ">");
      out.push_back(it->second);
    }
  }
  return out;
}

std::string KeyScriptText(const std::vector<int>& keys) {
  using namespace keys;
  std::map<int, std::string> names;
  for (const auto& [name, code] : KeyNames()) {
    // Where two names share a code, emplace keeps the alphabetically first.
    if (code != ' ') names.emplace(code, name);
  }
  std::string out;
  for (int k : keys) {
    if (k == '<') {
      out += "<lt>";
    } else if (k >= 32 && k <= 126) {
      // ">" needs no escape, as the parser looks for it only after "<".
      out += static_cast<char>(k);
    } else if (auto it = names.find(k); it != names.end()) {
      // Looked up before the Ctrl range, so a control code with a name of its own, such as Tab, is
      // written by that name.
      out += "<" + it->second + ">";
    } else if (k >= 1 && k <= 26) {
      out += std::string("<Ctrl-") + static_cast<char>('A' + k - 1) + ">";
    } else if (k >= kTypedBase + 128 && k <= kTypedLast) {
      AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(k - kTypedBase)));
    } else {
      // AltOf has no inverse, so each letter and digit is tried; a code none of them gives is
      // written as a number.
      std::string alt;
      for (char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        if (AltOf(ch) == k) alt = std::string("<Alt-") + ch + ">";
      }
      out += alt.empty() ? "<Code" + std::to_string(k) + ">" : alt;
    }
  }
  return out;
}

void HeadlessConsole::Type(const std::string& script) {
  // The whole script is parsed before the first push, so a malformed one queues nothing.
  for (int k : ParseKeyScript(script)) queue_.push_back(k);
}

int HeadlessConsole::PollKey(bool remove) {
  if (queue_.empty()) return keys::kNone;
  int k = queue_.front();
  if (remove) queue_.pop_front();
  return k;
}

void HeadlessConsole::WaitKeyWhileSuspended(std::string_view prompt) {
  // Recorded before the queue is checked, so the prompt is kept even when the wait throws.
  suspended_waits_.emplace_back(prompt);
  if (queue_.empty()) throw ScriptExhausted();
  queue_.pop_front();
}

bool HeadlessConsole::WaitInput(int timeout_ms) {
  if (!queue_.empty()) return true;
  if (timeout_ms < 0) throw ScriptExhausted();
  // The full timeout is spent, since no key can arrive during the sleep; with a key queued, no
  // time is spent.
  clock_.Sleep(timeout_ms);
  return false;
}

}  // namespace tw::platform
