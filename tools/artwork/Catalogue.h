#pragma once

#include "Artwork.h"

#include <array>

/** One picture of the catalogue: its name, its file, its format and size, and who draws it. */
struct CatalogueImage
{
    const char* name;
    const char* fileName;
    bool isJpeg;   // opaque JPEG; otherwise 8-bit RGBA PNG
    int width;
    int height;
    Artwork::DrawFunction draw;
};

/** Every picture of the catalogue, in catalogue order. The typeface follows them as the last
    resource. */
const std::array<CatalogueImage, 19>& imageCatalogue();

/** Draws the picture and encodes it in its format. */
juce::MemoryBlock renderImage (const CatalogueImage& entry, const class Typography& type);
