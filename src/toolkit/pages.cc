/*
 * Keeps whole screens in numbered slots, copies them to and from the visible screen, and lets a
 * slot take the writes meant for it. Restoring, sliding in or disposing an empty or out-of-range
 * slot does nothing, while ActivatePage then sends writes to the visible screen.
 */
#include "toolkit/pages.h"

#include <array>
#include <memory>

#include "platform/pc.h"
#include "toolkit/screen.h"

namespace tw::toolkit {
namespace {
constexpr int kSlideStepMs = 5;
struct Page {
  VideoMemory cells;
  int lines = 25;
};
// The pages of the current Pc (index 0 unused).
using Pages = std::array<std::unique_ptr<Page>, kMaxPages + 1>;
// The slots live with the current Pc, so each Pc has its own set.
Pages& ThePages() { return platform::ThePc().Local<Pages>(); }

Page* Get(int page) {
  if (page < 1 || page > kMaxPages) return nullptr;
  return ThePages()[page].get();
}
}  // namespace

void SaveScreen(int page) {
  if (page < 1 || page > kMaxPages) return;
  Pages& pages = ThePages();
  if (!pages[page]) pages[page] = std::make_unique<Page>();
  pages[page]->cells = platform::ThePc().Screen();
}

void RestoreScreen(int page) {
  if (Page* p = Get(page)) {
    VideoMemory& screen = platform::ThePc().Screen();
    // Only the page's own lines are copied; screen rows below them keep what they show.
    for (int r = 1; r <= p->lines; ++r)
      for (int c = 1; c <= platform::kColumns; ++c)
        screen.Put(c, r, p->cells.Char(c, r), p->cells.Attr(c, r));
  }
}

void CreatePage(int page, int lines) {
  if (page < 1 || page > kMaxPages) return;
  Pages& pages = ThePages();
  pages[page] = std::make_unique<Page>();
  // A count below 1 becomes 1, and one above kRows becomes kRows.
  pages[page]->lines = lines < 1 ? 1 : lines > platform::kRows ? platform::kRows : lines;
}

void ActivatePage(int page) {
  Page* p = Get(page);
  SetTarget(p != nullptr ? &p->cells : nullptr);
}

void SlideInFromRight(int page) {
  Page* p = Get(page);
  if (p == nullptr) return;
  platform::Pc& pc = platform::ThePc();
  VideoMemory& screen = pc.Screen();
  // Step i ends 5 ms x i after the start, however long drawing the steps before it took.
  const uint64_t start = pc.clock().Millis();
  for (int i = 1; i <= platform::kColumns; ++i) {
    for (int r = 1; r <= p->lines; ++r)
      for (int c = 1; c <= i; ++c) {
        // At step 3 page columns 1 to 3 land on screen columns 78 to 80.
        int sc = platform::kColumns + 1 - i + c - 1;
        screen.Put(sc, r, p->cells.Char(c, r), p->cells.Attr(c, r));
      }
    pc.DelayUntil(start + static_cast<uint64_t>(kSlideStepMs) * static_cast<uint64_t>(i));
  }
}

void DisposePage(int page) {
  Page* p = Get(page);
  if (p == nullptr) return;
  // Must come before the reset, or later writes would go to freed memory.
  if (&Target() == &p->cells) SetTarget(nullptr);
  ThePages()[page].reset();
}

}  // namespace tw::toolkit
