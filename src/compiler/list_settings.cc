/*
 * Turns a book's names and its BookSettings into one block of 593 bytes and back, and moves that
 * block to and from disk. Writing appends the parts in order, while reading picks them out by
 * fixed offset, so the two sides have to change together. ReadListSettingsFile leaves it to
 * ParseListSettings to refuse a short file. The starting colours and boxes of a new book are set
 * here as well.
 */
#include "compiler/list_settings.h"

#include <cassert>

#include "book/names.h"
#include "platform/colours.h"
#include "platform/files.h"

namespace tw::compiler {

using namespace platform::colours;

book::BookSettings DefaultBookSettings() {
  book::BookSettings s;
  s.title_foreground = kWhite;
  s.title_background = kRed;
  s.title_justify = 0;
  s.title_box_type = 2;
  s.title_shadow_color = kDarkGray;
  s.title_box_justify = 3;
  s.title_border_foreground = kWhite;
  s.title_border_background = kBlack;
  s.screen_foreground = kBlue;
  s.screen_background = kLightGray;
  s.screen_fill_char = 176;
  s.instructions_foreground = kWhite;
  s.instructions_background = kRed;
  s.help_foreground = kBlack;
  s.help_background = kLightGray;
  s.menu_column = 0;
  s.menu_row = 0;
  s.menu_box_type = 1;
  s.menu_border_foreground = kYellow;
  s.menu_border_background = kBlue;
  s.menu_normal_foreground = kLightGray;
  s.menu_normal_background = kBlue;
  s.menu_hilite_foreground = kWhite;
  s.menu_hilite_background = kRed;
  s.menu_hot_key_color = kWhite;
  return s;
}

namespace {
// A slot is a length byte and 70 characters, so the names start at 0, 71 and 142 and the settings
// at 3 * 71 = 213.
constexpr size_t kNameSlot = 71;
constexpr size_t kHypertextNameAt = 71;
constexpr size_t kFontNameAt = 142;
constexpr size_t kSettingsAt = 213;

// The output name's slot is as wide as the other two, but only 60 characters are kept.
void PutOutputName(std::string& out, std::string_view name) {
  // The capacity leaves out the length byte. A name of 65 characters is cut to 60, yet the slot
  // still takes 71 bytes, which keeps what follows at its offset.
  book::PutShortString(out, name.substr(0, kOutputNameCapacity), kNameSlot - 1);
}
}  // namespace

std::string SerialiseListSettings(const ListSettings& list) {
  std::string out;
  out.reserve(kListSettingsSize);
  PutOutputName(out, list.names.output_name);
  book::PutShortString(out, list.names.hypertext_name, kBookFileNameCapacity);
  book::PutShortString(out, list.names.font_name, kBookFileNameCapacity);
  out += book::SerialiseBookSettings(list.settings);
  assert(out.size() == kListSettingsSize);
  return out;
}

std::optional<ListSettings> ParseListSettings(std::string_view bytes) {
  // Tested before any offset is used: substr throws when its start lies past the end, and returns
  // less than asked when the block is cut short.
  if (bytes.size() < kListSettingsSize) return std::nullopt;
  ListSettings list;
  list.names.output_name = book::GetShortString(bytes, kOutputNameCapacity);
  list.names.hypertext_name =
      book::GetShortString(bytes.substr(kHypertextNameAt), kBookFileNameCapacity);
  list.names.font_name = book::GetShortString(bytes.substr(kFontNameAt), kBookFileNameCapacity);
  list.settings = book::ParseBookSettings(bytes.substr(kSettingsAt, book::kBookSettingsSize));
  return list;
}

std::string ListSettingsFileFor(std::string_view list_name) {
  return book::StripExtension(list_name) + ".EBM";
}

std::optional<ListSettings> ReadListSettingsFile(const std::string& name) {
  platform::File file(platform::ResolveName(name), platform::File::Mode::kRead);
  std::string block(kListSettingsSize, '\0');
  size_t got = 0;
  while (got < block.size()) {
    size_t n = file.ReadSome(block.data() + got, block.size() - got);
    if (n == 0) break;
    got += n;
  }
  // Cut to what was read, so that a file of 400 bytes is refused for its size; left at 593, the
  // buffer's zeros would pass for settings.
  block.resize(got);
  return ParseListSettings(block);
}

void WriteListSettingsFile(const std::string& name, const ListSettings& list) {
  platform::ReplaceFile(platform::ResolveName(name), SerialiseListSettings(list));
}

}  // namespace tw::compiler
