// GL.PushMatrix and GL.PopMatrix on a recording device: a pop restores exactly
// the pushed matrices, and a pop with nothing pushed reports each stack and
// sets the device from the bottom slots.

#include <gtest/gtest.h>

#include <array>

#include "Foundation/Math/Vector3.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/GL.h"

namespace
{
// Marks a matrix with one number, which can be read back as the x of its position; an identity
// reads as 0.
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return matrix;
}

// Runs the calls against a recording device of its own. The current device and the three matrix
// stacks are global, so each test starts with reset stacks and leaves them reset for whatever runs
// next.
class GLMatrixCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        for (MatrixStack* stack : Stacks())
            stack->ResetToIdentity();
    }
    void TearDown() override
    {
        for (MatrixStack* stack : Stacks())
            stack->ResetToIdentity();
        // The recording device is destroyed with the fixture, so the global pointer has to go back
        // to the earlier device before that.
        SetGfxDevice(m_Previous);
    }
    static std::array<MatrixStack*, 3> Stacks()
    {
        return {&GetViewMatrixStack(), &GetWorldMatrixStack(), &GetProjectionMatrixStack()};
    }
    void SetDeviceMatrices(float view, float world, float projection)
    {
        // The tests give the three matrices different numbers, so a pop that mixed up the stacks
        // would show.
        m_Device.SetViewMatrix(Translation(view));
        m_Device.SetWorldMatrix(Translation(world));
        m_Device.SetProjectionMatrix(Translation(projection));
    }
    void ExpectDeviceMatrices(float view, float world, float projection)
    {
        EXPECT_EQ(m_Device.GetViewMatrix().GetPosition().x, view);
        EXPECT_EQ(m_Device.GetWorldMatrix().GetPosition().x, world);
        EXPECT_EQ(m_Device.GetProjectionMatrix().GetPosition().x, projection);
    }

    RecordingGfxDevice m_Device;

private:
    GfxDevice* m_Previous = nullptr;
};

TEST_F(GLMatrixCalls, APopRestoresExactlyThePushedMatrices)
{
    using namespace TavixEngine::GLInternalCalls;
    SetDeviceMatrices(1.0f, 2.0f, 3.0f);
    PushMatrix();
    SetDeviceMatrices(4.0f, 5.0f, 6.0f);
    PushMatrix();
    // These matrices are never pushed, so the first pop discards them and brings back 4, 5, 6; the
    // second pop brings back 1, 2, 3.
    SetDeviceMatrices(7.0f, 8.0f, 9.0f);
    PopMatrix();
    ExpectDeviceMatrices(4.0f, 5.0f, 6.0f);
    PopMatrix();
    ExpectDeviceMatrices(1.0f, 2.0f, 3.0f);
}

TEST_F(GLMatrixCalls, APopWithNothingPushedReportsEachStackAndSetsTheBottomSlots)
{
    using namespace TavixEngine::GLInternalCalls;
    SetDeviceMatrices(4.0f, 5.0f, 6.0f);
    // The expected errors are announced before the call that logs them, one for each of the three
    // stacks.
    for (int i = 0; i < 3; ++i)
        TestLog::ExpectError("Matrix stack empty");
    PopMatrix();
    ExpectDeviceMatrices(0.0f, 0.0f, 0.0f);  // the identities
    // The positions above would also be 0 for a matrix that scales or rotates, so the view matrix
    // is checked as a whole.
    EXPECT_TRUE(m_Device.GetViewMatrix().IsIdentity());

    // After the first outermost push, the bottom slots hold its matrices.
    SetDeviceMatrices(1.0f, 2.0f, 3.0f);
    PushMatrix();
    PopMatrix();
    SetDeviceMatrices(7.0f, 8.0f, 9.0f);
    for (int i = 0; i < 3; ++i)
        TestLog::ExpectError("Matrix stack empty");
    // The earlier pop moved the stacks down but left 1, 2, 3 in the bottom slots, so this one
    // brings those back and not the identities.
    PopMatrix();
    ExpectDeviceMatrices(1.0f, 2.0f, 3.0f);
}

TEST_F(GLMatrixCalls, TheSixteenthNestedPushIsRefusedOnEveryStack)
{
    using namespace TavixEngine::GLInternalCalls;
    // The bottom slot counts towards the depth, so a reset stack has depth 1 and 15 pushes fill
    // all 16 places.
    for (int i = 0; i < 15; ++i)
        PushMatrix();
    for (int i = 0; i < 3; ++i)
        TestLog::ExpectError("Matrix stack full depth reached");
    PushMatrix();
    // A refused push must leave the depth at 16 on each stack, so that the three stay level and
    // later pops still match their pushes.
    for (MatrixStack* stack : Stacks())
        EXPECT_EQ(stack->GetDepth(), 16);
}
}  // namespace
