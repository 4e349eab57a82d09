#pragma once
// GestureRouter: the input hub of the board, the one place where board input
// is switched off and on. Its counted lock deactivates the hub's own game
// object (and with it the gesture recognisers on it) while anything holds a
// lock; InputEnabledChanged tells when input really goes off or on again.

#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class FlagHandler;

class GestureRouter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GestureRouter, TavixEngine::MonoBehaviour)

    static GestureRouter* get_Instance() { return Current; }
    void Awake() { Current = this; }

    // Locks nest; the first one switches the hub off.
    void Lock();
    // The last outstanding lock switches the hub on again; an extra unlock
    // leaves the count at 0 and the hub on.
    void Unlock();
    // Forgets every lock; the hub keeps its activity until the next Unlock.
    void ResetLocks() { LockCount = 0; }
    void Block() { ++BlockCount; }
    void Unblock();
    int32_t get_LockCount() { return LockCount; }
    int32_t get_BlockCount() { return BlockCount; }

    static void add_InputEnabledChanged(FlagHandler* handler);
    static void remove_InputEnabledChanged(FlagHandler* handler);

    int32_t LockCount;
    int32_t BlockCount;

    static GestureRouter* Current;
    static FlagHandler* InputEnabledChanged;
};
}  // namespace Game::Puzzle
