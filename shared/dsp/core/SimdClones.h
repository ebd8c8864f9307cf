#pragma once

// A hot loop marked with this is compiled twice, for SSE2 (every x86-64 machine) and for AVX2, and the build
// the processor supports is chosen when the program loads. Both round alike, as fused multiply-adds stay off
// (see CMakeLists.txt). Elsewhere, or built with TALVANE_SSE2_ONLY (to test the baseline build on any machine),
// the mark does nothing.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && !TALVANE_SSE2_ONLY
#define TALVANE_SIMD_CLONES __attribute__ ((target_clones ("avx2", "default")))
#define TALVANE_HAS_AVX2_CLONES 1
#else
#define TALVANE_SIMD_CLONES
#endif
