// Legacy sampling and blending: values at exact times per wrap mode, the
// layered weights, rotations, the general path beyond 32 states, additive
// states, rebinding after a target goes and the order of states.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Legacy/Tests/World/LegacyAnimationTestSupport.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

namespace
{
using LegacySamplingTest = LegacyAnimationTest;

// Each case builds its own clip, object and component, so no time or pose carries over from the
// case before.
TEST_F(LegacySamplingTest, APositionCurveIsSampledAtTheWrappedTime)
{
    struct Case
    {
        int32_t wrapMode;
        double time;
        Vector3f expected;
    };
    // The curve rises with slope 2 from 0 to 2 over one second, so x is twice the sampled time. At
    // 1.25 the clamped mode holds the last key, giving 2, while the loop wraps to 0.25 and gives
    // 0.5.
    const Case cases[] = {
        {kWrapModeClampForever, 0.25, {0.5f, 0, 0}},
        {kWrapModeClampForever, 1.25, {2, 0, 0}},
        {kWrapModeLoop, 0.25, {0.5f, 0, 0}},
        {kWrapModeLoop, 1.25, {0.5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        AnimationClip& clip = NewClip("slide");
        AddPosition(clip, "", {{0, {0, 0, 0}, {2, 0, 0}}, {1, {2, 0, 0}, {2, 0, 0}}});
        Loaded(clip);
        GameObject& tile = NewGameObject("tile");
        Animation& animation = AddAnimation(tile, {&clip});
        animation.SetWrapMode(c.wrapMode);
        animation.BuildAnimationStates();
        animation.Play(*animation.GetStateAt(0), kPlayModeStopAll);
        animation.UpdateAnimation(c.time);
        EXPECT_TRUE(Near(Position(tile), c.expected)) << c.wrapMode << " at " << c.time;
    }
}

TEST_F(LegacySamplingTest, WeightsAreUsedWithinALayerAndLowerLayersShareTheRest)
{
    struct Case
    {
        const char* what;
        float weightA, weightB;
        int layerA;
        bool useB;
        Vector3f expected;  // A writes (1, 0, 0), B (0, 1, 0)
    };
    // A lone state or layer is scaled to a full share, so 0.25 acts as 1 and 0.3 with 0.3 becomes
    // half and half. A layer with another below it keeps its own weight: A takes 0.6 on layer 1,
    // and B gets 1.0 of the 0.4 left over.
    const Case cases[] = {
        {"single state counts fully", 0.25f, 0, 0, false, {1, 0, 0}},
        {"equal weights of one layer", 0.3f, 0.3f, 0, true, {0.5f, 0.5f, 0}},
        {"one layer above 1 is scaled", 0.6f, 0.8f, 0, true, {0.6f / 1.4f, 0.8f / 1.4f, 0}},
        {"higher layer first", 0.6f, 1.0f, 1, true, {0.6f, 0.4f, 0}},
    };
    for (const Case& c : cases)
    {
        GameObject& tile = NewGameObject("tile");
        Animation& animation = AddAnimation(
            tile, {&ConstantPositionClip("a", {1, 0, 0}), &ConstantPositionClip("b", {0, 1, 0})});
        animation.SetWrapMode(kWrapModeLoop);
        Enable(animation, 0, c.weightA, c.layerA);
        if (c.useB)
            Enable(animation, 1, c.weightB);
        animation.UpdateAnimation(0);
        EXPECT_TRUE(Near(Position(tile), c.expected)) << c.what;
    }
}

// Both clips hold a constant key, so the sampled time has no influence and only the blend is
// tested.
TEST_F(LegacySamplingTest, RotationsOnOppositeHemispheresBlendTheShortWay)
{
    // These are the sine and cosine of the half angle, so 0.1745 radians stands for a turn of
    // about 20 degrees around z.
    const float s = std::sin(0.1745f), w = std::cos(0.1745f);
    AnimationClip& plus = NewClip("plus");
    AddRotation(plus, "", {{0, {0, 0, s, w}}, {1, {0, 0, s, w}}});
    Loaded(plus);
    // The opposite turn, stored with a negative w.
    AnimationClip& minus = NewClip("minus");
    // (0, 0, s, -w) is the same rotation as (0, 0, -s, w), but its dot product with the first
    // clip's key is negative, about -0.94. Summed without flipping a sign, w would cancel and
    // leave (0, 0, s, 0), a half turn. With the flip, z cancels and the identity remains.
    AddRotation(minus, "", {{0, {0, 0, s, -w}}, {1, {0, 0, s, -w}}});
    Loaded(minus);
    GameObject& gem = NewGameObject("gem");
    Animation& animation = AddAnimation(gem, {&plus, &minus});
    animation.SetWrapMode(kWrapModeLoop);
    Enable(animation, 0, 0.5f);
    Enable(animation, 1, 0.5f);
    animation.UpdateAnimation(0);
    const Quaternionf q = T(gem).GetLocalRotation();
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
    EXPECT_NEAR(q.z, 0, 1e-6f);
    // The sign of w is left open because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(q.w), 1, 1e-6f);
}

TEST_F(LegacySamplingTest, MoreThan32ContributingStatesTakeTheGeneralPath)
{
    // 32 and 33 sit on either side of the limit, and both must blend to the same kind of result.
    for (int count : {32, 33})
    {
        GameObject& tile = NewGameObject("tile");
        Animation& animation = AddAnimation(tile, {});
        dynamic_array<PPtr<AnimationClip>> clips(kMemAnimation);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            clips.push_back(PPtr<AnimationClip>(&ConstantPositionClip(
                ("clip" + std::to_string(100 + i)).c_str(), {float(i), 0, 0})));
        animation.SetClips(clips);
        animation.SetWrapMode(kWrapModeLoop);
        // The weights add up to just 0.32 or 0.33, so the mean comes out right only if they are
        // scaled up to a full share: 15.5 for 32 states and 16 for 33.
        for (int i = 0; i < count; ++i)
            Enable(animation, i, 0.01f);
        animation.UpdateAnimation(0);
        // Equal weights: the mean of 0 .. count - 1.
        EXPECT_NEAR(Position(tile).x, (count - 1) / 2.0f, 1e-4f) << count;
        // The active state count tells the two paths apart, as it stays 0 when the general path
        // did the blending.
        EXPECT_EQ(animation.GetActiveStateCount(), count == 32 ? 32 : 0);
    }
}

TEST_F(LegacySamplingTest, AdditiveStatesAddTheirDeltaFromTheFirstKey)
{
    AnimationClip& base = ConstantPositionClip("base", {1, 0, 0});
    AnimationClip& push = NewClip("push");
    AddPosition(push, "", {{0, {0, 0, 0}, {4, 0, 0}}, {1, {4, 0, 0}, {4, 0, 0}}});
    // The tilt is the same at both keys, so its delta from the first key is the identity and must
    // leave the object's own rotation alone. Applied as an absolute rotation on top, it would turn
    // x into 0.48 and w into 0.64.
    const Quaternionf tilt(0, 0.6f, 0, 0.8f);
    AddRotation(push, "", {{0, tilt}, {1, tilt}});
    Loaded(push);
    GameObject& tile = NewGameObject("tile");
    T(tile).SetLocalRotation(Quaternionf(0.6f, 0, 0, 0.8f));
    Animation& animation = AddAnimation(tile, {&base, &push});
    animation.SetWrapMode(kWrapModeLoop);
    Enable(animation, 0, 1.0f);
    AnimationState& additive = Enable(animation, 1, 2.0f);
    additive.SetBlendMode(kAnimationBlendModeAdditive);
    // Halfway along the push curve the value is 2, and the first key is 0, so the delta is (2, 0,
    // 0).
    additive.SetTime(0.5);
    animation.UpdateAnimation(0);
    // Weight clamped to 1: the delta (2, 0, 0) once over the blended (1, 0, 0).
    EXPECT_TRUE(Near(Position(tile), Vector3f(3, 0, 0)));
    const Quaternionf q = T(tile).GetLocalRotation();
    EXPECT_NEAR(q.x, 0.6f, 1e-6f);
    EXPECT_NEAR(q.w, 0.8f, 1e-6f);
}

TEST_F(LegacySamplingTest, ADestroyedTargetMakesTheNextPassBindAgain)
{
    GameObject& root = NewGameObject("root");
    GameObject* arm = &NewGameObject("arm", &root);
    Animation& animation = AddAnimation(root, {&ConstantPositionClip("reach", {0, 3, 0}, "arm")});
    animation.SetWrapMode(kWrapModeLoop);
    Enable(animation, 0, 1.0f);
    animation.UpdateAnimation(0);
    EXPECT_TRUE(Near(Position(*arm), Vector3f(0, 3, 0)));
    // This is an ASSERT because element 0 of the bound curves is read further down.
    ASSERT_EQ(animation.GetBoundCurves().size(), 1u);

    DestroyObjectImmediate(arm);
    // The new object has the same name and parent, so the clip's path "arm" resolves to it once
    // binding runs again.
    arm = &NewGameObject("arm", &root);
    animation.UpdateAnimation(0.1);
    EXPECT_TRUE(Near(Position(*arm), Vector3f(0, 3, 0)));
    // The binding itself has to point at the new transform, not just produce the right position.
    EXPECT_EQ(animation.GetBoundCurves()[0].target, arm->GetTransform());
}

TEST_F(LegacySamplingTest, AGameObjectWithoutTransformBindsNothing)
{
    // The last argument leaves the transform out, so even the clip's empty path has nothing to
    // bind to.
    GameObject& bare = NewGameObject("bare", nullptr, false);
    Animation& animation = AddAnimation(bare, {&ConstantPositionClip("slide", {1, 0, 0})});
    Enable(animation, 0, 1.0f);
    animation.UpdateAnimation(0.5);
    EXPECT_TRUE(animation.GetBoundCurves().empty());
    // A bind pass that finds no target still counts as done; with the flag left set, every update
    // would bind again.
    EXPECT_EQ(animation.GetDirtyFlags() & AnimationState::kRebindDirty, 0u);
}

TEST_F(LegacySamplingTest, StatesAreOrderedByLayerThenNameDescending)
{
    GameObject& tile = NewGameObject("tile");
    Animation& animation = AddAnimation(
        tile, {&ConstantPositionClip("ab", {0, 0, 0}), &ConstantPositionClip("abc", {0, 0, 0}),
               &ConstantPositionClip("b", {0, 0, 0}), &ConstantPositionClip("a", {0, 0, 0})});
    animation.BuildAnimationStates();
    // Before sorting, the states stand in the order of the clips, so index 3 is "a". The index no
    // longer holds after SortStates.
    animation.GetStateAt(3)->SetLayer(1);  // "a"
    animation.SortStates();
    std::vector<std::string> order;
    for (AnimationState* state : animation.GetStates())
        order.push_back(state->GetName().c_str());
    // "a" leads through its higher layer although its name sorts last. On layer 0 the names run
    // downwards, and "abc" precedes "ab" because a prefix counts as the smaller name.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "abc", "ab"}));
}

TEST_F(LegacySamplingTest, AFieldCurveOnATransformKeyIsNotReadAsAVectorCurve)
{
    // A float curve keyed exactly like the position curve.
    AnimationClip& clip = NewClip("odd");
    FloatCurve odd;
    odd.attribute = "m_LocalPosition";
    odd.classID = ClassID(Transform);
    // A constant 7 would show up in the position at any sampled time if the curve were taken for a
    // vector curve.
    odd.curve.AddKey(Keyframe(0, 7));
    odd.curve.AddKey(Keyframe(1, 7));
    clip.GetFloatCurves().push_back(odd);
    Loaded(clip);
    GameObject& tile = NewGameObject("tile");
    // The start position differs on each axis, so overwriting even one component is noticed.
    T(tile).SetLocalPosition(Vector3f(1, 2, 3));
    Animation& animation = AddAnimation(tile, {&clip});
    Enable(animation, 0, 1.0f);
    animation.UpdateAnimation(0.5);
    EXPECT_TRUE(Near(Position(tile), Vector3f(1, 2, 3)));
}
}  // namespace
