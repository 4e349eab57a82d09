/*
 * Loads, copies and tears down a material whose textures are computed from a package, and keeps
 * its references resolved for the generation code. Transfer reads the stored fields, then
 * OnAfterLoad turns the references into the raw pointers in m_Package, m_OutputTextures and
 * m_TextureInputs and queues a rebuild by loading behaviour. A clone starts on its source's
 * textures and gets its own through CreateOwnOutputTextures once a rebuild asks for them. Linked
 * data is counted across materials and given back by ReleaseLinkedData. m_Flags carries state
 * between these steps.
 */
#include "Runtime/Substance/ProceduralMaterial.h"

#include <cstring>
#include <type_traits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderGraphicsCalls.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"

TAVIX_IMPLEMENT_CLASS(ProceduralMaterial);

namespace
{
// Compared with internalType, not type. PushInputs and ApplyTextureInput count image inputs by the
// same number, so changing it here alone would pair inputs with the wrong slots.
constexpr int kImageInput = 5;
// ApplyTextureInput lays a SubstanceTextureInputDesc over this block and copies the whole struct
// into it, so the block must be at least that large.
constexpr size_t kTextureInputDescriptorSize = 32;

// What the shaders and the graphics library under this library ask of
// procedural materials.
[[maybe_unused]] const bool s_ProceduralMaterialCallsInstalled =
    (g_ProceduralMaterialCalls.Install(
         "TavixSubstance",
         {[](const Material& material) -> Material*
          { return ProceduralMaterial::Clone(static_cast<const ProceduralMaterial&>(material)); },
          &ProceduralMaterial::ReloadAllForTextureLimit}),
     true);
}  // namespace

template <class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template <class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
    transfer.Align();
}

// Names and order form the stored layout. linkedIdentifier is left out and so is not restored by
// loading.
template <class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
}

SubstanceTextureInput::SubstanceTextureInput()
{
    descriptor = static_cast<uint8_t*>(
        NewWithLabel(kTextureInputDescriptorSize, kMemSubstance, 16, __FILE__, __LINE__));
    std::memset(descriptor, 0, kTextureInputDescriptorSize);
}

// The slot owns the descriptor, image and buffer; texture is only borrowed and is left alone.
SubstanceTextureInput::~SubstanceTextureInput()
{
    FreeWithLabel(descriptor, kMemSubstance);
    TAVIX_DELETE(image, kMemSubstance);
    if (buffer != nullptr)
        FreeWithLabel(buffer, kMemSubstance);
}

ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    if (SubstanceSystem* system = GetSubstanceSystemPointer())
        m_Batch = system->GetCurrentBatch();
}

void ProceduralMaterial::PostInitializeClass()
{
    SubstanceSystem::Create();
}

void ProceduralMaterial::CleanupClass()
{
    SubstanceSystem::Destroy();
}

ProceduralMaterial::~ProceduralMaterial()
{
    for (SubstanceTextureInput* input : m_TextureInputs)
        TAVIX_DELETE(input, kMemSubstance);
}

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);

    // Version 2 and below stored one size for both sides. A stored 10 gives width 10 and height
    // 10; if the field is absent, both keep their values.
    bool sizeFromMaximum = false;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        sizeFromMaximum = transfer.IsStoredVersionAtMost(2);
    if (sizeFromMaximum)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            if (transfer.DidReadLastField())
                m_Width = m_Height = maximumSize;
        }
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }

    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        if (!transfer.DidReadLastField())
            m_GenerateMipmaps = true;
    transfer.Align();

    transfer.Transfer(m_Textures, "m_Textures");
    uint32_t flags = m_Flags.load();
    transfer.Transfer(flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
    {
        // The legacy loading bit became the loading behaviour.
        m_LoadingBehavior = int32_t(flags & kFlagLegacyLoading);
        m_Flags.store(flags & ~uint32_t(kFlagLegacyLoading));
    }
    // Read after the value taken from the old flag bit, so a stored m_LoadingBehavior wins and
    // data without the field ends up with 0 or 1.
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
    // Inputs changed at run time never outlive a transfer.
    m_Flags &= ~uint32_t(kFlagInputsChanged);
}
TAVIX_IMPLEMENT_TRANSFER(ProceduralMaterial);

void ProceduralMaterial::SetPackage(SubstanceArchive* package)
{
    m_SubstancePackage = PPtr<SubstanceArchive>(package);
    m_Package = package;
}

void ProceduralMaterial::MarkEveryInput(uint32_t bit)
{
    for (SubstanceInput& input : m_Inputs)
        input.flags |= bit;
}

// Rebuilds the raw pointers from the stored references. Every failure sets kFlagBroken and returns
// early, which can leave null entries in m_OutputTextures; nothing here clears the flag again.
void ProceduralMaterial::ResolveTextures()
{
    if (m_Textures.empty())
    {
        MarkBroken();
        return;
    }
    m_Package = m_SubstancePackage.Deref();
    if (m_Package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // Baked-only materials are never generated at run time, so they can go on without a
        // package.
        if (m_LoadingBehavior != kLoadBakedOnly)
        {
            MarkBroken();
            return;
        }
    }

    // Counts image inputs only: with inputs float, image, integer, image, the images take slots 0
    // and 1. Slots are reused on later calls and are not removed here.
    size_t image = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != kImageInput)
            continue;
        if (image == m_TextureInputs.size())
            m_TextureInputs.push_back(TAVIX_NEW(SubstanceTextureInput, kMemSubstance)());
        Texture2D* texture = input.value.texture.Deref();
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        m_TextureInputs[image++]->texture = texture;
    }

    m_OutputTextures.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Deref();
        m_OutputTextures[i] = texture;
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            MarkBroken();
            return;
        }
        texture->SetMaterialIfNone(this);
    }
}

// Joins the sibling's upper 32 bits to the texture's own lower 32. A stored 0x7 with a sibling UID
// of 0x1200000003 becomes 0x1200000007. UIDs whose upper half is already nonzero are left alone,
// so repeating the call does no harm.
void ProceduralMaterial::FixAlphaSourceUIDs()
{
    for (ProceduralTexture* texture : m_OutputTextures)
    {
        if (texture == nullptr || texture->GetAlphaSource() == 0 ||
            (texture->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* sibling : m_OutputTextures)
            if (sibling != nullptr && sibling->GetType() == texture->GetAlphaSource())
            {
                const uint64_t packageHalf =
                    sibling->GetSubstanceTextureUID() & ~uint64_t(0xFFFFFFFF);
                texture->SetAlphaSourceUID(packageHalf |
                                           (texture->GetAlphaSourceUID() & 0xFFFFFFFF));
                break;
            }
    }
}

void ProceduralMaterial::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // Resolving comes first because FixAlphaSourceUIDs works on m_OutputTextures.
    ResolveTextures();
    FixAlphaSourceUIDs();
    SubstanceSystem* system = GetSubstanceSystemPointer();
    if (system == nullptr)
        return;
    if (m_LoadingBehavior != kLoadOnRequest && m_LoadingBehavior != kLoadOnRequestCached)
        system->QueueRebuild(this);
    system->AddAnimatedMaterial(this);
}

ProceduralMaterial* ProceduralMaterial::Clone(const ProceduralMaterial& source)
{
    auto* clone = static_cast<ProceduralMaterial*>(
        CreateObjectFromClassID(kClassID, 0, source.GetMemoryLabel(), kCreateObjectDefault));
    clone->Reset();
    // The new object holds no textures yet, so this call marks it broken; the flags stored further
    // down replace that.
    clone->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_PrototypeName = source.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Inputs = source.m_Inputs;
    clone->m_LoadingBehavior = source.m_LoadingBehavior;
    // The clone has no linked data yet, so it must not claim that linking fixed its special
    // inputs. kFlagNeedsOwnTextures makes its first RebuildTextures call CreateOwnOutputTextures.
    clone->m_Flags.store((source.m_Flags.load() & ~uint32_t(kFlagFixedSpecialInputs)) |
                         kFlagKeepLinkedDataInPackage | kFlagNeedsOwnTextures);
    // Resolves again now that package, textures and inputs are copied. It has to follow the flag
    // store, or a failure found here would be overwritten.
    clone->ResolveTextures();
    return clone;
}

void ProceduralMaterial::CreateOwnOutputTextures()
{
    // Cleared up front so that later rebuilds do not copy again. A baked-only clone goes on
    // sharing its source's textures.
    m_Flags &= ~uint32_t(kFlagNeedsOwnTextures);
    if (m_LoadingBehavior == kLoadBakedOnly)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* source = reference.Deref();
        // A missing source leaves a null reference, and ResolveTextures then marks the material
        // broken.
        ProceduralTexture* copy =
            source != nullptr ? ProceduralTexture::CloneForMaterial(*source, this) : nullptr;
        reference = PPtr<ProceduralTexture>(copy);
    }
    MarkEveryInput(SubstanceInput::kMustPush);
    // The copies take the place of the shared textures.
    m_OutputTextures.clear();
    ResolveTextures();
    if (m_LoadingBehavior == kLoadOnRequest || m_LoadingBehavior == kLoadOnRequestCached)
        m_Flags |= kFlagGenerateOnceLinked;
}

// The exchange takes the pointer out in one step, so two calls cannot both give up the same count.
// fetch_sub returns the old value: with two users the first sees 2 and frees nothing, the second
// sees 1 and frees.
void ProceduralMaterial::ReleaseLinkedData()
{
    if (SubstanceLinkedData* linked = m_LinkedData.exchange(nullptr))
    {
        // The last user frees it.
        if (linked->count.fetch_sub(1) <= 1)
        {
            if (linked->releaseHandle != nullptr && linked->handle != nullptr)
                linked->releaseHandle(linked->handle);
            // A package's kept copy stays with the package.
            if (linked->ownsData && linked->data != nullptr)
                FreeWithLabel(linked->data, kMemSubstance);
            FreeWithLabel(linked, kMemSubstance);
        }
    }
    // A handle made later has received none of these values, so all of them must be pushed again.
    MarkEveryInput(SubstanceInput::kMustPush);
}

void ProceduralMaterial::CleanupBeforeDestroy()
{
    // Leaving the system first keeps it from working with a handle that ReleaseLinkedData may
    // free.
    if (SubstanceSystem* system = GetSubstanceSystemPointer())
        system->RemoveMaterial(this);
    ReleaseLinkedData();
    Super::CleanupBeforeDestroy();
}

// Reports references by instance ID, without resolving them. A texture or package left out could
// be collected as unused while the material still holds a raw pointer to it.
void ProceduralMaterial::MarkOwnDependencies(GenericSlowGarbageCollector& collector)
{
    for (const PPtr<ProceduralTexture>& texture : m_Textures)
        collector.MarkObject(texture.GetInstanceID());
    collector.MarkObject(m_SubstancePackage.GetInstanceID());
    for (const SubstanceInput& input : m_Inputs)
        collector.MarkObject(input.value.texture.GetInstanceID());
}
