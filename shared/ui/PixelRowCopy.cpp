/*
 * Copies runs of bytes, with non-temporal stores when the whole drawing is large and memcpy
 * otherwise. The constructor settles which for the object's life, copy splits a long run into an
 * unaligned head, whole 64-byte lines and a tail, and the destructor fences the streamed stores.
 * The routine for whole lines is picked once per process from what the CPU supports.
 */
#include "shared/ui/PixelRowCopy.h"

#include "shared/dsp/core/SimdClones.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#if TALVANE_HAS_AVX2_CLONES
#include <immintrin.h>
#endif
#endif

namespace vantor4::glass
{
namespace
{
constexpr size_t kLine = 64;

#if defined(__SSE2__)
// Whole cache lines from an aligned target; the source may sit anywhere.
void streamLinesSse2 (std::uint8_t* dest, const std::uint8_t* src, size_t lines) noexcept
{
    // The streaming store faults on a target that is not 16-byte aligned, so dest must be aligned
    // by the caller; the unaligned load takes any source.
    for (size_t i = 0; i < lines; ++i, dest += kLine, src += kLine)
        for (size_t k = 0; k < kLine; k += 16)
            _mm_stream_si128 (reinterpret_cast<__m128i*> (dest + k),
                              _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + k)));
}

#if TALVANE_HAS_AVX2_CLONES
__attribute__ ((target ("avx2"))) void streamLinesAvx2 (std::uint8_t* dest, const std::uint8_t* src,
                                                        size_t lines) noexcept
{
    for (size_t i = 0; i < lines; ++i, dest += kLine, src += kLine)
    {
        const __m256i a = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src));
        const __m256i b = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (src + 32));
        // This store needs 32-byte alignment, which a dest on a 64-byte line gives to both halves.
        _mm256_stream_si256 (reinterpret_cast<__m256i*> (dest), a);
        _mm256_stream_si256 (reinterpret_cast<__m256i*> (dest + 32), b);
    }
}
#endif

using StreamLines = void (*) (std::uint8_t*, const std::uint8_t*, size_t) noexcept;

StreamLines chosenStreamLines() noexcept
{
#if TALVANE_HAS_AVX2_CLONES
    __builtin_cpu_init(); // chosen while statics are made, before main
    if (__builtin_cpu_supports ("avx2"))
        return streamLinesAvx2;
#endif
    return streamLinesSse2;
}

const StreamLines streamLines = chosenStreamLines();
#endif
} // namespace

PixelRowCopy::PixelRowCopy (size_t totalBytes) noexcept
{
#if defined(__SSE2__)
    streams = totalBytes >= kStreamingBytes;
#else
    streams = false;
    (void)totalBytes;
#endif
}

PixelRowCopy::~PixelRowCopy()
{
#if defined(__SSE2__)
    // Streaming stores are weakly ordered: without the fence, another thread told that the drawing
    // is done could still see old pixels. Let the object go before handing the image on.
    if (streams)
        _mm_sfence();
#endif
}

void PixelRowCopy::copy (void* dest, const void* src, size_t bytes) const noexcept
{
#if defined(__SSE2__)
    // Four lines are 256 bytes, more than the longest head of 63, so bytes - head below cannot
    // wrap round.
    if (streams && bytes >= 4 * kLine)
    {
        auto* d = static_cast<std::uint8_t*> (dest);
        const auto* s = static_cast<const std::uint8_t*> (src);
        // Bytes up to the next line boundary; the outer mask turns 64 into 0 for an aligned
        // target. A target 16 bytes past a boundary with 300 bytes to copy gets a head of 48,
        // three lines (192) and a tail of 60.
        const size_t head = (kLine - (reinterpret_cast<std::uintptr_t> (d) & (kLine - 1))) & (kLine - 1);
        std::memcpy (d, s, head);
        const size_t lines = (bytes - head) / kLine;
        streamLines (d + head, s + head, lines);
        const size_t done = head + lines * kLine;
        std::memcpy (d + done, s + done, bytes - done);
        return;
    }
#endif
    std::memcpy (dest, src, bytes);
}
} // namespace vantor4::glass
