#include "compiler/source_checks.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "book/book_format.h"
#include "book/chapter_marks.h"
#include "book/codec.h"
#include "book/names.h"
#include "book/text_file.h"
#include "hypertext/hypertext_file.h"
#include "platform/files.h"

namespace tw::compiler {

using platform::File;

namespace {
constexpr std::string_view kNotHypertext = " is not a compiled HyperText file.";
// What the hypertext index reader says after the name of a damaged file.
constexpr std::string_view kDamagedHypertext = " is not a Hypertext file.";
constexpr std::string_view kNotFont = " is not a Font file.";
}  // namespace

std::string CheckNotDirectory(const std::string& name) {
  // A name found as written (the usual chapter) is the path ResolveName gives, and the one look
  // that finds it tells a directory too; only a name not found so is looked for case-blind.
  platform::PathKind kind = platform::KindOfPath(platform::PathOfName(name));
  if (kind == platform::PathKind::kMissing)
    kind = platform::KindOfPath(platform::ResolveName(name));
  if (kind != platform::PathKind::kDirectory) return "";
  return book::DirectoryInPlaceOfText(name);
}

std::string CheckOutputName(const std::string& path) {
  if (!platform::IsDirectory(path)) return "";
  return book::MessageWithName("", path,
                               " is a directory: no book can be written under that name.");
}

std::string CheckMemory(uint64_t largest_free_block) {
  return largest_free_block < kCompileMemoryNeeded ? "Insufficient memory to execute" : "";
}

uint64_t LargestFreeBlock() {
  char* probe = new (std::nothrow) char[kCompileMemoryNeeded];
  if (probe == nullptr) return 0;
  delete[] probe;
  return kCompileMemoryNeeded;
}

std::string CheckLegalFileName(const std::string& name) { return book::LegalNameProblem(name); }

std::string CheckChapterText(const std::string& name) {
  // Read as the compile reads it, so both count the same lines.
  book::TextLines read;
  book::ReadTextLinesInto(name, read, book::kPackedTextReserved);
  return CheckChapterLines(name, read.lines);
}

std::string CheckChapterLines(const std::string& name, std::span<const std::string_view> lines) {
  size_t count = 0;
  for (std::string_view line : lines) {
    if (line.size() > static_cast<size_t>(book::kMaxLineText)) {
      return book::MessageWithName("A line in ", name, " is longer than 80 characters.");
    }
    if (++count > static_cast<size_t>(book::kMaxChapterLines)) {
      return book::MessageWithName("", name, " is longer than 790 lines.");
    }
  }
  return "";
}

std::string UnshownCharactersNote(const std::string& name, const book::UnshownCharacters& unshown) {
  if (unshown.count == 0) return "";
  auto counted = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  const std::string what =
      counted(unshown.count, " character has", " characters have") + " no screen form";
  const std::string rest =
      ": " + what + " (first on line " + std::to_string(unshown.first_line) + ").";
  constexpr size_t kLine = 80;
  std::string shown = name.substr(0, name.find_last_not_of(' ') + 1);
  if (shown.size() + rest.size() > kLine) shown = shown.substr(shown.find_last_of("/\\") + 1);
  if (shown.size() + rest.size() > kLine) {
    const size_t room = kLine > rest.size() + 3 ? kLine - rest.size() - 3 : 0;
    shown = "..." + shown.substr(shown.size() - std::min(room, shown.size()));
  }
  return (shown + rest).substr(0, kLine);
}

std::string CheckHypertextFile(const std::string& name) {
  if (std::string legal = CheckLegalFileName(name); !legal.empty()) return legal;
  std::string path = platform::ResolveName(name);
  if (!platform::FileExists(path))
    return book::MessageWithName("HyperText File ", name, " was not found");
  if (platform::IsDirectory(path)) return book::MessageWithName("", name, kNotHypertext);
  File file(path, File::Mode::kRead);
  uint64_t size = file.Size();
  if (size > kMaxHypertextSize)
    return book::MessageWithName("", name, " is too large to be appended.");
  // The header opens with the signature: a length byte 3, "H", the byte 4, "P".
  if (size >= book::kHypertextHeaderSize) {
    char header[book::kHypertextHeaderSize];
    file.Read(header, sizeof header);
    const std::string_view signature(reinterpret_cast<const char*>(hypertext::kSignature),
                                     sizeof hypertext::kSignature);
    if (std::string_view(header, 4) == signature) {
      // The rest of the file must be sound too, or the book would carry a block its reader
      // refuses.
      // The index reader names the file in its own message: the name goes in as short as that
      // message needs to fit.
      std::string fitted = book::MessageWithName("", name, kDamagedHypertext);
      fitted.resize(fitted.size() - kDamagedHypertext.size());
      return hypertext::ReadHypertextIndex(file, 0, size, fitted).error;
    }
  }
  return book::MessageWithName("", name, kNotHypertext);
}

std::string CheckFontFile(const std::string& name) {
  if (std::string legal = CheckLegalFileName(name); !legal.empty()) return legal;
  std::string path = platform::ResolveName(name);
  if (!platform::FileExists(path))
    return book::MessageWithName("Font File ", name, " was not found");
  if (platform::IsDirectory(path)) return book::MessageWithName("", name, kNotFont);
  File file(path, File::Mode::kRead);
  if (file.Size() != book::kFontFileSize) return book::MessageWithName("", name, kNotFont);
  return "";
}

std::string NoteLine(const SourceNote& note) {
  std::string line = note.file;
  if (note.line > 0) line += ":" + std::to_string(note.line);
  return line + ": " + note.text;
}

namespace {
// "|word|", as the author wrote it.
std::string Barred(std::string_view word) { return "|" + std::string(word) + "|"; }

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

// A button word as the lookup compares it: the letters a to z in upper case.
std::string Folded(std::string_view word) {
  std::string folded(word);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}
}  // namespace

std::vector<SourceNote> CheckChapterMarks(const std::string& name,
                                          std::span<const std::string_view> lines,
                                          std::vector<ChapterButton>* buttons) {
  std::vector<SourceNote> notes;
  // The reader runs a command chapter's first line instead of showing the chapter.
  if (!lines.empty() && !lines.front().empty() && lines.front().front() == '#') return notes;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (book::IsTildeLine(line)) continue;
    const int number = static_cast<int>(i + 1);
    auto note = [&](std::string text) { notes.push_back({name, number, std::move(text)}); };

    // Backquotes pair up from the left: with an odd number the last one has no partner.
    if (std::count(line.begin(), line.end(), '`') % 2 != 0) {
      const size_t column = line.rfind('`') + 1;
      note("The backquote in column " + std::to_string(column) +
           " has no partner on its line: the rest of the line shows bold.");
    }

    const book::LineButton button = book::FindLineButton(line);
    if (button.first_bar == book::LineButton::npos) continue;
    if (!button.found()) {
      const size_t next = line.find('|', button.first_bar + 1);
      if (next != std::string_view::npos) {
        note("The bars in columns " + std::to_string(button.first_bar + 1) + " and " +
             std::to_string(next + 1) + " are too far apart for a button: it holds at most " +
             std::to_string(book::kMaxButtonSpan - 1) + " characters.");
      }
      continue;
    }
    const std::string_view word = book::ButtonWord(line, button);
    if (buttons != nullptr) buttons->push_back({name, number, std::string(word)});
    const size_t third = line.find('|', button.second_bar + 1);
    const size_t fourth = third == std::string_view::npos ? third : line.find('|', third + 1);
    if (fourth != std::string_view::npos) {
      note(Barred(line.substr(third + 1, fourth - third - 1)) + " after " + Barred(word) +
           " is no button: only the first on a line is one.");
    }
  }
  return notes;
}

std::vector<SourceNote> CheckButtonDefinitions(std::span<const ChapterButton> buttons,
                                               const hypertext::HypertextIndex& index) {
  const ChapterButton* first = nullptr;
  size_t undefined = 0;
  for (const ChapterButton& b : buttons) {
    if (hypertext::FindButton(index, b.word) != 0) continue;
    if (first == nullptr) first = &b;
    ++undefined;
  }
  if (first == nullptr) return {};
  return {{first->file, first->line,
           std::to_string(undefined) + " of " + Counted(buttons.size(), " button", " buttons") +
               (undefined == 1 ? " has" : " have") +
               " no definition in the hypertext file, the first " + Barred(first->word) + "."}};
}

std::vector<SourceNote> CheckHypertextCommands(
    const std::string& hypertext_name, const hypertext::HypertextIndex& index,
    const std::function<std::vector<std::string>(int k)>& entry_lines) {
  // The entry each word leads to: the last with that word.
  std::unordered_map<std::string, size_t> shown;
  for (size_t k = 0; k < index.records.size(); ++k) shown[Folded(index.records[k].word)] = k;

  std::vector<SourceNote> notes;
  for (size_t k = 0; k < index.records.size(); ++k) {
    const hypertext::HypertextRecord& record = index.records[k];
    if (shown[Folded(record.word)] != k) continue;
    const std::vector<std::string> lines = entry_lines(static_cast<int>(k + 1));
    if (!hypertext::IsCommandEntry(lines, record.lines)) continue;
    const size_t n = std::min(lines.size(), static_cast<size_t>(record.lines));
    for (size_t i = 0; i < n; ++i) {
      // Stored lines keep the source's leading space: " #Pfanfare.mus".
      const std::string& line = lines[i];
      if (line.size() < 3 || line[1] != '#' || (line[2] != 'P' && line[2] != 'D')) continue;
      std::string program = line.substr(3);
      if (size_t comma = program.find(','); comma != std::string::npos) program[comma] = ' ';
      const char* view = line[2] == 'P' ? "plays music" : "waits";
      notes.push_back({hypertext_name, 0,
                       "Entry \"" + record.word + "\", line " + std::to_string(i + 1) + ": \"" +
                           line.substr(1) + "\" " + view +
                           " in the utility's View, but the book runs \"" + program +
                           "\" as a program."});
    }
  }
  return notes;
}

std::vector<SourceNote> CheckSources(const std::vector<std::string>& chapter_files,
                                     const std::string& hypertext_name) {
  std::vector<SourceNote> notes;
  std::vector<ChapterButton> buttons;
  book::TextLines read;
  for (const std::string& name : chapter_files) {
    book::ReadTextLinesInto(name, read, book::kPackedTextReserved);
    std::vector<SourceNote> marks = CheckChapterMarks(name, read.lines, &buttons);
    notes.insert(notes.end(), marks.begin(), marks.end());
  }
  // A book without a hypertext file has nothing to look its buttons up in: its author left
  // the hypertext out, and the reader's H key does nothing there.
  if (hypertext_name.empty()) return notes;
  File file(platform::ResolveName(hypertext_name), File::Mode::kRead);
  // The note names the file in its file field; its text names no file.
  hypertext::IndexResult loaded = hypertext::ReadHypertextIndex(file, 0, file.Size(), "The file");
  if (!loaded.ok()) {
    notes.push_back({hypertext_name, 0, loaded.error});
    return notes;
  }
  std::vector<SourceNote> undefined = CheckButtonDefinitions(buttons, loaded.index);
  notes.insert(notes.end(), undefined.begin(), undefined.end());
  std::vector<SourceNote> commands = CheckHypertextCommands(
      hypertext_name, loaded.index,
      [&](int k) { return hypertext::LoadHypertextEntry(file, 0, loaded.index, k); });
  notes.insert(notes.end(), commands.begin(), commands.end());
  return notes;
}

}  // namespace tw::compiler
