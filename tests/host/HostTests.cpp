// The built VST3 and LV2 plug-ins loaded from the build folder through JUCE's own hosting
// classes, and driven the way hosts and plug-in validators drive them.

#include "HostFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// Every test below runs once per entry of allPluginsUnderTest(), and GetParam() is that run's
// plug-in.
class HostedPlugin : public testing::TestWithParam<PluginUnderTest>
{
protected:
    // Enables all buses before prepareToPlay, so preparation sees the full channel layout. A
    // failed load returns null for the test's own ASSERT to catch.
    std::unique_ptr<juce::AudioPluginInstance> load (double rate = 48000.0, int block = 512,
                                                     juce::PluginDescription* d = nullptr)
    {
        auto instance = instantiate (GetParam(), rate, block, d);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay (rate, block);
        }
        return instance;
    }

    bool isVst3() const { return juce::String (GetParam().formatName) == "VST3"; }

    // Buffers are processed in place, so they need as many channels as the larger side. A mono
    // plug-in with four outputs needs four channels; the 7.1 one with eight inputs needs eight.
    int channelsIn (juce::AudioPluginInstance& p) const
    {
        return juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    }
};

/** Fails on NaN, infinity or a subnormal value anywhere in the buffer. */
void expectCleanOutput (const juce::AudioBuffer<float>& audio, int channels, const char* where)
{
    // Only the first channels given are checked, which the tests set to the four outputs.
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < audio.getNumSamples(); ++s)
        {
            const float x = audio.getSample (c, s);
            // These ASSERTs end only this helper at the first bad sample; the calling test goes
            // on.
            ASSERT_TRUE (std::isfinite (x)) << where << ": channel " << c << " sample " << s;
            // FLT_MIN is the smallest normal float, so any non-zero value smaller in magnitude is
            // subnormal.
            ASSERT_FALSE (x != 0.0f && std::abs (x) < FLT_MIN)
                << where << ": subnormal at channel " << c << " sample " << s;
        }
}

// Reads dsp.ttl from the bundle folder named after the plug-in's expected name, where LV2 hosts
// read version data.
juce::String lv2Description (const juce::String& pluginName)
{
    return buildFile (ORVEL_LV2_FOLDER).getChildFile (pluginName + ".lv2").getChildFile ("dsp.ttl").loadFileAsString();
}

float rms (const juce::AudioBuffer<float>& audio, int channel, int start, int length)
{
    return audio.getRMSLevel (channel, start, length);
}
}   // namespace

TEST_P (HostedPlugin, ReportsTheIdentityParametersAndLayout)
{
    juce::PluginDescription description;
    // instantiate fills in the description from the first type the format found.
    auto plugin = load (48000.0, 512, &description);
    ASSERT_NE (plugin, nullptr) << GetParam().fileOrIdentifier;

    std::cout << GetParam().label << " reports: \"" << description.name << "\" by " << description.manufacturerName
              << ", version \"" << description.version << "\", category \"" << description.category << "\", "
              << plugin->getTotalNumInputChannels() << " in, " << plugin->getTotalNumOutputChannels() << " out, "
              << plugin->getParameters().size() << " parameters\n";

    EXPECT_EQ (description.name, GetParam().expectedName);
    EXPECT_EQ (description.manufacturerName, "Tarnwell");
    EXPECT_FALSE (description.isInstrument);
    if (isVst3())
    {
        EXPECT_EQ (description.version, "1.2.0");
        EXPECT_TRUE (description.category.contains ("Spatial")) << description.category;
    }
    else
    {
        // JUCE's LV2 hosting reports no version: read it where LV2 hosts find it.
        const auto ttl = lv2Description (GetParam().expectedName);
        // The Turtle must carry the version as minor and micro numbers plus a revision string, all
        // agreeing with the "1.2.0" the VST3 reports.
        EXPECT_TRUE (ttl.contains ("lv2:minorVersion 2 ;") && ttl.contains ("lv2:microVersion 0 ;")) << ttl;
        EXPECT_TRUE (ttl.contains ("doap:revision \"1.2.0\"")) << ttl;
        EXPECT_EQ (plugin->getProgramName (plugin->getCurrentProgram()), "Default");
    }
    // The input count differs per plug-in, while every one has four outputs.
    EXPECT_EQ (plugin->getTotalNumInputChannels(), GetParam().inputs);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 4);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());

    // The six, and the bypass switch each format adds; nothing else to clutter a host's lists.
    EXPECT_EQ (plugin->getParameters().size(), 7);

    // The order is the one panParameters lists, Azimuth through Gain and then its sixth name.
    const auto params = panParameters (*plugin);
    // These are normalised values. Each parameter must default to its value, start at it, and
    // print it as the matching text.
    const float defaults[] = { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f };
    const char* texts[] = { "0.5", "0.5", "0.25", "0", "0.9", "1" };
    for (size_t i = 0; i < 6; ++i)
    {
        ASSERT_NE (params[i], nullptr) << "parameter " << i;
        EXPECT_NEAR (params[i]->getDefaultValue(), defaults[i], 1.0e-6f) << i;
        EXPECT_NEAR (params[i]->getValue(), defaults[i], 1.0e-6f) << i;
        EXPECT_EQ (params[i]->getText (defaults[i], 100), texts[i]) << i;
        if (isVst3())   // VST3 hosts store parameter IDs in projects: they are the indices
        {
            // A failed cast stops the test, since the ID check needs the hosted type.
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
            ASSERT_NE (hosted, nullptr);
            EXPECT_EQ (hosted->getParameterID(), juce::String ((int) i));
        }
    }
}

TEST_P (HostedPlugin, AcceptsOnlyItsLayouts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->releaseResources();   // hosts change layouts only while the plug-in is inactive
    // The layout the plug-in was loaded with must pass.
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (plugin->getBusesLayout()));

    // Tries 1 to 8 inputs against either first-order ambisonic (four channels) or stereo output,
    // 16 layouts in all.
    for (int ins = 1; ins <= 8; ++ins)
        for (int outs : { 2, 4 })
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
            layout.outputBuses.add (outs == 4 ? juce::AudioChannelSet::ambisonic (1) : juce::AudioChannelSet::stereo());
            // Only four outputs with 1, 2, 4, 6 or 8 inputs count as offered: 6 in and 4 out
            // passes, while 3 in and 4 out, or 2 in and stereo out, do not.
            const bool offered = outs == 4 && (ins == 1 || ins == 2 || ins == 4 || ins == 6 || ins == 8);

            // The VST3 must accept exactly the offered set. An LV2 plug-in must refuse every
            // layout except its own input count with four outputs, which the check above covers.
            if (isVst3())
                EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), offered) << ins << " in, " << outs << " out";
            else if (ins != GetParam().inputs || outs != 4)   // LV2 ports are fixed: nothing else fits
                EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout)) << ins << " in, " << outs << " out";
        }
}

TEST_P (HostedPlugin, EncodesLikeTheEngineOnceTheGainsHaveSettled)
{
    auto plugin = load (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const int ins = GetParam().inputs;
    constexpr int length = 48000;

    auto input = testSignal (ins, length, 7);
    // The engine renders the same input, marked as 48 kHz, the rate the plug-in was loaded at; the
    // result must have four channels.
    const auto reference = renderWithTheEngine (input, GetParam().layoutName);
    ASSERT_EQ (reference.getNumChannels(), 4);

    // Channels beyond the real inputs start silent, so only the inputs feed the plug-in.
    juce::AudioBuffer<float> audio (channelsIn (*plugin), length);
    audio.clear();
    for (int c = 0; c < ins; ++c)
        audio.copyFrom (c, 0, input, c, 0, length);
    // 512 matches the prepared block size: 48000 samples make 93 full blocks and one of 384.
    processInBlocks (*plugin, audio, 512);

    // From the second half on, every glide from silence has long settled.
    for (int c = 0; c < 4; ++c)
        for (int s = length / 2; s < length; ++s)
            ASSERT_NEAR (audio.getSample (c, s), reference.getSample (c, s), 1.0e-6f)
                << "channel " << c << " sample " << s;
}

TEST_P (HostedPlugin, AutomationThroughTheFormatIsHeard)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto params = panParameters (*plugin);
    ASSERT_NE (params[4], nullptr);
    constexpr int length = 24000;

    // Each call feeds one mono test signal to every input and processes half a second. It takes
    // the RMS of the chosen output over the last 12000 samples, after a quarter second with the
    // current settings. The instance keeps its state between calls.
    const auto measure = [&] (int channel)
    {
        juce::AudioBuffer<float> audio (channelsIn (*plugin), length);
        audio.clear();
        auto signal = testSignal (1, length, 3);
        for (int c = 0; c < GetParam().inputs; ++c)
            audio.copyFrom (c, 0, signal, 0, 0, length);
        processInBlocks (*plugin, audio, 512);
        return rms (audio, channel, length / 2, length / 2);
    };

    const float before = measure (0);
    // Without a clearly audible baseline, the ratios below would prove nothing.
    ASSERT_GT (before, 0.01f);
    params[4]->setValueNotifyingHost (0.0f);   // -90 dB
    // A factor of 1e-4 in RMS is 80 dB down.
    EXPECT_LT (measure (0), before * 1.0e-4f);
    // Gain returns to its default of 0.9, so the next measurement is comparable with the first.
    params[4]->setValueNotifyingHost (0.9f);

    params[0]->setValueNotifyingHost (0.25f);   // 90 degrees left: Y (ambiX channel 2) carries it
    // Output 1 must reach at least half the level output 0 had with the defaults.
    EXPECT_GT (measure (1), before * 0.5f);
}

TEST_P (HostedPlugin, StateRoundTripsIntoAFreshInstance)
{
    auto first = load();
    ASSERT_NE (first, nullptr);
    // A fixed seed means every run stores the same values.
    juce::Random random (42);
    const auto params = panParameters (*first);
    for (auto* param : params)
        param->setValueNotifyingHost (random.nextFloat());

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    // The second instance is separate from the first; only the saved bytes carry the values
    // across.
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    // The restored instance writes back the very same block: every value survived.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    // MemoryBlock compares size and contents, so one differing byte fails the test.
    EXPECT_EQ (again, saved);

    // JUCE's LV2 host keeps its own copy of parameter values, which a state restore inside the
    // plug-in does not update; VST3 hosts read them back from the plug-in.
    if (isVst3())
    {
        const auto restored = panParameters (*second);
        for (size_t i = 0; i < 6; ++i)
        {
            // For all six, only the side of 0.5 must match. The first five must also agree to
            // within 1e-5.
            EXPECT_EQ (params[i]->getValue() >= 0.5f, restored[i]->getValue() >= 0.5f) << i;
            if (i < 5)
                EXPECT_NEAR (restored[i]->getValue(), params[i]->getValue(), 1.0e-5f) << i;
        }
    }
}

TEST_P (HostedPlugin, HostBypassPassesTheInputThrough)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    // GTEST_SKIP ends the test here, reported as skipped rather than passed.
    if (bypass == nullptr)
        GTEST_SKIP() << "this format offers the host no bypass switch";

    bypass->setValueNotifyingHost (1.0f);
    const int ins = GetParam().inputs;
    // Every channel of the buffer carries signal, including those past the inputs, so the check
    // below shows they are cleared.
    auto input = testSignal (channelsIn (*plugin), 2048, 5);
    auto audio = input;
    processInBlocks (*plugin, audio, 512);
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < audio.getNumSamples(); ++s)
            ASSERT_EQ (audio.getSample (c, s), c < ins ? input.getSample (c, s) : 0.0f) << c << ", " << s;
}

// JUCE 7.0.5's LV2 host, embedding an LV2 X11 UI in its own window on a bare virtual X server,
// asks for a window property with atom 0 and dies of the X error; the LV2 editor is opened by
// jalv's GTK host instead (JalvTests).
#define SKIP_EDITOR_IN_JUCES_LV2_HOST()                                                                                \
    if (! isVst3())                                                                                                    \
    GTEST_SKIP() << "the LV2 editor is opened by jalv.gtk3 (JalvTests)"

TEST_P (HostedPlugin, EditorOpensAndClosesRepeatedly)
{
    // Expands to an if with GTEST_SKIP, so for LV2 the test ends before anything is loaded.
    SKIP_EDITOR_IN_JUCES_LV2_HOST();
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    for (int round = 0; round < 4; ++round)
    {
        // The editor is deleted at the end of each round, so every round creates a new one.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        // 50 ms of message dispatch lets the window be shown and laid out before its size is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
    }
}

//==================================================================================================
// What plug-in validators check at their strictest level.

TEST_P (HostedPlugin, RatesBlockSizesAndLargerBlocksThanPrepared)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    juce::MidiBuffer midi;
    int seed = 0;

    // Three rates times nine sizes give 27 preparations, including odd sizes such as 1, 17 and
    // 333.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 64, 128, 256, 512, 1024, 1, 17, 333, 1023 })
        {
            plugin->prepareToPlay (rate, block);   // no releaseResources between changes

            // VST3 forbids blocks beyond the prepared maximum, and JUCE's VST3 wrapper overruns
            // its scratch buffers on one; the engine's own tests cover long blocks.
            const auto sizes = isVst3() ? std::vector<int> { block } : std::vector<int> { block, block * 2 + 3 };
            for (int size : sizes)
            {
                // A new seed per block means no two inputs are the same.
                auto audio = testSignal (channelsIn (*plugin), size, ++seed);
                plugin->processBlock (audio, midi);
                // Only the four output channels are checked; channels past the fourth are not.
                expectCleanOutput (audio, 4, "processBlock");
            }
        }
}

TEST_P (HostedPlugin, RandomAutomationInSmallSubBlocks)
{
    // Prepared for 32-sample blocks, the size processed below.
    auto plugin = load (48000.0, 32);
    ASSERT_NE (plugin, nullptr);
    const auto params = panParameters (*plugin);
    juce::Random random (1234);
    juce::MidiBuffer midi;
    for (int i = 0; i < 400; ++i)
    {
        // Before each block, one of the six parameters, picked at random, gets a random value: 400
        // blocks of 32 samples, 12800 samples in all.
        params[(size_t) random.nextInt (6)]->setValueNotifyingHost (random.nextFloat());
        auto audio = testSignal (channelsIn (*plugin), 32, i);
        plugin->processBlock (audio, midi);
        expectCleanOutput (audio, 4, "automated block");
    }
}

TEST_P (HostedPlugin, ParameterChangesWhileAnotherThreadProcessesWithTheEditorOpen)
{
    auto plugin = load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    // running stops the audio thread. dirty records any non-finite sample; it is set from that
    // thread and read here after the thread ends.
    std::atomic<bool> running { true }, dirty { false };

    // The thread captures plugin by reference, so it must be joined before plugin goes out of
    // scope. A std::thread still joinable when destroyed calls std::terminate.
    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            auto buffer = testSignal (channelsIn (*plugin), 256, 9);
            while (running)
            {
                // A fresh copy of the same input for every pass, since processing overwrites the
                // buffer in place.
                auto block = buffer;
                plugin->processBlock (block, midi);
                // Only non-finite samples are flagged here; subnormals are not.
                for (int c = 0; c < 4; ++c)
                    for (int s = 0; s < 256; ++s)
                        if (! std::isfinite (block.getSample (c, s)))
                            dirty = true;
            }
        });

    // Only the VST3 editor is opened, for the reason given with the skip macro above.
    std::unique_ptr<juce::AudioProcessorEditor> editor (isVst3() ? plugin->createEditorIfNeeded() : nullptr);
    const auto params = panParameters (*plugin);
    juce::Random random (99);
    for (int i = 0; i < 300; ++i)
    {
        params[(size_t) random.nextInt (6)]->setValueNotifyingHost (random.nextFloat());
        // One millisecond of message dispatch after each change lets the editor react while audio
        // runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // The editor goes first, then the audio thread is stopped and joined, all before dirty is read
    // and before plugin is destroyed.
    editor.reset();
    running = false;
    audio.join();
    EXPECT_FALSE (dirty.load());
}

// Each instance is named after its label, and gtest requires these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (Builds, HostedPlugin, testing::ValuesIn (allPluginsUnderTest()),
                          [] (const testing::TestParamInfo<PluginUnderTest>& p)
                          { return std::string (p.param.label); });

//==================================================================================================
// All of the LV2 plug-ins loaded in one process share one scene.

namespace
{
const PluginUnderTest& pluginLabelled (const char* label)
{
    // The list is built once and kept static, so the returned reference stays valid.
    static const auto plugins = allPluginsUnderTest();
    for (const auto& plugin : plugins)
        if (juce::String (plugin.label) == label)
            return plugin;
    // gtest catches the exception and fails the test that asked.
    throw std::runtime_error ("no such plug-in");
}

/** The text of one child element of the block's root, or "" if it has none. */
juce::String itemIn (const juce::MemoryBlock& pluginBlock, const char* tag)
{
    // Text that fails to parse, or a root without that child, gives an empty string.
    if (const auto xml = juce::parseXML (xmlOfPluginBlock (pluginBlock)))
        if (const auto* item = xml->getChildByName (tag))
            return item->getAllSubText();
    return {};
}
}   // namespace

TEST (LV2LayoutPlugins, TwoLayoutsInOneProcessShareOneSceneAndOneMessageThread)
{
    auto mono = instantiate (pluginLabelled ("LV2_Mono"), 48000.0, 512);
    ASSERT_NE (mono, nullptr);
    // The thread count with one LV2 instance loaded is the baseline.
    const int withOne = numThreads();

    // JUCE's LV2 wrapper runs a message thread of its own, once per library: a plug-in of another
    // layout starts no more threads than a second instance of the same plug-in does.
    auto secondMono = instantiate (pluginLabelled ("LV2_Mono"), 48000.0, 512);
    ASSERT_NE (secondMono, nullptr);
    // The threads a second instance of the same library adds; if that is zero, the 7.1 instance
    // must add none either.
    const int perInstance = numThreads() - withOne;
    auto surround = instantiate (pluginLabelled ("LV2_7_1"), 48000.0, 512);
    ASSERT_NE (surround, nullptr);
    // The 7.1 instance must add exactly as many threads as the second mono one did.
    EXPECT_EQ (numThreads() - withOne - perInstance, perInstance);
    // The second mono instance was only needed for the thread count.
    secondMono.reset();

    mono->prepareToPlay (48000.0, 512);
    surround->prepareToPlay (48000.0, 512);

    // Scene geometry restored into one plug-in ...
    struct Setting
    {
        const char* tag;
        const char* value;
    };
    const Setting settings[] = {
        { "transparentWindowX", "321" },       { "transparentWindowY", "234" },
        { "transparentWindowWidth", "640" },   { "transparentWindowHeight", "400" },
        { "transparentWindowIsVisible", "1" }, { "transparentWindowShowAllWidgetLabels", "0" }
    };
    // Builds "<Root><transparentWindowX>321</transparentWindowX>…</Root>", one element per
    // setting.
    juce::String xml ("<Root>");
    for (const auto& setting : settings)
        xml << "<" << setting.tag << ">" << setting.value << "</" << setting.tag << ">";
    xml << "</Root>";

    juce::MemoryBlock monoState;
    mono->getStateInformation (monoState);
    // The new block goes into the mono instance's own saved state, so everything outside the block
    // stays as that instance wrote it.
    const auto restoring = lv2StateWithPluginBlock (monoState, pluginBlockFor (xml));
    // An empty result means the saved state had no block literal; the state is printed to show
    // why.
    ASSERT_GT (restoring.getSize(), 0u) << monoState.toString();
    mono->setStateInformation (restoring.getData(), (int) restoring.getSize());

    // ... is what the other one saves.
    juce::MemoryBlock monoSaved, surroundSaved;
    mono->getStateInformation (monoSaved);
    surround->getStateInformation (surroundSaved);
    const auto monoBlock = pluginBlockInLv2State (monoSaved);
    const auto surroundBlock = pluginBlockInLv2State (surroundSaved);
    // More than the eight header bytes, so the surround block carries some text.
    ASSERT_GT (surroundBlock.getSize(), 8u) << surroundSaved.toString();
    for (const auto& setting : settings)
    {
        // Each value must come back both from the instance it was restored into and from the other
        // one, which was never given it.
        EXPECT_EQ (itemIn (monoBlock, setting.tag), juce::String (setting.value)) << setting.tag;
        EXPECT_EQ (itemIn (surroundBlock, setting.tag), juce::String (setting.value)) << setting.tag;
    }

    surround.reset();
    mono.reset();
}

TEST (LV2LayoutPlugins, EachStartsOnItsOwnLayoutAndARestoredStateSetsTheOneItStores)
{
    // The stereo plug-in detects its configuration from the two channels, as the other formats do.
    struct Case
    {
        const char* label;
        const char* startsOn;
        const char* restored;
    };
    // Per plug-in: the inputConfigID its first save holds, then the one restored into it and
    // expected back.
    const Case cases[] = { { "LV2", "1", "1" },
                           { "LV2_Mono", "0", "0" },
                           { "LV2_Quad", "2", "3" },
                           { "LV2_5_1", "4", "6" },
                           { "LV2_7_1", "8", "11" } };

    for (const auto& c : cases)
    {
        // Names the current case in any failure message from this loop.
        SCOPED_TRACE (c.label);
        auto plugin = instantiate (pluginLabelled (c.label), 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);

        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        EXPECT_EQ (itemIn (pluginBlockInLv2State (state), "inputConfigID"), juce::String (c.startsOn));

        // The restored block holds nothing but inputConfigID.
        const auto restoring = lv2StateWithPluginBlock (
            state, pluginBlockFor ("<Root><inputConfigID>" + juce::String (c.restored) + "</inputConfigID></Root>"));
        plugin->setStateInformation (restoring.getData(), (int) restoring.getSize());
        plugin->getStateInformation (state);
        // The save after the restore must hold the restored value: for LV2_Quad, 2 before and 3
        // after.
        EXPECT_EQ (itemIn (pluginBlockInLv2State (state), "inputConfigID"), juce::String (c.restored));
    }
}
