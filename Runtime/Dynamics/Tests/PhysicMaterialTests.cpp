// Physic materials: their stored form, and the one kit material each asset
// owns with the asset's values.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
TEST(PhysicMaterial, AFreshMaterialAndAResetOneHaveTheDefaults)
{
    PhysicMaterial* material = NewObjectOfClass<PhysicMaterial>();
    // The first pass looks at a fresh material, the second at one that was changed and then reset.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_FLOAT_EQ(material->dynamicFriction, 0.6f);
        EXPECT_FLOAT_EQ(material->staticFriction, 0.6f);
        EXPECT_FLOAT_EQ(material->bounciness, 0.0f);
        EXPECT_EQ(material->frictionCombine, 0);
        EXPECT_EQ(material->bounceCombine, 0);
        EXPECT_FLOAT_EQ(material->frictionDirection2.x, 0.0f);
        // Moves two fields off their defaults, so that the second pass would notice a Reset that
        // leaves them alone.
        material->staticFriction = 5.0f;
        material->frictionCombine = 2;
        material->Reset();
    }
    DestroySingleObject(material);
}

TEST(PhysicMaterial, StoresEveryFieldAsItIsAndGivesTheKitAClampedBounciness)
{
    PhysicMaterial* material = NewObjectOfClass<PhysicMaterial>();
    material->SetName("ice");
    material->dynamicFriction = 0.05f;
    material->staticFriction = 0.1f;
    // Deliberately above 1: it has to be stored as 1.5 and only be limited on its way to the kit.
    material->bounciness = 1.5f;
    material->frictionCombine = 1;
    material->bounceCombine = 3;
    material->frictionDirection2 = Vector3f(0, 0, 1);
    material->dynamicFriction2 = 0.7f;
    material->staticFriction2 = 0.8f;
    CheckObjectStoredForm(*material,
                          [](ByteBuilder& b)
                          {
                              b.String("ice");
                              b.F32(0.05f).F32(0.1f).F32(1.5f).I32(1).I32(3);
                              b.F32(0).F32(0).F32(1).F32(0.7f).F32(0.8f);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*material, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "bounciness", &flags), "float");
    // Masked with the flag it asks about, so other bits set on the node do not matter.
    EXPECT_EQ(flags & kFieldScript, kFieldScript);
    EXPECT_EQ(NodeAt(tree, "frictionDirection2", &flags), "Vector3f");
    EXPECT_EQ(flags & kFieldVectorOrColor, kFieldVectorOrColor);

    material->OnAfterLoad(kDidLoadFromDisk);
    physics3d::Material* kit = material->GetKitMaterial();
    ASSERT_NE(kit, nullptr);
    // The kit gets 1.5 limited to 1, while both frictions and both combine modes arrive unchanged.
    EXPECT_FLOAT_EQ(kit->getRestitution(), 1.0f);
    EXPECT_FLOAT_EQ(kit->getStaticFriction(), 0.1f);
    EXPECT_FLOAT_EQ(kit->getDynamicFriction(), 0.05f);
    EXPECT_EQ(kit->getFrictionCombineMode(), 1);
    EXPECT_EQ(kit->getRestitutionCombineMode(), 3);
    // The limit applies to the kit's value only; the asset keeps what was set.
    EXPECT_FLOAT_EQ(material->bounciness, 1.5f);
    material->bounciness = -0.5f;
    // Writing a field does not reach the kit material by itself; this call carries it over. The
    // lower end is limited as well, -0.5 becoming 0.
    material->ApplyToKitMaterial(nullptr);
    EXPECT_FLOAT_EQ(kit->getRestitution(), 0.0f);
    DestroySingleObject(material);
}

TEST(PhysicMaterial, TheOldBouncinessNameLoads)
{
    PhysicMaterial* written = NewObjectOfClass<PhysicMaterial>();
    written->bounciness = 0.3f;
    const StreamBytes bytes = WriteObjectStream(*written);
    TypeTree tree;
    GenerateObjectTypeTree(*written, tree, kNoTransferOptions);
    DestroySingleObject(written);
    // Renames the field in the tree while the bytes stay the same, so the value can only arrive if
    // the loader also accepts "bouncyness".
    const TypeTree older =
        EditedTree(tree, [](const std::string&) { return true; }, {{"bounciness", "bouncyness"}});
    PhysicMaterial* loaded = NewObjectOfClass<PhysicMaterial>();
    ReadObjectByTypeTree(older, bytes, *loaded);
    EXPECT_FLOAT_EQ(loaded->bounciness, 0.3f);
    DestroySingleObject(loaded);
}

TEST(PhysicMaterial, OwnsOneKitMaterialHoweverOftenItLoads)
{
    // Other materials may exist in the shared SDK already, so the test compares with this count
    // instead of a fixed number.
    const uint32_t before = GetPhysicsSDK()->getNbMaterials();
    PhysicMaterial* material = NewObjectOfClass<PhysicMaterial>();
    material->OnAfterLoad(kDidLoadFromDisk);
    physics3d::Material* kit = material->GetKitMaterial();
    material->staticFriction = 0.9f;
    // A second load has to refresh the kit material in place: the same pointer, the new friction
    // and still just one more than before. A new one each time would leave shapes on the old
    // material and use up the kit's limit.
    material->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(material->GetKitMaterial(), kit);
    EXPECT_FLOAT_EQ(kit->getStaticFriction(), 0.9f);
    EXPECT_EQ(GetPhysicsSDK()->getNbMaterials(), before + 1);
    material->ReleaseKitMaterial();
    EXPECT_EQ(material->GetKitMaterial(), nullptr);
    EXPECT_EQ(GetPhysicsSDK()->getNbMaterials(), before);
    // Loads once more after the release, so that the destruction below has a live kit material to
    // give back.
    material->OnAfterLoad(kDidLoadFromDisk);
    DestroySingleObject(material);
    EXPECT_EQ(GetPhysicsSDK()->getNbMaterials(), before);
}

TEST(PhysicMaterial, AMaterialBeyondTheKitsLimitIsReported)
{
    physics3d::Physics& physics = *GetPhysicsSDK();
    std::vector<physics3d::Material*> filler;
    // Tops up from whatever count the SDK has now, so the next creation is the one that fails.
    while (physics.getNbMaterials() < physics3d::kMaxMaterials)
        filler.push_back(physics.createMaterial(0.5f, 0.5f, 0.0f));
    PhysicMaterial* material = NewObjectOfClass<PhysicMaterial>();
    // One failed creation is reported twice, first in short and then with advice for the user.
    // Both have to be announced.
    TestLog::ExpectError("Material limit reached");
    TestLog::ExpectError("Could not create Material. Maybe you have too many materials in your "
                         "scene. Only 65535 are allowed.");
    material->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(material->GetKitMaterial(), nullptr);
    // Destroying a material that never got its kit material has to work too.
    DestroySingleObject(material);
    // The SDK is shared with the other tests, which could create no materials if the filler
    // stayed.
    while (!filler.empty())
    {
        filler.back()->release();
        filler.pop_back();
    }
}
}  // namespace
