#include "Platform/ClassLibrary/SystemCollections.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(System::IDisposable, "mscorlib", "System", "IDisposable")
{
    b.Method("Dispose", &System::IDisposable::Dispose,
             kScriptingMethodPublic | kScriptingMethodAbstract);
}

TAVIX_MANAGED_CLASS_METADATA(System::Collections::IEnumerator, "mscorlib", "System.Collections",
                             "IEnumerator")
{
    using System::Collections::IEnumerator;
    constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
    b.Method("MoveNext", &IEnumerator::MoveNext, kAbstract);
    b.Method("get_Current", &IEnumerator::get_Current, kAbstract);
    b.Method("Reset", &IEnumerator::Reset, kAbstract);
}
