#pragma once
// Peers on 127.0.0.1 with ephemeral ports for the kit's tests.

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Network/NetworkKit.h"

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
