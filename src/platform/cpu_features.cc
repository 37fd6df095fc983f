#include "platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tw::platform {

const CpuFeatures& ProcessorFeatures() noexcept {
  static const CpuFeatures features = [] {
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    unsigned xcr0 = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
      f.ssse3 = (c & bit_SSSE3) != 0;
      // AVX needs the system to keep the wide registers too (XCR0 bits 1 and 2).
      if ((c & bit_AVX) != 0 && (c & bit_OSXSAVE) != 0) {
        unsigned lo = 0, hi = 0;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        f.avx = (lo & 6) == 6;
        xcr0 = lo;
      }
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
      f.bmi2 = (b & bit_BMI2) != 0;
      // XCR0 bits 5 to 7: the mask registers and the upper halves of the 512-bit registers.
      const bool avx512_kept = f.avx && (xcr0 & 0xE0) == 0xE0;
      f.avx512vbmi2 = avx512_kept && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0 &&
                      (c & bit_AVX512VBMI) != 0 && (c & bit_AVX512VBMI2) != 0;
    }
    return f;
  }();
  return features;
}

}  // namespace tw::platform
