#pragma once
// The peer's inner working: datagram kinds, connections and their reliability
// state. Only the kit's sources include this.

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/NetworkKit.h"

namespace netkit
{
// First byte of every datagram.
enum DatagramKind : uint8_t
{
    kDgConnectRequest = 0xA1,  // guid u64, time u64, password length u8, password
    kDgConnectAccept = 0xA2,   // guid u64, echoed time u64, time u64
    kDgConnectRefused = 0xA3,  // the kit identifier of the reason
    kDgConnectConfirm = 0xA4,  // time u64
    kDgData = 0xA5,  // checksum u32, flags u8, channel u8, [seq u32], [index u32], payload
    kDgAck = 0xA6,   // count u16, count × seq u32
    kDgPing = 0xA7,  // time u64
    kDgPong = 0xA8,  // echoed time u64, time u64
    kDgUnconnectedPing = 0xA9,  // time u64
    kDgUnconnectedPong = 0xAA,  // echoed time u64
    kDgPunch = 0xAB,
    kDgPunchReply = 0xAC,
};

// Flags of a data datagram: the reliability in the low bits, and whether the
// payload is the kit's own (a disconnection notice).
constexpr uint8_t kDataReliabilityMask = 0x03;
constexpr uint8_t kDataInternal = 0x80;
// Acknowledgements ride along after the channel: count u8, count × seq u32.
constexpr uint8_t kDataAcks = 0x40;
// The payload is one piece of a longer message: message number u32, piece
// u16 and piece count u16 before it. Every piece carries a reliable number
// (whatever the message's reliability) and the message's index, if any.
constexpr uint8_t kDataSplit = 0x20;
// Acknowledgements wait for a datagram to ride on, or the next update, unless
// this many are pending.
constexpr size_t kAcksBeforeFlush = 64;
constexpr uint8_t kInternalDisconnect = 1;

constexpr uint32_t kMaxDatagram = 1472;
constexpr uint32_t kDataHeaderMax = 1 + 4 + 1 + 1 + 4 + 4;
constexpr uint32_t kMaxPayload = kMaxDatagram - kDataHeaderMax;
// Longer messages, up to kMaxMessage bytes, go in pieces.
constexpr uint32_t kMaxMessage = 65000;
constexpr uint32_t kSplitHeader = 4 + 2 + 2;
constexpr uint32_t kMaxPiece = kMaxPayload - kSplitHeader;
constexpr uint32_t kMaxPieces = (kMaxMessage + kMaxPiece - 1) / kMaxPiece;
// Bytes a connection may hold for its owner (messages held back or in pieces,
// packets not yet received) before it is dropped.
constexpr size_t kMaxHeldBytes = size_t(8) << 20;
// What each message held back or in pieces is counted for besides its bytes.
constexpr size_t kHeldEntryBytes = 128;
// Connection requests accepted but not yet confirmed take no slot: at most
// this many wait, each for this long (the oldest gives way to a new one).
constexpr size_t kMaxPendingRequests = 16;
constexpr uint64_t kPendingRequestMs = 2000;

struct PendingRequest
{
    Guid guid;
    int64_t remoteClockOffset = 0;
    uint64_t expires = 0;
};
// Reliable datagrams in flight per connection before sends wait.
constexpr uint32_t kSendWindow = 192;
// Datagrams taken from the socket per call, and the room for each.
constexpr unsigned kReceiveBatch = 8;
constexpr size_t kReceiveBufferSize = 65536;

struct OutgoingReliable
{
    std::vector<uint8_t> datagram;
    uint64_t sentAt;
    uint32_t sends;
};

struct QueuedSend
{
    std::vector<uint8_t> payload;  // a piece's with its split header
    uint8_t flags;
    uint8_t channel;
    uint16_t piece = 0;
    uint16_t pieces = 0;  // 0: a whole message
};

struct PartialMessage
{
    uint16_t received = 0;
    size_t held = 0;  // counted in the connection's held bytes
    std::vector<std::vector<uint8_t>> pieces;
};

struct Connection
{
    enum State
    {
        kConnecting,  // our attempt: requests go out until accepted
        kConnected,
        kDisconnecting,  // a notice went out; gone once acknowledged
    };
    State state = kConnecting;
    SystemAddress address;
    Guid guid;
    bool incoming = false;
    std::string password;
    unsigned attemptsLeft = 0;
    unsigned intervalMs = 0;
    uint64_t nextAttempt = 0;
    uint64_t disconnectDeadline = 0;

    int64_t remoteClockOffset = 0;  // remote clock minus ours
    uint64_t lastReceive = 0;
    uint64_t lastPing = 0;
    int averagePing = -1;

    uint32_t nextReliable = 0;
    std::map<uint32_t, OutgoingReliable> unacked;
    std::deque<QueuedSend> waiting[4];
    // The queue whose front goes on with a message in pieces, which goes out
    // whole before anything else, and that message's index.
    int splitQueue = -1;
    uint32_t splitIndex = 0;
    uint32_t nextSplit = 0;
    uint32_t nextOrderIndex[kOrderingChannels] = {};
    uint32_t nextSequenceIndex[kOrderingChannels] = {};

    uint32_t receivedBase = 0;  // every reliable number below it arrived
    std::set<uint32_t> receivedAbove;
    std::vector<uint32_t> acks;
    uint32_t expectedOrderIndex[kOrderingChannels] = {};
    std::map<uint32_t, std::vector<uint8_t>> heldBack[kOrderingChannels];
    uint32_t nextSequenceWanted[kOrderingChannels] = {};
    std::map<uint32_t, PartialMessage> partials;
    size_t heldBytes = 0;  // counted against kMaxHeldBytes
};

class PeerImpl
{
public:
    explicit PeerImpl(Peer* owner);
    ~PeerImpl();

    Peer* owner;
    mutable Mutex mutex;
    Thread thread;
    int socket = -1;
    SystemAddress boundAddress;
    Guid guid;
    uint16_t maxConnections = 0;
    uint16_t maxIncoming = 0;
    int sleepMs = 10;
    std::string incomingPassword;
    bool occasionalPing = false;
    uint32_t timeoutMs = 10000;
    int64_t clockOffset = 0;
    std::set<uint32_t> banned;
    std::map<SystemAddress, Connection> connections;
    std::map<SystemAddress, PendingRequest> pending;
    std::deque<Packet*> incoming;
    std::map<std::string, RemoteCallFunction> remoteCalls;
    std::vector<Plugin*> plugins;
    std::set<SystemAddress> punchedBy;
    std::vector<uint8_t> receiveBuffers;
    std::vector<uint8_t> waitBuffer;  // the owner's, outside the lock
    std::atomic<bool> ownerWaiting{false};

    float dropChance = 0.0f;
    float reorderChance = 0.0f;
    uint64_t faultState = 0;
    bool hasHeld = false;
    std::vector<uint8_t> held;
    sockaddr_in heldTo{};

    uint64_t Now() const;
    bool Start(uint16_t max, int sleep, const SocketDescriptor& descriptor);
    void Stop();
    static void* ThreadMain(void* self);

    // Everything below runs under the mutex.
    void DrainSocket();
    void Update(uint64_t now);
    void HandleDatagram(const uint8_t* data, uint32_t length, const SystemAddress& from);
    void HandleData(Connection& connection, const uint8_t* data, uint32_t length);
    // Whether an incoming connection may be added.
    bool HasFreeSlot() const;
    // The connection of a pending request that the other side confirmed (null
    // when none waits, or when no slot is free).
    Connection* Confirm(const SystemAddress& from, uint64_t now);
    // False when the connection is gone (a disconnection notice).
    bool Deliver(Connection& connection, const uint8_t* payload, uint32_t length, bool internal);
    // Adds a piece of a message; true with the whole once every piece is there.
    bool TakePiece(Connection& connection, const uint8_t* piece, uint32_t length,
                   std::vector<uint8_t>& whole);
    // Counts bytes the connection holds; bytes that would take it past
    // kMaxHeldBytes drop the connection instead (false).
    bool Hold(Connection& connection, size_t bytes);
    // A packet taken from the incoming queue: its connection holds it no more.
    void Release(const Packet& packet);
    void Notify(uint8_t identifier, const SystemAddress& from, Guid guid);
    void Enqueue(const uint8_t* data, uint32_t length, const SystemAddress& from, Guid guid,
                 bool front = false);
    bool QueueSend(Connection& connection, const uint8_t* payload, uint32_t length, uint8_t flags,
                   uint8_t channel, PacketPriority priority);
    void SendData(Connection& connection, const QueuedSend& send, uint64_t now);
    void PumpWaiting(Connection& connection, uint64_t now);
    void FlushAcks(Connection& connection);
    void HandleAcks(Connection& connection, const uint8_t* sequences, uint32_t count, uint64_t now);
    void SendRaw(const uint8_t* data, uint32_t length, const SystemAddress& to);
    void SendRawNow(const uint8_t* data, uint32_t length, const sockaddr_in& to);
    void Remove(const SystemAddress& address);
    uint32_t Random();
};

uint32_t DatagramChecksum(const uint8_t* data, uint32_t length);
}  // namespace netkit
