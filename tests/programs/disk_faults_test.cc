// Every writer of the kit and the reader against a disk that refuses its bytes: a file-size
// limit, a read-only directory and a small tmpfs filled to the last page. Each case shows the
// writer's own message or ends through the exit handler, and leaves every file of the directory
// as it was, with no temporary file beside them.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/book_format.h"
#include "compiler/book_writer.h"
#include "compiler/file_list.h"
#include "compiler/list_settings.h"
#include "compiler/multi_compile_screen.h"
#include "compiler/single_compile_screen.h"
#include "editor/edit_text_file.h"
#include "formatter/format_screen.h"
#include "hypertext/hypertext_file.h"
#include "hypertext/hypertext_utility.h"
#include "music/music_editor.h"
#include "platform/signals.h"
#include "reader/bookmark_file.h"
#include "reader/reader.h"
#include "shell/exit_handler.h"
#include "support/headless_pc.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"
#include "voice/voice_utility.h"
#include "voice/wav_bytes.h"

namespace tw::programs {
namespace {

using testing::kSnap;

enum class Fault { kFileSizeLimit, kReadOnlyDirectory, kFullDisk };

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kFileSizeLimit: return "a file-size limit";
    case Fault::kReadOnlyDirectory: return "a read-only directory";
    case Fault::kFullDisk: return "a full disk";
  }
  return "";
}

// The DOS error a refused write ends with: a write past the limit or onto a full disk is a
// disk write error, a file that cannot be made in the directory is access denied.
int ErrorCodeOf(Fault fault) { return fault == Fault::kReadOnlyDirectory ? 5 : 101; }

// Every regular file of a directory (not below it), name to bytes.
std::map<std::string, std::string> FilesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    files[e.path().filename().string()] =
        e.is_regular_file() ? testing::ReadAll(e.path().string()) : "<not a file>";
  }
  return files;
}

constexpr size_t kReaderSize = 3000;

std::string Reader() {
  std::string reader(kReaderSize, '\0');
  for (size_t i = 0; i < reader.size(); ++i) reader[i] = static_cast<char>(i * 31);
  return reader;
}
compiler::ReaderSource ReaderHere() {
  return {std::filesystem::current_path().string() + "/reader.bin", 0, kReaderSize};
}
compiler::ReaderSourceFn ReaderFn() {
  return [] { return ReaderHere(); };
}

void Put(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr) << name;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A book of three chapters with bookmarks and printing, made by the real writer with the
// reader stand-in at its head.
void WriteBook() {
  Put("reader.bin", Reader());
  compiler::BookRequest req;
  req.output_name = "book.exe";
  for (int i = 1; i <= 3; ++i) {
    std::string name = "ch" + std::to_string(i) + ".txt";
    std::string text;
    for (int n = 1; n <= 60; ++n)
      text += "line " + std::to_string(n) + " of chapter " + std::to_string(i) + "\r\n";
    Put(name, text);
    req.chapter_files.push_back(name);
    book::ChapterEntry e;
    e.menu_pick = "Chapter " + std::to_string(i);
    e.text_foreground = 14;
    e.text_background = 1;
    e.text_bold_color = 15;
    e.book_mark_enabled = 1;
    e.allow_print = 1;
    e.info_bar_background = 7;
    req.chapter_entries.push_back(e);
  }
  req.settings = compiler::DefaultBookSettings();
  compiler::CompileBook(req, ReaderHere());
}

// One writer: the files it finds, the keys typed into it (one snapshot mark where its message
// or the exit handler's line is on the screen) and the part of the program that runs.
struct Writer {
  const char* what;
  std::function<void()> setup;
  std::string keys;
  std::function<void()> run;
  const char* message;  // its own message on row 19, or nullptr: the exit handler's line
  // The limit is below the size of every file a row writes. Where the writer writes something
  // small before the file the row is about, the limit and the free pages let that through; a
  // directory where nothing can be made stops it earlier, at the keys given here.
  rlim_t file_size_limit = 8;
  int free_pages = 0;
  std::string read_only_keys = "";
  // A file the writer leaves on purpose when it fails after writing it (not where nothing can
  // be made), with its bytes.
  std::optional<std::pair<std::string, std::string>> kept_for_the_author = std::nullopt;
};

void OldList() {
  Put("ch1.txt", "The Lamp\r\nA lamp.\r\n");
  Put("ch2.txt", "The Storm\r\nRain.\r\n");
  Put("list.EBL",
      "^MOld one ^Fch1.txt ^PN ^BY 2 1 15 0 7 0 7\r\n^MOld two ^Fch2.txt ^PN ^BY 2 1 15 0 7 0 "
      "7\r\n");
  compiler::ListSettings old;
  old.names.output_name = "book";
  old.settings = compiler::DefaultBookSettings();
  old.settings.title_line1 = "The old title";
  compiler::WriteListSettingsFile("list.EBM", old);
  Put("book.EXE", "an old book");
}

void OldHypertext() {
  Put("lamp.HYS", "one\r\n 1\r\n\r\ntwo\r\n 2\r\n\r\nthree\r\n 3\r\n\r\n");
  ASSERT_TRUE(hypertext::CompileHypertext("lamp.HYS", 0, 3).ok());
  std::filesystem::remove("lamp.HYS");
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"the single-chapter compile",
       [] {
         Put("reader.bin", Reader());
         Put("chapter.txt", "A first line\r\nA second line\r\n");
         Put("book.EXE", "an old book");
       },
       "book.EXE<Enter>chapter.txt<F10>" + std::string(kSnap) + "k",
       [] {
         compiler::SingleCompileNames names;
         compiler::CompileSingleChapter(names, ReaderHere());
       },
       nullptr},
      {"the file list and its settings beside it",
       [] {
         Put("reader.bin", Reader());
         OldList();
       },
       "book<Enter><Enter>The new title<F10><Enter>"
       "ch1.txt<Enter>The Lamp<F10>y"
       "ch2.txt<Enter>The Storm<F10>n"
       "y"
       "list<Enter>" +
           std::string(kSnap) + "k",
       [] { compiler::CreateNewEBook(ReaderFn()); }, nullptr},
      {"the settings written back by a file-list compile",
       [] {
         Put("reader.bin", Reader());
         OldList();
       },
       "list<Enter><F10><Enter>" + std::string(kSnap) + "k",
       [] { compiler::CompileFileList(ReaderFn()); }, nullptr},
      {"the book of a file-list compile",
       [] {
         Put("reader.bin", Reader());
         OldList();
         std::filesystem::remove("list.EBM");  // no settings to write back
       },
       "list<Enter>book.EXE<F10><Enter>" + std::string(kSnap) + "k",
       [] { compiler::CompileFileList(ReaderFn()); }, nullptr},
      {"the editor's save", [] { Put("ch.txt", "original\r\nsecond line\r\n"); },
       "changed <F10>" + std::string(kSnap) + "x<F9>", [] { editor::EditTextFile("ch.txt"); },
       "Error - Unable to save file."},
      {"the hypertext compile after an Add", OldHypertext,
       "lamp<Enter>a<Enter>four<Down>4<F10>n<F10>" + std::string(kSnap) + "k",
       hypertext::HypertextUtility, nullptr,
       // Add writes the old entries' source first (35 bytes, a page), where nothing can be
       // made it ends there.
       64, 1, "lamp<Enter>a<Enter>" + std::string(kSnap) + "k",
       // The source with the entry just typed stays: the compiled file was not replaced, and
       // the entry is nowhere else.
       std::pair<std::string, std::string>{
           "lamp.HYS", "one\r\n 1\r\n\r\ntwo\r\n 2\r\n\r\nthree\r\n 3\r\n\r\nfour\r\n 4\r\n\r\n"}},
      {"the hypertext delete", OldHypertext,
       "lamp<Enter>d<Enter><Down><Enter>" + std::string(kSnap) + "k", hypertext::HypertextUtility,
       nullptr},
      {"the formatter",
       [] {
         Put("in.txt", "a b c dddddd\r\n");
         Put("out.FMT", "an old output\r\n");
       },
       "in.txt<Enter>out<Enter>1<Enter>9<Enter>N<F10>" + std::string(kSnap) + "k",
       formatter::FormatTextFile, nullptr},
      {"the converter",
       [] {
         Put("hello.WAV", voice::testing::Wav(1, 11025, 8, std::string(200, '\x80')));
         Put("hello.MDV", "an old voice");
       },
       "c<Enter>hello<Enter>" + std::string(kSnap) + "k", voice::VoiceUtility, nullptr},
      {"the music editor's save", [] { Put("song.MUS", "T120SNO4C\r\n"); },
       "e<Enter>song<Enter><Down><Down><Down><End>de<F10>s<Enter>" + std::string(kSnap) +
           "x<Esc><Esc><Esc>",
       music::MusicEditor, "Error - Unable to save file."},
      {"the reader's bookmarks",
       [] {
         WriteBook();
         reader::BookmarkTable table;
         table.Set(2, 7);
         reader::WriteBookmarkFile("book.BMK", table);
         // A store the current directory cannot take goes to the user's state directory; here
         // there is none (the case runs in a child of its own), so every fault reaches the user.
         ::unsetenv("XDG_STATE_HOME");
         ::unsetenv("HOME");
       },
       "<Enter>g40<Enter>q" + std::string(kSnap) + "x<Esc>",
       [] {
         const std::string book = std::filesystem::current_path().string() + "/book.exe";
         reader::RunReader(reader::ReaderOptions{book, kReaderSize, {}});
       },
       "Bookmarks cannot be saved in book.BMK."},
      {"the reader's print to disk",
       [] {
         WriteBook();
         Put("out.txt", "an old print\r\n");
       },
       "<Enter><Alt-D>out.txt<Enter>" + std::string(kSnap) + "k",
       [] {
         const std::string book = std::filesystem::current_path().string() + "/book.exe";
         reader::RunReader(reader::ReaderOptions{book, kReaderSize, {}});
       },
       nullptr},
  };
  return writers;
}

// Puts a small tmpfs over the directory (in a mount namespace of this process alone).
std::string MountSmallDisk(const std::string& dir) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return std::string("unshare: ") + std::strerror(errno);
  }
  // Anyone else mounts as root of a user namespace of their own, which maps them.
  if (uid != 0) {
    const auto put = [](const char* file, const std::string& text) {
      std::FILE* f = std::fopen(file, "w");
      const bool ok = f != nullptr && std::fputs(text.c_str(), f) >= 0;
      return f != nullptr && std::fclose(f) == 0 && ok;
    };
    if (!put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return std::string("mapping the user namespace: ") + std::strerror(errno);
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("making the mounts private: ") + std::strerror(errno);
  }
  if (::mount("tw-small-disk", dir.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
    return std::string("mount tmpfs: ") + std::strerror(errno);
  }
  if (::chdir(dir.c_str()) != 0) return std::string("chdir: ") + std::strerror(errno);
  return "";
}

// Fills the disk of the current directory with one file, to its last byte but for some pages.
void FillDisk(int free_pages) {
  const std::string block(4096, 'f');
  std::FILE* spare = std::fopen("spare", "wb");
  ASSERT_NE(spare, nullptr);
  for (int i = 0; i < free_pages; ++i)
    ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), spare), block.size());
  std::fclose(spare);
  std::FILE* f = std::fopen("filler", "wb");
  ASSERT_NE(f, nullptr);
  ::setvbuf(f, nullptr, _IONBF, 0);
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  while (std::fwrite("f", 1, 1, f) == 1) {
  }
  std::fclose(f);
  std::filesystem::remove("spare");
}

// Runs a body in a child process, whose failures it prints; fails when the child failed.
template <typename Body>
void InChild(Body body) {
  std::fflush(stdout);
  // The child starts with the results the test has so far: only its own count.
  const ::testing::TestResult& result =
      *::testing::UnitTest::GetInstance()->current_test_info()->result();
  const int parts_before = result.total_part_count();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    bool failed = false;
    for (int i = parts_before; i < result.total_part_count(); ++i) {
      failed = failed || result.GetTestPartResult(i).failed();
    }
    std::fflush(stdout);
    ::_exit(failed ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed in the child (see its output above)";
}

// Whether a small tmpfs can be mounted here ("" when it can, else why not).
std::string SmallDiskRefusal() {
  testing::TempDir probe;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    const std::string why = MountSmallDisk(probe.path());
    if (!why.empty()) (void)!::write(pipe_fds[1], why.data(), why.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string why;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    why.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return why;
}

// The case, in a child process of its own: the files set up, the fault put on, the writer run.
void RunCase(const Writer& w, Fault fault, const std::string& dir) {
  if (fault == Fault::kFullDisk) {
    const std::string why = MountSmallDisk(dir);
    ASSERT_EQ(why, "");
  }
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  platform::ClearSignalFlags();
  w.setup();
  if (fault == Fault::kFullDisk) FillDisk(w.free_pages);
  const std::map<std::string, std::string> before = FilesIn(dir);

  switch (fault) {
    case Fault::kFileSizeLimit: {
      std::signal(SIGXFSZ, SIG_IGN);  // as the programs have it
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = w.file_size_limit;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
      break;
    }
    case Fault::kReadOnlyDirectory:
      ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
      // Root writes into a read-only directory: the case runs as nobody.
      if (::geteuid() == 0) {
        ASSERT_EQ(::setgid(65534), 0);
        ASSERT_EQ(::setuid(65534), 0);
      }
      break;
    case Fault::kFullDisk: break;
  }

  int code = -1;
  {
    testing::HeadlessPc pc;
    pc.Type(fault == Fault::kReadOnlyDirectory && !w.read_only_keys.empty() ? w.read_only_keys
                                                                            : w.keys);
    try {
      code = pc.Run([&] {
        w.run();
        return 0;
      });
    } catch (const platform::ScriptExhausted&) {
      ADD_FAILURE() << "the writer waited for more keys\n" << pc.Dump();
    }
    const std::string line = w.message ? w.message : shell::AbnormalExitLine(ErrorCodeOf(fault));
    ASSERT_EQ(pc.console().snaps.size(), 1u) << pc.Dump();
    const platform::VideoMemory& shown = pc.console().snaps[0];
    EXPECT_NE(shown.Text(19).find(line), std::string::npos) << "wanted \"" << line << "\"\n"
                                                            << testing::DumpUtf8(shown);
    EXPECT_EQ(code, w.message ? 0 : 1);
  }
  std::map<std::string, std::string> wanted = before;
  if (w.kept_for_the_author && fault != Fault::kReadOnlyDirectory) {
    wanted[w.kept_for_the_author->first] = w.kept_for_the_author->second;
  }
  const std::map<std::string, std::string> after = FilesIn(dir);
  std::vector<std::string> names_after, names_wanted;
  for (const auto& [name, bytes] : after) names_after.push_back(name);
  for (const auto& [name, bytes] : wanted) names_wanted.push_back(name);
  EXPECT_EQ(names_after, names_wanted) << "a file was lost or left behind";
  for (const auto& [name, bytes] : wanted) {
    auto found = after.find(name);
    if (found == after.end()) continue;
    EXPECT_TRUE(found->second == bytes) << name << " was changed: " << bytes.size()
                                        << " bytes before, " << found->second.size() << " after";
  }
}

void PrintTo(Fault fault, std::ostream* out) { *out << FaultName(fault); }

class DiskFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(DiskFaultTest, EveryWriterTellsOfItAndKeepsEveryFileWhole) {
  const Fault fault = GetParam();
  if (fault == Fault::kFullDisk) {
    const std::string why = SmallDiskRefusal();
    if (!why.empty()) GTEST_SKIP() << "no small tmpfs can be mounted here (" << why << ")";
  }
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(std::string(w.what) + " against " + FaultName(fault));
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    InChild([&] { RunCase(w, fault, dir.path()); });
    ::chmod(dir.path().c_str(), 0755);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaultTest,
                         ::testing::Values(Fault::kFileSizeLimit, Fault::kReadOnlyDirectory,
                                           Fault::kFullDisk),
                         [](const ::testing::TestParamInfo<Fault>& fault) {
                           switch (fault.param) {
                             case Fault::kFileSizeLimit: return std::string("FileSizeLimit");
                             case Fault::kReadOnlyDirectory:
                               return std::string("ReadOnlyDirectory");
                             case Fault::kFullDisk: return std::string("FullDisk");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace tw::programs
