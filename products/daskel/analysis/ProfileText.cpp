/*
 * Screens preset text before it is parsed, by length, by its two ends and by each character.
 */
#include "products/daskel/analysis/ProfileText.h"

namespace daskel::analysis
{
bool isValidProfileText (const std::string& text)
{
    const size_t n = text.size();
    // From 11 bytes up the two end tests cannot overlap.
    if (n < 11 || n > 16384 || text.compare (0, 9, "<PROFILE ") != 0 || text.compare (n - 2, 2, "/>") != 0)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        const auto c = (unsigned char)text[i];
        if (c < 32 || c > 126 || c == '!' || c == '&' || c == '?')
            return false;
        if ((c == '<' && i != 0) || (c == '>' && i != n - 1))
            return false;
    }
    return true;
}
} // namespace daskel::analysis
