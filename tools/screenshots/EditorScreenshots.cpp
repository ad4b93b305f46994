// Renders the plug-in's window for the README: a 5.1 track at full width, 0.8 m away (red dots),
// a little to the right and up, after a second of audio so that every meter shows signal. One
// picture per position view, and one each with the options panel and the about panel open.
//
// Usage: orvel_screenshots OUTPUT_FOLDER

#include "editor/CorvaneAudioProcessorEditor.h"
#include "editor/OptionGUI.h"
#include "editor/WelcomeGUI.h"
#include "editor/UserInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <memory>

namespace
{
constexpr int layoutId = 4;   // 5.1: L R C Lfe Ls Rs
constexpr int channels = 6;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter (CorvaneAudioProcessor& processor, int index, float value)
{
    processor.getParameters()[index]->setValueNotifyingHost (value);
}

/** A second of six sines at different levels, from loud on the fronts to quiet on the Lfe. */
void playAudio (CorvaneAudioProcessor& processor)
{
    const float amplitudes[channels] = { 0.9f, 0.6f, 0.45f, 0.05f, 0.25f, 0.15f };
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < (int) sampleRate; start += blockSize)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i,
                                 amplitudes[c] * (float) std::sin (2.0 * juce::MathConstants<double>::pi *
                                                                   (220.0 + 110.0 * c) * (start + i) / sampleRate));
        processor.processBlock (block, midi);
    }
}

enum class Panel
{
    none,
    options,
    about
};

/** Shows the panel as its button would; the panels are the editor's own children. */
void openPanel (juce::Component& window, Panel panel)
{
    for (auto* child : window.getChildren())
        if ((panel == Panel::options && dynamic_cast<OptionGUI*> (child) != nullptr) ||
            (panel == Panel::about && dynamic_cast<WelcomeGUI*> (child) != nullptr))
            child->setVisible (true);
}

bool writePicture (CorvaneAudioProcessor& processor, int view, Panel panel, const juce::File& file)
{
    processor.idxGUI = view;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* window = dynamic_cast<CorvaneAudioProcessorEditor*> (editor.get());
    if (window == nullptr)
        return false;
    window->timerCallback();   // the first tick brings every control into line
    openPanel (*window, panel);
    for (auto* child : window->getChildren())
        if (auto* options = dynamic_cast<OptionGUI*> (child))
            options->timerCallback();   // the panel's own first tick shows the processor's settings

    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const auto written = out.openedOk() && png.writeImageToStream (image, out);
    if (written)
        std::cout << file.getFullPathName() << "\n";

    processor.editorBeingDeleted (editor.get());   // closed as a host closes it
    return written;
}
}   // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: orvel_screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    installUserInterface();
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    CorvaneAudioProcessor processor;
    CorvaneAudioProcessor::BusesLayout buses;
    buses.inputBuses.add (juce::AudioChannelSet::discreteChannels (channels));
    buses.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    if (! processor.setBusesLayout (buses))
    {
        std::cerr << "the processor refused " << channels << " input channels\n";
        return 1;
    }
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.setInputConfiguration (layoutId);
    setParameter (processor, CorvaneAudioProcessor::azimuthIndex, (20.0f + 180.0f) / 360.0f);    // 20 degrees right
    setParameter (processor, CorvaneAudioProcessor::elevationIndex, (15.0f + 90.0f) / 180.0f);   // 15 degrees up
    setParameter (processor, CorvaneAudioProcessor::distanceIndex, 0.8f * 0.25f);                // 0.8 m
    setParameter (processor, CorvaneAudioProcessor::widthIndex, 1.0f);                           // 100 %
    setParameter (processor, CorvaneAudioProcessor::gainIndex, (-3.0f + 90.0f) / 100.0f);        // -3 dB
    playAudio (processor);

    processor.setWidgetLabel ("Lead vocal");
    const auto ok = writePicture (processor, 0, Panel::none, folder.getChildFile ("editor-polar-view.png")) &&
                    writePicture (processor, 1, Panel::none, folder.getChildFile ("editor-grid-view.png")) &&
                    writePicture (processor, 0, Panel::options, folder.getChildFile ("options-panel.png")) &&
                    writePicture (processor, 0, Panel::about, folder.getChildFile ("about-panel.png"));
    return ok ? 0 : 1;
}
