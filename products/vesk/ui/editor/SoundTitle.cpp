/*
 * Shows the loaded sound's name and origin in the header and loads its neighbours in the browsing
 * list. refresh reads name and pack from the parameter state, asks detailFor for the second line
 * and writes the title only when something differs. step readies the editor, finds the current
 * sound in a fresh scan, loads the entry stepTarget picks, then calls refresh and updates a
 * visible library. Sounds are matched by name and pack together, since two packs may use the same
 * name.
 */
#include "products/vesk/ui/editor/SoundTitle.h"

#include "products/vesk/library/Catalogue.h"
#include "products/vesk/library/FactoryBank.h"
#include "products/vesk/library/LibraryFolders.h"
#include "products/vesk/processor/VeskAudioProcessor.h"
#include "products/vesk/ui/Interaction.h"
#include "products/vesk/ui/frame/HeaderBar.h"
#include "products/vesk/ui/layout/FaceLayout.h"
#include "products/vesk/ui/library/LibraryView.h"

namespace vesk::ui::editor
{
namespace sound_title
{
const juce::String separator = juce::String::fromUTF8 (" \xc2\xb7 ");

// The loaded sound is named as the processor names it: trimmed, "Init" when empty.
juce::String loadedName (const juce::String& written)
{
    const auto name = written.trim();
    return name.isEmpty() ? juce::String ("Init") : name;
}

juce::String patchName (VeskAudioProcessor& p)
{
    return p.parameters.state.getProperty ("patchName", "Init").toString();
}

juce::String patchPack (VeskAudioProcessor& p)
{
    return p.parameters.state.getProperty ("patchPack", "").toString();
}
} // namespace sound_title

SoundTitle::SoundTitle (VeskAudioProcessor& p, frame::PresetTitle& t, juce::Component& e, InteractionHost& h)
    : processor (p), title (t), editor (&e), host (h)
{
}

// The first match wins. With a pack id only that pack's presets are searched; without one the
// factory bank comes before the user's files, so a user preset that shares a factory name is
// described as a factory sound.
juce::String SoundTitle::detailFor (const juce::String& name, const juce::String& pack)
{
    using namespace sound_title;
    juce::String detail;
    if (pack.isNotEmpty())
    {
        for (const auto& preset : vesk::library::PackRegistry::instance().presets())
            if (preset.pack != nullptr && preset.pack->id == pack && loadedName (preset.presetName) == name)
            {
                detail = library::typeOfPatch (pack, name, preset.element, preset.presetTag) + separator +
                         preset.pack->name + " " + preset.pack->version;
                break;
            }
    }
    else
    {
        for (const auto& preset : vesk::FactoryBank::allPresets())
            if (loadedName (preset.presetName) == name)
            {
                detail = library::typeOfPatch ({}, name, preset.element, preset.presetTag) + separator + "Factory";
                break;
            }
        if (detail.isEmpty())
            for (const auto& file : vesk::library::listUserPresets())
                if (vesk::library::presetNameOfFile (file) == name)
                {
                    detail = "User";
                    break;
                }
    }
    if (detail.isEmpty())
        detail = name == "Init" ? "Sound" : "Default sound";
    return detail;
}

void SoundTitle::refresh()
{
    using namespace sound_title;
    const auto name = patchName (processor);
    const auto pack = patchPack (processor);
    // The detail also follows a change of pack alone (two packs' sounds of one name).
    if (name != title.name || pack != shownPack || title.detail.isEmpty())
    {
        // The lookup walks preset lists and may list the user's files, so it runs only when the
        // test above calls for it and not on every timed refresh.
        const auto detail = detailFor (name, pack);
        shownPack = pack;
        if (name != title.name || detail != title.detail)
        {
            title.name = name;
            title.detail = detail;
            title.setDescription (detail.isNotEmpty() ? name + ", " + detail : name);
            title.repaint();
        }
    }
    if (onRefreshed)
        onRefreshed();
}

int SoundTitle::stepTarget (int current, int direction, int count)
{
    if (count <= 0)
        return -1;
    if (current < 0)
        return direction < 1 ? count - 1 : 0;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder. With 5 entries, stepping back from 0 gives -1, then 4; stepping on from 4 gives
    // 0.
    return ((current + direction) % count + count) % count;
}

void SoundTitle::step (int direction)
{
    using namespace sound_title;
    // The order matters: beforeTyping returns false if the editor is gone, and the short circuit
    // then keeps prepareControl from being called on it.
    if (!host.beforeTyping() || !host.prepareControl (nullptr))
        return;
    const auto list = vesk::library::scanExpansions();
    if (list.empty())
        return;
    const auto name = patchName (processor);
    const auto pack = patchPack (processor);
    // Stays -1 when the loaded sound is not listed; stepTarget then picks the last entry going
    // back and the first going forward.
    int current = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].packId == pack && loadedName (list[i].name) == name)
        {
            current = (int)i;
            break;
        }
    const auto& target = list[(size_t)stepTarget (current, direction, (int)list.size())];
    if (target.element != nullptr)
        processor.loadPatch (*target.element, target.packId);
    else if (target.file != juce::File())
        processor.loadUserPresetFile (target.file);

    if (editor == nullptr)
        return;
    refresh();
    if (library != nullptr && library->isVisible())
    {
        library->selectCurrentRow (true);
        library->repaintList();
        // The rectangle is given in the face's coordinates, where the width is 1280, so a library
        // 640 wide gives a scale of 0.5.
        const float s = (float)library->getWidth() / 1280.0f;
        library->repaint (layout::toLocal (juce::Rectangle<int> (856, 104, 400, 120), layout::face().plate, s));
    }
}
} // namespace vesk::ui::editor
