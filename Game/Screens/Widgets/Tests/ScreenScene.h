#pragma once
// The screens' tests run in the board tests' scene, over a graphics device
// without output, and start the screens' singletons afresh.

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Screens/Widgets/AssetGroupCache.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace ScreenTests
{
using namespace Game::Screens;
using TavixEngine::Vector3;

class ScreenScene : public BoardTests::BoardScene
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        BoardScene::SetUp();
        Game::Board::SingletonBehaviour<AssetGroupCache>::s_Instance = nullptr;
        Game::Board::SingletonBehaviour<AssetGroupCache>::s_Quitting = false;
    }
    void TearDown() override
    {
        BoardScene::TearDown();
        m_Materials.Destroy();
        SetGfxDevice(m_PreviousDevice);
    }

    // The material copies that the outlines make, as a scene unload would take them.
    ObjectsSinceForTests m_Materials{ClassID(Material)};
    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};

// Vectors compared to a few float steps, named in a failure.
inline testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f)
{
    if (std::abs(actual.x - expected.x) <= tolerance &&
        std::abs(actual.y - expected.y) <= tolerance &&
        std::abs(actual.z - expected.z) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}
}  // namespace ScreenTests
