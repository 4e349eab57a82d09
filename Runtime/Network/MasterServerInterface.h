#pragma once
// MasterServerInterface: the master server's client. A host registers a row in
// its game type's table through the network manager's peer and keeps it
// current; a client asks for the hosts of a game type through a peer of its
// own, which closes 20 seconds after the last query.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Kits/NetworkKit/NetworkKit.h"
#include "Runtime/ObjectModel/GameManager.h"

struct HostEntry
{
    int32_t useNat = 0;
    EngineString gameType;
    EngineString gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<EngineString> addresses;
    int32_t port = 0;
    bool passwordProtected = false;
    EngineString extraText;
    EngineString comment;
};

// One column of this host's row.
struct HostColumnUpdate
{
    netkit::DatabaseCell cell;
    EngineString name;
};

enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

class MasterServerInterface : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)
public:
    explicit MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void NetworkUpdate() override;
    void NetworkShutdownHook() override;

    void PublishHost(const EngineString& gameType, const EngineString& gameName,
                     const EngineString& comment);
    void SendHostUpdate();
    // Refreshes the eight columns; false when every one already holds its value.
    bool UpdateHostColumns(const EngineString& gameName, const EngineString& comment);
    void WithdrawHost();
    void QueryHostList(const EngineString& gameType);
    void CloseQueryConnection();
    void HandlePacket(const netkit::Packet& packet);
    const std::vector<HostEntry>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }

    const netkit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const netkit::SystemAddress& address)
    {
        m_MasterServerAddress = address;
    }
    // The host looked up while the address is unresolved (default: a name
    // under the reserved .invalid domain, which never resolves).
    void SetMasterServerHostName(const EngineString& name) { m_HostName = name; }
    int GetUpdateInterval() const { return m_UpdateInterval; }
    void SetUpdateInterval(int seconds) { m_UpdateInterval = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    int GetRowID() const { return m_RowID; }
    bool IsRegistered() const { return m_Registered; }
    netkit::Peer* GetPeer() const { return m_Peer; }

protected:
    ~MasterServerInterface() override;

private:
    void ResolveAddress();
    void ConnectOwnPeer();
    // False while the registration waits for its connection.
    bool EnsureRegistrationConnection();
    void SendRowUpdate(bool withRowID);
    void ReadHostList(const netkit::Packet& packet);

    netkit::Peer* m_Peer = nullptr;
    netkit::LightweightDatabaseClient m_QueryClient;
    netkit::LightweightDatabaseClient* m_RegistrationClient = nullptr;
    netkit::Peer* m_RegistrationPeer = nullptr;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    EngineString m_GameType;
    EngineString m_GameName;
    EngineString m_Comment;
    std::vector<HostEntry> m_HostList;
    int32_t m_RowID = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = -1000.0;
    netkit::SystemAddress m_MasterServerAddress;
    int32_t m_UpdateInterval = 10;
    HostColumnUpdate m_Columns[8];
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
    EngineString m_HostName;
};

// The client in slot 14, or null while the slot is empty.
MasterServerInterface* GetMasterServerInterfacePtr();
