/*
 * Starts peers on loopback and drives them by polling: tests see packets only while PumpUntil
 * receives them on the calling thread. NextIdentifier and Connected build on it with predicates
 * that look at a packet's first byte. Each received packet goes back to the peer it came from.
 */
#include "Platform/Network/Tests/KitTestPeers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Threads/Thread.h"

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

bool TestPeer::ConnectTo(const TestPeer& other, const char* password, unsigned attempts,
                         unsigned intervalMs)
{
    std::string host = other.Address().ToString(false);
    return peer->Connect(host.c_str(), other.Address().port, password, int(strlen(password)),
                         attempts, intervalMs);
}

bool PumpUntil(TestPeer& on, const std::function<bool(const Packet&)>& wanted,
               std::vector<TestPeer*> others, unsigned timeoutMs)
{
    // A timeoutMs of 0 returns false without receiving anything.
    uint64_t until = GetTimeMS() + timeoutMs;
    while (GetTimeMS() < until)
    {
        // Packets of the other peers are dropped unseen, so a notification wanted from one of them
        // needs a call with that peer as `on`.
        for (TestPeer* other : others)
            while (Packet* p = other->peer->Receive())
                other->peer->DeallocatePacket(p);
        bool any = false;
        while (Packet* p = on.peer->Receive())
        {
            any = true;
            bool done = wanted(*p);
            on.peer->DeallocatePacket(p);
            // Later packets stay queued for the next call.
            if (done)
                return true;
        }
        if (!any)
            Thread::Sleep(0.001);
    }
    return false;
}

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
    // Both waits run even if the first fails, each with its own timeout; b's packets stay queued
    // meanwhile.
    bool accepted =
        PumpUntil(a, [](const Packet& p) { return p.data[0] == kIdConnectionRequestAccepted; }, {});
    bool incoming =
        PumpUntil(b, [](const Packet& p) { return p.data[0] == kIdNewIncomingConnection; }, {});
    return accepted && incoming;
}
}  // namespace kittest
