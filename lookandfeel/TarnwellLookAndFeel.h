#pragma once

#include "../engine/CorvaneAudioProcessor.h"
#include "AltLookAndFeel.h"

/** The house look as the process-wide default. While any processor is registered on the scene,
    one instance of it is the default look of every component without one of its own (and,
    through the typeface rule, puts all default text in Roboto); when the last processor goes,
    the framework's own look is the default again before that instance is deleted, so no
    component is ever left with a deleted default.

    The default belongs to the message thread, and so does the installed instance: setInstalled
    creates, installs, uninstalls and deletes it there. A host may create and delete processors
    on another thread (LV2 hosts do); the scene registry then hands the change to the message
    thread and waits for it. */
class CorvaneAudioProcessor::TarnwellLookAndFeel : public AltLookAndFeel
{
public:
    TarnwellLookAndFeel() = default;
    ~TarnwellLookAndFeel() override = default;

    /** true: makes a house look the process-wide default, creating it if there is none. false:
        gives the framework's own look back, then deletes the house look. Each change empties the
        typeface cache, so that text is resolved again under the new default. Message thread. */
    static void setInstalled (bool shouldBeInstalled);

private:
    JUCE_DECLARE_NON_COPYABLE (TarnwellLookAndFeel)
};
