#pragma once
// Re-margining a text file: with a right margin its words are re-flowed between
// the two margins (and, on request, justified to both); without one every line
// is only moved right. The text is CP437 inside, as the kit holds all text;
// files are read as text files are (UTF-8 or CP437) and the result is written
// as UTF-8 with CR LF line ends.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::formatter {

// Marks a paragraph break in a CP437 input: a CP437 text that holds this byte
// gets a paragraph break there. A UTF-8 input spells the same code as a
// character of its own (Omega), which stays a character.
inline constexpr char kLineEndByte = static_cast<char>(0xEA);

// The working text between the two passes holds the CP437 codes 0-255 as
// characters and the paragraph mark as a code of its own above them, so a
// character is never taken for a mark.
using WorkText = std::u16string;
inline constexpr char16_t kParagraphMark = 0x100;

// A line read for formatting keeps its first 255 characters; the rest of it is
// dropped.
inline constexpr size_t kMaxInputLine = 255;
// The most spaces a shift adds in front of a line, whatever the left margin.
inline constexpr int kMaxShift = 50;
// The longest text the re-flow holds at once, and the longest justified line.
inline constexpr size_t kMaxPending = 80;

// The working text of the first pass: each non-empty line without its leading
// blanks and with one space after it, each empty line a kParagraphMark; with
// line_end_byte_marks (a CP437 input) a kLineEndByte in a line is a mark too.
WorkText JoinParagraphs(const std::vector<std::string_view> &lines,
                        bool line_end_byte_marks = true);

// A line justified to width: spaces added gap by gap from the left until it is
// width long. A line that would need more than three extra spaces a gap, or
// that has one word, or that is already width long, comes back as it is.
std::string JustifyLine(std::string_view line, int width);

// The output lines (CP437, without line ends) of lines formatted with these
// margins; nothing when the right margin is not 0 and not beyond the left one
// (a left margin of 0 counts as 1). line_end_byte_marks as for JoinParagraphs.
std::optional<std::vector<std::string>> ReflowLines(const std::vector<std::string_view> &lines,
                                                    int left, int right, bool justify,
                                                    bool line_end_byte_marks = true);

// Formats the text file input into output. Every character of a UTF-8 input is
// kept, the glyphs of the control codes and Omega too; the output writes every
// code as its character. Margins that do not make sense write
// nothing and give false. The output replaces any file of that name only once
// it is complete. File errors raise tw::platform::RunError.
bool ReflowText(const std::string &input, const std::string &output, int left, int right,
                bool justify);

}  // namespace tw::formatter
