#pragma once
// A compiled book as one self-contained HTML page, for publishing a book on the web: its title
// screen's text, the chapter menu as a linked table of contents, each chapter as preformatted
// text in its own colours (bold marks in the bold colour, buttons as links that open their
// hypertext entry in a pop-up), and command chapters listed with the command they run.
//
// The page needs nothing beside it: the styles are in it, the pop-ups are CSS ":target" boxes
// (a button links to "#entry-K", K the entry's number in the book's hypertext file; the box's
// close link goes to "#_", which names nothing) and no script is used. Characters are CP437
// turned into Unicode and escaped for HTML. Colours are the PC's 16 text colours as the CGA
// palette draws them.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::compiler {

// The CSS colour ("#rrggbb") of a PC text colour; only the low four bits count.
std::string CssColour(uint8_t colour);

// CP437 text as HTML text: each code its Unicode character (the control codes their glyphs),
// "&", "<", ">" and '"' escaped, code 0 a space.
std::string HtmlText(std::string_view cp437);

// The reader file's length that a book's reader carries, found in the book's bytes; 0 when the
// bytes hold no reader of this kit.
uint64_t BookReaderLength(std::string_view image);

struct HtmlExport {
  std::string html;
  std::string error;  // empty when the page was made, else one line saying why not
  bool ok() const { return error.empty(); }
};

// The page of the book at path, read as its reader reads it: it must pass its self-check and
// its data be sound. `name` names the book in the messages and in the page's title when the
// book has no title of its own. File errors raise tw::platform::RunError.
HtmlExport ExportBookHtml(const std::string& path, std::string_view name);

}  // namespace tw::compiler
