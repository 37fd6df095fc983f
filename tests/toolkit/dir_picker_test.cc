#include "toolkit/dir_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/headless_console.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {
namespace fs = std::filesystem;
using testing::HeadlessPc;

// A directory of files with mixed-case names, sizes and times:
//   a.txt (10 bytes, oldest)  B.TXT (3)  d.Txt (1, newest)  c.doc (50)  e (2)  f.bin (7)
//   .hidden.txt  sub/ (inner.txt)  Zed/
class DirPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::weakly_canonical(temp_.path()).string();
    Make("a.txt", 10, 1000);
    Make("B.TXT", 3, 3000);
    Make("d.Txt", 1, 5000);
    Make("c.doc", 50, 2000);
    Make("e", 2, 4000);
    Make("f.bin", 7, 6000);
    Make(".hidden.txt", 4, 7000);
    fs::create_directory(root_ + "/sub");
    fs::create_directory(root_ + "/Zed");
    Make("sub/inner.txt", 5, 8000);
  }
  testing::TempDir temp_;

  void Make(const std::string& name, int size, time_t when) {
    std::string path = root_ + "/" + name;
    std::ofstream(path) << std::string(static_cast<size_t>(size), 'x');
    utimbuf t{when, when};
    ASSERT_EQ(utime(path.c_str(), &t), 0);
  }

  static std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> out;
    for (const DirEntry& e : entries) out.push_back(e.name);
    return out;
  }

  DirPickerSettings Settings(DirSort sort = DirSort::kName, bool change = true) const {
    DirPickerSettings s;
    s.directory = root_;
    s.sort = sort;
    s.change_directory = change;
    return s;
  }

  std::string root_;
};

struct ListCase {
  const char* what;
  const char* mask;
  DirSort sort;
  bool with_directories;
  std::vector<std::string> names;
};

TEST_F(DirPickerTest, ListsMatchingFilesInEachSortOrder) {
  const ListCase cases[] = {
      {"mask matches case-blind", "*.TXT", DirSort::kName, false, {"a.txt", "B.TXT", "d.Txt"}},
      {"lower-case mask", "*.txt", DirSort::kName, false, {"a.txt", "B.TXT", "d.Txt"}},
      {"question marks", "?.doc", DirSort::kName, false, {"c.doc"}},
      {"directories first, with ..",
       "*.TXT",
       DirSort::kName,
       true,
       {"..", "sub", "Zed", "a.txt", "B.TXT", "d.Txt"}},
      {"by extension",
       "*.*",
       DirSort::kExtension,
       false,
       {"e", "f.bin", "c.doc", "a.txt", "B.TXT", "d.Txt"}},
      {"by size", "*.*", DirSort::kSize, false, {"d.Txt", "e", "B.TXT", "f.bin", "a.txt", "c.doc"}},
      {"by time", "*.*", DirSort::kTime, false, {"a.txt", "c.doc", "B.TXT", "e", "d.Txt", "f.bin"}},
      {"no match", "*.EXE", DirSort::kName, false, {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Names(ListDirectory(root_, c.mask, c.sort, c.with_directories)), c.names);
  }
}

TEST_F(DirPickerTest, DirectoryOrderHoldsTheSameEntries) {
  std::vector<std::string> by_dir =
      Names(ListDirectory(root_, "*.*", DirSort::kDirectoryOrder, true));
  std::vector<std::string> by_name = Names(ListDirectory(root_, "*.*", DirSort::kName, true));
  ASSERT_EQ(by_dir.size(), 9u);
  EXPECT_EQ(by_dir[0], "..");
  // Directories still come before files.
  EXPECT_TRUE((by_dir[1] == "sub" && by_dir[2] == "Zed") ||
              (by_dir[1] == "Zed" && by_dir[2] == "sub"));
  std::sort(by_dir.begin(), by_dir.end());
  std::sort(by_name.begin(), by_name.end());
  EXPECT_EQ(by_dir, by_name);
}

TEST_F(DirPickerTest, RootHasNoParentEntry) {
  std::vector<DirEntry> entries = ListDirectory("/", "*.*", DirSort::kName, true);
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(entries[0].name, "..");
}

TEST_F(DirPickerTest, LineFormat) {
  DirEntry file{"a.txt", false, 12345, 0};
  DirEntry dir{"sub", true, 4096, 0};
  std::string f = FormatDirEntry(file), d = FormatDirEntry(dir);
  ASSERT_EQ(f.size(), static_cast<size_t>(kDirLineWidth));
  EXPECT_EQ(f.substr(0, 46), PadRight("a.txt", 36) + "     12345");
  EXPECT_EQ(d.substr(0, 46), PadRight("sub", 36) + "     <DIR>");
}

struct PickCase {
  const char* keys;
  bool change_directory;
  const char* path;  // under the temporary directory; nullptr for Escape
};

TEST_F(DirPickerTest, PicksThroughTheKeys) {
  // With directories the list is: .. sub Zed a.txt B.TXT d.Txt
  const PickCase cases[] = {
      {"<Down><Down><Down><Enter>", true, "/a.txt"},
      {"<End><Enter>", true, "/d.Txt"},
      {"<Down><Enter><Down><Enter>", true, "/sub/inner.txt"},
      // Into sub, back up: sub stays highlighted, so two downs reach a.txt.
      {"<Down><Enter><Enter><Down><Down><Enter>", true, "/a.txt"},
      {"b<Enter>", true, "/B.TXT"},
      {"<Enter>", false, "/a.txt"},  // without directories the files come first
      {"<Down><Down><Enter>", false, "/d.Txt"},
      {"<Esc>", true, nullptr},
      {"<Down><Enter><RightButton>", true, nullptr},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    pc.Type(c.keys);
    DirPickResult r = DirectoryPicker("*.TXT", Settings(DirSort::kName, c.change_directory));
    if (c.path == nullptr) {
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.path, "");
    } else {
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.path, root_ + c.path);
    }
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(pc.console().Pending(), 0u);
  }
}

TEST_F(DirPickerTest, UpFromTheStartLeavesIt) {
  HeadlessPc pc;
  pc.Type("<Enter>");  // ".." into the parent, then the script runs out there
  EXPECT_THROW(DirectoryPicker("*.TXT", Settings()), platform::ScriptExhausted);
  std::string parent = fs::path(root_).parent_path().string();
  EXPECT_NE(pc.Row(4).find(" " + parent + " "), std::string::npos) << pc.Dump();
}

TEST_F(DirPickerTest, ShowsTheDirectoryOnTheTopLine) {
  HeadlessPc pc;
  EXPECT_THROW(DirectoryPicker("*.TXT", Settings()), platform::ScriptExhausted);
  // A double frame 70 columns wide from (5,4), the directory centred on its top line.
  EXPECT_EQ(pc.Char(5, 4), 0xC9);
  EXPECT_EQ(pc.Char(74, 4), 0xBB);
  EXPECT_NE(pc.Row(4).find(" " + root_ + " "), std::string::npos) << pc.Dump();
  EXPECT_EQ(pc.Row(5, 9, 10), "..");
  EXPECT_EQ(pc.Row(5, 46, 54), "    <DIR>");
  EXPECT_EQ(pc.Row(8, 9, 13), "a.txt");
  EXPECT_EQ(pc.Row(8, 46, 54), "       10");
  EXPECT_EQ(pc.Char(5, 11), 0xC8);  // six entries: the box ends on row 11
}

// Names on disk are UTF-8; the picker shows them in CP437 and hands back the shown path for
// the kit's fields together with the entry's own bytes. A name with characters CP437 lacks
// shows them as "?" and still leads to its own file.
class DirPickerNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::weakly_canonical(temp_.path()).string();
    for (const char* name : {"caf\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt",
                             "\xE4\xB8\xAD\xE6\x96\x87.txt", "\xC3\x96l.TXT", "plain.doc"})
      std::ofstream(root_ + "/" + name) << name;
    fs::create_directory(root_ + "/\xC3\x84rger");
  }
  DirPickResult Pick(HeadlessPc& pc, const std::string& keys, std::string_view mask = "*.TXT") {
    pc.Type(keys);
    DirPickerSettings s;
    s.directory = root_;
    return DirectoryPicker(mask, s);
  }
  testing::TempDir temp_;
  std::string root_;
};

TEST_F(DirPickerNamesTest, ListsNamesAsCp437) {
  // Name order goes by the bytes on disk: .. Ärger café Öl 中文 日本
  HeadlessPc pc;
  EXPECT_THROW(Pick(pc, ""), platform::ScriptExhausted);
  EXPECT_EQ(pc.Row(6, 9, 13), "\x8Erger");
  EXPECT_EQ(pc.Row(7, 9, 16), "caf\x82.txt");
  EXPECT_EQ(pc.Row(8, 9, 14), "\x99l.TXT");
  EXPECT_EQ(pc.Row(8, 46, 54), "        7") << "the size of the file";
  EXPECT_EQ(pc.Row(9, 9, 14), "??.txt");
  EXPECT_EQ(pc.Row(10, 9, 14), "??.txt");
}

TEST_F(DirPickerNamesTest, MasksMatchTheShownName) {
  HeadlessPc pc;
  EXPECT_THROW(Pick(pc, "", "?l.txt"), platform::ScriptExhausted);
  EXPECT_EQ(pc.Row(7, 9, 14), "\x99l.TXT") << "one \"?\" for the one character \xC3\x96";
  EXPECT_EQ(pc.Char(5, 8), 0xC8) << "and nothing else: the box ends on row 8";
}

TEST_F(DirPickerNamesTest, PickedNamesLeadToTheirOwnFiles) {
  struct Case {
    const char* keys;
    const char* shown;  // the path's end as the kit shows it
    const char* disk;   // and on disk
  } cases[] = {
      {"<Down><Down><Enter>", "/caf\x82.txt", "/caf\xC3\xA9.txt"},
      {"<Down><Down><Down><Down><Enter>", "/??.txt", "/\xE4\xB8\xAD\xE6\x96\x87.txt"},
      {"<End><Enter>", "/??.txt", "/\xE6\x97\xA5\xE6\x9C\xAC.txt"},
      {"<Down><Down><Down><Down><Enter>", "/??.txt",
       "/\xE4\xB8\xAD\xE6\x96\x87.txt"},  // and back to the first
      // Into Ärger and up again: Ärger stays highlighted.
      {"<Down><Enter><Enter><Down><Down><Enter>", "/\x99l.TXT", "/\xC3\x96l.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    DirPickResult r = Pick(pc, c.keys);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.path, root_ + c.shown);
    EXPECT_EQ(r.disk_path, root_ + c.disk);
    EXPECT_EQ(platform::ResolveName(r.path), root_ + c.disk);
    EXPECT_EQ(pc.console().Pending(), 0u);
  }
}

TEST_F(DirPickerNamesTest, AnInnerDirectoryIsShownOnTheTopLine) {
  HeadlessPc pc;
  EXPECT_THROW(Pick(pc, "<Down><Enter>"), platform::ScriptExhausted);
  EXPECT_NE(pc.Row(4).find(" " + root_ + "/\x8Erger "), std::string::npos) << pc.RowUtf8(4);
}

}  // namespace
}  // namespace tw::toolkit
