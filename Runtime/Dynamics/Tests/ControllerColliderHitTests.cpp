// The script's controller hit: found by name as the common class table finds
// it, its fields in their order, and a hit made from a native record.

#include <gtest/gtest.h>

#include <iterator>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/ControllerColliderHit.h"

namespace
{
TEST(ControllerColliderHit, TheClassHoldsItsFieldsInOrder)
{
    // The lookup by name has to reach the very class the native side holds, hence the pointer
    // comparison below.
    ScriptingClassPtr klass = ScriptingClassFromImage(ScriptRuntimeFindImage("TavixEngine"),
                                                      "TavixEngine", "ControllerColliderHit");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(klass, TavixEngine::ControllerColliderHit::GetScriptingClassStatic());
    dynamic_array<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(klass, fields);
    // The offsets follow from the field sizes: two 8-byte references at 16 and 24, three 12-byte
    // vectors at 32, 44 and 56, a 4-byte float at 68 and the last field at 72. Native code reads
    // the object through a C++ struct, so a field moved or resized on one side alone would be read
    // from the wrong place.
    const struct
    {
        const char* name;
        int32_t offset;
    } expected[] = {{"m_Controller", 16}, {"m_Collider", 24},      {"m_Point", 32},
                    {"m_Normal", 44},     {"m_MoveDirection", 56}, {"m_MoveLength", 68},
                    {"m_Push", 72}};
    // Catches an added or missing field, and stops the test before the loop could index past the
    // expected table.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_STREQ(ScriptingFieldGetName(fields[i]), expected[i].name);
        EXPECT_EQ(ScriptingFieldGetOffset(fields[i]), expected[i].offset) << expected[i].name;
    }
}

TEST(ControllerColliderHit, AHitCarriesBothWrappersAndTheMove)
{
    // Bare game objects are enough here, as the test compares wrappers and calls nothing on a
    // controller or collider.
    GameObject& controller = CreateGameObjectWithComponents("Controller", nullptr, 0);
    GameObject& collider = CreateGameObjectWithComponents("Wall", nullptr, 0);
    const NativeControllerHit native{
        &controller, &collider, Vector3f(1, 2, 3), Vector3f(0, 0, -1), Vector3f(0.6f, 0, 0.8f),
        0.25f};
    TavixEngine::ControllerColliderHit* hit = CreateScriptControllerColliderHit(native);
    ASSERT_NE(hit, nullptr);
    // Asking again for an object's wrapper must give the one stored in the hit, so identity is
    // compared and not content.
    EXPECT_EQ(hit->m_Controller, GetOrCreateScriptingObject(&controller));
    EXPECT_EQ(hit->m_Collider, GetOrCreateScriptingObject(&collider));
    // Rules out that both fields were filled from the same object, or both left null.
    EXPECT_NE(hit->m_Controller, hit->m_Collider);
    EXPECT_EQ(hit->m_Point.y, 2.0f);
    EXPECT_EQ(hit->m_Point.z, 3.0f);
    EXPECT_EQ(hit->m_Normal.z, -1.0f);
    EXPECT_EQ(hit->m_MoveDirection.x, 0.6f);
    EXPECT_EQ(hit->m_MoveDirection.z, 0.8f);
    EXPECT_EQ(hit->m_MoveLength, 0.25f);
    // The native record has no value for this field, so it is expected to start at zero.
    EXPECT_EQ(hit->m_Push, 0);

    // No collider leaves its field null.
    const NativeControllerHit bare{&controller, nullptr, {}, {}, {}, 0.0f};
    EXPECT_EQ(CreateScriptControllerColliderHit(bare)->m_Collider, nullptr);

    DestroyObjectImmediate(&controller);
    DestroyObjectImmediate(&collider);
}
}  // namespace
