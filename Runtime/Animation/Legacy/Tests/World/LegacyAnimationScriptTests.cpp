// What scripts see of curves and of the legacy Animation component: keys
// sorted, read and evaluated; the errors of missing curves and out-of-range
// indices; the component's states by index and through its enumerator.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Legacy/Tests/World/LegacyAnimationTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Animation.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace
{
using ScriptingAPITests::ThrownWithMessage;
using Managed = TavixEngine::AnimationCurve;
using ManagedKey = TavixEngine::Keyframe;

ManagedKey Key(float time, float value)
{
    ManagedKey key;
    key.ctor(time, value);
    return key;
}

// With withKeys false the keys are ignored and the curve comes from the constructor without
// arguments. With it true, an empty vector still goes through the array constructor, as an array
// of length 0.
Managed* NewCurve(std::vector<ManagedKey> keys, bool withKeys = true)
{
    if (!withKeys)
        return New<Managed>();
    auto* array = System::ArrayOf<ManagedKey>::New(int32_t(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        array->Data()[i] = keys[i];
    return New<Managed>(array);
}

// Reduces the keys to their times, so that one vector comparison checks both their order and their
// number.
std::vector<float> Times(System::ArrayOf<ManagedKey>* keys)
{
    std::vector<float> times;
    for (int32_t i = 0; i < keys->get_Length(); ++i)
        times.push_back(keys->Data()[i].time);
    return times;
}

using LegacyScriptTest = LegacyAnimationTest;

TEST_F(LegacyScriptTest, ACurveMadeWithKeysOutOfOrderKeepsThemSorted)
{
    // The sorted curve holds (0, 0), (1, 5), (2, 20). The key passed first ends at index 2 and
    // keeps its value of 20, so whole keys move, not just their times.
    Managed* curve = NewCurve({Key(2, 20), Key(0, 0), Key(1, 5)});
    EXPECT_EQ(Times(curve->get_keys()), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(curve->get_length(), 3);
    EXPECT_EQ(curve->get_Item(2).value, 20.0f);
    EXPECT_EQ(curve->get_Item(1).inSlope, 0.0f);
    // m_Ptr leads to the engine's curve behind the managed object, which lets the test read wrap
    // modes and caches directly. They are read before the first Evaluate below, so the values are
    // those left by construction.
    const ::AnimationCurve& engine = *static_cast<::AnimationCurve*>(curve->m_Ptr);
    EXPECT_EQ(engine.GetPreInfinity(), kCurveWrapClamp);
    EXPECT_EQ(engine.GetPostInfinity(), kCurveWrapClamp);
    EXPECT_EQ(engine.GetCache().index, 0);
    EXPECT_EQ(engine.GetClampCache().time, std::numeric_limits<float>::infinity());
    // Flat keys: each value holds up to the next key's time; clamped outside.
    EXPECT_EQ(curve->Evaluate(1), 5.0f);
    // Time -3 lies before the first key and gives that key's 0; time 9 lies after the last key and
    // gives its 20.
    EXPECT_EQ(curve->Evaluate(-3), 0.0f);
    EXPECT_EQ(curve->Evaluate(9), 20.0f);
    // Each read is a new array.
    EXPECT_NE(curve->get_keys(), curve->get_keys());
}

TEST_F(LegacyScriptTest, CurveErrorsAreManagedExceptions)
{
    Managed* three = NewCurve({Key(0, 0), Key(1, 1), Key(2, 2)});
    Managed* empty = NewCurve({}, false);
    EXPECT_EQ(empty->get_length(), 0);
    EXPECT_EQ(empty->get_keys()->get_Length(), 0);
    Managed* freed = NewCurve({Key(0, 1)});
    TavixEngine::ValueWrapperInternalCalls::AnimationCurve_Cleanup(freed);
    // The managed object outlives the cleanup. Nulling its pointer by hand makes the calls below
    // meet null instead of the address it held before.
    freed->m_Ptr = nullptr;
    using Thrown = std::pair<std::string, std::string>;
    // Index 3 is one past the last of three keys. Together with -1 and index 0 of an empty curve,
    // this covers both ends of the range and the curve that has no valid index.
    EXPECT_EQ(ThrownWithMessage([&] { three->get_Item(3); }),
              (Thrown{"IndexOutOfRangeException", "GetKey"}));
    EXPECT_EQ(ThrownWithMessage([&] { three->get_Item(-1); }),
              (Thrown{"IndexOutOfRangeException", "GetKey"}));
    EXPECT_EQ(ThrownWithMessage([&] { empty->get_Item(0); }),
              (Thrown{"IndexOutOfRangeException", "GetKey"}));
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // four lambdas have four different types and the braced list has no common element type to
    // loop over.
    for (auto call : {+[](Managed* c) { c->Evaluate(0); }, +[](Managed* c) { c->get_length(); },
                      +[](Managed* c) { c->get_keys(); }, +[](Managed* c) { c->get_Item(0); }})
        EXPECT_EQ(ThrownWithMessage([&] { call(freed); }),
                  (Thrown{"NullReferenceException", "GetRef"}));
}

TEST_F(LegacyScriptTest, ScriptsReachTheStatesByIndexAndByEnumeration)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(tile, {&ConstantPositionClip("a", {0, 0, 0}),
                                               &ConstantPositionClip("b", {0, 0, 0}),
                                               &ConstantPositionClip("c", {0, 0, 0})});
    auto* managed = static_cast<TavixEngine::Animation*>(GetOrCreateScriptingObject(&animation));
    ASSERT_NE(managed, nullptr);
    // States are built by the first call.
    EXPECT_EQ(managed->GetStateCount(), 3);
    TavixEngine::AnimationState* second = managed->GetStateAtIndex(1);
    ASSERT_NE(second, nullptr);
    // The managed state points at the very state the component holds at that index, so identity is
    // compared, not equal contents. The native GetStateAt relies on the states already having been
    // built by GetStateCount above.
    EXPECT_EQ(second->m_Ptr, animation.GetStateAt(1));
    using Thrown = std::pair<std::string, std::string>;
    // With three states the valid indices are 0 to 2, so 3 and -1 are the nearest misses on either
    // side.
    for (int32_t index : {3, -1})
        EXPECT_EQ(ThrownWithMessage([&] { managed->GetStateAtIndex(index); }),
                  (Thrown{"TavixException", "Animation State out of bounds!"}));

    // The enumerator starts before the first state, so MoveNext has to succeed once before
    // get_Current is read. The loop collects three pointers, in index order.
    TavixEngine::Animation::Enumerator* states = managed->GetEnumerator();
    std::vector<void*> seen;
    while (states->MoveNext())
        seen.push_back(static_cast<TavixEngine::AnimationState*>(states->get_Current())->m_Ptr);
    EXPECT_EQ(seen, (std::vector<void*>{animation.GetStateAt(0), animation.GetStateAt(1),
                                        animation.GetStateAt(2)}));
    // The enumerator is exhausted here. After Reset it stands before the first state again, and a
    // single MoveNext lands on index 0.
    states->Reset();
    ASSERT_TRUE(states->MoveNext());
    EXPECT_EQ(static_cast<TavixEngine::AnimationState*>(states->get_Current())->m_Ptr,
              animation.GetStateAt(0));

    // Both MoveNext and get_Current need the component the enumerator came from, so clearing
    // m_Outer makes each throw. Just the exception type is compared, not its message.
    TavixEngine::Animation::Enumerator* orphan = managed->GetEnumerator();
    orphan->m_Outer = nullptr;
    EXPECT_EQ(ThrownWithMessage([&] { orphan->MoveNext(); }).first, "NullReferenceException");
    EXPECT_EQ(ThrownWithMessage([&] { orphan->get_Current(); }).first, "NullReferenceException");
}
}  // namespace
