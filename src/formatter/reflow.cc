#include "formatter/reflow.h"

#include <algorithm>
#include <functional>

#include "book/text_file.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace tw::formatter {
namespace {

std::string_view Cut(std::string_view line) {
  return line.substr(0, std::min(line.size(), kMaxInputLine));
}

int CountWords(std::string_view line) {
  int words = 0;
  bool in_word = false;
  for (char c : line) {
    if (c != ' ' && !in_word) ++words;
    in_word = c != ' ';
  }
  return words;
}

// Appends one line of the text to the working text, as JoinParagraphs does.
void AppendWorkLine(WorkText &work, std::string_view raw, bool line_end_byte_marks) {
  std::string_view line = Cut(raw);
  if (line.empty()) {
    work += kParagraphMark;
    return;
  }
  // Trailing blanks stay: they widen the gap to the next line's first word.
  const size_t first = line.find_first_not_of(' ');
  const std::string_view body =
      first == std::string_view::npos ? std::string_view() : line.substr(first);
  const size_t at = work.size();
  work.resize(at + body.size() + 1);
  char16_t *w = work.data() + at;
  for (char c : body) {
    *w++ = c == kLineEndByte && line_end_byte_marks
               ? kParagraphMark
               : static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  *w = u' ';
}

// The second pass: the working text is taken in pieces that fill the pending
// text to the line width, and each round writes at most one line (and at a
// paragraph mark one empty line more). The working text comes in line by line;
// a round runs as soon as the text it takes is there, so only the text of the
// line being flowed is held, and every line goes to the sink as it is made.
class Flow {
 public:
  using Sink = std::function<void(std::string_view)>;
  Flow(int width, int indent, bool justify, Sink sink)
      : width_(width),
        indent_(static_cast<size_t>(indent), ' '),
        justify_(justify),
        sink_(std::move(sink)) {}

  void AddLine(std::string_view line, bool line_end_byte_marks) {
    AppendWorkLine(work_, line, line_end_byte_marks);
    Rounds(false);
  }

  void Finish() {
    // The round runs before the end is tested, so an empty text still gives one
    // (blank) line.
    Rounds(true);
    while (TakeParagraph()) {
    }
    if (!pending_.empty()) Write(pending_);
  }

 private:
  size_t Room() const { return std::min(static_cast<size_t>(width_), kMaxPending); }

  void Rounds(bool at_end) {
    for (;;) {
      const size_t available = work_.size() - pos_;
      // After the first round one more runs only while text is left.
      if (rounds_ > 0 && available == 0) break;
      // Before the end a round waits until the text it fills with is there.
      if (!at_end && pending_.size() < Room() && available < Room() - pending_.size()) break;
      Fill();
      if (!TakeParagraph()) TakeLine();
      ++rounds_;
    }
    if (pos_ >= 4096 && pos_ * 2 >= work_.size()) {
      work_.erase(0, pos_);
      pos_ = 0;
    }
  }

  void Fill() {
    const size_t room = Room();
    if (pending_.size() >= room) return;
    const size_t n = std::min(room - pending_.size(), work_.size() - pos_);
    pending_.append(work_, pos_, n);
    pos_ += n;
  }

  bool TakeParagraph() {
    const size_t p = pending_.find(kParagraphMark);
    if (p == std::string::npos) return false;
    if (p > 0) Write(std::u16string_view(pending_).substr(0, p));
    sink_({});
    pending_.erase(0, p + 1);
    return true;
  }

  void TakeLine() {
    const size_t q = pending_.rfind(u' ');
    if (q == std::u16string::npos) {
      // No space: a word longer than the line is cut at the line width.
      Write(pending_);
      pending_.clear();
    } else if (q == 0) {
      pending_.erase(0, 1);
    } else {
      const std::string line = Narrow(std::u16string_view(pending_).substr(0, q));
      Write(justify_ ? JustifyLine(line, width_) : line);
      pending_.erase(0, q + 1);
    }
  }

  void Write(std::string_view line) {
    line_.assign(indent_);
    line_.append(line);
    sink_(line_);
  }
  void Write(std::u16string_view line) { Write(Narrow(line)); }

  // The CP437 text of working text without marks.
  static std::string Narrow(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
    return out;
  }

  WorkText work_;
  size_t pos_ = 0;
  size_t rounds_ = 0;
  int width_;
  std::string indent_;
  bool justify_;
  Sink sink_;
  std::u16string pending_;
  std::string line_;
};

// Lines into a file, as UTF-8 with CR LF, written a piece at a time.
class Utf8LineWriter {
 public:
  explicit Utf8LineWriter(platform::FileReplacement &file) : file_(file) {}
  void Put(std::string_view line) {
    platform::AppendUtf8Line(buffer_, line);
    if (buffer_.size() >= kPiece) Flush();
  }
  void Flush() {
    file_.Write(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  platform::FileReplacement &file_;
  std::string buffer_;
};

}  // namespace

WorkText JoinParagraphs(const std::vector<std::string_view> &lines, bool line_end_byte_marks) {
  WorkText work;
  for (std::string_view raw : lines) AppendWorkLine(work, raw, line_end_byte_marks);
  return work;
}

std::string JustifyLine(std::string_view text, int width) {
  std::string line(text);
  int extra = width - static_cast<int>(line.size());
  const int gaps = CountWords(line) - 1;
  const int per = gaps == 0 ? 10 : extra / gaps;
  if (per > 3 || extra <= 0) return line;
  // Each round gives every gap from the left one space more, cutting at single
  // spaces, so the spaces a round added are pieces of their own in the next
  // one: the extra spaces gather on the left.
  while (extra > 0) {
    std::string built;
    size_t space = line.find(' ');
    if (space == std::string::npos) break;
    while (space != std::string::npos && extra > 0) {
      built.append(line, 0, space + 1);
      built += ' ';
      line.erase(0, space + 1);
      --extra;
      space = line.find(' ');
    }
    line = built + line;
    if (line.size() > kMaxPending) line.resize(kMaxPending);
  }
  return line;
}

std::optional<std::vector<std::string>> ReflowLines(const std::vector<std::string_view> &lines,
                                                    int left, int right, bool justify,
                                                    bool line_end_byte_marks) {
  if (left < 1) left = 1;
  if (right != 0 && right <= left) return std::nullopt;
  std::vector<std::string> out;
  if (right == 0) {
    const std::string prefix(static_cast<size_t>(std::min(left, kMaxShift)), ' ');
    out.reserve(lines.size());
    for (std::string_view raw : lines) {
      std::string_view line = Cut(raw);
      out.push_back(line.empty() ? std::string() : prefix + std::string(line));
    }
    return out;
  }
  Flow flow(right - left + 1, left - 1, justify,
            [&out](std::string_view line) { out.emplace_back(line); });
  for (std::string_view line : lines) flow.AddLine(line, line_end_byte_marks);
  flow.Finish();
  return out;
}

bool ReflowText(const std::string &input, const std::string &output, int left, int right,
                bool justify) {
  // Every code is a character the output can hold: nothing is reserved. The text is read,
  // flowed and written line by line, so a long file is never held whole.
  book::TextLineReader reader(input);
  if (left < 1) left = 1;
  if (right != 0 && right <= left) return false;
  const bool marks = !reader.utf8();
  // Written whole or not at all: a failure leaves any earlier file of the name
  // as it was.
  platform::FileReplacement file(output);
  // Each code written as its character: no byte of a line ends it or the file.
  Utf8LineWriter writer(file);
  std::string line;
  if (right == 0) {
    const std::string prefix(static_cast<size_t>(std::min(left, kMaxShift)), ' ');
    std::string shifted;
    while (reader.Next(line)) {
      std::string_view cut = Cut(line);
      shifted.clear();
      if (!cut.empty()) {
        shifted.assign(prefix);
        shifted.append(cut);
      }
      writer.Put(shifted);
    }
  } else {
    Flow flow(right - left + 1, left - 1, justify,
              [&writer](std::string_view made) { writer.Put(made); });
    while (reader.Next(line)) flow.AddLine(line, marks);
    flow.Finish();
  }
  writer.Flush();
  file.Commit();
  return true;
}

}  // namespace tw::formatter
