#include "TarnwellLookAndFeel.h"

// Fonts keep the typeface that the default look gave them in the framework's typeface cache, so
// the cache is emptied whenever the default changes: text resolved before the house look came
// picks up Roboto, and text resolved under it goes back to the framework's faces afterwards.
//
// The default look lives in the desktop, which belongs to the message thread: creating the
// desktop opens the window system's connection. Some hosts create and delete processors on
// another thread (LV2 hosts do), so the change is then handed to the message thread.

namespace
{
void installDefault (juce::LookAndFeel* look)
{
    juce::LookAndFeel::setDefaultLookAndFeel (look);
    juce::Typeface::clearTypefaceCache();
}
} // namespace

CorvaneAudioProcessor::TarnwellLookAndFeel::TarnwellLookAndFeel()
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        installDefault (this);
        return;
    }

    juce::MessageManager::callAsync ([self = juce::WeakReference<juce::LookAndFeel> (this)]
    {
        if (auto* look = self.get())
            installDefault (look);
    });
}

CorvaneAudioProcessor::TarnwellLookAndFeel::~TarnwellLookAndFeel()
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        installDefault (nullptr);
        return;
    }

    // The desktop holds its default look by weak reference: once this object is gone it falls
    // back to the framework's own look by itself. Only the typeface cache is left to empty.
    juce::MessageManager::callAsync ([] { juce::Typeface::clearTypefaceCache(); });
}
