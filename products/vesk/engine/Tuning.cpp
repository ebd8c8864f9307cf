/*
 * Holds the current key table and the Scala texts behind it. loadScala parses and builds
 * everything outside the lock, then replaces texts and table together; installTable publishes the
 * new table through an atomic pointer and keeps the old one until the blocks counted by
 * blockCounters are done with it.
 */
#include "products/vesk/engine/Tuning.h"

namespace vesk
{
Tuning::~Tuning() = default;

bool Tuning::loadScala (const juce::String& scl, const juce::String& sclFile, const juce::String& kbm,
                        const juce::String& kbmFile, juce::String& message)
{
    if (scl.isEmpty() && kbm.isEmpty())
    {
        resetToEqual();
        return true;
    }

    // An absent text leaves its default, equal temperament or the default map; any failure returns
    // before the lock, so the tuning in use stays as it was.
    auto scale = ScalaScale::equalTemperament();
    KeyboardMap map;
    juce::String problem;
    if (scl.isNotEmpty() && !parseScala (scl, scale, problem))
    {
        message = ".scl: " + problem;
        return false;
    }
    if (kbm.isNotEmpty() && !parseKeyboardMap (kbm, map, problem))
    {
        message = ".kbm: " + problem;
        return false;
    }
    auto table = std::make_unique<KeyTable>();
    if (!buildKeyTable (scale, map, *table, problem))
    {
        // Table faults come from the map's reference or the pitches it asks for.
        message = (problem == "empty scale" ? ".scl: " : ".kbm: ") + problem;
        return false;
    }

    const juce::ScopedLock sl (lock);
    sclText = scl;
    kbmText = kbm;
    sclName = scl.isNotEmpty() ? sclFile.substring (0, 256) : juce::String();
    kbmName = kbm.isNotEmpty() ? kbmFile.substring (0, 256) : juce::String();
    scaleName = scl.isNotEmpty() ? scale.description : juce::String ("12-TET");
    degreeCount = (int)scale.degrees.size();
    installTable (std::move (table));
    return true;
}

void Tuning::resetToEqual()
{
    const juce::ScopedLock sl (lock);
    sclText = sclName = kbmText = kbmName = {};
    scaleName = "12-TET";
    degreeCount = 0;
    installTable (nullptr);
}

Tuning::Texts Tuning::texts() const
{
    const juce::ScopedLock sl (lock);
    Texts t;
    t.sclText = sclText;
    t.sclName = sclName;
    t.kbmText = kbmText;
    t.kbmName = kbmName;
    t.scaleName = scaleName;
    t.degreeCount = degreeCount;
    t.hasTable = ownedTable != nullptr;
    return t;
}

// The caller holds lock; null means no table. Retired tables are swept only during an install, so
// one still in use waits for a later call.
void Tuning::installTable (std::unique_ptr<KeyTable> table)
{
    auto old = std::move (ownedTable);
    ownedTable = std::move (table);
    currentTable.exchange (ownedTable.get());
    // Read after the swap: a block that may still hold the old table has begun by now.
    if (old != nullptr)
        retired.push_back ({ std::move (old), blockCounters != nullptr ? blockCounters->blocksBegun.load() : ~0ull });

    // Oldest first; the first still in use ends the sweep. Without counters nothing is freed.
    const auto done = blockCounters != nullptr ? blockCounters->blocksDone.load() : 0ull;
    // A table retired with 101 blocks begun and 100 done has stamp 101 and goes once the done
    // count reaches 101.
    size_t freed = 0;
    while (freed < retired.size() && blockCounters != nullptr && retired[freed].stamp <= done)
        ++freed;
    retired.erase (retired.begin(), retired.begin() + (std::ptrdiff_t)freed);
}

int Tuning::retiredCount() const
{
    const juce::ScopedLock sl (lock);
    return (int)retired.size();
}

// Keeps a client already there, whereas setClient replaces it, leaving none when given null.
void Tuning::ensureClient()
{
    if (mtsClient == nullptr)
        mtsClient = std::make_unique<MtsEspClient>();
}

void Tuning::setClient (std::unique_ptr<MtsEspClient> client)
{
    mtsClient = std::move (client);
}
} // namespace vesk
