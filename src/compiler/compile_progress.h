#pragma once
// Which of the writer's progress reports a compile window draws. A report comes before every
// chapter of both steps, hundreds in a list compile of a long book, and drawing each would cost
// the compile more than the writer itself: so a report is drawn when it is the first, when it is
// the last (the window then always ends on the last chapter written), and otherwise only once
// kMinInterval has passed since the last one drawn, by the Pc's clock.
#include <cstdint>
#include <optional>

#include "compiler/book_writer.h"

namespace tw::compiler {

class ProgressPacer {
 public:
  // About thirty redraws a second.
  static constexpr uint64_t kMinInterval = 33;

  // True when the report, arriving at now_ms, is to be drawn (and then counts as the last
  // drawn).
  bool ShouldDraw(const ChapterProgress& progress, uint64_t now_ms);

 private:
  std::optional<uint64_t> last_drawn_ms_;
};

}  // namespace tw::compiler
