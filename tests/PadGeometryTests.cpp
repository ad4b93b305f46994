#include "editor/PadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace G = PadGeometry;

namespace
{
constexpr float pi = 3.14159265f;
}

TEST (PadGeometry, CrosshairArmsLeaveAGapOfSixPixels)
{
    const auto arms = G::crosshairArms (100.0f, 50.0f);
    const juce::Line<float> expected[] = { { 88.0f, 50.0f, 97.0f, 50.0f },
                                           { 103.0f, 50.0f, 112.0f, 50.0f },
                                           { 100.0f, 38.0f, 100.0f, 47.0f },
                                           { 100.0f, 53.0f, 100.0f, 62.0f } };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (arms[i], expected[i]) << i;
}

TEST (PadGeometry, DotDiametersAndNearness)
{
    struct Case
    {
        float distance, elevation;
        float gridDiameter, polarDiameter;
        bool near;
    };
    // Grid: sqrt (q) x 17 + 5 with q = 1 - distance above 1 m, 0.75 below; polar: elevation x 10 + 5.
    const Case cases[] = {
        { 0.0f, 0.0f, std::sqrt (0.75f) * 17.0f + 5.0f, 5.0f, true },
        { 0.2f, 0.5f, std::sqrt (0.75f) * 17.0f + 5.0f, 10.0f, true },
        { 0.25f, 1.0f, std::sqrt (0.75f) * 17.0f + 5.0f, 15.0f, false },   // exactly 1 m is not near
        { 0.26f, 0.25f, std::sqrt (0.74f) * 17.0f + 5.0f, 7.5f, false },
        { 0.5f, 0.75f, std::sqrt (0.5f) * 17.0f + 5.0f, 12.5f, false },
        { 1.0f, 0.5f, 5.0f, 10.0f, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (G::gridDotDiameter (c.distance), c.gridDiameter) << c.distance;
        EXPECT_FLOAT_EQ (G::polarDotDiameter (c.elevation), c.polarDiameter) << c.elevation;
        EXPECT_EQ (G::isNear (c.distance), c.near) << c.distance;
    }
    EXPECT_NEAR (G::gridDotDiameter (0.0f), 19.72f, 0.01f);
}

TEST (PadGeometry, PoleSqueezeAndWrappedCopies)
{
    const std::pair<float, float> squeezes[] = {
        { 0.0f, 0.0f }, { 0.25f, 0.5f }, { 0.5f, 1.0f }, { 0.75f, 0.5f }, { 1.0f, 0.0f }
    };
    for (const auto& [y, s] : squeezes)
        EXPECT_FLOAT_EQ (G::poleSqueeze (y), s) << y;

    struct Case
    {
        float x, reach;
        bool copied;
        float copyX;
    };
    const Case cases[] = { { 380.0f, 12.0f, true, -5.0f }, { 5.0f, 12.0f, true, 390.0f },
                           { 100.0f, 12.0f, false, 0.0f }, { 373.0f, 12.0f, false, 0.0f },
                           { 12.0f, 12.0f, false, 0.0f },  { 380.0f, 4.0f, false, 0.0f } };
    for (const auto& c : cases)
    {
        const auto copy = G::wrappedCopy (c.x, c.reach, 385.0f);
        ASSERT_EQ (copy.has_value(), c.copied) << c.x;
        if (c.copied)
        {
            EXPECT_FLOAT_EQ (*copy, c.copyX) << c.x;
        }
    }
}

TEST (PadGeometry, GridSourcePositionsFanOutByWidthWrapAndMeetAtThePoles)
{
    constexpr float w = 400.0f;
    struct Case
    {
        float px, angle, width, squeeze, x;
    };
    const Case cases[] = {
        { 200.0f, -90.0f, 1.0f, 1.0f, 100.0f },   // left: a quarter of the pad to the left
        { 200.0f, 90.0f, 1.0f, 1.0f, 300.0f },   { 200.0f, 90.0f, 0.5f, 1.0f, 250.0f },
        { 200.0f, 90.0f, 1.0f, 0.5f, 250.0f },     // half-way to a pole
        { 200.0f, -135.0f, 1.0f, 0.0f, 200.0f },   // at a pole every source is on the crosshair
        { 360.0f, 90.0f, 1.0f, 1.0f, 60.0f },      // past the right side: from the left
        { 40.0f, -90.0f, 1.0f, 1.0f, 340.0f },     // past the left side: from the right
        { 396.0f, 30.0f, 0.0f, 1.0f, 396.0f },     // width 0: on the crosshair
    };
    for (const auto& c : cases)
        EXPECT_NEAR (G::gridSourceX (c.px, c.angle, w, c.width, c.squeeze), c.x, 1e-3f) << c.px << " " << c.angle;
}

TEST (PadGeometry, GridDragContinuesAcrossTheSidesAndStopsAtTopAndBottom)
{
    constexpr float w = 385.0f, h = 317.0f;
    struct Case
    {
        int x, y;
        float px, py;
    };
    const Case cases[] = {
        { -10, 100, 1.0f - 10.0f / w, 100.0f / h },   // left of the left edge: the right side
        { 395, 100, 10.0f / w, 100.0f / h },          // right of the right edge: the left side
        { 0, -20, 0.0f, 0.0f },                       // the edges themselves stay
        { 385, 400, 1.0f, 1.0f },
        { 770, 158, 1.0f, 158.0f / h },
        { -385 * 3 - 77, 10, 1.0f - 77.0f / w, 10.0f / h },
        { 192, 158, 192.0f / w, 158.0f / h },
    };
    for (const auto& c : cases)
    {
        const auto p = G::gridDragPosition (c.x, c.y, w, h);
        EXPECT_NEAR (p.x, c.px, 1e-5f) << c.x << ", " << c.y;
        EXPECT_NEAR (p.y, c.py, 1e-5f) << c.x << ", " << c.y;
    }
    const auto empty = G::gridDragPosition (3, 4, 0.0f, 0.0f);
    EXPECT_TRUE (std::isfinite (empty.x) && std::isfinite (empty.y));
}

TEST (PadGeometry, PolarDirectionsAndPoints)
{
    struct Case
    {
        float azimuth, angle;
    };
    const Case cases[] = { { 0.5f, pi / 2 }, { 0.25f, pi }, { 0.75f, 0.0f }, { 0.0f, 1.5f * pi }, { 1.0f, -pi / 2 } };
    for (const auto& c : cases)
        EXPECT_NEAR (G::polarDirection (c.azimuth), c.angle, 1e-5f) << c.azimuth;

    // Ahead at full distance: the top of the pad, 0.92 of the way from the centre.
    const auto ahead = G::polarPoint (G::polarDirection (0.5f), 0.92f);
    EXPECT_NEAR (ahead.x, 0.5f, 1e-6f);
    EXPECT_NEAR (ahead.y, 0.04f, 1e-6f);
    const auto left = G::polarPoint (G::polarDirection (0.25f), 0.5f);
    EXPECT_NEAR (left.x, 0.25f, 1e-6f);
    EXPECT_NEAR (left.y, 0.5f, 1e-6f);

    // A source at -90 degrees (left) with width 1 turns a quarter turn counter-clockwise.
    EXPECT_NEAR (G::polarSourceDirection (pi / 2, -90.0f, 1.0f), pi, 1e-5f);
    EXPECT_NEAR (G::polarSourceDirection (pi / 2, 90.0f, 0.5f), pi / 4, 1e-5f);
    EXPECT_NEAR (G::polarSourceDirection (pi / 2, 90.0f, 0.0f), pi / 2, 1e-6f);
}

TEST (PadGeometry, PolarDragGivesAzimuthAndDistance)
{
    constexpr float size = 400.0f;
    struct Case
    {
        int x, y;
        float azimuth, distance, tolerance;
    };
    const Case cases[] = {
        { 200, 0, 0.5f, 1.0f, 1e-6f },       // top: ahead
        { 0, 200, 0.25f, 1.0f, 1e-6f },      // left side
        { 400, 200, 0.75f, 1.0f, 1e-6f },    // right side
        { 200, 108, 0.5f, 0.5f, 1e-5f },     // 0.46 of the half size: 2 m
        { 200, 16, 0.5f, 1.0f, 1e-6f },      // 0.92: 4 m
        { 200, 200, 0.75f, 0.0f, 1e-6f },    // the centre: distance 0
        { -50, -50, 0.375f, 1.0f, 1e-6f },   // outside the pad, front left: full distance
        { 900, 200, 0.75f, 1.0f, 1e-6f },    // far right
    };
    for (const auto& c : cases)
    {
        const auto v = G::polarDragValues (c.x, c.y, size, size);
        EXPECT_NEAR (v.azimuth, c.azimuth, c.tolerance) << c.x << ", " << c.y;
        EXPECT_NEAR (v.distance, c.distance, c.tolerance) << c.x << ", " << c.y;
    }

    // Behind: just above 0 left of the centre line, just below 1 right of it.
    const auto behindLeft = G::polarDragValues (199, 400, size, size);
    const auto behindRight = G::polarDragValues (201, 400, size, size);
    EXPECT_GT (behindLeft.azimuth, 0.0f);
    EXPECT_LT (behindLeft.azimuth, 0.01f);
    EXPECT_GT (behindRight.azimuth, 0.99f);
    EXPECT_LT (behindRight.azimuth, 1.0f);

    // Every drag gives values in 0..1, even on a pad without size.
    for (int x = -500; x <= 900; x += 37)
        for (int y = -500; y <= 900; y += 41)
        {
            const auto v = G::polarDragValues (x, y, size, size);
            ASSERT_TRUE (v.azimuth >= 0.0f && v.azimuth <= 1.0f && v.distance >= 0.0f && v.distance <= 1.0f)
                << x << ", " << y;
        }
    const auto empty = G::polarDragValues (5, 5, 0.0f, 0.0f);
    EXPECT_TRUE (std::isfinite (empty.azimuth) && std::isfinite (empty.distance));
}
