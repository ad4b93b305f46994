// Several threads drive one processor at once, as hosts do: parameter changes from any thread,
// the audio callback with its configuration detection, the options and state restore on the
// message thread, the label edited while the host saves. Each case runs the writers together for
// many short rounds and checks, after every round, that what the processor ends with follows
// from the values it stores.

#include "BlockProcessingSupport.h"
#include "PluginStateSupport.h"
#include "engine/InputConfigurations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
#if defined(__SANITIZE_THREAD__)
#define ORVEL_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define ORVEL_UNDER_SANITIZER 1
#endif
#endif
#ifndef ORVEL_UNDER_SANITIZER
#define ORVEL_UNDER_SANITIZER 0
#endif

/** Rounds per case: enough to meet the narrow windows in an ordinary build, fewer where a
    sanitizer slows every memory access down. */
int rounds (int normal) { return ORVEL_UNDER_SANITIZER ? normal / 10 : normal; }

/** Changes each writer makes per round. */
constexpr int burst = 16;

using Writer = std::function<void (int round)>;

/** Runs the writers at the same time: the first on the calling thread, each other one on a
    thread of its own. In each round all are released together and run once; when all are done,
    afterRound runs on the calling thread while the others wait. Everyone waits hot (a thread
    put to sleep would wake too late to overlap with the others). */
void runInRounds (int numRounds, const std::vector<Writer>& writers, const std::function<void (int)>& afterRound)
{
    std::atomic<int> released { -1 };
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;

    const auto waitUntil = [] (auto&& condition)
    {
        for (int spins = 0; ! condition(); ++spins)
            if (spins % 4096 == 4095)
                std::this_thread::yield();
    };

    for (size_t w = 1; w < writers.size(); ++w)
        threads.emplace_back (
            [&, w]
            {
                for (int round = 0; round < numRounds; ++round)
                {
                    waitUntil ([&] { return released.load (std::memory_order_acquire) >= round; });
                    writers[w](round);
                    finished.fetch_add (1, std::memory_order_acq_rel);
                }
            });

    for (int round = 0; round < numRounds; ++round)
    {
        finished.store (0, std::memory_order_relaxed);
        released.store (round, std::memory_order_release);
        writers[0](round);
        waitUntil ([&] { return finished.load (std::memory_order_acquire) >= (int) writers.size() - 1; });
        afterRound (round);
    }

    for (auto& t : threads)
        t.join();
}

/** A value in [low, high) that differs from round to round. */
float spread (int round, float low, float high, float step = 0.618034f)
{
    const double f = std::fmod ((double) round * (double) step, 1.0);
    return low + (high - low) * (float) f;
}

/** Gives reference the values p stores, one at a time on this thread, in an order where each
    setter sees every value it depends on. */
void mirrorStoredValues (CorvaneAudioProcessor& p, CorvaneAudioProcessor& reference)
{
    reference.setInputConfiguration (p.inputConfigID.load());
    reference.setDistanceAttenuationFactor (p.idxDistAttenuationFactor.load());
    reference.setOutputConfiguration (p.idxOutputConfig.load());
    for (int i = 0; i < CorvaneAudioProcessor::numParameterIndices; ++i)
        reference.setParameter (i, p.getParameter (i));
    reference.applyPendingEncoderSettings();
}

/** Empty when p's encoders, output gain, visibility and configuration are what its stored values
    give (as the single-threaded reference shows), otherwise what differs. */
std::string differenceFromStoredValues (CorvaneAudioProcessor& p, CorvaneAudioProcessor& reference)
{
    p.applyPendingEncoderSettings();
    mirrorStoredValues (p, reference);

    std::ostringstream out;
    const int id = p.inputConfigID.load();
    const auto& row = InputConfigurations::byId (id);
    if (p.numConfigChannels.load() != row.channels || p.numSources.load() != row.sources)
        out << "configuration " << id << " with " << p.numConfigChannels.load() << " channels and "
            << p.numSources.load() << " sources; ";

    for (int i = 0; i < row.sources; ++i)
        if (p.encoders[(size_t) i].target != reference.encoders[(size_t) i].target)
            out << "encoder " << i << " off its target; ";

    if (p.outputGain.load() != reference.outputGain.load())
        out << "output gain " << p.outputGain.load() << " for " << reference.outputGain.load() << "; ";
    if (p.widgetIsVisible.load() != reference.widgetIsVisible.load())
        out << "visibility " << p.widgetIsVisible.load() << " for parameter " << p.getParameter (5) << "; ";

    return out.str();
}

/** Counts the rounds that failed and keeps the first description. */
struct Failures
{
    void note (int round, const std::string& what)
    {
        if (what.empty())
            return;
        if (count++ == 0)
            first = "round " + std::to_string (round) + ": " + what;
    }

    int count = 0;
    std::string first;
};

class ThreadStress : public testing::Test
{
protected:
    void SetUp() override { resetSceneSettings(); }
    void TearDown() override { resetSceneSettings(); }
};

//==================================================================================================
struct WriterPair
{
    const char* name;
    void (*first) (CorvaneAudioProcessor&, int round);
    void (*second) (CorvaneAudioProcessor&, int round);
};

const WriterPair parameterWriterPairs[] = {
    { "azimuth and width", [] (CorvaneAudioProcessor& p, int r) { p.setParameter (0, spread (r, 0.0f, 1.0f)); },
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (3, spread (r, 0.0f, 1.0f, 0.414214f)); } },
    { "elevation and distance", [] (CorvaneAudioProcessor& p, int r) { p.setParameter (1, spread (r, 0.0f, 1.0f)); },
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (2, spread (r, 0.0f, 0.5f, 0.414214f)); } },
    { "distance and attenuation", [] (CorvaneAudioProcessor& p, int r) { p.setParameter (2, spread (r, 0.0f, 1.0f)); },
      [] (CorvaneAudioProcessor& p, int r) { p.setDistanceAttenuationFactor (r % 6); } },
    { "azimuth and input configuration",
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (0, spread (r, 0.0f, 1.0f)); },
      [] (CorvaneAudioProcessor& p, int r) { p.setInputConfiguration (2 + r % 14); } },
    { "width and output convention",
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (3, spread (r, 0.0f, 1.0f)); },
      [] (CorvaneAudioProcessor& p, int r) { p.setOutputConfiguration (r % 2); } },
    { "gain from two threads", [] (CorvaneAudioProcessor& p, int r) { p.setParameter (4, spread (r, 0.0f, 1.0f)); },
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (4, spread (r, 0.0f, 1.0f, 0.414214f)); } },
    { "scene visibility from two threads",
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (5, r % 2 == 0 ? 0.2f : 0.8f); },
      [] (CorvaneAudioProcessor& p, int r) { p.setParameter (5, r % 2 == 0 ? 0.9f : 0.1f); } },
};

void PrintTo (const WriterPair& pair, std::ostream* out) { *out << pair.name; }

class ParameterWriters : public ThreadStress, public testing::WithParamInterface<WriterPair>
{
};

TEST_P (ParameterWriters, EncoderTargetsFollowTheFinalStoredValues)
{
    const auto& pair = GetParam();
    CorvaneAudioProcessor p, reference;
    p.setInputConfiguration (13);   // eight sources, all at different angles
    p.setParameter (3, 0.5f);

    // Each thread sets a burst of values per round, so that the two overlap often.
    Failures failures;
    runInRounds (rounds (10000),
                 { [&] (int r)
                   {
                       for (int k = 0; k < burst; ++k)
                           pair.first (p, burst * r + k);
                   },
                   [&] (int r)
                   {
                       for (int k = 0; k < burst; ++k)
                           pair.second (p, burst * r + k);
                   } },
                 [&] (int r) { failures.note (r, differenceFromStoredValues (p, reference)); });

    EXPECT_EQ (failures.count, 0) << failures.first;
}

INSTANTIATE_TEST_SUITE_P (Pairs, ParameterWriters, testing::ValuesIn (parameterWriterPairs),
                          [] (const testing::TestParamInfo<WriterPair>& testInfo)
                          {
                              std::string name;
                              for (const char* c = testInfo.param.name; *c != 0; ++c)
                                  if (std::isalnum ((unsigned char) *c))
                                      name += *c;
                              return name;
                          });

//==================================================================================================
/** A state block that holds only an input configuration id. */
juce::MemoryBlock configurationBlock (int id)
{
    return wrapped ("<Root><inputConfigID>" + juce::String (id) + "</inputConfigID></Root>");
}

struct ConfigurationWriters
{
    const char* name;
    int hostInputs;
    /** The other thread's change in a round: options panel or state restore. */
    void (*change) (CorvaneAudioProcessor&, int round);
};

const ConfigurationWriters configurationWriters[] = {
    // An eight-channel track outside Logic and Pro Tools is detected as Stereo; the options
    // choose eight-source rows meanwhile.
    { "OptionsAgainstDetection", 8,
      [] (CorvaneAudioProcessor& p, int r) { p.setInputConfiguration (r % 3 == 0 ? -1 : 8 + r % 8); } },
    // A restore of "no configuration yet" makes the next block detect again.
    { "RestoreAgainstDetection", 8,
      [] (CorvaneAudioProcessor& p, int r)
      {
          const int ids[] = { -1, 13, -1, 0, 9, 2 };
          restore (p, configurationBlock (ids[r % 6]));
      } },
    // Six channels: 5.1 is detected; the options pick rows with fewer and more sources.
    { "OptionsAgainstDetectionOnSixChannels", 6,
      [] (CorvaneAudioProcessor& p, int r) { p.setInputConfiguration (r % 2 == 0 ? -1 : (r % 4 == 1 ? 0 : 5)); } },
};

void PrintTo (const ConfigurationWriters& writers, std::ostream* out) { *out << writers.name; }

class ConfigurationAgainstDetection : public ThreadStress, public testing::WithParamInterface<ConfigurationWriters>
{
};

TEST_P (ConfigurationAgainstDetection, TheConfigurationIsAlwaysOneRow)
{
    const auto& c = GetParam();
    auto p = makeProcessor (c.hostInputs);
    CorvaneAudioProcessor reference;
    auto buffer = makeBuffer (c.hostInputs, 64);
    juce::MidiBuffer midi;
    p->setParameter (3, 1.0f);

    Failures failures;
    runInRounds (rounds (4000),
                 { [&] (int)
                   {
                       for (int k = 0; k < burst; ++k)
                           p->processBlock (buffer, midi);
                   },
                   [&] (int r)
                   {
                       for (int k = 0; k < burst; ++k)
                           c.change (*p, burst * r + k);
                   } },
                 [&] (int r)
                 {
                     // The next block settles whatever the round left: a configuration that this
                     // track can feed, consistent in every part.
                     p->processBlock (buffer, midi);
                     auto what = differenceFromStoredValues (*p, reference);
                     const int id = p->inputConfigID.load();
                     if (id < 0 || InputConfigurations::byId (id).channels > c.hostInputs)
                         what += "configuration " + std::to_string (id) + " left in force; ";
                     const int active = id == 0 ? 1 : InputConfigurations::byId (id).sources;
                     p->processBlock (buffer, midi);
                     if (p->activeChannelCount.load() != active)
                         what += std::to_string (p->activeChannelCount.load()) + " channels encoded for " +
                                 std::to_string (active) + "; ";
                     failures.note (r, what);
                 });

    EXPECT_EQ (failures.count, 0) << failures.first;
}

INSTANTIATE_TEST_SUITE_P (Writers, ConfigurationAgainstDetection, testing::ValuesIn (configurationWriters),
                          [] (const testing::TestParamInfo<ConfigurationWriters>& testInfo)
                          { return std::string (testInfo.param.name); });

TEST_F (ThreadStress, ARestoreOverlappedByABlockIsStillTakenWithoutAFade)
{
    // A restore sets the encoded source count at once; a block running on the audio thread at
    // that moment ends by writing the count it worked with. The next block must still start on
    // the restored layout, exactly as if the two had not overlapped.
    for (int id : { 8, 0, 13, -2, 1000 })
    {
        auto overlapped = makeProcessor (8), alone = makeProcessor (8);
        auto buffer = makeBuffer (8, 256), expected = makeBuffer (8, 256);
        juce::MidiBuffer midi;
        alone->processBlock (expected, midi);
        overlapped->processBlock (buffer, midi);   // Stereo detected: two sources encoded

        restore (*alone, configurationBlock (id));
        restore (*overlapped, configurationBlock (id));
        overlapped->activeChannelCount = 2;   // what the overlapping block left behind

        for (int ch = 0; ch < 8; ++ch)
            for (int s = 0; s < 256; ++s)
            {
                buffer.setSample (ch, s, 0.1f * (float) (ch + 1));
                expected.setSample (ch, s, 0.1f * (float) (ch + 1));
            }
        alone->processBlock (expected, midi);
        overlapped->processBlock (buffer, midi);

        for (int ch = 0; ch < 4; ++ch)
            for (int s = 0; s < 256; ++s)
                ASSERT_EQ (buffer.getSample (ch, s), expected.getSample (ch, s))
                    << "id " << id << ", channel " << ch << ", sample " << s;
        EXPECT_EQ (overlapped->activeChannelCount.load(), alone->activeChannelCount.load()) << id;
    }
}

//==================================================================================================
TEST_F (ThreadStress, SaveAndRestoreOnTwoThreadsWhileAThirdEditsTheLabel)
{
    CorvaneAudioProcessor p;
    const juce::StringArray labels { "", "Lead vocal", "Drums & <bass>", "Chœur à l'église",
                                     juce::String::repeatedString ("long ", 200) };

    // The blocks the restoring thread applies: a label and parameter values of their own each
    // (without the scene window items, which would post work to the message thread).
    std::vector<juce::MemoryBlock> blocks;
    for (int i = 0; i < labels.size(); ++i)
    {
        juce::XmlElement root ("Root");
        root.createNewChildElement ("Azi")->addTextElement (juce::String (0.1 * (i + 1)));
        root.createNewChildElement ("Width")->addTextElement (juce::String (0.2 * i));
        root.createNewChildElement ("widgetColour")
            ->addTextElement (juce::String::toHexString (0xff000000 | (unsigned) (i * 0x10203)));
        root.createNewChildElement ("widgetLabel")->addTextElement (labels[i]);
        root.createNewChildElement ("inputConfigID")->addTextElement (juce::String (i * 3));
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (root, block);
        blocks.push_back (block);
    }

    std::atomic<int> badBlocks { 0 };
    std::string firstBad;
    juce::MemoryBlock lastSaved;

    runInRounds (rounds (1500),
                 { [&] (int)
                   {
                       juce::MemoryBlock block;
                       p.getStateInformation (block);
                       const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
                       const bool wellFormed = xml != nullptr && xml->getNumChildElements() == 18 &&
                                               labels.contains (xml->getChildElementAllSubText ("widgetLabel", {}));
                       if (! wellFormed && badBlocks++ == 0)
                           firstBad = block.toString().toStdString();
                       lastSaved = block;
                   },
                   [&] (int r) { restore (p, blocks[(size_t) (r % (int) blocks.size())]); },
                   [&] (int r) { p.setWidgetLabel (labels[(r * 3) % labels.size()]); } },
                 [&] (int) {});

    EXPECT_EQ (badBlocks.load(), 0) << firstBad;

    // The last saved block restores into a new instance and saves again unchanged.
    CorvaneAudioProcessor other;
    restore (other, lastSaved);
    EXPECT_EQ (saved (other), lastSaved);
}
}   // namespace
