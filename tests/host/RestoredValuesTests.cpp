// A state restored into a hosted plug-in reaches the host's own copy of the parameter values,
// as a running host meets it: the host has been sending values of its own before the restore,
// restores a project, and reads back what its automation lanes and controls would show.

#include "HostFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Values a project holds, and other values the host had before it restored the project. Each
    survives the state block's six significant digits exactly; showOnOrvelScene is saved as 0 or 1. */
struct ValueSet
{
    const char* what;
    std::array<float, 6> saved;
    std::array<float, 6> before;
};

const ValueSet valueSets[] = {
    { "away from the defaults",
      { 0.125f, 0.75f, 0.1f, 0.625f, 0.3f, 0.0f },
      { 0.875f, 0.25f, 0.9f, 0.0f, 0.95f, 1.0f } },
    { "the defaults over other values",
      { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f },
      { 0.0625f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f } },
};

class RestoredValues : public testing::TestWithParam<PluginUnderTest>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto instance = instantiate (GetParam(), sampleRate, blockSize);
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay (sampleRate, blockSize);
        }
        return instance;
    }

    /** One block through the plug-in, as a running host processes all the time: values set by
        the host travel to the plug-in, values the plug-in reports travel back (LV2 carries both
        only in its audio callback). */
    static void processABlock (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> audio (
            juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
        audio.clear();
        processInBlocks (instance, audio, blockSize);
    }

    static void setAll (juce::AudioPluginInstance& instance, const std::array<float, 6>& values)
    {
        const auto params = panParameters (instance);
        for (size_t i = 0; i < params.size(); ++i)
            params[i]->setValueNotifyingHost (values[i]);
        processABlock (instance);
    }
};

TEST_P (RestoredValues, TheHostReadsBackTheRestoredValues)
{
    for (const auto& set : valueSets)
    {
        juce::MemoryBlock project;
        {
            auto source = load();
            ASSERT_NE (source, nullptr);
            setAll (*source, set.saved);
            source->getStateInformation (project);
            ASSERT_GT (project.getSize(), 0u);
        }

        auto target = load();
        ASSERT_NE (target, nullptr);
        setAll (*target, set.before);
        const auto params = panParameters (*target);
        for (size_t i = 0; i < params.size(); ++i)
            ASSERT_NE (params[i], nullptr) << i;

        target->setStateInformation (project.getData(), (int) project.getSize());
        processABlock (*target);

        for (size_t i = 0; i < params.size(); ++i)
            EXPECT_NEAR (params[i]->getValue(), set.saved[i], 1.0e-6f) << set.what << ", " << params[i]->getName (100);

        // The values stay restored: the host does not send its old ones back.
        processABlock (*target);
        juce::MemoryBlock again;
        target->getStateInformation (again);
        auto check = load();
        ASSERT_NE (check, nullptr);
        check->setStateInformation (again.getData(), (int) again.getSize());
        processABlock (*check);
        const auto checked = panParameters (*check);
        for (size_t i = 0; i < checked.size(); ++i)
            EXPECT_NEAR (checked[i]->getValue(), set.saved[i], 1.0e-6f)
                << set.what << ", saved again, " << checked[i]->getName (100);
    }
}

INSTANTIATE_TEST_SUITE_P (Builds, RestoredValues, testing::ValuesIn (allPluginsUnderTest()),
                          [] (const testing::TestParamInfo<PluginUnderTest>& testInfo)
                          { return std::string (testInfo.param.label); });
}   // namespace
