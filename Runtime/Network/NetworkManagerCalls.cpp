// The network manager's remote calls: the server's relaying and buffering of
// calls, the buffer's replay to new players and its removals, and the four
// engine calls (instantiate, destroy, view ID batch request and answer).

#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkRemoteCalls.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// The payload of a received call as a stream of its own.
void LoadCallPayload(const netkit::RemoteCallParameters& call, netkit::BitStream& payload)
{
    // Copying bit by bit makes the stream end at the call's exact bit count, so reads stop there
    // instead of running on into the padding of the last byte.
    payload.WriteBitRun(call.input, call.numberOfBitsOfData);
}

// Gathers views depth first, an object's own before those of its children and in component order.
// Instantiate hands out the received view IDs in this order, so the sender's list has to follow it
// too. With view A on the root and view B on a child the result is A, B, and the first ID goes to
// A. Another order here would give IDs to the wrong views without an error.
void CollectViews(Transform& transform, std::vector<NetworkView*>& views)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetClassID() == ClassID(NetworkView))
            views.push_back(static_cast<NetworkView*>(&component));
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectViews(transform.GetChild(i), views);
}

// Each script of the clone, depth first, hears OnNetworkInstantiate with the
// call's sender and time (the view ID of a view beside it).
void CallOnNetworkInstantiate(Transform& transform, const netkit::SystemAddress& sender,
                              uint64_t remoteTimestamp)
{
    GameObject& gameObject = transform.GetGameObject();
    // Stays unassigned when the object has no view of its own. A child doesn't inherit the ID of a
    // view on its parent.
    NetworkViewID viewID;
    if (Component* view = gameObject.QueryComponentExactClass(ClassID(NetworkView)))
        viewID = static_cast<NetworkView*>(view)->GetViewID();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetClassID() != ClassID(MonoBehaviour))
            continue;
        MonoBehaviour& script = static_cast<MonoBehaviour&>(component);
        // A missing script is reported and passed over, so the other scripts on the object and its
        // children still get the message.
        if (script.GetClass() == nullptr)
        {
            ErrorStringObject(FormatString("Network instantiated object, %s, has a missing script "
                                           "component attached",
                                           gameObject.GetName())
                                  .c_str(),
                              gameObject.GetInstanceID());
            continue;
        }
        MonoScriptCache* cache = script.GetScriptCache();
        ScriptingMethodPtr method =
            cache != nullptr ? cache->GetMethod(kScriptMessageOnNetworkInstantiate).method
                             : nullptr;
        // Handling the message is optional: a script without the method, or without an instance to
        // call it on, is skipped with no error.
        if (method == nullptr || script.GetInstance() == nullptr)
            continue;
        // The message has no arguments to unpack. A message information parameter can still be
        // filled, because it is built from the sender, view ID and time passed here and takes
        // nothing from the stream.
        netkit::BitStream empty;
        UnpackAndInvokeRPCMethod(script, method, empty, sender, viewID, remoteTimestamp);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CallOnNetworkInstantiate(transform.GetChild(i), sender, remoteTimestamp);
}
}  // namespace

// Every peer registers all four handlers whatever its role. The handlers sort out roles
// themselves: the batch request tests for being the server, the batch answer tests that it came
// from the server.
void NetworkManager::RegisterEngineRemoteCalls()
{
    m_Peer->RegisterRemoteCall(kRPCNetworkInstantiate, &ReceiveInstantiate);
    m_Peer->RegisterRemoteCall(kRPCRequestViewIDBatch, &ReceiveRequestViewIDBatch);
    m_Peer->RegisterRemoteCall(kRPCReceiveViewIDBatch, &ReceiveViewIDBatch);
    m_Peer->RegisterRemoteCall(kRPCNetworkDestroy, &ReceiveDestroy);
}

// Sends one call to one player, either straight to the player's address or, for a relayed player,
// to the proxy with a header naming the player. Callers need not know which route applies. The
// result tells only whether the send was accepted by the peer.
bool NetworkManager::CallPlayer(const PlayerEntry& player, const char* name, const uint8_t* data,
                                uint32_t bits, netkit::PacketPriority priority, bool timestamp)
{
    if (!player.relayed)
        return m_Peer->CallRemote(name, data, bits, priority, kNetworkReliability, kNetworkChannel,
                                  player.address, false, timestamp);
    // The header is 7 bytes, one for the identifier and six for the address and port, which is the
    // offset at which the relayed message begins.
    netkit::BitStream header;
    WriteRelayToClient(header, player.address);
    return m_Peer->CallRemote(name, data, bits, priority, kNetworkReliability, kNetworkChannel,
                              m_ProxyAddress, false, timestamp, &header);
}

// Sends to each connected player whose groups allow it, apart from the excluded address. A failed
// send is logged and the loop goes on, so one player can't keep the call from the rest.
void NetworkManager::BroadcastRemoteCall(const char* name, const uint8_t* data, uint32_t bits,
                                         netkit::PacketPriority priority,
                                         const netkit::SystemAddress& excluded, bool timestamp,
                                         uint32_t group)
{
    // Iterating over a copy keeps the loop valid even if the player list changes while the calls
    // go out.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& player : players)
    {
        // A player marked as disconnected can still be in the list, hence the separate test.
        if (player.address == excluded || player.disconnected ||
            !SendsGroupTo(player.address, int(group)))
            continue;
        if (!CallPlayer(player, name, data, bits, priority, timestamp))
            LogError(nullptr,
                     player.relayed ? "Couldn't send RPC function '%s' through proxy\n"
                                    : "Couldn't send RPC function '%s'\n",
                     name);
    }
}

// Keeps a call for players who join later. The name and payload are copied, since the data passed
// in belongs to the received call and the entry has to outlive it.
void NetworkManager::BufferRemoteCall(const char* name, int playerID, const NetworkViewID& viewID,
                                      uint32_t group, const uint8_t* data, uint32_t bits)
{
    BufferedCall call;
    call.name = name;
    call.viewID = viewID;
    call.playerID = playerID;
    call.group = group;
    // The size is rounded up to whole bytes: 13 bits take (13 + 7) / 8 = 2 bytes. The exact bit
    // count is kept beside them so that the replay sends 13 bits and not 16.
    call.payload.assign(data, data + (bits + 7) / 8);
    call.bits = bits;
    m_CallBuffer.push_back(std::move(call));
    LogInfo(nullptr, "Added RPC '%s' to buffer.", name);
}

// Decides what the server does with a call beyond running it. The low two bits of the mode name
// the receivers and a separate flag asks for buffering, so a call can be broadcast, buffered, both
// or neither. On a peer that isn't the server this only logs.
void NetworkManager::RelayRemoteCall(const char* name, int mode, const NetworkViewID& viewID,
                                     uint32_t group, bool timestamp,
                                     const netkit::SystemAddress& sender, const uint8_t* data,
                                     uint32_t bits)
{
    const int receivers = mode & 3;
    LogVerbose(nullptr, "Relay RPC - name: %s - mode %d - sender %s", name, receivers,
               sender.ToString().c_str());
    if (!IsServer())
        return;
    // The sender is excluded for both modes, so a call for all is not echoed to the player who
    // made it. Other receiver values are not broadcast.
    if (receivers == kRPCOthers || receivers == kRPCAll)
        BroadcastRemoteCall(name, data, bits, kNetworkPriority, sender, timestamp, group);
    // The entry is filed under the sender's player ID, view ID and group, the three things
    // RemoveBufferedCalls can select by.
    if ((mode & kRPCBuffered) != 0)
        BufferRemoteCall(name, GetPlayerIDFromAddress(sender), viewID, group, data, bits);
}

// Sends a call to the one player with the given ID and stops at the first match. ReceiveRPC passes
// a message it has rewritten with the relay flag off, so the target runs the call rather than
// passing it on again. An ID that isn't in the list is logged and the call is dropped.
void NetworkManager::RelayToTarget(const char* name, const uint8_t* data, uint32_t bits,
                                   int targetPlayerID)
{
    for (const PlayerEntry& player : m_Players)
    {
        if (player.playerID != targetPlayerID)
            continue;
        if (player.relayed)
            LogVerbose(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name,
                       player.address.ToString().c_str());
        if (!CallPlayer(player, name, data, bits, kNetworkPriority, true))
            LogError(nullptr, "Couldn't relay RPC call '%s'", name);
        return;
    }
    LogError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected", name,
             targetPlayerID);
}

// Replays the buffer from oldest to newest. Order matters, because a buffered instantiate has to
// arrive before calls on the views it creates; the reliable ordered sending on one channel keeps
// it. A failed send is reported and the remaining calls are still tried.
void NetworkManager::SendBufferedCalls(const PlayerEntry& player)
{
    // Each call carries the replay's time, not the time it was first made.
    for (const BufferedCall& call : m_CallBuffer)
        if (!CallPlayer(player, call.name.c_str(), call.payload.data(), call.bits, kNetworkPriority,
                        true))
            ErrorString(player.relayed ? "Couldn't send buffered RPCs to proxied client"
                                       : "Couldn't send buffered RPCs to client");
}

// On a client this only asks the server to remove calls. Otherwise it edits the buffer here,
// removing entries that match the player, the view and the group mask together.
void NetworkManager::RemoveBufferedCalls(int playerID, const NetworkViewID& viewID,
                                         uint32_t groupMask)
{
    if (IsClient())
    {
        // The stream is a member reused between messages, so it must be emptied first. If the view
        // ID can't be written, the && skips the send and the half-built message never leaves.
        m_Stream.Reset();
        if (WriteRemoveBufferedCalls(m_Stream, playerID, viewID, groupMask) &&
            m_Peer->Send(&m_Stream, kNetworkPriority, kNetworkReliability, kNetworkChannel,
                         m_ServerAddress, false))
            LogInfo(nullptr, "Sent remove RPCs player command to server");
        else
            LogError(nullptr, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    // The index advances only when an entry is kept. Erasing entry 1 of a, b, c moves c to index
    // 1, and stepping on at that point would miss it.
    for (size_t i = 0; i < m_CallBuffer.size();)
    {
        const BufferedCall& call = m_CallBuffer[i];
        // Groups share 32 mask bits, so group 35 is tested with bit 3. The remainder also keeps
        // the shift below 32, beyond which it would be undefined. A mask of 0 matches nothing.
        const bool matches = (groupMask & (1u << (call.group % 32))) != 0 &&
                             (viewID.IsUnassigned() || call.viewID == viewID) &&
                             (playerID == -1 || playerID == call.playerID);
        if (!matches)
        {
            ++i;
            continue;
        }
        // Must be logged before the erase, since the reference points into the buffer and is
        // invalid afterwards.
        LogInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                call.name.c_str(), call.viewID.ToString().c_str(), call.playerID, int(call.group));
        m_CallBuffer.erase(m_CallBuffer.begin() + long(i));
        ++removed;
    }
    LogInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

// The engine's remote calls. The manager in the slot is the one whose peer
// runs the call.

void NetworkManager::ReceiveRequestViewIDBatch(netkit::RemoteCallParameters* call)
{
    NetworkManager& manager = GetNetworkManager();
    const int playerID = manager.GetPlayerIDFromAddress(call->sender);
    // Tested before allocating, so a refused request uses up no batch.
    if (!manager.IsServer() || playerID == -1)
    {
        manager.LogError(nullptr, "Failed to send RPC batch to because he is not in the player "
                                  "list!");
        return;
    }
    // The reply needs only the batch index, because the client already got the batch size with its
    // welcome.
    const uint32_t batch = manager.m_Allocator.AllocateBatch(playerID);
    netkit::BitStream reply;
    WriteViewIDBatchReply(reply, batch);
    if (manager.m_Peer->CallRemote(
            kRPCReceiveViewIDBatch, reply.GetData(), reply.GetNumberOfBitsUsed(), kNetworkPriority,
            kNetworkReliability, kNetworkChannel, call->sender, false, false))
        manager.LogVerbose(nullptr, "Sent batch %d of size %d to %d\n", int(batch),
                           int(manager.m_Allocator.GetBatchSize()), playerID);
    else
        manager.LogError(nullptr, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(netkit::RemoteCallParameters* call)
{
    NetworkManager& manager = GetNetworkManager();
    // Batches count only when they come from the server's own address. ID ranges handed out by
    // anyone else could clash with those the server allocates.
    if (call->sender != manager.m_ServerAddress)
    {
        manager.LogError(nullptr, "Failed receiving RPC batch index");
        return;
    }
    uint32_t batch = 0;
    // The reader logs its own failure, so this returns quietly.
    if (!ReadViewIDBatchReply(*call, batch))
        return;
    manager.m_Allocator.AddBatch(batch);
    // One answer settles one request: with two pending, one is left after this batch.
    manager.m_Allocator.SetPendingBatchRequests(manager.m_Allocator.GetPendingBatchRequests() - 1);
}

void NetworkManager::ReceiveDestroy(netkit::RemoteCallParameters* call)
{
    NetworkManager& manager = GetNetworkManager();
    netkit::BitStream payload;
    LoadCallPayload(*call, payload);
    NetworkViewID viewID;
    viewID.Read(payload);
    manager.LogVerbose(nullptr, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // Remains 0 when the view isn't found here, and the server then relays the call under group 0.
    uint32_t group = 0;
    NetworkView* view = nullptr;
    // Both lists are searched, the synchronised views first. The null test keeps the first match,
    // as the loops run on to the end.
    for (std::vector<NetworkView*>* list : {&manager.m_SynchronisedViews, &manager.m_OtherViews})
        for (NetworkView* candidate : *list)
            if (view == nullptr && candidate->GetViewID() == viewID)
                view = candidate;
    if (view != nullptr)
    {
        // The group is read before the destruction is requested, so the broadcast below doesn't
        // depend on the view still existing. The whole game object goes, not just the view.
        group = view->GetGroup();
        DestroyObjectDelayed(view->GetGameObjectPtr(), 0.0f);
    }
    else
        manager.LogError(nullptr,
                         "Couldn't perform remote Network.Destroy because the network view '%s' "
                         "could not be located.",
                         viewID.ToString().c_str());
    // The received bits are passed on unchanged to everyone but the sender. The call is broadcast
    // without being buffered, so players who join later don't get it.
    if (manager.IsServer())
        manager.BroadcastRemoteCall(kRPCNetworkDestroy, call->input, call->numberOfBitsOfData,
                                    kNetworkPriority, call->sender, false, group);
}

void NetworkManager::ReceiveInstantiate(netkit::RemoteCallParameters* call)
{
    NetworkManager& manager = GetNetworkManager();
    netkit::BitStream payload;
    LoadCallPayload(*call, payload);
    int32_t group = 0;
    const PlayerEntry* sender = manager.FindPlayerEntry(call->sender);
    // The group is the first field of the payload, so it can be checked before anything else is
    // decoded. The sender must be a listed player whose mask has the group's bit. The cast keeps
    // the shift valid for a negative group: -1 becomes 4294967295, whose remainder is 31.
    if (!payload.ReadI32(group) || sender == nullptr ||
        (sender->receiveGroupMask & (1u << (uint32_t(group) % 32))) == 0)
    {
        manager.LogInfo(nullptr, "Network.Instantiate was ignored since the group of the network "
                                 "view is disabled.");
        return;
    }
    // Instantiate decodes the payload from its start, group included. Without the rewind it would
    // take the first word of the prefab's GUID for the group.
    payload.SetReadOffset(0);
    manager.Instantiate(payload, call->sender, call->remoteTimestamp);
    // Relayed whatever Instantiate returned. The buffered entry gets an unassigned view ID, so
    // removing calls by a particular view ID leaves it in place; only a removal for all views can
    // reach it.
    manager.RelayRemoteCall(call->functionName, kRPCAll | kRPCBuffered, NetworkViewID(),
                            uint32_t(group), call->remoteTimestamp != 0, call->sender, call->input,
                            call->numberOfBitsOfData);
}

// Decodes the payload, finds the prefab, clones it without waking it, assigns the view IDs, and
// only then wakes it and tells its scripts. False means nothing was cloned. A wrong number of view
// IDs is logged but still gives a live object and true.
bool NetworkManager::Instantiate(netkit::BitStream& payload, const netkit::SystemAddress& sender,
                                 uint64_t remoteTimestamp)
{
    NetworkInstantiatePayload call;
    if (!ReadNetworkInstantiate(payload, call))
    {
        LogError(nullptr, "Network.Instantiate received a message too short for its contents");
        return false;
    }
    GUID guid;
    for (int i = 0; i < 4; ++i)
        guid.data[i] = call.prefabGUID[i];
    // Only the GUID travels, so the prefab must be known on this machine as well. An entry with a
    // null prefab stands for an asset that was found but is not a prefab, and is reported
    // separately.
    auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        LogError(nullptr, "Network.Instantiate on the receiving client failed because the asset "
                          "couldn't be found in the project");
        return false;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        LogError(nullptr, "Network.Instantiate sent component but found asset is not a prefab.");
        return false;
    }
    Object* source = prefab;
    if (call.componentIndex != 255)
    {
        // With three components the indices 0 to 2 pass and 3 is refused. The index is unsigned,
        // so no lower test is needed.
        if (call.componentIndex >= prefab->GetComponentCount())
        {
            LogError(nullptr, "Network.Instantiate component index is out of bounds.");
            return false;
        }
        source = &prefab->GetComponentAtIndex(call.componentIndex);
    }
    // Records the cloned objects, and must stay alive until they are awakened below.
    CloneRemapTable table(kMemTempAlloc);
    Object* clone = InstantiateObjectAtNoAwake(*source, call.position, call.rotation, table);
    // Cloning a component yields the component's clone, so its game object is looked up to give
    // the steps below a root either way.
    GameObject* root = clone->GetClassID() == ClassID(GameObject)
                           ? static_cast<GameObject*>(clone)
                           : static_cast<Component*>(clone)->GetGameObjectPtr();
    std::vector<NetworkView*> views;
    CollectViews(*root->GetTransform(), views);
    int remaining = int(call.viewIDs.size());
    size_t next = 0;
    // The remaining count ends at 0 only when IDs and views match one to one. Two IDs for three
    // views end at -1, when the third view finds none left; three IDs for two views end at 1. Both
    // are reported after the loop.
    for (NetworkView* view : views)
    {
        if (remaining <= 0)
        {
            remaining = -1;
            break;
        }
        view->SetViewID(call.viewIDs[next++]);
        --remaining;
    }
    if (remaining != 0)
        LogError(nullptr, "Network.Instantiate received non-matching number of view id's as "
                          "contained in prefab");
    // Waking comes after the IDs are set, so scripts see their views' final IDs from the start,
    // and before OnNetworkInstantiate, so they are awake when they get it.
    AwakeAndActivateClonedObjects(table);
    CallOnNetworkInstantiate(*root->GetTransform(), sender, remoteTimestamp);
    return true;
}
