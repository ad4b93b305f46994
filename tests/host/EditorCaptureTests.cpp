// The plug-in's window in real hosts, captured from the screen: the VST3 editor opened by this
// program's JUCE host, and the LV2 editor shown by jalv.gtk3 on a private dummy JACK server. Each
// run has its own virtual X server (xvfb-run); a window manager (openbox) runs on it for the test,
// since JUCE's windows need one. The captures are checked for the window's known features and
// kept, cropped to the window, in the working folder (editor-capture-*.png) for people to look at.

#include "HostFixture.h"
#include "ShellCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace
{
//==================================================================================================
// What the window shows whatever the settings: the dark header and bottom bar, the light disc of
// the polar view (the view a new instance opens in) with the dark surround beside it, and the
// blue view button (editor pixels).

bool isDark (juce::Colour c) { return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) < 50; }

bool isLightGrey (juce::Colour c)
{
    const auto low = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
    const auto high = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    return low > 130 && high - low < 25;
}

bool isViewButtonBlue (juce::Colour c)
{
    return c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() > 80 && c.getGreen() < 150;
}

struct Feature
{
    int x, y;
    bool (*test) (juce::Colour);
    const char* what;
};

const Feature polarViewFeatures[] = {
    { 412, 51, isViewButtonBlue, "view button" },
    { 300, 10, isDark, "header" },
    { 100, 15, isDark, "header behind the wordmark" },
    { 200, 420, isDark, "bottom bar" },
    { 470, 440, isDark, "bottom bar by the gain knob" },
    { 60, 100, isLightGrey, "polar pad's disc, upper left" },
    { 300, 330, isLightGrey, "polar pad's disc, lower right" },
    { 30, 300, isDark, "surround beside the disc" },
    { 450, 300, isDark, "input meter strip" },
};

constexpr int editorWidth = 556, editorHeight = 503;

bool showsPolarViewAt (const juce::Image::BitmapData& screen, juce::Point<int> origin)
{
    for (const auto& f : polarViewFeatures)
        if (! f.test (screen.getPixelColour (origin.x + f.x, origin.y + f.y)))
            return false;
    return true;
}

/** Where on the screen the window's top-left corner is, if it is there. */
std::optional<juce::Point<int>> findEditor (const juce::Image& screen)
{
    const juce::Image::BitmapData data (screen, juce::Image::BitmapData::readOnly);
    for (int y = 0; y + editorHeight <= screen.getHeight(); ++y)
        for (int x = 0; x + editorWidth <= screen.getWidth(); ++x)
            if (showsPolarViewAt (data, { x, y }))
                return juce::Point<int> { x, y };
    return std::nullopt;
}

/** The whole screen, through xwd and ImageMagick, as the user would see it. */
juce::Image captureScreen()
{
    const juce::TemporaryFile png (".png");
    if (! run ("xwd -root -silent | convert xwd:- png:" + quoted (png.getFile().getFullPathName()), 30000))
        return {};
    return juce::ImageFileFormat::loadFrom (png.getFile());
}

/** Checks the capture and keeps the window's part of it. */
void checkCapture (const juce::Image& screen, const char* name)
{
    ASSERT_TRUE (screen.isValid()) << "xwd or convert failed";
    const auto origin = findEditor (screen);
    if (! origin.has_value())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String ("editor-capture-") +
                                                                                 name + "-screen.png");
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (screen, out);
        FAIL() << "the window is not on the screen (" << screen.getWidth() << " x " << screen.getHeight()
               << "); the screen is in " << file.getFullPathName();
    }

    const auto window = screen.getClippedImage ({ origin->x, origin->y, editorWidth, editorHeight }).createCopy();
    const auto file =
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String ("editor-capture-") + name + ".png");
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (window, out));
    }
    std::cout << name << " editor at " << origin->x << ", " << origin->y << " of the screen, kept in "
              << file.getFullPathName() << "\n";

    // Not blank: the pictures and controls give many colours.
    juce::SortedSet<juce::uint32> colours;
    for (int y = 0; y < editorHeight; y += 3)
        for (int x = 0; x < editorWidth; x += 3)
            colours.add (window.getPixelAt (x, y).getARGB());
    EXPECT_GT (colours.size(), 200) << "the window looks flat";
}

class EditorCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display";
        for (const char* tool : { "openbox", "xwd", "convert" })
            if (! run (juce::String ("command -v ") + tool, 5000))
                GTEST_SKIP() << tool << " is not installed";
        // On a bare virtual screen this starts one; where a window manager runs, openbox leaves it.
        windowManager = std::make_unique<Background> ("openbox >/dev/null 2>&1");
        ASSERT_TRUE (windowManager->started);
        juce::Thread::sleep (1000);
    }

    std::unique_ptr<Background> windowManager;
};
}   // namespace

TEST_F (EditorCapture, Vst3EditorInTheTestHost)
{
    std::optional<PluginUnderTest> vst3;
    for (const auto& p : allPluginsUnderTest())
        if (juce::String (p.formatName) == "VST3")
            vst3 = p;
    ASSERT_TRUE (vst3.has_value());

    auto plugin = instantiate (*vst3, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), editorWidth);
    EXPECT_EQ (editor->getHeight(), editorHeight);

    {
        juce::DocumentWindow window ("Orvel Pan", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (80, 60);
        window.setVisible (true);
        window.toFront (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);

        checkCapture (captureScreen(), "vst3");
        window.clearContentComponent();
    }
    editor.reset();
}

TEST_F (EditorCapture, Lv2EditorInJalv)
{
    for (const char* tool : { "jackd", "jalv.gtk3", "jack_lsp" })
        if (! run (juce::String ("command -v ") + tool, 5000))
            GTEST_SKIP() << tool << " is not installed";

    setenv ("LV2_PATH", buildFile (ORVEL_LV2_FOLDER).getFullPathName().toRawUTF8(), 1);
    const DummyJackServer server ("orvel-pan-capture");
    ASSERT_TRUE (server.isUp()) << "the dummy JACK server did not come up";

    {
        Background jalv ("jalv.gtk3 -n orvelcapture " + quoted (ORVEL_LV2_URI) + " >/dev/null 2>&1");
        const auto started = waitFor ("jack_lsp | grep -q 'orvelcapture:audio_out_4'", 15000);
        EXPECT_TRUE (started) << "jalv.gtk3 did not start the plug-in";
        if (started)
        {
            juce::Thread::sleep (3000);
            EXPECT_TRUE (jalv.process.isRunning()) << "jalv.gtk3 ended while showing the editor";
            checkCapture (captureScreen(), "lv2");
        }
    }
}
