#pragma once
// LevelEndSequence: what a won level plays before it reports. It locks the
// input, shows its object, runs after StartDelay and finishes EndDelay later:
// the input is unlocked, the shown object destroyed and the callback called.
// LevelEndBonus turns what is left of the limit into bonus pieces, one unit at
// a time on random ordinary pieces, then sets off the special pieces one by one.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
class BoardCell;
class DefaultTile;
class LevelEndSequence;
class LevelGoal;
class LevelLimit;
class TileRequestList;

class EndSequenceHandler final
    : public System::TypedDelegate<EndSequenceHandler, void(LevelEndSequence*)>
{
    TAVIX_MANAGED_CLASS(EndSequenceHandler, System::MulticastDelegate)
};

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

    LevelGoal* Goal;
    LevelLimit* Limit;
    EndSequenceHandler* OnFinished;
    TavixEngine::GameObject* Prefab;
    TavixEngine::GameObject* Instance;
    float StartDelay;
    float EndDelay;
};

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

    bool KeepOldTileLink;
    bool WaitForBoard;
    bool SetOffSpecials;
    float EndWait;
    float ConvertInterval;
    float SetOffInterval;
    float PhaseDelay;
    int32_t PointsPerTile;
    TileRequestList* BonusRequests;
    TavixEngine::AudioClip* ConvertClip;
    TavixEngine::AudioClip* LoopClip;
    System::Collections::Generic::List<DefaultTile*>* Specials;
    bool Ending;
    bool Done;
};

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

    int32_t state;
    System::Object* current;
    EndSequenceHandler* onFinished;
    LevelEndSequence* sequence;
    ManagedRoutine routine;
};

// The bonus: the conversion loop, the phase delay and the setting off.
class BonusRoutineSteps : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(BonusRoutineSteps, System::Object)

    void ctor(LevelEndBonus* bonus_) { bonus = bonus_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    bool scheduleFinish;
    int32_t remaining;
    System::Collections::Generic::List<BoardCell*>* candidates;
    int32_t state;
    System::Object* current;
    LevelEndBonus* bonus;
    ManagedRoutine routine;
};
}  // namespace Game::Puzzle
