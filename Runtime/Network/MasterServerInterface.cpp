/*
 * Plays two roles towards a master server: it publishes this game's row and fetches lists of other
 * hosts. Publishing goes through the NetworkManager's peer and queries through m_Peer, while both
 * use m_MasterServerAddress and m_GameType. When the needed connection is missing, the call starts
 * one, sets m_RegistrationPending or m_QueryPending and returns; HandlePacket resumes the work
 * from the stored members once the connection is accepted. NetworkUpdate refreshes a published
 * row, closes an idle query peer and drains m_Peer. It does not receive from the manager's peer,
 * so packets arriving there have to be passed to HandlePacket.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"

TAVIX_IMPLEMENT_CLASS(MasterServerInterface);

namespace
{
constexpr double kQueryPeerLifetime = 20.0;
constexpr double kPublishSpacing = 2.0;
constexpr const char* kDefaultMasterServerHost = "masterserver.tavix.invalid";
// The order matters: these names, kColumnTypes, m_Columns and the cells built in UpdateHostColumns
// are matched by index, so an added or moved column has to change in all of them.
constexpr const char* kColumnNames[8] = {
    "NAT",  "Game name", "Connected players", "Player limit", "Password protected", "IP address",
    "Port", "Comment"};
constexpr netkit::DatabaseCellType kColumnTypes[8] = {
    netkit::kCellNumeric, netkit::kCellString, netkit::kCellNumeric, netkit::kCellNumeric,
    netkit::kCellNumeric, netkit::kCellBinary, netkit::kCellNumeric, netkit::kCellString};

NetworkManager* Manager()
{
    return GetNetworkManagerPtr();
}

void AlwaysMasterError(const char* text)
{
    ErrorString(text);
}

bool SameCell(const netkit::DatabaseCell& a, const netkit::DatabaseCell& b)
{
    return a.isEmpty == b.isEmpty && a.type == b.type && a.number == b.number && a.bytes == b.bytes;
}

netkit::DatabaseCell NumberCell(double value)
{
    netkit::DatabaseCell cell;
    cell.isEmpty = false;
    cell.type = netkit::kCellNumeric;
    cell.number = value;
    return cell;
}

netkit::DatabaseCell BytesCell(netkit::DatabaseCellType type, std::string bytes)
{
    netkit::DatabaseCell cell;
    cell.isEmpty = false;
    cell.type = type;
    cell.bytes = std::move(bytes);
    return cell;
}

bool HoldsText(const netkit::DatabaseRow& row, size_t index)
{
    return index < row.cells.size() && !row.cells[index].isEmpty &&
           row.cells[index].type == netkit::kCellString;
}

// A missing or empty cell reads as 0, so a caller that needs a real value has to refuse 0, as
// ReadHostList does for the port. The cell's type is not looked at.
double Number(const netkit::DatabaseRow& row, size_t index)
{
    return index < row.cells.size() && !row.cells[index].isEmpty ? row.cells[index].number : 0.0;
}

// A received number as a whole one: truncated, past the int range its nearer
// end, NaN 0 (the plain conversion is undefined for both).
int32_t WholeNumber(const netkit::DatabaseRow& row, size_t index)
{
    const double number = Number(row, index);
    if (std::isnan(number))
        return 0;
    // Clamping comes before the cast: 3e9 gives 2147483647, and -2.7 gives -2.
    return int32_t(std::clamp(number, double(INT32_MIN), double(INT32_MAX)));
}
}  // namespace

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetManagerFromContext(kMasterServerInterfaceSlot));
}

MasterServerInterface::MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_HostName(kDefaultMasterServerHost)
{
    m_Peer = netkit::Peer::Create();
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerAddress.port = kMasterServerDefaultPort;
    for (int i = 0; i < 8; ++i)
    {
        m_Columns[i].name = kColumnNames[i];
        m_Columns[i].cell.type = kColumnTypes[i];
    }
    m_LastQueryTime = NetworkRealTime();
}

MasterServerInterface::~MasterServerInterface() = default;

void MasterServerInterface::CleanupBeforeDestroy()
{
    // The registration client is detached before it is deleted, and the query client before m_Peer
    // is destroyed, so that neither peer is left with a plugin that is gone. Once m_Peer is null,
    // NetworkUpdate returns at once.
    if (m_RegistrationClient != nullptr && m_RegistrationPeer != nullptr)
        m_RegistrationPeer->DetachPlugin(m_RegistrationClient);
    delete m_RegistrationClient;
    m_RegistrationClient = nullptr;
    if (m_Peer != nullptr)
    {
        m_Peer->DetachPlugin(&m_QueryClient);
        netkit::Peer::Destroy(m_Peer);
        m_Peer = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void MasterServerInterface::ResolveAddress()
{
    ResolveAddressOnce(m_MasterServerAddress, m_HostName.c_str(),
                       "Cannot resolve master server address, you must be connected to the "
                       "internet before using it or set the address to something accessible to "
                       "you.");
}

void MasterServerInterface::ConnectOwnPeer()
{
    ResolveAddress();
    if (!m_Peer->IsActive())
    {
        netkit::SocketDescriptor descriptor;
        if (!m_Peer->Startup(1, 30, &descriptor, 1))
            BroadcastMessageWithInt(kOnFailedToConnectToMasterServer, -2);
    }
    // Detaching first keeps the query client from being attached twice when an earlier call has
    // already attached it.
    m_Peer->DetachPlugin(&m_QueryClient);
    m_Peer->AttachPlugin(&m_QueryClient);
    if (!m_Peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port,
                         nullptr, 0))
    {
        // With the connection slots used up, the failure is only logged. Other refusals also
        // broadcast -3, which listeners can tell from -2 for a peer that did not start and -5 from
        // the registration side.
        if (m_Peer->NumberOfConnections() >= m_Peer->GetMaximumNumberOfPeers())
            AlwaysMasterError("Internal error while connecting to master server. Too many "
                              "connected peers.");
        else
        {
            AlwaysMasterError("Internal error while attempting to connect to master server.");
            BroadcastMessageWithInt(kOnFailedToConnectToMasterServer, -3);
        }
    }
}

// Returns true only when the manager's peer is already connected to the master. Otherwise it
// begins connecting, sets m_RegistrationPending and returns false, and the caller has to stop
// there: the accepted connection leads HandlePacket to PublishHost, which sends the row. The
// manager must exist; both callers check that first.
bool MasterServerInterface::EnsureRegistrationConnection()
{
    ResolveAddress();
    netkit::Peer* peer = Manager()->GetPeer();
    if (peer->IsActive() && peer->IsConnected(m_MasterServerAddress))
        return true;
    if (!peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port,
                       nullptr, 0))
    {
        AlwaysMasterError("Internal error while attempting to connect to master server\n");
        BroadcastMessageWithInt(kOnFailedToConnectToMasterServer, -5);
    }
    NetworkLogFormat(1, false, "Attempting to connect to master server at %s:%d",
                     m_MasterServerAddress.ToString(false).c_str(),
                     int(m_MasterServerAddress.port));
    m_RegistrationPending = true;
    return false;
}

// Sends the cached m_Columns as they are, so UpdateHostColumns has to run first. The column names
// are pointers into m_Columns, not copies. m_RowID is -1 until the master has sent an identifier,
// and withRowID has to be false for as long.
void MasterServerInterface::SendRowUpdate(bool withRowID)
{
    netkit::DatabaseUpdateCell cells[8];
    for (int i = 0; i < 8; ++i)
    {
        cells[i].columnName = m_Columns[i].name.c_str();
        cells[i].cell = m_Columns[i].cell;
    }
    if (m_RegistrationClient != nullptr)
        m_RegistrationClient->UpdateRow(m_GameType.c_str(), nullptr, 1, withRowID,
                                        uint32_t(m_RowID), cells, 8, m_MasterServerAddress, false);
}

void MasterServerInterface::PublishHost(const EngineString& gameType, const EngineString& gameName,
                                        const EngineString& comment)
{
    const double now = NetworkRealTime();
    // Calls made while a connection is pending, or within 2 seconds of the last update, are
    // dropped without an event. After an update at 100.0, a call at 101.5 is ignored and one at
    // 102.0 goes on.
    if (m_RegistrationPending || now - m_LastUpdateTime < kPublishSpacing)
        return;
    NetworkManager* manager = Manager();
    if (gameType.empty())
    {
        AlwaysMasterError("Empty game type given during host registration, aborting");
        BroadcastMessageWithInt(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        AlwaysMasterError("Empty game name given during host registration, aborting");
        BroadcastMessageWithInt(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    if (manager == nullptr || manager->GetOwnPort() == 0)
    {
        AlwaysMasterError("It's not possible to register a host until it is running.");
        BroadcastMessageWithInt(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored before the connection check, because HandlePacket and SendHostUpdate send the row
    // from these members later.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (m_RegistrationClient == nullptr)
        m_RegistrationClient = new netkit::LightweightDatabaseClient();
    // The client follows the manager's peer: it is attached again when that peer has changed or
    // when WithdrawHost has cleared m_RegistrationPeer. With the same peer this is skipped, so the
    // client is not attached twice.
    if (m_RegistrationPeer != manager->GetPeer())
    {
        if (m_RegistrationPeer != nullptr)
            m_RegistrationPeer->DetachPlugin(m_RegistrationClient);
        m_RegistrationPeer = manager->GetPeer();
        m_RegistrationPeer->AttachPlugin(m_RegistrationClient);
    }
    if (!EnsureRegistrationConnection())
        return;
    // The result is not used: a publish sends the row even when no column has changed, unlike
    // SendHostUpdate.
    UpdateHostColumns(gameName, comment);
    m_LastUpdateTime = now;
    SendRowUpdate(false);
    NetworkLogFormat(2, false,
                     "Sent host registration to master server, registering a %sNAT assisted game "
                     "as\n \"%s\", %d, %d, %s, \"%s\"",
                     manager->IsUsingNAT() ? "" : "non-", gameName.c_str(),
                     int(m_Columns[2].cell.number), int(m_Columns[3].cell.number),
                     m_Columns[4].cell.number != 0 ? "password protected"
                                                   : "not password protected",
                     comment.c_str());
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (Manager() == nullptr || !EnsureRegistrationConnection())
        return;
    // An unchanged row is not sent and m_LastUpdateTime stays as it was, so the interval remains
    // expired and NetworkUpdate leads here again on its next call. With an interval of 10 and an
    // update at 100, a player who joins at 130 is reported on the next call.
    if (!UpdateHostColumns(m_GameName, m_Comment))
        return;
    m_LastUpdateTime = NetworkRealTime();
    if (m_RowID == -1)
    {
        SendRowUpdate(false);
        NetworkLogFormat(1, false, "Sent new host update to master server");
    }
    else
    {
        SendRowUpdate(true);
        NetworkLogFormat(1, false, "Sent host update to master server with identifier %d", m_RowID);
    }
    m_Registered = true;
}

// Gathers the row from the manager, copies it to m_Columns if it has to be sent, and returns
// whether it does. An empty name, an empty comment or no interface address counts as a change, so
// such a row goes out again at each interval. Callers make sure that the manager exists.
bool MasterServerInterface::UpdateHostColumns(const EngineString& gameName,
                                              const EngineString& comment)
{
    NetworkManager& manager = *Manager();
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength] = {};
    const int count = GetIPv4InterfaceAddresses(addresses);
    std::string addressBytes;
    if (count == 0)
        AlwaysMasterError("Could not retrieve internal IP address. Host registration failed.");
    else
        addressBytes.assign(&addresses[0][0], size_t(count) * kInterfaceAddressLength);
    // A host that isn't dedicated counts as a player itself: 3 connected players with 8
    // connections are published as 4 of 9, and by a dedicated server as 3 of 8.
    const int own = m_DedicatedServer ? 0 : 1;
    netkit::DatabaseCell wanted[8] = {
        NumberCell(manager.IsUsingNAT() ? 1 : 0),
        BytesCell(netkit::kCellString, gameName.c_str()),
        NumberCell(manager.GetPlayerCount() + own),
        NumberCell(manager.GetMaxConnections() + own),
        NumberCell(manager.HasPeerPassword() ? 1 : 0),
        BytesCell(netkit::kCellBinary, addressBytes),
        NumberCell(manager.GetOwnPort()),
        BytesCell(netkit::kCellString, comment.c_str()),
    };
    if (count == 0)
        wanted[5] = netkit::DatabaseCell{true, netkit::kCellBinary, 0.0, {}};
    bool changed = gameName.empty() || comment.empty() || count == 0;
    for (int i = 0; i < 8 && !changed; ++i)
        changed = !SameCell(m_Columns[i].cell, wanted[i]);
    if (!changed)
        return false;
    for (int i = 0; i < 8; ++i)
        m_Columns[i].cell = wanted[i];
    return true;
}

// Takes the row off the master if the connection still stands, then forgets the registration
// locally in any case. The client object is kept; clearing m_RegistrationPeer makes the next
// PublishHost attach it again.
void MasterServerInterface::WithdrawHost()
{
    if (NetworkManager* manager = Manager())
    {
        netkit::Peer* peer = manager->GetPeer();
        // RemoveRow goes through the client, so the client has to be attached to this very peer,
        // and the call has to come before the detach below.
        if (peer->IsConnected(m_MasterServerAddress) && m_RegistrationClient != nullptr &&
            m_RegistrationPeer == peer)
            m_RegistrationClient->RemoveRow(m_GameType.c_str(), nullptr, uint32_t(m_RowID),
                                            m_MasterServerAddress, false);
        if (manager->IsServer() && m_RegistrationClient != nullptr && m_RegistrationPeer != nullptr)
        {
            m_RegistrationPeer->DetachPlugin(m_RegistrationClient);
            m_RegistrationPeer = nullptr;
        }
    }
    m_RowID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::QueryHostList(const EngineString& gameType)
{
    // Taken before the early returns, so that repeated calls keep the peer from being closed as
    // idle even while a query waits.
    m_LastQueryTime = NetworkRealTime();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        AlwaysMasterError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveAddress();
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
        m_QueryClient.QueryTable(m_GameType.c_str(), nullptr, nullptr, 0, nullptr, 0,
                                 m_MasterServerAddress, false);
    else
    {
        ConnectOwnPeer();
        m_QueryPending = true;
    }
}

void MasterServerInterface::CloseQueryConnection()
{
    m_Peer->Shutdown(200, kNetworkChannel, kNetworkDisconnectPriority);
    m_Peer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::NetworkUpdate()
{
    if (m_Peer == nullptr)
        return;
    const double now = NetworkRealTime();
    // Runs before the activity test below, since the row is sent through the manager's peer and
    // m_Peer may be idle. Names shorter than two characters are not refreshed, and an interval of
    // 0 or less turns refreshing off.
    if (m_UpdateInterval > 0 && m_Registered && now - m_LastUpdateTime > m_UpdateInterval &&
        m_GameName.size() >= 2 && !m_RegistrationPending)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    // The peer is closed only with no host published and no registration pending, and more than 20
    // seconds after the last query: one asked at 100 keeps it open until 120.
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > kQueryPeerLifetime)
        m_Peer->Shutdown(50, kNetworkChannel, kNetworkDisconnectPriority);
    while (netkit::Packet* packet = m_Peer->Receive())
    {
        HandlePacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

// Returns the object to an unconnected state while keeping m_Peer and the host name. The address
// goes back to the constructor's values, which also drops a master reached by redirect, and row -1
// makes the next update a new row.
void MasterServerInterface::NetworkShutdownHook()
{
    m_Peer->Shutdown(100, kNetworkChannel, kNetworkDisconnectPriority);
    m_HostList.clear();
    m_MasterServerAddress.binaryAddress = 0;
    m_MasterServerAddress.port = kMasterServerDefaultPort;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_RowID = -1;
    m_Registered = false;
    m_UpdateInterval = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::HandlePacket(const netkit::Packet& packet)
{
    if (packet.length == 0)
        return;
    const std::string from = packet.systemAddress.ToString();
    NetworkManager* manager = Manager();
    netkit::BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    switch (packet.data[0])
    {
        case netkit::kIdConnectionRequestAccepted:
            NetworkLogFormat(1, false, "Connected to master server at %s", from.c_str());
            if (m_RegistrationPending)
            {
                // The flag is cleared first because PublishHost returns at once while it is set,
                // and the last update time is moved far back so that the 2-second spacing can't
                // drop the call. The arguments are copies, since PublishHost writes the same
                // members while it still reads its parameters.
                m_RegistrationPending = false;
                m_LastUpdateTime = -1000.0;
                PublishHost(EngineString(m_GameType), EngineString(m_GameName),
                            EngineString(m_Comment));
            }
            if (m_QueryPending)
            {
                // Cleared first for the same reason: QueryHostList returns early while it is set.
                // It sets the flag again if m_Peer itself is not connected yet.
                m_QueryPending = false;
                QueryHostList(EngineString(m_GameType));
            }
            break;
        case netkit::kIdConnectionAttemptFailed:
            AlwaysMasterError(
                FormatString("Failed to connect to master server at %s", from.c_str()).c_str());
            BroadcastMessageWithInt(kOnFailedToConnectToMasterServer, 15);
            m_RegistrationPending = false;
            m_Registered = false;
            break;
        case netkit::kIdAlreadyConnected:
            NetworkErrorLevel("Already connected to the master server, the server probably hasn't "
                              "cleaned up because of an abrupt disconnection.");
            BroadcastMessageWithInt(kOnFailedToConnectToMasterServer, 16);
            m_QueryPending = false;
            break;
        case netkit::kIdDisconnectionNotification:
            NetworkLogFormat(1, false, "Disconnected from master server");
            BroadcastMessageWithInt(kOnDisconnectedFromMasterServer, 19);
            m_QueryPending = false;
            break;
        case netkit::kIdConnectionLost:
            if (manager != nullptr && manager->IsServer())
            {
                NetworkLogFormat(
                    1, false,
                    "Lost connection to master server, reconnecting and resending host "
                    "info");
                // SendHostUpdate finds the connection gone, starts a new one and sets
                // m_RegistrationPending again; the row goes out through PublishHost when the
                // master accepts.
                m_RegistrationPending = false;
                m_Registered = false;
                SendHostUpdate();
            }
            else
            {
                AlwaysMasterError("Connection with master server lost");
                BroadcastMessageWithInt(kOnDisconnectedFromMasterServer, 20);
                m_QueryPending = false;
            }
            break;
        case netkit::kIdConnectionBanned:
            AlwaysMasterError("Temporarily banned from the master server");
            BroadcastMessageWithInt(kOnFailedToConnectToMasterServer, 22);
            break;
        case netkit::kIdDatabaseQueryReply:
            NetworkLogFormat(1, false, "Incoming host list query response from master server.");
            ReadHostList(packet);
            BroadcastMessageWithInt(kOnMasterServerEvent, kHostListReceived);
            break;
        case netkit::kIdDatabaseUnknownTable:
            AlwaysMasterError("Unkown game type");
            break;
        case netkit::kIdDatabaseIncorrectPassword:
            AlwaysMasterError("Incorrect master server password");
            break;
        case NetMsgMasterRowId:
        {
            uint32_t rowID = 0;
            if (!ReadMasterRowId(in, rowID))
                break;
            NetworkLogFormat(1, false, "Received identifier %u from master server", rowID);
            BroadcastMessageWithInt(kOnMasterServerEvent, kRegistrationSucceeded);
            m_RowID = int32_t(rowID);
            break;
        }
        case NetMsgMasterRedirect:
        {
            netkit::SystemAddress master;
            netkit::SystemAddress facilitator;
            if (!ReadMasterRedirect(in, master, facilitator))
                break;
            // Kept before the overwrite, since the manager and CloseConnection both need the old
            // address.
            const netkit::SystemAddress replaced = m_MasterServerAddress;
            if (manager != nullptr)
            {
                manager->ChangeFacilitator(facilitator);
                manager->SetReplacedMasterServerAddress(replaced);
            }
            m_MasterServerAddress = master;
            m_RegistrationPending = false;
            m_Registered = false;
            if (manager != nullptr && manager->IsServer())
            {
                manager->GetPeer()->CloseConnection(replaced, true, kNetworkChannel,
                                                    kNetworkDisconnectPriority);
                NetworkLogFormat(1, false, "Redirecting master server host updates to %s",
                                 master.ToString().c_str());
                NetworkLogFormat(1, false, "Changing facilitator location to %s",
                                 facilitator.ToString().c_str());
                // The new master server has no row yet: the update is sent whole.
                for (HostColumnUpdate& column : m_Columns)
                    column.cell.isEmpty = true;
                SendHostUpdate();
            }
            else
            {
                NetworkLogFormat(1, false, "Redirecting master server host list queries to %s",
                                 master.ToString().c_str());
                NetworkLogFormat(1, false, "Changing facilitator location to %s",
                                 facilitator.ToString().c_str());
                // Closing the peer sends QueryHostList down its connecting branch, so the query is
                // repeated at the new address.
                m_Peer->Shutdown(200);
                m_Peer->DetachPlugin(&m_QueryClient);
                QueryHostList(EngineString(m_GameType));
            }
            break;
        }
        case NetMsgMasterText:
        {
            EngineString text;
            if (ReadMasterText(in, text) && !text.empty())
                LogString(FormatString("Message from master server: %s", text.c_str()).c_str());
            break;
        }
        default:
            NetworkErrorLevel(FormatString("Unknown message from master server (%s) %d",
                                           from.c_str(), int(packet.data[0]))
                                  .c_str());
            break;
    }
}

// Rebuilds m_HostList from a reply. The old list goes first, so a table that can't be read leaves
// it empty, and HandlePacket announces the list either way. A malformed row is skipped with an
// error and the others are kept.
void MasterServerInterface::ReadHostList(const netkit::Packet& packet)
{
    m_HostList.clear();
    netkit::BitStream in(packet.data, packet.length);
    in.IgnoreBits(8);
    netkit::DatabaseTable table;
    if (!table.Deserialize(in))
        return;
    for (uint32_t r = 0; r < table.RowCount(); ++r)
    {
        const netkit::DatabaseRow& row = table.Row(r);
        const bool addressCell =
            row.cells.size() > 9 && !row.cells[9].isEmpty && !row.cells[9].bytes.empty();
        // Up to the port, a cell sits four places after its index in m_Columns: the name, 1, is at
        // 5, the addresses, 5, at 9 and the port, 6, at 10. Cell 11 is an extra text, so the
        // comment is at 12. Name, addresses, port and comment are required; the numbers in 4, 6, 7
        // and 8 fall back to 0.
        if (!HoldsText(row, 5) || !addressCell || Number(row, 10) == 0 || !HoldsText(row, 12))
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostEntry entry;
        entry.useNat = WholeNumber(row, 4);
        entry.gameType = m_GameType;
        entry.gameName = row.cells[5].bytes.c_str();
        entry.connectedPlayers = WholeNumber(row, 6);
        entry.playerLimit = WholeNumber(row, 7);
        entry.passwordProtected = Number(row, 8) != 0;
        entry.port = WholeNumber(row, 10);
        if (HoldsText(row, 11))
            entry.extraText = row.cells[11].bytes.c_str();
        entry.comment = row.cells[12].bytes.c_str();
        const std::string& bytes = row.cells[9].bytes;
        // A length that isn't a whole number of slots gives an entry without addresses, which is
        // still listed.
        if (bytes.size() % kInterfaceAddressLength != 0)
            ErrorString(FormatString("Malformed data inside IP information packet. Size was %f",
                                     double(bytes.size()))
                            .c_str());
        else
            for (size_t slot = 0; slot < bytes.size() / kInterfaceAddressLength; ++slot)
            {
                const char* start = bytes.data() + slot * kInterfaceAddressLength;
                // An empty slot ends the list, so slots after it are not read.
                if (start[0] == 0)
                    break;
                // strnlen stops at the slot's end, as an address that fills its slot has no
                // terminator.
                entry.addresses.push_back(
                    EngineString(start, strnlen(start, kInterfaceAddressLength)));
            }
        m_HostList.push_back(std::move(entry));
    }
}
