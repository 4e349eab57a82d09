/*
 * Checks a generic stack through growth and at its empty edge, once with integers and once with
 * references. Counts and popped values show that items survive growth, and ThrownClass shows which
 * exception an empty stack raises.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/GenericStack.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace StackTests
{
using ClassLibraryTests::ThrownClass;
using System::String;
using IntStack = System::Collections::Generic::Stack<int32_t>;

// Pushes past the first array (16) and two doublings keep every item, last out first.
TEST(GenericStack, GrowingKeepsEveryItemAndPopsThemLastInFirstOut)
{
    auto* stack = New<IntStack>();
    // 16 doubled twice is 64, so 70 items need room beyond that as well.
    constexpr int32_t kCount = 70;
    for (int32_t i = 0; i < kCount; ++i)
    {
        // The value is three times the index, so an index returned in place of an item shows from
        // the second push on.
        stack->Push(i * 3);
        ASSERT_EQ(stack->Peek(), i * 3);
    }
    EXPECT_EQ(stack->get_Count(), kCount);
    for (int32_t i = kCount - 1; i >= 0; --i)
        ASSERT_EQ(stack->Pop(), i * 3) << i;
    EXPECT_EQ(stack->get_Count(), 0);
}

TEST(GenericStack, AnEmptyStackRefusesPopAndPeekAndTakesItemsAgain)
{
    auto* stack = New<System::Collections::Generic::Stack<String*>>();
    const ScriptingClass* invalid = System::InvalidOperationException::GetScriptingClassStatic();
    EXPECT_EQ(ThrownClass([&] { stack->Pop(); }), invalid);
    EXPECT_EQ(ThrownClass([&] { stack->Peek(); }), invalid);
    String* a = String::New("a");
    stack->Push(a);
    // A null item counts: popping it gives null, whereas popping an empty stack throws.
    stack->Push(nullptr);
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->Pop(), a);
    EXPECT_EQ(ThrownClass([&] { stack->Pop(); }), invalid);
}
}  // namespace StackTests
