// The script collision made from a native collision record; here because it
// needs engine objects (the colliders) beside the script runtime.

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptInterface/ScriptingAPI/Collision.h"

namespace
{
// Converts one native record twice, changing only its flipped flag, so every difference between
// the two results comes from the side that receives the message.
TEST(ScriptCollision, TheSideOfTheMessageDecidesVelocityNormalsAndColliders)
{
    GameObject& first = CreateGameObjectWithComponents("First collider", nullptr, 0);
    GameObject& second = CreateGameObjectWithComponents("Second collider", nullptr, 0);
    // The second contact has no second collider, which must show up as instance ID 0 on whichever
    // side it falls.
    const NativeContact contacts[] = {
        {&first, &second, Vector3f(1, 2, 3), Vector3f(0, 1, 0)},
        {&first, nullptr, Vector3f(4, 5, 6), Vector3f(0.5f, 0, -0.5f)},
    };
    NativeCollision native{false,    nullptr, nullptr, nullptr, nullptr, Vector3f(1, -2, 3),
                           contacts, 2};

    struct Case
    {
        bool flipped;
        float velocitySign;
        float normalSign;
        int thisID[2];
        int otherID[2];
    };
    const int a = first.GetInstanceID();
    const int b = second.GetInstanceID();
    // Unflipped, the velocity (1, -2, 3) is negated, giving x = -1 and y = 2, and normals stay as
    // they are. Flipped, the velocity is kept, the second normal's x of 0.5 becomes -0.5, and the
    // two ID columns swap.
    const Case cases[] = {
        {false, -1.0f, 1.0f, {a, a}, {b, 0}},
        {true, 1.0f, -1.0f, {b, 0}, {a, a}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flipped);
        native.flipped = c.flipped;
        TavixEngine::Collision* collision = CreateScriptCollision(native);
        EXPECT_EQ(collision->m_RelativeVelocity.x, c.velocitySign * 1.0f);
        EXPECT_EQ(collision->m_RelativeVelocity.y, c.velocitySign * -2.0f);
        EXPECT_EQ(collision->m_Rigidbody, nullptr);
        EXPECT_EQ(collision->m_Collider, nullptr);
        // Fatal on purpose: the loop below indexes both contacts.
        ASSERT_EQ(collision->m_Contacts->get_Length(), 2);
        for (int i = 0; i < 2; ++i)
        {
            const TavixEngine::ContactPoint& point = (*collision->m_Contacts)[i];
            EXPECT_EQ(point.m_Point.x, contacts[i].point.x);
            EXPECT_EQ(point.m_Point.z, contacts[i].point.z);
            EXPECT_EQ(point.m_Normal.x, c.normalSign * contacts[i].normal.x);
            EXPECT_EQ(point.m_Normal.y, c.normalSign * contacts[i].normal.y);
            EXPECT_EQ(point.m_ThisColliderInstanceID, c.thisID[i]);
            EXPECT_EQ(point.m_OtherColliderInstanceID, c.otherID[i]);
        }
    }

    // The contacts pointer stays set, so the count alone must decide. Scripts get an empty array,
    // not null.
    native.contactCount = 0;
    TavixEngine::Collision* empty = CreateScriptCollision(native);
    ASSERT_NE(empty->m_Contacts, nullptr);
    EXPECT_EQ(empty->m_Contacts->get_Length(), 0);

    DestroyObjectImmediate(&first);
    DestroyObjectImmediate(&second);
}
}  // namespace
