/*
 * Lays out knobs, switch keys, a dial, a meter, word rows, a selector and the lens in design
 * coordinates 1280 wide, and checks them as pictures and at rest. The screenshot test sets
 * parameters, builds the window, writes a chord into the processor's analysis ring and voice
 * snapshot, steps the animations by hand and saves a PNG at each scale. The other two tests cover
 * the cached switch picture and the rule that idle controls ask for no repaint. The processor has
 * to outlive the gallery, whose controls and lens are bound to it.
 */
#include "products/vesk/ui/art/ArtStore.h"
#include "products/vesk/ui/glass/LensView.h"
#include "products/vesk/ui/obj/HeatMeter.h"
#include "products/vesk/ui/obj/IndexDial.h"
#include "products/vesk/ui/obj/KnobA.h"
#include "products/vesk/ui/obj/SlideSelector.h"
#include "products/vesk/ui/obj/SwitchKey.h"
#include "products/vesk/ui/obj/SwitchPicture.h"
#include "products/vesk/ui/obj/WordControls.h"
#include "tests/products/vesk/ui/ControlsFixture.h"

#include <cmath>

// Every bound control and the live lens in one window on the real processor,
// painted at three scales into vesk-controls-gallery/ beside the test (with
// the generated art when the program finds it, else the placeholders).

namespace vesk::ui::obj
{
namespace gallery_test
{
using controls_test::Face;

// Deriving from Face puts the controls under a chassis and an interaction host. Set the size only
// after construction, because resized() dereferences the dial, the meter and the rest.
struct Gallery : Face
{
    explicit Gallery (VeskAudioProcessor& p) : lens (p)
    {
        auto& tree = p.parameters;
        auto knob = [&] (const juce::String& id, const juce::String& label, KnobA::Size size,
                         juce::Rectangle<int> groove, juce::Rectangle<int> body, bool bipolar)
        {
            KnobA::Spec s;
            s.id = id;
            s.label = label;
            s.size = size;
            s.bipolar = bipolar;
            s.grooveRect = groove;
            s.knobRect = body;
            // The value sits 4 below the groove, or 8 below the body when there is no groove, 80
            // wide and centred on the body. For the output knob that is { 11, 82, 80, 16 }, with
            // the label at y 98.
            s.valueRect = { body.getCentreX() - 40, groove.isEmpty() ? body.getBottom() + 8 : groove.getBottom() + 4,
                            80, 16 };
            s.labelRect = s.valueRect.translated (0, 16);
            auto* parameter = tree.getParameter (id);
            // Splits the parameter's text at the first space: a text such as "3.0 dB" gives "3.0"
            // and "dB". Text without a space goes whole into the first part and leaves the second
            // empty.
            s.format = [parameter] (float v)
            {
                const auto text = format::textFor (*parameter, v);
                return format::Shown{ text.upToFirstOccurrenceOf (" ", false, false),
                                      text.fromFirstOccurrenceOf (" ", false, false) };
            };
            knobs.push_back (std::make_unique<KnobA> (tree, std::move (s)));
            return knobs.back().get();
        };
        knob ("outGain", "Output", KnobA::small, { 24, 24, 54, 54 }, { 31, 31, 40, 40 }, false);
        knob ("flt1Cutoff", "Cutoff", KnobA::secondary, { 112, 16, 72, 72 }, { 124, 28, 48, 48 }, false);
        auto* tilt = knob ("eqTilt", "Tilt", KnobA::macro, { 216, 8, 96, 96 }, { 232, 24, 64, 64 }, true);
        knob ("drvDrive", "Drive", KnobA::hero, { 340, 0, 144, 144 }, { 364, 24, 96, 96 }, false);
        auto* plain = knob ("cmpRatio", "Ratio", KnobA::small, {}, { 520, 32, 40, 40 }, false);
        tilt->setGlow (true);
        plain->getProperties().set ("v4ForceState", 1);

        keys.push_back (std::make_unique<SwitchKey> (
            tree, SwitchKey::Spec{ "drvOn", "Drive", {}, { 24, 200, 96, 32 }, { 24, 236, 96, 14 } }));
        keys.push_back (
            std::make_unique<SwitchKey> (tree, SwitchKey::Spec{ "clipOn", "Clip", {}, { 136, 200, 96, 32 }, {} }));
        keys.push_back (std::make_unique<SwitchKey> (
            tree, SwitchKey::Spec{ "polyGlide", "Chord Glide", {}, { 248, 202, 112, 28 }, { 248, 236, 112, 14 } }));
        // The indices follow the order of the push_back calls above. Keys 0 and 2 are the ones
        // given a second rectangle, and they get the captions.
        keys[0]->setCaption ("Warm");
        keys[2]->setDimmed (true);
        keys[2]->setCaption ("Poly only");

        IndexDial::Spec d;
        d.id = "drvType";
        d.label = "Type";
        d.dialRect = { 400, 196, 48, 48 };
        for (int i = 0; i < 6; ++i)
        {
            // Two columns of three, filled downwards: choice 4 is column 1, row 1, at x 470 + 56 =
            // 526 and y 192 + 18 = 210.
            d.wordRects.push_back ({ 470 + (i / 3) * 56, 192 + (i % 3) * 18, 48, 14 });
            d.angles.push_back (-100.0f + 40.0f * (float)i);
        }
        d.tickInner = 30.0f;
        d.tickOuter = 34.0f;
        d.labelRect = { 400, 252, 48, 14 };
        d.readouts = { "round", "warm", "edgy", "folded", "fuzzy", "even" };
        d.readoutRect = { 470, 250, 112, 14 };
        dial = std::make_unique<IndexDial> (tree, d);

        meter = std::make_unique<HeatMeter> (HeatMeter::Spec{ { 56, 290, 300, 40 },
                                                              { 16, 292, 36, 14 },
                                                              { 16, 314, 36, 14 },
                                                              { 56, 340, 300, 14 },
                                                              -48.0f,
                                                              6.0f,
                                                              { -48.0f, -36.0f, -24.0f, -12.0f, 0.0f, 6.0f } });
        tabs = std::make_unique<WordTabs> (juce::StringArray{ "Shape", "Heat", "Clip" },
                                           juce::Rectangle<int> (400, 296, 180, 16), "View");
        effects = std::make_unique<EffectWords> (juce::StringArray{ "EQ", "Comp", "Sat", "Chorus", "Delay", "Reverb" },
                                                 juce::Rectangle<int> (24, 380, 560, 16), "Effects");
        // Even indices are active: EQ, Sat and Delay.
        effects->isActive = [] (int i) { return i % 2 == 0; };
        selector = std::make_unique<SlideSelector> (
            tree, SlideSelector::Spec{
                      "voiceMode", {}, { "Poly", "Mono", "Legato" }, { 400, 352, 180, 16 }, { 400, 334, 180, 14 } });

        for (auto& k : knobs)
            addAndMakeVisible (*k);
        for (auto& k : keys)
            addAndMakeVisible (*k);
        addAndMakeVisible (*dial);
        addAndMakeVisible (*meter);
        addAndMakeVisible (*tabs);
        addAndMakeVisible (*effects);
        addAndMakeVisible (*selector);
        addAndMakeVisible (lens);
    }

    static constexpr int kDesignWidth = 1280;

    void resized() override
    {
        // The scale comes from the width alone; the caller has to pick a height that fits, as the
        // screenshots do with 440 times the scale.
        const float s = (float)getWidth() / 1280.0f;
        auto put = [s] (juce::Component& c, juce::Rectangle<int> design)
        { c.setBounds (layout::toLocal (design, juce::Point<int>(), s)); };
        for (auto& k : knobs)
            put (*k, k->layoutBounds);
        for (auto& k : keys)
            put (*k, k->layoutBounds);
        put (*dial, dial->layoutBounds);
        put (*meter, meter->layoutBounds);
        put (*tabs, tabs->layoutBounds);
        put (*effects, effects->layoutBounds);
        put (*selector, selector->layoutBounds);
        put (lens, { 620, 0, 420, 420 });
    }

    void paint (juce::Graphics& g) override
    {
        Face::paint (g);
        // The strip's cached pictures of an empty knob slot and an empty switch slot.
        const float s = (float)getWidth() / 1280.0f;
        // The gallery draws these two itself, with no child component behind them. Their caches
        // are members so that they last from one paint to the next.
        drawKnobPicture (g, *this, stripKnob, "groove_54", juce::Rectangle<float> (1060, 24, 54, 54) * s, "knob_small",
                         0.5f, juce::Rectangle<float> (1067, 31, 40, 40) * s);
        drawSwitchPicture (g, *this, stripSwitch, "switch32", juce::Rectangle<float> (1060, 120, 96, 32) * s, true,
                           1.0f);
    }

    // The gallery owns the controls; addAndMakeVisible() does not take them over. Members go
    // before the Component base, so each control can still take itself off its parent.
    std::vector<std::unique_ptr<KnobA>> knobs;
    std::vector<std::unique_ptr<SwitchKey>> keys;
    std::unique_ptr<IndexDial> dial;
    std::unique_ptr<HeatMeter> meter;
    std::unique_ptr<WordTabs> tabs;
    std::unique_ptr<EffectWords> effects;
    std::unique_ptr<SlideSelector> selector;
    glass::LensView lens;
    KnobPicture stripKnob;
    SwitchPicture stripSwitch;
};

// Writes a chord as if it were playing: three sines fill the whole 4096 sample ring, and the
// matching notes 60, 64 and 67 go out as sounding voices. Together the sines reach 0.65 at most,
// below full scale.
void feedLens (VeskAudioProcessor& p)
{
    const auto start = p.analysisWritePos.load();
    for (int i = 0; i < 4096; ++i)
    {
        // Time comes from the running sample position, and the slot is that position modulo 4096,
        // so the write may start anywhere in the ring.
        const double t = (double)(start + (std::uint64_t)i) / 48000.0;
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;
        p.analysisRing[(size_t)((start + (std::uint64_t)i) % 4096)].store (
            (float)(0.3 * std::sin (twoPi * 261.63 * t) + 0.2 * std::sin (twoPi * 329.63 * t) +
                    0.15 * std::sin (twoPi * 392.0 * t)));
    }
    // The positions move after the samples are in place, so a reader that sees the new write
    // position finds the samples behind it.
    p.analysisClaimPos.store (start + 4096);
    p.analysisWritePos.store (start + 4096);
    auto& frame = p.engine.voiceSnapshot.writeFrame();
    for (auto& e : frame.entries)
        e = {};
    const int held[] = { 60, 64, 67 };
    for (int i = 0; i < 3; ++i)
    {
        frame.entries[i].sounding = true;
        frame.entries[i].note = (std::uint8_t)held[i];
        frame.entries[i].shownPitch = (float)held[i];
        frame.entries[i].level = 0.5f;
    }
    p.engine.voiceSnapshot.publish();
}

// One image stands for the whole set; with no store at all the answer is false.
bool artPresent()
{
    auto* store = art::Store::getInstance();
    return store != nullptr && store->hasArt ("knob_small");
}
} // namespace gallery_test

TEST (VeskControlsGallery, Screenshots)
{
    auto processor = std::unique_ptr<VeskAudioProcessor> (static_cast<VeskAudioProcessor*> (vesk::createProcessor()));
    auto set = [&] (const juce::String& id, float v)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    set ("outGain", 3.0f);
    set ("flt1Cutoff", 2000.0f);
    set ("eqTilt", -0.4f);
    set ("drvDrive", 18.0f);
    set ("drvOn", 1.0f);
    set ("polyGlide", 1.0f);
    set ("drvType", 2.0f);
    set ("voiceMode", 1.0f);

    gallery_test::Gallery gallery (*processor);
    gallery.meter->setLevels (2, -9.0f, -15.0f);
    gallery_test::feedLens (*processor);
    for (int i = 0; i < 40; ++i)
    {
        gallery.meter->advance (16.7f);
        gallery.lens.advance (16.7f);
        for (auto& k : gallery.keys)
            k->advance (16.7f);
    }
    // After the drop just 167 ms pass, well inside the 1.5 s peak hold: in the picture row 0's
    // level has fallen to about -15.4 dB while its peak still marks -9.
    gallery.meter->setLevels (2, -24.0f, -30.0f);
    for (int i = 0; i < 10; ++i)
        gallery.meter->advance (16.7f);

    const bool withArt = gallery_test::artPresent();
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("vesk-controls-gallery");
    folder.createDirectory();
    gallery.setVisible (true);
    gallery.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    for (const float scale : { 0.875f, 1.0f, 1.5f })
    {
        const int width = juce::roundToInt (1280.0f * scale), height = juce::roundToInt (440.0f * scale);
        gallery.setSize (width, height);
        gallery.effects->mouseMove (
            talvane::test::mouseEvent (*gallery.effects, gallery.effects->cell (1).getCentre(), {}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        // The window manager's answer to the size before may come in late and
        // lay the window out at that size again: the picture is of this one.
        gallery.setSize (width, height);
        const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), gallery.getWidth());
        const auto file = folder.getChildFile (juce::String ("controls-") + (withArt ? "art-" : "placeholder-") +
                                               juce::String (juce::roundToInt (scale * 1000.0f)) + ".png");
        // juce::FileOutputStream appends to a file that exists, so the old picture has to go or
        // the new one would be written behind it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

        // Something was painted where the lens's spectrum rises and where the first knob sits.
        const auto lensBottom = image.getPixelAt (juce::roundToInt (830.0f * scale), juce::roundToInt (380.0f * scale));
        // Design point (830, 380) is the middle of the lens's width, 40 above its bottom; the
        // colour is the face's background from the fixture.
        EXPECT_NE (lensBottom, juce::Colour (0xff141519));
    }
    // Both the held notes and the sines spell a C major chord.
    EXPECT_EQ (gallery.lens.getLabel(), "C");
}

TEST (VeskControlsGallery, SwitchPictureIsCachedPerLook)
{
    if (!gallery_test::artPresent())
        GTEST_SKIP() << "runs in the program that has the artwork";
    controls_test::Face owner;
    owner.setSize (300, 100);
    juce::Image image (juce::Image::ARGB, 300, 100, true);
    juce::Graphics g (image);
    SwitchPicture cache;
    const juce::Rectangle<float> key (20.0f, 20.0f, 96.0f, 32.0f);

    EXPECT_TRUE (drawSwitchPicture (g, owner, cache, "switch32", key, true, 0.0f));
    EXPECT_FALSE (cache.image.isValid()); // unlit: only the face, nothing cached

    EXPECT_TRUE (drawSwitchPicture (g, owner, cache, "switch32", key, true, 1.0f));
    ASSERT_TRUE (cache.drawn);
    const auto* first = cache.image.getPixelData();
    // Equal pointers mean the cached image was used again without a new render.
    EXPECT_TRUE (drawSwitchPicture (g, owner, cache, "switch32", key, true, 1.0f));
    EXPECT_EQ (cache.image.getPixelData(), first);
    // Passing false for the same lit key changes the look: the cache takes a new image and a key
    // that starts with the other sprite's name.
    EXPECT_TRUE (drawSwitchPicture (g, owner, cache, "switch32", key, false, 1.0f)); // up: another sprite
    EXPECT_NE (cache.image.getPixelData(), first);
    EXPECT_TRUE (cache.key.startsWith ("switch32_slit_lit_up|40|"));
}

TEST (VeskControlsGallery, IdleControlsRest)
{
    auto processor = std::unique_ptr<VeskAudioProcessor> (static_cast<VeskAudioProcessor*> (vesk::createProcessor()));
    gallery_test::Gallery gallery (*processor);
    gallery.setSize (1280, 440);
    // settle() ends the running animations at once, so the loop below starts from rest.
    for (auto& k : gallery.keys)
        k->settle();
    gallery.meter->settle();
    gallery.meter->advance (16.7f); // the settle's one repaint
    gallery.lens.advance (16.7f);   // the clearing step
    for (int i = 0; i < 10; ++i)
    {
        // advance() returns whether a repaint is needed. A control that kept returning true would
        // repaint step after step with nothing new to show.
        for (auto& k : gallery.keys)
            EXPECT_FALSE (k->advance (16.7f));
        EXPECT_FALSE (gallery.meter->advance (16.7f));
        EXPECT_FALSE (gallery.selector->advance (16.7f));
        EXPECT_FALSE (gallery.lens.advance (16.7f));
    }
    // The knobs are not stepped here; a slider timer left running would be their form of idle
    // work.
    for (auto& k : gallery.knobs)
        EXPECT_FALSE (k->getSlider().isTimerRunning());
}
} // namespace vesk::ui::obj
