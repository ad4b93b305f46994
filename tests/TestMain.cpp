#include "editor/UserInterface.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor and the look need JUCE's message manager and singletons, and the processors
// their window, scene and house look, as in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    installUserInterface();
    return RUN_ALL_TESTS();
}
