#pragma once
// The list settings file (".EBM") kept beside a file list: the book's names and its
// BookSettings, so that compiling the list again starts from what was configured last time.
// 593 bytes, written and read as one block:
//
//     0   71   OutputName, ShortString (at most 60 characters; the rest is padding)
//    71   71   HyperTextName, ShortString of capacity 70
//   142   71   FontName, ShortString of capacity 70
//   213  380   BookSettings (the layout of the compiled book's settings block)
#include <optional>
#include <string>
#include <string_view>

#include "book/book_format.h"

namespace tw::compiler {

inline constexpr size_t kListSettingsSize = 593;
inline constexpr size_t kOutputNameCapacity = 60;
inline constexpr size_t kBookFileNameCapacity = 70;  // HyperTextName, FontName

// The names a multi-chapter book is compiled with.
struct BookNames {
  std::string output_name;
  std::string hypertext_name;
  std::string font_name;

  bool operator==(const BookNames&) const = default;
};

struct ListSettings {
  BookNames names;
  book::BookSettings settings;

  bool operator==(const ListSettings&) const = default;
};

// The settings of a new book before anyone configures it: title box, screen and menu colours.
book::BookSettings DefaultBookSettings();

// Exactly kListSettingsSize bytes. The output name is stored to 60 characters.
std::string SerialiseListSettings(const ListSettings& list);
// Nothing when there are fewer than kListSettingsSize bytes (a damaged file); bytes after the
// block are not read.
std::optional<ListSettings> ParseListSettings(std::string_view bytes);

// The settings file that belongs to a file list: same directory and base name, ".EBM".
std::string ListSettingsFileFor(std::string_view list_name);

// Reads a settings file by the name an author gave (looked for case-insensitively); nothing
// when it is damaged. File errors raise tw::platform::RunError.
std::optional<ListSettings> ReadListSettingsFile(const std::string& name);
// Writes a settings file, replacing any old one only once the new one is complete.
void WriteListSettingsFile(const std::string& name, const ListSettings& list);

}  // namespace tw::compiler
