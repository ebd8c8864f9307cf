#include "EditorFixture.h"

#include "products/brisund/ui/EditorTheme.h"
#include "tests/shared/ui/UiTestSupport.h"
#include "tests/support/RecordingRenderers.h"
#include "tests/support/ShowingProbe.h"

using namespace mbcui;

TEST_F (EditorFixture, WindowSizeLimitsAndAccessibleText)
{
    // A new window is laid out at its default size only: one backdrop drawn.
    EXPECT_EQ (editor->getBackdrop().renders, 1);
    EXPECT_EQ (editor->getWidth(), 1120);
    EXPECT_EQ (editor->getHeight(), 800);
    EXPECT_TRUE (editor->isResizable());
    auto* c = editor->getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getMinimumWidth(), 924);
    EXPECT_EQ (c->getMinimumHeight(), 660);
    EXPECT_EQ (c->getMaximumWidth(), 1680);
    EXPECT_EQ (c->getMaximumHeight(), 1200);

    EXPECT_EQ (editor->getTitle(), "Brisund Multiband Compressor");
    EXPECT_EQ (editor->getDescription(), "6-band multiband compressor with a dual-stage Brisunds Engine");
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
    EXPECT_EQ (display().getTitle(), "Spectrum and crossover display");
}

TEST_F (EditorFixture, ControlsSitWhereTheLayoutPutsThemAtEverySize)
{
    for (const auto size : { juce::Point<int> (1120, 800), juce::Point<int> (924, 660), juce::Point<int> (1680, 1200) })
    {
        editor->setSize (size.x, size.y);
        const auto l = computeEditorLayout (size.x, size.y);
        const auto bar = computeBandBarLayout (l.bandBar, l.c);
        SCOPED_TRACE (size.toString());
        EXPECT_EQ (presetBox().getBounds(), l.presetBox);
        EXPECT_EQ (button ("LINK ALL").getBounds(), l.linkAll);
        EXPECT_EQ (display().getBounds(), l.display);
        EXPECT_EQ (knobCaptioned ("MIX").getBounds(), l.mix);
        EXPECT_EQ (knobCaptioned ("IN DRIVE").getBounds(), l.inDrive);
        EXPECT_EQ (bandKnob (0, BandControls::threshold).getBounds(), bar.knobs[0]);
        EXPECT_EQ (editor->bandControls (0).mute.getBounds(), bar.mute);
        EXPECT_FLOAT_EQ (bandKnob (0, BandControls::ratio).getUiScale(), l.knobScale);
        EXPECT_FLOAT_EQ (display().plot().x0, (float)l.displayLeftMargin);
        EXPECT_FLOAT_EQ (display().plot().height, (float)(l.display.getHeight() - l.displayBottomMargin - 18));
    }
}

TEST_F (EditorFixture, PresetBoxFollowsHostProgramsAndRestores)
{
    frame();
    EXPECT_EQ (presetBox().getSelectedId(), 0);
    EXPECT_EQ (presetBox().getText(), "");
    EXPECT_EQ (presetBox().getTextWhenNothingSelected(), "PRESETS");
    EXPECT_EQ (presetBox().getNumItems(), processor->getNumPrograms());

    processor->setCurrentProgram (3);
    frame();
    EXPECT_EQ (presetBox().getSelectedId(), 4);
    EXPECT_EQ (presetBox().getText(), processor->getProgramName (3));

    // A restore that names a factory preset shows it, "Default" included.
    juce::MemoryBlock showingDefault;
    {
        MultibandCompressAudioProcessor other;
        other.setCurrentProgram (0);
        other.getStateInformation (showingDefault);
    }
    processor->setStateInformation (showingDefault.getData(), (int)showingDefault.getSize());
    frame();
    EXPECT_EQ (presetBox().getText(), "Default");

    // One that names none selects the current program's item, or shows "PRESETS" for program 0.
    juce::MemoryBlock showingNone;
    MultibandCompressAudioProcessor().getStateInformation (showingNone);
    processor->setStateInformation (showingNone.getData(), (int)showingNone.getSize());
    frame();
    EXPECT_EQ (presetBox().getSelectedId(), 4);
    processor->setCurrentProgram (0);
    frame();
    processor->setStateInformation (showingNone.getData(), (int)showingNone.getSize());
    frame();
    EXPECT_EQ (presetBox().getSelectedId(), 0);
    EXPECT_EQ (presetBox().getText(), "");
}

TEST_F (EditorFixture, LinkAllFollowsTheProcessorAfterARestore)
{
    auto& link = button ("LINK ALL");
    EXPECT_FALSE (link.getToggleState());

    juce::MemoryBlock linked;
    {
        MultibandCompressAudioProcessor other;
        other.setLinkAll (true);
        other.getStateInformation (linked);
    }
    processor->setStateInformation (linked.getData(), (int)linked.getSize());
    frame();
    EXPECT_TRUE (link.getToggleState());

    link.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (processor->linkAll.load());
    frame();
    EXPECT_FALSE (link.getToggleState());
}

TEST_F (EditorFixture, ClosingWithOpenEditsCommitsNothingAndLeavesNoGesture)
{
    vantor4::test::FakeClock clock;
    vantor4::test::GestureRecorder ratio (parameter ("band1_ratio"), clock);
    vantor4::test::GestureRecorder crossover (parameter ("xover2"), clock);

    auto& knob = bandKnob (0, BandControls::threshold);
    knob.getReadout()->beginEditing();
    knob.getReadout()->getEditor().setText ("-3", false);

    auto& ratioSlider = bandKnob (0, BandControls::ratio).getSlider();
    ratioSlider.mouseWheelMove (mouse (ratioSlider, { 10.0f, 10.0f }, {}, 1000), notch());
    display().mouseWheelMove (mouse (display(), { display().plot().xOfFrequency (350.0f), 200.0f }, {}, 2000), notch());
    EXPECT_EQ (ratio.count ("begin"), 1);
    EXPECT_EQ (crossover.count ("begin"), 1);

    editor.reset();
    EXPECT_FLOAT_EQ (get ("band1_thresh"), -18.0f);
    EXPECT_EQ (ratio.count ("end"), 1);
    EXPECT_EQ (crossover.count ("end"), 1);
}

TEST_F (EditorFixture, FramesArePacedAndTheRevealLasts520Milliseconds)
{
    EXPECT_DOUBLE_EQ (editor->getMinimumFrameInterval(), 0.0125);
    editor->handleVBlank (100.0);
    EXPECT_NEAR (editor->getLastFrameDelta(), 16.666666f, 1e-3f);
    editor->handleVBlank (100.005); // inside 12.5 ms: ignored
    editor->handleVBlank (100.030);
    EXPECT_NEAR (editor->getLastFrameDelta(), 30.0f, 1e-3f);
    editor->handleVBlank (101.0);
    EXPECT_NEAR (editor->getLastFrameDelta(), 100.0f, 1e-3f);

    // The reveal ran one frame (waiting to running) and then 130 ms; it ends at 520 ms.
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::running);
    EXPECT_NEAR (editor->getReveal().elapsedMs, 130.0f, 1e-3f);
    editor->tickFrame (389.0f);
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::running);
    editor->tickFrame (1.0f);
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::shown);
    EXPECT_FLOAT_EQ (display().getOpacity(), 1.0f);
}

// Whether the window shows is a round trip to the display server: frames ask
// it four times a second, and only whether the editor is visible in between.
TEST_F (EditorFixture, FramesAskWhetherTheWindowShowsFourTimesASecond)
{
    talvane::test::ShowingProbe probe (*editor);
    const auto step = [&] (int frames, float ms) { probe.step (frames, [&] { editor->tickFrame (ms); }); };
    probe.expectFourAsksASecond ([this] { editor->tickFrame (20.0f); });
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::shown);

    // A window that does not show runs no frame until it is asked again.
    probe.shows = false;
    probe.now += 1.0;
    step (5, 7.0f);
    EXPECT_FLOAT_EQ (editor->getLastFrameDelta(), 20.0f) << "no frame ran";
    probe.shows = true;
    probe.now += 0.3;
    step (1, 7.0f);
    EXPECT_FLOAT_EQ (editor->getLastFrameDelta(), 7.0f);

    probe.expectHiddenFramesAskNothing (*editor, [this] { editor->tickFrame (20.0f); });
}

TEST_F (EditorFixture, HidingTheWindowEndsTheRevealAndTheAccentFade)
{
    frame (2);
    editor->selectBand (2);
    ASSERT_EQ (editor->getReveal().state, vantor4::glass::Reveal::running);
    ASSERT_TRUE (editor->getAccentFade().isRunning());
    editor->setVisible (false);
    EXPECT_EQ (editor->getReveal().state, vantor4::glass::Reveal::shown);
    EXPECT_FALSE (editor->getAccentFade().isRunning());
    EXPECT_EQ (editor->getAccentFade().current(), theme::bandColour (2));
}

TEST_F (EditorFixture, TheAccentFadesToTheShownBandsColour)
{
    settle();
    EXPECT_EQ (editor->getAccentFade().current(), theme::bandColour (0));
    editor->selectBand (4);
    EXPECT_TRUE (editor->getAccentFade().isRunning());
    EXPECT_EQ (editor->getAccentFade().target, theme::bandColour (4));
    frame (17);
    EXPECT_FALSE (editor->getAccentFade().isRunning());
    EXPECT_EQ (editor->getAccentFade().current(), theme::bandColour (4));
}

TEST_F (EditorFixture, TheRevealFadesTheFloatingBarWithoutDrawingItAgain)
{
    using Bar = MultibandCompressAudioProcessorEditor::FloatingBar;
    auto* bar = talvane::test::findComponent<Bar> (*editor);
    ASSERT_NE (bar, nullptr);
    const auto paintWindow = [this] { (void)editor->createComponentSnapshot (editor->getLocalBounds()); };

    paintWindow();
    const float first = bar->getAlpha();
    for (int i = 0; i < 40; ++i)
    {
        frame();
        paintWindow();
    }
    ASSERT_LT (first, 1.0f); // the bar faded in over these frames
    ASSERT_EQ (bar->getAlpha(), 1.0f);
    EXPECT_EQ (bar->pictureRenders(), 1);

    editor->setSize (editor->getWidth() + 80, editor->getHeight() + 40);
    paintWindow();
    paintWindow();
    EXPECT_EQ (bar->pictureRenders(), 2);
}

// While the reveal fades the display in, it fills its own panel first: the
// window's backdrop is drawn around it, not under it, on every frame.
TEST_F (EditorFixture, TheRevealDrawsNoBackdropUnderTheFadingDisplay)
{
    struct Renderer : juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
        {
            if (image.getBounds() == window)
            {
                ++backdrops;
                underDisplay = underDisplay || clipRegionIntersects (probe);
            }
            juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
        }
        juce::Rectangle<int> window, probe;
        int backdrops = 0;
        bool underDisplay = false;
    };

    int fadingFrames = 0;
    for (int i = 0; i < 40; ++i)
    {
        frame();
        if (display().getOpacity() <= 0.0f || display().getOpacity() >= 0.996f)
            continue;
        ++fadingFrames;
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        Renderer renderer (image);
        renderer.window = editor->getLocalBounds();
        renderer.probe = display().getBounds().withSizeKeepingCentre (40, 40);
        {
            juce::Graphics g (renderer);
            editor->paint (g);
        }
        SCOPED_TRACE (i);
        EXPECT_GE (renderer.backdrops, 1);
        EXPECT_FALSE (renderer.underDisplay);
    }
    EXPECT_GT (fadingFrames, 3);
}

// Settled, the floating bar draws its picture straight, without an image of
// its own, and the window's opaque parts (the bar's panel, the drive strip,
// the display's backdrop) are copied: the pixels of blending them all.
TEST_F (EditorFixture, TheSettledWindowCopiesItsOpaquePartsWithThePixelsOfBlending)
{
    settle();
    auto* bar = talvane::test::findComponent<MultibandCompressAudioProcessorEditor::FloatingBar> (*editor);
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getAlpha(), 1.0f);
    EXPECT_EQ (bar->getCachedComponentImage(), nullptr);

    const auto paint = [this] (bool plain)
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        // A renderer of its own is handed every image to blend.
        talvane::test::ImageRecordingRenderer blending (image);
        juce::LowLevelGraphicsSoftwareRenderer copying (image);
        juce::Graphics g (plain ? static_cast<juce::LowLevelGraphicsContext&> (copying) : blending);
        editor->paintEntireComponent (g, false);
        return image;
    };
    const auto copied = paint (true), blended = paint (false);
    for (int y = 0; y < copied.getHeight(); ++y)
        for (int x = 0; x < copied.getWidth(); ++x)
            ASSERT_EQ (copied.getPixelAt (x, y), blended.getPixelAt (x, y)) << x << ", " << y;
}

// Each reveal frame moves the window's parts by fractions of a pixel: every
// image is copied by rows (each stage's controls from one picture, drawn
// once), none resampled.
TEST_F (EditorFixture, TheRevealResamplesNoImageAndDrawsEachStageOnce)
{
    const int movingFrames = talvane::test::expectNoImageResampledWhileMoving (
        *editor, 40, [&] { frame(); }, [&] { return editor->getReveal().state != vantor4::glass::Reveal::shown; });
    EXPECT_GT (movingFrames, 25);
    for (int stage = 0; stage < MultibandCompressAudioProcessorEditor::numRevealStages; ++stage)
    {
        EXPECT_EQ (editor->getRevealLayer (stage).pictureRenders(), 1) << stage;
        EXPECT_FALSE (editor->getRevealLayer (stage).isEngaged()) << stage;
    }
}

// The window's backdrop leaves out what the display always covers: through
// the reveal, once settled and across a band's backdrop crossfade, the window
// looks the same whatever that area of the backdrop holds.
TEST_F (EditorFixture, TheBackdropLeftOutUnderTheDisplayNeverShows)
{
    const auto unseen = editor->getBackdrop().unseen;
    ASSERT_TRUE (display().getBounds().contains (unseen));
    ASSERT_GT (unseen.getHeight(), display().getHeight() / 2);

    const auto setPixels = [] (juce::Image image, const juce::Image& from) // `image` shares its pixels
    {
        const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData dest (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < source.height; ++y)
            std::memcpy (dest.getLinePointer (y), source.getLinePointer (y),
                         (size_t)(source.width * source.pixelStride));
    };
    const auto looksTheSame = [&]
    {
        const auto& backdrop = editor->getBackdrop();
        std::vector<std::pair<juce::Image, juce::Image>> kept;
        for (const auto& image : { backdrop.currentImage, backdrop.previousImage })
            if (image.isValid())
                kept.emplace_back (image, image.createCopy());

        const auto painted = [this] { return editor->createComponentSnapshot (editor->getLocalBounds()); };
        const auto before = painted();
        for (auto& [image, copy] : kept)
        {
            auto marked = copy.createCopy();
            juce::Graphics g (marked);
            g.setColour (juce::Colours::magenta);
            g.fillRect (unseen);
            setPixels (image, marked);
        }
        const auto after = painted();
        for (auto& [image, copy] : kept)
            setPixels (image, copy);

        int differing = 0;
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                differing += before.getPixelAt (x, y) == after.getPixelAt (x, y) ? 0 : 1;
        return differing;
    };

    for (int i = 0; i < 45; ++i) // the reveal, then settled
    {
        EXPECT_EQ (looksTheSame(), 0) << "frame " << i;
        frame();
    }
    editor->selectBand (3);
    for (int i = 0; i < 6; ++i) // the backdrops cross-fading
    {
        ASSERT_TRUE (editor->getBackdrop().isCrossfading());
        EXPECT_EQ (looksTheSame(), 0) << "fading frame " << i;
        frame();
    }
}

// The display leaves out what the band bar's copied middle covers: the window
// looks as when the display paints all of itself, also on the first paint
// after a resize (the bar's picture of the old size).
TEST_F (EditorFixture, TheDisplayLeavesOutWhatTheBarsOpaqueMiddleCovers)
{
    settle(); // revealed: the bar at full opacity
    const auto paintWindow = [this] { return editor->createComponentSnapshot (editor->getLocalBounds()); };
    const auto pixelsUnlikeAWholePaint = [this, &paintWindow]
    {
        const auto leftOut = paintWindow();
        const auto handler = display().coveredFromAbove;
        display().coveredFromAbove = nullptr;
        const auto whole = paintWindow();
        display().coveredFromAbove = handler;
        int differing = 0;
        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
                differing += leftOut.getPixelAt (x, y) != whole.getPixelAt (x, y) ? 1 : 0;
        return differing;
    };
    (void)paintWindow();
    editor->setSize (1680, 1200);
    EXPECT_EQ (pixelsUnlikeAWholePaint(), 0);
    EXPECT_EQ (pixelsUnlikeAWholePaint(), 0);

    ASSERT_NE (display().coveredFromAbove, nullptr);
    const auto covered = display().coveredFromAbove();
    const auto bar = computeEditorLayout (1680, 1200).bandBar - display().getPosition();
    EXPECT_TRUE (covered.containsRectangle (bar.reduced (18, 2))) << covered.getBounds().toString();
    EXPECT_TRUE (bar.contains (covered.getBounds())) << covered.getBounds().toString();

    // The display alone leaves the covered pixels as they were.
    juce::Image alone (juce::Image::ARGB, display().getWidth(), display().getHeight(), true);
    {
        juce::Graphics g (alone);
        display().paintEntireComponent (g, false);
    }
    const auto middle = bar.getCentre();
    EXPECT_EQ (alone.getPixelAt (middle.x, middle.y).getARGB(), 0u);
    EXPECT_NE (alone.getPixelAt (middle.x, bar.getY() - 30).getARGB(), 0u);

    editor->setSize (924, 660);
    EXPECT_EQ (pixelsUnlikeAWholePaint(), 0);
}

// The settled window's controls keep their paints: a second paint copies
// them, and the window has the pixels of one drawn without kept paints, also
// after a control repaints for the pointer and after its band bar changes.
TEST_F (EditorFixture, TheControlsKeptPaintsGiveThePixelsOfDrawingThem)
{
    editor->setSize (1680, 1200);
    settle();
    const auto paintWindow = [this]
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        return image;
    };
    std::vector<mbcui::KeptPaint*> kept;
    std::vector<juce::Component*> keeping;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* k = dynamic_cast<mbcui::KeptPaint*> (child->getCachedComponentImage()))
            {
                kept.push_back (k);
                keeping.push_back (child);
            }
            collect (*child);
        }
    };
    collect (*editor);
    ASSERT_GT (kept.size(), 20u);
    const auto unlikeAPlainPaint = [&]
    {
        const auto shown = paintWindow();
        for (auto* c : keeping)
            c->setCachedComponentImage (nullptr);
        const auto plain = paintWindow();
        mbcui::KeptPaint::keep (keeping);
        kept.clear();
        for (auto* c : keeping)
            kept.push_back (dynamic_cast<mbcui::KeptPaint*> (c->getCachedComponentImage()));
        int differing = 0;
        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                differing += shown.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;
        return differing;
    };

    (void)paintWindow();
    (void)paintWindow();
    int copied = 0;
    for (auto* k : kept)
        copied += k->copiedPaints();
    EXPECT_GT (copied, 20);
    EXPECT_EQ (unlikeAPlainPaint(), 0);

    (void)paintWindow(); // kept again
    auto& link = button ("LINK ALL");
    link.setState (juce::Button::buttonOver);
    EXPECT_EQ (unlikeAPlainPaint(), 0);

    (void)paintWindow();
    editor->selectBand (2);
    settle();
    EXPECT_EQ (unlikeAPlainPaint(), 0);
}
