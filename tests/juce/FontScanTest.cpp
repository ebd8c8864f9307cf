// JUCE's list of system typefaces as the module library compiles it: the list
// takes Type 1 fonts' names from their headers, and must hold the very faces
// FreeType names when it opens each file. Each case is a process of its own,
// so the folders the list is made from are set before its first use.

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
// Type 1 encryption (eexec: 55665, charstrings: 4330).
std::vector<juce::uint8> encrypt (const std::vector<juce::uint8>& plain, juce::uint16 r)
{
    // The key changes with every cipher byte written, so bytes must be encrypted in order and as
    // one run; encrypting a piece separately restarts the key. With r = 4330 and a first plain
    // byte 0, c is 4330 >> 8 = 16 and r becomes (16 + 4330) * 52845 + 22719 cut to 16 bits, 48945,
    // so a second 0 comes out as 191. The unsigned factor keeps the overflowing product well
    // defined.
    std::vector<juce::uint8> out;
    for (const auto p : plain)
    {
        const auto c = (juce::uint8) (p ^ (r >> 8));
        r = (juce::uint16) ((c + r) * 52845u + 22719u);
        out.push_back (c);
    }
    return out;
}

std::vector<juce::uint8> bytesOf (const std::string& s)
{
    return { s.begin(), s.end() };
}

// One segment of a PFB file: the marker 0x80, the type (1 text, 2 binary), the length as four
// bytes, least significant first, then the data. A length of 300 is written as 2C 01 00 00.
void writeSegment (juce::MemoryOutputStream& out, int type, const std::vector<juce::uint8>& data)
{
    out.writeByte ((char)0x80);
    out.writeByte ((char)type);
    out.writeInt ((int)data.size());
    out.write (data.data(), data.size());
}

// A loadable Type 1 font (a .notdef glyph only) whose clear-text dictionary
// holds `info` (inside FontInfo) and `top` (after it).
juce::MemoryBlock type1Font (const std::string& info, const std::string& top)
{
    // The Notice string and the comment line both carry a decoy /FamilyName ahead of the real
    // entries from `info`. A header reader that does not skip nested or escaped parentheses and
    // comments would take the family to be "Wrong".
    const auto header = "%!PS-AdobeFont-1.0: TalvaneTest 001.000\n"
                        "% A font for tests\n"
                        "12 dict begin\n"
                        "/FontInfo 9 dict dup begin\n"
                        "/Notice (Copyright \\(c\\) (nested /FamilyName (Wrong)) none) readonly def\n"
                        "% /FamilyName (Wrong) readonly def\n" +
                        info + "end readonly def\n" + top +
                        "/PaintType 0 def\n"
                        "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
                        "/FontBBox {0 0 500 700} readonly def\n"
                        "/Encoding StandardEncoding def\n"
                        "currentdict end\n"
                        "currentfile eexec\n";

    // 0 500 hsbw endchar
    auto notdef = encrypt ({ 0, 0, 0, 0, 139, 248, 136, 13, 14 }, 4330);
    // The 9 before RD must equal the size of `notdef`, four lead bytes and five of charstring,
    // because RD reads exactly that many raw bytes after one space. Encryption keeps the length,
    // so a longer glyph program needs a new number here.
    auto privatePart = bytesOf ("dup /Private 8 dict dup begin\n"
                                "/RD {string currentfile exch readstring pop} executeonly def\n"
                                "/ND {noaccess def} executeonly def\n"
                                "/NP {noaccess put} executeonly def\n"
                                "/MinFeature {16 16} def\n"
                                "/password 5839 def\n"
                                "/BlueValues [] def\n"
                                "2 index /CharStrings 1 dict dup begin\n"
                                "/.notdef 9 RD ");
    // The glyph goes in already encrypted with its own key and is encrypted again with the rest of
    // the private part below.
    privatePart.insert (privatePart.end(), notdef.begin(), notdef.end());
    const auto tail = bytesOf (" ND\nend\nend\nreadonly put\nnoaccess put\n"
                               "dup /FontName get exch definefont pop\n"
                               "mark currentfile closefile\n");
    privatePart.insert (privatePart.end(), tail.begin(), tail.end());
    // Decryption of the eexec part drops its first four bytes, so these are sacrificed in place of
    // the opening "dup ". They have to be in front before the encrypt call, as they also move the
    // key on.
    privatePart.insert (privatePart.begin(), { 'T', 'l', 'v', 'n' }); // not read as hex

    juce::MemoryOutputStream out;
    writeSegment (out, 1, bytesOf (header));
    writeSegment (out, 2, encrypt (privatePart, 55665));
    writeSegment (out, 1, bytesOf (std::string (8, '\n') + std::string (512, '0') + "\ncleartomark\n"));
    // The end marker has no length or data, which is why it does not go through writeSegment.
    out.writeByte ((char)0x80);
    out.writeByte (3);
    return out.getMemoryBlock();
}

using Faces = std::set<std::string>;

// Both lists build their entries here, so they can be compared as plain text.
std::string faceName (const juce::String& family, const juce::String& style)
{
    return (family + " / " + style).toStdString();
}

// What FreeType names in the folders, as JUCE's list picks files and faces.
Faces facesFreeTypeNames (const juce::StringArray& folders)
{
    Faces faces;
    FT_Library library{};
    EXPECT_EQ (FT_Init_FreeType (&library), 0);
    for (const auto& folder : folders)
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), true))
        {
            if (!entry.getFile().hasFileExtension ("ttf;pfb;pcf;otf"))
                continue;
            // The number of faces is known only once a file is open: count starts at 1 to get face
            // 0 opened and then takes num_faces. For a collection of three, indices 1 and 2
            // follow. A file that fails at index 0 leaves count at 1 and ends the loop.
            for (FT_Long index = 0, count = 1; index < count; ++index)
            {
                FT_Face face{};
                if (FT_New_Face (library, entry.getFile().getFullPathName().toRawUTF8(), index, &face) != 0)
                    continue;
                count = face->num_faces;
                // Bitmap-only faces are left out, but they still reach FT_Done_Face below.
                if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
                    faces.insert (faceName (juce::String (face->family_name), juce::String (face->style_name)));
                FT_Done_Face (face);
            }
        }
    FT_Done_FreeType (library);
    return faces;
}

Faces facesJuceLists()
{
    Faces faces;
    for (const auto& family : juce::Font::findAllTypefaceNames())
        for (const auto& style : juce::Font::findAllTypefaceStyles (family))
            faces.insert (faceName (family, style));
    return faces;
}

std::string listed (const Faces& faces)
{
    std::string text;
    for (const auto& f : faces)
        text += "  " + f + "\n";
    return text;
}

// Both texts are spliced between whole lines of the header, so each must end with a newline.
struct Type1Case
{
    const char* info;
    const char* top;
};

// Styles from the full name, from the weight, by default; a fixed pitch; a
// family taken from the font's name (which the header reader leaves to
// FreeType).
const Type1Case type1Cases[] = {
    { "/FullName (Talvane Test Bold) readonly def\n/FamilyName (Talvane Test) readonly def\n/Weight (Bold) def\n",
      "/FontName /TalvaneTest-Bold def\n/FontType 1 def\n" },
    { "/FullName (TalvaneTest) readonly def\n/FamilyName (Talvane-Test) readonly def\n/Weight (Medium) def\n",
      "/FontName /TalvaneTest def\n/FontType 1 def\n" },
    { "/FullName (Another Name Italic) readonly def\n/FamilyName (Talvane Test) readonly def\n/Weight (Light) def\n",
      "/FontName /TalvaneTest-Light def\n/FontType 1 def\n" },
    { "/FamilyName (Talvane Test) readonly def\n/Weight (Demi) def\n",
      "/FontName /TalvaneTest-Demi def\n/FontType 1 def\n" },
    { "/FamilyName (Talvane Plain) readonly def\n", "/FontName /TalvanePlain def\n/FontType 1 def\n" },
    { "/FullName (Talvane Fixed Oblique) readonly def\n/FamilyName (Talvane Fixed) readonly def\n/isFixedPitch true "
      "def\n",
      "/FontName /TalvaneFixed-Oblique def\n/FontType 1 def\n" },
    { "/FullName (Talvane Named Book) readonly def\n/Weight (Book) def\n",
      "/FontName /TalvaneNamed def\n/FontType 1 def\n" },
};

// Writes case0.pfb, case1.pfb and so on; the extension matters, as facesFreeTypeNames passes over
// files by it. The caller deletes the folder.
juce::File writeType1Cases()
{
    const auto folder = juce::File::createTempFile ("talvane-fonts");
    // createTempFile only picks an unused name, so the folder has to be made before files go in.
    folder.createDirectory();
    int n = 0;
    for (const auto& c : type1Cases)
    {
        const auto font = type1Font (c.info, c.top);
        folder.getChildFile ("case" + juce::String (n++) + ".pfb").replaceWithData (font.getData(), font.getSize());
    }
    return folder;
}
} // namespace

TEST (FontScan, ListsTheType1FacesFreeTypeNames)
{
    const auto folder = writeType1Cases();
    setenv ("JUCE_FONT_PATH", folder.getFullPathName().toRawUTF8(), 1);

    const auto expected = facesFreeTypeNames ({ folder.getFullPathName() });
    // Faces is a set, so equal sizes mean that each file loaded and that no two cases share a
    // family and style. A new case needs a pair of its own.
    ASSERT_EQ (expected.size(), std::size (type1Cases)) << "FreeType loads every test font:\n" << listed (expected);
    EXPECT_EQ (facesJuceLists(), expected) << "FreeType names:\n" << listed (expected);

    // The only fixed-pitch face is the default monospaced one.
    const juce::Font mono (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain);
    EXPECT_EQ (mono.getTypefacePtr()->getName(), "Talvane Fixed");
    // Comes last, since the typeface look-up above still needs the font files.
    folder.deleteRecursively();
}

TEST (FontScan, ListsTheSystemFacesFreeTypeNames)
{
    const juce::StringArray folders{ "/usr/share/fonts", "/usr/local/share/fonts" };
    setenv ("JUCE_FONT_PATH", folders.joinIntoString (";").toRawUTF8(), 1);

    const auto expected = facesFreeTypeNames (folders);
    // Without this, two empty lists would compare equal and the test would pass having checked
    // nothing.
    if (expected.empty())
        GTEST_SKIP() << "no fonts installed";
    EXPECT_EQ (facesJuceLists(), expected) << "FreeType names:\n" << listed (expected);
}
