#include "platform/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tw::platform {

const CpuFeatures& ProcessorFeatures() noexcept {
  static const CpuFeatures features = [] {
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0, xcr0 = 0;
    bool popcnt = false;
    if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
      f.ssse3 = (c & bit_SSSE3) != 0;
      popcnt = (c & bit_POPCNT) != 0;
      // AVX needs the system to keep the wide registers too (XCR0 bits 1 and 2).
      if ((c & bit_AVX) != 0 && (c & bit_OSXSAVE) != 0) {
        unsigned hi = 0;
        __asm__("xgetbv" : "=a"(xcr0), "=d"(hi) : "c"(0));
        f.avx = (xcr0 & 6) == 6;
      }
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) {
      f.bmi2 = (b & bit_BMI2) != 0;
      const unsigned b_needs = bit_AVX512F | bit_AVX512BW | bit_AVX512VL | bit_BMI;
      const unsigned c_needs = bit_AVX512VBMI | bit_AVX512VBMI2;
      // XCR0 bits 5 to 7: the mask registers and the upper halves of all 32 vector registers.
      f.avx512_bytes = f.avx && f.bmi2 && popcnt && (b & b_needs) == b_needs &&
                       (c & c_needs) == c_needs && (xcr0 & 0xE0) == 0xE0;
    }
    return f;
  }();
  return features;
}

}  // namespace tw::platform
