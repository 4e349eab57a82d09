#include "Runtime/Scripting/ScriptingArguments.h"

#include <cstring>

#include "Runtime/Scripting/Scripting.h"

ScriptingArguments::ScriptingArguments()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void ScriptingArguments::AddBoolean(bool value)
{
    values[count] = value ? 1 : 0;
    arguments[count] = &values[count];
    kinds[count++] = kScriptingArgumentBoolean;
}

void ScriptingArguments::AddInt(int32_t value)
{
    values[count] = value;
    arguments[count] = &values[count];
    kinds[count++] = kScriptingArgumentInteger;
}

void ScriptingArguments::AddFloat(float value)
{
    std::memcpy(&values[count], &value, sizeof value);
    arguments[count] = &values[count];
    kinds[count++] = kScriptingArgumentFloat;
}

void ScriptingArguments::AddString(const char* text)
{
    arguments[count] = ScriptingStringNew(text);
    kinds[count++] = kScriptingArgumentString;
}

void ScriptingArguments::AddString(const EngineString& text)
{
    arguments[count] = ScriptingStringNewLen(text.data(), text.size());
    kinds[count++] = kScriptingArgumentString;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    arguments[count] = object;
    kinds[count++] = kScriptingArgumentObject;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    arguments[count] = array;
    kinds[count++] = kScriptingArgumentArray;
}

void ScriptingArguments::AddStruct(void* data)
{
    arguments[count] = data;
    kinds[count++] = kScriptingArgumentStruct;
}
