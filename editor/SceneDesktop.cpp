// The X11 declarations are needed here to ask the X server about compositing; they stay in this
// file so that their macros reach no other code.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "SceneDesktop.h"

bool SceneDesktop::isAvailable()
{
#if JUCE_LINUX || JUCE_BSD
    // The framework names the window-manager protocols of every window it makes with the atom
    // it looked up when it opened the display. On an X server where nobody had named that atom
    // yet (no window manager has run), it is none, and making a window ends the process with
    // an X error: no scene window is made there, rather than taking the host down.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr && windowSystem->isX11Available() && windowSystem->getDisplay() != nullptr &&
           windowSystem->getAtoms().protocols != 0;
#else
    return true;
#endif
}

bool SceneDesktop::canBlendWindows()
{
    if (juce::Desktop::canUseSemiTransparentWindows())
        return true;

#if JUCE_LINUX || JUCE_BSD
    // The framework answers false on Linux unless it was built with XRender, so the X server is
    // asked directly: a compositing manager owns the _NET_WM_CM_Sn selection of the screen, and
    // a window with an alpha channel needs a 32-bit TrueColor visual.
    if (! isAvailable())
        return false;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    const auto screen = x11->xDefaultScreen (display);
    const auto selection = juce::XWindowSystemUtilities::Atoms::getCreating (
        display, ("_NET_WM_CM_S" + juce::String (screen)).toRawUTF8());
    if (x11->xGetSelectionOwner (display, selection) == 0)
        return false;

    XVisualInfo wanted {};
    wanted.screen = screen;
    wanted.depth = 32;
    wanted.c_class = TrueColor;
    int count = 0;
    if (auto* found =
            x11->xGetVisualInfo (display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count))
        x11->xFree (found);
    return count > 0;
#else
    return false;
#endif
}

void SceneDesktop::requestPlacement (juce::Component& window, juce::Rectangle<int> bounds)
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = window.getPeer();
    if (peer == nullptr || ! isAvailable())
        return;

    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (bounds);
    juce::XWindowSystem::getInstance()->setBounds ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                   physical, false);
#else
    juce::ignoreUnused (window, bounds);
#endif
}

std::optional<juce::Rectangle<int>> SceneDesktop::contentBounds (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return std::nullopt;

#if JUCE_LINUX || JUCE_BSD
    if (! isAvailable())
        return std::nullopt;

    const auto physical = juce::XWindowSystem::getInstance()->getWindowBounds (
        (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), 0);
    return juce::Desktop::getInstance().getDisplays().physicalToLogical (physical);
#else
    return peer->getBounds();
#endif
}
