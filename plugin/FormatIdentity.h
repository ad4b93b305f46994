#pragma once

#include "PluginIdentity.h"
#include "engine/InputConfigurations.h"

#include <array>
#include <cstddef>
#include <cstdint>

/** What the plug-in declares to every host format, derived from the identity in
    plugin/Identity.cmake and from the engine's host layouts. Values hosts keep in their projects
    (codes, IDs, the order of the channel configurations) are computed here once. */
namespace FormatIdentity
{
/** Four characters as a big-endian 32-bit integer ('TwOP' -> 0x54774f50). */
constexpr uint32_t fourCharCode (const char* code)
{
    return ((uint32_t) (uint8_t) code[0] << 24) | ((uint32_t) (uint8_t) code[1] << 16) |
           ((uint32_t) (uint8_t) code[2] << 8) | (uint32_t) (uint8_t) code[3];
}

constexpr uint32_t makerCode = fourCharCode (PluginIdentity::makerCode);
constexpr uint32_t pluginCode = fourCharCode (PluginIdentity::pluginCode);

/** 1.2.0 -> 0x10200. */
constexpr uint32_t versionCode = ((uint32_t) PluginIdentity::versionMajor << 16) |
                                 ((uint32_t) PluginIdentity::versionMinor << 8) |
                                 (uint32_t) PluginIdentity::versionPatch;

/** VST's decimal version from the hex code's bytes b3 b2 b1 b0: 1000 b3 + 100 b2 + 10 b1 + b0. */
constexpr int vstVersionFor (uint32_t code)
{
    return 1000 * (int) ((code >> 24) & 0xff) + 100 * (int) ((code >> 16) & 0xff) + 10 * (int) ((code >> 8) & 0xff) +
           (int) (code & 0xff);
}

constexpr int vstVersion = vstVersionFor (versionCode);

/** AAX stem formats: the low 16 bits are the channel count. */
namespace StemFormat
{
    constexpr uint32_t mono = 0x00000001, stereo = 0x00010002, quad = 0x00040004, fivePointOne = 0x00060006,
                       sevenPointOneDTS = 0x000c0008;
}

/** One channel configuration as the formats declare it. Its index is stored by AAX hosts
        inside the plug-in IDs, so the order never changes. */
struct ChannelConfiguration
{
    int inputs;
    int outputs;
    uint32_t aaxInputStem;
    uint32_t aaxOutputStem;
};

constexpr std::array<uint32_t, 5> aaxInputStems { StemFormat::mono, StemFormat::stereo, StemFormat::quad,
                                                  StemFormat::fivePointOne, StemFormat::sevenPointOneDTS };

constexpr ChannelConfiguration channelConfiguration (std::size_t index)
{
    const auto layout = InputConfigurations::hostLayouts[index];
    return { layout.inputs, layout.outputs, aaxInputStems[index], StemFormat::quad };
}

constexpr std::size_t numChannelConfigurations = InputConfigurations::hostLayouts.size();

constexpr uint32_t aaxNativePluginId (std::size_t index) { return fourCharCode ("jcaa") + (uint32_t) index; }
constexpr uint32_t aaxAudioSuitePluginId (std::size_t index) { return fourCharCode ("jyaa") + (uint32_t) index; }

constexpr bool stemsMatchLayouts()
{
    for (std::size_t i = 0; i < numChannelConfigurations; ++i)
    {
        const auto config = channelConfiguration (i);
        if ((int) (config.aaxInputStem & 0xffff) != config.inputs ||
            (int) (config.aaxOutputStem & 0xffff) != config.outputs)
            return false;
    }
    return true;
}

static_assert (stemsMatchLayouts(), "each AAX stem format must carry its configuration's channel counts");

/** The largest input and output counts of the configurations. */
constexpr int maxInputs()
{
    int m = 0;
    for (const auto& l : InputConfigurations::hostLayouts)
        m = l.inputs > m ? l.inputs : m;
    return m;
}
constexpr int maxOutputs()
{
    int m = 0;
    for (const auto& l : InputConfigurations::hostLayouts)
        m = l.outputs > m ? l.outputs : m;
    return m;
}
}   // namespace FormatIdentity
