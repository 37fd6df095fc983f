// A directory named where a chapter text belongs gets one message wherever it is named: in the
// editor, in a file list, in a new e-book's chapter screen and in the single compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programs/kit_menus.h"
#include "shell/startup.h"
#include "support/headless_pc.h"
#include "support/sealed_file.h"
#include "support/temp_dir.h"

namespace tw::programs {
namespace {

TEST(DirectoryAsChapter, OneMessageEverywhere) {
  testing::TempDir dir(true);
  const std::string self = dir / "tomewise";
  testing::WriteSealedFile(self, 4000);
  std::filesystem::create_directory(dir / "sub");
  dir.Write("ch1.txt", "One\r\n");
  dir.Write("list.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Fsub ^PY ^BN\r\n");
  const std::string kMessage = "sub is a directory, not a readable text file.";
  struct Case {
    const char* what;
    const char* keys;  // from the main menu to the message
  } cases[] = {
      {"the editor", "esub<Enter>"},
      {"a file list", "flist<Enter>book<F10><Enter>"},
      {"a new e-book's chapter", "cbook<F10><Enter>sub<Enter>Two<F10>"},
      {"the single compile", "sbook<Enter>sub<F10>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::HeadlessPc pc;
    pc.Type("1234");  // the self-check's two waits, the logo and the splash
    pc.Type(c.keys);
    EXPECT_THROW(pc.Run([&] {
      return shell::RunKit({self, MainMenu()});
    }),
                 platform::ScriptExhausted);
    const platform::VideoMemory& shown = pc.console().Presented();
    EXPECT_NE(shown.Text(19).find(kMessage), std::string::npos) << pc.Dump();
    EXPECT_EQ(shown.Attr(40, 19), 0x4E) << "the message box";
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ch1.txt", "list.EBL", "sub", "tomewise"}))
      << "nothing written";
}

}  // namespace
}  // namespace tw::programs
