/*
 * Cuts UTF-8 labels to fit a slot's fixed buffer and passes them between threads without a lock. A
 * writer makes labelSeq odd, stores the bytes and makes it even again; a reader keeps its copy
 * only if the count was even and unchanged around it.
 */
#include "products/fennock/group/GroupRecords.h"

#include <cstring>

namespace fennock::group
{
std::size_t utf8PrefixLength (const char* text, std::size_t maxBytes) noexcept
{
    if (text == nullptr)
        return 0;

    std::size_t n = 0;
    while (n < maxBytes && text[n] != '\0')
        ++n;
    // Text of exactly maxBytes bytes fits whole; otherwise text[n] is the first byte left out.
    if (text[n] == '\0')
        return n;

    // Cut before the character that does not fit: back off continuation bytes.
    while (n > 0 && (static_cast<unsigned char> (text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

void copyLabel (const char* text, char* out) noexcept
{
    const auto n = utf8PrefixLength (text, kLabelBytes - 1);
    if (n > 0)
        std::memcpy (out, text, n);
    out[n] = '\0';
}

void writeLabel (Slot& slot, const char* utf8) noexcept
{
    const auto n = utf8PrefixLength (utf8, kLabelBytes - 1);
    // Two writers at once would break the odd-even count, so calls for one slot must not overlap.
    slot.labelSeq.fetch_add (1, std::memory_order_acq_rel);
    std::atomic_thread_fence (std::memory_order_release);
    for (std::size_t i = 0; i < n; ++i)
        slot.label[i].store (utf8[i], std::memory_order_relaxed);
    slot.label[n].store ('\0', std::memory_order_relaxed);
    slot.labelSeq.fetch_add (1, std::memory_order_release);
}

std::string readLabel (const Slot& slot)
{
    char copy[kLabelBytes];
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto before = slot.labelSeq.load (std::memory_order_acquire);
        if ((before & 1) != 0)
            continue;

        std::size_t n = 0;
        while (n < kLabelBytes - 1)
        {
            const char c = slot.label[n].load (std::memory_order_relaxed);
            if (c == '\0')
                break;
            copy[n++] = c;
        }
        copy[n] = '\0';

        // Keeps the byte loads ahead of the second look at the count.
        std::atomic_thread_fence (std::memory_order_acquire);
        if (slot.labelSeq.load (std::memory_order_relaxed) == before)
            return std::string (copy, n);
    }
    return {};
}
} // namespace fennock::group
