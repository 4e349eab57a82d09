// The level map's arrival sequences: what the player sees when the map is
// ready after a level, run as coroutines of the map controller.

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Map/LevelMapController.h"
#include "Game/Map/LevelMapNode.h"
#include "Game/Map/LevelMapRoot.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Map
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;
using System::String;
using TavixEngine::Object;

namespace
{
// Passed to Invoke as a method name, so it has to match the controller's method.
const char* const kResumeInputStep = "ResumeInput";
constexpr float kArrivalPlaceWait = 1.0f;
constexpr float kArrivalShowWait = 2.0f;
constexpr float kArrivalCelebrateWait = 1.0f;
constexpr float kGroupCelebrateWait = 2.0f;

// Wraps a duration in the wait object that a sequence yields to pause for that long.
System::Object* Seconds(float seconds)
{
    return New<TavixEngine::WaitForSeconds>(seconds);
}

int32_t HighestUnlocked()
{
    return ProgressManager::get_Instance()->GetNextLevelNumber();
}

// The avatar placed on the node for an arrival the sequence raises later.
void PlaceForArrival(LevelMapAvatar* avatar, LevelMapNode* node, bool openOnArrival)
{
    if (!Live(avatar))
        return;
    avatar->PlaceAt(node);
    avatar->set_OpenOnArrival(openOnArrival);
    // Holds back RaiseArrived until a walk ends and Update clears the flag. PlaceAt leaves the
    // flag alone, and it is set even when the node is missing and the avatar has not moved.
    avatar->set_ArrivalPending(true);
}
}  // namespace

void LevelMapController::PlaySetIntroduction(int32_t set)
{
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    LevelGroup* group = catalog != nullptr ? catalog->GetGroup(CurrentGroupId) : nullptr;
    LevelSet* levels = group != nullptr ? group->GetSet(set) : nullptr;
    // A set the group does not hold has no introduction: the avatar stands at home.
    if (levels == nullptr)
    {
        PlaceAvatarHome();
        return;
    }
    auto* sequence = New<SetIntroductionSequence>();
    sequence->Level = levels->GetFirstLevelNumber();
    sequence->Controller = this;
    CurrentNode = FindNode(sequence->Level);
    // Input stays off until the sequence turns it on, after it has placed the avatar and started
    // the camera's scroll.
    InputEnabled = false;
    StartCoroutine(sequence);
}

// Chooses what follows a completed level. With a group that ends at level 20, level 19 leads to
// PlayNextLevelArrival. Level 20 starts the group's celebration if the map shows that group, and
// otherwise only puts the avatar in its home place.
void LevelMapController::PlayLevelCompleted(int32_t level)
{
    CurrentNode = FindNode(level);
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    const int32_t group = catalog != nullptr ? catalog->GetGroupOfLevel(level) : -1;
    const int32_t last = catalog != nullptr ? catalog->GetGroupEndLevel(group) : -1;
    // A negative end stands for no catalogue or no known end, and is treated like a level inside
    // the group.
    if (last < 0 || last != level)
    {
        PlayNextLevelArrival(level);
        return;
    }
    // The map already shows another group (a launch after the group's last
    // level, or a replay of it from a later group): nothing to celebrate
    // here and no group to move on to.
    if (group != CurrentGroupId)
    {
        PlaceAvatarHome();
        return;
    }
    auto* sequence = New<GroupCompletedSequence>();
    sequence->Level = level;
    sequence->AutoOpen = false;
    sequence->GroupFinished = true;
    sequence->Controller = this;
    StartCoroutine(sequence);
}

void LevelMapController::PlayNextLevelArrival(int32_t level)
{
    if (Live(Avatar))
    {
        InputEnabled = false;
        LevelCatalog* catalog = LevelCatalog::get_Instance();
        LevelGroup* group = catalog != nullptr ? catalog->GetGroup(CurrentGroupId) : nullptr;
        const int32_t set = catalog != nullptr ? catalog->GetSetIndexOfLevel(level) : -1;
        auto* sequence = New<LevelCompletedSequence>();
        sequence->Level = level;
        // Opening by itself needs both that the shown group holds the completed level's set and
        // that the following level has the advance flag: after level 7, the flag of level 8 is
        // asked for.
        sequence->AutoOpen = group != nullptr && group->GetSet(set) != nullptr &&
                             LevelSet::GetMapAdvanceFlag(level + 1);
        sequence->Controller = this;
        StartCoroutine(sequence);
        return;
    }
    // Without an avatar there is no walk to wait for, so input is on at once and no sequence is
    // started.
    InputEnabled = true;
    LevelMapNode* node = FindNode(level + 1);
    // The next level may have no node on this map; the completed level's node then takes its
    // place. If neither exists, CurrentNode stays as it was and the camera scrolls to that.
    if (!Live(node))
        node = FindNode(level);
    if (Live(node))
    {
        CurrentNode = node;
        Invoke(String::New(kResumeInputStep), kResumeDelay);
    }
    ScrollCameraTo(CurrentNode);
}

void LevelMapController::PlaceAvatarHome()
{
    // Chosen first because the avatar and the camera both take their place from it.
    CurrentNode = ChooseAvatarNode();
    if (Live(Avatar))
        Avatar->PlaceAt(CurrentNode);
    JumpCameraTo(CurrentNode);
}

// Picks the avatar's node from all nodes in the scene. The usual answer is the node marked
// current; two cases put the node of the reached level before it. Null is returned when there are
// no nodes, or when none is marked and neither case applies.
LevelMapNode* LevelMapController::ChooseAvatarNode()
{
    auto* nodes = Object::FindObjectsOfType(System::TypeOf<LevelMapNode>());
    if (nodes == nullptr || nodes->get_Length() == 0)
        return nullptr;
    ProgressManager* progress = ProgressManager::get_Instance();
    const int32_t reached = progress->GetCurrentLevelNumber();
    const int32_t last = progress->GetLastResultLevel();
    LevelMapNode* candidate = nullptr;
    int32_t remembered = -1;
    for (int32_t i = 0; i < nodes->get_Length(); ++i)
    {
        auto* node = static_cast<LevelMapNode*>((*nodes)[i]);
        if (node->IsCurrent)
            candidate = node;
        else if (node->LevelNumber == reached && last > reached)
            remembered = i;
    }
    if (remembered >= 0)
        return static_cast<LevelMapNode*>((*nodes)[remembered]);
    if (reached != last)
        return candidate;
    LevelCatalog* catalog = LevelCatalog::get_Instance();
    // The second case is the end of the catalogue: with a levelBound of 101, reached and last both
    // at 100 lead to node 100, marked or not.
    if (catalog == nullptr || reached != catalog->levelBound - 1)
        return candidate;
    for (int32_t i = 0; i < nodes->get_Length(); ++i)
        if (auto* node = static_cast<LevelMapNode*>((*nodes)[i]); node->LevelNumber == reached)
            return node;
    return candidate;
}

ManagedRoutine SetIntroductionSequence::Steps()
{
    LevelMapController* map = Controller;
    map->CurrentNode = LevelMapController::FindNode(Level);
    // The avatar is placed before CurrentNode moves on: it stands on the set's first level while
    // the camera scrolls to the second.
    if (Live(map->Avatar))
        map->Avatar->PlaceAt(map->CurrentNode);
    NextNode = LevelMapController::FindNode(Level + 1);
    map->CurrentNode = NextNode;
    map->ScrollCameraTo(NextNode);
    map->InputEnabled = true;
    co_yield nullptr;  // one frame
}

// Shows the map as it was before the win, celebrates the played node, then sends the avatar on.
// The waits of 1, 2 and 1 seconds put the walk order 4 seconds after the start, and an avatar at
// rest moves half a second after that.
ManagedRoutine LevelCompletedSequence::Steps()
{
    LevelMapController* map = Controller;
    map->CurrentNode = LevelMapController::FindNode(Level);
    PlaceForArrival(map->Avatar, map->CurrentNode, AutoOpen);
    // Kept separately because CurrentNode is about to become the next node, while the later steps
    // need both.
    PlayedNode = map->CurrentNode;
    NextNode = LevelMapController::FindNode(Level + 1);
    map->CurrentNode = NextNode;
    co_yield Seconds(kArrivalPlaceWait);
    // Tells a first win from a replay. If the next level to play is 8, completing 7 makes node 8
    // new; replaying 3 leads to node 4, which is not.
    NextIsNew = Live(NextNode) && NextNode->LevelNumber == HighestUnlocked();
    if (NextIsNew)
    {
        if (Live(PlayedNode))
            PlayedNode->ShowCurrent();
        // Drawn as locked for now; the avatar's Update plays the unlock when it arrives, using the
        // same comparison with the next level number.
        NextNode->ShowLocked();
        LevelCatalog* catalog = LevelCatalog::get_Instance();
        LevelDefinition* played = catalog != nullptr ? catalog->GetLevel(Level) : nullptr;
        if (played != nullptr && catalog->OpensNextSet(played))
            catalog->PlayNextSetUnlock(played);
    }
    else if (Live(PlayedNode))
        PlayedNode->ShowCompleted();
    map->JumpCameraTo(map->CurrentNode);
    co_yield Seconds(kArrivalShowWait);
    if (Live(PlayedNode))
    {
        if (NextIsNew)
            PlayedNode->PlayNewlyCompleted();
        else
            PlayedNode->PlayCompletedAgain();
    }
    co_yield Seconds(kArrivalCelebrateWait);
    map->InputEnabled = true;
    if (Live(NextNode))
    {
        if (Live(map->Avatar))
        {
            map->Avatar->WalkTo(NextNode);
            // Undoes the line that turned input on, so the sequence ends with input off while the
            // avatar walks. Without an avatar it stays on.
            map->InputEnabled = false;
        }
        else if (AutoOpen)
            map->Invoke(String::New(kResumeInputStep), LevelMapController::kAutoOpenDelay);
    }
    co_yield nullptr;
}

ManagedRoutine GroupCompletedSequence::Steps()
{
    LevelMapController* map = Controller;
    // A completed level without a node skips the node's steps; the
    // transition still starts.
    map->CurrentNode = LevelMapController::FindNode(Level);
    // No walk follows in this sequence, so the pending flag keeps the avatar from raising an
    // arrival here.
    PlaceForArrival(map->Avatar, map->CurrentNode, false);
    co_yield Seconds(kArrivalPlaceWait);
    // A replay of the group's last level differs from the last result and gets the calmer pair of
    // calls, ShowCompleted and PlayCompletedAgain.
    IsNewest = ProgressManager::get_Instance()->GetLastResultLevel() == Level;
    if (Live(map->CurrentNode))
    {
        if (IsNewest)
            map->CurrentNode->ShowCurrent();
        else
            map->CurrentNode->ShowCompleted();
    }
    map->JumpCameraTo(map->CurrentNode);
    co_yield Seconds(kArrivalShowWait);
    if (Live(map->CurrentNode))
    {
        if (IsNewest)
            map->CurrentNode->PlayNewlyCompleted();
        else
            map->CurrentNode->PlayCompletedAgain();
    }
    co_yield Seconds(kGroupCelebrateWait);
    map->InputEnabled = true;
    // PlayLevelCompleted starts this sequence only when the level's group is the current one, so
    // adding one gives the group after the completed one. The call comes 5 seconds after the
    // start, from waits of 1, 2 and 2.
    map->StartGroupTransition(map->CurrentGroupId + 1, 0, Level, GroupFinished);
    co_yield nullptr;
}

// A sequence runs once and cannot be rewound; the controller makes a new object for each run. The
// same holds for the two below.
void SetIntroductionSequence::Reset()
{
    System::ThrowNotSupportedException();
}

void LevelCompletedSequence::Reset()
{
    System::ThrowNotSupportedException();
}

void GroupCompletedSequence::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Map

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::SetIntroductionSequence, "Game.Data", "Game.Puzzle",
                                 "SetIntroductionSequence", SET_INTRODUCTION_SEQUENCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::LevelCompletedSequence, "Game.Data", "Game.Puzzle",
                                 "LevelCompletedSequence", LEVEL_COMPLETED_SEQUENCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Map::GroupCompletedSequence, "Game.Data", "Game.Puzzle",
                                 "GroupCompletedSequence", GROUP_COMPLETED_SEQUENCE_MEMBERS);
