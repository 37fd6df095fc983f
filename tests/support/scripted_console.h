#pragma once
// The headless console every screen test types into. When it goes away at the end of a test,
// a key typed into it that the program never read fails the test, naming the keys and showing
// the last screen: a test whose keys went unread never reached the screen it names.
//
// A test about keys being left behind (the break key ending a run before the keys after it)
// says so with ExpectUnreadKeys, giving the keys it expects to stay.
#include <optional>
#include <string>

#include "platform/headless_console.h"

namespace tw::testing {

class ScriptedConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;
  ~ScriptedConsole() override;

  // The test ends with exactly these keys (a key script) still unread.
  void ExpectUnreadKeys(const std::string& script);

 private:
  std::optional<std::string> expected_unread_;
};

}  // namespace tw::testing
