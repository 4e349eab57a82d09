// Height fields made through the physics module: a shape over one starts at
// its first sample and rises with the heights, and a grid too small is refused.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

using namespace dynamicstest;

namespace
{
TEST(HeightFieldTest, AShapeOverAHeightFieldRisesWithItsHeights)
{
    ScopedPhysicsManager manager;
    PhysicsModule module;
    // A 3 x 3 grid, flat but for a peak of 10 at its middle sample.
    std::vector<PhysicsHeightFieldSample> samples(9, PhysicsHeightFieldSample{0, 0, 0});
    samples[4].height = 10;
    PhysicsHeightFieldDescription desc;
    desc.rows = 3;
    desc.columns = 3;
    desc.samples = samples.data();
    auto* field = static_cast<physics3d::HeightField*>(module.CreateHeightField(desc));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getHeight(1, 1), 10);

    // Rows 2 apart along x, columns 3 apart along z, heights a tenth.
    physics3d::Physics& physics = *GetPhysicsSDK();
    physics3d::Shape* shape = physics.createShape(
        physics3d::Geometry::HeightFieldGeometry(field, 0.1f, 2.0f, 3.0f), *GetFirstKitMaterial());
    ASSERT_NE(shape, nullptr);
    module.ReleaseHeightField(field);  // the shape holds it
    EXPECT_EQ(field->getReferenceCount(), 1u);
    physics3d::RigidStatic* actor = physics.createRigidStatic(physics3d::Transform{});
    actor->attachShape(*shape);
    GetPhysicsScene()->addActor(*actor);
    struct Case
    {
        float x, z;
        bool hits;
        float y;
    };
    const Case cases[] = {
        {2, 3, true, 1.0f},     // the peak
        {0.1f, 0.1f, true, 0},  // by the first sample
        {-1, 1, false, 0},      // before the first row
        {2, 7, false, 0},       // past the last column
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
        RaycastHitRecord hit;
        const bool hits =
            manager->RaycastClosest(Vector3f(c.x, 10, c.z), Vector3f(0, -1, 0), 100.0f, -1, hit);
        ASSERT_EQ(hits, c.hits);
        if (hits)
        {
            EXPECT_NEAR(hit.point.y, c.y, 1e-4f);
        }
    }
    actor->release();

    desc.rows = 1;
    TestLog::ExpectError("createHeightField: the description is not valid");
    EXPECT_EQ(module.CreateHeightField(desc), nullptr);
    desc.rows = 3;
    desc.format = 0;  // not a format the kit takes
    EXPECT_EQ(module.CreateHeightField(desc), nullptr);
}
}  // namespace
