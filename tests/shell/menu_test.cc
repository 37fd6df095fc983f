// Kit menus made from one table of label, hot letter and action.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/startup.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"

namespace tw::shell {
namespace {

class KitMenuTest : public ::testing::Test {
 protected:
  KitMenu Menu() {
    return {"Test Menu",
            {
                {"Alpha ", 'A', [this] { ran_.push_back("alpha"); }},
                {"not Built ", 'B', nullptr},
                {"fOrmat ", 'O', [this] { ran_.push_back("format"); }},
                {"Quit", 'Q', [this] { ran_.push_back("quit action"); }},
            },
            1};
  }
  // The attribute of the cell where text starts on the shown screen.
  uint8_t AttrAt(const std::string& text, int offset = 0) {
    const platform::VideoMemory& shown = pc_.console().Presented();
    for (int row = 1; row <= 25; ++row) {
      size_t at = shown.Text(row).find(text);
      if (at != std::string::npos) return shown.Attr(static_cast<int>(at) + 1 + offset, row);
    }
    ADD_FAILURE() << "no " << text << " on the screen";
    return 0;
  }
  std::vector<std::string> ran_;
  testing::HeadlessPc pc_;
};

TEST_F(KitMenuTest, HotLettersRunTheirActionsAndQuitEndsWithoutItsOwn) {
  pc_.Type("aob");  // alpha, format, then an item without an action: straight back
  pc_.Type("q");
  RunMenu(Menu());
  EXPECT_EQ(ran_, (std::vector<std::string>{"alpha", "format"}));
  EXPECT_EQ(pc_.console().Pending(), 0u);
}

TEST_F(KitMenuTest, TheHotLetterIsLitWhereItStandsInTheLabel) {
  pc_.Type("<Down>");  // stop on "not Built " so that "fOrmat " is drawn unlit
  EXPECT_THROW(RunMenu(Menu()), platform::ScriptExhausted);
  // "fOrmat ": the given hot letter O is lit (white), not the f before it.
  EXPECT_EQ(AttrAt("fOrmat ", 1) & 0x0F, 15);
  EXPECT_EQ(AttrAt("fOrmat ", 0) & 0x0F, 0);
}

TEST_F(KitMenuTest, TheHighlightIsKeptForTheRunOfTheProgram) {
  pc_.Type("<Down><Down><Enter>");  // format
  pc_.Type("<Esc><Enter>");         // Escape moves to Quit
  RunMenu(Menu());
  pc_.Type("<Up><Enter>");  // up from the remembered Quit: format again
  pc_.Type("q");
  RunMenu(Menu());
  EXPECT_EQ(ran_, (std::vector<std::string>{"format", "format"}));

  testing::HeadlessPc next_run;  // another program run starts on the first item
  std::vector<std::string> before = ran_;
  next_run.Type("<Enter>q");
  RunMenu(Menu());
  ran_.erase(ran_.begin(), ran_.begin() + static_cast<long>(before.size()));
  EXPECT_EQ(ran_, std::vector<std::string>{"alpha"});
}

// The information book beside the program wins over an installed copy's share/tomewise; a
// folder of that name is no book.
TEST(InformationBook, BesideTheProgramThenShare) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "usr/bin");
  std::filesystem::create_directories(dir / "usr/share/tomewise");
  const std::string bin = dir / "usr/bin/";
  EXPECT_EQ(InformationBookPath(bin), "");
  std::filesystem::create_directories(dir / "usr/bin/tmwinfo.exe");
  EXPECT_EQ(InformationBookPath(bin), "");
  std::filesystem::remove(dir / "usr/bin/tmwinfo.exe");
  dir.Write("usr/share/tomewise/tmwinfo.exe", "shared");
  EXPECT_EQ(InformationBookPath(bin), bin + "../share/tomewise/tmwinfo.exe");
  dir.Write("usr/bin/tmwinfo.exe", "beside");
  EXPECT_EQ(InformationBookPath(bin), bin + "tmwinfo.exe");
}

}  // namespace
}  // namespace tw::shell
