#include "CorvaneAudioProcessor.h"

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    destination.reset();
}

void CorvaneAudioProcessor::setStateInformation (const void*, int) {}
