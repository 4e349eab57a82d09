/*
 * Gives the tests real peers on the loopback interface and a bare UDP socket that speaks the
 * datagram format by hand. Tests with two peers connect them with Connected and wait for packets
 * through PumpUntil, which also empties the queues of the other peers. RawClient builds datagrams
 * byte by byte with ConnectRequest and DataDatagram, passes them to a peer, and reads the answers
 * from its own socket. These builders and AckedNumbers repeat the layouts in PeerInternal.h, so
 * they have to change along with them.
 */
#include "Kits/NetworkKit/Tests/KitTestPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/PeerInternal.h"

using namespace netkit;

namespace kittest
{
TestPeer::TestPeer(uint16_t maxConnections, uint16_t maxIncoming) : peer(Peer::Create())
{
    SocketDescriptor descriptor;
    std::snprintf(descriptor.hostAddress, sizeof(descriptor.hostAddress), "127.0.0.1");
    peer->Startup(maxConnections, 5, &descriptor, 1);
    peer->SetMaximumIncomingConnections(maxIncoming);
}

TestPeer::~TestPeer()
{
    Peer::Destroy(peer);
}

// True means that the attempt was started; the outcome arrives later as a packet, which Connected
// waits for. The password must not be null because its length is taken with strlen.
bool TestPeer::ConnectTo(const TestPeer& other, const char* password, unsigned attempts,
                         unsigned intervalMs)
{
    std::string host = other.Address().ToString(false);
    return peer->Connect(host.c_str(), other.Address().port, password, int(strlen(password)),
                         attempts, intervalMs);
}

// Packets of the watched peer are freed whether they match or not, and those after the match stay
// queued for the next call. The predicate must copy what it needs, since the packet is gone once
// it returns. Don't list the watched peer among the others: its packets would be thrown away
// before the predicate sees them.
bool PumpUntil(TestPeer& on, const std::function<bool(const Packet&)>& wanted,
               std::vector<TestPeer*> others, unsigned timeoutMs)
{
    uint64_t until = GetTimeMS() + timeoutMs;
    while (GetTimeMS() < until)
    {
        for (TestPeer* other : others)
            while (Packet* p = other->peer->Receive())
                other->peer->DeallocatePacket(p);
        bool any = false;
        while (Packet* p = on.peer->Receive())
        {
            any = true;
            bool done = wanted(*p);
            on.peer->DeallocatePacket(p);
            if (done)
                return true;
        }
        // Sleeps when the pass brought nothing, so a burst of packets is handled without delay.
        if (!any)
            Thread::Sleep(0.001);
    }
    return false;
}

// Takes the first packet, whatever it is. A result of 0 means that none came in time.
uint8_t NextIdentifier(TestPeer& on, std::vector<TestPeer*> others, unsigned timeoutMs)
{
    uint8_t identifier = 0;
    PumpUntil(
        on,
        [&](const Packet& p)
        {
            identifier = p.data[0];
            return true;
        },
        std::move(others), timeoutMs);
    return identifier;
}

bool Connected(TestPeer& a, TestPeer& b)
{
    if (!a.ConnectTo(b))
        return false;
    // No other peers are passed to either wait: draining b here would discard the very notice that
    // the second wait looks for. Both waits run even if the first fails.
    bool accepted =
        PumpUntil(a, [](const Packet& p) { return p.data[0] == kIdConnectionRequestAccepted; }, {});
    bool incoming =
        PumpUntil(b, [](const Packet& p) { return p.data[0] == kIdNewIncomingConnection; }, {});
    return accepted && incoming;
}

RawClient::RawClient()
{
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one when binding; getsockname then tells
    // which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t length = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
}

RawClient::~RawClient()
{
    close(fd);
}

SystemAddress RawClient::Address() const
{
    SystemAddress address;
    // The address is kept in network order and the port in host order, which is why SendTo
    // converts the port alone.
    address.binaryAddress = htonl(INADDR_LOOPBACK);
    address.port = port;
    return address;
}

void RawClient::SendTo(const TestPeer& peer, const std::vector<uint8_t>& datagram) const
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = peer.Address().binaryAddress;
    to.sin_port = htons(peer.Address().port);
    sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

// Collects datagrams until none has arrived for quietMs, so the total time can be longer. quietMs
// must be from 1 to 999: it goes entirely into the microseconds field, which has to stay below a
// million, and zero would make recv wait without limit.
std::vector<std::vector<uint8_t>> RawClient::ReceiveAll(unsigned quietMs) const
{
    timeval timeout{0, suseconds_t(quietMs) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::vector<std::vector<uint8_t>> datagrams;
    std::vector<uint8_t> buffer(kReceiveBufferSize);
    for (;;)
    {
        ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0)
            return datagrams;
        // A datagram of zero length is kept as an empty vector, so callers check the size before
        // looking at the kind.
        datagrams.emplace_back(buffer.begin(), buffer.begin() + n);
    }
}

// Plays the connecting side: request, accept, confirm. Datagrams go in through InjectDatagram
// under this socket's address, so the server's answers come back to the real socket. Whatever else
// arrives while waiting for the accept is dropped.
bool RawClient::Handshake(TestPeer& server) const
{
    std::vector<uint8_t> request = ConnectRequest(0x5EED);
    server.peer->InjectDatagram(request.data(), uint32_t(request.size()), Address());
    bool accepted = false;
    for (const std::vector<uint8_t>& d : ReceiveAll())
        accepted |= !d.empty() && d[0] == kDgConnectAccept;
    // The kind, then a u64 time of 1 with its most significant byte first.
    const uint8_t confirm[9] = {kDgConnectConfirm, 0, 0, 0, 0, 0, 0, 0, 1};
    server.peer->InjectDatagram(confirm, sizeof(confirm), Address());
    return accepted &&
           PumpUntil(server, [](const Packet& p) { return p.data[0] == kIdNewIncomingConnection; });
}

std::vector<uint8_t> ConnectRequest(uint64_t guid)
{
    // 1 byte of kind, 8 of guid, 8 of time and 1 of password length make 18. The time and the
    // length stay zero, so no password follows. A guid of 0x5EED puts 0x5E in byte 7 and 0xED in
    // byte 8.
    std::vector<uint8_t> request(18, 0);
    request[0] = kDgConnectRequest;
    for (int i = 0; i < 8; ++i)
        request[1 + size_t(i)] = uint8_t(guid >> (56 - 8 * i));
    return request;
}

// A negative sequence or index leaves that field out; the wider type lets every 32-bit number be
// passed as well. The flags are not checked against the fields, so the caller has to make them
// agree.
std::vector<uint8_t> DataDatagram(uint8_t flags, uint8_t channel, int64_t sequence, int64_t index,
                                  const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> d = {kDgData, 0, 0, 0, 0, flags, channel};
    for (int64_t field : {sequence, index})
        if (field >= 0)
            for (int i = 0; i < 4; ++i)
                d.push_back(uint8_t(uint32_t(field) >> (24 - 8 * i)));
    d.insert(d.end(), payload.begin(), payload.end());
    // The sum covers everything from the flags on, skipping the kind and the sum itself, so it has
    // to be computed after the payload is in place.
    uint32_t sum = DatagramChecksum(d.data() + 5, uint32_t(d.size() - 5));
    for (int i = 0; i < 4; ++i)
        d[1 + size_t(i)] = uint8_t(sum >> (24 - 8 * i));
    return d;
}

// Gathers numbers from both forms of acknowledgement, in order of arrival and with repeats kept.
std::vector<uint32_t> AckedNumbers(const std::vector<std::vector<uint8_t>>& datagrams)
{
    auto number = [](const uint8_t* p)
    { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; };
    std::vector<uint32_t> acked;
    for (const std::vector<uint8_t>& d : datagrams)
    {
        const uint8_t* list = nullptr;
        uint32_t count = 0;
        if (d.size() >= 3 && d[0] == kDgAck)
        {
            count = (uint32_t(d[1]) << 8) | d[2];
            list = d.data() + 3;
        }
        else if (d.size() >= 8 && d[0] == kDgData && (d[5] & kDataAcks) != 0)
        {
            // In a data datagram the count is one byte right after the channel at offset 6, so the
            // list starts at offset 8.
            count = d[7];
            list = d.data() + 8;
        }
        // A list that runs past the end is skipped as a whole: a kDgAck with a count of 2 needs 3
        // + 8 = 11 bytes.
        if (list != nullptr && list + 4 * count <= d.data() + d.size())
            for (uint32_t i = 0; i < count; ++i)
                acked.push_back(number(list + 4 * i));
    }
    return acked;
}
}  // namespace kittest
