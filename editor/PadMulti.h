#pragma once

#include "ParameterGesture.h"
#include "../engine/SceneRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CorvaneAudioProcessor;

/** The scene's map: every instance of the process on one azimuth x elevation grid (azimuth from
    left to right, 0.5 in the middle; elevation from +90 at the top to -90 at the bottom), each
    as a crosshair in its colour with its label and one dot per source. The mouse hovers the
    nearest visible instance within 20 pixels (the later one in the list on a tie) and drags it,
    which moves that instance's azimuth and elevation through the host; a double click switches
    between the labels of all instances and the hovered one's only.

    The list of instances belongs to the registry and changes whenever an instance comes or
    goes, on whatever thread the host uses. The map therefore reaches entries and owners only
    with the list locked, and it follows removals: the hover of a removed instance is cleared,
    the hover of a later one moves up with it, and a drag of a removed instance ends (its
    gestures are closed while it is still whole). Message thread, except the removal notice. */
class PadMulti : public juce::Component, private SceneEntriesListener
{
public:
    PadMulti();
    ~PadMulti() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The list position of the instance under the mouse, or -1. */
    int getHoveredIndex() const;
    /** The instance being dragged, or nullptr. Compare it only; do not reach it. */
    const CorvaneAudioProcessor* getDraggedOwner() const;
    /** True once after an instance has left the list (its marker must go from the map). */
    bool takeEntriesRemoved() noexcept { return entriesRemoved.exchange (false); }

    /** What a position is worth for hovering: nearer than this many pixels. */
    static constexpr float hoverRadius = 20.0f;
    static constexpr juce::uint32 gridBaseColour = 0xff0b72f2;
    static constexpr juce::uint32 gridColour = 0x7f0b72f2;

    /** The entry that the mouse at (mx, my) hovers on a w x h map, or -1: the nearest visible
        one nearer than hoverRadius, the later one on equal distances. */
    static int entryNear (const std::vector<SceneEntry>& entries, float mx, float my, float w, float h);

private:
    /** One entry as painted, with its owner's sources read while the list was locked. */
    struct Marker
    {
        SceneEntry entry;
        int sources = 0;
        std::array<float, 8> angles {};
    };

    /** The gestures of a drag, on the owner it started on. */
    struct Drag
    {
        CorvaneAudioProcessor* owner = nullptr;
        std::unique_ptr<ParameterGesture> azimuth, elevation;
    };

    void sceneEntryRemoving (size_t index, CorvaneAudioProcessor& owner) override;
    /** Closes the drag's gestures (azimuth, then elevation). Call with the list locked. */
    void endDrag();
    void setHovered (int index);

    SceneRegistry& registry;
    int hoveredIndex = -1;   // guarded by the registry's lock
    Drag drag;               // guarded by the registry's lock
    std::atomic<bool> entriesRemoved { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadMulti)
};
