/*
 * Holds the fixed table of the 19 pictures, each with its resource name, output file name, format,
 * pixel size and drawing function, and turns one entry into encoded bytes. The table's order is
 * the order of everything built from it: ArtworkMain pairs rendered blocks with entries by index,
 * and the contact sheet finds entries by name. renderImage allocates a cleared image of the
 * entry's size, lets the entry draw into it, then encodes it.
 */
#include "Catalogue.h"

#include "resources/ResourceNames.h"

const std::array<CatalogueImage, 19>& imageCatalogue()
{
    namespace N = ResourceNames;
    // Built once on the first call. Each knob strip is 8890 px high, which holds 127 frames of 70
    // px stacked vertically.
    static const std::array<CatalogueImage, 19> catalogue { {
        { N::polarViewBackground, "polar-view-background.jpg", true, 556, 503, Artwork::polarViewBackground },
        { N::gridViewBackground, "grid-view-background.jpg", true, 556, 503, Artwork::gridViewBackground },
        { N::fumaChannelOrderLabel, "fuma-channel-order.png", false, 38, 7, Artwork::fumaChannelOrderLabel },
        { N::ambixChannelOrderLabel, "ambix-channel-order.png", false, 38, 7, Artwork::ambixChannelOrderLabel },
        { N::optionsIcon, "options-icon.png", false, 22, 22, Artwork::optionsIcon },
        { N::gridViewIcon, "grid-view-icon.png", false, 19, 19, Artwork::gridViewIcon },
        { N::polarViewIcon, "polar-view-icon.png", false, 19, 19, Artwork::polarViewIcon },
        { N::meterBar, "meter-bar.png", false, 10, 143, Artwork::meterBar },
        { N::meterStrip1, "meter-strip-1.png", false, 27, 332, Artwork::meterStrip1 },
        { N::meterStrip2, "meter-strip-2.png", false, 27, 332, Artwork::meterStrip2 },
        { N::meterStrip3, "meter-strip-3.png", false, 27, 332, Artwork::meterStrip3 },
        { N::meterStrip4, "meter-strip-4.png", false, 27, 332, Artwork::meterStrip4 },
        { N::meterStrip5, "meter-strip-5.png", false, 27, 332, Artwork::meterStrip5 },
        { N::greyEyeIcon, "grey-eye-icon.png", false, 24, 24, Artwork::greyEyeIcon },
        { N::darkEyeIcon, "dark-eye-icon.png", false, 24, 24, Artwork::darkEyeIcon },
        { N::logoCard, "logo-card.png", false, 220, 280, Artwork::logoCard },
        { N::silverKnobStrip, "silver-knob-strip.png", false, 70, 8890, Artwork::silverKnobStrip },
        { N::bipolarKnobStrip, "bipolar-knob-strip.png", false, 70, 8890, Artwork::bipolarKnobStrip },
        { N::unipolarKnobStrip, "unipolar-knob-strip.png", false, 70, 8890, Artwork::unipolarKnobStrip },
    } };
    return catalogue;
}

juce::MemoryBlock renderImage (const CatalogueImage& entry, const Typography& type)
{
    // JPEG entries get an RGB image with no alpha channel, the others ARGB; both are cleared
    // before drawing.
    juce::Image image (entry.isJpeg ? juce::Image::RGB : juce::Image::ARGB, entry.width, entry.height, true);
    entry.draw (image, type);

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream (bytes, false);
    if (entry.isJpeg)
    {
        juce::JPEGImageFormat jpeg;
        // Quality runs from 0 to 1 in JUCE; 0.93 applies to the two backgrounds only.
        jpeg.setQuality (0.93f);
        jpeg.writeImageToStream (image, stream);
    }
    else
    {
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }
    // Flushing trims the external block to the bytes written; without it, bytes could keep the
    // extra space the stream reserved.
    stream.flush();
    return bytes;
}
