#pragma once
// The managed networking classes that remote calls and script views use, as
// the engine expects their layouts: the call attribute, a player, a view ID,
// the message information and the stream bound to the state packer. The
// engine assembly does not define them yet; the networking tests and fuzz
// targets bring these.

#include <cstdint>

#include "Platform/ClassLibrary/SystemObject.h"
#include "Platform/ScriptRuntime/ManagedClass.h"

namespace TavixEngine
{
class RPC : public System::Object
{
    TAVIX_MANAGED_CLASS(RPC, System::Object)
};
struct NetworkPlayer
{
    TAVIX_MANAGED_STRUCT(NetworkPlayer)
    int32_t index;
};
struct NetworkViewID
{
    TAVIX_MANAGED_STRUCT(NetworkViewID)
    int32_t levelPrefix;
    int32_t id;
    int32_t type;
};
struct NetworkMessageInfo
{
    TAVIX_MANAGED_STRUCT(NetworkMessageInfo)
    double timestamp;
    NetworkPlayer sender;
    NetworkViewID viewID;
};
// Bound by the engine to the state packer while a script serialises.
class BitStream : public System::Object
{
    TAVIX_MANAGED_CLASS(BitStream, System::Object)
public:
    void* m_Ptr;
};
}  // namespace TavixEngine
