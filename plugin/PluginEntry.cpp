#include "../engine/CorvaneAudioProcessor.h"
#include "../editor/UserInterface.h"

// Every format's wrapper creates its processor through this factory.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installUserInterface();
    return new CorvaneAudioProcessor();
}
