// The network manager on loopback: a server and client managers in one
// process, each pumped with itself in the manager slot; a listener component
// records the engine messages they broadcast.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/NetworkKit/Tests/KitTestPeers.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkRemoteCalls.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkScriptClasses.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IAnimationStateNetworkProvider.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/NullPhysics.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestScriptManager.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

// Runs network managers on loopback in one process and checks what they send, refuse and
// broadcast, from joins and view states to remote calls, the proxy and the master server. The
// managers share one slot, so the fixture's frame loop selects each before updating it, and the
// name set with it labels what the listener and the test scripts record. Waiting means pumping
// frames until a condition holds, with a limit in real time. The managers read a fake clock that
// stands still until a test moves it, so send rounds and time-outs come when the test wants them.
// Hand-written packets and kit peers play the forger, the proxy and the master server.
class TestNetworkListener : public Component
{
public:
    TestNetworkListener(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
    {
    }
    // Has to be the ID the class is registered under below, since the message handlers are
    // registered for that ID.
    int GetClassIDVirtual() const override { return kTestNetworkListenerClassID; }

protected:
    // Protected, so the listener can't be deleted directly or made on the stack; it goes with its
    // game object.
    ~TestNetworkListener() override = default;
};

namespace
{
// "<manager> <message> [value]", the manager being the one in the slot.
std::vector<std::string> s_Heard;
// Select sets this together with the slot. It is empty until a manager is made, so events then
// start with a space: the host list test waits for " OnMasterServerEvent 4".
std::string s_CurrentName;
// Lets a test act from inside a message handler. It is a plain function pointer, so a lambda given
// here can't capture anything.
void (*s_OnHeard)(const std::string& event) = nullptr;

// The number is added only for messages with an int parameter: "server OnPlayerConnected 1", but
// "a OnConnectedToServer". A parameter of another kind leaves just the name.
void RecordNetworkMessage(Object*, int messageID, MessageData& data)
{
    std::string event = s_CurrentName + " " + GetMessageHandler().GetMessageName(messageID);
    if (data.parameterKind == kMessageParameterInt)
        event += " " + std::to_string(data.GetData<int>());
    // Stored before the hook runs, so a hook that looks through the list finds its own event
    // there.
    s_Heard.push_back(event);
    if (s_OnHeard != nullptr)
        s_OnHeard(event);
}

void RegisterTestNetworkListener()
{
    // The base class has to be known before a class derived from it is registered; the check keeps
    // it from being registered a second time.
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestNetworkListenerClassID, ClassID(Component), "TestNetworkListener",
                      sizeof(TestNetworkListener),
                      &ClassRegistrationDetail::ProduceObject<TestNetworkListener>, false);
}

void InitializeTestNetworkListener()
{
    // One function records all nine messages. Each is registered with the message's own parameter
    // kind, which RecordNetworkMessage then reads back from the data.
    for (const MessageIdentifier* message :
         {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer, &kOnPlayerDisconnected,
          &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnMasterServerEvent,
          &kOnFailedToConnectToMasterServer, &kOnDisconnectedFromMasterServer})
        RegisterMessageHandler(kTestNetworkListenerClassID, *message, &RecordNetworkMessage,
                               message->parameterKind);
}

// Every class with the listener, and a script manager for the remote calls'
// test scripts.
class NetworkEnvironment : public EngineScriptsEnvironment
{
public:
    // The image named here is the one the test scripts further down are registered in and looked
    // up from.
    NetworkEnvironment() : EngineScriptsEnvironment({"Assembly-Game.dll"}) {}
    void SetUp() override
    {
        // Comes before the base SetUp, so that the listener is already among the classes when that
        // runs.
        RegisterClass(kTestNetworkListenerClassID, &RegisterTestNetworkListener,
                      &InitializeTestNetworkListener, nullptr, nullptr);
        EngineScriptsEnvironment::SetUp();
    }
};

// The variable exists for its initialiser, which runs before main. The test framework takes
// ownership of the environment and calls its SetUp ahead of the first test.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new NetworkEnvironment);

// The managers' time in seconds. Nothing advances it but the tests; the kit's GetTimeMS is a
// separate, real clock.
double s_Now = 100.0;
double FakeNow()
{
    return s_Now;
}

// Pairs a manager with the name its events are recorded under. Names may repeat: tests that loop
// over cases make a new "server" each time.
struct Managed
{
    std::string name;
    NetworkManager* manager;
};

// Owns the managers, the listener and the viewed objects of one test, and puts the shared slot,
// clock and hook back when the test ends.
class NetworkManagerTest : public ::testing::Test
{
protected:
    NetworkManagerTest()
    {
        // These variables belong to the file, not to the fixture, so what the previous test left
        // in them has to go first.
        s_Heard.clear();
        s_CurrentName.clear();
        s_OnHeard = nullptr;
        s_Now = 100.0;
        // In place before the first manager is made, so that no manager takes a time from the real
        // clock.
        NetworkManager::SetClockForTests(&FakeNow);
        const char* names[] = {"Transform"};
        m_Listener = &CreateGameObjectWithComponents("Listener", names, 1);
        AddComponentWithoutChecks(*m_Listener, kTestNetworkListenerClassID, nullptr);
        // The listener component was added after the object was built, so the object's record of
        // the messages it can receive is brought up to date by hand.
        m_Listener->UpdateSupportedMessages();
    }
    ~NetworkManagerTest() override
    {
        // Viewed objects go first, while the managers that list their views still exist, and each
        // with its own manager in the slot. Destroying the managers first would leave the views
        // without the lists they belong to.
        for (auto& [object, manager] : m_Objects)
        {
            Select(*manager);
            DestroyObjectImmediate(object);
        }
        DestroyObjectImmediate(m_Listener);
        for (Managed& m : m_Managers)
        {
            // Each manager is in the slot while it is destroyed. The slot is set directly, since
            // the name that Select would look up no longer matters.
            SetManagerInContext(kNetworkManagerSlot, m.manager);
            DestroySingleObject(m.manager);
        }
        // The slot still points at the last manager destroyed and must not keep that pointer.
        SetManagerInContext(kNetworkManagerSlot, nullptr);
        NetworkManager::SetClockForTests(nullptr);
        // Some tests raise the debug level to count log lines; later tests start at 0 again.
        SetNetworkDebugLevel(0);
        s_OnHeard = nullptr;
    }

    // Makes a manager and leaves it in the slot. The fixture destroys it, so a test must not do so
    // itself.
    NetworkManager& Make(const std::string& name)
    {
        auto* manager = static_cast<NetworkManager*>(CreateObjectFromClassID(
            ClassID(NetworkManager), 0, kMemBaseObject, kCreateObjectDefault));
        // Has to come before Select, which finds the name by searching this list.
        m_Managers.push_back({name, manager});
        Select(*manager);
        return *manager;
    }
    // Puts the manager in the slot and its name in s_CurrentName. A manager missing from the list
    // would get the slot while the old name stayed.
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
        // Managers run in the order they were made, and the last one stays in the slot afterwards.
        // A test that then acts through another manager selects it first.
        for (Managed& m : m_Managers)
        {
            Select(*m.manager);
            m.manager->NetworkUpdate();
        }
    }
    // Tests the condition before the first frame and again after each one, and returns false when
    // the time runs out. The condition may do work of its own: several tests receive packets or
    // move the fake clock in it.
    bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000)
    {
        // The limit uses the kit's real clock. The fake one stands still here, so a limit read
        // from it would never pass.
        uint64_t until = netkit::GetTimeMS() + timeoutMs;
        while (!done())
        {
            if (netkit::GetTimeMS() > until)
                return false;
            Frame();
            // A millisecond's rest per round gives the packets real time to arrive and keeps the
            // loop from spinning.
            Thread::Sleep(0.001);
        }
        return true;
    }
    // Compares whole strings, so "server OnPlayerConnected 1" is not found in "server
    // OnPlayerConnected 10". Events pile up over the whole test, so this tells that something
    // happened, not how often or when.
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
    // Matches the full text of a report of whatever kind. It only looks; announcing an error
    // beforehand is done with TestLog::ExpectError.
    bool Logged(const std::string& text) const
    {
        for (const TestLog::Report& report : TestLog::Reports())
            if (report.message == text)
                return true;
        return false;
    }
    // Port 0 leaves the choice of a free port to the system, and Join asks the server for the
    // result. That way servers of several cases can exist in one test without fighting over a
    // port.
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
        // Selected again because `prepare` may have put another manager in the slot.
        Select(client);
        EXPECT_EQ(client.Connect("127.0.0.1", server.GetOwnPort(), ""), 0);
        // Only the client's side is awaited. The server may count the player later or earlier, so
        // tests that need its count pump for it themselves.
        EXPECT_TRUE(PumpUntil([&] { return client.IsClient(); }));
        return client;
    }
    // A game object with a transform and a network view observing it.
    NetworkView& MakeView(NetworkManager& manager, const NetworkViewID& id, int synchronization)
    {
        // The object is built with its own manager in the slot.
        Select(manager);
        const char* names[] = {"Transform", "NetworkView"};
        GameObject& object = CreateGameObjectWithComponents("Viewed", names, 2);
        // Remembered with its manager, so that the destructor can select the right one before
        // destroying the object.
        m_Objects.push_back({&object, &manager});
        auto* view =
            static_cast<NetworkView*>(object.QueryComponentDerivedFrom(ClassID(NetworkView)));
        view->SetObserved(object.GetTransform());
        view->SetStateSynchronization(synchronization);
        // The view goes into the manager's list by hand before it gets its ID; FindQuietly walks
        // this list.
        manager.AddToAllViews(*view);
        view->SetViewID(id);
        return *view;
    }

    // A scene view (ID id, synchronised) observing a new component of the class
    // on its game object.
    NetworkView& MakeObservingView(NetworkManager& manager, uint32_t id, int classID)
    {
        // MakeView points the view at the transform; below it is turned to the new component
        // instead.
        NetworkView& view = MakeView(manager, NetworkViewID::Scene(id, 0), 1);
        EngineString error;
        Component* observed = AddComponentWithoutChecks(view.GetGameObject(), classID, &error);
        EXPECT_NE(observed, nullptr) << error;
        view.SetObserved(observed);
        return view;
    }

    // The view with the ID, without the lookup's error when there is none.
    static NetworkView* FindQuietly(NetworkManager& manager, const NetworkViewID& id)
    {
        // A plain walk over the list, so it can be asked again and again while waiting without
        // filling the log with errors.
        for (NetworkView* view : manager.GetAllViews())
            if (view->GetViewID() == id)
                return view;
        return nullptr;
    }

    GameObject* m_Listener = nullptr;
    // Destroyed by the fixture. A test that destroys such an object itself has to take it out of
    // this list, or it would be destroyed twice.
    std::vector<std::pair<GameObject*, NetworkManager*>> m_Objects;
    // The order here is the order in which Frame updates the managers.
    std::vector<Managed> m_Managers;
};
}  // namespace

TEST_F(NetworkManagerTest, TwoClientsAreWelcomedAndHearTheDisconnects)
{
    NetworkManager& server = StartServer();
    EXPECT_TRUE(Heard("server OnServerInitialized 0"));
    NetworkManager& a = Join(server, "a");
    NetworkManager& b = Join(server, "b");
    // Both clients are in by now, but the server's own count is a separate fact and is awaited
    // before its events are checked.
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));

    EXPECT_TRUE(Heard("server OnPlayerConnected 1"));
    EXPECT_TRUE(Heard("server OnPlayerConnected 2"));
    EXPECT_TRUE(Heard("a OnConnectedToServer"));
    EXPECT_TRUE(Heard("b OnConnectedToServer"));
    // The server is player 0, so the clients are numbered from 1 in the order they joined.
    EXPECT_EQ(a.GetPlayerID(), 1);
    EXPECT_EQ(b.GetPlayerID(), 2);
    // A client lists the server alone. The other client doesn't appear, even with two connected.
    ASSERT_EQ(a.GetPlayers().size(), 1u);
    EXPECT_EQ(a.GetPlayers()[0].playerID, 0);

    Select(a);
    a.Disconnect(200);
    // The side that leaves hears its own disconnect inside the call, so no frame is pumped before
    // this check. The server learns of it from the network and has to be waited for.
    EXPECT_TRUE(Heard("a OnDisconnectedFromServer 19"));
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    EXPECT_TRUE(Heard("server OnPlayerDisconnected 1"));

    Select(server);
    server.Disconnect(200);
    // b did nothing itself; it notices the server's departure only while frames run.
    ASSERT_TRUE(PumpUntil([&] { return !b.IsClient(); }));
    EXPECT_TRUE(Heard("b OnDisconnectedFromServer 19"));
    EXPECT_EQ(b.GetPlayerCount(), 0);
}

TEST_F(NetworkManagerTest, ADisconnectWhileNeitherServerNorClientBroadcastsNothing)
{
    NetworkManager& manager = Make("idle");
    // There is no session to end here, so even the message to the manager's own listeners must
    // stay out.
    manager.Disconnect(0);
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(NetworkManagerTest, TheWelcomeCarriesTheBatchesTheMinimumNeeds)
{
    // The two settings of the server and the number of batches a client then holds once it is
    // welcomed.
    struct Case
    {
        uint32_t batchSize;
        uint32_t minimum;
        size_t batches;
    };
    // The count is the minimum divided by the batch size, rounded up: 100 / 50 is 2, and 100 / 30
    // needs 4 because three batches give only 90 IDs. A minimum of 1 still takes a whole batch,
    // and a batch size of 0 gives one batch, not an endless number.
    for (const Case& c : {Case{50, 100, 2}, Case{0, 100, 1}, Case{30, 100, 4}, Case{50, 1, 1}})
    {
        SCOPED_TRACE(c.batchSize);
        NetworkManager& server = StartServer();
        // Both settings must be made before the client joins, because the welcome carries the
        // batches.
        server.SetMinimumAllocatableViewIDs(c.minimum);
        server.SetViewIDBatchSize(c.batchSize);
        NetworkManager& client = Join(server, "client");
        // Readable as soon as Join returns: a client counts as one only after its welcome, and the
        // batches came in it.
        EXPECT_EQ(client.GetViewIDAllocator().GetReceivedBatches().size(), c.batches);
        EXPECT_EQ(client.GetViewIDAllocator().GetBatchSize(), c.batchSize);
        Select(client);
        // Both ends stop before the next case makes its own pair. The old managers stay in the
        // fixture's list and still get their frames.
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

    // Each address is taken from the receiving side's own record, so the forged messages travel
    // over the established connection and are not turned away as coming from strangers.
    const netkit::SystemAddress serverAddress = client.GetServerAddress();
    const netkit::SystemAddress clientAddress = server.GetPlayers()[0].address;
    NetworkViewIDAllocator allocator;
    netkit::BitStream welcome;
    // A well-formed welcome, so that only its direction, from client to server, is a ground for
    // refusing it.
    WritePlayerWelcome(welcome, 0, 7, allocator);
    ASSERT_TRUE(client.GetPeer()->Send(&welcome, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                       serverAddress, false));
    netkit::BitStream hello;
    WriteClientHello(hello);
    ASSERT_TRUE(server.GetPeer()->Send(&hello, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                       clientAddress, false));

    // The sends above only put the messages on their way. No manager has been pumped since, so the
    // expectations are in place before either error can be logged. The server names the welcome,
    // 129, and the client names the hello, 131.
    TestLog::ExpectError("Unhandled message 129 from " + clientAddress.ToString());
    TestLog::ExpectError("Unhandled message 131 from " + serverAddress.ToString());
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return Logged("Unhandled message 129 from " + clientAddress.ToString()) &&
                   Logged("Unhandled message 131 from " + serverAddress.ToString());
        }));
    // Neither side has changed its role, its player ID or its number of players.
    EXPECT_TRUE(server.IsServer());
    EXPECT_EQ(server.GetPlayerID(), 0);
    EXPECT_EQ(server.GetPlayerCount(), 1);
    EXPECT_EQ(client.GetPlayerID(), 1);
    EXPECT_EQ(client.GetPlayerCount(), 1);
    EXPECT_FALSE(Heard("server OnConnectedToServer"));
    EXPECT_FALSE(Heard("client OnPlayerConnected 2"));
}

// Hellos again on a connection make no more players and are named once; a
// player who joins after one left gets the lowest free index.
TEST_F(NetworkManagerTest, AConnectionIsOnePlayerHoweverOftenItSaysHello)
{
    NetworkManager& server = StartServer();
    NetworkManager& first = Join(server, "first");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    // Taken now, because the address is part of the error text that has to match exactly.
    const netkit::SystemAddress firstAddress = server.GetPlayers()[0].address;
    const std::string ignored =
        "Ignoring a repeated client hello from " + firstAddress.ToString() + ", already player 1";
    // Expected once for two hundred repeats.
    TestLog::ExpectError(ignored);
    // Were each repeat a new player, the next client to join could not be player 2.
    for (int i = 0; i < 200; ++i)
    {
        netkit::BitStream hello;
        WriteClientHello(hello);
        // Sent through the client's peer directly, since the manager says hello by itself only
        // when it connects.
        ASSERT_TRUE(first.GetPeer()->Send(&hello, netkit::kHighPriority, netkit::kReliableOrdered,
                                          0, first.GetServerAddress(), false));
    }
    ASSERT_TRUE(PumpUntil([&] { return Logged(ignored); }));
    NetworkManager& second = Join(server, "second");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));
    // Two players take up two indices; the repeated hellos have used up none.
    EXPECT_EQ(server.GetPlayerIndexCount(), 2);
    EXPECT_EQ(first.GetPlayerID(), 1);
    EXPECT_EQ(second.GetPlayerID(), 2);
    EXPECT_FALSE(Heard("server OnPlayerConnected 3"));

    // The first leaves; the next player takes index 0 again.
    first.Disconnect(200);
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    // The second player keeps index 1 when the first leaves. Indices don't move up, so index 0 is
    // now a gap.
    EXPECT_EQ(server.GetPlayers()[0].playerIndex, 1);
    Join(server, "third");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));
    // The list is in order of arrival, not of index: the third player stands at position 1 and has
    // index 0. Filling the gap also keeps the index count at 2.
    EXPECT_EQ(server.GetPlayers()[1].playerIndex, 0);
    EXPECT_EQ(server.GetPlayerIndexCount(), 2);
}

TEST_F(NetworkManagerTest, StoppingTheQueueFromAHandlerLeavesTheRestForALaterFrame)
{
    NetworkManager& server = StartServer();
    // An address that nobody is connected from. The server takes the hello but can't send its
    // welcome there, which accounts for the error expected below.
    netkit::SystemAddress fake;
    fake.FromString("127.0.0.1|9");
    const uint8_t hello[] = {NetMsgClientHello, 0, 0, 0, 1};
    const uint8_t tampered[] = {netkit::kIdModifiedPacket};
    // Both packets are in the peer's queue before the frame runs. Without the stop, one
    // NetworkUpdate would take them both, so the second one's absence from the log shows that the
    // stop works between packets.
    server.GetPeer()->PushPacket(hello, sizeof hello, fake, netkit::kUnassignedGuid);
    server.GetPeer()->PushPacket(tampered, sizeof tampered, fake, netkit::kUnassignedGuid);
    // Runs inside the handling of the first packet. It reaches the server through the slot,
    // because the hook can't capture it.
    s_OnHeard = [](const std::string& event)
    {
        if (event == "server OnPlayerConnected 1")
            GetNetworkManager().SetMessageQueueRunning(false);
    };
    TestLog::ExpectError("Failed to send initialization message to new client");
    // StartServer already selected it; the hook depends on the slot, so it is made certain here.
    Select(server);
    server.NetworkUpdate();
    EXPECT_TRUE(Heard("server OnPlayerConnected 1"));
    // The second packet must still be waiting, neither handled nor dropped; the last update of the
    // test finds it.
    EXPECT_FALSE(Logged("A packet has been tampered with in transit."));

    server.NetworkUpdate();  // stopped: nothing is taken
    EXPECT_FALSE(Logged("A packet has been tampered with in transit."));
    server.SetMessageQueueRunning(true);
    // Announced only now, after the checks that the error did not come while the queue was
    // stopped.
    TestLog::ExpectError("A packet has been tampered with in transit.");
    server.NetworkUpdate();
    EXPECT_TRUE(Logged("A packet has been tampered with in transit."));
}

TEST_F(NetworkManagerTest, ANatTargetWaitWithoutAPongFailsOnceAfterFiveSeconds)
{
    NetworkManager& manager = Make("client");
    // Starts the wait at the fake time of 100.0, so it runs out at 105.0.
    manager.SetWaitingForPong();
    // 104.9 is still within the five seconds, and nothing may be heard.
    s_Now += 4.9;
    manager.NetworkUpdate();
    EXPECT_TRUE(s_Heard.empty());
    // 105.1 is past them, and this one update has to report the failure.
    s_Now += 0.2;
    TestLog::ExpectError("Unable to connect internally to NAT target(s), no response.");
    manager.NetworkUpdate();
    // A long time later the wait must be over for good, not reported again with each update.
    s_Now += 10;
    manager.NetworkUpdate();
    // Compares the whole list, so a second event or one of another kind fails as well.
    EXPECT_EQ(s_Heard, std::vector<std::string>{"client OnFailedToConnect -5"});
}

TEST_F(NetworkManagerTest, SceneViewsWithOneIDOrIDZeroGetNewIDs)
{
    NetworkManager& manager = Make("server");
    // Views as a scene load makes them: each fixes the stored ID it is given.
    NetworkView& first = MakeView(manager, NetworkViewID(), 1);
    NetworkView& second = MakeView(manager, NetworkViewID(), 1);
    NetworkView& third = MakeView(manager, NetworkViewID(), 1);
    // FixSceneViewID only returns the ID to use; giving it to the view is left to the caller. ID 4
    // is free, so it comes back as it is, without a log line.
    first.SetViewID(manager.FixSceneViewID(first, NetworkViewID::Scene(4, 0)));
    EXPECT_EQ(first.GetViewID(), NetworkViewID::Scene(4, 0));
    EXPECT_FALSE(Logged("Fixing invalid scene view ID " +
                        std::string(NetworkViewID::Scene(4, 0).ToString().c_str())));

    // ID 4 now belongs to the first view, so the second gets 5, and the log names the ID that was
    // refused.
    second.SetViewID(manager.FixSceneViewID(second, NetworkViewID::Scene(4, 0)));
    EXPECT_EQ(second.GetViewID(), NetworkViewID::Scene(5, 0));
    EXPECT_TRUE(Logged("Fixing invalid scene view ID " +
                       std::string(NetworkViewID::Scene(4, 0).ToString().c_str())));
    // Zero is not a usable scene ID. The replacement is 6, above those in use, and not 1, the
    // lowest free number.
    third.SetViewID(manager.FixSceneViewID(third, NetworkViewID::Scene(0, 0)));
    EXPECT_EQ(third.GetViewID(), NetworkViewID::Scene(6, 0));
    // The lookup must know the new ID, not only the view itself.
    EXPECT_EQ(manager.FindViewByID(NetworkViewID::Scene(5, 0)), &second);
}

TEST_F(NetworkManagerTest, ATransformReplicatesAndOnlyItsOwnerMovesIt)
{
    NetworkManager& server = StartServer();
    // Scene views are paired by ID: both ends make view 1 for themselves, and the server owns it.
    NetworkView& served = MakeView(server, NetworkViewID::Scene(1, 0), 1);
    // A pointer, because the view is made inside `prepare`, after the client exists but before it
    // connects. It is set by the time Join returns.
    NetworkView* made = nullptr;
    NetworkManager& client = Join(server, "client",
                                  [&](NetworkManager& manager)
                                  { made = &MakeView(manager, NetworkViewID::Scene(1, 0), 1); });
    NetworkView& copy = *made;

    Transform& source = *served.GetGameObject().GetTransform();
    Transform& target = *copy.GetGameObject().GetTransform();
    // The coordinates are sums of powers of two and so exact as floats; a difference on the far
    // side would come from the transfer.
    source.SetLocalPosition(Vector3f(1.25f, -2.5f, 3.125f));
    source.SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Send rounds wait for the managers' clock. Unless it moves a little with each check,
            // the server would never send a state.
            s_Now += 0.1;
            return copy.HasReceivedInitialState() &&
                   std::abs(target.GetLocalPosition().x - 1.25f) < 1e-5f;
        }));
    // The initial state has arrived, so this move tests that later changes follow.
    source.SetLocalPosition(Vector3f(-4, 5, 6));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            s_Now += 0.1;
            return std::abs(target.GetLocalPosition().x + 4) < 1e-5f;
        }));
    EXPECT_NEAR(target.GetLocalPosition().y, 5, 1e-5);
    // The scale was not touched by the second move, so it must still be the 2 from the first
    // state.
    EXPECT_NEAR(target.GetLocalScale().z, 2, 1e-5);

    // The client forges a state for the server's view: the server keeps its own.
    Select(client);
    Vector3f moved(9, 9, 9);
    // Moves the client's own copy, which is allowed but changes nothing on the server. The forged
    // state is packed from this copy.
    target.SetLocalPosition(moved);
    netkit::BitStream forged;
    // With no record and no earlier state to compare against, everything is packed. The message is
    // sound in form and fails only on who sent it.
    copy.Pack(forged, nullptr, nullptr, 0, NetMsgStateInitial);
    const std::string error = "State update for view '" +
                              std::string(served.GetViewID().ToString().c_str()) +
                              "' from player 1, who does not own it, was ignored.";
    // The text names the view and the player it came from, so both must be right for the test to
    // pass.
    TestLog::ExpectError(error);
    ASSERT_TRUE(client.GetPeer()->Send(&forged, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                       client.GetServerAddress(), false));
    ASSERT_TRUE(PumpUntil([&] { return Logged(error); }));
    // The server's object is still at -4, where it put it, and not at the forged 9.
    EXPECT_NEAR(source.GetLocalPosition().x, -4, 1e-5);
}

namespace
{
// A player played by a kit peer: it says hello once connected and records
// the identifier of every state message it receives.
struct RecordingPlayer
{
    // A bare peer without a network manager, so the states can be seen as they arrive and nothing
    // applies or answers them.
    kittest::TestPeer host;
    // In order of arrival, and kept from one Receive to the next.
    std::vector<uint8_t> states;

    // Empties the peer's queue. It has to be called from the waiting conditions, because the
    // fixture's frames update managers only. A timestamped packet counts only if it is longer than
    // 9 bytes, as the identifier stands at index 9.
    void Receive()
    {
        while (netkit::Packet* packet = host.peer->Receive())
        {
            const uint8_t id = packet->data[0];
            // Before the acceptance there is no connection to send on, so the hello goes out from
            // here.
            if (id == netkit::kIdConnectionRequestAccepted)
            {
                netkit::BitStream hello;
                WriteClientHello(hello);
                host.peer->Send(&hello, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                packet->systemAddress, false);
            }
            // [timestamp][time, 8 bytes][identifier]...
            if (id == netkit::kIdTimestamp && packet->length > 9)
                states.push_back(packet->data[9]);
            // Each packet goes back to the peer once it has been looked at; `packet` must not be
            // used after this.
            host.peer->DeallocatePacket(packet);
        }
    }
};
}  // namespace

TEST_F(NetworkManagerTest, TheFirstStateAfterAJoinIsInitialForThatPlayerAndAnUpdateForTheOthers)
{
    NetworkManager& server = StartServer();
    NetworkView& view = MakeView(server, NetworkViewID::Scene(1, 0), 1);
    Transform& moved = *view.GetGameObject().GetTransform();
    RecordingPlayer a;
    RecordingPlayer b;
    // Moves the clock one step and runs the server once, so at most one send round takes place.
    // Frames pumped elsewhere in this test leave the clock alone and send no states.
    auto round = [&]
    {
        Select(server);
        s_Now += 0.1;
        server.NetworkUpdate();
    };

    ASSERT_TRUE(a.host.peer->Connect("127.0.0.1", server.GetOwnPort(), "", 0));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            a.Receive();
            return server.GetPlayerCount() == 1;
        }));
    // The first round with one player: a has seen nothing yet, so it gets the full state.
    round();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            a.Receive();
            return !a.states.empty();
        }));
    EXPECT_EQ(a.states, std::vector<uint8_t>{NetMsgStateInitial});

    // Rounds wait for the clock, which stands still while b joins.
    ASSERT_TRUE(b.host.peer->Connect("127.0.0.1", server.GetOwnPort(), "", 0));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            a.Receive();
            b.Receive();
            return server.GetPlayerCount() == 2;
        }));
    // Gives a something to be updated with. The state that b gets in the same round is its first,
    // so one round has to send the same view in two forms.
    moved.SetLocalPosition(Vector3f(1, 2, 3));
    round();
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            a.Receive();
            b.Receive();
            // Waits for both, as the two messages travel on separate connections and may arrive in
            // either order.
            return a.states.size() == 2 && !b.states.empty();
        }));
    // Comparing the full list also shows that b's joining did not make the server send a its
    // initial state again.
    EXPECT_EQ(a.states, (std::vector<uint8_t>{NetMsgStateInitial, NetMsgStateUpdate}));
    EXPECT_EQ(b.states, std::vector<uint8_t>{NetMsgStateInitial});
}

namespace
{
// A proxy server played by a kit peer, between one server and its clients:
// it answers the server's init with a relay port, hands a client's hello and
// prefixed messages to the server wrapped with the client's address, and
// unwraps what the server relays to a client. It counts the relayed
// messages by their inner identifier.
struct TestProxy
{
    kittest::TestPeer host;
    // Learnt from the server's init message. Hellos and prefixed messages are sent here, so the
    // server has to come up before a client connects.
    netkit::SystemAddress server;
    // Lets the test tell how often a message was relayed, apart from whether it arrived.
    std::map<uint8_t, int> relayedToClients;

    void Send(const netkit::BitStream& stream, const netkit::SystemAddress& to)
    {
        host.peer->Send(&stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, to, false);
    }
    // Answers what has come in and returns. Like the other kit peers it gets no frames of its own,
    // so the waiting conditions call it.
    void Serve()
    {
        while (netkit::Packet* packet = host.peer->Receive())
        {
            const uint8_t id = packet->data[0];
            netkit::BitStream out;
            if (id == NetMsgProxyServerInit)
            {
                // The address is taken from the packet, so the server needn't be known to the
                // proxy beforehand.
                server = packet->systemAddress;
                out.WriteU8(NetMsgProxyServerInit);
                out.WriteU32(1);
                out.WriteU16(40123);
                Send(out, server);
            }
            else if (id == NetMsgClientHelloViaProxy)
            {
                // The plain hello inside the wrapping is written afresh, because the client's
                // message was of the kind meant for a proxy. The address in front of it is how the
                // server tells the clients behind one proxy apart.
                out.WriteU8(NetMsgRelayedFromClient);
                WriteSystemAddress(out, packet->systemAddress);
                out.WriteU8(NetMsgClientHello);
                out.WriteU32(1);
                out.WriteU32(uint32_t(kNetworkProtocolVersion));
                Send(out, server);
            }
            else if (id == NetMsgProxiedClientPrefix)
            {
                out.WriteU8(NetMsgRelayedFromClient);
                WriteSystemAddress(out, packet->systemAddress);
                // Leaves out the first byte, the prefix meant for the proxy, and passes the rest
                // on untouched: of a 10-byte message, 9 bytes follow the address.
                out.WriteBytes(packet->data + 1, packet->length - 1);
                Send(out, server);
            }
            else if (id == NetMsgRelayToClient && packet->length > kRelayedMessageOffset)
            {
                netkit::SystemAddress client;
                netkit::BitStream wrapped(packet->data, packet->length);
                // Skips the 8 bits of the outer identifier, so that the address is read from where
                // it starts.
                wrapped.IgnoreBits(8);
                ReadSystemAddress(wrapped, client);
                // The outer identifier is the same for whatever is relayed, so the count goes by
                // the one inside.
                ++relayedToClients[GetRelayedIdentifier(packet->data, packet->length)];
                // The client gets only what lies behind the wrapping, as if the server had sent it
                // directly. The length check above makes sure that at least one byte is left.
                out.WriteBytes(packet->data + kRelayedMessageOffset,
                               packet->length - kRelayedMessageOffset);
                Send(out, client);
            }
            host.peer->DeallocatePacket(packet);
        }
    }
};
}  // namespace

TEST_F(NetworkManagerTest, AClientBehindTheProxyGetsItsWelcomeAndTheStateRelayed)
{
    TestProxy proxy;
    NetworkManager& server = Make("server");
    // The proxy settings have to be made before the server starts, because that is when it turns
    // to the proxy.
    server.SetUseProxy(true);
    server.SetProxyAddress(proxy.host.Address());
    ASSERT_TRUE(server.InitializeServer(8, 0));
    // The server counts as ready only after the proxy's answer, so the proxy has to be served
    // while waiting.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            proxy.Serve();
            // A server without a proxy reports 0 here, as the first test of this fixture shows;
            // through the proxy the value is -2.
            return Heard("server OnServerInitialized -2");
        }));
    NetworkView& served = MakeView(server, NetworkViewID::Scene(1, 0), 1);
    served.GetGameObject().GetTransform()->SetLocalPosition(Vector3f(7, -1, 0.5f));

    // Made by hand, not with Join: the client needs its proxy settings before it connects, and
    // Join's wait would not serve the proxy.
    NetworkManager& client = Make("client");
    NetworkView& copy = MakeView(client, NetworkViewID::Scene(1, 0), 1);
    client.SetUseProxy(true);
    client.SetProxyAddress(proxy.host.Address());
    Select(client);
    // Names the server's own address and port, although the connection goes to the proxy.
    ASSERT_EQ(client.Connect("127.0.0.1", server.GetOwnPort(), ""), 0);
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            proxy.Serve();
            return client.IsClient();
        }));
    EXPECT_TRUE(Heard("client OnConnectedToServer"));
    EXPECT_TRUE(Heard("server OnPlayerConnected 1"));
    ASSERT_EQ(server.GetPlayers().size(), 1u);
    // The server marks the player as relayed, which tells it to wrap what it sends there.
    EXPECT_TRUE(server.GetPlayers()[0].relayed);
    // For the client the proxy stands in the server's place.
    EXPECT_EQ(client.GetServerAddress(), proxy.host.Address());

    ASSERT_TRUE(PumpUntil(
        [&]
        {
            proxy.Serve();
            // The clock moves so that the server runs a send round, while the proxy carries each
            // message across.
            s_Now += 0.1;
            return copy.HasReceivedInitialState();
        }));
    EXPECT_NEAR(copy.GetGameObject().GetTransform()->GetLocalPosition().x, 7, 1e-5);
    // Once each: the welcome is not repeated, and the view's full state is sent a single time even
    // though several rounds may pass.
    EXPECT_EQ(proxy.relayedToClients[NetMsgPlayerWelcome], 1);
    EXPECT_EQ(proxy.relayedToClients[NetMsgStateInitial], 1);
}

TEST_F(NetworkManagerTest, SendRateFifteenRunsAtMostFifteenRoundsASecond)
{
    NetworkManager& server = StartServer();
    MakeView(server, NetworkViewID::Scene(1, 0), NetworkView::kUnreliable);
    Join(server, "client",
         [&](NetworkManager& manager)
         { MakeView(manager, NetworkViewID::Scene(1, 0), NetworkView::kUnreliable); });
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    // From this level on each send round leaves a log line, and those lines are what is counted.
    server.SetDebugLevel(2);
    Select(server);
    // Joining may have logged something, so counting starts after the reports that exist now.
    const size_t before = TestLog::Reports().size();
    // Sixty frames of a sixtieth make one second of fake time. Only the server is updated, so no
    // line can come from the client.
    for (int frame = 0; frame < 60; ++frame)
    {
        s_Now += 1.0 / 60;
        server.NetworkUpdate();
    }
    int rounds = 0;
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    // Compares the start of the text only, since the rest of the line may differ between rounds.
    for (size_t i = before; i < reports.size(); ++i)
        if (reports[i].message.rfind("Sending generic state update", 0) == 0)
            ++rounds;
    // Frames come at fixed steps, so a round can be a little late: one every fourth frame gives
    // 15, one every fifth gives 12. The lower bound leaves room for that and still fails when
    // rounds hardly run.
    EXPECT_GE(rounds, 10);
    EXPECT_LE(rounds, 15);
}

namespace
{
// What a remote call looked like on arrival: the manager that was in the slot, the function's name
// and the time it carried.
struct HeardCall
{
    std::string manager;
    std::string name;
    uint64_t timestamp;
};
// Shared by the whole file, so a test that reads it clears it first.
std::vector<HeardCall> s_Calls;
// Has no manager in its arguments and relies on the name Select set, which is right as long as
// calls arrive during Frame.
void RecordCall(netkit::RemoteCallParameters* call)
{
    s_Calls.push_back({s_CurrentName, call->functionName, call->remoteTimestamp});
}

// Four bytes in the form the bit stream writes them, which makes the 32 bits given to
// BufferRemoteCall. As a temporary, the vector lives only to the end of the statement that uses
// it.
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
    // Buffered before anyone has joined, so the client can get these calls only from the buffer.
    for (const char* name : names)
        server.BufferRemoteCall(name, 0, NetworkViewID::Scene(1, 0), 0, Payload(7).data(), 32);
    // Puts 20 ms between buffering and joining. Without the gap the two times might be equal, and
    // the last check below could not tell them apart.
    Thread::Sleep(0.02);
    const uint64_t replayed = netkit::GetTimeMS();
    // The names are registered before the client connects, so that it knows them when the buffered
    // calls arrive.
    Join(server, "client",
         [&](NetworkManager& client)
         {
             for (const char* name : names)
                 client.RegisterRemoteCall(name, &RecordCall);
         });
    ASSERT_TRUE(PumpUntil([&] { return s_Calls.size() == 3; }));
    // Arrival order has to be the order of buffering.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s_Calls[i].manager, "client");
        EXPECT_EQ(s_Calls[i].name, names[i]);
        // Not earlier than the moment just before the join, so the time is that of the replay and
        // not of the buffering.
        EXPECT_GE(s_Calls[i].timestamp, replayed);
    }
}

TEST_F(NetworkManagerTest, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    // The three filters of a removal and the names of the calls that should survive it.
    struct Case
    {
        int player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<std::string> left;
    };
    const NetworkViewID one = NetworkViewID::Allocated(1);
    const NetworkViewID two = NetworkViewID::Allocated(2);
    // The calls are a (player 1, view 1, group 0), b (player 1, view 2, group 0) and c (player 2,
    // view 2, group 3). Player -1 and an unassigned view ID match whatever is there, and the mask
    // has one bit per group: 1 << 3 takes c alone, a mask of 0 takes nothing. Filters must all
    // agree, so player 2 with view 1 removes none.
    const Case cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFFu, {}},     {-1, NetworkViewID(), 0, {"a", "b", "c"}},
        {1, NetworkViewID(), 0xFFFFFFFFu, {"c"}},   {-1, one, 0xFFFFFFFFu, {"b", "c"}},
        {-1, NetworkViewID(), 1u << 3, {"a", "b"}}, {2, two, 1u << 3, {"a", "b"}},
        {2, one, 1u << 3, {"a", "b", "c"}},
    };
    NetworkManager& server = StartServer();
    // The line that tells how many calls were removed is logged from this level on.
    server.SetDebugLevel(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.left.size());
        server.BufferRemoteCall("a", 1, one, 0, nullptr, 0);
        server.BufferRemoteCall("b", 1, two, 0, nullptr, 0);
        server.BufferRemoteCall("c", 2, two, 3, nullptr, 0);
        server.RemoveBufferedCalls(c.player, c.view, c.mask);
        // Collected in the buffer's order, so the comparison also shows that those left keep their
        // order.
        std::vector<std::string> left;
        for (const BufferedCall& call : server.GetBufferedCalls())
            left.push_back(call.name.c_str());
        EXPECT_EQ(left, c.left);
        // Three calls went in, so the number removed is 3 less what is left.
        EXPECT_TRUE(
            Logged(std::to_string(3 - left.size()) + " RPC function were removed with RemoveRPC"));
        // Takes whatever is still there, so the next case starts from an empty buffer.
        server.RemoveBufferedCalls(-1, NetworkViewID(), 0xFFFFFFFFu);
    }
}

TEST_F(NetworkManagerTest, AClientsRemovalRequestEmptiesTheServersBufferButNotItsOwn)
{
    NetworkManager& server = StartServer();
    NetworkManager& client = Join(server, "client");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    // The same call is put in both buffers, so that the request's effect on each can be told
    // apart.
    server.BufferRemoteCall("a", 1, NetworkViewID(), 0, nullptr, 0);
    client.BufferRemoteCall("a", 1, NetworkViewID(), 0, nullptr, 0);
    // On a client this goes to the server as a request, hence the wait below.
    client.RemoveBufferedCalls(-1, NetworkViewID(), 0xFFFFFFFFu);
    ASSERT_TRUE(PumpUntil([&] { return server.GetBufferedCalls().empty(); }));
    // The client's own call is untouched: asking the server is all the client does.
    EXPECT_EQ(client.GetBufferedCalls().size(), 1u);
}

TEST_F(NetworkManagerTest, ADestroyForAMissingViewIsStillRelayedWithGroupZero)
{
    NetworkManager& server = StartServer();
    NetworkManager& a = Join(server, "a");
    NetworkManager& b = Join(server, "b");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 2; }));
    netkit::BitStream payload;
    // No manager here has a view with this number.
    ASSERT_TRUE(NetworkViewID::Allocated(77).Write(payload));
    const std::string missing = "Couldn't perform remote Network.Destroy because the network "
                                "view '" +
                                std::string(NetworkViewID::Allocated(77).ToString().c_str()) +
                                "' could not be located.";
    // Expected twice with the same text, once from the server and once from b, to whom the server
    // passes the call on although it could not carry it out.
    TestLog::ExpectError(missing);
    TestLog::ExpectError(missing);
    // Called on the peer directly, because the sender has no such view either.
    ASSERT_TRUE(a.GetPeer()->CallRemote(
        kRPCNetworkDestroy, payload.GetData(), payload.GetNumberOfBitsUsed(), netkit::kHighPriority,
        netkit::kReliableOrdered, 0, a.GetServerAddress(), false, false));
    int seen = 0;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Counts from the start of the log with each check, so the counter has to begin at 0
            // again.
            seen = 0;
            for (const TestLog::Report& report : TestLog::Reports())
                seen += report.message == missing;
            // One report alone would mean that the server stopped the call instead of relaying it.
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
    // The child's view comes after the root's in the depth-first order in which IDs are given out.
    ASSERT_TRUE(child.GetTransform()->SetParent(root.GetTransform(), kLocalPositionStays));
    // A prefab's views send nothing of their own, nor do their clones.
    for (GameObject* object : {&root, &child})
        static_cast<NetworkView*>(object->QueryComponentDerivedFrom(ClassID(NetworkView)))
            ->SetStateSynchronization(NetworkView::kNoStateSynch);
    // Only the root is listed; the child is destroyed with it.
    m_Objects.push_back({&root, &server});
    GUID guid;
    guid.data[0] = 5;
    // The message names the prefab by GUID, and the server finds the object through this map.
    server.GetAssetToPrefab()[guid] = &root;
    NetworkManager& client = Join(server, "client");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));

    const std::string mismatch =
        "Network.Instantiate received non-matching number of view id's as contained in prefab";
    // The IDs sent, and how many of them end up on a view of the clone.
    struct Case
    {
        std::vector<uint32_t> ids;
        int given;
    };
    // The prefab has two views. Of three IDs the third stays unused, a single ID leaves the second
    // view without one, and both report the mismatch; two IDs fit exactly. The clone is made in
    // each case.
    for (const Case& c : {Case{{11, 12, 13}, 2}, Case{{21}, 1}, Case{{31, 32}, 2}})
    {
        NetworkInstantiatePayload call;
        call.group = 0;
        // The GUID travels as four numbers, copied one by one from the key of the map above.
        for (int i = 0; i < 4; ++i)
            call.prefabGUID[i] = guid.data[i];
        call.position = Vector3f(1, 2, 3);
        for (uint32_t id : c.ids)
            call.viewIDs.push_back(NetworkViewID::Allocated(id));
        netkit::BitStream payload;
        ASSERT_TRUE(WriteNetworkInstantiate(payload, call));
        // Only the two uneven cases log the error, so it is not expected of the even one.
        if (c.ids.size() != 2)
            TestLog::ExpectError(mismatch);
        ASSERT_TRUE(client.GetPeer()->CallRemote(kRPCNetworkInstantiate, payload.GetData(),
                                                 payload.GetNumberOfBitsUsed(),
                                                 netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                                 client.GetServerAddress(), false, true));
        // Waits for the number of IDs that can be found. The quiet search matters here, because in
        // the first case one ID is never found.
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
        // The first ID has to be on the root, which the clone's name shows: were the child served
        // first, its name would be found here.
        EXPECT_EQ(first->GetGameObject().GetName(), std::string("Prefab(Clone)"));
        EXPECT_NEAR(first->GetGameObject().GetTransform()->GetPosition().y, 2, 1e-6);
        // The clone belongs to the server's views and has to be destroyed like the prefab, or it
        // would outlive its manager.
        m_Objects.push_back({&first->GetGameObject(), &server});
    }
    // One for each case: a mismatch of IDs doesn't keep the call out of the buffer for later
    // players.
    EXPECT_EQ(server.GetBufferedCalls().size(), 3u);
}

namespace
{
// A master server played by a kit peer: it answers row updates with a row ID
// and queries with `table`, and counts what it receives by identifier.
struct TestMasterServer
{
    kittest::TestPeer host;
    // Counted by the first byte of each packet, including kinds that get no answer, such as the
    // removal of a row.
    std::map<uint8_t, int> received;
    // Empty unless a test fills it before the query.
    netkit::DatabaseTable table;
    // The value itself has no meaning; Host waits until the master server interface reports the
    // same number.
    uint32_t rowID = 41;

    void Serve()
    {
        while (netkit::Packet* packet = host.peer->Receive())
        {
            const uint8_t id = packet->data[0];
            // Counting comes before answering, so a test waiting for the count sees it at once.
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
            // A packet of another kind leaves the reply empty, and nothing is sent for it.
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
// Takes the place of the system's interface listing, so that the host's row doesn't depend on the
// machine running the tests. The list points at variables of the file, which stay valid after the
// return.
int OneInterface(ifaddrs** list)
{
    s_HostInterfaceAddress = sockaddr_in{};
    s_HostInterfaceAddress.sin_family = AF_INET;
    inet_pton(AF_INET, "10.1.2.3", &s_HostInterfaceAddress.sin_addr);
    // Cleared first, so the pointer to a next interface is null and the list ends after this one.
    s_HostInterface = ifaddrs{};
    s_HostInterface.ifa_name = const_cast<char*>("eth0");
    s_HostInterface.ifa_flags = IFF_UP;
    s_HostInterface.ifa_addr = reinterpret_cast<sockaddr*>(&s_HostInterfaceAddress);
    *list = &s_HostInterface;
    return 0;
}
// Does nothing on purpose: the list was never allocated, and freeing it as the system's own would
// be wrong.
void KeepInterface(ifaddrs*)
{
}

// Adds a master server interface and two master servers to the fixture. The interface is updated
// by Serve only, so tests here wait with Serve, not with PumpUntil.
class MasterServerTest : public NetworkManagerTest
{
protected:
    MasterServerTest()
    {
        // Set before the interface is made and before a host is published, so no real interface
        // gets into a row.
        SetInterfaceListSeam(&OneInterface, &KeepInterface);
        m_Master = static_cast<MasterServerInterface*>(CreateObjectFromClassID(
            ClassID(MasterServerInterface), 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(kMasterServerInterfaceSlot, m_Master);
        // `first` already has its address: members are built before the constructor's body runs,
        // although it is declared further down.
        m_Master->SetMasterServerAddress(first.host.Address());
    }
    ~MasterServerTest() override
    {
        // The slot is emptied before the interface is destroyed. This destructor runs ahead of the
        // base one, so the managers are still alive at this point.
        SetManagerInContext(kMasterServerInterfaceSlot, nullptr);
        DestroySingleObject(m_Master);
        SetInterfaceListSeam(nullptr, nullptr);
    }
    // Frames of the managers and the master interface, the test hosts serving.
    bool Serve(const std::function<bool()>& done)
    {
        // The serving is done inside the condition, so it takes place before each frame and once
        // more before the final look at `done`.
        return PumpUntil(
            [&]
            {
                first.Serve();
                second.Serve();
                m_Master->NetworkUpdate();
                return done();
            });
    }
    // Starts a server and publishes it, and returns once the row ID has come back. From then on
    // the server counts as registered.
    NetworkManager& Host(const char* name)
    {
        NetworkManager& server = StartServer();
        m_Master->PublishHost("game", name, "comment");
        // Comparing with the ID the test server hands out makes sure that the confirmation has
        // arrived and not just the request gone out.
        EXPECT_TRUE(Serve([&] { return m_Master->GetRowID() == int(first.rowID); }));
        return server;
    }

    MasterServerInterface* m_Master = nullptr;
    TestMasterServer first;
    TestMasterServer second;
};

// Builds a reply with one row for each pair of name and address bytes. A null name leaves that
// cell unset, to give a row that can't be used.
netkit::DatabaseTable HostTable(std::initializer_list<std::pair<const char*, std::string>> rows)
{
    netkit::DatabaseTable table;
    // The types must agree with what is set below: text in 5, 11 and 12, bytes in 9, numbers in
    // the rest.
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
        // The pair may hold a null pointer, from which no string can be built.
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

// Lays the addresses out as the binary cell holds them, in slots of 16 bytes: two addresses make
// 32.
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
    // The event is heard under the server's name because the server is the only manager and so the
    // one in the slot.
    EXPECT_TRUE(Heard("server OnMasterServerEvent 3")) << Everything();
    EXPECT_TRUE(m_Master->IsRegistered());
    // One row was sent; neither the wait nor the confirmation caused another.
    EXPECT_EQ(first.received[netkit::kIdDatabaseUpdateRow], 1);
}

TEST_F(MasterServerTest, ASecondPublishWithinTwoSecondsIsIgnored)
{
    Host("lobby");
    // Just short of the two seconds during which a further publish is ignored.
    s_Now += 1.9;
    // The comment differs, so the call isn't ignored merely for having nothing new to say.
    m_Master->PublishHost("game", "lobby", "changed");
    m_Master->WithdrawHost();
    // The removal is asked for after the second publish. Waiting for it gives a definite point at
    // which to count the rows, instead of a guess at how long to wait.
    ASSERT_TRUE(Serve([&] { return first.received[netkit::kIdDatabaseRemoveRow] == 1; }));
    EXPECT_EQ(first.received[netkit::kIdDatabaseUpdateRow], 1);
}

TEST_F(MasterServerTest, PeriodicUpdatesNeedAChangeAndANameOfTwoCharacters)
{
    // The host's name, whether something in its row changes, and the rows the master server gets
    // in all, the registration included.
    struct Case
    {
        const char* name;
        bool change;
        int rowUpdates;
    };
    // "x" is too short for a periodic update even with a change, and "xy" without a change has
    // nothing to send, so both stay at the one row of the registration. Only "xy" with a change
    // sends a second.
    for (const Case& c : {Case{"x", true, 1}, Case{"xy", false, 1}, Case{"xy", true, 2}})
    {
        SCOPED_TRACE(c.name + std::to_string(c.change));
        first.received.clear();
        NetworkManager& server = Host(c.name);
        // Setting a password is the change: it alters what the host's row says about the server.
        if (c.change)
            server.SetPeerPassword("secret");
        // Far enough ahead for the periodic update to be due.
        s_Now += 11;
        m_Master->NetworkUpdate();
        // As in the test before, the removal marks the point at which the updates are counted.
        m_Master->WithdrawHost();
        ASSERT_TRUE(Serve([&] { return first.received[netkit::kIdDatabaseRemoveRow] == 1; }));
        EXPECT_EQ(first.received[netkit::kIdDatabaseUpdateRow], c.rowUpdates);
        Select(server);
        server.Disconnect(0);
        // Steps past the two seconds after a publish, so that the next case's Host is not ignored.
        s_Now += 3;
    }
}

TEST_F(MasterServerTest, AHostListKeepsARowWithTwentyAddressBytesWithoutAddresses)
{
    // The second row's 20 bytes are one slot of 16 and 4 left over, so its addresses can't be
    // split. The third has good addresses but no name.
    first.table = HostTable({{"one", Slots({"10.0.0.1", "10.0.0.2"})},
                             {"two", std::string(20, 'a')},
                             {nullptr, Slots({"10.0.0.3"})}});
    TestLog::ExpectError("Malformed data inside IP information packet. Size was 20.000000");
    TestLog::ExpectError("Received malformed data in the host list from the master server\n");
    m_Master->QueryHostList("game");
    // No manager is made in this test, so the event has an empty name and begins with a space.
    ASSERT_TRUE(Serve([&] { return Heard(" OnMasterServerEvent 4"); }));
    const std::vector<HostEntry>& hosts = m_Master->GetHostList();
    // The row without a name is dropped, while the one with bad addresses is kept.
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].gameName, "one");
    // The slots come apart at 16 bytes, and the zero filling is gone from the text.
    EXPECT_EQ(hosts[0].addresses, (std::vector<EngineString>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].connectedPlayers, 3);
    EXPECT_EQ(hosts[0].comment, "hello");
    EXPECT_EQ(hosts[1].gameName, "two");
    // Nothing is salvaged from the malformed bytes, not even the one full slot of 16.
    EXPECT_TRUE(hosts[1].addresses.empty());
}

TEST_F(MasterServerTest, ARedirectSendsTheRowOrTheQueryToTheNewMasterServer)
{
    // A host has to send its row again to the new master server, someone looking for hosts their
    // query. The two use different peers, hence the two branches.
    for (bool hosting : {true, false})
    {
        SCOPED_TRACE(hosting);
        // The first pass ends with the address of the second master server, so it is put back.
        m_Master->SetMasterServerAddress(first.host.Address());
        first.received.clear();
        second.received.clear();
        netkit::SystemAddress to;
        if (hosting)
        {
            NetworkManager& server = Host("lobby");
            Select(server);
            // While hosting, the exchange with the master server runs over the game server's own
            // peer, so the redirect has to be sent there.
            to = server.GetOwnAddress();
        }
        else
        {
            m_Master->QueryHostList("game");
            ASSERT_TRUE(
                Serve([&] { return first.received[netkit::kIdDatabaseQueryRequest] == 1; }));
            // Without a server the interface has a peer of its own. It exists once the query has
            // been sent, which the wait above makes sure of.
            to = m_Master->GetPeer()->GetInternalID();
        }
        netkit::BitStream redirect;
        // The identifier is followed by two addresses: the new master server's and a
        // facilitator's.
        redirect.WriteU8(NetMsgMasterRedirect);
        WriteSystemAddress(redirect, second.host.Address());
        netkit::SystemAddress facilitator;
        // Only fills the place in the message; nothing in this test talks to it.
        facilitator.FromString("127.0.0.1|9");
        WriteSystemAddress(redirect, facilitator);
        ASSERT_TRUE(first.host.peer->Send(&redirect, netkit::kHighPriority,
                                          netkit::kReliableOrdered, 0, to, false));
        const uint8_t wanted =
            hosting ? netkit::kIdDatabaseUpdateRow : netkit::kIdDatabaseQueryRequest;
        // The same request has to arrive at the second server without the test asking again.
        ASSERT_TRUE(Serve([&] { return second.received[wanted] == 1; }));
        EXPECT_EQ(m_Master->GetMasterServerAddress(), second.host.Address());
        if (hosting)
        {
            // The second pass must find no host registered and no server running, or it would not
            // take the other path.
            m_Master->WithdrawHost();
            GetNetworkManager().Disconnect(0);
        }
    }
}

TEST_F(NetworkManagerTest, PackingSendsChangesBeyondTheTolerancesOrEverythingWithoutDelta)
{
    NetworkManager& manager = Make("server");
    // The view's mode, the move between two packings and whether the second packing should report
    // a change.
    struct Case
    {
        int synchronization;
        Vector3f move;
        bool changed;
    };
    // A move of 0.000005 is lost in the tolerance and one of 0.00002 is beyond it. In the
    // unreliable mode there is no earlier state to compare with, so even no move at all counts as
    // a change.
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
        // Packing fills this record, and the second packing compares against it.
        StatePacker::Record first(kMemNetwork);
        view.Pack(stream, &first, nullptr, 0, NetMsgStateInitial);
        transform.SetLocalPosition(Vector3f(1, 2, 3) + c.move);
        const bool delta = c.synchronization == NetworkView::kReliableDeltaCompressed;
        StatePacker::Record second(kMemNetwork);
        // Without delta compression no record is kept and none is given, so the pointers are null
        // and the size is 0.
        EXPECT_EQ(view.Pack(stream, delta ? &second : nullptr, delta ? first.data() : nullptr,
                            delta ? int32_t(first.size()) : 0, NetMsgStateUpdate),
                  c.changed);
    }
}

TEST_F(NetworkManagerTest, AnUpdateBeforeAnyInitialStateIsIgnored)
{
    NetworkManager& manager = Make("client");
    // Sender and receiver are two views of one manager, so the packed bits can be handed over
    // directly, without a connection.
    NetworkView& sender = MakeView(manager, NetworkViewID::Scene(1, 0), 1);
    NetworkView& receiver = MakeView(manager, NetworkViewID::Scene(2, 0), 1);
    sender.GetGameObject().GetTransform()->SetLocalPosition(Vector3f(5, 5, 5));
    netkit::BitStream stream;
    StatePacker::Record record(kMemNetwork);
    // Packed without an earlier state, so the bits hold the whole transform and can serve below
    // both as an update and as an initial state.
    sender.Pack(stream, &record, nullptr, 0, NetMsgStateUpdate);
    // Past the header: 27, the time, the identifier and the view ID.
    const uint32_t header = 8 * 10 + sender.GetViewID().CompactBits();
    // Reading starts behind the view ID. That is why a state packed for view 1 can be given to
    // view 2.
    stream.SetReadOffset(header);
    NetworkMessageInfo info;
    TestLog::ExpectError("Received state update for view ID " +
                         std::string(receiver.GetViewID().ToString().c_str()) +
                         " but no initial state has ever been sent. Ignoring message.\n");
    receiver.Unpack(stream, info, NetMsgStateUpdate);
    // Nothing of the ignored update may have been applied.
    EXPECT_EQ(receiver.GetGameObject().GetTransform()->GetLocalPosition().x, 0);

    // Back to the same place, whatever the first attempt has read.
    stream.SetReadOffset(header);
    // The very same bits are now accepted, so it was the missing initial state that stood in the
    // way and not the contents.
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
    // Turns group 4 off for what comes from a. The server itself decides this; a isn't told and
    // sends as usual.
    server.SetReceivingGroupEnabled(a.GetPlayerID(), 4, false);
    NetworkInstantiatePayload call;
    // The group in the message has to be the disabled one, or the call would go through.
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
    // A view nobody has, so that each receiver answers the destroy with an error that can be
    // counted.
    ASSERT_TRUE(NetworkViewID::Allocated(9).Write(destroy));
    const std::string missing =
        "Couldn't perform remote Network.Destroy because the network view '" +
        std::string(NetworkViewID::Allocated(9).ToString().c_str()) + "' could not be located.";
    // Once from the server and once from b.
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
    // Had the server kept the call, a later player would still get it.
    EXPECT_TRUE(server.GetBufferedCalls().empty());
    // The message holds no GUID of a known prefab, so running the instantiate on any manager would
    // have left this error.
    EXPECT_FALSE(Logged("Network.Instantiate on the receiving client failed because the asset "
                        "couldn't be found in the project"));
    (void)b;
}

// Remote calls into scripts: test scripts that record what reaches them.
namespace NetworkCalls
{
// One call that reached a script method. The fields beyond the number are filled in only by the
// methods that receive such values.
struct Heard
{
    std::string manager;
    std::string call;
    int32_t number = 0;
    std::string text;
    TavixEngine::Vector3 vector{};
    TavixEngine::NetworkMessageInfo info{};
};
// Separate from the engine messages' list of the same name, and not cleared by the fixture, so
// tests clear it themselves.
std::vector<Heard> s_Heard;

// Adds an entry and returns it so that the caller can fill in more. The reference holds only until
// the next call is recorded, because the vector may move its elements.
Heard& Hear(const char* call, int32_t number)
{
    Heard heard;
    heard.manager = s_CurrentName;
    heard.call = call;
    heard.number = number;
    s_Heard.push_back(heard);
    return s_Heard.back();
}

// An attribute belongs to the method listed just before it. Unmarked shares an entry with
// TakesDouble, which gets the attribute, so Unmarked has none; one test depends on that.
#define FIRST_MEMBERS(X)                                                                           \
    X(Method, Receive)                                                                             \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Both)                                                                                \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Methods, Unmarked, TakesDouble)                                                              \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Numbers)                                                                             \
    X(Attribute, TavixEngine::RPC)

// The script that covers the kinds of arguments, and the ways a call can fail to fit.
class First : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(First, TavixEngine::MonoBehaviour)
    void Receive(int32_t number, System::String* text, TavixEngine::Vector3 vector,
                 TavixEngine::NetworkMessageInfo info)
    {
        // A null string is recorded as "(null)", so it can be told from an empty one.
        Heard& heard = Hear("First.Receive", number);
        heard.text = text != nullptr ? text->ToUTF8() : "(null)";
        heard.vector = vector;
        heard.info = info;
    }
    void Both(int32_t number) { Hear("First.Both", number); }
    void Unmarked(int32_t number) { Hear("First.Unmarked", number); }
    void TakesDouble(double value) { Hear("First.TakesDouble", int32_t(value)); }
    void Numbers(System::ArrayOf<int32_t>* numbers)
    {
        // The length stands for the array: -1 for none, 0 for an empty one.
        Hear("First.Numbers", numbers != nullptr ? numbers->get_Length() : -1);
    }

    TAVIX_MANAGED_MEMBERS(FIRST_MEMBERS)
};
// OnNetworkInstantiate is listed without the attribute: it is called by the engine when a clone is
// made, not by a remote call.
#define NETWORK_CALLS_SECOND_MEMBERS(X)                                                            \
    X(Method, Both)                                                                                \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, Unmarked)                                                                            \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, TakesDouble)                                                                         \
    X(Attribute, TavixEngine::RPC)                                                                 \
    X(Method, OnNetworkInstantiate)

// Has methods of the same names as First, but here Unmarked carries the attribute and TakesDouble
// takes an integer. Putting both scripts on one object shows which of them gets a call.
class Second : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Second, TavixEngine::MonoBehaviour)
    void Both(int32_t number) { Hear("Second.Both", number); }
    void Unmarked(int32_t number) { Hear("Second.Unmarked", number); }
    void TakesDouble(int32_t number) { Hear("Second.TakesDouble", number); }
    void OnNetworkInstantiate(TavixEngine::NetworkMessageInfo info)
    {
        // Records the sender's player number as the call's number, so that HeardCalls shows it.
        Hear("Second.OnNetworkInstantiate", info.sender.index).info = info;
    }

    TAVIX_MANAGED_MEMBERS(NETWORK_CALLS_SECOND_MEMBERS)
};
}  // namespace NetworkCalls
// The image, namespace and class name given here are what AddScripts looks the class up by.
TAVIX_MANAGED_CLASS_REGISTRATION(NetworkCalls::First, "Assembly-Game", "Game", "First",
                                 FIRST_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(NetworkCalls::Second, "Assembly-Game", "Game", "Second",
                                 NETWORK_CALLS_SECOND_MEMBERS);

namespace
{
// The view's object gets the scripts; the names are registered with the
// manager's peer (the script manager's hook does it only for the manager in
// the slot when a class's methods are first listed).
void AddScripts(NetworkManager& manager, NetworkView& view,
                std::initializer_list<const char*> classes)
{
    // The order of the names becomes the order of the components, and with it the order in which
    // the scripts are offered a call.
    for (const char* className : classes)
    {
        EngineString error;
        AddComponentWithoutChecks(
            view.GetGameObject(), ClassID(MonoBehaviour),
            ScriptingClassFromImage(ScriptRuntimeFindImage("Assembly-Game"), "Game", className),
            nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
    }
    // Registers the full set whichever scripts were added. A name whose method is missing from
    // them does no harm here; the failure shows when it is called.
    for (const char* name : {"Receive", "Both", "Unmarked", "TakesDouble", "Numbers"})
        manager.RegisterRemoteCall(name, &ReceiveRPC);
}

// [view ID][mode], the start of a call; the relay flag and target, then the
// arguments follow.
void WriteCallHeader(netkit::BitStream& stream, const NetworkViewID& id, int mode)
{
    // The mode takes 3 bits, so what follows doesn't start on a byte boundary; the arguments have
    // to be written into the same stream.
    id.Write(stream);
    stream.WriteBits(uint64_t(mode), 3);
}

// Writes what First::Receive takes, in the order of its parameters: the number, the text and the
// three coordinates. Its last parameter, the message info, isn't sent but supplied by the
// receiver.
void WriteReceiveArguments(netkit::BitStream& stream)
{
    stream.WriteI32(42);
    netkit::StringCompressor::EncodeString("hello", 4096, stream);
    stream.WriteFloat(1.5f);
    stream.WriteFloat(-2.0f);
    stream.WriteFloat(3.25f);
}

// Puts each call on one line, such as "server First.Both 3", so that a test can compare who ran
// what, in which order and how often.
std::vector<std::string> HeardCalls()
{
    std::vector<std::string> calls;
    for (const NetworkCalls::Heard& heard : NetworkCalls::s_Heard)
        calls.push_back(heard.manager + " " + heard.call + " " + std::to_string(heard.number));
    return calls;
}
}  // namespace

TEST_F(NetworkManagerTest, AScriptCallReceivesItsValuesTimeSenderAndViewID)
{
    NetworkCalls::s_Heard.clear();
    NetworkManager& server = StartServer();
    const NetworkViewID id = NetworkViewID::Allocated(7);
    // Without state synchronisation the view sends nothing by itself while frames are pumped, so
    // only the call is at work.
    AddScripts(server, MakeView(server, id, NetworkView::kNoStateSynch), {"First"});
    NetworkManager& client = Join(server, "client");
    netkit::BitStream call;
    // Meant for the server only, so no relay flag or target follows, and the arguments come next.
    WriteCallHeader(call, id, kRPCServer);
    WriteReceiveArguments(call);
    // Taken just before sending, as the value the received time is compared with.
    const uint64_t sent = netkit::GetTimeMS();
    ASSERT_TRUE(client.GetPeer()->CallRemote("Receive", call.GetData(), call.GetNumberOfBitsUsed(),
                                             kNetworkPriority, kNetworkReliability, kNetworkChannel,
                                             client.GetServerAddress(), false, true));
    ASSERT_TRUE(PumpUntil([] { return !NetworkCalls::s_Heard.empty(); }));
    const NetworkCalls::Heard& heard = NetworkCalls::s_Heard[0];
    EXPECT_EQ(heard.manager, "server");
    EXPECT_EQ(heard.number, 42);
    EXPECT_EQ(heard.text, "hello");
    EXPECT_EQ(heard.vector.x, 1.5f);
    EXPECT_EQ(heard.vector.y, -2.0f);
    EXPECT_EQ(heard.vector.z, 3.25f);
    // The sender isn't part of the message as written here; the server knows it from the
    // connection.
    EXPECT_EQ(heard.info.sender.index, client.GetPlayerID());
    EXPECT_EQ(uint32_t(heard.info.viewID.id), id.id);
    EXPECT_EQ(uint32_t(heard.info.viewID.type), id.type);
    // The sender's time in the server's clock, in seconds.
    EXPECT_NEAR(heard.info.timestamp, double(sent) / 1000.0, 2.0);
}

// A call whose text outgrows one datagram goes in pieces and reaches the
// method whole.
TEST_F(NetworkManagerTest, ACallLongerThanADatagramReachesTheMethodWithItsArgument)
{
    NetworkCalls::s_Heard.clear();
    NetworkManager& server = StartServer();
    const NetworkViewID id = NetworkViewID::Allocated(7);
    AddScripts(server, MakeView(server, id, NetworkView::kNoStateSynch), {"First"});
    NetworkManager& client = Join(server, "client");
    // Long enough to outgrow a datagram and still below the 4096 given to the encoder.
    std::string text(4000, ' ');
    // The letters run through the alphabet, so that a piece lost, doubled or put in the wrong
    // place would change the text.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    netkit::BitStream call;
    WriteCallHeader(call, id, kRPCServer);
    call.WriteI32(7);
    netkit::StringCompressor::EncodeString(text.c_str(), 4096, call);
    // The vector comes after the long text, so it arrives right only if the text was read to its
    // exact end.
    for (float value : {1.0f, 2.0f, 3.0f})
        call.WriteFloat(value);
    // A 1500-byte Ethernet packet leaves 1500 - 20 - 8 = 1472 bytes for UDP data. The text is
    // encoded, not copied, so the size is measured, not assumed.
    ASSERT_GT(call.GetNumberOfBytesUsed(), 1472u);
    ASSERT_TRUE(client.GetPeer()->CallRemote("Receive", call.GetData(), call.GetNumberOfBitsUsed(),
                                             kNetworkPriority, kNetworkReliability, kNetworkChannel,
                                             client.GetServerAddress(), false, true));
    // The method must run once the pieces are together, with nothing of it visible before.
    ASSERT_TRUE(PumpUntil([] { return !NetworkCalls::s_Heard.empty(); }));
    const NetworkCalls::Heard& heard = NetworkCalls::s_Heard[0];
    EXPECT_EQ(heard.number, 7);
    EXPECT_EQ(heard.text, text);
    EXPECT_EQ(heard.vector.z, 3.0f);
}

TEST_F(NetworkManagerTest, ACallForOneTargetIsRelayedByTheServerAndRunOnlyThere)
{
    NetworkCalls::s_Heard.clear();
    NetworkManager& server = StartServer();
    const NetworkViewID id = NetworkViewID::Allocated(9);
    // Server, sender and target all have view 9 with the same script, so the call could run on
    // each of them. That makes it telling when it runs on one.
    AddScripts(server, MakeView(server, id, NetworkView::kNoStateSynch), {"Second"});
    NetworkManager& sender = Join(server, "sender");
    AddScripts(sender, MakeView(sender, id, NetworkView::kNoStateSynch), {"Second"});
    NetworkManager& target = Join(server, "target");
    AddScripts(target, MakeView(target, id, NetworkView::kNoStateSynch), {"Second"});
    netkit::BitStream call;
    WriteCallHeader(call, id, kRPCTarget);
    // The flag asks the server to relay, and the player ID after it says to whom. The argument
    // comes last.
    call.WriteBit(true);
    call.WriteU32(uint32_t(target.GetPlayerID()));
    call.WriteI32(5);
    Select(sender);
    // Sent to the server, since clients have no connection to one another.
    ASSERT_TRUE(sender.GetPeer()->CallRemote("Both", call.GetData(), call.GetNumberOfBitsUsed(),
                                             kNetworkPriority, kNetworkReliability, kNetworkChannel,
                                             sender.GetServerAddress(), false, true));
    ASSERT_TRUE(PumpUntil([] { return !NetworkCalls::s_Heard.empty(); }));
    // Twenty frames more, to give a call that wrongly ran elsewhere or twice the time to show up.
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(HeardCalls(), std::vector<std::string>{"target Second.Both 5"});
}

// Calls run straight on one object's scripts, in component order.
TEST_F(NetworkManagerTest, TheFirstScriptThatTakesACallRunsItAndMismatchesAreReported)
{
    // The method called, the scripts in component order, what should have run and the error that
    // should be logged.
    struct Case
    {
        const char* name;
        std::initializer_list<const char*> scripts;
        std::vector<std::string> heard;
        const char* error;  // the one error, or null
    };
    const Case cases[] = {
        {"Both", {"First", "Second"}, {"server First.Both 3"}, nullptr},
        {"Both", {"Second", "First"}, {"server Second.Both 3"}, nullptr},
        // The attribute error stops the call though a later script has it.
        {"Unmarked",
         {"First", "Second"},
         {},
         "RPC call failed because the function 'Unmarked' in 'First' does not have the RPC "
         "attribute. You need to add the RPC attribute in front of the function declaration"},
        // A double never matches; the next script defining the method gets it.
        {"TakesDouble",
         {"First", "Second"},
         {"server Second.TakesDouble 3"},
         "Failed to invoke arriving RPC method because the parameters didn't match the function "
         "declaration. 'TakesDouble' of 'First'."},
        {"Missing",
         {"First"},
         {},
         "RPC call failed because the function 'Missing' does not exist in any script attached "
         "to'Viewed'"},
    };
    NetworkManager& server = StartServer();
    // The views of earlier cases stay until the test ends, so each case takes a new ID from 20 on.
    uint32_t next = 20;
    for (const Case& c : cases)
    {
        NetworkCalls::s_Heard.clear();
        const NetworkViewID id = NetworkViewID::Allocated(next++);
        NetworkView& view = MakeView(server, id, NetworkView::kNoStateSynch);
        AddScripts(server, view, c.scripts);
        // Holds the arguments only. In the TakesDouble case First is tried before Second and
        // Second still has to read 3, so the failed try must not use the argument up.
        netkit::BitStream arguments;
        arguments.WriteI32(3);
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        // Called directly, as if the header had already been read; no client or connection is
        // needed.
        InvokeRPC(view, c.name, arguments, server.GetOwnAddress(), 0);
        EXPECT_EQ(HeardCalls(), c.heard) << c.name;
    }
}

TEST_F(NetworkManagerTest, AnArrayCountBeyondTheMessageFailsTheCall)
{
    struct Case
    {
        int32_t count;
        int32_t sent;  // elements in the message
        bool delivered;
    };
    // A count may not go beyond the elements sent: 4 with only 3 there fails, and so does -1. For
    // 0x40000000 elements of 4 bytes the size is 2 to the 32nd, which is 0 in 32 bits, so a check
    // done in that width would let it through. A count of 0 is a proper empty array.
    const Case cases[] = {
        {3, 3, true}, {0, 0, true}, {4, 3, false}, {-1, 0, false}, {0x40000000, 1, false}};
    NetworkManager& server = StartServer();
    const NetworkViewID id = NetworkViewID::Allocated(40);
    NetworkView& view = MakeView(server, id, NetworkView::kNoStateSynch);
    AddScripts(server, view, {"First"});
    for (const Case& c : cases)
    {
        NetworkCalls::s_Heard.clear();
        netkit::BitStream arguments;
        // An array goes over as its count followed by the elements. The two are written apart here
        // so that they can disagree.
        arguments.WriteI32(c.count);
        for (int32_t i = 0; i < c.sent; ++i)
            arguments.WriteI32(i);
        if (!c.delivered)
            TestLog::ExpectError("Failed to invoke arriving RPC method because the parameters "
                                 "didn't match the function declaration. 'Numbers' of 'First'.");
        // A wrong count is reported like any other argument that doesn't fit, and the method isn't
        // run.
        InvokeRPC(view, "Numbers", arguments, server.GetOwnAddress(), 0);
        EXPECT_EQ(HeardCalls(), c.delivered ? std::vector<std::string>{"server First.Numbers " +
                                                                       std::to_string(c.count)}
                                            : std::vector<std::string>{})
            << c.count;
    }
}

TEST_F(NetworkManagerTest, AnInstantiatedCloneTellsItsScriptsWhoSentIt)
{
    NetworkCalls::s_Heard.clear();
    NetworkManager& server = StartServer();
    const char* names[] = {"Transform", "NetworkView"};
    GameObject& prefab = CreateGameObjectWithComponents("Prefab", names, 2);
    // Gets only the first of the names, the transform, so the prefab has a single view and one ID
    // is enough.
    GameObject& child = CreateGameObjectWithComponents("Child", names, 1);
    ASSERT_TRUE(child.GetTransform()->SetParent(prefab.GetTransform(), kLocalPositionStays));
    m_Objects.push_back({&prefab, &server});
    static_cast<NetworkView*>(prefab.QueryComponentDerivedFrom(ClassID(NetworkView)))
        ->SetStateSynchronization(NetworkView::kNoStateSynch);
    EngineString error;
    ScriptingImagePtr game = ScriptRuntimeFindImage("Assembly-Game");
    // A clone finds its script's class through the script asset.
    MonoScript* script = CreateMonoScriptForClass(ScriptingClassFromImage(game, "Game", "Second"));
    // Takes the script asset in place of a class, which the clone needs later.
    AddComponentWithoutChecks(prefab, ClassID(MonoBehaviour), nullptr, script, &error);
    // The child's script component has no script, nor will its clone's.
    const char* const missing = "The referenced script on this Behaviour is missing!";
    // Expected here for the child itself and once more further down for the child of the clone.
    TestLog::ExpectWarning(missing);
    AddComponentWithoutChecks(child, ClassID(MonoBehaviour), nullptr, nullptr, &error);
    // Cleared again, so that only what the instantiation causes is left to be found.
    NetworkCalls::s_Heard.clear();
    GUID guid;
    guid.data[0] = 9;
    server.GetAssetToPrefab()[guid] = &prefab;
    NetworkManager& client = Join(server, "client");
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));

    NetworkInstantiatePayload call;
    for (int i = 0; i < 4; ++i)
        call.prefabGUID[i] = guid.data[i];
    call.viewIDs.push_back(NetworkViewID::Allocated(51));
    netkit::BitStream payload;
    ASSERT_TRUE(WriteNetworkInstantiate(payload, call));
    TestLog::ExpectWarning(missing);
    // The missing script is reported by name of the object and must not keep the other scripts
    // from being told.
    TestLog::ExpectError("Network instantiated object, Child, has a missing script component "
                         "attached");
    ASSERT_TRUE(client.GetPeer()->CallRemote(kRPCNetworkInstantiate, payload.GetData(),
                                             payload.GetNumberOfBitsUsed(), netkit::kHighPriority,
                                             netkit::kReliableOrdered, 0, client.GetServerAddress(),
                                             false, true));
    ASSERT_TRUE(PumpUntil([] { return !NetworkCalls::s_Heard.empty(); }));
    // Called once, on the clone; its number is the client's player ID, so the sender is the one
    // who asked for the object and not the server.
    ASSERT_EQ(HeardCalls(), std::vector<std::string>{"server Second.OnNetworkInstantiate " +
                                                     std::to_string(client.GetPlayerID())});
    // The view ID in the info is the one handed out in the message.
    EXPECT_EQ(NetworkCalls::s_Heard[0].info.viewID.id, 51);
    EXPECT_GT(NetworkCalls::s_Heard[0].info.timestamp, 0.0);
    NetworkView* clone = FindQuietly(server, NetworkViewID::Allocated(51));
    ASSERT_NE(clone, nullptr);
    // The objects go (out of the server's lists) before their script asset.
    Select(server);
    DestroyObjectImmediate(clone->GetGameObjectPtr());
    DestroyObjectImmediate(&prefab);
    // The prefab is gone already. Left in the list, it would be destroyed again by the fixture.
    m_Objects.clear();
    // Last of all, when no component refers to it any more.
    DestroySingleObject(script);
}

namespace NetworkCalls
{
#define HOOKED_MEMBERS(X)                                                                          \
    X(Method, Ring)                                                                                \
    X(Attribute, TavixEngine::RPC)

// Used by one test only, so that its methods are listed there first.
class Hooked : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Hooked, TavixEngine::MonoBehaviour)
    void Ring(int32_t number) { Hear("Hooked.Ring", number); }

    TAVIX_MANAGED_MEMBERS(HOOKED_MEMBERS)
};
}  // namespace NetworkCalls
TAVIX_MANAGED_CLASS_REGISTRATION(NetworkCalls::Hooked, "Assembly-Game", "Game", "Hooked",
                                 HOOKED_MEMBERS);

TEST_F(NetworkManagerTest, AScriptClassRegistersItsCallsWithTheManagerInTheSlot)
{
    NetworkCalls::s_Heard.clear();
    NetworkManager& server = StartServer();
    const NetworkViewID id = NetworkViewID::Allocated(61);
    NetworkView& view = MakeView(server, id, NetworkView::kNoStateSynch);
    EngineString error;
    // Added directly and not with AddScripts, which would register the call's name itself and hide
    // what is tested. The server is in the slot at this point, so it is the one that gets the
    // name.
    AddComponentWithoutChecks(
        view.GetGameObject(), ClassID(MonoBehaviour),
        ScriptingClassFromImage(ScriptRuntimeFindImage("Assembly-Game"), "Game", "Hooked"), nullptr,
        &error);
    NetworkManager& client = Join(server, "client");
    netkit::BitStream call;
    WriteCallHeader(call, id, kRPCServer);
    call.WriteI32(8);
    ASSERT_TRUE(client.GetPeer()->CallRemote("Ring", call.GetData(), call.GetNumberOfBitsUsed(),
                                             kNetworkPriority, kNetworkReliability, kNetworkChannel,
                                             client.GetServerAddress(), false, true));
    // The call arrives only if its name was registered with the server's peer, which nothing in
    // this test did by hand.
    ASSERT_TRUE(PumpUntil([] { return !NetworkCalls::s_Heard.empty(); }));
    EXPECT_EQ(HeardCalls(), std::vector<std::string>{"server Hooked.Ring 8"});
}

namespace
{
// The animation module's state records, kept per component (12 bytes a
// state: enabled, three unused bytes, weight, time).
class RecordedAnimationStates : public IAnimationStateNetworkProvider
{
public:
    // Remembers the provider that was there and takes its place for as long as this object lives.
    RecordedAnimationStates() : m_Previous(GetIAnimationStateNetworkProvider())
    {
        SetIAnimationStateNetworkProvider(this);
    }
    // Puts the earlier provider back, so that no pointer to this object is left behind.
    ~RecordedAnimationStates() { SetIAnimationStateNetworkProvider(m_Previous); }
    // A component without states gets an empty entry on the first question and counts 0.
    int32_t GetStateCount(Animation& animation) override
    {
        return int32_t(m_States[&animation].size());
    }
    // The caller provides room for `count` times 12 bytes, with the count it got from
    // GetStateCount.
    void WriteStates(Animation& animation, uint8_t* buffer, int32_t count) override
    {
        std::memcpy(buffer, m_States[&animation].data(), size_t(count) * 12);
    }
    // Writes over states that are already there and doesn't make new ones, so the receiving
    // component must have at least `count` of them beforehand.
    void ReadStates(Animation& animation, const uint8_t* buffer, int32_t count) override
    {
        std::memcpy(m_States[&animation].data(), buffer, size_t(count) * 12);
    }
    // Copied to and from the buffer as raw bytes, so its layout is the format: 1 byte, 3 to fill
    // up, and two floats make 12.
    struct State
    {
        uint8_t enabled;
        uint8_t unused[3];
        float weight;
        float time;
    };
    // The converted pointer serves only as the key of the map, to match the ones the engine passes
    // in.
    std::vector<State>& Of(Component& animation)
    {
        return m_States[reinterpret_cast<Animation*>(&animation)];
    }

private:
    IAnimationStateNetworkProvider* m_Previous;
    std::map<Animation*, std::vector<State>> m_States;
};
}  // namespace

TEST_F(NetworkManagerTest, AnimationStatesTravelBeyondTheirToleranceAndNoStatesPackNothing)
{
    NetworkManager& manager = Make("server");
    // Installed before the views are packed; as a local it is taken out again before the fixture
    // destroys the objects.
    RecordedAnimationStates states;
    NetworkView& sender = MakeObservingView(manager, 1, ClassID(Animation));
    NetworkView& receiver = MakeObservingView(manager, 2, ClassID(Animation));
    Component& sent = *sender.GetObserved();
    Component& received = *receiver.GetObserved();
    const uint32_t header = 8 * 10 + sender.GetViewID().CompactBits();

    // Without states: nothing but the header, and no change.
    netkit::BitStream stream;
    StatePacker::Record first(kMemNetwork);
    sender.Pack(stream, &first, nullptr, 0, NetMsgStateInitial);
    // The header is written even when the component has nothing to say, and not a bit more.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), header);
    StatePacker::Record again(kMemNetwork);
    EXPECT_FALSE(
        sender.Pack(stream, &again, first.data(), int32_t(first.size()), NetMsgStateUpdate));

    // The two sides start with opposite enabled flags and different numbers, so each field has to
    // be carried over to match. Both have two states, as ReadStates needs.
    states.Of(sent) = {{1, {}, 0.5f, 2.0f}, {0, {}, 0.25f, 3.0f}};
    states.Of(received) = {{0, {}, 0, 0}, {1, {}, 0, 0}};
    sender.Pack(stream, &first, nullptr, 0, NetMsgStateInitial);
    // The offset counts from the start of the stream. It fits after a third packing only because
    // Pack begins the stream anew each time.
    stream.SetReadOffset(header);
    NetworkMessageInfo info;
    receiver.Unpack(stream, info, NetMsgStateInitial);
    ASSERT_EQ(states.Of(received).size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(states.Of(received)[i].enabled, states.Of(sent)[i].enabled) << i;
        EXPECT_EQ(states.Of(received)[i].weight, states.Of(sent)[i].weight) << i;
        EXPECT_EQ(states.Of(received)[i].time, states.Of(sent)[i].time) << i;
    }
    struct Case
    {
        float weight;
        bool changed;
    };
    // The last state sent had a weight of 0.5. A difference of 0.005 is within the tolerance and
    // one of 0.02 is not. Both compare with `first`, so the cases don't affect each other.
    for (const Case& c : {Case{0.505f, false}, Case{0.52f, true}})
    {
        states.Of(sent)[0].weight = c.weight;
        StatePacker::Record next(kMemNetwork);
        EXPECT_EQ(
            sender.Pack(stream, &next, first.data(), int32_t(first.size()), NetMsgStateUpdate),
            c.changed)
            << c.weight;
    }
}

namespace
{
// The physics module's rigid-body states, kept per component.
class RecordedBodies : public NullPhysics
{
public:
    // Takes the physics module's place and keeps the earlier one, which the destructor puts back.
    // What isn't overridden here falls to the null physics.
    RecordedBodies() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~RecordedBodies() override { SetIPhysics(m_Previous); }
    void SetRigidbodyState(Component& body, const RigidbodyState& state) override
    {
        m_States[&body] = state;
    }
    void GetRigidbodyState(Component& body, RigidbodyState& state) override
    {
        // A body that was never set gives a newly made state.
        state = m_States[&body];
    }
    // Open to the test, which sets the sender's state and reads the receiver's without going
    // through the network code.
    std::map<Component*, RigidbodyState> m_States;

private:
    IPhysics* m_Previous;
};
}  // namespace

TEST_F(NetworkManagerTest, ARigidBodysStateTravelsThroughThePhysicsModule)
{
    NetworkManager& manager = Make("server");
    RecordedBodies physics;
    NetworkView& sender = MakeObservingView(manager, 1, ClassID(Rigidbody));
    NetworkView& receiver = MakeObservingView(manager, 2, ClassID(Rigidbody));
    // The reference stays good while other bodies are added, because a map doesn't move its
    // elements.
    RigidbodyState& sent = physics.m_States[sender.GetObserved()];
    sent.position = Vector3f(1, 2, 3);
    // Already of length 1, as 0.36 + 0.64 = 1, so normalising it would not change it.
    sent.rotation = Quaternionf(0, 0.6f, 0, 0.8f);
    sent.velocity = Vector3f(4, 5, 6);
    sent.angularVelocity = Vector3f(7, 8, 9);
    netkit::BitStream stream;
    StatePacker::Record first(kMemNetwork);
    sender.Pack(stream, &first, nullptr, 0, NetMsgStateInitial);
    // Past the ten bytes of timestamp, time and identifier and past the view ID, whose length
    // depends on its value.
    stream.SetReadOffset(8 * 10 + sender.GetViewID().CompactBits());
    NetworkMessageInfo info;
    receiver.Unpack(stream, info, NetMsgStateInitial);
    const RigidbodyState& got = physics.m_States[receiver.GetObserved()];
    EXPECT_EQ(got.position, sent.position);
    EXPECT_EQ(got.rotation.y, 0.6f);
    EXPECT_EQ(got.rotation.w, 0.8f);
    EXPECT_EQ(got.velocity, sent.velocity);
    EXPECT_EQ(got.angularVelocity, sent.angularVelocity);
    // A velocity change below the tolerance is no change; one beyond it is.
    struct Case
    {
        float step;
        bool changed;
    };
    // The x velocity goes from 4 to about 4.000005 and then to 4.00002, on either side of the
    // tolerance. Everything else stays the same, so the result depends on the velocity alone.
    for (const Case& c : {Case{0.000005f, false}, Case{0.00002f, true}})
    {
        physics.m_States[sender.GetObserved()].velocity = Vector3f(4 + c.step, 5, 6);
        StatePacker::Record next(kMemNetwork);
        EXPECT_EQ(
            sender.Pack(stream, &next, first.data(), int32_t(first.size()), NetMsgStateUpdate),
            c.changed)
            << c.step;
    }
}

namespace NetworkCalls
{
// Decides whether the script writes anything. Like s_Value it is shared by sender and receiver,
// and it outlives a test, so it is set back at the end.
bool s_Write = false;
int32_t s_Value = 0;

#define NETWORK_CALLS_SERIALIZED_MEMBERS(X) X(Method, OnSerializeNetworkView)

// Writes s_Value when s_Write is set; reads into s_Value and records it.
class Serialized : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Serialized, TavixEngine::MonoBehaviour)
    void OnSerializeNetworkView(TavixEngine::BitStream* stream,
                                TavixEngine::NetworkMessageInfo info)
    {
        // The stream given to a script wraps the packer of the view, which is used directly here.
        auto* packer = static_cast<StatePacker*>(stream->m_Ptr);
        // One method serves both directions. Reading is recorded together with the info, while
        // writing happens only if the test asked for it.
        if (packer->IsReading())
        {
            packer->Pack(s_Value);
            Hear("Serialized.Read", s_Value).info = info;
        }
        else if (s_Write)
            packer->Pack(s_Value);
    }

    TAVIX_MANAGED_MEMBERS(NETWORK_CALLS_SERIALIZED_MEMBERS)
};
}  // namespace NetworkCalls
TAVIX_MANAGED_CLASS_REGISTRATION(NetworkCalls::Serialized, "Assembly-Game", "Game", "Serialized",
                                 NETWORK_CALLS_SERIALIZED_MEMBERS);

// Needs no manager, since it looks only at the registered class data. The other classes are
// checked as well, so a flag set on too many of them would be noticed.
TEST(NetworkViewClass, ItsInitialisationSetsTheThirdFlagOfItsClassOnly)
{
    EXPECT_TRUE(Object::FindClassInfo(ClassID(NetworkView))->flag3);
    for (int classID : {ClassID(Behaviour), ClassID(NetworkManager), ClassID(MonoBehaviour)})
        EXPECT_FALSE(Object::FindClassInfo(classID)->flag3) << classID;
}

TEST_F(NetworkManagerTest, AScriptViewSendsOnlyWhatItsScriptWrote)
{
    NetworkCalls::s_Heard.clear();
    NetworkManager& manager = Make("server");
    // Makes a view with the script and lets it observe that script instead of its transform. The
    // return type is spelled out because a lambda would otherwise return a copy.
    auto scripted = [&](uint32_t id) -> NetworkView&
    {
        NetworkView& view = MakeView(manager, NetworkViewID::Scene(id, 0), 1);
        EngineString error;
        Component* script = AddComponentWithoutChecks(
            view.GetGameObject(), ClassID(MonoBehaviour),
            ScriptingClassFromImage(ScriptRuntimeFindImage("Assembly-Game"), "Game", "Serialized"),
            nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        view.SetObserved(script);
        return view;
    };
    NetworkView& sender = scripted(1);
    NetworkView& receiver = scripted(2);
    const uint32_t header = 8 * 10 + sender.GetViewID().CompactBits();

    NetworkCalls::s_Write = false;
    netkit::BitStream stream;
    StatePacker::Record first(kMemNetwork);
    // Even an initial state counts as no change when the script wrote nothing, so only the header
    // is in the stream.
    EXPECT_FALSE(sender.Pack(stream, &first, nullptr, 0, NetMsgStateInitial));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), header);

    NetworkCalls::s_Write = true;
    NetworkCalls::s_Value = 77;
    StatePacker::Record next(kMemNetwork);
    EXPECT_TRUE(
        sender.Pack(stream, &next, first.data(), int32_t(first.size()), NetMsgStateInitial));
    // Both views' scripts use this one variable. Set to 0 before reading, it can become 77 again
    // only through the stream.
    NetworkCalls::s_Value = 0;
    // What the script wrote starts right behind the header, with nothing added in between.
    stream.SetReadOffset(header);
    NetworkMessageInfo info;
    // The info is made up here, to show that the script gets it as it was passed to Unpack.
    info.sender = 3;
    info.viewID = receiver.GetViewID();
    receiver.Unpack(stream, info, NetMsgStateInitial);
    // One reading and nothing else: the sender's script was not called to read.
    ASSERT_EQ(HeardCalls(), std::vector<std::string>{"server Serialized.Read 77"});
    EXPECT_EQ(NetworkCalls::s_Heard[0].info.sender.index, 3);
    EXPECT_EQ(NetworkCalls::s_Heard[0].info.viewID.id, 2);
    NetworkCalls::s_Write = false;
}
