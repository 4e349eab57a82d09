/*
 * Runs the engine's legacy networking over one netkit peer: it starts a server or client, pulls
 * packets each frame, routes them by identifier, and keeps the player and view lists. A client's
 * path is Connect, ConnectionAccepted, which sends a hello, and Welcome, which gives it its player
 * ID and makes it a client; on the server ClientHello registers the player and answers with that
 * welcome. From then on SendStateRound sends view state out and StateMessage takes it in. Incoming
 * and outgoing messages share m_Stream, so its contents last until the next load or reset.
 * Disconnect returns the connection state to its starting values and is also run by the
 * constructor.
 */
#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <cstdarg>

#include "Foundation/Threads/Thread.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(NetworkManager);

namespace
{
// When set, replaces every other time source below; null restores them.
NetworkManager::Clock s_ManagerClock = nullptr;

// Tries three sources in order: the test clock, the time manager's real time, and the host's wall
// clock while no time manager is registered. Callers compare differences, so a stored time is
// meaningful only against a later reading from the same source.
double RealTimeSinceStartup()
{
    if (s_ManagerClock != nullptr)
        return s_ManagerClock();
    if (GetManagerFromContext(kTimeManagerSlot) != nullptr)
        return GetTimeManager().GetRealtimeSinceStartup();
    return HostWallClockSeconds();
}

// Twelve tries 500 ms apart, so an unanswered connection request is given up after about 6
// seconds.
constexpr unsigned kConnectAttempts = 12;
constexpr unsigned kConnectIntervalMs = 500;
// How long NetworkUpdate waits for a pong after SetWaitingForPong before it reports the connection
// as failed.
constexpr double kPongWaitSeconds = 5.0;

// A binary address of 0 stands for a host that is not resolved yet; ConnectToServer tests for it
// before it uses the proxy address.
netkit::SystemAddress MakeAddress(uint32_t binary, uint16_t port)
{
    netkit::SystemAddress address;
    address.binaryAddress = binary;
    address.port = port;
    return address;
}

std::string AddressText(const netkit::SystemAddress& address)
{
    return address.ToString();
}

// These two bypass the debug level, unlike LogError, LogInfo and LogVerbose, which are shown from
// levels 0, 1 and 2. Both are undefined again at the end of the file.
#define AlwaysError(...) NetworkLogFormat(kNetworkAlways, true, __VA_ARGS__)
#define AlwaysLog(...) NetworkLogFormat(kNetworkAlways, false, __VA_ARGS__)
}  // namespace

// Gives the other networking code the same clock as the manager, so that a test clock reaches it
// too.
double NetworkRealTime()
{
    return RealTimeSinceStartup();
}

// Null while the manager's slot is empty.
NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetManagerFromContext(kNetworkManagerSlot));
}

// Dereferences without a check, so the manager must already be registered; code that may run
// earlier should use GetNetworkManagerPtr.
NetworkManager& GetNetworkManager()
{
    return *GetNetworkManagerPtr();
}

void NetworkManager::SetClockForTests(Clock clock)
{
    s_ManagerClock = clock;
}

void NetworkManager::InitializeClass()
{
}
void NetworkManager::CleanupClass()
{
}

// The peer has to exist before Disconnect runs, because Disconnect shuts it down and clears its
// security and password. Disconnect and ResetSettings then serve as the initialiser for the
// connection fields and the address settings.
NetworkManager::NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    m_Peer = netkit::Peer::Create();
    RegisterEngineRemoteCalls();
    m_Peer->SetOccasionalPing(true);
    m_MinimumAllocatable = 100;
    m_UseNAT = false;
    Disconnect(0, true);
    ResetSettings();
    SetNetworkDebugLevel(m_DebugLevel);
}

// The peer and the connection tester are released in CleanupBeforeDestroy, not here.
NetworkManager::~NetworkManager() = default;

// Restores the address, proxy and tester settings. NAT use is left alone, because turning it off
// also means detaching the plugin; DetachNAT does both.
void NetworkManager::ResetSettings()
{
    delete m_ConnectionTester;
    m_ConnectionTester = nullptr;
    m_ServerAddress = netkit::kUnassignedSystemAddress;
    m_ConnectPassword.clear();
    // Host 0 with the default port: the port is known in advance, while the host still has to be
    // set or resolved.
    m_FacilitatorAddress = MakeAddress(0, kFacilitatorDefaultPort);
    m_TesterAddress = MakeAddress(0, kConnectionTesterDefaultPort);
    m_TestStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = MakeAddress(0, kProxyServerDefaultPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::CleanupBeforeDestroy()
{
    if (m_Peer != nullptr)
    {
        // The plugin is a member of this object and has to leave the peer before the peer is
        // destroyed.
        if (m_UseNAT)
            m_Peer->DetachPlugin(&m_NATClient);
        netkit::Peer::Destroy(m_Peer);
        m_Peer = nullptr;
    }
    delete m_ConnectionTester;
    m_ConnectionTester = nullptr;
    for (std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_OtherViews, &m_AllViews})
    {
        // The views outlive these lists. Without the reset a view would still claim membership,
        // and the AddTo methods of a later manager would return early and never list it.
        for (NetworkView* view : *list)
        {
            view->m_ListMembership = NetworkView::kInNoList;
            view->m_InAllViews = false;
        }
        list->clear();
    }
    Super::CleanupBeforeDestroy();
}

// Loading may have replaced the debug level and the prefab table, so the copy of the level held by
// the log functions and the reverse table are both brought up to date here.
void NetworkManager::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    SetNetworkDebugLevel(m_DebugLevel);
    // The reverse map is not serialized but rebuilt from the loaded one. If two GUIDs name the
    // same prefab, the one visited last wins.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab.GetInstanceID()] = guid;
}

// The strings are the names under which the values are stored, so renaming one cuts the link to
// data already saved.
template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}
TAVIX_IMPLEMENT_TRANSFER(NetworkManager);

// The level lives in two places, the serialized field and the log functions' own copy; setting
// just the field would not change what is shown.
void NetworkManager::SetDebugLevel(int level)
{
    m_DebugLevel = level;
    SetNetworkDebugLevel(level);
}

// Shown from debug level 0 on, so a negative level silences it. The context may be null, which
// logs with instance ID 0.
void NetworkManager::LogError(const Object* context, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    NetworkLogFormatVa(0, true, context != nullptr ? context->GetInstanceID() : 0, format, args);
    va_end(args);
}

void NetworkManager::LogInfo(const Object* context, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    NetworkLogFormatVa(1, false, context != nullptr ? context->GetInstanceID() : 0, format, args);
    va_end(args);
}

void NetworkManager::LogVerbose(const Object* context, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    NetworkLogFormatVa(2, false, context != nullptr ? context->GetInstanceID() : 0, format, args);
    va_end(args);
}

uint64_t NetworkManager::GetTime() const
{
    return m_Peer->GetTime();
}

// Starts listening and takes the server role with player ID 0. Returns false, with the peer type
// not set to server, when the socket cannot be opened.
bool NetworkManager::InitializeServer(int connections, uint16_t port)
{
    // Ends a running session first. Passing false keeps the incoming password and security
    // settings, which may have been set for the server about to start.
    if (m_Peer->IsActive())
        Disconnect(0, false);
    netkit::SocketDescriptor descriptor;
    descriptor.port = port;
    if (!m_Peer->Startup(uint16_t(connections), 1, &descriptor, 1))
    {
        AlwaysError("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    m_Peer->SetMaximumIncomingConnections(uint16_t(connections));
    m_MaxConnections = connections;
    m_PeerType = kServer;
    // The server is player 0 and clients count up from 1, because Disconnect sets m_LastPlayerID
    // to 0 and ClientHello increments it before use.
    m_PlayerID = 0;
    m_SendGroupMask = 0xFFFFFFFFu;
    // Both player IDs are 0 since the server is its own allocator's server; a client passes two
    // different IDs in Welcome.
    m_Allocator.Initialize(m_Allocator.GetBatchSize(), m_MinimumAllocatable, 0, 0);
    LogInfo(nullptr, "Running as server. Player ID is 0.");
    if (m_UseNAT)
        m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port,
                        nullptr, 0, kConnectAttempts, kConnectIntervalMs);
    // With a proxy the server is not announced yet: kOnServerInitialized follows when the proxy
    // answers, with -2 for a relay port or -1 for none. Without a proxy it goes out at once with
    // 0.
    if (m_UseProxy)
        m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port,
                        m_ProxyPassword.c_str(), int(m_ProxyPassword.size()), kConnectAttempts,
                        kConnectIntervalMs);
    else
        BroadcastMessageWithInt(kOnServerInitialized, 0);
    return true;
}

// Returns 0 when the request is under way, -1 when the peer cannot start, -2 when the proxy
// request fails and -3 when the direct one does. A 0 does not mean connected: the outcome arrives
// later as a packet in Dispatch, and the peer type stays kDisconnected until Welcome.
int NetworkManager::Connect(const char* host, uint16_t port, const char* password)
{
    // A peer that is already active, for instance from an earlier attempt, is reused instead of
    // started again.
    if (!m_Peer->IsActive())
    {
        netkit::SocketDescriptor descriptor;
        if (!m_Peer->Startup(2, 1, &descriptor, 1))
        {
            AlwaysError("Failed to initialize network interface.");
            return -1;
        }
    }
    return ConnectToServer(host, port, password);
}

// Sends the connection request, either straight to the host or to the proxy. Through the proxy,
// the real server's address and password are stored here and travel later in the hello that
// ConnectionAccepted writes.
int NetworkManager::ConnectToServer(const char* host, uint16_t port, const char* password)
{
    DetachNAT();
    // A null password counts as an empty one.
    const int passwordLength = password != nullptr ? int(strlen(password)) : 0;
    if (m_UseProxy)
    {
        // Resolved on first use; once the address is non-zero later connects skip the lookup.
        if (m_ProxyAddress.binaryAddress == 0)
            ResolveAddressOnce(m_ProxyAddress, "proxy.tavix.invalid",
                               "Cannot resolve proxy address, make sure you are connected to "
                               "the internet before connecting to a server.");
        if (!m_Peer->Connect(m_ProxyAddress.ToString(false).c_str(), m_ProxyAddress.port,
                             m_ProxyPassword.c_str(), int(m_ProxyPassword.size()), kConnectAttempts,
                             kConnectIntervalMs))
        {
            AlwaysError("Failed to connect to proxy server at %s\n",
                        AddressText(m_ProxyAddress).c_str());
            return -2;
        }
        LogInfo(nullptr, "Sent connect request to proxy at %s\n",
                AddressText(m_ProxyAddress).c_str());
        netkit::SystemAddress server;
        // The port argument replaces any port the host text gave. If the text does not parse as an
        // address, m_ServerAddress keeps its old value.
        if (server.FromString(host, '|'))
        {
            server.port = port;
            m_ServerAddress = server;
        }
        // The proxy connection uses the proxy's own password, so the server's is kept aside for
        // the hello.
        if (passwordLength > 0)
            m_ConnectPassword = password;
    }
    else if (!m_Peer->Connect(host, port, password, passwordLength, kConnectAttempts,
                              kConnectIntervalMs))
    {
        AlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error "
                    "or too many existing connections.");
        return -3;
    }
    LogInfo(nullptr, "Running as client. No player ID set yet.");
    return 0;
}

// Does nothing when NAT is off, so it can be called repeatedly and the plugin is detached once per
// use.
void NetworkManager::DetachNAT()
{
    if (!m_UseNAT)
        return;
    m_UseNAT = false;
    m_Peer->DetachPlugin(&m_NATClient);
}

// Ends the session and resets the connection state. blockMs is how long the peer may wait while
// shutting down; resetParameters also drops security and the incoming password, which a restart as
// server wants to keep.
void NetworkManager::Disconnect(unsigned blockMs, bool resetParameters)
{
    // Comes before the shutdown because the host's registration goes through this same peer. The
    // master server interface may not exist yet, for example while the managers are being created.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->WithdrawHost();
        master->CloseQueryConnection();
    }
    m_Peer->Shutdown(blockMs, kNetworkChannel, kNetworkDisconnectPriority);
    // Sent while the role and the player list are still in place, so handlers can look at the
    // session that is ending. A peer that never became server or client sends nothing.
    if (m_PeerType == kServer || m_PeerType == kClient)
        BroadcastMessageWithInt(kOnDisconnectedFromServer, netkit::kIdDisconnectionNotification);
    if (resetParameters)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    // From here on every field goes back to its unconnected value. Player ID -1 means none, and a
    // last send time of -1 lets the first state round of the next session go out without delay.
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendGroupMask = 0;
    m_ServerAddress = netkit::kUnassignedSystemAddress;
    m_ConnectPassword.clear();
    m_CallBuffer.clear();
    m_PlayerID = -1;
    m_LastPlayerID = 0;
    m_LastSendTime = -1.0;
    m_WaitingForPong = false;
    m_UsedPlayerIndices.clear();
    m_LevelPrefix = 0;
    // Views survive the session, so what they recorded per connection has to be forgotten as well.
    for (NetworkView* view : m_AllViews)
        view->ResetConnectionState();
}

// Acts only when the application is really quitting; without an input manager, or with one that is
// not quitting, the session is left running.
void NetworkManager::NetworkShutdownHook()
{
    InputManager* input = static_cast<InputManager*>(GetManagerFromContext(kInputManagerSlot));
    if (input == nullptr || !input->ShouldQuit())
        return;
    // Allows up to 100 ms for the shutdown, unlike the constructor's call with 0, so the
    // disconnect notice has a chance to leave before the process ends.
    Disconnect(100, true);
    m_MinimumAllocatable = 100;
    DetachNAT();
    ResetSettings();
}

// An empty string is passed as null with length 0, which clears the password.
void NetworkManager::SetPeerPassword(const EngineString& password)
{
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.c_str(),
                                int(password.size()));
}

// Passing no buffer asks the peer for the length alone.
bool NetworkManager::HasPeerPassword() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length > 0;
}

netkit::SystemAddress NetworkManager::GetOwnAddress() const
{
    return m_Peer->GetInternalID();
}

// 0 while the peer is not running, as it then has no bound port.
uint16_t NetworkManager::GetOwnPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

// Starts the wait that ends in one of two ways: a pong in Dispatch connects to whoever answered,
// or NetworkUpdate reports a failure after kPongWaitSeconds.
void NetworkManager::SetWaitingForPong()
{
    m_WaitingForPong = true;
    m_PongWaitStart = RealTimeSinceStartup();
}

// Kept in the manager as well as the allocator, because each later Initialize call passes the
// manager's value again.
void NetworkManager::SetMinimumAllocatableViewIDs(uint32_t minimum)
{
    m_MinimumAllocatable = minimum;
    m_Allocator.SetMinimumAllocatable(minimum);
}

// Initializes the allocator again with the new size, keeping the player IDs it already has.
void NetworkManager::SetViewIDBatchSize(uint32_t batchSize)
{
    m_Allocator.Initialize(batchSize, m_MinimumAllocatable, m_Allocator.GetServerPlayerID(),
                           m_Allocator.GetOwnPlayerID());
}

// The per-frame step.

void NetworkManager::NetworkUpdate()
{
    // While the message queue is paused, packets stay in the peer. The pong timeout, the
    // connection test and the state round below go on regardless.
    netkit::Packet* packet = m_MessageQueueRunning ? m_Peer->ReceiveIgnoreRemoteCalls() : nullptr;

    // The flag is cleared before the broadcast, so the failure is reported once and a handler can
    // start a new wait.
    if (m_WaitingForPong && RealTimeSinceStartup() - m_PongWaitStart > kPongWaitSeconds)
    {
        m_WaitingForPong = false;
        LogError(nullptr, "Unable to connect internally to NAT target(s), no response.");
        BroadcastMessageWithInt(kOnFailedToConnect, -5);
    }

    if (m_ConnectionTester != nullptr)
        m_TestStatus = m_ConnectionTester->Update();

    while (packet != nullptr)
    {
        // Handlers further down can look at the packet in hand through m_Packet; StateMessage does
        // so to recognise the proxy. It is reset before the packet is freed so that no stale
        // pointer remains.
        m_Packet = packet;
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // The master server shares this peer when a host registers, so its packets are sorted out
        // by address before the general dispatch.
        if (master != nullptr && packet->systemAddress == master->GetMasterServerAddress())
            master->HandlePacket(*packet);
        else
            Dispatch(*packet);
        m_Packet = nullptr;
        m_Peer->DeallocatePacket(packet);
        // A handler may have paused the queue. Checking before the next receive leaves the
        // remaining packets in the peer instead of taking one that would not be handled.
        if (!m_MessageQueueRunning)
            break;
        packet = m_Peer->ReceiveIgnoreRemoteCalls();
    }

    // Checked after the packet loop, since a handler may have disconnected.
    if (m_Peer->IsActive())
    {
        const double now = RealTimeSinceStartup();
        // Limits state rounds to m_Sendrate per second: at 20, a round goes out once more than
        // 0.05 s have passed since the last. With no players there is nobody to send to, and the
        // time is not advanced, so the first player gets a round promptly.
        if (now > m_LastSendTime + 1.0 / m_Sendrate && !m_Players.empty())
        {
            SendStateRound();
            m_LastSendTime = now;
        }
        // Gives up the rest of the time slice so other threads can run.
        Thread::Sleep(0);
    }
}

void NetworkManager::SendStateRound()
{
    const netkit::SystemAddress own = GetOwnAddress();
    // A view may leave the list while it sends (a failed send destroying
    // nothing here), so the round walks a copy.
    std::vector<NetworkView*> views = m_SynchronisedViews;
    for (NetworkView* view : views)
    {
        // The mask has 32 bits, so groups wrap: group 33 uses bit 1 and is switched together with
        // group 1.
        if ((m_SendGroupMask & (1u << (view->GetGroup() % 32))) == 0)
            continue;
        // A client sends just the views it owns, and to the server alone; the server passes each
        // view on to everybody except its owner. On a proxied client m_ServerAddress holds the
        // proxy by now, set in Welcome.
        if (IsClient())
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (IsServer())
            view->SendToAllButOwner();
    }
}

// Dispatch.

void NetworkManager::LoadPacket(const netkit::Packet& packet)
{
    m_Stream.Reset();
    m_Stream.WriteBytes(packet.data, packet.length);
}

// The common answer to unknown, malformed or unexpected messages: a log line, with no reply and no
// change of state.
void NetworkManager::RefuseMessage(uint8_t identifier, const netkit::SystemAddress& from) const
{
    LogError(nullptr, "Unhandled message %d from %s", identifier, AddressText(from).c_str());
}

// Routes one packet by its identifier. Messages that change the session are checked against the
// current role and the sender's address before they are acted on; others go to RefuseMessage.
void NetworkManager::Dispatch(netkit::Packet& packet)
{
    // The first byte is not used directly because a state message may start with a timestamp, with
    // its real identifier behind it; StateMessage unpacks that form.
    const uint8_t identifier = GetDispatchIdentifier(packet.data, packet.length);
    const std::string from = AddressText(packet.systemAddress);
    switch (identifier)
    {
        case netkit::kIdInternal:
            break;
        case netkit::kIdRemoteCall:
            // The peer hands remote calls back like any other packet, so they run here, in order
            // with the other messages, and wait while the queue is paused.
            if (!m_Peer->DispatchRemoteCall(packet.data, packet.length, packet.systemAddress))
                LogError(nullptr, "%s", "Failed to dispatch remote call");
            break;
        case netkit::kIdConnectionRequestAccepted:
            ConnectionAccepted(packet);
            break;
        case netkit::kIdConnectionAttemptFailed:
            AlwaysError("The connection request to %s failed. Are you sure the server can be "
                        "connected to?",
                        from.c_str());
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        case netkit::kIdAlreadyConnected:
            LogError(nullptr,
                     "Failed to connect to %s because this system is already connected. This can "
                     "occur when the network connection is disconnected too quickly for the "
                     "remote system to receive the disconnect notification, for example when "
                     "using Network.Disconnect(0).",
                     from.c_str());
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        // A new connection is not yet a player; the server adds one when the hello arrives. From
        // the tester's address it is the answer to the running connection test, which then ends,
        // and a peer that is not a server closes it.
        case netkit::kIdNewIncomingConnection:
            if (packet.systemAddress == m_TesterAddress && m_ConnectionTester != nullptr)
            {
                m_ConnectionTester->SetStatus(2);
                m_ConnectionTester->SetPhase(0);
                m_TestStatus = 2;
                m_ConnectionTester->GetPeer()->Shutdown(200);
            }
            else if (IsServer())
                LogInfo(nullptr, "New connection established (%s)", from.c_str());
            else
            {
                m_Peer->CloseConnection(packet.systemAddress, true, kNetworkChannel,
                                        kNetworkDisconnectPriority);
                LogError(nullptr, "New incoming connection but not a server.");
            }
            break;
        case netkit::kIdNoFreeIncomingConnections:
            AlwaysError("The system we attempted to connect to is not accepting new connections.");
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        case netkit::kIdDisconnectionNotification:
        case netkit::kIdConnectionLost:
            Disconnection(packet, identifier);
            break;
        case netkit::kIdPublicKeyMismatch:
            AlwaysError("We preset an RSA public key which does not match what the system we "
                        "connected to is using.");
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        case netkit::kIdConnectionBanned:
            AlwaysError("We are banned from the system we attempted to connect to.");
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        case netkit::kIdInvalidPassword:
            // The same refusal can come from the proxy or from the server behind the connection;
            // the address tells which password was wrong.
            if (packet.systemAddress == m_ProxyAddress)
                AlwaysError("The proxy server is using a password and has refused our connection "
                            "because we did not set it correctly.");
            else
                AlwaysError("The remote system is using a password and has refused our "
                            "connection because we did not set the correct password.");
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        case netkit::kIdModifiedPacket:
            AlwaysError("A packet has been tampered with in transit.");
            break;
        case netkit::kIdPong:
            AlwaysLog("Received pong from %s", from.c_str());
            // The first pong wins: clearing the flag means later ones are logged and nothing more.
            if (m_WaitingForPong)
            {
                m_WaitingForPong = false;
                // A copy, because ConnectToServer may assign m_ConnectPassword while it still
                // reads the password through the pointer given to it.
                EngineString password = m_ConnectPassword;
                ConnectToServer(packet.systemAddress.ToString(false).c_str(),
                                packet.systemAddress.port, password.c_str());
            }
            break;
        case netkit::kIdNatTargetNotConnected:
        case netkit::kIdNatTargetUnresponsive:
        {
            LoadPacket(packet);
            // Skips the identifier byte that LoadPacket copied; the target's GUID follows it.
            m_Stream.IgnoreBits(8);
            uint64_t target = ~uint64_t(0);
            m_Stream.ReadU64(target);
            netkit::Guid guid;
            guid.g = target;
            if (identifier == netkit::kIdNatTargetNotConnected)
                AlwaysError("NAT target %s not connected to NAT facilitator %s\n",
                            guid.ToString().c_str(), AddressText(m_FacilitatorAddress).c_str());
            else
                AlwaysError("Connection to target %s lost\n", guid.ToString().c_str());
            BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            break;
        }
        case netkit::kIdNatPunchthroughFailed:
        {
            LoadPacket(packet);
            m_Stream.IgnoreBits(8);
            bool initiator = false;
            m_Stream.ReadBit(initiator);
            // Both ends learn of a failed punchthrough, but just the one that started it was
            // trying to connect, so it alone broadcasts the failure.
            if (initiator)
            {
                AlwaysError("Initiating NAT punchthrough attempt to target %s failed\n",
                            packet.guid.ToString().c_str());
                BroadcastMessageWithInt(kOnFailedToConnect, identifier);
            }
            else
                AlwaysError("Receiving NAT punchthrough attempt from target %s failed\n",
                            packet.guid.ToString().c_str());
            break;
        }
        case netkit::kIdNatPunchthroughSucceeded:
            // The byte after the identifier is non-zero on the side that started the punchthrough.
            // That side now connects to the opened address with the stored password; the other
            // side waits for the incoming connection.
            if (packet.length > 1 && packet.data[1] != 0)
            {
                LogInfo(nullptr, "Successfully performed NAT punchthrough to %s\n", from.c_str());
                m_ServerAddress = packet.systemAddress;
                if (!m_Peer->Connect(packet.systemAddress.ToString(false).c_str(),
                                     packet.systemAddress.port, m_ConnectPassword.c_str(),
                                     int(m_ConnectPassword.size()), kConnectAttempts,
                                     kConnectIntervalMs))
                    AlwaysError("Failed to connect. This is caused by an incorrect parameters, "
                                "internal error or too many existing connections.");
            }
            else
                LogInfo(nullptr, "Successfully accepted NAT punchthrough connection from %s\n",
                        from.c_str());
            break;
        case NetMsgStateUpdate:
        case NetMsgStateInitial:
            LoadPacket(packet);
            StateMessage(packet.systemAddress);
            break;
        case NetMsgPlayerWelcome:
            // Only a client that has not been welcomed takes it, from the peer
            // it connected to.
            if (m_PeerType == kDisconnected && m_Peer->IsConnected(packet.systemAddress) &&
                packet.systemAddress == (m_UseProxy ? m_ProxyAddress : m_ServerAddress))
                Welcome(packet);
            else
                RefuseMessage(identifier, packet.systemAddress);
            break;
        case NetMsgRemoveBufferedCalls:
        {
            // Only a server keeps a buffer that clients may thin out.
            LoadPacket(packet);
            m_Stream.IgnoreBits(8);
            int32_t playerID = 0;
            NetworkViewID viewID;
            uint32_t groupMask = 0;
            // The order matters: the message is read after the role and the sender have passed,
            // and nothing is removed unless it reads completely.
            if (IsServer() && FindPlayerEntry(packet.systemAddress) != nullptr &&
                ReadRemoveBufferedCalls(m_Stream, playerID, viewID, groupMask))
                RemoveBufferedCalls(playerID, viewID, groupMask);
            else
                RefuseMessage(identifier, packet.systemAddress);
            break;
        }
        case NetMsgClientHello:
            if (IsServer())
                ClientHello(packet, nullptr);
            else
                RefuseMessage(identifier, packet.systemAddress);
            break;
        case NetMsgRelayedFromClient:
            // The relay header names the client the message speaks for, so it is accepted from the
            // configured proxy alone.
            if (IsServer() && m_UseProxy && packet.systemAddress == m_ProxyAddress)
                RelayedMessage(packet);
            else
                RefuseMessage(identifier, packet.systemAddress);
            break;
        case NetMsgProxyServerInit:
        {
            // Answers the request that ConnectionAccepted sent as a server and completes the start
            // that InitializeServer left unannounced.
            if (!(m_UseProxy && packet.systemAddress == m_ProxyAddress))
            {
                RefuseMessage(identifier, packet.systemAddress);
                break;
            }
            LoadPacket(packet);
            m_Stream.IgnoreBits(8);
            uint32_t version = 0;
            uint16_t port = 0;
            if (!ReadProxyServerInitReply(m_Stream, version, port))
            {
                RefuseMessage(identifier, packet.systemAddress);
                break;
            }
            LogVerbose(nullptr, "Proxy version %d", int(version));
            // Port 0 means the proxy had none to give. The broadcast's number tells scripts the
            // result: -1 for no relay, -2 for a relay on m_RelayPort.
            if (port == 0)
            {
                LogVerbose(nullptr, "Failed to initialize relay service from proxy server. No "
                                    "available ports reported.");
                BroadcastMessageWithInt(kOnServerInitialized, -1);
            }
            else
            {
                m_RelayPort = port;
                LogVerbose(nullptr,
                           "Successfully initialized relay service from proxy server. Using port "
                           "%u.",
                           unsigned(port));
                BroadcastMessageWithInt(kOnServerInitialized, -2);
            }
            break;
        }
        default:
            RefuseMessage(identifier, packet.systemAddress);
            break;
    }
}

// Decides what an accepted connection was for, from the sender's address and this peer's role. The
// facilitator and proxy cases return early; what is left is a client that reached its server or
// its proxy and now says hello.
void NetworkManager::ConnectionAccepted(netkit::Packet& packet)
{
    const bool fromFacilitator = packet.systemAddress == m_FacilitatorAddress;
    const bool fromProxy = packet.systemAddress == m_ProxyAddress;
    const std::string from = AddressText(packet.systemAddress);
    // The facilitator is a stop on the way: ask it to open a path to the target. The hello follows
    // on the later connection made when the punchthrough succeeds.
    if (m_UseNAT && fromFacilitator && !IsServer())
    {
        LogInfo(nullptr, "Connected to facilitator at %s\n", from.c_str());
        LogInfo(nullptr, "Doing NAT punch through to %s using %s\n", m_NATTarget.ToString().c_str(),
                from.c_str());
        m_NATClient.OpenNAT(m_NATTarget, m_FacilitatorAddress);
        return;
    }
    // A server just has to stay connected to the facilitator so that clients can be introduced to
    // it.
    if (fromFacilitator && IsServer())
    {
        LogInfo(nullptr, "Connected to facilitator at %s\n", from.c_str());
        return;
    }
    if (fromProxy && IsServer())
    {
        if (!m_UseProxy)
        {
            AlwaysError("Connected to proxy server but proxy support not enabled.");
            return;
        }
        // Asks the proxy for a relay port; the answer comes back as NetMsgProxyServerInit.
        m_Stream.Reset();
        WriteProxyServerInit(m_Stream);
        if (m_Peer->Send(&m_Stream, kNetworkPriority, kNetworkReliability, kNetworkChannel,
                         packet.systemAddress, false))
            LogInfo(nullptr, "Sending init req. to proxy server at %s", from.c_str());
        else
            AlwaysError("Failed to send server init to proxy server.");
        return;
    }
    m_Stream.Reset();
    if (!m_UseProxy)
    {
        WriteClientHello(m_Stream);
        // The sender of the welcome is compared with this address in Dispatch, so it is recorded
        // before the server can answer.
        m_ServerAddress = packet.systemAddress;
    }
    else
    {
        // The sender here is the proxy, so m_ServerAddress must keep the real server stored by
        // ConnectToServer: the hello tells the proxy where to relay.
        WriteClientHelloViaProxy(m_Stream, m_ServerAddress, m_ConnectPassword, m_UseNAT);
        LogInfo(nullptr, "Sending init req. to %s, relayed through proxy",
                AddressText(m_ServerAddress).c_str());
    }
    if (!m_Peer->Send(&m_Stream, kNetworkPriority, kNetworkReliability, kNetworkChannel,
                      packet.systemAddress, false))
        AlwaysError("Failed to send client init to server.");
    LogInfo(nullptr, "Connected to %s\n", from.c_str());
}

// Sorts a lost connection by who was at the other end. The service connections are tested first;
// otherwise a server would look for them among its players and a client would take them for its
// server.
void NetworkManager::Disconnection(netkit::Packet& packet, uint8_t identifier)
{
    const netkit::SystemAddress& from = packet.systemAddress;
    // Connections the server gave up itself when it changed its master server or facilitator;
    // their end is expected.
    if ((from == m_ReplacedMasterServer || from == m_PreviousFacilitator) && IsServer())
        return;
    if (from == m_TesterAddress)
        return;
    // The server needs the facilitator for as long as it runs, so it connects again instead of
    // treating this as a lost player.
    if (from == m_FacilitatorAddress && IsServer())
    {
        if (m_Peer->Connect(from.ToString(false).c_str(), from.port, nullptr, 0, kConnectAttempts,
                            kConnectIntervalMs))
            AlwaysLog("Connection lost to NAT facilitator, reconnecting.\n");
        else
            AlwaysError("Failed to reconnect to NAT facilitator at %s\n",
                        AddressText(from).c_str());
        return;
    }
    if (from == m_ProxyAddress)
    {
        LogVerbose(nullptr, "Lost connection to proxy server at %s", AddressText(from).c_str());
        if (IsClient())
            BroadcastMessageWithInt(kOnDisconnectedFromServer, identifier);
        return;
    }
    if (!IsServer())
    {
        AlwaysLog("The server has disconnected from the client. Most likely the server has shut "
                  "down.");
        // Broadcast first, so handlers still see the client role and the server's entry.
        BroadcastMessageWithInt(kOnDisconnectedFromServer, identifier);
        m_PeerType = kDisconnected;
        m_Players.clear();
        return;
    }
    // Logged before the removal, because the player ID can no longer be looked up afterwards.
    LogInfo(nullptr, "A client has disconnected from this server. Player ID %d, IP %s",
            GetPlayerIDFromAddress(from), AddressText(from).c_str());
    RemovePlayer(from);
}

// Unwraps a message the proxy forwarded and handles it as if the client had sent it, with the
// client's address in place of the proxy's.
void NetworkManager::RelayedMessage(netkit::Packet& packet)
{
    netkit::SystemAddress client;
    // At least one byte must follow the relay header. This also keeps the unsigned subtraction
    // below from wrapping: a packet as long as the header would leave 0 bytes, a shorter one a
    // huge length.
    if (!ReadRelayedFromClient(packet.data, packet.length, client) ||
        packet.length <= kRelayedMessageOffset)
    {
        RefuseMessage(NetMsgRelayedFromClient, packet.systemAddress);
        return;
    }
    m_ProxyAddress = packet.systemAddress;
    const uint8_t inner = GetRelayedIdentifier(packet.data, packet.length);
    const uint8_t* message = packet.data + kRelayedMessageOffset;
    const uint32_t length = packet.length - kRelayedMessageOffset;
    switch (inner)
    {
        case netkit::kIdRemoteCall:
            if (!m_Peer->DispatchRemoteCall(message, length, client))
                LogError(nullptr, "Error receiving proxy RPC: %s", "malformed remote call");
            break;
        case netkit::kIdDisconnectionNotification:
            LogInfo(nullptr,
                    "A proxied client has disconnected from this server. Player ID %d, IP %s",
                    GetPlayerIDFromAddress(client), AddressText(client).c_str());
            RemovePlayer(client);
            break;
        case NetMsgStateUpdate:
        case NetMsgStateInitial:
            LogVerbose(nullptr, "State update from client %s, through proxy",
                       AddressText(client).c_str());
            // Loads the inner message without the relay header, so StateMessage finds the
            // identifier first, as in a direct packet.
            m_Stream.Reset();
            m_Stream.WriteBytes(message, length);
            StateMessage(client);
            break;
        case NetMsgClientHello:
            // Passes the whole packet: ClientHello skips the relay header itself and needs the
            // proxy's address to send the reply to.
            ClientHello(packet, &client);
            break;
        default:
            LogError(nullptr, "Unhandled relayed message %d from %s", inner,
                     AddressText(client).c_str());
            break;
    }
}

// Registers a player and answers with its welcome. relayedClient is null for a direct connection;
// for a relayed one it is the player's address, while the packet's own address is the proxy's.
void NetworkManager::ClientHello(netkit::Packet& packet, const netkit::SystemAddress* relayedClient)
{
    // One player per connection: a hello again is ignored, named once.
    const netkit::SystemAddress& from =
        relayedClient != nullptr ? *relayedClient : packet.systemAddress;
    if (PlayerEntry* known = FindPlayerEntry(from))
    {
        if (!known->repeatedHello)
            LogError(nullptr, "Ignoring a repeated client hello from %s, already player %d",
                     AddressText(from).c_str(), known->playerID);
        known->repeatedHello = true;
        return;
    }
    // Taken after the check for a repeated hello, so a repeat uses up no ID. IDs count 1, 2, 3 and
    // are not given out again within a session, unlike player indices.
    const int newID = ++m_LastPlayerID;
    LoadPacket(packet);
    int32_t version = 0;
    if (relayedClient == nullptr)
    {
        m_Stream.IgnoreBits(8);
        ReadClientHello(m_Stream, version);
    }
    else
    {
        // Skips the relay header and the inner identifier byte, hence the added 1, counted in
        // bits.
        m_Stream.IgnoreBits(8 * (kRelayedMessageOffset + 1));
        uint32_t proxyVersion = 0;
        uint32_t clientVersion = 0;
        ReadRelayedClientHello(m_Stream, proxyVersion, clientVersion);
        LogVerbose(nullptr, "Proxy version %d", int(proxyVersion));
        version = int32_t(clientVersion);
    }
    LogVerbose(nullptr, "Network protocol version %d connected", version);
    // The stream now changes from the hello being read to the reply being built.
    m_Stream.Reset();

    PlayerEntry player;
    player.playerID = newID;
    player.playerIndex = NewPlayerIndex();
    player.guid = packet.guid.ToString().c_str();
    if (relayedClient != nullptr)
    {
        player.address = *relayedClient;
        player.relayed = true;
        LogInfo(nullptr, "Registering new proxied client %s", AddressText(*relayedClient).c_str());
        // The relay header has to be written before the welcome, since the proxy reads it to find
        // the client.
        WriteRelayToClient(m_Stream, *relayedClient);
    }
    else
        player.address = packet.systemAddress;
    m_Players.push_back(player);

    const uint32_t batchSize = m_Allocator.GetBatchSize();
    WritePlayerWelcome(m_Stream, m_PlayerID, newID, m_Allocator);
    LogVerbose(nullptr, "Allocated %d batches of size %d for player %d",
               int(WelcomeBatchCount(m_MinimumAllocatable, batchSize)), int(batchSize), newID);
    // Goes to the packet's sender, which for a relayed client is the proxy.
    if (m_Peer->Send(&m_Stream, kNetworkPriority, kNetworkReliability, kNetworkChannel,
                     packet.systemAddress, false))
        LogInfo(nullptr, "Sent initalization to player %d", newID);
    else
        AlwaysError("Failed to send initialization message to new client");
    // After the welcome, which gives the client its player ID, and before the broadcast, whose
    // handlers could change the list and with it what back() refers to.
    SendBufferedCalls(m_Players.back());
    BroadcastMessageWithInt(kOnPlayerConnected, newID);
}

// Turns this peer into a client with the ID and view ID batches the server assigned.
void NetworkManager::Welcome(netkit::Packet& packet)
{
    LoadPacket(packet);
    m_Stream.IgnoreBits(8);
    PlayerWelcome welcome;
    // The message is read completely before any state changes, so a malformed one leaves the peer
    // unconnected.
    if (!ReadPlayerWelcome(m_Stream, welcome))
    {
        RefuseMessage(NetMsgPlayerWelcome, packet.systemAddress);
        return;
    }
    m_PlayerID = welcome.ownPlayerID;
    // The allocator has to know its batch size and owners before the batches are added.
    m_Allocator.Initialize(welcome.batchSize, m_MinimumAllocatable, welcome.serverPlayerID,
                           welcome.ownPlayerID);
    for (uint32_t batch : welcome.batches)
        m_Allocator.AddBatch(batch);
    // A client's player list holds the server alone. Its address is the packet's sender, which is
    // the proxy on a proxied client, so lookups by sender find it in both cases.
    PlayerEntry server;
    server.playerID = welcome.serverPlayerID;
    server.playerIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendGroupMask = 0xFFFFFFFFu;
    // Until now this was the real server's address, needed for the hello; from here on state is
    // sent to it, and that has to go through the proxy.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    else
        m_ServerAddress = packet.systemAddress;
    BroadcastMessage(kOnConnectedToServer);
    LogInfo(nullptr, "Set player ID to %d\n", m_PlayerID);
}

// Reads a state message from m_Stream, which the caller has loaded with the identifier first. The
// layout is an optional timestamp, the identifier, the view ID, and the view's data, which Unpack
// reads from where this method stops.
void NetworkManager::StateMessage(const netkit::SystemAddress& sender)
{
    NetworkMessageInfo info;
    uint8_t identifier = 0;
    if (!m_Stream.ReadU8(identifier))
        return;
    // A timestamped message carries its real identifier after the 64-bit time, so the variable is
    // read a second time.
    if (identifier == netkit::kIdTimestamp)
    {
        uint64_t time = 0;
        if (!m_Stream.ReadU64(time) || !m_Stream.ReadU8(identifier))
            return;
        // Milliseconds to seconds: 1500 becomes 1.5.
        info.timestamp = double(time) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_Stream))
    {
        RefuseMessage(identifier, sender);
        return;
    }
    // -1 when the sender is not in the player list; the group check below then drops the message.
    info.sender = GetPlayerIDFromAddress(sender);
    info.viewID = viewID;

    NetworkView* view = nullptr;
    for (std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_OtherViews})
        for (NetworkView* candidate : *list)
            if (view == nullptr && candidate->GetViewID() == viewID)
                view = candidate;
    if (view == nullptr)
    {
        LogError(nullptr,
                 "Received state update for view id' %s' but the NetworkView doesn't exist",
                 viewID.ToString().c_str());
        return;
    }
    // Fails for a disabled group and also for a sender who is no known player.
    if (!AcceptsGroupFrom(sender, int(view->GetGroup())))
    {
        LogInfo(view,
                "Received state update for view '%s' and ignored it because the channel %d is "
                "disabled.\n",
                viewID.ToString().c_str(), int(view->GetGroup()));
        return;
    }
    if (IsClient())
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            LogError(view, "State update for an object this players owns has been received. "
                           "Packet was ignored.");
            return;
        }
        const bool fromServer =
            m_UseProxy ? m_Packet != nullptr && m_Packet->systemAddress == m_ProxyAddress
                       : sender == m_ServerAddress;
        if (!fromServer)
        {
            LogError(view,
                     "State update was received from someone else than the server. Packet was "
                     "ignored. Sender was %s",
                     AddressText(sender).c_str());
            return;
        }
    }
    else if (IsServer() && GetViewIDOwner(viewID) != info.sender)
    {
        // Only the view's owner moves it on the server.
        LogError(view,
                 "State update for view '%s' from player %d, who does not own it, was ignored.",
                 viewID.ToString().c_str(), info.sender);
        return;
    }
    view->Unpack(m_Stream, info, identifier);
}

// Takes one player out of the list and frees its index. The entry stays during the broadcast,
// marked as disconnected, so handlers can still look the player up.
void NetworkManager::RemovePlayer(const netkit::SystemAddress& address)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (m_Players[i].address != address)
            continue;
        m_Players[i].disconnected = true;
        // Copied because a handler may change the list, after which position i may hold another
        // player or none.
        const int playerID = m_Players[i].playerID;
        const int index = m_Players[i].playerIndex;
        BroadcastMessageWithInt(kOnPlayerDisconnected, playerID);
        // Freed after the broadcast, so a player who joins during it cannot be given the same
        // index.
        if (index >= 0 && size_t(index) < m_UsedPlayerIndices.size())
            m_UsedPlayerIndices[size_t(index)] = false;
        // The broadcast may have changed the list.
        for (size_t j = 0; j < m_Players.size(); ++j)
            if (m_Players[j].playerID == playerID && m_Players[j].address == address)
            {
                m_Players.erase(m_Players.begin() + long(j));
                break;
            }
        return;
    }
    AlwaysError("A client which was not in the connected player list disconnected. ???");
}

// Gives a new player the lowest free index, which the views use for their per-player flags. With
// indices 0 and 2 in use it returns 1; with 0 and 1 in use the list grows and it returns 2.
int NetworkManager::NewPlayerIndex()
{
    // The lowest clear bit of the indices in use.
    const auto clear = std::find(m_UsedPlayerIndices.begin(), m_UsedPlayerIndices.end(), false);
    if (clear != m_UsedPlayerIndices.end())
    {
        const size_t i = size_t(clear - m_UsedPlayerIndices.begin());
        *clear = true;
        // The previous holder of this index may have received the initial state and lost scope.
        // Both are reset, or the new player would inherit them and miss the initial state.
        for (NetworkView* view : m_AllViews)
        {
            view->SetInitialStateSent(int(i), false);
            view->SetScope(int(i), true);
        }
        return int(i);
    }
    const int index = int(m_UsedPlayerIndices.size());
    m_UsedPlayerIndices.push_back(true);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

// Players and groups.

int NetworkManager::GetPlayerIDFromAddress(const netkit::SystemAddress& address) const
{
    for (const PlayerEntry& player : m_Players)
        if (player.address == address)
            return player.playerID;
    return -1;
}

// The unassigned address when no player has this ID.
netkit::SystemAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    for (const PlayerEntry& player : m_Players)
        if (player.playerID == playerID)
            return player.address;
    return netkit::kUnassignedSystemAddress;
}

// The pointer goes into m_Players and is valid until the list next changes.
PlayerEntry* NetworkManager::FindPlayerEntry(const netkit::SystemAddress& address)
{
    for (PlayerEntry& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

// An unknown sender is refused like a disabled group. Groups wrap at 32, as in the send mask.
bool NetworkManager::AcceptsGroupFrom(const netkit::SystemAddress& address, int group)
{
    const PlayerEntry* player = FindPlayerEntry(address);
    return player != nullptr && (player->receiveGroupMask & (1u << (uint32_t(group) % 32))) != 0;
}

// The sending counterpart of AcceptsGroupFrom, with the player's other mask; an unknown player is
// also logged.
bool NetworkManager::SendsGroupTo(const netkit::SystemAddress& address, int group)
{
    const PlayerEntry* player = FindPlayerEntry(address);
    if (player == nullptr)
    {
        LogInfo(nullptr, "NetworkPlayer instance not found for address %s, probably not connected",
                AddressText(address).c_str());
        return false;
    }
    return (player->sendGroupMask & (1u << (uint32_t(group) % 32))) != 0;
}

// Changes one player's mask; an ID that is not listed changes nothing.
void NetworkManager::SetReceivingGroupEnabled(int playerID, int group, bool enabled)
{
    const uint32_t bit = 1u << (uint32_t(group) % 32);
    for (PlayerEntry& player : m_Players)
        if (player.playerID == playerID)
            player.receiveGroupMask =
                enabled ? player.receiveGroupMask | bit : player.receiveGroupMask & ~bit;
}

// Applies to this peer's state rounds as a whole, not to one player. Starting a server or being
// welcomed sets all 32 bits and Disconnect clears them, so a choice made before connecting does
// not last.
void NetworkManager::SetSendingGroupEnabled(int group, bool enabled)
{
    const uint32_t bit = 1u << (uint32_t(group) % 32);
    m_SendGroupMask = enabled ? m_SendGroupMask | bit : m_SendGroupMask & ~bit;
}

void NetworkManager::RegisterRemoteCall(const char* name, netkit::RemoteCallFunction function)
{
    m_Peer->RegisterRemoteCall(name, function);
}

// Views.

namespace
{
// Removes the first match and keeps the order of the rest; a view that is not listed is ignored.
void UnlinkView(std::vector<NetworkView*>& list, NetworkView* view)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == view)
        {
            list.erase(list.begin() + long(i));
            return;
        }
}
}  // namespace

// A view is in at most one of the synchronised and other lists, and its m_ListMembership says
// which. The view is therefore unlinked from the other list first, while its place in m_AllViews
// is kept.
void NetworkManager::AddToSynchronisedViews(NetworkView& view)
{
    if (view.m_ListMembership == NetworkView::kInSynchronisedList)
        return;
    RemoveView(view, false);
    m_SynchronisedViews.push_back(&view);
    view.m_ListMembership = NetworkView::kInSynchronisedList;
}

void NetworkManager::AddToOtherViews(NetworkView& view)
{
    if (view.m_ListMembership == NetworkView::kInOtherList)
        return;
    RemoveView(view, false);
    m_OtherViews.push_back(&view);
    view.m_ListMembership = NetworkView::kInOtherList;
}

void NetworkManager::AddToAllViews(NetworkView& view)
{
    if (view.m_InAllViews)
        return;
    m_AllViews.push_back(&view);
    view.m_InAllViews = true;
}

// With all false the view leaves just its synchronised or other list, which is how the AddTo
// methods move it; with all true it also leaves m_AllViews.
void NetworkManager::RemoveView(NetworkView& view, bool all)
{
    if (view.m_ListMembership == NetworkView::kInSynchronisedList)
        UnlinkView(m_SynchronisedViews, &view);
    else if (view.m_ListMembership == NetworkView::kInOtherList)
        UnlinkView(m_OtherViews, &view);
    view.m_ListMembership = NetworkView::kInNoList;
    if (all && view.m_InAllViews)
    {
        UnlinkView(m_AllViews, &view);
        view.m_InAllViews = false;
    }
}

// Searches the synchronised views, then the others. A miss is logged whatever the debug level and
// returns null, which callers have to handle.
NetworkView* NetworkManager::FindViewByID(const NetworkViewID& viewID)
{
    for (std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_OtherViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == viewID)
                return view;
    AlwaysError("View ID %s not found during lookup. Strange behaviour may occur",
                viewID.ToString().c_str());
    return nullptr;
}

// Keeps a scene view's ID if it has the scene type, is not 0 and is held by no other listed view;
// otherwise it returns a new one and leaves assigning it to the caller.
NetworkViewID NetworkManager::FixSceneViewID(NetworkView& view, const NetworkViewID& viewID)
{
    bool valid = viewID.type == NetworkViewID::kSceneID && viewID.id != 0;
    for (std::vector<NetworkView*>* list : {&m_SynchronisedViews, &m_OtherViews})
        for (NetworkView* other : *list)
            if (valid && other != &view && other->GetViewID() == viewID)
                valid = false;
    if (valid)
        return viewID;
    AlwaysLog("Fixing invalid scene view ID %s", viewID.ToString().c_str());
    // One above the highest scene ID among all views, including those in neither of the two lists:
    // with 3 and 7 in use the result is 8, with none it is 1, so 0 stays invalid.
    uint32_t highest = 0;
    for (NetworkView* other : m_AllViews)
        if (other->GetViewID().type == NetworkViewID::kSceneID && other->GetViewID().id > highest)
            highest = other->GetViewID().id;
    return NetworkViewID::Scene(highest + 1, 0);
}

int NetworkManager::GetViewIDOwner(const NetworkViewID& viewID) const
{
    return m_Allocator.FindOwner(viewID);
}

// Compares with this peer's player ID, which is 0 on the server and -1 while disconnected.
bool NetworkManager::IsViewIDMine(const NetworkViewID& viewID) const
{
    return GetViewIDOwner(viewID) == m_PlayerID;
}

void NetworkManager::ChangeFacilitator(const netkit::SystemAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, kNetworkChannel,
                            kNetworkDisconnectPriority);
    // Remembered before it is overwritten, so that Disconnection can recognise the old
    // facilitator's notice on a server and ignore it.
    m_PreviousFacilitator = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->IsConnected(m_PreviousFacilitator) &&
        !m_Peer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0,
                         kConnectAttempts, kConnectIntervalMs))
        AlwaysError("Internal problem connecting to new facilitator address");
}

#undef AlwaysError
#undef AlwaysLog
