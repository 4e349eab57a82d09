#pragma once
// GPU skinning on OpenGL ES 3 by transform feedback: a generated vertex shader
// blends each vertex by its bone matrices and captures position, normal and
// tangent into the destination vertex buffer, with rasterization off. The
// bone matrices reach the shader through a uniform array, a uniform buffer or
// a float texture, whichever first holds the pose's bone count.

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class DataBufferGLES;
class GfxDeviceGLES;
struct GraphicsCaps;
struct Matrix4x4f;

// How a pose's bone matrices are handed to the skinning shader: 12 floats per
// bone, rows 0-2 of each matrix row by row.
class TFMethod
{
public:
    enum Kind : int32_t
    {
        kUniform = 0,
        kUniformBuffer = 1,
        kTexture = 2
    };

    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;

    // Where the caller writes count floats.
    virtual float* MapPoseData(uint32_t count) = 0;
    // Makes the written data visible to the shader.
    virtual void UploadPoseData() = 0;
    // Binds the data for the next skinning draw (a uniform location or block index).
    virtual void BindPoseData(int location) = 0;
    virtual void AfterSkinning() = 0;
    virtual bool SupportsBoneCount(uint32_t boneCount) const = 0;

    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniform) {}
    float* MapPoseData(uint32_t count) override;
    void UploadPoseData() override {}
    void BindPoseData(int location) override;
    void AfterSkinning() override {}
    bool SupportsBoneCount(uint32_t boneCount) const override;
    static bool Fits(const GraphicsCaps& caps, uint32_t boneCount);

private:
    dynamic_array<float> m_Data{kMemGfxDevice};
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* MapPoseData(uint32_t count) override;
    void UploadPoseData() override;
    void BindPoseData(int location) override;
    void AfterSkinning() override;
    bool SupportsBoneCount(uint32_t boneCount) const override;
    static bool Fits(const GraphicsCaps& caps, uint32_t boneCount);

private:
    DataBufferGLES* m_Buffer = nullptr;
};

// Three textures in turn, so that an upload never waits for a draw that still
// reads the previous one.
class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod();
    ~TextureTFMethod() override;
    float* MapPoseData(uint32_t count) override;
    void UploadPoseData() override;
    void BindPoseData(int location) override;
    void AfterSkinning() override;
    bool SupportsBoneCount(uint32_t boneCount) const override;

    uint32_t CurrentTexture() const { return m_Textures[m_Current]; }

private:
    dynamic_array<float> m_Data{kMemGfxDevice};
    uint32_t m_Textures[3] = {};
    int m_Current = 0;
    uint32_t m_Rows[3] = {};
    uint32_t m_BoneCount = 0;
};

class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    ~TransformFeedbackSkinPoseBuffer() override;
    uint32_t GetBoneCount() const { return m_BoneCount; }
    TFMethod* GetMethod() const { return m_Method; }

private:
    friend void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose,
                                         const Matrix4x4f* bones, int boneCount);
    uint32_t m_BoneCount = 0;  // a multiple of 8
    TFMethod* m_Method = nullptr;
};

// Stores the bones, their count rounded up to a multiple of 8; the rows past
// the given bones keep what they held.
void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones,
                              int boneCount);
// Queues the job under its program and, with flush, skins every queued job.
void SkinOnGPUGLES(GfxDeviceGLES& device, const GPUSkinningInfo& info);
// Deletes the skinning programs and the shared fragment shader.
void ReleaseSkinningPrograms();

// The generated skinning vertex shader.
EngineString SkinningVertexShaderText(uint32_t boneCount, int bonesPerVertex, uint32_t channelMask,
                                      TFMethod::Kind kind);
// The program cache key: two bone counts never share a program.
uint64_t SkinningProgramKey(int bonesPerVertex, uint32_t channelMask, uint32_t boneCount,
                            TFMethod::Kind kind);
// Programs in the cache and jobs waiting for a flush.
size_t SkinningProgramCount();
size_t PendingSkinJobCount();
