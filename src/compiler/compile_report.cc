/*
 * Prefixes a message's text with its place, where known.
 */
#include "compiler/compile_report.h"

namespace tw::compiler {

std::string FormatCompileMessage(const CompileMessage& message) {
  // A line number without a file is dropped.
  if (message.file.empty()) return message.text;
  std::string line = message.file;
  if (message.line > 0) line += ":" + std::to_string(message.line);
  return line + ": " + message.text;
}

}  // namespace tw::compiler
