#pragma once

#include "CorvaneAudioProcessor.h"

/** How hosts reach one of the processor's six parameters: every get and set goes through the
    processor's own getParameter / setParameter, so the processor stays the single owner of the
    values. Names, defaults and value texts are the processor's. */
class ProcessorParameter final : public juce::AudioProcessorParameterWithID
{
public:
    ProcessorParameter (CorvaneAudioProcessor& owner, int index, const juce::String& parameterID);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    /** The string IDs hosts see (VST3 hosts see the indices instead). */
    static const char* idFor (int index);

private:
    CorvaneAudioProcessor& processor;
    const int index;
};
