#pragma once

#include "engine/CorvaneAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>
#include <ostream>
#include <vector>

/** What a host hears from the processor: gestures opened and closed and values sent, in order. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    enum class Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        Kind kind;
        int index;
        float value;
    };

    explicit HostRecorder (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        add ({ Kind::value, index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ({ Kind::begin, index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ({ Kind::end, index, 0.0f });
    }

    std::vector<Event> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto result = std::move (events);
        events.clear();
        return result;
    }

    /** Gestures opened minus gestures closed, per parameter index. */
    static std::vector<int> openGestures (const std::vector<Event>& list)
    {
        std::vector<int> open (8, 0);
        for (const auto& e : list)
            if (e.index >= 0 && e.index < 8)
                open[(size_t) e.index] += e.kind == Kind::begin ? 1 : e.kind == Kind::end ? -1 : 0;
        return open;
    }

    /** The indices of the values sent, each bracketed by its gesture, in order; false if a value
        came outside a gesture of its own parameter or a gesture was closed that was not open. */
    static bool valuesInsideGestures (const std::vector<Event>& list)
    {
        std::vector<int> open (8, 0);
        for (const auto& e : list)
        {
            if (e.index < 0 || e.index >= 8)
                return false;
            auto& n = open[(size_t) e.index];
            if (e.kind == Kind::begin)
                ++n;
            else if (e.kind == Kind::end && --n < 0)
                return false;
            else if (e.kind == Kind::value && n <= 0)
                return false;
        }
        return true;
    }

private:
    void add (Event e)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (e);
    }

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::vector<Event> events;
};

inline std::ostream& operator<< (std::ostream& out, const HostRecorder::Event& e)
{
    const char* kinds[] = { "begin", "value", "end" };
    return out << kinds[(int) e.kind] << " " << e.index << " " << e.value;
}

/** A mouse event on a component, as the framework would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt,
                                 int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, downAt, now, clicks, dragged);
}

/** Presses at `from`, drags through `to` and releases there. */
inline void dragOn (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    component.mouseDown (mouseAt (component, from, from));
    component.mouseDrag (mouseAt (component, to, from, 1, true));
    component.mouseUp (mouseAt (component, to, from, 1, true));
}

/** Colour distance: the largest difference of the four channels. */
inline int colourDifference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6) { return colourDifference (a, b) <= tolerance; }
