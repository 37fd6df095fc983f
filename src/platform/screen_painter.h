#pragma once
// Turns the video memory into what a terminal needs to show it: the cells that changed since
// the last frame, in runs, each colour change sent once, the cursor last. Plain code over the
// terminal's control strings, so that what a frame sends can be checked without a terminal;
// the terminal console writes each frame with one write.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/video_memory.h"

namespace tw::platform {

// An attribute's look on a terminal whose styles are ANSI select-graphic-rendition sequences:
// what is switched on over a reset, and the parameters of its colours ("97", "44"; empty in
// monochrome).
struct AnsiLook {
  bool bold = false, reverse = false, blink = false, underline = false;
  std::string fg, bg;
};

// The control strings a terminal's description gives, without padding.
struct TerminalControls {
  // Moves the cursor to a column and row (1-based).
  std::function<std::string(int col, int row)> move;
  // Everything that sets one attribute's look, from a reset up.
  std::function<std::string(uint8_t attr)> style;
  // Set when the styles are ANSI ones: a change of look then sends only what differs, in one
  // sequence, unless something must be switched off (which takes the reset).
  std::function<AnsiLook(uint8_t attr)> ansi_look;
  std::string clear;         // clears the whole terminal screen, cursor home
  std::string hide_cursor;   // empty when the terminal cannot hide it
  std::string show_cursor;   // the normal cursor
  std::string block_cursor;  // the very visible one; show_cursor when there is none
  // Writing the bottom-right cell would scroll the screen (automatic margins without the
  // newline glitch, on a terminal of exactly 80 x 25). Then it is written one column early
  // and pushed into place by inserting the cell before it: insert_char inserts one blank, or
  // enter_insert and exit_insert bracket a character typed in. With neither the cell is left.
  bool last_cell_scrolls = false;
  std::string insert_char, enter_insert, exit_insert;
  // Moving lines: a scroll region (rows 1-based, inclusive) with index and reverse index in
  // it, and full_region to set it back to the whole terminal; or, without those, delete and
  // insert of one line at the cursor's row. Empty (or unset) when the terminal has none.
  std::function<std::string(int top, int bottom)> scroll_region;
  std::string full_region, index, reverse_index;
  std::string delete_one_line, insert_one_line;
  // The lines a scroll brings in (and erased cells) take the background of the pen drawn
  // with; without it they take the terminal's own, which is not known.
  bool erase_takes_pen = false;
  // A character (its UTF-8 form) written count times in a row, in fewer bytes; unset, or
  // empty for a character it cannot repeat, when the terminal has no repeat.
  std::function<std::string(std::string_view utf8, int count)> repeat;
};

// Merges a run of ANSI style sequences ("\x1b[0m\x1b[1m\x1b[34m") into one ("\x1b[0;1;34m");
// bytes that are not such sequences (a charset shift) are kept in front, in their order.
std::string MergeAnsiStyles(const std::string& pieces);

class ScreenPainter {
 public:
  explicit ScreenPainter(TerminalControls controls);

  // What the terminal shows is no longer known (a child program drew on it, it was resized,
  // it showed something else): the next frame clears it and sends every cell.
  void Invalidate();
  // Appends to out what turns the terminal's screen into vm, with the cursor as given. Nothing
  // when neither changed.
  void Paint(const VideoMemory& vm, const CursorState& cursor, std::string& out);

 private:
  // An attribute's look, kept small: its switches and where its colour parameters stand in
  // the pool of strings.
  struct Look {
    bool known = false, bold = false, reverse = false, blink = false, underline = false;
    uint16_t fg = 0, bg = 0;
  };
  std::string_view StyleOf(uint8_t attr);
  const Look& LookOf(uint8_t attr);
  // Keeps text in the pool; returns where it stands. The pool only grows, by a few bytes for
  // each attribute that is drawn.
  uint16_t Keep(const std::string& text);
  std::string_view Kept(uint16_t at) const;
  // Makes the terminal draw with attr.
  void SetPen(uint8_t attr, std::string& out);
  void PutCell(const VideoMemory& vm, int col, int row, std::string& out);
  void PutLastCell(const VideoMemory& vm, std::string& out);
  void MoveTo(int col, int row, std::string& out);
  // Where the terminal can move lines and vm is the last frame moved up or down over a band
  // of rows, moves them and updates what is known shown; the rows brought in are marked to be
  // sent whole.
  void ScrollIfMoved(const VideoMemory& vm, std::string& out);
  // Sends the cells of a row from col on that are equal to it and due, with the repeat;
  // returns how many it sent (0: not worth it).
  int PutRepeated(const VideoMemory& vm, int col, int row, bool all, std::string& out);

  TerminalControls controls_;
  const std::array<std::array<char, 4>, 256>* utf8_;  // each CP437 byte's UTF-8 form: length, bytes
  std::string pool_;
  std::array<uint16_t, 256> style_at_{};  // 0: not worked out yet, else its place + 1
  std::array<Look, 256> looks_{};
  VideoMemory shown_;
  bool known_ = false;
  std::array<bool, kRows + 1> fresh_{};  // rows a scroll brought in, whose cells are not known
  // The run of one character last found too short to repeat: its row and the column after it.
  int plain_row_ = 0, plain_until_ = 0;
  enum class Repeats : uint8_t { kMaybe, kNo };
  std::array<Repeats, 256> repeats_{};  // characters the terminal was found not to repeat
  int pen_ = -1;                        // the attribute the terminal draws with; -1 unknown
  int at_col_ = 0, at_row_ = 0;         // where the terminal's cursor is; 0 unknown
  enum class CursorLook { kUnknown, kHidden, kNormal, kBlock };
  CursorLook look_ = CursorLook::kUnknown;
};

}  // namespace tw::platform
