#pragma once
// The attributes and the interface through which scripts steer how their
// fields are stored: SerializeField (a private field is stored),
// SerializePrivateVariables (every private field of the class is stored), and
// ISerializationCallbackReceiver (called before a script's fields are written
// and after they are read).

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine
{
class SerializeField : public System::Object
{
    TAVIX_MANAGED_CLASS(SerializeField, System::Object)
};

class SerializePrivateVariables : public System::Object
{
    TAVIX_MANAGED_CLASS(SerializePrivateVariables, System::Object)
};

#define SERIALIZATION_CALLBACK_RECEIVER_MEMBERS(X)                                                 \
    X(Method, OnBeforeSerialize, kScriptingMethodPublic | kScriptingMethodAbstract)                \
    X(Method, OnAfterDeserialize, kScriptingMethodPublic | kScriptingMethodAbstract)

class ISerializationCallbackReceiver
{
    TAVIX_MANAGED_INTERFACE(ISerializationCallbackReceiver)

    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;

    TAVIX_MANAGED_MEMBERS(SERIALIZATION_CALLBACK_RECEIVER_MEMBERS)
};
}  // namespace TavixEngine
