#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The command line of orvel-pan-render, in the units users think in.

    Settings left out keep the plug-in's own defaults: only what is given is applied, on top of
    whatever the processor holds: a saved state given with --state is applied first, and the
    options given override its values. */
struct RenderOptions
{
    enum class Action
    {
        render,
        saveState,   // --save-state without INPUT and OUTPUT: write the block, render nothing
        help,
        listLayouts
    };

    Action action = Action::render;
    bool demo = false;   // the built-in test signal in place of INPUT
    juce::String input;
    juce::String output;

    std::optional<double> azimuthDegrees;     // -180..180, to the right positive
    std::optional<double> elevationDegrees;   // -90..90, up positive
    std::optional<double> distanceMetres;     // 0..4
    std::optional<double> widthPercent;       // 0..100
    std::optional<double> gainDecibels;       // -90..10
    std::optional<int> layoutID;              // input configuration id, 0..15
    std::optional<int> outputConvention;      // 0 FuMa, 1 ambiX
    std::optional<int> attenuation;           // 0 "Off", 1..5

    juce::String stateFile;        // a saved state block, applied before the options
    juce::String saveStateFile;    // where to write the block the settings produce
    juce::String automationFile;   // --automation: keyframes (see Automation.h)
    bool demoMoving = false;       // --demo-moving: the demo with a circling source

    enum class FileType
    {
        wav,
        flac,
        aiff
    };
    std::optional<FileType> fileType;   // --file-type; otherwise OUTPUT's extension
    std::optional<int> bits;            // 16, 24 or 32 (float); the type's default if left out
    int blockSize = 512;
    bool quiet = false;
    bool strict = false;   // refuse damaged input instead of warning

    juce::String binauralFile;   // --binaural: a 2-channel headphone rendering
    juce::String sofaFile;       // --sofa: the HRIR set (libmysofa's default if empty)
    bool decodeOnly = false;     // INPUT is B-format: only the --binaural file is written

    /** Reads the arguments (without the program name). Returns an empty string, or a one-line
        message saying what is wrong. */
    juce::String parse (const juce::StringArray& arguments);

    static juce::String usage();
    static juce::String layoutList();
};
