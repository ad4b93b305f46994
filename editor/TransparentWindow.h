#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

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

    /** Puts the window's content at the bounds (screen position and size) and stores them. */
    void placeAt (juce::Rectangle<int> bounds);

    /** False while a placement is still being followed (see placeAt). */
    bool isPlacementSettled() const noexcept { return ! target.has_value(); }

    /** Shows the hidden window at the stored geometry (constrained to the displays). */
    void showAtStoredBounds();

    /** The stored geometry, constrained to the displays. */
    static juce::Rectangle<int> storedBounds();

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
    /** Copies bounds into the stored geometry when this is the registered scene window. */
    void storeGeometry (juce::Rectangle<int> bounds);

    /** The frame around the content, when the window system has told it. */
    std::optional<juce::BorderSize<int>> knownFrame() const;
    void onBoundsChanged();
    /** Follows a placement until the window system has the content where it was put. */
    void checkPlacement();

    struct PlacementCheck : juce::Timer
    {
        explicit PlacementCheck (TransparentWindow& w)
            : window (w)
        {
        }
        void timerCallback() override { window.checkPlacement(); }
        TransparentWindow& window;
    };

    static constexpr int placementCheckMs = 40;
    static constexpr int placementChecks = 100;   // four seconds at most

    bool placing = false;                           // inside placeAt
    std::optional<juce::Rectangle<int>> target;     // where placeAt put the content, until it is there
    std::optional<juce::Rectangle<int>> lastSeen;   // where the content was at the last check
    int corrections = 0, checksLeft = 0, ticksAtTarget = 0, ticksStill = 0;
    static constexpr int ticksToAcceptElsewhere = 8;
    static constexpr int maxCorrections = 10;
    PlacementCheck placementCheck { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransparentWindow)
};
