/*
 * Turns an artwork name and a pixel size into a software image. A name is matched against the
 * folder listing to choose a master file, the file is read through the reader and decoded, and the
 * result is shrunk to size, with masters and finished renders cached separately. Contracts come
 * from the same listing and reader, loaded on the first contract lookup. Both caches are stamped
 * from one shared use counter.
 */
#include "products/vesk/ui/art/ArtStore.h"

#include "products/vesk/ui/art/ArtContracts.h"
#include "products/vesk/ui/art/ArtDrawing.h"
#include "products/vesk/ui/art/ArtLocator.h"
#include "products/vesk/ui/art/ImageHalving.h"
#include "products/vesk/ui/art/ImageRescale.h"

namespace vesk::ui::art
{
SingletonSlot<Store> Store::slot;

Store* Store::getInstance()
{
    return slot.get ([]
                     { return new Store (folderFiles(), [] (const juce::String& name) { return readFile (name); }); });
}

// The two table members are references into what lightTables() returns, so building a store copies
// no table.
Store::Store (juce::StringArray fileNames, Reader fileReader)
    : toLinear (lightTables().toLinear), toSrgb (lightTables().toSrgb), files (fileNames.begin(), fileNames.end()),
      reader (std::move (fileReader))
{
}

// The flag is this store's own, apart from the process-wide one in readFile. It sits behind a
// shared_ptr because std::function needs a copyable callable and an atomic cannot be copied.
Store::Store (const juce::File& folder)
    : Store (listArtFiles (folder),
             [folder, missFlag = std::make_shared<std::atomic<bool>> (false)] (const juce::String& name)
             {
                 juce::String missLine;
                 auto block = readArtFile (folder, name, *missFlag, missLine);
                 if (missLine.isNotEmpty())
                     log (missLine);
                 return block;
             })
{
}

Store::~Store()
{
    slot.release (this);
}

void Store::loadContracts()
{
    if (contractsLoaded)
        return;
    // Set before any reading, so the files are tried once per store and one that could not be read
    // is not retried.
    contractsLoaded = true;

    juce::StringArray names;
    for (const auto& file : files)
        if (isContractFile (file))
            names.add (file);
    // The set is in plain string order, where "a10" comes before "a2"; natural order merges "a2"
    // first.
    names.sortNatural();
    for (const auto& name : names)
    {
        const auto data = reader (name);
        if (data.getSize() > 0)
            mergeContracts (juce::String::createStringFromData (data.getData(), (int)data.getSize()), contracts);
    }
}

// The map is filled once and std::map entries do not move, so the pointer stays good for the
// store's life.
const Contract* Store::findContract (const juce::String& name)
{
    loadContracts();
    const auto it = contracts.find (name);
    return it != contracts.end() ? &it->second : nullptr;
}

const Contract& Store::contract (const juce::String& name)
{
    const auto* found = findContract (name);
    return found != nullptr ? *found : defaultContract;
}

juce::String Store::findFile (const juce::String& name, const char* scaleText) const
{
    const juce::String scale (scaleText);             // "3.6x"
    const auto number = scale.dropLastCharacters (1); // "3.6"
    const juce::String suffixes[] = { "_x" + number.removeCharacters ("."), "@" + scale, "_" + scale,
                                      "_" + scale.replace (".", "p") };
    for (const auto* extension : { ".png", ".jpg", ".jpeg" })
        for (const auto& suffix : suffixes)
        {
            const auto file = name + suffix + extension;
            if (files.count (file) != 0)
                return file;
        }
    return {};
}

Master Store::findMaster (const juce::String& name, float pixelScale) const
{
    const auto attempt = [&] (const char* scaleText, float scale) -> Master
    {
        const auto file = findFile (name, scaleText);
        return { file, scale, file.isNotEmpty() };
    };

    // The small excess over 2 keeps a display scale of 2 with rounding noise on the 2x master.
    // Above it 3.6x is tried first, and either size stands in when the other is absent.
    if (pixelScale > 2.001f)
        if (auto m = attempt ("3.6x", 3.6f); m.found)
            return m;
    if (auto m = attempt ("2x", 2.0f); m.found)
        return m;
    if (auto m = attempt ("3.6x", 3.6f); m.found)
        return m;
    // A file with no scale in its name is taken as 2x.
    for (const auto* extension : { ".png", ".jpg", ".jpeg" })
        if (files.count (name + extension) != 0)
            return { name + extension, 2.0f, true };
    return {};
}

MasterImage Store::master (const juce::String& name, float pixelScale)
{
    const auto found = findMaster (name, pixelScale);
    if (!found.found)
        return {};

    ++useCounter;
    // Keyed by file, so requests at different pixel scales that resolve to one file share a single
    // decoded image.
    if (auto cached = masters.find (found.file, useCounter); cached.isValid())
        return { cached, found.scale };

    auto image = decodeImage (reader (found.file));
    if (image.isValid())
    {
        // Only images that decoded are cached; a failed file is read again on the next request.
        image = juce::SoftwareImageType().convert (image);
        masters.insert (found.file, image, useCounter);
    }
    return { image, found.scale };
}

DesignSize Store::size1x (const juce::String& name)
{
    if (const auto& c = contract (name); c.hasSize)
        return c.size1x;
    // A 2x master 300 pixels wide gives 150; if only a 3.6x one exists, 360 pixels give 100.
    if (const auto m = master (name, 2.0f); m.image.isValid())
        return { (float)m.image.getWidth() / m.scale, (float)m.image.getHeight() / m.scale };
    return {};
}

juce::Image Store::rendered (const juce::String& name, int width, int height, float pixelScale)
{
    if (width < 1 || height < 1)
        return {};

    // pixelScale only steers the choice of master and is not in the key, so the first request for
    // a size settles which master its pixels come from.
    const auto key = name + "|" + juce::String (width) + "x" + juce::String (height);
    ++useCounter;
    if (auto cached = renders.find (key, useCounter); cached.isValid())
        return cached;

    auto m = master (name, pixelScale);
    if (!m.image.isValid())
        return {};
    // Before enlarging a master that is too small, asks for the 3.6x one (4.0 is above the 2.001
    // limit) and takes it only if it is wider.
    if (m.image.getWidth() < width || m.image.getHeight() < height)
        if (auto larger = master (name, 4.0f); larger.image.getWidth() > m.image.getWidth())
            m = larger;

    auto image = m.image;
    // Shrinks by halves so that no source pixels are skipped in one large step: 700 to 100 wide
    // goes 350, 175, then a last rescale. halvedExactly refuses odd sizes and non-ARGB images,
    // which rescaledHigh then handles.
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
    {
        auto half = halvedExactly (image);
        image = half.isValid() ? half : rescaledHigh (image, image.getWidth() / 2, image.getHeight() / 2);
    }
    if (image.getWidth() != width || image.getHeight() != height)
        image = rescaledHigh (image, width, height);

    image = juce::SoftwareImageType().convert (image);
    renders.insert (key, image, useCounter);
    return image;
}

// Looks at the listing alone, so true does not promise that the file decodes. A film strip is
// found by its first frame, "knob_000" for "knob".
bool Store::hasArt (const juce::String& name) const
{
    return findMaster (name, 2.0f).found || findMaster (frameName (name, 0), 2.0f).found;
}
} // namespace vesk::ui::art
