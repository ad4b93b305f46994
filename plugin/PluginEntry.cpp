#include "../engine/CorvaneAudioProcessor.h"

// Every format's wrapper creates its processor through this factory.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvaneAudioProcessor();
}
