/*
 * Sends and receives the state of one observed component for a network view and tracks, per player
 * index, who is in scope and who already has the initial state. SendState sorts the players into
 * those due an update and those due an initial state, Pack builds one message for each group, and
 * SendToPlayer delivers it directly or through the proxy. Unpack reads such a message on the other
 * side. Both directions run through Serialize, so their formats cannot drift apart. In delta mode
 * the last sent and last received records are the references for the next message and have to stay
 * in step.
 */
#include "Runtime/Network/NetworkView.h"

#include <cstring>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkRemoteCalls.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IAnimationStateNetworkProvider.h"
#include "Runtime/ObjectModel/IPhysics.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NetworkView);

namespace
{
constexpr float kPositionTolerance = 1e-5f;
constexpr float kRotationTolerance = 1e-4f;
constexpr float kScaleTolerance = 1e-5f;
constexpr float kVelocityTolerance = 1e-5f;
constexpr float kAnimationTolerance = 0.01f;

// Per state of the component, in its order: enabled, weight and time; each
// side counts its own states. Nothing without the animation module.
void SerializeAnimationStates(StatePacker& packer, Component& observed)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return;
    // Class 111 is a component by single inheritance, so the reference is the
    // component's own; the animation module is above this library.
    Animation& animation = reinterpret_cast<Animation&>(observed);
    const int32_t count = provider->GetStateCount(animation);
    // No count is packed, so both ends need the same number of states in the same order for the
    // values to line up.
    if (count <= 0)
        return;
    dynamic_array<uint8_t> records(size_t(count) * kAnimationStateRecordSize, kMemTempAlloc);
    // Also done when reading: the buffer then starts with the component's current states, which
    // stand for values the message leaves unchanged.
    provider->WriteStates(animation, records.data(), count);
    for (int32_t i = 0; i < count; ++i)
    {
        uint8_t* record = records.data() + size_t(i) * kAnimationStateRecordSize;
        bool enabled = record[0] != 0;
        float weight;
        float time;
        // In a record the enabled flag is byte 0, the weight starts at byte 4 and the time at byte
        // 8. They are copied with memcpy because the byte buffer holds no float objects.
        std::memcpy(&weight, record + 4, sizeof weight);
        std::memcpy(&time, record + 8, sizeof time);
        packer.Pack(enabled);
        packer.Pack(weight, kAnimationTolerance);
        packer.Pack(time, kAnimationTolerance);
        // Puts the unpacked values back for ReadStates; when writing, the buffer is simply dropped
        // afterwards.
        record[0] = enabled ? 1 : 0;
        std::memcpy(record + 4, &weight, sizeof weight);
        std::memcpy(record + 8, &time, sizeof time);
    }
    // Applied only after the whole message has decoded, so a truncated one changes no state.
    if (packer.IsReading() && packer.IsOk())
        provider->ReadStates(animation, records.data(), count);
}

// Grows the list on demand and fills the gap with false: setting index 3 in an empty list gives
// four bits, the first three false. The index must not be negative, since the cast would turn it
// into a huge size; SetScope and SetInitialStateSent check this first.
void SetPlayerBit(std::vector<bool>& bits, int index, bool value)
{
    if (size_t(index) >= bits.size())
        bits.resize(size_t(index) + 1, false);
    bits[size_t(index)] = value;
}
// The script's OnSerializeNetworkView writes or reads what it chooses through
// a BitStream bound to the packer for the call (its "m_Ptr" field); only for
// an active object's live script whose class defines the method.
void SerializeScript(StatePacker& packer, MonoBehaviour& script, const NetworkMessageInfo& info)
{
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    MonoScriptCache* cache = script.GetScriptCache();
    ScriptingObjectPtr instance = script.GetInstance();
    if (common == nullptr || common->bitStream == nullptr || cache == nullptr ||
        instance == nullptr || !script.GetGameObject().IsActive())
        return;
    ScriptingMethodPtr method = cache->GetMethod(kScriptMessageOnSerializeNetworkView).method;
    // Found by name, so the scripting class must keep a field called m_Ptr; without it the script
    // is not called.
    ScriptingFieldPtr binding = ScriptingClassGetFieldByName(common->bitStream, "m_Ptr");
    if (method == nullptr || binding == nullptr)
        return;
    ScriptingObjectPtr stream = ScriptingObjectNew(common->bitStream);
    if (stream == nullptr)
        return;
    // The native pointer is written straight into the managed object at the field's offset. The
    // packer lives on the caller's stack, so the field is cleared after the call; a script that
    // keeps the stream would otherwise hold a dangling pointer.
    void** bound = reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(stream) +
                                            ScriptingFieldGetOffset(binding));
    *bound = &packer;
    NetworkMessageInfo argument = info;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = script.GetInstanceID();
    invocation.AddObject(stream);
    // The message info is passed only to a method that declares two parameters; a method with just
    // the stream is called without it.
    if (ScriptingMethodGetParameterCount(method) == 2)
        invocation.AddStruct(&argument);
    invocation.Invoke();
    *bound = nullptr;
}
}  // namespace

void NetworkView::InitializeClass()
{
    MarkClassInfoFlag3(ClassID(NetworkView));
    g_ScriptRPCCalls.Install("TavixNetwork", {&RegisterRPCName});
}
void NetworkView::CleanupClass()
{
    // Installs an empty set under the same name, so the hook to RegisterRPCName does not outlive
    // the class.
    g_ScriptRPCCalls.Install("TavixNetwork", {});
}

NetworkView::NetworkView(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

// Scope, initial-state flags, owner address and the delta records are not transferred; they belong
// to the running connection.
template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}
TAVIX_IMPLEMENT_TRANSFER(NetworkView);

void NetworkView::CleanupBeforeDestroy()
{
    // Done before the base class cleans up, so the manager lets go of the view while the object is
    // still whole. The manager itself may already be gone, hence the null test.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this, true);
    Super::CleanupBeforeDestroy();
}

void NetworkView::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddToAllViews(*this);
    // Only scene IDs take the manager's current level prefix, and only when bit 0 of the awake
    // mode is set; other IDs keep the prefix they have.
    if ((awakeMode & 1) != 0 && m_ViewID.type == NetworkViewID::kSceneID)
        m_ViewID.levelPrefix = manager->GetLevelPrefix();
}

void NetworkView::Reset()
{
    Super::Reset();
    // Fills in the transform only when nothing is observed, so an existing choice survives a
    // reset. The view may not be attached to a game object yet.
    if (static_cast<Component*>(m_Observed) == nullptr && GetGameObjectPtr() != nullptr)
        m_Observed = GetGameObject().GetTransform();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kNoStateSynch)
        manager->AddToSynchronisedViews(*this);
    else
        manager->AddToOtherViews(*this);
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this, false);
}

void NetworkView::SetStateSynchronization(int synchronization)
{
    m_StateSynchronization = synchronization;
    // The manager's list depends on the mode just stored, so a view already added has to be filed
    // again. One not yet added gets its list when AddToManager runs.
    if (IsAddedToManager())
        AddToManager();
}

// Scope and initial state.

bool NetworkView::IsInScope(int playerIndex)
{
    // Asking about an unknown player puts that player in scope, so this query can change the list.
    // A negative index also lands here as a huge size: SetScope ignores it and the answer is true.
    if (size_t(playerIndex) < m_Scope.size())
        return m_Scope[size_t(playerIndex)];
    SetScope(playerIndex, true);
    return true;
}

void NetworkView::SetScope(int playerIndex, bool inScope)
{
    if (playerIndex < 0)
        return;
    // Read before the list grows; afterwards the index would look known and the log could not tell
    // a new entry from a changed one.
    const bool known = size_t(playerIndex) < m_Scope.size();
    SetPlayerBit(m_Scope, playerIndex, inScope);
    GetNetworkManager().LogInfo(this,
                                known ? "Scope index %d is now %s scope for %s"
                                      : "New scope index %d is now %s scope for %s",
                                playerIndex, inScope ? "in" : "out of",
                                m_ViewID.ToString().c_str());
}

void NetworkView::SetInitialStateSent(int playerIndex, bool sent)
{
    if (playerIndex < 0)
        return;
    // Clearing the flag of an index beyond the list stores nothing, because GetInitialStateSent
    // already answers false for it.
    if (size_t(playerIndex) < m_InitialStateSent.size())
    {
        m_InitialStateSent[size_t(playerIndex)] = sent;
        GetNetworkManager().LogInfo(this, "Initial state being sent to index %d", playerIndex);
    }
    else if (sent)
        SetPlayerBit(m_InitialStateSent, playerIndex, true);
}

bool NetworkView::GetInitialStateSent(int playerIndex) const
{
    return playerIndex >= 0 && size_t(playerIndex) < m_InitialStateSent.size() &&
           m_InitialStateSent[size_t(playerIndex)];
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager& manager = GetNetworkManager();
    manager.LogVerbose(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                       m_ViewID.ToString().c_str(), viewID.ToString().c_str());
    // The owner is this peer itself or, on the server, the player the manager names for the ID. A
    // client cannot tell whose foreign ID it is, and address 0 marks the owner as unknown.
    if (manager.IsViewIDMine(viewID))
        m_OwnerAddress = manager.GetOwnAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(manager.GetViewIDOwner(viewID));
    else
        m_OwnerAddress.binaryAddress = 0;
    // Fits the scope list to the player count and keeps existing entries. With 2 entries and 4
    // players, indices 2 and 3 start in scope; with fewer players the surplus entries are dropped.
    const size_t players = size_t(manager.GetPlayerIndexCount());
    if (m_Scope.size() < players)
        m_Scope.resize(players, true);
    else
        m_Scope.resize(players);
    // Stored last, since the log line above still prints the old ID.
    m_ViewID = viewID;
}

// With the flags gone, the next SendState gives each qualifying player a full initial state again.
// The scope list is left as it is.
void NetworkView::ResetConnectionState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

// Sending.

void NetworkView::SendState(const netkit::SystemAddress& address, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    // A copy of the list, because the two vectors below hold pointers into it until the sends are
    // done.
    const std::vector<PlayerEntry> players = manager.GetPlayers();
    std::vector<const PlayerEntry*> updates;
    std::vector<const PlayerEntry*> initials;
    for (const PlayerEntry& player : players)
    {
        // When broadcasting, the address is the one player to leave out; otherwise it is the only
        // one addressed.
        const bool addressTest = broadcast ? player.address != address : player.address == address;
        // A client skips the address and group tests and sends to each entry of its player list
        // that is in scope. IsInScope comes last because it adds unknown players to the scope,
        // which should happen only to those that passed the rest.
        const bool qualifies =
            ((addressTest && manager.SendsGroupTo(player.address, int(m_Group))) ||
             manager.IsClient()) &&
            IsInScope(player.playerIndex);
        if (!qualifies)
            continue;
        if (GetInitialStateSent(player.playerIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            // Marked now, so the next call puts this player among the updates.
            SetInitialStateSent(player.playerIndex, true);
        }
    }

    netkit::BitStream stream;
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (!updates.empty())
    {
        StatePacker::Record newState(kMemNetwork);
        // False means that nothing changed or that serializing failed; then no update goes out and
        // the previous reference stays in force.
        if (Pack(stream, delta ? &newState : nullptr, delta ? m_LastSentState.data() : nullptr,
                 delta ? int32_t(m_LastSentState.size()) : 0, NetMsgStateUpdate))
        {
            // A delta builds on the state sent before it, so a lost one would spoil those that
            // follow. Full updates replace each other and can do with the unreliable setting.
            const netkit::PacketReliability reliability =
                delta ? kNetworkReliability : kNetworkUnreliableStateReliability;
            for (const PlayerEntry* player : updates)
                SendToPlayer(*player, stream, reliability, false);
            manager.LogVerbose(this, "Sending generic state update, broadcast %s, view ID '%s'\n",
                               broadcast ? "on" : "off", m_ViewID.ToString().c_str());
            // The next delta is measured against this record. Without delta compression it stays
            // empty.
            m_LastSentState = newState;
        }
    }
    if (!initials.empty())
    {
        StatePacker::Record newState(kMemNetwork);
        // Packed without a reference, so the message does not depend on earlier state the new
        // player never received.
        Pack(stream, delta ? &newState : nullptr, nullptr, 0, NetMsgStateInitial);
        for (const PlayerEntry* player : initials)
            SendToPlayer(*player, stream, kNetworkReliability, true);
        manager.LogVerbose(this,
                           "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                           broadcast ? "on" : "off", m_ViewID.ToString().c_str());
        m_LastSentState = newState;
    }
}

void NetworkView::SendToPlayer(const PlayerEntry& player, const netkit::BitStream& stream,
                               netkit::PacketReliability reliability, bool initial)
{
    NetworkManager& manager = GetNetworkManager();
    netkit::Peer* peer = manager.GetPeer();
    if (!player.relayed)
    {
        if (!peer->Send(&stream, kNetworkPriority, reliability, kNetworkChannel, player.address,
                        false))
            ErrorString(initial ? "Failed to send initial update" : "Failed to send state update");
        return;
    }
    // A relayed player is reached through the proxy: the header names the destination, and the
    // finished message follows it unchanged.
    netkit::BitStream relay;
    WriteRelayToClient(relay, player.address);
    relay.WriteBytes(stream.GetData(), stream.GetNumberOfBytesUsed());
    if (!peer->Send(&relay, kNetworkPriority, reliability, kNetworkChannel,
                    manager.GetProxyAddress(), false))
        ErrorString(initial ? "Failed to send relayed initial update"
                            : "Failed to send relayed state update");
    manager.LogVerbose(this,
                       initial ? "Sending initial state relay message through proxy, destination "
                                 "is %s"
                               : "Sending state update relay message through proxy, destination "
                                 "is %s",
                       player.address.ToString().c_str());
}

// Writes the header and the state into the stream, which is emptied first so that SendState can
// use one stream for both groups. Returns true only when serializing succeeded and the packer saw
// a change. A null record selects the plain packer without delta compression.
bool NetworkView::Pack(netkit::BitStream& stream, StatePacker::Record* newState,
                       const uint8_t* reference, int32_t referenceSize, uint8_t messageID)
{
    NetworkManager& manager = GetNetworkManager();
    stream.Reset();
    WriteStateMessageHeader(stream, manager.GetUseProxy() && manager.IsClient(), manager.GetTime(),
                            messageID, m_ViewID);
    StatePacker packer = newState != nullptr
                             ? StatePacker(stream, newState, reference, referenceSize, false)
                             : StatePacker(stream, false);
    // When sending, a script's message info carries just the view ID; the other members keep their
    // defaults.
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    bool supported = true;
    if (!Serialize(packer, info, supported))
    {
        if (!supported)
            ErrorString(FormatString("Network View synchronization of  %s is not supported. Pack "
                                     "the state manually from a script.",
                                     static_cast<Component*>(m_Observed)->GetClassName())
                            .c_str());
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info,
                         uint8_t messageID)
{
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == NetMsgStateInitial)
    {
        // An initial state was packed without a reference, so the old record is dropped to decode
        // it the same way.
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (!m_InitialStateReceived && delta)
    {
        // A delta cannot be decoded without the state it builds on. Updates without delta
        // compression are complete in themselves and pass even if no initial state came first.
        ErrorString(FormatString("Received state update for view ID %s but no initial state has "
                                 "ever been sent. Ignoring message.\n",
                                 m_ViewID.ToString().c_str())
                        .c_str());
        return;
    }
    StatePacker::Record newState(kMemNetwork);
    newState.reserve(m_LastReceivedState.size());
    // The reference must match the sender's last sent record, which is why the received state is
    // kept below for the next delta.
    StatePacker packer = delta ? StatePacker(stream, &newState, m_LastReceivedState.data(),
                                             int32_t(m_LastReceivedState.size()), true)
                               : StatePacker(stream, true);
    bool supported = true;
    if (!Serialize(packer, info, supported))
    {
        if (!supported)
            ErrorString("Network View synchronization error. Received packet but the observed "
                        "class is not supported as a synchronization type");
        else
            ErrorString("Receiving state for an object whose network view exists but the "
                        "observed object no longer exists");
        // Leaves before the record is replaced, so the last good reference survives a failed
        // message.
        return;
    }
    GetNetworkManager().LogVerbose(this, "Received state update for view ID %s\n",
                                   m_ViewID.ToString().c_str());
    m_LastReceivedState = newState;
}

// Runs the same steps for sending and receiving: the values are loaded from the component, passed
// through the packer, and written back only when reading. False with supported still true means
// the observed object is gone; false with supported cleared means its class, or the module behind
// it, cannot be handled. The caller picks its error message from this.
bool NetworkView::Serialize(StatePacker& packer, const NetworkMessageInfo& info, bool& supported)
{
    supported = true;
    Component* observed = m_Observed;
    if (observed == nullptr)
        return false;
    const int classID = observed->GetClassID();
    // Compares exact class IDs, so a class derived from one of those handled here does not match.
    if (classID == ClassID(Rigidbody))
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
        {
            supported = false;
            return false;
        }
        // The body's own values stand for those a delta leaves unchanged.
        RigidbodyState state;
        physics->GetRigidbodyState(*observed, state);
        // The values carry no names in the message; their order here is the format, and both peers
        // must agree on it.
        packer.Pack(state.position, kPositionTolerance);
        packer.Pack(state.rotation, kRotationTolerance);
        packer.Pack(state.velocity, kVelocityTolerance);
        packer.Pack(state.angularVelocity, kVelocityTolerance);
        // Set in one go after all four values have decoded, so a damaged message cannot move the
        // body halfway.
        if (packer.IsReading() && packer.IsOk())
            physics->SetRigidbodyState(*observed, state);
        return true;
    }
    if (classID == ClassID(Transform))
    {
        // Local values are sent, so the result depends on both sides having the same parent setup.
        Transform& transform = *static_cast<Transform*>(observed);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Pack(position, kPositionTolerance);
        packer.Pack(rotation, kRotationTolerance);
        packer.Pack(scale, kScaleTolerance);
        if (packer.IsReading() && packer.IsOk())
            transform.SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (classID == ClassID(Animation))
    {
        SerializeAnimationStates(packer, *observed);
        // Counts as handled even when the animation module is absent or there are no states;
        // unlike the missing physics module above, that raises no error.
        return true;
    }
    if (classID == ClassID(MonoBehaviour))
    {
        SerializeScript(packer, static_cast<MonoBehaviour&>(*observed), info);
        // Also true when the script was not called, for instance because its object is inactive;
        // the packer then holds no script data.
        return true;
    }
    supported = false;
    return false;
}
