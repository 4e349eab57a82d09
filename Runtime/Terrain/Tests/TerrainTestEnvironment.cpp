/*
 * Sets up the process that the terrain tests share and tears it down after them. A global gtest
 * environment registers the listener class, installs the graphics device and then initialises the
 * classes; teardown runs the other way. The listener's handler appends to one process-wide record
 * and then calls an optional hook. Nothing here clears either between tests, so a test that relies
 * on them has to start by resetting them.
 */
#include "Runtime/Terrain/Tests/TerrainTestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Testing/TestClassSetup.h"

std::vector<std::pair<int, int>>& TestTerrainListener::Received()
{
    // A function-local static is built on first use, so the order in which static initialisers run
    // does not matter.
    static std::vector<std::pair<int, int>> received;
    return received;
}

std::function<void(int flags)>& TestTerrainListener::OnReceived()
{
    static std::function<void(int flags)> hook;
    return hook;
}

namespace
{
void RecordTerrainChanged(Object* receiver, int, MessageData& data)
{
    auto& listener = *static_cast<TestTerrainListener*>(receiver);
    // Recorded before the hook runs, so a hook finds its own message at the back of Received().
    TestTerrainListener::Received().emplace_back(listener.GetGameObject().GetInstanceID(),
                                                 data.GetData<int>());
    if (TestTerrainListener::OnReceived())
        TestTerrainListener::OnReceived()(data.GetData<int>());
}

void RegisterTestTerrainListener()
{
    // The listener names Component as its base, so that class info has to exist first; the check
    // avoids registering it twice.
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestTerrainListenerClassID, ClassID(Component), "TestTerrainListener",
                      sizeof(TestTerrainListener),
                      &ClassRegistrationDetail::ProduceObject<TestTerrainListener>, false);
}

void InitializeTestTerrainListener()
{
    RegisterMessageHandler(kTestTerrainListenerClassID, kOnTerrainChanged, &RecordTerrainChanged,
                           kMessageParameterInt);
}

class TerrainEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterClass(kTestTerrainListenerClassID, &RegisterTestTerrainListener,
                      &InitializeTestTerrainListener, nullptr, nullptr);
        // Textures need a device to take their IDs from.
        m_Device.emplace();
        SetGfxDevice(&*m_Device);
        InitializeClassesForTests();
    }
    void TearDown() override
    {
        // Classes are cleaned up while the device is still installed, and the global pointer is
        // cleared before the device it points to is destroyed.
        CleanupClassesForTests();
        SetGfxDevice(nullptr);
        // Gone before the memory manager shuts down: the environment itself
        // is destroyed only at exit, when frees of engine blocks are ignored.
        m_Device.reset();
    }

private:
    std::optional<NullGfxDevice> m_Device;
};

// Runs during static initialisation; gtest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new TerrainEnvironment);
}  // namespace
