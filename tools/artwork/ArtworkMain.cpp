/*
 * Renders every catalogue picture once with the typefaces from the --fonts folder, then, for each
 * output option given, writes the encoded pictures as files, a C++ embedding source with Roboto
 * Regular appended after the pictures, or a PNG contact sheet. The rendered blocks in images keep
 * catalogue order, so index i pairs a block with imageCatalogue()[i] throughout run. Any error
 * prints a prefixed message and gives exit code 1; success gives 0.
 */
#include "Catalogue.h"
#include "ContactSheet.h"
#include "Embedding.h"
#include "Typography.h"

#include "resources/ResourceNames.h"

#include <iostream>

// orvel_artwork --fonts=DIR [--source=FILE] [--images=DIR] [--contact-sheet=FILE]
//
// Draws every picture of the catalogue with Roboto from DIR, then writes any of: the C++ source
// that embeds the pictures and Roboto Regular, the pictures as files, the contact sheet.

namespace
{
// Reports an error on standard error and yields the exit code that run passes back to main.
int fail (const juce::String& message)
{
    std::cerr << "orvel_artwork: " << message << std::endl;
    return 1;
}

// Creates the parent folder first, and an existing folder counts as success, so a nested output
// path works; false if either step fails.
bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.getParentDirectory().createDirectory().wasOk() &&
           file.replaceWithData (bytes.getData(), bytes.getSize());
}

int run (const juce::ArgumentList& args)
{
    // --fonts is required: JUCE's ArgumentList reports a missing or non-existent folder through
    // ConsoleApplication::fail, which invokeCatchingFailures in main turns into an exit code.
    const auto fonts = args.getExistingFolderForOption ("--fonts");
    const auto robotoFile = fonts.getChildFile ("Roboto-Regular.ttf");
    Typography type (fonts);
    if (! type.isComplete())
        return fail ("Roboto Light, Regular and Medium are needed in " + fonts.getFullPathName());

    std::vector<juce::MemoryBlock> images;
    for (const auto& entry : imageCatalogue())
        images.push_back (renderImage (entry, type));

    if (args.containsOption ("--images"))
    {
        const auto folder = args.getFileForOption ("--images");
        // images[i] belongs to imageCatalogue()[i]; the first file that cannot be written stops
        // the run, and files already written stay in place.
        for (size_t i = 0; i < images.size(); ++i)
            if (! writeFile (folder.getChildFile (imageCatalogue()[i].fileName), images[i]))
                return fail ("cannot write into " + folder.getFullPathName());
    }

    if (args.containsOption ("--source"))
    {
        std::vector<NamedBytes> resources;
        for (size_t i = 0; i < images.size(); ++i)
            resources.push_back ({ imageCatalogue()[i].name, images[i] });

        // The font goes in after all pictures, read from the same folder Typography loaded; an
        // unreadable file aborts before any source is written.
        NamedBytes roboto { ResourceNames::robotoRegular, {} };
        if (! robotoFile.loadFileAsData (roboto.bytes))
            return fail ("cannot read " + robotoFile.getFullPathName());
        resources.push_back (std::move (roboto));

        if (! writeEmbeddingSource (args.getFileForOption ("--source"), resources))
            return fail ("cannot write " + args.getValueForOption ("--source"));
    }

    if (args.containsOption ("--contact-sheet"))
    {
        const auto file = args.getFileForOption ("--contact-sheet");
        juce::MemoryBlock png;
        {
            // The stream lives in its own block so its destructor finishes writing into png,
            // trimming the block to the encoded size, before png is saved.
            juce::MemoryOutputStream stream (png, false);
            if (! juce::PNGImageFormat().writeImageToStream (makeContactSheet (images, type), stream))
                return fail ("cannot encode the contact sheet");
        }
        if (! writeFile (file, png))
            return fail ("cannot write " + file.getFullPathName());
        std::cout << file.getFullPathName() << std::endl;
    }
    return 0;
}
}   // namespace

int main (int argc, char* argv[])
{
    // Initialises JUCE's GUI subsystem, which image drawing and font rendering need even in this
    // console tool.
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::ArgumentList args (argc, argv);
    return juce::ConsoleApplication::invokeCatchingFailures ([&] { return run (args); });
}
