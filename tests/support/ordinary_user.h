#pragma once
// Root may write into a read-only directory. A case about a write that must fail there runs
// as root in a child that gave root up (as nobody); as anyone else it runs in place.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tw::testing {

template <typename Body>
void AsOrdinaryUser(Body body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed in the child (see its output above)";
}

}  // namespace tw::testing
