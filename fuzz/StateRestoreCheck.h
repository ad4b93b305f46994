#pragma once

#include "engine/CorvaneAudioProcessor.h"

#include <climits>
#include <memory>

/** What must hold for any bytes a host hands to setStateInformation: a block that is refused
    changes nothing and raises no refresh flag; a block that is taken raises both, and what the
    instance then saves restores into another instance unchanged. Answers nullptr when all of
    this holds, otherwise what failed. */
inline const char* checkStateRestore (const void* data, size_t size)
{
    auto first = std::make_unique<CorvaneAudioProcessor>();
    first->guiNeedsRefresh = false;
    first->sceneNeedsRefresh = false;

    juce::MemoryBlock before, after;
    first->getStateInformation (before);
    first->setStateInformation (data, (int) std::min (size, (size_t) INT_MAX));
    first->getStateInformation (after);

    const bool taken = first->guiNeedsRefresh.load();
    if (taken != first->sceneNeedsRefresh.load())
        return "a restore raised only one refresh flag";
    if (! taken)
        return after == before ? nullptr : "a refused block changed the state";

    auto second = std::make_unique<CorvaneAudioProcessor>();
    second->setStateInformation (after.getData(), (int) after.getSize());
    juce::MemoryBlock again;
    second->getStateInformation (again);
    return again == after ? nullptr : "a saved block did not restore to itself";
}
