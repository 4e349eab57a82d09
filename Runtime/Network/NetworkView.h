#pragma once
// NetworkView: the component through which a game object takes part in the
// networking. It names its object by a view ID, packs the state of the
// component it observes into state messages and unpacks it from them, and keeps
// per player index whether the player is in scope and has its initial state.

#include <cstdint>
#include <vector>

#include "Kits/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"

// What a script hears with a state or a remote call.
struct NetworkMessageInfo
{
    double timestamp = -1.0;  // seconds of the sender's clock; -1 when packing
    int32_t sender = -1;      // player ID; -1 when packing
    NetworkViewID viewID;
};

struct PlayerEntry;

class NetworkView : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(NetworkView, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    enum StateSynchronization
    {
        kNoStateSynch = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    explicit NetworkView(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Packs the state once and sends it to the players that qualify: those
    // without their initial state get 128 (reliable), the others 127 when the
    // state changed.
    void SendState(const netkit::SystemAddress& address, bool broadcast);
    void SendToAllButOwner() { SendState(m_OwnerAddress, true); }
    // [133][27][time][id][view ID][payload]; true when the packer saw a change.
    bool Pack(netkit::BitStream& stream, StatePacker::Record* newState, const uint8_t* reference,
              int32_t referenceSize, uint8_t messageID);
    void Unpack(netkit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    bool IsInScope(int playerIndex);
    void SetScope(int playerIndex, bool inScope);
    void SetInitialStateSent(int playerIndex, bool sent);
    bool GetInitialStateSent(int playerIndex) const;
    void SetViewID(const NetworkViewID& viewID);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Frees the initial-state set and zeroes the owner's IPv4 address.
    void ResetConnectionState();

    const netkit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group) { m_Group = group; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int synchronization);
    Component* GetObserved() const { return m_Observed; }
    void SetObserved(Component* observed) { m_Observed = observed; }
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }

    // Which manager list the view is in (all views aside).
    enum ListMembership
    {
        kInNoList,
        kInSynchronisedList,
        kInOtherList,
    };
    ListMembership m_ListMembership = kInNoList;
    bool m_InAllViews = false;

protected:
    ~NetworkView() override = default;

private:
    // Packs or unpacks the observed component's values; false for an
    // unsupported kind (nothing packed) or no observed component.
    bool Serialize(StatePacker& packer, const NetworkMessageInfo& info, bool& supported);
    void SendToPlayer(const PlayerEntry& player, const netkit::BitStream& stream,
                      netkit::PacketReliability reliability, bool initial);

    NetworkViewID m_ViewID;
    PPtr<Component> m_Observed;
    netkit::SystemAddress m_OwnerAddress{0, 0xFFFF};
    uint32_t m_Group = 0;
    int32_t m_StateSynchronization = kReliableDeltaCompressed;
    StatePacker::Record m_LastSentState{kMemNetwork};
    StatePacker::Record m_LastReceivedState{kMemNetwork};
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    bool m_InitialStateReceived = false;
};
