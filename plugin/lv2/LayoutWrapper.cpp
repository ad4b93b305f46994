// JUCE's LV2 wrapper for one of the LV2 plug-ins, compiled into the shared library that all of
// them run in (see CMakeLists.txt). The build defines, per plug-in: ORVEL_LV2_KEY (a C
// identifier), ORVEL_LV2_NAME, ORVEL_LV2_URI, ORVEL_LV2_INPUTS and ORVEL_LV2_CONFIGURATION_ID
// (the input configuration the plug-in starts on, -1 to detect it as the other formats do).
//
// Several copies of the wrapper live in one library, so what a copy defines for itself is
// renamed after its plug-in: the wrapper's namespace, its two entry points (the plug-in's own
// module forwards to them) and the factory that makes its processor. Everything else exists once
// in the library and is shared by all the plug-ins: JUCE with its message thread, the scene
// registry and its settings, the house look.

#define ORVEL_JOIN_TOKENS(a, b) a##b
#define ORVEL_JOIN(a, b) ORVEL_JOIN_TOKENS (a, b)

#define lv2_client ORVEL_JOIN (lv2_client_, ORVEL_LV2_KEY)
#define lv2_descriptor ORVEL_JOIN (orvel_lv2_descriptor_, ORVEL_LV2_KEY)
#define lv2ui_descriptor ORVEL_JOIN (orvel_lv2ui_descriptor_, ORVEL_LV2_KEY)
#define createPluginFilter ORVEL_JOIN (orvelCreateLv2Processor_, ORVEL_LV2_KEY)
#define createPluginFilterOfType ORVEL_JOIN (orvelCreateLv2ProcessorOfType_, ORVEL_LV2_KEY)

#undef JucePlugin_Name
#define JucePlugin_Name ORVEL_LV2_NAME
#undef JucePlugin_LV2URI
#define JucePlugin_LV2URI ORVEL_LV2_URI
#define JucePlugin_PreferredChannelConfigurations                                                                      \
    {                                                                                                                  \
        ORVEL_LV2_INPUTS, 4                                                                                            \
    }

#include <juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp>

#include "engine/CorvaneAudioProcessor.h"
#include "editor/UserInterface.h"

// The wrapper makes its processor here. A plug-in offered for one input layout starts on that
// layout's configuration; a restored state still sets the configuration it stores.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installUserInterface();
    auto* processor = new CorvaneAudioProcessor();
    if (ORVEL_LV2_CONFIGURATION_ID >= 0)
        processor->setInputConfiguration (ORVEL_LV2_CONFIGURATION_ID);
    return processor;
}
