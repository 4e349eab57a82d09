#pragma once
// Helpers of the 2D physics tests: stored forms read back by every reading
// backend, reviewed type-tree dumps, and game objects with rigid bodies made
// through the engine's own classes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/TestClassIDs.h"

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The tests' way to the stored fields that no operation sets.
struct Rigidbody2DTestAccess
{
    static float& Mass(Rigidbody2D& body) { return body.m_Mass; }
    static float& LinearDrag(Rigidbody2D& body) { return body.m_LinearDrag; }
    static float& AngularDrag(Rigidbody2D& body) { return body.m_AngularDrag; }
    static float& GravityScale(Rigidbody2D& body) { return body.m_GravityScale; }
    static uint8_t& Interpolate(Rigidbody2D& body) { return body.m_Interpolate; }
    static int32_t& Constraints(Rigidbody2D& body) { return body.m_Constraints; }
    static b2Joint* FreezeX(Rigidbody2D& body) { return body.m_FreezeX; }
    static b2Joint* FreezeY(Rigidbody2D& body) { return body.m_FreezeY; }
};

struct Collider2DTestAccess
{
    static Vector2f& Size(BoxCollider2D& box) { return box.m_Size; }
    static float& Radius(CircleCollider2D& circle) { return circle.m_Radius; }
    static dynamic_array<Vector2f>& Points(EdgeCollider2D& edge) { return edge.m_Points; }
    static Vector2f& Offset(Collider2D& collider) { return collider.m_Offset; }
    static bool& IsTrigger(Collider2D& collider) { return collider.m_IsTrigger; }
    static bool& UsedByEffector(Collider2D& collider) { return collider.m_UsedByEffector; }
};

struct Physics2DSettingsTestAccess
{
    static int32_t& VelocityIterations(Physics2DSettings& s) { return s.m_VelocityIterations; }
    static float& MinPenetration(Physics2DSettings& s) { return s.m_MinPenetrationForPenalty; }
    static float& TimeToSleep(Physics2DSettings& s) { return s.m_TimeToSleep; }
    static float& MaxRotationSpeed(Physics2DSettings& s) { return s.m_MaxRotationSpeed; }
    static bool& ChangeStopsCallbacks(Physics2DSettings& s) { return s.m_ChangeStopsCallbacks; }
    static bool& HitTriggers(Physics2DSettings& s) { return s.m_RaycastsHitTriggers; }
    static bool& StartInColliders(Physics2DSettings& s) { return s.m_RaycastsStartInColliders; }
    static Vector2f& Gravity(Physics2DSettings& s) { return s.m_Gravity; }
    static dynamic_array<uint32_t>& Matrix(Physics2DSettings& s)
    {
        return s.m_LayerCollisionMatrix;
    }
};

// The object writes exactly the fixture (built in either byte order); each
// reading backend reads it into a fresh object, the load's consistency pass
// runs, and check looks at the result.
template <class T>
void CheckReadInEveryBackend(T& source, const Build& build, const std::function<void(T&)>& check,
                             const TypeTree* storedTree = nullptr)
{
    ByteBuilder little(false), big(true);
    build(little);
    build(big);
    if (storedTree == nullptr)
    {
        EXPECT_EQ(WriteObjectStream(source), little.Get()) << "written form";
    }
    TypeTree generated;
    GenerateObjectTypeTree(source, generated, kNoTransferOptions);
    const TypeTree& tree = storedTree != nullptr ? *storedTree : generated;

    const char* const backends[] = {"native", "swapped", "type tree"};
    for (int backend = 0; backend < 3; ++backend)
    {
        if (storedTree != nullptr && backend != 2)
            continue;
        SCOPED_TRACE(backends[backend]);
        T* copy = NewObjectOfClass<T>();
        size_t end = 0;
        if (backend == 0)
            end = ReadObjectStream<BinaryReadTransfer>(little.Get(), *copy);
        else if (backend == 1)
            end = ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), *copy);
        else
            end = ReadObjectByTypeTree(tree, little.Get(), *copy);
        EXPECT_EQ(end, little.Get().size());
        copy->CheckConsistency();
        check(*copy);
        DestroySingleObject(copy);
    }
}

// One line a node: indentation by level, type, name, byte size, meta flags,
// version and the array mark.
inline std::string DumpTypeTree(const TypeTree& tree)
{
    std::ostringstream out;
    for (int i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        char flags[16];
        std::snprintf(flags, sizeof(flags), "0x%x", node.metaFlags);
        out << std::string(size_t(node.level) * 2, ' ') << tree.GetTypeName(i) << ' '
            << tree.GetFieldName(i) << " size " << node.byteSize << " flags " << flags
            << " version " << node.version << (node.isArray ? " array" : "") << '\n';
    }
    return out.str();
}

// The index of the first node of the field name, or -1.
inline int FindTypeTreeNode(const TypeTree& tree, const char* name)
{
    for (int i = 0; i < tree.GetNodeCount(); ++i)
        if (std::string(tree.GetFieldName(i)) == name)
            return i;
    return -1;
}

// The dump against the reviewed file TAVIX_PHYSICS2D_GOLDEN_DIR/name;
// TAVIX_UPDATE_GOLDEN=1 writes the file instead.
inline void ExpectReviewedTypeTree(Object& object, const std::string& name)
{
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, kNoTransferOptions);
    const std::string dump = DumpTypeTree(tree);
    const std::string path = std::string(TAVIX_PHYSICS2D_GOLDEN_DIR) + "/" + name;
    if (std::getenv("TAVIX_UPDATE_GOLDEN") != nullptr)
    {
        std::ofstream(path) << dump;
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream reviewed;
    reviewed << file.rdbuf();
    EXPECT_EQ(dump, reviewed.str()) << path;
}

// Records the 2D collision and trigger messages its game object receives, as
// "<receiver> <message> <other> <normal y sign>" (triggers: "<receiver>
// <message> <other>"); the normal is the one the receiving side sees.
class TestPhysics2DListener : public Component
{
public:
    TestPhysics2DListener(MemLabelIdentifier label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return kTestPhysics2DListenerClassID; }

    std::vector<std::string>* log = nullptr;  // shared by the test's listeners
    // Run inside every message.
    std::function<void(TestPhysics2DListener&, const std::string&)> onMessage;

protected:
    ~TestPhysics2DListener() override = default;
};

// Game objects made by a test, destroyed with it (children with their parents).
class Physics2DScene : public ::testing::Test
{
protected:
    ~Physics2DScene() override
    {
        for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
            DestroyObjectImmediate(*it);
    }

    // An active game object with a transform at the position, under the parent.
    GameObject& NewGameObject(const Vector3f& position = Vector3f(0, 0, 0),
                              GameObject* parent = nullptr)
    {
        const char* components[] = {"Transform"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Body", true, 0, components, 1);
        if (parent != nullptr)
            gameObject.GetTransform()->SetParent(parent->GetTransform());
        else
            m_Roots.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        return gameObject;
    }

    // A rigid body added as code adds it (its body is made at once).
    static Rigidbody2D& AddBody(GameObject& gameObject)
    {
        return *static_cast<Rigidbody2D*>(AddComponent(gameObject, ClassID(Rigidbody2D), nullptr));
    }

    Rigidbody2D& NewBody(const Vector3f& position = Vector3f(0, 0, 0), GameObject* parent = nullptr)
    {
        return AddBody(NewGameObject(position, parent));
    }

    std::vector<GameObject*> m_Roots;
};
