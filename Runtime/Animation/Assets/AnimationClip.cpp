/*
 * Holds an animation clip's keyed curves and its built muscle clip, answers questions of speed,
 * length and range from them, and moves both through serialization. Speed, duration and looping
 * come from the muscle clip alone and fall back to zero or false without one, while the range is
 * scanned from the curves and events and cached. Loading fills the curves, upgrades older data
 * when reading by type tree, and then OnAfterLoad tells the linked users and the legacy callback
 * and drops the cached range. Users and legacy states are linked lists owned by the clip, and both
 * are emptied before it is destroyed.
 */
#include "Runtime/Animation/Assets/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Evaluation/MuscleCurveTable.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/Mesh/MeshCompression.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

TAVIX_IMPLEMENT_CLASS(Motion);
TAVIX_IMPLEMENT_CLASS(AnimationClip);
TAVIX_IMPLEMENT_TRANSFER(AnimationClip);

namespace
{
// An inverted range: the first min and max taken against it replace both ends. It doubles as the
// cache's marker, as no range with a key in it can equal it.
const std::pair<float, float> kRangeNotComputed(std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity());

// Value-table ids of the first component of a transform's position,
// rotation and scale.
constexpr uint32_t kPositionXName = 92;
constexpr uint32_t kQuaternionXName = 95;
constexpr uint32_t kScaleXName = 99;
}  // namespace

// Motion

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_UserList(this, kMemDynamicArray)
{
}

// Raises the linear speed by the square of half the angular speed. A speed of 2 with an angular
// speed of 1 gives 2 * (1 + 0.5 * 0.5) = 2.5. A motion that only turns gives 0, since the turn is
// a factor and not a term.
float Motion::GetApparentSpeed()
{
    const Vector3f speed = GetAverageSpeed();
    const float s = std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z);
    const float a = GetAverageAngularSpeed() * 0.5f;
    return float(double(s) * (1.0 + double(a) * double(a)));
}

// A linked user is sent kOnDidModifyMotion when a clip is loaded, gets a different name or is
// about to be destroyed.
void Motion::AddUser(UserList& user)
{
    UserList::LinkLists(user, m_UserList);
}

void Motion::CleanupBeforeDestroy()
{
    m_UserList.Clear();
    Super::CleanupBeforeDestroy();
}

// AnimationClip

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Motion(label, mode), m_CachedRange(0.0f, 0.0f)
{
    // The list is circular with m_States as its sentinel: an empty list points to itself, so
    // AddState needs no null checks.
    m_States.previous = m_States.next = &m_States;
}

AnimationClip::~AnimationClip()
{
    // The muscle clip is read through m_ClipAllocator, so the pointer and its size are cleared
    // before that memory is released.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
}

void AnimationClip::InitializeClass()
{
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    // Whether a clip is human is told by the muscle curve table.
    movira::BuildMuscleCurveTable();
}

void AnimationClip::CleanupClass()
{
    movira::ClearMuscleCurveTable();
}

// Callbacks into the legacy animation code. An entry may be null, so both callers here test it
// first.
constinit CallTable<AnimationClipLegacyCalls> g_AnimationClipLegacyCalls{
    "AnimationClipLegacyCalls"};

// Appends before the sentinel, which keeps the states in the order they were added. The link's old
// neighbours are overwritten, so it must not be in a list already.
void AnimationClip::AddState(StateLink& link)
{
    link.previous = m_States.previous;
    link.next = &m_States;
    m_States.previous->next = &link;
    m_States.previous = &link;
}

float AnimationClip::GetDuration()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0, 0, 0);
    const movira::math::float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

bool AnimationClip::IsLooping()
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

// Judged by the float curves alone: a clip that has a muscle clip but no Animator float curves
// answers false. The attribute's CRC32 is looked up in the table that InitializeClass builds, and
// an index below kGoalCurves does not make a clip human.
bool AnimationClip::IsHumanMotion()
{
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != ClassID(Animator))
            continue;
        const uint32_t id =
            CRC32Done(CRC32Feed(CRC32Begin(), curve.attribute.data(), curve.attribute.size()));
        if (movira::FindMuscleCurveById(id) >= int32_t(movira::kGoalCurves))
            return true;
    }
    return false;
}

dynamic_array<int32_t> AnimationClip::GetAnimationClips()
{
    dynamic_array<int32_t> clips(kMemDynamicArray);
    clips.push_back(GetInstanceID());
    return clips;
}

movira::ClipMuscleConstant* AnimationClip::GetMuscleClip() const
{
    // A muscle clip with a stored size of zero counts as none, even if the pointer is set.
    return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

// Spans the first to the last time over every curve and event. Only the two ends of each list are
// looked at, so keys and events must be in time order.
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    float start = kRangeNotComputed.first;
    float stop = kRangeNotComputed.second;
    auto take = [&](float first, float last)
    {
        start = std::min(start, first);
        stop = std::max(stop, last);
    };
    // Generic because the curve lists hold different record types. A curve without keys is passed
    // over, as it has no first key to read.
    auto takeCurves = [&](auto& curves)
    {
        for (auto& record : curves)
            if (record.curve.GetKeyCount() != 0)
                take(record.curve.GetKey(0).time,
                     record.curve.GetKey(record.curve.GetKeyCount() - 1).time);
    };
    takeCurves(m_RotationCurves);
    takeCurves(m_PositionCurves);
    takeCurves(m_ScaleCurves);
    takeCurves(m_FloatCurves);
    // An object reference holds for one sample after its last key: at 50 samples a second, a last
    // key at 2.0 ends the range at 2.02.
    for (const PPtrCurve& record : m_PPtrCurves)
        if (!record.curve.empty())
            take(record.curve.front().time, record.curve.back().time + 1.0f / m_SampleRate);
    if (!m_Events.empty())
        take(m_Events.front().time, m_Events.back().time);
    // Nothing was taken, so a clip without keys or events gets 0 to 1. This also keeps the marker
    // out of the cache, which would otherwise force a new scan on each call.
    if (start == kRangeNotComputed.first && stop == kRangeNotComputed.second)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

// The muscle clip's length is stop minus start, but the fallback is measured from time zero: keys
// from 0.5 to 2 give 2, not 1.5.
float AnimationClip::GetLength()
{
    if (!IsLegacy() && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& compressed)
{
    compressed.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        // Only the first key is tested, being the earliest, with a small tolerance for rounding.
        // The warning appears once per clip however many curves are affected, and the curves are
        // compressed all the same.
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        if (!reported && curve.GetKeyCount() != 0 && curve.GetKey(0).time < -0.00001f)
        {
            LogMessage(FormatString("Animation Clip %s contains negative time keys. This may "
                                    "cause your animation to look wrong, as negative time keys "
                                    "are not supported in compressed animation clips!",
                                    GetName())
                           .c_str(),
                       0, "", __LINE__, kModeLog, GetInstanceID(), 0, 0);
            reported = true;
        }
        compressed[i].CompressQuaternionCurve(m_RotationCurves[i].path, curve);
    }
}

void AnimationClip::DecompressRotationCurves(
    const std::vector<CompressedAnimationCurve>& compressed)
{
    // Replaces whatever curves the clip had, so an empty input leaves it with none. A curve that
    // fails is reported and keeps its slot, and the rest are still unpacked.
    m_RotationCurves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        QuaternionCurve& target = m_RotationCurves[i];
        if (!compressed[i].DecompressQuaternionCurve(target.path, target.curve))
            ErrorStringObject(FormatString("Animation Clip %s has a compressed rotation curve "
                                           "whose data does not hold its keys",
                                           GetName())
                                  .c_str(),
                              GetInstanceID());
    }
}

void AnimationClip::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    m_UserList.SendMessage(kOnDidModifyMotion);
    // Loading may have replaced the curves, so the next GetRange scans them again.
    m_CachedRange = kRangeNotComputed;
    if (auto didModifyClip = g_AnimationClipLegacyCalls->didModifyClip)
        didModifyClip(this, m_States);
}

void AnimationClip::SetName(const char* name)
{
    // The old name is kept before the base class changes it, so that setting the same name again
    // sends no message.
    const EngineString previous = GetName();
    Super::SetName(name);
    if (previous != GetName())
        m_UserList.SendMessage(kOnDidModifyMotion);
}

void AnimationClip::CleanupBeforeDestroy()
{
    // A null clip tells the legacy side that the states are losing theirs.
    if (auto didModifyClip = g_AnimationClipLegacyCalls->didModifyClip)
        didModifyClip(nullptr, m_States);
    // Whatever the callback left is unlinked here.
    for (StateLink* link = m_States.next; link != &m_States;)
    {
        // The next link is read before this one is cleared, or the walk would end here.
        StateLink* next = link->next;
        link->previous = link->next = nullptr;
        link = next;
    }
    m_States.previous = m_States.next = &m_States;
    // Must come before the base class call, where Motion clears the user list and nobody would be
    // left to hear it.
    m_UserList.SendMessage(kOnDidModifyMotion);
    Super::CleanupBeforeDestroy();
}

// Rebuilds bindings from the flat value table, in which a transform property takes one entry per
// component. A table with a position, a rotation, a scale and one float has 3 + 4 + 3 + 1 = 11
// entries; the loop stops at 0, 3, 7 and 10 and adds four bindings. It appends without looking for
// duplicates, so ConvertOldData calls it only when there are no bindings.
void AnimationClip::AppendBindingsFromValueTable()
{
    if (m_MuscleClip == nullptr || m_MuscleClip->m_Clip.IsNull())
        return;
    const movira::ValueArrayConstant* table = m_MuscleClip->m_Clip.Get()->m_Binding.Get();
    if (table == nullptr || table->m_Count == 0 || table->m_ValueArray.IsNull())
        return;
    const uint32_t positionX = movira::GetNamedValueId(kPositionXName);
    const uint32_t quaternionX = movira::GetNamedValueId(kQuaternionXName);
    const uint32_t scaleX = movira::GetNamedValueId(kScaleXName);
    dynamic_array<GenericBinding>& bindings = m_ClipBindingConstant.genericBindings;
    for (uint32_t i = 0; i < table->m_Count;)
    {
        const movira::ValueConstant& value = table->m_ValueArray[i];
        GenericBinding binding;
        uint32_t step = 1;
        if (value.m_TypeID == positionX || value.m_TypeID == quaternionX ||
            value.m_TypeID == scaleX)
        {
            binding.path = value.m_ID;
            binding.classID = ClassID(Transform);
            binding.attribute = value.m_TypeID == positionX     ? 1
                                : value.m_TypeID == quaternionX ? 2
                                                                : 3;
            // Skips the property's other components, which must directly follow its x: four for a
            // quaternion, three otherwise.
            step = value.m_TypeID == quaternionX ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = ClassID(Animator);
        }
        bindings.push_back(binding);
        i += step;
    }
}

template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    // With this option a compressed clip's rotation curves are left out altogether: the plain
    // field goes through empty and the packed field is not transferred.
    const bool packedLeftOut =
        m_Compressed && (transfer.GetOptions() & kSkipCompressedRotationCurves) != 0;
    std::vector<CompressedAnimationCurve> packed;
    QuaternionCurves scratch;
    // A compressed clip still transfers the plain field, through an empty scratch list, so the
    // field keeps its place in the data and m_RotationCurves stays untouched.
    transfer.Transfer(m_Compressed ? scratch : m_RotationCurves, "m_RotationCurves", kFieldHidden);
    if (packedLeftOut)
        return;
    // Generating a type tree needs only the layout, so the costly packing is kept for real writes.
    if constexpr (!TransferFunction::IsReading())
        if (m_Compressed && !TransferFunction::IsGeneratingTypeTree())
            CompressRotationCurves(packed);
    transfer.Transfer(packed, "m_CompressedRotationCurves", kFieldHidden);
    if constexpr (TransferFunction::IsReading())
    {
        // Data read by type tree may lack the packed field. Unpacking the empty list would then
        // resize m_RotationCurves to zero.
        bool stored = true;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            stored = transfer.DidReadLastField();
        if (m_Compressed && stored)
            DecompressRotationCurves(packed);
    }
}

template <class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapping())
        return;  // no object references
    else
    {
        // The allocator has to be handed over before the blob is transferred, as the transfer
        // takes it from the user data.
        transfer.SetUserData(&m_ClipAllocator);
        TransferBlobRoot(transfer, m_MuscleClip, "m_MuscleClip", m_MuscleClipSize,
                         "m_MuscleClipSize");
    }
}

// Runs after the curves, the muscle clip and the bindings have been read, since it examines or
// rewrites all that it needs of them. The version steps are independent: data of version 4 goes
// through both.
template <class TransferFunction>
void AnimationClip::ConvertOldData(TransferFunction& transfer)
{
    // Human clips keep their Motion names. In others only exact matches on Animator curves change,
    // so "MotionT.x" becomes "RootT.x" and the same name on another class stays.
    if (transfer.IsStoredVersionAtMost(4) && !IsHumanMotion())
    {
        static const char* const kRenames[][2] = {
            {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"},
            {"MotionQ.x", "RootQ.x"}, {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"},
            {"MotionQ.w", "RootQ.w"}};
        for (FloatCurve& curve : m_FloatCurves)
            if (curve.classID == ClassID(Animator))
                for (const auto& rename : kRenames)
                    if (curve.attribute == rename[0])
                    {
                        curve.attribute = rename[1];
                        break;
                    }
    }
    if (transfer.IsStoredVersionAtMost(5))
    {
        // Replaces the m_Legacy read earlier in Transfer. Data without the field counts as type 1,
        // and so as legacy.
        int32_t animationType = 1;
        transfer.Transfer(animationType, "m_AnimationType");
        if (!transfer.DidReadLastField())
            animationType = 1;
        m_Legacy = animationType == 1;
    }
    // Bindings stored with the clip are kept; only a clip without any takes
    // them from the value table.
    if (m_ClipBindingConstant.genericBindings.empty())
        AppendBindingsFromValueTable();
}

// The order of the calls is the order of the stored fields, so moving one changes the format.
// m_Compressed must come before the rotation curves, which choose their form by it.
template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kFieldReadOnly);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kFieldReadOnly);
    // Pads after the three flags, so the curves that follow start on an aligned offset.
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kFieldHidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kFieldHidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kFieldHidden);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kFieldHidden);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    // Only type tree reads can meet older layouts here, so the other transfers skip the conversion
    // at compile time.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        ConvertOldData(transfer);
    transfer.Transfer(m_Events, "m_Events", kFieldHidden);
}
