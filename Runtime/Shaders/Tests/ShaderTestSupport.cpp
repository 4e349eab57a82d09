/*
 * Prepares the whole test program for shader tests: it registers the test texture class, makes a
 * null device current and starts the shader library once before the first test. The environment
 * adds itself through a static object, so no test has to ask for it. The colour space helpers
 * replace a global query and remove it again.
 */
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
int32_t s_TestColorSpace = kGammaColorSpace;

void RegisterTestTexture()
{
    // The base class must be known before TestTexture is registered under it, and it may already
    // be.
    if (Object::FindClassInfo(ClassID(Texture)) == nullptr)
        Texture::RegisterClassInfo();
    RegisterClassInfo(kTestTextureClassID, ClassID(Texture), "TestTexture", sizeof(TestTexture),
                      &ClassRegistrationDetail::ProduceObject<TestTexture>, false);
}

// The classes, a null device as the current one, and the default slots.
class ShaderTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterClass(kTestTextureClassID, &RegisterTestTexture, nullptr, nullptr, nullptr);
        InitializeClassesForTests();
        m_Device = TAVIX_NEW(NullGfxDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
        Shadron::InitializeOnce();
    }

    void TearDown() override
    {
        // The reverse of SetUp: shaders are cleaned up while the device is still current, and the
        // device is unset before it is deleted.
        Shadron::CleanupOnce();
        SetGfxDevice(nullptr);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        CleanupClassesForTests();
    }

    NullGfxDevice* m_Device = nullptr;
};

// The test framework owns the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ShaderTestEnvironment);
}  // namespace

TestTexture* NewTestTexture(int dimension, int width, int height)
{
    auto* texture = static_cast<TestTexture*>(
        CreateObjectFromClassID(kTestTextureClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->SetDimension(dimension);
    texture->SetSize(width, height);
    return texture;
}

void ColorSpaceTest::TearDown()
{
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
}

void ColorSpaceTest::UseColorSpace(int32_t colorSpace)
{
    s_TestColorSpace = colorSpace;
    // The lambda captures nothing and reads the static variable at each call.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_TestColorSpace; };
}
