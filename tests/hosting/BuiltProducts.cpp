/*
 * Turns the build's tab-separated deliverables list into one record per product, merging the rows
 * that share a name. The list is parsed on first use and kept for the rest of the process, so the
 * products and the error text handed out come from the same read. Parsing is all or nothing: the
 * first bad row empties the result.
 */
#include "tests/hosting/BuiltProducts.h"

namespace talvane::test
{
juce::File BuiltProduct::vst3Bundle() const
{
    // <bundle>/Contents/<arch>-linux/<name>.so
    return vst3Binary.getParentDirectory().getParentDirectory().getParentDirectory();
}

std::string BuiltProduct::testName() const
{
    std::string out;
    // JUCE also counts accented characters as letters, so the limit of 128 keeps the name plain
    // ASCII: "Réverb 2" becomes "Rverb2".
    for (auto c : name)
        if (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128)
            out += (char)c;
    return out;
}

std::vector<BuiltProduct> readDeliverables (const juce::String& text, juce::String& error)
{
    std::vector<BuiltProduct> products;
    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();

    for (int i = 0; i < lines.size(); ++i)
    {
        juce::StringArray fields;
        fields.addTokens (lines[i], "\t", {});
        // Indexing a StringArray past its end gives an empty string, so a short row can be
        // examined before its size is checked.
        const bool known = fields[0] == "vst3" || fields[0] == "standalone";
        if (fields.size() != 6 || !known || fields[1].isEmpty() || fields[2].isEmpty())
        {
            error = "line " + juce::String (i + 1) +
                    " of the deliverables list does not read as "
                    "kind, file, name, code, version, category: " +
                    lines[i].quoted();
            return {};
        }

        // A product's first row creates its entry with both files empty; later rows must repeat
        // the same identity and only fill in a path. A second row of the same kind replaces the
        // earlier path.
        auto it = std::find_if (products.begin(), products.end(),
                                [&] (const BuiltProduct& p) { return p.name == fields[2]; });
        if (it == products.end())
            it = products.insert (products.end(), BuiltProduct{ fields[2], fields[3], fields[4], fields[5], {}, {} });
        else if (it->pluginCode != fields[3] || it->version != fields[4] || it->category != fields[5])
        {
            error = "the deliverables of " + fields[2] + " disagree about its identity";
            return {};
        }
        (fields[0] == "vst3" ? it->vst3Binary : it->standaloneProgram) = juce::File (fields[1]);
    }

    if (products.empty())
        error = "the deliverables list names no product";
    return products;
}

namespace
{
struct ListRead
{
    juce::String error;
    std::vector<BuiltProduct> products;
};

const ListRead& listRead()
{
    // A function-local static is initialized once, even when several threads arrive together.
    static const ListRead read = []
    {
        ListRead r;
        const juce::File file (TALVANE_DELIVERABLES_LIST);
        if (!file.existsAsFile())
            r.error = "the build wrote no deliverables list at " + file.getFullPathName();
        else
            r.products = readDeliverables (file.loadFileAsString(), r.error);
        return r;
    }();
    return read;
}
} // namespace

const std::vector<BuiltProduct>& builtProducts()
{
    return listRead().products;
}

const juce::String& builtProductsError()
{
    return listRead().error;
}

void PrintTo (const BuiltProduct& product, std::ostream* os)
{
    *os << product.name;
}
} // namespace talvane::test
