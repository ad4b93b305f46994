#pragma once

#include "../engine/CorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The process-wide house look, shared by all processors of the process. */
class CorvaneAudioProcessor::TarnwellLookAndFeel : public juce::LookAndFeel_V3
{
};
