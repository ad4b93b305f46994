#pragma once

#include "../engine/CorvaneAudioProcessor.h"
#include "AltLookAndFeel.h"

/** The house look as the process-wide default. The processors share one instance through their
    juce::SharedResourcePointer: the first processor creates it and it becomes the default look of
    every component without one of its own (and, through the typeface rule, puts all default text
    in Roboto); the last processor deletes it, and the framework's own look is the default again
    before it goes, so no component is ever left with a deleted default. The default belongs to
    the message thread: a host that creates or deletes processors elsewhere gets the change made
    there as soon as that thread runs. */
class CorvaneAudioProcessor::TarnwellLookAndFeel : public AltLookAndFeel
{
public:
    TarnwellLookAndFeel();
    ~TarnwellLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE (TarnwellLookAndFeel)
};
