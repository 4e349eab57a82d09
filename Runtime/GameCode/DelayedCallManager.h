#pragma once
// DelayedCallManager: runs callbacks later on behalf of an object (coroutine
// continuations, Invoke, the first Start of scripts, delayed destruction). The
// player loop drains it several times per frame with a pass mask; a call runs
// only in passes its mode admits, and is dropped (cleanup only) when its object
// is gone by then.

#include <map>
#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/GameManager.h"

// Mode bits of a call: which passes may run it and which clock it is due on.
enum DelayedCallMode
{
    kDelayedCallFixedStep = 1,   // fixed-step passes; due on the fixed time
    kDelayedCallUpdate = 2,      // update passes; due on the frame time (the smaller with bit 1)
    kDelayedCallAfterInput = 4,  // the pass after input
    kDelayedCallNotBeforeNextFrame = 8,  // never in the frame it was added (or last ran) in
    kDelayedCallAfterSceneLoad = 16,     // the pass after a scene load
    kDelayedCallEndOfFrame = 32,         // the end-of-frame pass
    kDelayedCallAtCleanup = 64,          // also runs when the manager is cleared, due or not
};

class DelayedCallManager : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)
public:
    using Callback = void (*)(Object* object, void* userData);
    using Cleanup = void (*)(void* userData);
    // Whether a call's user data matches what a cancel looks for.
    using Match = bool (*)(void* callUserData, void* matchData);

    // A repeating call runs at most this many times in one pass; the rest of its
    // catch-up waits for the next pass, keeping its due times.
    enum
    {
        kMaxRunsPerPass = 100
    };

    explicit DelayedCallManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Due after delay seconds on the clock the mode chooses. A repeat rate above
    // 0 repeats that many seconds apart, below 0 once per due pass until
    // cancelled, 0 not at all. A null object gives a call that is only cleaned up.
    void CallDelayed(Callback callback, Object* object, void* userData, Cleanup cleanup, int mode,
                     float delay, float repeatRate);
    // Removes the object's calls with the callback that the match accepts (all of
    // them without a match), running their cleanups.
    void CancelCallDelayed(Object* object, Callback callback, Match match, void* matchData);
    void CancelCallDelayedEither(Object* object, Callback callbackA, Callback callbackB);

    // One pass: runs the due calls whose mode shares a bit with the mask.
    virtual void Update(int mask);
    // Runs the calls with kDelayedCallAtCleanup whose object exists, then every
    // cleanup, and forgets every call.
    void ClearAll();

    void CleanupBeforeDestroy() override;

protected:
    ~DelayedCallManager() override;

private:
    struct DelayedCall
    {
        int earliestFrame;  // -1 when not gated
        float repeatRate;
        bool repeating;
        void* userData;
        Callback callback;
        Cleanup cleanup;
        int objectInstanceID;
        int mode;
        int passAdded;
        // The pass of the call's last runs and how many ran in it.
        int runPass;
        int runsInPass;
    };
    using CallMap = std::multimap<double, DelayedCall, std::less<double>,
                                  stl_allocator<std::pair<const double, DelayedCall>, kMemManager>>;

    // Removes a call, moving the pass cursor past it first; its node is kept
    // for a later call.
    void RemoveCall(CallMap::iterator call);
    // Adds a call due then, after every call due then, in a kept node when
    // there is one.
    CallMap::iterator AddCall(double due, const DelayedCall& call);
    template <typename Matches>
    void CancelMatching(int instanceID, Matches matches);

    CallMap m_Calls;
    // Nodes of removed calls: a coroutine that waits a frame at a time, or a
    // call made again each frame, reuses one instead of allocating.
    std::vector<CallMap::node_type, stl_allocator<CallMap::node_type, kMemManager>> m_SpareNodes;
    CallMap::iterator m_NextCall;
    int m_PassCounter;
};

DelayedCallManager& GetDelayedCallManager();

// Destroys the object at once (DestroyObjectImmediate) after delay seconds, in
// a fixed-step or update pass, or when the manager is cleared before then.
void DestroyObjectDelayed(Object* object, float delay);
