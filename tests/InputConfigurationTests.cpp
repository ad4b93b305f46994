/*
 * Checks the input-configuration table against its own ids, the two-way mapping between list
 * positions and ids, detection of a configuration from a channel count and host kind, and lookup
 * by name. Ids and positions outside the table fall back to the Mono row or to position 0.
 */
#include "engine/InputConfigurations.h"

#include <gtest/gtest.h>

TEST (InputConfigurations, TableRowsAreConsistent)
{
    for (int id = 0; id < InputConfigurations::count; ++id)
    {
        const auto& row = InputConfigurations::byId (id);
        EXPECT_EQ (row.id, id);
        // Every row except id 0 must have as many sources as channels; id 0 is expected to have
        // exactly two.
        EXPECT_EQ (row.sources, id == 0 ? 2 : row.channels) << row.name;
    }
    EXPECT_STREQ (InputConfigurations::byId (13).name, "8.0 - L R C Ls Rs Cs Sl Sr");
    EXPECT_EQ (InputConfigurations::byId (4).angles[2], 0.0f);   // C
    EXPECT_EQ (InputConfigurations::byId (4).angles[3], 0.0f);   // Lfe is a source too
    EXPECT_STREQ (InputConfigurations::byId (99).name, "Mono");
    EXPECT_STREQ (InputConfigurations::byId (-1).name, "Mono");
}

TEST (InputConfigurations, ListPositionsSwapTwelveAndThirteen)
{
    struct Case
    {
        int position, id;
    };
    // Only positions 12 and 13 trade ids, so each case must hold in both directions: the mapping
    // is its own inverse.
    for (auto c : { Case { 0, 0 }, Case { 11, 11 }, Case { 12, 13 }, Case { 13, 12 }, Case { 15, 15 } })
    {
        EXPECT_EQ (InputConfigurations::idForListPosition (c.position), c.id);
        EXPECT_EQ (InputConfigurations::listPositionForId (c.id), c.position);
    }
    for (int outside : { -1, 16, 1000 })
    {
        EXPECT_EQ (InputConfigurations::idForListPosition (outside), 0);
        EXPECT_EQ (InputConfigurations::listPositionForId (outside), 0);
    }
}

TEST (InputConfigurations, DetectionByChannelCountAndHost)
{
    struct Case
    {
        int channels, logic, proTools, other;
    };
    const Case cases[] = {
        { 2, 1, 1, 1 }, { 4, 2, 2, 1 }, { 6, 7, 5, 4 }, { 8, 11, 9, 1 }, { 1, 0, 0, 0 },
        { 3, 0, 0, 0 }, { 5, 0, 0, 0 }, { 7, 0, 0, 0 }, { 0, 0, 0, 0 },  { 16, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (InputConfigurations::detect (c.channels, HostKind::logic), c.logic) << c.channels;
        EXPECT_EQ (InputConfigurations::detect (c.channels, HostKind::proTools), c.proTools) << c.channels;
        EXPECT_EQ (InputConfigurations::detect (c.channels, HostKind::other), c.other) << c.channels;
        // Cubase or Nuendo is expected to detect the same ids as any other host, so it shares the
        // `other` column.
        EXPECT_EQ (InputConfigurations::detect (c.channels, HostKind::cubaseOrNuendo), c.other) << c.channels;
    }
}

TEST (InputConfigurations, NamesFindTheirIds)
{
    EXPECT_EQ (InputConfigurations::idForName ("stereo"), 1);
    EXPECT_EQ (InputConfigurations::idForName ("5.1 - L R C Lfe Ls Rs"), 4);
    EXPECT_EQ (InputConfigurations::idForName ("5.1"), -1);
}
