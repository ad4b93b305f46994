#include "TransparentWindow.h"

#include "SceneDesktop.h"
#include "../engine/SceneRegistry.h"

TransparentWindow::TransparentWindow()
    : TransparentWindow (desktopCanShowSeeThroughWindows())
{
}

TransparentWindow::TransparentWindow (bool seeThrough)
    : juce::DocumentWindow ("Orvel Scene", backgroundFor (seeThrough),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton |
                                juce::DocumentWindow::closeButton,
                            false)
{
    // The base class makes any colour opaque unless the framework itself knows of a
    // compositing desktop; the choice made above is the one kept. The window goes onto the
    // desktop only once its opacity is settled, so that its native window is made once.
    const auto background = backgroundFor (seeThrough);
    setColour (juce::ResizableWindow::backgroundColourId, background);
    setOpaque (background.isOpaque());

    setResizable (true, false);
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);

    setBounds (storedBounds());

    addToDesktop();
    setVisible (false);
}

TransparentWindow::~TransparentWindow() = default;

juce::Rectangle<int> TransparentWindow::storedBounds()
{
    auto& scene = SceneRegistry::instance();
    juce::Array<juce::Rectangle<int>> displays;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.add (display.userArea);
    return SceneRegistry::constrainToDisplays (scene.transparentWindowX.load(), scene.transparentWindowY.load(),
                                               scene.transparentWindowWidth.load(),
                                               scene.transparentWindowHeight.load(), displays);
}

void TransparentWindow::showAtStoredBounds()
{
    // What the window system reports while it maps the window again is where the window was
    // left when hidden, not a move of the user's; the stored place is asked for once it shows.
    const auto bounds = storedBounds();
    {
        const juce::ScopedValueSetter<bool> inside (placing, true);
        setVisible (true);
    }
    placeAt (bounds);
}

void TransparentWindow::placeAt (juce::Rectangle<int> bounds)
{
    {
        const juce::ScopedValueSetter<bool> inside (placing, true);
        setBounds (bounds);
        SceneDesktop::requestPlacement (*this, bounds);
    }
    storeGeometry (bounds);

#if JUCE_LINUX || JUCE_BSD
    // The framework asks the X server for the content's position, allowing for the frame when it
    // knows it. A window the manager has not framed yet (a new one, or one shown again) may land
    // one frame off, or be placed as the manager's policy says; until the content is where it
    // was put, the reports of the window system are not the user's moves (checkPlacement).
    target = bounds;
    lastSeen.reset();
    ticksStill = 0;
    corrections = 0;
    checksLeft = placementChecks;
    ticksAtTarget = 0;
    placementCheck.startTimer (placementCheckMs);
#endif
}

void TransparentWindow::resized()
{
    onBoundsChanged();
    juce::DocumentWindow::resized();
}

void TransparentWindow::moved()
{
    onBoundsChanged();
    juce::DocumentWindow::moved();
}

void TransparentWindow::closeButtonPressed()
{
    setVisible (false);
    SceneRegistry::instance().transparentWindowIsVisible = isVisible();
}

void TransparentWindow::onBoundsChanged()
{
    if (placing)
        return;   // placeAt stores what it placed

#if JUCE_LINUX || JUCE_BSD
    // A hidden window is not managed: what the server reports for it is no move of the user's.
    // Nor is what happens while a placement settles.
    if (! isShowing() || target.has_value())
        return;
#endif

    storeGeometry (getBounds());
}

void TransparentWindow::checkPlacement()
{
    const auto finish = [this] (std::optional<juce::Rectangle<int>> store)
    {
        target.reset();
        placementCheck.stopTimer();
        if (store.has_value())
            storeGeometry (*store);
    };

    if (! target.has_value() || ! isShowing())
        return finish (std::nullopt);   // a hidden window is placed again when it is shown

    const auto actual = SceneDesktop::contentBounds (*this).value_or (getBounds());
    const auto frame = knownFrame();

    // Settled: the content where it was put, in its frame, three checks running.
    ticksAtTarget = actual == *target && frame.has_value() ? ticksAtTarget + 1 : 0;
    if (ticksAtTarget >= 3)
    {
        // The manager does not always report a move the program asked for; the window's own
        // idea of where it is is brought up to date (the same place, asked for once more).
        if (getBounds() != actual)
        {
            const juce::ScopedValueSetter<bool> inside (placing, true);
            setBounds (actual);
        }
        return finish (std::nullopt);
    }

    // A window asked for while the manager did not manage it yet lands one frame off (below
    // and right of the place, or above and left when the manager kept a stale offset): once it
    // is framed and still, it is asked for again. Any other place is the user's or the
    // manager's choice, and is where the window stays.
    const auto still = lastSeen == actual;
    lastSeen = actual;
    if (frame.has_value() && still && actual != *target)
    {
        const auto offset = actual.getPosition() - target->getPosition();
        const juce::Point<int> frameOffset { frame->getLeft(), frame->getTop() };
        const auto frameOff = actual.getWidth() == target->getWidth() && actual.getHeight() == target->getHeight() &&
                              (offset == frameOffset || offset == -frameOffset);

        if (frameOff && corrections < maxCorrections)
        {
            ++corrections;
            ticksStill = 0;
            lastSeen.reset();
            const juce::ScopedValueSetter<bool> inside (placing, true);
            SceneDesktop::requestPlacement (*this, *target);
            return;
        }

        // Elsewhere and staying there for a while: that is where it is.
        if (++ticksStill >= ticksToAcceptElsewhere)
            return finish (actual);
    }
    else
    {
        ticksStill = 0;
    }

    if (--checksLeft <= 0)
        finish (actual);
}

std::optional<juce::BorderSize<int>> TransparentWindow::knownFrame() const
{
#if JUCE_LINUX || JUCE_BSD
    if (isUsingNativeTitleBar() && isShowing())
        if (auto* peer = getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                if (! frame->isEmpty())
                    return *frame;
#endif
    return std::nullopt;
}

void TransparentWindow::storeGeometry (juce::Rectangle<int> bounds)
{
    // While it is being made or deleted, the window is not the registered one: its size
    // changes then are not the user's.
    auto& scene = SceneRegistry::instance();
    if (scene.getSceneWindow() != this)
        return;

    scene.transparentWindowX = bounds.getX();
    scene.transparentWindowY = bounds.getY();
    scene.transparentWindowWidth = bounds.getWidth();
    scene.transparentWindowHeight = bounds.getHeight();
}

juce::Colour TransparentWindow::backgroundFor (bool seeThrough)
{
    return juce::Colour (seeThrough ? seeThroughBackground : opaqueBackground);
}

bool TransparentWindow::desktopCanShowSeeThroughWindows() { return SceneDesktop::canBlendWindows(); }
