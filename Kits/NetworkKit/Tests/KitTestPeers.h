#pragma once
// Peers on 127.0.0.1 with ephemeral ports for the kit's tests.

#include <cstdint>
#include <functional>
#include <vector>

#include "Kits/NetworkKit/NetworkKit.h"

namespace kittest
{
// A started peer; destroyed with the holder.
struct TestPeer
{
    explicit TestPeer(uint16_t maxConnections = 8, uint16_t maxIncoming = 8);
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    netkit::SystemAddress Address() const { return peer->GetInternalID(); }
    bool ConnectTo(const TestPeer& other, const char* password = "", unsigned attempts = 12,
                   unsigned intervalMs = 500);

    netkit::Peer* peer;
};

// Receives on each peer in turn until `wanted` returns true for a packet of
// `on` (the packet is given back), or the time is up. Packets of the other
// peers go to `others` when given, else are dropped.
bool PumpUntil(TestPeer& on, const std::function<bool(const netkit::Packet&)>& wanted,
               std::vector<TestPeer*> others = {}, unsigned timeoutMs = 5000);
// The first identifier `on` receives (0 when none comes in time).
uint8_t NextIdentifier(TestPeer& on, std::vector<TestPeer*> others = {}, unsigned timeoutMs = 5000);
// Connects a to b and waits for both sides' notifications.
bool Connected(TestPeer& a, TestPeer& b);
}  // namespace kittest

namespace kittest
{
// A UDP socket on 127.0.0.1 that speaks the kit's datagrams by hand, for
// tests that play a misbehaving peer.
struct RawClient
{
    RawClient();
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    netkit::SystemAddress Address() const;
    void SendTo(const TestPeer& peer, const std::vector<uint8_t>& datagram) const;
    // The datagrams that arrive until none has come for `quietMs`.
    std::vector<std::vector<uint8_t>> ReceiveAll(unsigned quietMs = 50) const;
    // Connects to `server` by injecting the request and the confirmation
    // (the accept goes to this socket); true once the server tells its owner.
    bool Handshake(TestPeer& server) const;

    int fd;
    uint16_t port;
};

// A connection request from `guid` with no password.
std::vector<uint8_t> ConnectRequest(uint64_t guid);
// A data datagram with its checksum; the reliable number and the ordering
// index are written when not negative.
std::vector<uint8_t> DataDatagram(uint8_t flags, uint8_t channel, int64_t sequence, int64_t index,
                                  const std::vector<uint8_t>& payload);
// The reliable numbers that the acknowledgements among `datagrams` name.
std::vector<uint32_t> AckedNumbers(const std::vector<std::vector<uint8_t>>& datagrams);
}  // namespace kittest
