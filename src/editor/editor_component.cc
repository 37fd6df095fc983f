#include "editor/editor_component.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>

#include "editor/edit_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/line_editor.h"
#include "toolkit/screen.h"

namespace tw::editor {

using namespace platform::colours;

namespace keys = platform::keys;

namespace {
constexpr uint8_t kTextAttr = kWhiteOnBlue;
constexpr uint8_t kBlockAttr = kBlueOnLightGray;
constexpr uint8_t kControlAttr = platform::MakeAttr(kLightRed, kBlue);
constexpr uint8_t kControlBlockAttr = platform::MakeAttr(kRed, kLightGray);
constexpr uint8_t kAskedAttr = kYellowOnRed;
constexpr uint8_t kStatusAttr = kBlackOnCyan;
constexpr uint8_t kPromptAttr = platform::MakeAttr(kYellow, kCyan);
constexpr uint8_t kFieldAttr = kYellowOnBlack;
// How long the keyboard is waited for between two looks at it (and two calls of the status
// hook) while nothing is typed.
constexpr int kPollMs = 10;

// From now to just past the wall clock's next whole minute.
int MillisToNextMinute() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long long ms = static_cast<long long>(now.tv_sec % 60) * 1000 + now.tv_nsec / 1000000;
  return static_cast<int>(60000 - ms) + 5;
}

// The code point of the UTF-8 sequence at bytes[p] (the text is valid UTF-8).
char32_t DecodeUtf8(const std::string& bytes, size_t p, size_t end) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = b(p);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t cp = lead & (extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F);
  for (int i = 1; i <= extra && p + static_cast<size_t>(i) < end; ++i) {
    cp = (cp << 6) | (b(p + static_cast<size_t>(i)) & 0x3F);
  }
  return cp;
}

uint8_t ShownByte(const EditText& t, size_t p, size_t end) {
  const auto lead = static_cast<unsigned char>(t.text()[p]);
  if (!t.utf8() || lead < 0x80) return lead;
  const char32_t cp = DecodeUtf8(t.text(), p, end);
  const char look_alike = platform::Cp437LookAlike(cp);
  return look_alike != 0 ? static_cast<uint8_t>(look_alike) : platform::UnicodeToCp437(cp);
}
}  // namespace

// The component's questions and notices on the screen: questions on the status line, notices in
// the message box, block printing on the machine's printer.
class EditorComponent::ScreenHost : public EditorHost {
 public:
  explicit ScreenHost(EditorComponent& c) : c_(c) {}

  bool AskLine(std::string_view prompt, std::string* answer) override {
    c_.Draw();
    const int col = c_.col1_ + 1;
    toolkit::FastWrite(c_.col1_, c_.row1_, kPromptAttr,
                       std::string(static_cast<size_t>(c_.col2_ - c_.col1_ + 1), ' '));
    toolkit::FastWrite(col, c_.row1_, kPromptAttr, prompt);
    const int field_col = col + static_cast<int>(prompt.size());
    const int width = std::max(1, std::min(48, c_.col2_ - field_col));
    toolkit::ShowCursor();
    // The line as a prompt edits it, but a text it offers goes as a whole when a character is
    // typed first; Enter (or any other key that ends the line) takes it as it stands.
    toolkit::LineEditor line(toolkit::LineStyle::kPrompt, width);
    line.SetText(*answer);
    bool offered = line.length() > 0;
    const toolkit::LineView view{field_col, c_.row1_};
    for (;;) {
      view.Draw(line, kFieldAttr);
      view.PlaceCursor(line);
      const int k = toolkit::GetKey();
      if (k == keys::kEscape || k == keys::kMouseRightButton) {
        toolkit::SetCursorLines(6, 7);
        return false;
      }
      if (k == keys::kEnter || k == keys::kMouseLeftButton || k == keys::kF10 || k == keys::kUp ||
          k == keys::kDown || k == keys::kPgUp || k == keys::kPgDn) {
        break;
      }
      if (offered && keys::TypedByte(k) >= 0) line.Clear();
      offered = false;
      line.Key(k);
    }
    toolkit::SetCursorLines(6, 7);
    *answer = line.text().substr(0, line.length());
    while (!answer->empty() && answer->back() == ' ') answer->pop_back();
    return true;
  }

  int AskKey(std::string_view prompt) override {
    c_.Draw();
    toolkit::FastWrite(c_.col1_, c_.row1_, kPromptAttr,
                       std::string(static_cast<size_t>(c_.col2_ - c_.col1_ + 1), ' '));
    toolkit::FastWrite(c_.col1_ + 1, c_.row1_, kPromptAttr, prompt);
    toolkit::GotoXY(c_.col1_ + 1 + static_cast<int>(prompt.size()), c_.row1_);
    return shell::WaitKey();
  }

  void Notice(std::string_view text) override { shell::ShowMessage(text); }

  void Print(std::string_view text) override {
    platform::Printer* printer = platform::ThePc().printer();
    if (printer == nullptr || !printer->Ready()) {
      shell::ShowMessage("Printer not ready.");
      return;
    }
    try {
      printer->Print(platform::Cp437PrintJob(text));
    } catch (const platform::RunError&) {
      shell::ShowMessage("Printer error - the block was not printed.");
    }
  }

 private:
  EditorComponent& c_;
};

CtrlCIsAKey::CtrlCIsAKey() : breaks_before_(platform::ThePc().ctrl_c_breaks()) {
  platform::ThePc().set_ctrl_c_breaks(false);
}
CtrlCIsAKey::~CtrlCIsAKey() { platform::ThePc().set_ctrl_c_breaks(breaks_before_); }

EditorComponent::EditorComponent() = default;
EditorComponent::~EditorComponent() = default;

int EditorComponent::Initialise(size_t buffer_size, int col1, int row1, int col2, int row2,
                                std::vector<int> exit_keys, StatusHook hook) {
  if (col1 < 1 || row1 < 1 || col2 > platform::kColumns || row2 > platform::kRows || col2 < col1 ||
      row2 <= row1) {
    return 2;
  }
  col1_ = col1;
  row1_ = row1;
  col2_ = col2;
  row2_ = row2;
  exit_keys_ = std::move(exit_keys);
  hook_ = std::move(hook);
  last_lock_flags_ = -1;
  try {
    text_ = std::make_unique<EditText>(buffer_size, row2 - row1, col2 - col1 + 1);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

int EditorComponent::Load(const std::string& name) {
  name_ = name;
  return LoadEditFile(platform::ResolveName(name), *text_);
}

void EditorComponent::Show() { Draw(); }

void EditorComponent::Draw() {
  platform::VideoMemory& vm = toolkit::Target();
  const EditText& t = *text_;
  const int width = col2_ - col1_ + 1;

  // The status line.
  char status[160];
  std::snprintf(status, sizeof(status), " Line %-6d Col %-5d %-10s%-8s%-4s", t.Line() + 1,
                t.Column() + 1, t.insert_mode() ? "Insert" : "Overwrite",
                t.indent_mode() ? "Indent" : "",
                t.prefix() != 0 ? (std::string("^") + t.prefix()).c_str() : "");
  std::string line = status;
  std::string shown_name = name_.size() > 40 ? "..." + name_.substr(name_.size() - 37) : name_;
  line = toolkit::PadRight(
      line, static_cast<size_t>(std::max(0, width - static_cast<int>(shown_name.size()) - 1)));
  line += shown_name;
  toolkit::FastWrite(col1_, row1_, kStatusAttr,
                     toolkit::PadRight(line, static_cast<size_t>(width)));

  // The text, one line a row from the top line, scrolled sideways by left.
  const std::string& bytes = t.text();
  const bool block = t.BlockShown();
  const size_t bb = t.block_begin(), be = t.block_end();
  size_t p = t.top();
  bool more = true;
  for (int row = row1_ + 1; row <= row2_; ++row) {
    int col = 0;
    if (more) {
      const size_t end = t.LineEnd(p);
      while (p < end && col < t.left() + width) {
        const size_t next = t.NextChar(p);
        if (col >= t.left()) {
          const bool in_block = block && p >= bb && p < be;
          const auto byte = static_cast<unsigned char>(bytes[p]);
          const bool control = byte < 32 || byte == 127;
          const bool asked = p >= t.asked_begin() && p < t.asked_end();
          const uint8_t attr = asked     ? kAskedAttr
                               : control ? (in_block ? kControlBlockAttr : kControlAttr)
                                         : (in_block ? kBlockAttr : kTextAttr);
          vm.Put(col1_ + col - t.left(), row, ShownByte(t, p, next), attr);
        }
        ++col;
        p = next;
      }
      // The end of a line inside the block is shown as one blank cell of the block's colour.
      const bool break_in_block = block && end < bytes.size() && end >= bb && end < be;
      if (break_in_block && col >= t.left() && col < t.left() + width) {
        vm.Put(col1_ + col - t.left(), row, ' ', kBlockAttr);
        ++col;
      }
      if (end >= bytes.size()) {
        more = false;
      } else {
        p = end + 1;
      }
    }
    for (int c = std::max(col - t.left(), 0); c < width; ++c)
      vm.Put(col1_ + c, row, ' ', kTextAttr);
  }

  // The cursor: an underline while inserting, a block while overwriting.
  int cursor_row = row1_ + 1;
  for (size_t q = t.top(); q < t.cursor();) {
    const size_t nl = bytes.find('\n', q);
    if (nl == std::string::npos || nl >= t.cursor()) break;
    ++cursor_row;
    q = nl + 1;
  }
  toolkit::GotoXY(col1_ + t.Column() - t.left(), cursor_row);
  if (t.insert_mode()) {
    toolkit::ShowCursor();
  } else {
    toolkit::FatCursor();
  }
}

int EditorComponent::ReadKey() {
  platform::Pc& pc = platform::ThePc();
  // Where the console cannot tell the lamps they stay off, and nothing but the wall clock's
  // next minute (for a clock the hook shows) is worth a look before the next key.
  const bool lamps = pc.console().TellsLockFlags();
  for (;;) {
    const int flags = lamps ? pc.console().LockFlags() : 0;
    const int changed = flags != last_lock_flags_ ? 1 : 0;
    last_lock_flags_ = flags;
    if (hook_) hook_(changed, static_cast<uint8_t>(flags));
    const int key = pc.TakeKey();
    if (key == keys::kNone) {
      pc.WaitInput(lamps ? kPollMs : MillisToNextMinute());
      continue;
    }
    if (key >= keys::kMouseUp && key <= keys::kMouseLeftButton) continue;
    return key;
  }
}

int EditorComponent::Edit(std::string_view pending) {
  // Ctrl-C is page down here, not the break key.
  CtrlCIsAKey ctrl_c_is_a_key;
  ScreenHost host(*this);
  size_t next_pending = 0;
  for (;;) {
    Draw();
    int key;
    if (next_pending < pending.size()) {
      key = static_cast<unsigned char>(pending[next_pending++]);
    } else {
      key = ReadKey();
    }
    if (text_->prefix() == 0) {
      auto exit = std::find(exit_keys_.begin(), exit_keys_.end(), key);
      if (exit != exit_keys_.end()) return static_cast<int>(exit - exit_keys_.begin());
    }
    switch (text_->Key(key, host)) {
      case EditText::Outcome::kSaveAndExit: return kSaveAndExitKey;
      case EditText::Outcome::kSaveAs: return kSaveAsKey;
      case EditText::Outcome::kContinue: break;
    }
  }
}

int EditorComponent::Save(bool /*backup*/) {
  // No backup copy is kept: the old file stays whole until the new one has replaced it.
  return SaveEditFile(platform::ResolveName(name_), *text_);
}

std::string EditorComponent::AskSaveName() {
  ScreenHost host(*this);
  std::string name = name_;  // a kit name: CP437, as typed
  if (!host.AskLine("Save as: ", &name)) return "";
  return name;
}

int EditorComponent::AskKey(std::string_view prompt) {
  ScreenHost host(*this);
  return host.AskKey(prompt);
}

int EditorComponent::SaveAs(const std::string& name) {
  if (SaveEditFile(platform::ResolveName(name), *text_) != 0) return 1;
  name_ = name;
  return 0;
}

void EditorComponent::Release() {
  text_.reset();
  hook_ = nullptr;
}

}  // namespace tw::editor
