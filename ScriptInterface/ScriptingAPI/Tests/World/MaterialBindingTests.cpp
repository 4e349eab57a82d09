// TavixEngine.Shader's property IDs and TavixEngine.Material's property
// members and copying constructor as scripts reach them.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace
{
using ManagedMaterial = TavixEngine::Material;
using ScriptingAPITests::ThrownWithMessage;
using TavixEngine::ManagedOf;

// The tests lean on what is declared here and what is not: _MainTex and _Level exist, while
// _Missing does not. _Level is a Float with the default 1, so the tests write other values to it
// to tell a stored value from the default.
constexpr char kShader[] = R"(Shader "Tests/Properties" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
        _Level ("Level", Float) = 1
    }
    SubShader { Pass { } }
})";

class MaterialBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the shader, the material and the managed
        // objects are all made on top of it.
        ScriptComponentTest::SetUp();
        m_Shaders = new ShaderAssetScope();
        m_Source = ::Material::CreateMaterial(m_Shaders->Add(kShader), 0);
        m_Source->SetName("Source");
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup: the material goes first, then the shader it
        // was made from, then the base fixture.
        DestroySingleObject(m_Source);
        delete m_Shaders;
        ScriptComponentTest::TearDown();
    }
    ManagedMaterial* Source() { return ManagedOf<ManagedMaterial>(m_Source); }
    static System::String* Text(const char* text) { return System::String::New(text); }

    GraphicsCapsScope m_Caps;
    PassTestDevice m_Device;  // current while it lives
    // Held by pointer so that its lifetime falls between the base SetUp and TearDown. A plain
    // member would be built before SetUp and destroyed after TearDown.
    ShaderAssetScope* m_Shaders = nullptr;
    ::Material* m_Source = nullptr;
};

TEST_F(MaterialBindingTest, PropertyIDsAreStableAndNullHasNone)
{
    const int32_t level = TavixEngine::Shader::PropertyToID(Text("_Level"));
    EXPECT_EQ(TavixEngine::Shader::PropertyToID(Text("_Level")), level);
    // Scripts and the engine share one numbering, so an ID obtained on either side can be used on
    // the other.
    EXPECT_EQ(level, FastPropertyName::NameToIndex("_Level"));
    // No shader here declares _Other, yet it gets an ID of its own: IDs belong to names, not to
    // shaders.
    EXPECT_NE(TavixEngine::Shader::PropertyToID(Text("_Other")), level);
    // A null name is answered with -1 and does not throw.
    EXPECT_EQ(TavixEngine::Shader::PropertyToID(nullptr), -1);
}

TEST_F(MaterialBindingTest, NameAndIDFormsReachTheSameProperty)
{
    ManagedMaterial* material = Source();
    const int32_t level = FastPropertyName::NameToIndex("_Level");
    EXPECT_TRUE(material->HasProperty(Text("_Level")));
    EXPECT_TRUE(material->HasProperty(level));
    EXPECT_FALSE(material->HasProperty(Text("_Missing")));

    // SetInt on a Float property stores a float: the 3 written here reads back as 3.0 through
    // GetFloat.
    material->SetInt(Text("_Level"), 3);
    EXPECT_EQ(m_Source->GetFloat(level), 3.0f);
    material->SetFloat(Text("_Level"), 0.25f);
    EXPECT_EQ(m_Source->GetFloat(level), 0.25f);
    material->SetFloat(level, -2.0f);
    EXPECT_EQ(m_Source->GetFloat(level), -2.0f);
}

TEST_F(MaterialBindingTest, ThePrimaryTextureIsTheMainTexture)
{
    // The built-in textures must exist while the test works with textures, and they are cleaned up
    // only after both test textures are destroyed.
    CreateBuiltinTextures();
    auto* texture = New<TavixEngine::Texture2D>(2, 2);
    m_Source->SetTexture(FastPropertyName::NameToIndex("_MainTex"),
                         &TavixEngine::EngineSelf<::Texture2D>(texture));
    // The comparison is by pointer, so the getter has to return the same managed object that was
    // made above, not a second wrapper for the same engine texture.
    EXPECT_EQ(Source()->get_primaryTexture(), texture);
    EXPECT_EQ(Source()->GetTexture(Text("_MainTex")), texture);
    EXPECT_EQ(Source()->GetTexture(Text("_Missing")), nullptr);

    // Set by scripts, by name, and cleared by a missing texture.
    auto* other = New<TavixEngine::Texture2D>(4, 4);
    Source()->SetTexture(Text("_MainTex"), other);
    EXPECT_EQ(Source()->get_primaryTexture(), other);
    Source()->SetTexture(Text("_MainTex"), nullptr);
    // After null is set the answer is null, not the "white" default that the shader names for
    // _MainTex.
    EXPECT_EQ(Source()->get_primaryTexture(), nullptr);
    // The fixture destroys only m_Source, so the textures made here are destroyed by hand.
    DestroySingleObject(&TavixEngine::EngineSelf<::Texture2D>(other));
    DestroySingleObject(&TavixEngine::EngineSelf<::Texture2D>(texture));
    CleanupBuiltinTextures();
}

TEST_F(MaterialBindingTest, TheCopyingConstructorMakesANewEngineMaterialWithTheSameValues)
{
    // 5 differs from the shader's default of 1, so a copy that took over the shader but not the
    // values would be caught below.
    Source()->SetFloat(Text("_Level"), 5.0f);
    auto* copy = New<ManagedMaterial>(Source());
    auto& engine = TavixEngine::EngineSelf<::Material>(copy);
    EXPECT_NE(&engine, m_Source);
    EXPECT_EQ(engine.GetShader(), m_Source->GetShader());
    EXPECT_EQ(engine.GetFloat(FastPropertyName::NameToIndex("_Level")), 5.0f);
    EXPECT_EQ(ManagedOf<ManagedMaterial>(&engine), copy);
    // The copy owns its values: writing 6 to it must leave the source at 5.
    copy->SetFloat(Text("_Level"), 6.0f);
    EXPECT_EQ(m_Source->GetFloat(FastPropertyName::NameToIndex("_Level")), 5.0f);
    DestroySingleObject(&engine);

    // The cast selects the constructor that takes a material. A null source raises the exception
    // with an empty message.
    EXPECT_EQ(
        ThrownWithMessage([] { New<ManagedMaterial>(static_cast<ManagedMaterial*>(nullptr)); }),
        (std::pair<std::string, std::string>{"NullReferenceException", ""}));
}
}  // namespace
