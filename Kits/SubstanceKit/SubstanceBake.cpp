/*
 * Links the requested outputs of a package into fresh data, then computes them in one run on a
 * context and handle made for that run. Linking yields one UID per request, and the position in
 * that list ties request, UID and result slot together. Pixels come back through the output
 * callback, which the kit calls on the calling thread inside substanceHandleStart and which finds
 * its destination through a thread-local pointer.
 */
#include "Kits/SubstanceKit/SubstanceBake.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Borrowed pointers to the caller's vectors. Index i means the same request in all three, so none
// may be reordered or resized during the run.
struct BakeState
{
    std::vector<SubstanceBakedOutput>* outputs;
    const std::vector<uint32_t>* linkedUIDs;
    const std::vector<SubstanceBakeRequest>* requests;
    // The callback returns nothing, so a failure inside it is parked here and picked up after the
    // start call.
    uint32_t error = kSubstanceOK;
};
thread_local BakeState* t_Bake = nullptr;

// The output record carries no byte count, so this must add up exactly what the kit wrote. A 4 x 2
// RGBA8 chain of three levels is 32 + 8 + 4 = 44 bytes; a PVRTC4 level never has fewer than 2 x 2
// blocks, or 32 bytes.
size_t ChainBytes(const SubstanceOutputRecord& record, uint32_t format)
{
    size_t total = 0;
    for (int level = 0; level < record.mipCount; ++level)
    {
        const int w = record.width >> level > 0 ? record.width >> level : 1;
        const int h = record.height >> level > 0 ? record.height >> level : 1;
        total += format == kSubstanceFormatPVRTC4
                     ? size_t(w / 4 > 2 ? w / 4 : 2) * size_t(h / 4 > 2 ? h / 4 : 2) * 8
                     : size_t(w) * size_t(h) * 4;
    }
    return total;
}

// Called once per computed output. It maps the output index to a UID, takes the pixels from the
// handle and copies them into the slot of each request linked under that UID.
void TakeOutput(SubstanceHandle* handle, uint32_t index, size_t)
{
    BakeState& state = *t_Bake;
    SubstanceOutputDesc description;
    SubstanceOutputRecord record;
    uint32_t error = substanceHandleGetOutputDesc(handle, index, &description);
    if (error == kSubstanceOK)
        error = substanceHandleGetOutputs(handle, kSubstanceByUID, description.uid, 1, &record);
    if (error != kSubstanceOK)
    {
        state.error = error;
        return;
    }
    for (size_t i = 0; i < state.linkedUIDs->size(); ++i)
        if ((*state.linkedUIDs)[i] == description.uid)
        {
            SubstanceBakedOutput& output = (*state.outputs)[i];
            output.packageUID = (*state.requests)[i].packageUID;
            output.width = record.width;
            output.height = record.height;
            output.mipCount = record.mipCount;
            output.pixels.assign(record.pixels,
                                 record.pixels + ChainBytes(record, description.format));
        }
    // The bake's context sets no malloc callback, so the kit allocated these pixels with
    // std::malloc and std::free is the match.
    std::free(record.pixels);
}
}  // namespace

uint32_t SubstanceLinkOutputs(const void* package, size_t size,
                              const std::vector<SubstanceBakeRequest>& requests,
                              std::vector<uint8_t>& linked, std::vector<uint32_t>& linkedUIDs)
{
    SubstanceLinkerContext* context = nullptr;
    uint32_t error =
        substanceLinkerContextInit(&context, kSubstanceLinkerVersion, kSubstanceLinkerTarget);
    if (error != kSubstanceOK)
        return error;
    SubstanceLinkerHandle* linker = nullptr;
    error = substanceLinkerHandleInit(&linker, context);
    if (error == kSubstanceOK)
        error = substanceLinkerHandlePushAssemblyMemory(linker, package, size);
    // Emptied first so that UIDs of an earlier call cannot shift the positions.
    linkedUIDs.clear();
    for (const SubstanceBakeRequest& request : requests)
    {
        if (error != kSubstanceOK)
            break;
        SubstanceChannelMapping mapping = {};
        // Each channel maps to itself over the range 0 to 1, which leaves the values as they are.
        for (uint32_t c = 0; c < 4; ++c)
            mapping.channels[c] = {request.packageUID, c, 0.0f, 1.0f};
        uint32_t uid = 0;
        error = substanceLinkerHandleCreateOutputShuffle(linker, &uid, request.format,
                                                         request.mipCount, 2, &mapping);
        if (error == kSubstanceOK)
            error = substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select,
                                                       request.packageUID);
        linkedUIDs.push_back(uid);
    }
    const void* data = nullptr;
    size_t linkedSize = 0;
    if (error == kSubstanceOK)
        error = substanceLinkerHandleLink(linker, &data, &linkedSize);
    if (error == kSubstanceOK)
    {
        // Copied out before the linker is released below, so the result does not depend on its
        // lifetime.
        const auto* bytes = static_cast<const uint8_t*>(data);
        linked.assign(bytes, bytes + linkedSize);
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
    return error;
}

uint32_t SubstanceBakeOutputs(const void* package, size_t size,
                              const std::vector<SubstanceBakeRequest>& requests,
                              const std::map<uint32_t, std::vector<float>>& inputs,
                              std::vector<SubstanceBakedOutput>& outputs)
{
    std::vector<uint8_t> linked;
    std::vector<uint32_t> linkedUIDs;
    uint32_t error = SubstanceLinkOutputs(package, size, requests, linked, linkedUIDs);
    if (error != kSubstanceOK)
        return error;
    // Linked data is read 4-byte aligned.
    std::vector<uint32_t> aligned((linked.size() + 3) / 4);
    // Ten bytes occupy three words; the handle is still given the true size of ten. The words
    // outlive the handle, which is released before this function returns.
    std::memcpy(aligned.data(), linked.data(), linked.size());

    SubstanceContext* context = nullptr;
    error = substanceContextInit(&context, nullptr, kSubstanceContextVersion, 0);
    if (error != kSubstanceOK)
        return error;
    substanceContextSetCallback(context, kSubstanceCallbackOutputComputed,
                                reinterpret_cast<void*>(&TakeOutput));
    SubstanceHandle* handle = nullptr;
    error = substanceHandleInit(&handle, context, aligned.data(), linked.size(), nullptr);
    for (uint32_t i = 0; error == kSubstanceOK && i < substanceHandleGetInputCount(handle); ++i)
    {
        SubstanceInputDesc description = {};
        error = substanceHandleGetInputDesc(handle, i, &description);
        auto given = inputs.find(description.identifier);
        // Inputs without a given value keep the package default. An error also lands here, and the
        // loop condition then ends the loop.
        if (error != kSubstanceOK || given == inputs.end() ||
            description.type == kSubstanceInputImage)
            continue;
        // Zero-filled, so components missing from a short vector are set to 0 and not to their
        // default: {0.5} for a four-float input pushes 0.5, 0, 0, 0.
        uint8_t value[16] = {};
        for (size_t c = 0; c < 4 && c < given->second.size(); ++c)
        {
            const bool integer = description.type == kSubstanceInputInteger ||
                                 description.type >= kSubstanceInputInteger2;
            if (integer)
            {
                const int32_t v = int32_t(given->second[c]);
                std::memcpy(value + 4 * c, &v, 4);
            }
            else
                std::memcpy(value + 4 * c, &given->second[c], 4);
        }
        error = substanceHandlePushSetInput(handle, 0, i, description.type, value, 0);
    }
    // All slots must exist before the start call, as the callback writes to them by index.
    outputs.assign(requests.size(), SubstanceBakedOutput());
    BakeState state{&outputs, &linkedUIDs, &requests};
    t_Bake = &state;
    if (error == kSubstanceOK)
        error = substanceHandlePushOutputs(handle, kSubstanceByUID, linkedUIDs.data(),
                                           uint32_t(linkedUIDs.size()), 0);
    if (error == kSubstanceOK)
        error = substanceHandleStart(handle, 0);
    t_Bake = nullptr;
    // An error from the callback counts only if the kit itself reported none.
    if (error == kSubstanceOK)
        error = state.error;
    substanceHandleRelease(handle);
    substanceContextRelease(context);
    return error;
}
