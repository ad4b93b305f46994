#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** What the desktop offers the scene window. Message thread. */
namespace SceneDesktop
{
/** True when the process can make desktop windows safely: not in a renderer or a test run
        without a display, nor on an X server that has never had a window manager. */
bool isAvailable();

/** True when windows with an alpha channel are blended with what lies beneath them: a
        compositing window manager on X11; always on macOS and Windows. */
bool canBlendWindows();

/** Sends a desktop window's bounds to the window system even when the framework believes
        the window is there already, with the position marked as the program's wish, so that an
        X11 window manager places the window's frame at that point (also when it maps the
        window again after hiding it). Nothing to do on other platforms. */
void requestPlacement (juce::Component& window, juce::Rectangle<int> bounds);

/** Where the window system has a desktop window's content now (on X11 the server is asked;
        the framework learns of a move only later); without a native window, nothing. */
std::optional<juce::Rectangle<int>> contentBounds (juce::Component& window);
}   // namespace SceneDesktop
