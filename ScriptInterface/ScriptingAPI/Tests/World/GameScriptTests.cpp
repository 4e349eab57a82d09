// A game script written as a managed class runs in the frame loop: it moves its
// transform in Update and climbs in a coroutine started in Start.

#include <gtest/gtest.h>

#include "Foundation/Math/Quaternion.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Transform.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace GameScripts
{
using TavixEngine::Vector3;

#define CLIMB_MEMBERS(X)                                                                           \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TavixEngine::Transform*, owner, kScriptingFieldPrivate)                               \
    X(Field, int32_t, height, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, climbed, kScriptingFieldPrivate)                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Raises its owner by one each step, yielding null between steps, until it
// has climbed the given height.
class Climb : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(Climb, System::Object)

    void ctor(TavixEngine::Transform* owner_, int32_t height_)
    {
        owner = owner_;
        height = height_;
    }
    bool MoveNext() override
    {
        if (climbed == height)
            return false;
        owner->Translate(Vector3{0.0f, 1.0f, 0.0f}, TavixEngine::Space::World);
        ++climbed;
        return true;
    }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    TAVIX_MANAGED_MEMBERS(CLIMB_MEMBERS)
};

#define WALKER_MEMBERS(X) X(Methods, Start, Update)

// Walks one unit along its own x axis each frame.
class Walker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Walker, TavixEngine::MonoBehaviour)

    void Start() { StartCoroutine(New<Climb>(get_transform(), 3)); }
    void Update() { get_transform()->Translate(Vector3{1.0f, 0.0f, 0.0f}); }

    TAVIX_MANAGED_MEMBERS(WALKER_MEMBERS)
};
}  // namespace GameScripts

TAVIX_MANAGED_CLASS_REGISTRATION(GameScripts::Climb, "Assembly-Game", "Game", "Climb",
                                 CLIMB_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(GameScripts::Walker, "Assembly-Game", "Game", "Walker",
                                 WALKER_MEMBERS);

namespace
{
TEST_F(ScriptComponentTest, AGameScriptMovesItsTransformForFiveFrames)
{
    GameObject& gameObject = NewGameObject("Walker");
    gameObject.GetTransform()->SetLocalRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    AddScript(gameObject, "Walker");

    // Its own x axis is the world's -z after a quarter turn about y; the climb
    // takes the first step in Start and one step in each of the next two frames.
    struct Expected
    {
        float x, y, z;
    };
    const Expected frames[] = {
        {0, 1, -1}, {0, 2, -2}, {0, 3, -3}, {0, 3, -4}, {0, 3, -5},
    };
    for (const Expected& e : frames)
    {
        Frame();
        SCOPED_TRACE(testing::Message() << "frame " << (&e - frames + 1));
        Vector3f position = gameObject.GetTransform()->GetPosition();
        EXPECT_NEAR(position.x, e.x, 1e-5f);
        EXPECT_NEAR(position.y, e.y, 1e-5f);
        EXPECT_NEAR(position.z, e.z, 1e-5f);
    }
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}
}  // namespace
