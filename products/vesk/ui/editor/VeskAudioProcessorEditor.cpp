#include "products/vesk/ui/editor/VeskAudioProcessorEditor.h"

#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/AnnealPanel.h"
#include "products/vesk/ui/editor/PageFactory.h"
#include "products/vesk/ui/glass/LensView.h"
#include "products/vesk/ui/library/LibraryView.h"
#include "products/vesk/ui/type/Faces.h"
#include "shared/services/updates/Checker.h"

namespace vesk_editor_shell
{
constexpr int kRefreshMs = 333;
constexpr juce::uint32 kBackground = 0xff141519;

// The lens inside the glass window, when the window holds one.
vesk::ui::glass::LensView* lensIn (juce::Component* window)
{
    if (window == nullptr)
        return nullptr;
    for (auto* child : window->getChildren())
        if (auto* lens = dynamic_cast<vesk::ui::glass::LensView*> (child))
            return lens;
    return nullptr;
}
} // namespace vesk_editor_shell

VeskAudioProcessorEditor::VeskAudioProcessorEditor (VeskAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), frame (p)
{
    using namespace vesk::ui;
    lookAndFeel.setAccent (juce::Colour (0xffe8402c), juce::Colour (0xffffede9));

    for (const auto id : editor::pageBuildOrder)
        pages[(size_t)id] = editor::makePage (id, processor, nullptr);

    libraryView = std::make_unique<library::LibraryView> (processor);
    anneal = std::make_unique<AnnealPanel> (processor);
    updateChecker = talvane::updates::Checker::getShared();

    if (auto* faces = type::Faces::getInstance())
        if (auto face = faces->regularTypeface())
            lookAndFeel.setDefaultSansSerifTypeface (face);
    setLookAndFeel (&lookAndFeel);

    addAndMakeVisible (frame);

    // The glass window slot stays empty until the glass window is built.
    if (glassWindow != nullptr)
    {
        frame.addAndMakeVisible (*glassWindow);
        frame.windowSlot = glassWindow.get();
    }
    frame.layoutPlate();

    const juce::WeakReference<VeskAudioProcessorEditor> weak (this);
    for (auto& page : pages)
    {
        if (page == nullptr)
            continue;
        frame.addChildComponent (*page);
        if (glassWindow != nullptr)
            glassWindow->toBehind (page.get());
        page->onGlassChanged = [weak]
        {
            if (weak != nullptr)
                weak->mountPageGlass();
        };
    }

    frame.libraryView = libraryView.get();
    frame.addChildComponent (*libraryView);
    frame.layoutPlate();
    libraryView->onSoundChanged = [weak]
    {
        if (weak == nullptr)
            return;
        weak->refreshSoundTitle();
        weak->refreshPerformanceCaptions();
        if (auto* play = weak->getPage ((int)PageId::Play))
            play->refresh();
    };
    libraryView->onCloseRequest = [weak]
    {
        if (weak != nullptr)
            weak->closeLibrary();
    };

    addChildComponent (*anneal);

    constrainer.setSizeLimits (1120, 752, 1920, 1290);
    setConstrainer (&constrainer);
    setResizable (true, true);
    setSize (1280, 860);
    constrainer.setFixedAspectRatio (1280.0 / 860.0);

    buildShortcuts();
    setWantsKeyboardFocus (true);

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
    pacer.start();
    startTimer (vesk_editor_shell::kRefreshMs);
}

VeskAudioProcessorEditor::~VeskAudioProcessorEditor()
{
    pacer.onFrame = nullptr;
    pacer.isActive = nullptr;
    pacer.hasNews = nullptr;
    stopTimer();
    // Every control ends its gesture; no later claim succeeds.
    prepareControl (nullptr);
    closing = true;
    setLookAndFeel (nullptr);
    shortcutSheet.reset();
    anneal.reset();
    libraryView.reset();
    frame.libraryView = nullptr;
    frame.currentPage = nullptr;
    frame.windowSlot = nullptr;
    glassWindow.reset();
    for (auto it = pages.rbegin(); it != pages.rend(); ++it)
        it->reset();
}

vesk::ui::frame::PagePlate* VeskAudioProcessorEditor::getPage (int page) const
{
    return page >= 0 && page < vesk::ui::frame::pageCount ? pages[(size_t)page].get() : nullptr;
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
    if (isLibraryShowing())
        closeLibrary();
    if (index == currentPage || !prepareControl (nullptr))
        return;

    auto* oldPage = getPage (currentPage);
    auto* newPage = getPage (index);
    currentPage = index;
    if (oldPage != nullptr && oldPage != newPage)
    {
        oldPage->pageHidden();
        oldPage->setVisible (false);
    }

    frame.currentPageIndex = index;
    frame.currentPage = newPage;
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

void VeskAudioProcessorEditor::mountPageGlass()
{
    auto* lens = vesk_editor_shell::lensIn (glassWindow.get());
    if (lens == nullptr)
        return;
    auto* page = getPage (currentPage);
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
    if (auto* page = getPage (currentPage))
        page->setVisible (false);
    frame.layoutPlate();
    if (glassWindow != nullptr)
        glassWindow->setLibraryOpen (true);
    libraryView->open (true);
}

void VeskAudioProcessorEditor::closeLibrary()
{
    if (!isLibraryShowing())
        return;
    prepareControl (nullptr);
    frame.libraryOpen = false;
    libraryView->setVisible (false);
    if (auto* page = getPage (currentPage))
        page->setVisible (true);
    frame.layoutPlate();
    if (glassWindow != nullptr)
        glassWindow->setLibraryOpen (false);
    if (!textFieldHasFocus())
        grabKeyboardFocus();
}

void VeskAudioProcessorEditor::openAnneal()
{
    if (!beforeTyping() || !prepareControl (nullptr))
        return;
    anneal->setVisible (true);
    anneal->toFront (false);
}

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
    return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

void VeskAudioProcessorEditor::stepSound (int delta)
{
    juce::ignoreUnused (delta);
}

void VeskAudioProcessorEditor::refreshSoundTitle() {}

void VeskAudioProcessorEditor::refreshPerformanceCaptions() {}

juce::AudioProcessorEditor* vesk::makeEditor (VeskAudioProcessor& processor)
{
    return new VeskAudioProcessorEditor (processor);
}
