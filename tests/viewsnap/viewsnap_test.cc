/*
 * Runs the snapshot viewer into a string stream, with a callback in place of the key wait, and
 * checks its exit code, its text and the picture it draws. For the cropping test the output is fed
 * to ModelTerminal and the result compared cell by cell with the snapshot, so the exact byte
 * sequences are left open. A snapshot is 4000 bytes: 25 rows of 80 cells, each a character byte
 * followed by a colour byte.
 */
#include "viewsnap/viewsnap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/temp_dir.h"

namespace tw::viewsnap {
namespace {

// A terminal of a given size as far as viewsnap's output goes: cursor positioning (clamped
// to the screen, as terminals do), colour sequences (skipped) and UTF-8 text with the usual
// automatic margins, so that text past the right edge wraps and text past the bottom row
// scrolls the screen up.
class ModelTerminal {
 public:
  ModelTerminal(int cols, int rows)
      : cols_(cols),
        rows_(rows),
        cells_(static_cast<size_t>(rows), std::u32string(static_cast<size_t>(cols), U' ')) {}

  // Splits the output into cursor moves, colour sequences and characters. A sequence is taken to
  // end at the first H or m, so a viewer that sends another kind needs a new case here. An H must
  // carry both row and column, as std::stoi throws on an empty number.
  void Write(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = bytes.find_first_of("Hm", i + 2);
        ASSERT_NE(end, std::string::npos) << "an unfinished sequence";
        if (bytes[end] == 'H') {
          std::string params = bytes.substr(i + 2, end - i - 2);
          size_t semi = params.find(';');
          row_ = std::clamp(std::stoi(params.substr(0, semi)), 1, rows_);
          col_ = std::clamp(std::stoi(params.substr(semi + 1)), 1, cols_);
          // A move cancels the wrap still owed, so the next character lands where the move put the
          // cursor.
          pending_wrap_ = false;
        }
        i = end + 1;
        continue;
      }
      auto lead = static_cast<unsigned char>(bytes[i]);
      size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      // The mask keeps the payload bits of the lead byte. E2 96 88 has length 3 and mask 0Fh,
      // giving 2, then 16h and 08h from the bytes after it: 2588h, the full block.
      char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
      for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      Put(cp);
      i += len;
    }
  }

  char32_t At(int col, int row) const {
    return cells_[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
  }
  int row() const { return row_; }
  int col() const { return col_; }

 private:
  // Puts off the wrap: a character in the last column leaves the cursor there, and only the next
  // one goes to column 1 of the row below. So the bottom right cell can be filled without
  // scrolling, but one more character moves every row up.
  void Put(char32_t cp) {
    if (pending_wrap_) {
      pending_wrap_ = false;
      col_ = 1;
      if (row_ == rows_) {
        cells_.erase(cells_.begin());
        cells_.emplace_back(static_cast<size_t>(cols_), U' ');
      } else {
        ++row_;
      }
    }
    cells_[static_cast<size_t>(row_ - 1)][static_cast<size_t>(col_ - 1)] = cp;
    if (col_ == cols_) {
      pending_wrap_ = true;
    } else {
      ++col_;
    }
  }

  int cols_, rows_;
  std::vector<std::u32string> cells_;
  int row_ = 1, col_ = 1;
  bool pending_wrap_ = false;
};

TEST(ViewSnap, UsageExitsZeroAndAMissingOrWrongSizedFileExitsOneDrawingNothing) {
  testing::TempDir dir(true);
  dir.Write("short.snp", std::string(3999, 'a'));
  dir.Write("long.snp", std::string(4001, 'a'));
  struct Case {
    std::vector<std::string> args;
    const char* want;
    int exit_code;
  } cases[] = {
      {{}, "Usage is VIEWSNAP SNAPFILE.EXT \n", 0},
      {{"missing.snp"}, "File not found\n", 1},
      {{"."}, "File not found\n", 1},
      {{"short.snp"}, "File is wrong size for a screen file\n", 1},
      {{"long.snp", "ignored"}, "File is wrong size for a screen file\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no argument") : c.args[0]);
    std::ostringstream out;
    int waits = 0;
    EXPECT_EQ(ViewSnap(c.args, out, false, [&] { ++waits; }), c.exit_code);
    EXPECT_EQ(out.str(), c.want);
    EXPECT_EQ(waits, 0) << "no screen, no wait";
  }
}

TEST(ViewSnap, ASnapshotIsDrawnWholeThenAKeyIsAwaited) {
  testing::TempDir dir(true);
  std::string snap;
  for (int i = 0; i < 2000; ++i) {
    snap.push_back(i == 1999 ? 'Z' : static_cast<char>(0xDB));  // the last cell of row 25
    snap.push_back(static_cast<char>(0x1E));
  }
  dir.Write("SHOT.SNP", snap);
  std::ostringstream out;
  std::string at_wait;
  // The callback copies what is out at the moment of the wait; anything sent later would be
  // missing from at_wait.
  EXPECT_EQ(ViewSnap({"shot.snp"}, out, false, [&] { at_wait = out.str(); }), 0)
      << "found case-blind";
  EXPECT_FALSE(at_wait.empty()) << "the screen is out before the wait";
  EXPECT_NE(at_wait.find("\xE2\x96\x88"), std::string::npos) << "CP437 219 as a full block";
  EXPECT_NE(at_wait.find("Z"), std::string::npos) << "row 25 is drawn too";
}

TEST(ViewSnap, ATerminalSmallerThanTheScreenShowsThePartThatFitsInPlace) {
  testing::TempDir dir(true);
  std::string snap;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      snap.push_back(static_cast<char>('A' + (row * 7 + col) % 26));  // no two neighbours alike
      snap.push_back(static_cast<char>(0x1E));
    }
  }
  snap[(24 * 80 + 79) * 2] = static_cast<char>(0xDB);  // the last cell, in a character of two bytes
  dir.Write("shot.snp", snap);
  struct Case {
    // With one row or column too few, output past the edge would scroll or wrap; on a larger
    // terminal the cells outside the snapshot must stay blank.
    int cols, rows;
  } cases[] = {{80, 25}, {80, 24}, {79, 25}, {60, 20}, {132, 43}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    std::ostringstream out;
    ASSERT_EQ(ViewSnap({"shot.snp"}, out, false, [] {}, {c.cols, c.rows}), 0);
    ModelTerminal terminal(c.cols, c.rows);
    terminal.Write(out.str());
    std::string wrong;
    for (int row = 1; row <= c.rows; ++row) {
      for (int col = 1; col <= c.cols; ++col) {
        char32_t want = U' ';
        if (row <= 25 && col <= 80) {
          want =
              platform::Cp437ToUnicode(static_cast<uint8_t>(snap[((row - 1) * 80 + col - 1) * 2]));
        }
        if (terminal.At(col, row) != want && wrong.empty()) {
          wrong =
              "first wrong cell: column " + std::to_string(col) + ", row " + std::to_string(row);
        }
      }
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(terminal.row(), std::min(c.rows, 25)) << "the cursor ends on the last row shown";
    EXPECT_EQ(terminal.col(), 1);
  }
}

}  // namespace
}  // namespace tw::viewsnap
