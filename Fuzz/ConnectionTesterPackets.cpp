// Packets from the connection tester service as the tester handles them, in
// the NAT type test or the reachability test (the first byte's low bit picks
// which; the rest is the packet). A packet that ends the test leaves it
// finished with one of the tester's statuses; any other leaves the test
// running with no status. The tester's peer talks to a closed port on
// loopback.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkProtocol.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

ConnectionTester* s_Tester = nullptr;

ConnectionTester& Tester()
{
    if (s_Tester == nullptr)
    {
        SetConsolePrintCallback(&Quiet);
        netkit::SystemAddress address;
        address.FromString("127.0.0.1|9");
        s_Tester = new ConnectionTester(address, ConnectionTester::kNATTypeTest, 25000);
    }
    return *s_Tester;
}

// The tester's peer thread ends with the runtime, before the process exits.
InitCleanupRegistration s_TesterRelease(nullptr,
                                        [](void*)
                                        {
                                            delete s_Tester;
                                            s_Tester = nullptr;
                                        });

bool IsStatus(int status)
{
    switch (status)
    {
        case ConnectionTester::kTestFailed:
        case ConnectionTester::kPublicIPIsConnectable:
        case ConnectionTester::kNoReplyFromTester:
        case ConnectionTester::kLimitedNATPunchthroughPortRestricted:
        case ConnectionTester::kLimitedNATPunchthroughSymmetric:
        case ConnectionTester::kNATPunchthroughFullCone:
        case ConnectionTester::kNATPunchthroughAddressRestrictedCone:
            return true;
        default:
            return false;
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ConnectionTester& tester = Tester();
    const int phase =
        (data[0] & 1) != 0 ? ConnectionTester::kReachabilityTest : ConnectionTester::kNATTypeTest;
    tester.SetPhase(phase);
    tester.SetStatus(ConnectionTester::kNoResult);
    std::vector<uint8_t> bytes(data + 1, data + size);
    netkit::Packet packet;
    packet.systemAddress.FromString("127.0.0.1|9");
    packet.data = bytes.data();
    packet.length = uint32_t(bytes.size());
    packet.bitSize = packet.length * 8;
    if (tester.HandlePacket(packet))
    {
        if (tester.GetPhase() != ConnectionTester::kFinished || !IsStatus(tester.GetStatus()))
            __builtin_trap();
    }
    else if (tester.GetPhase() != phase || tester.GetStatus() != ConnectionTester::kNoResult)
        __builtin_trap();
    return 0;
}

// Every message the tester knows, in both tests, the NAT types at and past
// the end of the known ones, an unknown message and an empty packet.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    const uint8_t messages[] = {
        NetMsgTesterNoReply,
        netkit::kIdConnectionRequestAccepted,
        netkit::kIdAlreadyConnected,
        netkit::kIdConnectionAttemptFailed,
        netkit::kIdNoFreeIncomingConnections,
        netkit::kIdDisconnectionNotification,
        netkit::kIdConnectionLost,
        netkit::kIdConnectionBanned,
        netkit::kIdUserPacketEnum,
    };
    for (uint8_t test : {0, 1})
        for (uint8_t id : messages)
            seeds.push_back({(test != 0 ? "reach-" : "nat-") + std::to_string(id), {test, id}});
    for (uint8_t type : {0, 4, 5, 255})
        seeds.push_back({"nat-type-" + std::to_string(type),
                         {0, uint8_t(netkit::kIdNatTypeDetectionResult), type}});
    seeds.push_back({"nat-type-missing", {0, uint8_t(netkit::kIdNatTypeDetectionResult)}});
    seeds.push_back({"empty-packet", {0}});
    return seeds;
}
