// Script components hear the 2D collision messages with a managed Collision2D
// seen from their own side: the other side's body and collider, the contact
// points with the normal towards the receiver, the receiver's velocity minus
// the other's, and the contact's enabled flag; objects they destroy go later.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Collision2D.h"

namespace collision2dscripting
{
// What one message told a script, as plain values.
struct Heard
{
    std::string line;  // "<receiver> <message> <other collider's game object>"
    const Object* otherBody;
    const Object* otherCollider;
    Vector2f relativeVelocity;
    bool enabled;
    struct Point
    {
        Vector2f point;
        Vector2f normal;
        const Object* other;
        const Object* self;
    };
    std::vector<Point> points;
};
std::vector<Heard> g_Heard;
// Destroyed at once, or later, from inside the next Enter, when set.
GameObject* g_DestroyOnEnter = nullptr;
GameObject* g_DestroyLaterOnEnter = nullptr;

const Object* EngineOf(System::Object* managed)
{
    return managed != nullptr ? ScriptingObjectGetEnginePtr(managed) : nullptr;
}

#define COLLISION_RECORDER2_D_MEMBERS(X) X(Methods, OnCollisionEnter2D, OnCollisionStay2D)

class CollisionRecorder2D : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CollisionRecorder2D, TavixEngine::MonoBehaviour)

    void OnCollisionEnter2D(TavixEngine::Collision2D* collision)
    {
        Record("OnCollisionEnter2D", collision);
        if (GameObject* doomed = g_DestroyOnEnter)
        {
            g_DestroyOnEnter = nullptr;
            TavixEngine::Object::DestroyImmediate(
                static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(doomed)));
        }
        if (GameObject* doomed = g_DestroyLaterOnEnter)
        {
            g_DestroyLaterOnEnter = nullptr;
            TavixEngine::Object::Destroy(
                static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(doomed)));
        }
    }
    void OnCollisionStay2D(TavixEngine::Collision2D* collision)
    {
        Record("OnCollisionStay2D", collision);
    }

private:
    void Record(const char* message, TavixEngine::Collision2D* collision)
    {
        Heard heard{};
        const ::Object* other = EngineOf(collision->m_Collider);
        heard.line = std::string(EngineOf(this)->GetName()) + " " + message + " " +
                     (other != nullptr ? other->GetName() : "(none)");
        heard.otherBody = EngineOf(collision->m_Rigidbody);
        heard.otherCollider = other;
        heard.relativeVelocity =
            Vector2f(collision->m_RelativeVelocity.x, collision->m_RelativeVelocity.y);
        heard.enabled = collision->m_Enabled;
        for (const TavixEngine::ContactPoint2D& point : *collision->m_Contacts)
            heard.points.push_back({Vector2f(point.m_Point.x, point.m_Point.y),
                                    Vector2f(point.m_Normal.x, point.m_Normal.y),
                                    EngineOf(point.m_OtherCollider), EngineOf(point.m_Collider)});
        g_Heard.push_back(heard);
    }

    TAVIX_MANAGED_MEMBERS(COLLISION_RECORDER2_D_MEMBERS)
};

class Collision2DScriptingTest : public Physics2DScene
{
protected:
    void SetUp() override { g_Heard.clear(); }
    void TearDown() override { g_Heard.clear(); }

    // A named game object with a recording script component.
    GameObject& NewHeard(const char* name, const Vector3f& position)
    {
        GameObject& gameObject = NewGameObject(position);
        gameObject.SetName(name);
        EngineString error;
        m_Scripts.push_back(static_cast<MonoBehaviour*>(AddComponentWithoutChecks(
            gameObject, ClassID(MonoBehaviour), CollisionRecorder2D::GetScriptingClassStatic(),
            nullptr, &error)));
        EXPECT_TRUE(error.empty()) << error;
        return gameObject;
    }
    template <class T>
    static T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
    }
    // The ground, a static box 10 wide whose top is at y = 0, and a unit box
    // falling onto it at 1 unit a second, already 0.05 deep.
    void NewGroundAndFallingBox()
    {
        GameObject& ground = NewHeard("Ground", Vector3f(0, -0.5f, 0));
        m_Ground = &Add<BoxCollider2D>(ground);
        m_Ground->SetSize(Vector2f(10, 1));
        GameObject& box = NewHeard("Box", Vector3f(0, 0.45f, 0));
        m_Body = &AddBody(box);
        m_Body->SetGravityScale(0.0f);
        m_Body->GetBody()->SetLinearVelocity(b2Vec2(0, -1));
        m_Box = &Add<BoxCollider2D>(box);
    }
    static const Heard* Find(const std::string& line)
    {
        for (const Heard& heard : g_Heard)
            if (heard.line == line)
                return &heard;
        return nullptr;
    }

    std::vector<MonoBehaviour*> m_Scripts;
    BoxCollider2D* m_Ground = nullptr;
    BoxCollider2D* m_Box = nullptr;
    Rigidbody2D* m_Body = nullptr;
};

TEST_F(Collision2DScriptingTest, EachSideSeesTheOtherSideAndOppositeNormalsAndVelocities)
{
    NewGroundAndFallingBox();
    GetPhysics2DManager()->FixedStep();
    const Heard* onBox = Find("Box OnCollisionEnter2D Ground");
    const Heard* onGround = Find("Ground OnCollisionEnter2D Box");
    ASSERT_NE(onBox, nullptr);
    ASSERT_NE(onGround, nullptr);
    EXPECT_EQ(g_Heard.size(), 2u);

    EXPECT_EQ(onBox->otherCollider, m_Ground);
    EXPECT_EQ(onBox->otherBody, nullptr);  // the ground has no rigid body
    EXPECT_EQ(onGround->otherCollider, m_Box);
    EXPECT_EQ(onGround->otherBody, m_Body);
    EXPECT_TRUE(onBox->enabled);
    EXPECT_TRUE(onGround->enabled);

    // The box falls at 1: it moves at -1 against the ground, the ground at +1 against it.
    EXPECT_NEAR(onBox->relativeVelocity.y, -1.0f, 1e-4f);
    EXPECT_NEAR(onGround->relativeVelocity.y, 1.0f, 1e-4f);
    EXPECT_NEAR(onBox->relativeVelocity.x, 0.0f, 1e-4f);

    // Two points along the box's bottom edge, normals from the other side towards the receiver.
    ASSERT_EQ(onBox->points.size(), 2u);
    ASSERT_EQ(onGround->points.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(onBox->points[i].normal.y, 1.0f, 1e-5f);
        EXPECT_NEAR(onGround->points[i].normal.y, -1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(onBox->points[i].point.x), 0.5f, 1e-3f);
        EXPECT_NEAR(onBox->points[i].point.y, onGround->points[i].point.y, 1e-6f);
        EXPECT_EQ(onBox->points[i].self, m_Box);
        EXPECT_EQ(onBox->points[i].other, m_Ground);
        EXPECT_EQ(onGround->points[i].self, m_Ground);
        EXPECT_EQ(onGround->points[i].other, m_Box);
    }
}

TEST_F(Collision2DScriptingTest, DisabledScriptComponentsStillHearThem)
{
    NewGroundAndFallingBox();
    for (MonoBehaviour* script : m_Scripts)
        script->SetEnabled(false);
    GetPhysics2DManager()->FixedStep();
    GetPhysics2DManager()->FixedStep();
    EXPECT_NE(Find("Box OnCollisionEnter2D Ground"), nullptr);
    EXPECT_NE(Find("Ground OnCollisionStay2D Box"), nullptr);
}

// Handlers run with immediate destruction refused: the other game object
// survives the step, and so does every record the other sends read.
TEST_F(Collision2DScriptingTest, AHandlerCannotDestroyAnObjectImmediately)
{
    NewGroundAndFallingBox();
    GameObject& box = m_Box->GetGameObject();
    g_DestroyOnEnter = &box;
    const int boxID = box.GetInstanceID();
    TestLog::ExpectError("Destroying GameObjects immediately is not permitted during physics "
                         "trigger/contact, animation event callbacks or OnValidate. You must use "
                         "Destroy instead.");
    GetPhysics2DManager()->FixedStep();
    EXPECT_EQ(g_DestroyOnEnter, nullptr);
    EXPECT_EQ(Object::IDToPointer(boxID), &box);
    EXPECT_EQ(g_Heard.size(), 2u);
}
// Destroy from a handler: the object's behaviours (its collider among them)
// stop at once, every send of the report still goes out, and the object goes
// when the delayed calls run.
TEST_F(Collision2DScriptingTest, AHandlersDestroyWaitsForTheDelayedCalls)
{
    ScopedManager<DelayedCallManager> delayed(kDelayedCallManagerSlot);
    NewGroundAndFallingBox();
    GameObject& box = m_Box->GetGameObject();
    const int boxID = box.GetInstanceID();
    g_DestroyLaterOnEnter = &box;
    GetPhysics2DManager()->FixedStep();
    EXPECT_EQ(g_DestroyLaterOnEnter, nullptr);
    EXPECT_EQ(g_Heard.size(), 2u);
    EXPECT_EQ(Object::IDToPointer(boxID), &box);
    EXPECT_FALSE(m_Box->GetEnabled());
    GetPhysics2DManager()->FixedStep();
    EXPECT_EQ(g_Heard.size(), 2u);
    delayed->Update(kDelayedCallFixedStep | kDelayedCallUpdate);
    EXPECT_EQ(Object::IDToPointer(boxID), nullptr);
    m_Roots.pop_back();
}
}  // namespace collision2dscripting

TAVIX_MANAGED_CLASS_REGISTRATION(collision2dscripting::CollisionRecorder2D,
                                 "Assembly-Physics2DTests", "Physics2DTests", "CollisionRecorder2D",
                                 COLLISION_RECORDER2_D_MEMBERS);
