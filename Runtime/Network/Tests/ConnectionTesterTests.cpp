// The connection tester against a tester service played by a peer on
// loopback: NAT type answers, the reachability probe, the timeout through a
// clock seam, refusals and unexpected messages.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Foundation/Threads/Thread.h"
#include "Kits/NetworkKit/Tests/KitTestPeers.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Testing/LogCapture.h"

using kittest::TestPeer;
using netkit::Packet;

namespace
{
// Seconds, as handed to the tester through the clock seam. They move only when a test adds to
// them, so a slow machine cannot set off the tester's own timeout by accident.
double s_FakeNow = 1000.0;
double FakeClock()
{
    return s_FakeNow;
}

// The tester service: answers each packet through `answer`.
using Answer = std::function<void(TestPeer& host, const Packet& packet)>;

// Drives both ends from one thread: the tester by Update, the service by answering what its peer
// received. Returns the last status, finished or not, so a test that got stuck shows up in the
// caller's check.
int RunTest(ConnectionTester& tester, TestPeer& host, const Answer& answer,
            unsigned timeoutMs = 5000)
{
    // The deadline runs on real time, because the faked clock stands still here and would leave a
    // tester without an answer looping for good.
    uint64_t until = netkit::GetTimeMS() + timeoutMs;
    int status = tester.Update();
    while (tester.GetPhase() != ConnectionTester::kFinished && netkit::GetTimeMS() < until)
    {
        while (Packet* p = host.peer->Receive())
        {
            answer(host, *p);
            host.peer->DeallocatePacket(p);
        }
        Thread::Sleep(0.001);
        status = tester.Update();
    }
    return status;
}

// The bytes start with the message ID, and the rest is its payload. Ordered delivery on one
// channel keeps several replies in the order they were sent.
void Reply(TestPeer& host, const Packet& to, std::initializer_list<uint8_t> bytes)
{
    std::vector<uint8_t> data(bytes);
    host.peer->Send(data.data(), uint32_t(data.size()), netkit::kHighPriority,
                    netkit::kReliableOrdered, 0, to.systemAddress, false);
}

struct TesterFixture : ::testing::Test
{
    TesterFixture()
    {
        // The value outlives a test, and the timeout test leaves it at 1060.5, so each test starts
        // from 1000 again.
        s_FakeNow = 1000.0;
        ConnectionTester::SetClockForTests(&FakeClock);
        SetNetworkDebugLevel(1);
    }
    ~TesterFixture() override
    {
        ConnectionTester::SetClockForTests(nullptr);
        SetNetworkDebugLevel(0);
    }
    bool Logged(const std::string& text)
    {
        for (const TestLog::Report& report : TestLog::Reports())
            if (report.message == text)
                return true;
        return false;
    }
    TestPeer host;
};
}  // namespace

TEST_F(TesterFixture, NatTypeAnswersBecomeStatuses)
{
    struct Case
    {
        uint8_t natType;
        int status;
    };
    // NAT types 0 to 4 each have their own status; 5 lies just beyond them and gives -2 along with
    // an error.
    const Case cases[] = {{0, 2}, {1, 7}, {2, 8}, {3, 5}, {4, 6}, {5, -2}};
    for (const Case& c : cases)
    {
        ConnectionTester tester(host.Address(), ConnectionTester::kNATTypeTest, 25000);
        // Only the invalid type logs this error, and it has to be announced before RunTest brings
        // it about.
        if (c.status == -2)
            TestLog::ExpectError("Connection Tester returned invalid NAT type.");
        bool asked = false;
        int status = RunTest(tester, host,
                             [&](TestPeer& h, const Packet& p)
                             {
                                 // Other packets arrive too, such as the notice of the new
                                 // connection; they must not count as the request.
                                 if (p.data[0] != netkit::kIdNatTypeDetectionRequest)
                                     return;
                                 asked = true;
                                 Reply(h, p, {netkit::kIdNatTypeDetectionResult, c.natType});
                             });
        // Checked apart from the status, so that a result without a request does not pass.
        EXPECT_TRUE(asked);
        EXPECT_EQ(status, c.status) << int(c.natType);
        EXPECT_EQ(tester.GetPhase(), ConnectionTester::kFinished);
        // The tester's peer is shut down after a result.
        EXPECT_FALSE(tester.GetPeer()->IsActive());
        EXPECT_TRUE(Logged("Starting NAT connection test."));
    }
}

TEST_F(TesterFixture, ProbeCarriesTheGamePortAndNoReplyGivesThree)
{
    ConnectionTester tester(host.Address(), ConnectionTester::kReachabilityTest, 25000);
    int32_t port = 0;
    int status = RunTest(tester, host,
                         [&](TestPeer& h, const Packet& p)
                         {
                             if (p.data[0] != NetMsgTesterProbe)
                                 return;
                             // The first byte is the message ID; the port follows as a 32-bit
                             // integer. The variable starts at 0, so a probe that never came fails
                             // the check for 25000.
                             netkit::BitStream in(p.data + 1, p.length - 1);
                             in.ReadI32(port);
                             Reply(h, p, {NetMsgTesterNoReply});
                         });
    EXPECT_EQ(status, ConnectionTester::kNoReplyFromTester);
    EXPECT_EQ(port, 25000);
    EXPECT_TRUE(Logged("Connection Tester requesting test on external IP and port 25000"));
}

TEST_F(TesterFixture, UnexpectedMessagesAreLoggedAndTheTestGoesOn)
{
    ConnectionTester tester(host.Address(), ConnectionTester::kReachabilityTest, 25000);
    int status = RunTest(tester, host,
                         [&](TestPeer& h, const Packet& p)
                         {
                             // The unknown message goes out on connection, ahead of the reply to
                             // the probe, so reaching kNoReplyFromTester shows that the tester
                             // carried on past it.
                             if (p.data[0] == netkit::kIdNewIncomingConnection)
                                 Reply(h, p, {150});
                             if (p.data[0] == NetMsgTesterProbe)
                                 Reply(h, p, {NetMsgTesterNoReply});
                         });
    EXPECT_EQ(status, ConnectionTester::kNoReplyFromTester);
    std::string from = host.Address().ToString();
    EXPECT_TRUE(Logged("Received invalid message type 150 from connection tester at " + from));
}

TEST_F(TesterFixture, NoAnswerForSixtySecondsFailsOnceAndTheFailureIsKept)
{
    ConnectionTester tester(host.Address(), ConnectionTester::kNATTypeTest, 25000);
    // Nothing answers, as this test does not read the host's packets. The clock goes from 1000 to
    // 1060 with still no result, then to 1060.5, which fails: exactly 60 seconds is within the
    // limit.
    EXPECT_EQ(tester.Update(), ConnectionTester::kNoResult);
    s_FakeNow += 60.0;
    EXPECT_EQ(tester.Update(), ConnectionTester::kNoResult);
    s_FakeNow += 0.5;
    EXPECT_EQ(tester.Update(), ConnectionTester::kTestFailed);
    // Further calls repeat the failure without logging it again, which the count of 1 below
    // confirms.
    EXPECT_EQ(tester.Update(), ConnectionTester::kTestFailed);
    EXPECT_EQ(tester.GetStatus(), ConnectionTester::kTestFailed);
    int timeouts = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        timeouts += report.message == "Timeout during connection test" ? 1 : 0;
    EXPECT_EQ(timeouts, 1);
}

TEST_F(TesterFixture, RefusalsAndDisconnectionsFailTheTest)
{
    struct Case
    {
        const char* name;
        void (*prepare)(TestPeer& host);
        bool disconnect;
        const char* error;
        const char* info;
    };
    const Case cases[] = {
        {"full", [](TestPeer& h) { h.peer->SetMaximumIncomingConnections(0); }, false,
         "The connection tester is not accepting new connections, test finished.", nullptr},
        {"banned", [](TestPeer& h) { h.peer->AddToBanList("127.0.0.1"); }, false, nullptr,
         "The connection tester has banned this connection."},
        {"disconnected", [](TestPeer&) {}, true, nullptr, "Disconnected from connection tester."},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own service, since a limit of 0 connections or a ban would otherwise
        // carry over to the cases after it.
        TestPeer service;
        c.prepare(service);
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        ConnectionTester tester(service.Address(), ConnectionTester::kNATTypeTest, 25000);
        int status =
            RunTest(tester, service,
                    [&](TestPeer& h, const Packet& p)
                    {
                        // Closing only on the request makes sure the connection was up first, so
                        // this case covers a lost connection and not a refused one.
                        if (c.disconnect && p.data[0] == netkit::kIdNatTypeDetectionRequest)
                            h.peer->CloseConnection(p.systemAddress, true);
                    });
        EXPECT_EQ(status, ConnectionTester::kTestFailed) << c.name;
        if (c.info != nullptr)
        {
            EXPECT_TRUE(Logged(c.info)) << c.name;
        }
    }
}
