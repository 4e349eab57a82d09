// The network manager on loopback: a server and client managers in one
// process, each pumped with itself in the manager slot; a listener component
// records the engine messages they broadcast.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Network/Tests/KitTestPeers.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Threads/Thread.h"

class TestNetworkListener : public Component
{
public:
    TestNetworkListener(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestNetworkListenerClassID; }

protected:
    ~TestNetworkListener() override = default;
};

namespace
{
// "<manager> <message> [value]", the manager being the one in the slot.
std::vector<std::string> s_Heard;
std::string s_CurrentName;
void (*s_OnHeard)(const std::string& event) = nullptr;

void RecordNetworkMessage(Object*, int messageID, MessageData& data)
{
    std::string event = s_CurrentName + " " + GetMessageHandler().GetMessageName(messageID);
    if (data.parameterKind == kMessageParameterInt)
        event += " " + std::to_string(data.GetData<int>());
    s_Heard.push_back(event);
    if (s_OnHeard != nullptr)
        s_OnHeard(event);
}

void RegisterTestNetworkListener()
{
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestNetworkListenerClassID, ClassID(Component), "TestNetworkListener",
                      sizeof(TestNetworkListener),
                      &ClassRegistrationDetail::ProduceObject<TestNetworkListener>, false);
}

void InitializeTestNetworkListener()
{
    for (const MessageIdentifier* message :
         {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer, &kOnPlayerDisconnected,
          &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnMasterServerEvent,
          &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer})
        RegisterMessageHandler(kTestNetworkListenerClassID, *message, &RecordNetworkMessage,
                               message->parameterKind);
}

class NetworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterClass(kTestNetworkListenerClassID, &RegisterTestNetworkListener,
                      &InitializeTestNetworkListener, nullptr, nullptr);
        InitializeClassesForTests();
    }
    void TearDown() override { CleanupClassesForTests(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new NetworkEnvironment);

double s_Now = 100.0;
double FakeNow()
{
    return s_Now;
}

struct Managed
{
    std::string name;
    NetworkManager* manager;
};

class NetworkManagerTest : public ::testing::Test
{
protected:
    NetworkManagerTest()
    {
        s_Heard.clear();
        s_CurrentName.clear();
        s_OnHeard = nullptr;
        s_Now = 100.0;
        NetworkManager::SetClockForTests(&FakeNow);
        const char* names[] = {"Transform"};
        m_Listener = &CreateGameObjectWithComponents("Listener", names, 1);
        AddComponentWithoutChecks(*m_Listener, kTestNetworkListenerClassID, nullptr);
        m_Listener->UpdateSupportedMessages();
    }
    ~NetworkManagerTest() override
    {
        for (auto& [object, manager] : m_Objects)
        {
            Select(*manager);
            DestroyObjectImmediate(object);
        }
        DestroyObjectImmediate(m_Listener);
        for (Managed& m : m_Managers)
        {
            SetManagerInContext(kNetworkManagerSlot, m.manager);
            DestroySingleObject(m.manager);
        }
        SetManagerInContext(kNetworkManagerSlot, nullptr);
        NetworkManager::SetClockForTests(nullptr);
        SetNetworkDebugLevel(0);
        s_OnHeard = nullptr;
    }

    NetworkManager& Make(const std::string& name)
    {
        auto* manager = static_cast<NetworkManager*>(CreateObjectFromClassID(
            ClassID(NetworkManager), 0, kMemBaseObject, kCreateObjectDefault));
        m_Managers.push_back({name, manager});
        Select(*manager);
        return *manager;
    }
    void Select(NetworkManager& manager)
    {
        SetManagerInContext(kNetworkManagerSlot, &manager);
        for (Managed& m : m_Managers)
            if (m.manager == &manager)
                s_CurrentName = m.name;
    }
    // One frame of every manager.
    void Frame()
    {
        for (Managed& m : m_Managers)
        {
            Select(*m.manager);
            m.manager->NetworkUpdate();
        }
    }
    bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000)
    {
        uint64_t until = netkit::GetTimeMS() + timeoutMs;
        while (!done())
        {
            if (netkit::GetTimeMS() > until)
                return false;
            Frame();
            Thread::Sleep(0.001);
        }
        return true;
    }
    bool Heard(const std::string& event) const
    {
        for (const std::string& e : s_Heard)
            if (e == event)
                return true;
        return false;
    }
    // What the listener heard, for failure messages.
    static std::string Everything()
    {
        std::string all;
        for (const std::string& e : s_Heard)
            all += "[" + e + "] ";
        return all;
    }
    bool Logged(const std::string& text) const
    {
        for (const TestLog::Report& report : TestLog::Reports())
            if (report.message == text)
                return true;
        return false;
    }
    NetworkManager& StartServer()
    {
        NetworkManager& server = Make("server");
        EXPECT_TRUE(server.InitializeServer(8, 0));
        return server;
    }
    // A client of the server; `prepare` runs before it connects (scene views).
    NetworkManager& Join(NetworkManager& server, const std::string& name,
                         const std::function<void(NetworkManager&)>& prepare = nullptr)
    {
        NetworkManager& client = Make(name);
        if (prepare)
            prepare(client);
        Select(client);
        EXPECT_EQ(client.Connect("127.0.0.1", server.GetOwnPort(), ""), 0);
        EXPECT_TRUE(PumpUntil([&] { return client.IsClient(); }));
        return client;
    }
    // A game object with a transform and a network view observing it.
    NetworkView& MakeView(NetworkManager& manager, const NetworkViewID& id, int synchronization)
    {
        Select(manager);
        const char* names[] = {"Transform", "NetworkView"};
        GameObject& object = CreateGameObjectWithComponents("Viewed", names, 2);
        m_Objects.push_back({&object, &manager});
        auto* view =
            static_cast<NetworkView*>(object.QueryComponentDerivedFrom(ClassID(NetworkView)));
        view->SetObserved(object.GetTransform());
        view->SetStateSynchronization(synchronization);
        manager.AddToAllViews(*view);
        view->SetViewID(id);
        return *view;
    }

    // The view with the ID, without the lookup's error when there is none.
    static NetworkView* FindQuietly(NetworkManager& manager, const NetworkViewID& id)
    {
        for (NetworkView* view : manager.GetAllViews())
            if (view->GetViewID() == id)
                return view;
        return nullptr;
    }

    GameObject* m_Listener = nullptr;
    std::vector<std::pair<GameObject*, NetworkManager*>> m_Objects;
    std::vector<Managed> m_Managers;
};
}  // namespace

TEST_F(NetworkManagerTest, TwoClientsAreWelcomedAndHearTheDisconnects)
{
    NetworkManager& server = StartServer();
    EXPECT_TRUE(Heard("server OnServerInitialized 0"));
    NetworkManager& a = Join(server, "a");
    NetworkManager& b = Join(server, "b");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));

    EXPECT_TRUE(Heard("server OnPlayerConnected 1"));
    EXPECT_TRUE(Heard("server OnPlayerConnected 2"));
    EXPECT_TRUE(Heard("a OnConnectedToServer"));
    EXPECT_TRUE(Heard("b OnConnectedToServer"));
    EXPECT_EQ(a.GetPlayerID(), 1);
    EXPECT_EQ(b.GetPlayerID(), 2);
    ASSERT_EQ(a.GetPlayers().size(), 1u);
    EXPECT_EQ(a.GetPlayers()[0].playerID, 0);

    Select(a);
    a.Disconnect(200);
    EXPECT_TRUE(Heard("a OnDisconnectedFromServer 19"));
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    EXPECT_TRUE(Heard("server OnPlayerDisconnected 1"));

    Select(server);
    server.Disconnect(200);
    ASSERT_TRUE(PumpUntil([&] { return !b.IsClient(); }));
    EXPECT_TRUE(Heard("b OnDisconnectedFromServer 19"));
    EXPECT_EQ(b.GetPlayerCount(), 0);
}

TEST_F(NetworkManagerTest, ADisconnectWhileNeitherServerNorClientBroadcastsNothing)
{
    NetworkManager& manager = Make("idle");
    manager.Disconnect(0);
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(NetworkManagerTest, TheWelcomeCarriesTheBatchesTheMinimumNeeds)
{
    struct Case
    {
        uint32_t batchSize;
        uint32_t minimum;
        size_t batches;
    };
    for (const Case& c : {Case{50, 100, 2}, Case{0, 100, 1}, Case{30, 100, 4}, Case{50, 1, 1}})
    {
        SCOPED_TRACE(c.batchSize);
        NetworkManager& server = StartServer();
        server.SetMinimumAllocatableViewIDs(c.minimum);
        server.SetViewIDBatchSize(c.batchSize);
        NetworkManager& client = Join(server, "client");
        EXPECT_EQ(client.GetViewIDAllocator().GetReceivedBatches().size(), c.batches);
        EXPECT_EQ(client.GetViewIDAllocator().GetBatchSize(), c.batchSize);
        Select(client);
        client.Disconnect(0);
        Select(server);
        server.Disconnect(0);
    }
}

TEST_F(NetworkManagerTest, AForgedWelcomeToTheServerAndAForgedHelloToAClientAreRefused)
{
    NetworkManager& server = StartServer();
    NetworkManager& client = Join(server, "client");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));

    const netkit::SystemAddress serverAddress = client.GetServerAddress();
    const netkit::SystemAddress clientAddress = server.GetPlayers()[0].address;
    NetworkViewIDAllocator allocator;
    netkit::BitStream welcome;
    WritePlayerWelcome(welcome, 0, 7, allocator);
    ASSERT_TRUE(client.GetPeer()->Send(&welcome, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                       serverAddress, false));
    netkit::BitStream hello;
    WriteClientHello(hello);
    ASSERT_TRUE(server.GetPeer()->Send(&hello, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                       clientAddress, false));

    TestLog::ExpectError("Unhandled message 129 from " + clientAddress.ToString());
    TestLog::ExpectError("Unhandled message 131 from " + serverAddress.ToString());
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return Logged("Unhandled message 129 from " + clientAddress.ToString()) &&
                   Logged("Unhandled message 131 from " + serverAddress.ToString());
        }));
    EXPECT_TRUE(server.IsServer());
    EXPECT_EQ(server.GetPlayerID(), 0);
    EXPECT_EQ(server.GetPlayerCount(), 1);
    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(client.GetPlayerCount(), 1);
    EXPECT_FALSE(Heard("server OnConnectedToServer"));
    EXPECT_FALSE(Heard("client OnPlayerConnected 2"));
}

TEST_F(NetworkManagerTest, StoppingTheQueueFromAHandlerLeavesTheRestForALaterFrame)
{
    NetworkManager& server = StartServer();
    netkit::SystemAddress fake;
    fake.FromString("127.0.0.1|9");
    const uint8_t hello[] = {NetMsgClientHello, 0, 0, 0, 1};
    const uint8_t tampered[] = {netkit::kIdModifiedPacket};
    server.GetPeer()->PushPacket(hello, sizeof hello, fake, netkit::kUnassignedGuid);
    server.GetPeer()->PushPacket(tampered, sizeof tampered, fake, netkit::kUnassignedGuid);
    s_OnHeard = [](const std::string& event)
    {
        if (event == "server OnPlayerConnected 1")
            GetNetworkManager().SetMessageQueueRunning(false);
    };
    TestLog::ExpectError("Failed to send initialization message to new client");
    Select(server);
    server.NetworkUpdate();
    EXPECT_TRUE(Heard("server OnPlayerConnected 1"));
    EXPECT_FALSE(Logged("A packet has been tampered with in transit."));

    server.NetworkUpdate();  // stopped: nothing is taken
    EXPECT_FALSE(Logged("A packet has been tampered with in transit."));
    server.SetMessageQueueRunning(true);
    TestLog::ExpectError("A packet has been tampered with in transit.");
    server.NetworkUpdate();
    EXPECT_TRUE(Logged("A packet has been tampered with in transit."));
}

TEST_F(NetworkManagerTest, ANatTargetWaitWithoutAPongFailsOnceAfterFiveSeconds)
{
    NetworkManager& manager = Make("client");
    manager.SetWaitingForPong();
    s_Now += 4.9;
    manager.NetworkUpdate();
    EXPECT_TRUE(s_Heard.empty());
    s_Now += 0.2;
    TestLog::ExpectError("Unable to connect internally to NAT target(s), no response.");
    manager.NetworkUpdate();
    s_Now += 10;
    manager.NetworkUpdate();
    EXPECT_EQ(s_Heard, std::vector<std::string>{"client OnFailedToConnect -5"});
}

TEST_F(NetworkManagerTest, SceneViewsWithOneIDOrIDZeroGetNewIDs)
{
    NetworkManager& manager = Make("server");
    // Views as a scene load makes them: each fixes the stored ID it is given.
    NetworkView& first = MakeView(manager, NetworkViewID(), 1);
    NetworkView& second = MakeView(manager, NetworkViewID(), 1);
    NetworkView& third = MakeView(manager, NetworkViewID(), 1);
    first.SetViewID(manager.FixSceneViewID(first, NetworkViewID::Scene(4, 0)));
    EXPECT_EQ(first.GetViewID(), NetworkViewID::Scene(4, 0));
    EXPECT_FALSE(Logged("Fixing invalid scene view ID " +
                        std::string(NetworkViewID::Scene(4, 0).ToString().c_str())));

    second.SetViewID(manager.FixSceneViewID(second, NetworkViewID::Scene(4, 0)));
    EXPECT_EQ(second.GetViewID(), NetworkViewID::Scene(5, 0));
    EXPECT_TRUE(Logged("Fixing invalid scene view ID " +
                       std::string(NetworkViewID::Scene(4, 0).ToString().c_str())));
    third.SetViewID(manager.FixSceneViewID(third, NetworkViewID::Scene(0, 0)));
    EXPECT_EQ(third.GetViewID(), NetworkViewID::Scene(6, 0));
    EXPECT_EQ(manager.FindViewByID(NetworkViewID::Scene(5, 0)), &second);
}

TEST_F(NetworkManagerTest, ATransformReplicatesAndOnlyItsOwnerMovesIt)
{
    NetworkManager& server = StartServer();
    NetworkView& served = MakeView(server, NetworkViewID::Scene(1, 0), 1);
    NetworkView* made = nullptr;
    NetworkManager& client = Join(server, "client",
                                  [&](NetworkManager& manager)
                                  { made = &MakeView(manager, NetworkViewID::Scene(1, 0), 1); });
    NetworkView& copy = *made;

    Transform& source = *served.GetGameObject().GetTransform();
    Transform& target = *copy.GetGameObject().GetTransform();
    source.SetLocalPosition(Vector3f(1.25f, -2.5f, 3.125f));
    source.SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            s_Now += 0.1;
            return copy.HasReceivedInitialState() &&
                   std::abs(target.GetLocalPosition().x - 1.25f) < 1e-5f;
        }));
    source.SetLocalPosition(Vector3f(-4, 5, 6));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            s_Now += 0.1;
            return std::abs(target.GetLocalPosition().x + 4) < 1e-5f;
        }));
    EXPECT_NEAR(target.GetLocalPosition().y, 5, 1e-5);
    EXPECT_NEAR(target.GetLocalScale().z, 2, 1e-5);

    // The client forges a state for the server's view: the server keeps its own.
    Select(client);
    Vector3f moved(9, 9, 9);
    target.SetLocalPosition(moved);
    netkit::BitStream forged;
    copy.Pack(forged, nullptr, nullptr, 0, NetMsgStateInitial);
    const std::string error = "State update for view '" +
                              std::string(served.GetViewID().ToString().c_str()) +
                              "' from player 1, who does not own it, was ignored.";
    TestLog::ExpectError(error);
    ASSERT_TRUE(client.GetPeer()->Send(&forged, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                       client.GetServerAddress(), false));
    ASSERT_TRUE(PumpUntil([&] { return Logged(error); }));
    EXPECT_NEAR(source.GetLocalPosition().x, -4, 1e-5);
}

TEST_F(NetworkManagerTest, SendRateFifteenRunsAtMostFifteenRoundsASecond)
{
    NetworkManager& server = StartServer();
    MakeView(server, NetworkViewID::Scene(1, 0), NetworkView::kUnreliable);
    Join(server, "client",
         [&](NetworkManager& manager)
         { MakeView(manager, NetworkViewID::Scene(1, 0), NetworkView::kUnreliable); });
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    server.SetDebugLevel(2);
    Select(server);
    const size_t before = TestLog::Reports().size();
    for (int frame = 0; frame < 60; ++frame)
    {
        s_Now += 1.0 / 60;
        server.NetworkUpdate();
    }
    int rounds = 0;
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    for (size_t i = before; i < reports.size(); ++i)
        if (reports[i].message.rfind("Sending generic state update", 0) == 0)
            ++rounds;
    EXPECT_GE(rounds, 10);
    EXPECT_LE(rounds, 15);
}

namespace
{
struct HeardCall
{
    std::string manager;
    std::string name;
    uint64_t timestamp;
};
std::vector<HeardCall> s_Calls;
void RecordCall(netkit::RemoteCallParameters* call)
{
    s_Calls.push_back({s_CurrentName, call->functionName, call->remoteTimestamp});
}

std::vector<uint8_t> Payload(uint32_t value)
{
    netkit::BitStream stream;
    stream.WriteU32(value);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + 4);
}
}  // namespace

TEST_F(NetworkManagerTest, BufferedCallsReachALateJoinerInOrderWithTheReplayTime)
{
    s_Calls.clear();
    NetworkManager& server = StartServer();
    const char* const names[] = {"First", "Second", "Third"};
    for (const char* name : names)
        server.BufferRemoteCall(name, 0, NetworkViewID::Scene(1, 0), 0, Payload(7).data(), 32);
    Thread::Sleep(0.02);
    const uint64_t replayed = netkit::GetTimeMS();
    Join(server, "client",
         [&](NetworkManager& client)
         {
             for (const char* name : names)
                 client.RegisterRemoteCall(name, &RecordCall);
         });
    ASSERT_TRUE(PumpUntil([&] { return s_Calls.size() == 3; }));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s_Calls[i].manager, "client");
        EXPECT_EQ(s_Calls[i].name, names[i]);
        EXPECT_GE(s_Calls[i].timestamp, replayed);
    }
}

TEST_F(NetworkManagerTest, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    struct Case
    {
        int player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<std::string> left;
    };
    const NetworkViewID one = NetworkViewID::Allocated(1);
    const NetworkViewID two = NetworkViewID::Allocated(2);
    const Case cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFFu, {}},     {-1, NetworkViewID(), 0, {"a", "b", "c"}},
        {1, NetworkViewID(), 0xFFFFFFFFu, {"c"}},   {-1, one, 0xFFFFFFFFu, {"b", "c"}},
        {-1, NetworkViewID(), 1u << 3, {"a", "b"}}, {2, two, 1u << 3, {"a", "b"}},
        {2, one, 1u << 3, {"a", "b", "c"}},
    };
    NetworkManager& server = StartServer();
    server.SetDebugLevel(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left.size());
        server.BufferRemoteCall("a", 1, one, 0, nullptr, 0);
        server.BufferRemoteCall("b", 1, two, 0, nullptr, 0);
        server.BufferRemoteCall("c", 2, two, 3, nullptr, 0);
        server.RemoveBufferedCalls(c.player, c.view, c.mask);
        std::vector<std::string> left;
        for (const BufferedCall& call : server.GetBufferedCalls())
            left.push_back(call.name.c_str());
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(
            Logged(std::to_string(3 - left.size()) + " RPC function were removed with RemoveRPC"));
        server.RemoveBufferedCalls(-1, NetworkViewID(), 0xFFFFFFFFu);
    }
}

TEST_F(NetworkManagerTest, AClientsRemovalRequestEmptiesTheServersBufferButNotItsOwn)
{
    NetworkManager& server = StartServer();
    NetworkManager& client = Join(server, "client");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    server.BufferRemoteCall("a", 1, NetworkViewID(), 0, nullptr, 0);
    client.BufferRemoteCall("a", 1, NetworkViewID(), 0, nullptr, 0);
    client.RemoveBufferedCalls(-1, NetworkViewID(), 0xFFFFFFFFu);
    ASSERT_TRUE(PumpUntil([&] { return server.GetBufferedCalls().empty(); }));
    EXPECT_EQ(client.GetBufferedCalls().size(), 1u);
}

TEST_F(NetworkManagerTest, ADestroyForAMissingViewIsStillRelayedWithGroupZero)
{
    NetworkManager& server = StartServer();
    NetworkManager& a = Join(server, "a");
    NetworkManager& b = Join(server, "b");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));
    netkit::BitStream payload;
    ASSERT_TRUE(NetworkViewID::Allocated(77).Write(payload));
    const std::string missing = "Couldn't perform remote Network.Destroy because the network "
                                "view '" +
                                std::string(NetworkViewID::Allocated(77).ToString().c_str()) +
                                "' could not be located.";
    TestLog::ExpectError(missing);
    TestLog::ExpectError(missing);
    ASSERT_TRUE(a.GetPeer()->CallRemote(
        kRPCNetworkDestroy, payload.GetData(), payload.GetNumberOfBitsUsed(), netkit::kHighPriority,
        netkit::kReliableOrdered, 0, a.GetServerAddress(), false, false));
    int seen = 0;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            seen = 0;
            for (const TestLog::Report& report : TestLog::Reports())
                seen += report.message == missing;
            return seen == 2;
        }));
    (void)b;
}

TEST_F(NetworkManagerTest, InstantiateHandsOutViewIDsDepthFirstAndReportsAMismatch)
{
    NetworkManager& server = StartServer();
    const char* names[] = {"Transform", "NetworkView"};
    GameObject& root = CreateGameObjectWithComponents("Prefab", names, 2);
    GameObject& child = CreateGameObjectWithComponents("Child", names, 2);
    ASSERT_TRUE(child.GetTransform()->SetParent(root.GetTransform(), kLocalPositionStays));
    // A prefab's views send nothing of their own, nor do their clones.
    for (GameObject* object : {&root, &child})
        static_cast<NetworkView*>(object->QueryComponentDerivedFrom(ClassID(NetworkView)))
            ->SetStateSynchronization(NetworkView::kNoStateSynch);
    m_Objects.push_back({&root, &server});
    GUID guid;
    guid.data[0] = 5;
    server.GetAssetToPrefab()[guid] = &root;
    NetworkManager& client = Join(server, "client");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));

    const std::string mismatch =
        "Network.Instantiate received non-matching number of view id's as contained in prefab";
    struct Case
    {
        std::vector<uint32_t> ids;
        int given;
    };
    for (const Case& c : {Case{{11, 12, 13}, 2}, Case{{21}, 1}, Case{{31, 32}, 2}})
    {
        NetworkInstantiatePayload call;
        call.group = 0;
        for (int i = 0; i < 4; ++i)
            call.prefabGUID[i] = guid.data[i];
        call.position = Vector3f(1, 2, 3);
        for (uint32_t id : c.ids)
            call.viewIDs.push_back(NetworkViewID::Allocated(id));
        netkit::BitStream payload;
        ASSERT_TRUE(WriteNetworkInstantiate(payload, call));
        if (c.ids.size() != 2)
            TestLog::ExpectError(mismatch);
        ASSERT_TRUE(client.GetPeer()->CallRemote(kRPCNetworkInstantiate, payload.GetData(),
                                                 payload.GetNumberOfBitsUsed(),
                                                 netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                                 client.GetServerAddress(), false, true));
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                int views = 0;
                for (uint32_t id : c.ids)
                    views += FindQuietly(server, NetworkViewID::Allocated(id)) != nullptr;
                return views == c.given;
            }));
        NetworkView* first = FindQuietly(server, NetworkViewID::Allocated(c.ids[0]));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetGameObject().GetName(), std::string("Prefab(Clone)"));
        EXPECT_NEAR(first->GetGameObject().GetTransform()->GetPosition().y, 2, 1e-6);
        m_Objects.push_back({&first->GetGameObject(), &server});
    }
    EXPECT_EQ(server.GetBufferedCalls().size(), 3u);
}

namespace
{
// A master server played by a kit peer: it answers row updates with a row ID
// and queries with `table`, and counts what it receives by identifier.
struct TestMasterServer
{
    kittest::TestPeer host;
    std::map<uint8_t, int> received;
    netkit::DatabaseTable table;
    uint32_t rowID = 41;

    void Serve()
    {
        while (netkit::Packet* packet = host.peer->Receive())
        {
            const uint8_t id = packet->data[0];
            ++received[id];
            netkit::BitStream reply;
            if (id == netkit::kIdDatabaseUpdateRow)
            {
                reply.WriteU8(NetMsgMasterRowId);
                reply.WriteU32(rowID);
            }
            else if (id == netkit::kIdDatabaseQueryRequest)
            {
                reply.WriteU8(netkit::kIdDatabaseQueryReply);
                table.Serialize(reply);
            }
            if (reply.GetNumberOfBitsUsed() > 0)
                host.peer->Send(&reply, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                packet->systemAddress, false);
            host.peer->DeallocatePacket(packet);
        }
    }
};

// The machine's interfaces as the host's row lists them: one, 10.1.2.3.
ifaddrs s_HostInterface;
sockaddr_in s_HostInterfaceAddress;
int OneInterface(ifaddrs** list)
{
    s_HostInterfaceAddress = sockaddr_in{};
    s_HostInterfaceAddress.sin_family = AF_INET;
    inet_pton(AF_INET, "10.1.2.3", &s_HostInterfaceAddress.sin_addr);
    s_HostInterface = ifaddrs{};
    s_HostInterface.ifa_name = const_cast<char*>("eth0");
    s_HostInterface.ifa_flags = IFF_UP;
    s_HostInterface.ifa_addr = reinterpret_cast<sockaddr*>(&s_HostInterfaceAddress);
    *list = &s_HostInterface;
    return 0;
}
void KeepInterface(ifaddrs*)
{
}

class MasterServerTest : public NetworkManagerTest
{
protected:
    MasterServerTest()
    {
        SetInterfaceListSeam(&OneInterface, &KeepInterface);
        m_Master = static_cast<MasterServerInterface*>(CreateObjectFromClassID(
            ClassID(MasterServerInterface), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMasterServerInterfaceSlot, m_Master);
        m_Master->SetMasterServerAddress(first.host.Address());
    }
    ~MasterServerTest() override
    {
        SetManagerInContext(kMasterServerInterfaceSlot, nullptr);
        DestroySingleObject(m_Master);
        SetInterfaceListSeam(nullptr, nullptr);
    }
    // Frames of the managers and the master interface, the test hosts serving.
    bool Serve(const std::function<bool()>& done)
    {
        return PumpUntil(
            [&]
            {
                first.Serve();
                second.Serve();
                m_Master->NetworkUpdate();
                return done();
            });
    }
    NetworkManager& Host(const char* name)
    {
        NetworkManager& server = StartServer();
        m_Master->PublishHost("game", name, "comment");
        EXPECT_TRUE(Serve([&] { return m_Master->GetRowID() == int(first.rowID); }));
        return server;
    }

    MasterServerInterface* m_Master = nullptr;
    TestMasterServer first;
    TestMasterServer second;
};

netkit::DatabaseTable HostTable(std::initializer_list<std::pair<const char*, std::string>> rows)
{
    netkit::DatabaseTable table;
    for (int c = 0; c < 13; ++c)
        table.AddColumn(("c" + std::to_string(c)).c_str(), c == 5 || c == 11 || c == 12
                                                               ? netkit::kCellString
                                                           : c == 9 ? netkit::kCellBinary
                                                                    : netkit::kCellNumeric);
    uint32_t id = 1;
    for (const auto& [name, addresses] : rows)
    {
        netkit::DatabaseRow& row = table.AddRow(id++);
        auto set = [&](int c, netkit::DatabaseCellType type, double number, std::string bytes) {
            row.cells[size_t(c)] = netkit::DatabaseCell{false, type, number, std::move(bytes)};
        };
        if (name != nullptr)
            set(5, netkit::kCellString, 0, name);
        set(6, netkit::kCellNumeric, 3, "");
        set(7, netkit::kCellNumeric, 8, "");
        set(9, netkit::kCellBinary, 0, addresses);
        set(10, netkit::kCellNumeric, 25000, "");
        set(12, netkit::kCellString, 0, "hello");
    }
    return table;
}

std::string Slots(std::initializer_list<const char*> addresses)
{
    std::string bytes;
    for (const char* address : addresses)
    {
        std::string slot(address);
        slot.resize(16, '\0');
        bytes += slot;
    }
    return bytes;
}
}  // namespace

TEST_F(MasterServerTest, ARegistrationIsConfirmedByItsRowID)
{
    Host("lobby");
    EXPECT_TRUE(Heard("server OnMasterServerEvent 3")) << Everything();
    EXPECT_TRUE(m_Master->IsRegistered());
    EXPECT_EQ(first.received[netkit::kIdDatabaseUpdateRow], 1);
}

TEST_F(MasterServerTest, ASecondPublishWithinTwoSecondsIsIgnored)
{
    Host("lobby");
    s_Now += 1.9;
    m_Master->PublishHost("game", "lobby", "changed");
    m_Master->WithdrawHost();
    ASSERT_TRUE(Serve([&] { return first.received[netkit::kIdDatabaseRemoveRow] == 1; }));
    EXPECT_EQ(first.received[netkit::kIdDatabaseUpdateRow], 1);
}

TEST_F(MasterServerTest, PeriodicUpdatesNeedAChangeAndANameOfTwoCharacters)
{
    struct Case
    {
        const char* name;
        bool change;
        int rowUpdates;
    };
    for (const Case& c : {Case{"x", true, 1}, Case{"xy", false, 1}, Case{"xy", true, 2}})
    {
        SCOPED_TRACE(c.name + std::to_string(c.change));
        first.received.clear();
        NetworkManager& server = Host(c.name);
        if (c.change)
            server.SetPeerPassword("secret");
        s_Now += 11;
        m_Master->NetworkUpdate();
        m_Master->WithdrawHost();
        ASSERT_TRUE(Serve([&] { return first.received[netkit::kIdDatabaseRemoveRow] == 1; }));
        EXPECT_EQ(first.received[netkit::kIdDatabaseUpdateRow], c.rowUpdates);
        Select(server);
        server.Disconnect(0);
        s_Now += 3;
    }
}

TEST_F(MasterServerTest, AHostListKeepsARowWithTwentyAddressBytesWithoutAddresses)
{
    first.table = HostTable({{"one", Slots({"10.0.0.1", "10.0.0.2"})},
                             {"two", std::string(20, 'a')},
                             {nullptr, Slots({"10.0.0.3"})}});
    TestLog::ExpectError("Malformed data inside IP information packet. Size was 20.000000");
    TestLog::ExpectError("Received malformed data in the host list from the master server\n");
    m_Master->QueryHostList("game");
    ASSERT_TRUE(Serve([&] { return Heard(" OnMasterServerEvent 4"); }));
    const std::vector<HostEntry>& hosts = m_Master->GetHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].gameName, "one");
    EXPECT_EQ(hosts[0].addresses, (std::vector<EngineString>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].connectedPlayers, 3);
    EXPECT_EQ(hosts[0].comment, "hello");
    EXPECT_EQ(hosts[1].gameName, "two");
    EXPECT_TRUE(hosts[1].addresses.empty());
}

TEST_F(MasterServerTest, ARedirectSendsTheRowOrTheQueryToTheNewMasterServer)
{
    for (bool hosting : {true, false})
    {
        SCOPED_TRACE(hosting);
        m_Master->SetMasterServerAddress(first.host.Address());
        first.received.clear();
        second.received.clear();
        netkit::SystemAddress to;
        if (hosting)
        {
            NetworkManager& server = Host("lobby");
            Select(server);
            to = server.GetOwnAddress();
        }
        else
        {
            m_Master->QueryHostList("game");
            ASSERT_TRUE(
                Serve([&] { return first.received[netkit::kIdDatabaseQueryRequest] == 1; }));
            to = m_Master->GetPeer()->GetInternalID();
        }
        netkit::BitStream redirect;
        redirect.WriteU8(NetMsgMasterRedirect);
        WriteSystemAddress(redirect, second.host.Address());
        netkit::SystemAddress facilitator;
        facilitator.FromString("127.0.0.1|9");
        WriteSystemAddress(redirect, facilitator);
        ASSERT_TRUE(first.host.peer->Send(&redirect, netkit::kHighPriority,
                                          netkit::kReliableOrdered, 0, to, false));
        const uint8_t wanted =
            hosting ? netkit::kIdDatabaseUpdateRow : netkit::kIdDatabaseQueryRequest;
        ASSERT_TRUE(Serve([&] { return second.received[wanted] == 1; }));
        EXPECT_EQ(m_Master->GetMasterServerAddress(), second.host.Address());
        if (hosting)
        {
            m_Master->WithdrawHost();
            GetNetworkManager().Disconnect(0);
        }
    }
}

TEST_F(NetworkManagerTest, PackingSendsChangesBeyondTheTolerancesOrEverythingWithoutDelta)
{
    NetworkManager& manager = Make("server");
    struct Case
    {
        int synchronization;
        Vector3f move;
        bool changed;
    };
    const Case cases[] = {
        {NetworkView::kReliableDeltaCompressed, Vector3f(0.000005f, 0, 0), false},
        {NetworkView::kReliableDeltaCompressed, Vector3f(0, 0.00002f, 0), true},
        {NetworkView::kUnreliable, Vector3f(0, 0, 0), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.synchronization);
        NetworkView& view = MakeView(manager, NetworkViewID::Scene(1, 0), c.synchronization);
        Transform& transform = *view.GetGameObject().GetTransform();
        transform.SetLocalPosition(Vector3f(1, 2, 3));
        netkit::BitStream stream;
        StatePacker::Record first(kMemNetwork);
        view.Pack(stream, &first, nullptr, 0, NetMsgStateInitial);
        transform.SetLocalPosition(Vector3f(1, 2, 3) + c.move);
        const bool delta = c.synchronization == NetworkView::kReliableDeltaCompressed;
        StatePacker::Record second(kMemNetwork);
        EXPECT_EQ(view.Pack(stream, delta ? &second : nullptr, delta ? first.data() : nullptr,
                            delta ? int32_t(first.size()) : 0, NetMsgStateUpdate),
                  c.changed);
    }
}

TEST_F(NetworkManagerTest, AnUpdateBeforeAnyInitialStateIsIgnored)
{
    NetworkManager& manager = Make("client");
    NetworkView& sender = MakeView(manager, NetworkViewID::Scene(1, 0), 1);
    NetworkView& receiver = MakeView(manager, NetworkViewID::Scene(2, 0), 1);
    sender.GetGameObject().GetTransform()->SetLocalPosition(Vector3f(5, 5, 5));
    netkit::BitStream stream;
    StatePacker::Record record(kMemNetwork);
    sender.Pack(stream, &record, nullptr, 0, NetMsgStateUpdate);
    // Past the header: 27, the time, the identifier and the view ID.
    const uint32_t header = 8 * 10 + sender.GetViewID().CompactBits();
    stream.SetReadOffset(header);
    NetworkMessageInfo info;
    TestLog::ExpectError("Received state update for view ID " +
                         std::string(receiver.GetViewID().ToString().c_str()) +
                         " but no initial state has ever been sent. Ignoring message.\n");
    receiver.Unpack(stream, info, NetMsgStateUpdate);
    EXPECT_EQ(receiver.GetGameObject().GetTransform()->GetLocalPosition().x, 0);

    stream.SetReadOffset(header);
    receiver.Unpack(stream, info, NetMsgStateInitial);
    EXPECT_TRUE(receiver.HasReceivedInitialState());
    EXPECT_EQ(receiver.GetGameObject().GetTransform()->GetLocalPosition().x, 5);
}

TEST_F(NetworkManagerTest, AnInstantiateFromADisabledGroupIsNeitherRunNorRelayed)
{
    NetworkManager& server = StartServer();
    NetworkManager& a = Join(server, "a");
    NetworkManager& b = Join(server, "b");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));
    server.SetReceivingGroupEnabled(a.GetPlayerID(), 4, false);
    NetworkInstantiatePayload call;
    call.group = 4;
    call.viewIDs.push_back(NetworkViewID::Allocated(3));
    netkit::BitStream payload;
    ASSERT_TRUE(WriteNetworkInstantiate(payload, call));
    ASSERT_TRUE(a.GetPeer()->CallRemote(
        kRPCNetworkInstantiate, payload.GetData(), payload.GetNumberOfBitsUsed(),
        netkit::kHighPriority, netkit::kReliableOrdered, 0, a.GetServerAddress(), false, true));
    // A destroy sent after it is relayed to b: b sees nothing of the instantiate
    // before it, and the server buffered nothing.
    netkit::BitStream destroy;
    ASSERT_TRUE(NetworkViewID::Allocated(9).Write(destroy));
    const std::string missing =
        "Couldn't perform remote Network.Destroy because the network view '" +
        std::string(NetworkViewID::Allocated(9).ToString().c_str()) + "' could not be located.";
    TestLog::ExpectError(missing);
    TestLog::ExpectError(missing);
    ASSERT_TRUE(a.GetPeer()->CallRemote(
        kRPCNetworkDestroy, destroy.GetData(), destroy.GetNumberOfBitsUsed(), netkit::kHighPriority,
        netkit::kReliableOrdered, 0, a.GetServerAddress(), false, false));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            int seen = 0;
            for (const TestLog::Report& report : TestLog::Reports())
                seen += report.message == missing;
            return seen == 2;
        }));
    EXPECT_TRUE(server.GetBufferedCalls().empty());
    EXPECT_FALSE(Logged("Network.Instantiate on the receiving client failed because the asset "
                        "couldn't be found in the project"));
    (void)b;
}
