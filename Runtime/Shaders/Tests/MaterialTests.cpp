/*
 * Checks how a material keeps two property sheets in step: the saved one, which is stored, hashed
 * and copied, and the runtime one, which is built from it and read when a pass is applied.
 * Materials are made through the fixture, changed by setters, and then examined through their
 * sheets, their dirty flags or the programs the test device last received. Further tests cover the
 * stored form, instancing and copying, the shared materials, the list of materials and the
 * unloading of unused assets. Shared materials, the material list and the colour space hook
 * outlive a single test, so each test that touches them has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/Allocator/BaseAllocator.h"
#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
using namespace Shadron;

// Its programs are its own, so the last vertex program seen by the device tells whether this
// shader's pass was the one applied.
const char* const kErrorShader =
    "Shader \"Hidden/Test Error\" { SubShader { Pass {"
    " Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 error vertex\" } }"
    " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 error fragment\" } } } } }";

// A gamma colour, a plain vector, a float, a texture and a float that the
// depth test reads; transparent queue.
const char* const kLitShader =
    "Shader \"Test/Lit\" {"
    " Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Wind (\"Wind\", Vector) = (1,2,3,4)"
    "   _Glossiness (\"Gloss\", Float) = 0.5 _MainTex (\"Base\", 2D) = \"white\" {}"
    "   _ZTestMode (\"ZTest\", Float) = 4 }"
    " SubShader { Tags { \"Queue\"=\"Transparent\" \"RenderType\"=\"Fancy\" } Pass { ZTest "
    "[_ZTestMode] } } }";

// Vertex variants for no keyword, TEST_MAT_A, TEST_MAT_B and both.
const char* const kKeywordShader =
    "Shader \"Test/Keywords\" { SubShader { Pass {"
    " Program \"vp\" {"
    "  SubProgram \"gles3 \" { \"!!GLES3 none\" }"
    "  SubProgram \"gles3 \" { Keywords { \"TEST_MAT_A\" } \"!!GLES3 a\" }"
    "  SubProgram \"gles3 \" { Keywords { \"TEST_MAT_B\" } \"!!GLES3 b\" }"
    "  SubProgram \"gles3 \" { Keywords { \"TEST_MAT_A\" \"TEST_MAT_B\" } \"!!GLES3 ab\" } }"
    " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 fragment\" } } } } }";

// Lives at namespace scope because the hook is a plain function pointer: the lambda that returns
// the value cannot capture anything.
int32_t s_ColorSpace = kGammaColorSpace;

// Owns the objects a test makes. They are destroyed in TearDown, which runs before the members go,
// so the device and the shader scope are still there for them.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override { UseColorSpace(kGammaColorSpace); }
    void TearDown() override
    {
        // Newest first, so an instance or copy goes before the material it was made from.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        // Drops the static pointers to the default and internal materials, which would otherwise
        // point at objects destroyed in the loop above.
        Material::ForgetSharedMaterials();
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }

    static void UseColorSpace(int32_t colorSpace)
    {
        s_ColorSpace = colorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
    }

    // Hands the object over to TearDown. Track it once only, and take it out of m_Objects if the
    // test destroys it itself, or it would be destroyed twice.
    Material* Track(Material* material)
    {
        m_Objects.push_back(material);
        return material;
    }
    // Constructed only, as the loader makes one.
    Material* NewBare()
    {
        return Track(static_cast<Material*>(
            CreateObjectFromClassID(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    }
    // SetShader also pins the queue, so a material from here has the shader's queue as its custom
    // one (3000 for m_Lit), not the -1 that CreateMaterial leaves. The shader may be null.
    Material* NewWith(Shader* shader)
    {
        Material* material = NewBare();
        material->SetShader(shader);
        return material;
    }

    PassTestDevice m_Device;
    // Declared after the device and before m_Lit, because members are initialised in this order
    // and m_Lit is added through the scope.
    ShaderAssetScope m_Scope{kErrorShader};
    Shader* m_Lit = m_Scope.Add(kLitShader);
    std::vector<Object*> m_Objects;
};

// Gives the vertex program of the first pass of the active subshader. The index follows the order
// of the SubPrograms in the text: for kKeywordShader 0 is no keyword, 1 is TEST_MAT_A, 2 is
// TEST_MAT_B and 3 is both. Nothing is checked for null, so the shader must have such a pass, and
// the callers ask only after a pass has been applied.
GpuProgram* VertexVariant(Shader* shader, int index)
{
    Program* program =
        shader->GetRuntimeShader()->GetActiveSubShader().passes[0]->state.programs[kProgramVertex];
    return program->GetVariant(index)->gpuProgram;
}

TEST_F(MaterialTest, ANewMaterialHasTheInitialSettings)
{
    Material* material = NewBare();
    // -1 means that the material has no queue of its own and takes the shader's.
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetLightmapFlags(), 5u);
    EXPECT_TRUE(material->GetShaderKeywordSet().IsEmpty());
    EXPECT_EQ(material->GetShaderKeywords(), "");
    EXPECT_EQ(material->GetRuntimeProperties(), nullptr);
    EXPECT_EQ(material->GetShaderPPtr(), 0);
    EXPECT_STREQ(material->GetClassName(), "Material");
}

// With -1 stored, the actual queue is looked up in the shader on each call, so the change to 2500
// shows at once. SetShader then copies 2500 into the material, and the later change to 2000 no
// longer reaches it.
TEST_F(MaterialTest, TheQueueFollowsTheShaderUntilSetShaderPinsIt)
{
    RuntimeShader& runtime = *m_Lit->GetRuntimeShader();
    ASSERT_EQ(runtime.queue, 3000);
    Material* material = Track(Material::CreateMaterial(m_Lit, 0));
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    runtime.queue = 2500;
    EXPECT_EQ(material->GetActualRenderQueue(), 2500);

    material->SetShader(m_Lit);
    EXPECT_EQ(material->GetCustomRenderQueue(), 2500);
    runtime.queue = 2000;
    EXPECT_EQ(material->GetActualRenderQueue(), 2500);
    EXPECT_FALSE(material->ArePropertiesChanged());
}

TEST_F(MaterialTest, SettingNoShaderKeepsSheetAndQueueAndDrawsWithTheErrorShader)
{
    Material* material = NewWith(m_Lit);
    // Kept as a pointer so that the later comparison proves the sheet is the same object and not
    // an equal one built anew.
    const PropertySheet* sheet = material->GetRuntimeProperties();
    ASSERT_NE(sheet, nullptr);
    // The stored reference becomes 0, while GetShader answers with the error shader in its place.
    // The queue stays at the 3000 pinned by NewWith.
    material->SetShader(nullptr);
    EXPECT_EQ(material->GetShaderPPtr(), 0);
    EXPECT_EQ(material->GetShader(), m_Scope.GetErrorShader());
    EXPECT_EQ(material->GetRuntimeProperties(), sheet);
    EXPECT_EQ(material->GetCustomRenderQueue(), 3000);
}

// A setter writes to the saved sheet only if the saved sheet has the name, which comes from the
// shader's declared properties. Both values can be read at first, but only the saved one survives
// the loss of the runtime sheet.
TEST_F(MaterialTest, AnUndeclaredFloatLivesOnlyInTheRuntimeSheet)
{
    Material* material = NewWith(m_Lit);
    material->SetFloat(PropertyID("_Undeclared"), 3.0f);
    material->SetFloat(PropertyID("_Glossiness"), 0.75f);
    EXPECT_EQ(material->GetFloat(PropertyID("_Undeclared")), 3.0f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.count(PropertyID("_Undeclared")), 0u);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(PropertyID("_Glossiness")), 0.75f);

    // Drops the runtime sheet. What is read after this can come from saved values only, so the
    // undeclared 3 turns into 0 and 0.75 stays.
    material->InvalidatePropertySheet();
    EXPECT_EQ(material->GetRuntimeProperties(), nullptr);
    EXPECT_TRUE(material->ArePropertiesChanged());
    EXPECT_EQ(material->GetFloat(PropertyID("_Undeclared")), 0.0f);
    EXPECT_EQ(material->GetFloat(PropertyID("_Glossiness")), 0.75f);
    EXPECT_FALSE(material->HasProperty(PropertyID("_Undeclared")));
}

// The saved colour stays as it was set, and the conversion happens on the way into the runtime
// sheet. For 0.5 the sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.21404. _Wind is
// declared as a Vector and not as a Color, so it keeps 0.5 in both projects.
TEST_F(MaterialTest, GammaColoursAreConvertedOnlyInTheRuntimeSheetOfALinearProject)
{
    struct Case
    {
        int32_t colorSpace;
        float inSheet;
    };
    for (const Case& c : {Case{kGammaColorSpace, 0.5f}, Case{kLinearColorSpace, 0.21404114f}})
    {
        SCOPED_TRACE(c.colorSpace);
        // Has to come before the material is made, because SetShader builds the runtime sheet and
        // converts the colours by the colour space then in force.
        UseColorSpace(c.colorSpace);
        Material* material = NewWith(m_Lit);
        const ColorRGBA half(0.5f, 0.5f, 0.5f, 0.5f);
        material->SetColor(PropertyID("_Color"), half);
        material->SetColor(PropertyID("_Wind"), half);

        const ColorRGBA& saved = material->GetSavedProperties().m_Colors.at(PropertyID("_Color"));
        EXPECT_EQ(saved.r, 0.5f);
        const Vector4f& color = *material->GetRuntimeProperties()->FindVector(PropertyID("_Color"));
        EXPECT_NEAR(color.x, c.inSheet, 1e-6f);
        EXPECT_EQ(color.w, 0.5f) << "alpha is never converted";
        EXPECT_EQ(material->GetRuntimeProperties()->FindVector(PropertyID("_Wind"))->x, 0.5f);
        const ColorRGBA back = material->GetColor(PropertyID("_Color"));
        // Reading a colour undoes the conversion, so in a linear project the value has gone
        // through the curve and back. That is why the tolerance is wider than for the sheet
        // itself.
        EXPECT_NEAR(back.r, 0.5f, 1e-5f);
        EXPECT_NEAR(back.b, 0.5f, 1e-5f);
        EXPECT_EQ(back.a, 0.5f);

        // A rebuilt sheet converts the saved value the same way.
        material->InvalidatePropertySheet();
        EXPECT_NEAR(material->GetColor(PropertyID("_Color")).g, 0.5f, 1e-5f);
        EXPECT_NEAR(material->GetProperties()->FindVector(PropertyID("_Color"))->y, c.inSheet,
                    1e-6f);

        // One component at a time converts as the whole colour does.
        material->SetColor(PropertyID("_Color"), ColorRGBA(0, 0, 0, 0));
        material->SetColorComponent(PropertyID("_Color"), 2, 0.5f);
        material->SetColorComponent(PropertyID("_Color"), 3, 0.5f);
        const Vector4f& parts = *material->GetRuntimeProperties()->FindVector(PropertyID("_Color"));
        EXPECT_NEAR(parts.z, c.inSheet, 1e-6f);
        EXPECT_EQ(parts.w, 0.5f);
        EXPECT_EQ(material->GetColor(PropertyID("_Color")).a, 0.5f);
    }
}

TEST_F(MaterialTest, TextureSettersReachBothSheetsAndTheTextureIsReadFromTheSavedSlot)
{
    Material* material = NewWith(m_Lit);
    const int name = PropertyID("_MainTex");
    material->SetTextureScale(name, 2, 3);
    material->SetTextureOffset(name, 0.5f, 0.25f);
    // Components 0 and 1 are the scale and 2 and 3 the offset, so this replaces the offset's y of
    // 0.25. The _ST vector ends up as (2, 3, 0.5, 0.75).
    material->SetTextureScaleOffsetComponent(name, 3, 0.75f);
    const TavixTexEnv& slot = material->GetSavedProperties().m_TexEnvs.at(name);
    EXPECT_EQ(slot.m_Scale.y, 3.0f);
    EXPECT_EQ(slot.m_Offset.x, 0.5f);
    EXPECT_EQ(slot.m_Offset.y, 0.75f);
    const Vector4f& st = *material->GetRuntimeProperties()->FindVector(PropertyID("_MainTex_ST"));
    EXPECT_EQ(st.x, 2.0f);
    EXPECT_EQ(st.w, 0.75f);
    EXPECT_EQ(material->GetTexture(name), nullptr);
    EXPECT_EQ(material->GetTexture(PropertyID("_Undeclared")), nullptr);
}

// Notes every reference in the order of the walk and returns it unchanged, so the walk leaves the
// material as it was.
struct RecordIDs : GenerateIDFunctor
{
    int RemapID(int instanceID, uint32_t) override
    {
        ids.push_back(instanceID);
        return instanceID;
    }
    std::vector<int> ids;
};

TEST_F(MaterialTest, ATextureIsSavedAndBoundAndReferencesAreWalkedShaderFirst)
{
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    Material* material = NewWith(m_Lit);
    material->SetTexture(PropertyID("_MainTex"), texture);
    EXPECT_EQ(material->GetTexture(PropertyID("_MainTex")), texture);
    EXPECT_EQ(material->GetRuntimeProperties()->FindTexEnv(PropertyID("_MainTex"))->texture,
              texture);

    RecordIDs record;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&record);
    material->VirtualTransfer(transfer);
    // Only two references are expected: the shader and the one texture slot of Test/Lit.
    EXPECT_EQ(record.ids, (std::vector<int>{m_Lit->GetInstanceID(), texture->GetInstanceID()}));

    // The saved slot holds a reference and not a raw pointer, so once the texture is gone the
    // lookup gives null instead of a dangling address.
    DestroySingleObject(texture);
    EXPECT_EQ(material->GetTexture(PropertyID("_MainTex")), nullptr);
}

// The saved slot holds any object's reference; only a texture is ever bound.
TEST_F(MaterialTest, AReferenceRemappedOntoAnObjectThatIsNoTextureBindsNothing)
{
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
    Material* material = NewWith(m_Lit);
    const int name = PropertyID("_MainTex");
    material->SetTexture(name, texture);

    struct OntoShader : GenerateIDFunctor
    {
        int from = 0, to = 0;
        int RemapID(int instanceID, uint32_t) override
        {
            // Swaps just the texture's ID. The material's own reference to the shader passes
            // through unchanged.
            return instanceID == from ? to : instanceID;
        }
    } onto;
    onto.from = texture->GetInstanceID();
    onto.to = m_Lit->GetInstanceID();
    // The second argument is true here, where the returned IDs have to end up in the material, and
    // false in the walk that only records them.
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.SetGenerateIDFunctor(&onto);
    material->VirtualTransfer(transfer);

    // The slot now resolves to a Shader. Handing that out as a texture would give callers an
    // object of the wrong type, so the answer must be null.
    EXPECT_EQ(material->GetTexture(name), nullptr);
    material->SetShader(m_Lit);  // builds the runtime sheet again from the saved one
    EXPECT_EQ(material->GetRuntimeProperties()->FindTexEnv(name)->texture, nullptr);
    DestroySingleObject(texture);
}

TEST_F(MaterialTest, KeywordsMarkTheKeysDirtyOnlyWhenTheSetChanges)
{
    Material* material = NewWith(m_Lit);
    material->EnableKeyword("TEST_MAT_B");
    EXPECT_TRUE(material->AreStateKeysDirty());
    // Clears the dirty flag, so that the next check sees only what the three calls below do.
    material->UpdateCachedShaderState();

    // None of these changes the set {TEST_MAT_B}: the keyword is already on, the other one was
    // never on, and the string names the same set again.
    material->EnableKeyword("TEST_MAT_B");
    material->DisableKeyword("TEST_MAT_UNSET");
    material->SetShaderKeywordsFromString("TEST_MAT_B");
    EXPECT_FALSE(material->AreStateKeysDirty());

    material->EnableKeyword("TEST_MAT_A");
    EXPECT_TRUE(material->AreStateKeysDirty());
    // TEST_MAT_A comes first although it was enabled last, so the string does not follow the order
    // of the calls.
    EXPECT_EQ(material->GetShaderKeywords(), "TEST_MAT_A TEST_MAT_B");
    material->DisableKeyword("TEST_MAT_B");
    EXPECT_EQ(material->GetShaderKeywords(), "TEST_MAT_A");
}

// The ZTest of Test/Lit reads _ZTestMode, so a change to it can alter the state key. Gloss and
// tint are read by no render state and must not cost a recalculation.
TEST_F(MaterialTest, OnlyPropertiesARenderStateReadsMarkTheKeysDirty)
{
    Material* material = NewWith(m_Lit);
    ASSERT_FALSE(material->AreStateKeysDirty());
    const uint32_t before = material->GetStateKey();
    material->SetFloat(PropertyID("_Glossiness"), 0.1f);
    material->SetColor(PropertyID("_Color"), ColorRGBA(0, 0, 0, 1));
    EXPECT_FALSE(material->AreStateKeysDirty());
    material->SetFloat(PropertyID("_ZTestMode"), 8.0f);
    EXPECT_TRUE(material->AreStateKeysDirty());

    ShaderGlobalState global;
    // Applying a pass brings the cached state up to date first, which clears the flag and gives a
    // new key, since _ZTestMode went from 4 to 8.
    material->SetPass(0, global);
    EXPECT_FALSE(material->AreStateKeysDirty());
    EXPECT_NE(material->GetStateKey(), before);

    // A reload may change what the render states read, so the keys count as stale even though no
    // property was set.
    Shader::ReloadAllShaders();
    EXPECT_TRUE(material->AreStateKeysDirty());
}

// Here the property is read by a program and not by a render state: the caster's vertex program
// binds _Cutoff, while _Other is bound by nothing.
TEST_F(MaterialTest, WhatTheShadowCasterReadsMarksTheKeysDirty)
{
    Shader* shader = m_Scope.Add(
        "Shader \"Test/Caster\" { Properties { _Cutoff (\"Cut\", Float) = 0.5 _Other (\"Other\", "
        "Float) = 1 }"
        " SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" }"
        " Program \"vp\" { SubProgram \"gles3 \" { Vector 0 [_Cutoff] \"!!GLES3 caster\" } }"
        " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 caster fragment\" } } } } }");
    Material* material = NewWith(shader);
    material->SetFloat(PropertyID("_Other"), 2.0f);
    EXPECT_FALSE(material->AreStateKeysDirty());
    material->SetFloat(PropertyID("_Cutoff"), 0.25f);
    EXPECT_TRUE(material->AreStateKeysDirty());

    ShaderGlobalState global;
    // The device counts over its whole life, so the test compares with the count taken just before
    // the call.
    const uint32_t passes = m_Device.GetFrameStats().setPassCalls;
    EXPECT_NE(material->SetShadowCasterPass(global), nullptr);
    EXPECT_EQ(m_Device.GetFrameStats().setPassCalls, passes + 1);
    EXPECT_EQ(m_Device.lastPrograms[kShaderVertex], VertexVariant(shader, 0));
    EXPECT_FALSE(material->AreStateKeysDirty());
}

TEST_F(MaterialTest, TagOverridesComeBeforeTheShadersTags)
{
    Material* material = NewWith(m_Lit);
    // ("queue", "Late") is stored first but sorts after ("Queue", "Early"):
    // both name one tag, and the later in name order wins.
    ByteBuilder b;
    // The stored order is name, shader reference, keywords, lightmap flags, queue and tags, then
    // the maps of saved values. The three zeros at the end are those maps, all empty.
    b.String("Tagged").Reference(0, 0).String("").U32(5).I32(-1);
    b.U32(3).String("queue").String("Late").String("Queue").String("Early");
    b.String("RenderType").String("Plain");
    b.U32(0).U32(0).U32(0);
    // Comparing with the full size shows that the reader stopped exactly at the end. A field too
    // many or too few would shift everything after it.
    ASSERT_EQ(ReadObjectStream(b.Get(), *material), b.Get().size());
    // The stream held shader reference 0, so the shader has to be set again. The overrides are
    // kept by this.
    material->SetShader(m_Lit);

    // Upper case sorts before lower case, so "Queue" is taken first and "queue" then replaces its
    // value with "Late".
    EXPECT_EQ(material->GetTagOverride(kTagQueue), ShaderTagName::Intern("Late"));
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "Plain");
    EXPECT_EQ(material->GetTagOverride(ShaderTagName::Intern("IgnoreProjector")), -1);

    Material* plain = NewWith(m_Lit);
    EXPECT_EQ(plain->GetTag("RenderType", true, "none"), "Fancy");
    // The tag "Fancy" comes from the shader, so the material itself still reports -1, its sign for
    // no override.
    EXPECT_EQ(plain->GetTagOverride(ShaderTagName::Intern("RenderType")), -1);
    plain->SetShader(nullptr);
    EXPECT_EQ(plain->GetTag("RenderType", false, "none"), "none")
        << "the error shader is not asked";
}

// The saved values are filled again from the shader's defaults, which is why the gloss is back at
// 0.5 and not missing. The queue pinned by hand returns to -1, and a runtime sheet is in place
// afterwards.
TEST_F(MaterialTest, ResetEmptiesTheSavedSheetAndKeepsKeywordsAndTags)
{
    Material* material = NewWith(m_Lit);
    material->SetFloat(PropertyID("_Glossiness"), 0.9f);
    material->EnableKeyword("TEST_MAT_A");
    material->SetCustomRenderQueue(1000);
    material->Reset();
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(PropertyID("_Glossiness")), 0.5f);
    EXPECT_EQ(material->GetShaderKeywords(), "TEST_MAT_A");
    EXPECT_NE(material->GetRuntimeProperties(), nullptr);
}

// The stored form of a material named "Stored", without a shader, with one
// keyword, lightmap flags 1, queue 2450, two tags (spelled as registered
// first) and a float.
void BuildStoredMaterial(ByteBuilder& b)
{
    b.String("Stored").Reference(0, 0).String("TEST_MAT_A").U32(1).I32(2450);
    b.U32(2).String("IGNOREPROJECTOR").String("true").String("RenderType").String("Opaque");
    // The zeros are empty maps around the map of floats, which holds the single entry 0.25.
    b.U32(0).U32(1).String("_Glossiness").F32(0.25f).U32(0);
}

// The counterpart of BuildStoredMaterial: each value checked here is written there, so the two
// have to change together.
void ExpectStoredMaterial(const Material& material)
{
    EXPECT_STREQ(material.GetName(), "Stored");
    EXPECT_EQ(material.GetShaderKeywords(), "TEST_MAT_A");
    EXPECT_EQ(material.GetLightmapFlags(), 1u);
    EXPECT_EQ(material.GetCustomRenderQueue(), 2450);
    // Found under the built-in tag although the stream spells it in capitals, since tag names are
    // matched without regard to case.
    EXPECT_EQ(material.GetTagOverride(kTagIgnoreProjector), kTagValueTrue);
    EXPECT_EQ(material.GetTagOverride(ShaderTagName::Intern("RenderType")),
              ShaderTagName::Intern("Opaque"));
    EXPECT_EQ(material.GetSavedProperties().m_Floats.at(PropertyID("_Glossiness")), 0.25f);
}

TEST_F(MaterialTest, TheStoredFormReadsBackInEveryBackend)
{
    // The flag selects big-endian bytes. The same builder fills both buffers, so the swapped
    // reader must arrive at the same material as the plain one.
    ByteBuilder little(false), big(true);
    BuildStoredMaterial(little);
    BuildStoredMaterial(big);
    Material* source = NewBare();
    ASSERT_EQ(ReadObjectStream(little.Get(), *source), little.Get().size());
    ExpectStoredMaterial(*source);
    Material* swapped = NewBare();
    EXPECT_EQ(ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), *swapped), big.Get().size());
    ExpectStoredMaterial(*swapped);
    // Written with the tags sorted by name text, read back by every backend.
    CheckObjectStoredForm(*source, BuildStoredMaterial);

    TypeTree tree;
    GenerateObjectTypeTree(*source, tree, kNoTransferOptions);
    // The version and the names and types below are part of the stored format. Data written
    // earlier is matched against them, so a change here is a change of format and not just of a
    // test.
    EXPECT_EQ(tree.GetNode(0).version, 6);
    const std::pair<const char*, const char*> fields[] = {
        {"m_Name", "string"},
        {"m_Shader", "PPtr<Shader>"},
        {"m_ShaderKeywords", "string"},
        {"m_LightmapFlags", "unsigned int"},
        {"m_CustomRenderQueue", "int"},
        {"stringTagMap", "map"},
        {"stringTagMap.Array.data", "pair"},
        {"stringTagMap.Array.data.first", "string"},
        {"stringTagMap.Array.data.second", "string"},
        {"m_SavedProperties", "TavixPropertySheet"},
    };
    for (const auto& [path, type] : fields)
        EXPECT_EQ(NodeAt(tree, path), type) << path;
}

TEST_F(MaterialTest, ATypeTreeReadWithoutTheTagMapLeavesNoOverrides)
{
    ByteBuilder tagged;
    BuildStoredMaterial(tagged);
    Material* material = NewBare();
    // Gives the material two overrides first. Without them the later check for an empty map would
    // pass even if reading left old tags in place.
    ReadObjectStream(tagged.Get(), *material);
    ASSERT_FALSE(material->GetTagOverrides().empty());

    TypeTree tree;
    GenerateObjectTypeTree(*material, tree, kNoTransferOptions);
    // Removes the tag map from the tree, which then describes a stream whose queue is followed
    // directly by the saved values.
    const TypeTree old =
        EditedTree(tree, [](const std::string& name) { return name != "stringTagMap"; });
    ByteBuilder b;
    b.String("Old").Reference(0, 0).String("TEST_MAT_B").U32(2).I32(10);
    b.U32(0).U32(0).U32(0);
    EXPECT_EQ(ReadObjectByTypeTree(old, b.Get(), *material), b.Get().size());
    // The field is absent from the data, so its old contents must be cleared. Otherwise an object
    // read a second time would mix tags from two sources.
    EXPECT_TRUE(material->GetTagOverrides().empty());
    EXPECT_EQ(material->GetShaderKeywords(), "TEST_MAT_B");
    EXPECT_EQ(material->GetCustomRenderQueue(), 10);
    EXPECT_STREQ(material->GetName(), "Old");
}

TEST_F(MaterialTest, AMaterialNeverBuiltWritesEveryDeclaredPropertyWithItsDefault)
{
    Material* material = NewWith(m_Lit);
    material->SetFloat(PropertyID("_Glossiness"), 0.25f);
    material->InvalidatePropertySheet();
    // The shader gains a property the material has never seen.
    m_Lit->SetScript("Shader \"Test/Lit\" { Properties { _Glossiness (\"Gloss\", Float) = 0.5 "
                     "_Extra (\"Extra\", Float) = 7 }"
                     " SubShader { Pass { } } }");

    // Writing first adds what the shader declares and the saved sheet lacks: _Extra comes in with
    // its default 7, while the 0.25 already saved is not overwritten by the default 0.5.
    WriteObjectStream(*material);
    const TavixPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(PropertyID("_Glossiness")), 0.25f);
    EXPECT_EQ(saved.m_Floats.at(PropertyID("_Extra")), 7.0f);
    EXPECT_EQ(material->GetRuntimeProperties(), nullptr) << "writing builds nothing";
}

TEST_F(MaterialTest, ABrokenShaderReferenceAppliesTheErrorShadersPass)
{
    Shader* doomed = m_Scope.Add(kKeywordShader);
    Material* material = NewWith(doomed);
    // Leaves the material with a reference to a shader that no longer exists, unlike the null
    // shader set on purpose in other tests.
    m_Scope.Destroy(doomed);
    ShaderGlobalState global;
    EXPECT_NE(material->SetPass(0, global), nullptr);
    EXPECT_EQ(m_Device.lastPrograms[kShaderVertex], VertexVariant(m_Scope.GetErrorShader(), 0));
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(MaterialTest, ThePassSeesGlobalAndMaterialKeywordsAndTheGlobalOnesAreRestored)
{
    Shader* shader = m_Scope.Add(kKeywordShader);
    Material* material = NewWith(shader);
    material->EnableKeyword("TEST_MAT_B");
    ShaderGlobalState global;
    // The state is a local one and not the shared one, so the word count is copied over, after the
    // shader and the material have brought in their keywords.
    global.keywordWordCount = GetShaderGlobalState().keywordWordCount;
    global.globalKeywords.Enable(ShaderKeyword::Create("TEST_MAT_A"));
    const ShaderKeywordSet before = global.globalKeywords;

    material->SetPass(0, global);
    // The variant is chosen from the union of both sets: A from the global state and B from the
    // material give index 3. With B disabled only A is left, which gives index 1.
    EXPECT_EQ(m_Device.lastPrograms[kShaderVertex], VertexVariant(shader, 3));
    EXPECT_TRUE(global.globalKeywords == before);

    material->DisableKeyword("TEST_MAT_B");
    material->SetPass(0, global);
    EXPECT_EQ(m_Device.lastPrograms[kShaderVertex], VertexVariant(shader, 1));
}

TEST_F(MaterialTest, TheGlobalKeywordsAreRestoredWhenTheApplicationThrows)
{
    // Fails in the middle of applying the pass, when the material's keywords have already been
    // merged into the global state.
    struct ThrowingDevice : PassTestDevice
    {
        void SetShadersThreadable(GpuProgram* const*, GpuProgramParameters* const*,
                                  const uint8_t* const*) override
        {
            throw std::runtime_error("device lost");
        }
    };
    Shader* shader = m_Scope.Add(kKeywordShader);
    Material* material = NewWith(shader);
    material->EnableKeyword("TEST_MAT_B");
    ShaderGlobalState global;
    global.keywordWordCount = GetShaderGlobalState().keywordWordCount;
    const ShaderKeywordSet before = global.globalKeywords;
    // The programs are made on the fixture's device first.
    material->SetPass(0, global);
    // Once made, this device receives the calls in place of the fixture's one, which is why
    // SetPass needs no other change to run into the exception.
    ThrowingDevice device;
    EXPECT_THROW(material->SetPass(0, global), std::runtime_error);
    // The caller's state must come back on the way out by exception too. Otherwise TEST_MAT_B
    // would stay on for everything drawn later with this state.
    EXPECT_TRUE(global.globalKeywords == before);
}

// Drawing with a replacement shader does change the programs on the device, but it leaves the pass
// count and the change flag alone. The flag must survive it, as the material's own pass has not
// yet seen the new value.
TEST_F(MaterialTest, OnlyTheMaterialsOwnShaderCountsAPassAndClearsTheChangeFlag)
{
    Shader* other = m_Scope.Add(kKeywordShader);
    Material* material = NewWith(m_Lit);
    ShaderGlobalState global;
    const uint32_t start = m_Device.GetFrameStats().setPassCalls;

    material->SetFloat(PropertyID("_Glossiness"), 0.2f);
    material->SetPassWithShader(0, other, global);
    EXPECT_EQ(m_Device.GetFrameStats().setPassCalls, start);
    EXPECT_TRUE(material->ArePropertiesChanged());
    EXPECT_EQ(m_Device.lastPrograms[kShaderVertex], VertexVariant(other, 0));

    material->SetPassWithShader(0, m_Lit, global);
    EXPECT_EQ(m_Device.GetFrameStats().setPassCalls, start + 1);
    EXPECT_FALSE(material->ArePropertiesChanged());
}

TEST_F(MaterialTest, TheIdentityHashCoversShaderKeywordsAndSavedValuesOnly)
{
    Material* first = NewWith(m_Lit);
    Material* second = NewWith(m_Lit);
    first->SetName("one");
    second->SetName("two");
    second->SetCustomRenderQueue(1234);
    // Two materials differing in name and queue have to hash alike, because neither belongs to the
    // identity.
    const uint32_t crc = first->ComputeCRC();
    EXPECT_EQ(second->ComputeCRC(), crc);

    Matrix4x4f matrix;
    matrix.SetIdentity();
    second->SetMatrix(PropertyID("_Matrix"), matrix);
    second->SetFloat(PropertyID("_Undeclared"), 2.0f);
    EXPECT_EQ(second->ComputeCRC(), crc) << "runtime-only values are not covered";
    second->SetFloat(PropertyID("_Glossiness"), 0.6f);
    EXPECT_NE(second->ComputeCRC(), crc);
    // Puts the gloss back to its default, so the difference found next comes from the keyword
    // alone.
    second->SetFloat(PropertyID("_Glossiness"), 0.5f);
    second->EnableKeyword("TEST_MAT_A");
    EXPECT_NE(second->ComputeCRC(), crc);
}

TEST_F(MaterialTest, IdentityHashOfAKnownMaterial)
{
    // The shader reference 0, no keywords and one saved float, as CRC-32 of
    // the 32 bytes: 20 zero bytes, the name ID, the float's bits.
    Material* material = NewBare();
    ByteBuilder b;
    b.String("").Reference(0, 0).String("").U32(5).I32(-1).U32(0);
    b.U32(0).U32(1).String("_Glossiness").F32(1.0f).U32(0);
    ReadObjectStream(b.Get(), *material);
    ByteBuilder expected(false);
    // 20 + 4 + 4 makes 28 bytes fed to the hash. Property IDs are given out at run time, so the
    // expected value is computed here and not written as a constant.
    expected.Raw(std::vector<uint8_t>(20, 0).data(), 20).I32(PropertyID("_Glossiness")).F32(1.0f);
    const Bytes& bytes = expected.Get();
    EXPECT_EQ(material->ComputeCRC(),
              CRC32Done(CRC32Feed(CRC32Begin(), bytes.data(), bytes.size())));
}

TEST_F(MaterialTest, ARenderersInstanceIsMadeOnceAndNamedAsSuch)
{
    Material* shared = NewWith(m_Lit);
    shared->SetName("Shiny");
    shared->EnableKeyword("TEST_MAT_A");
    shared->SetFloat(PropertyID("_Glossiness"), 0.3f);
    // Any object stands in for the renderers.
    Material* renderer = NewBare();
    Material* otherRenderer = NewBare();

    // The instance remembers the renderer it was made for. Asking again with the instance itself
    // returns it, but asking with the shared material makes another one, so a caller has to keep
    // the result.
    Material* instance = Track(Material::GetInstantiatedMaterial(shared, renderer, false));
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Shiny (Instance)");
    EXPECT_EQ(instance->GetOwnerRendererID(), renderer->GetInstanceID());
    EXPECT_EQ(instance->GetShader(), m_Lit);
    EXPECT_EQ(instance->GetShaderKeywords(), "TEST_MAT_A");
    EXPECT_EQ(instance->GetFloat(PropertyID("_Glossiness")), 0.3f);
    EXPECT_NE(instance->GetRuntimeProperties(), shared->GetRuntimeProperties());
    // A sheet shared with the source, or one still naming the source as its owner, would let
    // changes to the instance reach the wrong material.
    EXPECT_EQ(instance->GetRuntimeProperties()->GetOwner(), instance);
    EXPECT_EQ(instance->ComputeCRC(), shared->ComputeCRC());

    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, renderer, false), instance);
    Material* second = Track(Material::GetInstantiatedMaterial(shared, renderer, false));
    EXPECT_NE(second, instance);
    // An instance that belongs to another renderer is treated like any shared material: it is
    // copied, and the suffix is added a second time.
    Material* foreign = Track(Material::GetInstantiatedMaterial(instance, otherRenderer, false));
    EXPECT_STREQ(foreign->GetName(), "Shiny (Instance) (Instance)");

    // Without a source the default material is used. No shader called "Standard" exists in this
    // test, so that one has the error shader and carries its name.
    Material* fromDefault = Track(Material::GetInstantiatedMaterial(nullptr, renderer, false));
    EXPECT_EQ(fromDefault->GetShader(), m_Scope.GetErrorShader());
    EXPECT_EQ(std::string(fromDefault->GetName()),
              std::string(m_Scope.GetErrorShader()->GetName()) + " (Instance)");
    // The call above made the default material as a side effect, so it is tracked here to be
    // destroyed with the rest.
    Track(Material::GetDefaultMaterial());
}

TEST_F(MaterialTest, CopiesTakeSavedValuesButNotKeywordsOrSettings)
{
    Material* source = NewWith(m_Lit);
    source->SetName("Source");
    source->SetFloat(PropertyID("_Glossiness"), 0.9f);
    source->EnableKeyword("TEST_MAT_A");
    Material* copy = Track(Material::CreateMaterialCopy(*source, 0));
    EXPECT_STREQ(copy->GetName(), "Source");
    EXPECT_EQ(copy->GetShader(), m_Lit);
    EXPECT_EQ(copy->GetFloat(PropertyID("_Glossiness")), 0.9f);
    EXPECT_TRUE(copy->GetShaderKeywordSet().IsEmpty());
    // The source has 3000 pinned by SetShader. The copy starts with -1 and follows the shader.
    EXPECT_EQ(copy->GetCustomRenderQueue(), -1);

    Material* fresh = Track(Material::CreateMaterial(m_Lit, 4));
    EXPECT_STREQ(fresh->GetName(), "Test/Lit");
    EXPECT_EQ(fresh->GetHideFlags(), 4);
    fresh->CopyPropertiesFrom(*source);
    EXPECT_EQ(fresh->GetSavedProperties().m_Floats.at(PropertyID("_Glossiness")), 0.9f);
    // The copied values may include some that render states read, so the cached keys can no longer
    // be relied on.
    EXPECT_TRUE(fresh->AreStateKeysDirty());
    EXPECT_TRUE(fresh->GetShaderKeywordSet().IsEmpty());
}

// Source and target are the same object here, so clearing the target before reading the source
// would lose everything. Two floats have to remain, _Glossiness and _ZTestMode.
TEST_F(MaterialTest, CopyingFromItselfKeepsTheSavedSheetAndRebuildsTheRuntimeOne)
{
    Material* material = NewWith(m_Lit);
    material->SetFloat(PropertyID("_Glossiness"), 0.4f);
    material->SetFloat(PropertyID("_Undeclared"), 2.0f);
    material->CopyPropertiesFrom(*material);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.at(PropertyID("_Glossiness")), 0.4f);
    EXPECT_EQ(material->GetSavedProperties().m_Floats.size(), 2u);
    ASSERT_NE(material->GetRuntimeProperties(), nullptr);
    EXPECT_EQ(material->GetRuntimeProperties()->GetOwner(), material);
    EXPECT_EQ(material->GetFloat(PropertyID("_Glossiness")), 0.4f);
    EXPECT_EQ(material->GetFloat(PropertyID("_Undeclared")), 0.0f)
        << "built afresh from the saved values";
}

TEST_F(MaterialTest, TheSharedMaterialsLiveUntilTheyAreForgotten)
{
    Material* standardMaterial = nullptr;
    {
        Material* fallback = Material::GetDefaultMaterial();
        Track(fallback);
        EXPECT_EQ(fallback->GetShader(), m_Scope.GetErrorShader());
        EXPECT_EQ(fallback->GetHideFlags(), 61);
        EXPECT_EQ(Material::GetDefaultMaterial(), fallback);
        // Forgetting drops the pointer only. The material lives on until TearDown, and the next
        // request makes a new one, which now finds the shader named "Standard".
        Material::ForgetSharedMaterials();
    }
    Shader* standard = m_Scope.Add("Shader \"Standard\" { SubShader { Pass { } } }");
    standardMaterial = Track(Material::GetDefaultMaterial());
    EXPECT_EQ(standardMaterial->GetShader(), standard);

    Material* internal = Track(Material::GetSharedInternalMaterial());
    // Holds no shader reference at all and draws with the error shader through the same fallback
    // that a null shader takes.
    EXPECT_EQ(internal->GetShaderPPtr(), 0);
    EXPECT_EQ(internal->GetShader(), m_Scope.GetErrorShader());
    EXPECT_EQ(internal->GetHideFlags(), 61);
    EXPECT_EQ(Material::GetSharedInternalMaterial(), internal);
    EXPECT_NE(internal->GetRuntimeProperties(), nullptr);
}

std::vector<Material*> ListedMaterials()
{
    std::vector<Material*> listed;
    Material::ForEachListedMaterial([&](Material& material) { listed.push_back(&material); });
    return listed;
}

TEST_F(MaterialTest, TheMaterialListLivesFromClassInitialisationToCleanup)
{
    // The executable initialised the class; start again from nothing.
    Material::CleanupClass();
    ASSERT_EQ(Material::GetMaterialListHead(), nullptr);
    // Made while there is no list head, so it never joins the list, not even when the class is
    // initialised again later.
    Material* unlisted = NewWith(m_Lit);
    EXPECT_FALSE(unlisted->IsListed());
    Material::CleanupClass();  // no head: frees nothing

    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemShader);
    const size_t before = allocator->AllocatedBytes();
    Material::InitializeClass();
    MaterialListNode* head = Material::GetMaterialListHead();
    ASSERT_NE(head, nullptr);
    // An empty list is a ring in which the head points to itself both ways.
    EXPECT_EQ(head->next, head);
    EXPECT_EQ(head->previous, head);
    EXPECT_GT(allocator->AllocatedBytes(), before);
    EXPECT_TRUE(ListedMaterials().empty());
    Material::CleanupClass();
    EXPECT_EQ(allocator->AllocatedBytes(), before) << "the head went back under its label";
    Material::InitializeClass();

    Material* first = NewWith(m_Lit);
    Material* second = NewWith(m_Lit);
    // New materials join at the end, so the walk gives them in the order they were made.
    EXPECT_EQ(ListedMaterials(), (std::vector<Material*>{first, second}));
    // A reload of every shader reaches the listed materials only.
    ShaderGlobalState global;
    // Brings both materials up to date, so that a dirty flag found afterwards can only come from
    // the reload.
    first->SetPass(0, global);
    unlisted->SetPass(0, global);
    Shader::ReloadAllShaders();
    EXPECT_TRUE(first->AreStateKeysDirty());
    EXPECT_FALSE(unlisted->AreStateKeysDirty());

    DestroySingleObject(first);
    // Already destroyed above, so TearDown must not see it again.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), first));
    EXPECT_EQ(ListedMaterials(), (std::vector<Material*>{second}));

    Material* shared = Material::GetSharedInternalMaterial();
    Track(shared);
    Material::CleanupClass();
    EXPECT_EQ(Material::GetMaterialListHead(), nullptr);
    EXPECT_FALSE(second->IsListed()) << "a material that outlives the list leaves it";
    // The old material is still alive here, so its address cannot have been reused and a different
    // pointer proves that a new one was made.
    EXPECT_NE(Track(Material::GetSharedInternalMaterial()), shared)
        << "the pointer to the shared material was cleared";
    // Leaves the class initialised, as the tests that run after this one expect to find it.
    Material::InitializeClass();
}

// Runs a real collection, which looks at every object in the process. Whatever existed before is
// shielded by a flag for the length of the test, and objects made by the test are followed by
// instance ID, since their pointers may be dead afterwards.
class MaterialUnloadTest : public MaterialTest
{
protected:
    // Objects alive before the test never unload.
    void SetUp() override
    {
        MaterialTest::SetUp();
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindAllDerivedObjects(ClassID(Object), &objects, false);
        for (Object* object : objects)
        {
            m_Protected.emplace_back(object->GetInstanceID(), object->GetHideFlags());
            // Adds the bit to the flags already there. The old value is kept beside the ID, so
            // TearDown can restore exactly what was set before.
            object->SetHideFlags(object->GetHideFlags() | kHideFlagDontUnloadUnusedAsset);
        }
    }
    void TearDown() override
    {
        for (const auto& [id, flags] : m_Protected)
            if (Object* object = Object::IDToPointer(id))
                object->SetHideFlags(flags);
        // The collection destroyed some of them.
        for (Object*& object : m_Objects)
            if (auto id = m_IDs.find(object); id != m_IDs.end() && !Object::IDToPointer(id->second))
                object = nullptr;
        // Collected objects were set to null above by looking up their IDs, without touching the
        // dead pointers. They have to leave the vector before the base class destroys what is in
        // it.
        m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), nullptr), m_Objects.end());
        MaterialTest::TearDown();
    }

    // Outside the name map, which would keep it.
    Shader* NewUnmappedShader(const char* text)
    {
        // Not put into m_Objects, so a test in which the shader survives the collection has to
        // destroy it itself.
        auto* shader = static_cast<Shader*>(
            CreateObjectFromClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScript(EngineString(text));
        m_IDs[shader] = shader->GetInstanceID();
        return shader;
    }
    Texture2D* NewTexture()
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
        m_Objects.push_back(texture);
        m_IDs[texture] = texture->GetInstanceID();
        return texture;
    }
    // The material is kept by its flag, so only its marking keeps the rest.
    Material* NewKeptMaterial(Shader* shader)
    {
        Material* material = NewWith(shader);
        material->SetHideFlags(kHideFlagDontUnloadUnusedAsset);
        m_IDs[material] = material->GetInstanceID();
        return material;
    }
    void Unload() { UnloadUnusedAssets(false); }
    // The pointer serves as a key only and is not followed, so asking about a collected object is
    // allowed. An object missing from m_IDs makes at() throw.
    bool Alive(Object* object) const { return Object::IDToPointer(m_IDs.at(object)) != nullptr; }

    std::vector<std::pair<int, int>> m_Protected;
    std::map<Object*, int> m_IDs;
    ConsoleCapture m_Console;
};

TEST_F(MaterialUnloadTest, AMaterialKeepsItsShaderAndTexturesAndPassesOverAnEmptySlot)
{
    Shader* shader = NewUnmappedShader(
        "Shader \"Test/ThreeSlots\" { Properties { _A (\"A\", 2D) = \"white\" {}"
        " _B (\"B\", 2D) = \"white\" {} _C (\"C\", 2D) = \"white\" {} } SubShader { Pass { } } }");
    Texture2D* a = NewTexture();
    Texture2D* c = NewTexture();
    Texture2D* loose = NewTexture();
    Material* material = NewKeptMaterial(shader);
    material->SetTexture(PropertyID("_A"), a);
    material->SetTexture(PropertyID("_C"), c);
    // The declared but unset _B has a slot too, and it lies between the two that are set. Marking
    // has to step over it and still reach _C.
    ASSERT_EQ(material->GetSavedProperties().m_TexEnvs.size(), 3u);

    Unload();
    EXPECT_TRUE(Alive(shader));
    EXPECT_TRUE(Alive(a));
    EXPECT_TRUE(Alive(c));
    EXPECT_FALSE(Alive(loose)) << "no material names it";
    DestroySingleObject(shader);
}

TEST_F(MaterialUnloadTest, AMaterialWithoutShaderOrTexturesKeepsNothing)
{
    Shader* loneShader = NewUnmappedShader("Shader \"Test/Lone\" { SubShader { Pass { } } }");
    Texture2D* loose = NewTexture();
    // The material survives by its flag but has nothing to mark, so whatever goes in the
    // collection shows that marking adds no references of its own.
    Material* material = NewKeptMaterial(nullptr);
    ASSERT_EQ(material->GetShaderPPtr(), 0);
    ASSERT_TRUE(material->GetSavedProperties().m_TexEnvs.empty());

    Unload();
    EXPECT_TRUE(Alive(material));
    EXPECT_FALSE(Alive(loose));
    EXPECT_FALSE(Alive(loneShader));
}
}  // namespace
