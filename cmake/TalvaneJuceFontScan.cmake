# JUCE 7.0.5 on Linux lists the system's typefaces the first time any font is
# used, opening every font file with FreeType, and FreeType opens a Type 1 font
# (.pfb) by decrypting and parsing its whole program: on a Debian desktop the
# 35 Type 1 base fonts took some 30 ms of the 35 ms the list costs, on the
# first window of every editor in the host's process. The module library
# compiles juce_graphics from a copy that takes a Type 1 font's family, style
# and fixed pitch from its clear-text header, the way FreeType names the face,
# and leaves any file whose header it cannot read so to FreeType. The copy is
# made from the installed JUCE at configure time; every other file of the
# module is the installed one.

set(freetype_fonts "native/juce_freetype_Fonts.cpp")

talvane_juce_read(juce_graphics "${freetype_fonts}" fonts_text)

set(font_scan_ok TRUE)

# A face known from its header.
talvane_juce_replace(fonts_text font_scan_ok [==[
        const File file;
        const String family, style;
        const int faceIndex;
        const bool isMonospaced, isSansSerif;
]==] [==[
        KnownTypeface (const File& f, const String& familyName, const String& styleName, bool fixedPitch)
           : file (f),
             family (familyName),
             style (styleName),
             faceIndex (0),
             isMonospaced (fixedPitch),
             isSansSerif (isFaceSansSerif (family))
        {
        }

        const File file;
        const String family, style;
        const int faceIndex;
        const bool isMonospaced, isSansSerif;
]==])

talvane_juce_replace(fonts_text font_scan_ok [==[
    void scanFont (const File& file)
    {
        int faceIndex = 0;
        int numFaces = 0;
]==] [==[
    void scanFont (const File& file)
    {
        if (file.hasFileExtension ("pfb"))
        {
            Type1Names names;

            if (readType1Names (file, names))
            {
                faces.add (new KnownTypeface (file, String (names.family.c_str()), String (names.style.c_str()),
                                              names.fixedPitch));
                return;
            }
        }

        int faceIndex = 0;
        int numFaces = 0;
]==])

# The header reader, ahead of the list that uses it.
talvane_juce_replace(fonts_text font_scan_ok [==[
//==============================================================================
class FTTypefaceList  : private DeletedAtShutdown
{
]==] [==[
//==============================================================================
// A Type 1 font's names as FreeType gives them (family_name, style_name and
// FT_FACE_FLAG_FIXED_WIDTH), read from the clear-text part of a .pfb file
// without decrypting the font program. False for anything it does not read
// as FreeType would, which then goes to FreeType.
struct Type1Names
{
    std::string family, style;
    bool fixedPitch = false;
};

struct Type1HeaderReader
{
    const char* p;
    const char* end;

    static bool isSpace (char c)      { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }
    static bool isDelimiter (char c)  { return isSpace (c) || std::strchr ("()<>[]{}/%", c) != nullptr; }

    void skipSpaceAndComments()
    {
        while (p < end)
        {
            if (*p == '%')
                while (p < end && *p != '\r' && *p != '\n')
                    ++p;
            else if (isSpace (*p))
                ++p;
            else
                break;
        }
    }

    // Past a (string) with its nested parentheses and escapes; false if it
    // does not end.
    bool skipString()
    {
        int depth = 0;

        for (; p < end; ++p)
        {
            if (*p == '\\')
                ++p;
            else if (*p == '(')
                ++depth;
            else if (*p == ')' && --depth == 0)
            {
                ++p;
                return true;
            }
        }

        return false;
    }

    // Past the token at p (which is not a space); false at a malformed one.
    bool skipToken()
    {
        const char c = *p;

        if (c == '(')
            return skipString();

        if (c == '{')
        {
            int depth = 0;

            while (p < end)
            {
                if (*p == '(' || *p == '%')
                {
                    if (*p == '%')
                        skipSpaceAndComments();
                    else if (! skipString())
                        return false;

                    continue;
                }

                if (*p == '{')
                    ++depth;
                else if (*p == '}' && --depth == 0)
                {
                    ++p;
                    return true;
                }

                ++p;
            }

            return false;
        }

        if (c == '<')
        {
            if (p + 1 < end && p[1] == '<')
            {
                p += 2;
                return true;
            }

            while (p < end && *p != '>')
                ++p;

            if (p == end)
                return false;

            ++p;
            return true;
        }

        if (c == '>' || c == '[' || c == ']' || c == '}' || c == ')')
        {
            p += (c == '>' && p + 1 < end && p[1] == '>') ? 2 : 1;
            return c != '}' && c != ')';
        }

        if (c == '/')
            ++p;

        while (p < end && ! isDelimiter (*p))
            ++p;

        return true;
    }

    // The value after a key: a (string), or a /name where `nameToo`.
    bool readText (std::string& out, bool nameToo)
    {
        skipSpaceAndComments();

        if (p < end && *p == '(')
        {
            const auto* start = p;

            if (! skipString())
                return false;

            out.assign (start + 1, p - 1);
            return true;
        }

        if (nameToo && p < end && *p == '/')
        {
            const auto* start = ++p;

            while (p < end && ! isDelimiter (*p))
                ++p;

            out.assign (start, p);
            return true;
        }

        return false;
    }
};

static bool readType1Names (const File& file, Type1Names& names)
{
    FileInputStream in (file);

    // A .pfb's first segment is the clear text: 0x80 0x01, its length (LE).
    uint8 segment[6];

    if (in.failedToOpen() || in.read (segment, 6) != 6 || segment[0] != 0x80 || segment[1] != 1)
        return false;

    const auto length = (int64) ByteOrder::littleEndianInt (segment + 2);

    if (length <= 0 || length > 65536 || length + 6 >= in.getTotalLength())
        return false;

    HeapBlock<char> text ((size_t) length);

    if (in.read (text, (int) length) != (int) length)
        return false;

    // The encrypted part follows as a binary segment.
    if (in.read (segment, 2) != 2 || segment[0] != 0x80 || segment[1] != 2)
        return false;

    const auto* start = text.get();

    if (std::strncmp (start, "%!PS-AdobeFont", 14) != 0 && std::strncmp (start, "%!FontType", 10) != 0)
        return false;

    Type1HeaderReader reader { start, start + length };
    std::string familyName, fullName, weight, fontName, fontType;
    bool hasFamily = false, hasFull = false, hasWeight = false, hasFontName = false, sawEexec = false;

    // FreeType reads the dictionary's keys wherever they stand (a key given
    // twice keeps its last value) and stops at `eexec`.
    for (;;)
    {
        reader.skipSpaceAndComments();

        if (reader.p >= reader.end)
            break;

        const auto* token = reader.p;

        if (! reader.skipToken())
            return false;

        const auto size = (size_t) (reader.p - token);
        const auto is = [&] (const char* word) { return size == std::strlen (word) && std::memcmp (token, word, size) == 0; };

        if (is ("eexec"))
        {
            sawEexec = true;
            break;
        }

        if (is ("closefile") || (size >= 13 && std::memcmp (token, "FontDirectory", 13) == 0))
            return false;

        if (is ("/FamilyName"))
            hasFamily = reader.readText (familyName, false);
        else if (is ("/FullName"))
            hasFull = reader.readText (fullName, false);
        else if (is ("/Weight"))
            hasWeight = reader.readText (weight, false);
        else if (is ("/FontName"))
            hasFontName = reader.readText (fontName, true);
        else if (is ("/isFixedPitch") || is ("/FontType"))
        {
            reader.skipSpaceAndComments();
            const auto* value = reader.p;

            if (reader.p >= reader.end || ! reader.skipToken())
                return false;

            if (is ("/FontType"))
                fontType.assign (value, reader.p);
            else
                names.fixedPitch = reader.p - value > 3 && std::memcmp (value, "true", 4) == 0;
        }
        else
            continue;

        // Every key above must have had the value FreeType takes.
        if ((is ("/FamilyName") && ! hasFamily) || (is ("/FullName") && ! hasFull) || (is ("/Weight") && ! hasWeight)
            || (is ("/FontName") && ! hasFontName))
            return false;
    }

    if (! sawEexec || fontType != "1" || ! hasFamily || familyName.empty())
        return false;

    // FreeType's style: what the full name holds after the family (spaces and
    // dashes skipped on either side), "Regular" where nothing differs, else
    // the weight, else "Regular".
    names.family = familyName;
    const char* style = nullptr;

    if (hasFull)
    {
        const char* full = fullName.c_str();
        const char* family = familyName.c_str();
        bool same = true;

        while (*full != 0)
        {
            if (*full == *family)
            {
                ++family;
                ++full;
            }
            else if (*full == ' ' || *full == '-')
                ++full;
            else if (*family == ' ' || *family == '-')
                ++family;
            else
            {
                same = false;

                if (*family == 0)
                    style = full;

                break;
            }
        }

        if (same)
            style = "Regular";
    }

    if (style == nullptr)
        style = hasWeight ? weight.c_str() : "Regular";

    names.style = style;
    return true;
}

//==============================================================================
class FTTypefaceList  : private DeletedAtShutdown
{
]==])

if(NOT font_scan_ok)
    message(STATUS "JUCE's FreeType typeface list differs from 7.0.5's; compiled as installed")
else()
    talvane_juce_write(juce_graphics "${freetype_fonts}" "${fonts_text}")
endif()
