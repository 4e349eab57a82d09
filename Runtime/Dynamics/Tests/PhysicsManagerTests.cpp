// The physics manager: its stored settings in every reader, the layer and
// pair questions of the collision filter, the default material, the scene's
// rebuild after a scene load, and a kit that failed to start.

#include <gtest/gtest.h>

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsKitCallbacks.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
// Feeds hand-built byte streams to a physics manager and compares its getters, the live scene and
// the kit's materials with what was stored. Stored turns a settings record into the bytes, and
// ManagerTree supplies the type tree that some tests read through or edit to pose as older data.
// The manager's getters are checked right after a read, the scene and the kit after OnAfterLoad or
// RecreateEmptyScene has run. SDK, scene and materials are shared state reached through global
// functions, so a test that needs a known starting point, or that breaks the kit, restarts it
// itself.
StreamBytes Stored(const StoredPhysicsSettings& settings, bool bigEndian = false)
{
    ByteBuilder bytes(bigEndian);
    settings.Write(bytes);
    return bytes.Get();
}

// Generates the tree from a throwaway manager that is destroyed before the return, so callers get
// a tree by value and have nothing to clean up.
TypeTree ManagerTree()
{
    PhysicsManager* manager = NewObjectOfClass<PhysicsManager>();
    TypeTree tree;
    GenerateObjectTypeTree(*manager, tree, kNoTransferOptions);
    DestroySingleObject(manager);
    return tree;
}

TEST(PhysicsManager, WritesItsDefaultsInStoredOrderAndEveryReaderReadsThem)
{
    PhysicsManager* manager = NewObjectOfClass<PhysicsManager>();
    // A new manager is held against the bytes of a default StoredPhysicsSettings. A change to a
    // default value or to the field order therefore has to be made in the class and in that
    // support record together.
    CheckObjectStoredForm(*manager, [](ByteBuilder& b) { StoredPhysicsSettings().Write(b); });
    const TypeTree tree = ManagerTree();
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Gravity", &flags), "Vector3f");
    // Masking with both flags and comparing with both requires each of them to be set, while other
    // flags on the node are free to change.
    EXPECT_EQ(flags & (kFieldScript | kFieldVectorOrColor), kFieldScript | kFieldVectorOrColor);
    EXPECT_EQ(NodeAt(tree, "m_DefaultMaterial", &flags), "PPtr<PhysicMaterial>");
    EXPECT_EQ(flags & kFieldScript, kFieldScript);
    EXPECT_EQ(NodeAt(tree, "m_BounceThreshold"), "float");
    EXPECT_EQ(NodeAt(tree, "m_SolverIterationCount"), "int");
    EXPECT_EQ(NodeAt(tree, "m_EnableAdaptiveForce"), "bool");
    EXPECT_EQ(NodeAt(tree, "m_LayerCollisionMatrix", &flags), "vector");
    EXPECT_EQ(flags & kFieldHidden, kFieldHidden);
    // The dotted path goes down through the vector's Array node to its element node, so the
    // element type is checked as well as the container.
    EXPECT_EQ(NodeAt(tree, "m_LayerCollisionMatrix.Array.data"), "unsigned int");
    DestroySingleObject(manager);
}

TEST(PhysicsManager, ReadersClampAndCheckWhatTheyRead)
{
    struct Case
    {
        int32_t storedSolver;
        float storedOffset;
        int expectedSolver;
        float expectedOffset;
        // True for the rows whose stored offset is not above zero; these also expect an error in
        // the log.
        bool offsetError;
    };
    // The solver count is clamped: 0 and -4 become 1, 250 becomes 100 and 37 stays. The offset is
    // not clamped to a bound: 0 and -1 both end as 0.01, which is also the value a new manager
    // has, and are reported.
    const Case cases[] = {
        {0, 0.02f, 1, 0.02f, false}, {250, 0.02f, 100, 0.02f, false}, {-4, 0.02f, 1, 0.02f, false},
        {37, 0.0f, 37, 0.01f, true}, {6, -1.0f, 6, 0.01f, true},
    };
    const TypeTree tree = ManagerTree();
    // Reader 0 takes native bytes, reader 1 takes byte-swapped ones and reader 2 goes by type
    // tree. All share the same rows because the checks on loaded values must not depend on the
    // path the data took.
    for (int reader = 0; reader < 3; ++reader)
        for (const Case& c : cases)
        {
            StoredPhysicsSettings stored;
            stored.solverIterations = c.storedSolver;
            stored.contactOffset = c.storedOffset;
            stored.sleepThreshold = 0.25f;
            stored.matrix = {1, 2, 3, 4, 5};
            if (c.offsetError)
                TestLog::ExpectError("The default contact offset must be greater than zero");
            // The error expectation above comes before the read, since the read is what logs it. A
            // new manager for each row keeps an earlier row's values from showing through.
            PhysicsManager* manager = NewObjectOfClass<PhysicsManager>();
            if (reader == 0)
                ReadObjectStream<BinaryReadTransfer>(Stored(stored), *manager);
            else if (reader == 1)
                ReadObjectStream<SwappedBinaryReadTransfer>(Stored(stored, true), *manager);
            else
                ReadObjectByTypeTree(tree, Stored(stored), *manager);
            EXPECT_EQ(manager->GetSolverIterationCount(), c.expectedSolver) << reader;
            EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), c.expectedOffset) << reader;
            EXPECT_FLOAT_EQ(manager->GetSleepThreshold(), 0.25f) << reader;
            // Five stored entries, the rest colliding with every layer.
            const dynamic_array<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
            // An ASSERT, because the lines below index up to 31 and must not run on a shorter
            // array.
            ASSERT_EQ(matrix.size(), 32u) << reader;
            // Index 4 is the last stored entry and index 5 the first filled-in one, so an error of
            // one in the fill shows on either side.
            EXPECT_EQ(matrix[4], 5u);
            EXPECT_EQ(matrix[5], 0xFFFFFFFFu);
            EXPECT_EQ(matrix[31], 0xFFFFFFFFu);
            DestroySingleObject(manager);
        }
}

TEST(PhysicsManager, ATypeTreeWithoutAFieldKeepsItsValue)
{
    const TypeTree tree = ManagerTree();
    // The predicate returns true for the fields to keep, so these three are dropped from the tree.
    // The bytes below have to leave them out as well, because a type tree read walks the data in
    // the tree's order.
    const TypeTree older = EditedTree(tree,
                                      [](const std::string& name)
                                      {
                                          return name != "m_SolverIterationCount" &&
                                                 name != "m_DefaultContactOffset" &&
                                                 name != "m_SleepThreshold";
                                      });
    ByteBuilder bytes(false);
    // Written by hand in the order of the edited tree: gravity (0, -3, 0), a null material
    // reference, then the bounce threshold 2.5.
    bytes.F32(0).F32(-3).F32(0).Reference(0, 0).F32(2.5f);
    // The two flags are one byte each, so the stream is aligned before the matrix's element count.
    // A count of 0 stores no entries, yet the matrix must still come out with 32.
    bytes.U8(0).U8(1).Align().I32(0);
    PhysicsManager* manager = NewObjectOfClass<PhysicsManager>();
    ReadObjectByTypeTree(older, bytes.Get(), *manager);
    // These three values had no bytes to come from and keep what construction gave them.
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    EXPECT_FLOAT_EQ(manager->GetDefaultContactOffset(), 0.01f);
    EXPECT_FLOAT_EQ(manager->GetSleepThreshold(), 0.005f);
    // The fields around the dropped ones must still be right, which shows that the reader skipped
    // the gaps without losing its place in the stream.
    EXPECT_FLOAT_EQ(manager->GetGravity().y, -3.0f);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2.5f);
    EXPECT_FALSE(manager->GetRaycastsHitTriggers());
    EXPECT_TRUE(manager->GetEnableAdaptiveForce());
    EXPECT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    DestroySingleObject(manager);
}

TEST(PhysicsManager, TheOldBounceThresholdNameLoadsAndReachesTheScene)
{
    // Keeps each field and renames one to its old spelling. Only the name differs, so the ordinary
    // stored bytes still fit this tree, and the value arrives only if the manager also accepts the
    // old name.
    const TypeTree older = EditedTree(ManagerTree(), [](const std::string&) { return true; },
                                      {{"m_BounceThreshold", "m_BounceTreshold"}});
    StoredPhysicsSettings stored;
    stored.bounceThreshold = 3.5f;
    stored.gravity[1] = -4.0f;
    ScopedPhysicsManager manager;
    ReadObjectByTypeTree(older, Stored(stored), *manager);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 3.5f);
    manager->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->getBounceThresholdVelocity(), 3.5f);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->getGravity().y, -4.0f);
}

TEST(PhysicsManager, LayerTestReadsOnlyTheFirstLayersEntry)
{
    ScopedPhysicsManager manager;
    // All 1024 ordered pairs start out colliding. The ASSERT ends the test at the first wrong pair
    // instead of printing up to a thousand failures.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            ASSERT_FALSE(manager->GetIgnoreLayerCollision(a, b)) << a << " " << b;
    manager->SetIgnoreLayerCollision(3, 5, true);
    // The setting has a direction: ignoring (3, 5) clears bit 5 in entry 3 and leaves entry 5
    // alone, so the question asked as (5, 3) still answers false. A set bit means the layers
    // collide.
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(5, 3));
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[3], ~(1u << 5));

    // 32 is the first number past the range and -1 the last before it, with the bad number in
    // either position. The answer is "not ignored" plus one error for each question.
    const int outside[][2] = {{3, 32}, {-1, 0}, {40, 2}};
    for (const auto& pair : outside)
    {
        TestLog::ExpectError("layer numbers must be between 0 and 31");
        EXPECT_FALSE(manager->GetIgnoreLayerCollision(pair[0], pair[1]));
    }
}

TEST(PhysicsManager, NoColliderPairIsIgnoredWhileNoColliderIsNamed)
{
    ScopedPhysicsManager manager;
    // Two empty records name no collider on either side, and two absent names must not count as a
    // matching ignored pair.
    EXPECT_FALSE(manager->IsColliderPairIgnored(physics3d::FilterData{}, physics3d::FilterData{}));
}

TEST(PhysicsManager, TheFilterSuppressesIgnoredLayersAndAsksForReports)
{
    ScopedPhysicsManager manager;
    manager->SetIgnoreLayerCollision(2, 7, true);
    struct Case
    {
        physics3d::FilterData first, second;
        uint32_t attributes;
        uint16_t result;
        uint16_t flags;
    };
    // Word 0 holds the layer in its low bits and the report request from bit 8 up: 0x21C00 shifted
    // right by 8 gives 0x21C, which shares no bits with 1025, so the expected value can be written
    // as a sum. In word 2 the rows use 2 for a dynamic body and 1 for a static one, and 0x12 is
    // that 2 with the bit 0x10 that turns detection off.
    const Case cases[] = {
        // Layers 2 and 7 ignore each other (the first shape's entry decides).
        {{2, 0, 2, 0}, {7, 0, 1, 0}, 0, physics3d::kFilterSuppress, 0},
        // Detection off on one side.
        {{0, 0, 0x12, 0}, {0, 0, 1, 0}, 0, physics3d::kFilterSuppress, 0},
        // Contact reports asked for in word 0's upper bits, solid shapes.
        {{0x21C00, 0, 2, 0}, {0, 0, 1, 0}, 0, 0, 0x21C + 1025},
        // A trigger: touch found and lost only.
        {{0, 0, 2, 0}, {0, 0, 1, 0}, physics3d::kFilterAttributeTrigger, 0, 20},
        // Continuous detection against dynamic targets meets a dynamic body.
        {{0, 0, 2 | 8, 0}, {0, 0, 2, 0}, 0, 0, 1025 + 2049},
        // ... but not a static one.
        {{0, 0, 2 | 8, 0}, {0, 0, 1, 0}, 0, 0, 1025},
    };
    for (const Case& c : cases)
    {
        // Starts at zero for each row, so the 0 expected for a suppressed pair holds whether the
        // filter writes the flags or leaves them untouched.
        uint16_t flags = 0;
        // The row's attributes go with the first shape, and the second shape passes 0. One trigger
        // in the pair is thus enough for the trigger result.
        const uint16_t result =
            CollisionFilterShader(c.attributes, c.first, 0, c.second, flags, nullptr, 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(PhysicsManager, TheKitsFirstMaterialFollowsTheDefaultMaterial)
{
    // The restart puts the kit's materials back to their starting values. Without it, material 0
    // could still carry what a manager in an earlier test gave it.
    RestartPhysics(KitFailure::kNone);
    // Between the class initialiser and the manager's construction.
    EXPECT_FLOAT_EQ(KitMaterialAt(0)->getStaticFriction(), 1.0f);
    EXPECT_FLOAT_EQ(KitMaterialAt(0)->getRestitution(), 0.01f);
    EXPECT_FLOAT_EQ(KitMaterialAt(1)->getDynamicFriction(), 0.0f);
    EXPECT_FLOAT_EQ(KitMaterialAt(1)->getRestitution(), 1.0f);
    EXPECT_EQ(KitMaterialAt(1)->getFlags(), physics3d::kMaterialDisableFriction);
    {
        ScopedPhysicsManager manager;
        // Constructing the manager is enough to overwrite material 0, before any settings are
        // read.
        EXPECT_FLOAT_EQ(KitMaterialAt(0)->getStaticFriction(), 0.6f);
        EXPECT_FLOAT_EQ(KitMaterialAt(0)->getDynamicFriction(), 0.6f);
        EXPECT_FLOAT_EQ(KitMaterialAt(0)->getRestitution(), 0.0f);

        PhysicMaterial* asset = NewObjectOfClass<PhysicMaterial>();
        asset->staticFriction = 0.2f;
        asset->dynamicFriction = 0.2f;
        asset->bounceCombine = 3;
        manager->SetDefaultMaterial(asset);
        manager->OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(manager->GetCachedDefaultMaterial(), asset);
        EXPECT_FLOAT_EQ(KitMaterialAt(0)->getStaticFriction(), 0.2f);
        // The combine mode arrives as the same number that the asset holds, 3, with no translation
        // on the way.
        EXPECT_EQ(KitMaterialAt(0)->getRestitutionCombineMode(), 3);
        // The asset's own load gives the default material its values again.
        asset->staticFriction = 0.3f;
        // Assigning the field changes just the asset. Its OnAfterLoad carries 0.3 on to material
        // 0, with no further call on the manager, because the asset is the current default.
        asset->OnAfterLoad(kDidLoadFromDisk);
        EXPECT_FLOAT_EQ(KitMaterialAt(0)->getStaticFriction(), 0.3f);
        DestroySingleObject(asset);
    }
}

TEST(PhysicsManager, AnEmptySceneIsRebuiltWithTheStoredSettings)
{
    ScopedPhysicsManager manager;
    StoredPhysicsSettings stored;
    stored.gravity[1] = -2.0f;
    stored.bounceThreshold = 4.0f;
    ReadObjectStream<BinaryReadTransfer>(Stored(stored), *manager);
    PhysicMaterial* asset = NewObjectOfClass<PhysicMaterial>();
    asset->staticFriction = 0.2f;
    asset->OnAfterLoad(kDidLoadFromDisk);
    // Counted after the asset's own load, so that its kit material is part of the number compared
    // at the end of the test.
    const uint32_t materials = GetPhysicsSDK()->getNbMaterials();
    manager->SetDefaultMaterial(asset);
    manager->OnAfterLoad(kDidLoadFromDisk);

    // A scene that still holds an actor (a persistent object's collider) stays.
    physics3d::Scene* before = GetPhysicsScene();
    int marker = 0;
    // The marker identifies the scene object. Comparing addresses would not do, since a new scene
    // may be allocated where the old one was.
    before->userData = &marker;
    physics3d::RigidStatic* kept = GetPhysicsSDK()->createRigidStatic(physics3d::Transform{});
    before->addActor(*kept);
    PhysicsManager::RecreateEmptyScene();
    EXPECT_EQ(GetPhysicsScene()->userData, &marker);
    // Releasing the actor also takes it out of the scene, which is then empty and open to a
    // rebuild.
    kept->release();

    PhysicsManager::RecreateEmptyScene();
    // Fetched again because the rebuild destroys the old scene, and the earlier pointer must not
    // be used after it.
    physics3d::Scene* after = GetPhysicsScene();
    EXPECT_EQ(after->userData, nullptr);
    // The new scene needs the manager as its event callback again, or contact and trigger events
    // would stop arriving after a rebuild.
    EXPECT_EQ(after->getSimulationEventCallback(), &*manager);
    EXPECT_FLOAT_EQ(after->getGravity().y, -2.0f);
    EXPECT_FLOAT_EQ(after->getBounceThresholdVelocity(), 4.0f);
    EXPECT_FLOAT_EQ(KitMaterialAt(0)->getStaticFriction(), 0.2f);
    // The asset's kit material was made again, once.
    EXPECT_NE(asset->GetKitMaterial(), nullptr);
    // An unchanged count shows that the old kit materials were released when the new ones were
    // made.
    EXPECT_EQ(GetPhysicsSDK()->getNbMaterials(), materials);
    DestroySingleObject(asset);
}

TEST(PhysicsManager, ResetRestoresOnlyItsOwnFields)
{
    ScopedPhysicsManager manager;
    StoredPhysicsSettings stored;
    stored.gravity[0] = 1.0f;
    stored.bounceThreshold = 9.0f;
    stored.solverIterations = 20;
    stored.sleepThreshold = 0.5f;
    stored.raycastsHitTriggers = false;
    // One stored entry: layer 0 gets 7 and the remaining 31 are filled in on reading.
    stored.matrix = {7};
    ReadObjectStream<BinaryReadTransfer>(Stored(stored), *manager);
    manager->Reset();
    EXPECT_FLOAT_EQ(manager->GetGravity().x, 0.0f);
    EXPECT_FLOAT_EQ(manager->GetBounceThreshold(), 2.0f);
    EXPECT_EQ(manager->GetSolverIterationCount(), 6);
    EXPECT_EQ(manager->GetLayerCollisionMatrix().size(), 32u);
    // From here on the loaded values survive. Reset puts back gravity, bounce threshold and solver
    // count but leaves the matrix, the sleep threshold and the trigger flag as they were read.
    EXPECT_EQ(manager->GetLayerCollisionMatrix()[0], 7u);
    EXPECT_FLOAT_EQ(manager->GetSleepThreshold(), 0.5f);
    EXPECT_FALSE(manager->GetRaycastsHitTriggers());
}

TEST(PhysicsManager, FindsTheColliderClassesAndTheBodyClass)
{
    ScopedPhysicsManager manager;
    // The collider classes register with their own code; the list holds
    // exactly the registered concrete ones.
    dynamic_array<int, alignof(int)> expected;
    Object::FindAllDerivedClasses(ClassID(Collider), expected, true);
    ASSERT_EQ(manager->GetColliderClasses().size(), expected.size());
    // Compared with the class registry instead of a plain true, so the test holds whether or not
    // the Rigidbody class is registered.
    EXPECT_EQ(manager->IsRigidbodyClassPresent(),
              Object::FindClassInfo(ClassID(Rigidbody)) != nullptr);
}

TEST(PhysicsManager, AKitThatCannotStartIsReportedAndLeftAlone)
{
    struct Case
    {
        KitFailure failure;
        int reports;
    };
    // A failing foundation is reported at the foundation and at the physics object.
    for (const Case& c : {Case{KitFailure::kPhysics, 1}, Case{KitFailure::kFoundation, 2}})
    {
        // Reports are counted from here, so that entries already in the log do not matter.
        const size_t before = TestLog::Reports().size();
        for (int i = 0; i < c.reports; ++i)
            TestLog::ExpectError("Couldn't load physics");
        RestartPhysics(c.failure);
        EXPECT_EQ(GetPhysicsSDK(), nullptr);
        EXPECT_EQ(GetPhysicsScene(), nullptr);
        {
            // A manager must be constructible with neither SDK nor scene. It finds no collider
            // classes then, and the calls below have to return without touching the null scene.
            ScopedPhysicsManager manager;
            EXPECT_TRUE(manager->GetColliderClasses().empty());
            manager->Reset();
            manager->OnAfterLoad(kDidLoadFromDisk);
            StoredPhysicsSettings stored;
            // 50 lies within the allowed range, so the 6 read back below means that the stored
            // value was ignored, not clamped. An offset of 0 would normally log an error, which
            // the report count at the end rules out here.
            stored.solverIterations = 50;
            stored.contactOffset = 0.0f;
            ReadObjectStream<BinaryReadTransfer>(Stored(stored), *manager);
            EXPECT_EQ(manager->GetSolverIterationCount(), 6);
            PhysicsManager::RecreateEmptyScene();
            manager->Simulate();
            PhysicMaterial* asset = NewObjectOfClass<PhysicMaterial>();
            asset->OnAfterLoad(kDidLoadFromDisk);
            EXPECT_EQ(asset->GetKitMaterial(), nullptr);
            DestroySingleObject(asset);
        }
        const std::vector<TestLog::Report> reports = TestLog::Reports();
        // The difference covers the restart and the calls in the block above, so none of those
        // calls may log anything of its own.
        EXPECT_EQ(reports.size() - before, size_t(c.reports));
        // Leaves a working kit behind for the tests that run next.
        RestartPhysics(KitFailure::kNone);
        EXPECT_NE(GetPhysicsScene(), nullptr);
    }
}
}  // namespace
