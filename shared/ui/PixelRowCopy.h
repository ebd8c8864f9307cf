#pragma once

#include <cstddef>

namespace vantor4::glass
{
// Copies of kept pictures into a window's image. A whole window's picture
// is larger than the caches, so its rows go to memory with streaming stores
// (no read of the target first, no eviction of what the caches hold); short
// runs, which later drawing reads back at once, are copied as memcpy does.
// The bytes written are the same either way.
class PixelRowCopy
{
public:
    // `totalBytes`: what this drawing will copy in all; from kStreamingBytes on it streams.
    explicit PixelRowCopy (size_t totalBytes) noexcept;
    ~PixelRowCopy(); // orders the streamed stores before whatever follows

    void copy (void* dest, const void* src, size_t bytes) const noexcept;

    // About a window's background at its largest size: smaller copies (a
    // display's strip, drawn over at once) stay in the caches.
    static constexpr size_t kStreamingBytes = size_t (2) << 20;

private:
    bool streams;
};
} // namespace vantor4::glass
