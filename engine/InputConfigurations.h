#pragma once

#include <array>

/** One row of the input-configuration table: how a track's channels become sources. */
struct InputConfiguration
{
    int id;
    const char* name;
    int channels;                  // input channels the configuration needs
    int sources;                   // sources encoded (Mono: its one channel feeds two)
    std::array<float, 8> angles;   // per-source azimuth offsets in degrees, negative = left
};

/** The kind of host application, as far as configuration detection cares. */
enum class HostKind
{
    logic,
    proTools,
    cubaseOrNuendo,
    other
};

/** A channel layout offered to hosts: input and output channel counts. */
struct HostLayout
{
    int inputs;
    int outputs;
};

namespace InputConfigurations
{
constexpr int count = 16;

/** The layouts offered to hosts, in the order hosts see them (an order that some hosts
        store in their projects, so it never changes). */
constexpr std::array<HostLayout, 5> hostLayouts { { { 1, 4 }, { 2, 4 }, { 4, 4 }, { 6, 4 }, { 8, 4 } } };

/** True if the counts are one of hostLayouts. */
constexpr bool isHostLayout (int inputs, int outputs)
{
    for (const auto& layout : hostLayouts)
        if (layout.inputs == inputs && layout.outputs == outputs)
            return true;
    return false;
}

/** The sixteen configurations, indexed by id. */
const std::array<InputConfiguration, count>& table();

/** The row for an id; ids outside 0..15 take the Mono row. */
const InputConfiguration& byId (int id);

/** The options list shows ids 12 and 13 in swapped positions; anything outside 0..15 maps to 0. */
int idForListPosition (int position);
int listPositionForId (int id);

/** Picks the configuration for a host's input channel count. */
int detect (int hostInputChannels, HostKind host);

/** The id whose name matches (ignoring case), or -1. */
int idForName (const char* name);
}   // namespace InputConfigurations
