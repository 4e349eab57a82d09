#include "Kits/ClassLibrary/SystemArray.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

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

// The runtime makes arrays at its own layout.
TAVIX_ASSERT_MANAGED_OFFSET(System::Array, m_Bounds, kScriptingArrayBoundsOffset)
TAVIX_ASSERT_MANAGED_OFFSET(System::Array, m_Length, kScriptingArrayLengthOffset)
static_assert(sizeof(System::Array) == kScriptingArrayDataOffset);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Array, "mscorlib", "System", "Array", ARRAY_MEMBERS);
