// What scripts steer an animator by: parameters, layer weights, jumps to
// states, and the state and clip records they read back; and the frame
// recorder's jumps.

#include <cmath>
#include <cstring>
#include <limits>

#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Controller/AvatarMemoryImage.h"
#include "Runtime/Animation/Controller/LayerEvaluation.h"
#include "Runtime/Animation/Controller/StateMachine.h"

using namespace movira;

// A null name answers 0, the id that GotoState, given layer -1, sends to layer 0 with no search
// for the state.
uint32_t AnimatorStringToHash(const char* name)
{
    if (name == nullptr)
        return 0;
    return CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
}

namespace
{
// The controller memory as the last evaluation left it, before the recorder
// copies or replaces it.
void SettleHeldValues(AvatarMemory* memory, const AvatarWorkspace* workspace,
                      const AvatarOutput* output)
{
    // The chain is tested from the outside in, since each pointer is reached through the one
    // before it. An animator with any of them missing is left as it is.
    if (memory == nullptr || memory->m_ControllerMemory.IsNull() || workspace == nullptr ||
        workspace->m_ControllerWorkspace == nullptr || output == nullptr ||
        output->m_DynamicValues == nullptr)
        return;
    SettleHeldLayerValues(*memory->m_ControllerMemory.Get(), *workspace->m_ControllerWorkspace,
                          *output->m_DynamicValues);
}

// The parameter's entry, or the status that refuses it.
template <class Accepts>
AnimatorSetStatus FindParameter(const Animator& animator, uint32_t id, Accepts&& accepts,
                                const ValueConstant*& out)
{
    // The order of the refusals matters: playback is reported before anything else, and the
    // initialized test must come before the controller constant and the binding set are read.
    if (animator.IsPlayingBack())
        return kSetPlayingBack;
    if (!animator.IsInitialized())
        return kSetNotInitialized;
    const ValueArrayConstant* values = animator.GetControllerConstant()->m_Values.Get();
    // The index is the parameter's place in the controller's value list. The slot in the typed
    // array is a different number, the entry's m_Index, which the setters use.
    const int32_t index = FindValueIndex(values, id);
    if (index < 0)
        return kSetParameterMissing;
    const ClipSet& set = *animator.GetClipBindingSet()->m_AnimationSet;
    // A map entry other than -1 means that a clip curve writes this value, so a script's value is
    // refused. An index at or past m_ValueCount has no map entry and counts as not driven.
    if (uint32_t(index) < set.m_ValueCount && set.m_ValueMap[index] != -1)
        return kSetDrivenByCurve;
    // The entry is handed out before its type is tested, so it is also filled on kSetTypeMismatch.
    // Callers write through it only on kSetDone.
    out = &values->m_ValueArray[index];
    return accepts(out->m_Type) ? kSetDone : kSetTypeMismatch;
}

// Follows the pointers without a test, so it may run only once FindParameter has answered
// kSetDone, which implies an initialized animator.
ValueArray& ParameterValues(const Animator& animator)
{
    return *animator.GetAvatarMemory()->m_ControllerMemory.Get()->m_Values.Get();
}

// Goes from the layer to its state machine's memory. Two layers with the same machine index get
// the same memory, so a change made through one shows through the other. Neither index is tested
// here; callers validate the layer first.
StateMachineMemory& MachineMemoryOf(const Animator& animator, int32_t layer)
{
    const LayerConstant& constant = *animator.GetControllerConstant()->m_LayerArray[layer].Get();
    ControllerMemory& memory = *animator.GetAvatarMemory()->m_ControllerMemory.Get();
    return *memory.m_StateMachineMemory[constant.m_StateMachineIndex].Get();
}

const StateMachineConstant& MachineOf(const Animator& animator, int32_t layer)
{
    const ControllerConstant& controller = *animator.GetControllerConstant();
    const uint32_t machine = controller.m_LayerArray[layer].Get()->m_StateMachineIndex;
    return *controller.m_StateMachineArray[machine].Get();
}

// A state can be named by its full path, its path or its bare name. A bare name can fit states in
// several layers, and FindLayerOfState then settles for the lowest layer.
bool StateHasID(const StateConstant& state, uint32_t id)
{
    return state.m_FullPathID == id || state.m_PathID == id || state.m_NameID == id;
}

// The first layer, synchronised layers skipped, whose state machine has the state; -1.
int32_t FindLayerOfState(const ControllerConstant& controller, uint32_t id)
{
    for (uint32_t layer = 0; layer < controller.m_LayerCount; ++layer)
    {
        const LayerConstant& constant = *controller.m_LayerArray[layer].Get();
        // A nonzero motion set index marks a synchronised layer, which GotoState refuses as a
        // target, so it must not be the search's answer. The second test keeps the machine array
        // from being read past its end.
        if (constant.m_StateMachineMotionSetIndex != 0 ||
            constant.m_StateMachineIndex >= controller.m_StateMachineCount)
            continue;
        if (FindStateIndex(*controller.m_StateMachineArray[constant.m_StateMachineIndex].Get(),
                           id) >= 0)
            return int32_t(layer);
    }
    return -1;
}
}  // namespace

AnimatorSetStatus Animator::SetFloat(uint32_t id, float value)
{
    const ValueConstant* entry = nullptr;
    // The lambda decides which types this setter takes. A float parameter set through SetInteger,
    // or the reverse, answers kSetTypeMismatch and changes nothing, as no conversion is made.
    const AnimatorSetStatus status = FindParameter(
        *this, id, [](uint32_t type) { return type == kFloatType; }, entry);
    if (status == kSetDone)
        ParameterValues(*this).m_FloatValues[entry->m_Index] = value;
    return status;
}

AnimatorSetStatus Animator::SetInteger(uint32_t id, int32_t value)
{
    const ValueConstant* entry = nullptr;
    const AnimatorSetStatus status = FindParameter(
        *this, id, [](uint32_t type) { return type == kIntType; }, entry);
    if (status == kSetDone)
        ParameterValues(*this).m_IntValues[entry->m_Index] = value;
    return status;
}

AnimatorSetStatus Animator::SetBool(uint32_t id, bool value)
{
    const ValueConstant* entry = nullptr;
    // Triggers live in the same bool array as bool parameters, so this one setter raises and
    // lowers both.
    const AnimatorSetStatus status = FindParameter(
        *this, id, [](uint32_t type) { return type == kBoolType || type == kTriggerType; }, entry);
    if (status == kSetDone)
        ParameterValues(*this).m_BoolValues[entry->m_Index] = value;
    return status;
}

bool Animator::ValidateLayer(int32_t layer) const
{
    // An animator that is not initialized is refused silently. The error is logged only for an
    // index outside the controller's range: with 3 layers, 0 to 2 pass while -1 and 3 are
    // reported.
    if (!IsInitialized())
        return false;
    if (layer >= 0 && layer < int32_t(m_ControllerConstant->m_LayerCount))
        return true;
    ErrorString("Invalid Layer Index");
    return false;
}

int32_t Animator::GetLayerCount() const
{
    return IsInitialized() ? int32_t(m_ControllerConstant->m_LayerCount) : 0;
}

int32_t Animator::GetLayerIndex(const char* name) const
{
    if (!IsInitialized() || name == nullptr)
        return -1;
    // Only the first 127 characters count here, while AnimatorStringToHash takes the whole string.
    // For a longer name the two hash different text.
    const uint32_t id = CRC32Done(CRC32Feed(CRC32Begin(), name, strnlen(name, 127)));
    for (uint32_t layer = 0; layer < m_ControllerConstant->m_LayerCount; ++layer)
        if (m_ControllerConstant->m_LayerArray[layer].Get()->m_Binding == id)
            return int32_t(layer);
    return -1;
}

float Animator::GetLayerWeight(int32_t layer) const
{
    if (ValidateLayer(layer))
        return m_AvatarMemory->m_ControllerMemory.Get()->m_LayerWeights[layer];
    // The answer when there is no memory to read: the base layer counts as fully weighted and the
    // others as off.
    return layer == 0 ? 1.0f : 0.0f;
}

void Animator::SetLayerWeight(int32_t layer, float weight)
{
    if (ValidateLayer(layer))
        m_AvatarMemory->m_ControllerMemory.Get()->m_LayerWeights[layer] = weight;
}

// Nothing jumps here. The call leaves a request in the avatar input and raises a flag in the
// machine's memory for the evaluation to act on. A second call for the same layer before that
// replaces the first.
void Animator::GotoState(int32_t layer, uint32_t stateID, float normalizedTime,
                         float transitionDuration, float transitionTime)
{
    if (!IsInitialized())
        return;
    const ControllerConstant& controller = *m_ControllerConstant;
    // Layer -1 asks for the layer to be found from the state. A failed search leaves -1 in place,
    // so ValidateLayer below ends the call.
    if (layer == -1)
    {
        if (stateID == 0)
            layer = 0;
        else
        {
            layer = FindLayerOfState(controller, stateID);
            if (layer == -1)
                ErrorString("Animator.GotoState: State could not be found");
        }
    }
    if (!ValidateLayer(layer))
        return;
    const LayerConstant& constant = *controller.m_LayerArray[layer].Get();
    // Both conditions are tested before MachineMemoryOf and MachineOf, which index with the
    // layer's machine number unchecked.
    TAVIX_FAIL_IF(constant.m_StateMachineIndex >= controller.m_StateMachineCount,
                  "Animator.GotoState: Cannot find statemachine");
    TAVIX_FAIL_IF(constant.m_StateMachineMotionSetIndex != 0,
                  "Calling Animator.GotoState on Synchronize layer");
    StateMachineMemory& memory = MachineMemoryOf(*this, layer);
    // Negative infinity stands for "no time given". If the layer is already in the wanted state
    // the call does nothing and the state plays on; otherwise it starts at 0. An explicit 0 skips
    // this test and so requests the state again even when it is current.
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        const StateMachineConstant& machine = MachineOf(*this, layer);
        // The cast turns a negative index into a huge number, so one comparison rejects both ends
        // of the range.
        if (uint32_t(memory.m_CurrentStateIndex) < machine.m_StateConstantCount &&
            StateHasID(*machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get(), stateID))
            return;
        normalizedTime = 0;
    }
    memory.m_ActiveGotoState = true;
    GotoStateRequest& request = m_AvatarInput->m_GotoStateRequests[layer];
    // Reset first, so that no field of an earlier request to this layer survives in the new one.
    request = GotoStateRequest();
    request.m_StateID = stateID;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
}

// which picks the state: 0 the current one, 1 the next one, any other value the exit state. out is
// reset at the start, so a false answer leaves a default record and not the caller's old one.
bool Animator::GetAnimatorStateInfo(int32_t layer, int which, AnimatorStateInfo& out) const
{
    out = AnimatorStateInfo();
    if (!ValidateLayer(layer))
        return false;
    const StateMachineMemory& memory = MachineMemoryOf(*this, layer);
    const StateMachineConstant& machine = MachineOf(*this, layer);
    int32_t index = 0;
    float time = 0;
    float length = 0;
    switch (which)
    {
        case 0:
            index = memory.m_CurrentStateIndex;
            time = memory.m_CurrentStatePreviousTime;
            length = memory.m_CurrentStateDuration;
            break;
        case 1:
            // The next-state fields count only during a transition; outside one they are not
            // reported.
            if (!memory.m_InTransition)
                return false;
            index = memory.m_NextStateIndex;
            time = memory.m_NextStatePreviousTime;
            length = memory.m_NextStateDuration;
            break;
        default:
            index = memory.m_ExitStateIndex;
            // The exit state has no running time of its own here and is reported as played to its
            // end, 1.0.
            time = 1.0f;
            length = memory.m_ExitStateDuration;
            break;
    }
    if (index < 0 || uint32_t(index) >= machine.m_StateConstantCount)
        return false;
    const StateConstant& state = *machine.m_StateConstantArray[index].Get();
    out.m_NameHash = int32_t(state.m_NameID);
    out.m_PathHash = int32_t(state.m_PathID);
    out.m_FullPathHash = int32_t(state.m_FullPathID);
    out.m_NormalizedTime = time;
    out.m_Length = length;
    out.m_TagHash = int32_t(state.m_TagID);
    out.m_Loop = state.m_Loop ? 1 : 0;
    return true;
}

// Tries the current, the next and the exit state in that order, so a state in transition to itself
// is reported with its current time. Unlike StateHasID, this compares the full path id alone.
bool Animator::FindStateInfoForID(int32_t layer, uint32_t stateID, AnimatorStateInfo& out) const
{
    for (int which = 0; which < 3; ++which)
        if (GetAnimatorStateInfo(layer, which, out) && uint32_t(out.m_FullPathHash) == stateID)
            return true;
    out = AnimatorStateInfo();
    return false;
}

bool Animator::GetAnimatorClipInfo(int32_t layer, bool current,
                                   dynamic_array<AnimatorClipInfo>& out)
{
    out.clear();
    if (!ValidateLayer(layer))
        return false;
    const LayerConstant& constant = *m_ControllerConstant->m_LayerArray[layer].Get();
    const StateMachineOutput& output = *m_AvatarWorkspace->m_ControllerWorkspace
                                            ->m_StateMachineOutputs[constant.m_StateMachineIndex];
    const StateMachineMemory& memory = MachineMemoryOf(*this, layer);
    const uint32_t messages = output.m_CurrentState.m_Messages;
    // The unset value is ruled out before the exit bit is tested, because it is a marker and not a
    // set of message bits.
    const bool exited = messages != kStateMessagesUnset && (messages & kStateExit) != 0;
    const uint32_t motionSet = constant.m_StateMachineMotionSetIndex;
    const MotionSetOutput* list = nullptr;
    float scale = 0;
    // Once the current state has exited, both kinds of query read the next state's clips. Without
    // an exit or a transition a query for the next state finds no list, and the call succeeds with
    // an empty result.
    if (current && !exited)
    {
        list = &output.m_CurrentState.m_MotionSetOutputs[motionSet];
        // The two states share the weight. With a blend factor of 0.25, a clip of leaf weight 0.8
        // is reported as 0.6 if it plays in the current state and 0.2 in the next.
        scale = 1.0f - output.m_BlendFactor;
    }
    else if (memory.m_InTransition || exited)
    {
        list = &output.m_NextState.m_MotionSetOutputs[motionSet];
        scale = output.m_BlendFactor;
    }
    if (list == nullptr || output.m_MotionSetCount <= motionSet)
        return true;
    if (m_ClipList.empty())
        BuildClipList();
    const ClipSet& set = *m_ClipBindingSet->m_AnimationSet;
    for (uint32_t i = 0; i < list->m_LeafCount; ++i)
    {
        const uint32_t entry = list->m_ClipIndex[i];
        // A leaf names an entry of the clip set, and that entry names a place in m_ClipList. If
        // either step is out of range the clip is null, and the leaf is still reported, with
        // instance ID 0, so out keeps one record per leaf.
        const int32_t clipIndex = entry < set.m_ClipCount ? set.m_Clips[entry].m_ClipIndex : -1;
        AnimationClip* clip = clipIndex >= 0 && size_t(clipIndex) < m_ClipList.size()
                                  ? m_ClipList[size_t(clipIndex)]
                                  : nullptr;
        out.push_back(AnimatorClipInfo{clip != nullptr ? clip->GetInstanceID() : 0,
                                       list->m_Weight[i] * scale});
    }
    return true;
}

// The frame recorder

void Animator::MakeMemoryContiguous()
{
    // A nonzero size marks memory that is already one block of m_Allocator, so calling this again
    // costs nothing.
    if (m_ContiguousSize != 0 || m_AvatarMemory == nullptr)
        return;
    SettleHeldValues(m_AvatarMemory, m_AvatarWorkspace, m_AvatarOutput);
    size_t size = 0;
    AvatarMemory* copy = CopyAvatarMemory(*m_AvatarMemory, m_Allocator, size);
    // When the copy fails the size stays 0 and the old memory stays bound, which is how
    // JumpToFrameTime recognises the failure.
    if (copy == nullptr)
        return;
    // The bound memory stays in the record blocks until the records go.
    DestroyControllerMemory(m_AvatarMemory->m_ControllerMemory.Get(), m_RecordAllocator);
    m_AvatarMemory = copy;
    m_ContiguousSize = size;
}

// Restores the recorded frame found for the time and keeps the distance still to be played as
// m_PlaybackDelta. Without a frame both playback values go back to 0 and the memory is not
// touched.
void Animator::JumpToFrameTime(float time)
{
    SettleHeldValues(m_AvatarMemory, m_AvatarWorkspace, m_AvatarOutput);
    float frameTime = 0;
    const AvatarMemory* frame = m_AvatarPlayback.FindFrame(time, frameTime);
    if (frame == nullptr)
    {
        m_PlaybackDelta = 0;
        m_PlaybackTime = 0;
        return;
    }
    MakeMemoryContiguous();
    // Set before the restore is tried, so the playback time follows the request even when the
    // memory cannot.
    m_PlaybackTime = time;
    m_PlaybackDelta = 0;
    // Without a heap block of its own (none came) the memory stays as it is.
    if (m_AvatarMemory == nullptr || m_ContiguousSize == 0)
        return;
    size_t size = size_t(m_ContiguousSize);
    // size goes in as the room the present block has and comes back as the size of the result.
    // Pointer and size are taken over together below, since they must describe the same block.
    AvatarMemory* restored = RestoreAvatarMemory(*frame, m_AvatarMemory, size, m_Allocator);
    if (restored == nullptr)
        return;
    m_AvatarMemory = restored;
    m_ContiguousSize = size;
    // The frame rarely falls on the exact time. A request for 1.25 answered by a frame at 1.20
    // leaves 0.05, which SetupAvatarInput spends as the delta of one evaluation.
    m_PlaybackDelta = time - frameTime;
}

void Animator::RecordFrame(float deltaTime)
{
    // With a negative speed SetupAvatarInput walks back through these records, so nothing may be
    // added to them in that direction.
    if (m_RecorderMode == kAnimatorRecorderRecord && m_Speed >= 0 && m_AvatarMemory != nullptr)
    {
        SettleHeldValues(m_AvatarMemory, m_AvatarWorkspace, m_AvatarOutput);
        // The frame is stored with the animator's own time: at speed 2 a step of 0.02 counts as
        // 0.04.
        m_AvatarPlayback.RecordFrame(*m_AvatarMemory, m_Speed * deltaTime);
    }
}
