// Looks for the plug-in as a JUCE host does: scans the default VST3 folders (no paths of our
// own), loads what it finds and prints where it came from. Used after installing the package to
// show that hosts find the VST3 in the system folder.
// Exit status: 0 if the plug-in was found below EXPECTED_FOLDER and loaded, 1 otherwise.
// Usage: orvel_find_installed_vst3 PLUGIN_NAME EXPECTED_FOLDER

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s PLUGIN_NAME EXPECTED_FOLDER\n", argv[0]);
        return 2;
    }
    const auto wantedName = juce::String::fromUTF8 (argv[1]);
    const juce::File expectedFolder (juce::String::fromUTF8 (argv[2]));

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;

    const auto folders = format.getDefaultLocationsToSearch();
    std::printf ("VST3 folders searched: %s\n", folders.toString().toRawUTF8());

    bool found = false;
    for (const auto& file : format.searchPathsForPlugins (folders, true, false))
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, file);
        for (const auto* type : types)
        {
            if (type->name != wantedName)
                continue;

            const juce::File bundle (type->fileOrIdentifier);
            juce::String error;
            auto instance = format.createInstanceFromDescription (*type, 48000.0, 512, error);
            std::printf ("found \"%s\" by %s, version %s, in %s: %s\n",
                         type->name.toRawUTF8(), type->manufacturerName.toRawUTF8(), type->version.toRawUTF8(),
                         bundle.getFullPathName().toRawUTF8(),
                         instance != nullptr ? ("loaded, " + juce::String (instance->getTotalNumInputChannels()) + " in / "
                                                + juce::String (instance->getTotalNumOutputChannels()) + " out").toRawUTF8()
                                             : ("failed to load: " + error).toRawUTF8());
            if (instance != nullptr && bundle.isAChildOf (expectedFolder))
                found = true;
        }
    }

    if (! found)
        std::printf ("\"%s\" was not found and loaded below %s\n", wantedName.toRawUTF8(),
                     expectedFolder.getFullPathName().toRawUTF8());
    return found ? 0 : 1;
}
