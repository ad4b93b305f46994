#pragma once

#include <cstdint>

/** The VST 2.4 host interface as this plug-in meets it: the effect record a host receives from
    the entry point, the calls it makes through the record, and the host callback. These are our
    own declarations of what the plug-in exchanges with a VST 2.4 host; the numbering of the
    requests is this layer's own. */
namespace Vst2
{
struct Effect;

using HostCallback = intptr_t (*) (Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using DispatcherFunction = intptr_t (*) (Effect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using ProcessFunction = void (*) (Effect*, float** inputs, float** outputs, int32_t sampleFrames);
using SetParameterFunction = void (*) (Effect*, int32_t index, float value);
using GetParameterFunction = float (*) (Effect*, int32_t index);

/** 'VstP': the record's magic number. */
constexpr int32_t effectMagic = 0x56737450;

enum Flags : int32_t
{
    flagHasEditor = 1 << 0,
    flagCanReplacing = 1 << 4,
    flagProgramChunks = 1 << 5,
    flagIsSynth = 1 << 8
};

/** The effect record handed to the host. */
struct Effect
{
    int32_t magic;
    DispatcherFunction dispatcher;
    SetParameterFunction setParameter;
    GetParameterFunction getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    int32_t initialDelay;
    int32_t uniqueID;
    int32_t version;
    ProcessFunction processReplacing;
    void* object;   // the plug-in's side of the record
    void* user;     // the host's
};

/** Requests the host makes through the dispatcher. */
enum Opcode : int32_t
{
    opOpen = 0,
    opClose,
    opSetSampleRate,
    opSetBlockSize,
    opMainsChanged,          // value 1: resume (prepare), 0: suspend
    opGetParameterName,      // ptr: 64-byte buffer
    opGetParameterDisplay,   // ptr: 64-byte buffer
    opGetProgramName,        // ptr: 64-byte buffer
    opGetEffectName,         // ptr: 64-byte buffer
    opGetProductString,      // ptr: 64-byte buffer
    opGetVendorString,       // ptr: 64-byte buffer
    opGetVendorVersion,
    opGetPlugCategory,
    opCanDo,                   // ptr: the capability's name; answers 1, -1 or 0
    opSetSpeakerArrangement,   // value: input SpeakerArrangement*, ptr: output SpeakerArrangement*
    opGetSpeakerArrangement,   // value: input SpeakerArrangement*, ptr: output SpeakerArrangement*, both filled
    opSetBypass,               // value: 1 on, 0 off
    opGetChunk,                // index: 0 bank, 1 program; ptr: void** receiving the data; answers the size
    opSetChunk                 // index: 0 bank, 1 program; value: size; ptr: the data
};

/** Requests the plug-in makes through the host callback. */
enum HostOpcode : int32_t
{
    hostGetVersion = 1
};

/** A speaker arrangement proposed by the host. */
struct SpeakerArrangement
{
    int32_t numChannels;
    char name[64];
};

/** The size of every text buffer the host hands in. */
constexpr int textBufferSize = 64;

/** Answer of "hasCockosViewAsConfig". */
constexpr intptr_t cockosViewAsConfigAnswer = (intptr_t) 0xbeef0000;
}   // namespace Vst2

/** Entry points (VSTPluginMain and main_macho do the same): ask the host for its VST version
    and answer the effect record, or nothing when the host answers 0. */
using Vst2EntryPoint = Vst2::Effect* (*) (Vst2::HostCallback host);
