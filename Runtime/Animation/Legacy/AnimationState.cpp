/*
 * Advances the playback of one clip: its time, wrapping, events and fades. UpdateAnimationState
 * turns the global time into a step, walks the event cursor over the span passed, stores the new
 * wrapped time and finishes with the fade. Setting the time or stopping puts the cursor into its
 * seek state; FireEvents then searches for its place again, and also reads that state as the sign
 * that a handler moved the time. A fade that stops the state saves the wrapped time for one last
 * sample, taken between BeginFinalSample and EndFinalSample.
 */
#include "Runtime/Animation/Legacy/AnimationState.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Runtime/Animation/Events/AnimationEventDelivery.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
bool IsKnownWrapMode(int32_t mode)
{
    return mode == kWrapModeDefault || mode == kWrapModeOnce || mode == kWrapModeLoop ||
           mode == kWrapModePingPong || mode == kWrapModeClampForever;
}

// -1, 0 or 1.
int SignClass(float value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The ping-pong cycle of t: the quotient rounded down, in single precision.
int32_t PingPongCycle(float t, float start, float length)
{
    // The cast drops the fraction towards zero, so a negative quotient is first lowered by almost
    // one: -0.25 becomes about -1.25 and yields cycle -1, not 0.
    float quotient = (t - start) / length;
    if (quotient < 0)
        quotient += -0.99999994f;
    return int32_t(quotient);
}
}  // namespace

float WrapTime(std::pair<float, float> range, int32_t wrapMode, float t)
{
    const float start = range.first, end = range.second;
    // The end itself does not count as inside: Once and ClampForever still return the end for it,
    // while Loop turns it into the start.
    if (start <= t && t < end)
        return t;
    const float length = end - start;
    switch (wrapMode)
    {
        case kWrapModeOnce:
        case kWrapModeClampForever:
            return t < start ? start : end;
        case kWrapModeLoop:
        {
            if (!(length > 0))
                return start;
            // With a range of 1 to 3, t = 6 gives u = 5, less two whole lengths leaves 1, so the
            // result is 2. Rounding down makes times before the start work too: t = 0 also gives
            // 2.
            const float u = t - start;
            return start + (u - length * std::floor(u / length));
        }
        case kWrapModePingPong:
        {
            if (!(length > 0))
                return start;
            const float u = t - start;
            // r is the distance from the far end of the cycle pair. With a range of 0 to 2, t =
            // 3.5 gives r = 1.5 and the result 0.5 on the way back; t = 4.5 also gives 0.5, on the
            // way forward again.
            const float r = std::fabs(u - 2 * length * std::floor(u / (2 * length)) - length);
            return start + (length - r);
        }
        default:
            // The default mode leaves times outside the range as they are.
            return t;
    }
}

AnimationState::AnimationState()
{
    // The clip's ring holds links, so each link needs the way back to its state.
    m_ClipLink.state = this;
}

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    ReleaseCurveTable();
    UnlinkFromClip();
    ReleaseScriptObject();
}

void AnimationState::UnlinkFromClip()
{
    // A null next marks a state that is in no ring, which makes a second call do nothing.
    if (m_ClipLink.next == nullptr)
        return;
    m_ClipLink.previous->next = m_ClipLink.next;
    m_ClipLink.next->previous = m_ClipLink.previous;
    m_ClipLink.previous = m_ClipLink.next = nullptr;
}

void AnimationState::ReleaseScriptObject()
{
    if (m_ScriptObject == 0)
        return;
    if (ScriptingObjectPtr wrapper = ScriptingGCHandleGetTarget(m_ScriptObject))
    {
        // A script may keep the wrapper longer than the state lives, so the native pointer behind
        // the object header is cleared while the handle can still find the wrapper.
        void* none = nullptr;
        std::memcpy(reinterpret_cast<char*>(wrapper) + kScriptingObjectHeaderSize, &none,
                    sizeof none);
    }
    ScriptingGCHandleFree(m_ScriptObject);
    m_ScriptObject = 0;
}

void AnimationState::Init(const char* name, AnimationClip* clip, int32_t wrapMode, bool isClone,
                          double globalTime)
{
    m_Flags &= uint16_t(~(kHasEvents | kIsClone));
    if (isClone)
        m_Flags |= kIsClone;
    m_Clip = clip;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        // A state initialised again leaves its old place first.
        UnlinkFromClip();
        clip->AddState(m_ClipLink);
        m_Name = name;
        if (clip->HasEvents())
            m_Flags |= kHasEvents;
    }
    m_BlendMode = kAnimationBlendModeBlend;
    m_Weight = 0;
    m_AutoFadeLength = 0;
    m_WrappedTime = 0;
    m_EventCursor = -1;
    m_Time = 0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1;
    m_SyncedSpeed = 1;
    // Drops the enabled, fade and destroy flags. Ownership of the curve table must survive, or
    // ReleaseCurveTable would no longer free it.
    m_Flags =
        uint16_t((m_Flags & (kOwnsCurveTable | kHasEvents | kIsClone | 0xF800)) | kEventCursorSeek);
    // Comes after the range and the speed are set, since the stop time is derived from both.
    SetWrapMode(wrapMode);
    m_Time = 0;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, 0);
    SetEventCursorState(kEventCursorSeek);
    m_DirtyMask = kRebindDirty | kSortDirty;
}

void AnimationState::SetEnabled(bool enable)
{
    // Without this, a state disabled for ten seconds would jump ahead by those ten seconds on its
    // next update. A state that is already enabled keeps its last time, so no step is lost.
    if (enable && !GetEnabled())
        m_LastGlobalTime = GetTimeManager().GetCurTime();
    if (enable)
        m_Flags |= kEnabled;
    else
        m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::SetTime(double time)
{
    // The unwrapped time is kept as given: in a loop over 0 to 2, setting 5 stores 5 and samples
    // at 1.
    m_Time = time;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, float(time));
    SetEventCursorState(kEventCursorSeek);
}

void AnimationState::SetWrapMode(int32_t wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(m_Range, wrapMode, float(m_Time));
    // Default and Once stop at the end of the range they are heading for; the other modes get an
    // infinite stop time in the direction of play.
    if (wrapMode == kWrapModeDefault || wrapMode == kWrapModeOnce)
        m_StopTime = m_Speed < 0 ? m_Range.first : m_Range.second;
    else
        m_StopTime = m_Speed >= 0 ? std::numeric_limits<float>::infinity()
                                  : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    // Cancels a running fade, and clearing the automatic fade-out mark lets that fade-out start
    // again.
    m_Flags &= uint16_t(~(kFading | kStopWhenFaded | kAutoFadeOutStarted));
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    const float delta = target - m_Weight;
    // Weight per second: from 0.25 to 1 over 0.5 seconds gives 1.5. A length of 0.001 or less gets
    // a very high speed in place of a division by almost nothing.
    const float speed = length > 0.001f ? delta / length : delta * 100000.0f;
    // A fade already heading for the same target keeps its speed if it is the faster one. Halfway
    // through a one-second fade from 0 to 1, asking again would give 0.5 per second; the old 1
    // stays, so repeated requests do not stretch the fade.
    const bool keep = (m_Flags & kFading) != 0 && std::fabs(m_FadeTarget - target) <= 0.0001f &&
                      std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keep)
        m_FadeSpeed = speed;
    // A weight already at its target would give speed 0 and a fade that never completes, nor stops
    // the state. The high speed makes the next step pass the target and finish.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    m_Flags &= uint16_t(~(kFading | kStopWhenFaded | kAutoFadeOutStarted));
    m_Flags |= kFading;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

void AnimationState::Stop()
{
    // Tested before the enabled flag is cleared, so only a running state can ask to be destroyed
    // here.
    if ((m_Flags & kEnabled) != 0 && (m_Flags & kDestroyWhenStopped) != 0)
        m_Flags |= kDestroyRequested;
    m_Flags &= uint16_t(~kEnabled);
    m_Time = 0;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, 0);
    m_Flags &= uint16_t(~(kFading | kStopWhenFaded));
    SetEventCursorState(kEventCursorSeek);
}

bool AnimationState::StepFade(bool snap, float deltaTime)
{
    m_Weight += m_FadeSpeed * deltaTime;
    // The fade ends when the weight passes the target, judged in the direction of the speed;
    // landing exactly on it waits for another step. The overshoot is then cut back to the target.
    const bool complete = snap || (m_FadeSpeed > 0 && m_Weight > m_FadeTarget) ||
                          (m_FadeSpeed <= 0 && m_Weight < m_FadeTarget);
    if (!complete)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags &= uint16_t(~(kFading | kAutoFadeOutStarted));
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    // Saved first, because Stop resets the wrapped time.
    m_WrappedTimeAtStop = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool stopped = false;
    if ((m_Flags & kAutoFadeOutStarted) == 0 &&
        (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        // x is how far the state has run past the point where its fade-out begins. With stop time
        // 2, fade length 0.5 and positive speed, time 1.6 gives x = 0.1.
        const float x = m_Speed >= 0 ? float(m_Time - (double(m_StopTime) - m_AutoFadeLength))
                                     : float((double(m_StopTime) + m_AutoFadeLength) - m_Time);
        if (x > 0)
        {
            FadeTo(0, m_AutoFadeLength, true);
            m_Flags |= kAutoFadeOutStarted;
            // A fade length of 0 snaps to weight 0 and stops the state at once. That also clears
            // kFading, so the step below is skipped and the result stays true.
            stopped = StepFade(m_AutoFadeLength == 0, x);
        }
    }
    if ((m_Flags & kFading) != 0)
        stopped = StepFade(false, deltaTime);
    return stopped;
}

void AnimationState::BeginFinalSample()
{
    // The swap parks the reset time in the other field, and the swap in EndFinalSample brings it
    // back. The two calls must therefore be paired, with no change of time in between.
    std::swap(m_WrappedTime, m_WrappedTimeAtStop);
    m_SavedWeight = m_Weight;
    std::memcpy(&m_Weight, &kFinalSampleWeightBits, sizeof m_Weight);
    m_Flags |= kEnabled;
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_WrappedTimeAtStop);
    m_Weight = m_SavedWeight;
    m_Flags &= uint16_t(~kEnabled);
}

void AnimationState::AllocateCurveTable(int count)
{
    ReleaseCurveTable();
    // At least one slot is allocated, so the table exists even without bound curves. Zeroed slots
    // mean that the clip has no curve for that value.
    m_CurveTable = static_cast<void**>(
        TAVIX_MALLOC(kMemAnimation, sizeof(void*) * size_t(count > 0 ? count : 1)));
    std::memset(m_CurveTable, 0, sizeof(void*) * size_t(count > 0 ? count : 1));
    m_Flags |= kOwnsCurveTable;
}

void AnimationState::ShareCurveTable(const AnimationState& other)
{
    ReleaseCurveTable();
    m_CurveTable = other.m_CurveTable;
    // The table is only borrowed: releasing it here just forgets the pointer, and the other state
    // must keep its table for as long as this one uses it.
    m_Flags &= uint16_t(~kOwnsCurveTable);
}

void AnimationState::ReleaseCurveTable()
{
    if ((m_Flags & kOwnsCurveTable) != 0 && m_CurveTable != nullptr)
        TAVIX_FREE(kMemAnimation, m_CurveTable);
    m_CurveTable = nullptr;
}

void AnimationState::DidModifyClip(AnimationClip* clip)
{
    if (clip != nullptr && m_Clip != nullptr)
    {
        // The argument only tells whether the clip loaded or went away; the range is read from the
        // state's own clip.
        m_Range = m_Clip->GetRange();
        if (m_Clip->HasEvents())
            m_Flags |= kHasEvents;
        else
            m_Flags &= uint16_t(~kHasEvents);
    }
    else
    {
        m_Clip = nullptr;
        m_Flags &= uint16_t(~kHasEvents);
        UnlinkFromClip();
    }
    // Needed in both cases, because the curve table refers to the clip's curves as they were
    // before.
    m_DirtyMask |= kRebindDirty;
}

// Fires the events from the cursor up to the limit in clip time. The two origins name one moment
// in clip time and in state time, so an event's clip time can be turned back into a state time;
// reversed says that one runs down while the other runs up.
bool AnimationState::FireEvents(bool forward, bool reversed, float limit, float originClipTime,
                                double originStateTime, Component& component)
{
    if (m_Clip == nullptr)
        return true;
    AnimationEvents& events = m_Clip->GetEvents();
    const float wrappedAtStart = m_WrappedTime;
    if (GetEventCursorState() == kEventCursorSeek)
    {
        const int n = int(events.size());
        // Finds the next event in the direction of play, including one exactly at the wrapped
        // time. The search relies on events sorted by time.
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < n && found == -1; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = n - 1; i >= 0 && found == -1; --i)
                if (events[size_t(i)].time <= m_WrappedTime)
                    found = i;
        }
        if (found != -1)
        {
            m_EventCursor = found;
            SetEventCursorState(kEventCursorValid);
        }
        else
        {
            // Puts the cursor past the last event in the direction of play, so the loop below does
            // not run.
            m_EventCursor = forward ? n : -1;
            SetEventCursorState(kEventCursorNone);
        }
    }
    const int step = forward ? 1 : -1;
    while (m_EventCursor >= 0 && m_EventCursor < int(events.size()))
    {
        const float eventTime = events[size_t(m_EventCursor)].time;
        // An event exactly on the limit still fires. The cursor then moves past it, so the next
        // window does not fire it again.
        if (forward ? eventTime > limit : eventTime < limit)
            return true;
        const int speedSign = SignClass(m_SyncedSpeed);
        FireAnimationEvent(events[size_t(m_EventCursor)], component, this, nullptr, nullptr);
        if (GetEventCursorState() == kEventCursorSeek)
        {
            // The handler set the time, stopped or initialised the state again.
            if (SignClass(m_SyncedSpeed) != speedSign || m_WrappedTime != wrappedAtStart)
                return false;
            // The handler asked for a seek but left the wrapped time and the sign of the speed
            // alone, so play resumes at the event. In a loop over 0 to 2 whose cycle began at
            // state time 4, an event at 0.5 sets the time to 4.5.
            const double offset = double(eventTime) - originClipTime;
            m_Time = originStateTime + (reversed ? -offset : offset);
            m_WrappedTime = eventTime;
            if (m_SyncedSpeed == 0)
            {
                SetEventCursorState(kEventCursorParked);
            }
            else
            {
                m_EventCursor += step;
                SetEventCursorState(kEventCursorValid);
            }
            return false;
        }
        m_EventCursor += step;
    }
    return true;
}

bool AnimationState::UpdateAnimationState(double globalTime, Component& component)
{
    // The difference is taken in double precision and narrowed afterwards, so small steps stay
    // exact enough when the global time is large.
    const float deltaTime = float(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float step = m_SyncedSpeed * deltaTime;
    if (step != 0)
    {
        const double oldTime = m_Time;
        m_Time += step;
        const double time = m_Time;
        const float w0 = m_WrappedTime;
        const float c = w0 + step;
        const bool forward = m_SyncedSpeed >= 0;
        const float start = m_Range.first, end = m_Range.second;
        const float length = end - start;
        const bool events = (m_Flags & kHasEvents) != 0;
        auto window = [&](bool direction, bool reversed, float limit, float originClip,
                          double originState) {
            // A state without events reports a completed walk, so the wrapping code below needs no
            // separate case.
            return !events ||
                   FireEvents(direction, reversed, limit, originClip, originState, component);
        };
        float w = c;
        if (!IsKnownWrapMode(m_WrapMode))
        {
            ErrorString("Unknown wrapMode");
        }
        else if (m_WrapMode == kWrapModeDefault)
        {
            window(forward, false, c, start, start);
        }
        else if (m_WrapMode == kWrapModeOnce || m_WrapMode == kWrapModeClampForever)
        {
            const float t = float(time);
            w = t < start ? start : t > end ? end : t;
            // The limit is the unclamped time, while the sampled time w stays within the range.
            window(forward, false, t, start, start);
        }
        else if (m_WrapMode == kWrapModeLoop)
        {
            if (start <= c && c < end)
            {
                // The origin is the state time at which this cycle began: for a range of 0 to 2,
                // time 5 and c = 1 it is 4.
                window(forward, false, c, start, time - (double(c) - start));
            }
            else
            {
                // A range of no length stays at its start and walks its first window only.
                w = length > 0
                        ? float(start + ((time - start) -
                                         double(length) * std::floor((time - start) / length)))
                        : start;
                if (c >= end)
                {
                    // The step is split at the end of the range. For 0 to 2, going from 5.75 to
                    // 6.25 gives w = 0.25: the first window runs to 2 with origin 4, the second
                    // from the first event to 0.25 with origin 6.
                    const double origin = time - (double(w) - start) - length;
                    if (window(forward, false, end, start, origin) && length > 0)
                    {
                        // Set directly, since a seek would search from the wrapped time, which
                        // still holds its value from before the step.
                        m_EventCursor = 0;
                        SetEventCursorState(kEventCursorValid);
                        window(forward, false, w, start, origin + length);
                    }
                }
                else
                {
                    // The same split when playing backwards: from 4.25 to 3.75 gives w = 1.75 and
                    // origin 4, then the walk goes on from the last event down to 1.75 with origin
                    // 2.
                    const double origin = time + (double(end) - w);
                    if (window(forward, false, start, start, origin) && length > 0)
                    {
                        m_EventCursor =
                            m_Clip != nullptr ? int32_t(m_Clip->GetEvents().size()) - 1 : -1;
                        SetEventCursorState(kEventCursorValid);
                        window(forward, false, w, start, origin - length);
                    }
                }
            }
        }
        else  // ping-pong
        {
            w = WrapTime(m_Range, kWrapModePingPong, float(time));
            if (!(length > 0))
            {
                window(forward, false, w, start, time - (double(w) - start));
            }
            else
            {
                const int32_t oldCycle = PingPongCycle(float(oldTime), start, length);
                const int32_t newCycle = PingPongCycle(float(time), start, length);
                // Odd cycles run against the speed. For a range of 0 to 2 and positive speed, time
                // 3 is in cycle 1 and moves backwards through the clip; time 4.5 is in cycle 2 and
                // moves forwards.
                const bool direction = forward != ((newCycle & 1) != 0);
                const bool speedForward = m_SyncedSpeed >= 0;
                if (oldCycle == newCycle)
                {
                    window(direction, false, w, start, time - (double(w) - start));
                }
                else if (direction)
                {
                    // Bounced at the start.
                    const double t1 =
                        speedForward ? time - (double(w) - start) : time + (double(w) - start);
                    if (window(false, speedForward, start, start, t1))
                    {
                        const AnimationEvents* list =
                            m_Clip != nullptr ? &m_Clip->GetEvents() : nullptr;
                        // An event exactly at the start was already covered by the window before
                        // the bounce, so the way back begins with the one after it.
                        m_EventCursor =
                            list != nullptr && !list->empty() && list->front().time == start ? 1
                                                                                             : 0;
                        SetEventCursorState(kEventCursorValid);
                        window(true, !speedForward, w, end, t1);
                    }
                }
                else
                {
                    // Bounced at the end.
                    const double t2 =
                        speedForward ? time - (double(end) - w) : time + (double(end) - w);
                    if (window(true, !speedForward, end, end, t2))
                    {
                        const AnimationEvents* list =
                            m_Clip != nullptr ? &m_Clip->GetEvents() : nullptr;
                        const int32_t count = list != nullptr ? int32_t(list->size()) : 0;
                        // The same rule at the end: of three events, the walk back begins at index
                        // 1 if the last lies on the end, otherwise at index 2. Without events the
                        // cursor is -1 and nothing is walked.
                        m_EventCursor =
                            count != 0 && list->back().time == end ? count - 2 : count - 1;
                        SetEventCursorState(kEventCursorValid);
                        window(false, speedForward, w, start, t2);
                    }
                }
            }
        }
        // A handler that moved the time keeps its time.
        if (m_WrappedTime == w0)
            m_WrappedTime = w;
    }
    // Runs even when the step is 0, so a state with speed 0 still fades, by global time.
    return UpdateFading(deltaTime);
}
