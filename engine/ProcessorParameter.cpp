/*
 * Adapts one processor parameter to JUCE's host parameter interface: each instance keeps the
 * processor and its index, reads the value from the processor's atomic parameterValues and
 * forwards every set to setParameter. Its ID is the given identifier at version 1; name and
 * default come from the processor's lookups by index.
 */
#include "ProcessorParameter.h"

ProcessorParameter::ProcessorParameter (CorvaneAudioProcessor& owner, int indexInProcessor,
                                        const juce::String& identifier)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { identifier, 1 },
                                           CorvaneAudioProcessor::parameterNameFor (indexInProcessor)),
      processor (owner),
      index (indexInProcessor)
{
}

float ProcessorParameter::getValue() const
{
    return processor.parameterValues[(size_t) index].load (std::memory_order_relaxed);
}

void ProcessorParameter::setValue (float newValue) { processor.setParameter (index, newValue); }

float ProcessorParameter::getDefaultValue() const { return CorvaneAudioProcessor::parameterDefaultFor (index); }

juce::String ProcessorParameter::getText (float value, int maximumStringLength) const
{
    const auto text = CorvaneAudioProcessor::formatValue (value);
    // A limit of zero or less returns the whole text; a positive limit keeps that many characters.
    return maximumStringLength > 0 ? text.substring (0, maximumStringLength) : text;
}

float ProcessorParameter::getValueForText (const juce::String& text) const { return text.getFloatValue(); }

const char* ProcessorParameter::idFor (int parameterIndex)
{
    static constexpr const char* ids[] = { "azimuth", "elevation", "distance", "width", "gain", "showOnOrvelScene" };
    // Entry i is the ID for parameter index i; an index outside the range gives an empty string.
    return parameterIndex >= 0 && parameterIndex < CorvaneAudioProcessor::numParameterIndices ? ids[parameterIndex]
                                                                                              : "";
}
