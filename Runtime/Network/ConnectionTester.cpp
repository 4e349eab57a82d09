/*
 * Runs one connection test on a peer of its own. The constructor connects to the tester, Update
 * drains the packets each frame, and HandlePacket either starts the test step once the connection
 * stands or ends the test through Finish. m_Phase is the running flag: Finish sets it to 0, which
 * stops the receive loop and turns later Update calls into plain reads of m_Status. The clock is
 * shared by all testers, and has to be replaced before construction for the start time to use it.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Platform/Host/HostTime.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkProtocol.h"

namespace
{
constexpr double kTestTimeoutSeconds = 60.0;
constexpr unsigned kShutdownBlockMs = 200;
ConnectionTester::Clock s_Clock = nullptr;

double Now()
{
    return s_Clock != nullptr ? s_Clock() : HostWallClockSeconds();
}
}  // namespace

void ConnectionTester::SetClockForTests(Clock clock)
{
    s_Clock = clock;
}

ConnectionTester::ConnectionTester(const netkit::SystemAddress& testerAddress, int phase,
                                   uint16_t gamePeerPort)
    : m_Phase(phase), m_Peer(netkit::Peer::Create()),
      m_NatTypeDetection(new netkit::NatTypeDetectionClient()), m_TesterAddress(testerAddress),
      m_StartTime(Now()), m_GamePeerPort(gamePeerPort)
{
    m_Peer->AttachPlugin(m_NatTypeDetection);
    netkit::SocketDescriptor descriptor;
    std::string host = testerAddress.ToString(false);
    if (!m_Peer->Startup(1, 30, &descriptor, 1))
    {
        NetworkErrorLevel("Failed to start the connection tester's peer.");
        // With phase 0, Update returns this failure without looking at the timeout or the peer.
        m_Status = kTestFailed;
        m_Phase = kFinished;
        return;
    }
    m_Peer->DisableSecurity();
    if (!m_Peer->Connect(host.c_str(), testerAddress.port, "", 0))
    {
        NetworkErrorLevel(
            FormatString("Failed to connect to connection tester at %s", host.c_str()).c_str());
        m_Status = kTestFailed;
        m_Phase = kFinished;
    }
}

ConnectionTester::~ConnectionTester()
{
    // The plugin is detached before it is deleted, so the peer is not left holding a pointer to
    // freed memory.
    m_Peer->DetachPlugin(m_NatTypeDetection);
    delete m_NatTypeDetection;
    m_Peer->DetachPlugin(&m_PunchthroughClient);
    netkit::Peer::Destroy(m_Peer);
}

void ConnectionTester::StartTestStep()
{
    // Only phase 1 asks for the NAT type; other values go on to the probe, which carries the game
    // peer's port and not this peer's own.
    if (m_Phase == kNATTypeTest)
    {
        NetworkInfo("Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(m_TesterAddress);
        return;
    }
    netkit::BitStream probe;
    WriteTesterProbe(probe, m_GamePeerPort);
    m_Peer->Send(&probe, kNetworkPriority, kNetworkTesterProbeReliability, kNetworkChannel,
                 m_TesterAddress, false);
    NetworkInfo(
        FormatString("Connection Tester requesting test on external IP and port %d", m_GamePeerPort)
            .c_str());
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_Phase = kFinished;
}

bool ConnectionTester::HandlePacket(const netkit::Packet& packet)
{
    if (packet.length == 0)
        return false;
    std::string from = packet.systemAddress.ToString();
    // Assumed true; the cases that leave the test running clear it.
    bool ended = true;
    switch (packet.data[0])
    {
        case NetMsgTesterNoReply:
            Finish(kNoReplyFromTester);
            break;
        case netkit::kIdNatTypeDetectionResult:
        {
            static const int kStatusOfNatType[] = {
                kPublicIPIsConnectable,
                kNATPunchthroughFullCone,
                kNATPunchthroughAddressRestrictedCone,
                kLimitedNATPunchthroughPortRestricted,
                kLimitedNATPunchthroughSymmetric,
            };
            // A packet without a second byte yields 0xFF, which fails the range check below and
            // ends the test as failed. Types 0 to 4 index the table, so type 3 gives
            // kLimitedNATPunchthroughPortRestricted, status 5.
            uint8_t type = packet.length >= 2 ? packet.data[1] : 0xFF;
            if (type < 5)
                Finish(kStatusOfNatType[type]);
            else
            {
                NetworkErrorLevel("Connection Tester returned invalid NAT type.");
                Finish(kTestFailed);
            }
            break;
        }
        case netkit::kIdConnectionRequestAccepted:
            ended = false;
            StartTestStep();
            break;
        case netkit::kIdAlreadyConnected:
            // The existing connection will do, so the step starts as it would after a fresh one.
            ended = false;
            NetworkInfo("Already connected to connection tester, attempting to trigger new "
                        "test.");
            StartTestStep();
            break;
        case netkit::kIdConnectionAttemptFailed:
            NetworkInfo(
                FormatString("Failed to connect to connection tester at %s", from.c_str()).c_str());
            Finish(kTestFailed);
            break;
        case netkit::kIdNoFreeIncomingConnections:
            NetworkErrorLevel(
                "The connection tester is not accepting new connections, test finished.");
            Finish(kTestFailed);
            break;
        case netkit::kIdDisconnectionNotification:
            NetworkInfo("Disconnected from connection tester.");
            Finish(kTestFailed);
            break;
        case netkit::kIdConnectionLost:
            NetworkErrorLevel("Lost connection to connection tester.");
            Finish(kTestFailed);
            break;
        case netkit::kIdConnectionBanned:
            NetworkInfo("The connection tester has banned this connection.");
            Finish(kTestFailed);
            break;
        default:
            // An unknown message is only logged, and the test goes on until a result or the
            // timeout.
            ended = false;
            NetworkInfo(FormatString("Received invalid message type %d from connection "
                                     "tester at %s",
                                     packet.data[0], from.c_str())
                            .c_str());
            break;
    }
    return ended;
}

int ConnectionTester::Update()
{
    // The limit covers the whole test from construction, connecting included. At exactly 60
    // seconds the test still runs, and a finished one can't time out.
    if (m_Phase >= 1 && Now() - m_StartTime > kTestTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        // Kept as the status, so that the failed test reads as finished.
        Finish(kTestFailed);
        return m_Status;
    }
    while (m_Phase >= 1 && m_Peer->IsActive())
    {
        netkit::Packet* packet = m_Peer->Receive();
        if (packet == nullptr)
            break;
        const bool ended = HandlePacket(*packet);
        // The packet is given back before the peer shuts down. After an ending packet the phase is
        // 0, so the loop stops even when more packets are waiting.
        m_Peer->DeallocatePacket(packet);
        if (ended)
            m_Peer->Shutdown(kShutdownBlockMs, 0, netkit::kLowPriority);
    }
    return m_Status;
}
