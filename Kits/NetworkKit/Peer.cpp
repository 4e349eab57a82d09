/*
 * Moves messages between peers over one UDP socket, adding connections, acknowledgements, resends,
 * ordering, splitting and remote calls. Peer's public methods lock the PeerImpl mutex and queue or
 * fetch data; PeerImpl's own network and timing methods expect the caller to hold that lock
 * already. Outgoing data goes from Send through QueueSend, PumpWaiting and SendData to SendRaw.
 * Incoming datagrams go through HandleDatagram, HandleData and Deliver into the incoming queue,
 * from which Receive takes them. Update drives everything that depends on time, and both the
 * network thread and the owner's calls run it. Several PeerImpl methods can erase the connection
 * they were given, so their callers must stop using it once told so.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "Kits/NetworkKit/PeerInternal.h"

namespace netkit
{
// Both constants keep the member defaults, which are all bits set; IsUnassigned compares with the
// same values.
const SystemAddress kUnassignedSystemAddress;
const Guid kUnassignedGuid;

namespace
{
// These helpers build and read numbers byte by byte, so the wire format stays big-endian on any
// host and the pointer needs no alignment. The caller must have checked that enough bytes are
// there.
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (24 - 8 * i));
}
void PutU64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (56 - 8 * i));
}
uint16_t GetU16(const uint8_t* p)
{
    // The bytes 0x12 and 0x34 give 0x1200 | 0x34 = 0x1234.
    return uint16_t((p[0] << 8) | p[1]);
}
uint32_t GetU32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint64_t GetU64(const uint8_t* p)
{
    return (uint64_t(GetU32(p)) << 32) | GetU32(p + 4);
}

// Only the port is converted: binaryAddress is held in network byte order already, while port is
// in host order.
sockaddr_in ToSockaddr(const SystemAddress& address)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address.binaryAddress;
    a.sin_port = htons(address.port);
    return a;
}

// Takes the first IPv4 result and leaves out untouched on failure. The lookup can block on name
// resolution, so callers run it before they lock the mutex.
bool ResolveHost(const char* host, uint16_t port, SystemAddress& out)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (host == nullptr || getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    out.binaryAddress = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    out.port = port;
    freeaddrinfo(result);
    return true;
}

// How long a reliable datagram may stay unacknowledged before Update sends it again. Without a
// measurement it is 100 ms; otherwise three round trips plus 20 ms, capped at one second. A ping
// of 50 gives 170 ms, and a ping of 400 gives 1220, which becomes 1000.
uint32_t RetransmitTimeout(const Connection& connection)
{
    int rto = connection.averagePing < 0 ? 100 : connection.averagePing * 3 + 20;
    return uint32_t(rto > 1000 ? 1000 : rto);
}
}  // namespace

// The monotonic clock does not jump when the wall clock is set, so differences between two
// readings can serve for timeouts. Its start point is arbitrary, which is why peers exchange their
// times and keep an offset for each connection.
uint64_t GetTimeMS()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

// The 32-bit FNV-1a hash: each byte is mixed in by exclusive or before the multiplication, which
// wraps modulo 2^32. Sender and receiver must run it over the same range, from byte 5 of a data
// datagram to its end.
uint32_t DatagramChecksum(const uint8_t* data, uint32_t length)
{
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < length; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

std::string SystemAddress::ToString(bool withPort, char separator) const
{
    char text[32];
    in_addr a;
    a.s_addr = binaryAddress;
    inet_ntop(AF_INET, &a, text, sizeof(text));
    if (!withPort)
        return text;
    char full[48];
    std::snprintf(full, sizeof(full), "%s%c%u", text, separator, unsigned(port));
    return full;
}

bool SystemAddress::FromString(const char* text, char separator)
{
    if (text == nullptr)
        return false;
    char host[32];
    const char* split = std::strchr(text, separator);
    size_t hostLength = split != nullptr ? size_t(split - text) : std::strlen(text);
    // The text before the separator must fit with its terminating zero, so 31 characters are the
    // most; a dotted IPv4 address needs at most 15.
    if (hostLength >= sizeof(host))
        return false;
    std::memcpy(host, text, hostLength);
    host[hostLength] = 0;
    in_addr a;
    if (inet_pton(AF_INET, host, &a) != 1)
        return false;
    uint16_t newPort = port;
    if (split != nullptr)
    {
        char* end = nullptr;
        unsigned long value = std::strtoul(split + 1, &end, 10);
        if (end == split + 1 || *end != 0 || value > 65535)
            return false;
        newPort = uint16_t(value);
    }
    binaryAddress = a.s_addr;
    port = newPort;
    return true;
}

std::string Guid::ToString() const
{
    return std::to_string(g);
}

// Reads the decimal form that ToString writes. The value is stored only when the whole text was
// used and fitted into 64 bits.
bool Guid::FromString(const char* text)
{
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    // strtoull reports overflow only through errno and does not clear it on success, so an older
    // error has to be wiped first.
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != 0 || errno != 0)
        return false;
    g = value;
    return true;
}

// Draws a random 64-bit identity. The one value that means "unassigned" is replaced by 1, so a
// live peer can't be mistaken for no peer.
PeerImpl::PeerImpl(Peer* o) : owner(o)
{
    std::random_device device;
    guid.g = (uint64_t(device()) << 32) | device();
    if (guid == kUnassignedGuid)
        guid.g = 1;
    thread.SetName("NetworkKitPeer");
}

// Stops the thread before freeing the queue, because the thread could still be adding packets. A
// packet and its data are one malloc block, so a single free releases both.
PeerImpl::~PeerImpl()
{
    Stop();
    for (Packet* packet : incoming)
        std::free(packet);
}

// The peer's clock, used for the connection timers and for the times put on the wire. The sum is
// signed so that a negative test offset works.
uint64_t PeerImpl::Now() const
{
    return uint64_t(int64_t(GetTimeMS()) + clockOffset);
}

// The state must not be zero, or the generator would return zero for ever; SetDatagramFaults sets
// the lowest bit for that reason. The upper half of the product is returned.
uint32_t PeerImpl::Random()
{
    // xorshift64*: the fault hook's choices replay from the seed.
    faultState ^= faultState >> 12;
    faultState ^= faultState << 25;
    faultState ^= faultState >> 27;
    return uint32_t((faultState * 2685821657736338717ull) >> 32);
}

// Opens, configures and binds the socket, then starts the thread. Each failure after the socket
// was opened closes it and leaves the socket member unset, so the peer still counts as inactive
// and Startup can be tried again.
bool PeerImpl::Start(uint16_t max, int sleep, const SocketDescriptor& descriptor)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(descriptor.port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    if (descriptor.hostAddress[0] != 0 &&
        inet_pton(AF_INET, descriptor.hostAddress, &a.sin_addr) != 1)
    {
        ::close(fd);
        return false;
    }
    // Asks for buffers of 2 MiB (1 << 21 bytes), so that bursts survive the thread's sleep. The
    // results are not checked, because the socket also works with smaller buffers.
    int size = 1 << 21;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    // Only WaitForIncoming blocks on the socket, a little at a time.
    timeval waitSlice{0, 10000};
    // A plain receive returns after at most 10 ms (10000 microseconds), which lets WaitForIncoming
    // look at its deadline again. DrainSocket passes MSG_DONTWAIT and is not affected.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &waitSlice, sizeof(waitSlice));
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0)
    {
        ::close(fd);
        return false;
    }
    socklen_t length = sizeof(a);
    // Asks for the real address, since a descriptor with port 0 lets the system choose the port. A
    // socket bound to every interface is recorded as loopback, an address that can be connected to
    // on this machine.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    boundAddress.binaryAddress =
        a.sin_addr.s_addr == htonl(INADDR_ANY) ? htonl(INADDR_LOOPBACK) : a.sin_addr.s_addr;
    boundAddress.port = ntohs(a.sin_port);
    socket = fd;
    maxConnections = max;
    // A sleep time of zero or less becomes 1 ms, so the network thread does not spin and hold the
    // mutex most of the time.
    sleepMs = sleep > 0 ? sleep : 1;
    // Started last: the thread reads the socket and the sleep time, which must be set by then.
    thread.Run(&PeerImpl::ThreadMain, this);
    return true;
}

// Ends the thread, closes the socket and forgets all connections without telling anyone. Does
// nothing when not started. Packets already queued stay; Shutdown and the destructor free those.
void PeerImpl::Stop()
{
    if (socket < 0)
        return;
    // The wait comes before the lock because each pass of the thread takes the same mutex. Waiting
    // with it held would block both threads for good.
    thread.WaitForExit(true);
    Mutex::AutoLock lock(mutex);
    ::close(socket);
    socket = -1;
    connections.clear();
    pending.clear();
    punchedBy.clear();
    hasHeld = false;
}

void* PeerImpl::ThreadMain(void* self)
{
    PeerImpl& impl = *static_cast<PeerImpl*>(self);
    // The thread keeps connections alive while the owner does not receive: it
    // wakes every sleep time rather than on each datagram, so that an owner
    // that receives often (or waits in WaitForIncoming) takes datagrams first.
    while (!impl.thread.IsQuitSignaled())
    {
        Thread::Sleep(impl.sleepMs / 1000.0);
        Mutex::AutoLock lock(impl.mutex);
        // While the owner blocks in WaitForIncoming, the datagrams are left for it. Update still
        // runs, so resends, pings and timeouts go on meanwhile.
        if (!impl.ownerWaiting.load())
            impl.DrainSocket();
        impl.Update(impl.Now());
    }
    return nullptr;
}

// Reads all waiting datagrams in batches and handles each at once. Acknowledgements gathered on
// the way are mostly left pending, so that they can travel with the next data sent; only
// connections with many of them are flushed at the end.
void PeerImpl::DrainSocket()
{
    if (socket < 0)
        return;
    // Allocated on the first use and kept: one buffer for each message of a batch, all in one
    // block.
    if (receiveBuffers.empty())
        receiveBuffers.resize(kReceiveBatch * kReceiveBufferSize);
    mmsghdr messages[kReceiveBatch];
    iovec vectors[kReceiveBatch];
    sockaddr_in senders[kReceiveBatch];
    for (;;)
    {
        for (unsigned i = 0; i < kReceiveBatch; ++i)
        {
            vectors[i] = iovec{receiveBuffers.data() + i * kReceiveBufferSize, kReceiveBufferSize};
            // The headers are filled again for each batch, because the kernel overwrites the
            // lengths in them, among them the size of the sender's address.
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof(senders[i]);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        int count = recvmmsg(socket, messages, kReceiveBatch, MSG_DONTWAIT, nullptr);
        if (count <= 0)
            break;
        for (int i = 0; i < count; ++i)
        {
            SystemAddress sender;
            sender.binaryAddress = senders[i].sin_addr.s_addr;
            sender.port = ntohs(senders[i].sin_port);
            HandleDatagram(receiveBuffers.data() + size_t(i) * kReceiveBufferSize,
                           messages[i].msg_len, sender);
        }
        // A short batch emptied the socket.
        if (unsigned(count) < kReceiveBatch)
            break;
    }
    // Runs after the batches, because handling a datagram can add or remove connections and would
    // disturb a loop over them.
    for (auto& entry : connections)
        if (entry.second.acks.size() >= kAcksBeforeFlush)
            FlushAcks(entry.second);
}

void PeerImpl::SendRawNow(const uint8_t* data, uint32_t length, const sockaddr_in& to)
{
    sendto(socket, data, length, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

// The single way out for outgoing datagrams, where the test faults are applied. With both chances
// at zero no random number is drawn and the datagram goes straight to the socket. Errors are
// ignored, as lost reliable data is sent again anyway.
void PeerImpl::SendRaw(const uint8_t* data, uint32_t length, const SystemAddress& to)
{
    if (socket < 0)
        return;
    sockaddr_in a = ToSockaddr(to);
    // The draw lies between 0 and 9999. A chance of 0.25 gives a limit of 2500, so the draws 0 to
    // 2499 drop the datagram.
    if (dropChance > 0.0f && float(Random() % 10000) < dropChance * 10000.0f)
        return;
    // At most one datagram is held back. It follows the next one that is sent, so A then B leave
    // as B then A; if nothing follows, Update lets it go at its end.
    if (reorderChance > 0.0f && !hasHeld && float(Random() % 10000) < reorderChance * 10000.0f)
    {
        held.assign(data, data + length);
        heldTo = a;
        hasHeld = true;
        return;
    }
    SendRawNow(data, length, a);
    if (hasHeld)
    {
        // The flag is cleared and the held datagram sent to its own address, which may belong to
        // another system than the one just served.
        hasHeld = false;
        SendRawNow(held.data(), uint32_t(held.size()), heldTo);
    }
}

// Copies the data into a new packet and queues it. If the sender has a connection, the packet's
// size is charged to it until Release gives it back, which limits how much an owner who does not
// receive can pile up.
void PeerImpl::Enqueue(const uint8_t* data, uint32_t length, const SystemAddress& from, Guid g,
                       bool front)
{
    // Header and data share one allocation with the data right behind the header, so
    // DeallocatePacket needs a single free. At least one data byte is reserved even for an empty
    // packet.
    Packet* packet = static_cast<Packet*>(std::malloc(sizeof(Packet) + (length ? length : 1)));
    new (packet) Packet();
    packet->systemAddress = from;
    packet->guid = g;
    packet->length = length;
    packet->bitSize = length * 8;
    packet->data = reinterpret_cast<uint8_t*>(packet + 1);
    if (length != 0)
        std::memcpy(packet->data, data, length);
    auto connection = connections.find(from);
    if (connection != connections.end())
        connection->second.heldBytes += sizeof(Packet) + length;
    if (front)
        incoming.push_front(packet);
    else
        incoming.push_back(packet);
}

// Charges bytes to the connection's budget; reaching the limit exactly is still allowed. When the
// budget would be exceeded, the connection is ended and erased and false is returned, after which
// the reference passed in is dead.
bool PeerImpl::Hold(Connection& connection, size_t bytes)
{
    if (connection.heldBytes + bytes <= kMaxHeldBytes)
    {
        connection.heldBytes += bytes;
        return true;
    }
    // The other side hears it once, unreliably; the owner gets the notice.
    QueuedSend notice{{kInternalDisconnect}, kUnreliable | kDataInternal, 0};
    SendData(connection, notice, Now());
    // A copy, because Remove must not be given a reference into the entry that it erases.
    SystemAddress address = connection.address;
    Notify(kIdDisconnectionNotification, address, connection.guid);
    Remove(address);
    return false;
}

// Called when a packet leaves the queue for the owner. Does nothing when the connection is gone by
// then.
void PeerImpl::Release(const Packet& packet)
{
    auto connection = connections.find(packet.systemAddress);
    if (connection == connections.end())
        return;
    size_t& held = connection->second.heldBytes;
    // A packet can outlive its connection and be released against a newer one from the same
    // address, which never paid for it. Stopping at zero keeps the unsigned count from wrapping to
    // a huge value.
    held -= std::min(held, sizeof(Packet) + packet.length);
}

void PeerImpl::Notify(uint8_t identifier, const SystemAddress& from, Guid g)
{
    Enqueue(&identifier, 1, from, g);
}

void PeerImpl::Remove(const SystemAddress& address)
{
    connections.erase(address);
}

// Works in two stages. The first switch handles what needs no established connection: requests,
// answers to them, unconnected pings and punches. Whatever is left must belong to a connection, or
// complete a pending request, before the second switch looks at it. Lengths are checked before the
// fields are read, and datagrams that are too short are dropped silently.
void PeerImpl::HandleDatagram(const uint8_t* data, uint32_t length, const SystemAddress& from)
{
    if (length == 0)
        return;
    auto found = connections.find(from);
    Connection* connection = found != connections.end() ? &found->second : nullptr;
    uint64_t now = Now();
    switch (data[0])
    {
        case kDgConnectRequest:
        {
            // A request is the kind, the GUID at 1, the sender's time at 9, the password's length
            // at 17 and the password from 18. A password of 5 bytes therefore needs at least 23
            // bytes.
            if (length < 18 || length < 18u + data[17])
                return;
            Guid remote{GetU64(data + 1)};
            uint64_t remoteTime = GetU64(data + 9);
            uint8_t refusal = 0;
            // The order of the tests decides which reason is reported: a banned address hears that
            // first, and a wrong password is told before a full server.
            if (banned.count(from.binaryAddress) != 0)
                refusal = kIdConnectionBanned;
            else if (connection != nullptr)
            {
                if (connection->state == Connection::kConnecting)
                    return;  // both sides connect at once: ours goes on
                refusal = kIdAlreadyConnected;
            }
            else if (std::string(reinterpret_cast<const char*>(data + 18), data[17]) !=
                     incomingPassword)
                refusal = kIdInvalidPassword;
            else if (!HasFreeSlot())
                refusal = kIdNoFreeIncomingConnections;
            if (refusal != 0)
            {
                uint8_t reply[2] = {kDgConnectRefused, refusal};
                SendRaw(reply, 2, from);
                return;
            }
            // The request waits for its confirmation apart from the
            // connections (a repeated one, whose accept was lost, is renewed).
            auto waiting = pending.find(from);
            if (waiting == pending.end())
            {
                // The table has a fixed limit. When it is full, the request that would expire
                // first makes room for the new one.
                if (pending.size() >= kMaxPendingRequests)
                    pending.erase(std::min_element(pending.begin(), pending.end(),
                                                   [](const auto& a, const auto& b) {
                                                       return a.second.expires < b.second.expires;
                                                   }));
                waiting = pending.emplace(from, PendingRequest()).first;
            }
            // The difference wraps in unsigned arithmetic and becomes signed by the cast: a remote
            // time of 5000 at our 7000 gives -2000. The travel time is not known yet, so this is a
            // first estimate.
            waiting->second =
                PendingRequest{remote, int64_t(remoteTime - now), now + kPendingRequestMs};
            // The requester's own time goes back to it at 9, so it can measure the round trip
            // without remembering when it sent; our time follows at 17.
            uint8_t reply[25];
            reply[0] = kDgConnectAccept;
            PutU64(reply + 1, guid.g);
            PutU64(reply + 9, remoteTime);
            PutU64(reply + 17, now);
            SendRaw(reply, sizeof(reply), from);
            return;
        }
        case kDgConnectAccept:
        {
            if (connection == nullptr || length < 25)
                return;
            // Only the first accept sets up the connection and tells the owner. A repeated one
            // skips this part but is still confirmed below, since the earlier confirmation may
            // have been lost.
            if (connection->state == Connection::kConnecting)
            {
                uint64_t echoed = GetU64(data + 9);
                uint64_t remoteTime = GetU64(data + 17);
                // The echoed time is our own clock's, so the difference is the round trip. Values
                // below zero or above a minute are implausible and count as zero.
                int64_t rtt = int64_t(now - echoed);
                if (rtt < 0 || rtt > 60000)
                    rtt = 0;
                connection->state = Connection::kConnected;
                connection->guid.g = GetU64(data + 1);
                // Assumes that the reply took half the round trip. Sent at 1000 and answered at
                // 1080, the trip is 80; with a remote time of 5040 the offset is 5040 + 40 - 1080
                // = 4000, meaning the remote clock is 4000 ahead.
                connection->remoteClockOffset = int64_t(remoteTime + uint64_t(rtt / 2) - now);
                connection->averagePing = int(rtt);
                connection->lastReceive = now;
                connection->lastPing = now;
                Notify(kIdConnectionRequestAccepted, from, connection->guid);
            }
            uint8_t reply[9];
            reply[0] = kDgConnectConfirm;
            PutU64(reply + 1, now);
            SendRaw(reply, sizeof(reply), from);
            return;
        }
        case kDgConnectRefused:
            if (connection != nullptr && connection->state == Connection::kConnecting &&
                length >= 2)
            {
                uint8_t reason = data[1];
                // The reason becomes a packet identifier for the owner, so only the four known
                // refusals are let through. Other values would let the remote side choose what the
                // owner sees.
                if (reason != kIdAlreadyConnected && reason != kIdNoFreeIncomingConnections &&
                    reason != kIdConnectionBanned && reason != kIdInvalidPassword)
                    return;
                // The GUID is unassigned because a refusal does not carry one.
                Notify(reason, from, kUnassignedGuid);
                Remove(from);
            }
            return;
        case kDgUnconnectedPing:
            if (length >= 9)
            {
                uint8_t reply[9];
                // The asker's 8 bytes of time are sent back unchanged, so the asker can work out
                // the round trip from its own clock.
                std::memcpy(reply, data, 9);
                reply[0] = kDgUnconnectedPong;
                SendRaw(reply, 9, from);
            }
            return;
        case kDgUnconnectedPong:
            if (length >= 9)
            {
                uint8_t pong[9];
                std::memcpy(pong, data, 9);
                pong[0] = kIdPong;
                Enqueue(pong, 9, from, kUnassignedGuid);
            }
            return;
        case kDgPunch:
        {
            uint8_t reply = kDgPunchReply;
            SendRaw(&reply, 1, from);
            // Both the punch and its reply are remembered, so WasPunchedBy becomes true on either
            // side as soon as one of them gets through.
            punchedBy.insert(from);
            return;
        }
        case kDgPunchReply:
            punchedBy.insert(from);
            return;
        default:
            break;
    }
    // A confirmation, data or a ping completes a pending request.
    if (connection == nullptr &&
        (data[0] == kDgConnectConfirm || data[0] == kDgData || data[0] == kDgPing))
        connection = Confirm(from, now);
    // A connection that still waits for its accept ignores data, acknowledgements and pings.
    if (connection == nullptr || connection->state == Connection::kConnecting)
        return;
    // Each datagram that gets this far counts as a sign of life, so a steady flow of data keeps
    // off both the timeout and the idle ping.
    connection->lastReceive = now;
    switch (data[0])
    {
        case kDgConnectConfirm:
            // Replaces the estimate made at the request with a fresh one. Only the side that was
            // connected to needs this; the other side worked out its offset from the accept.
            if (connection->incoming && length >= 9)
                connection->remoteClockOffset = int64_t(GetU64(data + 1) - now);
            return;
        case kDgData:
            HandleData(*connection, data, length);
            return;
        case kDgAck:
        {
            if (length < 3)
                return;
            uint32_t count = GetU16(data + 1);
            // A count of 2 needs 3 + 2 * 4 = 11 bytes. The count has 16 bits, so the product can't
            // overflow.
            if (length < 3 + count * 4)
                return;
            HandleAcks(*connection, data + 3, count, now);
            return;
        }
        case kDgPing:
            if (length >= 9)
            {
                // The reply carries the asker's time at 1 and our time at 9, so one exchange gives
                // the other side both the round trip and the clock offset.
                uint8_t reply[17];
                reply[0] = kDgPong;
                std::memcpy(reply + 1, data + 1, 8);
                PutU64(reply + 9, now);
                SendRaw(reply, sizeof(reply), from);
            }
            return;
        case kDgPong:
            if (length >= 17)
            {
                int64_t rtt = int64_t(now - GetU64(data + 1));
                if (rtt < 0 || rtt > 60000)
                    return;
                // A pong replaces the ping value outright, whereas acknowledgements are blended
                // into it gradually.
                connection->averagePing = int(rtt);
                connection->remoteClockOffset = int64_t(GetU64(data + 9) + uint64_t(rtt / 2) - now);
            }
            return;
        default:
            return;
    }
}

// Incoming connections have their own limit, and all connections together have another. With
// limits of 4 incoming and 8 in all, a fifth incoming one is refused even if only five would
// exist. Entries that are still connecting or disconnecting count too.
bool PeerImpl::HasFreeSlot() const
{
    uint32_t incomingCount = 0;
    for (const auto& entry : connections)
        incomingCount += entry.second.incoming ? 1 : 0;
    return incomingCount < maxIncoming && connections.size() < maxConnections;
}

// Turns a pending request into a connection. Returns null when there is none, when it has expired,
// or when no slot is left; the caller then drops the datagram. A request is used up in each case,
// so the other side has to ask again.
Connection* PeerImpl::Confirm(const SystemAddress& from, uint64_t now)
{
    auto waiting = pending.find(from);
    if (waiting == pending.end())
        return nullptr;
    PendingRequest request = waiting->second;
    pending.erase(waiting);
    if (now >= request.expires)
        return nullptr;
    // Must be worked out before the entry is added below, since the new entry would count itself.
    const bool free = HasFreeSlot();
    Connection& added = connections[from];
    added.state = Connection::kConnected;
    added.address = from;
    added.guid = request.guid;
    added.incoming = true;
    added.remoteClockOffset = request.remoteClockOffset;
    added.lastReceive = now;
    added.lastPing = now;
    if (!free)
    {
        // Taken meanwhile by another: the other side, told it is accepted,
        // hears that the connection ends.
        uint8_t notice = kInternalDisconnect;
        QueueSend(added, &notice, 1, kReliableOrdered | kDataInternal, 0, kHighPriority);
        added.state = Connection::kDisconnecting;
        // The entry stays beyond the limits for up to a second, so that the notice can be sent
        // again until it is acknowledged.
        added.disconnectDeadline = now + 1000;
        return nullptr;
    }
    Notify(kIdNewIncomingConnection, from, request.guid);
    return &added;
}

// Removes each acknowledged datagram from the resend table and then fills the room this made in
// the send window. Numbers that are no longer in the table, such as those acknowledged twice, are
// skipped.
void PeerImpl::HandleAcks(Connection& connection, const uint8_t* sequences, uint32_t count,
                          uint64_t now)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        auto acked = connection.unacked.find(GetU32(sequences + 4 * i));
        if (acked == connection.unacked.end())
            continue;
        // Only datagrams sent once are measured. After a resend it can't be told which copy is
        // being acknowledged, and a guess would spoil the average.
        if (acked->second.sends == 1)
        {
            int rtt = int(now - acked->second.sentAt);
            // The new value weighs one eighth: an average of 80 and a trip of 160 give (80 * 7 +
            // 160) / 8 = 90. The first measurement is taken as it is.
            connection.averagePing =
                connection.averagePing < 0 ? rtt : (connection.averagePing * 7 + rtt) / 8;
        }
        connection.unacked.erase(acked);
    }
    PumpWaiting(connection, now);
}

// The fixed part is the kind, a checksum at 1, flags at 5 and the channel at 6. Depending on the
// flags there follow acknowledgements, a sequence number and an order index, then the payload. The
// fields must be read in the order in which SendData writes them.
void PeerImpl::HandleData(Connection& connection, const uint8_t* data, uint32_t length)
{
    if (length < 7)
        return;
    // The checksum covers everything from the flags on. A damaged reliable datagram is not
    // acknowledged, so its sender repeats it.
    if (GetU32(data + 1) != DatagramChecksum(data + 5, length - 5))
    {
        Notify(kIdModifiedPacket, connection.address, connection.guid);
        return;
    }
    uint8_t flags = data[5];
    uint8_t channel = data[6];
    uint8_t reliability = flags & kDataReliabilityMask;
    bool split = (flags & kDataSplit) != 0;
    // The channel indexes fixed arrays further down, so it must be checked before any of them is
    // used.
    if (channel >= kOrderingChannels)
        return;
    uint32_t offset = 7;
    if ((flags & kDataAcks) != 0)
    {
        uint32_t count = length > offset ? data[offset] : 0;
        if (length < offset + 1 + 4 * count)
            return;
        // The connection may go within (a notice): acknowledgements first.
        HandleAcks(connection, data + offset + 1, count, Now());
        offset += 1 + 4 * count;
    }
    // Pieces of a split message carry a sequence number whatever reliability was asked for,
    // because one missing piece would make the whole message useless.
    bool reliable = split || reliability == kReliable || reliability == kReliableOrdered;
    uint32_t sequence = 0;
    if (reliable)
    {
        if (length < offset + 4)
            return;
        sequence = GetU32(data + offset);
        offset += 4;
    }
    uint32_t index = 0;
    if (reliability == kReliableOrdered || reliability == kUnreliableSequenced)
    {
        if (length < offset + 4)
            return;
        index = GetU32(data + offset);
        offset += 4;
    }
    if (reliable)
    {
        // Nothing a send window or more past the first missing number (or, on
        // its channel, the first missing index) is kept or acknowledged: its
        // sender sends it again. A sender's window never reaches that far.
        if (sequence >= connection.receivedBase &&
            sequence - connection.receivedBase >= kSendWindow)
            return;
        uint32_t expected = connection.expectedOrderIndex[channel];
        // An ordered message too far ahead is refused before it is acknowledged. Acknowledging
        // first would make the sender forget it, and the gap on the channel could not be filled.
        if (reliability == kReliableOrdered && index >= expected && index - expected >= kSendWindow)
            return;
        // Queued before the test for duplicates: a resend usually means that the earlier
        // acknowledgement was lost, and without a new one the sender would go on resending.
        connection.acks.push_back(sequence);
        if (sequence < connection.receivedBase || connection.receivedAbove.count(sequence) != 0)
            return;  // a resend of what arrived
        if (sequence == connection.receivedBase && connection.receivedAbove.empty())
            ++connection.receivedBase;  // the usual case: in order
        else
            connection.receivedAbove.insert(sequence);
        // Moves the base over the numbers that have become contiguous. With base 5 and 6 and 7
        // already received, the arrival of 5 is inserted first, then the loop removes all three
        // and leaves the base at 8.
        while (!connection.receivedAbove.empty() &&
               *connection.receivedAbove.begin() == connection.receivedBase)
        {
            connection.receivedAbove.erase(connection.receivedAbove.begin());
            ++connection.receivedBase;
        }
    }
    const uint8_t* payload = data + offset;
    uint32_t payloadLength = length - offset;
    bool internal = (flags & kDataInternal) != 0;
    if (payloadLength == 0)
        return;
    std::vector<uint8_t> whole;
    if (split)
    {
        if (!TakePiece(connection, payload, payloadLength, whole))
            return;  // more to come, or the connection is gone
        payload = whole.data();
        payloadLength = uint32_t(whole.size());
    }
    switch (reliability)
    {
        case kUnreliableSequenced:
            // Sequenced messages may be lost but do not go backwards: once 7 was delivered, 8 is
            // the lowest index wanted, and a late 5 is dropped.
            if (index < connection.nextSequenceWanted[channel])
                return;  // older than one already delivered
            connection.nextSequenceWanted[channel] = index + 1;
            Deliver(connection, payload, payloadLength, internal);
            return;
        case kReliableOrdered:
        {
            uint32_t& expected = connection.expectedOrderIndex[channel];
            if (index != expected)
            {
                // Indices ahead of the expected one are stored once; those behind it were
                // delivered already and are dropped.
                if (index > expected && connection.heldBack[channel].count(index) == 0)
                {
                    // Held with its internal flag in front.
                    std::vector<uint8_t>& keep = connection.heldBack[channel][index];
                    keep.assign(1, internal ? 1 : 0);
                    keep.insert(keep.end(), payload, payload + payloadLength);
                    // This can erase the connection when its budget is used up, so nothing may
                    // touch it, or keep, before the return.
                    Hold(connection, kHeldEntryBytes + keep.size());
                }
                return;
            }
            // Advanced before the delivery, because Deliver may erase the connection and with it
            // the counter that expected refers to.
            ++expected;
            if (!Deliver(connection, payload, payloadLength, internal))
                return;
            // Delivers what was waiting behind the gap. If 3 was expected and 4 and 5 are held,
            // the arrival of 3 delivers 3, 4 and 5 in turn and leaves 6 expected.
            for (;;)
            {
                auto& held = connection.heldBack[channel];
                if (held.empty() || held.begin()->first != expected)
                    return;
                // The bytes are moved out first, so they outlive both the erased entry and the
                // connection if the delivery ends it.
                std::vector<uint8_t> next = std::move(held.begin()->second);
                held.erase(held.begin());
                // The charge for holding back is returned here, because Deliver charges the
                // message anew as a queued packet.
                connection.heldBytes -=
                    std::min(connection.heldBytes, kHeldEntryBytes + next.size());
                ++expected;
                if (!Deliver(connection, next.data() + 1, uint32_t(next.size()) - 1, next[0] != 0))
                    return;
            }
        }
        default:
            Deliver(connection, payload, payloadLength, internal);
            return;
    }
}

// Stores one piece and returns true with the joined message once all are there, in whatever order
// they came. False means that nothing can be delivered yet, or that the connection has been
// erased, so the caller must stop in both cases.
bool PeerImpl::TakePiece(Connection& connection, const uint8_t* piece, uint32_t length,
                         std::vector<uint8_t>& whole)
{
    // A piece needs at least one byte after its header. That is what lets an empty slot in the
    // table stand for a piece that has not come.
    if (length <= kSplitHeader)
        return false;
    uint32_t message = GetU32(piece);
    uint16_t number = GetU16(piece + 4);
    uint16_t count = GetU16(piece + 6);
    piece += kSplitHeader;
    length -= kSplitHeader;
    // Every piece but the last is full; the whole is no longer than a message.
    bool last = number + 1 == count;
    // Checked before anything is allocated, since the count sets the table's size. Requiring full
    // pieces before the last fixes the total length and keeps it within the largest message.
    if (count < 2 || count > kMaxPieces || number >= count ||
        (last ? length > kMaxPiece || (count - 1) * kMaxPiece + length > kMaxMessage
              : length != kMaxPiece))
        return false;
    PartialMessage& partial = connection.partials[message];
    // What this piece adds to the connection's budget. The first one to arrive also pays for the
    // table of pieces.
    size_t held = length;
    if (partial.pieces.empty())
    {
        partial.pieces.resize(count);
        held += kHeldEntryBytes + count * sizeof(partial.pieces[0]);
    }
    // Drops a piece whose count disagrees with the first one seen, and one that is already there.
    if (partial.pieces.size() != count || !partial.pieces[number].empty())
        return false;
    partial.pieces[number].assign(piece, piece + length);
    partial.held += held;
    if (++partial.received < count)
    {
        Hold(connection, held);
        return false;
    }
    for (const std::vector<uint8_t>& part : partial.pieces)
        whole.insert(whole.end(), part.begin(), part.end());
    // The piece that completes the message was not charged, so only the earlier charges go back.
    // With charges of 1100, 1000 and 400, partial.held is 2500 and 2100 is returned.
    connection.heldBytes -= std::min(connection.heldBytes, partial.held - held);
    connection.partials.erase(message);
    return true;
}

// Hands a complete message to the owner, or handles it here when it is internal. False means that
// the connection has been erased, and callers must return without touching it again.
bool PeerImpl::Deliver(Connection& connection, const uint8_t* payload, uint32_t length,
                       bool internal)
{
    if (internal)
    {
        if (length == 1 && payload[0] == kInternalDisconnect)
        {
            // Sends the acknowledgement of the notice before the connection goes. Otherwise the
            // other side would keep resending the notice until its deadline.
            FlushAcks(connection);
            SystemAddress address = connection.address;
            Notify(kIdDisconnectionNotification, address, connection.guid);
            Remove(address);
            return false;
        }
        return true;
    }
    // Counted by the queue once there.
    if (!Hold(connection, sizeof(Packet) + length))
        return false;
    // Hold was needed only for its check against the budget. Its charge is taken back because
    // Enqueue adds the same amount when it finds the connection.
    connection.heldBytes -= sizeof(Packet) + length;
    Enqueue(payload, length, connection.address, connection.guid);
    if (length >= 9 && payload[0] == kIdTimestamp)
    {
        // The sender's time in this peer's clock.
        uint8_t* time = incoming.back()->data + 1;
        // The offset is the remote clock minus ours, so subtracting it gives our time: 5040 with
        // an offset of 4000 becomes 1040. The change is made in the queued copy, which is the last
        // packet because the mutex is held throughout.
        PutU64(time, uint64_t(int64_t(GetU64(time)) - connection.remoteClockOffset));
    }
    return true;
}

// Decides how a message leaves. Long ones are cut into pieces and queued, short reliable ones are
// queued, and short unreliable ones go out at once, past the queues and the send window, so
// priority has no effect on them.
bool PeerImpl::QueueSend(Connection& connection, const uint8_t* payload, uint32_t length,
                         uint8_t flags, uint8_t channel, PacketPriority priority)
{
    uint8_t reliability = flags & kDataReliabilityMask;
    uint64_t now = Now();
    std::deque<QueuedSend>& queue = connection.waiting[priority & 3];
    if (length > kMaxPayload)
    {
        // In pieces, each reliable, one after the other.
        uint32_t message = connection.nextSplit++;
        // Rounds up. If a piece held 1000 bytes, a message of 2500 would give (2500 + 999) / 1000
        // = 3 pieces, the last with 500. The number fits 16 bits because Send limits the length of
        // a message.
        uint16_t count = uint16_t((length + kMaxPiece - 1) / kMaxPiece);
        for (uint16_t number = 0; number < count; ++number)
        {
            QueuedSend piece;
            uint32_t start = number * kMaxPiece;
            uint32_t size = std::min(kMaxPiece, length - start);
            piece.payload.resize(kSplitHeader + size);
            PutU32(piece.payload.data(), message);
            PutU16(piece.payload.data() + 4, number);
            PutU16(piece.payload.data() + 6, count);
            std::memcpy(piece.payload.data() + kSplitHeader, payload + start, size);
            // The split flag makes SendData number and track the piece even if the message itself
            // was to be unreliable.
            piece.flags = uint8_t(flags | kDataSplit);
            piece.channel = channel;
            // Piece and count are kept beside the payload too, so PumpWaiting can tell whether
            // more of the same message follows without parsing it.
            piece.piece = number;
            piece.pieces = count;
            queue.push_back(std::move(piece));
        }
        PumpWaiting(connection, now);
        return true;
    }
    QueuedSend send;
    send.payload.assign(payload, payload + length);
    send.flags = flags;
    send.channel = channel;
    if (reliability != kReliable && reliability != kReliableOrdered)
    {
        SendData(connection, send, now);
        return true;
    }
    // Reliable sends go out in the order they leave the queues (by priority),
    // which is also the order of their ordering indices.
    queue.push_back(std::move(send));
    PumpWaiting(connection, now);
    return true;
}

// Builds the datagram and sends it at once. Sequence numbers and order indices are assigned here
// and not on queuing, so they follow the order of sending even when a later message overtakes by
// priority.
void PeerImpl::SendData(Connection& connection, const QueuedSend& send, uint64_t now)
{
    uint8_t reliability = send.flags & kDataReliabilityMask;
    bool reliable = (send.flags & kDataSplit) != 0 || reliability == kReliable ||
                    reliability == kReliableOrdered;
    bool indexed = reliability == kReliableOrdered || reliability == kUnreliableSequenced;
    // Pending acknowledgements ride along, at most 255 because their count is one byte. The rest
    // stay for the next datagram or for FlushAcks.
    size_t ackCount = std::min<size_t>(connection.acks.size(), 255);
    uint8_t flags = uint8_t(send.flags | (ackCount != 0 ? kDataAcks : 0));
    std::vector<uint8_t> datagram(7 + (ackCount != 0 ? 1 + 4 * ackCount : 0) + (reliable ? 4 : 0) +
                                  (indexed ? 4 : 0) + send.payload.size());
    datagram[0] = kDgData;
    datagram[5] = flags;
    datagram[6] = send.channel;
    uint32_t offset = 7;
    if (ackCount != 0)
    {
        datagram[offset++] = uint8_t(ackCount);
        for (size_t i = 0; i < ackCount; ++i, offset += 4)
            PutU32(datagram.data() + offset, connection.acks[i]);
        // They are forgotten even though this datagram may be lost. The other side then resends
        // the data, and HandleData acknowledges it again.
        connection.acks.erase(connection.acks.begin(), connection.acks.begin() + long(ackCount));
    }
    uint32_t sequence = 0;
    if (reliable)
    {
        sequence = connection.nextReliable++;
        PutU32(datagram.data() + offset, sequence);
        offset += 4;
    }
    if (indexed)
    {
        // The pieces of a message share its index.
        uint32_t& next = reliability == kReliableOrdered
                             ? connection.nextOrderIndex[send.channel]
                             : connection.nextSequenceIndex[send.channel];
        if (send.piece == 0)
            connection.splitIndex = next++;
        PutU32(datagram.data() + offset, connection.splitIndex);
        offset += 4;
    }
    if (!send.payload.empty())
        std::memcpy(datagram.data() + offset, send.payload.data(), send.payload.size());
    // Written last, because it covers all bytes from the flags to the end of the payload.
    PutU32(datagram.data() + 1,
           DatagramChecksum(datagram.data() + 5, uint32_t(datagram.size()) - 5));
    SendRaw(datagram.data(), uint32_t(datagram.size()), connection.address);
    // The finished datagram is kept whole, so a resend repeats the same bytes and sequence number.
    // The acknowledgements in it may be stale by then, which is harmless since HandleAcks skips
    // unknown numbers.
    if (reliable)
        connection.unacked[sequence] = OutgoingReliable{std::move(datagram), now, 1};
}

// Sends queued messages while fewer than kSendWindow datagrams are unacknowledged. It runs after
// queuing, after acknowledgements and on each update, so a full window only delays messages.
void PeerImpl::PumpWaiting(Connection& connection, uint64_t now)
{
    while (connection.unacked.size() < kSendWindow)
    {
        // A message whose pieces have begun to leave is finished before another queue gets its
        // turn, so an urgent message queued after piece 2 of 5 waits for the other pieces.
        // Otherwise the lowest priority number with something waiting goes first.
        int q = connection.splitQueue;
        for (int priority = 0; q < 0 && priority < 4; ++priority)
            if (!connection.waiting[priority].empty())
                q = priority;
        if (q < 0)
            return;
        std::deque<QueuedSend>& queue = connection.waiting[q];
        SendData(connection, queue.front(), now);
        connection.splitQueue = queue.front().piece + 1 < queue.front().pieces ? q : -1;
        queue.pop_front();
    }
}

// Sends the acknowledgements that found no data to ride on, up to 300 in a datagram of at most
// 1203 bytes. With 650 pending, three datagrams carry 300, 300 and 50.
void PeerImpl::FlushAcks(Connection& connection)
{
    size_t done = 0;
    while (done < connection.acks.size())
    {
        uint32_t count = uint32_t(std::min<size_t>(connection.acks.size() - done, 300));
        uint8_t datagram[3 + 300 * 4];
        datagram[0] = kDgAck;
        PutU16(datagram + 1, uint16_t(count));
        for (uint32_t i = 0; i < count; ++i)
            PutU32(datagram + 3 + 4 * i, connection.acks[done + i]);
        SendRaw(datagram, 3 + count * 4, connection.address);
        done += count;
    }
    connection.acks.clear();
}

// One pass over everything that depends on time: expired requests, connection attempts, timeouts,
// resends, acknowledgements and pings. Calling it more often than needed does no harm, because
// each action checks its own time.
void PeerImpl::Update(uint64_t now)
{
    for (auto request = pending.begin(); request != pending.end();)
        request = now >= request->second.expires ? pending.erase(request) : std::next(request);
    // Connections to be dropped are collected and removed after the loop, since erasing them
    // inside would invalidate the iteration.
    std::vector<SystemAddress> gone;
    for (auto& entry : connections)
    {
        Connection& c = entry.second;
        if (c.state == Connection::kConnecting)
        {
            if (now < c.nextAttempt)
                continue;
            // The failure is reported one interval after the last request, which leaves that
            // request time to be answered. Twelve attempts at 500 ms therefore fail about 6
            // seconds after the first.
            if (c.attemptsLeft == 0)
            {
                Notify(kIdConnectionAttemptFailed, c.address, kUnassignedGuid);
                gone.push_back(c.address);
                continue;
            }
            --c.attemptsLeft;
            c.nextAttempt = now + c.intervalMs;
            std::vector<uint8_t> request(18 + c.password.size());
            request[0] = kDgConnectRequest;
            PutU64(request.data() + 1, guid.g);
            // The accept echoes this time, which gives the round trip of the very request that was
            // answered.
            PutU64(request.data() + 9, now);
            request[17] = uint8_t(c.password.size());
            std::memcpy(request.data() + 18, c.password.data(), c.password.size());
            SendRaw(request.data(), uint32_t(request.size()), c.address);
            continue;
        }
        if (now - c.lastReceive > timeoutMs)
        {
            // Only an established connection is reported as lost. One that is already closing
            // disappears quietly, because the owner asked for its end.
            if (c.state == Connection::kConnected)
                Notify(kIdConnectionLost, c.address, c.guid);
            gone.push_back(c.address);
            continue;
        }
        // A closing connection ends as soon as all its data, the notice included, has been sent
        // and acknowledged, or at its deadline if the other side does not answer.
        if (c.state == Connection::kDisconnecting &&
            ((c.unacked.empty() && c.waiting[0].empty() && c.waiting[1].empty() &&
              c.waiting[2].empty() && c.waiting[3].empty()) ||
             now >= c.disconnectDeadline))
        {
            gone.push_back(c.address);
            continue;
        }
        uint32_t rto = RetransmitTimeout(c);
        for (auto& outgoing : c.unacked)
        {
            if (now - outgoing.second.sentAt < rto)
                continue;
            // Restarts the wait for this datagram. The raised count also keeps it out of the ping
            // average.
            outgoing.second.sentAt = now;
            ++outgoing.second.sends;
            SendRaw(outgoing.second.datagram.data(), uint32_t(outgoing.second.datagram.size()),
                    c.address);
        }
        PumpWaiting(c, now);
        FlushAcks(c);
        // Idle means that nothing was heard and no ping was sent for a second. The second
        // condition limits pings to a silent system to one a second.
        bool idle = now - c.lastReceive >= 1000 && now - c.lastPing >= 1000;
        if (idle || (occasionalPing && now - c.lastPing >= 5000))
        {
            c.lastPing = now;
            uint8_t ping[9];
            ping[0] = kDgPing;
            PutU64(ping + 1, now);
            SendRaw(ping, sizeof(ping), c.address);
        }
    }
    for (const SystemAddress& address : gone)
        Remove(address);
    if (hasHeld)
    {
        hasHeld = false;
        SendRawNow(held.data(), uint32_t(held.size()), heldTo);
    }
}

// ---------------------------------------------------------------------------

Peer::Peer() : m_Impl(new PeerImpl(this))
{
}

Peer::~Peer()
{
    delete m_Impl;
}

Peer* Peer::Create()
{
    return new Peer();
}

// Shutdown with 0 sends the notices once but does not wait for acknowledgements, so destroying a
// running peer returns quickly. A graceful end needs a Shutdown with a longer wait first.
void Peer::Destroy(Peer* peer)
{
    if (peer == nullptr)
        return;
    peer->Shutdown(0);
    delete peer;
}

// Only the first descriptor is used, whatever the count says.
bool Peer::Startup(uint16_t maxConnections, int threadSleepMs, const SocketDescriptor* descriptors,
                   unsigned descriptorCount)
{
    if (IsActive() || descriptors == nullptr || descriptorCount == 0)
        return false;
    return m_Impl->Start(maxConnections, threadSleepMs, descriptors[0]);
}

// A null password or a length of zero or less sets the empty password, which matches only requests
// that carry none. The text is taken by length, so it may contain zero bytes.
void Peer::SetIncomingPassword(const char* password, int length)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->incomingPassword.assign(password != nullptr ? password : "",
                                    password != nullptr && length > 0 ? size_t(length) : 0);
}

// *length is the buffer's size on entry and the password's full length on return, even when fewer
// bytes were copied; a returned value above the size shows that it was cut. No terminating zero is
// written.
void Peer::GetIncomingPassword(char* password, int* length) const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    const std::string& own = m_Impl->incomingPassword;
    if (password != nullptr && length != nullptr)
        std::memcpy(password, own.data(), std::min<size_t>(own.size(), size_t(*length)));
    if (length != nullptr)
        *length = int(own.size());
}

void Peer::SetMaximumIncomingConnections(uint16_t count)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    // Takes effect at the next request or confirmation; connections that already exist stay.
    m_Impl->maxIncoming = count;
}

uint16_t Peer::GetMaximumIncomingConnections() const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    return m_Impl->maxIncoming;
}

uint16_t Peer::NumberOfConnections() const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    uint16_t count = 0;
    for (auto& entry : m_Impl->connections)
        count += entry.second.state == Connection::kConnected ? 1 : 0;
    return count;
}

uint16_t Peer::GetMaximumNumberOfPeers() const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    return m_Impl->maxConnections;
}

bool Peer::Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                   unsigned attempts, unsigned intervalMs)
{
    SystemAddress address;
    // The name is resolved before the mutex is taken, since a slow lookup would otherwise stall
    // the network thread. The password's length travels in one byte, hence the limit of 255.
    if (!IsActive() || !ResolveHost(host, port, address) || passwordLength > 255)
        return false;
    Mutex::AutoLock lock(m_Impl->mutex);
    if (m_Impl->connections.count(address) != 0 ||
        m_Impl->connections.size() >= m_Impl->maxConnections)
        return false;
    Connection& c = m_Impl->connections[address];
    c.address = address;
    c.password.assign(password != nullptr ? password : "",
                      password != nullptr && passwordLength > 0 ? size_t(passwordLength) : 0);
    c.attemptsLeft = attempts > 0 ? attempts : 1;
    c.intervalMs = intervalMs;
    // With 0 the first attempt is due at once, and the Update call below sends it without waiting
    // for the thread's next pass.
    c.nextAttempt = 0;
    m_Impl->Update(m_Impl->Now());
    return true;
}

// Packets not yet received are freed at the end, notices among them, so an owner who wants them
// must call Receive before. Packets already handed out are not touched.
void Peer::Shutdown(unsigned blockMs, uint8_t channel, PacketPriority priority)
{
    if (!IsActive())
        return;
    {
        Mutex::AutoLock lock(m_Impl->mutex);
        uint64_t now = m_Impl->Now();
        for (auto& entry : m_Impl->connections)
        {
            Connection& c = entry.second;
            if (c.state != Connection::kConnected)
                continue;
            uint8_t notice = kInternalDisconnect;
            m_Impl->QueueSend(c, &notice, 1, kReliableOrdered | kDataInternal,
                              channel < kOrderingChannels ? channel : 0, priority);
            c.state = Connection::kDisconnecting;
            c.disconnectDeadline = now + blockMs;
        }
    }
    // Measured on the kit clock, so a test offset changed during the wait can't stretch or shorten
    // it.
    uint64_t until = GetTimeMS() + blockMs;
    while (blockMs > 0 && GetTimeMS() < until)
    {
        {
            // Locked anew for each look and released while sleeping, so that the network thread
            // can take in the acknowledgements this loop waits for.
            Mutex::AutoLock lock(m_Impl->mutex);
            bool waiting = false;
            for (auto& entry : m_Impl->connections)
                waiting |= entry.second.state == Connection::kDisconnecting;
            if (!waiting)
                break;
        }
        Thread::Sleep(0.002);
    }
    m_Impl->Stop();
    // The thread has ended by now, so nothing can add packets after the queue is emptied.
    Mutex::AutoLock lock(m_Impl->mutex);
    for (Packet* packet : m_Impl->incoming)
        std::free(packet);
    m_Impl->incoming.clear();
}

bool Peer::IsActive() const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    return m_Impl->socket >= 0;
}

bool Peer::IsConnected(const SystemAddress& address, bool includeInProgress,
                       bool includeDisconnecting) const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    auto found = m_Impl->connections.find(address);
    if (found == m_Impl->connections.end())
        return false;
    switch (found->second.state)
    {
        case Connection::kConnected:
            return true;
        case Connection::kConnecting:
            return includeInProgress;
        default:
            return includeDisconnecting;
    }
}

void Peer::CloseConnection(const SystemAddress& address, bool sendNotice, uint8_t channel,
                           PacketPriority priority)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    auto found = m_Impl->connections.find(address);
    if (found == m_Impl->connections.end())
        return;
    Connection& c = found->second;
    // Without a notice, or when the connection is not established, the entry goes at once together
    // with everything still queued on it. The owner gets no packet about it.
    if (!sendNotice || c.state != Connection::kConnected)
    {
        m_Impl->Remove(address);
        return;
    }
    uint8_t notice = kInternalDisconnect;
    // With the default lowest priority the notice leaves after everything already waiting on this
    // connection, so data sent just before closing still goes out first.
    m_Impl->QueueSend(c, &notice, 1, kReliableOrdered | kDataInternal,
                      channel < kOrderingChannels ? channel : 0, priority);
    c.state = Connection::kDisconnecting;
    c.disconnectDeadline = m_Impl->Now() + 1000;
}

SystemAddress Peer::GetInternalID() const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    return m_Impl->socket >= 0 ? m_Impl->boundAddress : kUnassignedSystemAddress;
}

Guid Peer::GetGuid() const
{
    // Needs no lock, because the constructor sets the value and it is not changed afterwards.
    return m_Impl->guid;
}

SystemAddress Peer::GetSystemAddressFromGuid(Guid g) const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    for (auto& entry : m_Impl->connections)
        if (entry.second.guid == g && entry.second.state == Connection::kConnected)
            return entry.first;
    return kUnassignedSystemAddress;
}

void Peer::SetOccasionalPing(bool on)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->occasionalPing = on;
}

// Returns -1 for an unknown address, and a negative value also stands for a connection without a
// measurement yet.
int Peer::GetAveragePing(const SystemAddress& address) const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    auto found = m_Impl->connections.find(address);
    return found != m_Impl->connections.end() ? found->second.averagePing : -1;
}

bool Peer::Ping(const char* host, uint16_t port)
{
    SystemAddress address;
    if (!IsActive() || !ResolveHost(host, port, address))
        return false;
    Mutex::AutoLock lock(m_Impl->mutex);
    uint8_t ping[9];
    ping[0] = kDgUnconnectedPing;
    PutU64(ping + 1, m_Impl->Now());
    m_Impl->SendRaw(ping, sizeof(ping), address);
    return true;
}

void Peer::SetTimeoutTime(uint32_t ms)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->timeoutMs = ms;
}

// Bans by address alone, so every port of it is covered. The list is looked at when a request
// arrives; a connection that exists already is not closed.
void Peer::AddToBanList(const char* dottedAddress)
{
    in_addr a;
    if (dottedAddress == nullptr || inet_pton(AF_INET, dottedAddress, &a) != 1)
        return;
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->banned.insert(a.s_addr);
}

uint64_t Peer::GetTime() const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    return m_Impl->Now();
}

bool Peer::Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability,
                uint8_t channel, const SystemAddress& address, bool broadcast)
{
    if (stream == nullptr)
        return false;
    // Sends whole bytes: a stream of 13 bits goes out as 2 bytes, and the receiver can't tell the
    // padding from data. A message that needs the exact count has to carry it, as CallRemote does.
    return Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, channel,
                address, broadcast);
}

// For a broadcast, address names the one system to leave out; the unassigned address leaves out
// none. A broadcast returns true even if nobody is connected, while a single send needs an
// established connection.
bool Peer::Send(const uint8_t* data, uint32_t length, PacketPriority priority,
                PacketReliability reliability, uint8_t channel, const SystemAddress& address,
                bool broadcast)
{
    if (data == nullptr || length == 0 || length > kMaxMessage || channel >= kOrderingChannels ||
        reliability > kReliableOrdered)
        return false;
    Mutex::AutoLock lock(m_Impl->mutex);
    if (m_Impl->socket < 0)
        return false;
    if (!broadcast)
    {
        auto found = m_Impl->connections.find(address);
        if (found == m_Impl->connections.end() || found->second.state != Connection::kConnected)
            return false;
        return m_Impl->QueueSend(found->second, data, length, reliability, channel, priority);
    }
    for (auto& entry : m_Impl->connections)
        if (entry.first != address && entry.second.state == Connection::kConnected)
            m_Impl->QueueSend(entry.second, data, length, reliability, channel, priority);
    return true;
}

Packet* Peer::ReceiveIgnoreRemoteCalls()
{
    // Loops over a copy, since a plug-in may attach or detach others and change the vector. The
    // mutex is not held here, because plug-ins call the peer's own methods, which lock it.
    for (Plugin* plugin : std::vector<Plugin*>(m_Impl->plugins))
        plugin->Update();
    for (;;)
    {
        Packet* packet = nullptr;
        {
            Mutex::AutoLock lock(m_Impl->mutex);
            // The socket is read only when the queue is empty, so the owner first works off what
            // has already arrived.
            if (m_Impl->incoming.empty())
            {
                // Updating first leaves the acknowledgements of what the drain
                // brings pending, to ride on the owner's answer.
                m_Impl->Update(m_Impl->Now());
                m_Impl->DrainSocket();
            }
            if (m_Impl->incoming.empty())
                return nullptr;
            packet = m_Impl->incoming.front();
            m_Impl->incoming.pop_front();
            // The packet leaves the sender's budget here and not in DeallocatePacket, so packets
            // that the owner keeps no longer count.
            m_Impl->Release(*packet);
        }
        bool taken = false;
        // The first plug-in that takes the packet ends the search, so the order of attachment
        // matters. A packet that was taken is freed and the next one is tried.
        for (Plugin* plugin : std::vector<Plugin*>(m_Impl->plugins))
            if (!taken && plugin->OnReceive(packet))
                taken = true;
        if (!taken)
            return packet;
        DeallocatePacket(packet);
    }
}

Packet* Peer::Receive()
{
    for (;;)
    {
        Packet* packet = ReceiveIgnoreRemoteCalls();
        if (packet == nullptr)
            return nullptr;
        // A time stamp puts the real identifier after the 27 and its 8 bytes, at byte 9, so at
        // least 10 bytes are needed to look there.
        uint8_t identifier = packet->data[0] == kIdTimestamp && packet->length >= 10
                                 ? packet->data[9]
                                 : packet->data[0];
        if (identifier != kIdRemoteCall)
            return packet;
        // The result is ignored: calls that are malformed or name an unknown function are dropped
        // without the owner hearing of them.
        DispatchRemoteCall(packet->data, packet->length, packet->systemAddress);
        DeallocatePacket(packet);
    }
}

void Peer::DeallocatePacket(Packet* packet)
{
    std::free(packet);
}

// A datagram need not produce a packet, for example when it holds only acknowledgements, so the
// loop goes on until one is queued or the time is up. A timeout of 0 only looks at the queue. The
// wait can overrun by about one receive slice.
bool Peer::WaitForIncoming(unsigned timeoutMs)
{
    uint64_t until = GetTimeMS() + timeoutMs;
    for (;;)
    {
        int fd;
        {
            // Locked only for the look at the queue and the socket. The blocking receive below
            // runs without the mutex, so the network thread can keep connections alive.
            Mutex::AutoLock lock(m_Impl->mutex);
            if (!m_Impl->incoming.empty())
                return true;
            fd = m_Impl->socket;
        }
        if (fd < 0 || GetTimeMS() >= until)
            return false;
        // One blocking receive (the socket's receive timeout bounds it); the
        // network thread leaves the socket alone meanwhile.
        std::vector<uint8_t>& buffer = m_Impl->waitBuffer;
        buffer.resize(kReceiveBufferSize);
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        m_Impl->ownerWaiting.store(true);
        ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
        m_Impl->ownerWaiting.store(false);
        // Usually the slice of 10 ms ran out; the loop then checks the queue and the deadline
        // again.
        if (n < 0)
            continue;
        SystemAddress sender;
        sender.binaryAddress = from.sin_addr.s_addr;
        sender.port = ntohs(from.sin_port);
        Mutex::AutoLock lock(m_Impl->mutex);
        m_Impl->HandleDatagram(buffer.data(), uint32_t(n), sender);
    }
}

void Peer::PushPacket(const uint8_t* data, uint32_t length, const SystemAddress& from, Guid g)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->Enqueue(data, length, from, g);
}

void Peer::RegisterRemoteCall(const char* name, RemoteCallFunction function)
{
    if (name == nullptr || function == nullptr)
        return;
    Mutex::AutoLock lock(m_Impl->mutex);
    // Registering a name again replaces its function.
    m_Impl->remoteCalls[name] = function;
}

void Peer::UnregisterRemoteCall(const char* name)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->remoteCalls.erase(name != nullptr ? name : "");
}

// A call is an optional header, optionally 27 and the time, then 11, the name, the number of data
// bits and the data. The time is converted to the receiver's clock on arrival only when the 27 is
// the message's first byte, so not behind a relay header.
bool Peer::CallRemote(const char* name, const uint8_t* data, uint32_t bits, PacketPriority priority,
                      PacketReliability reliability, uint8_t channel, const SystemAddress& address,
                      bool broadcast, bool timestamp, const BitStream* relayHeader)
{
    if (name == nullptr || (bits != 0 && data == nullptr))
        return false;
    BitStream out;
    // Copied bit by bit, so a header need not end on a byte boundary; the call then starts inside
    // a byte.
    if (relayHeader != nullptr)
        out.WriteBitRun(relayHeader->GetData(), relayHeader->GetNumberOfBitsUsed());
    if (timestamp)
    {
        out.WriteU8(kIdTimestamp);
        out.WriteU64(GetTime());
    }
    out.WriteU8(kIdRemoteCall);
    StringCompressor::EncodeString(name, 255, out);
    // The exact bit count is sent because the stream is padded to whole bytes. With 13 bits of
    // data, the receiver would otherwise see 16.
    out.WriteU32(bits);
    if (bits != 0)
        out.WriteBitRun(data, bits);
    return Send(&out, priority, reliability, channel, address, broadcast);
}

// Parses the message without changing it. The data handed to the function points into the caller's
// buffer, so the function must copy what it wants to keep: Receive frees the packet right after
// the call.
bool Peer::DispatchRemoteCall(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    if (data == nullptr)
        return false;
    BitStream in(data, length);
    uint8_t identifier = 0;
    uint64_t timestamp = 0;
    if (!in.ReadU8(identifier))
        return false;
    if (identifier == kIdTimestamp)
    {
        if (!in.ReadU64(timestamp) || !in.ReadU8(identifier))
            return false;
    }
    char name[256];
    uint32_t bits = 0;
    // The name buffer of 256 holds the 255 bytes that CallRemote allows, plus the zero. The
    // announced bit count is checked against what is left, so a function is not told of more data
    // than there is.
    if (identifier != kIdRemoteCall || !StringCompressor::DecodeString(name, sizeof(name), in) ||
        !in.ReadU32(bits) || bits > in.GetNumberOfUnreadBits())
        return false;
    RemoteCallFunction function = nullptr;
    {
        // Only the lookup is locked. The function runs without the mutex, so it can send or call
        // other methods of this peer.
        Mutex::AutoLock lock(m_Impl->mutex);
        auto found = m_Impl->remoteCalls.find(name);
        if (found != m_Impl->remoteCalls.end())
            function = found->second;
    }
    if (function == nullptr)
        return false;
    // All fields before the data are whole bytes, so the offset divides evenly by 8 and the data
    // starts on a byte boundary.
    RemoteCallParameters parameters{
        data + in.GetReadOffset() / 8, bits, sender, timestamp, name, this};
    function(&parameters);
    return true;
}

// Attaching the same plug-in twice has no effect. The list is used without the mutex, so this and
// DetachPlugin belong on the owner's thread. The peer does not delete its plug-ins.
void Peer::AttachPlugin(Plugin* plugin)
{
    if (plugin == nullptr)
        return;
    for (Plugin* attached : m_Impl->plugins)
        if (attached == plugin)
            return;
    m_Impl->plugins.push_back(plugin);
    plugin->OnAttach(this);
}

void Peer::DetachPlugin(Plugin* plugin)
{
    for (size_t i = 0; i < m_Impl->plugins.size(); ++i)
    {
        if (m_Impl->plugins[i] == plugin)
        {
            // Taken off the list before OnDetach runs, so the plug-in is no longer found if it
            // calls back into the peer.
            m_Impl->plugins.erase(m_Impl->plugins.begin() + long(i));
            plugin->OnDetach();
            return;
        }
    }
}

void Peer::SetDatagramFaults(float dropChance, float reorderChance, uint32_t seed)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->dropChance = dropChance;
    m_Impl->reorderChance = reorderChance;
    // The lowest bit is set so that the state is not zero, even for seed 0. Shifting first keeps
    // seeds distinct: 0 gives 1 and 5 gives 11.
    m_Impl->faultState = (uint64_t(seed) << 1) | 1;
}

void Peer::SetClockOffsetForTests(int64_t ms)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->clockOffset = ms;
}

void Peer::SendPunch(const SystemAddress& address)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    uint8_t punch = kDgPunch;
    m_Impl->SendRaw(&punch, 1, address);
}

bool Peer::WasPunchedBy(const SystemAddress& address) const
{
    Mutex::AutoLock lock(m_Impl->mutex);
    return m_Impl->punchedBy.count(address) != 0;
}

// Runs the same handling as a datagram from the socket, then flushes the acknowledgements of all
// connections, so their effect shows at once and not at the next update.
void Peer::InjectDatagram(const uint8_t* data, uint32_t length, const SystemAddress& from)
{
    Mutex::AutoLock lock(m_Impl->mutex);
    m_Impl->HandleDatagram(data, length, from);
    for (auto& entry : m_Impl->connections)
        m_Impl->FlushAcks(entry.second);
}

namespace StringCompressor
{
// Texts beyond maxBytes are cut and not refused, and 65535 is the most that the 16-bit count can
// state. A null text is written as an empty one, so two zero bytes.
void EncodeString(const char* text, uint32_t maxBytes, BitStream& out, int)
{
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > maxBytes)
        length = maxBytes;
    if (length > 0xFFFF)
        length = 0xFFFF;
    out.WriteU16(uint16_t(length));
    out.WriteBytes(text, length);
}

// On failure the read offset goes back to where it was, so the caller can try to read something
// else. A string too long for the buffer still succeeds but is cut.
bool DecodeString(char* output, uint32_t maxChars, BitStream& in, int languageId)
{
    if (output == nullptr || maxChars == 0)
        return false;
    output[0] = 0;
    uint16_t length = 0;
    uint32_t start = in.GetReadOffset();
    // The whole string must be there before any of it is copied. Language numbers other than 0 are
    // refused.
    if (languageId != 0 || !in.ReadU16(length) || in.GetNumberOfUnreadBits() / 8 < length)
    {
        in.SetReadOffset(start);
        return false;
    }
    uint32_t kept = std::min<uint32_t>(length, maxChars - 1);
    in.ReadBytes(output, kept);
    // Skips what did not fit, so the next read starts after the string. With 10 bytes and room for
    // 5 characters, 4 are kept and 6 * 8 = 48 bits are passed over.
    in.IgnoreBits((length - kept) * 8);
    output[kept] = 0;
    return true;
}
}  // namespace StringCompressor
}  // namespace netkit
