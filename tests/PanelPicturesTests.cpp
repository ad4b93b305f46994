#include "editor/OptionGUI.h"
#include "editor/WelcomeGUI.h"

#include "LookAndFeelRendering.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace PanelTests;

namespace
{
/** Writes the picture as a PNG and reads it back; answers what was read. */
juce::Image writeAndReadBack (const juce::Image& picture, const juce::File& file)
{
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
            return {};
    }
    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace

/** The README's pictures of the two panels, each shown over the editor's polar view. Written only
    when ORVEL_PANEL_PICTURES names a folder (scripts/panel-pictures.sh does this). */
TEST (PanelPictures, WrittenIntoTheFolderAskedFor)
{
    const char* folder = std::getenv ("ORVEL_PANEL_PICTURES");
    if (folder == nullptr)
        GTEST_SKIP() << "set ORVEL_PANEL_PICTURES to a folder to write the panels' pictures";

    const juce::File directory (juce::File::getCurrentWorkingDirectory().getChildFile (folder));
    ASSERT_TRUE (directory.createDirectory());

    CorvaneAudioProcessor p;
    p.setInputConfiguration (1);
    p.setWidgetColour (juce::Colour (0xff0b72f2));
    p.setWidgetLabel ("Lead vocal");

    EditorBackdrop editor;
    OptionGUI options (p);
    editor.addAndMakeVisible (options);
    options.timerCallback();
    const auto optionsPicture = renderComponent (editor);

    options.setVisible (false);
    WelcomeGUI about ([] (const juce::URL&) {});
    editor.addAndMakeVisible (about);
    const auto aboutPicture = renderComponent (editor);

    for (const auto& [picture, name] : { std::pair (optionsPicture, "options-panel.png"), std::pair (aboutPicture, "about-panel.png") })
    {
        const auto file = directory.getChildFile (name);
        const auto readBack = writeAndReadBack (picture, file);
        ASSERT_TRUE (readBack.isValid()) << file.getFullPathName();
        EXPECT_EQ (readBack.getBounds(), juce::Rectangle<int> (0, 0, 556, 503));
        // The panels are drawn over the editor: the header strip is the editor's own.
        EXPECT_EQ (readBack.getPixelAt (300, 10), editor.background.getPixelAt (300, 10)) << name;
        std::cout << file.getFullPathName() << '\n';
    }
}
