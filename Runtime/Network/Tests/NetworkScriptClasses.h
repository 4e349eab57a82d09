#pragma once
// The managed networking classes that remote calls and script views use, as
// the engine expects their layouts: the call attribute, a player, a view ID,
// the message information and the stream bound to the state packer. The
// engine assembly does not define them yet; the networking tests and fuzz
// targets bring these.

#include <cstdint>

#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ManagedClass.h"

namespace TavixEngine
{
class RPC : public System::Object
{
    TAVIX_MANAGED_CLASS(RPC, System::Object)
};
#define NETWORK_PLAYER_MEMBERS(X) X(Field, int32_t, index, kScriptingFieldPublic)

struct NetworkPlayer
{
    TAVIX_MANAGED_STRUCT(NetworkPlayer)
    TAVIX_MANAGED_MEMBERS(NETWORK_PLAYER_MEMBERS)
};
#define NETWORK_VIEW_ID_MEMBERS(X)                                                                 \
    X(Field, int32_t, levelPrefix, kScriptingFieldPublic)                                          \
    X(Field, int32_t, id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, type, kScriptingFieldPublic)

struct NetworkViewID
{
    TAVIX_MANAGED_STRUCT(NetworkViewID)
    TAVIX_MANAGED_MEMBERS(NETWORK_VIEW_ID_MEMBERS)
};
#define NETWORK_MESSAGE_INFO_MEMBERS(X)                                                            \
    X(Field, double, timestamp, kScriptingFieldPublic)                                             \
    X(Field, NetworkPlayer, sender, kScriptingFieldPublic)                                         \
    X(Field, NetworkViewID, viewID, kScriptingFieldPublic)

struct NetworkMessageInfo
{
    TAVIX_MANAGED_STRUCT(NetworkMessageInfo)
    TAVIX_MANAGED_MEMBERS(NETWORK_MESSAGE_INFO_MEMBERS)
};
#define BIT_STREAM_MEMBERS(X) X(Field, void*, m_Ptr, kScriptingFieldPrivate)

// Bound by the engine to the state packer while a script serialises.
class BitStream : public System::Object
{
    TAVIX_MANAGED_CLASS(BitStream, System::Object)
public:
    TAVIX_MANAGED_MEMBERS(BIT_STREAM_MEMBERS)
};
}  // namespace TavixEngine
