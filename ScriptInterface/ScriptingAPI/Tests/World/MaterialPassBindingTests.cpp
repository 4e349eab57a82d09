// Materials that scripts make from shaders and draw with at once: the shader
// and pass count they answer, the pass check of SetPass, colour, vector and
// matrix values, the modes GL.Begin takes, and a multi-tap blit without offsets.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
// Builds the text of a shader with two passes that share one program text, used for both the
// vertex and the fragment part. The extra tags go into the second pass alone, so pass 0 stays free
// of conditions and can serve as the comparison for pass 1.
std::string TwoPasses(const char* name, const char* program, const char* secondTags = "")
{
    const std::string body =
        std::string(" Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 ") + program +
        "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 " + program + "\" } } }";
    return std::string("Shader \"") + name +
           "\" { Properties { _Tint (\"Tint\", Color) = (1, 1, 1, 1) } SubShader { Pass {" + body +
           " Pass { Tags { " + secondTags + " }" + body + " } }";
}

// Counts the mesh draws that reach the device, the bytes of each compute
// buffer upload and the destructions of each compute buffer.
class DrawCountingDevice : public PassTestDevice
{
public:
    void DrawBuffers(IndexBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                     VertexDeclaration*, const ChannelAssigns*) override
    {
        // The draw is only counted and nothing is passed on, so a test can tell a refused draw
        // from one that got through by this number alone.
        ++draws;
    }
    void SetComputeBufferData(ComputeBufferID, const void*, uint64_t size) override
    {
        uploads.push_back(size);
    }
    // An ID gets its entry at its first destruction, so the size of the map is the number of
    // different buffers destroyed so far.
    void DestroyComputeBuffer(ComputeBufferID buffer) override { ++destroyed[buffer]; }

    int draws = 0;
    std::vector<uint64_t> uploads;
    std::map<ComputeBufferID, int> destroyed;
};

// Makes shaders and materials through the script classes while keeping hold of the engine objects
// behind them. Materials are noted in m_Made and destroyed in TearDown, before the base fixture
// shuts down and before the members holding the shaders and the device are destroyed.
class MaterialPassBindingTest : public ScriptComponentTest
{
protected:
    TavixEngine::Shader* NewShader(const char* name, const char* program = "draw",
                                   const char* secondTags = "")
    {
        return TavixEngine::ManagedOf<TavixEngine::Shader>(
            m_Shaders.Add(TwoPasses(name, program, secondTags)));
    }
    TavixEngine::Material* NewMaterial(TavixEngine::Shader* shader)
    {
        auto* material = New<TavixEngine::Material>(shader);
        // The raw engine pointer is kept for TearDown, so a test must not destroy a material made
        // here itself, or it would be destroyed twice.
        m_Made.push_back(static_cast<::Material*>(ScriptingObjectGetEnginePtr(material)));
        return material;
    }
    void TearDown() override
    {
        for (::Material* material : m_Made)
            DestroySingleObject(material);
        ScriptComponentTest::TearDown();
    }

    // Members are destroyed in reverse order of declaration, so the device declared first outlives
    // the shaders.
    DrawCountingDevice m_Device;
    ShaderAssetScope m_Shaders;
    std::vector<::Material*> m_Made;
};

TEST_F(MaterialPassBindingTest, AMaterialOfAShaderAnswersItAndItsPasses)
{
    TavixEngine::Shader* shader = NewShader("Test/Two");
    EXPECT_TRUE(shader->get_isSupported());
    // This shader is built the same way but with "refuse" as its program text, and that is enough
    // for it to count as unsupported.
    EXPECT_FALSE(NewShader("Test/Refused", "refuse")->get_isSupported());
    TavixEngine::Material* material = NewMaterial(shader);
    EXPECT_EQ(material->get_shader(), shader);
    EXPECT_EQ(material->get_passCount(), 2);
    // The cast selects the constructor that takes a shader. This material never comes into being,
    // so it does not go through NewMaterial and needs no cleanup.
    EXPECT_EQ(ScriptingAPITests::ThrownClass(
                  [] { New<TavixEngine::Material>(static_cast<TavixEngine::Shader*>(nullptr)); }),
              "System.NullReferenceException");
}

TEST_F(MaterialPassBindingTest, SetPassRefusesAPassOutsideTheShadersAndRecordsAGoodOne)
{
    TavixEngine::Material* material = NewMaterial(NewShader("Test/Two"));
    // With two passes the valid indices are 0 and 1, so these are the first index past the end and
    // the first below the start. Both are refused with a logged error and a false result, not an
    // exception.
    for (int32_t pass : {2, -1})
    {
        TestLog::ExpectError("Trying to access pass " + std::to_string(pass) +
                             ", but material 'Test/Two' subshader (0) has only 2 valid passes.");
        EXPECT_FALSE(material->SetPass(pass));
    }
    // The record outlasts a single call, so it is emptied first. What is found in it afterwards
    // can then only come from the SetPass below.
    GetScriptPassRecord() = {};
    EXPECT_TRUE(material->SetPass(1));
    // The record names the shader by instance ID instead of holding a pointer to it.
    EXPECT_EQ(GetScriptPassRecord().shaderInstanceID,
              ScriptingObjectGetEnginePtr(material->get_shader())->GetInstanceID());
    EXPECT_NE(GetScriptPassRecord().channels, nullptr);
}

TEST_F(MaterialPassBindingTest, SetPassRefusesAPassThatTheQualityLevelDoesNotAllow)
{
    TavixEngine::Material* material =
        NewMaterial(NewShader("Test/Soft", "draw", "\"RequireOptions\"=\"SoftVegetation\""));
    const ::Material& engine = *static_cast<::Material*>(ScriptingObjectGetEnginePtr(material));
    // The slot is shared with other code, so its manager is put back at the end. An ASSERT failing
    // in between would return early and leave the slot changed, which is why the checks here are
    // all EXPECT.
    Object* previous = GetManagerPtrFromContext(kQualitySettingsSlot);
    SetManagerInContext(kQualitySettingsSlot, nullptr);
    // Without quality settings no feature is available.
    EXPECT_FALSE(::Material::IsPassAllowedByQuality(1, engine));
    // Pass 0 carries no RequireOptions tag and is allowed even without quality settings.
    EXPECT_TRUE(::Material::IsPassAllowedByQuality(0, engine));
    {
        // Fills the slot for this block only. The block ends before the previous manager is put
        // back.
        ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
        for (bool soft : {false, true})
        {
            // Only the flag of the current quality level is switched. Pass 1 follows it from false
            // to true, while pass 0 stays allowed in both rounds.
            quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].softVegetation = soft;
            EXPECT_TRUE(::Material::IsPassAllowedByQuality(0, engine));
            EXPECT_EQ(::Material::IsPassAllowedByQuality(1, engine), soft);
            // An index past the last pass is not allowed, whatever the quality level offers.
            EXPECT_FALSE(::Material::IsPassAllowedByQuality(2, engine));
            // Emptied in each round, so a non-null channels pointer below shows that this very
            // SetPass recorded a pass. A refused one leaves the record empty.
            GetScriptPassRecord() = {};
            EXPECT_EQ(material->SetPass(1), soft) << soft;
            EXPECT_EQ(GetScriptPassRecord().channels != nullptr, soft) << soft;
        }
    }
    SetManagerInContext(kQualitySettingsSlot, previous);
}

TEST_F(MaterialPassBindingTest, DrawMeshNowDrawsOnlyWhileTheSetPassShaderLives)
{
    TavixEngine::Shader* shader = NewShader("Test/Drawn");
    TavixEngine::Material* material = NewMaterial(shader);
    // A quad of four corners and two triangles, which share the corners 0 and 2. The fixture does
    // not track meshes, so it is destroyed at the end of the test.
    auto* mesh = New<TavixEngine::Mesh>();
    auto* vertices = System::ArrayOf<TavixEngine::Vector3>::New(4);
    const TavixEngine::Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::copy(std::begin(corners), std::end(corners), vertices->Data());
    auto* triangles = System::ArrayOf<int32_t>::New(6);
    const int32_t indices[] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(indices), std::end(indices), triangles->Data());
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    const TavixEngine::Matrix4x4 at = TavixEngine::Matrix4x4::get_identity();

    // Puts the test in the state before any SetPass, whatever an earlier test recorded.
    GetScriptPassRecord() = {};
    TestLog::ExpectError("DrawMesh requires material.SetPass before!");
    TavixEngine::Graphics::DrawMeshNow(mesh, at);
    EXPECT_EQ(m_Device.draws, 0);

    ASSERT_TRUE(material->SetPass(0));
    TavixEngine::Graphics::DrawMeshNow(mesh, at);
    EXPECT_EQ(m_Device.draws, 1);
    // A null mesh is a script error and throws, unlike a missing pass, which is only logged. The
    // pass set above is still valid here, so the exception is due to the mesh.
    EXPECT_EQ(
        ScriptingAPITests::ThrownClass(
            [&]
            { TavixEngine::Graphics::DrawMeshNow(static_cast<TavixEngine::Mesh*>(nullptr), at); }),
        "System.NullReferenceException");

    // The material still lives, but the record now refers to a shader that is gone. DrawMeshNow
    // must notice this and refuse just as if no pass had been set, so the count stays at 1.
    m_Shaders.Destroy(static_cast<::Shader*>(ScriptingObjectGetEnginePtr(shader)));
    TestLog::ExpectError("DrawMesh requires material.SetPass before!");
    TavixEngine::Graphics::DrawMeshNow(mesh, at);
    EXPECT_EQ(m_Device.draws, 1);
    DestroyObjectImmediate(static_cast<::Object*>(ScriptingObjectGetEnginePtr(mesh)));
}

TEST_F(MaterialPassBindingTest, AMultiTapBlitWithoutOffsetsIsRefusedAndDrawsNothing)
{
    TavixEngine::Material* material = NewMaterial(NewShader("Test/Tapped"));
    TestLog::ExpectError("Graphics.BlitMultiTap: offsets is null");
    // Calls the internal entry point directly with null offsets. The refusal is a logged error and
    // not an exception, and it comes before anything is drawn.
    TavixEngine::GraphicsInternalCalls::Internal_BlitMultiTap(nullptr, nullptr, material, nullptr);
    EXPECT_EQ(m_Device.draws, 0);
}

TEST_F(MaterialPassBindingTest, AMissingComputeBufferIsRefused)
{
    auto* released =
        New<TavixEngine::ComputeBuffer>(4, 16, TavixEngine::ComputeBufferType::Default);
    // Release leaves the managed object alive with nothing behind it. The loop checks that such a
    // buffer is treated exactly like a null one.
    released->Release();
    for (TavixEngine::ComputeBuffer* buffer :
         {static_cast<TavixEngine::ComputeBuffer*>(nullptr), released})
    {
        EXPECT_EQ(ScriptingAPITests::ThrownWithMessage(
                      [&] { TavixEngine::Graphics::SetRandomWriteTarget(1, buffer); }),
                  std::make_pair(std::string("NullReferenceException"), std::string("GetRef")));
        // The two calls refuse differently: SetRandomWriteTarget throws, while
        // DrawProceduralIndirect logs an error and returns.
        TestLog::ExpectError("Graphics.DrawProceduralIndirect with null buffer");
        TavixEngine::Graphics::DrawProceduralIndirect(5, buffer, 0);
    }
}

TEST_F(MaterialPassBindingTest, AComputeBufferTakesWholeElementsAndIsReleasedOnce)
{
    using TavixEngine::ComputeBuffer;
    using TavixEngine::ComputeBufferType;
    auto* buffer = New<ComputeBuffer>(4, 8, ComputeBufferType::Default);
    // The ID is read now because Release clears m_Ptr, after which the buffer could no longer be
    // matched with the device's count.
    const ComputeBufferID id = TavixEngine::DeviceBufferOf(buffer);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ScriptingAPITests::ThrownClass([&] { buffer->SetData(nullptr); }),
              "System.NullReferenceException");
    // Three 8-byte vectors; ten ints of which four elements of the buffer fit.
    buffer->SetData(System::ArrayOf<TavixEngine::Vector2>::New(3));
    buffer->SetData(System::ArrayOf<int32_t>::New(10));
    // The buffer holds 4 elements of 8 bytes, 32 bytes in all. Three vectors give 3 * 8 = 24
    // bytes; ten ints would be 40 bytes and are cut to 32. The null array before them threw
    // without uploading anything.
    EXPECT_EQ(m_Device.uploads, (std::vector<uint64_t>{24, 32}));

    buffer->Release();
    EXPECT_EQ(buffer->m_Ptr, nullptr);
    // Only the first Release reaches the device. A second one, Dispose and the finalizer all find
    // m_Ptr null and do nothing, so the device sees exactly one destruction.
    buffer->Release();
    buffer->Dispose();
    buffer->Finalize();
    EXPECT_EQ(m_Device.destroyed, (std::map<ComputeBufferID, int>{{id, 1}}));
    // Asking a released buffer for its count is still allowed and gives 0, whereas SetData on it
    // throws.
    EXPECT_EQ(buffer->get_count(), 0);
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage(
                  [&] { buffer->SetData(System::ArrayOf<int32_t>::New(1)); }),
              std::make_pair(std::string("NullReferenceException"), std::string("GetRef")));
}

TEST_F(MaterialPassBindingTest, CollectedComputeBuffersAreReleasedOnceByHandOrByTheFinalizer)
{
    ScriptRuntimeRunFinalizers();  // whatever earlier tests left
    std::vector<ComputeBufferID> released;
    // Made on a thread that then ends: no stack holds them any more.
    std::thread(
        [&]
        {
            // The thread joins the script runtime before it makes managed objects and leaves it
            // again before it ends.
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            for (int i = 0; i < 20; ++i)
            {
                auto* buffer =
                    New<TavixEngine::ComputeBuffer>(1, 4, TavixEngine::ComputeBufferType::Default);
                // The even rounds, ten of the twenty, release their buffer by hand. The other ten
                // are left to the finalizer. The ID has to be read before Release clears it.
                if (i % 2 == 0)
                {
                    released.push_back(TavixEngine::DeviceBufferOf(buffer));
                    buffer->Release();
                }
            }
            ScriptRuntimeThreadDetach(thread);
        })
        .join();
    // The collection has to come first: it finds the buffers that nothing refers to, and only then
    // are there finalizers to run for them.
    ScriptRuntimeCollect();
    ScriptRuntimeRunFinalizers();
    // For buffers released by hand, a finalizer that runs later must not destroy them again, so
    // their count stays at 1.
    for (ComputeBufferID id : released)
        EXPECT_EQ(m_Device.destroyed[id], 1) << id;
    // The collector scans conservatively: a stale word may keep one alive.
    EXPECT_GT(m_Device.destroyed.size(), released.size());
    // Covers the buffers the finalizer released as well: whichever way a buffer went, the device
    // was told once.
    for (const auto& [id, count] : m_Device.destroyed)
        EXPECT_EQ(count, 1) << id;
}

TEST_F(MaterialPassBindingTest, ColoursVectorsAndMatricesReachTheMaterial)
{
    TavixEngine::Material* material = NewMaterial(NewShader("Test/Two"));
    auto& engine = *static_cast<::Material*>(ScriptingObjectGetEnginePtr(material));
    material->SetColor(System::String::New("_Tint"), TavixEngine::Color{0.5f, 0.25f, 1.0f, 0.5f});
    EXPECT_EQ(engine.GetColor(FastPropertyName::NameToIndex("_Tint")),
              ColorRGBA(0.5f, 0.25f, 1.0f, 0.5f));
    // The shader does not declare _Offsets, yet the value is stored. It reads back through
    // GetColor with its four numbers unchanged, so -2 and 8 are not clamped to a colour range.
    material->SetVector(System::String::New("_Offsets"),
                        TavixEngine::Vector4{-2.0f, 3.0f, 0.0f, 8.0f});
    EXPECT_EQ(engine.GetColor(FastPropertyName::NameToIndex("_Offsets")),
              ColorRGBA(-2.0f, 3.0f, 0.0f, 8.0f));
    TavixEngine::Matrix4x4 matrix = TavixEngine::Matrix4x4::get_identity();
    // A single entry off the diagonal shows the order of rows and columns: m03 must arrive at row
    // 0, column 3. A transposed copy would leave 0 there.
    matrix.m03 = 7.0f;
    material->SetMatrix(System::String::New("_Turn"), matrix);
    const Shadron::PropertySheet* sheet = engine.GetProperties();
    // Both pointers are checked with ASSERT because the lines after them dereference them.
    ASSERT_NE(sheet, nullptr);
    const Matrix4x4f* stored = sheet->FindMatrix(FastPropertyName::NameToIndex("_Turn"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Get(0, 3), 7.0f);
}

TEST_F(MaterialPassBindingTest, GLBeginTakesLinesTrianglesStripsAndQuadsOnly)
{
    // Each accepted mode is closed with End before the next Begin.
    for (int32_t mode : {1, 4, 5, 7})
    {
        TavixEngine::GL::Begin(mode);
        TavixEngine::GL::End();
    }
    // The refused modes lie below, between and above the accepted ones. Each throws from Begin, so
    // no End follows.
    for (int32_t mode : {0, 2, 3, 6, 8})
        EXPECT_EQ(ScriptingAPITests::ThrownClass([mode] { TavixEngine::GL::Begin(mode); }),
                  "TavixEngine.TavixException")
            << mode;
}
}  // namespace
