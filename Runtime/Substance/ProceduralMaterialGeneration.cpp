// Procedural material generation: input values and their checks, "$time",
// rebuild requests, the two-pass push of inputs and outputs, image inputs
// converted from textures and the start of a computation on the worker.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceCache.h"
#include "Runtime/Substance/SubstanceSystem.h"

namespace
{
// kImageInputType is compared with internalType, the other two with type. The numbering differs: 8
// in type is a texture, while 8 in internalType is an integer pair.
constexpr int kImageInputType = 5;
constexpr int kEnumerationType = 7;
constexpr int kTextureType = 8;

bool IsIntegerInputType(int type)
{
    return type == 4 || (type >= 8 && type <= 10);
}

// Internal types 0 to 3 give 1 to 4 floats, 4 gives one integer, and 8 to 10 give 2 to 4 integers.
// Image inputs and unknown types give 0, so ApplyInput does not compare their scalars.
int InputComponentCount(int type)
{
    if (type >= 0 && type <= 3)
        return type + 1;
    if (type == 4)
        return 1;
    if (type >= 8 && type <= 10)
        return type - 6;
    return 0;
}

bool UsesCache(const ProceduralMaterial& material)
{
    return material.GetLoadingBehavior() == ProceduralMaterial::kLoadAtStartCached ||
           material.GetLoadingBehavior() == ProceduralMaterial::kLoadOnRequestCached;
}

// While linking holds these two inputs fixed, PushInputs passes over them. ApplyInput clears the
// flag when one of them is set, which lets them through again.
bool IsSpecialFixed(const ProceduralMaterial& material, const SubstanceInput& input)
{
    return (material.GetSubstanceFlags() & ProceduralMaterial::kFlagFixedSpecialInputs) != 0 &&
           (input.name == "$outputsize" || input.name == "$randomseed");
}

SubstanceHandle* HandleOf(const ProceduralMaterial& material)
{
    SubstanceLinkedData* linked = material.GetLinkedData();
    return linked != nullptr ? static_cast<SubstanceHandle*>(linked->handle) : nullptr;
}
}  // namespace

// Queues a change for the first input of that name, or applies it at once when there is no system.
// An unknown name is dropped without a message.
void ProceduralMaterial::SetInputValue(ProceduralMaterial* material, const std::string& name,
                                       const float values[4])
{
    Mutex::AutoLock input(SubstanceSystem::GetInputMutex());
    for (const SubstanceInput& candidate : material->m_Inputs)
        if (candidate.name == name)
        {
            SubstanceValue value;
            std::copy(values, values + 4, value.scalar);
            if (SubstanceSystem* system = GetSubstanceSystemPointer())
                system->QueueInputChange(material, name, value);
            else
                ApplyInput(material, name, value);
            return;
        }
}

// Turns a raw value into one the input accepts. The checks run on a copy, so the stored scalars
// are replaced only at the end and only if they differ; a texture is stored and counted as changed
// every time.
void ProceduralMaterial::ApplyInput(ProceduralMaterial* material, const std::string& name,
                                    const SubstanceValue& given)
{
    Mutex::AutoLock lock(SubstanceSystem::GetInputMutex());
    SubstanceInput* found = nullptr;
    for (SubstanceInput& candidate : material->m_Inputs)
        if (candidate.name == name)
        {
            found = &candidate;
            break;
        }
    if (found == nullptr)
        return;
    SubstanceInput& input = *found;
    SubstanceValue value = given;
    const int count = InputComponentCount(input.internalType);
    if (input.type != kEnumerationType || input.enumValues.empty())
    {
        const bool integer = IsIntegerInputType(input.internalType);
        for (int i = 0; i < count; ++i)
        {
            float& s = value.scalar[i];
            if (integer)
            {
                // For values from 0 up, adding a half and cutting rounds to the nearest integer:
                // 2.6 becomes 3, and clamping to the range 0 to 2 then gives 2.
                int rounded = int(s + 0.5f);
                // std::clamp needs an upper bound no lower than its lower one. The std::max
                // ensures that when maximum lies below minimum, and minimum then wins.
                if ((input.flags & SubstanceInput::kClamp) != 0)
                    rounded = std::clamp(rounded, int(input.minimum),
                                         std::max(int(input.minimum), int(input.maximum)));
                s = float(rounded);
            }
            else if ((input.flags & SubstanceInput::kClamp) != 0)
            {
                // NaN compares false both ways and stays NaN.
                s = s < input.minimum ? input.minimum : std::min(s, input.maximum);
                if (std::isnan(given.scalar[i]))
                    s = given.scalar[i];
            }
        }
    }
    else
    {
        // Only the first scalar selects an item. With items 1, 2 and 4, a given 3 matches none and
        // becomes 1, the first item.
        bool known = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            known = known || item.value == int(value.scalar[0]);
        if (!known)
            value.scalar[0] = float(input.enumValues[0].value);
    }

    bool changed = false;
    if (input.type == kTextureType)
    {
        input.value.texture = value.texture;
        changed = true;
    }
    else if (count != 0 && !std::equal(value.scalar, value.scalar + count, input.value.scalar))
    {
        std::copy(value.scalar, value.scalar + count, input.value.scalar);
        changed = true;
    }
    if (changed)
    {
        input.flags |= SubstanceInput::kChanged;
        if (UsesCache(*material))
            material->m_Flags |= kFlagInputsChanged;
    }

    // Linking fixed the old value, so a push alone would not be enough. Clearing the flag lets
    // PushInputs see the input again, and the relink request is taken once through
    // TakeRelinkRequest.
    if ((material->m_Flags & kFlagFixedSpecialInputs) != 0 &&
        (input.name == "$outputsize" || input.name == "$randomseed"))
    {
        // Relinked by the worker's next linking pass, under its link mutex.
        material->m_Flags &= ~uint32_t(kFlagFixedSpecialInputs);
        material->m_NeedsRelink = true;
    }
}

// The rate is in milliseconds and time in seconds. At the default 42, after a step at 1.0 a call
// with 1.03 does nothing and one with 1.05 goes through, being past 1.042. Time running backwards
// goes through at once; a rate of 0 or less stops updates.
void ProceduralMaterial::UpdateTime(float time)
{
    const int rate = m_AnimationUpdateRate;
    if (rate <= 0)
        return;
    if (time < m_LastTime || time > m_LastTime + float(rate) / 1000.0f)
    {
        m_LastTime = time;
        const float value[4] = {time, 0, 0, 0};
        SetInputValue(this, "$time", value);
        RebuildTextures();
    }
}

// A clone gets its own textures before it is queued, so that the computation does not write into
// those it shares with its source. Baked-only materials stop short of the queue.
void ProceduralMaterial::RebuildTextures()
{
    if ((m_Flags & kFlagNeedsOwnTextures) != 0)
        CreateOwnOutputTextures();
    if (m_LoadingBehavior == kLoadBakedOnly)
        return;
    if (SubstanceSystem* system = GetSubstanceSystemPointer())
        system->QueueRebuild(this);
}

// Tries the cache first, then pushes in two passes: real values and outputs, then hints for both.
// The passes share changed and toCompute: inputs add the outputs they alter, and PushOutputs
// requests from that set. The hint pass over the inputs must come second because it clears the
// flags that the first pass reads.
bool ProceduralMaterial::StartComputation(
    std::map<ProceduralTexture*, SubstanceOutputRecord>& outputs)
{
    // A broken material may have null output textures, which the code below and PushOutputs would
    // dereference.
    if (IsBroken())
        return true;
    std::set<uint32_t> fromCache;
    if (SubstanceCache::LoadOutputs(*this, fromCache))
    {
        MarkEveryInputPushed();
        return true;
    }
    SubstanceSystem& system = GetSubstanceSystem();
    system.SetBudgetForCurrentJob();
    std::set<uint32_t> toCompute;
    bool changed = false;
    PushInputs(changed, false, toCompute);
    if (IsReadable())
        for (ProceduralTexture* texture : m_OutputTextures)
            toCompute.insert(texture->GetPackageUID());
    PushOutputs(changed, false, toCompute, fromCache);
    PushInputs(changed, true, toCompute);
    PushOutputs(changed, true, toCompute, fromCache);
    SubstanceHandle* handle = HandleOf(*this);
    if (IsReadable() || changed)
    {
        if (substanceHandleStart(handle, 0) != kSubstanceOK)
            ErrorStringObject("Failed to start substance computation", GetInstanceID());
        substanceHandleFlush(handle);
        SubstanceCache::StoreOutputs(*this, outputs, fromCache);
        return true;
    }
    // Flushed on this path too, so that what the passes queued does not carry over into a later
    // computation.
    substanceHandleFlush(handle);
    return false;
}

// The first pass pushes the values of inputs marked kChanged or kMustPush and collects the outputs
// they alter. The hint pass sends no values; it raises changed and clears those bits.
void ProceduralMaterial::PushInputs(bool& changed, bool hintPass, std::set<uint32_t>& toCompute)
{
    SubstanceHandle* handle = HandleOf(*this);
    size_t image = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        // The slot number is taken before any skip, so an input passed over does not shift the
        // slots of the images after it.
        const size_t k = image;
        if (input.internalType == kImageInputType)
            ++image;
        if (IsSpecialFixed(*this, input))
            continue;
        if (!hintPass)
        {
            if ((input.flags & (SubstanceInput::kChanged | SubstanceInput::kMustPush)) == 0)
                continue;
            // Starting from an error makes an unsupported type or a missing slot reach the general
            // message below as well.
            uint32_t result = kSubstanceErrorInvalidArgument;
            if (input.internalType >= 0 && input.internalType <= 3)
            {
                result = substanceHandlePushSetInput(handle, 0, input.internalIndex,
                                                     uint32_t(input.internalType),
                                                     input.value.scalar, 0);
            }
            else if (IsIntegerInputType(input.internalType))
            {
                const int32_t values[4] = {
                    int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]),
                    int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                result = substanceHandlePushSetInput(handle, 0, input.internalIndex,
                                                     uint32_t(input.internalType), values, 0);
            }
            else if (input.internalType == kImageInputType)
            {
                if (k < m_TextureInputs.size())
                    result = substanceHandlePushSetInput(
                        handle, 0, input.internalIndex, uint32_t(input.internalType),
                        m_TextureInputs[k]->descriptor,
                        reinterpret_cast<size_t>(m_TextureInputs[k]->descriptor));
                else
                    ErrorStringObject("failed to apply substance input image", GetInstanceID());
            }
            else
            {
                ErrorStringObject("unsupported substance input type", GetInstanceID());
            }
            if (result != kSubstanceOK)
                ErrorStringObject("Failed to apply substance input", GetInstanceID());
            toCompute.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        else
        {
            // An input with kAlwaysHint gets here on each hint pass and raises changed without a
            // new value. kNeverHint holds back the hint push alone; changed is still set and
            // kChanged still cleared.
            if ((input.flags & (SubstanceInput::kChanged | SubstanceInput::kAlwaysHint)) != 0)
            {
                if ((input.flags & SubstanceInput::kNeverHint) == 0 &&
                    substanceHandlePushSetInput(handle, kSubstancePushHint, input.internalIndex,
                                                uint32_t(input.internalType), nullptr,
                                                0) != kSubstanceOK)
                    ErrorStringObject("Failed to apply substance input as hint", GetInstanceID());
                changed = true;
                input.flags &= ~uint32_t(SubstanceInput::kChanged);
            }
            // kMustPush alone asks for a computation but sends no hint: the value goes out once
            // and the bit is cleared.
            if ((input.flags & SubstanceInput::kMustPush) != 0)
            {
                changed = true;
                input.flags &= ~uint32_t(SubstanceInput::kMustPush);
            }
        }
    }
}

// Requests the outputs in toCompute that did not come from the cache, and has the last word on
// changed: with nothing to request it becomes false, whatever the inputs said.
void ProceduralMaterial::PushOutputs(bool& changed, bool hintPass, std::set<uint32_t>& toCompute,
                                     const std::set<uint32_t>& fromCache)
{
    SubstanceSystem& system = GetSubstanceSystem();
    if (!hintPass)
        for (ProceduralTexture* texture : m_OutputTextures)
            if (texture->GetDataWidth() == 0)
            {
                toCompute.insert(texture->GetPackageUID());
                changed = true;
            }
    std::map<uint32_t, ProceduralTexture*>& outputMap = system.GetOutputMap();
    // The map belongs to the system, so entries of an earlier pass or material are dropped first.
    // Its keys are linked UIDs, unlike toCompute and fromCache, which hold package UIDs.
    outputMap.clear();
    std::vector<uint32_t> uids;
    for (ProceduralTexture* texture : m_OutputTextures)
        if (toCompute.count(texture->GetPackageUID()) != 0 &&
            fromCache.count(texture->GetPackageUID()) == 0)
        {
            outputMap[texture->GetLinkedUID()] = texture;
            uids.push_back(texture->GetLinkedUID());
        }
    // Emptying toCompute makes the hint pass find nothing either, so its call resets changed after
    // PushInputs may have raised it. StartComputation then returns false unless the material is
    // readable.
    if (m_OutputTextures.empty() || uids.empty())
    {
        toCompute.clear();
        changed = false;
    }
    if (!uids.empty() &&
        substanceHandlePushOutputs(
            HandleOf(*this), hintPass ? kSubstanceByUID | kSubstancePushHint : kSubstanceByUID,
            uids.data(), uint32_t(uids.size()), 0) != kSubstanceOK)
        ErrorStringObject("Failed to apply substance texture outputs", GetInstanceID());
}

void ProceduralMaterial::ReloadAllForTextureLimit(bool unload, bool reload)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::FindAllDerivedObjectIDs(kClassID, &ids, true);
    if (ids.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystemPointer();
    // The worker has to be idle before textures are taken off the device, as it could still be
    // filling them.
    if (system != nullptr)
        system->WaitUntilIdle();
    for (int id : ids)
    {
        auto* material = static_cast<ProceduralMaterial*>(Object::IDToPointer(id));
        if (material == nullptr)
            continue;
        // Decided per material: during an unload, one texture in neither the baked nor the output
        // state turns regeneration off for the whole material. Without unload, no state is looked
        // at and reload alone decides.
        bool regenerate = reload;
        if (unload)
            for (ProceduralTexture* texture : material->m_OutputTextures)
            {
                if (texture == nullptr)
                    continue;
                const int state = texture->GetState();
                if (state == ProceduralTexture::kStateBaked ||
                    state == ProceduralTexture::kStateOutput)
                {
                    texture->ForgetUploadedSize();
                    texture->UnloadFromGfxDevice();
                }
                else
                {
                    regenerate = false;
                }
            }
        if (!regenerate || !reload)
            continue;
        // Baked-only textures are uploaded again directly, because RebuildTextures never queues
        // such a material.
        if (material->m_LoadingBehavior == kLoadBakedOnly)
        {
            for (ProceduralTexture* texture : material->m_OutputTextures)
                if (texture != nullptr)
                    texture->UploadToGfxDevice();
        }
        else
        {
            material->RebuildTextures();
        }
    }
    if (system != nullptr)
        system->WaitUntilIdle();
}

void ProceduralMaterial::MarkEveryInputPushed()
{
    for (SubstanceInput& input : m_Inputs)
        input.flags &= ~uint32_t(SubstanceInput::kMustPush);
}

// The null image makes the next ApplyTextureInput rebuild the slot, which also renews the
// descriptor's pixel pointer. The 16-bit buffer stays until that rebuild or the slot's
// destruction.
void ProceduralMaterial::FreeTextureInputImages()
{
    for (SubstanceTextureInput* input : m_TextureInputs)
    {
        TAVIX_DELETE(input->image, kMemSubstance);
        input->image = nullptr;
    }
}

// Finds the slot for the index, brings its storage to the requested size and format, then fills it
// from the texture. A repeated request can reuse the storage and refill only the pixels.
void ApplyTextureInput(ProceduralMaterial* material, uint32_t index,
                       SubstanceTextureInputDesc* request)
{
    size_t k = 0;
    SubstanceInput* found = nullptr;
    for (SubstanceInput& input : material->GetInputs())
    {
        if (input.internalIndex == index)
        {
            found = &input;
            break;
        }
        // Counted after the comparison, so k is the number of image inputs before the wanted one,
        // which is the slot order ResolveTextures uses.
        if (input.internalType == kImageInputType)
            ++k;
    }
    const std::vector<SubstanceTextureInput*>& slots = material->GetTextureInputs();
    TAVIX_FAIL_IF_OBJECT(found == nullptr || k >= slots.size(),
                         "Failed to push Substance texture input", material->GetInstanceID());
    // Bit 0x10 selects 16 bits per channel and the rest the layout: 0 has four channels, 8 three,
    // 12 one. Format 24 is thus three wide channels. Other values are refused below, so a count of
    // 0 never reaches the size calculation.
    const int format = request->requestFormat;
    const int base = format & ~0x10;
    const bool wide = (format & 0x10) != 0;
    const int channels = base == 0 ? 4 : base == 8 ? 3 : base == 12 ? 1 : 0;
    TAVIX_FAIL_IF(format != 0 && format != 16 && format != 8 && format != 24 && format != 12 &&
                      format != 28,
                  FormatString("Failed to push Substance texture input : unsupported format %d "
                               "for input %s of material %s",
                               format, found->name.c_str(), material->GetName())
                      .c_str());
    const int keptFormat = channels == 4 ? kTexFormatRGBA32 : kTexFormatRGB24;
    SubstanceTextureInput& slot = *slots[k];
    auto* descriptor = reinterpret_cast<SubstanceTextureInputDesc*>(slot.descriptor);
    const int width = request->requestWidth, height = request->requestHeight;
    // An 8-bit grey conversion leaves an Alpha8 image in the slot, which never equals keptFormat.
    // The next call therefore rebuilds the slot as RGB24, as the averaging below reads three bytes
    // per pixel.
    if (descriptor->requestWidth != width || descriptor->requestHeight != height ||
        descriptor->requestFormat != request->requestFormat || slot.image == nullptr ||
        slot.image->GetFormat() != keptFormat)
    {
        std::memcpy(slot.descriptor, request, sizeof(SubstanceTextureInputDesc));
        descriptor->width = uint16_t(width);
        descriptor->height = uint16_t(height);
        descriptor->format = uint8_t(format);
        descriptor->reserved = 0;
        descriptor->mipCount = request->requestMipCount;
        if (slot.image == nullptr)
            slot.image = TAVIX_NEW(ImageBuffer, kMemSubstance)();
        slot.image->Reformat(width, height, keptFormat, true);
        if (slot.buffer != nullptr)
            FreeWithLabel(slot.buffer, kMemSubstance);
        slot.buffer = nullptr;
        if (wide)
        {
            // Two bytes per channel: three channels at 256 by 256 need 393216 bytes.
            slot.buffer = static_cast<uint8_t*>(AllocateWithLabel(
                size_t(channels) * 2 * size_t(width) * size_t(height), 16, kMemSubstance,
                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            TAVIX_FAIL_IF(slot.buffer == nullptr,
                          "Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
        }
        // Points straight into the slot's own storage, so it must be renewed whenever the buffer
        // or image is replaced.
        descriptor->pixels = wide ? static_cast<void*>(slot.buffer) : slot.image->GetImageData();
    }

    ImageBuffer& image = *slot.image;
    if (slot.texture == nullptr)
    {
        const uint8_t none[4] = {0, 0, 0, 0};
        image.ClearImage(none);
    }
    else if (slot.texture->ExtractImage(image))
    {
        image.FlipImageY();
        const size_t pixels = size_t(width) * size_t(height);
        if (channels == 1)
        {
            if (!wide)
            {
                auto* gray = TAVIX_NEW(ImageBuffer, kMemSubstance)(width, height, kTexFormatAlpha8);
                for (size_t i = 0; i < pixels; ++i)
                {
                    const uint8_t* p = image.GetImageData() + i * 3;
                    gray->GetImageData()[i] = uint8_t((p[0] + p[1] + p[2]) / 3);
                }
                // The reference named image still refers to the object deleted here, so it must
                // not be used past this point. The descriptor is moved to the new pixels because
                // it pointed into the old ones.
                TAVIX_DELETE(slot.image, kMemSubstance);
                slot.image = gray;
                descriptor->pixels = gray->GetImageData();
            }
            else
            {
                auto* out = reinterpret_cast<uint16_t*>(slot.buffer);
                for (size_t i = 0; i < pixels; ++i)
                {
                    const uint8_t* p = image.GetImageData() + i * 3;
                    // Multiplying before dividing keeps the fraction: a sum of 1 gives 85 instead
                    // of 0. The largest sum, 765, gives 65280.
                    out[i] = uint16_t((p[0] + p[1] + p[2]) * 256 / 3);
                }
            }
        }
        else if (wide)
        {
            auto* out = reinterpret_cast<uint16_t*>(slot.buffer);
            const size_t values = pixels * size_t(channels);
            // The factor 257 spreads a byte over the full 16-bit range: 255 becomes 65535 and 128
            // becomes 32896.
            for (size_t i = 0; i < values; ++i)
                out[i] = uint16_t(image.GetImageData()[i] * 257);
        }
    }
    else
    {
        // A failed extraction is reported but does not end the call: the image is filled with
        // opaque red and the use is still recorded. Whether pixel data is present picks the second
        // message.
        ErrorStringObject("Incorrect ProceduralMaterial input", material->GetInstanceID());
        ErrorStringObject(slot.texture->GetPixelData() != nullptr
                              ? "ProceduralMaterial: Texture input is compressed in "
                                "undecompressable format, you should switch it to RAW, then "
                                "reimport the material"
                              : "ProceduralMaterial: Unexpected error (Texture input is not in "
                                "RAM), try a reimport",
                          slot.texture->GetInstanceID());
        const uint8_t red[4] = {255, 0, 0, 255};
        image.ClearImage(red);
    }
    GetSubstanceSystem().RecordTextureInputUse(HandleOf(*material), material);
}
