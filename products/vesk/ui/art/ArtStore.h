#pragma once

#include "products/vesk/ui/SingletonSlot.h"
#include "products/vesk/ui/art/ImageSlots.h"
#include "products/vesk/ui/art/LightTables.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <set>

// Artwork by name: the folder's contract files say how an image is placed,
// its master files (2x and 3.6x, PNG or JPEG) give the pixels, and rendered
// sizes are kept in bounded caches. Message thread only.
namespace vesk::ui::art
{
// A size in design (1x) pixels.
struct DesignSize
{
    float width = 0.0f;
    float height = 0.0f;
};

// How one image is placed (the contract files' members, Contracts.cpp).
struct Contract
{
    DesignSize size1x;
    bool hasSize = false;
    juce::Point<float> pivot{ 0.5f, 0.5f }; // fractions of the image
    float contentFrac = 1.0f;               // share of the width the round content covers
    int frames = 0;                         // film-strip frames
    juce::Rectangle<float> cutRect;         // design pixels inside the image
    bool hasCut = false;
    float margin = 0.0f; // uniform inset when there is no cut rectangle
};

// A master file found for a name.
struct Master
{
    juce::String file;
    float scale = 2.0f;
    bool found = false;
};

struct MasterImage
{
    juce::Image image; // null when there is no master
    float scale = 2.0f;
};

class Store : public juce::DeletedAtShutdown
{
public:
    // Reads one file of the artwork folder by name (empty when missing).
    using Reader = std::function<juce::MemoryBlock (const juce::String&)>;

    // The process's store on the artwork folder; created on first call. A
    // call made while it is being created gets null.
    static Store* getInstance();

    // A store on any listing and reader (tests use a folder of their own).
    Store (juce::StringArray fileNames, Reader reader);
    explicit Store (const juce::File& folder);
    ~Store() override;

    // The contract of the name (exact), or the default contract.
    const Contract& contract (const juce::String& name);

    // The contract of the name when the contract files have one.
    const Contract* findContract (const juce::String& name);

    Master findMaster (const juce::String& name, float pixelScale) const;
    MasterImage master (const juce::String& name, float pixelScale);

    // The contract's size, else the 2x master's pixel size / its scale, else 0 x 0.
    DesignSize size1x (const juce::String& name);

    // A software image of exactly w x h pixels, or null.
    juce::Image rendered (const juce::String& name, int width, int height, float pixelScale);

    // A master exists for the name or for its frame 000.
    bool hasArt (const juce::String& name) const;

    const std::array<float, 256>& toLinear;
    const std::array<juce::uint8, 4096>& toSrgb;

private:
    void loadContracts();
    juce::String findFile (const juce::String& name, const char* scaleText) const;

    std::set<juce::String> files; // exact, case-sensitive lookups
    Reader reader;
    std::map<juce::String, Contract> contracts;
    const Contract defaultContract;
    bool contractsLoaded = false;
    juce::uint32 useCounter = 0;
    ImageSlots masters = ImageSlots::forMasters();
    ImageSlots renders = ImageSlots::forRenders();

    static SingletonSlot<Store> slot;

    JUCE_DECLARE_NON_COPYABLE (Store)
};
} // namespace vesk::ui::art
