// Materials that scripts make from shaders and draw with at once: the shader
// and pass count they answer, the pass check of SetPass, colour, vector and
// matrix values, and the modes GL.Begin takes.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/GL.h"
#include "Runtime/ScriptingAPI/Material.h"
#include "Runtime/ScriptingAPI/Shader.h"
#include "Runtime/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Writes the source of a shader with one subshader and two identical passes, so 0 and 1 are the
// valid pass numbers. The program word becomes the body of both the vertex and the fragment
// program.
std::string TwoPasses(const char* name, const char* program)
{
    std::string pass = std::string(" Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 ") +
                       program + "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 " +
                       program + "\" } } }";
    return std::string("Shader \"") + name +
           "\" { Properties { _Tint (\"Tint\", Color) = (1, 1, 1, 1) } SubShader {" + pass + pass +
           " } }";
}

// Gives each test a device, a scope for its shaders and a list of the materials it made.
class MaterialPassBindingTest : public ScriptComponentTest
{
protected:
    // The default program "draw" gives a supported shader; "refuse" gives one that is not, as the
    // first test shows.
    TavixEngine::Shader* NewShader(const char* name, const char* program = "draw")
    {
        return TavixEngine::ManagedOf<TavixEngine::Shader>(m_Shaders.Add(TwoPasses(name, program)));
    }
    TavixEngine::Material* NewMaterial(TavixEngine::Shader* shader)
    {
        auto* material = New<TavixEngine::Material>(shader);
        // Keeps the engine object, not the managed one, because TearDown destroys the engine side.
        m_Made.push_back(static_cast<::Material*>(ScriptingObjectGetEnginePtr(material)));
        return material;
    }
    void TearDown() override
    {
        // Materials go first, while the shaders they use and the script runtime of the base
        // fixture are still there.
        for (::Material* material : m_Made)
            DestroySingleObject(material);
        ScriptComponentTest::TearDown();
    }

    // Members are destroyed in reverse order, so the device outlives the shaders.
    PassTestDevice m_Device;
    ShaderAssetScope m_Shaders;
    std::vector<::Material*> m_Made;
};

TEST_F(MaterialPassBindingTest, AMaterialOfAShaderAnswersItAndItsPasses)
{
    TavixEngine::Shader* shader = NewShader("Test/Two");
    EXPECT_TRUE(shader->get_isSupported());
    EXPECT_FALSE(NewShader("Test/Refused", "refuse")->get_isSupported());
    TavixEngine::Material* material = NewMaterial(shader);
    // Compares pointers: the material must answer the very same managed object, not a second
    // wrapper of the engine shader.
    EXPECT_EQ(material->get_shader(), shader);
    EXPECT_EQ(material->get_passCount(), 2);
    // The cast gives the null a type, so the constructor taking a shader is chosen.
    EXPECT_EQ(ScriptingAPITests::ThrownClass(
                  [] { New<TavixEngine::Material>(static_cast<TavixEngine::Shader*>(nullptr)); }),
              "System.NullReferenceException");
}

TEST_F(MaterialPassBindingTest, SetPassRefusesAPassOutsideTheShadersAndRecordsAGoodOne)
{
    TavixEngine::Material* material = NewMaterial(NewShader("Test/Two"));
    // With two passes, 2 is the first number past the end and -1 the nearest below the start.
    for (int32_t pass : {2, -1})
    {
        TestLog::ExpectError("Trying to access pass " + std::to_string(pass) +
                             ", but material 'Test/Two' subshader (0) has only 2 valid passes.");
        EXPECT_FALSE(material->SetPass(pass));
    }
    // Cleared first, so what is checked below can only come from the good SetPass.
    GetScriptPassRecord() = {};
    EXPECT_TRUE(material->SetPass(1));
    EXPECT_EQ(GetScriptPassRecord().shaderInstanceID,
              ScriptingObjectGetEnginePtr(material->get_shader())->GetInstanceID());
    EXPECT_NE(GetScriptPassRecord().channels, nullptr);
}

TEST_F(MaterialPassBindingTest, ColoursVectorsAndMatricesReachTheMaterial)
{
    TavixEngine::Material* material = NewMaterial(NewShader("Test/Two"));
    auto& engine = *static_cast<::Material*>(ScriptingObjectGetEnginePtr(material));
    material->SetColor(System::String::New("_Tint"), TavixEngine::Color{0.5f, 0.25f, 1.0f, 0.5f});
    EXPECT_EQ(engine.GetColor(FastPropertyName::NameToIndex("_Tint")),
              ColorRGBA(0.5f, 0.25f, 1.0f, 0.5f));
    // "_Offsets" is not among the shader's declared properties, and its values lie outside 0 to 1:
    // they must be stored all the same and not be clamped. Reading back with GetColor works
    // because vectors and colours share storage.
    material->SetVector(System::String::New("_Offsets"),
                        TavixEngine::Vector4{-2.0f, 3.0f, 0.0f, 8.0f});
    EXPECT_EQ(engine.GetColor(FastPropertyName::NameToIndex("_Offsets")),
              ColorRGBA(-2.0f, 3.0f, 0.0f, 8.0f));
    TavixEngine::Matrix4x4 matrix = TavixEngine::Matrix4x4::get_identity();
    // Only this element differs from the identity. A transposed copy would hold the 7 at row 3,
    // column 0, and the read of row 0, column 3 would give 0.
    matrix.m03 = 7.0f;
    material->SetMatrix(System::String::New("_Turn"), matrix);
    const Shadron::PropertySheet* sheet = engine.GetProperties();
    // Asserted rather than expected, as the pointer is used on the next line.
    ASSERT_NE(sheet, nullptr);
    const Matrix4x4f* stored = sheet->FindMatrix(FastPropertyName::NameToIndex("_Turn"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Get(0, 3), 7.0f);
}

TEST_F(MaterialPassBindingTest, GLBeginTakesLinesTrianglesStripsAndQuadsOnly)
{
    for (int32_t mode : {1, 4, 5, 7})
    {
        TavixEngine::GL::Begin(mode);
        // Closes each accepted Begin before the next mode is tried.
        TavixEngine::GL::End();
    }
    // Covers the gaps between the accepted modes and the numbers just outside them, 0 and 8. Begin
    // throws, so no End follows.
    for (int32_t mode : {0, 2, 3, 6, 8})
        EXPECT_EQ(ScriptingAPITests::ThrownClass([mode] { TavixEngine::GL::Begin(mode); }),
                  "TavixEngine.TavixException")
            << mode;
}
}  // namespace
