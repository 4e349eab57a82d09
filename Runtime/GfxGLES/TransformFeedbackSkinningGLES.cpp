/*
 * Skins vertices on the GPU by queueing jobs and later running them as transform feedback draws
 * that write straight into a destination vertex buffer. UpdateSkinPoseBufferGLES has to fill a
 * pose first: it picks the TFMethod that carries the matrices and uploads them. SkinOnGPUGLES then
 * finds or builds the program for that method, bone count and channel mask, and queues a job. A
 * flush drains the queue grouped by program, binding matrices, vertex streams and capture target
 * for each job. The programs, the queue and the fragment shader are shared process-wide, and the
 * jobs point into the program cache, so the two are emptied together.
 */
#include "Runtime/GfxGLES/TransformFeedbackSkinningGLES.h"

#include <algorithm>
#include <map>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxGLES/VertexAttributesGLES.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Three rows of four floats: the last row of a bone matrix is always (0, 0, 0, 1), so the shader
// supplies it instead.
constexpr uint32_t kFloatsPerBone = 12;
constexpr uint32_t kChannelNormalBit = 1u << kShaderChannelNormal;
constexpr uint32_t kChannelTangentBit = 1u << kShaderChannelTangent;

// OpenGL ES does not link a program without a fragment shader, so this minimal one is attached
// although rasterization is off and it never runs. The version directive has to be the very first
// text of the source.
const char* const kFragmentShader = "#version 300 es\n\nprecision lowp float;\nout vec4 "
                                    "outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, "
                                    "1.0); }\n";

struct SkinningProgram
{
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    // The location of the bones uniform or sampler, or the block index when the matrices come from
    // a uniform buffer.
    int boneLocation = -1;
};

// One queued draw. Its pointers are borrowed, and the pose's matrices are read at the flush, not
// when the job is queued, so the pose and the buffers have to stay alive and unchanged until then.
struct SkinJob
{
    VertexStreamSource source;
    VertexBuffer* skinBuffer;
    TransformFeedbackSkinPoseBuffer* pose;
    VertexBuffer* destination;
    int vertexCount;
    int bonesPerVertex;
    uint32_t channelMask;
    const SkinningProgram* program;
};

// Process-wide, as the context's GL objects are: emptied when the device
// shuts down or loses its context.
std::map<uint64_t, SkinningProgram>& Programs()
{
    static std::map<uint64_t, SkinningProgram> programs;
    return programs;
}
std::multimap<uint32_t, SkinJob>& Jobs()
{
    // Keyed by GL program name, so that jobs sharing a program run next to each other and the pass
    // switches programs less often.
    static std::multimap<uint32_t, SkinJob> jobs;
    return jobs;
}
// Compiled at the first program creation and shared by every skinning program; 0 means not
// compiled yet.
uint32_t s_FragmentShader = 0;

GLCalls& GL()
{
    return *ActiveGLCalls;
}

// Bytes per vertex in the skin stream, with weights and indices four bytes each: 2 bones take 2 *
// 4 + 2 * 4 = 16, 4 bones take 32, and a lone index takes 4.
int SkinStride(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
        case 2:
            return 16;
        case 4:
            return 32;
        default:
            return 4;
    }
}

// Weights and indices of one vertex in the skin stream: 1 bone an index, 2 and
// 4 bones their weights, then their indices.
int SkinBones(int bonesPerVertex)
{
    // Other counts fall back to 1, as in SkinStride and in the generated shader; the three have to
    // agree or the attributes would be read from wrong offsets.
    return bonesPerVertex == 2 || bonesPerVertex == 4 ? bonesPerVertex : 1;
}

// Builds the program for one key and caches it only once it has linked. After a failure nothing is
// stored, so the next job with the same key tries again.
bool CreateProgram(uint64_t key, uint32_t boneCount, int bonesPerVertex, uint32_t mask,
                   TFMethod::Kind kind)
{
    GLCalls& gl = GL();
    if (s_FragmentShader == 0)
    {
        s_FragmentShader = gl.CompileShader(kGLShaderFragment, kFragmentShader);
        if (!gl.CheckShader(s_FragmentShader))
        {
            // Back to 0, so that a later call compiles it again instead of linking with a broken
            // shader.
            s_FragmentShader = 0;
            PrintfConsole("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            return false;
        }
    }
    const EngineString text = SkinningVertexShaderText(boneCount, bonesPerVertex, mask, kind);
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, text.c_str());
    if (!gl.CheckShader(vertex))
    {
        PrintfConsole("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return false;
    }
    uint32_t program = gl.CreateProgramWithShaders(vertex, 0, 0, 0, s_FragmentShader);
    // Interleaved capture writes the outputs in this order, which fixes the destination's vertex
    // layout: position at 0, normal at 12, tangent after them. With all three a vertex takes 12 +
    // 12 + 16 = 40 bytes.
    const char* outputs[3];
    int outputCount = 0;
    outputs[outputCount++] = "out_pos";
    if (mask & kChannelNormalBit)
        outputs[outputCount++] = "out_normal";
    if (mask & kChannelTangentBit)
        outputs[outputCount++] = "out_tangent";
    // The captured outputs take effect at the next link, so they have to be named before
    // LinkProgram.
    gl.gl.glTransformFeedbackVaryings(program, outputCount, outputs, GL_INTERLEAVED_ATTRIBS);
    gl.LinkProgram(program);
    if (!gl.CheckProgram(program))
    {
        gl.DeleteShader(vertex);
        PrintfConsole("ERROR: Unable to link Transform Feedback shader!\n");
        return false;
    }
    SkinningProgram record;
    record.program = program;
    record.vertexShader = vertex;
    if (kind == TFMethod::kUniformBuffer)
    {
        // The block is tied to binding point 0 once here; BindPoseData then only has to put its
        // buffer there.
        const GLuint block = gl.gl.glGetUniformBlockIndex(program, "MtxBlock");
        gl.gl.glUniformBlockBinding(program, block, 0);
        record.boneLocation = int(block);
    }
    else
    {
        record.boneLocation = gl.gl.glGetUniformLocation(program, "bones");
        if (kind == TFMethod::kTexture)
        {
            // glUniform1i writes to the program in use, hence the switch. The sampler's unit is
            // kept in the program, so setting it to 0 once is enough.
            gl.UseProgram(program, false);
            gl.gl.glUniform1i(record.boneLocation, 0);
        }
    }
    Programs()[key] = record;
    return true;
}

// Runs every queued job and leaves the queue empty. Rasterization is off for the whole pass, and
// the capture and uniform buffer bindings are cleared afterwards.
void RunSkinningPass(GfxDeviceGLES& device)
{
    GLCalls& gl = device.GL();
    gl.Enable(kGLRasterizerDiscard);
    bool textureBound = false;
    for (auto& [name, job] : Jobs())
    {
        auto* destination = static_cast<VertexBufferGLES*>(job.destination);
        DataBufferGLES* target = destination->GetDataBuffer();
        // A job whose destination has no data buffer is dropped, as the queue is cleared at the
        // end either way.
        if (target == nullptr)
            continue;
        target->EnsureStorage(target->GetSize());
        gl.BindTransformFeedbackBuffer(0, target->GetBuffer());
        // The program has to be in use before BindPoseData, because glUniform4fv sets the uniforms
        // of the current program.
        GlslGpuProgramGLES::Use(device, job.program->program, false, 0);
        TFMethod* method = job.pose->GetMethod();
        method->BindPoseData(job.program->boneLocation);
        textureBound = textureBound || method->GetKind() == TFMethod::kTexture;

        // Stream 0 the mesh, stream 1 the skin.
        const int bones = SkinBones(job.bonesPerVertex);
        // The inputs bound here have to match the locations the generated shader declares. The
        // mesh stream is read as tightly packed: position, then the normal if the mask has it,
        // then the tangent, which therefore starts at 12 without normals and at 24 with them.
        VertexChannelsLayout layout;
        ChannelAssigns channels;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        uint8_t tangentOffset = 12;
        if (job.channelMask & kChannelNormalBit)
        {
            layout.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
            channels.Bind(kShaderChannelNormal, kVertexInputNormal);
            tangentOffset = 24;
        }
        if (job.channelMask & kChannelTangentBit)
        {
            layout.channels[kShaderChannelTangent] = {0, tangentOffset, kChannelFormatFloat, 4};
            channels.Bind(kShaderChannelTangent, kVertexInputTexCoord0);
        }
        // The indices follow the float weights, so they start at byte 8 for 2 bones and at byte 16
        // for 4. A single bone has no weights and its index starts at 0.
        const uint8_t indexOffset = bones == 1 ? 0 : uint8_t(bones * 4);
        layout.channels[kShaderChannelTexCoord1] = {1, indexOffset, kChannelFormatUInt32,
                                                    uint8_t(bones)};
        channels.Bind(kShaderChannelTexCoord1, kVertexInputTexCoord0 + 1);
        if (bones > 1)
        {
            layout.channels[kShaderChannelTexCoord2] = {1, 0, kChannelFormatFloat, uint8_t(bones)};
            channels.Bind(kShaderChannelTexCoord2, kVertexInputTexCoord0 + 2);
        }
        VertexStreamSource streams[2];
        streams[0] = job.source;
        streams[1].buffer = job.skinBuffer;
        streams[1].stride = uint32_t(SkinStride(job.bonesPerVertex));
        BindVertexAttributesGLES(gl, device, channels, layout, streams, 2, 0);

        // Drawn as points, each vertex is captured exactly once and in order, so vertex i of the
        // mesh becomes vertex i of the destination.
        gl.DrawCapture(kPrimitivePoints, job.vertexCount);
        method->AfterSkinning();
        target->MarkGPUUse();
    }
    Jobs().clear();
    gl.Disable(kGLRasterizerDiscard);
    if (gl.Caps().gles.maxUniformBufferBindings > 0)
        gl.BindUniformBuffer(0, 0);
    // Unbound so that the destination can serve as a vertex source: GL does not define reading a
    // buffer that is still bound for capture.
    gl.BindTransformFeedbackBuffer(0, 0);
    // The texture method bound unit 0 behind the device's unit records.
    if (textureBound)
        device.ForgetTextureUnit(0);
}
}  // namespace

// The methods.

float* UniformTFMethod::MapPoseData(uint32_t count)
{
    // The size has to match exactly, not just suffice, since BindPoseData derives the number of
    // vectors from it: 32 bones are 384 floats, sent as 96 vec4.
    if (m_Data.size() != count)
        m_Data.resize_uninitialized(count);
    return m_Data.data();
}

void UniformTFMethod::BindPoseData(int location)
{
    GL().gl.glUniform4fv(location, GLsizei(m_Data.size() / 4), m_Data.data());
}

bool UniformTFMethod::Fits(const GraphicsCaps& caps, uint32_t boneCount)
{
    // Each bone takes three vec4 uniforms, and ten vectors are left out of the budget. With 1024
    // components that is (256 - 10) / 3 = 82, and the count has to stay below it, so 80 bones fit
    // and 88 do not.
    return int64_t(boneCount) < (caps.gles.maxVertexUniformComponents / 4 - 10) / 3;
}

bool UniformTFMethod::SupportsBoneCount(uint32_t boneCount) const
{
    return Fits(GL().Caps(), boneCount);
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

float* UniformBufferTFMethod::MapPoseData(uint32_t count)
{
    // Each update trades the buffer for one from the pool instead of writing over matrices that an
    // earlier draw may still be reading.
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    m_Buffer = DataBufferPoolGLES::Get().Acquire(int(count * 4), kDataBufferConstant);
    return static_cast<float*>(
        m_Buffer->Map(0, m_Buffer->GetSize(), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::UploadPoseData()
{
    // A buffer must not be mapped while a draw reads it, so this has to come before the skinning
    // pass.
    m_Buffer->Unmap();
    m_Buffer->MarkGPUUse();
}

void UniformBufferTFMethod::BindPoseData(int)
{
    GL().BindUniformBuffer(0, m_Buffer->GetBuffer());
}

void UniformBufferTFMethod::AfterSkinning()
{
    m_Buffer->MarkGPUUse();
}

bool UniformBufferTFMethod::Fits(const GraphicsCaps& caps, uint32_t boneCount)
{
    // A bone is 48 bytes, 12 floats of 4. A block of 16384 bytes holds 341 bones, so a rounded
    // count of 336 fits and 344 does not.
    return caps.gles.usesUniformBuffersForSkinning &&
           uint32_t(caps.gles.maxUniformBlockSize / 48) >= boneCount;
}

bool UniformBufferTFMethod::SupportsBoneCount(uint32_t boneCount) const
{
    return Fits(GL().Caps(), boneCount);
}

TextureTFMethod::TextureTFMethod() : TFMethod(kTexture)
{
    // Only names are made here. The row counts start at 0, so the first upload into each texture
    // allocates it.
    for (uint32_t& texture : m_Textures)
        texture = GL().GenTexture(kGLTexDim2D);
}

TextureTFMethod::~TextureTFMethod()
{
    // Without active GL calls there is no context to delete from, so the names are simply dropped.
    if (ActiveGLCalls == nullptr)
        return;
    for (uint32_t& texture : m_Textures)
        GL().DeleteTexture(texture);
}

float* TextureTFMethod::MapPoseData(uint32_t count)
{
    m_BoneCount = count / kFloatsPerBone;
    // The array only grows; m_BoneCount remembers how much of it is in use, and the upload sends
    // just those rows.
    if (m_Data.size() < count)
        m_Data.resize_initialized(count, 0.0f);
    return m_Data.data();
}

void TextureTFMethod::UploadPoseData()
{
    GLCalls& gl = GL();
    uint32_t& texture = m_Textures[m_Current];
    if (m_Rows[m_Current] < m_BoneCount)
    {
        gl.DeleteTexture(texture);
        texture = gl.CreateTexture(kGLTexDim2D, 1, kTexFormatRGBAFloat, 0, 1, 3, int(m_BoneCount),
                                   1, false);
        // Each texel is one matrix row: read exactly, never blended.
        const int unit = gl.ActiveUnit();
        // Sampling state is set on the bound texture, so the new one is bound for a moment and the
        // unit then gets back what it held.
        const uint32_t previous = gl.UnitTexture(unit);
        const int previousDimension = gl.UnitTextureDimension(unit);
        gl.BindTexture(texture, kGLTexDim2D);
        gl.SetTextureSampling(kGLTexDim2D, 0, 1, 0, false);
        gl.BindTexture(previous, previousDimension);
    }
    // One row of three RGBA float texels per bone, 48 bytes: 32 bones send 1536 bytes.
    gl.UploadTextureSubImage(texture, kGLTexDim2D, 0, kTexFormatRGBAFloat, 0, 0, 0, 0, 3,
                             int(m_BoneCount), 1, int64_t(m_BoneCount) * 3 * 16, m_Data.data());
    m_Rows[m_Current] = m_BoneCount;
}

void TextureTFMethod::BindPoseData(int)
{
    GLCalls& gl = GL();
    // Unit 0 is the one CreateProgram gave the sampler, so the location is not needed here.
    gl.ActiveTextureUnit(0);
    gl.BindTexture(m_Textures[m_Current], kGLTexDim2D);
}

void TextureTFMethod::AfterSkinning()
{
    GL().BindTexture(0, kGLTexDim2D);
    // The index moves only here, after the draw, so that upload and bind agree on the texture and
    // the next upload goes to another one: 0, 1, 2, then 0 again.
    m_Current = (m_Current + 1) % 3;
}

bool TextureTFMethod::SupportsBoneCount(uint32_t boneCount) const
{
    // The texture has one row per bone, so its height is the limit.
    return int64_t(boneCount) <= GL().Caps().maxTextureSize;
}

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    TAVIX_DELETE(m_Method, kMemGfxDevice);
}

// Updates and passes.

void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones,
                              int boneCount)
{
    // Unusable input leaves the pose with the matrices and method it had.
    if (boneCount < 0 || (boneCount > 0 && bones == nullptr))
        return;
    const uint32_t n = uint32_t(boneCount);
    // Rounding up lets poses of similar size share a program, as the count is part of the shader
    // text: 30 bones become 32, and 33 become 40.
    const uint32_t rounded = (n + 7) & ~7u;
    // A method is replaced only when the new count no longer fits it. A pose that shrinks keeps
    // its method, even if one tried earlier below would now do.
    if (rounded != pose.m_BoneCount && pose.m_Method != nullptr &&
        !pose.m_Method->SupportsBoneCount(rounded))
    {
        TAVIX_DELETE(pose.m_Method, kMemGfxDevice);
        pose.m_Method = nullptr;
    }
    pose.m_BoneCount = rounded;
    if (pose.m_Method == nullptr)
    {
        const GraphicsCaps& caps = GL().Caps();
        if (UniformTFMethod::Fits(caps, rounded))
            pose.m_Method = TAVIX_NEW(UniformTFMethod, kMemGfxDevice)();
        else if (UniformBufferTFMethod::Fits(caps, rounded))
            pose.m_Method = TAVIX_NEW(UniformBufferTFMethod, kMemGfxDevice)();
        else
            pose.m_Method = TAVIX_NEW(TextureTFMethod, kMemGfxDevice)();
    }
    float* data = pose.m_Method->MapPoseData(rounded * kFloatsPerBone);
    if (data == nullptr)
        return;
    // Rows 0 to 2 of each matrix, row by row, which is the order GET_MATRIX reads them in. Only
    // the given bones are written, not the rounded count.
    for (uint32_t bone = 0; bone < n; ++bone)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                *data++ = bones[bone].Get(row, column);
    pose.m_Method->UploadPoseData();
}

// An incomplete request, or a pose that was never updated, queues nothing, but its flush flag
// still runs the jobs already waiting.
void SkinOnGPUGLES(GfxDeviceGLES& device, const GPUSkinningInfo& info)
{
    auto* pose = static_cast<TransformFeedbackSkinPoseBuffer*>(info.poseBuffer);
    if (pose != nullptr && pose->GetMethod() != nullptr && info.destination != nullptr &&
        info.source.buffer != nullptr && info.skinBuffer != nullptr)
    {
        const TFMethod::Kind kind = pose->GetMethod()->GetKind();
        const uint64_t key =
            SkinningProgramKey(info.bonesPerVertex, info.channelMask, pose->GetBoneCount(), kind);
        auto found = Programs().find(key);
        if (found != Programs().end() ||
            CreateProgram(key, pose->GetBoneCount(), info.bonesPerVertex, info.channelMask, kind))
        {
            // References into a std::map survive later insertions, so the job can keep the address
            // of its program.
            const SkinningProgram& program = Programs()[key];
            Jobs().emplace(program.program,
                           SkinJob{info.source, info.skinBuffer, pose, info.destination,
                                   info.vertexCount, info.bonesPerVertex, info.channelMask,
                                   &program});
        }
    }
    if (info.flush && !Jobs().empty())
        RunSkinningPass(device);
}

void ReleaseSkinningPrograms()
{
    // The jobs hold pointers into the program cache, so they go first.
    Jobs().clear();
    // After a lost context the GL objects are already gone; the records are then only forgotten,
    // and later jobs build new programs.
    if (ActiveGLCalls != nullptr)
    {
        GLCalls& gl = GL();
        gl.DeleteShader(s_FragmentShader);
        for (auto& entry : Programs())
        {
            gl.DeleteShader(entry.second.vertexShader);
            gl.DeleteProgram(entry.second.program);
        }
    }
    s_FragmentShader = 0;
    Programs().clear();
}

size_t SkinningProgramCount()
{
    return Programs().size();
}

size_t PendingSkinJobCount()
{
    return Jobs().size();
}

uint64_t SkinningProgramKey(int bonesPerVertex, uint32_t channelMask, uint32_t boneCount,
                            TFMethod::Kind kind)
{
    // Bones per vertex start at bit 16, the method at 19 and the bone count at 25, so the fields
    // stay apart while the mask is below 65536 and bones per vertex below 8. For 4 bones per
    // vertex, 32 bones and the texture method this gives 0x40140000 plus the mask.
    return (uint64_t(uint32_t(bonesPerVertex)) << 16) + channelMask + (uint64_t(boneCount) << 25) +
           (uint64_t(kind) << 19);
}

EngineString SkinningVertexShaderText(uint32_t boneCount, int bonesPerVertex, uint32_t channelMask,
                                      TFMethod::Kind kind)
{
    const bool normals = (channelMask & kChannelNormalBit) != 0;
    const bool tangents = (channelMask & kChannelTangentBit) != 0;
    std::string text = "#version 300 es\n\nconst int max_bone_count = ";
    text += std::to_string(boneCount);
    text += ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp "
            "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=";
    text += "0";
    text += ") in vec3 in_vertex;\n";
    if (normals)
        text += std::string("layout(location=") + "2" + ") in vec3 in_normal;\n";
    if (tangents)
        text += std::string("layout(location=") + "3" + ") in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
    {
        text += std::string("layout(location=") + "4" + ") in ivec2 in_boneIndices;\n";
        text += std::string("layout(location=") + "5" + ") in vec2  in_boneWeights;\n";
    }
    else if (bonesPerVertex == 4)
    {
        text += std::string("layout(location=") + "4" + ") in ivec4 in_boneIndices;\n";
        text += std::string("layout(location=") + "5" + ") in vec4  in_boneWeights;\n";
    }
    else
        text += std::string("layout(location=") + "4" + ") in int in_boneIndices;\n";
    text += "out vec3 out_pos;\n";
    if (normals)
        text += "out vec3 out_normal;\n";
    if (tangents)
        text += "out vec4 out_tangent;\n";
    text += "\n";
    switch (kind)
    {
        case TFMethod::kUniformBuffer:
            text += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
            break;
        // A vertex shader's samplers default to low precision, which some
        // drivers honour: the matrices would lose all but three digits.
        case TFMethod::kTexture:
            text += "uniform highp sampler2D bones;\n";
            break;
        case TFMethod::kUniform:
            text += "uniform vec4 bones[max_bone_count*3];\n";
            break;
    }
    text += "#define GET_MATRIX(idx) ";
    switch (kind)
    {
        case TFMethod::kUniformBuffer:
            text += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
                    "Matrices.bones[int(idx)*3 + 2]";
            break;
        case TFMethod::kTexture:
            // The x values are the centres of the three texels in a row, and half_texel moves y to
            // the centre of the bone's row. With 32 rows, bone 5 is read at 5/32 + 1/64 =
            // 0.171875.
            text += std::string("mat4(") +
                    "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + "
                    "half_texel), 0.0), " +
                    "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + "
                    "half_texel), 0.0), " +
                    "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + "
                    "half_texel), 0.0) ";
            break;
        case TFMethod::kUniform:
            text += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
            break;
    }
    // Closes the mat4 that each case above left open. GLSL fills matrices by column, so the stored
    // rows become columns and the result is the transpose; that is why the shader multiplies with
    // the vector on the left.
    text += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = "
            "vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // The matrices are blended before the vertex is transformed. The first bone counts
        // unconditionally, the others only with a weight above 0, which saves their fetches.
        // Weights 0.75 and 0.25 on x translations of 4 and 8 move the vertex by 5.
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        const char* const lanes = "yzw";
        for (int bone = 1; bone < bonesPerVertex; ++bone)
        {
            const std::string index = std::to_string(bone);
            text += "\tif(in_boneWeights[" + index + "] > 0.0)\n";
            text += std::string("\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.") +
                    lanes[bone - 1] + ") * in_boneWeights[" + index + "] ;\n ";
        }
    }
    else
        text += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    text += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, "
            "1.0);\n";
    // A w of 0 keeps the translation out of directions. It is still 0 after the multiplication, so
    // normalizing the vec4 equals normalizing its xyz. The tangent's own w is passed through
    // unchanged.
    if (normals)
        text += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * "
                "localToWorldMatrix)).xyz;\n";
    if (tangents)
        text += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * "
                "localToWorldMatrix)).xyz, in_tangent.w);\n";
    text += "}\n";
    return EngineString(text.c_str());
}
