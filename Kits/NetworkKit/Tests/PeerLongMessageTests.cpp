// Messages longer than one datagram: sent in pieces and put back together
// before delivery, with the message's reliability and ordering.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/PeerInternal.h"
#include "Kits/NetworkKit/Tests/KitTestPeers.h"

using namespace netkit;
using kittest::Connected;
using kittest::PumpUntil;
using kittest::TestPeer;

namespace longmessages
{
namespace
{
constexpr uint8_t kLongMessage = 132;

// kLongMessage, the kind, the number (u32), then bytes that depend on both.
std::vector<uint8_t> LongMessage(uint32_t length, uint8_t kind, uint32_t number)
{
    std::vector<uint8_t> m(length);
    m[0] = kLongMessage;
    m[1] = kind;
    for (int i = 0; i < 4; ++i)
        m[2 + size_t(i)] = uint8_t(number >> (24 - 8 * i));
    for (uint32_t i = 6; i < length; ++i)
        m[i] = uint8_t(number * 31 + i * 7 + kind);
    return m;
}

uint32_t NumberOf(const Packet& p)
{
    return (uint32_t(p.data[2]) << 24) | (uint32_t(p.data[3]) << 16) | (uint32_t(p.data[4]) << 8) |
           p.data[5];
}
}  // namespace

TEST(KitLongMessages, MessagesUpToTheLimitArriveWholeWithTheirReliabilityAndLongerAreRefused)
{
    constexpr uint32_t kEach = 12;
    const PacketReliability kinds[] = {kReliableOrdered, kReliable, kUnreliableSequenced,
                                       kUnreliable};
    struct Case
    {
        uint32_t length;
        float faults;
    };
    const Case cases[] = {{kMaxPayload, 0.0f},  {kMaxPayload + 1, 0.0f},  {kMaxMessage, 0.0f},
                          {kMaxPayload, 0.15f}, {kMaxPayload + 1, 0.15f}, {kMaxMessage, 0.15f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.length) + " bytes, faults " + std::to_string(c.faults));
        TestPeer server, client;
        ASSERT_TRUE(Connected(client, server));
        client.peer->SetDatagramFaults(c.faults, c.faults, c.length);
        server.peer->SetDatagramFaults(c.faults, c.faults, c.length + 1);
        for (uint32_t i = 0; i < kEach; ++i)
            for (PacketReliability kind : kinds)
            {
                std::vector<uint8_t> m = LongMessage(c.length, kind, i);
                ASSERT_TRUE(client.peer->Send(m.data(), c.length, kHighPriority, kind, 2,
                                              server.Address(), false));
            }
        std::map<uint8_t, std::vector<uint32_t>> seen;
        bool whole = true;
        PumpUntil(
            server,
            [&](const Packet& p)
            {
                if (p.data[0] != kLongMessage)
                    return false;
                uint32_t number = NumberOf(p);
                std::vector<uint8_t> expected = LongMessage(c.length, p.data[1], number);
                whole &=
                    p.length == c.length && std::memcmp(p.data, expected.data(), p.length) == 0;
                seen[p.data[1]].push_back(number);
                return seen[kReliableOrdered].size() == kEach && seen[kReliable].size() == kEach;
            },
            {&client}, 20000);
        // Whatever else arrives within a moment: nothing twice, nothing older.
        PumpUntil(
            server,
            [&](const Packet& p)
            {
                if (p.data[0] == kLongMessage)
                    seen[p.data[1]].push_back(NumberOf(p));
                return false;
            },
            {&client}, 200);
        EXPECT_TRUE(whole);
        std::vector<uint32_t> all;
        for (uint32_t i = 0; i < kEach; ++i)
            all.push_back(i);
        EXPECT_EQ(seen[kReliableOrdered], all);
        std::vector<uint32_t> reliable = seen[kReliable];
        std::sort(reliable.begin(), reliable.end());
        EXPECT_EQ(reliable, all);
        // Unreliable ones arrive at most once, sequenced ones never older than
        // one delivered; without faults every one arrives.
        std::vector<uint32_t> unreliable = seen[kUnreliable];
        std::sort(unreliable.begin(), unreliable.end());
        EXPECT_EQ(std::unique(unreliable.begin(), unreliable.end()), unreliable.end());
        const std::vector<uint32_t>& sequenced = seen[kUnreliableSequenced];
        EXPECT_TRUE(std::is_sorted(sequenced.begin(), sequenced.end()) &&
                    std::adjacent_find(sequenced.begin(), sequenced.end()) == sequenced.end())
            << ::testing::PrintToString(sequenced);
        if (c.faults == 0.0f)
        {
            EXPECT_EQ(unreliable, all);
            EXPECT_EQ(sequenced, all);
        }
        std::vector<uint8_t> tooLong = LongMessage(kMaxMessage + 1, kReliable, 0);
        for (PacketReliability kind : kinds)
            EXPECT_FALSE(client.peer->Send(tooLong.data(), kMaxMessage + 1, kHighPriority, kind, 2,
                                           server.Address(), false));
    }
}
}  // namespace longmessages
