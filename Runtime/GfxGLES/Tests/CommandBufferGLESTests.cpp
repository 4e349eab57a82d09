// A command buffer on the OpenGL ES device: a temporary target taken,
// cleared and drawn into through a material pass, read back exactly, and
// given back to the pool.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// The left half of clip space.
const Vector3f kLeftHalf[4] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}};

// Writes a value at a byte offset and grows the stream with zeros when it is too short, so fields
// that are skipped read as 0. For example, writing at 32 after 12 leaves bytes 16 to 31 zero. The
// copy also works for offsets that are not aligned for the type.
template <class T>
void Put(dynamic_array<uint8_t, 16>& stream, size_t at, T value)
{
    if (stream.size() < at + sizeof(T))
        stream.resize_initialized(at + sizeof(T), 0);
    std::memcpy(stream.data() + at, &value, sizeof(T));
}

class CommandBufferGLES : public ShaderAssetsGLESTest
{
protected:
    // The active target is cleared first so that no texture is destroyed while it is still being
    // rendered to. The objects and pooled textures go while the device still exists, and the base
    // class comes last.
    void TearDown() override
    {
        if (device != nullptr)
        {
            RenderTexture::SetActive(nullptr);
            for (Object* object : m_Objects)
                DestroySingleObject(object);
            GetTempRenderTexturePool()->DestroyAllTextures();
        }
        ShaderAssetsGLESTest::TearDown();
    }
    std::vector<Object*> m_Objects;
};

TEST_P(CommandBufferGLES, ATemporaryTargetIsClearedDrawnIntoAndGivenBack)
{
    Material* material = Material::CreateMaterial(
        m_Scope->Add(TestShader("ZTest Always ZWrite Off", "vec4(0.0, 1.0, 0.0, 1.0)")), 0);
    m_Objects.push_back(material);
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(mesh);
    // Four corners and six indices make two triangles that share the diagonal from corner 0 to
    // corner 2.
    mesh->SetVertices(kLeftHalf, 4);
    const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
    mesh->SetTrianglesChecked(triangles, 6, 0);

    // GetTemporaryRT _Target 8 x 4; SetRenderTarget _Target; clear red;
    // DrawMesh at the identity matrix, pass 0.
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("Paint");
    // The commands lie back to back, each starting with its code: the temporary target takes bytes
    // 0 to 35, the target switch 36 to 51, the clear 52 to 83 and the draw 84 to 171. An offset
    // that is off by one field would make every later command unreadable.
    dynamic_array<uint8_t, 16>& stream = buffer->GetStream();
    const int target = FastPropertyName::NameToIndex("_Target");
    Put<int32_t>(stream, 0, kRenderCommandGetTemporaryRT);
    Put<int32_t>(stream, 4, target);
    Put<int32_t>(stream, 8, 8);
    Put<int32_t>(stream, 12, 4);
    Put<int32_t>(stream, 32, 1);  // one sample
    Put<int32_t>(stream, 36, kRenderCommandSetRenderTarget);
    Put<int32_t>(stream, 44, 0);
    Put<int32_t>(stream, 48, target);
    Put<int32_t>(stream, 52, kRenderCommandClearRenderTarget);
    // Red and alpha are the first and last of four floats; green and blue at 60 and 64 stay zero
    // from the growth of the stream.
    Put<float>(stream, 56, 1.0f);
    Put<float>(stream, 68, 1.0f);
    Put<int32_t>(stream, 72, kGfxClearColor);
    Put<int32_t>(stream, 84, kRenderCommandDrawMesh);
    // Sets the diagonal of the 4 x 4 matrix at 88, 108, 128 and 148; the other twelve elements are
    // already zero.
    for (int i = 0; i < 4; ++i)
        Put<float>(stream, size_t(88 + 4 * (5 * i)), 1.0f);
    Put<int32_t>(stream, 152, mesh->GetInstanceID());
    Put<int32_t>(stream, 156, material->GetInstanceID());
    Put<int16_t>(stream, 160, 0);
    Put<int16_t>(stream, 162, 0);
    Put<int32_t>(stream, 164, 0);
    // The value is zero anyway, but writing it stretches the stream to its full 172 bytes, so the
    // draw command is complete.
    Put<int32_t>(stream, 168, 0);

    CommandBufferArray* array = CommandBufferArray::Create(Camera::kCommandBufferEventCount);
    // The buffer is run by the event whose list it is in, so this index and the one given to
    // ExecuteEvent must agree.
    array->GetList(10).push_back(buffer);
    BeginDrawing();
    ShaderGlobalState context;
    context.keywordWordCount = GetShaderGlobalState().keywordWordCount;
    array->ExecuteEvent(10, context);

    // The temporary target is still held after the event has run, which is what lets the test read
    // its pixels before the release below.
    ASSERT_EQ(buffer->GetTemporaries().size(), 1u);
    RenderTexture* texture = buffer->GetTemporaries()[0].texture;
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    const auto pixels = ReadTextureLevel0(texture->GetTextureID(), 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // The mesh covers clip x -1 to 0, which is columns 0 to 3 of 8. Column 3 has its
            // centre at -0.125 and is green, column 4 at 0.125 and keeps the red of the clear.
            const std::array<uint8_t, 4> expected = x < 4 ? std::array<uint8_t, 4>{0, 255, 0, 255}
                                                          : std::array<uint8_t, 4>{255, 0, 0, 255};
            EXPECT_EQ(pixels[size_t(y * 8 + x)], expected) << x << ", " << y;
        }

    // The id is taken before the release, so the pool can be asked about the texture afterwards
    // without touching the pointer.
    const int id = texture->GetInstanceID();
    EXPECT_TRUE(GetTempRenderTexturePool()->IsInUse(id));
    array->ReleaseAllTemporaries();
    EXPECT_FALSE(GetTempRenderTexturePool()->IsInUse(id));
    CommandBufferArray::Destroy(array);
}

// ES3 only: mesh formats keep the vertex declarations of the first device
// that drew them, and each version makes a device of its own.
INSTANTIATE_TEST_SUITE_P(Versions, CommandBufferGLES, ::testing::Values(kRenderingAPIOpenGLES3));
}  // namespace
