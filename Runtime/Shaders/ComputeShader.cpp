/*
 * Loads compute shader variants and turns the one that fits the running device into device
 * programs, binding tables and constant buffers. The Transfer methods move the stored data;
 * OnAfterLoad then releases the old device objects, clears the runtime state and builds anew.
 * FindVariant picks the variant for both building and releasing. Device objects are released in
 * CleanupBeforeDestroy, as the destructor frees memory only. The kernel states hold the program
 * pointers, so they must outlive the release.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(ComputeShader);

namespace
{
// A property name as stored: "FastPropertyName" holding its text as "name".
struct StoredPropertyNameText
{
    EngineString name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

// Written as its text ("<noninit>" for -1); read text is interned.
template <class TransferFunction>
void TransferPropertyName(TransferFunction& transfer, FastPropertyName& name, const char* field)
{
    StoredPropertyNameText text;
    if constexpr (!TransferFunction::IsReading())
        text.name = FastPropertyName::GetName(name);
    transfer.Transfer(text, field);
    if constexpr (TransferFunction::IsReading())
    {
        // When the stored data lacks this field, the name keeps its index instead of taking one
        // from text that was never read.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            if (!transfer.DidReadLastField())
                return;
        }
        name.index = FastPropertyName::NameToIndex(text.name.c_str());
    }
}

bool IsOpenGLFamily(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Levels 1 to 5 and 7 to 15 form two separate families; level 6 belongs to neither, so it can only
// match exactly.
bool IsESLevel(int level)
{
    return level >= 1 && level <= 5;
}

bool IsDesktopLevel(int level)
{
    return level >= 7 && level <= 15;
}

int BindingCount(size_t count)
{
    // Caps a count at the table size, so 20 textures fill 16 entries and the loops stay inside the
    // arrays.
    return int(std::min<size_t>(count, kMaxComputeBindings));
}
}  // namespace

template <class TransferFunction>
void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    transfer.Transfer(type, "type");
    transfer.Transfer(offset, "offset");
    transfer.Transfer(arraySize, "arraySize");
    transfer.Transfer(rowCount, "rowCount");
    transfer.Transfer(colCount, "colCount");
}

template <class TransferFunction>
void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    transfer.Transfer(byteSize, "byteSize");
    transfer.Transfer(params, "params");
}

template <class TransferFunction>
void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    TransferPropertyName(transfer, generatedName, "generatedName");
    transfer.Transfer(bindPoint, "bindPoint");
    transfer.Transfer(secondaryBindPoint, "secondaryBindPoint");
}

template <class TransferFunction>
void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template <class TransferFunction>
void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    TransferPropertyName(transfer, name, "name");
    transfer.Transfer(cbs, "cbs");
    transfer.Transfer(textures, "textures");
    transfer.Transfer(builtinSamplers, "builtinSamplers");
    transfer.Transfer(inBuffers, "inBuffers");
    transfer.Transfer(outBuffers, "outBuffers");
    transfer.Transfer(code, "code", kFieldHidden);
    // Pads after the code bytes, whose length can be anything, so that what follows starts on a
    // 4-byte boundary.
    transfer.Align();
}

template <class TransferFunction>
void ComputeShaderVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetRenderer, "targetRenderer");
    transfer.Transfer(targetLevel, "targetLevel");
    transfer.Transfer(kernels, "kernels");
    transfer.Transfer(constantBuffers, "constantBuffers");
    transfer.Transfer(resourcesResolved, "resourcesResolved");
    transfer.Align();
}

template <class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Variants, "variants");
}
TAVIX_IMPLEMENT_TRANSFER(ComputeShader);

ComputeShader::ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

ComputeShader::~ComputeShader()
{
    // Makes no device call, so it also works when no device exists.
    ClearRuntimeData();
}

// Without a device (tools reading data) there is nothing to build or release.
void ComputeShader::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    if (!IsGfxDevice())
        return;
    // The release reads the program pointers in m_KernelStates, so it must come before the clear,
    // and the build must come last because it overwrites those states.
    ReleaseDevicePrograms();
    ClearRuntimeData();
    CreateDevicePrograms();
}

void ComputeShader::CleanupBeforeDestroy()
{
    if (IsGfxDevice())
        ReleaseDevicePrograms();
    Super::CleanupBeforeDestroy();
}

ComputeShaderVariant& ComputeShader::FindVariant(int renderer, int level)
{
    bool bestFit = false;
    bool byRendererAlone = !IsOpenGLFamily(renderer);
    if (renderer == kRendererOfDevice)
    {
        // The placeholder code is replaced by the real renderer, and the family test is repeated
        // for it. Outside the OpenGL family the level plays no part in the search.
        renderer = GetGfxDevice().GetRenderer();
        byRendererAlone = !IsOpenGLFamily(renderer);
        if (!byRendererAlone)
        {
            level = GetGraphicsCaps().gles.contextLevel;
            bestFit = true;
        }
    }
    if (byRendererAlone)
    {
        for (ComputeShaderVariant& variant : m_Variants)
            if (variant.targetRenderer == renderer)
                return variant;
    }
    else
    {
        // Best fit: below the device level and within its family (ES or desktop).
        const bool es = IsESLevel(level);
        // An exact level wins wherever it stands in the list. Otherwise, for a device at level 4
        // with variants at 2, 3 and 9, the result is 3: it is the highest lower level, and 9 is in
        // the other family. A caller that names an OpenGL renderer itself gets exact matches only.
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : m_Variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return variant;
            const int candidate = variant.targetLevel;
            const bool inFamily = es ? IsESLevel(candidate) : IsDesktopLevel(candidate);
            if (bestFit && inFamily && candidate < level &&
                (best == nullptr || candidate > best->targetLevel))
                best = &variant;
        }
        if (best != nullptr)
            return *best;
    }
    // The added variant carries the renderer and level searched for, so the same search finds it
    // next time instead of adding another. With no kernels, it builds no programs.
    ComputeShaderVariant& added = m_Variants.emplace_back();
    added.targetRenderer = renderer;
    added.targetLevel = level;
    return added;
}

void ComputeShader::CreateDevicePrograms()
{
    GfxDevice& device = GetGfxDevice();
    ComputeShaderVariant& variant = FindVariant(kRendererOfDevice, 0);
    // The OpenGL family rebuilds the list from the linked programs.
    if (IsOpenGLFamily(device.GetRenderer()))
        variant.constantBuffers.clear();

    m_KernelStates.assign(variant.kernels.size(), ComputeShaderKernelState{});
    for (size_t k = 0; k < variant.kernels.size(); ++k)
    {
        ComputeShaderKernel& kernel = variant.kernels[k];
        ComputeShaderKernelState& state = m_KernelStates[k];
        // Resolving has to come before the tables below are filled, since they copy bind points
        // from the kernel and look names up in the variant's constant buffers, which for OpenGL
        // come from the linked programs.
        state.program = device.CreateComputeProgram(kernel.code.data(), kernel.code.size());
        device.ResolveComputeProgramResources(state.program, kernel, variant.constantBuffers,
                                              state.looseParams, variant.resourcesResolved);

        // The table starts as zeros, which would read as bind point 0 for buffers this kernel does
        // not use.
        std::fill(std::begin(state.cbBindPoints), std::end(state.cbBindPoints), -1);
        for (const ComputeShaderResource& used : kernel.cbs)
        {
            // Matches by interned name index. If the kernel uses the variant's third buffer at
            // bind point 5, cbBindPoints[2] becomes 5. Buffers past the table size are not
            // searched.
            const int buffers = BindingCount(variant.constantBuffers.size());
            for (int i = 0; i < buffers; ++i)
                if (variant.constantBuffers[i].name.index == used.name.index)
                {
                    state.cbBindPoints[i] = used.bindPoint;
                    break;
                }
        }
        for (int n = 0; n < BindingCount(kernel.textures.size()); ++n)
        {
            state.textureBindPoints[n] = kernel.textures[n].bindPoint;
            state.textureSlots[n] = 0;
            state.textureDimensions[n] = kTexDim2D;
        }
        // Sampler 3 at bind point 2 packs to 0x00030002. The bind point must fit in the low 16
        // bits, or it would change the sampler half.
        for (int n = 0; n < BindingCount(kernel.builtinSamplers.size()); ++n)
            state.builtinSamplers[n] = (uint32_t(kernel.builtinSamplers[n].sampler) << 16) |
                                       uint32_t(kernel.builtinSamplers[n].bindPoint);
        for (int n = 0; n < BindingCount(kernel.inBuffers.size()); ++n)
        {
            state.inBufferBindPoints[n] = kernel.inBuffers[n].bindPoint;
            state.inBufferSecondBindPoints[n] = kernel.inBuffers[n].secondaryBindPoint;
            state.inBufferSlots[n] = 0;
        }
        for (int n = 0; n < BindingCount(kernel.outBuffers.size()); ++n)
        {
            state.outBindPoints[n] = kernel.outBuffers[n].bindPoint;
            state.outSecondBindPoints[n] = kernel.outBuffers[n].secondaryBindPoint;
            state.outSlots[n] = 0;
            state.outSecondSlots[n] = 0;
            state.outDimensions[n] = kTexDim2D;
        }
    }

    // Counted only after all kernels are resolved, because resolving can fill the list. Buffers
    // lie back to back in one block: sizes 64, 16 and 32 give offsets 0, 64 and 80 and a total of
    // 112.
    const int buffers = BindingCount(variant.constantBuffers.size());
    uint32_t sizes[kMaxComputeBindings] = {};
    int32_t total = 0;
    for (int i = 0; i < buffers; ++i)
    {
        m_ConstantBufferOffsets[i] = total;
        m_ConstantBufferSizes[i] = variant.constantBuffers[i].byteSize;
        sizes[i] = uint32_t(variant.constantBuffers[i].byteSize);
        total += variant.constantBuffers[i].byteSize;
    }
    // Sizes are signed, so a negative total is raised to 0 before the conversion to size_t.
    m_ConstantBufferData.resize_initialized(size_t(std::max(total, 0)));
    if (!m_ConstantBufferData.empty())
        std::memset(m_ConstantBufferData.data(), 0, m_ConstantBufferData.size());
    device.CreateComputeConstantBuffers(unsigned(buffers), sizes, m_DeviceConstantBuffers);
}

void ComputeShader::ReleaseDevicePrograms()
{
    GfxDevice& device = GetGfxDevice();
    for (ComputeShaderKernelState& state : m_KernelStates)
    {
        // The pointer stays in the state after this call, so the states must be cleared or rebuilt
        // before another release.
        device.DestroyComputeProgram(state.program);
        state.looseParams.clear();
    }
    const ComputeShaderVariant& variant = FindVariant(kRendererOfDevice, 0);
    device.DestroyComputeConstantBuffers(unsigned(BindingCount(variant.constantBuffers.size())),
                                         m_DeviceConstantBuffers);
}

void ComputeShader::ClearRuntimeData()
{
    // Swapping with a temporary lets go of the list's storage as well as its elements.
    ComputeShaderList<ComputeShaderKernelState>().swap(m_KernelStates);
    m_ConstantBufferData = dynamic_array<uint8_t>(kMemShader);
}
