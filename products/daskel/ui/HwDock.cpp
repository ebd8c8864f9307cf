/*
 * Takes a reference file by drop or dialog, hands it to the bound callback and shows how its
 * analysis goes. Both routes end in handOver, which marks the dock as analysing; refresh, called
 * again and again by the owner, sees a new analysis generation, ends that state and keeps an error
 * up for about five seconds. The match knob and its typed well edit one parameter, so starting on
 * one closes the other, and settleEdits closes both. Weak references are checked after handOver
 * because the callback may destroy the dock.
 */
#include "products/daskel/ui/HwDock.h"

#include "products/daskel/ui/PanelPalette.h"
#include "products/daskel/ui/ParameterReadouts.h"
#include "shared/ui/FeelSpec.h"

#include <cmath>

// The reference dock's rules, children and input. Painting is in HwDockPaint.cpp.

namespace daskel::hw
{
namespace
{
juce::String dockUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

juce::StringArray acceptedReferenceExtensions()
{
    return { "wav", "aif", "aiff", "flac", "mp3" };
}

bool hasReferenceExtension (const juce::String& path)
{
    // The name through juce::File: a folder's dots never count.
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension();
    if (extension.isEmpty())
        return false;
    // Drops the leading dot, so "take.WAV" is compared as "WAV" and matches "wav".
    const auto bare = extension.substring (1);
    for (const auto& accepted : acceptedReferenceExtensions())
        if (bare.equalsIgnoreCase (accepted))
            return true;
    return false;
}

bool looksLikeVocalFile (const juce::File& file)
{
    const auto name = file.getFileName().toLowerCase();
    // The words count anywhere in the name, so "lead_vox_2.wav" is taken as a vocal; handOver
    // reports a file with none of them as a mix.
    return name.contains ("acap") || name.contains ("vocal") || name.contains ("vox") || name.contains ("stem");
}

juce::String dockStatusText (bool analysing, const juce::String& errorText, bool hasTarget, bool presetTarget,
                             bool targetIsMix)
{
    // The order is the priority: a running analysis hides an error, and an error hides the target
    // that is still loaded.
    if (analysing)
        return "ANALYZING";
    if (errorText.isNotEmpty())
        return errorText;
    if (hasTarget)
        return presetTarget ? "PRESET TARGET" : (targetIsMix ? "MIX  MATCHED" : "ACAPELLA  MATCHED");
    return "DROP OR CLICK";
}

juce::String learnStatusText (int learnState, float learnSeconds, bool voiceLearned, bool hasTarget)
{
    switch (learnState)
    {
    case 1:
    {
        // Casting a non-finite float to int is undefined, so such a value reads as 0. The rest is
        // clamped to 0 .. 10 and cut, not rounded: 7.9 shows as 7.
        const int n = std::isfinite (learnSeconds) ? (int)std::min (10.0f, std::max (0.0f, learnSeconds)) : 0;
        return "LISTENING  " + juce::String (n) + " OF 10 S";
    }
    case 2:
        return "MEASURING";
    // Reported ahead of the learned voice, so a failed take stays visible even when an earlier one
    // was measured.
    case 4:
        return "NOT ENOUGH VOICE";
    default:
        break;
    }
    if (voiceLearned)
        return "VOICE  LEARNED";
    return hasTarget ? "NO TAKE MEASURED" : juce::String();
}

juce::String dockErrorHint (const juce::String& errorText)
{
    // The error text is matched exactly; a reworded error would fall through to the last hint,
    // which is about length.
    if (errorText == "NO VOICE FOUND")
        return "USE A VOCAL OR A MIX";
    if (errorText == "COULD NOT READ")
        return "TRY WAV, AIFF OR FLAC";
    return "NEEDS 3 S OF SOUND";
}

HwDock::HwDock (juce::AudioProcessorValueTreeState& tree)
{
    matchKnob.setTooltip (dockUtf8 ("MATCH \xe2\x80\x94 how hard the chain chases the reference; 0\xe2\x80\x93"
                                    "150 %. Shift-drag fine, wheel steps 5 %, double-click resets"));
    matchKnob.setComponentID ("matchAmount");
    // Without the parameter there is no attachment and no well, so code that uses matchWell has to
    // allow for null.
    if (tree.getParameter ("matchAmount") != nullptr)
        matchKnobAttachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, "matchAmount", matchKnob);
    addAndMakeVisible (matchKnob);

    if (auto* parameter = tree.getParameter ("matchAmount"))
    {
        const auto feel = feelFor (*parameter);
        matchKnob.setFeel (feel);
        matchWell = std::make_unique<ValueWell> (*parameter, "Match Amount",
                                                 "Reference match amount, 0 to 150 percent. Click to type; Escape "
                                                 "cancels.",
                                                 false);
        matchWell->setComponentID ("matchAmount");
        vantor4::ui::setEntryFeel (matchWell.get(), feel);
        matchWell->setColours (juce::Colour (0xff0a0e13), juce::Colour (0xffc3d2dc), juce::Colour (0xffd97e45));
        matchWell->hideCaption();
        matchWell->formatter = [] (float v) { return shortValueText ("matchAmount", v); };
        matchWell->setTextConverters ([] (float v) { return preciseValueText ("matchAmount", v); },
                                      [] (const juce::String& t) { return parseValueText ("matchAmount", t); });

        // The two handlers keep a single edit open on the parameter: touching the knob settles the
        // well, and editing the well first ends the knob's gesture. They hold the dock weakly, as
        // either may run code that removes it.
        juce::WeakReference<HwDock> safe (this);
        matchKnob.onInteraction = [safe]
        {
            if (safe == nullptr || safe->matchWell == nullptr)
                return;
            // Pending changes are flushed before the entry is cancelled, and the flush may run
            // callbacks, hence the second check of dock and well.
            safe->matchWell->getCoalescer().flush();
            if (safe != nullptr && safe->matchWell != nullptr)
                safe->matchWell->cancelEditing();
        };
        matchWell->onBeforeEdit = [safe]
        {
            if (safe != nullptr)
                safe->matchKnob.cancelPendingInteraction();
        };
        addAndMakeVisible (*matchWell);
    }

    jewel.setTooltip (dockUtf8 ("REFERENCE \xe2\x80\x94 lit while a reference you loaded drives the match; a factory "
                                "chain's built-in target leaves it dark"));
    addAndMakeVisible (jewel);

    learnButton.setComponentID ("learnVoice");
    // A click must not light the button by itself; refresh sets its state from learnState, so it
    // shows what the learner is really doing.
    learnButton.setClickingTogglesState (false);
    learnButton.setTooltip ("LEARN: play your take and Daskel measures the voice (about 10 s of singing), so MATCH "
                            "fits tone, dynamics and de-ess to it. Press again to cancel");
    learnButton.onClick = [this]
    {
        // Calls a local copy, so the function stays alive even if the callback replaces
        // onLearnPressed or destroys the dock.
        if (auto pressed = onLearnPressed)
            pressed();
    };
    addAndMakeVisible (learnButton);

    setTooltip (dockUtf8 ("REFERENCE \xe2\x80\x94 drop an acapella or a full mix, or press O to browse; the chain "
                          "sets itself and shows its reasoning on the screen"));
}

HwDock::~HwDock()
{
    // Open edits are closed while the knob, its attachment and the well still exist; member
    // destruction would come too late for that.
    settleEdits();
    chooser.reset();
}

juce::String HwDock::currentStatus() const
{
    return dockStatusText (analysing, errorText, hasTarget(), isPresetTarget(), targetIsMix());
}

juce::String HwDock::currentLearnText() const
{
    return learnStatusText (learnState(), learnSeconds(), voiceLearned(), hasTarget());
}

void HwDock::refresh()
{
    // A changed generation ends the wait started by handOver, and analysisError then supplies the
    // outcome, empty for none. A change seen while idle is still recorded, so it cannot end a
    // later analysis by mistake.
    const int generation = analysisGeneration();
    if (generation != lastGeneration)
    {
        lastGeneration = generation;
        if (analysing)
        {
            analysing = false;
            errorText = analysisError();
            errorShownAtMs = clock();
        }
    }
    // Unsigned subtraction stays right when the millisecond counter wraps: an error shown at
    // 0xffffff00 and read at 0x100 is 512 ms old.
    if (errorText.isNotEmpty() && clock() - errorShownAtMs > 5000u)
        errorText = {};

    const bool lit = hasTarget() && !isPresetTarget();
    if (lit != jewel.lit)
    {
        jewel.lit = lit;
        jewel.repaint();
    }

    // The texts are compared with those last shown, so frequent calls repaint the dock only when a
    // line changes.
    const auto status = currentStatus();
    if (status != lastStatus)
    {
        lastStatus = status;
        repaint();
    }
    const int state = learnState();
    // Lit while listening (1) or measuring (2); sent without notification so that following the
    // state does not look like a user's press.
    learnButton.setToggleState (state == 1 || state == 2, juce::dontSendNotification);
    const auto learnText = currentLearnText();
    if (learnText != lastLearnText)
    {
        lastLearnText = learnText;
        repaint();
    }
}

void HwDock::handOver (const juce::File& file)
{
    // State is set before the call, so a callback that reports back at once is not overwritten.
    // Callers check onReferenceChosen first, since analysing would otherwise stay set with no
    // result to end it.
    analysing = true;
    errorText = {};
    // The callback runs from a copy and nothing follows it here, because it may destroy the dock.
    if (auto chosen = onReferenceChosen)
        chosen (file, !looksLikeVocalFile (file));
}

void HwDock::browseForReference()
{
    if (!onReferenceChosen)
        return;
    // Builds "*.wav;*.aif;*.aiff;*.flac;*.mp3" from the same list that drops are tested against.
    const auto patterns = "*." + acceptedReferenceExtensions().joinIntoString (";*.");
    // Held as a member because the dialog outlives this call; a local chooser would be destroyed
    // while it is still open.
    chooser = std::make_unique<juce::FileChooser> ("Choose a reference (acapella or full mix)", juce::File(), patterns);
    juce::WeakReference<HwDock> safe (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe] (const juce::FileChooser& fc)
                          {
                              const auto file = fc.getResult();
                              // The dock may be gone by the time the dialog closes, and a
                              // cancelled dialog returns an empty file.
                              if (safe == nullptr || file.getFullPathName().isEmpty() || file.isDirectory() ||
                                  !file.existsAsFile())
                                  return;
                              // The user may have begun a match edit before the dialog closed; it
                              // is finished before the new reference takes over.
                              safe->settleEdits();
                              if (safe == nullptr)
                                  return;
                              safe->handOver (file);
                              if (safe != nullptr)
                                  safe->repaint();
                          });
}

void HwDock::settleEdits()
{
    matchKnob.cancelPendingInteraction();
    if (matchWell == nullptr)
        return;
    juce::WeakReference<HwDock> safe (this);
    matchWell->getCoalescer().flush();
    // The dock is tested first, since matchWell is its member and may not be read once the flush
    // has destroyed it.
    if (safe != nullptr && matchWell != nullptr)
        matchWell->cancelEditing();
}

void HwDock::resized()
{
    const int W = getWidth(), H = getHeight();
    // The right column is at most 78 wide and its jewel row 44 high. A dock of 226 x 124 leaves
    // 148 on the left, with the jewel at (169, 4) and the knob at (158, 55).
    const int c = std::min (W, 78);
    const int L = W - c;
    const int r = std::min (H, 44);
    jewel.setBounds (L + (c - 36) / 2, (r - 36) / 2, 36, 36);
    matchKnob.setBounds (L + (c - 58) / 2, r + (H - r - 58) / 2, 58, 58);
    // In the same dock the drop well is 124 x 92 at (12, 24), and the value well sits inside its
    // foot at y 92. The max calls keep the drop well's size from going negative in a tiny dock.
    dropWell = { 12.0f, 24.0f, (float)std::max (0, L - 24), (float)std::max (0, std::max (0, H - 16) - 16) };
    learnButton.setBounds ((int)(12.0f + dropWell.getWidth()) - 50, 3, 50, 18);
    if (matchWell != nullptr)
        matchWell->setBounds ((int)std::lround (dropWell.getX() + 4.0f),
                              (int)std::lround (dropWell.getBottom() - 24.0f),
                              (int)std::lround (std::max (0.0f, dropWell.getWidth() - 8.0f)), 22);
}

void HwDock::mouseUp (const juce::MouseEvent& e)
{
    // On release JUCE's modifiers still name the button that was down, so this accepts left clicks
    // that end inside the drop well.
    if (e.mods.isLeftButtonDown() && dropWell.contains (e.position))
        browseForReference();
}

void HwDock::visibilityChanged()
{
    // A hidden dock can't receive the end of a drag or a typed entry, so both are settled now.
    if (!isShowing())
        settleEdits();
}

bool HwDock::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One readable file is enough to accept a mixed drag; filesDropped later picks that file out.
    for (const auto& path : files)
        if (hasReferenceExtension (path))
            return true;
    return false;
}

void HwDock::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void HwDock::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void HwDock::filesDropped (const juce::StringArray& files, int, int)
{
    dragHover = false;
    // The first file a reference can be read from: a text file dropped first
    // must not turn a good drop into "COULD NOT READ".
    juce::String chosen;
    for (const auto& path : files)
        if (hasReferenceExtension (path))
        {
            chosen = path;
            break;
        }
    if (chosen.isEmpty() || !onReferenceChosen)
    {
        repaint();
        return;
    }
    // handOver runs the bound callback, which may destroy the dock, so the repaint needs this
    // check.
    juce::WeakReference<HwDock> safe (this);
    handOver (juce::File (chosen));
    if (safe != nullptr)
        repaint();
}
} // namespace daskel::hw
