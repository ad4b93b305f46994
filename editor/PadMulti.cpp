/*
 * Draws one map of every instance in the shared scene registry and lets the pointer hover over and
 * drag their crosshairs. The hovered index and the drag state are handled inside withEntries calls
 * or in the registry's sceneEntryRemoving callback, so they stay in step with the list. A drag
 * holds a gesture on the dragged instance's azimuth and elevation from press to release, and paint
 * draws from copied entries, not from the live list.
 */
#include "PadMulti.h"

#include "Pad.h"
#include "PadGeometry.h"
#include "../engine/CorvaneAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
/** A coordinate for drawing: values the processor stores unclamped may lie far outside the map;
    they are kept where int arithmetic and the renderer stay exact. */
float drawable (float v) { return juce::jlimit (-1.0e6f, 1.0e6f, v); }
}   // namespace

PadMulti::PadMulti()
    : registry (SceneRegistry::instance())
{
    // Registering as a listener lets sceneEntryRemoving keep the hover and the drag in step with
    // the list.
    registry.addEntriesListener (*this);
}

PadMulti::~PadMulti()
{
    // Unregistering and ending any drag happen in one locked call, so the open gestures are ended
    // and dropped while the list cannot change under them.
    registry.withEntries (
        [this] (std::vector<SceneEntry>&)
        {
            registry.removeEntriesListener (*this);
            endDrag();
            return 0;
        });
}

//==================================================================================================
int PadMulti::entryNear (const std::vector<SceneEntry>& entries, float mx, float my, float w, float h)
{
    // Squared distances are compared, so no square root is taken. Example: an entry at padX 0.5 on
    // a 400 px pad sits at x 200; a pointer 6 px right and 8 px below gives 100, which is near
    // only when hoverRadius squared exceeds 100.
    auto best = 1000000.0f;
    int bestIndex = -1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        if (! entry.visible)
            continue;

        const auto dx = w * entry.padX - mx, dy = h * entry.padY - my;
        const auto d2 = dx * dx + dy * dy;
        // paint draws later entries over earlier ones, so a tie picks the marker drawn on top.
        if (d2 <= best)   // on equal distances the later entry wins
        {
            best = d2;
            bestIndex = (int) i;
        }
    }
    return best < hoverRadius * hoverRadius ? bestIndex : -1;
}

void PadMulti::mouseMove (const juce::MouseEvent& e)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto changed = registry.withEntries (
        [&] (std::vector<SceneEntry>& entries)
        {
            const auto old = hoveredIndex;
            hoveredIndex = entryNear (entries, e.position.x, e.position.y, w, h);
            return hoveredIndex != old;
        });

    if (changed)
        repaint();
}

void PadMulti::mouseExit (const juce::MouseEvent&)
{
    setHovered (-1);
    repaint();
}

void PadMulti::mouseDown (const juce::MouseEvent&)
{
    registry.withEntries (
        [this] (std::vector<SceneEntry>& entries)
        {
            endDrag();   // a release that never arrived
            // The index was set by an earlier move and the list may have shrunk since, so it is
            // checked against the current size.
            if (hoveredIndex < 0 || hoveredIndex >= (int) entries.size())
                return 0;

            auto* owner = entries[(size_t) hoveredIndex].owner;
            if (owner == nullptr)
                return 0;

            drag.owner = owner;
            // The gestures are created on the hovered entry's own processor, so the drag changes
            // that instance's parameters. A press alone does not move the marker.
            drag.azimuth = std::make_unique<ParameterGesture> (*owner, CorvaneAudioProcessor::azimuthIndex);
            drag.elevation = std::make_unique<ParameterGesture> (*owner, CorvaneAudioProcessor::elevationIndex);
            drag.azimuth->begin();
            drag.elevation->begin();
            return 0;
        });
}

void PadMulti::mouseDrag (const juce::MouseEvent& e)
{
    // Past a side the azimuth continues from the other side; the elevation stops at the top and
    // bottom. The map is repainted by the next refresh, which the parameter change asks for.
    const auto position = PadGeometry::gridDragPosition (e.x, e.y, (float) getWidth(), (float) getHeight());

    registry.withEntries (
        [&] (std::vector<SceneEntry>& entries)
        {
            if (drag.owner == nullptr)
                return 0;

            // The entry is found by owner, not by index, so a drag keeps its instance when earlier
            // entries are removed. padX and padY are written directly so the marker follows the
            // pointer at once.
            for (auto& entry : entries)
            {
                if (entry.owner != drag.owner)
                    continue;

                entry.padX = position.x;
                entry.padY = position.y;
                drag.azimuth->set (position.x);
                drag.elevation->set (1.0f - position.y);
                break;
            }
            return 0;
        });
}

void PadMulti::mouseUp (const juce::MouseEvent&)
{
    registry.withEntries (
        [this] (std::vector<SceneEntry>&)
        {
            endDrag();
            return 0;
        });
}

void PadMulti::mouseDoubleClick (const juce::MouseEvent&)
{
    auto& showAll = registry.transparentWindowShowAllWidgetLabels;
    showAll = ! showAll.load();
    repaint();
}

//==================================================================================================
void PadMulti::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Nine meridians every 45 degrees; five parallels at +72, +36, 0, -36 and -72 degrees.
    g.setColour (juce::Colour (gridColour));
    for (int k = 0; k <= 8; ++k)
        g.drawLine ((float) k * w / 8.0f, 0.0f, (float) k * w / 8.0f, h, 1.0f);
    for (int k = 0; k <= 4; ++k)
        g.drawLine (0.0f, h / 10.0f + (float) k * h / 5.0f, w, h / 10.0f + (float) k * h / 5.0f, 1.0f);

    // What to draw is copied with the list locked; the drawing itself runs without the lock.
    int hovered = -1;
    std::vector<Marker> markers;
    registry.withEntries (
        [&] (std::vector<SceneEntry>& entries)
        {
            hovered = hoveredIndex;
            markers.reserve (entries.size());
            for (const auto& entry : entries)
            {
                Marker marker;
                marker.entry = entry;
                // The copy drops its owner pointer: once the lock is released that processor may
                // be removed, so only copied values are used.
                marker.entry.owner = nullptr;
                if (entry.owner != nullptr)
                {
                    const auto& configuration = entry.owner->currentInputConfiguration();
                    marker.sources = juce::jlimit (0, (int) marker.angles.size(), configuration.sources);
                    for (int j = 0; j < marker.sources; ++j)
                        marker.angles[(size_t) j] = configuration.angles[(size_t) j];
                }
                markers.push_back (std::move (marker));
            }
            return 0;
        });

    const auto allLabels = registry.transparentWindowShowAllWidgetLabels.load();
    for (size_t i = 0; i < markers.size(); ++i)
    {
        const auto& marker = markers[i];
        const auto& entry = marker.entry;
        // Example: padX 0.25 on a 400 px pad gives px 100; a coordinate of 4e6 is drawn at 1e6,
        // and NaN passes through and is skipped by the finite test.
        const auto px = drawable (entry.padX * w), py = drawable (entry.padY * h);
        if (! entry.visible || ! std::isfinite (px) || ! std::isfinite (py))
            continue;

        const auto isHovered = (int) i == hovered;
        g.setColour (entry.widgetColour);
        drawPadCrosshair (g, px, py);

        if (isHovered)
            g.drawEllipse (px - 15.0f, py - 15.0f, 30.0f, 30.0f, 1.0f);

        // The label box is 162 px wide, centred under the crosshair and starting 17 px below it,
        // past the 12 px arms; it takes the crosshair colour.
        if ((allLabels || isHovered) && entry.label.isNotEmpty())
            g.drawText (entry.label, juce::Rectangle<int> ((int) (px - 81.0f), (int) (py + 17.0f), 162, 12),
                        juce::Justification::centred, true);

        if (marker.sources == 0)
            continue;

        g.setColour (entry.drawColour);
        const auto d = PadGeometry::gridDotDiameter (entry.distance);
        const auto squeeze = PadGeometry::poleSqueeze (entry.padY);
        for (int j = 0; j < marker.sources; ++j)
        {
            const auto x = PadGeometry::gridSourceX (px, marker.angles[(size_t) j], w, entry.width, squeeze);
            g.fillEllipse (x - d * 0.5f, py - d * 0.5f, d, d);
        }
    }
}

void PadMulti::resized() {}

//==================================================================================================
int PadMulti::getHoveredIndex() const
{
    return registry.withEntries ([this] (std::vector<SceneEntry>&) { return hoveredIndex; });
}

const CorvaneAudioProcessor* PadMulti::getDraggedOwner() const
{
    return registry.withEntries ([this] (std::vector<SceneEntry>&) -> const CorvaneAudioProcessor*
                                 { return drag.owner; });
}

void PadMulti::setHovered (int index)
{
    registry.withEntries (
        [this, index] (std::vector<SceneEntry>&)
        {
            hoveredIndex = index;
            return 0;
        });
}

void PadMulti::endDrag()
{
    // The null checks let endDrag run when no drag is open, as mouseDown and mouseUp rely on;
    // callers hold the list through withEntries or are the removal callback.
    if (drag.azimuth != nullptr)
        drag.azimuth->end();
    if (drag.elevation != nullptr)
        drag.elevation->end();
    drag.azimuth.reset();
    drag.elevation.reset();
    drag.owner = nullptr;
}

void PadMulti::sceneEntryRemoving (size_t index, CorvaneAudioProcessor& owner)
{
    // The hovered position follows its instance: cleared when that one goes, moved up one place
    // when an earlier one goes. A drag of the instance ends while it is still whole.
    const auto removed = (int) juce::jmin (index, (size_t) std::numeric_limits<int>::max());
    if (hoveredIndex == removed)
        hoveredIndex = -1;
    else if (hoveredIndex > removed)
        --hoveredIndex;

    if (drag.owner == &owner)
        endDrag();

    entriesRemoved = true;
}
