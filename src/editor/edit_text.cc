#include "editor/edit_text.h"

#include <algorithm>
#include <cctype>

#include "editor/edit_file.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"

namespace tw::editor {
namespace keys = platform::keys;

namespace {
constexpr int Ctrl(char letter) { return letter - '@'; }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}
// Words, blanks, line ends and other signs: a word move crosses one run of a class.
int ClassOf(char c) { return c == '\n' ? 0 : IsBlank(c) ? 1 : IsWordChar(c) ? 2 : 3; }

// The second key of a two-key command as an upper-case letter or digit: Ctrl-K B, Ctrl-K b and
// Ctrl-K Ctrl-B are the same command.
int SecondKey(int key) {
  if (key >= 1 && key <= 26) return 'A' + key - 1;
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  return key;
}
}  // namespace

SearchOptions ParseSearchOptions(std::string_view text) {
  SearchOptions o;
  int number = 0;
  bool have_number = false;
  for (char c : text) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'B': o.backwards = true; break;
      case 'G': o.global = true; break;
      case 'N': o.no_ask = true; break;
      case 'U': o.ignore_case = true; break;
      case 'W': o.whole_words = true; break;
      default:
        if (c >= '0' && c <= '9') {
          number = std::min(number * 10 + (c - '0'), 99999);
          have_number = true;
        }
    }
  }
  if (have_number && number > 0) o.count = number;
  return o;
}

// The buffer is taken whole at the start, so running out of memory shows then and not in the
// middle of an edit.
EditText::EditText(size_t capacity, int rows, int columns)
    : capacity_(capacity), rows_(std::max(rows, 1)), columns_(std::max(columns, 1)) {
  text_.reserve(capacity_);
}

bool EditText::SetFileBytes(std::string_view bytes) {
  bool bom = bytes.substr(0, 3) == platform::kUtf8ByteOrderMark;
  if (bom) bytes.remove_prefix(3);
  // A file is a CR LF one when no line ends with LF alone (a file without line ends too, as a
  // new text). In any other file a CR is a character of the text, one before a line end
  // included: the file's line ends and such a typed CR come back as they were.
  bool crlf = true;
  for (size_t i = 0; i < bytes.size() && crlf; ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) crlf = false;
  }
  std::string text;
  text.reserve(bytes.size());
  size_t breaks = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (crlf && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\n') ++breaks;
    text.push_back(bytes[i]);
  }
  if (text.size() + (crlf ? breaks : 0) + (bom ? 3 : 0) > capacity_) return false;
  text_.assign(text);
  line_breaks_ = breaks;
  crlf_ = crlf;
  bom_ = bom;
  utf8_ = platform::IsValidUtf8(text_);
  pos_ = top_ = previous_ = 0;
  left_ = wanted_column_ = 0;
  block_begin_ = block_end_ = kUnset;
  block_hidden_ = false;
  markers_.fill(kUnset);
  modified_ = false;
  prefix_ = 0;
  undo_.clear();
  redo_.clear();
  history_bytes_ = 0;
  return true;
}

std::string EditText::FileBytes() const {
  std::string out;
  out.reserve(StoredSize());
  if (bom_) out += platform::kUtf8ByteOrderMark;
  for (char c : text_) {
    if (c == '\n' && crlf_) out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

void EditText::SetCursor(size_t pos) {
  MoveTo(std::min(pos, text_.size()));
  FollowCursor();
}

size_t EditText::NextChar(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  ++pos;
  if (utf8_) {
    while (pos < text_.size() && IsContinuation(static_cast<unsigned char>(text_[pos]))) ++pos;
  }
  return pos;
}

size_t EditText::PrevChar(size_t pos) const {
  if (pos == 0) return 0;
  --pos;
  if (utf8_) {
    while (pos > 0 && IsContinuation(static_cast<unsigned char>(text_[pos]))) --pos;
  }
  return pos;
}

size_t EditText::LineStart(size_t pos) const {
  if (pos == 0) return 0;
  size_t nl = text_.rfind('\n', pos - 1);
  return nl == std::string::npos ? 0 : nl + 1;
}

size_t EditText::LineEnd(size_t pos) const {
  size_t nl = text_.find('\n', pos);
  return nl == std::string::npos ? text_.size() : nl;
}

int EditText::Line() const {
  return static_cast<int>(
      std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n'));
}

int EditText::ColumnOf(size_t pos) const {
  size_t start = LineStart(pos);
  if (!utf8_) return static_cast<int>(pos - start);
  int col = 0;
  for (size_t i = start; i < pos; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text_[i]))) ++col;
  }
  return col;
}

size_t EditText::PosAtColumn(size_t line_start, int column) const {
  size_t p = line_start;
  for (int c = 0; c < column && p < text_.size() && text_[p] != '\n'; ++c) p = NextChar(p);
  return p;
}

size_t EditText::LinesDown(size_t line_start, int n) const {
  for (; n > 0; --n) {
    size_t end = LineEnd(line_start);
    if (end >= text_.size()) break;
    line_start = end + 1;
  }
  return line_start;
}

size_t EditText::LinesUp(size_t line_start, int n) const {
  for (; n > 0 && line_start > 0; --n) line_start = LineStart(line_start - 1);
  return line_start;
}

bool EditText::BlockShown() const {
  return block_begin_ != kUnset && block_end_ != kUnset && block_begin_ < block_end_ &&
         !block_hidden_;
}

void EditText::MoveTo(size_t pos, bool keep_column) {
  pos_ = pos;
  if (!keep_column) wanted_column_ = ColumnOf(pos_);
}

void EditText::MoveVertically(int lines) {
  size_t start = LineStart(pos_);
  size_t target = lines > 0 ? LinesDown(start, lines) : LinesUp(start, -lines);
  MoveTo(PosAtColumn(target, wanted_column_), true);
}

void EditText::FollowCursor() {
  const size_t line = LineStart(pos_);
  if (line < top_) {
    top_ = line;
  } else {
    // The rows between the top line and the cursor's; the window moves on when it passes them.
    size_t below =
        static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(top_),
                                       text_.begin() + static_cast<std::ptrdiff_t>(line), '\n'));
    if (below >= static_cast<size_t>(rows_)) top_ = LinesUp(line, rows_ - 1);
  }
  const int col = Column();
  if (col < left_) left_ = std::max(0, col - columns_ / 4);
  // Past the right edge the window moves on by a quarter of its width, and by at least the
  // column, so that the cursor is shown on a window of fewer than four columns too.
  if (col >= left_ + columns_) left_ = col - columns_ + std::max(1, columns_ / 4);
  if (left_ < 0) left_ = 0;
}

// Every change of the text goes through Insert and Erase, which keep the block, the markers
// and the remembered positions on the text they marked.
bool EditText::Insert(size_t at, std::string_view bytes, EditorHost* host) {
  const size_t breaks = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  if (StoredSize() + bytes.size() + (crlf_ ? breaks : 0) > capacity_) {
    if (host != nullptr) host->Notice("Text buffer full.");
    return false;
  }
  text_.insert(at, bytes);
  line_breaks_ += breaks;
  if (recording_) step_.changes.push_back({at, "", std::string(bytes)});
  modified_ = true;
  auto shift = [&](size_t& mark) {
    if (mark != kUnset && mark > at) mark += bytes.size();
  };
  shift(block_begin_);
  shift(block_end_);
  for (size_t& m : markers_) shift(m);
  shift(previous_);
  shift(key_start_);
  shift(pos_);
  if (top_ > at) top_ += bytes.size();
  return true;
}

void EditText::Erase(size_t at, size_t n) {
  n = std::min(n, text_.size() - at);
  if (n == 0) return;
  line_breaks_ -=
      static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(at),
                                     text_.begin() + static_cast<std::ptrdiff_t>(at + n), '\n'));
  if (recording_) step_.changes.push_back({at, text_.substr(at, n), ""});
  text_.erase(at, n);
  modified_ = true;
  auto shift = [&](size_t& mark) {
    if (mark == kUnset || mark <= at) return;
    mark = mark >= at + n ? mark - n : at;
  };
  shift(block_begin_);
  shift(block_end_);
  for (size_t& m : markers_) shift(m);
  shift(previous_);
  shift(key_start_);
  shift(pos_);
  if (top_ > at) top_ = LineStart(top_ >= at + n ? top_ - n : at);
}

EditText::Outcome EditText::Key(int key, EditorHost& host) {
  Outcome outcome = Outcome::kContinue;
  const size_t before = pos_;
  key_start_ = pos_;
  step_ = Step{};
  step_.before = Here();
  typing_key_ = false;
  if (prefix_ != 0) {
    const char prefix = prefix_;
    prefix_ = 0;
    if (prefix == 'P') {
      // Ctrl-P: the next key goes into the text as it is, a control character included.
      if (key >= 0 && key < 32) {
        char c = static_cast<char>(key);
        if (Insert(pos_, std::string_view(&c, 1), &host)) MoveTo(pos_ + 1);
      } else {
        Type(key, host);
      }
    } else {
      outcome = Command(prefix, SecondKey(key), host);
    }
  } else if (key == Ctrl('K') || key == Ctrl('Q') || key == Ctrl('P')) {
    prefix_ = static_cast<char>('@' + key);
  } else {
    outcome = Command(0, key, host);
  }
  // Ctrl-Q P goes back to where the cursor was before the last command that moved it (and a
  // second Ctrl-Q P comes back again): that place in the text as the command left it, so a
  // command that deleted text before it or around it leaves no position past the text's end or
  // inside a character.
  if (pos_ != before) previous_ = key_start_;
  if (!step_.changes.empty()) EndStep(typing_key_);
  FollowCursor();
  return outcome;
}

void EditText::EndStep(bool typing) {
  step_.after = Here();
  step_.typing = typing;
  constexpr size_t kChangeCost = sizeof(Change) + 16;
  for (const Change& c : step_.changes)
    step_.bytes += c.removed.size() + c.inserted.size() + kChangeCost;
  for (const Step& s : redo_) history_bytes_ -= s.bytes;
  redo_.clear();
  history_bytes_ += step_.bytes;
  if (typing && !undo_.empty() && undo_.back().typing &&
      undo_.back().after.cursor == step_.before.cursor) {
    Step& last = undo_.back();
    for (Change& c : step_.changes) last.changes.push_back(std::move(c));
    last.after = step_.after;
    last.bytes += step_.bytes;
  } else {
    undo_.push_back(std::move(step_));
  }
  while (undo_.size() > kHistorySteps || (undo_.size() > 1 && history_bytes_ > kHistoryBytes)) {
    history_bytes_ -= undo_.front().bytes;
    undo_.pop_front();
  }
  step_ = Step{};
}

void EditText::GoBackTo(const Place& place) {
  block_begin_ = place.block_begin;
  block_end_ = place.block_end;
  block_hidden_ = place.block_hidden;
  MoveTo(std::min(place.cursor, text_.size()));
}

// Undo and redo replay the changes through Insert and Erase, which keep the markers on their
// text; the text comes back to what it was, so whatever was put back fits the buffer again.
void EditText::Undo() {
  if (undo_.empty()) return;
  Step s = std::move(undo_.back());
  undo_.pop_back();
  recording_ = false;
  for (auto c = s.changes.rbegin(); c != s.changes.rend(); ++c) {
    Erase(c->at, c->inserted.size());
    if (!c->removed.empty()) Insert(c->at, c->removed, nullptr);
  }
  recording_ = true;
  GoBackTo(s.before);
  s.typing = false;
  if (!undo_.empty()) undo_.back().typing = false;  // what is typed next is a step of its own
  redo_.push_back(std::move(s));
}

void EditText::Redo() {
  if (redo_.empty()) return;
  Step s = std::move(redo_.back());
  redo_.pop_back();
  recording_ = false;
  for (const Change& c : s.changes) {
    Erase(c.at, c.removed.size());
    if (!c.inserted.empty()) Insert(c.at, c.inserted, nullptr);
  }
  recording_ = true;
  GoBackTo(s.after);
  s.typing = false;
  undo_.push_back(std::move(s));
}

void EditText::Type(int key, EditorHost& host) {
  // A UTF-8 text takes a character as it was typed, one CP437 lacks too (curly quotes, dashes);
  // a CP437 text takes its byte, for such a character its plain look-alike.
  std::string bytes;
  if (utf8_) {
    const char32_t cp = keys::TypedCodePoint(key);
    if (cp == 0) return;
    platform::AppendUtf8(bytes, cp);
  } else {
    int byte = keys::TypedByte(key);
    if (byte < 0 && ((key > keys::kTypedBase && key < keys::kTypedBase + 32) ||
                     key == keys::kTypedBase + 127)) {
      // A glyph of a control code typed as a character: a CP437 file holds it as its byte,
      // unless that byte is a tab, a line end or the end-of-file mark there.
      byte = key - keys::kTypedBase;
      if (platform::kTextFileControls.find(static_cast<char>(byte)) != std::string_view::npos)
        byte = '?';
    }
    if (byte < 0) return;
    bytes.push_back(static_cast<char>(byte));
  }
  if (!insert_ && pos_ < text_.size() && text_[pos_] != '\n') {
    const size_t old = NextChar(pos_) - pos_;
    const std::string replaced = text_.substr(pos_, old);
    Erase(pos_, old);
    if (!Insert(pos_, bytes, &host)) {
      Insert(pos_, replaced, nullptr);
      return;
    }
  } else if (!Insert(pos_, bytes, &host)) {
    return;
  }
  MoveTo(pos_ + bytes.size());
}

EditText::Outcome EditText::Command(char prefix, int key, EditorHost& host) {
  if (prefix == 'Q') {
    switch (key) {
      case 'R': MoveTo(0); break;
      case 'C': MoveTo(text_.size()); break;
      case 'S': MoveTo(LineStart(pos_)); break;
      case 'D': MoveTo(LineEnd(pos_)); break;
      case 'E': MoveTo(PosAtColumn(top_, wanted_column_), true); break;
      case 'X': MoveTo(PosAtColumn(LinesDown(top_, rows_ - 1), wanted_column_), true); break;
      case 'P': MoveTo(std::min(previous_, text_.size())); break;
      case 'Y': Erase(pos_, LineEnd(pos_) - pos_); break;
      case 'F': AskFind(host); break;
      case 'A': AskReplace(host); break;
      case 'L': RunSearch(host, false); break;
      case 'I': indent_ = !indent_; break;
      case 'B':
        if (block_begin_ != kUnset) MoveTo(std::min(block_begin_, text_.size()));
        break;
      case 'K':
        if (block_end_ != kUnset) MoveTo(std::min(block_end_, text_.size()));
        break;
      case '0':
      case '1':
      case '2':
      case '3':
        if (markers_[static_cast<size_t>(key - '0')] != kUnset) {
          MoveTo(std::min(markers_[static_cast<size_t>(key - '0')], text_.size()));
        }
        break;
      default: break;
    }
    return Outcome::kContinue;
  }
  if (prefix == 'K') {
    switch (key) {
      case 'B':
        block_begin_ = pos_;
        block_hidden_ = false;
        break;
      case 'K':
        block_end_ = pos_;
        block_hidden_ = false;
        break;
      case 'C': CopyBlock(host); break;
      case 'V': MoveBlock(host); break;
      case 'Y': DeleteBlock(); break;
      case 'H': block_hidden_ = !block_hidden_; break;
      case 'R': ReadBlock(host); break;
      case 'W': WriteBlock(host); break;
      case 'P': PrintBlock(host); break;
      case 'T': MarkWord(); break;
      case 'D': return Outcome::kSaveAndExit;
      case 'A': return Outcome::kSaveAs;
      case '0':
      case '1':
      case '2':
      case '3': markers_[static_cast<size_t>(key - '0')] = pos_; break;
      default: break;
    }
    return Outcome::kContinue;
  }
  switch (key) {
    case Ctrl('S'):
    case keys::kLeft: MoveTo(PrevChar(pos_)); break;
    case Ctrl('D'):
    case keys::kRight: MoveTo(NextChar(pos_)); break;
    case Ctrl('A'):
    case keys::kCtrlLeft: MoveTo(WordLeft(pos_)); break;
    case Ctrl('F'):
    case keys::kCtrlRight: MoveTo(WordRight(pos_)); break;
    case Ctrl('E'):
    case keys::kUp: MoveVertically(-1); break;
    case Ctrl('X'):
    case keys::kDown: MoveVertically(1); break;
    case Ctrl('W'):
      // The window moves up a line; the cursor stays on its text while that is still shown.
      if (top_ > 0) {
        top_ = LineStart(top_ - 1);
        if (LineStart(pos_) > LinesDown(top_, rows_ - 1)) MoveVertically(-1);
      }
      break;
    case Ctrl('Z'):
      if (LineEnd(top_) < text_.size()) {
        top_ = LineEnd(top_) + 1;
        if (pos_ < top_) MoveVertically(1);
      }
      break;
    case Ctrl('R'):
    case keys::kPgUp:
      top_ = LinesUp(top_, rows_ - 1);
      MoveVertically(-(rows_ - 1));
      break;
    case Ctrl('C'):
    case keys::kPgDn: {
      size_t next_top = LinesDown(top_, rows_ - 1);
      MoveVertically(rows_ - 1);
      if (LineStart(pos_) >= next_top) top_ = next_top;
      break;
    }
    case keys::kCtrlPgUp: MoveTo(0); break;
    case keys::kCtrlPgDn: MoveTo(text_.size()); break;
    case keys::kHome: MoveTo(LineStart(pos_)); break;
    case keys::kEnd: MoveTo(LineEnd(pos_)); break;
    case keys::kCtrlHome: MoveTo(PosAtColumn(top_, wanted_column_), true); break;
    case keys::kCtrlEnd:
      MoveTo(PosAtColumn(LinesDown(top_, rows_ - 1), wanted_column_), true);
      break;
    case Ctrl('M'): {
      std::string line_break = "\n";
      if (indent_) {
        const size_t start = LineStart(pos_);
        size_t p = start;
        while (p < pos_ && IsBlank(text_[p])) ++p;
        line_break.append(text_, start, p - start);
      }
      if (Insert(pos_, line_break, &host)) MoveTo(pos_ + line_break.size());
      break;
    }
    case Ctrl('N'): Insert(pos_, "\n", &host); break;
    case Ctrl('I'): {
      // A tab key types blanks to the next multiple of 8: chapters show no tabs.
      const int blanks = 8 - Column() % 8;
      for (int i = 0; i < blanks; ++i) Type(' ', host);
      break;
    }
    case Ctrl('G'):
    case keys::kDel: Erase(pos_, NextChar(pos_) - pos_); break;
    case Ctrl('H'):
    case 127:
      if (pos_ > 0) {
        const size_t p = PrevChar(pos_);
        Erase(p, pos_ - p);
        MoveTo(p);
      }
      break;
    case Ctrl('T'): DeleteWord(); break;
    case Ctrl('Y'): {
      const size_t start = LineStart(pos_);
      const size_t end = LineEnd(pos_);
      Erase(start, end - start + (end < text_.size() ? 1 : 0));
      MoveTo(start);
      break;
    }
    case Ctrl('L'): RunSearch(host, false); break;
    case Ctrl('V'):
    case keys::kIns: insert_ = !insert_; break;
    case Ctrl('U'): Undo(); break;
    case Ctrl('O'): Redo(); break;
    default:
      typing_key_ = true;
      Type(key, host);
      break;
  }
  return Outcome::kContinue;
}

size_t EditText::WordRight(size_t pos) const {
  if (pos >= text_.size()) return pos;
  if (text_[pos] == '\n') {
    ++pos;
  } else {
    const int cls = ClassOf(text_[pos]);
    if (cls != 1) {
      while (pos < text_.size() && ClassOf(text_[pos]) == cls) ++pos;
    }
  }
  while (pos < text_.size() && IsBlank(text_[pos])) ++pos;
  return pos;
}

size_t EditText::WordLeft(size_t pos) const {
  if (pos == 0) return 0;
  if (text_[pos - 1] == '\n') return pos - 1;
  while (pos > 0 && IsBlank(text_[pos - 1])) --pos;
  if (pos == 0 || text_[pos - 1] == '\n') return pos;
  const int cls = ClassOf(text_[pos - 1]);
  while (pos > 0 && ClassOf(text_[pos - 1]) == cls) --pos;
  return pos;
}

void EditText::DeleteWord() {
  if (pos_ >= text_.size()) return;
  size_t end = pos_;
  if (text_[end] == '\n') {
    ++end;
  } else {
    const int cls = ClassOf(text_[end]);
    while (end < text_.size() && ClassOf(text_[end]) == cls) ++end;
    if (cls != 1) {
      while (end < text_.size() && IsBlank(text_[end])) ++end;
    }
  }
  Erase(pos_, end - pos_);
}

std::string EditText::FromTyped(std::string_view cp437) const {
  if (!utf8_) return std::string(cp437);
  // A control character in a prompt was typed as one (after Ctrl-P), to find or put a tab or a
  // line end: it stays the control byte. A prompt takes no glyph of one as a character.
  std::string out;
  for (unsigned char ch : cp437) {
    if (ch < 0x20 || ch == 0x7F) {
      out.push_back(static_cast<char>(ch));
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(ch));
    }
  }
  return out;
}

std::string EditText::ToCp437(std::string_view bytes) const {
  return utf8_ ? platform::TextBytesToCp437(bytes) : std::string(bytes);
}

bool EditText::MatchAt(size_t at, std::string_view pattern, const SearchOptions& options) const {
  if (at + pattern.size() > text_.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char a = text_[at + i], b = pattern[i];
    if (options.ignore_case ? platform::LowerInLocale(a) != platform::LowerInLocale(b) : a != b)
      return false;
  }
  if (options.whole_words) {
    if (at > 0 && IsWordChar(text_[at - 1]) && IsWordChar(pattern.front())) return false;
    const size_t end = at + pattern.size();
    if (end < text_.size() && IsWordChar(text_[end]) && IsWordChar(pattern.back())) return false;
  }
  if (utf8_ && at < text_.size() && IsContinuation(static_cast<unsigned char>(text_[at])))
    return false;
  return true;
}

// The next match from `from`: at or after it going forwards, before it going backwards.
bool EditText::Find(std::string_view pattern, const SearchOptions& options, size_t from,
                    size_t* at) const {
  if (pattern.empty() || pattern.size() > text_.size()) return false;
  const size_t last = text_.size() - pattern.size();
  if (options.backwards) {
    if (from == 0) return false;
    for (size_t p = std::min(from - 1, last) + 1; p-- > 0;) {
      if (MatchAt(p, pattern, options)) {
        *at = p;
        return true;
      }
    }
    return false;
  }
  for (size_t p = from; p <= last; ++p) {
    if (MatchAt(p, pattern, options)) {
      *at = p;
      return true;
    }
  }
  return false;
}

void EditText::AskFind(EditorHost& host) {
  std::string text = ToCp437(search_text_), options;
  if (!host.AskLine("Find: ", &text) || text.empty()) return;
  if (!host.AskLine("Options (B G U W n): ", &options)) return;
  last_search_ = Search::kFind;
  search_text_ = FromTyped(text);
  search_options_ = ParseSearchOptions(options);
  RunSearch(host, true);
}

void EditText::AskReplace(EditorHost& host) {
  // The last find offers its text here too; the last replacement is offered after it.
  std::string text = ToCp437(search_text_), replacement = ToCp437(replace_text_), options;
  if (!host.AskLine("Find: ", &text) || text.empty()) return;
  if (!host.AskLine("Replace with: ", &replacement)) return;
  if (!host.AskLine("Options (B G N U W n): ", &options)) return;
  last_search_ = Search::kReplace;
  search_text_ = FromTyped(text);
  replace_text_ = FromTyped(replacement);
  search_options_ = ParseSearchOptions(options);
  RunSearch(host, true);
}

// Runs the last find or replace. The first run honours G (from the start, or the end going
// backwards); find next goes on from the cursor. A forward find leaves the cursor after the
// text found, a backward one on its first character.
void EditText::RunSearch(EditorHost& host, bool first) {
  if (last_search_ == Search::kNone) return;
  SearchOptions o = search_options_;
  if (!first) o.global = false;
  size_t from = o.global ? (o.backwards ? text_.size() : 0) : pos_;
  if (last_search_ == Search::kFind) {
    size_t at = 0;
    for (int n = 0; n < o.count; ++n) {
      if (!Find(search_text_, o, from, &at)) {
        host.Notice("Search text not found.");
        return;
      }
      from = o.backwards ? at : at + search_text_.size();
    }
    MoveTo(from);
    return;
  }
  // A replace: every occurrence with G, else count of them; asking first unless N.
  bool ask = !o.no_ask;
  int replaced = 0, found = 0;
  size_t at = 0;
  while ((o.global || found < o.count) && Find(search_text_, o, from, &at)) {
    ++found;
    if (ask) {
      MoveTo(o.backwards ? at : at + search_text_.size());
      FollowCursor();
      asked_begin_ = at;
      asked_end_ = at + search_text_.size();
      int answer = SecondKey(host.AskKey("Replace (Y/N/A, Esc stops)? "));
      asked_begin_ = asked_end_ = 0;
      if (answer == keys::kEscape) break;
      if (answer == 'A') ask = false;
      if (answer != 'Y' && answer != 'A') {
        from = o.backwards ? at : at + search_text_.size();
        continue;
      }
    }
    Erase(at, search_text_.size());
    if (!Insert(at, replace_text_, &host)) {
      Insert(at, search_text_, nullptr);
      break;
    }
    ++replaced;
    from = o.backwards ? at : at + replace_text_.size();
    MoveTo(from);
  }
  if (found == 0) host.Notice("Search text not found.");
}

void EditText::CopyBlock(EditorHost& host) {
  if (!BlockShown()) return;
  const std::string copy = text_.substr(block_begin_, block_end_ - block_begin_);
  const size_t at = pos_;
  if (!Insert(at, copy, &host)) return;
  // The copy becomes the block; the cursor stays at its start.
  block_begin_ = at;
  block_end_ = at + copy.size();
  pos_ = at;
}

void EditText::MoveBlock(EditorHost& host) {
  if (!BlockShown()) return;
  (void)host;
  const size_t b = block_begin_, e = block_end_;
  if (pos_ >= b && pos_ <= e) return;
  const std::string moved = text_.substr(b, e - b);
  size_t at = pos_;
  Erase(b, e - b);
  if (at > b) at -= moved.size();
  Insert(at, moved, nullptr);  // the same bytes: it always fits again
  block_begin_ = at;
  block_end_ = at + moved.size();
  MoveTo(at);
}

void EditText::DeleteBlock() {
  if (!BlockShown()) return;
  const size_t b = block_begin_;
  Erase(b, block_end_ - b);
  MoveTo(std::min(pos_, text_.size()));
  block_begin_ = block_end_ = kUnset;
}

void EditText::MarkWord() {
  size_t p = pos_;
  if ((p >= text_.size() || !IsWordChar(text_[p])) && p > 0 && IsWordChar(text_[p - 1])) --p;
  if (p >= text_.size() || !IsWordChar(text_[p])) return;
  size_t b = p, e = p;
  while (b > 0 && IsWordChar(text_[b - 1])) --b;
  while (e < text_.size() && IsWordChar(text_[e])) ++e;
  block_begin_ = b;
  block_end_ = e;
  block_hidden_ = false;
}

std::string EditText::BlockFileBytes() const {
  std::string out;
  for (size_t i = block_begin_; i < block_end_; ++i) {
    if (text_[i] == '\n' && crlf_) out.push_back('\r');
    out.push_back(text_[i]);
  }
  return out;
}

void EditText::ReadBlock(EditorHost& host) {
  std::string name;
  if (!host.AskLine("Read block from file: ", &name)) return;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  const std::string path = platform::ResolveName(name);
  std::string bytes;
  try {
    // A file that cannot fit is refused unread (the end-of-file mark cuts 512 bytes at most).
    if (platform::File(path, platform::File::Mode::kRead).Size() > capacity_ + 512) {
      host.Notice("Text buffer full.");
      return;
    }
    bytes = platform::ReadWholeFile(path);
  } catch (const platform::RunError&) {
    host.Notice("Unable to read " + name);
    return;
  }
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\x1A' && bytes.size() - i <= 512) break;
    text.push_back(bytes[i]);
  }
  // A file in the other character set than the text is brought into the text's.
  const bool file_utf8 = platform::IsValidUtf8(text);
  // Tabs and line ends keep their meaning; a character whose code would take one ("?" then).
  if (utf8_ && !file_utf8) text = platform::Cp437TextFileToUtf8(text);
  if (!utf8_ && file_utf8) text = platform::TextBytesToCp437(text);
  if (!Insert(pos_, text, &host)) return;
  block_begin_ = pos_;
  block_end_ = pos_ + text.size();
  block_hidden_ = false;
}

void EditText::WriteBlock(EditorHost& host) {
  if (!BlockShown()) return;
  std::string name;
  if (!host.AskLine("Write block to file: ", &name)) return;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  const std::string path = platform::ResolveName(name);
  if (platform::FileExists(path)) {
    if (SecondKey(host.AskKey("File exists. Overwrite (Y/N)? ")) != 'Y') return;
  }
  if (!ReplaceKeepingMode(path, BlockFileBytes())) host.Notice("Unable to write " + name);
}

void EditText::PrintBlock(EditorHost& host) {
  if (!BlockShown()) return;
  std::string out;
  for (char c : ToCp437(text_.substr(block_begin_, block_end_ - block_begin_))) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  if (out.empty() || out.back() != '\n') out += "\r\n";
  host.Print(out);
}

}  // namespace tw::editor
