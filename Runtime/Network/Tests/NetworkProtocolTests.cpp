// The engine's messages on the wire: addresses, the welcome, the hellos, the
// relay forms, dispatch identifiers and the engine's remote-call payloads.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Testing/LogCapture.h"

using netkit::BitStream;
using netkit::SystemAddress;

namespace
{
// Copies only the bytes the stream has used, so a test can compare the whole packet, length
// included, with a literal list of bytes.
std::vector<uint8_t> WireBytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// EXPECT is used because a gtest ASSERT returns from the function without a value and so cannot
// stand in one that returns an address. Text that fails to parse is recorded as a failure, and the
// test goes on with whatever address results.
SystemAddress Address(const char* text)
{
    SystemAddress a;
    EXPECT_TRUE(a.FromString(text));
    return a;
}
}  // namespace

TEST(NetworkProtocol, SystemAddressIsInvertedOctetsThenThePort)
{
    BitStream out;
    WriteSystemAddress(out, Address("192.168.1.10|25000"));
    // Each octet is sent as its bitwise complement: 192 is 0xC0 and becomes 0x3F, 168 becomes
    // 0x57, 1 becomes 0xFE and 10 becomes 0xF5. The port is not inverted: 25000 is 0x61A8, high
    // byte first.
    EXPECT_EQ(WireBytes(out), (std::vector<uint8_t>{0x3F, 0x57, 0xFE, 0xF5, 0x61, 0xA8}));
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    SystemAddress back;
    ASSERT_TRUE(ReadSystemAddress(in, back));
    EXPECT_EQ(back, Address("192.168.1.10|25000"));
    // Five bytes hold the octets but only half of the port, so the read has to fail.
    BitStream cut(out.GetData(), 5);
    EXPECT_FALSE(ReadSystemAddress(cut, back));
}

TEST(NetworkProtocol, WelcomeCarriesTheAllocatedBatches)
{
    NetworkViewIDAllocator allocator;
    // Batches hold 50 IDs, and the minimum of 100 makes the welcome hand out two of them.
    allocator.Initialize(50, 100, 0, 0);
    // Batches 0 to 2 already belong to others.
    for (int i = 0; i < 3; ++i)
        allocator.AllocateBatch(9);
    BitStream out;
    WritePlayerWelcome(out, 0, 1, allocator);
    // After 0x81 come big-endian 32-bit words: 1, 0, 1, the batch size 0x32, the count 2, then
    // batches 3 and 4, making 29 bytes.
    EXPECT_EQ(WireBytes(out),
              (std::vector<uint8_t>{0x81, 0,    0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,
                                    0,    0x32, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}));
    // Writing the welcome also changes the allocator, which now records player 1 as owner. Batch 3
    // starts at 3 * 50 = 150 and batch 4 ends at 249, so these are the outer IDs of the range.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(150)), 1);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(249)), 1);

    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    // The welcome reader starts after the identifier, so the caller has to consume that byte
    // first.
    in.IgnoreBits(8);
    PlayerWelcome welcome;
    ASSERT_TRUE(ReadPlayerWelcome(in, welcome));
    EXPECT_EQ(welcome.serverPlayerID, 0);
    EXPECT_EQ(welcome.ownPlayerID, 1);
    EXPECT_EQ(welcome.batchSize, 50u);
    EXPECT_EQ(welcome.batches, (std::vector<uint32_t>{3, 4}));

    // A batch count the packet cannot hold is refused.
    std::vector<uint8_t> bad = WireBytes(out);
    // Byte 20 is the low byte of the count, which turns 2 into 127. That many batches would need
    // 508 bytes, and only 8 follow.
    bad[20] = 0x7F;
    BitStream badIn(bad.data(), uint32_t(bad.size()));
    badIn.IgnoreBits(8);
    EXPECT_FALSE(ReadPlayerWelcome(badIn, welcome));
}

TEST(NetworkProtocol, WelcomeBatchCounts)
{
    struct Case
    {
        uint32_t minimum, batchSize, count;
    };
    // The count is the minimum divided by the batch size, rounded up: 101 IDs in batches of 50
    // take 3. A minimum of zero still gives one batch, and so does a batch size of zero, which
    // must not reach the division.
    const Case cases[] = {{100, 50, 2}, {101, 50, 3}, {1, 50, 1}, {100, 0, 1}, {0, 50, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WelcomeBatchCount(c.minimum, c.batchSize), c.count)
            << c.minimum << " " << c.batchSize;
}

TEST(NetworkProtocol, HellosDirectAndThroughTheProxy)
{
    BitStream direct;
    WriteClientHello(direct);
    EXPECT_EQ(WireBytes(direct), (std::vector<uint8_t>{131, 0, 0, 0, 1}));

    BitStream proxied;
    WriteClientHelloViaProxy(proxied, Address("10.0.0.2|25001"), "pw", true);
    // The 202 bits written fill 26 bytes, so this reader also sees six padding bits after the last
    // field.
    BitStream in(proxied.GetData(), proxied.GetNumberOfBytesUsed());
    uint8_t identifier = 0;
    in.ReadU8(identifier);
    EXPECT_EQ(identifier, NetMsgClientHelloViaProxy);
    ClientHelloViaProxy hello;
    ASSERT_TRUE(ReadClientHelloViaProxy(in, hello));
    EXPECT_EQ(hello.version, 1);
    EXPECT_EQ(hello.server, Address("10.0.0.2|25001"));
    EXPECT_TRUE(hello.hasPassword);
    EXPECT_EQ(hello.password, "pw");
    EXPECT_TRUE(hello.useNAT);
    // 8 + 32 + 48 + 1 + 64 + 16 + 1 + 32 bits.
    EXPECT_EQ(proxied.GetNumberOfBitsUsed(), 202u);

    // What the proxy relays for a client's hello: 135, the client, 131, the
    // proxy's version, then the client's protocol version.
    BitStream relayed;
    relayed.WriteU8(NetMsgRelayedFromClient);
    WriteSystemAddress(relayed, Address("10.0.0.3|4000"));
    relayed.WriteU8(NetMsgClientHello);
    // The two versions differ, so reading them in the wrong order would fail the checks below.
    relayed.WriteU32(7);
    relayed.WriteU32(1);
    SystemAddress client;
    ASSERT_TRUE(ReadRelayedFromClient(relayed.GetData(), relayed.GetNumberOfBytesUsed(), client));
    EXPECT_EQ(client, Address("10.0.0.3|4000"));
    EXPECT_EQ(GetRelayedIdentifier(relayed.GetData(), relayed.GetNumberOfBytesUsed()),
              NetMsgClientHello);
    // The identifier at the relay offset is skipped, which leaves exactly the two 32-bit versions.
    BitStream inner(relayed.GetData() + kRelayedMessageOffset + 1, 8);
    uint32_t proxyVersion = 0, clientVersion = 0;
    ASSERT_TRUE(ReadRelayedClientHello(inner, proxyVersion, clientVersion));
    EXPECT_EQ(proxyVersion, 7u);
    EXPECT_EQ(clientVersion, 1u);
}

TEST(NetworkProtocol, DispatchIdentifiers)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packet;
        uint8_t direct, relayed;
    };
    // An identifier of 27 is followed by eight bytes of time, so the one to dispatch on is at
    // index 9, here 128.
    std::vector<uint8_t> stamped = {27, 0, 0, 0, 0, 0, 0, 0, 9, 128};
    std::vector<uint8_t> relayedStamped = {135, 1, 2, 3, 4, 5, 6, 27, 0, 0, 0, 0, 0, 0, 0, 9, 127};
    // A timestamped packet with nothing after the time falls back to 27. For relayed packets the
    // inner message starts at index 7, after 135 and a six-byte address, so its stamped identifier
    // is at index 16. Packets that do not begin with 135 give 0 as their relayed identifier.
    const Case cases[] = {
        {"timestamped", stamped, 128, 0},
        {"timestamped but short", {27, 0, 0, 0, 0, 0, 0, 0, 9}, 27, 0},
        {"plain", {131, 0, 0, 0, 1}, 131, 0},
        {"empty", {}, 0, 0},
        {"relayed timestamped", relayedStamped, 135, 127},
        {"relayed call", {135, 1, 2, 3, 4, 5, 6, 11, 0}, 135, 11},
        {"relayed disconnection", {135, 1, 2, 3, 4, 5, 6, 19}, 135, 19},
    };
    for (const Case& c : cases)
    {
        // The empty case may pass a null pointer, so the size has to be checked before the first
        // byte is read.
        EXPECT_EQ(GetDispatchIdentifier(c.packet.data(), uint32_t(c.packet.size())), c.direct)
            << c.name;
        EXPECT_EQ(GetRelayedIdentifier(c.packet.data(), uint32_t(c.packet.size())), c.relayed)
            << c.name;
    }
}

TEST(NetworkProtocol, StateHeaderRelayAndProxyInit)
{
    BitStream state;
    ASSERT_TRUE(WriteStateMessageHeader(state, true, 0x0102030405060708ull, NetMsgStateUpdate,
                                        NetworkViewID::Allocated(1)));
    EXPECT_EQ(WireBytes(state),
              (std::vector<uint8_t>{133, 27, 1, 2, 3, 4, 5, 6, 7, 8, 127, 0x40, 0x01}));

    BitStream relay;
    WriteRelayToClient(relay, Address("192.168.1.10|25000"));
    EXPECT_EQ(WireBytes(relay), (std::vector<uint8_t>{134, 0x3F, 0x57, 0xFE, 0xF5, 0x61, 0xA8}));

    BitStream init;
    WriteProxyServerInit(init);
    EXPECT_EQ(WireBytes(init), (std::vector<uint8_t>{136, 0, 0, 0, 1}));
    // The reply is read without an identifier: a 32-bit version, then a 16-bit port, 0x271A being
    // 10010.
    const uint8_t reply[] = {0, 0, 0, 2, 0x27, 0x1A};
    BitStream replyIn(reply, sizeof(reply));
    uint32_t version = 0;
    uint16_t port = 1;
    ASSERT_TRUE(ReadProxyServerInitReply(replyIn, version, port));
    EXPECT_EQ(version, 2u);
    EXPECT_EQ(port, 10010);

    BitStream probe;
    WriteTesterProbe(probe, 25000);
    // The port takes 32 bits here, not the 16 it has inside an address.
    EXPECT_EQ(WireBytes(probe), (std::vector<uint8_t>{253, 0, 0, 0x61, 0xA8}));

    BitStream remove;
    ASSERT_TRUE(WriteRemoveBufferedCalls(remove, -1, NetworkViewID(), 0x5));
    BitStream removeIn(remove.GetData(), remove.GetNumberOfBytesUsed());
    removeIn.IgnoreBits(8);
    // The starting values all differ from those expected, so a field left unread would be noticed.
    int32_t player = 0;
    NetworkViewID viewID = NetworkViewID::Scene(1, 1);
    uint32_t mask = 0;
    ASSERT_TRUE(ReadRemoveBufferedCalls(removeIn, player, viewID, mask));
    EXPECT_EQ(player, -1);
    EXPECT_TRUE(viewID.IsUnassigned());
    EXPECT_EQ(mask, 5u);
}

TEST(NetworkProtocol, MasterServerMessages)
{
    const uint8_t text[] = {0, 0, 0, 3, 'a', 'b', 'c'};
    BitStream in(text, sizeof(text));
    EngineString read;
    ASSERT_TRUE(ReadMasterText(in, read));
    EXPECT_EQ(read, "abc");
    // The length still says 3, but only two characters remain.
    BitStream cut(text, 6);
    EXPECT_FALSE(ReadMasterText(cut, read));

    BitStream redirect;
    WriteSystemAddress(redirect, Address("1.2.3.4|23466"));
    WriteSystemAddress(redirect, Address("5.6.7.8|50005"));
    BitStream redirectIn(redirect.GetData(), redirect.GetNumberOfBytesUsed());
    SystemAddress master, facilitator;
    ASSERT_TRUE(ReadMasterRedirect(redirectIn, master, facilitator));
    EXPECT_EQ(master, Address("1.2.3.4|23466"));
    EXPECT_EQ(facilitator, Address("5.6.7.8|50005"));
}

TEST(NetworkProtocol, BatchReplyWithoutItsIndexIsRejected)
{
    BitStream out;
    WriteViewIDBatchReply(out, 12);
    // The call points into the stream's buffer, so the stream must outlive it. Its length is in
    // bits.
    netkit::RemoteCallParameters call{out.GetData(),          out.GetNumberOfBitsUsed(),
                                      SystemAddress(),        0,
                                      kRPCReceiveViewIDBatch, nullptr};
    uint32_t batch = 0;
    ASSERT_TRUE(ReadViewIDBatchReply(call, batch));
    EXPECT_EQ(batch, 12u);
    // One bit short of the 32-bit index is enough for rejection.
    call.numberOfBitsOfData = 31;
    TestLog::ExpectError("Failed receiving RPC batch index");
    EXPECT_FALSE(ReadViewIDBatchReply(call, batch));
}

TEST(NetworkProtocol, InstantiatePayloadGoesThroughThePlainPackerForms)
{
    NetworkInstantiatePayload payload;
    payload.group = 3;
    payload.prefabGUID[0] = 0xDEADBEEF;
    payload.prefabGUID[3] = 7;
    payload.componentIndex = 2;
    payload.position = Vector3f(1, 2, 3);
    payload.rotation = Quaternionf(0, 0, 0, 1);
    // The two IDs cover both encoded sizes: 100 takes 16 bits and 20000 takes 32.
    payload.viewIDs = {NetworkViewID::Allocated(100), NetworkViewID::Allocated(20000)};
    BitStream out;
    ASSERT_TRUE(WriteNetworkInstantiate(out, payload));
    // 32 + 128 + 8 + 96 + 128 + 32 + 16 + 32 bits: the plain encodings.
    EXPECT_EQ(out.GetNumberOfBitsUsed(), 472u);
    // The group is a big-endian 32-bit value in bytes 0 to 3, and the GUID follows with its high
    // byte first.
    EXPECT_EQ(out.GetData()[0], 0);
    EXPECT_EQ(out.GetData()[3], 3);
    EXPECT_EQ(out.GetData()[4], 0xDE);

    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    NetworkInstantiatePayload back;
    ReadNetworkInstantiate(in, back);
    EXPECT_EQ(back.group, 3);
    EXPECT_EQ(back.prefabGUID[0], 0xDEADBEEFu);
    EXPECT_EQ(back.prefabGUID[3], 7u);
    EXPECT_EQ(back.componentIndex, 2);
    EXPECT_EQ(back.position.z, 3.0f);
    EXPECT_EQ(back.rotation.w, 1.0f);
    EXPECT_EQ(back.viewIDs, payload.viewIDs);

    // A count far beyond the bits left reads no more IDs than could be there.
    std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
    // The fields before the count take 392 bits, so byte 49 is its high byte and the count becomes
    // 0x7F000002.
    bytes[49] = 0x7F;
    BitStream huge(bytes.data(), uint32_t(bytes.size()));
    ReadNetworkInstantiate(huge, back);
    // After the count 48 bits remain, room for three IDs of the shortest 16-bit form.
    EXPECT_LE(back.viewIDs.size(), 3u);

    // One ID that cannot be sent fails the whole write, even though the two before it are valid.
    payload.viewIDs.push_back(NetworkViewID::Allocated(1u << 29));
    BitStream refused;
    TestLog::ExpectError("View ID AllocatedID: 536870912 is outside the range that can be sent");
    EXPECT_FALSE(WriteNetworkInstantiate(refused, payload));
}
