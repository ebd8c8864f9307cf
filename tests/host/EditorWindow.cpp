#include "tests/host/EditorWindow.h"

namespace talvane::test
{
EditorWindow::EditorWindow (juce::AudioPluginInstance& plugin)
{
    editor.reset (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return;

    // The peer is made hidden first so a capture can redirect it before it
    // ever paints; showing it then attaches the plug-in's own view.
    editor->setVisible (false);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
}

EditorWindow::~EditorWindow()
{
    close();
}

unsigned long EditorWindow::nativeWindow() const
{
    if (editor == nullptr)
        return 0;
    if (auto* peer = editor->getPeer())
        return (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle();
    return 0;
}

void EditorWindow::show()
{
    if (editor != nullptr)
        editor->setVisible (true);
}

juce::Rectangle<int> EditorWindow::requestSize (int width, int height)
{
    if (editor == nullptr)
        return {};

    editor->setSize (width, height);
    return size();
}

juce::Rectangle<int> EditorWindow::size() const
{
    return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>();
}

void EditorWindow::close()
{
    if (editor == nullptr)
        return;

    editor->setVisible (false);
    editor->removeFromDesktop();
    editor.reset();
    pumpMessages (100);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace talvane::test
