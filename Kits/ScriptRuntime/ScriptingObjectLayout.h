#pragma once
// Where the engine finds the fields of managed objects that it reads directly.

#include <cstdint>

// Layout of the objects that the engine reads directly.
enum ScriptingObjectLayout : int32_t
{
    kScriptingObjectHeaderSize = 16,              // class word, monitor word
    kScriptingEngineObjectInstanceIDOffset = 16,  // managed engine objects
    kScriptingEngineObjectEnginePtrOffset = 24,
    kScriptingArrayBoundsOffset = 16,
    kScriptingArrayLengthOffset = 24,
    kScriptingArrayDataOffset = 32,
    kScriptingStringLengthOffset = 16,
    kScriptingStringCharsOffset = 20,
};
