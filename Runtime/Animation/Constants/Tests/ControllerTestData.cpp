/*
 * Builds the controller record tree that the tests share and turns a serialized stream into its
 * other-endian twin. The builder works top down: it constructs a record in the caller's allocator,
 * sets its counts and pointers together through the small array helpers, then fills the new
 * elements in place. Nothing is freed here, so the result lives as long as that allocator's
 * memory. The byte swapper is separate: it walks a type tree and the stream in step, with one read
 * position shared by the whole recursion.
 */
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"

#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/Serialize/TypeTreeIterator.h"

namespace movira
{
uint32_t NameHash(const char* name)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

namespace
{
// Allocates raw storage and constructs the elements one by one with T(), so plain numbers start at
// zero. No destructor is run later; the memory belongs to the allocator.
template <class T>
T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    T* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// Sets the count and the pointer in one call so that they cannot disagree.
template <class T>
void SetArray(memory::Allocator& allocator, uint32_t& count, OffsetPtr<T>& data, uint32_t n)
{
    count = n;
    data.Set(NewArray<T>(allocator, n));
}

// Pointer array of n new records.
template <class T>
void SetRecords(memory::Allocator& allocator, uint32_t& count, OffsetPtr<OffsetPtr<T>>& data,
                uint32_t n)
{
    SetArray(allocator, count, data, n);
    for (uint32_t i = 0; i < n; ++i)
        data[i].Set(allocator.Construct<T>());
}

// Gives the transition a fresh array of one condition. A second call would replace the first
// condition, not add to it.
void AddTrigger(memory::Allocator& allocator, TransitionConstant& transition, uint32_t trigger)
{
    SetRecords(allocator, transition.m_ConditionConstantCount, transition.m_ConditionConstantArray,
               1);
    ConditionConstant& condition = *transition.m_ConditionConstantArray[0].Get();
    condition.m_ConditionMode = kConditionIf;
    // The trigger is named by its hash, the same value that BuildScreenController stores in the
    // parameter's entry, so both must come from NameHash.
    condition.m_EventID = trigger;
}
}  // namespace

ControllerConstant* BuildScreenController(memory::Allocator& allocator)
{
    const char* const stateNames[4] = {"Hidden", "Showing", "Shown", "Hiding"};
    const uint32_t show = NameHash("Show"), hide = NameHash("Hide");

    ControllerConstant* controller = allocator.Construct<ControllerConstant>();
    ValueArrayConstant* values = allocator.Construct<ValueArrayConstant>();
    SetArray(allocator, values->m_Count, values->m_ValueArray, 2);
    // The last numbers, 0 and 1, run in step with the two entries of m_BoolValues filled below.
    values->m_ValueArray[0] = {show, 0, kTriggerType, 0};
    values->m_ValueArray[1] = {hide, 0, kTriggerType, 1};
    controller->m_Values.Set(values);
    ValueArray* defaults = allocator.Construct<ValueArray>();
    SetArray(allocator, defaults->m_BoolCount, defaults->m_BoolValues, 2);
    // The defaults differ, so exchanged or lost entries change the written stream.
    defaults->m_BoolValues[0] = false;
    defaults->m_BoolValues[1] = true;
    controller->m_DefaultValues.Set(defaults);

    SetRecords(allocator, controller->m_StateMachineCount, controller->m_StateMachineArray, 1);
    StateMachineConstant& machine = *controller->m_StateMachineArray[0].Get();
    machine.m_MotionSetCount = 1;
    SetRecords(allocator, machine.m_StateConstantCount, machine.m_StateConstantArray, 4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        StateConstant& state = *machine.m_StateConstantArray[i].Get();
        state.m_NameID = NameHash(stateNames[i]);
        // Not a real path hash: adding 1 just makes the path IDs differ from the name ID, so a
        // mix-up of the fields shows.
        state.m_PathID = state.m_FullPathID = state.m_NameID + 1;
        state.m_Speed = 1.0f + float(i);
        state.m_Loop = i == 2;
        // Matches the machine's single motion set. The two arrays that follow have no count of
        // their own beside them, which is why they use NewArray and not SetArray; each holds one
        // entry per motion set.
        state.m_MotionSetCount = 1;
        state.m_BlendTreeConstantIndexArray.Set(NewArray<int32_t>(allocator, 1));
        state.m_BlendTreeConstantIndexArray[0] = 0;
        state.m_LeafInfoArray.Set(NewArray<LeafInfoConstant>(allocator, 1));
        LeafInfoConstant& leaves = state.m_LeafInfoArray[0];
        SetArray(allocator, leaves.m_Count, leaves.m_IDArray, 1);
        // The leaf ID equals the clip ID of the tree's node below, and the offset is the state's
        // index: state 2 has ID 102 at offset 2. Offsets 0 to 3 stay below kScreenClipCount.
        leaves.m_IDArray[0] = 100 + i;
        leaves.m_IndexOffset = i;
        SetRecords(allocator, state.m_BlendTreeCount, state.m_BlendTreeConstantArray, 1);
        BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0].Get();
        SetRecords(allocator, tree.m_NodeCount, tree.m_NodeArray, 1);
        BlendTreeNodeConstant& leaf = *tree.m_NodeArray[0].Get();
        leaf.m_ClipID = 100 + i;
        leaf.m_Duration = 1.0f;
        // A leaf blends nothing, yet it gets all three blend records with their default contents,
        // so these pointers are not null.
        leaf.m_Blend1dData.Set(allocator.Construct<Blend1dDataConstant>());
        leaf.m_Blend2dData.Set(allocator.Construct<Blend2dDataConstant>());
        leaf.m_BlendDirectData.Set(allocator.Construct<BlendDirectDataConstant>());

        SetRecords(allocator, state.m_TransitionConstantCount, state.m_TransitionConstantArray, 1);
        TransitionConstant& transition = *state.m_TransitionConstantArray[0].Get();
        // Closes the ring: state 3 gives (3 + 1) % 4 = 0, back to "Hidden".
        transition.m_DestinationState = (i + 1) % 4;
        transition.m_ID = NameHash(stateNames[i]) ^ 0x5A5A5A5Au;
        transition.m_TransitionDuration = 0.25f;
        // Even states wait for a trigger, state 0 for "Show" and state 2 for "Hide". Odd states
        // get no condition and leave at exit time 1.
        if (i % 2 == 0)
        {
            AddTrigger(allocator, transition, i == 0 ? show : hide);
        }
        else
        {
            transition.m_HasExitTime = true;
            transition.m_ExitTime = 1.0f;
            transition.m_InterruptionSource = 3;
        }
    }

    SetRecords(allocator, controller->m_LayerCount, controller->m_LayerArray, 1);
    LayerConstant& layer = *controller->m_LayerArray[0].Get();
    layer.m_Binding = NameHash("Base Layer");
    layer.m_DefaultWeight = 1.0f;
    layer.m_BodyMask = {0xFFFFFFFFu, 0x07FFFFFFu};
    SkeletonMask* mask = allocator.Construct<SkeletonMask>();
    SetArray(allocator, mask->m_Count, mask->m_Data, 2);
    mask->m_Data[0] = {NameHash("Panel"), 1.0f};
    mask->m_Data[1] = {NameHash("Panel/Title"), 0.5f};
    layer.m_SkeletonMask.Set(mask);
    return controller;
}

namespace
{
// Copies the value of one node from in, at position, to out, then moves position past it. An array
// node repeats its element, a node with children visits them in order, and a node without children
// is one plain value. The stream must be the one the tree describes, because counts and sizes are
// taken from the two as they stand.
void SwapNode(TypeTreeIterator node, const Bytes& in, size_t& position, ByteBuilder& out)
{
    const TypeTreeNode& info = node.GetNode();
    if (info.isArray != 0)
    {
        // An array node has two children, the size and then the element. The element's subtree is
        // walked again for each entry; with a count of 0 just the count is copied.
        TypeTreeIterator size = node.FirstChild();
        uint32_t count = 0;
        std::memcpy(&count, in.data() + position, 4);
        position += 4;
        out.U32(count);
        TypeTreeIterator element = size.NextSibling();
        for (uint32_t i = 0; i < count; ++i)
            SwapNode(element, in, position, out);
    }
    else if (TypeTreeIterator child = node.FirstChild())
    {
        for (; child; child = child.NextSibling())
            SwapNode(child, in, position, out);
    }
    else
    {
        // The field is copied into the first bytes of a zeroed 64-bit value, so narrowing it gives
        // the field back on a little-endian host. Sizes other than 1, 2 and 4 are written as 8
        // bytes, so a leaf has to be one of those four widths.
        uint64_t value = 0;
        std::memcpy(&value, in.data() + position, size_t(info.byteSize));
        position += size_t(info.byteSize);
        if (info.byteSize == 1)
            out.U8(uint8_t(value));
        else if (info.byteSize == 2)
            out.U16(uint16_t(value));
        else if (info.byteSize == 4)
            out.U32(uint32_t(value));
        else
            out.I64(int64_t(value));
    }
    // Padding comes after the whole node, arrays and structs included. Position 5 becomes (5 + 3)
    // & ~3 = 8; the output has to be padded alike or the two streams would drift apart.
    if ((info.metaFlags & kFieldAlignAfter) != 0)
    {
        position = (position + 3) & ~size_t(3);
        out.Align();
    }
}
}  // namespace

// Starts at node 0, the root of the tree, and writes through a big-endian builder. Input after the
// root's value is not copied.
Bytes SwapByTypeTree(const TypeTree& tree, const Bytes& bytes)
{
    ByteBuilder out(true);
    size_t position = 0;
    SwapNode(TypeTreeIterator(&tree, 0), bytes, position, out);
    return out.Get();
}
}  // namespace movira
