#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A named block of bytes to compile into the program. */
struct NamedBytes
{
    juce::String name;
    juce::MemoryBlock bytes;
};

/** Writes a C++ source that defines the table of resources/EmbeddedResourceTable.h with these
    resources, in this order. False if the file could not be written. */
bool writeEmbeddingSource (const juce::File& source, const std::vector<NamedBytes>& resources);
