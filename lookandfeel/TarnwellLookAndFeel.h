#pragma once

#include "../engine/CorvaneAudioProcessor.h"
#include "AltLookAndFeel.h"

/** The house look as the process-wide default. The processors share one instance through their
    juce::SharedResourcePointer, and the scene registry makes it the default look while any of
    them is registered: every component without a look of its own then uses it (and, through the
    typeface rule, all default text is in Roboto). When the last processor goes, the framework's
    own look is the default again before the object is deleted, so no component is ever left
    with a deleted default.

    The default belongs to the message thread: makeDefault runs there only. A host may create
    and delete processors on another thread (LV2 hosts do); the registry then hands the change
    to the message thread and waits for it, so the object itself never crosses threads while
    the message thread may be using it. */
class CorvaneAudioProcessor::TarnwellLookAndFeel : public AltLookAndFeel
{
public:
    TarnwellLookAndFeel();
    ~TarnwellLookAndFeel() override;

    /** Makes look the process-wide default (nullptr: the framework's own look) and empties the
        typeface cache, so that text is resolved again under the new default. Message thread. */
    static void makeDefault (juce::LookAndFeel* look);

private:
    JUCE_DECLARE_NON_COPYABLE (TarnwellLookAndFeel)
};
