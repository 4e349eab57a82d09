// Peers on loopback: connection outcomes, delivery under lost and reordered
// datagrams, remote calls by name with time stamps, and the plug-ins.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/Tests/KitTestPeers.h"

using namespace netkit;
using kittest::Connected;
using kittest::NextIdentifier;
using kittest::PumpUntil;
using kittest::TestPeer;

namespace
{
constexpr uint8_t kTestMessage = 130;

std::vector<uint8_t> Message(uint32_t counter, uint8_t kind)
{
    return {kTestMessage,           kind,
            uint8_t(counter >> 24), uint8_t(counter >> 16),
            uint8_t(counter >> 8),  uint8_t(counter)};
}

uint32_t CounterOf(const Packet& p)
{
    return (uint32_t(p.data[2]) << 24) | (uint32_t(p.data[3]) << 16) | (uint32_t(p.data[4]) << 8) |
           p.data[5];
}
}  // namespace

TEST(KitPeer, ConnectsAndTellsBothSides)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    EXPECT_TRUE(client.peer->IsConnected(server.Address()));
    EXPECT_EQ(server.peer->NumberOfConnections(), 1);
    EXPECT_EQ(client.peer->GetSystemAddressFromGuid(server.peer->GetGuid()), server.Address());
    // A second attempt to a connected address is refused by the kit itself.
    EXPECT_FALSE(client.ConnectTo(server));
}

TEST(KitPeer, ConnectingToNobodyFailsAfterEveryAttempt)
{
    kittest::RawClient silent;  // never answers
    TestPeer client;
    ASSERT_TRUE(client.peer->Connect("127.0.0.1", silent.port, "", 0, 12, 20));
    uint8_t identifier = 0;
    ASSERT_TRUE(PumpUntil(client,
                          [&](const Packet& p)
                          {
                              identifier = p.data[0];
                              return true;
                          }));
    EXPECT_EQ(identifier, kIdConnectionAttemptFailed);
    EXPECT_EQ(silent.ReceiveAll(200).size(), 12u);
    EXPECT_FALSE(client.peer->IsConnected(SystemAddress(), true));
}

TEST(KitPeer, RefusalsArriveAsTheirIdentifiers)
{
    struct Case
    {
        const char* name;
        void (*prepare)(TestPeer& server);
        const char* password;
        uint8_t expected;
    };
    const Case cases[] = {
        {"wrong password", [](TestPeer& s) { s.peer->SetIncomingPassword("secret", 6); }, "guess",
         kIdInvalidPassword},
        {"right password", [](TestPeer& s) { s.peer->SetIncomingPassword("secret", 6); }, "secret",
         kIdConnectionRequestAccepted},
        {"full", [](TestPeer& s) { s.peer->SetMaximumIncomingConnections(0); }, "",
         kIdNoFreeIncomingConnections},
        {"banned", [](TestPeer& s) { s.peer->AddToBanList("127.0.0.1"); }, "", kIdConnectionBanned},
    };
    for (const Case& c : cases)
    {
        TestPeer server, client;
        c.prepare(server);
        ASSERT_TRUE(client.ConnectTo(server, c.password)) << c.name;
        EXPECT_EQ(NextIdentifier(client, {&server}), c.expected) << c.name;
    }
}

TEST(KitPeer, FullServerRefusesTheSecondClient)
{
    TestPeer server(8, 1), first, second;
    ASSERT_TRUE(Connected(first, server));
    ASSERT_TRUE(second.ConnectTo(server));
    EXPECT_EQ(NextIdentifier(second, {&server, &first}), kIdNoFreeIncomingConnections);
}

TEST(KitPeer, ReconnectingWhileTheServerStillHoldsTheConnectionIsAlreadyConnected)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    client.peer->CloseConnection(server.Address(), false);
    ASSERT_TRUE(client.ConnectTo(server));
    EXPECT_EQ(NextIdentifier(client, {&server}), kIdAlreadyConnected);
}

TEST(KitPeer, DisconnectionNoticeAndLostConnection)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    client.peer->CloseConnection(server.Address(), true);
    EXPECT_EQ(NextIdentifier(server, {&client}), kIdDisconnectionNotification);

    TestPeer server2, client2;
    ASSERT_TRUE(Connected(client2, server2));
    server2.peer->SetTimeoutTime(150);
    client2.peer->CloseConnection(server2.Address(), false);
    EXPECT_EQ(NextIdentifier(server2, {&client2}), kIdConnectionLost);
    EXPECT_EQ(server2.peer->NumberOfConnections(), 0);
}

TEST(KitPeer, ShutdownSendsNoticesAndLeavesThePeerInactive)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    client.peer->Shutdown(300);
    EXPECT_FALSE(client.peer->IsActive());
    EXPECT_EQ(NextIdentifier(server), kIdDisconnectionNotification);
    EXPECT_FALSE(client.peer->Send(Message(0, 0).data(), 6, kHighPriority, kReliable, 0,
                                   server.Address(), false));
}

TEST(KitPeer, ReliableMessagesArriveOnceAndOrderedOnesInOrderDespiteLossAndReordering)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    client.peer->SetDatagramFaults(0.2f, 0.2f, 7);
    server.peer->SetDatagramFaults(0.2f, 0.2f, 11);
    constexpr uint32_t kEach = 10000;
    for (uint32_t i = 0; i < kEach; ++i)
    {
        ASSERT_TRUE(client.peer->Send(Message(i, 0).data(), 6, kHighPriority, kReliableOrdered, 0,
                                      server.Address(), false));
        ASSERT_TRUE(client.peer->Send(Message(i, 1).data(), 6, kHighPriority, kReliable, 0,
                                      server.Address(), false));
    }
    uint32_t nextOrdered = 0;
    std::vector<int> reliableSeen(kEach, 0);
    uint32_t reliableCount = 0;
    bool inOrder = true;
    ASSERT_TRUE(PumpUntil(
        server,
        [&](const Packet& p)
        {
            if (p.data[0] != kTestMessage || p.length != 6)
                return false;
            uint32_t counter = CounterOf(p);
            if (p.data[1] == 0)
                inOrder &= counter == nextOrdered++;
            else if (counter < kEach && reliableSeen[counter]++ == 0)
                ++reliableCount;
            return nextOrdered == kEach && reliableCount == kEach;
        },
        {&client}, 60000));
    EXPECT_TRUE(inOrder);
    for (uint32_t i = 0; i < kEach; ++i)
        ASSERT_EQ(reliableSeen[i], 1) << i;
    // Nothing arrives twice later either.
    EXPECT_FALSE(PumpUntil(
        server, [](const Packet& p) { return p.data[0] == kTestMessage; }, {&client}, 300));
}

TEST(KitPeer, UnreliableSequencedMessagesNeverArriveOlderThanOneDelivered)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    client.peer->SetDatagramFaults(0.1f, 0.5f, 3);
    for (uint32_t i = 0; i < 2000; ++i)
        client.peer->Send(Message(i, 2).data(), 6, kHighPriority, kUnreliableSequenced, 0,
                          server.Address(), false);
    int64_t last = -1;
    int delivered = 0;
    bool newer = true;
    PumpUntil(
        server,
        [&](const Packet& p)
        {
            if (p.data[0] != kTestMessage)
                return false;
            newer &= int64_t(CounterOf(p)) > last;
            last = CounterOf(p);
            ++delivered;
            return false;
        },
        {&client}, 500);
    EXPECT_TRUE(newer);
    EXPECT_GT(delivered, 100);
    EXPECT_LT(delivered, 2000);
}

namespace
{
struct CallRecord
{
    int calls = 0;
    SystemAddress sender;
    uint64_t timestamp = 0;
    std::string name;
    std::vector<uint8_t> data;
    uint32_t bits = 0;
};
CallRecord s_Call;

void RecordCall(RemoteCallParameters* p)
{
    ++s_Call.calls;
    s_Call.sender = p->sender;
    s_Call.timestamp = p->remoteTimestamp;
    s_Call.name = p->functionName;
    s_Call.bits = p->numberOfBitsOfData;
    s_Call.data.assign(p->input, p->input + (p->numberOfBitsOfData + 7) / 8);
}
}  // namespace

TEST(KitRemoteCalls, TimestampedCallReachesTheFunctionWithSenderAndReceiverClock)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    // The sender's clock runs far ahead; the handshake measured it.
    server.peer->RegisterRemoteCall("__RPCTest", &RecordCall);
    s_Call = CallRecord();
    client.peer->SetClockOffsetForTests(3600000);
    server.peer->CloseConnection(client.Address(), false);
    client.peer->CloseConnection(server.Address(), false);
    ASSERT_TRUE(Connected(client, server));

    const uint8_t argument[2] = {0xA5, 0xC0};
    ASSERT_TRUE(client.peer->CallRemote("__RPCTest", argument, 10, kHighPriority, kReliableOrdered,
                                        0, server.Address(), false, true));
    uint64_t before = server.peer->GetTime();
    PumpUntil(
        server, [](const Packet&) { return false; }, {&client}, 0);
    for (int i = 0; i < 500 && s_Call.calls == 0; ++i)
        PumpUntil(
            server, [](const Packet&) { return false; }, {&client}, 10);
    ASSERT_EQ(s_Call.calls, 1);
    EXPECT_EQ(s_Call.name, "__RPCTest");
    EXPECT_EQ(s_Call.sender, client.Address());
    EXPECT_EQ(s_Call.bits, 10u);
    EXPECT_EQ(s_Call.data, std::vector<uint8_t>(argument, argument + 2));
    EXPECT_LE(s_Call.timestamp, server.peer->GetTime());
    EXPECT_GE(s_Call.timestamp + 1000, before);
}

TEST(KitRemoteCalls, ReceiveIgnoringCallsHandsThemOverAndTheDispatcherRunsThem)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    server.peer->RegisterRemoteCall("Plain", &RecordCall);
    s_Call = CallRecord();
    BitStream relay;
    relay.WriteU8(134);
    relay.WriteBytes("ABCDEF", 6);
    ASSERT_TRUE(client.peer->CallRemote("Plain", nullptr, 0, kHighPriority, kReliableOrdered, 0,
                                        server.Address(), false, false, &relay));
    std::vector<uint8_t> received;
    uint64_t until = GetTimeMS() + 5000;
    while (received.empty() && GetTimeMS() < until)
    {
        if (Packet* p = server.peer->ReceiveIgnoreRemoteCalls())
        {
            received.assign(p->data, p->data + p->length);
            server.peer->DeallocatePacket(p);
        }
    }
    ASSERT_GT(received.size(), 7u);
    EXPECT_EQ(received[0], 134);
    EXPECT_EQ(received[7], kIdRemoteCall);
    EXPECT_EQ(s_Call.calls, 0);
    EXPECT_TRUE(server.peer->DispatchRemoteCall(received.data() + 7, uint32_t(received.size() - 7),
                                                client.Address()));
    EXPECT_EQ(s_Call.calls, 1);
    EXPECT_EQ(s_Call.timestamp, 0u);

    struct Bad
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Bad bad[] = {
        {"empty", {}},
        {"not a call", {130, 0, 1, 'x'}},
        {"cut name", {11, 0, 9, 'P'}},
        {"unknown name", {11, 0, 1, 'Q', 0, 0, 0, 0}},
        {"too many bits", {11, 0, 5, 'P', 'l', 'a', 'i', 'n', 0, 0, 0, 9, 0xFF}},
        {"short timestamp", {27, 0, 0, 0}},
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(server.peer->DispatchRemoteCall(b.bytes.data(), uint32_t(b.bytes.size()),
                                                     client.Address()))
            << b.name;
    EXPECT_EQ(s_Call.calls, 1);
}

TEST(KitPeer, UnconnectedPingComesBackAsPong)
{
    TestPeer a, b;
    std::string host = b.Address().ToString(false);
    ASSERT_TRUE(a.peer->Ping(host.c_str(), b.Address().port));
    EXPECT_EQ(NextIdentifier(a, {&b}), kIdPong);
}

TEST(KitPeer, ADatagramChangedInTransitIsReportedAndDropped)
{
    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    uint8_t datagram[] = {0xA5, 0, 0, 0, 0, kUnreliable, 0, kTestMessage, 1};
    server.peer->InjectDatagram(datagram, sizeof(datagram), client.Address());
    EXPECT_EQ(NextIdentifier(server, {&client}), kIdModifiedPacket);
}

namespace
{
// The facilitator's side of a punch-through: tell both peers of each other.
std::vector<uint8_t> ConnectAt(const TestPeer& other, bool initiator)
{
    BitStream s;
    s.WriteU8(kIdNatConnectAt);
    s.WriteU64(other.peer->GetGuid().g);
    SystemAddress a = other.Address();
    s.WriteBytes(&a.binaryAddress, 4);
    s.WriteU16(a.port);
    s.WriteU8(initiator ? 1 : 0);
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}
}  // namespace

TEST(KitNatPunchthrough, BothSidesPunchAndSucceedAndASilentTargetFails)
{
    TestPeer facilitator, a, b;
    ASSERT_TRUE(Connected(a, facilitator));
    ASSERT_TRUE(Connected(b, facilitator));
    NatPunchthroughClient clientA, clientB;
    a.peer->AttachPlugin(&clientA);
    b.peer->AttachPlugin(&clientB);
    ASSERT_TRUE(clientA.OpenNAT(b.peer->GetGuid(), facilitator.Address()));
    uint64_t target = 0;
    ASSERT_TRUE(PumpUntil(facilitator,
                          [&](const Packet& p)
                          {
                              if (p.data[0] != kIdNatPunchthroughRequest || p.length != 9)
                                  return false;
                              BitStream in(p.data + 1, 8);
                              in.ReadU64(target);
                              return true;
                          }));
    EXPECT_EQ(target, b.peer->GetGuid().g);
    std::vector<uint8_t> toA = ConnectAt(b, true), toB = ConnectAt(a, false);
    facilitator.peer->Send(toA.data(), uint32_t(toA.size()), kHighPriority, kReliableOrdered, 0,
                           a.Address(), false);
    facilitator.peer->Send(toB.data(), uint32_t(toB.size()), kHighPriority, kReliableOrdered, 0,
                           b.Address(), false);
    std::vector<uint8_t> resultA, resultB;
    auto take = [](std::vector<uint8_t>& into)
    {
        return [&into](const Packet& p)
        {
            if (p.data[0] != kIdNatPunchthroughSucceeded && p.data[0] != kIdNatPunchthroughFailed)
                return false;
            into.assign(p.data, p.data + p.length);
            return true;
        };
    };
    // Both sides receive in turn, so that neither result is dropped.
    uint64_t until = GetTimeMS() + 5000;
    while ((resultA.empty() || resultB.empty()) && GetTimeMS() < until)
    {
        for (auto [side, result] : {std::pair{&a, &resultA}, std::pair{&b, &resultB}})
        {
            auto wanted = take(*result);
            while (Packet* p = side->peer->Receive())
            {
                if (result->empty())
                    wanted(*p);
                side->peer->DeallocatePacket(p);
            }
        }
        while (Packet* p = facilitator.peer->Receive())
            facilitator.peer->DeallocatePacket(p);
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(resultA, (std::vector<uint8_t>{kIdNatPunchthroughSucceeded, 1}));
    EXPECT_EQ(resultB, (std::vector<uint8_t>{kIdNatPunchthroughSucceeded, 0}));

    kittest::RawClient silent;
    BitStream s;
    s.WriteU8(kIdNatConnectAt);
    s.WriteU64(99);
    SystemAddress nobody;
    nobody.FromString("127.0.0.1");
    nobody.port = silent.port;
    s.WriteBytes(&nobody.binaryAddress, 4);
    s.WriteU16(nobody.port);
    s.WriteU8(1);
    facilitator.peer->Send(&s, kHighPriority, kReliableOrdered, 0, a.Address(), false);
    ASSERT_TRUE(PumpUntil(a, take(resultA), {&facilitator}));
    // One bit after the identifier: this side started.
    EXPECT_EQ(resultA, (std::vector<uint8_t>{kIdNatPunchthroughFailed, 0x80}));
    a.peer->DetachPlugin(&clientA);
    b.peer->DetachPlugin(&clientB);
}

TEST(KitDatabase, TablesGoThroughTheirSerializedFormAndRequestsReachTheServer)
{
    DatabaseTable table;
    table.AddColumn("NAT", kCellNumeric);
    table.AddColumn("Game name", kCellString);
    table.AddColumn("IP", kCellBinary);
    DatabaseRow& row = table.AddRow(7);
    row.cells[0].isEmpty = false;
    row.cells[0].number = 1.0;
    row.cells[1].isEmpty = false;
    row.cells[1].bytes = "Match";
    table.AddRow(8);
    BitStream out;
    table.Serialize(out);
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    DatabaseTable back;
    ASSERT_TRUE(back.Deserialize(in));
    ASSERT_EQ(back.ColumnCount(), 3u);
    ASSERT_EQ(back.RowCount(), 2u);
    EXPECT_EQ(back.Column(1).name, "Game name");
    EXPECT_EQ(back.Row(0).rowId, 7u);
    EXPECT_EQ(back.Row(0).cells[0].number, 1.0);
    EXPECT_EQ(back.Row(0).cells[1].bytes, "Match");
    EXPECT_TRUE(back.Row(0).cells[2].isEmpty);
    EXPECT_TRUE(back.Row(1).cells[1].isEmpty);
    // Every cut of the form is refused.
    for (uint32_t cut = 0; cut < out.GetNumberOfBytesUsed(); ++cut)
    {
        BitStream part(out.GetData(), cut);
        EXPECT_FALSE(back.Deserialize(part)) << cut;
        EXPECT_EQ(back.RowCount(), 0u);
    }

    TestPeer server, client;
    ASSERT_TRUE(Connected(client, server));
    LightweightDatabaseClient database;
    client.peer->AttachPlugin(&database);
    database.QueryTable("match3", nullptr, nullptr, 0, nullptr, 0, server.Address(), false);
    DatabaseUpdateCell cell{"Game name", table.Row(0).cells[1]};
    database.UpdateRow("match3", "", 1, true, 5, &cell, 1, server.Address(), false);
    database.RemoveRow("match3", "", 5, server.Address(), false);
    std::vector<uint8_t> identifiers;
    PumpUntil(server,
              [&](const Packet& p)
              {
                  identifiers.push_back(p.data[0]);
                  return identifiers.size() == 3;
              },
              {&client});
    EXPECT_EQ(identifiers, (std::vector<uint8_t>{kIdDatabaseQueryRequest, kIdDatabaseUpdateRow,
                                                 kIdDatabaseRemoveRow}));
    client.peer->DetachPlugin(&database);
}
