/*
 * Checks how the art store finds image masters, merges contract files and caches renders, and how
 * the image slots and the singleton slot behave. Stores are built in two ways: from a list of file
 * names with a reader that returns empty blocks, enough for lookups by name, or from a temporary
 * folder whose files are written before the store is made. The image slots are tested without a
 * store, with use times passed in by hand. Only the last case touches the store shared by the
 * process.
 */
#include "products/vesk/ui/art/ArtStore.h"
#include "products/vesk/ui/SingletonSlot.h"
#include "tests/products/vesk/ui/ArtFixtures.h"

#include <gtest/gtest.h>

// The store on tiny fixture folders: which master a name and a pixel scale
// pick, how contract files merge, and the caches' limits.

namespace vesk::ui::art
{
TEST (VeskArtStore, PicksTheMasterByPixelScale)
{
    struct Case
    {
        const char* what;
        juce::StringArray files;
        float scale;
        const char* expectedFile; // empty: not found
        float expectedScale;
    };
    // The smallest master that covers the display scale wins: 2.5 passes over 2.0 and takes 3.6,
    // while 2.0 is already covered by the 2x file. Where nothing reaches the scale, as with a 2x
    // file at 3.0, the master there is still serves. At equal scale a suffixed name beats a plain
    // one, then .png beats .jpg, then the order of spellings decides.
    const Case cases[] = {
        { "only a 2x master, 1x display", { "knob_x2.png" }, 1.0f, "knob_x2.png", 2.0f },
        { "3.6x and 2x at 2.5", { "knob_3p6x.png", "knob_x2.png" }, 2.5f, "knob_3p6x.png", 3.6f },
        { "3.6x and 2x at 2.0", { "knob_3p6x.png", "knob_x2.png" }, 2.0f, "knob_x2.png", 2.0f },
        { "only 3.6x at 1.0", { "knob@3.6x.png" }, 1.0f, "knob@3.6x.png", 3.6f },
        { "a plain .jpeg is a 2x master", { "knob.jpeg" }, 3.0f, "knob.jpeg", 2.0f },
        { "the suffixed master before the plain one", { "knob.png", "knob_2x.jpg" }, 1.0f, "knob_2x.jpg", 2.0f },
        { "spellings vary before extensions", { "knob_x2.jpg", "knob@2x.png" }, 1.0f, "knob@2x.png", 2.0f },
        { "_x2 is the first spelling", { "knob_2x.png", "knob_x2.png" }, 1.0f, "knob_x2.png", 2.0f },
        { "names keep their case", { "Knob_x2.png" }, 1.0f, "", 2.0f },
        { "another image's master", { "knobs_x2.png" }, 1.0f, "", 2.0f },
    };

    for (const auto& c : cases)
    {
        Store store (c.files, [] (const juce::String&) { return juce::MemoryBlock(); });
        const auto master = store.findMaster ("knob", c.scale);
        EXPECT_EQ (master.found, juce::String (c.expectedFile).isNotEmpty()) << c.what;
        EXPECT_EQ (master.file, juce::String (c.expectedFile)) << c.what;
        if (master.found)
        {
            EXPECT_FLOAT_EQ (master.scale, c.expectedScale) << c.what;
        }
    }
}

TEST (VeskArtStore, DesignSizeIsTheMasterSizeOverItsScale)
{
    talvane::test::TempFolder temp;
    // The design size is pixels over the scale read from the name: 200 by 100 at x2 gives 100 by
    // 50, and x36 reads as 3.6, so 360 becomes 100. The plate has no suffix and counts as a 2x
    // master, 64 to 32.
    test::writePng (temp.get(), "knob_x2.png", 200, 100, juce::Colours::red);
    test::writeJpeg (temp.get(), "plate.jpeg", 64, 32, juce::Colours::grey);
    test::writePng (temp.get(), "wide_x36.png", 360, 72, juce::Colours::red);
    test::writeText (temp.get(), "contracts.json", "{}");

    Store store (temp.get());
    const auto knob = store.size1x ("knob");
    EXPECT_FLOAT_EQ (knob.width, 100.0f);
    EXPECT_FLOAT_EQ (knob.height, 50.0f);
    const auto plate = store.master ("plate", 1.0f);
    ASSERT_TRUE (plate.image.isValid());
    EXPECT_FLOAT_EQ (plate.scale, 2.0f);
    EXPECT_FLOAT_EQ (store.size1x ("plate").width, 32.0f);
    EXPECT_FLOAT_EQ (store.size1x ("wide").width, 100.0f);
    EXPECT_FLOAT_EQ (store.size1x ("absent").width, 0.0f);
    EXPECT_FALSE (store.master ("absent", 2.0f).image.isValid());
}

TEST (VeskArtStore, ContractFilesMergeInNaturalOrderAndLaterOnesReplaceWhole)
{
    talvane::test::TempFolder temp;
    // Entries may sit under "assets", as here, or at the top level, as in the later files. The
    // name with a leading underscore and the value that is not an object give no contract.
    test::writeText (temp.get(), "contracts.json",
                     R"({"assets": {"a": {"size_1x": [10, 12], "frames": 3}, "b": {"margin1xPx": 4},
                         "_note": {"frames": 99}, "c": 5}})");
    // In plain text order contracts10 would come before contracts9 and this file's 9 would win;
    // natural order compares the numbers, so 10 is applied last.
    test::writeText (temp.get(), "contracts9.json", R"({"a": {"frames": 9}})");
    test::writeText (temp.get(), "contracts10.json", R"({"a": {"frames": 10}})");
    test::writeText (temp.get(), "Contracts.json", R"({"d": {"frames": 4}})");
    test::writeText (temp.get(), "contracts_broken.json", "{ not json");
    test::writeText (temp.get(), "contractsX.JSON", R"({"e": {"frames": 6}})");

    Store store (temp.get());
    const auto& a = store.contract ("a");
    EXPECT_EQ (a.frames, 10); // contracts10 sorts after contracts9
    EXPECT_FALSE (a.hasSize); // replaced whole, not merged member by member
    EXPECT_FLOAT_EQ (store.contract ("b").margin, 4.0f);
    EXPECT_EQ (store.findContract ("_note"), nullptr);
    EXPECT_EQ (store.findContract ("c"), nullptr);
    EXPECT_EQ (store.findContract ("d"), nullptr); // "Contracts" is not "contracts"
    EXPECT_EQ (store.contract ("e").frames, 6);    // ".json" in any case
    // contract() answers an unknown name with defaults, no frames and a content fraction of 1,
    // where findContract() returns null.
    EXPECT_EQ (store.contract ("absent").frames, 0);
    EXPECT_FLOAT_EQ (store.contract ("absent").contentFrac, 1.0f);
}

TEST (VeskArtStore, ContractMembersApplyInTheirOrder)
{
    talvane::test::TempFolder temp;
    // Several members set the same field, so the last one applied wins: an explicit size_1x over
    // frame1xPx, frame1xPx over the size from a master's pixels, and thumbRect1xPx over the rocker
    // and cut rectangles.
    test::writeText (temp.get(), "contracts.json", R"({"assets": {
        "master": {"masters": {"x2": {"px": [40, 20]}}},
        "framed": {"masters": {"x2": {"px": [40, 20]}}, "frame1xPx": 30, "knobPx": 24, "skirtRadiusFrac": 0.4},
        "sized": {"frame1xPx": 30, "size_1x": [8, 6], "anchor": [0.25, 0.75], "content_frac": 0.5},
        "skirt": {"skirtRadiusFrac": 0.45},
        "thumb": {"cutRect1xPx": [1, 2, 3, 4], "rockerRect1xPx": [2, 2, 2, 2], "thumbRect1xPx": [3, 3, 5, 5]},
        "slit": {"slitRect1xPx": [4, 4, 8, 2]},
        "slitWithMargin": {"margin1xPx": 2, "slitRect1xPx": [4, 4, 8, 2]},
        "outer": {"size_1x": [40, 20], "outerDiameter1xPx": 10},
        "outerNoSize": {"outerDiameter1xPx": 10}}})");
    Store store (temp.get());

    EXPECT_FLOAT_EQ (store.contract ("master").size1x.width, 20.0f);
    EXPECT_FLOAT_EQ (store.contract ("master").size1x.height, 10.0f);
    EXPECT_FLOAT_EQ (store.contract ("framed").size1x.height, 30.0f);
    EXPECT_FLOAT_EQ (store.contract ("framed").contentFrac, 0.8f); // knobPx over frame1xPx after the skirt
    EXPECT_FLOAT_EQ (store.contract ("sized").size1x.width, 8.0f);
    EXPECT_FLOAT_EQ (store.contract ("sized").pivot.x, 0.25f);
    EXPECT_FLOAT_EQ (store.contract ("sized").contentFrac, 0.5f);
    // The skirt is given as a radius, so its fraction is doubled: 0.45 becomes 0.9.
    EXPECT_FLOAT_EQ (store.contract ("skirt").contentFrac, 0.9f);
    EXPECT_EQ (store.contract ("thumb").cutRect, juce::Rectangle<float> (3, 3, 5, 5));
    EXPECT_TRUE (store.contract ("slit").hasCut);
    EXPECT_EQ (store.contract ("slit").cutRect, juce::Rectangle<float> (4, 4, 8, 2));
    EXPECT_FALSE (store.contract ("slitWithMargin").hasCut);
    // The outer diameter becomes a square centred in the design size: (40 - 10) / 2 = 15 and (20 -
    // 10) / 2 = 5. Without a size there is nothing to centre it in, so no cut is made.
    EXPECT_EQ (store.contract ("outer").cutRect, juce::Rectangle<float> (15, 5, 10, 10));
    EXPECT_FALSE (store.contract ("outerNoSize").hasCut);
}

TEST (VeskArtStore, HasArtForANameOrItsFirstFrame)
{
    Store store ({ "plate_x2.png", "strip_000_x2.png", "other_001_x2.png" },
                 [] (const juce::String&) { return juce::MemoryBlock(); });
    // A strip is recognised by its frame 000; one that starts at 001 does not count.
    EXPECT_TRUE (store.hasArt ("plate"));
    EXPECT_TRUE (store.hasArt ("strip"));
    EXPECT_FALSE (store.hasArt ("other"));
    EXPECT_FALSE (store.hasArt ("absent"));
}

TEST (VeskArtStore, RendersExactSizesAndKeepsThemCached)
{
    talvane::test::TempFolder temp;
    test::writePng (temp.get(), "panel_x2.png", 400, 160, juce::Colours::orange);
    Store store (temp.get());

    const auto image = store.rendered ("panel", 150, 60, 1.5f);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 150);
    EXPECT_EQ (image.getHeight(), 60);
    // Copies of a juce::Image share their pixel data, so equal pointers show that the second call
    // made no new picture. Holding the image also keeps its address from being reused by the 151
    // pixel render.
    EXPECT_EQ (store.rendered ("panel", 150, 60, 1.5f).getPixelData(), image.getPixelData());
    EXPECT_NE (store.rendered ("panel", 151, 60, 1.5f).getPixelData(), image.getPixelData());
    EXPECT_FALSE (store.rendered ("panel", 0, 60, 1.5f).isValid());
    EXPECT_FALSE (store.rendered ("absent", 10, 10, 1.0f).isValid());
}

TEST (VeskArtStore, ImageSlotsKeepToTheirByteAndSlotLimits)
{
    // ARGB takes four bytes a pixel, which makes 4096 by 4096 exactly 64 MiB and 2048 by 1024
    // exactly 8 MiB. The pixels stay uncleared, as just the sizes count.
    const auto image = [] (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, false); };

    // Masters: up to 64 MiB each, 160 MiB in all.
    auto masters = ImageSlots::forMasters();
    EXPECT_TRUE (masters.insert ("a", image (4096, 4096), 1)); // exactly 64 MiB
    EXPECT_FALSE (masters.insert ("big", image (4097, 4096), 2));
    EXPECT_TRUE (masters.insert ("b", image (4096, 4096), 3));
    EXPECT_TRUE (masters.insert ("c", image (4096, 2048), 4)); // 160 MiB now
    EXPECT_EQ (masters.totalBytes(), (size_t)160 << 20);
    // The last argument is the time of use. find() moves a's time from 1 to 5, which leaves b, at
    // 3, as the oldest when d's 1 KiB no longer fits.
    EXPECT_TRUE (masters.find ("a", 5).isValid()); // a is now the most recent
    EXPECT_TRUE (masters.insert ("d", image (16, 16), 6));
    EXPECT_FALSE (masters.contains ("b")); // the least recently used made room
    EXPECT_TRUE (masters.contains ("a"));
    EXPECT_TRUE (masters.contains ("c"));

    // Renders: up to 8 MiB each, 64 MiB in all, 72 slots.
    auto renders = ImageSlots::forRenders();
    EXPECT_TRUE (renders.insert ("exact", image (2048, 1024), 1)); // exactly 8 MiB
    EXPECT_FALSE (renders.insert ("over", image (2049, 1024), 2));
    // Seven more of 8 MiB fill the 64 MiB with eight images, so the small one below pushes out
    // "exact", whose time is the lowest, and the count stays at 8.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (renders.insert ("r" + juce::String (i), image (2048, 1024), (juce::uint32) (3 + i)));
    EXPECT_EQ (renders.count(), 8);
    EXPECT_TRUE (renders.insert ("more", image (8, 8), 20));
    EXPECT_FALSE (renders.contains ("exact"));
    EXPECT_EQ (renders.count(), 8);

    // These images take 64 bytes each, far below the byte limit, so here the slot count forces the
    // eviction. The times run down from 100 to 29, against the order of insertion, which shows
    // that time decides.
    auto slots = ImageSlots::forRenders();
    for (int i = 0; i < 72; ++i)
        slots.insert ("s" + juce::String (i), image (4, 4), (juce::uint32) (100 - i)); // s71 is the oldest
    EXPECT_EQ (slots.count(), 72);
    EXPECT_TRUE (slots.insert ("new", image (4, 4), 200));
    EXPECT_EQ (slots.count(), 72);
    EXPECT_FALSE (slots.contains ("s71"));
    EXPECT_TRUE (slots.contains ("s0"));
}

namespace store_test
{
// A process-wide object that asks for itself while it is being made.
struct Reentrant
{
    static SingletonSlot<Reentrant> slot;
    // Starts as a non-null value that is never dereferenced, so a null after construction must
    // have come from the nested get().
    Reentrant* seenWhileMaking = reinterpret_cast<Reentrant*> (1);

    Reentrant()
    {
        // The nested call must not run its maker: each new object would ask again and the
        // recursion would not end.
        seenWhileMaking = slot.get ([] { return new Reentrant(); });
    }
    // Releasing the slot here is what empties it on delete; otherwise the last get() in the test
    // would hand out the old pointer instead of running its maker.
    ~Reentrant() { slot.release (this); }
};
SingletonSlot<Reentrant> Reentrant::slot;
} // namespace store_test

TEST (VeskArtStore, ASingletonAskedForWhileBeingMadeIsNull)
{
    using store_test::Reentrant;
    auto* made = Reentrant::slot.get ([] { return new Reentrant(); });
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->seenWhileMaking, nullptr);
    EXPECT_EQ (Reentrant::slot.get ([] { return new Reentrant(); }), made);
    delete made;
    EXPECT_NE (Reentrant::slot.get ([] { return static_cast<Reentrant*> (nullptr); }), made);

    // The process's store is made once.
    auto* store = Store::getInstance();
    ASSERT_NE (store, nullptr);
    EXPECT_EQ (Store::getInstance(), store);
}
} // namespace vesk::ui::art
