#pragma once
// The argument block of an invocation: up to ten arguments, each passed to the
// runtime as a pointer: the address of its value slot (booleans, integers,
// floats), the object itself (strings, objects, arrays), or the address of a
// value type's data (structs).

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

enum ScriptingArgumentKind : int32_t
{
    kScriptingArgumentBoolean = 0,
    kScriptingArgumentInteger = 1,
    kScriptingArgumentFloat = 2,
    kScriptingArgumentString = 3,
    kScriptingArgumentObject = 4,
    kScriptingArgumentStruct = 5,
    kScriptingArgumentArray = 6,
};

struct ScriptingArguments
{
    enum
    {
        kMaxArguments = 10
    };

    ScriptingArguments();

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* text);
    void AddString(const EngineString& text);
    void AddObject(ScriptingObjectPtr object);
    void AddArray(ScriptingArrayPtr array);
    void AddStruct(void* data);

    void** GetArgs() { return arguments; }
    int32_t GetCount() const { return count; }

    // Slot i holds argument i's value in its first 32 bits; the area is sized
    // for ten 64-bit values.
    // Whether another argument fits.
    bool HasRoom() const;

    int32_t values[kMaxArguments * 2];
    void* arguments[kMaxArguments];
    int32_t kinds[kMaxArguments];
    int32_t count;
};
