/*
 * Sets up and tears down the world a Metal test runs in. SetUp saves the global caps, clears the
 * backend's global state and makes a GfxDeviceMetal on a fake Metal device; TearDown finishes open
 * work first, then undoes the setup. Because that state is global, a step left out of TearDown
 * would leak into the next test. The helpers drive the device, and CallsInOrder checks a list of
 * recorded calls.
 */
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
// Shader assets are objects: their classes are registered once, and cleaned
// up at the end as the player does it (the physics scene their initialisers
// make among what that frees).
class ObjectClassEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. The initialiser runs
// before main, early enough for RUN_ALL_TESTS to see it.
const auto* s_ObjectClasses = ::testing::AddGlobalTestEnvironment(new ObjectClassEnvironment);
}  // namespace

void MetalDeviceTest::SetUp()
{
    m_SavedCaps = gGraphicsCaps;
    TextureIdMap::Create();
    ResetMetalState();
    ResetMetalFrontEnd();
    m_Metal = Metal::MakeRef<Metal::Device>("Stand-in GPU");
    SetDefaultMetalDevice(m_Metal.Get());
    SetMainDisplaySize(kScreenWidth, kScreenHeight);
    ConsoleCapture console;
    m_Device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(m_Device, nullptr);
    SetGfxDevice(m_Device);
    RegisterBackBufferTextureMetal(*m_Device, *GetMainDisplayColorSurface());
}

void MetalDeviceTest::TearDown()
{
    // Comes first, while the device and the encoder it may have opened still exist.
    FinishCommands();
    GetFinalBlitMetal() = FinalBlitMetal();
    SetGfxDevice(nullptr);
    TAVIX_DELETE(m_Device, kMemGfxDevice);
    ResetMetalFrontEnd();
    ResetMetalState();
    gGraphicsCaps = m_SavedCaps;
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(m_Metal->Refusals().empty()) << m_Metal->Refusals().front();
}

RenderSurfaceMetal* MetalDeviceTest::MakeColorSurface(int width, int height, int samples,
                                                      int dimension, uint32_t flags, int format)
{
    return static_cast<RenderSurfaceMetal*>(m_Device->CreateRenderColorSurface(
        m_Device->CreateTextureID(), width, height, samples, 1, dimension, format, flags));
}

void MetalDeviceTest::Target(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
}

void MetalDeviceTest::FinishCommands()
{
    MetalState& state = GetMetalState();
    if (state.renderEncoder)
    {
        // Metal doesn't allow a command buffer to be committed while one of its encoders is open.
        state.renderEncoder->EndEncoding();
        state.renderEncoder.Reset();
    }
    // A null buffer means there is nothing to commit or wait for.
    if (Metal::Ref<Metal::CommandBuffer> buffer = MetalEndFrame())
    {
        buffer->Commit();
        buffer->WaitUntilCompleted();
    }
}

::testing::AssertionResult CallsInOrder(const std::vector<std::string>& calls,
                                        const std::vector<std::string>& expected)
{
    // The search is greedy and only moves forward, and a matched call is used up: expecting
    // {"set", "set"} needs two calls that start with "set". An empty expected list succeeds.
    size_t at = 0;
    for (const std::string& prefix : expected)
    {
        while (at < calls.size() && calls[at].rfind(prefix, 0) != 0)
            ++at;
        if (at == calls.size())
        {
            std::string all;
            for (const std::string& call : calls)
                all += "  " + call + "\n";
            return ::testing::AssertionFailure() << "missing in order: " << prefix << "\n" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}
