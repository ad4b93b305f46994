#pragma once

#include "ResourceNames.h"

#include <juce_graphics/juce_graphics.h>

/** The images and the typeface compiled into the program, found by their names (ResourceNames).
    Nothing is read from disk: the bytes live for the whole process. */
namespace Resources
{
/** A resource's bytes and length; no data and length 0 for a name the catalogue lacks. */
struct Data
{
    const void* data = nullptr;
    int size = 0;
};

Data find (juce::StringRef name);

/** The named image from the process-wide image cache: decoded on first use, then shared for
        as long as the cache keeps it. A null image for an unknown name or bytes that do not
        decode. */
juce::Image image (juce::StringRef name);
}   // namespace Resources
