#include "Runtime/Graphics/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Utilities/Logging.h"

TAVIX_IMPLEMENT_CLASS(SkinnedMeshRenderer);

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    InitializeBlendShapeAnimationBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    CleanupBlendShapeAnimationBinding();
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode), m_Bones(label), m_BlendShapeWeights(label)
{
}

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kFieldScript);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kFieldScript);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kFieldHidden);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kFieldHidden);
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(SkinnedMeshRenderer);

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh;
}

namespace
{
uint32_t ChannelCount(const Mesh* mesh)
{
    return mesh != nullptr ? uint32_t(mesh->GetBlendShapeData().channels.size()) : 0;
}
}  // namespace

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t channel) const
{
    if (channel < m_BlendShapeWeights.size() && channel < ChannelCount(GetMesh()))
        return m_BlendShapeWeights[channel];
    return 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t channel, float weight)
{
    const uint32_t channels = ChannelCount(GetMesh());
    TAVIX_FAIL_IF_OBJECT(channel >= channels,
                         FormatString("Array index (%d) is out of bounds (size=%d)", int(channel),
                                      int(m_BlendShapeWeights.size()))
                             .c_str(),
                         GetInstanceID());
    if (channel >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(channels, 0.0f);
    m_BlendShapeWeights[channel] = weight;
}
