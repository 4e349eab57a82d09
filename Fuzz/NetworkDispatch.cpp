// Forged packets into a server's dispatch: each record of the input is one
// packet from the connected player, the proxy or a stranger, dispatched as the
// peer would hand it over (state messages, relayed wrappers, welcomes, hellos,
// buffer removals, remote calls into the engine's calls with their counts).
// Nothing may crash, and no reader may allocate more than its message holds
// (the sanitizer's allocation limit catches a count believed).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Logging.h"

using netkit::BitStream;

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

netkit::SystemAddress Address(const char* text)
{
    netkit::SystemAddress address;
    address.FromString(text);
    return address;
}

const netkit::SystemAddress kPlayer = Address("127.0.0.1|40001");
const netkit::SystemAddress kProxy = Address("127.0.0.1|40002");
const netkit::SystemAddress kStranger = Address("127.0.0.1|40003");
const uint32_t kPrefabGUID[4] = {1, 2, 3, 4};

struct World
{
    NetworkManager* manager;
    GameObject* prefab;
    GameObject* scene;
};

void Dispatch(NetworkManager& manager, const uint8_t* data, uint32_t length,
              const netkit::SystemAddress& from);

template <class T>
T* NewManager(int slot)
{
    T* manager = static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(slot, manager);
    return manager;
}

void Dispatch(NetworkManager& manager, const uint8_t* data, uint32_t length,
              const netkit::SystemAddress& from)
{
    std::vector<uint8_t> bytes(data, data + length);
    netkit::Packet packet;
    packet.systemAddress = from;
    packet.length = length;
    packet.bitSize = length * 8;
    packet.data = bytes.data();
    manager.DispatchPacketForTests(packet);
}

void SetupClasses()
{
    static bool done = []
    {
        SetConsolePrintCallback(&Quiet);
        RegisterAllClasses();
        InitializeAllClasses();
        CreateMessageHandler();
        InitManagerContext();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();
        NewManager<TimeManager>(kTimeManagerSlot);
        NewManager<DelayedCallManager>(kDelayedCallManagerSlot);
        return true;
    }();
    (void)done;
}

// A server with one player (from a hello), the proxy in use, a prefab of two
// views in its map and a scene view with ID 1; made for each input, so that
// its peer's thread ends with it.
World MakeWorld()
{
    SetupClasses();
    World made;
    made.manager = NewManager<NetworkManager>(kNetworkManagerSlot);
    made.manager->InitializeServer(4, 0);
    made.manager->SetUseProxy(true);
    made.manager->SetProxyAddress(kProxy);
    const uint8_t hello[] = {NetMsgClientHello, 0, 0, 0, 1};
    Dispatch(*made.manager, hello, sizeof hello, kPlayer);

    const char* names[] = {"Transform", "NetworkView"};
    made.prefab = &CreateGameObjectWithComponents("Prefab", names, 2);
    GameObject& child = CreateGameObjectWithComponents("Child", names, 2);
    child.GetTransform()->SetParent(made.prefab->GetTransform(), kLocalPositionStays);
    GUID guid;
    for (int i = 0; i < 4; ++i)
        guid.data[i] = kPrefabGUID[i];
    made.manager->GetAssetToPrefab()[guid] = made.prefab;
    made.scene = &CreateGameObjectWithComponents("Scene", names, 2);
    auto* view =
        static_cast<NetworkView*>(made.scene->QueryComponentDerivedFrom(ClassID(NetworkView)));
    view->SetObserved(made.scene->GetTransform());
    made.manager->AddToAllViews(*view);
    view->SetViewID(NetworkViewID::Scene(1, 0));
    return made;
}

// Destroys what the input instantiated, the world's objects and the server.
void Tidy(World& world)
{
    // The roots are taken first: a remote destroy's delayed call may free
    // any of them, the scene view's object too.
    std::vector<int> roots = {world.prefab->GetInstanceID(), world.scene->GetInstanceID()};
    for (NetworkView* view : world.manager->GetAllViews())
    {
        Transform* root = view->GetGameObject().GetTransform();
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        roots.push_back(root->GetGameObject().GetInstanceID());
    }
    GetDelayedCallManager().ClearAll();
    for (int id : roots)
        if (Object* root = Object::IDToPointer(id))
            DestroyObjectImmediate(root);
    DestroySingleObject(world.manager);
    SetManagerInContext(kNetworkManagerSlot, nullptr);
}

std::vector<uint8_t> Call(const char* name, const BitStream& payload, bool timestamp)
{
    BitStream out;
    if (timestamp)
    {
        out.WriteU8(netkit::kIdTimestamp);
        out.WriteU64(1234);
    }
    out.WriteU8(netkit::kIdRemoteCall);
    netkit::StringCompressor::EncodeString(name, 255, out);
    out.WriteU32(payload.GetNumberOfBitsUsed());
    out.WriteBitRun(payload.GetData(), payload.GetNumberOfBitsUsed());
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}

// One record: [kind][length][bytes]; the kind's low two bits: from the player,
// the proxy or a stranger, or (3) straight into the scene view's unpacking,
// as an initial state when bit 2 is set.
std::vector<uint8_t> Record(uint8_t sender, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out = {sender, uint8_t(bytes.size())};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World world = MakeWorld();
    size_t at = 0;
    while (at + 2 <= size)
    {
        const uint8_t sender = data[at] & 3;
        uint32_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = uint32_t(size - at);
        if (sender == 3)
        {
            BitStream in(data + at, length);
            NetworkMessageInfo info;
            info.viewID = NetworkViewID::Scene(1, 0);
            auto* view = static_cast<NetworkView*>(
                world.scene->QueryComponentDerivedFrom(ClassID(NetworkView)));
            view->Unpack(in, info,
                         (data[at - 2] & 4) != 0 ? NetMsgStateInitial : NetMsgStateUpdate);
        }
        else
            Dispatch(*world.manager, data + at, length,
                     sender == 0   ? kPlayer
                     : sender == 1 ? kProxy
                                   : kStranger);
        at += length;
    }
    Tidy(world);
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    auto add = [&](const char* name, std::vector<uint8_t> bytes) {
        seeds.push_back({name, std::move(bytes)});
    };

    NetworkInstantiatePayload instantiate;
    for (int i = 0; i < 4; ++i)
        instantiate.prefabGUID[i] = kPrefabGUID[i];
    instantiate.viewIDs = {NetworkViewID::Allocated(11), NetworkViewID::Allocated(12),
                           NetworkViewID::Allocated(13)};
    BitStream instantiatePayload;
    WriteNetworkInstantiate(instantiatePayload, instantiate);
    add("instantiate", Record(0, Call(kRPCNetworkInstantiate, instantiatePayload, true)));
    // The same with a count that the payload cannot hold.
    BitStream forged;
    StatePacker packer(forged, false);
    for (int32_t value : {0, 1, 2, 3, 4})
        packer.Pack(value);
    uint8_t component = 255;
    packer.Pack(component);
    Vector3f position(0, 0, 0);
    Quaternionf rotation(0, 0, 0, 1);
    packer.Pack(position, 0);
    packer.Pack(rotation, 0);
    int32_t count = 0x7FFFFFFF;
    packer.Pack(count);
    add("instantiate-count", Record(0, Call(kRPCNetworkInstantiate, forged, false)));

    BitStream destroy;
    NetworkViewID::Scene(1, 0).Write(destroy);
    add("destroy", Record(0, Call(kRPCNetworkDestroy, destroy, false)));
    add("batch-request", Record(0, Call(kRPCRequestViewIDBatch, BitStream(), false)));

    BitStream state;
    WriteStateMessageHeader(state, false, 99, NetMsgStateInitial, NetworkViewID::Scene(1, 0));
    for (int i = 0; i < 10; ++i)
        state.WriteFloat(float(i));
    std::vector<uint8_t> stateBytes(state.GetData(),
                                    state.GetData() + state.GetNumberOfBytesUsed());
    add("state", Record(0, stateBytes));

    BitStream relayed;
    relayed.WriteU8(NetMsgRelayedFromClient);
    WriteSystemAddress(relayed, kStranger);
    relayed.WriteBytes(stateBytes.data(), stateBytes.size());
    std::vector<uint8_t> relayedState(relayed.GetData(),
                                      relayed.GetData() + relayed.GetNumberOfBytesUsed());
    BitStream relayedHello;
    relayedHello.WriteU8(NetMsgRelayedFromClient);
    WriteSystemAddress(relayedHello, kStranger);
    relayedHello.WriteU8(NetMsgClientHello);
    relayedHello.WriteU32(3);
    relayedHello.WriteU32(1);
    std::vector<uint8_t> hello(relayedHello.GetData(),
                               relayedHello.GetData() + relayedHello.GetNumberOfBytesUsed());
    std::vector<uint8_t> both = Record(1, hello);
    std::vector<uint8_t> second = Record(1, relayedState);
    both.insert(both.end(), second.begin(), second.end());
    add("relayed", both);

    BitStream remove;
    WriteRemoveBufferedCalls(remove, -1, NetworkViewID(), 0xFFFFFFFFu);
    std::vector<uint8_t> buffered =
        Record(0, Call(kRPCNetworkInstantiate, instantiatePayload, true));
    std::vector<uint8_t> removal =
        Record(0, std::vector<uint8_t>(remove.GetData(),
                                       remove.GetData() + remove.GetNumberOfBytesUsed()));
    buffered.insert(buffered.end(), removal.begin(), removal.end());
    add("remove", buffered);

    add("welcome", Record(2, {NetMsgPlayerWelcome,
                              0,
                              0,
                              0,
                              1,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              9,
                              0,
                              0,
                              0,
                              50,
                              0xFF,
                              0xFF,
                              0xFF,
                              0xFF}));
    add("proxy-init", Record(1, {NetMsgProxyServerInit, 0, 0, 0, 1, 0x27, 0x10}));
    std::vector<uint8_t> unpack = Record(7, std::vector<uint8_t>(40, 0x3F));
    std::vector<uint8_t> update = Record(3, {0xFF, 0x00, 0x12});
    unpack.insert(unpack.end(), update.begin(), update.end());
    add("unpack", unpack);
    add("nat", Record(2, {netkit::kIdNatTargetNotConnected, 1, 2, 3}));
    return seeds;
}
