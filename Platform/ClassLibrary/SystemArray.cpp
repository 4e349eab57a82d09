#include "Platform/ClassLibrary/SystemArray.h"

#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
void ThrowIndexOutOfRangeException()
{
    Throw(New<IndexOutOfRangeException>(String::New("Index was outside the bounds of the array.")));
}

Array* NewArray(ScriptingClass* elementClass, int32_t length)
{
    if (length < 0)
        Throw(New<ArgumentException>(String::New("Arrays cannot have a negative length.")));
    return ScriptRuntimeNewArray(elementClass, length);
}
}  // namespace System

TAVIX_MANAGED_CLASS_METADATA(System::Array, "mscorlib", "System", "Array")
{
    b.Flags(kScriptingTypeAbstract | kScriptingTypeSerializable);
    b.NativeMember("m_Bounds", &System::Array::m_Bounds);
    b.NativeMember("m_Length", &System::Array::m_Length);
    b.Method("get_Length", &System::Array::get_Length);
}
