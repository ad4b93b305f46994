#include "InputVuMeters.h"

#include "../lookandfeel/EditorGeometry.h"
#include "../resources/Resources.h"

namespace
{
namespace S = MeterStripLayout;

// A meter's place in a layout: row from the top (or none) and column.
struct Slot
{
    int row;   // -1: the meter is not used
    bool right;
};

constexpr Slot none { -1, false };
constexpr bool L = false, R = true;

struct Row
{
    int strip;   // 1..5
    Slot slots[InputVuMeters::numMeters];
};

// Each input channel's meter over the caption of its speaker, in the configuration's channel
// order: rows top to bottom, e.g. in the three-row strip 0 = Ls Rs, 1 = C Lfe, 2 = L R.
constexpr Row rows[16] = {
    { 1, { { 0, L }, { 0, R }, none, none, none, none, none, none } },                   // Mono
    { 1, { { 0, L }, { 0, R }, none, none, none, none, none, none } },                   // L R
    { 2, { { 1, L }, { 1, R }, { 0, L }, { 0, R }, none, none, none, none } },           // L R Ls Rs
    { 2, { { 1, L }, { 1, R }, { 0, R }, { 0, L }, none, none, none, none } },           // L R Rs Ls
    { 3, { { 2, L }, { 2, R }, { 1, L }, { 1, R }, { 0, L }, { 0, R }, none, none } },   // L R C Lfe Ls Rs
    { 3, { { 2, L }, { 1, L }, { 2, R }, { 0, L }, { 0, R }, { 1, R }, none, none } },   // L C R Ls Rs Lfe
    { 3, { { 1, L }, { 2, L }, { 2, R }, { 0, L }, { 0, R }, { 1, R }, none, none } },   // C L R Ls Rs Lfe
    { 3, { { 2, L }, { 2, R }, { 0, L }, { 0, R }, { 1, L }, { 1, R }, none, none } },   // L R Ls Rs C Lfe
    { 4,
      { { 3, L }, { 3, R }, { 2, L }, { 2, R }, { 1, L }, { 1, R }, { 0, L }, { 0, R } } },   // L R C Lfe Ls Rs Sl Sr
    { 4,
      { { 3, L }, { 2, L }, { 3, R }, { 0, L }, { 0, R }, { 1, L }, { 1, R }, { 2, R } } },   // L C R Sl Sr Ls Rs Lfe
    { 4,
      { { 2, L }, { 3, L }, { 3, R }, { 0, L }, { 0, R }, { 1, L }, { 1, R }, { 2, R } } },   // C L R Sl Sr Ls Rs Lfe
    { 4,
      { { 3, L }, { 3, R }, { 1, L }, { 1, R }, { 2, L }, { 2, R }, { 0, L }, { 0, R } } },   // L R Ls Rs C Lfe Sl Sr
    { 5, { { 3, L }, { 2, L }, { 3, R }, { 0, R }, { 1, R }, { 2, R }, { 1, L }, { 0, L } } },   // L C R Sr Rs Cs Ls Sl
    { 5, { { 3, L }, { 3, R }, { 2, L }, { 1, L }, { 1, R }, { 2, R }, { 0, L }, { 0, R } } },   // L R C Ls Rs Cs Sl Sr
    { 5, { { 3, L }, { 3, R }, { 1, L }, { 1, R }, { 2, L }, { 2, R }, { 0, L }, { 0, R } } },   // L R Ls Rs C Cs Sl Sr
    { 5, { { 3, L }, { 3, R }, { 2, L }, { 2, R }, { 1, L }, { 1, R }, { 0, L }, { 0, R } } },   // L R C Cs Ls Rs Sl Sr
};

const char* stripImageName (int strip)
{
    switch (strip)
    {
        case 2: return ResourceNames::meterStrip2;
        case 3: return ResourceNames::meterStrip3;
        case 4: return ResourceNames::meterStrip4;
        case 5: return ResourceNames::meterStrip5;
        default: return ResourceNames::meterStrip1;
    }
}

// The slot rows of a strip; strips 4 and 5 both have four rows.
S::Row rowOf (int strip, int row)
{
    switch (strip)
    {
        case 1: return S::oneRow[(size_t) row];
        case 2: return S::twoRows[(size_t) row];
        case 3: return S::threeRows[(size_t) row];
        default: return S::fourRows[(size_t) row];
    }
}
}   // namespace

InputVuMeters::InputVuMeters (CorvaneAudioProcessor& processor)
{
    for (int i = 0; i < numMeters; ++i)
    {
        meters[(size_t) i] = std::make_unique<VuMeter> (processor, i);
        meters[(size_t) i]->setName ("vuMeter");
        addAndMakeVisible (*meters[(size_t) i]);
    }

    stripImage = Resources::image (ResourceNames::meterStrip1);
    setSize (S::width, S::height);
    currentConfiguration = -1;
    setConfiguration (0);
    setInterceptsMouseClicks (false, false);
}

InputVuMeters::~InputVuMeters() = default;

InputVuMeters::Placement InputVuMeters::placementFor (int id)
{
    const auto& row = rows[id >= 0 && id < 16 ? id : 0];
    Placement placement { stripImageName (row.strip), {} };
    for (int i = 0; i < numMeters; ++i)
        if (row.slots[i].row >= 0)
            placement.slots[(size_t) i] = S::slot (rowOf (row.strip, row.slots[i].row), row.slots[i].right);
    return placement;
}

void InputVuMeters::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawImage (stripImage, 0, 0, S::imageWidth, S::imageHeight, 0, 0, stripImage.getWidth(), stripImage.getHeight());
}

void InputVuMeters::resized()
{
    // Four rows of two until the first configuration arranges them.
    const int tops[] = { 0, 85, 174, 260 };
    for (int i = 0; i < numMeters; ++i)
        meters[(size_t) i]->setBounds (i % 2 == 0 ? S::leftColumnX : S::rightColumnX, tops[i / 2],
                                       EditorLayout::meterWidth, 60);
}

void InputVuMeters::setConfiguration (int id)
{
    if (id == currentConfiguration)
        return;
    currentConfiguration = id;

    const auto placement = placementFor (id);
    for (int i = 0; i < numMeters; ++i)
    {
        auto& meter = *meters[(size_t) i];
        meter.setVisible (false);
        if (const auto& slot = placement.slots[(size_t) i])
        {
            meter.setBounds (*slot);
            meter.setVisible (true);
        }
    }
    stripImage = Resources::image (placement.stripImage);
}
