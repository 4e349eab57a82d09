/*
 * Keeps pending callbacks in a multimap ordered by due time and runs the due ones in passes.
 * CallDelayed picks a clock and files the call; Update walks from the earliest call, while
 * callbacks may add or cancel calls in the same map. Both sides share m_NextCall, the walk's
 * cursor, which RemoveCall steps forward when its node goes away. Calls hold an instance ID, not a
 * pointer, and look the object up when they run.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include <algorithm>

#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"

TAVIX_IMPLEMENT_CLASS(DelayedCallManager);

DelayedCallManager& GetDelayedCallManager()
{
    return *static_cast<DelayedCallManager*>(GetManagerFromContext(kDelayedCallManagerSlot));
}

namespace
{
void DestroyObjectImmediateCallback(Object* object, void*)
{
    DestroyObjectImmediate(object);
}
}  // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    GetDelayedCallManager().CallDelayed(
        &DestroyObjectImmediateCallback, object, nullptr, nullptr,
        kDelayedCallFixedStep | kDelayedCallUpdate | kDelayedCallAtCleanup, delay, 0);
}

// m_NextCall takes m_Calls.end(), so m_Calls must stay declared before it in the class. The first
// pass is number 1, so calls stamped 0 before it can run in it.
DelayedCallManager::DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextCall(m_Calls.end()), m_PassCounter(0)
{
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::CallDelayed(Callback callback, Object* object, void* userData,
                                     Cleanup cleanup, int mode, float delay, float repeatRate)
{
    TimeManager& time = GetTimeManager();
    double base = time.GetCurTime();
    if (mode & kDelayedCallFixedStep)
        base = time.GetFixedTime();
    // With both bits the earlier clock wins: fixed time 2.00 and frame time 1.98 give base 1.98,
    // so a delay of 0.5 is due at 2.48. With neither bit the current time stays the base.
    if ((mode & kDelayedCallUpdate) &&
        (!(mode & kDelayedCallFixedStep) || time.GetFrameTime() < base))
        base = time.GetFrameTime();

    DelayedCall call;
    call.earliestFrame = (mode & kDelayedCallNotBeforeNextFrame) ? time.GetFrameCount() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeating = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = object != nullptr ? object->GetInstanceID() : 0;
    call.mode = mode;
    // Update skips calls stamped with its own pass number, so a callback that adds a zero-delay
    // call can't prolong the pass. A call added between passes carries the last pass's number and
    // may run in the next.
    call.passAdded = m_PassCounter;
    call.runPass = 0;
    call.runsInPass = 0;
    AddCall(static_cast<double>(delay) + base, call);
}

DelayedCallManager::CallMap::iterator DelayedCallManager::AddCall(double due,
                                                                  const DelayedCall& call)
{
    if (m_SpareNodes.empty())
        return m_Calls.emplace(due, call);
    CallMap::node_type node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    // A node's key is writable only while the node is outside the map; key and call are both
    // overwritten before it goes back in.
    node.key() = due;
    node.mapped() = call;
    return m_Calls.insert(std::move(node));
}

void DelayedCallManager::RemoveCall(CallMap::iterator call)
{
    // More spare nodes than this go back to the heap.
    constexpr size_t kMaxSpareNodes = 256;
    // A callback run by Update may cancel the very call the cursor points at; advancing before the
    // node leaves keeps the cursor on a live entry or at the end.
    if (call == m_NextCall)
        ++m_NextCall;
    if (m_SpareNodes.size() < kMaxSpareNodes)
        m_SpareNodes.push_back(m_Calls.extract(call));
    else
        m_Calls.erase(call);
}

template <typename Matches>
void DelayedCallManager::CancelMatching(int instanceID, Matches matches)
{
    for (CallMap::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        CallMap::iterator next = std::next(it);
        const DelayedCall& call = it->second;
        if (call.objectInstanceID == instanceID && matches(call))
        {
            // Copied out first: RemoveCall frees the node or parks it for reuse, and call refers
            // into it.
            Cleanup cleanup = call.cleanup;
            void* userData = call.userData;
            RemoveCall(it);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        it = next;
    }
}

void DelayedCallManager::CancelCallDelayed(Object* object, Callback callback, Match match,
                                           void* matchData)
{
    int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    CancelMatching(instanceID,
                   [&](const DelayedCall& call) {
                       return call.callback == callback &&
                              (match == nullptr || match(call.userData, matchData));
                   });
}

void DelayedCallManager::CancelCallDelayedEither(Object* object, Callback callbackA,
                                                 Callback callbackB)
{
    int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    CancelMatching(instanceID, [&](const DelayedCall& call)
                   { return call.callback == callbackA || call.callback == callbackB; });
}

void DelayedCallManager::Update(int mask)
{
    TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    const int frame = time.GetFrameCount();
    const int pass = ++m_PassCounter;

    CallMap::iterator it = m_Calls.begin();
    while (it != m_Calls.end() && it->first <= now)
    {
        m_NextCall = std::next(it);
        const DelayedCall& entry = it->second;
        if ((entry.mode & mask) != 0 && entry.passAdded != pass && entry.earliestFrame <= frame)
        {
            // A copy, because entry refers into a node that RemoveCall gives up.
            DelayedCall call = entry;
            Object* object = Object::IDToPointer(call.objectInstanceID);
            if (object == nullptr)
            {
                RemoveCall(it);
                if (call.cleanup != nullptr)
                    call.cleanup(call.userData);
            }
            else if (call.repeating)
            {
                // Run in frame 10, the call gets 11, so the frame test rejects it for the rest of
                // this frame and it doesn't catch up within the pass.
                if (call.mode & kDelayedCallNotBeforeNextFrame)
                    call.earliestFrame = time.GetFrameCount() + 1;
                if (call.runPass != pass)
                {
                    call.runPass = pass;
                    call.runsInPass = 0;
                }
                // A copy due again by now catches up in this pass: one landing
                // before the cursor (or with no cursor left) becomes the cursor.
                // Past the bound it waits for the next pass. A negative rate
                // never catches up: once per due pass.
                if (++call.runsInPass >= kMaxRunsPerPass)
                    call.passAdded = pass;
                // The call's own node moves to its next due time (after every
                // call due then, as a new one would).
                const double due = it->first + call.repeatRate;
                RemoveCall(it);
                CallMap::iterator moved = AddCall(due, call);
                // With due time 1.0, rate 0.25 and now 1.6, the call runs for 1.0, 1.25 and 1.5,
                // then waits at 1.75. On equal times the moved call sits after the cursor, which
                // still reaches it, hence the strict comparison.
                if (call.repeatRate > 0.0f &&
                    (m_NextCall == m_Calls.end() || moved->first < m_NextCall->first))
                    m_NextCall = moved;
                // The call is already back in the map, so the callback can cancel its own
                // repetition; the cancel then runs the cleanup.
                call.callback(object, call.userData);
            }
            else
            {
                // Taken out before the callback, so a cancel made inside it can't find this call
                // and run the cleanup a second time.
                RemoveCall(it);
                call.callback(object, call.userData);
                if (call.cleanup != nullptr)
                    call.cleanup(call.userData);
            }
        }
        // A callback may have removed the call the cursor pointed at.
        it = m_NextCall;
    }
    m_NextCall = m_Calls.end();
}

void DelayedCallManager::ClearAll()
{
    // Callbacks and cleanups may cancel or add calls: work on the calls taken
    // out. Calls added meanwhile get their cleanup only, so this ends.
    bool runCallbacks = true;
    while (!m_Calls.empty())
    {
        CallMap calls;
        // After the swap, cancels made by callbacks search only m_Calls, so they can't erase the
        // element this loop stands on.
        calls.swap(m_Calls);
        m_NextCall = m_Calls.end();
        for (auto& [due, call] : calls)
        {
            if (runCallbacks && (call.mode & kDelayedCallAtCleanup))
                if (Object* object = Object::IDToPointer(call.objectInstanceID))
                    call.callback(object, call.userData);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
        runCallbacks = false;
    }
    m_NextCall = m_Calls.end();
    m_SpareNodes.clear();
    m_SpareNodes.shrink_to_fit();
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    Super::CleanupBeforeDestroy();
}
