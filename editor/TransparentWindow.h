#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "Orvel Scene": the one desktop window all instances of the process share, with the scene
    map as its content. It has a native title bar, stays on top of other windows, and can be
    resized by its frame (no corner handle).

    Where the desktop can blend windows (a compositing window manager, or macOS and Windows), the
    window is a faint white through which the host's windows show. Without compositing an
    unblended window would show its dark premultiplied pixels, so it is drawn opaque in a pale
    tint instead, on which the grid and the labels stay readable.

    While it is the registry's scene window, every move and resize is copied into the stored
    geometry, and its close button hides it and clears the stored visibility. Message thread. */
class TransparentWindow : public juce::DocumentWindow
{
public:
    /** A hidden window at the stored geometry, see-through if the desktop can show it. */
    TransparentWindow();
    /** The same, see-through or opaque as asked. */
    explicit TransparentWindow (bool seeThrough);
    ~TransparentWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    /** True when windows with an alpha channel are blended with what lies beneath them. */
    static bool desktopCanShowSeeThroughWindows();

    /** The window's background: faint white when see-through, otherwise an opaque pale tint. */
    static juce::Colour backgroundFor (bool seeThrough);

    static constexpr juce::uint32 seeThroughBackground = 0x19ffffff;
    static constexpr juce::uint32 opaqueBackground = 0xffeef2f7;

private:
    /** Copies the bounds into the stored geometry when this is the registered scene window. */
    void storeGeometry();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentWindow)
};
