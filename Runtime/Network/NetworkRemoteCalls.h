#pragma once
// Remote calls into scripts. The name of every script method that carries the
// RPC attribute is registered with the network manager's peer; a call that
// arrives under such a name is relayed to its target player, or handed to the
// manager for forwarding and buffering and then invoked on the first script of
// the view's game object that defines the method, its arguments decoded from
// the message in parameter order.

#include <cstdint>

#include "Kits/NetworkKit/NetworkKit.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class MonoBehaviour;
class NetworkView;
struct NetworkViewID;

// The script manager's RPC-name hook: registers the name with the peer of the
// manager in the slot (nothing without one).
void RegisterRPCName(const char* name);
// The peer's function for every registered script call.
void ReceiveRPC(netkit::RemoteCallParameters* call);

// Invokes the call on the scripts of the view's game object, in component
// order; the stream is read from its read position (the arguments).
void InvokeRPC(NetworkView& view, const char* name, netkit::BitStream& stream,
               const netkit::SystemAddress& sender, uint64_t remoteTimestamp);

enum RPCMethodLookup
{
    kRPCMethodFound,
    kRPCMethodNotDefined,
    kRPCMethodError,  // reported with the view as context
};
RPCMethodLookup FindRPCMethod(MonoBehaviour& script, const char* name, const NetworkView& view,
                              ScriptingMethodPtr& method);
// Decodes one argument per parameter and calls the method; false (reported)
// when the parameters do not match the message or the method threw.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& script, ScriptingMethodPtr method,
                              netkit::BitStream& stream, const netkit::SystemAddress& sender,
                              const NetworkViewID& viewID, uint64_t remoteTimestamp);
