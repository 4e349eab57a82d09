// The kit's linker: assemblies pushed from packages, shuffled outputs,
// constants, the output selection and the linked data they make.

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "Kits/SubstanceKit/SubstanceKit.h"
#include "Kits/SubstanceKit/SubstanceLinkedGraph.h"

// Handles keep a plain pointer to the context and Report reads the callback through it, so the
// context has to outlive the last push on its handles.
struct SubstanceLinkerContext
{
    SubstanceLinkerUIDChangedCallback uidChanged = nullptr;
};

// Linking copies out of these lists and leaves them as they were, so selecting and linking can be
// repeated. inputs runs in parallel with inputInstances, and sources with sourceInstances: an
// entry added to one needs its partner at the same index, or Link pairs records with the wrong
// prototype.
struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    // In push order; identifiers and UIDs unique across pushes.
    std::vector<SubstanceLinkedInput> inputs;
    std::vector<SubstanceLinkedSource> sources;
    std::vector<SubstanceLinkedOutput> shuffles;
    // The prototype instance (one a prototype a push) of each input and source.
    std::vector<uint32_t> inputInstances;
    std::vector<uint32_t> sourceInstances;
    // Counts on across pushes and is not reset, so a package pushed twice gets two separate sets
    // of instances.
    uint32_t instanceCount = 0;
    // UIDs of package outputs only; SelectOutputs refuses the UID of a shuffled output.
    std::set<uint32_t> selected;
    // Backs the pointer that Link hands out, so the next successful link invalidates the earlier
    // pointer.
    std::vector<uint8_t> linked;
};

namespace
{
// U32 writes the lowest byte first, so this goes out as 54 56 53 4C, the letters in reading order.
constexpr uint32_t kLinkedMagic = 0x4C535654;  // "TVSL"
constexpr uint32_t kLinkedVersion = 1;
// An input with an empty name: identifier, type, name length, four defaults, the image format
// byte, the constant flag and four constant values, 49 bytes. Keep it in step with the writer,
// since a minimum above the real size makes Count refuse good data.
constexpr size_t kLinkedInputMinimumSize = 4 + 4 + 4 + 16 + 1 + 4 + 16;
// Sources have a fixed size of 72 bytes: six integers, two four-float colours, the parameter and
// three input identifiers.
constexpr size_t kLinkedSourceMinimumSize = 6 * 4 + 32 + 4 + 12;
constexpr size_t kLinkedOutputMinimumSize = 12 + 68;

// Linear search for the first match. The pointer leads into the caller's container and is good
// only until that container grows or goes.
template <class Records, class Key>
const auto* FindBy(const Records& records, Key key)
{
    for (const auto& record : records)
        if (key(record))
            return &record;
    // Both returns must deduce the same pointer type, hence the cast. The operand of decltype is
    // not evaluated, so an empty container is fine here.
    return static_cast<decltype(&records[0])>(nullptr);
}

bool HasInput(const SubstanceLinkerHandle& handle, uint32_t identifier)
{
    return FindBy(handle.inputs, [&](const SubstanceLinkedInput& input)
                  { return input.input.identifier == identifier; }) != nullptr;
}

// Package outputs and shuffled outputs share one UID space, so both lists are searched.
bool HasOutputUID(const SubstanceLinkerHandle& handle, uint32_t uid)
{
    return FindBy(handle.sources, [&](const SubstanceLinkedSource& source)
                  { return source.output.uid == uid; }) != nullptr ||
           FindBy(handle.shuffles, [&](const SubstanceLinkedOutput& output)
                  { return output.uid == uid; }) != nullptr;
}

// One above the highest identifier held, or 1 when there are none: with 3 and 7 present the answer
// is 8. Inputs of the package still waiting to be pushed are not considered; one that already has
// the number chosen is renamed in its turn.
uint32_t NextInputIdentifier(const SubstanceLinkerHandle& handle)
{
    uint32_t highest = 0;
    for (const SubstanceLinkedInput& input : handle.inputs)
        highest = std::max(highest, input.input.identifier);
    return highest + 1;
}

uint32_t NextOutputUID(const SubstanceLinkerHandle& handle)
{
    uint32_t highest = 0;
    for (const SubstanceLinkedSource& source : handle.sources)
        highest = std::max(highest, source.output.uid);
    for (const SubstanceLinkedOutput& output : handle.shuffles)
        highest = std::max(highest, output.uid);
    return highest + 1;
}

// Runs the callback in the middle of a push, before the renamed record is in the handle's lists.
void Report(SubstanceLinkerHandle& handle, uint32_t kind, uint32_t oldValue, uint32_t newValue)
{
    if (handle.context->uidChanged != nullptr)
        handle.context->uidChanged(&handle, kind, oldValue, newValue);
}

// Looks up once and does not follow chains. With 1 already taken, a prototype's inputs 1 and 2
// become 2 and 3, so the map holds 1 to 2 and 2 to 3; a reference to 1 must end at 2, not 3.
// Identifiers that were not renamed pass through.
uint32_t Renamed(const std::map<uint32_t, uint32_t>& renames, uint32_t identifier)
{
    auto found = renames.find(identifier);
    return found != renames.end() ? found->second : identifier;
}
}  // namespace

// Three counted lists follow the magic and version: inputs, sources, outputs. The fields carry no
// tags, so their order here is the format, and ReadSubstanceLinkedGraph has to change together
// with it.
std::vector<uint8_t> WriteSubstanceLinkedGraph(const SubstanceLinkedGraph& graph)
{
    SubstanceByteWriter out;
    out.U32(kLinkedMagic);
    out.U32(kLinkedVersion);
    out.U32(uint32_t(graph.inputs.size()));
    for (const SubstanceLinkedInput& input : graph.inputs)
    {
        WritePackageInput(out, input.input);
        out.U32(input.constant);
        for (int32_t value : input.constantValues)
            out.U32(uint32_t(value));
    }
    out.U32(uint32_t(graph.sources.size()));
    for (const SubstanceLinkedSource& source : graph.sources)
    {
        WritePackageOutput(out, source.output);
        out.U32(source.sizeInput);
        out.U32(source.seedInput);
        out.U32(source.timeInput);
    }
    out.U32(uint32_t(graph.outputs.size()));
    for (const SubstanceLinkedOutput& output : graph.outputs)
    {
        out.U32(output.uid);
        out.U32(output.format);
        out.U32(uint32_t(output.mipCount));
        for (const SubstanceChannelSource& channel : output.mapping.channels)
        {
            out.U32(channel.uid);
            out.U32(channel.channel);
            out.F32(channel.low);
            out.F32(channel.high);
        }
        out.U32(output.mapping.useLevels);
    }
    return std::move(out.Bytes());
}

// Parses into a local graph and moves it out at the very end, so the caller's graph is untouched
// on every error.
uint32_t ReadSubstanceLinkedGraph(const void* data, size_t size, SubstanceLinkedGraph& graph)
{
    SubstanceByteReader in(data, size);
    uint32_t magic = 0, version = 0, count = 0;
    if (!in.U32(magic) || magic != kLinkedMagic || !in.U32(version) || version != kLinkedVersion)
        return kSubstanceErrorBadLinkedData;
    SubstanceLinkedGraph read;
    // Count holds the number against the bytes left before the resize, so a corrupt count cannot
    // ask for a huge allocation.
    if (!in.Count(count, kLinkedInputMinimumSize))
        return kSubstanceErrorBadLinkedData;
    read.inputs.resize(count);
    for (SubstanceLinkedInput& input : read.inputs)
    {
        // Results are ignored in this loop because a failed read makes the later ones fail too;
        // the next Count then reports it.
        ReadPackageInput(in, input.input);
        in.U32(input.constant);
        for (int32_t& value : input.constantValues)
        {
            uint32_t bits = 0;
            in.U32(bits);
            value = int32_t(bits);
        }
    }
    if (!in.Count(count, kLinkedSourceMinimumSize))
        return kSubstanceErrorBadLinkedData;
    read.sources.resize(count);
    for (SubstanceLinkedSource& source : read.sources)
    {
        // Checked here because an unknown generator also makes this return false, and the reader's
        // own failure flag does not record that.
        if (!ReadPackageOutput(in, source.output))
            return kSubstanceErrorBadLinkedData;
        in.U32(source.sizeInput);
        in.U32(source.seedInput);
        in.U32(source.timeInput);
    }
    if (!in.Count(count, kLinkedOutputMinimumSize))
        return kSubstanceErrorBadLinkedData;
    read.outputs.resize(count);
    for (SubstanceLinkedOutput& output : read.outputs)
    {
        uint32_t mips = 0;
        in.U32(output.uid);
        in.U32(output.format);
        in.U32(mips);
        output.mipCount = int32_t(mips);
        for (SubstanceChannelSource& channel : output.mapping.channels)
        {
            in.U32(channel.uid);
            in.U32(channel.channel);
            in.F32(channel.low);
            in.F32(channel.high);
            // Keeps the channel within the four of an output. After a failed read it is still its
            // initial 0, passes here and is caught by the check at the end.
            if (channel.channel > 3)
                return kSubstanceErrorBadLinkedData;
        }
        in.U32(output.mapping.useLevels);
    }
    // Catches a read that failed in the last list, and also refuses bytes left over after it.
    if (in.Failed() || !in.AtEnd())
        return kSubstanceErrorBadLinkedData;
    graph = std::move(read);
    return kSubstanceOK;
}

uint32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t version,
                                    uint32_t target)
{
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    // Both must match exactly; there is no range of accepted versions.
    if (version != kSubstanceLinkerVersion || target != kSubstanceLinkerTarget)
        return kSubstanceErrorBadVersion;
    *context = new SubstanceLinkerContext();
    return kSubstanceOK;
}

uint32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t kind,
                                           void* function)
{
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (kind != kSubstanceCallbackLinkerUIDChanged)
        return kSubstanceErrorUnknownCallback;
    // A null function turns the reporting off, as Report tests for it.
    context->uidChanged = reinterpret_cast<SubstanceLinkerUIDChangedCallback>(function);
    return kSubstanceOK;
}

uint32_t substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    delete context;
    return kSubstanceOK;
}

uint32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorInvalidArgument;
    *handle = new SubstanceLinkerHandle();
    (*handle)->context = context;
    return kSubstanceOK;
}

// The linked data goes with the handle, so whatever still reads it has to be released first. The
// context is left alone.
uint32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    delete handle;
    return kSubstanceOK;
}

// The whole package is parsed before the handle changes, so a malformed one adds nothing. Inputs
// go before outputs within a prototype, because the outputs need the finished rename map and the
// special identifiers.
uint32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data,
                                                 size_t size)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    SubstancePackage package;
    if (uint32_t error = ReadSubstancePackage(data, size, package))
        return error;
    for (SubstancePrototype& prototype : package.prototypes)
    {
        const uint32_t instance = handle->instanceCount++;
        // One map a prototype: its outputs refer to its own inputs, and two prototypes of a
        // package may use the same identifier for different inputs.
        std::map<uint32_t, uint32_t> renames;
        uint32_t special[3] = {0, 0, 0};  // "$outputsize", "$randomseed", "$time"
        for (SubstancePackageInput& input : prototype.inputs)
        {
            // Also true of inputs added earlier in this same push, so prototypes of one package
            // are kept apart as well.
            if (HasInput(*handle, input.identifier))
            {
                const uint32_t renamed = NextInputIdentifier(*handle);
                Report(*handle, 1, input.identifier, renamed);
                renames[input.identifier] = renamed;
                input.identifier = renamed;
            }
            const char* const names[3] = {"$outputsize", "$randomseed", "$time"};
            // Runs after the rename, so the identifier kept is the linked one. The first input of
            // a name wins, and 0 stays for a name the prototype lacks.
            for (int i = 0; i < 3; ++i)
                if (input.name == names[i] && special[i] == 0)
                    special[i] = input.identifier;
            SubstanceLinkedInput linked;
            linked.input = input;
            handle->inputs.push_back(linked);
            handle->inputInstances.push_back(instance);
        }
        for (SubstancePackageOutput& output : prototype.outputs)
        {
            if (HasOutputUID(*handle, output.uid))
            {
                const uint32_t renamed = NextOutputUID(*handle);
                Report(*handle, 0, output.uid, renamed);
                output.uid = renamed;
            }
            // These still hold the package's identifiers; without the translation a renamed
            // prototype would read another prototype's inputs.
            output.colorAInput = Renamed(renames, output.colorAInput);
            output.colorBInput = Renamed(renames, output.colorBInput);
            output.imageInput = Renamed(renames, output.imageInput);
            handle->sources.push_back({output, special[0], special[1], special[2]});
            handle->sourceInstances.push_back(instance);
        }
    }
    return kSubstanceOK;
}

uint32_t substanceLinkerHandleCreateOutputShuffle(SubstanceLinkerHandle* handle, uint32_t* newUID,
                                                  uint32_t format, int32_t mipCount, uint32_t,
                                                  const SubstanceChannelMapping* mapping)
{
    if (handle == nullptr || newUID == nullptr || mapping == nullptr || mipCount < 0)
        return kSubstanceErrorInvalidArgument;
    if (format != kSubstanceFormatRGBA8 && format != kSubstanceFormatPVRTC4)
        return kSubstanceErrorBadFormat;
    // All four channels must name a package output, even one the caller has no use for. Shuffled
    // outputs are not searched, so a shuffle cannot read another shuffle.
    for (const SubstanceChannelSource& channel : mapping->channels)
    {
        if (channel.channel > 3)
            return kSubstanceErrorInvalidArgument;
        if (FindBy(handle->sources, [&](const SubstanceLinkedSource& source)
                   { return source.output.uid == channel.uid; }) == nullptr)
            return kSubstanceErrorUnknownUID;
    }
    SubstanceLinkedOutput output;
    // With package outputs 5 and 9 the first shuffle gets 10 and the next 11. A package pushed
    // later that brings its own 10 has that output renamed.
    output.uid = NextOutputUID(*handle);
    output.format = format;
    output.mipCount = mipCount;
    output.mapping = *mapping;
    handle->shuffles.push_back(output);
    *newUID = output.uid;
    return kSubstanceOK;
}

// Takes the identifier as it stands after any rename. The input stays in the list with its flag
// set and is still written to the linked data; a second call replaces the values.
uint32_t substanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t identifier,
                                               const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kSubstanceErrorInvalidArgument;
    for (SubstanceLinkedInput& input : handle->inputs)
        if (input.input.identifier == identifier)
        {
            input.constant = 1;
            std::copy(values, values + 4, input.constantValues);
            return kSubstanceOK;
        }
    return kSubstanceErrorUnknownIndex;
}

uint32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode,
                                            uint32_t uid)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (mode == Substance_Linker_Select_UnselectAll)
    {
        handle->selected.clear();
        return kSubstanceOK;
    }
    if (mode != Substance_Linker_Select_Select)
        return kSubstanceErrorInvalidArgument;
    if (FindBy(handle->sources, [&](const SubstanceLinkedSource& source)
               { return source.output.uid == uid; }) == nullptr)
        return kSubstanceErrorUnknownUID;
    // A set, so selecting an output twice changes nothing.
    handle->selected.insert(uid);
    return kSubstanceOK;
}

uint32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceErrorInvalidArgument;
    SubstanceLinkedGraph graph;
    std::set<uint32_t> sources;
    for (const SubstanceLinkedOutput& output : handle->shuffles)
    {
        bool selected = true;
        // One unselected source is enough to leave the shuffle out: with red, green and blue from
        // 5 and alpha from 9, selecting only 5 skips it.
        for (const SubstanceChannelSource& channel : output.mapping.channels)
            selected &= handle->selected.count(channel.uid) != 0;
        if (!selected)
            continue;
        graph.outputs.push_back(output);
        for (const SubstanceChannelSource& channel : output.mapping.channels)
            sources.insert(channel.uid);
    }
    // Returns before linked is replaced, so data from an earlier link stays valid.
    if (graph.outputs.empty())
        return kSubstanceErrorNothingSelected;
    // The sources read, and every input of their prototype instances.
    std::set<uint32_t> instances;
    // Walks the handle's list and not the shuffles, which writes a source once however many
    // channels read it, and keeps push order.
    for (size_t i = 0; i < handle->sources.size(); ++i)
        if (sources.count(handle->sources[i].output.uid) != 0)
        {
            graph.sources.push_back(handle->sources[i]);
            instances.insert(handle->sourceInstances[i]);
        }
    // Takes all inputs of an instance, including those no linked output reads, so the size, seed
    // and time identifiers stored in a source find their inputs.
    for (size_t i = 0; i < handle->inputs.size(); ++i)
        if (instances.count(handle->inputInstances[i]) != 0)
            graph.inputs.push_back(handle->inputs[i]);
    handle->linked = WriteSubstanceLinkedGraph(graph);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceOK;
}
