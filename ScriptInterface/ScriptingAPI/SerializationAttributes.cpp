/*
 * Registers the two attributes and the callback interface with the script runtime; the attributes
 * have no members, so their presence alone carries the meaning, while the interface brings two
 * abstract methods that its implementers supply.
 */
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
TAVIX_MANAGED_CLASS_REGISTRATION(SerializeField, "TavixEngine", "TavixEngine", "SerializeField",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SerializePrivateVariables, "TavixEngine", "TavixEngine",
                                 "SerializePrivateVariables", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ISerializationCallbackReceiver, "TavixEngine", "TavixEngine",
                                 "ISerializationCallbackReceiver",
                                 SERIALIZATION_CALLBACK_RECEIVER_MEMBERS);
}  // namespace TavixEngine
