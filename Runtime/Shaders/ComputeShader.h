#pragma once
// ComputeShader (class 72): compiled compute programs, one variant per target
// renderer and device level. After every load the variant of the running
// device becomes device objects: a program and a binding record per kernel,
// and one device constant buffer per constant buffer of the variant over one
// zeroed block. Main thread only.

#include <cstdint>

#include "Runtime/GfxDevice/ComputeShaderData.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/NamedObject.h"

class GfxComputeProgram;

// Where one kernel of the selected variant finds what it uses. Tables hold
// kMaxComputeBindings entries; entries past them are not stored.
constexpr int kMaxComputeBindings = 16;

struct ComputeShaderKernelState
{
    GfxComputeProgram* program = nullptr;
    int32_t cbBindPoints[kMaxComputeBindings] = {};  // by the variant's buffer index; -1 unused
    int32_t textureBindPoints[kMaxComputeBindings] = {};
    uint64_t textureSlots[kMaxComputeBindings] = {};
    int32_t textureDimensions[kMaxComputeBindings] = {};
    uint32_t builtinSamplers[kMaxComputeBindings] = {};  // (sampler << 16) | bind point
    int32_t inBufferBindPoints[kMaxComputeBindings] = {};
    int32_t inBufferSecondBindPoints[kMaxComputeBindings] = {};
    uint64_t inBufferSlots[kMaxComputeBindings] = {};
    int32_t outBindPoints[kMaxComputeBindings] = {};
    int32_t outSecondBindPoints[kMaxComputeBindings] = {};
    uint64_t outSlots[kMaxComputeBindings] = {};
    uint64_t outSecondSlots[kMaxComputeBindings] = {};
    int32_t outDimensions[kMaxComputeBindings] = {};
    ComputeShaderParamList looseParams;  // filled by the device
};

class ComputeShader : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(ComputeShader, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    // Renderer code that stands for the running device.
    static constexpr int kRendererOfDevice = 19;

    explicit ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode);

    // Releases, clears and rebuilds the device objects.
    void OnAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;

    // The variant to use; a renderer without a fitting variant gets an empty
    // one appended. Renderer kRendererOfDevice: the running device, and for
    // the OpenGL family the best level below the device's within its family.
    ComputeShaderVariant& FindVariant(int renderer, int level);
    void CreateDevicePrograms();
    void ReleaseDevicePrograms();
    // Frees the kernel states and the constant-buffer block; no device call.
    void ClearRuntimeData();

    ComputeShaderList<ComputeShaderVariant> m_Variants;

    int GetKernelCount() const { return int(m_KernelStates.size()); }
    const ComputeShaderKernelState* GetKernelStates() const { return m_KernelStates.data(); }
    int GetConstantBufferTotal() const { return int(m_ConstantBufferData.size()); }
    const uint8_t* GetConstantBufferData() const { return m_ConstantBufferData.data(); }
    const int32_t* GetConstantBufferOffsets() const { return m_ConstantBufferOffsets; }
    const int32_t* GetConstantBufferSizes() const { return m_ConstantBufferSizes; }
    const ComputeBufferID* GetDeviceConstantBuffers() const { return m_DeviceConstantBuffers; }

protected:
    ~ComputeShader() override;

private:
    ComputeShaderList<ComputeShaderKernelState> m_KernelStates;
    dynamic_array<uint8_t> m_ConstantBufferData{kMemShader};
    int32_t m_ConstantBufferOffsets[kMaxComputeBindings] = {};
    int32_t m_ConstantBufferSizes[kMaxComputeBindings] = {};
    ComputeBufferID m_DeviceConstantBuffers[kMaxComputeBindings] = {};
};
