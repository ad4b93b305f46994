#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SceneTests
{
/** Lets X errors pass instead of ending the process, as hosts do: JUCE installs no handler of
    its own outside a standalone application, and a window the window manager has just
    destroyed may still be asked about. */
void tolerateXErrors();

/** Asks the X server to move and resize a desktop window, as a window manager or the user's
    drag would: the framework learns of it only from the server's notification. False without
    a native window. */
bool moveAtTheServer (juce::Component& window, juce::Rectangle<int> bounds);

/** The whole X screen as the server shows it (xwd, converted with ImageMagick), also written to
    `keep` when that is given. An invalid image if the capture failed. */
juce::Image captureScreen (const juce::File& keep = {});
}   // namespace SceneTests
