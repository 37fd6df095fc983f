#include "compiler/compile_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw::compiler {
namespace {

using Step = ChapterProgress::Step;

// The reports of a compile of `count` chapters, in the writer's order, the clock moving on by
// `step_ms` before each; the ones drawn, as "pack k" and "write k".
std::vector<std::string> Drawn(size_t count, uint64_t step_ms) {
  ProgressPacer pacer;
  std::vector<std::string> drawn;
  uint64_t now = 1000;
  for (Step step : {Step::kPacking, Step::kWriting}) {
    for (size_t k = 1; k <= count; ++k) {
      now += step_ms;
      if (pacer.ShouldDraw({step, k, count}, now)) {
        drawn.push_back((step == Step::kPacking ? "pack " : "write ") + std::to_string(k));
      }
    }
  }
  return drawn;
}

TEST(ProgressPacer, DrawsTheFirstAndLastReportsAndAtMostOneAnInterval) {
  struct Case {
    const char* what;
    size_t count;
    uint64_t step_ms;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"a clock that stands still (a headless run)", 250, 0, {"pack 1", "write 250"}},
      {"one chapter", 1, 0, {"pack 1", "write 1"}},
      {"reports 10 ms apart: every fourth", 5, 10, {"pack 1", "pack 5", "write 4", "write 5"}},
      {"reports just under the interval apart: every other",
       3,
       ProgressPacer::kMinInterval - 1,
       {"pack 1", "pack 3", "write 2", "write 3"}},
      {"reports the interval apart: all",
       2,
       ProgressPacer::kMinInterval,
       {"pack 1", "pack 2", "write 1", "write 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Drawn(c.count, c.step_ms), c.drawn);
  }
}

}  // namespace
}  // namespace tw::compiler
