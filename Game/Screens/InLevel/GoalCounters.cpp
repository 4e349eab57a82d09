#include "Game/Screens/InLevel/GoalCounters.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/InLevel/LevelEffects.h"
#include "Game/Screens/Widgets/AssetGroupCache.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/LevelController.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kNoLevelControllerWarning = "The goal counter has no level controller";
const char* const kTileState9LogText = "A goal counter was told of a tile of state 9";
const char* const kPieceLandedTrigger = "Landed";
const char* const kFlyingPieceName = "FlyingGoalPiece";
const char* const kStepBurstSeparator = "_";
const char* const kMinutesSecondsPattern = "%d:%02d";
const char* const kHideBurstMethod = "HideBurst";

namespace
{
// The number of a state's whole kind, shown by a kind-set goal with its switch on.
constexpr int32_t kAnyKindKey = 8;
constexpr int32_t kLoggedTileState = 9;
constexpr float kBurstSeconds = 1.5f;
constexpr float kLandedBurstSeconds = 1.3f;
}  // namespace

using Game::Board::BoardCell;
using Game::Board::CellTileHandler;
using Game::Board::DefaultTile;
using Game::Board::GameLog;
using Game::Board::LevelGoal;
using Game::Board::Live;
using Game::Board::SwapController;
using Game::Services::LevelController;
using System::String;
using TavixEngine::GameObject;
using TavixEngine::Object;

namespace
{

void SetEnabled(TavixEngine::Behaviour* behaviour, bool enabled)
{
    if (Live(behaviour))
        behaviour->set_enabled(enabled);
}

// The sprite of the table's entry for the keys, or null.
TileIcon* IconFor(TileIconTable* table, int32_t first, int32_t second)
{
    return Live(table) ? table->Find(first, second) : nullptr;
}

bool ShowsNumber(TavixEngine::UI::Text* label, int32_t* number)
{
    String* text = label->get_text();
    if (text == nullptr)
        return false;
    const std::string digits = text->ToUTF8();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || errno != 0)
        return false;
    *number = int32_t(value);
    return true;
}

// A count left as a counter shows it: matches that pass the goal leave none.
String* LeftText(int32_t count)
{
    return DecimalText(count > 0 ? count : 0);
}
}  // namespace

// GoalWatcher

GoalKeys GoalWatcher::KeysOf(LevelGoal* goal)
{
    GoalKeys keys;
    if (auto* piece = As<Game::Board::PieceGoal>(goal))
    {
        if (piece->CheckState)
            keys.first = piece->GoalState;
        if (piece->CheckKind)
            keys.second = piece->GoalKind;
        if (auto* states = As<Game::Board::StateSetPieceGoal>(goal);
            states != nullptr && states->States != nullptr && states->States->get_Count() > 0)
            keys.first = states->States->get_Item(0);
        if (auto* kinds = As<Game::Board::KindSetPieceGoal>(goal);
            kinds != nullptr && kinds->KindSetFlag)
            keys.second = kAnyKindKey;
    }
    else if (auto* look = As<Game::Board::TemplatePieceGoal>(goal);
             look != nullptr && Live(look->Template))
    {
        if (look->CheckState)
            keys.first = look->Template->get_State();
        if (look->CheckKind)
            keys.second = int32_t(look->Template->get_Kind());
    }
    return keys;
}

bool GoalWatcher::KeysMatch(GoalKeys keys, int32_t firstKey, int32_t secondKey, bool matchFirst,
                            bool matchSecond)
{
    return (!matchFirst || keys.first < 0 || keys.first == firstKey) &&
           (!matchSecond || keys.second < 0 || keys.second == secondKey);
}

void GoalWatcher::Refresh()
{
    Subscribe(Goal);
    SetGoal(nullptr);
    UpdateView(Goal, false);
}

void GoalWatcher::OnDisable()
{
    BoardCell::remove_TileEvent1(CellTileHandler::Bind<&GoalWatcher::OnTileEvent1>(this));
    BoardCell::remove_TileEvent3(CellTileHandler::Bind<&GoalWatcher::OnTileEvent3>(this));
    SwapController::remove_RecordSignal(System::Action::Bind<&GoalWatcher::OnRecordSignal>(this));
}

void GoalWatcher::OnGoalChanged(LevelGoal* goal, bool completed)
{
    if (!IsMyGoal(goal))
        return;
    SetGoal(goal);
    UpdateView(Goal, completed);
}

void GoalWatcher::Subscribe(LevelGoal*)
{
    LevelController* controller = LevelController::get_Instance();
    if (!Live(controller))
    {
        GameLog::LogWarning(kNoLevelControllerWarning);
        return;
    }
    Listening = controller->TracksGoals;
    if (!Listening)
        return;
    // Once, however often the counter refreshes.
    OnDisable();
    BoardCell::add_TileEvent1(CellTileHandler::Bind<&GoalWatcher::OnTileEvent1>(this));
    BoardCell::add_TileEvent3(CellTileHandler::Bind<&GoalWatcher::OnTileEvent3>(this));
    SwapController::add_RecordSignal(System::Action::Bind<&GoalWatcher::OnRecordSignal>(this));
}

void GoalWatcher::ResolveGoal()
{
    if (auto* list = As<Game::Board::LevelGoalList>(Goal))
        Goal = PickFromList(list);
    else
        Goal = Filter(Goal);
}

bool GoalWatcher::IsMyGoal(System::Object* object)
{
    return Live(Goal) && object != nullptr && static_cast<System::Object*>(Goal) == object;
}

void GoalWatcher::SetGoal(LevelGoal* goal)
{
    if (Live(goal))
        Goal = goal;
    if (Live(Goal))
        Count = Goal->RemainingCount();
}

LevelGoal* GoalWatcher::PickFromList(Game::Board::LevelGoalList* list)
{
    Game::Board::LevelGoalList::GoalList* goals = Live(list) ? list->get_Goals() : nullptr;
    for (int32_t i = 0; goals != nullptr && i < goals->get_Count(); ++i)
        if (LevelGoal* picked = Filter(goals->get_Item(i)); Live(picked))
            return picked;
    return nullptr;
}

bool GoalWatcher::Accepts(DefaultTile* tile)
{
    return Live(Goal) && Goal->CountsTile(tile) && !tile->get_Marked() && Listening;
}

void GoalWatcher::OnTileEvent3(BoardCell*, DefaultTile* tile)
{
    // Piece goals count the tiles of both events, so none is skipped here.
    HandleTile(tile);
}

void GoalWatcher::OnTileEvent1(BoardCell*, DefaultTile* tile)
{
    if (Live(tile) && tile->get_State() == kLoggedTileState)
        GameLog::Log(kTileState9LogText);
    HandleTile(tile);
}

void GoalWatcher::HandleTile(DefaultTile* tile)
{
    if (!Live(tile))
        return;
    if (Accepts(tile))
        OnTileCounted(tile);
    else if (tile->get_Marked() && Live(Goal) && Goal->CountsTile(tile))
        ApplyCount(Goal, false);
}

// AppearanceGoalCounter

void AppearanceGoalCounter::Subscribe(LevelGoal* goal)
{
    GoalWatcher::Subscribe(goal);
    if (!IsMyGoal(goal) || !Live(SpriteTable))
        return;
    const GoalKeys keys = KeysOf(goal);
    TileIcon* entry = IconFor(SpriteTable, keys.first >= 0 ? keys.first : FirstKey,
                              keys.second >= 0 ? keys.second : SecondKey);
    if (entry != nullptr && Live(Icon))
        Icon->set_sprite(entry->GetIcon());
}

LevelGoal* AppearanceGoalCounter::Filter(LevelGoal* goal)
{
    auto* look = As<Game::Board::TemplatePieceGoal>(goal);
    return look != nullptr && MatchAppearance(look) ? goal : nullptr;
}

bool AppearanceGoalCounter::MatchAppearance(Game::Board::TemplatePieceGoal* goal)
{
    return KeysMatch(KeysOf(goal), FirstKey, SecondKey, MatchFirstKey, MatchSecondKey);
}

void AppearanceGoalCounter::UpdateView(LevelGoal* goal, bool)
{
    if (!Live(goal) || !IsMyGoal(goal))
        return;
    Count = goal->RemainingCount();
    const bool done = Count < 1;
    if (Live(CountLabel))
    {
        CountLabel->set_text(LeftText(Count));
        CountLabel->get_gameObject()->SetActive((done && !ShowDoneMark) ||
                                                (!done && !ShowIconWhileOpen));
    }
    SetShown(DoneMark, done && ShowDoneMark);
    SetShown(OpenIcon, ShowIconWhileOpen && !done);
}

// CollectGoalCounter

void CollectGoalCounter::Awake()
{
    if (!Live(LevelController::get_Instance()))
        GameLog::LogWarning(kNoLevelControllerWarning);
}

bool CollectGoalCounter::IsMyGoal(System::Object* object)
{
    return GoalWatcher::IsMyGoal(object) && As<Game::Board::PieceGoal>(object) != nullptr;
}

LevelGoal* CollectGoalCounter::Filter(LevelGoal* goal)
{
    auto* piece = As<Game::Board::PieceGoal>(goal);
    return piece != nullptr && MatchAppearance(piece) ? goal : nullptr;
}

bool CollectGoalCounter::MatchAppearance(Game::Board::PieceGoal* goal)
{
    return KeysMatch(KeysOf(goal), FirstKey, SecondKey, MatchFirstKey, MatchSecondKey);
}

void CollectGoalCounter::Subscribe(LevelGoal* goal)
{
    GoalWatcher::Subscribe(goal);
    if (IsMyGoal(goal) && Live(SpriteTable))
    {
        const GoalKeys keys = KeysOf(goal);
        if (TileIcon* entry = IconFor(SpriteTable, keys.first >= 0 ? keys.first : FirstKey,
                                      keys.second >= 0 ? keys.second : SecondKey))
        {
            if (Live(Icon))
                Icon->set_sprite(entry->GetIcon());
            if (TavixEngine::Sprite* effect = entry->GetSecondIcon())
                PieceSprite = effect;
        }
    }
    ApplyCount(Goal, false);
    Animator = GetComponent<TavixEngine::Animator>();
}

void CollectGoalCounter::UpdateView(LevelGoal* goal, bool animate)
{
    if (!IsMyGoal(goal))
        return;
    LevelController* controller = LevelController::get_Instance();
    // While goals are tracked, a goal change after the record signal stands for
    // a landed piece; untracked, the label always shows the goal's own count.
    const bool decrement = Live(controller) ? controller->TracksGoals && !animate : !animate;
    if (!Listening || animate)
        ApplyCount(goal, decrement);
}

void CollectGoalCounter::ApplyCount(LevelGoal* goal, bool decrement)
{
    if (As<Game::Board::PieceGoal>(goal) == nullptr)
        return;
    const int32_t old = Count;
    Count = goal->RemainingCount();
    int32_t shown = 0;
    // The shown number counts down one step per landed piece, whatever the
    // goal reports; a label without a number keeps the goal's count.
    if (decrement && Live(CountLabel) && ShowsNumber(CountLabel, &shown))
        Count = shown - 1;
    if (old != 0 && Count == 0 && Live(CompletedSound))
        if (Game::Audio::GameSoundPlayer* sounds = Game::Audio::GameSoundPlayer::get_Instance())
            sounds->PlayClip(CompletedSound);
    const bool done = ShowDoneMark && Count < 1;
    const bool open = ShowIconWhileOpen && Count > 0;
    if (Live(CountLabel))
    {
        CountLabel->set_text(LeftText(Count));
        CountLabel->get_gameObject()->SetActive(!done && !open);
    }
    SetEnabled(DoneMark, done);
    SetEnabled(OpenIcon, open);
}

void CollectGoalCounter::OnTileCounted(DefaultTile* tile)
{
    LevelController* controller = LevelController::get_Instance();
    auto* prefab = Live(controller) ? As<FlyingGoalPiece>(controller->FlyingPiecePrefab) : nullptr;
    if (!Live(prefab))
        return;
    FlyingGoalPiece* piece = Object::Instantiate(prefab);
    piece->get_gameObject()->set_name(String::New(kFlyingPieceName));
    piece->OnArrived = System::Action::Bind<&CollectGoalCounter::OnPieceArrived>(this);
    piece->Launch(tile, PieceSprite, get_transform()->get_position());
}

void CollectGoalCounter::OnPieceArrived()
{
    ApplyCount(Goal, true);
    if (Live(Animator))
        Animator->SetTrigger(String::New(kPieceLandedTrigger));
    if (!Live(Burst))
        return;
    SetShown(Burst, true);
    Invoke(String::New(kHideBurstMethod), kLandedBurstSeconds);
}

void CollectGoalCounter::HideBurst()
{
    SetShown(Burst, false);
}

// GoalPreviewItem

void GoalPreviewItem::Show()
{
    if (Descriptor == nullptr)
        return;
    // Without the sprite cache (the game quitting) the icon keeps its sprite.
    AssetGroupCache* cache = AssetGroupCache::get_Instance();
    if (Live(Icon) && Live(cache))
        Icon->set_overrideSprite(
            cache->GetSprite(AssetGroup(Descriptor->assetGroup), Descriptor->spriteName));
    if (Live(CountLabel))
        CountLabel->set_text(DecimalText(Descriptor->count));
}

// The limit counters

void LimitCounter::Refresh()
{
    UpdateView(Limit);
}

bool LimitCounter::IsMyLimit(System::Object* object)
{
    return Live(Limit) && object != nullptr && static_cast<System::Object*>(Limit) == object;
}

GameObject* LimitCounter::NewBurst()
{
    if (!Live(BurstTemplate))
        return nullptr;
    TavixEngine::Transform* source = BurstTemplate->get_transform();
    GameObject* copy = Object::Instantiate(BurstTemplate);
    TavixEngine::Transform* transform = copy->get_transform();
    transform->SetParent(get_transform());
    transform->set_localPosition(source->get_localPosition());
    transform->set_position(source->get_position());
    copy->SetActive(true);
    return copy;
}

void LimitCounter::FollowRecordSignal(bool follow)
{
    auto* handler = System::Action::Bind<&LimitCounter::OnRecordSignal>(this);
    if (follow)
        SwapController::add_RecordSignal(handler);
    else
    {
        SwapController::remove_RecordSignal(handler);
        AnimateChanges = true;
    }
}

void LimitCounter::ShowCount(int32_t count, System::Collections::IEnumerator* burst)
{
    if (AnimateChanges)
        StartCoroutine(burst);
    Label->set_text(DecimalText(count));
}

void MoveCounter::OnEnable()
{
    UpdateView(Limit);
    FollowRecordSignal(true);
}

bool MoveCounter::IsMyLimit(System::Object* object)
{
    return LimitCounter::IsMyLimit(object) && As<Game::Board::MoveLimit>(object) != nullptr;
}

void MoveCounter::UpdateView(System::Object* object)
{
    if (IsMyLimit(object) && Live(Label))
        ShowCount(As<Game::Board::MoveLimit>(object)->get_MovesLeft(),
                  AnimateChanges ? Burst() : nullptr);
}

System::Collections::IEnumerator* MoveCounter::Burst()
{
    auto* routine = New<LimitBurstRoutine>();
    routine->burst = NewBurst();
    return routine;
}

void StepCounter::OnEnable()
{
    UpdateView(Limit);
    FollowRecordSignal(true);
    ActiveBursts = New<System::Collections::Generic::List<String*>>();
}

bool StepCounter::IsMyLimit(System::Object* object)
{
    return LimitCounter::IsMyLimit(object) && As<Game::Board::StepLimit>(object) != nullptr;
}

void StepCounter::UpdateView(System::Object* object)
{
    if (!IsMyLimit(object) || !Live(Label))
        return;
    const int32_t steps = As<Game::Board::StepLimit>(object)->get_StepsLeft();
    ShowCount(steps, AnimateChanges ? Burst(steps) : nullptr);
}

System::Collections::IEnumerator* StepCounter::Burst(int32_t value)
{
    auto* routine = New<LimitBurstRoutine>();
    if (!Live(BurstTemplate))
        return routine;
    String* name = String::New(
        (BurstTemplate->get_name()->ToUTF8() + kStepBurstSeparator + std::to_string(value))
            .c_str());
    if (ActiveBursts == nullptr)
        ActiveBursts = New<System::Collections::Generic::List<String*>>();
    for (int32_t i = 0; i < ActiveBursts->get_Count(); ++i)
        if (name->Equals(ActiveBursts->get_Item(i)))
            return routine;
    routine->burst = NewBurst();
    routine->burst->set_name(name);
    routine->name = name;
    routine->names = ActiveBursts;
    ActiveBursts->Add(name);
    return routine;
}

bool TimeCounter::IsMyLimit(System::Object* object)
{
    return LimitCounter::IsMyLimit(object) && As<Game::Board::TimeLimit>(object) != nullptr;
}

void TimeCounter::UpdateView(System::Object* object)
{
    if (!IsMyLimit(object) || !Live(Label))
        return;
    const float left = As<Game::Board::TimeLimit>(object)->get_TimeLeft();
    Label->set_text(FormatMinutesSeconds(left > 0.0f ? left : 0.0f));
}

String* TimeCounter::FormatMinutesSeconds(float seconds)
{
    const int64_t total = seconds > 0.0f ? int64_t(std::floor(seconds)) : 0;
    char text[32] = "";
    std::snprintf(text, sizeof text, kMinutesSecondsPattern, int(total / 60 % 60), int(total % 60));
    return String::New(text);
}

ManagedRoutine LimitBurstRoutine::Steps()
{
    if (!Live(burst))
        co_return;
    co_yield New<TavixEngine::WaitForSeconds>(kBurstSeconds);
    if (names != nullptr)
        names->Remove(name);
    if (Live(burst))
        TavixEngine::Object::Destroy(burst);
    current = nullptr;
}

void LimitBurstRoutine::Reset()
{
    System::ThrowNotSupportedException();
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GoalWatcher, "Game.Screens", "Game.Screens",
                                 "GoalWatcher", GOAL_WATCHER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::AppearanceGoalCounter, "Game.Screens",
                                 "Game.Screens", "AppearanceGoalCounter",
                                 APPEARANCE_GOAL_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::CollectGoalCounter, "Game.Screens", "Game.Screens",
                                 "CollectGoalCounter", COLLECT_GOAL_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GoalPreviewItem, "Game.Screens", "Game.Screens",
                                 "GoalPreviewItem", GOAL_PREVIEW_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LimitCounter, "Game.Screens", "Game.Screens",
                                 "LimitCounter", LIMIT_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MoveCounter, "Game.Screens", "Game.Screens",
                                 "MoveCounter", MOVE_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StepCounter, "Game.Screens", "Game.Screens",
                                 "StepCounter", STEP_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TimeCounter, "Game.Screens", "Game.Screens",
                                 "TimeCounter", TIME_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LimitBurstRoutine, "Game.Screens", "Game.Screens",
                                 "LimitBurstRoutine", LIMIT_BURST_ROUTINE_MEMBERS);
