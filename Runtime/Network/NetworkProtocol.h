#pragma once
// The legacy network protocol's engine messages: their identifiers, how they
// are sent, and the writers and readers of their layouts. Writers start with
// the identifier byte; readers take a stream positioned after it unless they
// say otherwise.

#include <cstdint>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/EngineString.h"
#include "Kits/NetworkKit/NetworkKit.h"
#include "Runtime/Network/NetworkViewID.h"

enum NetworkMessageIdentifier : uint8_t
{
    NetMsgStateUpdate = 127,
    NetMsgStateInitial = 128,
    NetMsgPlayerWelcome = 129,
    NetMsgRemoveBufferedCalls = 130,
    NetMsgClientHello = 131,
    NetMsgClientHelloViaProxy = 132,
    NetMsgProxiedClientPrefix = 133,
    NetMsgRelayToClient = 134,
    NetMsgRelayedFromClient = 135,
    NetMsgProxyServerInit = 136,
    NetMsgMasterRowId = 200,
    NetMsgMasterRedirect = 201,
    NetMsgMasterText = 202,
    NetMsgTesterProbe = 253,
    NetMsgTesterNoReply = 254,
};

// How the engine sends: priority 1, reliable ordered, channel 0, never
// broadcast; disconnection notices at priority 3; unreliable state updates
// unreliable sequenced; the tester probe reliable.
constexpr netkit::PacketPriority kNetworkPriority = netkit::kHighPriority;
constexpr netkit::PacketPriority kNetworkDisconnectPriority = netkit::kLowPriority;
constexpr netkit::PacketReliability kNetworkReliability = netkit::kReliableOrdered;
constexpr netkit::PacketReliability kNetworkUnreliableStateReliability =
    netkit::kUnreliableSequenced;
constexpr netkit::PacketReliability kNetworkTesterProbeReliability = netkit::kReliable;
constexpr uint8_t kNetworkChannel = 0;
constexpr int32_t kNetworkProtocolVersion = 1;

// Default ports of the special peers.
constexpr uint16_t kMasterServerDefaultPort = 23466;
constexpr uint16_t kFacilitatorDefaultPort = 50005;
constexpr uint16_t kConnectionTesterDefaultPort = 10737;
constexpr uint16_t kProxyServerDefaultPort = 10746;

// The engine's remote calls by name.
extern const char* const kRPCNetworkInstantiate;
extern const char* const kRPCRequestViewIDBatch;
extern const char* const kRPCReceiveViewIDBatch;
extern const char* const kRPCNetworkDestroy;

// The identifier a packet is dispatched by: byte 9 after a time stamp when the
// packet is at least 10 bytes long, else byte 0 (0 for an empty packet).
uint8_t GetDispatchIdentifier(const uint8_t* data, uint32_t length);
// The identifier of a message relayed by the proxy (135, the client's
// address, the message): byte 7, or byte 16 when that message is timestamped.
uint8_t GetRelayedIdentifier(const uint8_t* data, uint32_t length);
// Byte offset of the relayed message inside a 135 or 134 message.
constexpr uint32_t kRelayedMessageOffset = 7;

// A system address: the four octets in network order, every bit inverted,
// then the port big-endian (48 bits).
void WriteSystemAddress(netkit::BitStream& stream, const netkit::SystemAddress& address);
bool ReadSystemAddress(netkit::BitStream& stream, netkit::SystemAddress& address);

// How many batches a new client's welcome carries.
uint32_t WelcomeBatchCount(uint32_t minimumAllocatable, uint32_t batchSize);

struct PlayerWelcome
{
    int32_t serverPlayerID = 0;
    int32_t ownPlayerID = 0;
    uint32_t batchSize = 0;
    std::vector<uint32_t> batches;
};
// [129][1][server's player ID][new player ID][batch size][n][n batch indices],
// with the batches allocated to the new player.
void WritePlayerWelcome(netkit::BitStream& stream, int32_t serverPlayerID, int32_t newPlayerID,
                        NetworkViewIDAllocator& allocator);
bool ReadPlayerWelcome(netkit::BitStream& stream, PlayerWelcome& welcome);

// [130][player ID, -1 every player][view ID, unassigned every view][group mask].
bool WriteRemoveBufferedCalls(netkit::BitStream& stream, int32_t playerID,
                              const NetworkViewID& viewID, uint32_t groupMask);
bool ReadRemoveBufferedCalls(netkit::BitStream& stream, int32_t& playerID, NetworkViewID& viewID,
                             uint32_t& groupMask);

// [131][1].
void WriteClientHello(netkit::BitStream& stream);
bool ReadClientHello(netkit::BitStream& stream, int32_t& version);
// What follows 131 inside a relayed message: the proxy's version, then the
// client's protocol version.
bool ReadRelayedClientHello(netkit::BitStream& stream, uint32_t& proxyVersion,
                            uint32_t& clientVersion);

struct ClientHelloViaProxy
{
    int32_t version = 0;
    netkit::SystemAddress server;
    bool hasPassword = false;
    EngineString password;
    bool useNAT = false;
};
// [132][1][server address][flag][64-bit length, bytes][NAT flag][1].
void WriteClientHelloViaProxy(netkit::BitStream& stream, const netkit::SystemAddress& server,
                              const EngineString& password, bool useNAT);
bool ReadClientHelloViaProxy(netkit::BitStream& stream, ClientHelloViaProxy& hello);

// [134][client address]: the complete message to relay follows.
void WriteRelayToClient(netkit::BitStream& stream, const netkit::SystemAddress& client);
// The client's address of a [135][client address][message] (the whole packet).
bool ReadRelayedFromClient(const uint8_t* data, uint32_t length, netkit::SystemAddress& client);

// [136][1] to the proxy; its answer: the proxy version and the relay port (0:
// none available).
void WriteProxyServerInit(netkit::BitStream& stream);
bool ReadProxyServerInitReply(netkit::BitStream& stream, uint32_t& proxyVersion,
                              uint16_t& relayPort);

// [253][the game peer's own port].
void WriteTesterProbe(netkit::BitStream& stream, int32_t ownPort);

// [133 when proxied][27][time][127 or 128][view ID]: the state payload follows.
bool WriteStateMessageHeader(netkit::BitStream& stream, bool proxiedClient, uint64_t time,
                             uint8_t identifier, const NetworkViewID& viewID);

// The master server's own messages.
bool ReadMasterRowId(netkit::BitStream& stream, uint32_t& rowId);
bool ReadMasterRedirect(netkit::BitStream& stream, netkit::SystemAddress& masterServer,
                        netkit::SystemAddress& facilitator);
bool ReadMasterText(netkit::BitStream& stream, EngineString& text);

// "__RPCReceiveViewIDBatch": the batch index. Reading without it logs
// "Failed receiving RPC batch index".
void WriteViewIDBatchReply(netkit::BitStream& stream, uint32_t batch);
bool ReadViewIDBatchReply(const netkit::RemoteCallParameters& call, uint32_t& batch);

struct NetworkInstantiatePayload
{
    int32_t group = 0;
    uint32_t prefabGUID[4] = {};
    uint8_t componentIndex = 255;  // 255: the prefab's game object itself
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    std::vector<NetworkViewID> viewIDs;
};
// "__RPCNetworkInstantiate" through a packer without records. Writing fails
// when a view ID cannot be sent; reading leaves what the stream lacks as it was
// and reads no more view IDs than the stream can hold, and answers whether the
// stream held the whole payload (a negative count or one beyond the stream's
// bits is not).
bool WriteNetworkInstantiate(netkit::BitStream& stream, const NetworkInstantiatePayload& payload);
bool ReadNetworkInstantiate(netkit::BitStream& stream, NetworkInstantiatePayload& payload);
