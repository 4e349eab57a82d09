// The network manager on loopback: a server and client managers in one
// process, each pumped with itself in the manager slot; a listener component
// records the engine messages they broadcast.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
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
          &kOnDisconnectedFromServer, &kOnFailedToConnect})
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
