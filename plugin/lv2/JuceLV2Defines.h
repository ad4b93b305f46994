#pragma once

// JUCE's LV2 wrapper includes this file for the plug-in's URI. Each copy of the wrapper is given
// its URI by LayoutWrapper.cpp, so there is nothing to define here.
