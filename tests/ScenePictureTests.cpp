#include "SceneWindowTestSupport.h"
#include "editor/TransparentWindow.h"

using namespace SceneTests;

// The README's picture of the scene: three instances in their colours, with labels and input
// layouts of their own, one of them hidden, on the see-through window over a dark host window.
// Rendered headless; written to $ORVEL_SCENE_PICTURE when that is set (scripts/scene-picture.sh).
TEST_F (SceneTest, ThePictureShowsTheVisibleInstancesInTheirColours)
{
    const Placement vocals { 0.5f, 0.62f, 0.4f, 0.6f, 0xff0b72f2, "Lead vocal", true, 1 };   // stereo
    const Placement drums { 0.28f, 0.45f, 0.15f, 0.8f, 0xff2fb344, "Drum room", true, 4 };   // 5.1, near: red dots
    const Placement hidden { 0.78f, 0.5f, 0.5f, 0.5f, 0xffe08000, "Strings (hidden)", false, 8 };
    const Placement pad { 0.8f, 0.3f, 0.7f, 1.0f, 0xffb04fd6, "Synth pad", true, 12 };   // 8.0
    auto instances = makeInstances ({ vocals, drums, hidden, pad });

    TransparentPadGUI content;
    content.setSize (535, 320);
    content.stopTimer();

    juce::Image picture (juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
    {
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f47), 0.0f, 0.0f, juce::Colour (0xff1f2226), 0.0f,
                                                 320.0f, false));
        g.fillAll();
        g.setColour (juce::Colour (0xff2a2e34));   // a host's track lanes beneath the scene
        for (int y = 24; y < 320; y += 56)
            g.fillRect (0, y, 535, 40);
        g.fillAll (TransparentWindow::backgroundFor (true));
        content.paintEntireComponent (g, false);
    }

    const auto pixel = [&] (const Placement& p, int dx, int dy)
    { return picture.getPixelAt ((int) (p.azimuth * 535.0f) + dx, (int) ((1.0f - p.elevation) * 320.0f) + dy); };
    EXPECT_TRUE (near (pixel (vocals, 0, -11), juce::Colour (vocals.colour), 30)) << pixel (vocals, 0, -11).toString();
    EXPECT_TRUE (near (pixel (drums, 0, -11), juce::Colour (drums.colour), 30)) << pixel (drums, 0, -11).toString();
    EXPECT_TRUE (near (pixel (drums, 0, 0), juce::Colour (0xffd50d1b), 30)) << pixel (drums, 0, 0).toString();
    EXPECT_TRUE (near (pixel (pad, 0, -11), juce::Colour (pad.colour), 30)) << pixel (pad, 0, -11).toString();
    EXPECT_FALSE (near (pixel (hidden, 0, -11), juce::Colour (hidden.colour), 120))
        << pixel (hidden, 0, -11).toString();

    const auto target = juce::SystemStats::getEnvironmentVariable ("ORVEL_SCENE_PICTURE", {});
    if (target.isNotEmpty())
    {
        juce::File file (target);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << target;
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
}
