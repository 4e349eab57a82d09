/*
 * Registers two attribute classes that carry no members, and an interface with two callbacks, with
 * the script runtime under their managed names.
 */
#include "Runtime/ScriptingAPI/SerializationAttributes.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
TAVIX_MANAGED_CLASS_REGISTRATION(SerializeField, "TavixEngine", "TavixEngine", "SerializeField",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SerializePrivateVariables, "TavixEngine", "TavixEngine",
                                 "SerializePrivateVariables", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_METADATA(ISerializationCallbackReceiver, "TavixEngine", "TavixEngine",
                             "ISerializationCallbackReceiver")
{
    // Both callbacks are flagged public and abstract: the interface supplies no behaviour, so a
    // class that implements it provides the bodies the runtime calls.
    constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
    b.Method("OnBeforeSerialize", &ISerializationCallbackReceiver::OnBeforeSerialize, kAbstract);
    b.Method("OnAfterDeserialize", &ISerializationCallbackReceiver::OnAfterDeserialize, kAbstract);
}
}  // namespace TavixEngine
