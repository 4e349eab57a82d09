/*
 * Turns the engine's network messages into bits and back. Writers and readers come in pairs that
 * have to agree on the order and width of each field, since a mismatch shifts everything after it.
 * Readers return false for a message that is too short, possibly with some outputs already filled,
 * and check received counts against the unread bits before sizing a buffer. The identifier
 * functions work on raw bytes, before a reader is chosen. Nothing is kept between calls, but
 * writing a welcome allocates batches from the allocator it is given.
 */
#include "Runtime/Network/NetworkProtocol.h"

#include <algorithm>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Network/StatePacker.h"

using netkit::BitStream;
using netkit::SystemAddress;

// Remote calls are registered and sent under these names, so a changed name would no longer reach
// peers that use the old one.
const char* const kRPCNetworkInstantiate = "__RPCNetworkInstantiate";
const char* const kRPCRequestViewIDBatch = "__RPCRequestViewIDBatch";
const char* const kRPCReceiveViewIDBatch = "__RPCReceiveViewIDBatch";
const char* const kRPCNetworkDestroy = "__RPCNetworkDestroy";

uint8_t GetDispatchIdentifier(const uint8_t* data, uint32_t length)
{
    if (data == nullptr || length == 0)
        return 0;
    // The stamp takes one identifier byte and eight bytes of time, which puts the real identifier
    // at byte 9. A stamped packet shorter than 10 bytes falls through and yields the time stamp
    // identifier itself.
    if (data[0] == netkit::kIdTimestamp && length >= 10)
        return data[9];
    return data[0];
}

uint8_t GetRelayedIdentifier(const uint8_t* data, uint32_t length)
{
    // Exactly 7 bytes means an address with no message behind it, which also gives 0.
    if (data == nullptr || length <= kRelayedMessageOffset)
        return 0;
    return GetDispatchIdentifier(data + kRelayedMessageOffset, length - kRelayedMessageOffset);
}

void WriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    const uint8_t* octets = reinterpret_cast<const uint8_t*>(&address.binaryAddress);
    // Inverting is its own reverse: an octet of 10 is sent as 245, and the reader turns it back
    // into 10.
    for (int i = 0; i < 4; ++i)
        stream.WriteU8(uint8_t(~octets[i]));
    stream.WriteU16(address.port);
}

bool ReadSystemAddress(BitStream& stream, SystemAddress& address)
{
    // Testing for all 48 bits at once leaves the address untouched on a short stream and lets the
    // octet reads below go unchecked.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    uint8_t octets[4];
    for (uint8_t& octet : octets)
    {
        stream.ReadU8(octet);
        octet = uint8_t(~octet);
    }
    std::memcpy(&address.binaryAddress, octets, 4);
    return stream.ReadU16(address.port);
}

// Rounds up to enough batches for the minimum, and never gives fewer than one. With a batch size
// of 50, a minimum of 100 gives 99 / 50 + 1 = 2 and 101 gives 3. Subtracting first avoids the
// overflow that adding the batch size could cause.
uint32_t WelcomeBatchCount(uint32_t minimumAllocatable, uint32_t batchSize)
{
    if (batchSize == 0)
        return 1;
    return minimumAllocatable == 0 ? 1 : (minimumAllocatable - 1) / batchSize + 1;
}

void WritePlayerWelcome(BitStream& stream, int32_t serverPlayerID, int32_t newPlayerID,
                        NetworkViewIDAllocator& allocator)
{
    uint32_t count = WelcomeBatchCount(allocator.GetMinimumAllocatable(), allocator.GetBatchSize());
    stream.WriteU8(NetMsgPlayerWelcome);
    stream.WriteI32(kNetworkProtocolVersion);
    stream.WriteI32(serverPlayerID);
    stream.WriteI32(newPlayerID);
    stream.WriteU32(allocator.GetBatchSize());
    stream.WriteU32(count);
    // Allocates as it writes, so each call of this function uses up new batches. The count was
    // written ahead of them and has to match the number of passes.
    for (uint32_t i = 0; i < count; ++i)
        stream.WriteU32(allocator.AllocateBatch(newPlayerID));
}

bool ReadPlayerWelcome(BitStream& stream, PlayerWelcome& welcome)
{
    int32_t one = 0;
    uint32_t count = 0;
    // The version is read only to step past it. The count is limited to what the stream can hold,
    // so 64 unread bits allow two batches at most; a larger count fails before any memory is
    // reserved for it.
    if (!stream.ReadI32(one) || !stream.ReadI32(welcome.serverPlayerID) ||
        !stream.ReadI32(welcome.ownPlayerID) || !stream.ReadU32(welcome.batchSize) ||
        !stream.ReadU32(count) || count > stream.GetNumberOfUnreadBits() / 32)
        return false;
    welcome.batches.resize(count);
    for (uint32_t& batch : welcome.batches)
        stream.ReadU32(batch);
    return true;
}

bool WriteRemoveBufferedCalls(BitStream& stream, int32_t playerID, const NetworkViewID& viewID,
                              uint32_t groupMask)
{
    stream.WriteU8(NetMsgRemoveBufferedCalls);
    stream.WriteI32(playerID);
    // By now the identifier and player ID are in the stream, so on false the caller has to discard
    // it.
    if (!viewID.Write(stream))
        return false;
    stream.WriteU32(groupMask);
    return true;
}

bool ReadRemoveBufferedCalls(BitStream& stream, int32_t& playerID, NetworkViewID& viewID,
                             uint32_t& groupMask)
{
    return stream.ReadI32(playerID) && viewID.Read(stream) && stream.ReadU32(groupMask);
}

void WriteClientHello(BitStream& stream)
{
    stream.WriteU8(NetMsgClientHello);
    stream.WriteI32(kNetworkProtocolVersion);
}

bool ReadClientHello(BitStream& stream, int32_t& version)
{
    return stream.ReadI32(version);
}

bool ReadRelayedClientHello(BitStream& stream, uint32_t& proxyVersion, uint32_t& clientVersion)
{
    return stream.ReadU32(proxyVersion) && stream.ReadU32(clientVersion);
}

void WriteClientHelloViaProxy(BitStream& stream, const SystemAddress& server,
                              const EngineString& password, bool useNAT)
{
    stream.WriteU8(NetMsgClientHelloViaProxy);
    stream.WriteI32(kNetworkProtocolVersion);
    WriteSystemAddress(stream, server);
    // The reader uses this flag to tell whether a length and password follow. An empty password is
    // sent as the flag alone.
    stream.WriteBit(!password.empty());
    if (!password.empty())
    {
        stream.WriteU64(password.size());
        stream.WriteBytes(password.data(), password.size());
    }
    stream.WriteBit(useNAT);
    stream.WriteI32(kNetworkProtocolVersion);
}

bool ReadClientHelloViaProxy(BitStream& stream, ClientHelloViaProxy& hello)
{
    if (!stream.ReadI32(hello.version) || !ReadSystemAddress(stream, hello.server) ||
        !stream.ReadBit(hello.hasPassword))
        return false;
    // Clears a password left from earlier use of the same structure when this message has none.
    hello.password.clear();
    if (hello.hasPassword)
    {
        uint64_t length = 0;
        // Compared as a 64-bit number of bytes before it is narrowed to size_t, so a huge length
        // is refused rather than cut down to a plausible one.
        if (!stream.ReadU64(length) || length > stream.GetNumberOfUnreadBits() / 8)
            return false;
        hello.password.resize(size_t(length));
        stream.ReadBytes(&hello.password[0], size_t(length));
    }
    // The closing version number must be present, but its value is not used.
    int32_t one = 0;
    return stream.ReadBit(hello.useNAT) && stream.ReadI32(one);
}

void WriteRelayToClient(BitStream& stream, const SystemAddress& client)
{
    stream.WriteU8(NetMsgRelayToClient);
    WriteSystemAddress(stream, client);
}

bool ReadRelayedFromClient(const uint8_t* data, uint32_t length, SystemAddress& client)
{
    // Here 7 bytes are enough, because only the address is wanted and the message behind it may be
    // empty.
    if (data == nullptr || length < kRelayedMessageOffset)
        return false;
    BitStream stream(data, length);
    stream.IgnoreBits(8);
    return ReadSystemAddress(stream, client);
}

void WriteProxyServerInit(BitStream& stream)
{
    stream.WriteU8(NetMsgProxyServerInit);
    stream.WriteI32(kNetworkProtocolVersion);
}

bool ReadProxyServerInitReply(BitStream& stream, uint32_t& proxyVersion, uint16_t& relayPort)
{
    return stream.ReadU32(proxyVersion) && stream.ReadU16(relayPort);
}

void WriteTesterProbe(BitStream& stream, int32_t ownPort)
{
    stream.WriteU8(NetMsgTesterProbe);
    stream.WriteI32(ownPort);
}

bool WriteStateMessageHeader(BitStream& stream, bool proxiedClient, uint64_t time,
                             uint8_t identifier, const NetworkViewID& viewID)
{
    // The prefix comes before the time stamp, so GetDispatchIdentifier returns the prefix for such
    // a message and not the state identifier.
    if (proxiedClient)
        stream.WriteU8(NetMsgProxiedClientPrefix);
    stream.WriteU8(netkit::kIdTimestamp);
    stream.WriteU64(time);
    stream.WriteU8(identifier);
    return viewID.Write(stream);
}

bool ReadMasterRowId(BitStream& stream, uint32_t& rowId)
{
    return stream.ReadU32(rowId);
}

bool ReadMasterRedirect(BitStream& stream, SystemAddress& masterServer, SystemAddress& facilitator)
{
    return ReadSystemAddress(stream, masterServer) && ReadSystemAddress(stream, facilitator);
}

bool ReadMasterText(BitStream& stream, EngineString& text)
{
    uint32_t length = 0;
    if (!stream.ReadU32(length) || length > stream.GetNumberOfUnreadBits() / 8)
        return false;
    text.resize(length);
    // An empty text is complete without a read, so no address of a first character is needed.
    return length == 0 || stream.ReadBytes(&text[0], length);
}

void WriteViewIDBatchReply(BitStream& stream, uint32_t batch)
{
    stream.WriteU32(batch);
}

bool ReadViewIDBatchReply(const netkit::RemoteCallParameters& call, uint32_t& batch)
{
    BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    // The stream is built from whole bytes, so a call of 25 bits would fill four bytes and pass as
    // a full number. Testing the bit count keeps padding from being read as part of the index.
    if (call.numberOfBitsOfData >= 32 && stream.ReadU32(batch))
        return true;
    ErrorString("Failed receiving RPC batch index");
    return false;
}

bool WriteNetworkInstantiate(BitStream& stream, const NetworkInstantiatePayload& payload)
{
    // The packer takes its values by reference because the same calls serve reading and writing,
    // so a constant payload has to be copied first.
    NetworkInstantiatePayload copy = payload;
    StatePacker packer(stream, false);
    packer.Pack(copy.group);
    for (uint32_t& word : copy.prefabGUID)
    {
        int32_t value = int32_t(word);
        packer.Pack(value);
    }
    packer.Pack(copy.componentIndex);
    packer.Pack(copy.position, 0.0f);
    packer.Pack(copy.rotation, 0.0f);
    int32_t count = int32_t(copy.viewIDs.size());
    packer.Pack(count);
    for (NetworkViewID& viewID : copy.viewIDs)
        packer.Pack(viewID);
    return packer.IsOk();
}

bool ReadNetworkInstantiate(BitStream& stream, NetworkInstantiatePayload& payload)
{
    StatePacker packer(stream, true);
    packer.Pack(payload.group);
    for (uint32_t& word : payload.prefabGUID)
    {
        int32_t value = int32_t(word);
        packer.Pack(value);
        word = uint32_t(value);
    }
    packer.Pack(payload.componentIndex);
    packer.Pack(payload.position, 0.0f);
    packer.Pack(payload.rotation, 0.0f);
    int32_t count = 0;
    packer.Pack(count);
    // Each ID takes at least 16 bits: a count beyond that is not believed.
    uint32_t most = stream.GetNumberOfUnreadBits() / 16;
    // A count of 10 with 64 bits left gives a list of 4. A negative count gives an empty list. In
    // both cases the comparison at the end finds the difference and returns false.
    payload.viewIDs.assign(count > 0 ? std::min<uint32_t>(uint32_t(count), most) : 0,
                           NetworkViewID());
    for (NetworkViewID& viewID : payload.viewIDs)
        packer.Pack(viewID);
    return packer.IsOk() && count >= 0 && uint32_t(count) == payload.viewIDs.size();
}
