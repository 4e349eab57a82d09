#pragma once
// What the legacy Animation component tests share: game objects made and
// destroyed around each test, legacy clips with transform curves, and the
// time manager at time 0.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"

// A vector key with the same in and out slope.
struct VecKey
{
    float time;
    Vector3f value;
    Vector3f slope{0, 0, 0};
};

class LegacyAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& NewGameObject(const char* name, GameObject* parent = nullptr,
                              bool withTransform = true);
    // An Animation on the game object playing the clips (the first is the
    // default clip unless given); nothing is loaded or played yet.
    Animation& AddAnimation(GameObject& gameObject, std::initializer_list<AnimationClip*> clips,
                            AnimationClip* defaultClip = nullptr);
    // A legacy clip (or not) named name; curves are added before Loaded.
    AnimationClip& NewClip(const char* name, bool legacy = true);
    static void AddPosition(AnimationClip& clip, const char* path,
                            std::initializer_list<VecKey> keys);
    static void AddRotation(AnimationClip& clip, const char* path,
                            std::initializer_list<std::pair<float, Quaternionf>> keys);
    // A position held at value over [0, 1].
    AnimationClip& ConstantPositionClip(const char* name, Vector3f value, const char* path = "");
    static void Loaded(AnimationClip& clip) { clip.OnAfterLoad(kDefaultAwakeFromLoad); }
    // The state of the clip, enabled with the weight.
    static AnimationState& Enable(Animation& animation, int index, float weight, int layer = 0);

    static Transform& T(GameObject& gameObject) { return *gameObject.GetTransform(); }
    static const Vector3f& Position(GameObject& gameObject)
    {
        return T(gameObject).GetLocalPosition();
    }

    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    std::vector<int> m_Objects;  // destroyed in reverse
};

// Within 1e-5 per component.
inline ::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= 1e-5f))
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                   << expected.x << ", " << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}
