#include "TransparentWindow.h"

#include "SceneDesktop.h"
#include "../engine/SceneRegistry.h"

TransparentWindow::TransparentWindow() : TransparentWindow (desktopCanShowSeeThroughWindows()) {}

TransparentWindow::TransparentWindow (bool seeThrough)
    : juce::DocumentWindow ("Orvel Scene", backgroundFor (seeThrough),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton
                                | juce::DocumentWindow::closeButton,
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

    auto& scene = SceneRegistry::instance();
    juce::Array<juce::Rectangle<int>> displays;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.add (display.userArea);
    setBounds (SceneRegistry::constrainToDisplays (scene.transparentWindowX.load(), scene.transparentWindowY.load(),
                                                   scene.transparentWindowWidth.load(),
                                                   scene.transparentWindowHeight.load(), displays));

    addToDesktop();
    setVisible (false);
}

TransparentWindow::~TransparentWindow() = default;

void TransparentWindow::resized()
{
    storeGeometry();
    juce::DocumentWindow::resized();
}

void TransparentWindow::moved()
{
    storeGeometry();
    juce::DocumentWindow::moved();
}

void TransparentWindow::closeButtonPressed()
{
    setVisible (false);
    SceneRegistry::instance().transparentWindowIsVisible = isVisible();
}

void TransparentWindow::storeGeometry()
{
    // While it is being made or deleted, the window is not the registered one: its size
    // changes then are not the user's.
    auto& scene = SceneRegistry::instance();
    if (scene.getSceneWindow() != this)
        return;

    const auto bounds = getBounds();
    scene.transparentWindowX = bounds.getX();
    scene.transparentWindowY = bounds.getY();
    scene.transparentWindowWidth = bounds.getWidth();
    scene.transparentWindowHeight = bounds.getHeight();
}

juce::Colour TransparentWindow::backgroundFor (bool seeThrough)
{
    return juce::Colour (seeThrough ? seeThroughBackground : opaqueBackground);
}

bool TransparentWindow::desktopCanShowSeeThroughWindows()
{
    return SceneDesktop::canBlendWindows();
}
