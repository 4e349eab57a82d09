#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"

namespace TavixEngine
{
System::Object* CastClassChecked(System::Object* object, ScriptingClass* klass)
{
    if (object != nullptr && ScriptRuntimeObjectGetClass(object) != klass)
        System::ThrowInvalidCast(ScriptRuntimeObjectGetClass(object), klass);
    return object;
}

void ThrowManagedException(System::Exception* exception)
{
    if (exception == nullptr)
        exception = New<System::NullReferenceException>();
    ScriptRuntimeThrow(exception);
}
}  // namespace TavixEngine
