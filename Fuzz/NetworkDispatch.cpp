// Forged packets into a server's dispatch: each record of the input is one
// packet from the connected player, the proxy or a stranger, dispatched as the
// peer would hand it over (state messages, relayed wrappers, welcomes, hellos,
// buffer removals, remote calls into the engine's calls with their counts, and
// calls into the scripts of a scene view, whose arguments are decoded by the
// parameters of the script's method). Nothing may crash, and no reader may
// allocate more than its message holds (the sanitizer's allocation limit
// catches a count believed; a script checks the arrays and strings it gets).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzSeeds.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkRemoteCalls.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Network/Tests/NetworkScriptClasses.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

using netkit::BitStream;

// The scripts of the scene views. Every array and string a call hands them
// must fit in the packet that carried it.
namespace FuzzCalls
{
uint32_t s_PacketBytes = 0;

void CheckFits(uint64_t bytes)
{
    if (bytes > s_PacketBytes)
        __builtin_trap();
}

template <typename T>
void CheckArray(System::ArrayOf<T>* array)
{
    if (array != nullptr)
        CheckFits(uint64_t(array->get_Length()) * sizeof(T));
}

#define DONE_MEMBERS(X)                                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Ends at once; a call that answers it starts a coroutine.
class Done : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(Done, System::Object)
    bool MoveNext() override { return false; }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    TAVIX_MANAGED_MEMBERS(DONE_MEMBERS)
};

#define FUZZ_CALLS_RECEIVER_MEMBERS(X)                                                             \
    X(Method, Every)                                                                               \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Arrays)                                                                              \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Texts)                                                                               \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Wide)                                                                                \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Methods, Unmarked, Later)                                                                    \
    X(Attribute, TavixEngine::RPC)

class Receiver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Receiver, TavixEngine::MonoBehaviour)
    void Every(int32_t, float, System::String* text, bool, uint8_t, TavixEngine::Vector3,
               TavixEngine::Quaternion, TavixEngine::NetworkViewID, TavixEngine::NetworkPlayer,
               TavixEngine::NetworkMessageInfo)
    {
        if (text != nullptr)
            CheckFits(text->ToUTF8().size());
    }
    void Arrays(System::ArrayOf<int32_t>* numbers, System::ArrayOf<float>* ratios,
                System::ArrayOf<uint8_t>* bytes, System::ArrayOf<bool>* flags,
                System::ArrayOf<TavixEngine::Vector3>* points,
                System::ArrayOf<TavixEngine::Quaternion>* turns,
                System::ArrayOf<TavixEngine::NetworkViewID>* views,
                System::ArrayOf<TavixEngine::NetworkPlayer>* players)
    {
        CheckArray(numbers);
        CheckArray(ratios);
        CheckArray(bytes);
        CheckArray(flags);
        CheckArray(points);
        CheckArray(turns);
        CheckArray(views);
        CheckArray(players);
    }
    void Texts(System::ArrayOf<System::String*>*) {}
    void Wide(double) {}
    void Unmarked(int32_t) {}
    System::Collections::IEnumerator* Later(int32_t) { return New<Done>(); }

    TAVIX_MANAGED_MEMBERS(FUZZ_CALLS_RECEIVER_MEMBERS)
};

#define FALLBACK_MEMBERS(X)                                                                        \
    X(Method, Wide)                                                                                \
    X(Attribute, TavixEngine::RPC)

// After the receiver: takes what the receiver's method does not match.
class Fallback : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Fallback, TavixEngine::MonoBehaviour)
    void Wide(int32_t) {}

    TAVIX_MANAGED_MEMBERS(FALLBACK_MEMBERS)
};

#define FUZZ_CALLS_SERIALIZED_MEMBERS(X) X(Method, OnSerializeNetworkView)

// Observed by a view: reads what the state holds.
class Serialized : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Serialized, TavixEngine::MonoBehaviour)
    void OnSerializeNetworkView(TavixEngine::BitStream* stream, TavixEngine::NetworkMessageInfo)
    {
        auto* packer = static_cast<StatePacker*>(stream->m_Ptr);
        int32_t number = 0;
        float ratio = 0.0f;
        Vector3f point(0, 0, 0);
        NetworkViewID view;
        packer->Pack(number);
        packer->Pack(ratio, 0.0f);
        packer->Pack(point, 0.0f);
        packer->Pack(view);
    }

    TAVIX_MANAGED_MEMBERS(FUZZ_CALLS_SERIALIZED_MEMBERS)
};
}  // namespace FuzzCalls

TAVIX_MANAGED_CLASS_REGISTRATION(FuzzCalls::Done, "Assembly-Fuzz", "FuzzCalls", "Done",
                                 DONE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(FuzzCalls::Receiver, "Assembly-Fuzz", "FuzzCalls", "Receiver",
                                 FUZZ_CALLS_RECEIVER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(FuzzCalls::Fallback, "Assembly-Fuzz", "FuzzCalls", "Fallback",
                                 FALLBACK_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(FuzzCalls::Serialized, "Assembly-Fuzz", "FuzzCalls", "Serialized",
                                 FUZZ_CALLS_SERIALIZED_MEMBERS);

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
    GameObject* scene;     // view ID scene 1, with the receiving scripts
    GameObject* observer;  // view ID scene 2, observing a script
};

// The script calls that the manager's peer knows ("Missing" no script has).
const char* const kScriptCalls[] = {"Every",    "Arrays", "Texts",  "Wide",
                                    "Unmarked", "Later",  "Missing"};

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
    FuzzCalls::s_PacketBytes = length;
    manager.DispatchPacketForTests(packet);
}

// The script world with the time and delayed-call managers, once; quiet.
void SetupScripts()
{
    static bool done = []
    {
        BuildScriptWorld("Assembly-Fuzz.dll");
        static BenchmarkFrameManagers* s_Managers = new BenchmarkFrameManagers();
        (void)s_Managers;
        SetConsolePrintCallback(&Quiet);
        return true;
    }();
    (void)done;
}

void AddScript(GameObject& gameObject, const char* className)
{
    EngineString error;
    AddComponentWithoutChecks(
        gameObject, ClassID(MonoBehaviour),
        ScriptingClassFromImage(ScriptRuntimeFindImage("Assembly-Fuzz"), "FuzzCalls", className),
        nullptr, &error);
}

NetworkView& ViewOf(GameObject& gameObject)
{
    return *static_cast<NetworkView*>(gameObject.QueryComponentDerivedFrom(ClassID(NetworkView)));
}

// A server with one player (from a hello), the proxy in use, a prefab of two
// views in its map, a scene view with ID 1 on an object with the receiving
// scripts and one with ID 2 observing a script; made for each input, so that
// its peer's thread ends with it.
World MakeWorld()
{
    SetupScripts();
    World made;
    made.manager = NewManager<NetworkManager>(kNetworkManagerSlot);
    made.manager->InitializeServer(4, 0);
    made.manager->SetUseProxy(true);
    made.manager->SetProxyAddress(kProxy);
    for (const char* name : kScriptCalls)
        made.manager->RegisterRemoteCall(name, &ReceiveRPC);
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
    AddScript(*made.scene, "Receiver");
    AddScript(*made.scene, "Fallback");
    NetworkView& view = ViewOf(*made.scene);
    view.SetObserved(made.scene->GetTransform());
    made.manager->AddToAllViews(view);
    view.SetViewID(NetworkViewID::Scene(1, 0));

    made.observer = &CreateGameObjectWithComponents("Observer", names, 2);
    AddScript(*made.observer, "Serialized");
    NetworkView& observing = ViewOf(*made.observer);
    observing.SetObserved(made.observer->QueryComponentExactClass(ClassID(MonoBehaviour)));
    made.manager->AddToAllViews(observing);
    observing.SetViewID(NetworkViewID::Scene(2, 0));
    return made;
}

// Destroys what the input instantiated, the world's objects and the server.
void Tidy(World& world)
{
    // The roots are taken first: a remote destroy's delayed call may free
    // any of them, the scene views' objects too.
    std::vector<int> roots = {world.prefab->GetInstanceID(), world.scene->GetInstanceID(),
                              world.observer->GetInstanceID()};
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

// The start of a call into a scene view's scripts: [view ID][mode bits]; a
// call for one target then has its relay flag and target player.
void WriteCallHeader(BitStream& stream, const NetworkViewID& id, int mode)
{
    id.Write(stream);
    stream.WriteBits(uint64_t(mode), 3);
}

// Every argument of the receiver's "Every", as a sender writes them.
void WriteEveryArguments(BitStream& stream)
{
    StatePacker packer(stream, false);
    int32_t number = -7;
    float ratio = 0.25f;
    packer.Pack(number);
    packer.Pack(ratio, 0.0f);
    netkit::StringCompressor::EncodeString("text", 4096, stream);
    bool flag = true;
    uint8_t byte = 200;
    Vector3f point(1, 2, 3);
    Quaternionf turn(0, 0, 0, 1);
    NetworkViewID view = NetworkViewID::Scene(1, 0);
    int32_t player = 1;
    packer.Pack(flag);
    packer.Pack(byte);
    packer.Pack(point, 0.0f);
    packer.Pack(turn, 0.0f);
    packer.Pack(view);
    packer.Pack(player);
}

// Arrays of two elements of each kind "Arrays" takes (element sizes 4, 4, 1,
// 1, 12, 16, 12, 4); a count of more than the message holds when forged.
void WriteArrays(BitStream& stream, bool forged)
{
    const int32_t sizes[] = {4, 4, 1, 1, 12, 16, 12, 4};
    for (int32_t size : sizes)
    {
        stream.WriteI32(forged && size == 12 ? 0x10000000 : 2);
        for (int32_t i = 0; i < 2 * size; ++i)
            stream.WriteU8(uint8_t(i));
    }
}

// One record: [kind][length][bytes]; the kind's low two bits: from the player,
// the proxy or a stranger, or (3) straight into a scene view's unpacking, as
// an initial state when bit 2 is set, into the script-observing view when bit
// 3 is.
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
            const uint8_t kind = data[at - 2];
            BitStream in(data + at, length);
            NetworkView& view = ViewOf((kind & 8) != 0 ? *world.observer : *world.scene);
            NetworkMessageInfo info;
            info.viewID = view.GetViewID();
            FuzzCalls::s_PacketBytes = length;
            view.Unpack(in, info, (kind & 4) != 0 ? NetMsgStateInitial : NetMsgStateUpdate);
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

    // Calls into the scene view's scripts.
    const NetworkViewID scene = NetworkViewID::Scene(1, 0);
    auto scriptCall = [&](const char* seed, const char* name, int mode, bool timestamp,
                          void (*arguments)(BitStream&))
    {
        BitStream call;
        WriteCallHeader(call, scene, mode);
        arguments(call);
        add(seed, Record(0, Call(name, call, timestamp)));
    };
    scriptCall("script-every", "Every", kRPCServer, true, &WriteEveryArguments);
    // Buffered for every player.
    scriptCall("script-every-buffered", "Every", kRPCAll | kRPCBuffered, false,
               &WriteEveryArguments);
    scriptCall("script-arrays", "Arrays", kRPCServer, false,
               [](BitStream& stream) { WriteArrays(stream, false); });
    scriptCall("script-array-count", "Arrays", kRPCServer, false,
               [](BitStream& stream) { WriteArrays(stream, true); });
    auto one = [](BitStream& stream) { stream.WriteI32(3); };
    scriptCall("script-texts", "Texts", kRPCServer, false, one);
    scriptCall("script-wide", "Wide", kRPCServer, false, one);
    scriptCall("script-unmarked", "Unmarked", kRPCServer, false, one);
    scriptCall("script-later", "Later", kRPCServer, false, one);
    scriptCall("script-missing", "Missing", kRPCServer, false, one);
    // For the player alone, relayed by the server.
    scriptCall("script-target", "Every", kRPCTarget, true,
               [](BitStream& stream)
               {
                   stream.WriteBit(true);
                   stream.WriteU32(1);
                   WriteEveryArguments(stream);
               });
    // Through the proxy: the relayed wrapper around a call.
    BitStream proxied;
    proxied.WriteU8(NetMsgRelayedFromClient);
    WriteSystemAddress(proxied, kPlayer);
    BitStream inner;
    WriteCallHeader(inner, scene, kRPCOthers);
    WriteEveryArguments(inner);
    std::vector<uint8_t> innerCall = Call("Every", inner, false);
    proxied.WriteBytes(innerCall.data(), innerCall.size());
    add("script-proxied",
        Record(1, std::vector<uint8_t>(proxied.GetData(),
                                       proxied.GetData() + proxied.GetNumberOfBytesUsed())));
    // The script-observing view's state, initial and then a short update.
    BitStream observed;
    StatePacker packer2(observed, false);
    int32_t number = 5;
    float ratio = 0.5f;
    Vector3f point(1, 1, 1);
    NetworkViewID view = scene;
    packer2.Pack(number);
    packer2.Pack(ratio, 0.0f);
    packer2.Pack(point, 0.0f);
    packer2.Pack(view);
    std::vector<uint8_t> script = Record(
        3 | 4 | 8, std::vector<uint8_t>(observed.GetData(),
                                        observed.GetData() + observed.GetNumberOfBytesUsed()));
    std::vector<uint8_t> shortUpdate = Record(3 | 8, {0x80, 0x01});
    script.insert(script.end(), shortUpdate.begin(), shortUpdate.end());
    add("script-view", script);
    return seeds;
}
