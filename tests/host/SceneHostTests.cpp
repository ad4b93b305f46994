// Two VST3 instances in the test host's process share one scene window: the plug-in makes it
// when an instance is prepared, and a restored state shows it where the state says. The screen
// is captured (xwd, ImageMagick) and the two crosshairs are looked for in their colours.

#include "HostFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
PluginUnderTest vst3()
{
    for (const auto& plugin : allPluginsUnderTest())
        if (juce::String (plugin.formatName) == "VST3")
            return plugin;
    return {};
}

/** Sets elements of an instance's saved state and gives it back to the instance, as a host
    restoring a project does. JUCE's VST3 host keeps the plug-in's own block (the XML in JUCE's
    binary wrapper, then the wrapper's private data) base64-encoded under "IComponent". */
void restoreWith (juce::AudioPluginInstance& instance, const std::map<juce::String, juce::String>& values)
{
    juce::MemoryBlock hostBlock;
    instance.getStateInformation (hostBlock);
    auto hostState = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
    ASSERT_NE (hostState, nullptr);
    auto* component = hostState->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);

    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (component->getAllSubText()));
    ASSERT_GE (block.getSize(), (size_t) 8);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    const auto wrappedSize =
        8 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    ASSERT_LE (wrappedSize, block.getSize());

    for (const auto& [name, value] : values)
    {
        auto* element = xml->getChildByName (name);
        if (element == nullptr)
            element = xml->createNewChildElement (name);
        element->deleteAllTextElements();
        element->addTextElement (value);
    }

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    changed.append (static_cast<const char*> (block.getData()) + wrappedSize, block.getSize() - wrappedSize);
    component->deleteAllTextElements();
    component->addTextElement (changed.toBase64Encoding());

    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary (*hostState, restored);
    instance.setStateInformation (restored.getData(), (int) restored.getSize());
}

bool run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start (command) && process.waitForProcessToFinish (20000) && process.getExitCode() == 0;
}

juce::Image captureScreen (const juce::File& png)
{
    const auto dump = juce::File::createTempFile (".xwd");
    juce::Image image;
    if (run ({ "xwd", "-root", "-silent", "-out", dump.getFullPathName() }) &&
        run ({ "convert", "xwd:" + dump.getFullPathName(), "png:" + png.getFullPathName() }))
        image = juce::ImageFileFormat::loadFrom (png);
    dump.deleteFile();
    return image;
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

/** The pixels of a small square around a point within `tolerance` of a colour. */
int pixelsNear (const juce::Image& image, juce::Point<int> centre, juce::Colour colour, int tolerance = 40)
{
    int n = 0;
    for (int y = centre.y - 3; y <= centre.y + 3; ++y)
        for (int x = centre.x - 3; x <= centre.x + 3; ++x)
            n += colourDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}
}   // namespace

TEST (SceneInTheHost, TwoVst3InstancesAppearOnOneSceneWindow)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    // A desktop has a window manager; the scene window stays on top through it.
    juce::ChildProcess windowManager;
    const auto startedManager = windowManager.start ({ "openbox", "--sm-disable" }, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (700);

    const auto plugin = vst3();
    auto first = instantiate (plugin, 48000.0, 512);
    auto second = instantiate (plugin, 48000.0, 512);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    first->enableAllBuses();
    second->enableAllBuses();
    first->prepareToPlay (48000.0, 512);
    second->prepareToPlay (48000.0, 512);

    // Instance colours and places, then the scene shown at a known place by a restored state.
    const juce::Colour green (0xff20c040), orange (0xffe08000);
    restoreWith (*first, { { "Azi", "0.3" },
                           { "Ele", "0.6" },
                           { "Dist", "0.5" },
                           { "Width", "0" },
                           { "widgetColour", juce::String::toHexString (green.getARGB()) },
                           { "widgetLabel", "First" } });
    restoreWith (*second, { { "Azi", "0.7" },
                            { "Ele", "0.6" },
                            { "Dist", "0.5" },
                            { "Width", "0" },
                            { "widgetColour", juce::String::toHexString (orange.getARGB()) },
                            { "widgetLabel", "Second" },
                            { "transparentWindowX", "60" },
                            { "transparentWindowY", "80" },
                            { "transparentWindowWidth", "600" },
                            { "transparentWindowHeight", "400" },
                            { "transparentWindowIsVisible", "1" } });

    // A VST3 plug-in on Linux runs its timers and repaints through the run loop of the host's
    // window that shows its editor: a host shows one, away from the scene.
    std::unique_ptr<juce::AudioProcessorEditor> editor (first->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    juce::DocumentWindow hostWindow ("Host", juce::Colours::darkgrey, 0, true);
    hostWindow.setContentNonOwned (editor.get(), true);
    hostWindow.setTopLeftPosition (700, 500);
    hostWindow.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

    const auto png = juce::File (juce::SystemStats::getEnvironmentVariable (
                                     "ORVEL_TEST_OUTPUT",
                                     juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()))
                         .getChildFile ("scene-in-the-host.png");
    const auto screen = captureScreen (png);
    ASSERT_TRUE (screen.isValid());
    std::cout << "scene captured to " << png.getFullPathName() << std::endl;

    // The content is at (60, 80), 600 x 400: left arms of the two crosshairs.
    const juce::Point<int> firstArm { 60 + (int) (0.3f * 600.0f) - 8, 80 + (int) (0.4f * 400.0f) };
    const juce::Point<int> secondArm { 60 + (int) (0.7f * 600.0f) - 8, 80 + (int) (0.4f * 400.0f) };
    EXPECT_GT (pixelsNear (screen, firstArm, green), 3) << screen.getPixelAt (firstArm.x, firstArm.y).toString();
    EXPECT_GT (pixelsNear (screen, secondArm, orange), 3) << screen.getPixelAt (secondArm.x, secondArm.y).toString();

    // The instances go; the window goes with the last.
    hostWindow.clearContentComponent();
    editor.reset();
    first.reset();
    second.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    const auto after = captureScreen (png.getSiblingFile ("scene-in-the-host-after.png"));
    ASSERT_TRUE (after.isValid());
    EXPECT_EQ (pixelsNear (after, secondArm, orange), 0);

    if (startedManager)
        windowManager.kill();
}
