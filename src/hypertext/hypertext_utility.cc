#include "hypertext/hypertext_utility.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "book/names.h"
#include "hypertext/entry_form.h"
#include "hypertext/hypertext_file.h"
#include "hypertext/hypertext_list.h"
#include "hypertext/presentation.h"
#include "platform/files.h"
#include "shell/prompts.h"
#include "shell/utility_menu.h"

namespace tw::hypertext {

using namespace platform::colours;

namespace {

// The file name is kept in 60 characters, ".HYP" included.
constexpr size_t kMaxNamePart = 60 - 4;

constexpr char kAddAnother[] = "Do you want to add another (Y/N) ?";
constexpr char kDeleteThis[] = "Do you want to delete this entry (Y/N) ?";

// Whether a file begins with the compiled file's signature (a file shorter than it does not).
bool HasSignature(const std::string& path) {
  platform::File file(path, platform::File::Mode::kRead);
  char head[sizeof kSignature] = {};
  if (file.ReadSome(head, sizeof head) != sizeof head) return false;
  return std::equal(std::begin(head), std::end(head), std::begin(kSignature),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

class Utility {
 public:
  explicit Utility(std::string file_name) : file_name_(std::move(file_name)) {}

  void RunMenu() {
    // Escape leaves at once and keeps the source; "Return" tidies it away.
    shell::RunUtilityMenu({kUtilityTitle,
                           20,
                           {{"Add an Entry", [this] { Add(); }},
                            {"View an Entry", [this] { View(); }},
                            {"Modify an Entry", [this] { Modify(); }},
                            {"Delete an Entry", [this] { Delete(); }},
                            {"Return",
                             [this] {
                               if (std::string source = Source(); platform::FileExists(source))
                                 platform::RemoveFile(source);
                             }}},
                           Compiled()});
  }

 private:
  // The compiled file on disk: the file name as formed, or a file of this directory whose name
  // differs from it only in case (one copied from DOS, or named by hand).
  std::string Compiled() const { return platform::ResolveName(file_name_); }
  // The source beside it: its name part with ".HYS", found whatever its case too (the
  // compile and the regenerated source go by the same rule).
  std::string Source() const { return platform::ResolveName(SourceNameOf(Compiled())); }

  void Add() {
    const std::string compiled = Compiled();
    const std::string source_name = Source();
    int count = 0;
    if (platform::FileExists(compiled)) {
      IndexResult loaded = LoadHypertextIndex(compiled);
      if (!loaded.ok()) {
        shell::ShowMessage(loaded.error);
        return;
      }
      count = loaded.index.header.count;
      colours_ = {loaded.index.header.text_fg, loaded.index.header.text_bg};
      if (Result written = RegenerateHypertextSource(compiled); !written.ok()) {
        shell::ShowMessage(written.error);
        return;
      }
    } else {
      platform::File(source_name, platform::File::Mode::kCreate).Close();
      // A new file starts at black on cyan; the last entry of a file, taken out to be
      // modified, keeps the file's colours.
      if (!modify_mode_) colours_ = {};
    }

    if (count < kMaxEntries) {
      platform::File source(source_name, platform::File::Mode::kReadWrite);
      source.Seek(source.Size());
      for (;;) {
        if (!modify_mode_) form_.Clear();
        toolkit::FormEnd end = EntryForm(form_, Compiled());
        // Escape drops a new entry; a modified one is kept unless the author says to drop it.
        bool keep = end == toolkit::FormEnd::kFinished ||
                    (modify_mode_ && !AskUtilityQuestion(kDeleteThis, Compiled()));
        if (keep && !form_.word.empty() && form_.HasText()) {
          source.Write(EntrySourceText(form_.word, {form_.lines.begin(), form_.lines.end()}));
          ++count;
        }
        if (end == toolkit::FormEnd::kAbandoned || modify_mode_ || count >= kMaxEntries) break;
        if (!AskUtilityQuestion(kAddAnother, Compiled())) break;
      }
      source.Close();
    }

    // A file that held entries is compiled again, and asks for its colours, even when
    // nothing was added; the form starts from the file's own colours.
    if (count > 0) {
      BoxColours colours = HypertextColoursForm(colours_, Compiled());
      colours_ = colours;
      if (Result made = CompileHypertext(source_name, colours.text, colours.background);
          !made.ok()) {
        shell::ShowMessage(made.error);
      } else if (!made.note.empty()) {
        shell::ShowMessage(made.note);
      }
    }
  }

  void View() {
    if (!shell::FileMustExist(file_name_)) return;
    HypertextList(Compiled(), ListMode::kView);
  }

  // The checks Delete and Modify begin with; the name of the file on disk when they pass.
  std::string CheckedCompiled() {
    if (!shell::FileMustExist(file_name_)) return "";
    std::string compiled = Compiled();
    if (!HasSignature(compiled)) {
      shell::ShowMessage(compiled + " is not a Hypertext file.");
      return "";
    }
    return compiled;
  }

  void Delete() {
    std::string compiled = CheckedCompiled();
    if (compiled.empty()) return;
    int k = HypertextList(compiled, ListMode::kChoose);
    if (k == 0) return;
    if (Result deleted = DeleteHypertextEntry(compiled, k); !deleted.ok())
      shell::ShowMessage(deleted.error);
  }

  void Modify() {
    std::string compiled = CheckedCompiled();
    if (compiled.empty()) return;
    modify_mode_ = true;
    ModifyChosen(compiled);
    modify_mode_ = false;
  }

  // The chosen entry goes into the form and out of the file; Add then writes it back at the
  // end of the file's order, as edited, unless the author drops it.
  void ModifyChosen(const std::string& compiled) {
    int k = HypertextList(compiled, ListMode::kChoose);
    if (k == 0) return;
    IndexResult loaded = LoadHypertextIndex(compiled);
    if (!loaded.ok()) {
      shell::ShowMessage(loaded.error);
      return;
    }
    colours_ = {loaded.index.header.text_fg, loaded.index.header.text_bg};
    form_.Clear();
    form_.word = loaded.index.records[static_cast<size_t>(k - 1)].word;
    std::vector<std::string> lines = LoadHypertextEntry(compiled, loaded.index, k);
    for (size_t i = 0; i < lines.size() && i < form_.lines.size(); ++i)
      form_.lines[i] = lines[i].empty() ? "" : lines[i].substr(1);  // without the leading space
    if (Result deleted = DeleteHypertextEntry(compiled, k); !deleted.ok()) {
      shell::ShowMessage(deleted.error);
      return;
    }
    Add();
  }

  const std::string file_name_;  // the name part and ".HYP"
  bool modify_mode_ = false;
  EntryFormValues form_;
  BoxColours colours_;  // the file's colours, as last read from it or chosen for it
};

}  // namespace

std::string UtilityFileName(std::string_view answer) {
  std::string name = book::BaseName(answer);
  if (name.empty()) return "";
  return name.substr(0, kMaxNamePart) + ".HYP";
}

void HypertextUtility() {
  shell::DrawTitleScreen(kWhite, kBlue, kUtilityTitle);
  std::string answer = shell::PromptFileName("HYPERTEXT", "*.HYP", true);
  if (answer.empty()) return;
  std::string file_name = UtilityFileName(answer);
  if (file_name.empty()) {  // a drive or directory with no name in it
    shell::ShowMessage("Illegal file name " + answer);
    return;
  }
  if (!shell::IsLegalFileName(file_name)) return;
  // The compiled file and its source are read, replaced and removed by name: a directory under
  // either name can be none of these, and is refused as any name that cannot be used.
  const std::string compiled = platform::ResolveName(file_name);
  for (const std::string& path : {compiled, platform::ResolveName(SourceNameOf(compiled))}) {
    if (platform::IsDirectory(path)) {
      shell::ShowMessage(book::MessageWithName("Illegal file name ", path, ""));
      return;
    }
  }
  Utility(file_name).RunMenu();
}

}  // namespace tw::hypertext
