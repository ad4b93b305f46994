#include "TarnwellLookAndFeel.h"

#include "../engine/SceneRegistry.h"

#include <atomic>

// Fonts keep the typeface that the default look gave them in the framework's typeface cache, so
// the cache is emptied whenever the default changes: text resolved before the house look came
// picks up Roboto, and text resolved under it goes back to the framework's faces afterwards.

namespace
{
/** The look makeDefault installed last; read by the destructor on any thread. */
std::atomic<juce::LookAndFeel*> currentDefault { nullptr };
} // namespace

CorvaneAudioProcessor::TarnwellLookAndFeel::TarnwellLookAndFeel() = default;

CorvaneAudioProcessor::TarnwellLookAndFeel::~TarnwellLookAndFeel()
{
    // The registry hands the default back before the last processor lets go of this object. A
    // look that is still the default here was installed some other way: hand it back now,
    // on the message thread, before this object is gone.
    if (currentDefault.load() == this)
        SceneRegistry::runOnMessageThreadAndWait ([this]
        {
            if (currentDefault.load() == this)
                makeDefault (nullptr);
        });
}

void CorvaneAudioProcessor::TarnwellLookAndFeel::makeDefault (juce::LookAndFeel* look)
{
    juce::LookAndFeel::setDefaultLookAndFeel (look);
    juce::Typeface::clearTypefaceCache();
    currentDefault = look;
}
