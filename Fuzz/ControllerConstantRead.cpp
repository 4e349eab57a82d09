// A controller's blob root pair read from untrusted data by the native and
// swapped stream readers and by the type-tree reader over an untrusted stored
// tree, then checked. The first byte is the number of clips the controller's
// leaves may name, a u16 the length of the stored tree (file version 15), the
// rest the data. No reader may read past the data or allocate what the data
// cannot back, and a constant the check passes must keep every index the
// runtime follows inside its array.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"

using namespace movira;

namespace
{
// ControllerSeed writes the stored tree at this version and the test reads it at the same one, so
// the two must change together.
const int kTreeVersion = 15;

// Corrupt streams report on the console; the reports are expected here.
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

// Traps rather than returning an error, so a broken rule ends the process on the input that caused
// it, whether or not asserts are compiled in.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// What the runtime looks up, each inside its array.
void FollowBlendTree(const BlendTreeConstant& tree)
{
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant& node = *tree.m_NodeArray[i].Get();
        // A leaf's child indices are not followed, so nothing is required of them.
        for (uint32_t c = 0; c < node.m_ChildCount && !node.IsLeaf(); ++c)
            Require(!tree.m_NodeArray[node.m_ChildIndices[c]].IsNull());
    }
}

void FollowStateMachine(const StateMachineConstant& machine, uint32_t clipCount)
{
    // States and selectors share one number space: values below kSelectorDestination index the
    // states, and from there up the offset is subtracted to index the selectors. The
    // no-destination value is tested first because it would otherwise be taken for one of those
    // indices.
    auto destination = [&](uint32_t to)
    {
        if (to == kNoDestination)
            return;
        if (to < kSelectorDestination)
            Require(!machine.m_StateConstantArray[to].IsNull());
        else
            Require(!machine.m_SelectorStateConstantArray[to - kSelectorDestination].IsNull());
    };
    // A machine without states has no default to look up, so its m_DefaultState may hold anything.
    if (machine.m_StateConstantCount != 0)
        Require(!machine.m_StateConstantArray[machine.m_DefaultState].IsNull());
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant& state = *machine.m_StateConstantArray[i].Get();
        for (uint32_t t = 0; t < state.m_TransitionConstantCount; ++t)
            destination(state.m_TransitionConstantArray[t].Get()->m_DestinationState);
        // Both per-state arrays read here are indexed by motion set, and their length comes from
        // the machine's count, not from the state.
        for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
        {
            const int32_t tree = state.m_BlendTreeConstantIndexArray[m];
            // -1 means the state has no blend tree for this motion set; any other negative value
            // would turn into a huge index in the cast below.
            if (tree != -1)
                FollowBlendTree(*state.m_BlendTreeConstantArray[uint32_t(tree)].Get());
            const LeafInfoConstant& leaves = state.m_LeafInfoArray[m];
            // The sum is taken in 64 bits because a 32-bit one could wrap: offset 4294967295 with
            // count 2 would give 1 and pass for any clip count of 1 or more.
            Require(uint64_t(leaves.m_IndexOffset) + leaves.m_Count <= clipCount);
        }
    }
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[s].Get();
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount; ++t)
            destination(selector.m_TransitionConstantArray[t].Get()->m_Destination);
    }
}

// Dereferences its pointers without null tests, so it may run only on a controller that
// CheckControllerConstant has passed.
void Follow(const ControllerConstant& controller, uint32_t clipCount)
{
    const ValueArrayConstant& values = *controller.m_Values.Get();
    const ValueArray& defaults = *controller.m_DefaultValues.Get();
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const ValueConstant& value = values.m_ValueArray[i];
        // A value's index counts within its own type, so it is compared with the number of
        // defaults of that type, not with the total. Values of kLastType are exempt.
        Require(value.m_Type == kLastType || value.m_Index < defaults.CountOfType(value.m_Type));
    }
    for (uint32_t i = 0; i < controller.m_LayerCount; ++i)
    {
        const LayerConstant& layer = *controller.m_LayerArray[i].Get();
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        const StateMachineConstant& machine =
            *controller.m_StateMachineArray[layer.m_StateMachineIndex].Get();
        Require(layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount);
    }
    // Goes over the machines themselves rather than through the layers, so a machine that no layer
    // names is followed too.
    for (uint32_t i = 0; i < controller.m_StateMachineCount; ++i)
        FollowStateMachine(*controller.m_StateMachineArray[i].Get(), clipCount);
}

// A null result from the check means the constant passed. A missing or refused controller is an
// accepted outcome and is simply not followed.
void CheckAndFollow(const ControllerBlob& blob, uint32_t clipCount)
{
    if (blob.m_Controller != nullptr &&
        CheckControllerConstant(*blob.m_Controller, clipCount) == nullptr)
        Follow(*blob.m_Controller, clipCount);
}

// Lays out the input as LLVMFuzzerTestOneInput takes it apart: clip count, tree length with the
// low byte first, tree, data. A tree of 0x1234 bytes is stored as 0x34, 0x12; two bytes hold
// lengths up to 65535.
FuzzSeed ControllerSeed(const std::string& name, uint8_t clipCount, const TypeTree& tree,
                        const Bytes& data)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    tree.WriteStored(stored, kTreeVersion, false);
    return FuzzSeed{name, FuzzJoin({clipCount, uint8_t(stored.size()), uint8_t(stored.size() >> 8)},
                                   stored, data)};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The subtractions of 3 below are unsigned and rely on this test.
    if (size < 3)
        return 0;
    // The static's initializer runs once per process, so the renames are registered a single time
    // and before the first read.
    static const bool s_Started =
        (SetConsolePrintCallback(&Quiet), RegisterControllerConstantRenames(),
         RegisterStateConstantRenames(), true);
    (void)s_Started;
    const uint32_t clipCount = data[0];
    // A length beyond the input is cut to what follows the header: 10 bytes claiming a tree of 500
    // give a tree of 7 and an empty object.
    const size_t treeLength = std::min<size_t>(data[1] | (size_t(data[2]) << 8), size - 3);
    const uint8_t* objectData = data + 3 + treeLength;
    const size_t objectSize = size - 3 - treeLength;

    // Both readers get the same bytes, each with its own blocks, allocator and blob, so nothing
    // from the native read carries over into the swapped one.
    for (int reader = 0; reader < 2; ++reader)
    {
        FuzzBlocks blocks(objectData, objectSize);
        memory::ChainedAllocator allocator(4096);
        ControllerBlob blob;
        if (reader == 0)
            ReadBlob<BinaryReadTransfer>(blocks.GetCache(), objectSize, blob, allocator);
        else
            ReadBlob<SwappedBinaryReadTransfer>(blocks.GetCache(), objectSize, blob, allocator);
        CheckAndFollow(blob, clipCount);
    }

    const uint8_t* read = data + 3;
    TypeTree tree;
    // The tree's reading is bounded by its own length, not by the end of the input. A tree that
    // cannot be read skips only this third reader.
    if (tree.ReadStored(read, data + 3 + treeLength, kTreeVersion, false))
    {
        FuzzBlocks blocks(objectData, objectSize);
        memory::ChainedAllocator allocator(4096);
        ControllerBlob blob;
        ReadMatchedBlob(tree, blocks.GetCache(), objectSize, blob, allocator);
        CheckAndFollow(blob, clipCount);
    }
    return 0;
}

// The screen controller as written, in the other byte order, cut, with an
// older stored version of its states and nodes, and with damaged indices.
FuzzSeeds MakeFuzzSeeds()
{
    memory::ChainedAllocator allocator(4096);
    ControllerBlob blob;
    blob.m_Controller = BuildScreenController(allocator);
    const Bytes written = WriteBlob(blob, allocator);
    TypeTree tree;
    GenerateTree<ControllerBlob>(tree);

    FuzzSeeds seeds;
    seeds.push_back(ControllerSeed("screen", kScreenClipCount, tree, written));
    // Only the data is swapped; the tree is stored as in the first seed.
    seeds.push_back(
        ControllerSeed("screen-swapped", kScreenClipCount, tree, SwapByTypeTree(tree, written)));
    seeds.push_back(ControllerSeed("screen-cut", kScreenClipCount, tree,
                                   Bytes(written.begin(), written.begin() + written.size() / 2)));
    TypeTree old;
    GenerateTree<ControllerBlob>(old);
    // Only the version numbers in the tree change. The data stays as written, so the tree
    // describes the current bytes as an older version.
    for (int i = 0; i < old.GetNodeCount(); ++i)
    {
        const std::string type = old.GetTypeName(i);
        if (type == "StateConstant" || type == "BlendTreeNodeConstant")
            old.GetNode(i).version = 1;
    }
    seeds.push_back(ControllerSeed("screen-version1", kScreenClipCount, old, written));

    // This changes the shared controller in place, so seeds that need it intact must be written
    // earlier. The last seed is unaffected because it reuses the bytes already in written.
    blob.m_Controller->m_StateMachineArray[0].Get()->m_DefaultState = 9;
    seeds.push_back(
        ControllerSeed("bad-default-state", kScreenClipCount, tree, WriteBlob(blob, allocator)));
    seeds.push_back(ControllerSeed("too-few-clips", 2, tree, written));
    return seeds;
}
