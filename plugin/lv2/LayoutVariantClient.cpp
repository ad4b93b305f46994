// JUCE's LV2 wrapper built for one input layout. LV2 ports are fixed in the plug-in's
// description, so each layout a track may have (mono, quad, 5.1, 7.1) is offered as its own LV2
// plug-in with its own URI and name, all running the same processor. The build defines the
// variant's name, URI and input count.

#undef JucePlugin_Name
#define JucePlugin_Name ORVEL_LV2_VARIANT_NAME
#undef JucePlugin_LV2URI
#define JucePlugin_LV2URI ORVEL_LV2_VARIANT_URI
#define JucePlugin_PreferredChannelConfigurations { ORVEL_LV2_VARIANT_INPUTS, 4 }

#include <juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp>
