/*
 * Builds the plug-in's window, joins its panels to the processor and keeps them in step with it.
 * The constructor reads the saved size and placement, wires the callbacks, sets up the frame clock
 * and only then sets the size, which runs resized and with it the layout. User actions arrive
 * through the panels' callbacks, while settingsStep polls for changes made elsewhere, such as a
 * band switched off or a new sample rate. The frame clock rests and wakes the timers through
 * setPanelsResting. The selection fields and the processor's atomic soloBand are shared by these
 * paths.
 */
#include "products/trennic/ui/CorlaAudioProcessorEditor.h"

#include "products/trennic/CorlaAudioProcessor.h"
#include "products/trennic/ProductIdentity.h"
#include "products/trennic/ui/OptionsMenu.h"

namespace
{
namespace keys
{
constexpr const char* width = "uiWidth";
constexpr const char* height = "uiHeight";
constexpr const char* revision = "compactViewRevision";
constexpr const char* pinned = "trennicPanelPinned";
constexpr const char* panelX = "trennicPanelX";
constexpr const char* panelY = "trennicPanelY";
} // namespace keys

double positiveOr (double rate, double fallback)
{
    return rate > 0.0 ? rate : fallback;
}
} // namespace

using namespace corla::ui;

// Members are built in the order the class declares them: handles must come before the toolbar,
// graph and control bar that take it, and initialRate before the graph.
CorlaAudioProcessorEditor::CorlaAudioProcessorEditor (CorlaAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), handles (p.apvts),
      initialRate (positiveOr (p.engineSampleRate.load(), 44100.0)), toolbar (p, p.apvts, handles),
      analyser (p.analyserPostFifo, p.analyserPreFifo, positiveOr (p.getSampleRate(), 44100.0)),
      graph (p.apvts, handles, &p.undoManager, initialRate), controlBar (p.apvts, handles, &p.undoManager),
      tooltips (*this),
      updateNotice (trennic::productIdentity.pluginCode, trennic::productIdentity.version, TRENNIC_DOWNLOADS_PAGE),
      frames (*this)
{
    if (&getLookAndFeel() != &lookAndFeel)
        setLookAndFeel (&lookAndFeel);
    // paint fills every pixel: the host's window beneath is not painted under it.
    setOpaque (true);

    auto tree = stateTree();
    // Read before setSize below, because resized writes the window's current size over these same
    // properties.
    const auto size = layout::restoredSize ((int)tree.getProperty (keys::width, layout::defaultWidth),
                                            (int)tree.getProperty (keys::height, layout::defaultHeight),
                                            (int)tree.getProperty (keys::revision, 0));
    // A state without this property passed 0 above; writing 1 now makes the next opening pass 1.
    tree.setProperty (keys::revision, 1, nullptr);

    addAndMakeVisible (toolbar);
    addAndMakeVisible (analyser);
    addAndMakeVisible (graph);
    addAndMakeVisible (controlBar);

    // The placement has to be known before setSize, whose layout passes it on to placePlate.
    panelPinned = (bool)tree.getProperty (keys::pinned, false);
    panelX = layout::readFraction ((double)tree.getProperty (keys::panelX, 0.5), 0.5f);
    panelY = layout::readFraction ((double)tree.getProperty (keys::panelY, 1.0), 1.0f);

    wirePanels();
    fillShortcuts();
    setWantsKeyboardFocus (true);

    selectFirstActiveBand();
    applyDisplaySettings();
    settingsClock.start (200);

    if (auto* prePost = p.apvts.getParameter ("analyzerPrePost"))
    {
        prePostAttachment = std::make_unique<juce::ParameterAttachment> (
            *prePost, [this] (float v) { analyser.setShowPre (v < 0.5f); }, nullptr);
        // The attachment calls back on changes only, so the current value is pushed through once
        // here.
        prePostAttachment->sendInitialUpdate();
    }

    addChildComponent (updateNotice);
    updateNotice.refresh();

    // Frames drive the reveal; the panels' own timers run while the frame
    // clock is awake and pause while it rests.
    frames.isActive = [this] { return vantor4::ui::isShowingOnScreen (*this); };
    frames.hasNews = [this] { return hasNews(); };
    frames.onRestingChanged = [this] (bool resting) { setPanelsResting (resting); };
    frames.onFrame = [this] (float intervalMs)
    {
        frameClock += intervalMs * 0.001;
        // Sampled before the reveal advances, so the frame that finishes the reveal still counts
        // as one that moved.
        const bool revealing = reveal.state != vantor4::glass::Reveal::shown;
        advanceReveal (frameClock);
        frames.frameMoved (revealing);
    };
    analyser.onMotion = [this] { frames.noteMotion(); };
    // The graph polls its parameters on the analyser's 16 ms steps: both rest
    // and wake together. The latency report rides the same wake.
    graph.followClock();
    analyser.rideFrames (&frames);
    toolbar.rideFrames (&frames);
    controlBar.rideFrames (&frames);
    settingsClock.ride (&frames);
    analyser.onClockStep = [this]
    {
        graph.pollParameters();
        processor.latencyPoll.serve();
    };
    // The spectrum is shown at about 30 frames a second (its levels still
    // step every 16 ms).
    analyser.setDisplayEvery (2);
    // The control bar's plate hides the analyser beneath it: a moving trace
    // repaints around it rather than the bar and its knobs on every frame.
    analyser.coveredArea = [this]() -> juce::RectangleList<int>
    {
        // The shift below holds only for siblings without transforms, and a see-through bar hides
        // nothing. In those cases, as during the reveal, the empty list lets the analyser repaint
        // everywhere.
        if (!controlBar.isVisible() || controlBar.getAlpha() < 1.0f || !controlBar.getTransform().isIdentity() ||
            !analyser.getTransform().isIdentity() || controlBar.getParentComponent() != analyser.getParentComponent())
            return {};
        auto covered = controlBar.coveredArea();
        // From the bar's coordinates to the analyser's: with the bar at (300, 500) and the
        // analyser at (0, 50), the area moves by (300, 450).
        covered.offsetAll (controlBar.getPosition() - analyser.getPosition());
        return covered;
    };
    toolbar.onMotion = [this] { frames.noteMotion(); };
    frames.start();

    // Three groups, matching the indices in applyReveal: 0 the toolbar, 1 the analyser with the
    // graph, 2 the control bar. Hidden is applied now so that the first paint does not show the
    // panels settled.
    reveal.count = 3;
    reveal.state = vantor4::glass::Reveal::hidden;
    applyReveal();

    setResizable (true, true);
    // The size before the limits: limits on an empty window lay it out once at
    // the smallest size on the way.
    setSize (size.x, size.y);
    setResizeLimits (layout::minWidth, layout::minHeight, layout::maxWidth, layout::maxHeight);
}

CorlaAudioProcessorEditor::~CorlaAudioProcessorEditor()
{
    // Stopped first, so no settings step runs during the teardown. The look and feel is a member
    // and dies before the base component, so the base must let go of it here.
    settingsClock.stop();
    setLookAndFeel (nullptr);
}

// A ValueTree is a counted reference, so writing to the returned copy changes the processor's
// state. Callers fetch it each time instead of keeping it, since replacing the state puts another
// tree in its place. Writes here pass no undo manager, which keeps window settings out of the undo
// history.
juce::ValueTree CorlaAudioProcessorEditor::stateTree() const
{
    return processor.apvts.state;
}

void CorlaAudioProcessorEditor::wirePanels()
{
    graph.onBandSelected = [this] (int b)
    {
        selectedBand = b;
        // A negative band means the selection was cleared on purpose; the flag stops settingsStep
        // from selecting the first active band again.
        selectionCleared = b < 0;
        controlBar.setBand (b);
    };
    graph.onBandRemoved = [this] (int b)
    {
        // Clears the listened band only if it is the one removed: with band 5 listened to,
        // removing band 2 changes nothing. The exchange overwrites its first argument on failure,
        // hence the local copy.
        int expected = b;
        processor.soloBand.compare_exchange_strong (expected, -1);
    };
    // Keeps the index within the 24 bands; -1 would read band 0.
    graph.dynamicGainDb = [this] (int b) { return processor.engine.getDynamicGainDb (juce::jlimit (0, 23, b)); };
    graph.hasSidechainInput = [this] { return processor.getBusCount (true) > 1; };

    controlBar.setSoloBand = [this] (int b) { processor.soloBand.exchange (b); };
    controlBar.getSoloBand = [this] { return processor.soloBand.load(); };
    controlBar.onContentChanged = [this]
    {
        placeControlBar();
        repaint();
    };
    controlBar.onPlacementTick = [this] { placeControlBar(); };
    controlBar.onDragTo = [this] (juce::Point<int> at) { pinControlBar (at); };
    controlBar.onResetPlacement = [this] { unpinControlBar(); };
    controlBar.onClose = [this]
    {
        selectedBand = -1;
        // Without this flag the next settings step would select a band and bring the closed bar
        // back.
        selectionCleared = true;
        graph.setSelectedBand (-1);
        controlBar.setBand (-1);
    };

    toolbar.onStateReplaced = [this]
    {
        selectFirstActiveBand();
        applyDisplaySettings();
    };
    toolbar.onDisplaySettingsChanged = [this] { applyDisplaySettings(); };
    toolbar.onExtendOptionsMenu = [this] (juce::PopupMenu& menu) { extendOptionsMenu (menu); };
}

layout::Layout CorlaAudioProcessorEditor::computeLayout() const
{
    return layout::computeLayout (getWidth(), getHeight());
}

void CorlaAudioProcessorEditor::resized()
{
    const auto l = computeLayout();
    // The floor keeps the scale above zero even for an empty window.
    const float s = juce::jmax (l.scale, 0.05f);
    lookAndFeel.scale = s;
    toolbar.setScale (s);
    controlBar.setUiScale (s);
    updateNotice.setScale (s);
    toolbar.setBounds (l.toolbar);
    analyser.setBounds (l.content);
    graph.setBounds (l.content);
    // Comes after the graph's bounds are set, because the bar's place depends on the graph's
    // position and its selected node.
    placeControlBar();
    // An empty window must not replace the saved size.
    if (getWidth() >= 1 && getHeight() >= 1)
    {
        auto tree = stateTree();
        tree.setProperty (keys::width, getWidth(), nullptr);
        tree.setProperty (keys::height, getHeight(), nullptr);
    }
    updateNotice.setBounds (UpdateNotice::chipBounds (l.content, s));
}

// Hides the bar when it has no band, otherwise asks placePlate for its bounds. It runs on each
// resize, content change and placement tick, so it has to give a steady result when nothing has
// changed.
void CorlaAudioProcessorEditor::placeControlBar()
{
    if (controlBar.band < 0)
    {
        controlBar.setVisible (false);
        return;
    }
    const auto l = computeLayout();
    if (l.content.getWidth() < 100 || l.content.getHeight() < 100)
        return;
    controlBar.setVisible (true);
    // A bar in use is not moved under the pointer, unless it no longer fits wholly inside the
    // content.
    if (controlBar.isInteracting() && l.content.contains (controlBar.getBounds()))
        return;

    layout::PlateRequest request;
    const int n = graph.getSelectedBand();
    // The node's x measured from the content's left edge; with no selected node only the graph's
    // own offset remains.
    request.nodeX = (float)(graph.getX() - l.content.getX()) + (n >= 0 ? graph.clampedNodePosition (n).x : 0.0f);
    // True while band and content are those of the last placement; a new band or a resize lets the
    // plate move.
    request.stayPut = controlBar.band == placedBand && l.content == placedContent;
    request.currentX = controlBar.getX();
    request.pinned = panelPinned;
    request.pinX = panelX;
    request.pinY = panelY;
    const auto bounds = layout::placePlate (l, request);
    placedBand = controlBar.band;
    placedContent = l.content;
    controlBar.setBounds (bounds);
}

void CorlaAudioProcessorEditor::pinControlBar (juce::Point<int> at)
{
    const auto l = computeLayout();
    const auto pin = layout::pinPlate (l, at, { controlBar.getWidth(), controlBar.getHeight() });
    // The pin is kept as pin.x and pin.y rather than as pixels of the bar, and placeControlBar
    // hands both back to placePlate at later window sizes.
    panelPinned = true;
    panelX = pin.x;
    panelY = pin.y;
    auto tree = stateTree();
    tree.setProperty (keys::pinned, true, nullptr);
    tree.setProperty (keys::panelX, (double)panelX, nullptr);
    tree.setProperty (keys::panelY, (double)panelY, nullptr);
    // Moved directly, since placeControlBar can return early while the bar is in use.
    controlBar.setTopLeftPosition (pin.position);
}

void CorlaAudioProcessorEditor::unpinControlBar()
{
    panelPinned = false;
    // No shown bar has band -1, so stayPut comes out false and the bar is placed afresh instead of
    // staying where it was pinned.
    placedBand = -1;
    stateTree().setProperty (keys::pinned, false, nullptr);
    placeControlBar();
}

// Picks the lowest active band: with 3 and 7 active, 3. With none it selects -1, and the cleared
// flag set to false lets settingsStep select the first band that appears.
void CorlaAudioProcessorEditor::selectFirstActiveBand()
{
    int first = -1;
    for (int b = 0; b < 24 && first < 0; ++b)
        if (isBandActive (handles, b))
            first = b;
    selectedBand = first;
    selectionCleared = false;
    graph.setSelectedBand (first);
    controlBar.setBand (first);
}

void CorlaAudioProcessorEditor::applyDisplaySettings()
{
    const auto tree = stateTree();
    // The clamp keeps a stored index inside the choices: 9 reads as 4.
    const int rangeIndex = juce::jlimit (0, 4, readIndexSetting (tree, display::curveRange, 3));
    const float range = (float)curveRangeChoices[rangeIndex];
    // This runs on every settings step, so the repaint is kept for a real change. The content
    // needs it because the grid is drawn into the cached background at this range.
    if (!juce::approximatelyEqual (range, graph.getRangeDb()))
    {
        graph.setRangeDb (range);
        repaint (computeLayout().content);
    }
    analyser.setRange (juce::jlimit (0, 2, readIndexSetting (tree, display::analyserRange, 1)));
    analyser.setTilt (juce::jlimit (0, 3, readIndexSetting (tree, display::tilt, 2)));
    analyser.setSpeed (juce::jlimit (0, 2, readIndexSetting (tree, display::speed, 1)));
    analyser.setResolution (juce::jlimit (0, 2, readIndexSetting (tree, display::resolution, 1)));
    analyser.setShowBoth (readFlagSetting (tree, display::showBoth));
    analyser.setFrozen (readFlagSetting (tree, display::freeze));
}

void CorlaAudioProcessorEditor::settingsStep()
{
    if (selectedBand >= 0 && !isBandActive (handles, selectedBand))
        selectFirstActiveBand();
    else if (selectedBand < 0 && !selectionCleared && countActiveBands (handles, 24) > 0)
        selectFirstActiveBand();

    int listened = processor.soloBand.load();
    // The exchange acts only if the listened band is still the one just read, so a choice made in
    // between survives.
    if (listened >= 0 && listened < 24 && !isBandActive (handles, listened))
        processor.soloBand.compare_exchange_strong (listened, -1);

    const double engineRate = processor.engineSampleRate.load();
    // The graph follows the engine's rate and the analyser the host's. Both last values start at
    // 0.0, so the first valid rate is passed on.
    if (engineRate > 0.0 && engineRate != lastEngineRate)
    {
        lastEngineRate = engineRate;
        graph.setSampleRate (engineRate);
    }
    const double hostRate = processor.getSampleRate();
    if (hostRate > 0.0 && hostRate != lastHostRate)
    {
        lastHostRate = hostRate;
        analyser.setSampleRate (hostRate);
    }
    toolbar.refresh();
    updateNotice.refresh();
    applyDisplaySettings();
}

void CorlaAudioProcessorEditor::setPanelsResting (bool resting)
{
    if (resting)
        settingsClock.stop();
    else if (!settingsClock.isRunning())
        settingsClock.start (200);
    graph.setResting (resting);
    analyser.setResting (resting);
    toolbar.setResting (resting);
    controlBar.setResting (resting);
}

// Both watches take in the new values as they are asked, so both are called before the results are
// joined; a short-circuit would leave one behind to report late. A processor value shown in the
// window needs an entry here, or its change will not wake a resting window. The setting defaults
// match those in applyDisplaySettings.
bool CorlaAudioProcessorEditor::hasNews()
{
    const auto tree = stateTree();
    const bool parameters = parameterWatch.takeChange();
    const bool shown = published.changed (
        { processor.outputPeakDb.load(), processor.outputRmsDb.load(), (double)processor.soloBand.load(),
          processor.engineSampleRate.load(), processor.getSampleRate(), processor.isSlotA() ? 1.0 : 0.0,
          (double)processor.getPresetName().hashCode64(), (double)readIndexSetting (tree, display::curveRange, 3),
          (double)readIndexSetting (tree, display::analyserRange, 1), (double)readIndexSetting (tree, display::tilt, 2),
          (double)readIndexSetting (tree, display::speed, 1), (double)readIndexSetting (tree, display::resolution, 1),
          readFlagSetting (tree, display::showBoth) ? 1.0 : 0.0, readFlagSetting (tree, display::freeze) ? 1.0 : 0.0 });
    return parameters || shown || analyser.hasFramesWaiting();
}

void CorlaAudioProcessorEditor::visibilityChanged()
{
    renderer.applyTo (*this);
    if (!isVisible())
    {
        // A drag under way when the window hides may never get its mouse-up, so it is ended here.
        graph.cancelInteraction();
        controlBar.cancelInteractions();
    }
}

void CorlaAudioProcessorEditor::parentHierarchyChanged()
{
    renderer.applyTo (*this);
}
