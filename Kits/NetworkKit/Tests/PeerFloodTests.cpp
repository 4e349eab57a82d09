// A peer that floods a server: what one connection may make the server hold
// is bounded (past it the connection is dropped with a disconnection notice
// and the others carry on), and connection requests that are never confirmed
// take no slot from a real client.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/PeerInternal.h"
#include "Kits/NetworkKit/Tests/KitTestPeers.h"

using namespace netkit;
using kittest::Connected;
using kittest::DataDatagram;
using kittest::PumpUntil;
using kittest::RawClient;
using kittest::TestPeer;

namespace floods
{
namespace
{
constexpr uint8_t kFloodMessage = 133;

std::vector<uint8_t> Filler(uint32_t length)
{
    std::vector<uint8_t> bytes(length, 0x5A);
    bytes[0] = kFloodMessage;
    return bytes;
}

std::vector<uint8_t> FirstPiece(uint32_t message)
{
    std::vector<uint8_t> piece(kSplitHeader + kMaxPiece, 0x33);
    for (int i = 0; i < 4; ++i)
        piece[size_t(i)] = uint8_t(message >> (24 - 8 * i));
    piece[4] = 0;
    piece[5] = 0;
    piece[6] = 0;
    piece[7] = uint8_t(kMaxPieces);
    return piece;
}

bool IsDisconnectNotice(const std::vector<uint8_t>& d)
{
    return d.size() >= 8 && d[0] == kDgData && (d[5] & kDataInternal) != 0 &&
           d.back() == kInternalDisconnect;
}
}  // namespace

TEST(KitFloods, AConnectionThatHoldsTooMuchIsDroppedAndTheOthersCarryOn)
{
    using Make = std::function<std::vector<uint8_t>(uint32_t k)>;
    struct Case
    {
        const char* name;
        Make flood;
        uint32_t count;
    };
    const Case cases[] = {
        {"messages the owner never receives",
         [](uint32_t k) { return DataDatagram(kReliable, 0, k, -1, Filler(1400)); }, 20000},
        {"pieces of messages never completed",
         [](uint32_t k) { return DataDatagram(kReliable | kDataSplit, 0, k, -1, FirstPiece(k)); },
         10000},
        {"ordered messages behind a missing index on every channel",
         [](uint32_t k)
         {
             uint32_t channel = k / (kSendWindow - 1);
             uint32_t index = 1 + k % (kSendWindow - 1);
             return DataDatagram(kReliableOrdered, uint8_t(channel % kOrderingChannels), k, index,
                                 Filler(1400));
         },
         kOrderingChannels * (kSendWindow - 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestPeer server, other;
        RawClient raw;
        ASSERT_TRUE(raw.Handshake(server));
        ASSERT_TRUE(Connected(other, server));
        bool noticed = false;
        for (uint32_t k = 0; k < c.count && server.peer->IsConnected(raw.Address()); ++k)
        {
            std::vector<uint8_t> d = c.flood(k);
            server.peer->InjectDatagram(d.data(), uint32_t(d.size()), raw.Address());
            if (k % 256 == 0)
                for (const std::vector<uint8_t>& heard : raw.ReceiveAll(1))
                    noticed |= IsDisconnectNotice(heard);
        }
        for (const std::vector<uint8_t>& heard : raw.ReceiveAll())
            noticed |= IsDisconnectNotice(heard);
        EXPECT_FALSE(server.peer->IsConnected(raw.Address()));
        EXPECT_TRUE(noticed);

        // What waits for the owner from the flooding peer is under the bound
        // and ends with the notice.
        size_t queued = 0;
        uint8_t last = 0;
        while (Packet* p = server.peer->Receive())
        {
            if (p->systemAddress == raw.Address())
            {
                last = p->data[0];
                if (last != kIdDisconnectionNotification)
                    queued += sizeof(Packet) + p->length;
            }
            server.peer->DeallocatePacket(p);
        }
        EXPECT_LE(queued, kMaxHeldBytes);
        EXPECT_EQ(last, kIdDisconnectionNotification);

        std::vector<uint8_t> hello = Filler(8);
        ASSERT_TRUE(other.peer->Send(hello.data(), 8, kHighPriority, kReliableOrdered, 0,
                                     server.Address(), false));
        EXPECT_TRUE(PumpUntil(server, [](const Packet& p) { return p.data[0] == kFloodMessage; },
                              {&other}));
    }
}

TEST(KitFloods, HalfOpenRequestsFromFreshPortsLeaveTheSlotsToARealClient)
{
    TestPeer server(8, 8), client;
    std::vector<std::unique_ptr<RawClient>> halfOpen;
    auto flood = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            halfOpen.push_back(std::make_unique<RawClient>());
            halfOpen.back()->SendTo(server, kittest::ConnectRequest(1000 + halfOpen.size()));
        }
    };
    flood(32);
    Thread::Sleep(0.05);
    ASSERT_TRUE(client.ConnectTo(server));
    uint8_t outcome = 0;
    uint64_t until = GetTimeMS() + 1000;
    while (outcome == 0 && GetTimeMS() < until)
    {
        flood(2);
        while (Packet* p = server.peer->Receive())
            server.peer->DeallocatePacket(p);
        if (Packet* p = client.peer->Receive())
        {
            outcome = p->data[0];
            client.peer->DeallocatePacket(p);
        }
        Thread::Sleep(0.002);
    }
    EXPECT_EQ(outcome, kIdConnectionRequestAccepted);
    EXPECT_TRUE(PumpUntil(
        server, [](const Packet& p) { return p.data[0] == kIdNewIncomingConnection; }, {}, 1000));
    EXPECT_EQ(server.peer->NumberOfConnections(), 1);
}
// An accepted request becomes a connection with the first confirmation, data
// or ping from its address, and not once it has waited too long.
TEST(KitFloods, APendingRequestIsCompletedByWhatTheOtherSideSendsUntilItExpires)
{
    const std::vector<uint8_t> confirm = {kDgConnectConfirm, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> ping = {kDgPing, 0, 0, 0, 0, 0, 0, 0, 1};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> completion;
        uint64_t waitMs;
        bool connects;
    };
    const Case cases[] = {
        {"confirmation", confirm, 0, true},
        {"data", DataDatagram(kReliable, 0, 0, -1, Filler(8)), 0, true},
        {"ping", ping, 0, true},
        {"confirmation after the request expired", confirm, kPendingRequestMs + 200, false},
    };
    for (const Case& c : cases)
    {
        TestPeer server;
        RawClient raw;
        std::vector<uint8_t> request = kittest::ConnectRequest(77);
        server.peer->InjectDatagram(request.data(), uint32_t(request.size()), raw.Address());
        EXPECT_EQ(server.peer->NumberOfConnections(), 0) << c.name;
        if (c.waitMs != 0)
            Thread::Sleep(double(c.waitMs) / 1000.0);
        server.peer->InjectDatagram(c.completion.data(), uint32_t(c.completion.size()),
                                    raw.Address());
        EXPECT_EQ(server.peer->IsConnected(raw.Address()), c.connects) << c.name;
        EXPECT_EQ(PumpUntil(
                      server, [](const Packet& p) { return p.data[0] == kIdNewIncomingConnection; },
                      {}, c.connects ? 1000 : 100),
                  c.connects)
            << c.name;
    }
}
}  // namespace floods
