// The X11 declarations are needed here only; their macros reach no other test.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "SceneWindowX11.h"

namespace
{
// Returning zero lets the failed request pass instead of ending the process.
int ignoreXError (::Display*, XErrorEvent*) { return 0; }
}   // namespace

// The handler is process-wide and stays installed after the test.
void SceneTests::tolerateXErrors() { juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreXError); }

bool SceneTests::moveAtTheServer (juce::Component& window, juce::Rectangle<int> bounds)
{
    auto* peer = window.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstance();
    // No window, no window system or no open display gives false without touching X.
    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    // The X lock is held across both the request and the sync.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    x11->xMoveResizeWindow (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), bounds.getX(),
                            bounds.getY(), (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight());
    // The sync waits until the server has processed the move without discarding queued events, so
    // on return the server has moved the window.
    x11->xSync (display, False);
    return true;
}

juce::Image SceneTests::captureScreen (const juce::File& keep)
{
    const auto dump = juce::File::createTempFile (".xwd");
    // An empty file means nothing to keep: a temporary image file is used and deleted afterwards.
    const auto png = keep == juce::File() ? juce::File::createTempFile (".png") : keep;

    const auto run = [] (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        // A command counts only if it starts, finishes within 20 seconds and exits with 0.
        return process.start (command) && process.waitForProcessToFinish (20000) && process.getExitCode() == 0;
    };

    juce::Image image;
    // Conversion runs only after a successful dump; any failure leaves the returned image invalid.
    if (run ({ "xwd", "-root", "-silent", "-out", dump.getFullPathName() }) &&
        run ({ "convert", "xwd:" + dump.getFullPathName(), "png:" + png.getFullPathName() }))
        image = juce::ImageFileFormat::loadFrom (png);

    dump.deleteFile();
    if (keep == juce::File())
        png.deleteFile();
    return image;
}
