#include "CorvaneAudioProcessor.h"

// Scene registry hooks: the process-wide scene list and window arrive with the scene registry.
void CorvaneAudioProcessor::registerOnScene() {}
void CorvaneAudioProcessor::unregisterFromScene() {}
void CorvaneAudioProcessor::openSceneWindowIfNeeded() {}
