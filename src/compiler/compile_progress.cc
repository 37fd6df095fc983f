#include "compiler/compile_progress.h"

namespace tw::compiler {

bool ProgressPacer::ShouldDraw(const ChapterProgress& progress, uint64_t now_ms) {
  const bool last =
      progress.step == ChapterProgress::Step::kWriting && progress.chapter == progress.count;
  // A clock that went back (it never should) is taken as time enough.
  const bool due =
      !last_drawn_ms_ || now_ms < *last_drawn_ms_ || now_ms - *last_drawn_ms_ >= kMinInterval;
  if (!last && !due) return false;
  last_drawn_ms_ = now_ms;
  return true;
}

}  // namespace tw::compiler
