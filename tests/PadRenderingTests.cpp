/*
 * Renders the grid pad (Pad) and the polar pad (PadDist) into images and samples pixels at the
 * crosshair arms and at dot rims, at positions the test recomputes from the geometry formulas
 * rather than asking the pads. The small helpers turn float points into pixel reads guarded by
 * bounds checks. padCases feeds both rendering tests through a parameterised fixture that gives
 * each case a fresh processor. The later tests drag and double-click the pads with a HostRecorder
 * attached, to check which parameter indices each pad writes and that every value arrives inside a
 * begin/end gesture.
 */
#include "editor/Pad.h"
#include "editor/PadDist.h"

#include "EditorTestSupport.h"
#include "LookAndFeelRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The pads drawn into pictures, checked where the crosshair arms and the dots must be, from the
// formulas of the pads' geometry written out here by hand.

namespace
{
const juce::Colour instanceColour { 0xff30c050 };
const juce::Colour red { 0xffd50d1b };

struct Dot
{
    float x, y;
};

// Flooring maps a float point to the pixel that contains it, so 189.5 reads pixel 189; a negative
// coordinate floors below 0, which is why every caller checks inside() first.
juce::Colour pixel (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int) std::floor (x), (int) std::floor (y));
}

// Half-open bounds: x equal to the width is already off the image, matching the pixel indices
// getPixelAt accepts.
bool inside (const juce::Image& image, float x, float y)
{
    return x >= 0.0f && y >= 0.0f && x < (float) image.getWidth() && y < (float) image.getHeight();
}

/** The crosshair's four arms show the colour near their outer ends (clear of any dot): one
    whole pixel inside each arm, which is 2 pixels thick and runs from 3 to 12 pixels off the
    centre. */
void expectCrosshair (const juce::Image& image, float cx, float cy, juce::Colour colour, const std::string& what)
{
    // The arms are 2 pixels thick and centred on c, so the whole pixel starting at ceil (c - 1)
    // lies fully inside the arm; for c = 150 that is pixel 149, which spans 149..150 inside the
    // arm's 149..151.
    const auto across = [] (float c) { return std::ceil (c - 1.0f); };
    // ceil (cx - 12) is the first whole pixel at the left or top arm's outer end, and ceil (cx +
    // 10) is the last whole pixel before the right or bottom end at cx + 12; for cx = 200 these
    // are pixels 188 and 210, both 3 to 12 pixels off the centre and clear of the dot.
    const Dot armPixels[] = { { std::ceil (cx - 12.0f), across (cy) },
                              { std::ceil (cx + 10.0f), across (cy) },
                              { across (cx), std::ceil (cy - 12.0f) },
                              { across (cx), std::ceil (cy + 10.0f) } };
    // A crosshair near the pad's edge can have arms off the image, so only arms that land are
    // checked, but at least one of them must.
    int seen = 0;
    for (const auto& p : armPixels)
        if (inside (image, p.x, p.y))
        {
            ++seen;
            EXPECT_TRUE (near (pixel (image, p.x, p.y), colour))
                << what << ": arm pixel " << p.x << ", " << p.y << " is "
                << pixel (image, p.x, p.y).toDisplayString (true);
        }
    EXPECT_GT (seen, 0) << what << ": no arm of the crosshair lies on the pad";
}

/** A filled disc of the diameter in the colour: solid just inside its rim in the four diagonal
    directions, and (if nothing else is drawn nearby) clear just outside. */
void expectDot (const juce::Image& image, Dot c, float diameter, juce::Colour colour, bool isolated,
                const std::string& what)
{
    // The sample points lie on the diagonals, so each offset is divided by sqrt 2 per axis: for a
    // 19.72 pixel dot, r = 9.86 and the inside sample sits about 5.91 pixels along x and y from
    // the centre, 1.5 pixels within the rim.
    const auto r = diameter * 0.5f;
    for (const auto& [dx, dy] : { std::pair { 1.0f, 1.0f }, { -1.0f, 1.0f }, { 1.0f, -1.0f }, { -1.0f, -1.0f } })
    {
        const auto in = (r - 1.5f) / std::sqrt (2.0f), out = (r + 2.0f) / std::sqrt (2.0f);
        if (inside (image, c.x + dx * in, c.y + dy * in))
        {
            EXPECT_TRUE (near (pixel (image, c.x + dx * in, c.y + dy * in), colour))
                << what << ": inside the dot at " << c.x << ", " << c.y << " is "
                << pixel (image, c.x + dx * in, c.y + dy * in).toDisplayString (true);
        }
        // The outside sample, 2 pixels beyond the rim, is only checked for isolated dots, because
        // a neighbouring dot or a crosshair arm could cover it; there the image must be fully
        // transparent.
        if (isolated && inside (image, c.x + dx * out, c.y + dy * out))
        {
            EXPECT_EQ (pixel (image, c.x + dx * out, c.y + dy * out).getAlpha(), 0)
                << what << ": outside the dot at " << c.x << ", " << c.y;
        }
    }
}

// One rendering case, used by both the grid and the polar test; configuration is the id handed to
// setInputConfiguration, and the remaining floats go straight into the pad's position fields.
struct PadCase
{
    const char* name;
    int configuration;
    float azimuth, elevation, distance, width;
    bool isolated;   // dots far enough apart to check their outer edge
};

// Dots and crosshair positions for a 400 x 300 grid pad, written from the formulas: crosshair at
// (azimuth x W, (1 - elevation) x H), dots at angle / 360 x W x width x squeeze to its side.
const PadCase padCases[] = {
    { "mono at width 1 on the horizon", -1, 0.5f, 0.5f, 0.5f, 1.0f, true },
    { "stereo at width 0 near the right edge", 1, 0.99f, 0.5f, 1.0f, 0.0f, true },
    { "stereo near the left edge, near", 1, 0.01f, 0.5f, 0.2f, 0.0f, true },
    { "5.1 straight up", 4, 0.5f, 1.0f, 0.5f, 1.0f, true },
    { "5.1 straight down", 4, 0.3f, 0.0f, 0.8f, 1.0f, true },
    { "8.0 half-way up at width 0.5", 12, 0.5f, 0.75f, 0.4f, 0.5f, false },
    { "mono wrapping past the right side", 0, 0.9f, 0.5f, 0.6f, 1.0f, true },
};

// Google Test calls PrintTo when it reports a failing parameter, so a failure names the case
// instead of dumping the struct's bytes.
void PrintTo (const PadCase& c, std::ostream* out) { *out << c.name; }

// Each parameterised test gets its own processor, so the input configuration set by one case
// cannot leak into the next.
class PadRendering : public testing::TestWithParam<PadCase>
{
protected:
    CorvaneAudioProcessor processor;
};
}   // namespace

TEST_P (PadRendering, GridPadDrawsCrosshairAndDotsWhereTheFormulasPutThem)
{
    const auto& c = GetParam();
    // The expected dots are computed from the angles and the source count of the same
    // configuration id the processor is given.
    processor.setInputConfiguration (c.configuration);
    const auto& angles = InputConfigurations::byId (c.configuration).angles;
    const int sources = InputConfigurations::byId (c.configuration).sources;

    Pad pad (processor);
    pad.setSize (400, 300);
    // The fields are set directly, as the editor's refresh would set them; posY is 1 - elevation,
    // so elevation 1 draws at the top row and elevation 0 at the bottom.
    pad.azimuth = c.azimuth;
    pad.elevation = c.elevation;
    pad.distance = c.distance;
    pad.width = c.width;
    pad.posX = c.azimuth;
    pad.posY = 1.0f - c.elevation;
    pad.widgetColour = instanceColour;
    // Distance below 0.25 selects red, the same threshold the expected dot colour uses below.
    pad.drawColour = c.distance < 0.25f ? red : instanceColour;
    const auto image = renderComponent (pad);

    const float w = 400.0f, px = c.azimuth * w, py = (1.0f - c.elevation) * 300.0f;
    expectCrosshair (image, px, py, instanceColour, c.name);
    // When an arm would reach past a side, a second crosshair is expected one pad width over:
    // azimuth 0.99 gives px = 396, and 396 + 12 > 400, so a copy at -4 has its right arm on the
    // pad.
    if (px + 12.0f > w)
        expectCrosshair (image, px - w, py, instanceColour, std::string (c.name) + " (wrapped)");
    else if (px - 12.0f < 0.0f)
        expectCrosshair (image, px + w, py, instanceColour, std::string (c.name) + " (wrapped)");

    // Above 0.25 the dot shrinks as distance grows; at or below it q stays 0.75, so near dots do
    // not grow further. For distance 0.5, q = 0.5 and d = sqrt (0.5) x 17 + 5, about 17.02 pixels.
    const float q = c.distance > 0.25f ? 1.0f - c.distance : 0.75f;
    const float d = std::sqrt (q) * 17.0f + 5.0f;
    // The squeeze is 1 on the horizon and 0 at either pole: elevation 0.75 puts the crosshair at
    // 0.25 of the height, |0.25 - 0.5| = 0.25, so s = 0.5 and the sources spread half as far.
    const float s = 1.0f - 2.0f * std::abs ((1.0f - c.elevation) - 0.5f);
    const auto colour = c.distance < 0.25f ? red : instanceColour;
    for (int i = 0; i < sources; ++i)
    {
        // With width 0 or squeeze 0 every offset is 0, so all dots sit on the crosshair, as in the
        // stereo width 0 and 5.1 straight up cases.
        auto x = px + angles[(size_t) i] / 360.0f * w * c.width * s;
        // A single shift by the pad width brings a dot that ran off one side back in from the
        // other.
        x = x > w ? x - w : x < 0.0f ? x + w : x;
        expectDot (image, { x, py }, d, colour, c.isolated, c.name);
        // A dot whose full diameter (not just its radius) reaches past a side is also expected as
        // a copy one pad width over.
        if (x + d > w)
            expectDot (image, { x - w, py }, d, colour, c.isolated, std::string (c.name) + " (wrapped)");
        else if (x - d < 0.0f)
            expectDot (image, { x + w, py }, d, colour, c.isolated, std::string (c.name) + " (wrapped)");
    }
}

TEST_P (PadRendering, PolarPadDrawsCrosshairAndDotsWhereTheFormulasPutThem)
{
    const auto& c = GetParam();
    processor.setInputConfiguration (c.configuration);
    const auto& angles = InputConfigurations::byId (c.configuration).angles;
    const int sources = InputConfigurations::byId (c.configuration).sources;

    PadDist pad (processor);
    pad.setSize (400, 400);
    // updatePosition hands the pad its colour and position in one call; the pad is square, so the
    // centre is at (200, 200).
    pad.updatePosition (instanceColour, c.azimuth, c.elevation, c.distance, c.width);
    const auto image = renderComponent (pad);

    // Direction t = 3 pi / 2 - 2 pi azimuth, counter-clockwise with y up; radius 0.92 x distance.
    const double t = 1.5 * juce::MathConstants<double>::pi - 2.0 * juce::MathConstants<double>::pi * c.azimuth;
    // Full distance reaches 0.92 of the half size, leaving a margin around the circle.
    const double radius = 0.92 * c.distance;
    // Maps a point on the unit circle, y up, to the 400 x 400 image, y down: azimuth 0.5 gives t =
    // pi / 2, and at radius 0.92 this yields (200, 16).
    const auto at = [] (double angle, double r) {
        return Dot { (float) ((std::cos (angle) * r + 1.0) * 200.0), (float) ((1.0 - std::sin (angle) * r) * 200.0) };
    };
    const auto marker = at (t, radius);
    expectCrosshair (image, marker.x, marker.y, instanceColour, c.name);

    const auto colour = c.distance < 0.25f ? red : instanceColour;
    EXPECT_EQ (pad.getDrawColour(), colour);
    EXPECT_EQ (pad.getWidgetColour(), instanceColour);
    // Unlike the grid pad, dot size here follows elevation: elevation 0.5 gives a 10 pixel dot and
    // elevation 1 gives 15.
    const float d = c.elevation * 10.0f + 5.0f;
    // The same pole squeeze as the grid pad, applied to the radius, so at elevation 0 or 1 every
    // source collapses onto the centre.
    const double s = 1.0 - 2.0 * std::abs (c.elevation - 0.5);
    for (int i = 0; i < sources; ++i)
    {
        // Each source turns by its angle's fraction of a full turn, scaled by width, and is
        // subtracted so that positive angles turn clockwise on screen.
        const auto u = t - angles[(size_t) i] / 360.0 * 2.0 * juce::MathConstants<double>::pi * c.width;
        const auto dot = at (u, radius * s);
        // getSource answers fractions of the pad size, so it is scaled by 400 and compared to
        // within a hundredth of a pixel.
        EXPECT_NEAR (pad.getSource (i).x * 400.0f, dot.x, 0.01f) << c.name << " source " << i;
        EXPECT_NEAR (pad.getSource (i).y * 400.0f, dot.y, 0.01f) << c.name << " source " << i;
        // The polar dots are never checked outside their rim, because neighbouring dots may
        // overlap.
        expectDot (image, dot, d, colour, false, c.name);
    }
}

// Parameter names may only hold letters, digits and underscores, so the cases are named by index;
// PrintTo supplies the readable name.
INSTANTIATE_TEST_SUITE_P (Cases, PadRendering, testing::ValuesIn (padCases),
                          [] (const testing::TestParamInfo<PadCase>& p) { return "case" + std::to_string (p.index); });

TEST (PadRenderingBeforeTheFirstRefresh, GridPadShowsBlueDotsAndNoCrosshairPolarPadShowsNothing)
{
    CorvaneAudioProcessor processor;
    processor.setInputConfiguration (1);
    Pad pad (processor);
    pad.setSize (400, 300);
    const auto grid = renderComponent (pad);
    // Defaults: azimuth 0.5, elevation 0.5, distance 0.25 (dots 19.7 pixels), width 0.
    expectDot (grid, { 200.0f, 150.0f }, std::sqrt (0.75f) * 17.0f + 5.0f, juce::Colour (0xff0b72f2), true, "grid");
    // Pixel (189.5, 150.5) lies on the left arm, 10.5 pixels left of the centre, and outside the
    // dot's 9.86 pixel radius, so only a crosshair could make it opaque.
    EXPECT_EQ (pixel (grid, 189.5f, 150.5f).getAlpha(), 0) << "the crosshair is drawn before the first refresh";

    PadDist polar (processor);
    polar.setSize (375, 375);
    const auto image = renderComponent (polar);
    // The polar pad draws nothing at all before its first update, so every pixel must stay
    // transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

//==================================================================================================
// Dragging the pads: the parameters each pad owns, inside gestures, as a host records them.

TEST (PadDragging, GridPadSendsAzimuthAndElevationInsideGestures)
{
    CorvaneAudioProcessor processor;
    Pad pad (processor);
    pad.setSize (385, 317);
    // The recorder is attached after the pad is built, so only what the drags send is recorded.
    HostRecorder host (processor);

    struct Case
    {
        juce::Point<float> to;
        float azimuth, elevation;
    };
    const Case cases[] = {
        { { -10.0f, 100.0f }, 1.0f - 10.0f / 385.0f, 1.0f - 100.0f / 317.0f },   // past the left edge
        { { 395.0f, -40.0f }, 10.0f / 385.0f, 1.0f },                            // past the right edge, above
        { { 96.0f, 500.0f }, 96.0f / 385.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        // Every drag starts at the pad's centre; only where it ends decides the values, and the
        // events are taken after each drag so each case is checked on its own.
        dragOn (pad, { 192.0f, 158.0f }, c.to);
        const auto events = host.take();
        ASSERT_GE (events.size(), 6u);
        EXPECT_TRUE (HostRecorder::valuesInsideGestures (events));
        // No gesture may be left open on any parameter once the drag is over.
        EXPECT_EQ (HostRecorder::openGestures (events), std::vector<int> (8, 0));
        EXPECT_EQ (events.front().kind, HostRecorder::Kind::begin);
        EXPECT_EQ (events.back().kind, HostRecorder::Kind::end);
        // Indices 0 and 1 are azimuth and elevation; the grid pad must never touch distance or
        // anything else.
        for (const auto& e : events)
            EXPECT_TRUE (e.index == 0 || e.index == 1) << e;
        EXPECT_NEAR (processor.getParameter (0), c.azimuth, 1e-5f);
        EXPECT_NEAR (processor.getParameter (1), c.elevation, 1e-5f);
        // posX follows the drag at once, while azimuth stays at its default until the editor
        // refreshes it.
        EXPECT_NEAR (pad.posX, c.azimuth, 1e-5f);
        // The pad leaves its parameter fields to the editor's refresh.
        EXPECT_EQ (pad.azimuth, 0.5f);
    }
}

TEST (PadDragging, PolarPadSendsAzimuthAndDistanceInsideGestures)
{
    CorvaneAudioProcessor processor;
    PadDist pad (processor);
    pad.setSize (400, 400);
    HostRecorder host (processor);

    struct Case
    {
        juce::Point<float> to;
        float azimuth, distance;
        bool near;
    };
    const Case cases[] = {
        { { 200.0f, 0.0f }, 0.5f, 1.0f, false },
        { { 0.0f, 200.0f }, 0.25f, 1.0f, false },
        { { 292.0f, 200.0f }, 0.75f, 0.5f, false },
        { { 200.0f, 200.0f }, 0.75f, 0.0f, true },   // the centre: 0 m, red dots
    };
    for (const auto& c : cases)
    {
        // The drags start off-centre at (100, 100); only the end point matters.
        dragOn (pad, { 100.0f, 100.0f }, c.to);
        const auto events = host.take();
        EXPECT_TRUE (HostRecorder::valuesInsideGestures (events));
        EXPECT_EQ (HostRecorder::openGestures (events), std::vector<int> (8, 0));
        for (const auto& e : events)
            EXPECT_TRUE (e.index == 0 || e.index == 2) << e;
        EXPECT_NEAR (processor.getParameter (0), c.azimuth, 1e-5f);
        EXPECT_NEAR (processor.getParameter (2), c.distance, 1e-5f);
        // Reaching the near range turns the dots red; otherwise they take the processor's widget
        // colour.
        EXPECT_EQ (pad.getDrawColour(), c.near ? red : processor.getWidgetColour());
    }
}

TEST (PadDragging, DoubleClicksResetNothing)
{
    CorvaneAudioProcessor processor;
    processor.setParameter (0, 0.3f);
    processor.setParameter (2, 0.7f);
    Pad pad (processor);
    PadDist padDist (processor);
    pad.setSize (385, 317);
    padDist.setSize (375, 375);
    // The recorder is attached after the two setParameter calls, so any later event could only
    // come from the double clicks.
    HostRecorder host (processor);
    // mouseAt is called with a click count of 2, which makes these events double clicks.
    pad.mouseDoubleClick (mouseAt (pad, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2));
    padDist.mouseDoubleClick (mouseAt (padDist, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2));
    EXPECT_TRUE (host.take().empty());
    EXPECT_EQ (processor.getParameter (0), 0.3f);
    EXPECT_EQ (processor.getParameter (2), 0.7f);
}
