/*
 * Turns a script string into a property index through the property name table, with null answered
 * before any conversion.
 */
#include "Runtime/Shaders/ScriptingPropertyID.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Scripting/Scripting.h"

int32_t ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    return FastPropertyName::NameToIndex(ScriptingStringToStdString(name).c_str());
}
