#include "HostFixture.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// JUCE's LV2 hosting only searches ~/.lv2 and the system folders: the run gets a home of its own
// whose .lv2 folder holds the bundles just built, so nothing installed on the machine interferes.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("orvel-host-home", "", false);
    home.getChildFile (".lv2").createDirectory();
    for (const auto& bundle : juce::File (juce::String::fromUTF8 (ORVEL_LV2_FOLDER))
                                  .findChildFiles (juce::File::findDirectories, false, "*.lv2"))
        bundle.copyDirectoryTo (home.getChildFile (".lv2").getChildFile (bundle.getFileName()));
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        releaseFormats();
    }
    home.deleteRecursively();
    return result;
}
