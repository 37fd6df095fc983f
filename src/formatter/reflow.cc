#include "formatter/reflow.h"

#include <algorithm>

#include "book/text_file.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace tw::formatter {
namespace {

std::string_view Cut(std::string_view line) { return line.substr(0, std::min(line.size(), kMaxInputLine)); }

int CountWords(std::string_view line) {
  int words = 0;
  bool in_word = false;
  for (char c : line) {
    if (c != ' ' && !in_word) ++words;
    in_word = c != ' ';
  }
  return words;
}

// The second pass: the working text is taken in pieces that fill the pending
// text to the line width, and each round writes at most one line (and at a
// paragraph mark one empty line more).
class Flow {
 public:
  Flow(std::u16string_view work, int width, int indent, bool justify)
      : work_(work), width_(width), indent_(static_cast<size_t>(indent), ' '), justify_(justify) {}

  std::vector<std::string> Run() {
    // The round runs before the end is tested, so an empty text still gives one
    // (blank) line.
    do {
      Fill();
      if (!TakeParagraph()) TakeLine();
    } while (pos_ < work_.size());
    while (TakeParagraph()) {
    }
    if (!pending_.empty()) Write(pending_);
    return std::move(out_);
  }

 private:
  void Fill() {
    const size_t room = std::min(static_cast<size_t>(width_), kMaxPending);
    if (pending_.size() >= room) return;
    const size_t n = std::min(room - pending_.size(), work_.size() - pos_);
    pending_.append(work_.substr(pos_, n));
    pos_ += n;
  }

  bool TakeParagraph() {
    const size_t p = pending_.find(kParagraphMark);
    if (p == std::string::npos) return false;
    if (p > 0) Write(pending_.substr(0, p));
    out_.emplace_back();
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

  void Write(std::string_view line) { out_.push_back(indent_ + std::string(line)); }
  void Write(std::u16string_view line) { Write(Narrow(line)); }

  // The CP437 text of working text without marks.
  static std::string Narrow(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i]);
    return out;
  }

  std::u16string_view work_;
  size_t pos_ = 0;
  int width_;
  std::string indent_;
  bool justify_;
  std::u16string pending_;
  std::vector<std::string> out_;
};

}  // namespace

WorkText JoinParagraphs(const std::vector<std::string_view> &lines, bool line_end_byte_marks) {
  WorkText work;
  for (std::string_view raw : lines) {
    std::string_view line = Cut(raw);
    if (line.empty()) {
      work += kParagraphMark;
      continue;
    }
    // Trailing blanks stay: they widen the gap to the next line's first word.
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      for (char c : line.substr(first)) {
        work += c == kLineEndByte && line_end_byte_marks ? kParagraphMark
                                                         : static_cast<char16_t>(static_cast<unsigned char>(c));
      }
    }
    work += u' ';
  }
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

std::optional<std::vector<std::string>> ReflowLines(const std::vector<std::string_view> &lines, int left, int right,
                                                    bool justify, bool line_end_byte_marks) {
  if (left < 1) left = 1;
  if (right != 0 && right <= left) return std::nullopt;
  if (right == 0) {
    const std::string prefix(static_cast<size_t>(std::min(left, kMaxShift)), ' ');
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (std::string_view raw : lines) {
      std::string_view line = Cut(raw);
      out.push_back(line.empty() ? std::string() : prefix + std::string(line));
    }
    return out;
  }
  const WorkText work = JoinParagraphs(lines, line_end_byte_marks);
  return Flow(work, right - left + 1, left - 1, justify).Run();
}

bool ReflowText(const std::string &input, const std::string &output, int left, int right, bool justify) {
  // Every code is a character the output can hold: nothing is reserved.
  book::TextLines read;
  book::ReadTextLinesInto(input, read, "");
  std::optional<std::vector<std::string>> lines = ReflowLines(read.lines, left, right, justify, !read.utf8);
  if (!lines) return false;
  // Each code written as its character: no byte of a line ends it or the file.
  std::string utf8;
  for (const std::string &line : *lines) platform::AppendUtf8Line(utf8, line);
  // Written whole or not at all: a failure leaves any earlier file of the name
  // as it was.
  platform::ReplaceFile(output, utf8);
  return true;
}

}  // namespace tw::formatter
