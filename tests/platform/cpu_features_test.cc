#include "platform/cpu_features.h"

#include <gtest/gtest.h>

namespace tw::platform {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The compiler's own run-time probe asks the processor (and, for AVX, the system) the same
// questions; the two must agree on every machine the tests run on.
TEST(CpuFeatures, AgreeWithTheCompilersOwnProbe) {
  __builtin_cpu_init();
  const CpuFeatures& f = ProcessorFeatures();
  EXPECT_EQ(f.ssse3, __builtin_cpu_supports("ssse3") != 0);
  EXPECT_EQ(f.avx, __builtin_cpu_supports("avx") != 0);
  EXPECT_EQ(f.bmi2, __builtin_cpu_supports("bmi2") != 0);
  const bool avx512_bytes =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("popcnt") &&
      __builtin_cpu_supports("bmi");
  EXPECT_EQ(f.avx512_bytes, avx512_bytes && f.avx && f.bmi2);
  EXPECT_EQ(&ProcessorFeatures(), &f) << "asked once";
}
#endif

}  // namespace
}  // namespace tw::platform
