#include "TarnwellLookAndFeel.h"

// Fonts keep the typeface that the default look gave them in the framework's typeface cache, so
// the cache is emptied whenever the default changes: text resolved before the house look came
// picks up Roboto, and text resolved under it goes back to the framework's faces afterwards.

CorvaneAudioProcessor::TarnwellLookAndFeel::TarnwellLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    juce::Typeface::clearTypefaceCache();
}

CorvaneAudioProcessor::TarnwellLookAndFeel::~TarnwellLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
