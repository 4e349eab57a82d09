// Linking procedural materials: their packages' assemblies go to the kit's
// linker, each output texture gets a shuffled output with its format, mips
// and channel mapping, the wanted outputs are selected and linked into one
// block of linked data that every material of the batch shares with one kit
// handle.

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"

namespace
{
// PackSubstances turns these two inputs into linker constants when the flag is set, so the linked
// result need not list them and their absence is no error.
bool IsFixedSpecialInput(const ProceduralMaterial& material, const SubstanceInput& input)
{
    return (material.GetSubstanceFlags() & ProceduralMaterial::kFlagFixedSpecialInputs) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

void MarkBroken(ProceduralMaterial& material)
{
    material.AddSubstanceFlags(ProceduralMaterial::kFlagBroken);
}

// Takes a void pointer so that it can be stored in the record's releaseHandle, to be called by
// whoever drops the record.
void ReleaseKitHandle(void* handle)
{
    substanceHandleRelease(static_cast<SubstanceHandle*>(handle));
}

// The linker's callback: renamed UIDs reach the material being linked.
void OnLinkerUIDChanged(SubstanceLinkerHandle*, uint32_t kind, uint32_t oldValue, uint32_t newValue)
{
    // The material comes from a shared slot that PackSubstances sets before each push. Outside
    // that loop the slot is null and renames are ignored.
    ProceduralMaterial* material = SubstanceSystem::MaterialBeingLinked();
    if (material == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralTexture* texture : material->GetOutputTextures())
        {
            if (texture == nullptr)
                continue;
            // The match is on the package UID, which stays the same through a link; only the
            // linked UID follows the rename.
            if (texture->GetPackageUID() == oldValue)
                texture->SetLinkedUID(newValue);
            // The upper half holds the source's package UID, the lower half its linked one. If 5
            // is renamed to 9, 0x0000000500000005 becomes 0x0000000500000009; the upper half
            // stays, so a later rename of 5 still matches.
            const uint64_t alpha = texture->GetAlphaSourceUID();
            if (uint32_t(alpha >> 32) == oldValue)
                texture->SetAlphaSourceUID((alpha & ~uint64_t(0xFFFFFFFF)) | newValue);
        }
    }
    else if (kind == 1)
    {
        for (SubstanceInput& input : material->GetInputs())
            if (input.internalIdentifier == oldValue)
            {
                input.linkedIdentifier = newValue;
                break;
            }
    }
}

// Only the two 4 bpp PVRTC formats are requested from the kit directly; every other output format
// is requested as RGBA8.
uint32_t KitFormat(int outputFormat)
{
    return outputFormat == kTexFormatPVRTC_RGB_4BPP || outputFormat == kTexFormatPVRTC_RGBA_4BPP
               ? kSubstanceFormatPVRTC4
               : kSubstanceFormatRGBA8;
}

// A linker context and handle, released however the caller leaves.
struct Linker
{
    // Both start null so that the destructor releases just what Open managed to create before a
    // failure.
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;

    bool Open()
    {
        // The chain stops at the first failure. The callback is set before the handle exists, so
        // that no rename during a push is missed.
        return substanceLinkerContextInit(&context, kSubstanceLinkerVersion,
                                          kSubstanceLinkerTarget) == kSubstanceOK &&
               substanceLinkerContextSetCallback(context, kSubstanceCallbackLinkerUIDChanged,
                                                 reinterpret_cast<void*>(&OnLinkerUIDChanged)) ==
                   kSubstanceOK &&
               substanceLinkerHandleInit(&handle, context) == kSubstanceOK;
    }
    ~Linker()
    {
        // The handle was made from the context, so it is released first.
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
    }
};

// Inputs whose identifiers were never found take them from the package.
bool DiscoverIdentifiers(ProceduralMaterial& material)
{
    // Links the package by itself in a separate linker, then opens a short-lived kit handle on the
    // result to read each identifier by input index. The batch's own linker is not touched, so
    // this adds no extra assembly to it.
    SubstanceArchive* package = material.GetPackage();
    Linker linker;
    const void* data = nullptr;
    size_t size = 0;
    if (!linker.Open() ||
        substanceLinkerHandlePushAssemblyMemory(linker.handle, package->GetPackageData(),
                                                package->GetPackageSize()) != kSubstanceOK)
        return false;
    // Every output selected, as it stands.
    for (ProceduralTexture* texture : material.GetOutputTextures())
    {
        SubstanceChannelMapping mapping = {};
        // Each channel maps to itself over the range 0 to 1, which leaves the output unchanged.
        for (uint32_t c = 0; c < 4; ++c)
            mapping.channels[c] = {texture->GetPackageUID(), c, 0, 1};
        uint32_t uid = 0;
        substanceLinkerHandleCreateOutputShuffle(linker.handle, &uid, kSubstanceFormatRGBA8, 1, 2,
                                                 &mapping);
        substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_Select,
                                           texture->GetPackageUID());
    }
    if (substanceLinkerHandleLink(linker.handle, &data, &size) != kSubstanceOK)
        return false;
    SubstanceHandle* handle = nullptr;
    if (substanceHandleInit(&handle, GetSubstanceSystem().GetContext(), data, size, nullptr) ==
        kSubstanceOK)
    {
        // The handle reads linked data that is not copied here, so it is used and released while
        // the linker is still alive.
        for (SubstanceInput& input : material.GetInputs())
        {
            SubstanceInputDesc description;
            if (substanceHandleGetInputDesc(handle, input.internalIndex, &description) ==
                kSubstanceOK)
                input.internalIdentifier = description.identifier;
        }
        substanceHandleRelease(handle);
    }
    return true;
}
}  // namespace

// Gives each texture a new linker output with its own format, mips and channel order. Afterwards
// the assembly UID names the output that was shuffled and the linked UID names the result, so the
// linked UIDs must be current on entry. The first kit error ends the loop and is returned, leaving
// later textures without a shuffle.
uint32_t ShuffleOutputs(SubstanceLinkerHandle* linker,
                        const std::vector<ProceduralTexture*>& textures,
                        std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : textures)
    {
        texture->SetAssemblyUID(texture->GetLinkedUID());
        const uint32_t u = texture->GetLinkedUID();
        SubstanceChannelMapping mapping = {};
        // This mode flips the second channel: low 1 and high 0 turn 0.25 into 0.75. The other
        // channels pass through, and the alpha source settings are not applied to the mapping.
        if (texture->GetUsageMode() == 4)
        {
            mapping.useLevels = 1;
            mapping.channels[0] = {u, 0, 0, 1};
            mapping.channels[1] = {u, 1, 1, 0};
            mapping.channels[2] = {u, 2, 0, 1};
            mapping.channels[3] = {u, 3, 0, 1};
        }
        else
        {
            // The cast keeps the lower half, the source's linked UID. If it is 0, or no source is
            // set, alpha falls back to the texture's own output. With u = 7 and a grey source
            // linked as 9, alpha is channel 0 of 9; without a source it is channel 3 of 7.
            const uint32_t alphaLinked = uint32_t(texture->GetAlphaSourceUID());
            const bool fromSource = texture->GetAlphaSource() != 0 && alphaLinked != 0;
            const uint32_t a = fromSource ? alphaLinked : u;
            // A grey alpha source gives its first channel; without a source
            // the output keeps its own alpha.
            const uint32_t c = fromSource && texture->IsAlphaSourceGrayscale() ? 0 : 3;
            mapping.channels[0] = {u, 0, 0, 1};
            mapping.channels[1] = {u, 1, 0, 1};
            mapping.channels[2] = {u, 2, 0, 1};
            mapping.channels[3] = {a, c, 0, 1};
            // The swapped range turns a value v into 1 - v. It applies to the texture's own alpha
            // as well, since the test does not depend on a source being found.
            if (texture->IsAlphaSourceInverted())
            {
                mapping.useLevels = 1;
                mapping.channels[3].low = 1;
                mapping.channels[3].high = 0;
            }
        }
        uint32_t uid = 0;
        const uint32_t error = substanceLinkerHandleCreateOutputShuffle(
            linker, &uid, KitFormat(texture->GetOutputFormat()), texture->GetMipmaps(), 2,
            &mapping);
        if (error != kSubstanceOK)
            return error;
        texture->SetLinkedUID(uid);
        if (texture->GetAlphaSource() != 0)
        {
            // An input that alters the alpha source also alters this texture, whose alpha is taken
            // from it. If an input lists 5 and texture 8 has source 5, the input then lists both 5
            // and 8. Package UIDs are compared, as those sets do not hold linked ones.
            const uint32_t alphaPackage = uint32_t(texture->GetAlphaSourceUID() >> 32);
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(alphaPackage) != 0)
                    input.alteredTexturesUID.insert(texture->GetPackageUID());
        }
    }
    return kSubstanceOK;
}

// Pushes and shuffles material by material, then selects, links and opens one kit handle for all
// that got through. Up to the selection a failure breaks only the material concerned; a failed
// link, allocation or handle breaks the whole batch, as its members share one result. At the end
// each complete material is given the same record.
void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    Linker linker;
    if (!linker.Open())
    {
        ErrorString("Failed to initialize substance linker");
        for (ProceduralMaterial* material : materials)
            MarkBroken(*material);
        return;
    }

    std::vector<ProceduralMaterial*> batch;
    SubstanceLinkedData* record = nullptr;
    // Counts the materials that were handed the record. While it is 0 nobody else can free the
    // record, so Finish must.
    int takers = 0;
    // Every exit below leaves the packages' link state empty.
    struct Finish
    {
        // The members are references, so the destructor sees the record and count as they are on
        // leaving, not the null and 0 they start with.
        const std::vector<ProceduralMaterial*>& materials;
        SubstanceLinkedData*& record;
        int& takers;
        ~Finish()
        {
            for (ProceduralMaterial* material : materials)
                if (SubstanceArchive* package = material->GetPackage())
                    package->ResetLinkState();
            SubstanceSystem::MaterialBeingLinked() = nullptr;
            if (record != nullptr && takers == 0)
            {
                // The handle was opened on the record's data, so it is released before that data
                // is freed.
                if (record->handle != nullptr)
                    ReleaseKitHandle(record->handle);
                if (record->ownsData && record->data != nullptr)
                    FreeWithLabel(record->data, kMemSubstance);
                FreeWithLabel(record, kMemSubstance);
            }
        }
    } finish{materials, record, takers};

    for (ProceduralMaterial* material : materials)
    {
        if (material->IsBroken() ||
            material->GetLoadingBehavior() == ProceduralMaterial::kLoadBakedOnly)
            continue;
        SubstanceArchive* package = material->GetPackage();
        if (package == nullptr)
        {
            MarkBroken(*material);
            continue;
        }
        // Must be set before the push below, as the callback can only deliver renames to the
        // material in this slot.
        SubstanceSystem::MaterialBeingLinked() = material;
        // Linked UIDs of an earlier link no longer apply. Each texture starts from its package
        // UID, and the callback then changes only those that are renamed.
        for (ProceduralTexture* texture : material->GetOutputTextures())
            texture->SetLinkedUID(texture->GetPackageUID());
        std::vector<SubstanceInput>& inputs = material->GetInputs();
        // The first input speaks for all: an identifier of 0 means that they have not been looked
        // up yet. Without inputs there is nothing to discover.
        if (!inputs.empty() && inputs[0].internalIdentifier == 0 && !DiscoverIdentifiers(*material))
        {
            ErrorStringObject("Failed to initialize substance linker", material->GetInstanceID());
            MarkBroken(*material);
            continue;
        }
        // Runs after the discovery, which may only just have filled in the identifiers, and before
        // the push, which may rename them.
        for (SubstanceInput& input : inputs)
            input.linkedIdentifier = input.internalIdentifier;
        for (ProceduralTexture* texture : material->GetOutputTextures())
        {
            // Copies the package UID into the lower half: 0x0000000500000000 becomes
            // 0x0000000500000005. If the source is not renamed, that value is already its linked
            // UID.
            const uint64_t alpha = texture->GetAlphaSourceUID();
            texture->SetAlphaSourceUID((alpha & ~uint64_t(0xFFFFFFFF)) | (alpha >> 32));
        }
        std::set<std::string>& pushed = package->GetPushedNames();
        // One push serves materials of different prototypes in a package, while a repeated
        // prototype needs another copy of the assembly for outputs of its own. For prototypes A,
        // B, A the package is pushed for the first and third material only.
        if (!package->IsPushed() || pushed.count(material->GetPrototypeName()) != 0)
        {
            if (substanceLinkerHandlePushAssemblyMemory(linker.handle, package->GetPackageData(),
                                                        package->GetPackageSize()) != kSubstanceOK)
            {
                ErrorStringObject(
                    "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)",
                    material->GetInstanceID());
                MarkBroken(*material);
                continue;
            }
        }
        package->SetPushed(true);
        // Noted before the shuffle, because the assembly stays in the linker even if this material
        // breaks in the next step.
        pushed.insert(material->GetPrototypeName());
        if (uint32_t error = ShuffleOutputs(linker.handle, material->GetOutputTextures(), inputs))
        {
            ErrorStringObject(
                FormatString("Failed to pack substance (ShuffleOutputs, %d)", int(error)).c_str(),
                material->GetInstanceID());
            MarkBroken(*material);
            continue;
        }
        if ((material->GetSubstanceFlags() & ProceduralMaterial::kFlagFixedSpecialInputs) != 0)
            for (const SubstanceInput& input : inputs)
                if (input.name == "$outputsize" || input.name == "$randomseed")
                {
                    const int32_t values[4] = {
                        int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                        int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                    // Addressed by the linked identifier, since the push may have renamed the
                    // input.
                    if (substanceLinkerHandleSetConstantInput(linker.handle, input.linkedIdentifier,
                                                              values) != kSubstanceOK)
                        break;
                }
        batch.push_back(material);
    }
    // The last material must not receive renames reported while the batch as a whole is linked.
    SubstanceSystem::MaterialBeingLinked() = nullptr;
    if (batch.empty())
        return;

    auto breakBatch = [&]
    {
        for (ProceduralMaterial* material : batch)
            MarkBroken(*material);
    };
    // Clearing the selection first keeps outputs of broken materials, and outputs that no texture
    // uses, out of the linked data.
    if (substanceLinkerHandleSelectOutputs(linker.handle, Substance_Linker_Select_UnselectAll, 0) !=
        kSubstanceOK)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        breakBatch();
        return;
    }
    // Goes backwards so that erasing an element does not move those still to be visited: if index
    // 1 of three fails, only index 0 remains. The test before the decrement lets the unsigned
    // index stop at 0.
    for (size_t i = batch.size(); i-- > 0;)
    {
        ProceduralMaterial* material = batch[i];
        for (ProceduralTexture* texture : material->GetOutputTextures())
            if (uint32_t error = substanceLinkerHandleSelectOutputs(
                    linker.handle, Substance_Linker_Select_Select, texture->GetAssemblyUID()))
            {
                ErrorStringObject(
                    FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)",
                                 int(error))
                        .c_str(),
                    material->GetInstanceID());
                MarkBroken(*material);
                batch.erase(batch.begin() + long(i));
                // The material has left the batch, so its other textures are not selected.
                break;
            }
    }
    if (batch.empty())
        return;

    record = static_cast<SubstanceLinkedData*>(
        AllocateWithLabel(sizeof(SubstanceLinkedData), 32, kMemSubstance,
                          kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (record == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        breakBatch();
        return;
    }
    // The allocation is raw memory, and from here on Finish may read the record's fields on any
    // early return, so they are set up at once.
    new (record) SubstanceLinkedData();
    record->releaseHandle = &ReleaseKitHandle;

    ProceduralMaterial* first = batch.front();
    SubstanceArchive* firstPackage = first->GetPackage();
    // Kept data is filed under a single prototype name, so it is used only when the block holds
    // one material's outputs.
    const bool keepInPackage =
        batch.size() == 1 &&
        (first->GetSubstanceFlags() & ProceduralMaterial::kFlagKeepLinkedDataInPackage) != 0;
    // A copy kept by an earlier link saves this one. The push and shuffle above were still needed,
    // as they produce the linked UIDs by which inputs are matched below.
    const bool linkSkipped =
        keepInPackage && firstPackage->HasLinkedData(first->GetPrototypeName());
    const void* linkedData = nullptr;
    size_t linkedSize = 0;
    if (!linkSkipped &&
        substanceLinkerHandleLink(linker.handle, &linkedData, &linkedSize) != kSubstanceOK)
    {
        ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)",
                          first->GetInstanceID());
        breakBatch();
        return;
    }
    // linkSkipped is tested first because linkedData is still null in that case and there is
    // nothing to save.
    if (keepInPackage &&
        (linkSkipped || firstPackage->SaveLinkedData(first->GetPrototypeName(),
                                                     static_cast<const uint8_t*>(linkedData),
                                                     uint32_t(linkedSize))))
    {
        // The record borrows the package's copy. With ownsData false Finish leaves it alone, and
        // FreeLinkedData on the package frees it.
        record->data = const_cast<uint8_t*>(firstPackage->GetLinkedData(first->GetPrototypeName()));
        record->size = linkSkipped ? firstPackage->GetLinkedDataSize(first->GetPrototypeName())
                                   : uint32_t(linkedSize);
        record->ownsData = false;
    }
    else
    {
        // With keepInPackage set, this branch means that the save failed. The link itself has run,
        // so the material can go on with a private copy.
        if (keepInPackage)
            WarningString(
                FormatString("Failed to save SBSBIN data for material %s", first->GetName())
                    .c_str());
        // The linked bytes belong to the linker, which is released when this function returns, so
        // the record needs a copy that outlives it.
        record->data = static_cast<uint8_t*>(
            AllocateWithLabel(linkedSize != 0 ? linkedSize : 1, 32, kMemSubstance,
                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (record->data == nullptr)
        {
            ErrorString("Could not allocate memory for Substance linked data");
            breakBatch();
            return;
        }
        if (linkedSize != 0)
            std::memcpy(record->data, linkedData, linkedSize);
        record->size = uint32_t(linkedSize);
        record->ownsData = true;
    }

    for (ProceduralMaterial* material : materials)
        if (SubstanceArchive* package = material->GetPackage())
            package->ResetLinkState();
    SubstanceHandle* handle = nullptr;
    // Opened on the record's data rather than the linker's buffer, because the handle stays in use
    // after the linker is gone.
    if (substanceHandleInit(&handle, GetSubstanceSystem().GetContext(), record->data, record->size,
                            nullptr) != kSubstanceOK)
    {
        ErrorStringObject("Failed to pack substances (substanceHandleInit)",
                          first->GetInstanceID());
        breakBatch();
        return;
    }
    record->handle = handle;

    for (ProceduralMaterial* material : batch)
    {
        bool complete = true;
        for (SubstanceInput& input : material->GetInputs())
        {
            // The shared handle lists the inputs of the whole batch, so an old index is worthless
            // and each input is searched by linked identifier. One found as the fourth entry gets
            // index 3; the inner loop ends when the kit has no further description, leaving
            // 0xFFFFFFFF for not found.
            input.internalIndex = 0xFFFFFFFF;
            SubstanceInputDesc description;
            for (uint32_t i = 0;
                 substanceHandleGetInputDesc(handle, i, &description) == kSubstanceOK; ++i)
                if (description.identifier == input.linkedIdentifier)
                {
                    input.internalIndex = i;
                    break;
                }
            if (input.internalIndex == 0xFFFFFFFF && !IsFixedSpecialInput(*material, input))
            {
                ErrorStringObject("Failed to pack substances (SubstanceInputDesc)",
                                  material->GetInstanceID());
                // Only this material is lost; the others can still use the handle.
                MarkBroken(*material);
                complete = false;
                break;
            }
        }
        if (!complete)
            continue;
        // The record's count tells how many materials share it and grows only for those that
        // really receive it. If none is complete, takers stays 0 and Finish releases handle, data
        // and record.
        ++record->count;
        ++takers;
        material->SetLinkedData(record);
    }
}
