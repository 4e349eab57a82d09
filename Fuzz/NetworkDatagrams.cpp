// Datagrams fed to a listening kit peer as if they came from a connected
// system: the framing (connection handshake, data with every reliability,
// acknowledgements, pings), remote calls by name run by the receive, and the
// string decoder and database tables over the same bytes. Every delivered
// packet has a first byte, and a call the dispatcher runs has its bits inside
// the packet.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Kits/NetworkKit/PeerInternal.h"

using namespace netkit;

namespace
{
const uint8_t* s_Begin = nullptr;
const uint8_t* s_End = nullptr;

void CheckCall(RemoteCallParameters* call)
{
    if (call->numberOfBitsOfData != 0 &&
        (call->input < s_Begin || call->input + (call->numberOfBitsOfData + 7) / 8 > s_End))
        __builtin_trap();
}

std::vector<uint8_t> ConnectRequest()
{
    return {kDgConnectRequest, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// A data datagram with its checksum in place.
std::vector<uint8_t> Data(uint8_t flags, std::vector<uint8_t> rest)
{
    std::vector<uint8_t> d = FuzzJoin({kDgData, 0, 0, 0, 0, flags, 0}, rest);
    uint32_t sum = DatagramChecksum(d.data() + 5, uint32_t(d.size() - 5));
    for (int i = 0; i < 4; ++i)
        d[1 + size_t(i)] = uint8_t(sum >> (24 - 8 * i));
    return d;
}

// A listening peer with one connected system, made for each input (the
// replay ends with no thread of ours running).
struct Listener
{
    Listener() : peer(Peer::Create())
    {
        SocketDescriptor descriptor;
        std::snprintf(descriptor.hostAddress, sizeof(descriptor.hostAddress), "127.0.0.1");
        peer->Startup(4, 50, &descriptor, 1);
        peer->SetMaximumIncomingConnections(4);
        peer->RegisterRemoteCall("Call", &CheckCall);
        from.FromString("127.0.0.1|9");
        std::vector<uint8_t> request = ConnectRequest();
        peer->InjectDatagram(request.data(), uint32_t(request.size()), from);
        const uint8_t confirm[9] = {kDgConnectConfirm, 0, 0, 0, 0, 0, 0, 0, 9};
        peer->InjectDatagram(confirm, sizeof(confirm), from);
    }
    ~Listener() { Peer::Destroy(peer); }
    Peer* peer;
    SystemAddress from;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Listener listener;
    Peer& peer = *listener.peer;
    std::vector<uint8_t> datagram(data, data + size);
    // Data datagrams get a right checksum, so that what follows it is read.
    if (datagram.size() >= 7 && datagram[0] == kDgData)
    {
        uint32_t sum = DatagramChecksum(datagram.data() + 5, uint32_t(datagram.size() - 5));
        for (int i = 0; i < 4; ++i)
            datagram[1 + size_t(i)] = uint8_t(sum >> (24 - 8 * i));
    }
    peer.InjectDatagram(datagram.data(), uint32_t(datagram.size()), listener.from);
    while (Packet* packet = peer.ReceiveIgnoreRemoteCalls())
    {
        if (packet->length == 0)
            __builtin_trap();
        s_Begin = packet->data;
        s_End = packet->data + packet->length;
        peer.DispatchRemoteCall(packet->data, packet->length, packet->systemAddress);
        peer.DeallocatePacket(packet);
    }
    s_Begin = data;
    s_End = data + size;
    peer.DispatchRemoteCall(data, uint32_t(size), listener.from);
    BitStream in(data, uint32_t(size));
    char text[64];
    if (StringCompressor::DecodeString(text, sizeof(text), in) && text[sizeof(text) - 1] != 0 &&
        std::strlen(text) >= sizeof(text))
        __builtin_trap();
    BitStream tableIn(data, uint32_t(size));
    DatabaseTable table;
    if (table.Deserialize(tableIn))
    {
        for (uint32_t r = 0; r < table.RowCount(); ++r)
            if (table.Row(r).cells.size() != table.ColumnCount())
                __builtin_trap();
    }
    else if (table.RowCount() != 0 || table.ColumnCount() != 0)
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    std::vector<uint8_t> call = {11, 0, 4, 'C', 'a', 'l', 'l', 0, 0, 0, 12, 0xAB, 0xC0};
    std::vector<uint8_t> stampedCall = FuzzJoin({27, 0, 0, 0, 0, 0, 0, 1, 0}, call);
    std::vector<uint8_t> reliable = FuzzJoin({0, 0, 0, 0}, call);
    std::vector<uint8_t> ordered = FuzzJoin({0, 0, 0, 1, 0, 0, 0, 0}, stampedCall);
    std::vector<uint8_t> sequenced = {0, 0, 0, 3, 130, 1, 2};
    std::vector<uint8_t> disconnect = {0, 0, 0, 2, 0, 0, 0, 1, kInternalDisconnect};
    // The last of two pieces of a message (the first never comes).
    std::vector<uint8_t> piece = {0, 0, 0, 0, 0, 0, 0, 9, 0, 1, 0, 2, 130, 1, 2, 3};
    std::vector<uint8_t> table = {0, 0, 0, 1, 0, 2, 'I', 'P', 1, 0,   0,   0,  1,
                                  0, 0, 0, 5, 0, 0, 0,   0,   3, 'a', 'b', 'c'};
    return {
        {"connect-request", ConnectRequest()},
        {"connect-confirm", {kDgConnectConfirm, 0, 0, 0, 0, 0, 0, 0, 9}},
        {"unreliable-call", Data(kUnreliable, call)},
        {"reliable-call", Data(kReliable, reliable)},
        {"ordered-timestamped-call", Data(kReliableOrdered, ordered)},
        {"sequenced", Data(kUnreliableSequenced, sequenced)},
        {"disconnect", Data(kReliableOrdered | kDataInternal, disconnect)},
        {"piece", Data(kReliable | kDataSplit, piece)},
        {"ack", {kDgAck, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"ping", {kDgPing, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"pong", {kDgPong, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2}},
        {"unconnected-ping", {kDgUnconnectedPing, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"call", call},
        {"timestamped-call", stampedCall},
        {"table", table},
    };
}
