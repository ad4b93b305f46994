#include "TransparentPadGUI.h"

#include "../engine/SceneRegistry.h"

TransparentPadGUI::TransparentPadGUI()
{
    padMulti.setName ("padMulti");
    addAndMakeVisible (padMulti);
    setSize (600, 400);
    startTimer (refreshIntervalMs);
}

TransparentPadGUI::~TransparentPadGUI() = default;

void TransparentPadGUI::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (PadMulti::gridBaseColour));
    g.drawLine (w, 0.0f, w, h, 1.0f);
    g.drawLine (0.0f, h, w, h, 1.0f);
}

void TransparentPadGUI::resized() { padMulti.setBounds (getLocalBounds()); }

void TransparentPadGUI::timerCallback()
{
    // The registry repaints the scene window when an owner raised its flag. An instance that
    // left the list raises none, so the map asks for its own repaint then.
    SceneRegistry::instance().refreshEntries();
    if (padMulti.takeEntriesRemoved())
        padMulti.repaint();
}
