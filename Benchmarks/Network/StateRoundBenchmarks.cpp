// A state round of 200 delta-compressed transform views to 8 players on
// loopback (the manager's pack, delta records and sends), beside a hand-written
// loop that packs the same floats with the same tolerance tests into a byte
// buffer and sends it to the same players through the same peer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Foundation/Threads/Thread.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Sends the state of 200 moving transforms to eight loopback players, once through the network
// manager and once through a hand-written packer. Both benchmarks share one lazily built Round,
// which holds the server, the connected clients, the player addresses and the transforms. A timed
// round moves every transform a little, packs and sends the changes, then empties the clients'
// receive queues. The manager's clock is a plain variable that the code here advances itself.
constexpr int kViews = 200;
constexpr int kPlayers = 8;

// The manager reads this through BenchmarkNow, so how much time passes between rounds does not
// depend on how fast the loop runs.
double s_Now = 0.0;
double BenchmarkNow()
{
    return s_Now;
}

struct Round
{
    NetworkManager* server = nullptr;
    std::vector<netkit::Peer*> clients;
    std::vector<netkit::SystemAddress> playerAddresses;
    std::vector<Transform*> transforms;

    // Takes what has arrived so far without waiting for more. Without it, received packets would
    // pile up in the clients from round to round.
    void Drain()
    {
        for (netkit::Peer* client : clients)
            while (netkit::Packet* packet = client->Receive())
                client->DeallocatePacket(packet);
    }
};

// A server with eight welcomed kit peers and 200 views observing transforms.
Round& TheRound()
{
    // Built once, by whichever benchmark asks first, and kept until the process ends. The second
    // benchmark therefore finds the transforms where the first left them.
    static Round round = []
    {
        EnsureEngineStarted();
        NetworkManager::SetClockForTests(&BenchmarkNow);

        Round made;
        made.server = static_cast<NetworkManager*>(CreateObjectFromClassID(
            ClassID(NetworkManager), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kNetworkManagerSlot, made.server);
        made.server->InitializeServer(kPlayers, 0);
        // The server was started with port 0, so the clients need the port it really got.
        const uint16_t port = made.server->GetOwnPort();
        int welcomed = 0;
        for (int i = 0; i < kPlayers; ++i)
        {
            netkit::Peer* client = netkit::Peer::Create();
            netkit::SocketDescriptor descriptor;
            client->Startup(1, 1, &descriptor, 1);
            client->Connect("127.0.0.1", port, nullptr, 0);
            made.clients.push_back(client);
        }
        // Everything runs on this one thread, so the server must be updated in turn with the
        // clients. Each client is accepted, sends its hello and is then welcomed; the loop ends at
        // the eighth welcome.
        while (welcomed < kPlayers)
        {
            made.server->NetworkUpdate();
            for (netkit::Peer* client : made.clients)
                while (netkit::Packet* packet = client->Receive())
                {
                    if (packet->data[0] == netkit::kIdConnectionRequestAccepted)
                    {
                        const uint8_t hello[] = {NetMsgClientHello, 0, 0, 0, 1};
                        client->Send(hello, sizeof hello, netkit::kHighPriority,
                                     netkit::kReliableOrdered, 0, packet->systemAddress, false);
                    }
                    else if (packet->data[0] == NetMsgPlayerWelcome)
                        ++welcomed;
                    client->DeallocatePacket(packet);
                }
            Thread::Sleep(0.001);
        }
        // Kept for the hand-written loop, which addresses each player itself.
        for (const PlayerEntry& player : made.server->GetPlayers())
            made.playerAddresses.push_back(player.address);

        const char* names[] = {"Transform", "NetworkView"};
        for (int i = 0; i < kViews; ++i)
        {
            GameObject& object = CreateGameObjectWithComponents("Viewed", names, 2);
            auto* view =
                static_cast<NetworkView*>(object.QueryComponentDerivedFrom(ClassID(NetworkView)));
            view->SetObserved(object.GetTransform());
            made.server->AddToAllViews(*view);
            // IDs run from 1 to 200, so the hand-written loop can write them in a single byte.
            view->SetViewID(NetworkViewID::Scene(uint32_t(i + 1), 0));
            made.transforms.push_back(object.GetTransform());
        }
        // The first round: every player gets its initial states.
        s_Now += 1.0;
        made.server->NetworkUpdate();
        return made;
    }();
    return round;
}

// Callers flip the sign of the step after each round, so positions swing between two values
// instead of drifting away. A step of 0.001 is a hundred times the position tolerance of 1e-5, so
// x counts as changed in each round.
void MoveAll(Round& round, float step)
{
    for (Transform* transform : round.transforms)
    {
        Vector3f position = transform->GetLocalPosition();
        position.x += step;
        transform->SetLocalPosition(position);
    }
}

void BM_NetworkStateRound(benchmark::State& state)
{
    Round& round = TheRound();
    float step = 0.001f;
    for (auto _ : state)
    {
        MoveAll(round, step);
        // The clock must move before the update; the manager would otherwise see no time pass
        // between rounds.
        s_Now += 1.0;
        round.server->NetworkUpdate();
        round.Drain();
        step = -step;
    }
    // An item is one view sent to one player, so a round counts 200 * 8 = 1600.
    state.SetItemsProcessed(state.iterations() * kViews * kPlayers);
}
BENCHMARK(BM_NetworkStateRound)->Unit(benchmark::kMicrosecond);

// The baseline's bit writer: most significant bit first, as on the wire.
struct HandBits
{
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    void Bit(bool bit)
    {
        // A fresh zero byte is opened at each multiple of eight, so unused low bits of the last
        // byte stay zero. Bit index 9, for example, lands in the second byte as 0x80 >> 1 = 0x40.
        if (bits % 8 == 0)
            bytes.push_back(0);
        if (bit)
            bytes.back() |= uint8_t(0x80u >> (bits % 8));
        ++bits;
    }
    // Goes bit by bit, so it also works when the position is not on a byte boundary, as after a
    // change flag.
    void Byte(uint8_t value)
    {
        for (int i = 7; i >= 0; --i)
            Bit(((value >> i) & 1) != 0);
    }
    // The most significant byte goes first, whatever the machine's own byte order.
    void U32(uint32_t value)
    {
        for (int i = 3; i >= 0; --i)
            Byte(uint8_t(value >> (8 * i)));
    }
};

void BM_HandPackedStateRound(benchmark::State& state)
{
    Round& round = TheRound();
    netkit::Peer* peer = round.server->GetPeer();
    // The last sent values, ten per view and shared by all players, since each gets the same
    // bytes. They start at zero, so the first round also sends whatever else differs from zero.
    std::vector<float> previous(size_t(kViews) * 10, 0.0f);
    // In the order of `values` below: three for position, four for rotation, three for scale.
    const float tolerance[10] = {1e-5f, 1e-5f, 1e-5f, 1e-4f, 1e-4f,
                                 1e-4f, 1e-4f, 1e-5f, 1e-5f, 1e-5f};
    float step = 0.001f;
    HandBits out;
    for (auto _ : state)
    {
        MoveAll(round, step);
        for (int v = 0; v < kViews; ++v)
        {
            const Transform& transform = *round.transforms[size_t(v)];
            const Vector3f& p = transform.GetLocalPosition();
            const Quaternionf& q = transform.GetLocalRotation();
            const Vector3f& s = transform.GetLocalScale();
            const float values[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
            // Bytes and bit count must be reset together: with a leftover count such as 10, Bit
            // would write to the back of an empty vector. Clearing also keeps the allocated buffer
            // for the next view.
            out.bytes.clear();
            out.bits = 0;
            out.Byte(netkit::kIdTimestamp);
            const uint64_t now = peer->GetTime();
            out.U32(uint32_t(now >> 32));
            out.U32(uint32_t(now));
            out.Byte(NetMsgStateUpdate);
            out.Byte(0x80);  // a 16-bit scene ID
            out.Byte(uint8_t(v + 1));
            float* last = &previous[size_t(v) * 10];
            for (int i = 0; i < 10; ++i)
            {
                // Compared with the last value sent, not the last one seen, so slow changes add
                // up. A drift of 4e-6 a round is sent in the third round, at 1.2e-5. When only x
                // has moved, the body is ten flags and one 32-bit word, 42 bits in 6 bytes, after
                // a 12-byte head.
                const bool changed = std::fabs(values[i] - last[i]) > tolerance[i];
                out.Bit(changed);
                if (changed)
                {
                    uint32_t word;
                    // Copies the float's bit pattern; reading it through a cast pointer would
                    // break the aliasing rules.
                    std::memcpy(&word, &values[i], 4);
                    out.U32(word);
                    last[i] = values[i];
                }
            }
            for (const netkit::SystemAddress& address : round.playerAddresses)
                peer->Send(out.bytes.data(), uint32_t(out.bytes.size()), netkit::kHighPriority,
                           netkit::kReliableOrdered, 0, address, false);
        }
        round.Drain();
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kViews * kPlayers);
}
BENCHMARK(BM_HandPackedStateRound)->Unit(benchmark::kMicrosecond);

TAVIX_BENCHMARK_COMPARE("BM_NetworkStateRound", "BM_HandPackedStateRound");
}  // namespace
