#pragma once

#include "engine/CorvaneAudioProcessor.h"
#include "engine/SceneRegistry.h"

#include <string>

/** A block as a host hands it over: the magic, the length field as given, then the bytes. */
inline juce::MemoryBlock blockWith (const std::string& bytes, int length)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (length);
    out.write (bytes.data(), bytes.size());
    return block;
}

/** The block that holds this XML text: magic, length, text, zero byte. */
inline juce::MemoryBlock wrapped (const juce::String& xml)
{
    const auto text = xml.toStdString();
    return blockWith (text + '\0', (int) text.size());
}

/** The XML text inside a block the processor wrote. */
inline juce::String documentText (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    return juce::String::fromUTF8 (bytes + 8, (int) juce::ByteOrder::littleEndianInt (bytes + 4));
}

inline juce::MemoryBlock saved (CorvaneAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void restore (CorvaneAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** The process-wide scene settings as a freshly loaded plug-in has them. */
inline void resetSceneSettings()
{
    auto& scene = SceneRegistry::instance();
    scene.transparentWindowX = 100;
    scene.transparentWindowY = 100;
    scene.transparentWindowWidth = 535;
    scene.transparentWindowHeight = 320;
    scene.transparentWindowIsVisible = false;
    scene.transparentWindowShowAllWidgetLabels = true;
}
