#pragma once
// The screens that name and configure a book of many chapters: the book screen (names, title,
// opening and closing commands, font), the configuration pick list, and the screen and menu
// forms that set how the reader's title screen and chapter menu look.
#include <initializer_list>
#include <string>
#include <string_view>

#include "book/book_format.h"
#include "compiler/list_settings.h"

namespace tw::compiler {

// The settings file found by the last "compile a File List" of this run of the kit, empty
// until then. While it names a file, the book screen starts from that file's names and
// settings.
std::string& ListSettingsName();

// Clears the screen to light grey on black, where each of these screens begins.
void ClearBlack();
// A framed help window, black on light grey with a double line, with lines written from
// (col, first_row) down; any key but a mouse movement closes it.
void ShowHelpBox(int x1, int y1, int x2, int y2, int col, int first_row,
                 std::initializer_list<std::string_view> lines);
// A one-key question in a framed box at (x, y), yellow on blue with a double line; true for
// "Y" or "y".
bool AskYesNo(int x, int y, std::string_view question);

// The book screen. Starts from the default names and settings, or from the list settings file
// while ListSettingsName() names one (the output name without its extension). True when it
// was finished with F10.
bool RunBookScreen(BookNames& names, book::BookSettings& settings);
// The forms behind "Configure Menu Screen"; true when finished with F10.
bool RunScreenForm(book::BookSettings& settings);
bool RunMenuForm(book::BookSettings& settings);
// The configuration pick list: true once "compile E-Book" is chosen, false when it or one of
// the forms is abandoned.
bool RunConfigurationMenu(book::BookSettings& settings);

// The book screen and then, unless it was abandoned (or, when need_output_name, left without
// an output name), the configuration menu. True when both were finished.
bool ConfigureBook(BookNames& names, book::BookSettings& settings, bool need_output_name);

}  // namespace tw::compiler
