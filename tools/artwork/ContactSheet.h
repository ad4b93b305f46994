#pragma once

#include "Catalogue.h"

#include <vector>

class Typography;

/** One PNG that shows every picture of the catalogue side by side: the backgrounds at their own
    size, the knob strips as sample frames, the small pictures enlarged. The pictures are the
    encoded bytes, decoded again, so the sheet shows exactly what is embedded. */
juce::Image makeContactSheet (const std::vector<juce::MemoryBlock>& encodedImages, const Typography& type);
