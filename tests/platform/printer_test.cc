// The printers a program prints on: a device or file named by TOMEWISE_PRINTER, and the CUPS
// default destination, tested against a CUPS server of the test's own (tests/e2e/cups.bash)
// through the same libcups a book would load, and with libcups unusable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/printer_cups.h"
#include "platform/printer_device.h"
#include "platform/printer_factory.h"
#include "support/env_scope.h"
#include "support/temp_dir.h"

namespace tw::platform {
namespace {

using testing::ReadAll;
using testing::TempDir;

// Sets an environment variable for a scope (nullptr: unsets it) and puts the old value back.
using testing::EnvScope;

// A job as the reader makes one: lines ending CR LF in code page 437 (box characters), a form
// feed at the end of the page.
const std::string kPage =
    "\xC9\xCD\xCD\xCD\xCD\xBB  Chapter 1\r\n"
    "\xBA Tome \xBA\r\n"
    "\xC8\xCD\xCD\xCD\xCD\xBC\r\n"
    "\r\n"
    "  The last line of the page.\r\n"
    "\f";

// kPage as the text a print server is sent.
const std::string kPageText =
    "\u2554\u2550\u2550\u2550\u2550\u2557  Chapter 1\r\n"
    "\u2551 Tome \u2551\r\n"
    "\u255A\u2550\u2550\u2550\u2550\u255D\r\n"
    "\r\n"
    "  The last line of the page.\r\n"
    "\f";

// Every byte value once: a raw job passes each unchanged.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

TEST(PrinterFactoryTest, TheSettingNamesADeviceElseTheCupsDefaultIsUsed) {
  struct Case {
    const char* name;
    const char* setting;  // nullptr: unset
    const char* device;   // the DevicePrinter's path; nullptr: a CupsPrinter
  };
  const Case kCases[] = {
      {"unset", nullptr, nullptr},
      {"empty", "", nullptr},
      {"a device", "/dev/usb/lp0", "/dev/usb/lp0"},
      {"a plain file", "/tmp/print.prn", "/tmp/print.prn"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EnvScope setting(kPrinterVariable, c.setting);
    std::unique_ptr<Printer> printer = MakePrinter();
    if (c.device == nullptr) {
      EXPECT_NE(dynamic_cast<CupsPrinter*>(printer.get()), nullptr);
    } else {
      auto* device = dynamic_cast<DevicePrinter*>(printer.get());
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(device->path(), c.device);
    }
  }
}

// A job of CP437 text keeps its bytes for a printer that prints them; its text is UTF-8 in
// which only the codes that lay the page out (CR, LF, tab, form feed) keep their meaning.
TEST(PrintJobTest, Cp437TextGoesToUtf8KeepingItsLayoutCodes) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string text;
  };
  const Case kCases[] = {
      {"a page", kPage, kPageText},
      {"nothing", "", ""},
      {"accented letters", "Am\x82rica, caf\x82", "Am\u00E9rica, caf\u00E9"},
      {"layout codes", "a\tb\r\n\f\r\n", "a\tb\r\n\f\r\n"},
      {"other control codes as their glyphs", "\x01\x0E\x1B\x7F", "\u263A\u266B\u2190\u2302"},
      {"a code 0 stays", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"a layout code at each end", "\fx\n", "\fx\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PrintJob job = Cp437PrintJob(c.cp437);
    EXPECT_EQ(job.raw, c.cp437);
    EXPECT_EQ(job.text, c.text);
  }
}

// Through the setting, as a program gets it: whether each kind of path is ready, what a job
// printed on it leaves in the file, and the RunError of a job that cannot be written.
TEST(DevicePrinterTest, ReadyWhenThePathOpensForWritingAndJobsAreAppended) {
  TempDir temp;
  const std::string fifo = temp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string earlier = "an earlier job\r\n\f";
  struct Case {
    const char* name;
    std::string path;
    const char* before;  // the file's bytes before the test; nullptr: no such file
    bool ready;
    int error;          // the RunError code of printing; 0: it prints
    std::string after;  // the file's bytes after two jobs; checked for plain files
  };
  const Case kCases[] = {
      {"a new file in an existing directory", temp / "new.prn", nullptr, true, 0,
       kPage + AllBytes()},
      {"a file that holds an earlier job", temp / "old.prn", earlier.c_str(), true, 0,
       earlier + kPage + AllBytes()},
      {"a file in a directory that does not exist", temp / "missing/out.prn", nullptr, false, 2,
       ""},
      {"a directory", temp.path(), nullptr, false, 5, ""},
      {"a FIFO that nobody reads", fifo, nullptr, false, 101, ""},
      {"a device that takes nothing (/dev/full)", "/dev/full", nullptr, true, 101, ""},
      {"a device that takes everything (/dev/null)", "/dev/null", nullptr, true, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.before != nullptr) temp.Write(c.path.substr(temp.path().size() + 1), c.before);
    EnvScope setting(kPrinterVariable, c.path.c_str());
    std::unique_ptr<Printer> printer = MakePrinter();
    EXPECT_EQ(printer->Ready(), c.ready);
    int error = 0;
    try {
      printer->Print(Cp437PrintJob(kPage));
      printer->Print(Cp437PrintJob(AllBytes()));
    } catch (const RunError& e) {
      error = e.code;
    }
    EXPECT_EQ(error, c.error);
    if (!c.after.empty()) {
      EXPECT_EQ(ReadAll(c.path), c.after);
    }
  }
  EXPECT_FALSE(FileExists(temp / "missing")) << "no directory is made";
}

// A private CUPS server for one test, started by tw_cups_serve (tests/e2e/cups.bash) in a
// child shell. The shell keeps the server until its standard input ends: this object holds
// the pipe's other end and closes it when it goes, and the kernel closes it if the test dies.
class PrivateCups {
 public:
  explicit PrivateCups(const std::string& dir) {
    int lifetime[2];
    if (::pipe(lifetime) != 0) return;
    ::fcntl(lifetime[1], F_SETFD, FD_CLOEXEC);
    keep_ = lifetime[1];
    const std::string fd = std::to_string(lifetime[0]);
    std::string command = "exec bash -c 'source \"$0\" && tw_cups_serve \"$1\"' " + Quote(kScript) +
                          " " + Quote(dir) + " <&" + fd + " " + fd + "<&-";
    report_ = ::popen(command.c_str(), "r");
    ::close(lifetime[0]);
    if (report_ == nullptr) return;
    char line[4096];
    while (std::fgets(line, sizeof line, report_) != nullptr) {
      std::string s(line);
      if (!s.empty() && s.back() == '\n') s.pop_back();
      if (s.rfind("CUPS_SERVER=", 0) == 0) server_ = s.substr(12);
      if (s.rfind("TW_CUPS_DEVICE=", 0) == 0) device_ = s.substr(15);
      if (s == "ready") {
        ready_ = true;
        break;
      }
    }
    dir_ = dir;
  }
  ~PrivateCups() {
    ::close(keep_);
    if (report_ != nullptr) ::pclose(report_);
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool ready() const { return ready_ && !server_.empty() && !device_.empty(); }
  const std::string& server() const { return server_; }
  const std::string& device() const { return device_; }
  // A line a job the printer printed: "NUMBER FORMAT TITLE".
  std::string jobs() const { return device_ + ".jobs"; }

  // Runs a shell command with the fixture's functions and variables; its exit status.
  int Shell(const std::string& command) const {
    std::string line = "CUPS_SERVER=" + Quote(server_) + " TW_CUPS_DEVICE=" + Quote(device_) +
                       " TW_CUPS_JOBS=" + Quote(jobs()) + " TW_CUPS_DIR=" + Quote(dir_) +
                       " TW_CUPS_PRINTER=tw bash -c 'source \"$0\" && eval \"$1\"' " +
                       Quote(kScript) + " " + Quote(command);
    return std::system(line.c_str());
  }

 private:
  static constexpr const char* kScript = TW_SOURCE_DIR "/tests/e2e/cups.bash";
  int keep_ = -1;
  FILE* report_ = nullptr;
  bool ready_ = false;
  std::string server_, device_, dir_;
};

struct ProbeRun {
  int status;
  std::string out, err;
};

// Runs printer_probe.cc with exactly these settings (the probe's own environment is the
// test's less every variable that would change the printer) and the given jobs.
ProbeRun Probe(const TempDir& temp, const std::string& settings,
               const std::vector<std::string>& jobs) {
  std::string command = "env -u " + std::string(kPrinterVariable) +
                        " -u CUPS_SERVER -u LPDEST -u PRINTER -u LD_LIBRARY_PATH " + settings +
                        " " + Quote(TW_PRINTER_PROBE);
  for (size_t i = 0; i < jobs.size(); ++i)
    command += " " + Quote(temp.Write("job" + std::to_string(i + 1), jobs[i]));
  const std::string out = temp / "probe.out", err = temp / "probe.err";
  command += " > " + Quote(out) + " 2> " + Quote(err);
  int status = std::system(command.c_str());
  return {status, ReadAll(out), ReadAll(err)};
}

const char* const kReadyAndPrinted =
    "libcups loaded: no\nready\nlibcups loaded: yes\nprinted\nprinted\n";

// The fixture's printer is a raw queue: what reaches its device is the document CUPS was sent.
TEST(CupsPrinterTest, JobsReachThePrinterAsUtf8PlainText) {
  TempDir temp;
  PrivateCups cups(temp / "cups");
  ASSERT_TRUE(cups.ready()) << "the private CUPS server did not start (its log is above)";
  ProbeRun run = Probe(temp, "CUPS_SERVER=" + Quote(cups.server()), {kPage, AllBytes()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kReadyAndPrinted);
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(cups.Shell("tw_cups_wait_jobs 2"), 0);
  EXPECT_EQ(ReadAll(cups.device()), kPageText + Cp437PrintJob(AllBytes()).text);
  EXPECT_EQ(ReadAll(cups.jobs()), "1 text/plain Tomewise\n2 text/plain Tomewise\n")
      << "two text jobs with the program's title";
}

TEST(CupsPrinterTest, AnEmptyJobSendsNothing) {
  TempDir temp;
  PrivateCups cups(temp / "cups");
  ASSERT_TRUE(cups.ready()) << "the private CUPS server did not start (its log is above)";
  ProbeRun run = Probe(temp, "CUPS_SERVER=" + Quote(cups.server()), {""});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "libcups loaded: no\nready\nlibcups loaded: yes\nprinted\n");
  EXPECT_EQ(cups.Shell("test \"$(lpstat -h \"$CUPS_SERVER\" -W all -o | wc -l)\" = 0"), 0)
      << "CUPS got a job";
}

// Each case changes a fresh server with CUPS's own commands, then asks the probe whether the
// printer is ready and, where a job is tried, prints one: a job that CUPS will not take
// raises RunError 160.
TEST(CupsPrinterTest, ReadyOnlyForADefaultDestinationThatIsEnabledAndAccepting) {
  struct Case {
    const char* name;
    const char* change;  // run with the fixture's variables; "" for none
    bool no_server;      // CUPS_SERVER names a socket nobody listens on
    bool print;
    const char* out;
  };
  const Case kCases[] = {
      {"the default printer, idle", "", false, false,
       "libcups loaded: no\nready\nlibcups loaded: yes\n"},
      {"disabled (cupsdisable)", "cupsdisable -h \"$CUPS_SERVER\" tw", false, false,
       "libcups loaded: no\nnot ready\nlibcups loaded: yes\n"},
      {"rejecting jobs (cupsreject)", "cupsreject -h \"$CUPS_SERVER\" tw", false, true,
       "libcups loaded: no\nnot ready\nlibcups loaded: yes\nerror 160\n"},
      {"enabled and accepting again",
       "cupsdisable -h \"$CUPS_SERVER\" tw && cupsreject -h \"$CUPS_SERVER\" tw && "
       "cupsenable -h \"$CUPS_SERVER\" tw && cupsaccept -h \"$CUPS_SERVER\" tw",
       false, true, "libcups loaded: no\nready\nlibcups loaded: yes\nprinted\n"},
      {"a printer but no default destination",
       "lpadmin -h \"$CUPS_SERVER\" -p other -v \"twfile:$TW_CUPS_DIR/other\" -E && lpadmin -h "
       "\"$CUPS_SERVER\" -x tw",
       false, true, "libcups loaded: no\nnot ready\nlibcups loaded: yes\nerror 160\n"},
      {"no printer at all", "lpadmin -h \"$CUPS_SERVER\" -x tw", false, true,
       "libcups loaded: no\nnot ready\nlibcups loaded: yes\nerror 160\n"},
      {"no server", "", true, true,
       "libcups loaded: no\nnot ready\nlibcups loaded: yes\nerror 160\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    PrivateCups cups(temp / "cups");
    ASSERT_TRUE(cups.ready()) << "the private CUPS server did not start (its log is above)";
    if (*c.change != '\0') {
      ASSERT_EQ(cups.Shell(c.change), 0);
    }
    std::string server = c.no_server ? temp / "cups/nobody.sock" : cups.server();
    std::vector<std::string> jobs;
    if (c.print) jobs.push_back(kPage);
    ProbeRun run = Probe(temp, "CUPS_SERVER=" + Quote(server), jobs);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    std::string printed;
    if (c.print && run.out.find("printed") != std::string::npos) {
      EXPECT_EQ(cups.Shell("tw_cups_wait_jobs 1"), 0);
      printed = kPageText;
    }
    EXPECT_EQ(ReadAll(cups.device()), printed);
  }
}

// What the printer asks of libcups, recorded by a stand-in for it: one job with the program's
// title, its document the job's text, sent as UTF-8 plain text, so the server's filters can lay
// it out for any printer.
TEST(CupsPrinterTest, AJobIsOneDocumentOfUtf8PlainText) {
  TempDir temp;
  const std::string record = temp / "record";
  ProbeRun run = Probe(temp,
                       "LD_LIBRARY_PATH=" + Quote(TW_TESTS_BUILD_DIR "/cups-recorder") +
                           " TW_CUPS_RECORD=" + Quote(record),
                       {kPage, ""});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "libcups loaded: no\nready\nlibcups loaded: yes\nprinted\nprinted\n");
  EXPECT_EQ(ReadAll(record),
            "create-job recorder Tomewise 0\n"
            "start-document recorder 1 Tomewise text/plain;charset=utf-8 1\n"
            "data " +
                std::to_string(kPageText.size()) + "\n" + kPageText +
                "\n"
                "finish-document recorder\n")
      << "an empty job sends nothing";
}

// The setting wins over a ready CUPS default: the job goes to the named file, and libcups is
// never loaded.
TEST(CupsPrinterTest, TheSettingBypassesCups) {
  TempDir temp;
  PrivateCups cups(temp / "cups");
  ASSERT_TRUE(cups.ready()) << "the private CUPS server did not start (its log is above)";
  const std::string direct = temp / "direct.prn";
  ProbeRun run =
      Probe(temp, "CUPS_SERVER=" + Quote(cups.server()) + " TOMEWISE_PRINTER=" + Quote(direct),
            {kPage, AllBytes()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "libcups loaded: no\nready\nlibcups loaded: no\nprinted\nprinted\n");
  EXPECT_EQ(ReadAll(direct), kPage + AllBytes());
  EXPECT_EQ(cups.Shell("test \"$(lpstat -h \"$CUPS_SERVER\" -W all -o | wc -l)\" = 0"), 0)
      << "CUPS got a job";
  EXPECT_EQ(ReadAll(cups.device()), "");
}

// The loader reads LD_LIBRARY_PATH when a process starts, so each case runs the probe with the
// folder of its libcups.so.2 first on that path, against a ready server: the library alone
// decides. An unusable library means a printer that is never ready, a job that raises 160,
// and no crash.
TEST(CupsPrinterTest, WhereLibcupsCannotBeUsedThePrinterIsNeverReady) {
  struct Case {
    const char* library;
    std::string library_path;  // empty: the installed libcups
    const char* out;
  };
  const Case kCases[] = {
      {"the installed libcups", "", "libcups loaded: no\nready\nlibcups loaded: yes\nprinted\n"},
      {"a libcups.so.2 the loader cannot load", TW_TESTS_BUILD_DIR "/nocups",
       "libcups loaded: no\nnot ready\nlibcups loaded: no\nerror 160\n"},
      {"a libcups.so.2 without cupsFinishDocument", TW_TESTS_BUILD_DIR "/nocups-partial",
       "libcups loaded: no\nnot ready\nlibcups loaded: yes\nerror 160\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.library);
    TempDir temp;
    PrivateCups cups(temp / "cups");
    ASSERT_TRUE(cups.ready()) << "the private CUPS server did not start (its log is above)";
    std::string settings = "CUPS_SERVER=" + Quote(cups.server());
    if (!c.library_path.empty()) settings += " LD_LIBRARY_PATH=" + Quote(c.library_path);
    ProbeRun run = Probe(temp, settings, {kPage});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    std::string printed;
    if (c.library_path.empty()) {
      EXPECT_EQ(cups.Shell("tw_cups_wait_jobs 1"), 0);
      printed = kPageText;
    }
    EXPECT_EQ(ReadAll(cups.device()), printed);
  }
}

}  // namespace
}  // namespace tw::platform
