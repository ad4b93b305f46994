/*
 * Once per process, gives the scene registry its desktop window operations and the processor a
 * factory that makes its editor.
 */
#include "UserInterface.h"

#include "CorvaneAudioProcessorEditor.h"
#include "SceneWindowOperations.h"

#include <mutex>

void installUserInterface()
{
    // Later calls, from any thread, wait until the first has finished and then do nothing.
    static std::once_flag installed;
    std::call_once (installed,
                    []
                    {
                        SceneRegistry::instance().windowOperations = defaultSceneWindowOperations();
                        CorvaneAudioProcessor::setEditorFactory (
                            [] (CorvaneAudioProcessor& processor) -> juce::AudioProcessorEditor*
                            { return new CorvaneAudioProcessorEditor (processor); });
                    });
}
