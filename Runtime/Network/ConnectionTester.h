#pragma once
// Finds out whether the game's own peer can be reached from outside and, when
// it cannot, which NAT stands in front of it, by talking to a connection
// tester service through a peer of its own.

#include <cstdint>

#include "Kits/NetworkKit/NetworkKit.h"

class ConnectionTester
{
public:
    enum Status
    {
        kTestFailed = -2,
        kNoResult = -1,
        kPublicIPIsConnectable = 2,
        kNoReplyFromTester = 3,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };
    enum Phase
    {
        kFinished = 0,
        kNATTypeTest = 1,
        kReachabilityTest = 2,  // any other positive value as well
    };

    // Starts the tester's peer and connects it to the tester address; phase 1
    // asks for the NAT type, any other positive phase whether the game peer's
    // port can be reached. A peer that does not start, or a connection the
    // kit refuses, ends the test at once with -2.
    ConnectionTester(const netkit::SystemAddress& testerAddress, int phase, uint16_t gamePeerPort);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    void StartTestStep();
    // Called each frame: the status so far.
    int Update();
    // One packet from the tester; true when it ends the test (the status set).
    bool HandlePacket(const netkit::Packet& packet);

    int GetStatus() const { return m_Status; }
    void SetStatus(int status) { m_Status = status; }
    int GetPhase() const { return m_Phase; }
    void SetPhase(int phase) { m_Phase = phase; }
    netkit::Peer* GetPeer() const { return m_Peer; }
    // The port the probe asks about: the game peer's own.
    void SetGamePeerPort(uint16_t port) { m_GamePeerPort = port; }

    // Seconds of the wall clock the 60-second timeout is measured on (null:
    // the host's wall clock).
    using Clock = double (*)();
    static void SetClockForTests(Clock clock);

private:
    void Finish(int status);

    int m_Status = kNoResult;
    int m_Phase = kFinished;
    netkit::Peer* m_Peer = nullptr;
    netkit::NatPunchthroughClient m_PunchthroughClient;
    netkit::NatTypeDetectionClient* m_NatTypeDetection = nullptr;
    netkit::SystemAddress m_TesterAddress;
    double m_StartTime = 0.0;
    uint16_t m_GamePeerPort = 0;
};
