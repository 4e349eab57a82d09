#pragma once
// SwapController: the level's board controller. One live controller at a time
// registers itself as the current instance when it wakes; the board's code
// reaches the controller's switches and its list of spawn-point cells through
// it. Built so far: the game's log switch, the busy flag, the spawn points and
// the resolve pass's settle steps that the board activity counter starts.

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace Game::Puzzle
{
class Board;
class BoardBuilder;
class BoardCell;
class MatchRules;
class TileRequestList;

class SwapController : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SwapController, TavixEngine::MonoBehaviour)

    void ctor();
    // Caches the controller's transform.
    virtual void Init();

    static SwapController* get_Instance() { return Current; }
    // Makes this controller the current one, then Init.
    void Awake();

    bool get_Busy() { return Busy; }
    bool get_InputLocked() { return InputLocked; }
    // Whether the board shuffler checks the settled board: true without a
    // live BoardOptions, else its ShuffleEnabled switch.
    static bool get_ShuffleEnabled();
    // Starts a resolve pass unless one is being evaluated.
    void StartResolve();
    void SetBusy(bool value) { Busy = value; }
    System::Collections::Generic::List<BoardCell*>* get_SpawnPoints() { return SpawnPoints; }
    Puzzle::Board* get_Board() { return Board; }
    BoardBuilder* get_Builder() { return Builder; }
    MatchRules* get_Rules() { return Rules; }
    void set_Rules(MatchRules* rules) { Rules = rules; }
    // A ready pending request list of the board, taken out; null when none is pending or ready.
    TileRequestList* TakeReadyRequestList();

    static void add_BoardSettled(System::Action* handler);
    static void remove_BoardSettled(System::Action* handler);
    static void add_AfterBoardSettled(System::Action* handler);
    static void remove_AfterBoardSettled(System::Action* handler);

    Puzzle::Board* Board;
    TavixEngine::Transform* CachedTransform;
    BoardBuilder* Builder;
    bool Busy;
    // The player's input on the board is locked.
    bool InputLocked;
    // The cells fed by tile droppers, each once.
    System::Collections::Generic::List<BoardCell*>* SpawnPoints;
    // The level's match rules.
    MatchRules* Rules;

    static SwapController* Current;
    // The game log writes only while this is set; nothing sets it in the game.
    static bool LogEnabled;
    // Raised at the end of a resolve pass that finds the board idle, then AfterBoardSettled.
    static System::Action* BoardSettled;
    static System::Action* AfterBoardSettled;
};

// One resolve pass: its first step settles the board when no activity runs,
// then it waits one frame and ends.
class ResolveRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ResolveRoutine, System::Object)

    void ctor(SwapController* controller_) { controller = controller_; }
    bool MoveNext() override;
    System::Object* get_Current() override { return current; }
    void Reset() override {}

    int32_t state;  // 0 not started, 1 after the first step, -1 finished
    System::Object* current;
    SwapController* controller;
};
}  // namespace Game::Puzzle
