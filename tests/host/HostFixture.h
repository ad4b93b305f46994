#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <ostream>
#include <vector>

/** One of the built plug-ins as a host finds it: its format, where it is, the layout it takes. */
struct PluginUnderTest
{
    const char* label;
    const char* formatName;   // "VST3" or "LV2"
    juce::String fileOrIdentifier;
    juce::String expectedName;
    int inputs;               // the input count the plug-in starts with
    const char* layoutName;   // the renderer's name for that layout
};

/** Names the plug-in in test output. */
inline void PrintTo (const PluginUnderTest& plugin, std::ostream* out) { *out << plugin.label; }

/** Every plug-in the build produces, in the form a host meets it. */
std::vector<PluginUnderTest> allPluginsUnderTest();

/** JUCE's own hosting classes, set up once per run. */
juce::AudioPluginFormatManager& formats();

/** Lets the formats go while JUCE is still running. */
void releaseFormats();

/** Finds the plug-in's description through its format and creates an instance. */
std::unique_ptr<juce::AudioPluginInstance> instantiate (const PluginUnderTest& plugin, double sampleRate, int blockSize,
                                                        juce::PluginDescription* descriptionOut = nullptr);

/** The processor's six parameters as the host sees them, in index order. */
std::vector<juce::AudioProcessorParameter*> panParameters (juce::AudioPluginInstance& instance);

/** Processes a whole buffer in blocks of the given size. */
void processInBlocks (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize);

/** A deterministic test signal: a different sine per channel plus a little noise. */
juce::AudioBuffer<float> testSignal (int channels, int samples, int seed);

/** The same audio rendered by the engine itself, through the offline renderer. */
juce::AudioBuffer<float> renderWithTheEngine (const juce::AudioBuffer<float>& input, const char* layoutName);

/** Where the build put things (set from the build system). */
juce::File buildFile (const char* path);

/** The plug-in's own state block inside the state JUCE's LV2 host saves (a Turtle document that
    carries the block as text), or an empty block if there is none. */
juce::MemoryBlock pluginBlockInLv2State (const juce::MemoryBlock& hostState);

/** The host state with the plug-in's block replaced by the given one. */
juce::MemoryBlock lv2StateWithPluginBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlock);

/** A plug-in state block holding this XML text, as the plug-in writes one. */
juce::MemoryBlock pluginBlockFor (const juce::String& xml);

/** The XML text of a plug-in state block. */
juce::String xmlOfPluginBlock (const juce::MemoryBlock& block);

/** How many threads this process runs. */
int numThreads();
