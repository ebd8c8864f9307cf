/*
 * Builds the editor window, routes requests from its controls and decides what is on show. The
 * constructor creates the parts, gives them callbacks that hold a weak reference to the editor,
 * then starts the frame pacer and the timer. Header, rail and library requests come back through
 * those callbacks to showPage, openLibrary and closeLibrary, which call prepareControl (nullptr)
 * to settle a running interaction before they change the view. Pages are owned in `pages`, made by
 * getPage and stacked by installPage. The frame holds plain pointers to the page, library and
 * glass window owned here, so switching and teardown must keep both sides in step.
 */
#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/AnnealPanel.h"
#include "products/vesk/ui/editor/EditorTexts.h"
#include "products/vesk/ui/editor/PageFactory.h"
#include "products/vesk/ui/glass/GlassWindow.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/services/updates/Checker.h"

namespace vesk_editor_shell
{
constexpr int kRefreshMs = 333;
constexpr juce::uint32 kBackground = 0xff141519;

// The lens inside the glass window, when there is one.
vesk::ui::glass::LensView* lensIn (vesk::ui::frame::WindowSlot* window)
{
    // A null window also gives null, since dynamic_cast passes null through, so callers have one
    // test to make.
    auto* glass = dynamic_cast<vesk::ui::glass::GlassWindow*> (window);
    return glass != nullptr ? &glass->getLens() : nullptr;
}
} // namespace vesk_editor_shell

VeskAudioProcessorEditor::VeskAudioProcessorEditor (VeskAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p),
      keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard), tuningTag (p),
      frame (p, keyboard, tuningTag)
{
    using namespace vesk::ui;
    namespace texts = editor::texts;
    lookAndFeel.setAccent (juce::Colour (0xffe8402c), juce::Colour (0xffffede9));
    tuningTag.setTooltip (texts::tuningTooltip);
    tuningTag.startTimer (250);
    tuningTag.refresh();

    // The window opens on Play; the other pages are built when first asked for.
    pages[(size_t)PageId::Play] = editor::makePage (PageId::Play, processor, &frame.macroRow);

    libraryView = std::make_unique<library::LibraryView> (processor);
    anneal = std::make_unique<AnnealPanel> (processor);
    updateChecker = talvane::updates::Checker::getShared();

    if (auto* faces = type::Faces::getInstance())
        if (auto face = faces->regularTypeface())
            lookAndFeel.setDefaultSansSerifTypeface (face);
    setLookAndFeel (&lookAndFeel);

    // The strip's controls take their scale from the frame's width when they
    // are placed: the frame has the design size before anything is installed.
    frame.setBounds (0, 0, 1280, 860);
    addAndMakeVisible (frame);

    auto window = std::make_unique<glass::GlassWindow> (processor);
    // Clicks on the glass window itself fall through to what lies behind it, while its child
    // components still receive theirs.
    window->setInterceptsMouseClicks (false, true);
    window->setOpaque (false);
    // The lens is reached before the move because the member keeps the window as a plain
    // WindowSlot; later access goes through lensIn.
    window->getLens().setVisible (true);
    glassWindow = std::move (window);
    frame.windowSlot = glassWindow.get();
    frame.addAndMakeVisible (*glassWindow);
    glassWindow->toBehind (&frame.sill);
    frame.layoutPlate();

    frame.keyBed.glow.snapshotSource = &processor.engine.voiceSnapshot;

    // installPage may stack the page against the glass window, so the window must already be a
    // child of the frame.
    installPage ((int)PageId::Play);

    // The callbacks are stored in other objects and may run code that deletes the editor, so each
    // tests the weak reference before it touches a member.
    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    frame.rail.onPageChosen = [weak] (frame::PageId page)
    {
        if (weak != nullptr)
            weak->showPage ((int)page);
    };

    performance = std::make_unique<editor::PerformanceControls> (processor, frame.sill, frame.macroRow, frame.outCheek);
    performance->install();
    // A copy taken once: controls added to the performance object's list after this point would
    // not reach the editor's own list. The pointers own nothing.
    animatedControls = performance->animatedControls;

    auto& header = frame.header;
    header.rocker.onStepRequest = [weak] (int step)
    {
        if (weak != nullptr)
            weak->stepSound (step);
    };
    header.title.onClick = [weak]
    {
        if (weak != nullptr)
            weak->openLibrary();
    };
    header.saveKey.onClick = [weak]
    {
        if (weak == nullptr)
            return;
        if (!weak->isLibraryShowing())
            weak->openLibrary();
        // Both tests are repeated because openLibrary may have been refused, which leaves the
        // library hidden and its name field out of reach.
        if (weak != nullptr && weak->isLibraryShowing())
            weak->libraryView->focusSaveName();
    };
    header.libraryKey.onClick = [weak]
    {
        if (weak == nullptr)
            return;
        if (weak->isLibraryShowing())
            weak->closeLibrary();
        else
            weak->openLibrary();
    };
    header.optionsKey.onClick = [weak]
    {
        if (weak != nullptr)
            weak->showOptionsMenu();
    };
    keyboard.onOctaveChanged = [weak]
    {
        if (weak == nullptr)
            return;
        weak->frame.octaveCheek.layout();
        weak->frame.octaveCheek.repaint();
        weak->frame.keyBed.repaint();
    };
    keyboard.setTooltip (texts::keyboardTooltip);

    // The frame borrows the library, which the editor owns, and is laid out a second time now that
    // it has it.
    frame.libraryView = libraryView.get();
    frame.addChildComponent (*libraryView);
    frame.layoutPlate();
    libraryView->onSoundChanged = [weak]
    {
        if (weak == nullptr)
            return;
        weak->refreshSoundTitle();
        weak->refreshPerformanceCaptions();
        if (auto* play = weak->builtPage ((int)PageId::Play))
            play->refresh();
    };
    libraryView->onCloseRequest = [weak]
    {
        if (weak != nullptr)
            weak->closeLibrary();
    };

    soundTitle = std::make_unique<editor::SoundTitle> (processor, header.title, *this, *this);
    soundTitle->library = libraryView.get();
    soundTitle->onRefreshed = [weak]
    {
        if (weak != nullptr)
            weak->frame.macroRow.refresh();
    };

    addChildComponent (*anneal);

    // The limits follow the fixed ratio set below: at 1280:860 a width of 1920 gives a height of
    // 1290, and 1120 gives 752.5.
    constrainer.setSizeLimits (1120, 752, 1920, 1290);
    setConstrainer (&constrainer);
    setResizable (true, true);
    // setSize calls resized() at once, so the frame and the Anneal panel must exist by now to get
    // their bounds.
    setSize (1280, 860);
    constrainer.setFixedAspectRatio (1280.0 / 860.0);

    buildShortcuts();
    setWantsKeyboardFocus (true);

    // showPage does nothing when asked for the current page, so a different index is set first.
    // Motion is not built yet, so builtPage gives null and no page is hidden.
    currentPage = (int)PageId::Motion;
    showPage ((int)PageId::Play);
    refreshSoundTitle();

    pacer.isActive = [weak] { return weak != nullptr && vantor4::ui::isShowingOnScreen (*weak); };
    pacer.onFrame = [weak] (float ms)
    {
        if (weak != nullptr)
            weak->onFrame (ms);
    };
    pacer.hasNews = [weak] { return weak != nullptr && weak->frameHasNews(); };
    // The on-screen keyboard looks at the key state with the frames: held notes are news.
    pacer.onRestingChanged = [weak] (bool resting)
    {
        if (weak != nullptr)
            weak->keyboard.setWatchingKeys (!resting);
    };
    pacer.start();
    startTimer (vesk_editor_shell::kRefreshMs);
}

VeskAudioProcessorEditor::~VeskAudioProcessorEditor()
{
    // Weak references still resolve while this body runs, so the null tests inside the callbacks
    // would not hold back a late frame. Clearing the functions does, before the parts they reach
    // are destroyed.
    pacer.onFrame = nullptr;
    pacer.isActive = nullptr;
    pacer.hasNews = nullptr;
    pacer.onRestingChanged = nullptr;
    stopTimer();
    // Every control ends its gesture; no later claim succeeds.
    prepareControl (nullptr);
    // From here on getPage hands out pages that exist but builds no new ones. The flag is set
    // after the claim above, which still needs to go through.
    closing = true;
    dropTypedNotes();
    // The look and feel is a member of this editor, and JUCE requires that no component still uses
    // one when it is destroyed.
    setLookAndFeel (nullptr);
    // The sound title holds a plain pointer to the library, so it goes before the library does.
    soundTitle.reset();
    shortcutSheet.reset();
    anneal.reset();
    libraryView.reset();
    frame.libraryView = nullptr;
    // The frame is a member and outlives this body, so its borrowed pointers are cleared before
    // the window and the pages are deleted.
    frame.currentPage = nullptr;
    frame.windowSlot = nullptr;
    glassWindow.reset();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        it->reset();
    frame.keyBed.glow.snapshotSource = nullptr;
}

vesk::ui::frame::PagePlate* VeskAudioProcessorEditor::builtPage (int page) const
{
    return page >= 0 && page < vesk::ui::frame::pageCount ? pages[(size_t)page].get() : nullptr;
}

vesk::ui::frame::PagePlate* VeskAudioProcessorEditor::getPage (int page)
{
    if (page < 0 || page >= vesk::ui::frame::pageCount)
        return nullptr;
    if (pages[(size_t)page] == nullptr && !closing)
    {
        // Stored before installPage runs, because that reads the page back from the array. The
        // page is added hidden, and showPage makes it visible.
        pages[(size_t)page] = vesk::ui::editor::makePage ((PageId)page, processor, &frame.macroRow);
        installPage (page);
    }
    return pages[(size_t)page].get();
}

// Needs a page already built at this index, and the glass window in place for pages that come
// before Motion.
void VeskAudioProcessorEditor::installPage (int index)
{
    auto& page = *pages[(size_t)index];
    frame.addChildComponent (page);
    // The stacking the pages always had: in their order under the sill, the
    // glass window between Motion and the others.
    juce::Component* above = &frame.sill;
    // Pages can be built in any order, so a new one goes behind the nearest built page after it.
    // If pages 0, 1 and 3 all precede Motion and 0 and 3 exist, page 1 goes behind 3, which keeps
    // it in front of 0. With no such neighbour it goes right behind the glass window.
    if (index < (int)PageId::Motion)
    {
        above = glassWindow.get();
        for (int next = index + 1; next < (int)PageId::Motion; ++next)
            if (pages[(size_t)next] != nullptr)
            {
                above = pages[(size_t)next].get();
                break;
            }
    }
    page.toBehind (above);

    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    page.onGlassChanged = [weak]
    {
        if (weak != nullptr)
            weak->mountPageGlass();
    };
    // A page built late catches up with the glow state the others were last given; the optional is
    // empty until a state has been passed on.
    if (pageGlow.has_value())
        page.setGlow (*pageGlow);
}

bool VeskAudioProcessorEditor::isLibraryShowing() const
{
    return libraryView != nullptr && libraryView->isVisible();
}

bool VeskAudioProcessorEditor::isAnnealShowing() const
{
    return anneal != nullptr && anneal->isVisible();
}

bool VeskAudioProcessorEditor::isSheetShowing() const
{
    return shortcutSheet != nullptr && shortcutSheet->isVisible();
}

void VeskAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (vesk_editor_shell::kBackground));
}

void VeskAudioProcessorEditor::resized()
{
    // A resize that arrives while a claim runs is laid out when it ends.
    if (!prepareControl (nullptr))
    {
        layoutPending = true;
        return;
    }
    layoutWindow();
}

void VeskAudioProcessorEditor::layoutWindow()
{
    layoutPending = false;
    frame.setBounds (getLocalBounds());
    if (anneal != nullptr)
        anneal->setBounds (getLocalBounds());
}

void VeskAudioProcessorEditor::showPage (int p)
{
    const int index = juce::jlimit (0, vesk::ui::frame::pageCount - 1, p);
    // Comes before the same-page test, so choosing the current page while the library is open
    // still uncovers that page.
    if (isLibraryShowing())
        closeLibrary();
    // Choosing the current page again returns before prepareControl and interrupts nothing. If the
    // claim is refused the old page stays, though the library is closed by then.
    if (index == currentPage || !prepareControl (nullptr))
        return;

    auto* oldPage = builtPage (currentPage);
    auto* newPage = getPage (index);
    // Changed before pageHidden, so that if the old page reports a glass change while hiding,
    // mountPageGlass picks the new page's view.
    currentPage = index;
    if (oldPage != nullptr && oldPage != newPage)
    {
        oldPage->pageHidden();
        oldPage->setVisible (false);
    }

    frame.currentPageIndex = index;
    frame.currentPage = newPage;
    if (frame.rail.selected != index)
    {
        frame.rail.selected = index;
        frame.rail.repaint();
    }
    if (glassWindow != nullptr)
        glassWindow->setPage (index, newPage != nullptr && newPage->wantsShortWindow());
    frame.layoutPlate();
    if (newPage != nullptr && !newPage->isVisible())
    {
        newPage->setVisible (true);
        newPage->refresh();
    }
    mountPageGlass();
    refreshLowKeepMark();
}

// Runs after a page switch and whenever a page reports a glass change. A page without a glass view
// yields null, which is mounted like any other so the previous page's view does not remain. An
// unchanged view returns early, without a remount or repaint.
void VeskAudioProcessorEditor::mountPageGlass()
{
    auto* lens = vesk_editor_shell::lensIn (glassWindow.get());
    if (lens == nullptr)
        return;
    auto* page = builtPage (currentPage);
    auto* view = page != nullptr ? page->glassView() : nullptr;
    if (view == lens->getGlassView())
        return;
    lens->mountGlassView (view);
    lens->repaint();
}

void VeskAudioProcessorEditor::openLibrary()
{
    if (!prepareControl (nullptr))
        return;
    frame.libraryOpen = true;
    libraryView->setVisible (true);
    libraryView->toFront (false);
    // The page is hidden but stays current and gets no pageHidden call, so closeLibrary can show
    // the same page again.
    if (auto* page = builtPage (currentPage))
        page->setVisible (false);
    frame.layoutPlate();
    setLibraryKeyLit (true);
    if (glassWindow != nullptr)
        glassWindow->setLibraryOpen (true);
    libraryView->open (true);
}

void VeskAudioProcessorEditor::closeLibrary()
{
    if (!isLibraryShowing())
        return;
    // The result is not tested: opening can be refused, but closing goes ahead either way.
    prepareControl (nullptr);
    frame.libraryOpen = false;
    libraryView->setVisible (false);
    if (auto* page = builtPage (currentPage))
        page->setVisible (true);
    frame.layoutPlate();
    setLibraryKeyLit (false);
    if (glassWindow != nullptr)
        glassWindow->setLibraryOpen (false);
    // With the library hidden, the editor takes the focus back so that its key handlers receive
    // keys, unless a text field has it.
    if (!textFieldHasFocus())
        grabKeyboardFocus();
}

void VeskAudioProcessorEditor::openAnneal()
{
    // beforeTyping is asked first; if it declines, prepareControl is not called and running
    // gestures are left alone.
    if (!beforeTyping() || !prepareControl (nullptr))
        return;
    anneal->setVisible (true);
    anneal->toFront (false);
}

// Without a checker the defaults stand: no update and an empty version text. `dismissed` can be
// true only together with `available`.
VeskAudioProcessorEditor::UpdateState VeskAudioProcessorEditor::currentUpdateState() const
{
    UpdateState state;
    if (updateChecker == nullptr)
        return state;
    state.available = updateChecker->isUpdateAvailable();
    state.dismissed = state.available && updateChecker->isLatestDismissed();
    state.latest = updateChecker->getInfo().latest;
    return state;
}

bool VeskAudioProcessorEditor::textFieldHasFocus() const
{
    // JUCE keeps one focused component for the whole process, so a text editor outside this window
    // counts too.
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

void VeskAudioProcessorEditor::setLibraryKeyLit (bool lit)
{
    auto& key = frame.header.libraryKey;
    if (key.lit == lit)
        return;
    key.lit = lit;
    key.repaint();
}

void VeskAudioProcessorEditor::stepSound (int delta)
{
    // The sound title is created late in the constructor and released early in the destructor, so
    // calls outside that span do nothing.
    if (soundTitle != nullptr)
        soundTitle->step (delta);
}

void VeskAudioProcessorEditor::refreshSoundTitle()
{
    if (soundTitle != nullptr)
        soundTitle->refresh();
}

void VeskAudioProcessorEditor::refreshPerformanceCaptions()
{
    if (performance != nullptr)
        performance->refreshCaptions();
}

juce::AudioProcessorEditor* vesk::makeEditor (VeskAudioProcessor& processor)
{
    // The caller takes ownership of the new editor.
    return new VeskAudioProcessorEditor (processor);
}
