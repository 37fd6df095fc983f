/*
 * Carries out a hypertext request: looks a button's word up in the book's index and either runs
 * its definition as programs or shows it in a text box. HypertextCommand opens the book and reads
 * the index once, then goes straight to a single button or offers several in a list.
 * ShowDefinition does the lookup for both ways, and its answer decides whether after_entry is
 * called and the list comes back.
 */
#include "reader/hypertext_command.h"

#include <algorithm>
#include <span>

#include "hypertext/hypertext_file.h"
#include "platform/files.h"
#include "shell/launcher.h"
#include "shell/prompts.h"
#include "shell/text_box.h"
#include "toolkit/cursor.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"

namespace tw::reader {

using namespace platform::colours;

namespace {
constexpr int kCommandPage = 10;  // the screen under a command definition's programs
constexpr char kNotDefined[] = "That word is not defined.";

// A definition's lines run as programs: each line whose second character is "#", from its
// fourth on (the leading space, "#" and the command letter before it), the first comma a space.
void RunCommands(const std::vector<std::string>& lines, int n) {
  toolkit::SaveScreen(kCommandPage);
  for (int i = 0; i < n && i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    // Lines without the mark are passed over, so a definition may mix them with commands.
    if (line.size() < 2 || line[1] != '#') continue;
    // " #Xedit,notes.txt" becomes "edit notes.txt"; later commas stay. A line of two or three
    // characters gives an empty command, as substr(3) would throw on the shorter.
    std::string command = line.size() > 3 ? line.substr(3) : std::string();
    size_t comma = command.find(',');
    if (comma != std::string::npos) command[comma] = ' ';
    shell::SwappingLaunch(command);
    if (comma != std::string::npos) toolkit::SetTextAttr(kLightGrayOnBlack);
    toolkit::HideCursor();
  }
  toolkit::RestoreScreen(kCommandPage);
}

void ShowTextBox(const hypertext::HypertextHeader& header, const hypertext::HypertextRecord& record,
                 const std::vector<std::string>& lines) {
  int last = hypertext::LastTextLine(lines, record.lines);
  hypertext::TextBox box = hypertext::TextBoxOf(record.width, last);
  // The masks keep the header's colours to 16 foregrounds and 8 backgrounds. The box and the lines
  // passed both follow last, so they agree.
  shell::ShowTextBox({box.left, box.top, box.right, box.bottom}, header.text_fg & 0x0F,
                     header.text_bg & 0x07, std::span(lines).first(static_cast<size_t>(last)));
}

// Shows the definition of word; false when there is none.
bool ShowDefinition(platform::File& book, const HypertextSource& source,
                    const hypertext::HypertextIndex& index, const std::string& word) {
  // Entries are numbered from 1, which leaves 0 free for "not found"; hence the k - 1 below.
  int k = hypertext::FindButton(index, word);
  if (k == 0) {
    shell::ShowMessage(kNotDefined);
    return false;
  }
  const hypertext::HypertextRecord& record = index.records[static_cast<size_t>(k - 1)];
  std::vector<std::string> lines = hypertext::LoadHypertextEntry(book, source.offset, index, k);
  if (hypertext::IsCommandEntry(lines, record.lines)) {
    RunCommands(lines, record.lines);
  } else {
    ShowTextBox(index.header, record, lines);
  }
  return true;
}
}  // namespace

// Drops repeats but keeps the order of first appearance, so the list follows the page. Words
// differing only in case both stay.
std::vector<std::string> ChoiceWords(const std::vector<std::string>& buttons) {
  std::vector<std::string> words;
  for (const std::string& b : buttons) {
    if (std::find(words.begin(), words.end(), b) == words.end()) words.push_back(b);
  }
  return words;
}

void HypertextCommand(const HypertextSource& source, const std::vector<std::string>& buttons,
                      const toolkit::PickListSettings& list,
                      const std::function<void()>& after_entry) {
  if (buttons.empty()) return;
  platform::File book(source.book_path, platform::File::Mode::kRead);
  hypertext::IndexResult loaded =
      hypertext::ReadHypertextIndex(book, source.offset, source.room, "The book's hypertext");
  if (!loaded.ok()) {
    shell::ShowMessage(loaded.error.substr(0, 80));
    return;
  }
  // Counts buttons, not distinct words: one word on two lines still brings up a list, with a
  // single entry.
  if (buttons.size() == 1) {
    if (ShowDefinition(book, source, loaded.index, buttons.back()) && after_entry) after_entry();
    return;
  }
  std::vector<std::string> words = ChoiceWords(buttons);
  size_t width = 0;
  for (const std::string& w : words) width = std::max(width, w.size());
  toolkit::PickListSettings settings = list;
  settings.keep_on_screen = false;
  // Declared outside the loop, so the same state goes to each showing of the list.
  toolkit::PickState state;
  for (;;) {
    toolkit::HideCursor();
    toolkit::PickResult r = toolkit::PickList(words, static_cast<int>(width) + 1, settings, state);
    if (!r.chosen) return;
    // A word without a definition ends the command, after its message, instead of returning to the
    // list.
    if (!ShowDefinition(book, source, loaded.index, words[static_cast<size_t>(r.index - 1)]))
      return;
    if (after_entry) after_entry();
  }
}

}  // namespace tw::reader
