#pragma once
// Where a compile's messages go. Every refusal and every note a compile has for its author is
// one line of text about a file, and often about one line of it; the compile screens show the
// text in the message box, the command line writes "FILE:LINE: text" to standard error. Code
// that finds something to say about the sources says it through a ReportSink, so both front
// ends get the same messages in the same order.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tw::compiler {

// One message: the file it is about ("" when none), the line of that file it is about (from 1;
// 0 when none) and the one-line text, as the message box shows it.
struct CompileMessage {
  std::string file;
  size_t line = 0;
  std::string text;

  bool operator==(const CompileMessage&) const = default;
};

using ReportSink =
    std::function<void(const std::string& file, size_t line, const std::string& text)>;

// "FILE:LINE: text", "FILE: text" without a line, the text alone without a file.
std::string FormatCompileMessage(const CompileMessage& message);

}  // namespace tw::compiler
