// 64-byte reliable ordered messages between two kit peers on loopback, beside
// a raw UDP exchange of the same datagrams written with plain sockets: the
// round trip of one message, and batches of 64 messages answered by one.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "Benchmarks/BenchmarkCompare.h"
#include "Kits/NetworkKit/NetworkKit.h"

using namespace netkit;

namespace
{
// Measures message exchanges on loopback twice, through a pair of kit peers and through two bare
// UDP sockets. In both, the benchmark thread sends a batch and then blocks until one answer
// arrives, while a second thread counts messages and answers the last of each batch. A batch size
// of 1 gives the plain round trip. Setup and the joining of the answering thread stay outside the
// timed loop.
constexpr uint32_t kMessageSize = 64;
constexpr int kBatch = 64;
// The first byte of a benchmark message; it tells these apart from the other packets a peer hands
// out, such as connection notices.
constexpr uint8_t kBenchMessage = 140;

// The descriptor sets no port, so a caller that needs it asks the started peer. The caller also
// owns the peer and must destroy it.
Peer* StartPeer()
{
    Peer* peer = Peer::Create();
    SocketDescriptor descriptor;
    std::snprintf(descriptor.hostAddress, sizeof(descriptor.hostAddress), "127.0.0.1");
    peer->Startup(2, 10, &descriptor, 1);
    peer->SetMaximumIncomingConnections(2);
    return peer;
}

// The next packet, waiting for it (null once `stop` is set).
Packet* WaitForPacket(Peer* peer, const std::atomic<bool>* stop = nullptr)
{
    for (;;)
    {
        // Relaxed order is enough, as the flag guards no other data; the thread's join does the
        // synchronising.
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return nullptr;
        // The wait is bounded so that the stop flag is looked at again even when no traffic comes
        // in.
        if (!peer->WaitForIncoming(20))
            continue;
        if (Packet* p = peer->Receive())
            return p;
    }
}

// Two connected peers; the second answers on a thread of its own: every
// message (`batch` 1) or each `batch`-th message with one message.
struct KitPair
{
    explicit KitPair(int batch) : client(StartPeer()), server(StartPeer())
    {
        SystemAddress at = server->GetInternalID();
        client->Connect("127.0.0.1", at.port, "", 0);
        // Blocks until the client's first packet, whose sender address becomes the target of the
        // later sends.
        Packet* p = WaitForPacket(client);
        serverAddress = p->systemAddress;
        client->DeallocatePacket(p);
        // Started last, when the members it reads through `this` are initialised.
        answerer = std::thread(
            [this, batch]
            {
                int received = 0;
                while (Packet* p = WaitForPacket(server, &stop))
                {
                    // Other packets fail the first test and are not counted. With a batch of 64,
                    // messages 1 to 63 are only released and the 64th is echoed.
                    if (p->data[0] == kBenchMessage && ++received == batch)
                    {
                        received = 0;
                        server->Send(p->data, p->length, kHighPriority, kReliableOrdered, 0,
                                     p->systemAddress, false);
                    }
                    // Released only after the send, which reads the packet's data and address.
                    server->DeallocatePacket(p);
                }
            });
    }
    ~KitPair()
    {
        // The thread uses the server until it is joined, so the peers may be destroyed only after
        // that.
        stop = true;
        answerer.join();
        Peer::Destroy(client);
        Peer::Destroy(server);
    }
    Peer* client;
    Peer* server;
    SystemAddress serverAddress;
    std::atomic<bool> stop{false};
    std::thread answerer;
};

void RunKit(benchmark::State& state, int batch)
{
    KitPair pair(batch);
    uint8_t message[kMessageSize] = {kBenchMessage};
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            pair.client->Send(message, kMessageSize, kHighPriority, kReliableOrdered, 0,
                              pair.serverAddress, false);
        // Packets that are not the answer are released and skipped; the next batch starts once the
        // answer is in.
        for (;;)
        {
            Packet* p = WaitForPacket(pair.client);
            bool answer = p->data[0] == kBenchMessage;
            pair.client->DeallocatePacket(p);
            if (answer)
                break;
        }
    }
    // Counts messages sent, not answers: 64 per iteration in the batch case.
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
}

int BoundSocket(sockaddr_in& address)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // The bind asked for port 0, which lets the system choose one; this reads the chosen port back
    // into the address.
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // 100000 microseconds, so a blocked receive returns after 0.1 s and the answering thread can
    // notice the stop flag.
    timeval timeout{0, 100000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    return fd;
}

void RunRaw(benchmark::State& state, int batch)
{
    sockaddr_in clientAddress, serverAddress;
    int client = BoundSocket(clientAddress);
    int server = BoundSocket(serverAddress);
    std::atomic<bool> stop{false};
    std::thread answerer(
        [&]
        {
            uint8_t buffer[kMessageSize];
            int received = 0;
            while (!stop.load())
            {
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                ssize_t n = recvfrom(server, buffer, sizeof(buffer), 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
                // A timeout returns -1 and must not count as a message.
                if (n > 0 && ++received == batch)
                {
                    received = 0;
                    sendto(server, buffer, size_t(n), 0, reinterpret_cast<sockaddr*>(&from),
                           length);
                }
            }
        });
    uint8_t message[kMessageSize] = {kBenchMessage};
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            sendto(client, message, kMessageSize, 0, reinterpret_cast<sockaddr*>(&serverAddress),
                   sizeof(serverAddress));
        uint8_t reply[kMessageSize];
        while (recv(client, reply, sizeof(reply), 0) <= 0)
        {
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
    // The answering thread still receives on the server socket, so it is joined before the
    // descriptors are closed.
    stop = true;
    answerer.join();
    close(client);
    close(server);
}

void BM_Kit_ReliableOrderedRoundTrip(benchmark::State& state)
{
    RunKit(state, 1);
}

void BM_RawUDP_RoundTrip(benchmark::State& state)
{
    RunRaw(state, 1);
}

void BM_Kit_ReliableOrderedBatchOf64(benchmark::State& state)
{
    RunKit(state, kBatch);
}

void BM_RawUDP_BatchOf64(benchmark::State& state)
{
    RunRaw(state, kBatch);
}
}  // namespace

BENCHMARK(BM_Kit_ReliableOrderedRoundTrip)->UseRealTime();
BENCHMARK(BM_RawUDP_RoundTrip)->UseRealTime();
BENCHMARK(BM_Kit_ReliableOrderedBatchOf64)->UseRealTime();
BENCHMARK(BM_RawUDP_BatchOf64)->UseRealTime();
// The names must match the registered ones, including the suffix that UseRealTime adds.
TAVIX_BENCHMARK_COMPARE("BM_Kit_ReliableOrderedRoundTrip/real_time",
                        "BM_RawUDP_RoundTrip/real_time");
TAVIX_BENCHMARK_COMPARE("BM_Kit_ReliableOrderedBatchOf64/real_time",
                        "BM_RawUDP_BatchOf64/real_time");
