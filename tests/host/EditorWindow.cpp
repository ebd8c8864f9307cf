#include "tests/host/EditorWindow.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <atomic>

namespace talvane::test
{
namespace
{
// JUCE 7.0.5's XEmbedComponent (the host's frame around a plug-in's X window)
// answers a ConfigureNotify of the embedded window with a callAsync holding a
// raw pointer to itself. Destroying the frame while such a call is still
// queued leaves it to run on freed memory: the host crashes when the message
// loop next runs, which happens whenever a resize is seen at the end of a
// pump (likely on a busy machine). So the plug-in's window is detached first,
// after which nothing new can be queued, and the queue is drained up to a
// marker before the frame is destroyed.
void detachEmbeddedViews (juce::Component& component)
{
    for (auto* child : component.getChildren())
    {
#if JUCE_LINUX || JUCE_BSD
        if (auto* embedded = dynamic_cast<juce::XEmbedComponent*> (child))
            embedded->removeClient();
#endif
        detachEmbeddedViews (*child);
    }
}

void drainMessageQueue (int timeoutMs)
{
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    for (int waited = 0; waited < timeoutMs && !*reached; waited += 10)
        pumpMessages (10);
}
} // namespace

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

    detachEmbeddedViews (*editor);
    drainMessageQueue (5000);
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
