// Command buffers run on a device that makes programs from any text and
// counts what it is asked; the streams come from a small recorder of the
// tests' own.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Appends commands in the stream format: codes and payloads aligned to 4
// (DrawProceduralIndirect's payload to 8), values at their offsets.
class StreamRecorder
{
public:
    // Keeps a reference, so the stream must outlive the recorder. Clearing the stream from outside
    // is fine as long as Begin comes before the next Set.
    explicit StreamRecorder(dynamic_array<uint8_t, 16>& stream) : m_Stream(stream) {}

    // Starts a command with a zeroed payload.
    void Begin(int32_t code, size_t payloadBytes)
    {
        Pad(4);
        Append(&code, 4);
        // The payload is aligned on its own, after the code. In an empty stream the code takes
        // bytes 0 to 3 and a payload starts at 4, but that of DrawProceduralIndirect starts at 8.
        Pad(code == kRenderCommandDrawProceduralIndirect ? 8 : 4);
        // An offset and not a pointer, because growing the stream can move its storage.
        m_Payload = m_Stream.size();
        // Fields that a command does not set are therefore read as zero.
        m_Stream.resize_initialized(m_Stream.size() + payloadBytes, 0);
    }
    // Writes into the payload of the latest Begin. The offset is not checked against the payload
    // size, and T decides how many bytes are written, so callers name the type explicitly.
    template <class T>
    void Set(size_t offset, T value)
    {
        std::memcpy(m_Stream.data() + m_Payload + offset, &value, sizeof(T));
    }
    // The bytes must not lie in the stream itself, since the resize can move them before the copy.
    void Append(const void* bytes, size_t count)
    {
        const size_t at = m_Stream.size();
        m_Stream.resize_initialized(at + count, 0);
        std::memcpy(m_Stream.data() + at, bytes, count);
    }

    // Payload of 84 bytes: the matrix at 0 to 63, the two instance IDs at 64 and 68, then sub-mesh
    // and pass as 16-bit values. The last two words stay zero, which means that no property data
    // follows.
    void DrawMesh(int mesh, int material, int subMesh, int pass)
    {
        Begin(kRenderCommandDrawMesh, 84);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            Set<float>(size_t(4 * i), identity[i]);
        Set<int32_t>(64, mesh);
        Set<int32_t>(68, material);
        Set<int16_t>(72, int16_t(subMesh));
        Set<int16_t>(74, int16_t(pass));
    }
    // A target can be named by instance ID, by built-in type or by the name of a temporary. The
    // tests fill in one of them and pass 0, 0 and -1 for those not used.
    void SetRenderTarget(int texture, int builtin, int name)
    {
        Begin(kRenderCommandSetRenderTarget, 12);
        Set<int32_t>(0, texture);
        Set<int32_t>(4, builtin);
        Set<int32_t>(8, name);
    }
    void Clear(float r, float g, float b, float a)
    {
        Begin(kRenderCommandClearRenderTarget, 28);
        Set<float>(0, r);
        Set<float>(4, g);
        Set<float>(8, b);
        Set<float>(12, a);
        Set<int32_t>(16, 1);
        Set<float>(20, 1.0f);
    }
    // Bytes 12 to 27 stay zero, so the settings between the size and the sample count are all
    // requested as 0.
    void GetTemporary(int name, int width, int height, int antiAliasing = 1)
    {
        Begin(kRenderCommandGetTemporaryRT, 32);
        Set<int32_t>(0, name);
        Set<int32_t>(4, width);
        Set<int32_t>(8, height);
        Set<int32_t>(28, antiAliasing);
    }
    void ReleaseTemporary(int name)
    {
        Begin(kRenderCommandReleaseTemporaryRT, 4);
        Set<int32_t>(0, name);
    }
    // The word at offset 4 is not set and stays zero.
    void SetGlobalTexture(int name, int builtin, int temporary)
    {
        Begin(kRenderCommandSetGlobalTexture, 16);
        Set<int32_t>(0, name);
        Set<int32_t>(8, builtin);
        Set<int32_t>(12, temporary);
    }

    // Adds nothing when the size is already a multiple of the alignment.
    void Pad(size_t alignment)
    {
        while (m_Stream.size() % alignment != 0)
            m_Stream.push_back(0);
    }

private:
    dynamic_array<uint8_t, 16>& m_Stream;
    size_t m_Payload = 0;
};

// Counts draws, clears, target changes and matrix changes.
class CountingDevice : public PassTestDevice
{
public:
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        ++draws;
        PassTestDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                    declaration, channels);
    }
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, int stencil) override
    {
        ++clears;
        PassTestDevice::Clear(flags, color, depth, stencil);
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        ++targetChanges;
        PassTestDevice::SetRenderTargets(setup);
    }
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        ++matrixChanges;
        PassTestDevice::SetWorldMatrix(matrix);
    }
    // These count calls, not distinct states: putting the old targets back after a run adds one to
    // targetChanges as well.
    int draws = 0, clears = 0, targetChanges = 0, matrixChanges = 0;
};

const char* const kErrorShader =
    "Shader \"Hidden/Test Error\" { SubShader { Pass {"
    " Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 error vertex\" } }"
    " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 error fragment\" } } } } }";

// The passes differ in their vertex text only, and the shader declares no properties.
std::string ThreePasses()
{
    std::string text = "Shader \"Test/Three\" { SubShader {";
    for (int i = 0; i < 3; ++i)
        text += " Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 vertex " +
                std::to_string(i) +
                "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 fragment\" } } }";
    return text + " } }";
}

const Vector3f kQuad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class CommandBufferTest : public CameraScene
{
protected:
    // m_Buffer is declared before m_Record and so is built first, as the recorder takes a
    // reference to its stream.
    CommandBufferTest()
        : m_Buffer(RenderingCommandBuffer::Create("Effects")), m_Record(m_Buffer->GetStream())
    {
        AllowRenderTextures();
        // Some errors are reported once only. Without this reset, a message already logged by an
        // earlier test would stay silent here and its expectation would fail.
        ClearLogMessageOnce();
    }
    // Temporaries return to the pool before the fixture gives up its reference to the buffer. The
    // pool's textures are destroyed last, once none is in use or active.
    ~CommandBufferTest() override
    {
        m_Buffer->ReleaseTemporaries();
        m_Buffer->Release();
        RenderTexture::SetActive(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        GetTempRenderTexturePool()->DestroyAllTextures();
        Material::ForgetSharedMaterials();
        ClearLogMessageOnce();
    }
    // Each object may be tracked once only, since the destructor destroys every entry.
    template <class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    Mesh& NewQuad()
    {
        auto* mesh = Track(static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault)));
        mesh->SetVertices(kQuad, 4);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetTrianglesChecked(triangles, 6, 0);
        return *mesh;
    }
    Material& NewMaterial()
    {
        return *Track(Material::CreateMaterial(m_Scope.Add(ThreePasses()), 0));
    }
    // Executes the whole stream and leaves it in place, so a second call repeats the same
    // commands. A test clears the stream to start a new one.
    void Run() { m_Buffer->Execute(m_Context); }
    static int Name(const char* name) { return FastPropertyName::NameToIndex(name); }

    CountingDevice m_Device;
    ShaderAssetScope m_Scope{kErrorShader};
    ShaderGlobalState m_Context;
    RenderingCommandBuffer* m_Buffer;
    StreamRecorder m_Record;
    std::vector<Object*> m_Objects;
};

// Nothing to run also means nothing to restore: neither the matrix nor the targets are touched.
TEST_F(CommandBufferTest, AnEmptyStreamLeavesTheDeviceAlone)
{
    Run();
    EXPECT_EQ(m_Device.matrixChanges, 0);
    EXPECT_EQ(m_Device.targetChanges, 0);
    EXPECT_EQ(m_Device.draws, 0);
}

TEST_F(CommandBufferTest, PassMinusOneDrawsEveryPassAndACountPassReportsOnce)
{
    Mesh& mesh = NewQuad();
    Material& material = NewMaterial();
    m_Record.DrawMesh(mesh.GetInstanceID(), material.GetInstanceID(), 0, -1);
    Run();
    EXPECT_EQ(m_Device.draws, 3);

    // Otherwise the next run would repeat the first DrawMesh and draw its three passes again.
    m_Buffer->GetStream().clear();
    m_Device.draws = 0;
    m_Record.DrawMesh(mesh.GetInstanceID(), material.GetInstanceID(), 0, 3);
    // One expectation for two runs: the second run meets the same bad pass and says nothing. Pass
    // 3 is the first past the valid 0 to 2.
    TestLog::ExpectError("RenderingCommandBuffer: invalid pass index 3 in DrawMesh");
    Run();
    Run();
    EXPECT_EQ(m_Device.draws, 0);

    // Missing objects are skipped silently.
    m_Buffer->GetStream().clear();
    // Instance ID 0 finds no object; first the mesh is missing, then the material.
    m_Record.DrawMesh(0, material.GetInstanceID(), 0, -1);
    m_Record.DrawMesh(mesh.GetInstanceID(), 0, 0, -1);
    Run();
    EXPECT_EQ(m_Device.draws, 0);
}

TEST_F(CommandBufferTest, AnUnknownCodeNamesThePreviousCommandAndStops)
{
    Mesh& mesh = NewQuad();
    Material& material = NewMaterial();
    m_Record.DrawMesh(mesh.GetInstanceID(), material.GetInstanceID(), 0, 0);
    // The length of an unknown command's payload cannot be known, so the run cannot skip to the
    // next command. The Clear recorded after it must therefore not run, while the draw before it
    // has.
    m_Record.Begin(14, 0);
    m_Record.Clear(1, 0, 0, 1);
    TestLog::ExpectError(
        "Unknown RenderingCommandBuffer command: 14 (previous command: 1) in Effects");
    Run();
    EXPECT_EQ(m_Device.draws, 1);
    EXPECT_EQ(m_Device.clears, 0);
}

TEST_F(CommandBufferTest, TemporariesAreNamedReleasedAndReportedWhenGone)
{
    const int temp = Name("_Temp");
    m_Record.GetTemporary(temp, 32, 16);
    m_Record.GetTemporary(Name("_Other"), 8, 8);
    Run();
    ASSERT_EQ(m_Buffer->GetTemporaries().size(), 2u);
    RenderTexture* texture = m_Buffer->GetTemporaries()[0].texture;
    EXPECT_EQ(texture->GetWidth(), 32);
    // A temporary is also set as a global texture under its own name, so shaders can find it
    // without a SetGlobalTexture.
    Shadron::TexEnv* slot = m_Context.globalProperties.FindTexEnv(temp);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->texture, texture);

    // Released: the last entry takes its place; a later use is reported once.
    m_Buffer->GetStream().clear();
    m_Record.ReleaseTemporary(temp);
    // Releasing a name that was never taken is no error. The second run below depends on this too,
    // since _Temp is gone by then.
    m_Record.ReleaseTemporary(Name("_NeverTaken"));
    m_Record.SetGlobalTexture(Name("_Shown"), 0, temp);
    TestLog::ExpectError("CommandBuffer: temporary render texture _Temp not found while executing "
                         "Effects (SetGlobalTexture)");
    // The first run turns the list from _Temp, _Other into _Other alone; the second changes
    // nothing more and does not repeat the error.
    Run();
    Run();
    ASSERT_EQ(m_Buffer->GetTemporaries().size(), 1u);
    EXPECT_EQ(m_Buffer->GetTemporaries()[0].name, Name("_Other"));
    // The pool keeps the released texture for reuse and does not destroy it, so the pointer can
    // still be read.
    EXPECT_FALSE(GetTempRenderTexturePool()->IsInUse(texture->GetInstanceID()));
    // The failed command leaves no empty entry behind.
    EXPECT_EQ(m_Context.globalProperties.FindTexEnv(Name("_Shown")), nullptr);

    // A request the pool refuses adds nothing.
    m_Buffer->GetStream().clear();
    // The last argument asks for 3 samples, which the pool does not grant.
    m_Record.GetTemporary(Name("_Bad"), 8, 8, 3);
    Run();
    EXPECT_EQ(m_Buffer->GetTemporaries().size(), 1u);
}

TEST_F(CommandBufferTest, TheArrayGivesEveryTemporaryBackToThePool)
{
    CommandBufferArray* array = CommandBufferArray::Create(4);
    // The list owns one reference for each entry, and pushing the pointer does not take it, so it
    // is added by hand. The count goes from 1 to 2.
    m_Buffer->AddRef();
    array->GetList(2).push_back(m_Buffer);
    m_Record.GetTemporary(Name("_Temp"), 32, 16);
    array->ExecuteEvent(2, m_Context);
    ASSERT_EQ(m_Buffer->GetTemporaries().size(), 1u);
    const int id = m_Buffer->GetTemporaries()[0].texture->GetInstanceID();
    EXPECT_TRUE(GetTempRenderTexturePool()->IsInUse(id));
    array->ReleaseAllTemporaries();
    EXPECT_TRUE(m_Buffer->GetTemporaries().empty());
    EXPECT_FALSE(GetTempRenderTexturePool()->IsInUse(id));
    // Giving the temporaries back does not drop the buffer from the list; only destroying the
    // array releases that reference.
    EXPECT_EQ(m_Buffer->GetRefCount(), 2);
    CommandBufferArray::Destroy(array);
    EXPECT_EQ(m_Buffer->GetRefCount(), 1);
}

TEST_F(CommandBufferTest, TheTargetsActiveBeforeAreActiveAgain)
{
    auto* target = Track(static_cast<RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault)));
    target->SetWidth(16);
    target->SetHeight(16);
    RenderTexture::SetActive(nullptr);
    // Read from the device as well, because RenderTexture::GetActive alone would not show that the
    // surface itself was put back.
    const RenderSurfaceHandle backBuffer = m_Device.GetActiveRenderColorSurface(0);
    m_Record.SetRenderTarget(target->GetInstanceID(), 0, -1);
    m_Record.Clear(0, 1, 0, 1);
    Run();
    EXPECT_EQ(m_Device.clears, 1);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), backBuffer);
    // The test never creates the target itself, so setting it as the render target must have done
    // so.
    EXPECT_TRUE(target->IsCreated());
}

TEST_F(CommandBufferTest, BuiltInTargetsOneAndTwoMayBeMissing)
{
    Camera& camera = NewCamera();
    GetRenderRegistry().SetCurrentCamera(&camera);
    m_Record.SetRenderTarget(0, 1, -1);
    m_Record.SetRenderTarget(0, 2, -1);
    m_Record.SetRenderTarget(0, 5, -1);
    TestLog::ExpectError("CommandBuffer: built-in render texture type 5 not found while executing "
                         "Effects (SetRenderTarget)");
    Run();
    // The two that resolved to the back buffer changed the target.
    EXPECT_EQ(m_Device.targetChanges, 3);
    GetRenderRegistry().SetCurrentCamera(nullptr);
}

TEST_F(CommandBufferTest, GlobalValuesGoToThePassContext)
{
    m_Record.Begin(kRenderCommandSetGlobalFloat, 8);
    m_Record.Set<int32_t>(0, Name("_Fade"));
    m_Record.Set<float>(4, 0.25f);
    m_Record.Begin(kRenderCommandSetGlobalVector, 20);
    m_Record.Set<int32_t>(0, Name("_Wind"));
    // The name takes the first word and x, y, z and w follow, so w is at 4 + 3 x 4 = 16. The other
    // three stay zero.
    m_Record.Set<float>(16, 4.0f);
    m_Record.Begin(kRenderCommandSetGlobalMatrix, 68);
    m_Record.Set<int32_t>(0, Name("_Warp"));
    // The 16 elements follow the name; element 15 is at 4 + 60 = 64, the last word of the 68-byte
    // payload.
    m_Record.Set<float>(4 + 4 * 15, 2.0f);
    Run();
    ASSERT_NE(m_Context.globalProperties.FindFloat(Name("_Fade")), nullptr);
    EXPECT_EQ(*m_Context.globalProperties.FindFloat(Name("_Fade")), 0.25f);
    ASSERT_NE(m_Context.globalProperties.FindVector(Name("_Wind")), nullptr);
    EXPECT_EQ(m_Context.globalProperties.FindVector(Name("_Wind"))->w, 4.0f);
    ASSERT_NE(m_Context.globalProperties.FindMatrix(Name("_Warp")), nullptr);
    EXPECT_EQ(m_Context.globalProperties.FindMatrix(Name("_Warp"))->GetPtr()[15], 2.0f);
}

TEST_F(CommandBufferTest, AStreamCutShortStopsWithoutReadingPastItsEnd)
{
    Mesh& mesh = NewQuad();
    Material& material = NewMaterial();
    struct Case
    {
        const char* name;
        size_t keep;  // bytes of the full stream kept
    };
    m_Record.DrawMesh(mesh.GetInstanceID(), material.GetInstanceID(), 0, 0);
    // Property data: one colour record and its four words.
    m_Record.Set<int32_t>(76, 1);
    // The words at 76 and 80 count the property records and their data words; both follow the
    // payload directly.
    m_Record.Set<int32_t>(80, 4);
    m_Record.Pad(4);
    const PropertyBlock::Property color = {Name("_Color"), 1, 4, 0, 1, 0};
    const float words[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Record.Append(&color, sizeof(color));
    m_Record.Append(words, sizeof(words));
    // A copy, because the loop below replaces the stream with shortened ones.
    const dynamic_array<uint8_t, 16> full = m_Buffer->GetStream();
    // 4 bytes of code, 84 of payload, 16 for the record and 16 for the colour make 120. The cuts
    // below rely on this layout.
    ASSERT_EQ(full.size(), 120u);
    // The full stream has to draw first, so that the missing draws below are due to the cut.
    Run();
    EXPECT_EQ(m_Device.draws, 1);
    m_Device.draws = 0;

    // The first cut keeps 2 of the 4 code bytes and the second 40 of the 88 bytes of code and
    // payload. The third keeps both whole but only half of the 16-byte record.
    for (const Case& c : {Case{"inside the code", 2}, Case{"inside the payload", 40},
                          Case{"inside the property data", 88 + 8}})
    {
        SCOPED_TRACE(c.name);
        // The error is the same in all three cases and is reported once only, so each case needs a
        // reset to see it.
        ClearLogMessageOnce();
        // An exact-size copy, so that a read past the end is a read past the block.
        dynamic_array<uint8_t, 16>& stream = m_Buffer->GetStream();
        stream.clear_dealloc();
        stream.resize_uninitialized(c.keep);
        std::memcpy(stream.data(), full.data(), c.keep);
        TestLog::ExpectError("RenderingCommandBuffer: the stream of Effects ends inside a command");
        Run();
        // Even with a complete payload, a draw whose property data is cut short is dropped as a
        // whole.
        EXPECT_EQ(m_Device.draws, 0);
    }

    // A colour count above eight takes eight.
    m_Buffer->GetStream().clear();
    m_Record.Begin(kRenderCommandSetRenderTargetMulti, 112);
    // The payload is 4 + 9 x 12 = 112 bytes: the count, then three words for each of eight colours
    // and one depth target. Trusting 1000 would read far past it.
    m_Record.Set<int32_t>(0, 1000);
    for (int i = 0; i < 8; ++i)
        m_Record.Set<int32_t>(size_t(68 + 4 * i), -1);
    // With the eight colour names at 68 to 99, this sets the last name to -1, so no target refers
    // to a temporary.
    m_Record.Set<int32_t>(108, -1);
    Run();
    EXPECT_EQ(m_Device.targetChanges, 2);  // the targets, then the old ones again
}
TEST_F(CommandBufferTest, ACameraReleasesItsBuffersWhenDestroyed)
{
    Camera& camera = NewCamera();
    CommandBufferArray& events = camera.GetCommandBuffers();
    // Events run from 0 to 22; the test uses both ends of that range.
    ASSERT_EQ(events.GetEventCount(), 23);
    // Event 22 gets the buffer twice, and each entry owns a reference of its own: 1 + 3 = 4.
    for (int event : {0, 22, 22})
    {
        m_Buffer->AddRef();
        events.GetList(event).push_back(m_Buffer);
    }
    EXPECT_EQ(m_Buffer->GetRefCount(), 4);
    events.ClearEvent(0);
    EXPECT_EQ(m_Buffer->GetRefCount(), 3);
    GameObject* owner = camera.GetGameObjectPtr();
    // Taken off the scene's list first, so that the scene does not destroy it again. After the
    // next line, camera and events refer to destroyed objects and must not be used.
    std::erase(m_GameObjects, owner);
    DestroyObjectImmediate(owner);
    // Destroying the camera released both entries of event 22, and the fixture's own reference is
    // left for its destructor.
    EXPECT_EQ(m_Buffer->GetRefCount(), 1);
}
}  // namespace
