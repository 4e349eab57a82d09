/*
 * Builds the argument list for a managed call in fixed storage. Each Add method checks HasRoom,
 * fills the entry at count, records its kind and then advances count, so entries stay in call
 * order. Booleans, integers and floats are copied into values and passed by address, so a filled
 * block must not be copied or moved: its pointers would still lead to the old one.
 */
#include "Runtime/Scripting/ScriptingArguments.h"

#include <cassert>
#include <cstring>

#include "Runtime/Scripting/Scripting.h"

ScriptingArguments::ScriptingArguments()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

bool ScriptingArguments::HasRoom() const
{
    // Callers never add an eleventh argument; in a release build one is dropped.
    assert(count < kMaxArguments && "an invocation takes at most ten arguments");
    return count < kMaxArguments;
}

void ScriptingArguments::AddBoolean(bool value)
{
    if (!HasRoom())
        return;
    values[count] = value ? 1 : 0;
    arguments[count] = &values[count];
    kinds[count++] = kScriptingArgumentBoolean;
}

void ScriptingArguments::AddInt(int32_t value)
{
    if (!HasRoom())
        return;
    values[count] = value;
    arguments[count] = &values[count];
    kinds[count++] = kScriptingArgumentInteger;
}

void ScriptingArguments::AddFloat(float value)
{
    if (!HasRoom())
        return;
    // Copies the bits, because assignment to the integer slot would convert the number: 1.5f would
    // arrive as 1.
    std::memcpy(&values[count], &value, sizeof value);
    arguments[count] = &values[count];
    kinds[count++] = kScriptingArgumentFloat;
}

void ScriptingArguments::AddString(const char* text)
{
    if (!HasRoom())
        return;
    arguments[count] = ScriptingStringNew(text);
    kinds[count++] = kScriptingArgumentString;
}

void ScriptingArguments::AddString(const EngineString& text)
{
    if (!HasRoom())
        return;
    arguments[count] = ScriptingStringNewLen(text.data(), text.size());
    kinds[count++] = kScriptingArgumentString;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    if (!HasRoom())
        return;
    arguments[count] = object;
    kinds[count++] = kScriptingArgumentObject;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    if (!HasRoom())
        return;
    arguments[count] = array;
    kinds[count++] = kScriptingArgumentArray;
}

void ScriptingArguments::AddStruct(void* data)
{
    if (!HasRoom())
        return;
    // Keeps the address without copying, so the data must outlive the invocation.
    arguments[count] = data;
    kinds[count++] = kScriptingArgumentStruct;
}
