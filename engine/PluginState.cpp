/*
 * Saves and restores the processor's state as an XML document whose root holds one child per
 * StateItem, tagged from stateTags with the value as text. Saving writes every item in enum order:
 * the five position and gain parameters formatted by formatValue, the processor's indices, the
 * scene window's bounds and flags kept by SceneRegistry, and the widget's colour, visibility,
 * label and input configuration. Restoring walks the children in document order and matches tags
 * ignoring case, so unknown tags are skipped, missing ones leave the current value, and a repeated
 * tag is applied each time, the last one winning.
 */
#include "CorvaneAudioProcessor.h"

#include "SceneRegistry.h"
#include "StateBlock.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
/** The children of the state document, in the order they are written. */
enum class StateItem
{
    gain,
    azi,
    ele,
    dist,
    width,
    idxGUI,
    idxOutputConfig,
    idxDistAttenuationFactor,
    transparentWindowX,
    transparentWindowY,
    transparentWindowWidth,
    transparentWindowHeight,
    transparentWindowIsVisible,
    transparentWindowShowAllWidgetLabels,
    widgetColour,
    widgetIsVisible,
    widgetLabel,
    inputConfigID,
    // Both the number of items and the value itemForTag returns for a tag it does not know, which
    // the restore loop then ignores.
    count
};

// Indexed by StateItem, so the tags must stay in enum order; the static_assert below checks only
// that the counts agree.
constexpr const char* stateTags[] = { "Gain",
                                      "Azi",
                                      "Ele",
                                      "Dist",
                                      "Width",
                                      "idxGUI",
                                      "idxOutputConfig",
                                      "idxDistAttenuationFactor",
                                      "transparentWindowX",
                                      "transparentWindowY",
                                      "transparentWindowWidth",
                                      "transparentWindowHeight",
                                      "transparentWindowIsVisible",
                                      "transparentWindowShowAllWidgetLabels",
                                      "widgetColour",
                                      "widgetIsVisible",
                                      "widgetLabel",
                                      "inputConfigID" };
static_assert (std::size (stateTags) == (size_t) StateItem::count);

/** The item a tag names, ignoring letter case; StateItem::count for an unknown tag. */
StateItem itemForTag (const juce::String& tag)
{
    for (size_t i = 0; i < std::size (stateTags); ++i)
        if (tag.equalsIgnoreCase (stateTags[i]))
            return (StateItem) i;
    return StateItem::count;
}

/** A number as a parameter value: beyond the float range it is infinite, which the processor
    refuses, so the parameter keeps its value. */
float parameterValue (const juce::String& text)
{
    const double v = StateBlock::readNumber (text);
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    // Example: text giving 1e40 is above the float maximum and returns +infinity, rather than an
    // out-of-range conversion to float.
    if (std::abs (v) > (double) std::numeric_limits<float>::max())
        return v > 0.0 ? infinity : -infinity;
    return (float) v;
}

// Flags are written as "1" or "0"; on restore the visibility flag is read as a number and the
// show-all-labels flag by its leading integer.
juce::String flagText (bool b) { return b ? "1" : "0"; }
}   // namespace

void CorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto& scene = SceneRegistry::instance();

    // Builds one item's text from the live values; each atomic is loaded on its own, so the items
    // are separate snapshots, not one taken together.
    const auto textFor = [&] (StateItem item) -> juce::String
    {
        switch (item)
        {
            case StateItem::gain: return formatValue (getParameter (gainIndex));
            case StateItem::azi: return formatValue (getParameter (azimuthIndex));
            case StateItem::ele: return formatValue (getParameter (elevationIndex));
            case StateItem::dist: return formatValue (getParameter (distanceIndex));
            case StateItem::width: return formatValue (getParameter (widthIndex));
            case StateItem::idxGUI: return juce::String (idxGUI.load());
            case StateItem::idxOutputConfig: return juce::String (idxOutputConfig.load());
            case StateItem::idxDistAttenuationFactor: return juce::String (idxDistAttenuationFactor.load());
            case StateItem::transparentWindowX: return juce::String (scene.transparentWindowX.load());
            case StateItem::transparentWindowY: return juce::String (scene.transparentWindowY.load());
            case StateItem::transparentWindowWidth: return juce::String (scene.transparentWindowWidth.load());
            case StateItem::transparentWindowHeight: return juce::String (scene.transparentWindowHeight.load());
            case StateItem::transparentWindowIsVisible: return flagText (scene.transparentWindowIsVisible.load());
            case StateItem::transparentWindowShowAllWidgetLabels:
                return flagText (scene.transparentWindowShowAllWidgetLabels.load());
            case StateItem::widgetColour: return StateBlock::colourText (getWidgetColour());
            // Written as the stored integer but restored through setParameter on showOnSceneIndex,
            // so the value passes the parameter's handling on the way back.
            case StateItem::widgetIsVisible: return juce::String (widgetIsVisible.load());
            case StateItem::widgetLabel: return getWidgetLabel();
            case StateItem::inputConfigID: return juce::String (inputConfigID.load());
            // count is not a real item and gives an empty text; the loop below never asks for it.
            case StateItem::count: break;
        }
        return {};
    };

    juce::XmlElement document ("Root");
    // One child per item, in enum order; the restore relies on this order to move the window only
    // after all four bounds are read.
    for (size_t i = 0; i < (size_t) StateItem::count; ++i)
        document.createNewChildElement (stateTags[i])->addTextElement (textFor ((StateItem) i));

    StateBlock::write (document, destination);
}

void CorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The block is unwrapped and parsed completely before anything changes, and nothing after
    // that can fail: a block is either restored or ignored.
    const auto document = StateBlock::read (data, sizeInBytes);
    if (document == nullptr)
        return;

    auto& scene = SceneRegistry::instance();

    // Each child is applied as soon as it is read, in document order.
    for (const auto* child : document->getChildIterator())
    {
        // Text nodes directly under the root carry no item.
        if (child->isTextElement())
            continue;

        const auto text = child->getAllSubText();
        switch (itemForTag (child->getTagName()))
        {
            case StateItem::gain: setParameter (gainIndex, parameterValue (text)); break;
            case StateItem::azi: setParameter (azimuthIndex, parameterValue (text)); break;
            case StateItem::ele: setParameter (elevationIndex, parameterValue (text)); break;
            case StateItem::dist: setParameter (distanceIndex, parameterValue (text)); break;
            case StateItem::width: setParameter (widthIndex, parameterValue (text)); break;
            // idxGUI is stored directly, while the output configuration and attenuation factor go
            // through their setters.
            case StateItem::idxGUI: idxGUI = StateBlock::readInteger (text); break;
            case StateItem::idxOutputConfig: setOutputConfiguration (StateBlock::readInteger (text)); break;
            case StateItem::idxDistAttenuationFactor:
                setDistanceAttenuationFactor (StateBlock::readInteger (text));
                break;
            case StateItem::transparentWindowX: scene.transparentWindowX = StateBlock::readInteger (text); break;
            case StateItem::transparentWindowY: scene.transparentWindowY = StateBlock::readInteger (text); break;
            case StateItem::transparentWindowWidth:
                scene.transparentWindowWidth = StateBlock::readInteger (text);
                break;

            case StateItem::transparentWindowHeight:
                scene.transparentWindowHeight = StateBlock::readInteger (text);
                // Height follows x, y and width in the written order, so all four bounds are
                // stored by now; the move reads them when it runs, which off the message thread is
                // later, through a posted call.
                SceneRegistry::callOnMessageThread ([] { SceneRegistry::instance().moveWindowToSavedBounds(); });
                break;

            case StateItem::transparentWindowIsVisible:
                scene.transparentWindowIsVisible = StateBlock::readNumber (text) != 0.0;
                // As with the bounds, the window reads the stored flag when the call runs, at once
                // on the message thread or later from a posted call elsewhere.
                SceneRegistry::callOnMessageThread ([] { SceneRegistry::instance().showOrHideWindowAsSaved(); });
                break;

            case StateItem::transparentWindowShowAllWidgetLabels:
                scene.transparentWindowShowAllWidgetLabels = StateBlock::leadingIntegerIsNonZero (text);
                break;

            case StateItem::widgetColour: setWidgetColour (StateBlock::readColour (text)); break;

            case StateItem::widgetIsVisible: setParameter (showOnSceneIndex, parameterValue (text)); break;
            case StateItem::widgetLabel: setWidgetLabel (text); break;

            case StateItem::inputConfigID:
                // The restored layout is taken at once, without the audio callback's cross-fade.
                setInputConfiguration (StateBlock::readInteger (text));
                snapActiveChannelCount();
                break;

            case StateItem::count: break;
        }
    }

    // Raised once, after every child has been applied, not for each item.
    raiseBothFlags();

    // Hosts keep their own copy of each parameter's value: every one learns the restored value,
    // so that none shows (or writes back) the value from before the restore.
    notifyHostOfParameterValues();
}
