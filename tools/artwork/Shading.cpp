/*
 * Geometry and effect helpers for artwork. onCircle and arc share one angle convention: radians
 * clockwise from 12 o'clock, with y pointing down. softShadow fills a shape into a single-channel
 * mask, blurs it with a separable Gaussian and paints the mask as alpha. addGrain alters pixels in
 * place with seeded noise.
 */
#include "Shading.h"

#include <cmath>
#include <vector>

namespace Shading
{
juce::Point<float> onCircle (juce::Point<float> centre, float r, float a)
{
    // With y pointing down, a = 0 gives (centre.x, centre.y - r), the top, and a = π/2 gives
    // (centre.x + r, centre.y).
    return { centre.x + r * std::sin (a), centre.y - r * std::cos (a) };
}

juce::Path arc (juce::Point<float> centre, float r, float a, float b)
{
    juce::Path p;
    // Sorting the angles lets callers pass them in either order; the final true starts a new
    // sub-path.
    p.addCentredArc (centre.x, centre.y, r, r, 0.0f, juce::jmin (a, b), juce::jmax (a, b), true);
    return p;
}

namespace
{
    // Gaussian blur of a single-channel image, one pass along each axis; pixels beyond the edges
    // count as empty.
    void blur (juce::Image& image, float sigma)
    {
        // Three standard deviations each side: sigma 2 gives radius 6 and 13 weights, normalised
        // below to sum to 1.
        const auto radius = (int) std::ceil (sigma * 3.0f);
        std::vector<float> weights ((size_t) (2 * radius + 1));
        float total = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            total += weights[(size_t) (i + radius)] = std::exp (-0.5f * (float) (i * i) / (sigma * sigma));
        for (auto& w : weights)
            w /= total;

        const auto width = image.getWidth(), height = image.getHeight();
        std::vector<float> values ((size_t) (width * height)), pass (values.size());
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        // Only the first byte of each pixel is read, which is the whole pixel in softShadow's
        // single-channel mask.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values[(size_t) (y * width + x)] = (float) *pixels.getPixelPointer (x, y);

        const auto run = [&] (const std::vector<float>& from, std::vector<float>& to, int dx, int dy)
        {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    float sum = 0.0f;
                    for (int i = -radius; i <= radius; ++i)
                    {
                        const auto sx = x + i * dx, sy = y + i * dy;
                        // Taps beyond the image add nothing and the weights are not renormalised,
                        // so ink fades near the edges.
                        if (sx >= 0 && sx < width && sy >= 0 && sy < height)
                            sum += weights[(size_t) (i + radius)] * from[(size_t) (sy * width + sx)];
                    }
                    to[(size_t) (y * width + x)] = sum;
                }
        };
        // A horizontal pass, then a vertical one back into values, together give the 2D Gaussian.
        run (values, pass, 1, 0);
        run (pass, values, 0, 1);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *pixels.getPixelPointer (x, y) =
                    (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (values[(size_t) (y * width + x)]));
    }
}   // namespace

void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float sigma,
                 juce::Point<float> offset)
{
    // The 3-sigma margin plus a pixel keeps the blur's tail inside the mask.
    const auto area = shape.getBounds().getSmallestIntegerContainer().expanded ((int) std::ceil (sigma * 3.0f) + 1);

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (shape, juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
    }
    blur (mask, sigma);

    g.setColour (colour);
    // True makes the mask act as alpha for the colour set above.
    g.drawImageTransformed (
        mask, juce::AffineTransform::translation ((float) area.getX() + offset.x, (float) area.getY() + offset.y),
        true);
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, int amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // The range's end is exclusive, so d spans -amplitude to amplitude; one d for all
            // channels keeps the grain grey, e.g. red 253 plus 4 clamps to 255.
            const auto d = random.nextInt ({ -amplitude, amplitude + 1 });
            auto shift = [d] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, v + d); };
            pixels.setPixelColour (
                x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue()), c.getAlpha()));
        }
    }
}
}   // namespace Shading
