/*
 * Scans the compiled catalogue in order for an exact name match, so the first entry with that name
 * wins. Image bytes go to JUCE's shared image cache to decode.
 */
#include "Resources.h"
#include "EmbeddedResourceTable.h"

namespace Resources
{
Data find (juce::StringRef name)
{
    for (int i = 0; i < numEmbeddedResources; ++i)
        if (name.text.compare (juce::CharPointer_UTF8 (embeddedResources[i].name)) == 0)
            return { embeddedResources[i].data, embeddedResources[i].size };
    return {};
}

juce::Image image (juce::StringRef name)
{
    const auto resource = find (name);
    if (resource.data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}
}   // namespace Resources
