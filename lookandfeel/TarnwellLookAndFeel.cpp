#include "TarnwellLookAndFeel.h"

#include <memory>

// Fonts keep the typeface that the default look gave them in the framework's typeface cache, so
// the cache is emptied whenever the default changes: text resolved before the house look came
// picks up Roboto, and text resolved under it goes back to the framework's faces afterwards.

namespace
{
/** The installed house look; made, used and deleted on the message thread only. */
std::unique_ptr<CorvaneAudioProcessor::TarnwellLookAndFeel>& installedLook()
{
    static std::unique_ptr<CorvaneAudioProcessor::TarnwellLookAndFeel> look;
    return look;
}
}   // namespace

void CorvaneAudioProcessor::TarnwellLookAndFeel::setInstalled (bool shouldBeInstalled)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& look = installedLook();
    if (shouldBeInstalled == (look != nullptr))
        return;

    if (shouldBeInstalled)
    {
        look = std::make_unique<TarnwellLookAndFeel>();
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
    }
    else
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        look.reset();
    }
    juce::Typeface::clearTypefaceCache();
}
