/*
 * Validates expansion packs and turns them into preset entries. A file passes through size limits,
 * a scan of the raw text, XML parsing, identity checks and then a check of each preset; a failure
 * in the earlier stages rejects the whole file, while a bad preset is merely skipped and counted.
 * The accepted entries point into the parsed document, so the pack takes ownership of that
 * document at the end. Version comparison for packs also lives here.
 */
#include "products/vesk/library/ExpansionPack.h"

#include "products/vesk/engine/WavetableFactory.h"

namespace vesk::library
{
namespace
{
constexpr int kMaxMarkup = 65536;

bool isIdCharacter (juce::juce_wchar c)
{
    // The "|" that separates pack from name in sound keys is not among these characters, so an id
    // cannot contain the separator.
    return juce::String ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_").containsChar (c);
}

bool isPackId (const juce::String& id)
{
    // "factory" and "user" are refused because Sound::key uses them as prefixes: a pack called
    // "user" would share the key "user|Pad" with a user's own sound.
    if (id.isEmpty() || id.length() > 64 || id.equalsIgnoreCase ("factory") || id.equalsIgnoreCase ("user"))
        return false;
    for (const auto c : id)
        if (!isIdCharacter (c))
            return false;
    return true;
}

// The markup checks on the raw bytes, before any parsing.
juce::String checkRawText (const juce::String& text)
{
    const std::string raw = text.toStdString();
    std::int64_t attributes = 0, elements = 0;
    // A plain scan that does not track comments, CDATA or quoted values, so lookalikes inside them
    // count too. The totals can therefore exceed what a parser would find: a="x='y'" counts as two
    // attributes.
    for (size_t i = 0; i < raw.size(); ++i)
    {
        const char c = raw[i];
        if (c == '<' && i + 1 < raw.size())
        {
            // Comments and CDATA sections are the only "<!" forms let through. Closing tags and
            // processing instructions do not count as elements, since "/" and "?" are not name
            // starts.
            const char next = raw[i + 1];
            if (next == '!' && raw.compare (i, 4, "<!--") != 0 && raw.compare (i, 9, "<![CDATA[") != 0)
                return "DTD or entity declarations are not allowed in a pack file";
            if (juce::CharacterFunctions::isLetter ((juce::juce_wchar) (unsigned char)next) || next == '_' ||
                next == ':')
                ++elements;
        }
        else if (c == '=')
        {
            // XML allows white space between "=" and the opening quote, so it is skipped before
            // the quote is looked for.
            size_t j = i + 1;
            while (j < raw.size() && (raw[j] == ' ' || raw[j] == '\t' || raw[j] == '\r' || raw[j] == '\n'))
                ++j;
            if (j < raw.size() && (raw[j] == '"' || raw[j] == '\''))
                ++attributes;
        }
    }
    if (attributes > kMaxMarkup || elements > kMaxMarkup)
        return "the file has " + juce::String (attributes) + " attributes and " + juce::String (elements) +
               " elements; a pack file may hold at most 65,536 of each (about 500 presets). Split the pack into "
               "several files";
    return {};
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// Leading digits with their leading zeros stripped, and the rest.
void splitToken (const juce::String& token, juce::String& digits, juce::String& suffix)
{
    // "007b" splits into "7" and "b", and "0" into two empty strings, the same result as a missing
    // token. Keeping the digits as text means a very long number cannot overflow.
    int end = 0;
    while (end < token.length() && juce::CharacterFunctions::isDigit (token[end]))
        ++end;
    digits = token.substring (0, end);
    suffix = token.substring (end);
    int zeros = 0;
    while (zeros < digits.length() && digits[zeros] == '0')
        ++zeros;
    digits = digits.substring (zeros);
}
} // namespace

bool isDisplayName (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 80)
        return false;
    for (const auto c : text)
        if (c < 32 || c == 127)
            return false;
    return true;
}

int compareVersions (const juce::String& other, const juce::String& current)
{
    const auto tokensOf = [] (const juce::String& version)
    {
        juce::StringArray tokens;
        const auto trimmed = version.trim();
        if (trimmed.isNotEmpty())
            tokens.addTokens (trimmed, ".", {});
        return tokens;
    };
    const auto a = tokensOf (other), b = tokensOf (current);
    // Indexing past the end of a StringArray gives an empty string, so the shorter version is
    // padded: "1" and "1.0" compare equal.
    for (int i = 0; i < std::max (a.size(), b.size()); ++i)
    {
        juce::String digitsA, suffixA, digitsB, suffixB;
        splitToken (a[i], digitsA, suffixA);
        splitToken (b[i], digitsB, suffixB);
        // With leading zeros gone, the longer run of digits is the larger number, so "10" beats
        // "9". Runs of equal length then order correctly as text.
        if (digitsA.length() != digitsB.length())
            return digitsA.length() > digitsB.length() ? 1 : -1;
        if (const int c = digitsA.compare (digitsB); c != 0)
            return c > 0 ? 1 : -1;
        if (suffixA == suffixB)
            continue;
        // At equal numbers the token without a suffix is newer: "1.0" beats "1.0-beta".
        if (suffixA.isEmpty() || suffixB.isEmpty())
            return suffixA.isEmpty() ? 1 : -1;
        // Natural order puts "-beta2" before "-beta10". Case is ignored, so suffixes differing
        // only in case count as equal and the next token decides.
        const int c = suffixA.compareNatural (suffixB, false);
        if (c != 0)
            return c > 0 ? 1 : -1;
    }
    return 0;
}

juce::String checkPresetChildren (juce::XmlElement& preset, const juce::String& presetName, juce::StringArray& notes)
{
    // The limits apply to the children as found, before any are dropped, so nine T entries reject
    // the preset even if some of them are invalid.
    int p = 0, r = 0, t = 0;
    for (const auto* child : preset.getChildIterator())
    {
        const auto tag = child->getTagName();
        p += tag.equalsIgnoreCase ("P") ? 1 : 0;
        r += tag.equalsIgnoreCase ("R") ? 1 : 0;
        t += tag.equalsIgnoreCase ("T") ? 1 : 0;
    }
    if (p > 512)
        return juce::String (p) + " <P> entries (at most 512)";
    if (r > 96)
        return juce::String (r) + " <R> entries (at most 96)";
    if (t > 8)
        return juce::String (t) + " <T> entries (at most 8)";

    // Runs backwards because removing a child shifts the indices of those after it. Notes for
    // several dropped children therefore come out last child first.
    for (int i = preset.getNumChildElements(); --i >= 0;)
    {
        auto* child = preset.getChildElement (i);
        if (!child->getTagName().equalsIgnoreCase ("T"))
            continue;
        // A missing slot reads as -1 and is dropped like any other value outside 1 to 3.
        const int slot = child->getIntAttribute ("slot", -1);
        const auto table = child->getStringAttribute ("table");
        juce::String reason;
        if (slot < 1 || slot > 3)
            reason = "no such oscillator slot";
        else if (!vesk::WavetableFactory::isFactoryTable (table))
            reason = "no such wavetable";
        if (reason.isEmpty())
            continue;
        // The note has to be built before the removal, which deletes the child. The table name is
        // cut to 40 characters to keep the note short.
        notes.add (presetName + ": dropped <T slot=" + quoted (child->getStringAttribute ("slot")) +
                   " table=" + quoted (table.substring (0, 40)) + ">, " + reason);
        preset.removeChildElement (child, true);
    }
    return {};
}

juce::String readPack (const juce::String& text, vesk::ui::ExpansionPack& pack)
{
    if (const auto problem = checkRawText (text); problem.isNotEmpty())
        return problem;

    juce::XmlDocument parser (text);
    auto document = parser.getDocumentElement();
    if (document == nullptr)
    {
        // The parser is kept as a named object so its error can be read here. Only the first line
        // of the error is used, and if there is none the phrase stands without brackets.
        const auto firstLine = juce::StringArray::fromLines (parser.getLastParseError())[0];
        return "not well-formed XML" + (firstLine.isNotEmpty() ? " (" + firstLine + ")" : juce::String());
    }
    if (!document->getTagName().equalsIgnoreCase ("VESKBANK"))
        return "root element is <" + document->getTagName() + ">, not <VESKBANK>";
    if (!document->hasAttribute ("version"))
        return "VESKBANK has no version";
    // A version that is not a number reads as 0 and is refused by the lower bound.
    const int version = document->getIntAttribute ("version");
    if (version < 1 || version > highestBankVersion)
        return "bank format version " + document->getStringAttribute ("version") +
               " is not supported by this Vesk (it reads versions 1-" + juce::String (highestBankVersion) + ")";

    const auto id = document->getStringAttribute ("packId").trim();
    if (!isPackId (id))
        return "packId is missing or invalid (use 1-64 letters, digits, '.', '-' or '_')";
    const auto name = document->getStringAttribute ("packName").trim();
    if (!isDisplayName (name))
        return "packName is missing or longer than 80 characters";

    // Up to this point a rejection leaves the pack's identity and presets untouched. From here on
    // the fields are overwritten, so after a later failure the pack must not be used. Version and
    // author are cut to length, while a bad id or name rejects the file.
    pack.id = id;
    pack.name = name;
    pack.version = document->getStringAttribute ("packVersion").trim().substring (0, 32);
    pack.author = document->getStringAttribute ("author").trim().substring (0, 80);
    pack.presets.clear();
    pack.notes.clear();
    pack.skipped = 0;

    juce::StringArray accepted;
    for (auto* preset : document->getChildIterator())
    {
        if (!preset->getTagName().equalsIgnoreCase ("VESKPRESET"))
            continue;
        const auto presetName = preset->getStringAttribute ("presetName").trim();
        // Names must be unique within a pack regardless of case, because sounds are found by name.
        // These skips are counted without a note, unlike those from checkPresetChildren.
        if (!isDisplayName (presetName) || accepted.contains (presetName, true) ||
            (int)pack.presets.size() >= maxPackPresets)
        {
            ++pack.skipped;
            continue;
        }
        if (const auto reason = checkPresetChildren (*preset, presetName, pack.notes); reason.isNotEmpty())
        {
            ++pack.skipped;
            pack.notes.add (presetName + ": " + reason);
            continue;
        }
        // Shortened in the document itself, and before the entry is built, so the entry's tag and
        // later readers of the element see the same cut text.
        for (const auto* attribute : { "macroName1", "macroName2", "macroName3", "macroName4", "presetTag" })
            if (preset->getStringAttribute (attribute).length() > 80)
                preset->setAttribute (attribute, preset->getStringAttribute (attribute).substring (0, 80));
        // Recorded only once the preset has passed, so a rejected preset does not block a later
        // valid one with the same name.
        accepted.add (presetName);
        pack.presets.push_back ({ presetName, preset->getStringAttribute ("presetTag", "Init").trim(),
                                  preset->getIntAttribute ("mpe") != 0, preset });
    }
    if (pack.presets.empty())
        return "the pack holds no usable VESKPRESET";
    // Moving the unique_ptr hands over ownership without moving the elements, so the pointers
    // stored in `presets` stay valid as long as the pack keeps this document.
    pack.document = std::move (document);
    return {};
}

juce::String readPackFile (const juce::File& file, vesk::ui::ExpansionPack& pack)
{
    if (!file.existsAsFile())
        return "file not found";
    const auto size = file.getSize();
    if (size <= 0)
        return "file is empty";
    // Checked before anything is read, which bounds the allocation and keeps the size within the
    // int used for decoding below.
    if (size > maxPackBytes)
        return "file is " + juce::String (size / 1048576) + " MB, over the 16 MB pack limit";
    juce::MemoryBlock bytes;
    juce::FileInputStream in (file);
    // A short read counts as a failure, so a file cut off while being read is not parsed as if
    // complete.
    if (!in.openedOk() || in.readIntoMemoryBlock (bytes, (ssize_t)size) != (size_t)size)
        return "file could not be read";
    pack.file = file;
    return readPack (juce::String::fromUTF8 ((const char*)bytes.getData(), (int)bytes.getSize()), pack);
}
} // namespace vesk::library
