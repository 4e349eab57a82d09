#pragma once
// The networking kit: a peer over one UDP socket with its own framing,
// acknowledgements and resends, remote calls by name, and the plug-ins that the
// engine attaches to a peer (NAT punch-through, the lightweight database client,
// NAT type detection). Each peer runs one network thread; its owner calls it
// from one thread (the engine's main thread). Only IPv4 is spoken.
//
// A packet's first byte is its message identifier; the kit's own identifiers
// are below 127 (KitMessageIdentifier), the rest belong to the user.

#include <cstdint>
#include <string>
#include <vector>

#include "Kits/NetworkKit/BitStream.h"

namespace netkit
{
enum KitMessageIdentifier : uint8_t
{
    kIdInternal = 1,
    kIdRemoteCall = 11,
    kIdConnectionRequestAccepted = 14,
    kIdConnectionAttemptFailed = 15,
    kIdAlreadyConnected = 16,
    kIdNewIncomingConnection = 17,
    kIdNoFreeIncomingConnections = 18,
    kIdDisconnectionNotification = 19,
    kIdConnectionLost = 20,
    kIdPublicKeyMismatch = 21,
    kIdConnectionBanned = 22,
    kIdInvalidPassword = 23,
    kIdModifiedPacket = 26,
    kIdTimestamp = 27,
    kIdPong = 28,
    // Facilitator → client: open a path to the peer that follows.
    kIdNatConnectAt = 67,
    // Client → facilitator: open a path to a GUID.
    kIdNatPunchthroughRequest = 68,
    kIdNatTargetNotConnected = 69,
    kIdNatTargetUnresponsive = 71,
    kIdNatPunchthroughFailed = 73,
    kIdNatPunchthroughSucceeded = 74,
    kIdDatabaseQueryRequest = 75,
    kIdDatabaseUpdateRow = 76,
    kIdDatabaseRemoveRow = 77,
    kIdDatabaseQueryReply = 78,
    kIdDatabaseUnknownTable = 79,
    kIdDatabaseIncorrectPassword = 80,
    // Client → tester: which NAT stands in front of me?
    kIdNatTypeDetectionRequest = 107,
    kIdNatTypeDetectionResult = 108,
    kIdUserPacketEnum = 127,
};

enum PacketPriority : uint8_t
{
    kImmediatePriority = 0,
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability : uint8_t
{
    kUnreliable = 0,
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
};

constexpr uint32_t kOrderingChannels = 32;

// The kit clock: milliseconds of the monotonic clock.
uint64_t GetTimeMS();

struct SystemAddress
{
    // The IPv4 address in network byte order (as in in_addr), and the port.
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    bool operator==(const SystemAddress& o) const
    {
        return binaryAddress == o.binaryAddress && port == o.port;
    }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    bool operator<(const SystemAddress& o) const
    {
        return binaryAddress != o.binaryAddress ? binaryAddress < o.binaryAddress : port < o.port;
    }
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    // "a.b.c.d|port" with the port, "a.b.c.d" without.
    std::string ToString(bool withPort = true, char separator = '|') const;
    // A dotted IPv4 text, optionally followed by the separator and a port; false
    // (nothing changed) for anything else.
    bool FromString(const char* text, char separator = '|');
};
extern const SystemAddress kUnassignedSystemAddress;

struct Guid
{
    uint64_t g = ~uint64_t(0);
    bool operator==(const Guid& o) const { return g == o.g; }
    bool operator!=(const Guid& o) const { return g != o.g; }
    std::string ToString() const;
    bool FromString(const char* text);
};
extern const Guid kUnassignedGuid;

struct Packet
{
    SystemAddress systemAddress;
    Guid guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

struct SocketDescriptor
{
    uint16_t port = 0;
    // Dotted IPv4 address to bind to; empty: every interface.
    char hostAddress[32] = {};
};

class Peer;

// What a function registered for remote calls by name receives.
struct RemoteCallParameters
{
    const uint8_t* input;
    uint32_t numberOfBitsOfData;
    SystemAddress sender;
    // The sender's time stamp in this peer's clock; 0 for a call without one.
    uint64_t remoteTimestamp;
    const char* functionName;
    Peer* recipient;
};
using RemoteCallFunction = void (*)(RemoteCallParameters* parameters);

// Something attached to a peer that sees every packet first and is updated in
// each receive.
class Plugin
{
public:
    virtual ~Plugin() = default;
    virtual void OnAttach(Peer* peer) { m_Peer = peer; }
    virtual void OnDetach() { m_Peer = nullptr; }
    virtual void Update() {}
    // True when the plug-in took the packet (the peer then frees it).
    virtual bool OnReceive(Packet*) { return false; }
    Peer* GetPeer() const { return m_Peer; }

protected:
    Peer* m_Peer = nullptr;
};

class PeerImpl;

class Peer
{
public:
    static Peer* Create();
    static void Destroy(Peer* peer);

    // Opens the socket of the first descriptor and starts the network thread.
    // False when already started, when no descriptor is given or the socket
    // cannot be bound.
    bool Startup(uint16_t maxConnections, int threadSleepMs, const SocketDescriptor* descriptors,
                 unsigned descriptorCount);
    // Security is never on: nothing is encrypted.
    void DisableSecurity() {}
    void SetIncomingPassword(const char* password, int length);
    // Copies up to *length bytes; *length becomes the password's length.
    void GetIncomingPassword(char* password, int* length) const;
    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumIncomingConnections() const;
    uint16_t NumberOfConnections() const;
    uint16_t GetMaximumNumberOfPeers() const;

    // Starts a connection attempt; the outcome arrives as a packet (14, 15, 16,
    // 18, 22, 23). False when not started, when the host does not resolve or an
    // attempt or connection to that address already exists.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 unsigned attempts = 12, unsigned intervalMs = 500);
    // Sends disconnection notices, waits up to blockMs for them to be
    // acknowledged, then stops the thread and closes the socket.
    void Shutdown(unsigned blockMs, uint8_t channel = 0, PacketPriority priority = kLowPriority);
    bool IsActive() const;
    bool IsConnected(const SystemAddress& address, bool includeInProgress = false,
                     bool includeDisconnecting = false) const;
    void CloseConnection(const SystemAddress& address, bool sendNotice, uint8_t channel = 0,
                         PacketPriority priority = kLowPriority);
    // The address the socket is bound to (loopback when bound to every interface).
    SystemAddress GetInternalID() const;
    Guid GetGuid() const;
    SystemAddress GetSystemAddressFromGuid(Guid guid) const;
    // Pings every connected system every 5 seconds (else only when idle).
    void SetOccasionalPing(bool on);
    int GetAveragePing(const SystemAddress& address) const;
    // An unconnected ping; a system that answers comes back as a pong (28)
    // carrying the 64-bit send time in this peer's clock.
    bool Ping(const char* host, uint16_t port);
    // Connected systems that are silent for this long are lost (20).
    void SetTimeoutTime(uint32_t ms);
    void AddToBanList(const char* dottedAddress);
    // This peer's clock: the kit clock plus a test offset.
    uint64_t GetTime() const;

    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
              uint8_t channel, const SystemAddress& address, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority,
              PacketReliability reliability, uint8_t channel, const SystemAddress& address,
              bool broadcast);
    // The next packet (null: none), running remote calls by name itself.
    Packet* Receive();
    // The next packet, remote calls included.
    Packet* ReceiveIgnoreRemoteCalls();
    void DeallocatePacket(Packet* packet);
    // Blocks until a packet waits (true) or the time is up, for hosts that
    // have nothing to do in between (servers, tests).
    bool WaitForIncoming(unsigned timeoutMs);
    // Puts a packet made by a plug-in at the end of the incoming queue.
    void PushPacket(const uint8_t* data, uint32_t length, const SystemAddress& from, Guid guid);

    void RegisterRemoteCall(const char* name, RemoteCallFunction function);
    void UnregisterRemoteCall(const char* name);
    // Calls `name` on the destination with `bits` bits of data; with a
    // timestamp the call carries this peer's time; a relay header goes before
    // the whole call message.
    bool CallRemote(const char* name, const uint8_t* data, uint32_t bits, PacketPriority priority,
                    PacketReliability reliability, uint8_t channel, const SystemAddress& address,
                    bool broadcast, bool timestamp, const BitStream* relayHeader = nullptr);
    // Runs the call that a received call message (identifier 11, or 27, the
    // time and 11) holds; false when it is malformed or names no function.
    bool DispatchRemoteCall(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    void AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);

    // Test hooks: drop and hold back (reorder) outgoing datagrams with the
    // given probabilities; shift this peer's clock.
    void SetDatagramFaults(float dropChance, float reorderChance, uint32_t seed);
    void SetClockOffsetForTests(int64_t ms);

    // Used by the NAT punch-through client: a punch datagram to an address, and
    // whether one came from it.
    void SendPunch(const SystemAddress& address);
    bool WasPunchedBy(const SystemAddress& address) const;

    // Feeds one datagram as if it came from `from` (fuzzing and tests).
    void InjectDatagram(const uint8_t* data, uint32_t length, const SystemAddress& from);

private:
    Peer();
    ~Peer();
    PeerImpl* m_Impl;
};

// Remote-call names and other texts in calls: our own encoding, a 16-bit
// big-endian byte count then the bytes. Language 0 is the only one.
namespace StringCompressor
{
void EncodeString(const char* text, uint32_t maxBytes, BitStream& out, int languageId = 0);
// Writes at most maxChars - 1 bytes and a terminating zero; false when the
// stream holds no whole string (output empty).
bool DecodeString(char* output, uint32_t maxChars, BitStream& in, int languageId = 0);
}  // namespace StringCompressor

// Opens paths through NATs with the help of a facilitator: the facilitator
// sends both sides 67 (the other side's GUID, address and whether this side
// started); each then punches the other's address; a punch heard gives 74
// (byte 1: 1 for the side that started), none within two seconds 73.
class NatPunchthroughClient : public Plugin
{
public:
    bool OpenNAT(Guid target, const SystemAddress& facilitator);
    void Update() override;
    bool OnReceive(Packet* packet) override;
    void OnDetach() override;

private:
    struct Attempt
    {
        Guid guid;
        SystemAddress address;
        bool initiator;
        uint64_t deadline;
        uint64_t nextPunch;
    };
    static constexpr int kMaxAttempts = 8;
    Attempt m_Attempts[kMaxAttempts];
    int m_AttemptCount = 0;
};

// A cell of the lightweight database.
enum DatabaseCellType : uint8_t
{
    kCellNumeric = 0,
    kCellString = 1,
    kCellBinary = 2,
    kCellPointer = 3,
};

struct DatabaseCell
{
    bool isEmpty = true;
    DatabaseCellType type = kCellNumeric;
    double number = 0.0;
    std::string bytes;  // text or binary data
};

struct DatabaseColumn
{
    std::string name;
    DatabaseCellType type = kCellNumeric;
};

struct DatabaseRow
{
    uint32_t rowId = 0;
    std::vector<DatabaseCell> cells;  // one per column
};

// A table as a reply (78) carries it after the identifier.
class DatabaseTable
{
public:
    void AddColumn(const char* name, DatabaseCellType type);
    // A new row with every cell empty.
    DatabaseRow& AddRow(uint32_t rowId);
    uint32_t ColumnCount() const { return uint32_t(m_Columns.size()); }
    uint32_t RowCount() const { return uint32_t(m_Rows.size()); }
    const DatabaseColumn& Column(uint32_t index) const { return m_Columns[index]; }
    DatabaseRow& Row(uint32_t index) { return m_Rows[index]; }
    const DatabaseRow& Row(uint32_t index) const { return m_Rows[index]; }

    void Serialize(BitStream& out) const;
    // False (and the table emptied) when the stream holds no whole table.
    bool Deserialize(BitStream& in);
    void Clear();

private:
    std::vector<DatabaseColumn> m_Columns;
    std::vector<DatabaseRow> m_Rows;
};

// A cell of a row update: its column's name, type and value.
struct DatabaseUpdateCell
{
    const char* columnName;
    DatabaseCell cell;
};

// Sends the database requests to a server (a master server here).
class LightweightDatabaseClient : public Plugin
{
public:
    void QueryTable(const char* tableName, const char* password, const char** columnSubset,
                    uint8_t columnCount, const uint32_t* rowIds, uint32_t rowIdCount,
                    const SystemAddress& address, bool broadcast);
    // Update mode 1: the row's cells are replaced by these.
    void UpdateRow(const char* tableName, const char* password, uint8_t updateMode, bool hasRowId,
                   uint32_t rowId, const DatabaseUpdateCell* cells, uint8_t cellCount,
                   const SystemAddress& address, bool broadcast);
    void RemoveRow(const char* tableName, const char* password, uint32_t rowId,
                   const SystemAddress& address, bool broadcast);
};

// Asks a NAT type detection server which NAT stands in front of this peer; the
// answer is a packet 108 whose byte 1 is the NAT type.
class NatTypeDetectionClient : public Plugin
{
public:
    void DetectNATType(const SystemAddress& server);
};
}  // namespace netkit
