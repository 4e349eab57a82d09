#pragma once
// LevelEndSequence: what a won level plays before it reports. It locks the
// input, shows its object, runs after StartDelay and finishes EndDelay later:
// the input is unlocked, the shown object destroyed and the callback called.
// LevelEndBonus turns what is left of the limit into bonus pieces, one unit at
// a time on random ordinary pieces, then sets off the special pieces one by one.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class BoardCell;
class DefaultTile;
class LevelEndSequence;
class LevelGoal;
class LevelLimit;
class TileRequestList;

#define END_SEQUENCE_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class EndSequenceHandler final
    : public System::TypedDelegate<EndSequenceHandler, void(LevelEndSequence*)>
{
    TAVIX_MANAGED_CLASS(EndSequenceHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(END_SEQUENCE_HANDLER_MEMBERS)
};

#define LEVEL_END_SEQUENCE_MEMBERS(X)                                                              \
    X(Field, LevelGoal*, Goal, kScriptingFieldPrivate)                                             \
    X(Field, LevelLimit*, Limit, kScriptingFieldPrivate)                                           \
    X(Field, EndSequenceHandler*, OnFinished, kScriptingFieldPrivate)                              \
    X(Field, TavixEngine::GameObject*, Prefab, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GameObject*, Instance, kScriptingFieldPrivate)                           \
    X(Field, float, StartDelay, kScriptingFieldPublic)                                             \
    X(Field, float, EndDelay, kScriptingFieldPublic)                                               \
    X(Constructor)                                                                                 \
    X(Methods, Setup, Begin, Run, Finish)                                                          \
    X(Method, End, kScriptingMethodPrivate)

class LevelEndSequence : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelEndSequence, TavixEngine::MonoBehaviour)

    void ctor()
    {
        StartDelay = 2.0f;
        EndDelay = 1.0f;
    }
    // The controller's goal and limit, and the shown object.
    virtual void Setup();
    // Locks the input, sets up and runs StartDelay seconds later.
    virtual void Begin(EndSequenceHandler* onFinished);
    virtual void Run();
    // Ends EndDelay seconds later.
    virtual void Finish(EndSequenceHandler* onFinished);

    // The end routine's last step.
    void End(EndSequenceHandler* onFinished);

    TAVIX_MANAGED_MEMBERS(LEVEL_END_SEQUENCE_MEMBERS)
};

#define LEVEL_END_BONUS_MEMBERS(X)                                                                 \
    X(Field, bool, KeepOldTileLink, kScriptingFieldPublic)                                         \
    X(Field, bool, WaitForBoard, kScriptingFieldPublic)                                            \
    X(Field, bool, SetOffSpecials, kScriptingFieldPublic)                                          \
    X(Field, float, EndWait, kScriptingFieldPublic)                                                \
    X(Field, float, ConvertInterval, kScriptingFieldPublic)                                        \
    X(Field, float, SetOffInterval, kScriptingFieldPublic)                                         \
    X(Field, float, PhaseDelay, kScriptingFieldPublic)                                             \
    X(Field, int32_t, PointsPerTile, kScriptingFieldPublic)                                        \
    X(Field, TileRequestList*, BonusRequests, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::AudioClip*, ConvertClip, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::AudioClip*, LoopClip, kScriptingFieldPublic)                             \
    X(Field, System::Collections::Generic::List<DefaultTile*>*, Specials, kScriptingFieldPrivate)  \
    X(Field, bool, Ending, kScriptingFieldPrivate)                                                 \
    X(Field, bool, Done, kScriptingFieldPrivate)                                                   \
    X(Constructor)                                                                                 \
    X(Methods, Setup, Run, CanConvert, RemainingUnits, UseUnit, BonusRoutine, CollectCandidates,   \
      CollectSpecials)                                                                             \
    X(Method, ConvertOne, kScriptingMethodPrivate)                                                 \
    X(Method, OnBoardQuiet, kScriptingMethodPrivate)                                               \
    X(Method, FinishIfPending)

class LevelEndBonus : public LevelEndSequence
{
    TAVIX_MANAGED_CLASS(LevelEndBonus, LevelEndSequence)

    void ctor()
    {
        LevelEndSequence::ctor();
        KeepOldTileLink = true;
        WaitForBoard = true;
        SetOffSpecials = true;
        EndWait = 2.0f;
        ConvertInterval = 0.5f;
        SetOffInterval = 0.5f;
        PhaseDelay = 0.5f;
        PointsPerTile = 100;
    }
    void Setup() override;
    void Run() override;

    // A move, step or time limit.
    virtual bool CanConvert(LevelLimit* limit);
    // Moves or steps left − 1, or the whole seconds left; 0 for another limit.
    virtual int32_t RemainingUnits(LevelLimit* limit);
    // One second off a time limit, or one move or step used.
    virtual void UseUnit(LevelLimit* limit);
    virtual System::Collections::IEnumerator* BonusRoutine();

    // The cells in play holding an ordinary, matchable piece, in walk order.
    System::Collections::Generic::List<BoardCell*>* CollectCandidates();
    // Adds the matchable special pieces in play.
    void CollectSpecials(System::Collections::Generic::List<DefaultTile*>* list);
    // One unit of the limit on a random candidate; false when none is left.
    void ConvertOne(System::Collections::Generic::List<BoardCell*>* candidates);
    // The board settled after the setting off: finishes once every special has gone off.
    void OnBoardQuiet();
    void FinishIfPending();

    TAVIX_MANAGED_MEMBERS(LEVEL_END_BONUS_MEMBERS)
};

#define END_SEQUENCE_ROUTINE_MEMBERS(X)                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, EndSequenceHandler*, onFinished, kScriptingFieldPrivate)                              \
    X(Field, LevelEndSequence*, sequence, kScriptingFieldPrivate)                                  \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The end routine: waits EndDelay, then ends the sequence.
class EndSequenceRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(EndSequenceRoutine, System::Object)

    void ctor(LevelEndSequence* sequence_, EndSequenceHandler* onFinished_)
    {
        sequence = sequence_;
        onFinished = onFinished_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(END_SEQUENCE_ROUTINE_MEMBERS)
};

#define BONUS_ROUTINE_STEPS_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, bool, scheduleFinish, kScriptingFieldPrivate)                                         \
    X(Field, int32_t, remaining, kScriptingFieldPrivate)                                           \
    X(Field, System::Collections::Generic::List<BoardCell*>*, candidates, kScriptingFieldPrivate)  \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, LevelEndBonus*, bonus, kScriptingFieldPrivate)                                        \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The bonus: the conversion loop, the phase delay and the setting off.
class BonusRoutineSteps : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(BonusRoutineSteps, System::Object)

    void ctor(LevelEndBonus* bonus_) { bonus = bonus_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(BONUS_ROUTINE_STEPS_MEMBERS)
};
}  // namespace Game::Board
