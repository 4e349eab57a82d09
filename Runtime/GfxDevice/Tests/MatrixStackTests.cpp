// The immediate-mode matrix stacks: fifteen saved matrices at most, a pop at
// the bottom refused, and a pop giving back what the push stored.

#include <gtest/gtest.h>

#include "Foundation/Math/Vector3.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return matrix;
}

// Nothing is reset here, so the test also fails if an earlier one in the same process leaves a
// matrix on these shared stacks.
TEST(MatrixStack, TheProcessStacksStartAsTheIdentityAlone)
{
    for (MatrixStack* stack :
         {&GetViewMatrixStack(), &GetWorldMatrixStack(), &GetProjectionMatrixStack()})
    {
        EXPECT_EQ(stack->GetDepth(), 1);
        EXPECT_TRUE(stack->GetTop().IsIdentity());
    }
}

TEST(MatrixStack, FifteenPushesFitAndTheSixteenthIsRefused)
{
    MatrixStack stack;
    stack.ResetToIdentity();
    // The depth counts the current matrix too, so it starts at 1 and fifteen pushes bring it to
    // 16.
    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(float(i)));
    EXPECT_EQ(stack.GetDepth(), 16);
    TestLog::ExpectError("Matrix stack full depth reached");
    stack.Push(Translation(99.0f));
    EXPECT_EQ(stack.GetDepth(), 16);
    stack.Pop();
    // The refused push must not have overwritten anything: the pop gives 15, not 99.
    EXPECT_EQ(stack.GetTop().GetPosition(), Vector3f(15.0f, 0.0f, 0.0f));
}

TEST(MatrixStack, APopGivesBackWhatThePushStoredAndTheBottomStays)
{
    MatrixStack stack;
    stack.ResetToIdentity();
    TestLog::ExpectError("Matrix stack empty");
    stack.Pop();
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(stack.GetTop().IsIdentity());

    stack.Push(Translation(1.0f));
    stack.Push(Translation(2.0f));
    stack.Pop();
    // Push saves its argument, so the pop that undoes Push(2) gives 2 and not the 1 pushed before
    // it. The next pop gives 1.
    EXPECT_EQ(stack.GetTop().GetPosition(), Vector3f(2.0f, 0.0f, 0.0f));
    stack.Pop();
    EXPECT_EQ(stack.GetTop().GetPosition(), Vector3f(1.0f, 0.0f, 0.0f));
    TestLog::ExpectError("Matrix stack empty");
    stack.Pop();
    // The first push replaced the identity at the bottom, so 1 remains there, and the refused pop
    // leaves it alone.
    EXPECT_EQ(stack.GetTop().GetPosition(), Vector3f(1.0f, 0.0f, 0.0f));
}
}  // namespace
