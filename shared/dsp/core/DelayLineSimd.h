#pragma once

// The instruction sets the delay line's units build their SIMD paths for: SSE2
// wherever the target has it, AVX2 beside it where the hot loops are cloned.
#include "shared/dsp/core/SimdClones.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TALVANE_DELAY_SSE2 1
#endif

#if TALVANE_DELAY_SSE2 && TALVANE_HAS_AVX2_CLONES
#include <immintrin.h>
#define TALVANE_DELAY_AVX2 1
#endif
