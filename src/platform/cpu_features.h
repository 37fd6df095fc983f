#pragma once
// What the processor offers of the instruction-set extensions the fast paths choose between at
// run time (the chapter codec's encoder and decoder). It is asked (cpuid) the first time someone
// needs to know rather than when the program starts, where asking would cost every program.
namespace tw::platform {

struct CpuFeatures {
  bool ssse3 = false;
  bool avx = false;  // and the system keeps the wide registers
  bool bmi2 = false;
  // AVX-512 with its byte forms (BW, VL, VBMI, VBMI2: byte permutes and compress), and the
  // system keeps the mask and 512-bit registers; set only with avx, bmi, bmi2 and popcnt.
  bool avx512_bytes = false;
};

const CpuFeatures& ProcessorFeatures() noexcept;

}  // namespace tw::platform
