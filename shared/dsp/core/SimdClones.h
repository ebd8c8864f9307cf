#pragma once

// A hot loop marked with this is compiled twice, for SSE2 (every x86-64 machine) and for AVX2, and the build
// the processor supports is chosen when the program loads. Both round alike, as fused multiply-adds stay off
// (see CMakeLists.txt). Elsewhere the mark does nothing.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define TALVANE_SIMD_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
#define TALVANE_SIMD_CLONES
#endif
