#pragma once

#include "../lookandfeel/EditorGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <optional>

/** Where the position pads put things, as pure functions of the parameter values and the pad's
    size, so the grid pad, the polar pad and any other view of a source place it alike and tests
    can check the arithmetic with a table and no window.

    Parameter values are normalised: azimuth 0.5 straight ahead, 0.25 left, 0.75 right, 0 and 1
    behind; elevation 0.5 on the horizon, 1 up; distance 0..1 = 0..4 m; width 0..1. Source angles
    are degrees, negative to the left. */
namespace PadGeometry
{
/** Below this distance (1 m) the sources are drawn red and lifted towards the zenith. */
inline constexpr float nearDistance = 0.25f;
/** The polar pad puts 4 m at this fraction of its half size (where the background draws
        its outer ring). */
inline constexpr float fullDistanceRadius = EditorLayout::fullDistanceFraction;
/** The crosshair's arms run from 3 to 12 pixels off its centre, 2 pixels thick. */
inline constexpr float crosshairGap = 3.0f;
inline constexpr float crosshairReach = 12.0f;
inline constexpr float crosshairThickness = 2.0f;

/** The four arms of the crosshair at (cx, cy): left, right, up, down. */
inline std::array<juce::Line<float>, 4> crosshairArms (float cx, float cy)
{
    return { { { cx - crosshairReach, cy, cx - crosshairGap, cy },
               { cx + crosshairGap, cy, cx + crosshairReach, cy },
               { cx, cy - crosshairReach, cx, cy - crosshairGap },
               { cx, cy + crosshairGap, cx, cy + crosshairReach } } };
}

/** 1 on the horizon, 0 at either pole: how far the sources fan out around the centre
        direction. Takes the grid pad's y (0 up, 1 down) or the elevation value alike. */
inline float poleSqueeze (float y) { return 1.0f - 2.0f * std::abs (y - 0.5f); }

/** The grid pad's dot diameter: nearer sources are bigger, all sources under 1 m the same
        (19.7 pixels), 5 pixels at 4 m. */
inline float gridDotDiameter (float distance)
{
    const auto q = distance > nearDistance ? 1.0f - distance : 0.75f;
    return std::sqrt (q) * 17.0f + 5.0f;
}

/** The polar pad's dot diameter from the elevation: 5 pixels straight down, 10 on the
        horizon, 15 straight up. */
inline float polarDotDiameter (float elevation) { return elevation * 10.0f + 5.0f; }

/** True when the dots are drawn red: the source is nearer than 1 m. */
inline bool isNear (float distance) { return distance < nearDistance; }

/** Where a copy of something reaching `reach` pixels either side of x is drawn again so that
        it wraps round the sides of a pad of width w: one side only, or none. */
inline std::optional<float> wrappedCopy (float x, float reach, float w)
{
    if (x + reach > w)
        return x - w;
    if (x - reach < 0.0f)
        return x + w;
    return std::nullopt;
}

/** The grid pad's x of a source at `angle` degrees around the crosshair at px, wrapped once
        into the pad. */
inline float gridSourceX (float px, float angle, float w, float width, float squeeze)
{
    auto x = px + angle / 360.0f * w * width * squeeze;
    if (x > w)
        x -= w;
    if (x < 0.0f)
        x += w;
    return x;
}

/** A grid-pad drag: the pointer at (x, y) pixels of a w x h pad gives the crosshair's
        normalised position. Past a side the azimuth continues from the other side; the
        elevation stops at the top and bottom. */
inline juce::Point<float> gridDragPosition (int x, int y, float w, float h)
{
    auto px = (float) x / w;
    if (std::isfinite (px))
    {
        px -= std::floor (px);   // the same as adding or removing whole turns
        if (px == 0.0f && x > 0)
            px = 1.0f;   // the right edge itself stays 1
    }
    else
    {
        px = 0.5f;
    }
    auto py = (float) y / h;
    py = std::isfinite (py) ? juce::jlimit (0.0f, 1.0f, py) : 0.5f;
    return { px, py };
}

/** The polar pad's direction angle in radians, counter-clockwise from the pad's x axis with
        y up: azimuth 0.5 (ahead) points to the top of the pad, 0.25 (left) to the left. */
inline float polarDirection (float azimuth) { return 4.712389f - 6.2831855f * azimuth; }

/** A point at angle t and radius r (fraction of half the pad) in normalised pad coordinates
        (0..1, y down). */
inline juce::Point<float> polarPoint (float t, float r)
{
    return { (float) ((std::cos (t) * r + 1.0) * 0.5), (float) ((1.0 - std::sin (t) * r) * 0.5) };
}

/** The polar pad's dot direction for a source at `angle` degrees around direction t. */
inline float polarSourceDirection (float t, float angle, float width)
{
    return t + (angle / -360.0f) * 6.2831855f * width;
}

/** A polar-pad drag: the pointer at (x, y) pixels of a w x h pad gives azimuth and
        distance, both in 0..1. The distance is full at 0.92 of the half size and beyond. */
struct AzimuthDistance
{
    float azimuth, distance;
};

inline AzimuthDistance polarDragValues (int x, int y, float w, float h)
{
    const auto fx = juce::jmax (0.0f, (float) x / w);
    const auto fy = juce::jmax (0.0f, (float) y / h);
    const auto px = fx > 1.0f ? 1.0f : (fx - 0.5f) * 2.0f;
    const auto py = fy > 1.0f ? -1.0f : (0.5f - fy) * 2.0f;

    const auto t = std::atan2 (py, px);
    auto azimuth = (4.712389f - t) / 6.2831855f;
    if (azimuth < 0.0f)
        azimuth += 1.0f;
    if (azimuth > 1.0f)
        azimuth -= 1.0f;

    const auto r = std::sqrt (px * px + py * py);
    const auto distance = r > fullDistanceRadius ? 1.0f : r / fullDistanceRadius;

    // A pad without size has no position to give: keep the front, at full distance.
    if (! std::isfinite (azimuth) || ! std::isfinite (distance))
        return { 0.5f, 1.0f };
    return { azimuth, distance };
}
}   // namespace PadGeometry
