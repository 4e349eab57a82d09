#include "Runtime/ScriptingAPI/SerializationAttributes.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
TAVIX_MANAGED_CLASS_METADATA(SerializeField, "TavixEngine", "TavixEngine", "SerializeField")
{
}

TAVIX_MANAGED_CLASS_METADATA(SerializePrivateVariables, "TavixEngine", "TavixEngine",
                             "SerializePrivateVariables")
{
}

TAVIX_MANAGED_CLASS_METADATA(ISerializationCallbackReceiver, "TavixEngine", "TavixEngine",
                             "ISerializationCallbackReceiver")
{
    constexpr uint16_t kAbstract = kScriptingMethodPublic | kScriptingMethodAbstract;
    b.Method("OnBeforeSerialize", &ISerializationCallbackReceiver::OnBeforeSerialize, kAbstract);
    b.Method("OnAfterDeserialize", &ISerializationCallbackReceiver::OnAfterDeserialize, kAbstract);
}
}  // namespace TavixEngine
