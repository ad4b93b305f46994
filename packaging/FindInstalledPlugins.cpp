// Looks for installed plug-ins as a JUCE host does: scans the format's default folders (no paths
// of our own), checks that each plug-in asked for is found in EXPECTED_FOLDER, loads it and
// runs one block of audio through it. Used after installing the package to show that hosts find
// the plug-ins in the system folders.
// A plug-in is named by its name for VST3 and by its URI for LV2.
// Exit status: 0 if every plug-in was found there, loaded and processed; 1 otherwise.
// Usage: orvel_find_installed_plugins VST3|LV2 EXPECTED_FOLDER PLUGIN...

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
std::unique_ptr<juce::AudioPluginFormat> makeFormat (const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    if (name == "LV2")
        return std::make_unique<juce::LV2PluginFormat>();
    return {};
}

bool matches (const juce::PluginDescription& type, const juce::String& wanted)
{
    return type.name == wanted || type.fileOrIdentifier == wanted;
}

/** Loads the plug-in and runs one block of noise through it; says how that went. */
bool loadAndProcess (juce::AudioPluginFormat& format, const juce::PluginDescription& type)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (type, 48000.0, 512, error);
    if (instance == nullptr)
    {
        std::printf ("  failed to load: %s\n", error.toRawUTF8());
        return false;
    }

    const int inputs = instance->getTotalNumInputChannels();
    const int outputs = instance->getTotalNumOutputChannels();
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (juce::jmax (inputs, outputs, 1), 512);
    juce::Random random (1);
    for (int channel = 0; channel < inputs; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    instance->releaseResources();

    const float peak = outputs > 0 ? buffer.getMagnitude (0, 0, buffer.getNumSamples()) : 0.0f;
    std::printf ("  loaded: %d in / %d out, one block processed, W peak %.3f\n", inputs, outputs, (double) peak);
    return outputs > 0 && peak > 0.0f && std::isfinite (peak);
}
}   // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s VST3|LV2 EXPECTED_FOLDER PLUGIN...\n", argv[0]);
        return 2;
    }
    const auto formatName = juce::String::fromUTF8 (argv[1]);
    const juce::File expectedFolder (juce::String::fromUTF8 (argv[2]));

    juce::ScopedJuceInitialiser_GUI juce;
    auto format = makeFormat (formatName);
    if (format == nullptr)
    {
        std::fprintf (stderr, "unknown format %s\n", formatName.toRawUTF8());
        return 2;
    }

    const auto defaults = format->getDefaultLocationsToSearch();
    std::printf ("%s folders searched: %s\n", formatName.toRawUTF8(), defaults.toString().toRawUTF8());
    const auto inDefaults = format->searchPathsForPlugins (defaults, true, false);
    const auto inExpected =
        format->searchPathsForPlugins (juce::FileSearchPath (expectedFolder.getFullPathName()), true, false);

    bool allFound = true;
    for (int i = 3; i < argc; ++i)
    {
        const auto wanted = juce::String::fromUTF8 (argv[i]);
        bool found = false;
        for (const auto& file : inDefaults)
        {
            juce::OwnedArray<juce::PluginDescription> types;
            format->findAllTypesForFile (types, file);
            for (const auto* type : types)
            {
                if (! matches (*type, wanted))
                    continue;
                const bool inFolder = inExpected.contains (file);
                std::printf ("found \"%s\" (%s) by %s, version %s%s\n", type->name.toRawUTF8(), file.toRawUTF8(),
                             type->manufacturerName.toRawUTF8(), type->version.toRawUTF8(),
                             inFolder ? (", in " + expectedFolder.getFullPathName()).toRawUTF8() : ", elsewhere");
                if (loadAndProcess (*format, *type) && inFolder)
                    found = true;
            }
        }
        if (! found)
            std::printf ("\"%s\" was not found, loaded and run from %s\n", wanted.toRawUTF8(),
                         expectedFolder.getFullPathName().toRawUTF8());
        allFound = allFound && found;
    }
    return allFound ? 0 : 1;
}
