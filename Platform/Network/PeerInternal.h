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

#include "Platform/Network/NetworkKit.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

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
// Acknowledgements wait for a datagram to ride on, or the next update, unless
// this many are pending.
constexpr size_t kAcksBeforeFlush = 64;
constexpr uint8_t kInternalDisconnect = 1;

constexpr uint32_t kMaxDatagram = 1472;
constexpr uint32_t kDataHeaderMax = 1 + 4 + 1 + 1 + 4 + 4;
constexpr uint32_t kMaxPayload = kMaxDatagram - kDataHeaderMax;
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
    std::vector<uint8_t> payload;
    uint8_t flags;
    uint8_t channel;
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
    bool confirmed = false;  // incoming: the other side heard our accept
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
    uint32_t nextOrderIndex[kOrderingChannels] = {};
    uint32_t nextSequenceIndex[kOrderingChannels] = {};

    uint32_t receivedBase = 0;  // every reliable number below it arrived
    std::set<uint32_t> receivedAbove;
    std::vector<uint32_t> acks;
    uint32_t expectedOrderIndex[kOrderingChannels] = {};
    std::map<uint32_t, std::vector<uint8_t>> heldBack[kOrderingChannels];
    uint32_t nextSequenceWanted[kOrderingChannels] = {};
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
    // False when the connection is gone (a disconnection notice).
    bool Deliver(Connection& connection, const uint8_t* payload, uint32_t length, bool internal);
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
