#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One control's change gesture on one host parameter: opened when the user takes hold of the
    control and closed when they let go. Whatever happens in between (the window is closed in the
    middle of a drag, the control is deleted), a gesture that was opened is closed exactly once,
    so no host is left in touch mode. Message thread only. */
class ParameterGesture
{
public:
    /** The processor's parameter at index; a missing index gives a gesture that does nothing. */
    ParameterGesture (juce::AudioProcessor& processor, int index)
        : parameter (processor.getParameters()[index])
    {
    }

    ~ParameterGesture() { end(); }

    /** Opens the gesture unless it is already open. */
    void begin()
    {
        if (parameter != nullptr && ! open)
        {
            open = true;
            parameter->beginChangeGesture();
        }
    }

    /** Sends a value to the processor and the host. */
    void set (float value)
    {
        if (parameter != nullptr)
            parameter->setValueNotifyingHost (value);
    }

    /** Closes the gesture if it is open. */
    void end()
    {
        if (parameter != nullptr && open)
        {
            open = false;
            parameter->endChangeGesture();
        }
    }

    bool isOpen() const noexcept { return open; }

private:
    juce::AudioProcessorParameter* parameter;
    bool open = false;

    JUCE_DECLARE_NON_COPYABLE (ParameterGesture)
};
