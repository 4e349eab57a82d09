// GPU skinning by transform feedback on the OpenGL ES device: the three ways
// of handing bone matrices to the shader, each checked against the shader's
// formula evaluated on the CPU, the generated shader text, the program cache
// and the queue of jobs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxGLES/TransformFeedbackSkinningGLES.h"

namespace
{
// Skins a three-vertex triangle on the GPU, maps the captured floats back and compares them with
// the same blend done by SkinOnCPU. The fixture builds the inputs: a packed mesh, a stream of
// weights and indices, a pose buffer and a destination, which Job ties together for SkinOnGPU.
// Force or SetUniformLimit edits the device's caps first, because the pose buffer picks its way of
// passing matrices from them. Buffers and poses are kept in lists and deleted in TearDown, where
// the saved caps are also put back. Other tests look at the generated text, the program count, the
// textures bound at draws and the pending jobs.
constexpr uint32_t kPosition = 1u << kShaderChannelVertex;
constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kTangent = 1u << kShaderChannelTangent;

struct Vertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

// Normals and tangent directions have unit length, for example 0.6² + 0.8² = 1. The middle vertex
// has tangent w = -1, so a sign that is lost or replaced by a constant shows up in the comparison.
const Vertex kTriangle[3] = {
    {{1.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
    {{0.0f, 2.0f, -1.0f}, {0.6f, 0.8f, 0.0f}, {0.0f, 1.0f, 0.0f, -1.0f}},
    {{-1.5f, 0.25f, 3.0f}, {0.0f, 0.6f, 0.8f}, {0.0f, 0.8f, -0.6f, 1.0f}},
};

// Rotations about different axes with translations.
std::vector<Matrix4x4f> Bones(int count)
{
    std::vector<Matrix4x4f> bones = std::vector<Matrix4x4f>(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        // The angle differs per bone, 0.3 for bone 0 and 1.5 for bone 3, so a wrong index changes
        // the result.
        const float angle = 0.3f + 0.4f * float(i);
        const float c = std::cos(angle), s = std::sin(angle);
        Matrix4x4f& m = bones[size_t(i)];
        m.SetIdentity();
        // The plane of rotation cycles: bone 0 turns rows 0 and 1 (about z), bone 1 rows 1 and 2
        // (about x), bone 2 rows 2 and 0 (about y), and bone 3 is about z again.
        const int a = i % 3, b = (i + 1) % 3;
        m.Get(a, a) = c;
        m.Get(a, b) = -s;
        m.Get(b, a) = s;
        m.Get(b, b) = c;
        m.Get(0, 3) = 1.0f + float(i);
        m.Get(1, 3) = -0.5f * float(i);
        m.Get(2, 3) = 0.25f;
    }
    return bones;
}

// The shader's formula: the weighted sum of the bone matrices' first three
// rows applied to the vertex; directions renormalised.
void SkinOnCPU(const std::vector<Matrix4x4f>& bones, const Vertex& in, const int* indices,
               const float* weights, int count, float* out, uint32_t mask)
{
    // One bone per vertex has no weights: its bone counts whole.
    float m[3][4] = {};
    for (int k = 0; k < count; ++k)
    {
        // Null weights mean a single influence at full weight. The first influence is added
        // unconditionally and later ones only above zero, the same branches as in the shader text.
        const float weight = weights != nullptr ? weights[k] : 1.0f;
        if (k == 0 || weight > 0.0f)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    m[r][c] += bones[size_t(indices[k])].Get(r, c) * weight;
    }
    // With w = 1 the fourth column adds the translation; with w = 0 it drops out, as directions
    // need. The shader stores these rows as matrix columns and so multiplies with the vector on
    // the left, which gives the same sums.
    auto apply = [&](const float* v, float w, float* result)
    {
        for (int r = 0; r < 3; ++r)
            result[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] + m[r][3] * w;
    };
    // A blend of different rotations shortens a direction, so its length must be restored before
    // comparing. The vector must not be zero.
    auto normalize = [](float* v)
    {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    };
    // The output pointer moves on only past channels that are written, so the result is packed
    // like the capture: without normals, the tangent starts at float 3.
    apply(in.position, 1.0f, out);
    out += 3;
    if (mask & kNormal)
    {
        apply(in.normal, 0.0f, out);
        normalize(out);
        out += 3;
    }
    if (mask & kTangent)
    {
        apply(in.tangent, 0.0f, out);
        normalize(out);
        // The tangent's w is carried over unskinned, and the normalisation above leaves it alone.
        out[3] = in.tangent[3];
    }
}

int FloatsPerVertex(uint32_t mask)
{
    // Position counts whether or not its bit is set. With normals and tangents a vertex takes 3 +
    // 3 + 4 = 10 floats.
    return 3 + ((mask & kNormal) ? 3 : 0) + ((mask & kTangent) ? 4 : 0);
}

// Which texture unit 0 holds at each draw.
struct DrawTextureLog
{
    static inline std::vector<GLint> textures;
    static inline decltype(GLEntryPoints::glDrawArrays) real = nullptr;
    static inline decltype(GLEntryPoints::glGetIntegerv) query = nullptr;
    static void GL_APIENTRY Call(GLenum mode, GLint first, GLsizei count)
    {
        GLint texture = 0;
        // The binding query answers for the active texture unit, so the log relies on unit 0 being
        // active when the draw is issued.
        query(GL_TEXTURE_BINDING_2D, &texture);
        textures.push_back(texture);
        real(mode, first, count);
    }
    static void Install(GLEntryPoints& table)
    {
        // On a second install the table may already hold Call. Saving that as the real function
        // would make Call invoke itself without end.
        if (table.glDrawArrays != &Call)
            real = table.glDrawArrays;
        query = table.glGetIntegerv;
        table.glDrawArrays = &Call;
        // The log is static and outlives a test, so entries from earlier draws are dropped here.
        textures.clear();
    }
};

// What a test asks for; Force turns it into caps, and TFMethod::Kind tells what the pose buffer
// then chose.
enum class Method
{
    kUniform,
    kUniformBuffer,
    kTexture
};

class SkinningGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device == nullptr)
            return;
        ASSERT_TRUE(Caps().supportsTransformFeedback);
        // Tests overwrite these caps to steer the choice of method, so they are copied before a
        // test body runs.
        m_Saved = Caps().gles;
        m_SavedTextureSize = Caps().maxTextureSize;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // Deletion goes through the device, so it has to come before the base TearDown.
            for (GPUSkinPoseBuffer* pose : m_Poses)
                device->DeleteGPUSkinPoseBuffer(pose);
            for (VertexBuffer* buffer : m_Buffers)
                device->DeleteVertexBuffer(buffer);
            Caps().gles = m_Saved;
            Caps().maxTextureSize = m_SavedTextureSize;
        }
        GfxDeviceGLESTest::TearDown();
    }
    GraphicsCaps& Caps() { return device->GL().Caps(); }

    // The caps choose the method for pose buffers of up to 128 bones.
    void Force(Method method)
    {
        GraphicsCapsGLES& gles = Caps().gles;
        // By the formula in SetUniformLimit, 4096 components are 1024 vectors, enough for well
        // over 128 bones at three each, while 16 components are 4 vectors and leave room for none.
        // With uniforms too small and uniform buffers off, the texture method remains.
        gles.maxVertexUniformComponents = method == Method::kUniform ? 4096 : 16;
        gles.usesUniformBuffersForSkinning = method == Method::kUniformBuffer;
        // At three vec4 rows, or 48 bytes, a bone, 16384 bytes hold 341 bones.
        gles.maxUniformBlockSize = 16384;
    }
    // The uniform method takes fewer than limit bones.
    void SetUniformLimit(int limit)
    {
        // Three vectors a bone plus ten others, four components each: a limit of 16 gives (48 +
        // 10) * 4 = 232.
        Caps().gles.maxVertexUniformComponents = (limit * 3 + 10) * 4;
    }

    // Creates the buffer and uploads the bones at once, so bone count and method can be read from
    // the result. Call it after the caps are set.
    TransformFeedbackSkinPoseBuffer& Pose(const std::vector<Matrix4x4f>& bones)
    {
        GPUSkinPoseBuffer* pose = device->CreateGPUSkinPoseBuffer();
        EXPECT_NE(pose, nullptr);
        m_Poses.push_back(pose);
        device->UpdateSkinPoseBuffer(pose, bones.data(), int(bones.size()));
        return *static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
    }
    VertexBuffer* Buffer(int usage, size_t size, const void* data)
    {
        VertexBuffer* buffer = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(buffer, usage, kGfxBufferModeImmutable, size, data, 0);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    // A triangle's skin stream: each vertex's weights, then its indices.
    VertexBuffer* SkinStream(int bonesPerVertex, const std::vector<int>& indices,
                             const std::vector<float>& weights)
    {
        std::vector<uint8_t> bytes;
        for (int v = 0; v < 3; ++v)
        {
            // With two bones a vertex is 8 bytes of weights and 8 of indices. With one bone it is
            // a single 4-byte index and the weights vector is not touched, so it may be empty.
            if (bonesPerVertex > 1)
                for (int k = 0; k < bonesPerVertex; ++k)
                    Append(bytes, &weights[size_t(v * bonesPerVertex + k)], 4);
            for (int k = 0; k < bonesPerVertex; ++k)
                Append(bytes, &indices[size_t(v * bonesPerVertex + k)], 4);
        }
        return Buffer(kGfxBufferStatic, bytes.size(), bytes.data());
    }
    static void Append(std::vector<uint8_t>& bytes, const void* value, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(value);
        bytes.insert(bytes.end(), p, p + size);
    }
    // The triangle with the channels of the mask, packed.
    VertexBuffer* Mesh(uint32_t mask, uint32_t& stride)
    {
        std::vector<uint8_t> bytes;
        for (const Vertex& v : kTriangle)
        {
            Append(bytes, v.position, 12);
            if (mask & kNormal)
                Append(bytes, v.normal, 12);
            if (mask & kTangent)
                Append(bytes, v.tangent, 16);
        }
        // Three vertices of equal size, so a third of the bytes is the stride: 120 / 3 = 40 with
        // normals and tangents, 12 with positions alone.
        stride = uint32_t(bytes.size() / 3);
        return Buffer(kGfxBufferStatic, bytes.size(), bytes.data());
    }
    VertexBuffer* Destination(uint32_t mask)
    {
        // No initial data: the buffer is only sized, for example 10 * 3 * 4 = 120 bytes with all
        // channels, and the capture fills it.
        return Buffer(kGfxBufferWrittenByGPU, size_t(FloatsPerVertex(mask)) * 3 * 4, nullptr);
    }
    std::vector<float> ReadBack(VertexBuffer* buffer, uint32_t mask)
    {
        DataBufferGLES* data = static_cast<VertexBufferGLES*>(buffer)->GetDataBuffer();
        const size_t floats = size_t(FloatsPerVertex(mask)) * 3;
        // If there is no data buffer or mapping fails, this filler is returned. It is far from any
        // expected value, so the comparison fails instead of reading zeros as a result.
        std::vector<float> values(floats, -999.0f);
        if (data == nullptr)
            return values;
        const void* mapped = data->Map(0, int(floats * 4), GL_MAP_READ_BIT);
        if (mapped != nullptr)
        {
            memcpy(values.data(), mapped, floats * 4);
            data->Unmap();
        }
        return values;
    }
    GPUSkinningInfo Job(VertexBuffer* mesh, uint32_t stride, VertexBuffer* skin,
                        TransformFeedbackSkinPoseBuffer& pose, VertexBuffer* destination,
                        int bonesPerVertex, uint32_t mask, bool flush)
    {
        GPUSkinningInfo info;
        info.source.buffer = mesh;
        info.source.stride = stride;
        info.skinBuffer = skin;
        info.poseBuffer = &pose;
        info.destination = destination;
        info.vertexCount = 3;
        info.bonesPerVertex = bonesPerVertex;
        info.channelMask = mask;
        // With flush false the job waits in the queue, so the objects it points to must live until
        // a later job flushes. The fixture keeps them until TearDown.
        info.flush = flush;
        return info;
    }
    // Skins the triangle and compares every captured float with the CPU.
    void ExpectSkinned(int bonesPerVertex, const std::vector<int>& indices,
                       const std::vector<float>& weights, uint32_t mask, TFMethod::Kind kind)
    {
        // Indices passed by the tests must stay within 0 to 3.
        const std::vector<Matrix4x4f> bones = Bones(4);
        TransformFeedbackSkinPoseBuffer& pose = Pose(bones);
        ASSERT_NE(pose.GetMethod(), nullptr);
        // Checked before skinning, because correct numbers from another method would otherwise
        // hide that the caps did not take effect.
        EXPECT_EQ(pose.GetMethod()->GetKind(), kind);
        uint32_t stride = 0;
        VertexBuffer* mesh = Mesh(mask, stride);
        VertexBuffer* skin = SkinStream(bonesPerVertex, indices, weights);
        VertexBuffer* destination = Destination(mask);
        // The job flushes, so the capture has been issued before the read below.
        device->SkinOnGPU(Job(mesh, stride, skin, pose, destination, bonesPerVertex, mask, true));

        const std::vector<float> captured = ReadBack(destination, mask);
        const int floats = FloatsPerVertex(mask);
        for (int v = 0; v < 3; ++v)
        {
            // Ten floats is the largest vertex, position with normal and tangent.
            float expected[10];
            // One bone passes null, since its weights vector is empty and must not be indexed.
            SkinOnCPU(bones, kTriangle[v], &indices[size_t(v * bonesPerVertex)],
                      bonesPerVertex > 1 ? &weights[size_t(v * bonesPerVertex)] : nullptr,
                      bonesPerVertex, expected, mask);
            for (int i = 0; i < floats; ++i)
                EXPECT_NEAR(captured[size_t(v * floats + i)], expected[i], 1e-5)
                    << "vertex " << v << " float " << i;
        }
    }

    std::vector<GPUSkinPoseBuffer*> m_Poses;
    std::vector<VertexBuffer*> m_Buffers;
    GraphicsCapsGLES m_Saved;
    int m_SavedTextureSize = 0;
};

struct MethodCase
{
    Method method;
    TFMethod::Kind kind;
};

class SkinningMethods : public SkinningGLESTest, public ::testing::WithParamInterface<MethodCase>
{
};

TEST_P(SkinningMethods, TwoAndFourBonesMatchTheFormula)
{
    Force(GetParam().method);
    const uint32_t all = kPosition | kNormal | kTangent;
    ExpectSkinned(2, {0, 1, 1, 2, 3, 0}, {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f}, all,
                  GetParam().kind);
    // The second vertex has two zero weights and the third puts everything on its first bone, so
    // the branches that skip an influence are run as well as the full four-way blend.
    ExpectSkinned(4, {0, 1, 2, 3, 3, 2, 1, 0, 1, 3, 0, 2},
                  {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}, all,
                  GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(, SkinningMethods,
                         ::testing::Values(MethodCase{Method::kUniform, TFMethod::kUniform},
                                           MethodCase{Method::kUniformBuffer,
                                                      TFMethod::kUniformBuffer},
                                           MethodCase{Method::kTexture, TFMethod::kTexture}));

TEST_F(SkinningGLESTest, OneBoneReadsAnIndexStreamWithoutWeights)
{
    Force(Method::kUniform);
    ExpectSkinned(1, {2, 0, 3}, {}, kPosition | kNormal, TFMethod::kUniform);
    // The weights flag starts at 1, so the check for 0 passes only if the query really wrote it.
    GLint stride = 0, weights = 1;
    // Attribute 4 carries the bone indices and 5 the weights, as in the generated text. The
    // bindings left by the draw are inspected: one 4-byte index per vertex, and no weight array.
    device->GL().gl.glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    device->GL().gl.glGetVertexAttribiv(5, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &weights);
    EXPECT_EQ(stride, 4);
    EXPECT_EQ(weights, 0);
}

TEST_F(SkinningGLESTest, PositionsOnlyAreCapturedPacked)
{
    Force(Method::kUniform);
    ExpectSkinned(2, {0, 1, 1, 2, 3, 0}, {0.5f, 0.5f, 0.25f, 0.75f, 1.0f, 0.0f}, kPosition,
                  TFMethod::kUniform);
    const EngineString text = SkinningVertexShaderText(8, 2, kPosition, TFMethod::kUniform);
    // The search for "normal" would also find a call to normalize, so this shows that no direction
    // code is left in the text.
    EXPECT_EQ(strstr(text.c_str(), "normal"), nullptr);
    EXPECT_EQ(strstr(text.c_str(), "tangent"), nullptr);
    EXPECT_NE(strstr(text.c_str(), "out vec3 out_pos;\n"), nullptr);
}

TEST_F(SkinningGLESTest, BoneCountRoundsUpAndTheMethodChangesOnlyWhenItMust)
{
    // Counts round up to a multiple of 8: 8 stays 8 and fits below the limit of 16, 20 becomes 24
    // and does not, 5 becomes 8.
    SetUniformLimit(16);
    Caps().gles.usesUniformBuffersForSkinning = false;
    const std::vector<Matrix4x4f> bones = Bones(20);
    TransformFeedbackSkinPoseBuffer& pose =
        Pose(std::vector<Matrix4x4f>(bones.begin(), bones.begin() + 8));
    EXPECT_EQ(pose.GetBoneCount(), 8u);
    EXPECT_EQ(pose.GetMethod()->GetKind(), TFMethod::kUniform);

    device->UpdateSkinPoseBuffer(&pose, bones.data(), 20);
    EXPECT_EQ(pose.GetBoneCount(), 24u);
    EXPECT_EQ(pose.GetMethod()->GetKind(), TFMethod::kTexture) << "24 is past the limit";
    // The pointer is kept, not just the kind: after shrinking, 8 bones would fit in uniforms
    // again, yet the very same method object has to stay in use.
    const TFMethod* grown = pose.GetMethod();
    device->UpdateSkinPoseBuffer(&pose, bones.data(), 5);
    EXPECT_EQ(pose.GetBoneCount(), 8u);
    EXPECT_EQ(pose.GetMethod(), grown) << "the texture still holds 8 bones";

    const EngineString text = SkinningVertexShaderText(24, 2, kPosition, TFMethod::kUniform);
    EXPECT_NE(strstr(text.c_str(), "const int max_bone_count = 24;\n"), nullptr);
}

TEST_F(SkinningGLESTest, TextureMethodRotatesThreeTextures)
{
    Force(Method::kTexture);
    const std::vector<Matrix4x4f> bones = Bones(4);
    TransformFeedbackSkinPoseBuffer& pose = Pose(bones);
    uint32_t stride = 0;
    VertexBuffer* mesh = Mesh(kPosition, stride);
    VertexBuffer* skin = SkinStream(1, {0, 1, 2}, {});
    VertexBuffer* destination = Destination(kPosition);
    // Installed just before the loop, so the log holds only the draws made there.
    DrawTextureLog::Install(device->GL().gl);
    for (int draw = 0; draw < 4; ++draw)
    {
        // Uploading again before each draw is what moves the pose on to another texture. The first
        // three draws must use three different ones, and the fourth returns to the first.
        device->UpdateSkinPoseBuffer(&pose, bones.data(), 4);
        device->SkinOnGPU(Job(mesh, stride, skin, pose, destination, 1, kPosition, true));
    }
    const std::vector<GLint>& used = DrawTextureLog::textures;
    ASSERT_EQ(used.size(), 4u);
    EXPECT_NE(used[0], 0);
    EXPECT_NE(used[0], used[1]);
    EXPECT_NE(used[1], used[2]);
    EXPECT_NE(used[0], used[2]);
    EXPECT_EQ(used[3], used[0]);
}

TEST_F(SkinningGLESTest, RequestsQueueUntilOneFlushes)
{
    Force(Method::kUniform);
    const std::vector<Matrix4x4f> bones = Bones(4);
    TransformFeedbackSkinPoseBuffer& pose = Pose(bones);
    uint32_t stride = 0;
    VertexBuffer* mesh = Mesh(kPosition, stride);
    VertexBuffer* skin = SkinStream(1, {1, 1, 1}, {});
    VertexBuffer* first = Destination(kPosition);
    VertexBuffer* second = Destination(kPosition);
    // Without a flush the job is only counted. The next one flushes and has to run both, leaving
    // nothing pending.
    device->SkinOnGPU(Job(mesh, stride, skin, pose, first, 1, kPosition, false));
    EXPECT_EQ(PendingSkinJobCount(), 1u);
    device->SkinOnGPU(Job(mesh, stride, skin, pose, second, 1, kPosition, true));
    EXPECT_EQ(PendingSkinJobCount(), 0u);
    const std::vector<float> a = ReadBack(first, kPosition);
    EXPECT_EQ(a, ReadBack(second, kPosition));
    // Equal results alone would also hold if both buffers were unreadable and returned the filler,
    // so one value is checked against the CPU too.
    float expected[3];
    const int index = 1;
    SkinOnCPU(bones, kTriangle[0], &index, nullptr, 1, expected, kPosition);
    EXPECT_NEAR(a[0], expected[0], 1e-5);
}

TEST_F(SkinningGLESTest, BoneCounts128ApartGetTheirOwnPrograms)
{
    Force(Method::kTexture);
    // 136 - 8 = 128, so a key that kept only the low seven bits of the count would make these two
    // equal. The shader has its bone count compiled in as a constant, so the two must not share a
    // program.
    EXPECT_NE(SkinningProgramKey(2, kPosition, 8, TFMethod::kTexture),
              SkinningProgramKey(2, kPosition, 136, TFMethod::kTexture));
    uint32_t stride = 0;
    VertexBuffer* mesh = Mesh(kPosition, stride);
    VertexBuffer* skin = SkinStream(2, {0, 1, 1, 2, 2, 3}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    VertexBuffer* destination = Destination(kPosition);
    // Programs made by earlier tests may still be in the cache, so only the growth is compared.
    const size_t before = SkinningProgramCount();
    for (int count : {8, 136})
    {
        TransformFeedbackSkinPoseBuffer& pose = Pose(Bones(count));
        EXPECT_EQ(pose.GetMethod()->GetKind(), TFMethod::kTexture);
        device->SkinOnGPU(Job(mesh, stride, skin, pose, destination, 2, kPosition, true));
    }
    EXPECT_EQ(SkinningProgramCount(), before + 2);
}

TEST_F(SkinningGLESTest, GeneratedTextForTwoBonesWithNormalsInAUniformBuffer)
{
    // The whole text is compared character by character, including the stray spaces before some
    // line ends, so a change of white space in the generator fails here too.
    const std::string expected =
        std::string("#version 300 es\n\nconst int max_bone_count = ") + "16" +
        ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp "
        "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=" +
        "0" + ") in vec3 in_vertex;\n" + "layout(location=" + "2" + ") in vec3 in_normal;\n" +
        "layout(location=" + "4" + ") in ivec2 in_boneIndices;\n" + "layout(location=" + "5" +
        ") in vec2  in_boneWeights;\n" + "out vec3 out_pos;\n" + "out vec3 out_normal;\n" + "\n" +
        "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n" +
        "#define GET_MATRIX(idx) " +
        "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
        "Matrices.bones[int(idx)*3 + 2]" +
        ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, "
        "1.0);\n" +
        " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n" +
        "\tif(in_boneWeights[1] > 0.0)\n" +
        "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n " +
        "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n" +
        "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n" +
        "}\n";
    EXPECT_EQ(
        std::string(
            SkinningVertexShaderText(16, 2, kPosition | kNormal, TFMethod::kUniformBuffer).c_str()),
        expected);
}

TEST_F(GfxDeviceGLESTest, NoPoseBuffersOnOpenGLES2)
{
    // The fixture has already made a device, which must go before the OpenGL ES 2 one is made.
    // Transform feedback is not part of OpenGL ES 2, and callers are told so by a null pose
    // buffer.
    DestroyDevice();
    MakeDevice(kRenderingAPIOpenGLES2);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->CreateGPUSkinPoseBuffer(), nullptr);
}
}  // namespace
