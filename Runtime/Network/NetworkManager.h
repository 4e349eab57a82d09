#pragma once
// NetworkManager: the game's networking peer as server or client. It welcomes
// players, dispatches every packet the peer receives, keeps the network views
// and the view ID allocator, and sends the views' state at the send rate.
// Scripts hear what happened through engine messages broadcast to every active
// game object.

#include <cstdint>
#include <map>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/GUID.h"
#include "Kits/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class GameObject;
class NetworkView;
class ConnectionTester;

struct PlayerEntry
{
    int32_t playerID = 0;
    int32_t playerIndex = 0;
    netkit::SystemAddress address;
    uint32_t receiveGroupMask = 0xFFFFFFFFu;
    uint32_t sendGroupMask = 0xFFFFFFFFu;
    bool disconnected = false;
    bool relayed = false;
    bool repeatedHello = false;  // a hello came again (and was named)
    EngineString guid;           // decimal text; empty for the server's entry on a client
};

// A remote call kept for the players that join later.
struct BufferedCall
{
    EngineString name;
    NetworkViewID viewID;  // unassigned for calls that name no view
    int32_t playerID = 0;  // the sender
    uint32_t group = 0;
    std::vector<uint8_t> payload;
    uint32_t bits = 0;
};

// The receivers of a remote call (its mode's low two bits), and the bit that
// buffers it.
enum RemoteCallMode
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCTarget = 3,
    kRPCBuffered = 4,
};

// Prefabs by asset GUID, ordered by the four words, first word first.
struct GUIDLess
{
    bool operator()(const GUID& a, const GUID& b) const
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

class NetworkManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };

    explicit NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void NetworkUpdate() override;
    void NetworkShutdownHook() override;

    // Starts the peer as a server on the port for up to `connections` clients
    // (peer type 1, own player ID 0) and broadcasts OnServerInitialized with 0.
    // False when the peer cannot start.
    bool InitializeServer(int connections, uint16_t port);
    // Starts the peer as a client and connects (ConnectToServer's results,
    // -1 when the peer cannot start).
    int Connect(const char* host, uint16_t port, const char* password);
    int ConnectToServer(const char* host, uint16_t port, const char* password);
    void Disconnect(unsigned blockMs, bool resetParameters = true);

    void SetPeerPassword(const EngineString& password);
    bool HasPeerPassword() const;
    netkit::SystemAddress GetOwnAddress() const;
    uint16_t GetOwnPort() const;
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPeerType() const { return m_PeerType; }
    netkit::Peer* GetPeer() const { return m_Peer; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level);
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetMaxConnections() const { return m_MaxConnections; }
    bool IsUsingNAT() const { return m_UseNAT; }
    uint64_t GetTime() const;
    int GetPlayerID() const { return m_PlayerID; }

    bool IsMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }

    int GetPlayerCount() const { return int(m_Players.size()); }
    std::vector<PlayerEntry> GetPlayers() const { return m_Players; }
    int GetPlayerIDFromAddress(const netkit::SystemAddress& address) const;
    netkit::SystemAddress GetPlayerAddress(int playerID) const;
    PlayerEntry* FindPlayerEntry(const netkit::SystemAddress& address);
    bool AcceptsGroupFrom(const netkit::SystemAddress& address, int group);
    bool SendsGroupTo(const netkit::SystemAddress& address, int group);
    // Bit g of a player's masks (the player by ID), and this peer's own send mask.
    void SetReceivingGroupEnabled(int playerID, int group, bool enabled);
    void SetSendingGroupEnabled(int group, bool enabled);

    void RegisterRemoteCall(const char* name, netkit::RemoteCallFunction function);

    // Remote calls: to every player but the excluded one, into the buffer,
    // relayed by the server as the mode says, to one player, the whole buffer
    // to a new player, and the removal of buffered calls (a client asks the
    // server).
    void BroadcastRemoteCall(const char* name, const uint8_t* data, uint32_t bits,
                             netkit::PacketPriority priority, const netkit::SystemAddress& excluded,
                             bool timestamp, uint32_t group);
    void BufferRemoteCall(const char* name, int playerID, const NetworkViewID& viewID,
                          uint32_t group, const uint8_t* data, uint32_t bits);
    void RelayRemoteCall(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                         bool timestamp, const netkit::SystemAddress& sender, const uint8_t* data,
                         uint32_t bits);
    void RelayToTarget(const char* name, const uint8_t* data, uint32_t bits, int targetPlayerID);
    void SendBufferedCalls(const PlayerEntry& player);
    void RemoveBufferedCalls(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::vector<BufferedCall>& GetBufferedCalls() const { return m_CallBuffer; }

    // The view lists: synchronised views send state each round, other views are
    // enabled without synchronisation, all views holds every loaded view.
    void AddToSynchronisedViews(NetworkView& view);
    void AddToOtherViews(NetworkView& view);
    void AddToAllViews(NetworkView& view);
    // Leaves the synchronised or other list; with `all`, the all-views list too.
    void RemoveView(NetworkView& view, bool all);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }
    NetworkView* FindViewByID(const NetworkViewID& viewID);
    NetworkViewID FixSceneViewID(NetworkView& view, const NetworkViewID& viewID);
    int GetViewIDOwner(const NetworkViewID& viewID) const;
    bool IsViewIDMine(const NetworkViewID& viewID) const;
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_Allocator; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    // Bits of the player indices in use.
    int GetPlayerIndexCount() const { return int(m_UsedPlayerIndices.size()); }

    void ChangeFacilitator(const netkit::SystemAddress& address);
    void SetReplacedMasterServerAddress(const netkit::SystemAddress& address)
    {
        m_ReplacedMasterServer = address;
    }
    void SetUseProxy(bool use) { m_UseProxy = use; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyAddress(const netkit::SystemAddress& address) { m_ProxyAddress = address; }
    const netkit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    void SetFacilitatorAddress(const netkit::SystemAddress& address)
    {
        m_FacilitatorAddress = address;
    }
    const netkit::SystemAddress& GetServerAddress() const { return m_ServerAddress; }
    // A connection attempt to a NAT target's internal addresses waits for a pong.
    void SetWaitingForPong();
    void SetMinimumAllocatableViewIDs(uint32_t minimum);
    void SetViewIDBatchSize(uint32_t batchSize);

    const std::map<GUID, PPtr<GameObject>, GUIDLess>& GetAssetToPrefab() const
    {
        return m_AssetToPrefab;
    }
    std::map<GUID, PPtr<GameObject>, GUIDLess>& GetAssetToPrefab() { return m_AssetToPrefab; }
    const std::map<int, GUID>& GetPrefabToAsset() const { return m_PrefabToAsset; }

    // Logging at the manager's debug level: errors unless it is negative,
    // information from 1, verbose detail from 2.
    void LogError(const Object* context, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    void LogInfo(const Object* context, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
    void LogVerbose(const Object* context, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));

    // Seconds of real time since start-up that the send rate and the pong wait
    // are measured on (null: the time manager's, else the host's clock).
    using Clock = double (*)();
    static void SetClockForTests(Clock clock);

    // Dispatches one packet as if the peer had received it (tests, fuzzing).
    void DispatchPacketForTests(netkit::Packet& packet) { Dispatch(packet); }

protected:
    ~NetworkManager() override;

private:
    void Dispatch(netkit::Packet& packet);
    void ConnectionAccepted(netkit::Packet& packet);
    void Disconnection(netkit::Packet& packet, uint8_t identifier);
    void RelayedMessage(netkit::Packet& packet);
    void ClientHello(netkit::Packet& packet, const netkit::SystemAddress* relayedClient);
    void Welcome(netkit::Packet& packet);
    void StateMessage(const netkit::SystemAddress& sender);
    void RemovePlayer(const netkit::SystemAddress& address);
    int NewPlayerIndex();
    void SendStateRound();
    void LoadPacket(const netkit::Packet& packet);
    void RefuseMessage(uint8_t identifier, const netkit::SystemAddress& from) const;
    void DetachNAT();
    void RegisterEngineRemoteCalls();
    // A remote call to one player, through the proxy when it is relayed.
    bool CallPlayer(const PlayerEntry& player, const char* name, const uint8_t* data, uint32_t bits,
                    netkit::PacketPriority priority, bool timestamp);
    static void ReceiveInstantiate(netkit::RemoteCallParameters* call);
    static void ReceiveRequestViewIDBatch(netkit::RemoteCallParameters* call);
    static void ReceiveViewIDBatch(netkit::RemoteCallParameters* call);
    static void ReceiveDestroy(netkit::RemoteCallParameters* call);
    bool Instantiate(netkit::BitStream& payload, const netkit::SystemAddress& sender,
                     uint64_t remoteTimestamp);
    void ResetSettings();

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int m_PeerType = kDisconnected;
    int m_PlayerID = -1;
    int m_LastPlayerID = 0;
    uint32_t m_MinimumAllocatable = 100;
    netkit::Peer* m_Peer = nullptr;
    netkit::Packet* m_Packet = nullptr;
    uint32_t m_LevelPrefix = 0;
    netkit::BitStream m_Stream;
    netkit::SystemAddress m_ServerAddress;
    EngineString m_ConnectPassword;
    netkit::Guid m_NATTarget;
    std::vector<BufferedCall> m_CallBuffer;
    std::vector<NetworkView*> m_SynchronisedViews;
    std::vector<NetworkView*> m_OtherViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<PlayerEntry> m_Players;
    int m_DebugLevel = 0;
    NetworkViewIDAllocator m_Allocator;
    uint32_t m_SendGroupMask = 0;
    bool m_UseNAT = false;
    netkit::NatPunchthroughClient m_NATClient;
    netkit::SystemAddress m_FacilitatorAddress;
    bool m_WaitingForPong = false;
    double m_PongWaitStart = 0.0;
    netkit::SystemAddress m_ReplacedMasterServer;
    netkit::SystemAddress m_PreviousFacilitator;
    std::vector<bool> m_UsedPlayerIndices;
    ConnectionTester* m_ConnectionTester = nullptr;
    int m_TestStatus = -1;
    netkit::SystemAddress m_TesterAddress;
    int m_MaxConnections = 0;
    netkit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    EngineString m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::map<GUID, PPtr<GameObject>, GUIDLess> m_AssetToPrefab;
    std::map<int, GUID> m_PrefabToAsset;
};

// Seconds of real time since start-up, as the network managers measure it
// (the clock seam above).
double NetworkRealTime();

// The manager in slot 13, or null while the slot is empty.
NetworkManager* GetNetworkManagerPtr();
NetworkManager& GetNetworkManager();
