/*
 * Compares, when the console goes away, the keys still unread with those the test announced, none
 * by default, and fails the test on a difference.
 */
#include "support/scripted_console.h"

#include <gtest/gtest.h>

#include "support/snapping_console.h"

namespace tw::testing {

ScriptedConsole::~ScriptedConsole() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is nothing to fail.
  if (test == nullptr || test->result()->Skipped()) return;
  const std::string unread = PendingScript();
  if (unread == expected_unread_.value_or("")) return;
  if (expected_unread_) {
    ADD_FAILURE() << "the run was to leave \"" << *expected_unread_ << "\" unread, but left \""
                  << unread << "\"; the last screen shown:\n"
                  << DumpUtf8(Presented());
  } else {
    ADD_FAILURE() << Pending() << " typed key(s) never read: \"" << unread
                  << "\"; the last screen shown:\n"
                  << DumpUtf8(Presented());
  }
}

void ScriptedConsole::ExpectUnreadKeys(const std::string& script) {
  // Parsed and written out again, so the comparison does not hang on how the test spelled its
  // keys.
  expected_unread_ = platform::KeyScriptText(platform::ParseKeyScript(script));
}

}  // namespace tw::testing
