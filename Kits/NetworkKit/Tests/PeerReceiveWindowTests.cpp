// What a connection keeps of datagrams that arrive ahead of what it misses:
// a misbehaving peer cannot make it hold more than a send window, and a
// well-behaved one loses nothing under lost and reordered datagrams.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/PeerInternal.h"
#include "Kits/NetworkKit/Tests/KitTestPeers.h"

using namespace netkit;
using kittest::AckedNumbers;
using kittest::Connected;
using kittest::DataDatagram;
using kittest::PumpUntil;
using kittest::RawClient;
using kittest::TestPeer;

namespace receivewindow
{
namespace
{
constexpr uint8_t kTestMessage = 131;

std::vector<uint8_t> Numbered(uint32_t n, uint8_t channel = 0)
{
    return {kTestMessage, channel, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}

uint32_t NumberOf(const Packet& p)
{
    return (uint32_t(p.data[2]) << 24) | (uint32_t(p.data[3]) << 16) | (uint32_t(p.data[4]) << 8) |
           p.data[5];
}

// The numbers of the test messages that wait on `peer`, in arrival order.
std::vector<uint32_t> Delivered(TestPeer& peer)
{
    std::vector<uint32_t> numbers;
    while (Packet* p = peer.peer->Receive())
    {
        if (p->data[0] == kTestMessage && p->length == 6)
            numbers.push_back(NumberOf(*p));
        peer.peer->DeallocatePacket(p);
    }
    return numbers;
}

std::vector<uint32_t> Range(uint32_t first, uint32_t end)
{
    std::vector<uint32_t> r;
    for (uint32_t i = first; i < end; ++i)
        r.push_back(i);
    return r;
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

TEST(KitReceiveWindow, FarAheadDatagramsAreNeitherKeptNorAcknowledgedAndLaterOnesStillArrive)
{
    constexpr uint32_t kFlood = 2000;
    using Make = std::function<std::vector<uint8_t>(uint32_t k)>;
    struct Case
    {
        const char* name;
        // The k-th datagram of a peer that never sends what comes first.
        Make flood;
        std::vector<uint32_t> acked;      // of the flood's reliable numbers
        std::vector<uint32_t> delivered;  // of the flood's messages
        // The well-behaved stream that follows.
        Make after;
        uint32_t afterCount;
        bool ordered;
    };
    const Case cases[] = {
        {"ever new reliable numbers past the first missing one",
         [](uint32_t k) { return DataDatagram(kReliable, 0, 1 + k, -1, Numbered(1 + k)); },
         Range(1, kSendWindow), Range(1, kSendWindow),
         [](uint32_t k) { return DataDatagram(kReliable, 0, k, -1, Numbered(k)); }, kFlood + 1,
         false},
        {"in-order reliable numbers with ordering indices past the first missing one",
         [](uint32_t k) { return DataDatagram(kReliableOrdered, 0, k, 1 + k, Numbered(1 + k)); },
         Range(0, kSendWindow - 1),
         {},
         [](uint32_t k)
         {
             uint32_t index = k == 0 ? 0 : kSendWindow - 1 + k;
             return DataDatagram(kReliableOrdered, 0, kSendWindow - 1 + k, index, Numbered(index));
         },
         kFlood - kSendWindow + 2,
         true},
    };
    for (const Case& c : cases)
    {
        TestPeer server;
        RawClient raw;
        ASSERT_TRUE(raw.Handshake(server)) << c.name;
        for (uint32_t k = 0; k < kFlood; ++k)
        {
            std::vector<uint8_t> d = c.flood(k);
            server.peer->InjectDatagram(d.data(), uint32_t(d.size()), raw.Address());
        }
        EXPECT_EQ(Sorted(AckedNumbers(raw.ReceiveAll())), c.acked) << c.name;
        std::vector<uint32_t> delivered = Delivered(server);
        EXPECT_EQ(delivered, c.delivered) << c.name;

        for (uint32_t k = 0; k < c.afterCount; ++k)
        {
            std::vector<uint8_t> d = c.after(k);
            server.peer->InjectDatagram(d.data(), uint32_t(d.size()), raw.Address());
            std::vector<uint32_t> now = Delivered(server);
            delivered.insert(delivered.end(), now.begin(), now.end());
        }
        EXPECT_EQ(c.ordered ? delivered : Sorted(delivered), Range(0, kFlood + 1)) << c.name;
        EXPECT_TRUE(server.peer->IsConnected(raw.Address())) << c.name;
    }
}

TEST(KitReceiveWindow, OrderedMessagesOnTwoChannelsArriveWholeAndInOrderBothWaysUnderFaults)
{
    constexpr uint32_t kEach = 3000;
    constexpr uint8_t kChannels[2] = {0, 5};
    for (uint32_t seed : {1u, 2u, 3u})
    {
        TestPeer a, b;
        ASSERT_TRUE(Connected(a, b));
        a.peer->SetDatagramFaults(0.2f, 0.2f, seed);
        b.peer->SetDatagramFaults(0.2f, 0.2f, seed + 100);
        for (uint32_t i = 0; i < kEach; ++i)
            for (uint8_t channel : kChannels)
            {
                ASSERT_TRUE(a.peer->Send(Numbered(i, channel).data(), 6, kHighPriority,
                                         kReliableOrdered, channel, b.Address(), false));
                ASSERT_TRUE(b.peer->Send(Numbered(i, channel).data(), 6, kMediumPriority,
                                         kReliableOrdered, channel, a.Address(), false));
            }
        // next[side][channel]: the number each side expects next on each channel.
        uint32_t next[2][2] = {};
        bool inOrder = true;
        uint64_t until = GetTimeMS() + 60000;
        auto done = [&]
        {
            return next[0][0] == kEach && next[0][1] == kEach && next[1][0] == kEach &&
                   next[1][1] == kEach;
        };
        while (!done() && GetTimeMS() < until)
        {
            bool any = false;
            TestPeer* sides[2] = {&a, &b};
            for (int side = 0; side < 2; ++side)
                while (Packet* p = sides[side]->peer->Receive())
                {
                    any = true;
                    if (p->data[0] == kTestMessage && p->length == 6)
                    {
                        uint32_t& expected = next[side][p->data[1] == kChannels[0] ? 0 : 1];
                        inOrder &= NumberOf(*p) == expected;
                        ++expected;
                    }
                    sides[side]->peer->DeallocatePacket(p);
                }
            if (!any)
                Thread::Sleep(0.001);
        }
        EXPECT_TRUE(done()) << "seed " << seed;
        EXPECT_TRUE(inOrder) << "seed " << seed;
    }
}
}  // namespace receivewindow
