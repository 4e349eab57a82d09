// Light and environment tracking: light hashes under moves and turns, the
// lights a selection collects, the environment hash of each ambient mode, the
// input light made for the kit and the falloff table.

#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GI/GILightTracking.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The saved values as a loaded material holds them (the setters change only
// properties a shader declared).
TavixPropertySheet& Saved(Material* material)
{
    // The reference is to the material's own sheet, so a write through it shows up in the next
    // hash of that material without any setter call. The material must not be null.
    return const_cast<TavixPropertySheet&>(material->GetSavedProperties());
}

void Place(Light& light, const Vector3f& position, const Vector3f& eulerDegrees)
{
    // Callers give angles in degrees and the quaternion is built from radians, so 90 becomes about
    // 1.5708.
    const float k = 3.14159265f / 180.0f;
    const Quaternionf rotation = EulerToQuaternion(eulerDegrees * k);
    Matrix4x4f worldToLocal;
    // The matrix is built from the same position that SetPlacement receives beside it, so the two
    // cannot disagree about where the light is.
    worldToLocal.SetTRInverse(position, rotation);
    light.SetPlacement(position, worldToLocal);
}

TEST(GILightTracking, LightHashFollowsWhatLightsTheScene)
{
    TestLights lights;
    Light& a = lights.New();
    Light& b = lights.New();
    for (Light* light : {&a, &b})
    {
        light->SetType(kLightSpot);
        Place(*light, Vector3f(1, 2, 3), Vector3f(10, 20, 0));
    }
    EXPECT_EQ(ComputeGILightHash(a), ComputeGILightHash(b));
    // The line above showed both hashes equal, so this one value stands for a and b in all
    // comparisons below.
    const Hash128 spot = ComputeGILightHash(a);

    // Each field, changed alone, changes the hash.
    struct Case
    {
        const char* name;
        // The lambdas in the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*change)(Light&);
    };
    const Case cases[] = {
        {"type", [](Light& l) { l.SetType(kLightPoint); }},
        {"moved", [](Light& l) { Place(l, Vector3f(1, 2, 3.01f), Vector3f(10, 20, 0)); }},
        {"turned", [](Light& l) { Place(l, Vector3f(1, 2, 3), Vector3f(10, 21, 0)); }},
        {"range", [](Light& l) { l.SetRange(11.0f); }},
        {"spot angle", [](Light& l) { l.SetSpotAngle(31.0f); }},
        {"colour", [](Light& l) { l.SetColor(ColorRGBA(1, 0.5f, 1, 1)); }},
        {"intensity", [](Light& l) { l.SetIntensity(2.0f); }},
        {"bounce", [](Light& l) { l.SetBounceIntensity(0.5f); }},
        {"shadows", [](Light& l) { l.SetShadows(2); }},
    };
    for (const Case& c : cases)
    {
        // Each row starts from a fresh copy of b. Changing b itself would pile the changes up, and
        // a field the hash ignored would pass on the strength of an earlier row.
        Light& changed = lights.Copy(b);
        c.change(changed);
        EXPECT_FALSE(ComputeGILightHash(changed) == spot) << c.name;
    }

    // A move below the quantisation step is not seen.
    Light& nudged = lights.Copy(b);
    // Read with the "moved" row, this brackets the step: at z = 3 a move of 0.01 is seen and one
    // of 0.0001 is not. The angles stay the same because a turn would change the hash too.
    Place(nudged, Vector3f(1, 2, 3.0001f), Vector3f(10, 20, 0));
    EXPECT_EQ(ComputeGILightHash(nudged), spot);
}

TEST(GILightTracking, DirectionalLightHashIgnoresPositionButNotRotation)
{
    TestLights lights;
    Light& sun = lights.New();
    sun.SetType(kLightDirectional);
    Place(sun, Vector3f(0, 10, 0), Vector3f(50, -30, 0));
    const Hash128 before = ComputeGILightHash(sun);
    Place(sun, Vector3f(-40, 3, 7), Vector3f(50, -30, 0));
    EXPECT_EQ(ComputeGILightHash(sun), before);
    // The position is the one just hashed and only the first angle goes from 50 to 51, so the
    // difference can come from the rotation alone.
    Place(sun, Vector3f(-40, 3, 7), Vector3f(51, -30, 0));
    EXPECT_FALSE(ComputeGILightHash(sun) == before);
}

TEST(GILightTracking, SelectionTakesLightmappingValuesAsMasks)
{
    TestLights lights;
    Light& realtime = lights.New();
    Light& mixed = lights.New();
    Light& baked = lights.New();
    Light& area = lights.New();
    realtime.SetLightmapping(kLightmappingRealtimeOnly);
    mixed.SetLightmapping(kLightmappingBakedAndRealtime);
    baked.SetLightmapping(kLightmappingBakedOnly);
    area.SetType(kLightArea);
    area.SetLightmapping(kLightmappingRealtimeOnly);  // counts as baked only
    LightRegistry registry;
    for (Light* light : {&realtime, &mixed, &baked, &area})
        registry.Add(*light);

    struct Case
    {
        int32_t selection;
        // Vectors compare element by element, so the order counts as well as the members. The
        // lists below follow the order in which the lights are registered.
        std::vector<const Light*> lights;
    };
    // The selection is a sum of bits. 5 is 4 + 1 and takes the realtime and mixed lights but not
    // the baked one, which needs the 2 that 3 and 7 contain. The area light is missing from 4 and
    // 5 although it was set to realtime only.
    const Case cases[] = {
        {4, {&realtime}},
        {7, {&realtime, &mixed, &baked, &area}},
        {3, {&mixed, &baked, &area}},
        {5, {&realtime, &mixed}},
        {0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollectGILights(registry, c.selection), c.lights) << c.selection;
}

TEST(GILightTracking, ColourChangeIsOneRemovedAndOneAddedEntry)
{
    TestLights lights;
    Light& a = lights.New();
    Light& b = lights.New();
    b.SetType(kLightSpot);
    LightRegistry registry;
    registry.Add(a);
    registry.Add(b);

    GILightSet known, same;
    // Both sets are built from an unchanged registry with selection 7, which takes lights of each
    // lightmapping value, so their difference must be empty.
    BuildGILightSet(registry, 7, known);
    BuildGILightSet(registry, 7, same);
    GILightSetDiff none;
    EXPECT_EQ(ComputeGILightSetDiff(known, same, none), 0u);
    EXPECT_EQ(none.added.size() + none.removed.size(), 0u);

    // The old hash has to be read before the colour changes, since afterwards the light can no
    // longer produce the key of the removed entry.
    const Hash128 oldHash = ComputeGILightHash(b);
    b.SetColor(ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    GILightSet wanted;
    // The set in known is deliberately not rebuilt: it still holds b under its old hash, while
    // wanted holds it under the new one. Light a has the same hash in both and so appears in
    // neither list.
    BuildGILightSet(registry, 7, wanted);
    GILightSetDiff diff;
    // The return value counts both lists, here one added and one removed. The assertions stop the
    // test before the [0] accesses could reach into an empty list.
    ASSERT_EQ(ComputeGILightSetDiff(known, wanted, diff), 2u);
    ASSERT_EQ(diff.added.size(), 1u);
    ASSERT_EQ(diff.removed.size(), 1u);
    EXPECT_EQ(diff.removed[0].key, oldHash);
    EXPECT_EQ(diff.added[0].key, ComputeGILightHash(b));
    // Both entries name the same light and only their keys differ, so a changed light can be
    // recognised by its ID appearing in both lists.
    EXPECT_EQ(diff.removed[0].lightID, b.GetInstanceID());
    EXPECT_EQ(diff.added[0].lightID, b.GetInstanceID());
}

class GIEnvironmentTest : public ::testing::Test
{
protected:
    GIEnvironmentTest()
    {
        // GoogleTest constructs the fixture anew for each test, so fields a test changes on the
        // settings or the skybox do not carry over to the next.
        m_Settings = NewObjectOfClass<RenderSettings>();
        m_Settings->Reset();
        m_Skybox = Material::NewMaterialObject();
    }
    ~GIEnvironmentTest() override
    {
        DestroySingleObject(m_Skybox);
        DestroySingleObject(m_Settings);
    }
    Hash128 Hash(const Light* sun = nullptr, int32_t colorSpace = kGammaColorSpace)
    {
        // The skybox is passed directly, so m_SkyboxMaterial in the settings plays no part here.
        // Only the overload without arguments, which finds its own inputs, needs that field set.
        return ComputeGIEnvironmentHash(*m_Settings, m_Skybox, sun, colorSpace);
    }

    RenderSettings* m_Settings = nullptr;
    Material* m_Skybox = nullptr;
};

TEST_F(GIEnvironmentTest, NoAmbientLightHashesToZero)
{
    for (int mode : {RenderSettings::kAmbientSkybox, RenderSettings::kAmbientTrilight,
                     RenderSettings::kAmbientFlat})
    {
        m_Settings->m_AmbientMode = mode;
        // The intensity is set again in each round because the round before leaves it at -1. The
        // valid hash at 1 shows that the zero hashes below come from the intensity and not from
        // the mode.
        m_Settings->m_AmbientIntensity = 1.0f;
        EXPECT_TRUE(Hash().IsValid()) << mode;
        m_Settings->m_AmbientIntensity = 0.0f;
        EXPECT_FALSE(Hash().IsValid()) << mode;
        m_Settings->m_AmbientIntensity = -1.0f;
        EXPECT_FALSE(Hash().IsValid()) << mode;
    }
    m_Settings->m_AmbientIntensity = 1.0f;
    m_Settings->m_AmbientMode = RenderSettings::kAmbientFlat;
    // The alpha of 1 does not keep the hash alive: with red, green and blue at 0 there is no light
    // to hash.
    m_Settings->m_AmbientSkyColor = ColorRGBA(0, 0, 0, 1);
    EXPECT_FALSE(Hash().IsValid());
    // Skybox mode without a material is hashed as flat.
    m_Settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    // The sky colour is still black from the step above, so treating this as flat mode must give
    // the zero hash.
    EXPECT_FALSE(ComputeGIEnvironmentHash(*m_Settings, nullptr, nullptr, 0).IsValid());
    // A gradient with a black sky still has its other colours.
    m_Settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    // The ground and equator colours are still those from Reset, which are enough for a valid
    // hash.
    EXPECT_TRUE(Hash().IsValid());
}

TEST_F(GIEnvironmentTest, TheScenesHashTurnsWithItsSun)
{
    m_Settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    // The overload without arguments gets no skybox or sun from the test, so both have to be
    // reachable through the settings put in the manager slot.
    m_Settings->m_SkyboxMaterial = m_Skybox;
    TestLights lights;
    Light& sun = lights.New(kLightDirectional);
    Place(sun, Vector3f(0, 0, 0), Vector3f(40, 0, 0));
    m_Settings->m_Sun = PPtr<Object>(&sun);
    // The slot outlives this test, while the fixture destroys m_Settings. Without putting the old
    // manager back, the slot would be left pointing at a destroyed object.
    Object* previous = GetManagerPtrFromContext(kRenderSettingsSlot);
    SetManagerInContext(kRenderSettingsSlot, m_Settings);
    EXPECT_EQ(ComputeGIEnvironmentHash(), Hash(&sun, GetActiveColorSpace()));
    // This proves that the sun was really found: the hash of the same settings without it must
    // differ, as the sun is turned by 40 degrees. EXPECT rather than ASSERT lets a mismatch still
    // reach the restoring line below.
    EXPECT_FALSE(ComputeGIEnvironmentHash() == Hash(nullptr, GetActiveColorSpace()));
    SetManagerInContext(kRenderSettingsSlot, previous);
}

TEST_F(GIEnvironmentTest, SkyboxPropertiesAndSunRotationCount)
{
    m_Settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    m_Settings->m_AmbientIntensity = 1.0f;
    const int exposure = FastPropertyName::NameToIndex("_Exposure");
    // The entry exists before the first hash, so the later change to 1.5 alters a value and does
    // not add a property.
    Saved(m_Skybox).m_Floats[exposure] = 1.0f;

    TestLights lights;
    Light& sun = lights.New();
    sun.SetType(kLightDirectional);
    Place(sun, Vector3f(0, 0, 0), Vector3f(40, 0, 0));
    const Hash128 base = Hash(&sun);
    EXPECT_EQ(Hash(&sun), base);

    Saved(m_Skybox).m_Floats[exposure] = 1.5f;
    const Hash128 brighter = Hash(&sun);
    EXPECT_FALSE(brighter == base);

    Light& moved = lights.Copy(sun);
    // A hundred units of movement leave the hash alone, as only the sun's rotation enters it. The
    // next placement keeps this position and turns the light by 10 degrees.
    Place(moved, Vector3f(100, 0, 0), Vector3f(40, 0, 0));
    EXPECT_EQ(Hash(&moved), brighter);
    Place(moved, Vector3f(100, 0, 0), Vector3f(40, 10, 0));
    EXPECT_FALSE(Hash(&moved) == brighter);

    // No sun is the sun looking down -Z... that is, d = (0, 0, -1).
    Light& identity = lights.New();
    identity.SetType(kLightDirectional);
    EXPECT_EQ(Hash(nullptr), Hash(&identity));

    EXPECT_FALSE(Hash(&sun, kLinearColorSpace) == brighter);
    m_Settings->m_AmbientIntensity = 2.0f;
    EXPECT_FALSE(Hash(&sun) == brighter);
}

TEST_F(GIEnvironmentTest, GradientAndFlatFollowTheirColours)
{
    m_Settings->m_AmbientIntensity = 1.0f;
    m_Settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    const Hash128 gradient = Hash();
    m_Settings->m_AmbientGroundColor = ColorRGBA(0.1f, 0.2f, 0.3f, 1.0f);
    EXPECT_FALSE(Hash() == gradient);
    // Both hashes already use the new ground colour, so only the colour space differs between
    // them.
    EXPECT_FALSE(Hash(nullptr, kLinearColorSpace) == Hash());

    // Flat mode reads the sky colour only, whatever the colour space.
    m_Settings->m_AmbientMode = RenderSettings::kAmbientFlat;
    const Hash128 flat = Hash();
    m_Settings->m_AmbientGroundColor = ColorRGBA(0.9f, 0.2f, 0.3f, 1.0f);
    EXPECT_EQ(Hash(), flat);
    EXPECT_EQ(Hash(nullptr, kLinearColorSpace), flat);
    // Intensity × colour is what counts.
    m_Settings->m_AmbientSkyColor = ColorRGBA(0.2f, 0.2f, 0.2f, 0.5f);
    // 0.2 × 2 and 0.4 × 1 give the same product, and doubling a float is exact, so the hashes can
    // be equal bit for bit. The alphas 0.5 and 1 differ on purpose: they must not count.
    m_Settings->m_AmbientIntensity = 2.0f;
    const Hash128 doubled = Hash();
    m_Settings->m_AmbientSkyColor = ColorRGBA(0.4f, 0.4f, 0.4f, 1.0f);
    m_Settings->m_AmbientIntensity = 1.0f;
    EXPECT_EQ(Hash(), doubled);
}

TEST(GIMaterialHash, PropertiesFlagsAndKeywords)
{
    EXPECT_FALSE(ComputeMaterialHash(nullptr).IsValid());
    Material* a = Material::NewMaterialObject();
    Material* b = Material::NewMaterialObject();
    const int color = FastPropertyName::NameToIndex("_Tint");
    const int rotation = FastPropertyName::NameToIndex("_Rotation");
    const int tex = FastPropertyName::NameToIndex("_Tex");
    // Set in different orders, hashed alike.
    Saved(a).m_Floats[rotation] = 30.0f;
    Saved(a).m_Colors[color] = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    Saved(b).m_Colors[color] = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    Saved(b).m_Floats[rotation] = 30.0f;
    EXPECT_EQ(ComputeMaterialHash(a), ComputeMaterialHash(b));
    const Hash128 base = ComputeMaterialHash(a);
    EXPECT_TRUE(base.IsValid());

    Saved(b).GetOrInsertTexEnv(tex).m_Offset = Vector2f(0.25f, 0.0f);
    const Hash128 withTexture = ComputeMaterialHash(b);
    EXPECT_FALSE(withTexture == base);
    // Inserting the texture entry and setting its offset happened together above. Here the entry
    // already exists, so the offset alone must change the hash.
    Saved(b).GetOrInsertTexEnv(tex).m_Offset = Vector2f(0.5f, 0.0f);
    EXPECT_FALSE(ComputeMaterialHash(b) == withTexture);
    // A value under another name is another entry.
    Saved(b).m_Floats.erase(rotation);
    Saved(b).m_Floats[FastPropertyName::NameToIndex("_Rotatio")] = 30.0f;
    EXPECT_FALSE(ComputeMaterialHash(b) == withTexture);

    // All edits since base was taken went to b, so the keyword is the only thing that sets a apart
    // from its earlier hash.
    a->EnableKeyword("_SUNDISK_HQ");
    EXPECT_FALSE(ComputeMaterialHash(a) == base);
    DestroySingleObject(a);
    DestroySingleObject(b);
}

TEST(GIInputLight, ConvertsSpotPointAndDirectionalLights)
{
    TestLights lights;
    Light& spot = lights.New();
    spot.SetType(kLightSpot);
    spot.SetSpotAngle(90.0f);
    spot.SetRange(7.0f);
    spot.SetIntensity(2.0f);
    spot.SetColor(ColorRGBA(0.25f, 0.5f, 1.0f, 0.5f));
    spot.SetBounceIntensity(0.5f);
    // An unturned light looks along +Z, and 90 degrees about Y swings that to +X, hence the
    // direction (1, 0, 0) expected below.
    Place(spot, Vector3f(1, 2, 3), Vector3f(0, 90, 0));  // looks along +X

    GIInputLight record;
    ASSERT_TRUE(ConvertLightForGI(spot, record));
    EXPECT_EQ(record.type, 0);
    EXPECT_EQ(record.preset, 1);
    EXPECT_EQ(record.position[0], 1.0f);
    EXPECT_EQ(record.position[1], 2.0f);
    EXPECT_EQ(record.position[2], 3.0f);
    // The fourth component is 1 for a position and 0 for a direction, the usual homogeneous form
    // in which a translation moves only the former.
    EXPECT_EQ(record.position[3], 1.0f);
    EXPECT_NEAR(record.direction[0], 1.0f, 1e-6f);
    EXPECT_NEAR(record.direction[2], 0.0f, 1e-6f);
    EXPECT_EQ(record.direction[3], 0.0f);
    // 2 × channel × 0.5 made linear; alpha as it is.
    EXPECT_NEAR(record.color[0], 0.0508761f, 1e-6f);  // 0.25
    EXPECT_NEAR(record.color[1], 0.2140411f, 1e-6f);  // 0.5
    EXPECT_NEAR(record.color[2], 1.0f, 1e-6f);        // 1.0
    EXPECT_EQ(record.color[3], 0.5f);
    EXPECT_EQ(record.range, 7.0f);
    EXPECT_NEAR(record.coneAngle, 1.5707964f, 1e-6f);
    // Half of the 90 degree cone has a tangent of 1. The derived angle comes to about 1.246
    // radians, narrower than the full cone's 1.571.
    EXPECT_NEAR(record.derivedConeAngle, 2.0f * std::atan(0.71875f), 1e-6f);
    // Pointers are compared, not contents: the record refers to the one shared table and holds no
    // copy of it.
    EXPECT_EQ(record.falloffTable, GetGIFalloffTable());

    // A value above 1 takes the power 2.2.
    spot.SetIntensity(4.0f);
    spot.SetColor(ColorRGBA(1, 1, 1, 1));
    ASSERT_TRUE(ConvertLightForGI(spot, record));
    // The product is 4 × 1 × 0.5 = 2 and the power applies to that product, giving about 4.59.
    // Converting the colour of 1 first and scaling afterwards would give 2.
    EXPECT_NEAR(record.color[0], std::pow(2.0f, 2.2f), 1e-5f);

    Light& point = lights.New();
    // The light is turned on purpose, so that the zero direction expected below shows that a point
    // light's rotation is left out and not that it happened to be zero.
    Place(point, Vector3f(4, 5, 6), Vector3f(30, 30, 0));
    GIInputLight pointRecord;
    ASSERT_TRUE(ConvertLightForGI(point, pointRecord));
    EXPECT_EQ(pointRecord.type, 1);
    for (float d : pointRecord.direction)
        EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(pointRecord.coneAngle, 0.0f);
    EXPECT_EQ(pointRecord.derivedConeAngle, 0.0f);

    Light& sun = lights.New();
    // This light is never placed, so its direction is the unturned +Z.
    sun.SetType(kLightDirectional);
    GIInputLight sunRecord;
    ASSERT_TRUE(ConvertLightForGI(sun, sunRecord));
    EXPECT_EQ(sunRecord.type, 2);
    EXPECT_EQ(sunRecord.direction[2], 1.0f);
}

TEST(GIInputLight, RejectsAreaLightsAndZeroBounce)
{
    TestLights lights;
    Light& area = lights.New();
    area.SetType(kLightArea);
    GIInputLight record;
    // A value that conversion must overwrite: without it, the -1 expected below could be left over
    // from the record's initial state.
    record.type = 5;
    EXPECT_FALSE(ConvertLightForGI(area, record));
    EXPECT_EQ(record.type, -1);

    Light& silent = lights.New();
    silent.SetType(kLightDirectional);
    silent.SetBounceIntensity(0.0f);
    GIInputLight silentRecord;
    EXPECT_FALSE(ConvertLightForGI(silent, silentRecord));
    // With zero bounce the type is still filled in although the conversion is refused, unlike the
    // area light's -1. Callers therefore have to go by the return value, not by the type.
    EXPECT_EQ(silentRecord.type, 2);
    EXPECT_EQ(silentRecord.falloffTable, nullptr);
}

TEST(GIInputLight, FalloffTable)
{
    const float kExpected[16] = {0.0f,      0.0f,      0.0793201f, 0.122807f, 0.169184f, 0.21875f,
                                 0.271845f, 0.328859f, 0.390244f,  0.456522f, 0.528302f, 0.606299f,
                                 0.691358f, 0.784483f, 0.886878f,  1.0f};
    // The caller gets a bare pointer with no length, and the loop relies on at least 16 entries.
    // The expected values stay at 0 for the first two and then rise to 1 at the last.
    const float* table = GetGIFalloffTable();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(table[i], kExpected[i], 2e-6f) << i;
}
}  // namespace
