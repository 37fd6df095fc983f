#pragma once
// The chapter editor's text and its command set, with no screen: the bytes of the file being
// edited, the cursor, the block, the markers and the window's view (its top line and how far
// it is scrolled sideways), driven one key at a time with the WordStar keys. Whatever a command
// must ask or tell the author (a search text, a file name, "not found", printing) goes through
// an EditorHost, so the whole command set runs on this model alone.
//
// The text is kept as the file's own bytes with "\n" line ends. A file that is valid UTF-8
// (every plain ASCII file is) is edited in UTF-8: a character is its whole byte sequence, and a
// typed character goes in as UTF-8. Any other file is code page 437, one byte a character. A
// file whose every line ends CR LF is edited with LF and saved with CR LF again (a new text
// gets CR LF); in a file with any line ended by LF alone every byte is kept as it is, a CR
// typed before a line end included, so a saved file loads back with the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tw::editor {

inline constexpr size_t kBufferSize = 65504;

class EditorHost {
 public:
  virtual ~EditorHost() = default;
  // One line of text (a search text, its options, a file name); false when the author
  // abandons the question (Escape). The answer comes in holding the text the line offers (the
  // last search text, or nothing): Enter takes it, the first character typed replaces it.
  virtual bool AskLine(std::string_view prompt, std::string* answer) = 0;
  // A one-key question; returns the key typed.
  virtual int AskKey(std::string_view prompt) = 0;
  virtual void Notice(std::string_view text) = 0;
  // Prints a block: its text in code page 437, lines ending CR LF.
  virtual void Print(std::string_view text) = 0;
};

// The options of a search, as typed after it: B backwards, G the whole file (from its start, or
// its end going backwards; with a replace, every occurrence), N replace without asking, U case
// ignored, W whole words only, a number: that many occurrences.
struct SearchOptions {
  bool backwards = false;
  bool global = false;
  bool no_ask = false;
  bool ignore_case = false;
  bool whole_words = false;
  int count = 1;
};
SearchOptions ParseSearchOptions(std::string_view text);

class EditText {
 public:
  // rows and columns: the size of the text area on the screen, for paging and scrolling.
  explicit EditText(size_t capacity = kBufferSize, int rows = 22, int columns = 80);

  // Replaces the text by a file's bytes (its end-of-file mark already cut off); false, and
  // nothing changed, when they do not fit the buffer.
  bool SetFileBytes(std::string_view bytes);
  // The text as the file is to hold it.
  std::string FileBytes() const;
  // What the text takes in the file, line ends included; never more than the capacity.
  size_t StoredSize() const { return text_.size() + (crlf_ ? line_breaks_ : 0) + (bom_ ? 3 : 0); }
  size_t capacity() const { return capacity_; }

  const std::string& text() const { return text_; }
  bool utf8() const { return utf8_; }
  size_t cursor() const { return pos_; }
  void SetCursor(size_t pos);
  // The cursor's line and column (characters from the line's start), both from 0.
  int Line() const;
  int Column() const { return ColumnOf(pos_); }
  int ColumnOf(size_t pos) const;
  // The view: the first byte of the window's top line, and the first column it shows.
  size_t top() const { return top_; }
  int left() const { return left_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  bool insert_mode() const { return insert_; }
  bool indent_mode() const { return indent_; }
  bool modified() const { return modified_; }
  // The block as shown: [begin, end) when both ends are set, begin comes first and the block is
  // not hidden; begin == end otherwise.
  bool BlockShown() const;
  size_t block_begin() const { return block_begin_; }
  size_t block_end() const { return block_end_; }
  // The text a replace is asking about, [begin, end); begin == end when it asks nothing.
  size_t asked_begin() const { return asked_begin_; }
  size_t asked_end() const { return asked_end_; }
  // The first key of a two-key command waiting for its second ('K', 'Q' or 'P'), or 0.
  char prefix() const { return prefix_; }

  // Undo (Ctrl-U) and redo (Ctrl-O): each key's changes of the text are one step, a run of
  // characters typed one after another one step together; a new change forgets what was
  // undone. The history keeps the latest steps, up to kHistorySteps of them and about
  // kHistoryBytes of text (at least the latest step, however large).
  static constexpr size_t kHistorySteps = 1000;
  static constexpr size_t kHistoryBytes = 1 << 20;
  size_t undo_steps() const { return undo_.size(); }
  size_t redo_steps() const { return redo_.size(); }

  // kSaveAs: Ctrl-K A, save the text under another name (the front-end asks it).
  enum class Outcome { kContinue, kSaveAndExit, kSaveAs };
  // Acts on one key: a character to type (ASCII, 512 + its CP437 byte, or keys::UnicodeKey for
  // one CP437 lacks), a control key or an extended key of the WordStar command set.
  Outcome Key(int key, EditorHost& host);

  // Characters and their sizes: the byte after the character at pos, the first byte of the
  // character before pos.
  size_t NextChar(size_t pos) const;
  size_t PrevChar(size_t pos) const;
  size_t LineStart(size_t pos) const;
  size_t LineEnd(size_t pos) const;

 private:
  Outcome Command(char prefix, int key, EditorHost& host);
  void Type(int key, EditorHost& host);
  bool Insert(size_t at, std::string_view bytes, EditorHost* host);
  void Erase(size_t at, size_t n);
  void Undo();
  void Redo();
  // Ends the step of the key just handled: kept in the history, or, typed just after the
  // characters typed before, joined to their step.
  void EndStep(bool typing);
  void MoveVertically(int lines);
  void MoveTo(size_t pos, bool keep_column = false);
  size_t PosAtColumn(size_t line_start, int column) const;
  size_t LinesDown(size_t line_start, int n) const;
  size_t LinesUp(size_t line_start, int n) const;
  void FollowCursor();
  size_t WordRight(size_t pos) const;
  size_t WordLeft(size_t pos) const;
  void DeleteWord();
  // The text typed into a prompt (code page 437) as the text's own bytes.
  std::string FromTyped(std::string_view cp437) const;
  std::string ToCp437(std::string_view bytes) const;
  bool Find(std::string_view pattern, const SearchOptions& options, size_t from, size_t* at) const;
  bool MatchAt(size_t at, std::string_view pattern, const SearchOptions& options) const;
  void AskFind(EditorHost& host);
  void AskReplace(EditorHost& host);
  void RunSearch(EditorHost& host, bool first);
  void CopyBlock(EditorHost& host);
  void MoveBlock(EditorHost& host);
  void DeleteBlock();
  void MarkWord();
  void ReadBlock(EditorHost& host);
  void WriteBlock(EditorHost& host);
  void PrintBlock(EditorHost& host);
  std::string BlockFileBytes() const;

  size_t capacity_;
  int rows_, columns_;
  std::string text_;
  size_t line_breaks_ = 0;
  bool utf8_ = true;
  bool crlf_ = true;
  bool bom_ = false;
  size_t pos_ = 0;
  int wanted_column_ = 0;  // the column vertical moves aim for
  size_t top_ = 0;
  int left_ = 0;
  bool insert_ = true;
  bool indent_ = false;
  bool modified_ = false;
  char prefix_ = 0;
  static constexpr size_t kUnset = static_cast<size_t>(-1);
  size_t block_begin_ = kUnset, block_end_ = kUnset;
  bool block_hidden_ = false;
  size_t asked_begin_ = 0, asked_end_ = 0;
  std::array<size_t, 4> markers_{kUnset, kUnset, kUnset, kUnset};
  size_t previous_ = 0;
  size_t key_start_ = 0;  // where the cursor was when the key came, kept on its text by edits
  // One change of the text: at `at`, `removed` taken out or `inserted` put in.
  struct Change {
    size_t at = 0;
    std::string removed, inserted;
  };
  // What undo and redo put back besides the text: the cursor and the block.
  struct Place {
    size_t cursor = 0, block_begin = kUnset, block_end = kUnset;
    bool block_hidden = false;
  };
  struct Step {
    std::vector<Change> changes;
    Place before, after;
    bool typing = false;  // typed characters, which the next typed one may join
    size_t bytes = 0;     // what the step takes in memory, about
  };
  Place Here() const { return {pos_, block_begin_, block_end_, block_hidden_}; }
  void GoBackTo(const Place& place);
  std::deque<Step> undo_;
  std::vector<Step> redo_;
  size_t history_bytes_ = 0;
  Step step_;              // the changes of the key being handled
  bool recording_ = true;  // off while undo and redo replay changes
  bool typing_key_ = false;
  // The last search, for find next: its text (the text's bytes), replacement and options.
  enum class Search { kNone, kFind, kReplace };
  Search last_search_ = Search::kNone;
  std::string search_text_, replace_text_;
  SearchOptions search_options_;
};

}  // namespace tw::editor
