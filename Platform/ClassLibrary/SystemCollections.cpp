#include "Platform/ClassLibrary/SystemCollections.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(System::IDisposable, "mscorlib", "System", "IDisposable",
                                 I_DISPOSABLE_MEMBERS);

TAVIX_MANAGED_CLASS_METADATA(System::Collections::IEnumerator, "mscorlib", "System.Collections",
                             "IEnumerator")
{
    using System::Collections::IEnumerator;
    constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
    b.Method("MoveNext", &IEnumerator::MoveNext, kAbstract);
    b.Method("get_Current", &IEnumerator::get_Current, kAbstract);
    b.Method("Reset", &IEnumerator::Reset, kAbstract);
}

TAVIX_MANAGED_CLASS_METADATA(System::Collections::IList, "mscorlib", "System.Collections", "IList")
{
    using System::Collections::IList;
    constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
    b.Method("get_Count", &IList::get_Count, kAbstract);
    b.Method("get_Item", &IList::get_Item, kAbstract);
    b.Method("set_Item", &IList::set_Item, kAbstract);
    b.Method("Add", &IList::Add, kAbstract);
}

TAVIX_MANAGED_CLASS_METADATA(System::Collections::IDictionary, "mscorlib", "System.Collections",
                             "IDictionary")
{
    using System::Collections::IDictionary;
    constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
    b.Method("get_Count", &IDictionary::get_Count, kAbstract);
    b.Method("get_Item", &IDictionary::get_Item, kAbstract);
    b.Method("set_Item", &IDictionary::set_Item, kAbstract);
    b.Method("Contains", &IDictionary::Contains, kAbstract);
}
