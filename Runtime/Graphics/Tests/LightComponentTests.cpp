// The light component: its stored form and the upgrades of older data, the
// cookie repairs, the registry, halo and flare entries it keeps while enabled,
// the render settings' refresh and sun, and its device setup for a pass.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Halo.h"
#include "Runtime/Graphics/LightGraphics.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// At namespace scope so that the fixture's colour space hook, a lambda without captures, can read
// it. A test changes the active colour space by assigning here, and the fixture sets it back to
// gamma for the next test.
int32_t s_LightColorSpace = kGammaColorSpace;

// Keeps the arguments of every SetLight call before passing them on. Entry i of slots and entry i
// of records belong to the same call.
class LightDevice : public RecordingGfxDevice
{
public:
    void SetLight(int light, const GfxVertexLight& data) override
    {
        slots.push_back(light);
        records.push_back(data);
        RecordingGfxDevice::SetLight(light, data);
    }
    std::vector<int> slots;
    std::vector<GfxVertexLight> records;
};

// Lights on game objects of their own, with a halo manager and render
// settings in the scene's slots and the light hooks installed.
class LightComponentTest : public ::testing::Test
{
protected:
    // Whatever was in the device pointer and the two manager slots is remembered before it is
    // replaced, so the destructor can put it back.
    LightComponentTest()
    {
        s_LightColorSpace = kGammaColorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_LightColorSpace; };
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        // The registry may already exist; m_MadeRegistry makes the destructor remove it only if
        // this fixture created it.
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
        InstallLightGraphicsHooks();
        m_PreviousHalos = GetManagerPtrFromContext(kHaloManagerSlot);
        m_Halos = NewObjectOfClass<HaloManager>();
        SetManagerInContext(kHaloManagerSlot, m_Halos);
        m_PreviousSettings = GetManagerPtrFromContext(kRenderSettingsSlot);
        m_Settings = NewObjectOfClass<RenderSettings>();
        // The settings are reset before they enter the slot, so lights reading them find
        // initialised values.
        m_Settings->Reset();
        SetManagerInContext(kRenderSettingsSlot, m_Settings);
    }
    // Game objects go first, newest first, while the registry, halo manager and device their
    // lights use are still in place. Each slot then gets its previous manager back before the
    // fixture's own is destroyed, so no slot is left pointing at a destroyed object.
    ~LightComponentTest() override
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        // Textures and flares go after the lights that refer to them.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        SetManagerInContext(kRenderSettingsSlot, m_PreviousSettings);
        DestroySingleObject(m_Settings);
        SetManagerInContext(kHaloManagerSlot, m_PreviousHalos);
        DestroySingleObject(m_Halos);
        if (m_MadeRegistry)
            DestroyLightRegistry();
        SetGfxDevice(m_PreviousDevice);
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }

    // The new object is added to m_GameObjects, so the destructor takes care of it. Pass active as
    // false to set properties before the light is first enabled.
    Light& NewLight(int type, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f),
                    const Quaternionf& rotation = Quaternionf::Identity(), bool active = true)
    {
        return NewLightObject(m_GameObjects, type, position, rotation, active);
    }

    // One body serves Texture2D and Cubemap, since both offer the same InitTexture call. The check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    template <class T>
    T& NewTexture(int width, int height)
    {
        T& texture = *NewObjectOfClass<T>();
        m_Objects.push_back(&texture);
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0));
        return texture;
    }

    Flare& NewFlare()
    {
        Flare& flare = *NewObjectOfClass<Flare>();
        m_Objects.push_back(&flare);
        return flare;
    }

    // A member, so it outlives the destructor's body, where the previous device is put back.
    LightDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    HaloManager* m_Halos = nullptr;
    RenderSettings* m_Settings = nullptr;
    Object* m_PreviousHalos = nullptr;
    Object* m_PreviousSettings = nullptr;
    bool m_MadeRegistry = false;
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

// The values here are repeated in the byte list of the stored form test and in the expectations of
// the upgrade test, so they have to change together. The caller owns the light and destroys it.
Light* NewStoredLight()
{
    Light* light = NewObjectOfClass<Light>();
    light->Reset();
    light->SetType(kLightSpot);
    light->SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    light->SetIntensity(1.5f);
    light->SetRange(12.0f);
    light->SetSpotAngle(40.0f);
    light->SetCookieSize(3.0f);
    ShadowSettings& shadows = light->GetShadowSettings();
    shadows.m_Type = 2;
    shadows.m_Resolution = 3;
    shadows.m_Strength = 0.5f;
    shadows.m_Bias = 0.25f;
    shadows.m_NormalBias = 1.5f;
    // This ID and the flare's 22 are bare numbers, different from each other so that a swap of the
    // two references would show in the bytes and in the remapper's list.
    light->SetCookie(21);
    light->SetDrawHalo(true);
    light->SetActuallyLightmapped(true);
    light->SetFlare(22);
    light->SetRenderMode(kLightRenderModeNotImportant);
    light->SetCullingMask(0x0000FF0Fu);
    light->SetLightmapping(kLightmappingBakedAndRealtime);
    light->SetBounceIntensity(0.75f);
    return light;
}

TEST_F(LightComponentTest, StoredFormInEveryBackend)
{
    Light* light = NewStoredLight();
    CheckObjectStoredForm(*light,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.I32(kLightSpot).F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f);
                              b.F32(1.5f).F32(12.0f).F32(40.0f).F32(3.0f);
                              b.I32(2).I32(3).F32(0.5f).F32(0.25f).F32(1.5f);
                              // The two flags share one aligned group: only the second,
                              // m_ActuallyLightmapped, carries the align flag, so the padding
                              // follows both.
                              b.Reference(21, 0).U8(1).U8(1).Align();
                              b.Reference(22, 0).I32(kLightRenderModeNotImportant);
                              b.U32(0x0000FF0Fu).I32(kLightmappingBakedAndRealtime).F32(0.75f);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*light, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 6);
    struct Node
    {
        const char* path;
        const char* type;
        uint32_t flags;
    };
    // A struct's flags are not handed down or up: m_Shadows has none while its m_Type is visible
    // to scripts, and m_CullingMask has none while its bits are hidden.
    const Node nodes[] = {
        {"m_Type", "int", kFieldScript},
        {"m_Color", "ColorRGBA", kFieldScript},
        {"m_Color.a", "float", kFieldScript},
        {"m_Intensity", "float", kNoFieldMetaFlags},
        {"m_Range", "float", kFieldScript},
        {"m_SpotAngle", "float", kFieldScript},
        {"m_CookieSize", "float", kNoFieldMetaFlags},
        {"m_Shadows", "ShadowSettings", kNoFieldMetaFlags},
        {"m_Shadows.m_Type", "int", kFieldScript},
        {"m_Shadows.m_NormalBias", "float", kNoFieldMetaFlags},
        {"m_Cookie", "PPtr<Texture>", kNoFieldMetaFlags},
        {"m_Cookie.m_PathID", "SInt64", kFieldHidden},
        {"m_DrawHalo", "bool", kFieldScript},
        {"m_ActuallyLightmapped", "bool", kFieldHidden | kFieldNotAnimatable | kFieldAlignAfter},
        {"m_Flare", "PPtr<Flare>", kNoFieldMetaFlags},
        {"m_CullingMask", "BitField", kNoFieldMetaFlags},
        {"m_CullingMask.m_Bits", "unsigned int", kFieldHidden | kFieldBitMask},
        {"m_BounceIntensity", "float", kNoFieldMetaFlags},
    };
    for (const Node& node : nodes)
    {
        uint32_t flags = 0;
        EXPECT_EQ(NodeAt(tree, node.path, &flags), node.type) << node.path;
        EXPECT_EQ(flags, node.flags) << node.path;
    }

    // The remapper sees the component's game object, then the cookie, then
    // the flare.
    struct Collect : GenerateIDFunctor
    {
        // Returning the ID unchanged leaves the light's references as they were; the call only
        // notes the order in which they are visited.
        int RemapID(int instanceID, uint32_t) override
        {
            ids.push_back(instanceID);
            return instanceID;
        }
        std::vector<int> ids;
    } collect;
    PPtrRemapTransfer remap(kNoTransferOptions, false);
    remap.SetGenerateIDFunctor(&collect);
    light->VirtualTransfer(remap);
    // The leading 0 is the game object, since this light was created without one.
    EXPECT_EQ(collect.ids, (std::vector<int>{0, 21, 22}));
    DestroySingleObject(light);
}

// Takes the tree by value, so changing the version leaves the caller's tree as it was.
TypeTree LightTreeWithVersion(TypeTree tree, int version)
{
    tree.GetNode(0).version = version;
    return tree;
}

TEST_F(LightComponentTest, OlderDataIsUpgradedWhenReadByItsTree)
{
    Light* stored = NewStoredLight();
    TypeTree tree;
    GenerateObjectTypeTree(*stored, tree, kNoTransferOptions);
    // The same bytes are read in every case; only the version in the tree's root differs, so
    // differences in the result come from the upgrades and the colour space.
    const StreamBytes bytes = WriteObjectStream(*stored);
    struct Case
    {
        int version;
        int32_t colorSpace;
        float cookieSize, intensity;
    };
    // Stored are cookie size 3 and intensity 1.5. Version 6 keeps both, even in linear space.
    // Version 5 and older double the intensity to 3, and in linear space that result also goes
    // through the gamma curve. Only version 2 replaces the cookie size as well, with 80, while
    // version 3 keeps it.
    const Case cases[] = {
        {6, kLinearColorSpace, 3.0f, 1.5f},
        {5, kGammaColorSpace, 3.0f, 3.0f},
        {5, kLinearColorSpace, 3.0f, LinearToGammaSpace(3.0f)},
        {3, kGammaColorSpace, 3.0f, 3.0f},
        {2, kGammaColorSpace, 80.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        // Set before the read, because the intensity upgrade asks for the active colour space
        // while loading.
        s_LightColorSpace = c.colorSpace;
        Light* copy = NewObjectOfClass<Light>();
        EXPECT_EQ(ReadObjectByTypeTree(LightTreeWithVersion(tree, c.version), bytes, *copy),
                  bytes.size());
        EXPECT_EQ(copy->GetCookieSize(), c.cookieSize) << c.version;
        EXPECT_FLOAT_EQ(copy->GetIntensity(), c.intensity) << c.version << " " << c.colorSpace;
        EXPECT_EQ(copy->GetBounceIntensity(), 0.75f);
        DestroySingleObject(copy);
    }

    // The bounce intensity's older name.
    const TypeTree renamed = EditedTree(tree, [](const std::string&) { return true; },
                                        {{"m_BounceIntensity", "m_IndirectIntensity"}});
    Light* copy = NewObjectOfClass<Light>();
    // Only the field's name in the tree has changed, so getting 0.75 back shows that the old name
    // is still matched to the bounce intensity.
    EXPECT_EQ(ReadObjectByTypeTree(renamed, bytes, *copy), bytes.size());
    EXPECT_EQ(copy->GetBounceIntensity(), 0.75f);
    DestroySingleObject(copy);
    DestroySingleObject(stored);
}

// Three separate checks: the state straight after construction, the references a light gives back
// when destroyed, and where the shadow resolution comes from.
TEST_F(LightComponentTest, ConstructionCleanupAndTheShadowResolution)
{
    // Before Reset: the directional keyword, no halo or flare entry, four
    // command buffer lists, the device record's initial values.
    Light* light = NewObjectOfClass<Light>();
    EXPECT_EQ(light->GetLightKeyword(), kLightKeywordDirectional);
    // The two handles mark "none" differently: halo handles use 0, while a flare handle is an
    // index into the slots, where 0 is a valid position, so it uses -1.
    EXPECT_EQ(light->GetHaloHandle(), 0);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_TRUE(light->GetEnabled());
    EXPECT_FALSE(light->IsVertexDataValid());
    ASSERT_EQ(light->GetCommandBuffers().GetEventCount(), kLightEventCount);

    // Destroying the light releases the buffers it holds.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("kept");
    // The list holds bare pointers, so the reference it will own is added by hand: one for the
    // test and one for the light make two. Destroying the light must give back exactly one, which
    // leaves the buffer alive for the test to release.
    buffer->AddRef();
    light->GetCommandBuffers().GetList(2).push_back(buffer);
    EXPECT_EQ(buffer->GetRefCount(), 2);
    DestroyObjectImmediate(light);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();

    // Resolution -1 follows the current quality level.
    Light& spot = NewLight(kLightSpot);
    QualitySettings* quality = NewObjectOfClass<QualitySettings>();
    Object* previous = GetManagerPtrFromContext(kQualitySettingsSlot);
    quality->Reset();
    // Reset comes first, so the current index refers to an existing level; the value goes into
    // that level because it is the one the light consults.
    quality->m_QualitySettings[size_t(quality->GetCurrentIndex())].shadowResolution = 2;
    SetManagerInContext(kQualitySettingsSlot, quality);
    EXPECT_EQ(spot.GetActualShadowResolution(), 2);
    // A resolution set on the light itself wins over the quality level, 3 against 2.
    spot.GetShadowSettings().m_Resolution = 3;
    EXPECT_EQ(spot.GetActualShadowResolution(), 3);
    // The slot is restored before the temporary settings are destroyed, so it does not hold a
    // dangling pointer.
    SetManagerInContext(kQualitySettingsSlot, previous);
    DestroySingleObject(quality);
}

// Point lights keep only cubemaps. Directional lights keep a 2D texture of any shape, while spot
// lights also need it to be square.
TEST_F(LightComponentTest, CookiesTheTypeCannotUseAreDropped)
{
    Texture2D& square = NewTexture<Texture2D>(64, 64);
    Texture2D& wide = NewTexture<Texture2D>(256, 128);
    Cubemap& cube = NewTexture<Cubemap>(32, 32);
    struct Case
    {
        int type;
        const Texture* cookie;
        bool kept;
        bool error;
    };
    const Case cases[] = {
        {kLightPoint, &cube, true, false},        {kLightPoint, &square, false, false},
        {kLightDirectional, &cube, false, false}, {kLightDirectional, &wide, true, false},
        {kLightSpot, &square, true, false},       {kLightSpot, &wide, false, true},
        {kLightSpot, &cube, false, false},
    };
    for (const Case& c : cases)
    {
        Light& light = NewLight(c.type);
        light.SetCookie(c.cookie->GetInstanceID());
        // The error is announced before the check that logs it. Only the non-square 2D texture on
        // a spot light logs one; a texture of the wrong kind is dropped silently.
        if (c.error)
            TestLog::ExpectError(
                "Spotlight cookies must be square (width and height must be equal)");
        light.CheckConsistency();
        // A dropped cookie reads back as ID 0.
        EXPECT_EQ(light.GetCookie(), c.kept ? c.cookie->GetInstanceID() : 0)
            << c.type << " " << c.cookie->GetDataWidth();
    }
}

TEST_F(LightComponentTest, DerivedStateFollowsTheCookieAndTheRenderSettings)
{
    Cubemap& cube = NewTexture<Cubemap>(32, 32);
    Texture2D& spotCookie = NewTexture<Texture2D>(16, 16);
    m_Settings->m_SpotCookie = &spotCookie;

    Light& point = NewLight(kLightPoint);
    point.SetCookie(cube.GetInstanceID());
    // Works out the light's texture and shader keyword from its type and cookie; setting the
    // cookie alone is not relied on to do this.
    point.UpdateDerivedState();
    EXPECT_EQ(point.GetLightTexture(), cube.GetInstanceID());
    EXPECT_EQ(point.GetLightKeyword(), kLightKeywordPointCookie);

    // The render settings' spot cookie only while enabled and active.
    Light& spot = NewLight(kLightSpot);
    // This light has no cookie of its own, so its texture falls back to the one in the render
    // settings.
    spot.UpdateDerivedState();
    EXPECT_EQ(spot.GetLightTexture(), spotCookie.GetInstanceID());
    spot.SetEnabled(false);
    spot.UpdateLightTexture();
    EXPECT_EQ(spot.GetLightTexture(), 0);
}

TEST_F(LightComponentTest, EnabledLightsKeepTheirRegistryHaloAndFlareEntries)
{
    Flare& flare = NewFlare();
    m_Settings->m_HaloStrength = 0.5f;
    // Created inactive so that the halo, flare, colour and range are in place before activation
    // adds the entries that are checked below.
    Light& light =
        NewLight(kLightPoint, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::Identity(), false);
    light.SetDrawHalo(true);
    light.SetFlare(flare.GetInstanceID());
    light.SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    light.SetRange(4.0f);
    light.GetGameObject().Activate();

    LightRegistry& registry = *GetLightRegistryPtr();
    EXPECT_TRUE(light.IsInRegistry());
    EXPECT_EQ(light.GetWorldPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(m_Halos->GetHalos().size(), 1u);
    // The reference points into the manager's list, which is emptied when the light is disabled
    // below, so later checks fetch the entry again.
    const HaloEntry& halo = m_Halos->GetHalos()[0];
    EXPECT_EQ(halo.handle, light.GetHaloHandle());
    // Colour × intensity × the halo strength through the gamma curve; size
    // strength × range.
    const float g = LinearToGammaSpace(0.5f);
    // Adding 0.5 before the cast rounds to the nearest byte instead of cutting off. Red is 1 and
    // green 0.5, so green expects half of the curve's value.
    EXPECT_EQ(halo.color.r, uint8_t(g * 255.0f + 0.5f));
    EXPECT_EQ(halo.color.g, uint8_t(0.5f * g * 255.0f + 0.5f));
    // Strength 0.5 times range 4 gives 2. The size uses the strength as it is, without the gamma
    // curve applied to the colour.
    EXPECT_EQ(halo.size, 2.0f);
    EXPECT_EQ(halo.position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_NE(light.GetFlareHandle(), -1);
    const FlareSlot& slot = GetFlareManager().GetSlots()[size_t(light.GetFlareHandle())];
    EXPECT_EQ(slot.ignoreLayers, 6u);
    EXPECT_EQ(slot.fadeSpeed, m_Settings->m_FlareFadeSpeed);

    // Disabling takes back all three entries and resets both handles to their "none" values, so
    // enabling again has to create new ones.
    light.SetEnabled(false);
    EXPECT_FALSE(light.IsInRegistry());
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_EQ(light.GetFlareHandle(), -1);
    EXPECT_TRUE(m_Halos->GetHalos().empty());

    light.SetEnabled(true);
    EXPECT_EQ(registry.GetFirst(), &light);
    EXPECT_NE(light.GetHaloHandle(), 0);
    EXPECT_NE(light.GetFlareHandle(), -1);

    // A move reaches the light through the transform message; the halo follows.
    light.GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(light.GetWorldPosition(), Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Halos->GetHalos()[0].position, Vector3f(5.0f, 0.0f, 0.0f));
    // The cached device record contains the position, so a move has to mark it out of date.
    EXPECT_FALSE(light.IsVertexDataValid());

    // A halo change of the settings reaches every light.
    m_Settings->m_HaloStrength = 1.0f;
    // The strength was written straight to the field, so the lights learn of it through this
    // refresh. The size becomes 1 times 4.
    RenderSettings::RefreshLights(RenderSettings::kRefreshHalo);
    EXPECT_EQ(m_Halos->GetHalos()[0].size, 4.0f);
    light.SetDrawHalo(false);
    RenderSettings::RefreshLights(RenderSettings::kRefreshAll);
    EXPECT_TRUE(m_Halos->GetHalos().empty());
}

// The point light is the brightest of the three, at 5, but is not directional, so the one at 2 is
// chosen. Naming a sun in the settings overrides the search, even with the dimmer light.
TEST_F(LightComponentTest, TheSunIsTheSettingOrTheBrightestDirectionalLight)
{
    EXPECT_EQ(m_Settings->GetSunLight(), nullptr);
    Light& dim = NewLight(kLightDirectional);
    Light& bright = NewLight(kLightDirectional);
    bright.SetIntensity(2.0f);
    NewLight(kLightPoint).SetIntensity(5.0f);
    EXPECT_EQ(m_Settings->GetSunLight(), &bright);
    m_Settings->m_Sun = PPtr<Object>(&dim);
    EXPECT_EQ(m_Settings->GetSunLight(), &dim);
}

TEST_F(LightComponentTest, DeviceSetupForAPass)
{
    ShaderGlobalState& state = GetShaderGlobalState();
    // The keyword state is global and outlives the test, so its first word is saved here and put
    // back at the end.
    const uint64_t savedKeywords = state.globalKeywords.GetWord(0);

    // A spot light at (0, 0, -2) looking down +z.
    Light& spot = NewLight(kLightSpot, Vector3f(0.0f, 0.0f, -2.0f));
    spot.SetSpotAngle(90.0f);
    spot.SetColor(ColorRGBA(0.5f, 0.25f, 1.0f, 1.0f));
    spot.UpdateDerivedState();
    // Turns on all five light keywords, bits 0 to 4, and an unrelated bit 24. The setup must clear
    // the light keywords that do not apply without touching the rest.
    state.globalKeywords.SetWord(0, 0x1Fu | (uint64_t(1) << 24));
    // The argument scales all four colour components: (0.5, 0.25, 1, 1) times 2 gives (1, 0.5, 2,
    // 2), so alpha is scaled too.
    spot.SetupForPass(2.0f);
    // The w of 1 marks a position; the directional light below has 0 there, marking a direction.
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0),
              Vector4f(0.0f, 0.0f, -2.0f, 1.0f));
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecMainLightColor0),
              Vector4f(1.0f, 0.5f, 2.0f, 2.0f));
    // Only the spot keyword of the five; other keywords stay.
    EXPECT_EQ(state.globalKeywords.GetWord(0), uint64_t(1) | (uint64_t(1) << 24));
    // The cone's edge 5 units ahead lands on ±0.5.
    const Matrix4x4f& m = m_Device.GetBuiltinMatrix(kShaderMatLightMatrix0);
    // The light is at z = -2, so z = 3 is 5 units ahead. Half of the 90° angle is 45°, so the
    // cone's edge is also 5 units to the side.
    const Vector3f edge(5.0f, 0.0f, 3.0f);
    // One row of the matrix times the edge point with w taken as 1. Dividing by row 3 is the
    // perspective divide.
    auto row = [&](int r)
    { return m.Get(r, 0) * edge.x + m.Get(r, 1) * edge.y + m.Get(r, 2) * edge.z + m.Get(r, 3); };
    EXPECT_FLOAT_EQ(row(0) / row(3), 0.5f);

    // A directional light: its negated forward with w 0, and no matrix.
    Light& sun = NewLight(kLightDirectional, Vector3f(3.0f, 3.0f, 3.0f),
                          Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
    sun.UpdateDerivedState();
    // A recognisable matrix is put in the device's slot first; finding its 9 afterwards shows that
    // the directional setup left the slot alone.
    Matrix4x4f marker;
    marker.SetScale(Vector3f(9.0f, 9.0f, 9.0f));
    m_Device.GetBuiltinMatrix(kShaderMatLightMatrix0) = marker;
    sun.SetupForPass(1.0f);
    const Vector4f& position = m_Device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0);
    // The rotation is 90° about y and turns forward from +z to +x, so the negated direction is
    // (-1, 0, 0). The tolerance allows for the rounded quaternion.
    EXPECT_NEAR(position.x, -1.0f, 1e-6f);
    EXPECT_NEAR(position.z, 0.0f, 1e-6f);
    EXPECT_EQ(position.w, 0.0f);
    EXPECT_EQ(m_Device.GetBuiltinMatrix(kShaderMatLightMatrix0).Get(0, 0), 9.0f);
    // Bit 1 has replaced the spot light's bit 0, and bit 24 is still there.
    EXPECT_EQ(state.globalKeywords.GetWord(0), (uint64_t(1) << 1) | (uint64_t(1) << 24));

    // The fixed-function record: built once, its colour scaled with alpha 1.
    spot.SetupVertexLight(3, 0.5f);
    ASSERT_EQ(m_Device.slots, std::vector<int>{3});
    const GfxVertexLight& record = m_Device.records[0];
    // The red of 0.5 times the factor 0.5 gives 0.25. Unlike in the pass setup, alpha is not
    // scaled and stays 1.
    EXPECT_EQ(record.color[0], 0.25f);
    EXPECT_EQ(record.color[3], 1.0f);
    EXPECT_EQ(record.position[3], 1.0f);
    EXPECT_EQ(record.spotAngle, 90.0f);
    // The record is now cached; it stays valid until a change such as a move marks it out of date.
    EXPECT_TRUE(spot.IsVertexDataValid());
    state.globalKeywords.SetWord(0, savedKeywords);
}
}  // namespace
