// The 2D settings and materials: their stored forms in every reading backend
// with the consistency pass, the renamed field, the matrix rows, the reviewed
// type tree, the gravity that wakes sleeping bodies, the solver values handed
// to Box2D's layer, and the layer query.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <array>
#include <cstring>

#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using SettingsAccess = Physics2DSettingsTestAccess;

// The stored values of a settings object, in stream order.
struct SettingsForm
{
    // A default form holds the values a new settings object writes, so the defaults test uses it
    // unchanged as the expected bytes; a changed class default must be changed here too.
    float gravity[2] = {0.0f, -9.81f};
    int32_t iterations[2] = {8, 3};
    // m_VelocityThreshold .. m_AngularSleepTolerance
    float tuning[11] = {1.0f, 0.2f, 8.0f, 100.0f, 360.0f, 0.01f, 0.2f, 0.75f, 0.5f, 0.01f, 2.0f};
    // The last flag is the callbacks one that the renamed-field test turns on; a new object has it
    // false.
    bool flags[3] = {true, true, false};
    // A set bit means the two layers collide, so 32 full rows ignore no pair.
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    // Nothing but the order of these calls ties the bytes to fields, so it must follow the order
    // in which the class transfers them.
    void Build(ByteBuilder& b) const
    {
        // The two gravity floats take bytes 0 to 7, so the null material reference starts at byte
        // 8, the offset the last test patches.
        b.F32(gravity[0]).F32(gravity[1]).Reference(0, 0);
        b.I32(iterations[0]).I32(iterations[1]);
        for (float value : tuning)
            b.F32(value);
        for (bool flag : flags)
            b.U8(flag ? 1 : 0);
        // The flags are single bytes, so padding is needed before the row count, which precedes
        // the rows themselves.
        b.Align().U32(uint32_t(matrix.size()));
        for (uint32_t row : matrix)
            b.U32(row);
    }
};

class Physics2DSettingsTest : public Physics2DScene
{
protected:
    // This body runs before the base destructor, so the scene's bodies still exist when the
    // process's settings are applied again.
    ~Physics2DSettingsTest() override
    {
        if (m_Settings != nullptr)
            DestroySingleObject(m_Settings);
        // A settings object hands Box2D's layer its values when it is made:
        // the process's settings take them back.
        GetPhysics2DSettings().OnAfterLoad(kDefaultAwakeFromLoad);
    }

    // A settings object of the test's own, destroyed with it.
    Physics2DSettings& NewSettings()
    {
        // Call this once a test: the pointer keeps only the latest object, and only that one is
        // destroyed.
        m_Settings = NewObjectOfClass<Physics2DSettings>();
        return *m_Settings;
    }

    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(Physics2DSettingsTest, ANewObjectWritesItsDefaultsInTheStoredOrder)
{
    Physics2DSettings& settings = NewSettings();
    const SettingsForm defaults;
    // With no stored tree passed, the helper also compares the bytes written by this object with
    // the form, then reads them into fresh copies.
    CheckReadInEveryBackend<Physics2DSettings>(
        settings, [&](ByteBuilder& b) { defaults.Build(b); },
        [](Physics2DSettings& read)
        {
            EXPECT_EQ(read.GetGravity().y, -9.81f);
            EXPECT_EQ(read.GetPositionIterations(), 3);
            EXPECT_EQ(read.GetAngularSleepTolerance(), 2.0f);
            EXPECT_TRUE(read.GetRaycastsStartInColliders());
            EXPECT_EQ(read.GetLayerCollisionMatrix().size(), 32u);
        });
}

TEST_F(Physics2DSettingsTest, StoredValuesOutsideTheirRangesAreRepairedAndShortMatricesFilled)
{
    Physics2DSettings& settings = NewSettings();
    // The bad values go straight into the fields, past any repair, so that the object writes the
    // same bytes as the form below.
    SettingsAccess::VelocityIterations(settings) = 0;
    SettingsAccess::MinPenetration(settings) = 5.0f;
    SettingsAccess::TimeToSleep(settings) = 0.0f;
    SettingsAccess::MaxRotationSpeed(settings) = 2e6f;
    dynamic_array<uint32_t>& matrix = SettingsAccess::Matrix(settings);
    // Four rows instead of 32, holding 0xF0 to 0xF3, make a short matrix whose kept rows can be
    // told from filled ones.
    matrix.resize_initialized(4);
    for (uint32_t i = 0; i < 4; ++i)
        matrix[i] = 0xF0u | i;

    SettingsForm stored;
    stored.iterations[0] = 0;
    // Tuning entries 5, 8 and 4 are the minimum penetration, the time to sleep and the maximum
    // rotation speed set above.
    stored.tuning[5] = 5.0f;
    stored.tuning[8] = 0.0f;
    stored.tuning[4] = 2e6f;
    stored.matrix = {0xF0u, 0xF1u, 0xF2u, 0xF3u};
    CheckReadInEveryBackend<Physics2DSettings>(
        settings, [&](ByteBuilder& b) { stored.Build(b); },
        [](Physics2DSettings& read)
        {
            // The consistency pass moves each value to its nearest bound: 0 iterations become 1, a
            // penetration of 5 becomes 1, a sleep time of 0 becomes 0.0001 and a speed of 2000000
            // becomes 1000000.
            EXPECT_EQ(read.GetVelocityIterations(), 1);
            EXPECT_EQ(read.GetMinPenetrationForPenalty(), 1.0f);
            EXPECT_EQ(read.GetTimeToSleep(), 0.0001f);
            EXPECT_EQ(read.GetMaxRotationSpeed(), 1000000.0f);
            const dynamic_array<uint32_t>& rows = read.GetLayerCollisionMatrix();
            // The size is asserted because the row checks below would index past a matrix that was
            // not filled.
            ASSERT_EQ(rows.size(), 32u);
            EXPECT_EQ(rows[3], 0xF3u);
            EXPECT_EQ(rows[4], 0xFFFFFFFFu);
            EXPECT_EQ(rows[31], 0xFFFFFFFFu);
            // Row 0 lacks bit 1, row 1 has bit 0: entry a alone answers.
            EXPECT_TRUE(read.GetIgnoreLayerCollision(0, 1));
            EXPECT_FALSE(read.GetIgnoreLayerCollision(1, 0));
        });
}

TEST_F(Physics2DSettingsTest, TheFormerDeleteStopsCallbacksFieldLoadsAsChangeStopsCallbacks)
{
    Physics2DSettings& settings = NewSettings();
    SettingsAccess::ChangeStopsCallbacks(settings) = true;
    TypeTree current;
    GenerateObjectTypeTree(settings, current, kNoTransferOptions);
    // The edited tree describes the same layout under the former name, as older data would; the
    // bytes themselves do not change.
    const TypeTree stored = EditedTree(current, [](const std::string&) { return true; },
                                       {{"m_ChangeStopsCallbacks", "m_DeleteStopsCallbacks"}});
    SettingsForm form;
    // True differs from a new object's false, so a field that failed to match by name would show.
    form.flags[2] = true;
    // Passing the tree limits the check to the type tree backend, as the two binary ones read by
    // position and see no names.
    CheckReadInEveryBackend<Physics2DSettings>(
        settings, [&](ByteBuilder& b) { form.Build(b); },
        [](Physics2DSettings& read) { EXPECT_TRUE(read.GetChangeStopsCallbacks()); }, &stored);
}

TEST_F(Physics2DSettingsTest, TypeTreesMatchTheReviewedDumps)
{
    Physics2DSettings& settings = NewSettings();
    ExpectReviewedTypeTree(settings, "Physics2DSettings.txt");
    uint32_t flags = 0;
    TypeTree tree;
    GenerateObjectTypeTree(settings, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "m_Gravity", &flags), "Vector2f");
    EXPECT_EQ(flags, 0x200000u);
    EXPECT_EQ(NodeAt(tree, "m_ChangeStopsCallbacks", &flags), "bool");
    EXPECT_EQ(flags, kFieldAlignAfter);

    Rigidbody2D& body = NewBody();
    ExpectReviewedTypeTree(body, "Rigidbody2D.txt");
}

TEST_F(Physics2DSettingsTest, SolverValuesReachBox2DsLayerInRadians)
{
    Physics2DSettings& settings = NewSettings();
    const Box2DAdapter::SolverSettings& defaults = Box2DAdapter::GetSolverSettings();
    // Making the object was enough to hand over its defaults; they are checked before the load
    // below replaces them.
    EXPECT_EQ(defaults.linearSlop, 0.01f);
    EXPECT_EQ(defaults.maxRotation, 360.0f * 0.017453292f);

    SettingsForm form;
    // The values run from 0.5 to 10.5 and all differ, so two fields handed over in the wrong order
    // would fail the comparison.
    for (int i = 0; i < 11; ++i)
        form.tuning[i] = 0.5f + float(i);
    ByteBuilder bytes;
    form.Build(bytes);
    ReadObjectStream<BinaryReadTransfer>(bytes.Get(), settings);
    // Repair has to come before the hand-over, otherwise the slop of 5.5 would reach the solver
    // instead of 1.
    settings.CheckConsistency();
    settings.OnAfterLoad(kDidLoadFromDisk);
    const Box2DAdapter::SolverSettings& solver = Box2DAdapter::GetSolverSettings();
    const float radians = 0.017453292f;
    // Each pair is the value the layer holds and the one expected. The three angles are stored in
    // degrees, so 2.5 arrives as about 0.0436 radians.
    const std::array<std::pair<float, float>, 11> handed = {{
        {solver.velocityThreshold, 0.5f},
        {solver.maxLinearCorrection, 1.5f},
        {solver.maxAngularCorrection, 2.5f * radians},
        {solver.maxTranslation, 3.5f},
        {solver.maxRotation, 4.5f * radians},
        {solver.linearSlop, 1.0f},  // 5.5 clamped to its upper bound 1
        {solver.baumgarte, 6.5f},
        {solver.toiBaumgarte, 7.5f},
        {solver.timeToSleep, 8.5f},
        {solver.linearSleepTolerance, 9.5f},
        {solver.angularSleepTolerance, 10.5f * radians},
    }};
    for (size_t i = 0; i < handed.size(); ++i)
        EXPECT_EQ(handed[i].first, handed[i].second) << i;

    // The velocity threshold is the restitution threshold of new fixtures.
    Rigidbody2D& body = NewBody();
    b2PolygonShape box;
    // SetAsBox takes half extents, so this is a box of one by one.
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 1.0f;
    // The definition sets no restitution threshold and the fixture is made through the adapter, so
    // the 0.5 found below comes from the first tuning value.
    b2Fixture* made = Box2DAdapter::CreateFixture(*body.GetBody(), fixture);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRestitutionThreshold(), 0.5f);
    Box2DAdapter::DestroyFixture(*body.GetBody(), made);
}

TEST_F(Physics2DSettingsTest, GravityWakesSleepingBodiesThatItMovesUnlessItIsZero)
{
    Rigidbody2D& falling = NewBody();
    Rigidbody2D& floating = NewBody();
    floating.SetGravityScale(0.0f);
    Rigidbody2D& kinematic = NewBody();
    kinematic.SetIsKinematic(true);
    // These are the process's own settings, since the world under test follows them; the change
    // must therefore be undone at the end.
    Physics2DSettings& settings = GetPhysics2DSettings();

    const struct
    {
        Vector2f gravity;
        bool fallingWakes;
    } cases[] = {{Vector2f(0.0f, 0.0f), false}, {Vector2f(0.0f, -20.0f), true}};
    for (const auto& c : cases)
    {
        // Every round starts with all three asleep, whatever the round before woke.
        for (Rigidbody2D* body : {&falling, &floating, &kinematic})
            body->GetBody()->SetAwake(false);
        SettingsAccess::Gravity(settings) = c.gravity;
        // Writing the field alone does not reach the world; this call passes the gravity on and
        // decides which bodies wake.
        settings.OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(GetBox2DWorld()->GetGravity().y, c.gravity.y);
        EXPECT_EQ(falling.IsSleeping(), !c.fallingWakes) << c.gravity.y;
        // A gravity scale of zero or a kinematic body means gravity cannot move it, so even -20
        // leaves both asleep.
        EXPECT_TRUE(floating.IsSleeping());
        EXPECT_TRUE(kinematic.IsSleeping());
    }
    // Only the field is restored here; the fixture's destructor then calls OnAfterLoad, which
    // gives the value back to the world.
    SettingsAccess::Gravity(settings) = Vector2f(0.0f, -9.81f);
}

TEST(Physics2DSettings, LayersOutsideTheMatrixAreReportedAndNotIgnored)
{
    const Physics2DSettings& settings = GetPhysics2DSettings();
    // 32 is the first layer past the end and -1 the last before the start; 32 is tried in both
    // positions, so each argument's check is exercised.
    for (auto [a, b] : {std::pair{8, 32}, std::pair{-1, 0}, std::pair{32, 8}})
    {
        TestLog::ExpectError(
            "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
        EXPECT_FALSE(settings.GetIgnoreLayerCollision(a, b));
    }
    // 31 is the highest valid layer, so this call expects no error and answers from the matrix.
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(31, 31));
}

TEST(PhysicsMaterial2D, ANewMaterialHasFriction04AndNoBounce)
{
    PhysicsMaterial2D* material = NewObjectOfClass<PhysicsMaterial2D>();
    EXPECT_EQ(material->GetFriction(), 0.4f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
    // Reset has to arrive at the same friction as construction does.
    material->Reset();
    EXPECT_EQ(material->GetFriction(), 0.4f);
    DestroySingleObject(material);
}

TEST(PhysicsMaterial2D, StoredValuesAreClampedToZeroAndHundredThousand)
{
    PhysicsMaterial2D* material = NewObjectOfClass<PhysicsMaterial2D>();
    CheckReadInEveryBackend<PhysicsMaterial2D>(
        *material, [](ByteBuilder& b) { b.String("").F32(0.4f).F32(0.0f); },
        [](PhysicsMaterial2D& read) { EXPECT_EQ(read.GetFriction(), 0.4f); });
    TypeTree tree;
    // The type tree backend in the loop below reads with this tree.
    GenerateObjectTypeTree(*material, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "bounciness", &flags), "float");
    EXPECT_EQ(flags, 0x800u);

    // The first case passes both bounds, -1 becoming 0 and 200000 becoming 100000. The second lies
    // inside them and must stay as stored, even a friction above 1.
    const struct
    {
        float stored[2];
        float loaded[2];
    } cases[] = {{{-1.0f, 200000.0f}, {0.0f, 100000.0f}}, {{3.0f, 0.5f}, {3.0f, 0.5f}}};
    for (const auto& c : cases)
    {
        // The swapped backend needs the same values in the opposite byte order, hence two
        // builders.
        ByteBuilder little, big(true);
        for (ByteBuilder* b : {&little, &big})
            b->String("Ice").F32(c.stored[0]).F32(c.stored[1]);
        for (int backend = 0; backend < 3; ++backend)
        {
            PhysicsMaterial2D* read = NewObjectOfClass<PhysicsMaterial2D>();
            if (backend == 0)
                ReadObjectStream<BinaryReadTransfer>(little.Get(), *read);
            else if (backend == 1)
                ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), *read);
            else
                ReadObjectByTypeTree(tree, little.Get(), *read);
            // The clamping is checked after this pass, which the test runs itself as the step
            // following a read.
            read->CheckConsistency();
            EXPECT_EQ(read->GetFriction(), c.loaded[0]) << backend;
            EXPECT_EQ(read->GetBounciness(), c.loaded[1]) << backend;
            EXPECT_STREQ(read->GetName(), "Ice");
            DestroySingleObject(read);
        }
    }
    DestroySingleObject(material);
}

TEST(PhysicsMaterial2D, ACollidersValuesComeFromItsMaterialThenTheDefaultMaterial)
{
    PhysicsMaterial2D* own = NewObjectOfClass<PhysicsMaterial2D>();
    // The two materials share no value, so each result below shows which one it came from.
    ReadObjectStream<BinaryReadTransfer>(ByteBuilder().String("").F32(0.9f).F32(0.3f).Get(), *own);
    PhysicsMaterial2D* fallback = NewObjectOfClass<PhysicsMaterial2D>();
    ReadObjectStream<BinaryReadTransfer>(ByteBuilder().String("").F32(0.1f).F32(0.7f).Get(),
                                         *fallback);

    // With neither a material nor a default one in the settings, the built-in 0.4 and 0 apply.
    PhysicsMaterial2DValues none = GetPhysicsMaterial2DValues(nullptr);
    EXPECT_EQ(none.friction, 0.4f);
    EXPECT_EQ(none.bounciness, 0.0f);
    EXPECT_EQ(GetPhysicsMaterial2DValues(own).bounciness, 0.3f);

    Physics2DSettings& settings = GetPhysics2DSettings();
    SettingsForm form;
    ByteBuilder bytes;
    form.Build(bytes);
    Bytes stored = bytes.Get();
    const int32_t id = fallback->GetInstanceID();
    // The ID is copied in native byte order, which suits the native backend used for the read.
    std::memcpy(stored.data() + 8, &id, 4);  // the reference's file ID field holds the ID
    ReadObjectStream<BinaryReadTransfer>(stored, settings);
    EXPECT_EQ(GetPhysicsMaterial2DValues(nullptr).friction, 0.1f);
    // A collider's own material still wins once a default is set: 0.9, not 0.1.
    EXPECT_EQ(GetPhysicsMaterial2DValues(own).friction, 0.9f);

    // The process's settings outlive this test; left as loaded, they would go on naming the
    // fallback's ID after it is destroyed.
    settings.Reset();
    DestroySingleObject(own);
    DestroySingleObject(fallback);
}
}  // namespace
