/*
 * Drives the moving parts of a level's screen: pieces that fly from the board to a goal, a mascot
 * that reacts to play, a bar that fills with the score, and a few small views. A flight is set up
 * by Launch, started by Begin at once or after a delay, and then moved, landed and destroyed by
 * Update. The mascot takes its cues from scored groups, timers and a repeating poll, and they meet
 * in SetState, which talks to the animator. The bar reads the level's thresholds once in Start,
 * after which UpdateStars lights the stars and Update moves the fill towards the target left by
 * SetTarget.
 */
#include "Game/Screens/InLevel/LevelEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Widgets/CurvePath.h"
#include "Game/Screens/Widgets/WidgetHelpers.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/ScoreManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
// Invoke finds the method by this text, so it has to change together with the name of
// FlyingGoalPiece::Begin.
const char* const kFlightBeginMethod = "Begin";
const char* const kFlightViewportLog = "Flying goal piece leaves the board at a viewport point";
const char* const kFlightWorldLog = "Flying goal piece starts at an interface point";
// The mascot's texts are looked up by name in its animator, so each has to match a state, trigger
// or parameter there.
const char* const kMascotIdleState = "Idle";
const char* const kMascotIdleVariantTrigger = "IdleVariant";
const char* const kMascotVariantParameter = "Variant";
const char* const kMascotCheerTrigger = "Cheer";
const char* const kMascotExcitedTrigger = "Excited";
const char* const kMascotMoodParameter = "Mood";
const char* const kMascotState5Trigger = "Signal";
const char* const kMascotState8Trigger = "Farewell";
const char* const kStarBarMaxScoreWarning =
    "The level's third star score is above its maximum score; the maximum becomes the third";

using Game::Audio::GameSoundPlayer;
using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::Live;
using Game::Board::SwapController;
using Game::Services::LevelController;
using System::String;
using TavixEngine::Object;
using TavixEngine::Random;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

namespace
{
// World units from the target at which a flight counts as landed. Update compares squares, so the
// limit it tests is 0.04.
constexpr float kLandingDistance = 0.2f;
// Half of pi: the cosine falls from 1 to 0 over this angle, which gives the straight flight its
// easing.
constexpr float kQuarterTurn = 1.5707963267948966f;
constexpr float kPollSeconds = 3.0f;
// Seconds between two looks at how much of the limit is used up.
constexpr float kInterfaceDepthOffset = 10.0f;

// A missing clip or sound player means silence, so callers pass optional clips without checking
// them.
void Play(TavixEngine::AudioClip* clip)
{
    if (!Live(clip))
        return;
    if (GameSoundPlayer* sounds = GameSoundPlayer::get_Instance())
        sounds->PlayClip(clip);
}

}  // namespace

// FlyingGoalPiece

void FlyingGoalPiece::ctor()
{
    // Straight flight is the default; the curved one also needs a CurvePath on the same object.
    Straight = true;
    EaseDuration = 1.0f;
    CurveDuration = 1.5f;
}

// Takes the piece's look and start point from the tile and works out the path, then begins the
// flight or schedules it. Update destroys an active piece that is not flying, so the object has to
// stay inactive until Begin when the tile has a clear delay.
void FlyingGoalPiece::Launch(Game::Board::DefaultTile* tile, TavixEngine::Sprite* fallback,
                             Vector3 target)
{
    IsSpecial = As<Game::Board::SpecialTile>(tile) != nullptr;
    if (Live(Renderer))
    {
        TavixEngine::Transform* own = Deref(tile)->get_transform();
        // The picture is expected on the tile's first child; a tile without a child or a renderer
        // there gets the fallback sprite.
        auto* tileRenderer = own->get_childCount() > 0
                                 ? own->GetChild(0)->GetComponent<TavixEngine::SpriteRenderer>()
                                 : nullptr;
        Renderer->set_sprite(Live(tileRenderer) ? tileRenderer->get_sprite() : fallback);
        if (IsSpecial)
            SetShown(Glow, true);
    }
    LevelController* level = Deref(LevelController::get_Instance());
    TavixEngine::Camera* boardCamera = Deref(level->BoardViewCamera);
    TavixEngine::Camera* interfaceCamera = Deref(level->InterfaceCamera);
    // The board and the interface have separate cameras, so the position goes through viewport
    // coordinates, which both share. A tile a quarter of the way across the board camera's view
    // starts a quarter of the way across the interface camera's view, wherever the two cameras
    // stand.
    const Vector3 viewport =
        boardCamera->WorldToViewportPoint(tile->get_transform()->get_position());
    GameLog::Log(kFlightViewportLog);
    const Vector3 world = interfaceCamera->ViewportToWorldPoint(viewport);
    GameLog::Log(kFlightWorldLog);
    // The converted depth is dropped for a fixed distance from the interface camera: with that
    // camera at z -10, the flight starts at z 0.
    Start = Vector3{world.x, world.y,
                    interfaceCamera->get_transform()->get_position().z + kInterfaceDepthOffset};
    // The target's depth is ignored and the piece's own is kept. This has to be read before the
    // piece is moved to Start below, or End would take Start's depth.
    End = Vector3{target.x, target.y, get_transform()->get_position().z};
    if (!Straight && !Live(Curve))
    {
        // The path needs room for at least four points. The two middle ones bend it away from the
        // straight line: from a start of (0, 0) with bends 2 and 3 they are (-2, -3) and (-3, -2).
        // The random bends and duration keep pieces launched together from following one another
        // exactly.
        Curve = Deref(GetComponent<CurvePath>());
        const float bendX = Random::Range(BendXMin, BendXMax);
        const float bendY = Random::Range(BendYMin, BendYMax);
        const Vector3 first{Start.x - bendX, Start.y - bendY, Start.z};
        Vector3* points = Deref(Curve->Points)->Data();
        points[0] = Start;
        points[1] = first;
        points[2] = Vector3{first.x - 1.0f, first.y + 1.0f, Start.z};
        points[3] = End;
        CurveProgress = 0.0f;
        CurveDuration = IsSpecial ? Random::Range(SpecialDurationMin, SpecialDurationMax)
                                  : Random::Range(NormalDurationMin, NormalDurationMax);
    }
    get_transform()->set_position(Start);
    // The wait matches the tile's own clear delay, so the piece does not appear before that time
    // has passed.
    if (tile->ClearDelay > 0.0f)
        Invoke(String::New(kFlightBeginMethod), tile->ClearDelay);
    else
        Begin();
}

// Shows the piece and lets Update move it. Both happen in the same call, so no Update sees the
// object active with IsFlying still false.
void FlyingGoalPiece::Begin()
{
    get_gameObject()->SetActive(true);
    IsFlying = true;
    if (IsSpecial)
        Play(SpecialLaunchSound);
}

// Each frame does one of three things: cleans up a finished flight, moves the piece, or lands it.
// Landing only clears IsFlying and hides the picture; the trail and the object go on the next
// frame's call.
void FlyingGoalPiece::Update()
{
    if (!IsFlying)
    {
        if (Live(Trail))
            Trail->SetActive(false);
        Object::Destroy(get_gameObject());
        return;
    }
    // Copied each frame, so a change to EaseDuration takes effect in mid-flight. It is a divisor
    // below and has to be above 0.
    StraightDuration = EaseDuration;
    // A piece's transform lives as long as the piece.
    if (Own == nullptr)
        Own = get_transform();
    TavixEngine::Transform* own = Own;
    // Squared distances: the same test without a square root each frame.
    if (Vector3::SqrMagnitude(own->get_position() - End) > kLandingDistance * kLandingDistance)
    {
        const float frame = TavixEngine::Time::get_deltaTime();
        if (Straight)
        {
            // Time is capped at the duration, so the angle stops at a quarter turn and the piece
            // stops at End. The flight starts slowly and speeds up: halfway through the time the
            // cosine is about 0.71, so only about 29% of the way is covered.
            Elapsed = std::min(Elapsed + frame, StraightDuration);
            const float e = std::cos(Elapsed / StraightDuration * kQuarterTurn);
            own->set_position(Vector3::Lerp(Start, End, 1.0f - e));
        }
        else
        {
            // Progress is a share of the path from 0 to 1, so a frame of 0.03 seconds in a 1.5
            // second flight adds 0.02. The cap keeps the last step from running past the path's
            // end.
            CurveProgress = std::min(CurveProgress + frame / CurveDuration, 1.0f);
            own->set_localPosition(Deref(Curve)->GetPoint(CurveProgress));
        }
        return;
    }
    // A special piece without a sound of its own falls back to the common arrival sound.
    Play(IsSpecial && Live(SpecialArrivalSound) ? SpecialArrivalSound : ArrivalSound);
    if (OnArrived != nullptr)
        OnArrived->Invoke();
    // Cleared after the listeners have run, so they still find the piece flying; the next Update
    // then destroys it.
    IsFlying = false;
    if (Live(Renderer))
        Renderer->get_gameObject()->SetActive(false);
}

// LevelMascot

void LevelMascot::ctor()
{
    IdleMin = 4.0f;
    IdleMax = 10.0f;
    GroupForCheer = 6;
    GroupForExcitedCheer = 6;
    CheerCooldown = 4.0f;
    ExcitedCooldown = 4.0f;
}

// The limit is looked up once and kept. Without a live controller it stays null, GetLimitProgress
// then returns 0, and the poll can excite the mascot only if the threshold is 0 or less.
void LevelMascot::Start()
{
    Animator = GetComponentInChildren<TavixEngine::Animator>();
    Renderer = GetComponentInChildren<TavixEngine::SpriteRenderer>();
    SwapController* controller = SwapController::get_Instance();
    Limit = Live(controller) ? controller->get_Limit() : nullptr;
    IdleTimer = Random::Range(IdleMin, IdleMax);
    SetState(4);
}

// Starts listening and polling each time the mascot is enabled; OnDisable undoes all three steps,
// so that enabling again does not double the handlers or the poll.
void LevelMascot::OnEnable()
{
    Game::Services::ScoreManager::add_PointsAwarded(
        Game::Data::PointsHandler::Bind<&LevelMascot::OnGroupScored>(this));
    StartCoroutine(Poll());
    SwapController::add_RecordSignal(System::Action::Bind<&LevelMascot::OnRecordSignal>(this));
}

void LevelMascot::OnDisable()
{
    Game::Services::ScoreManager::remove_PointsAwarded(
        Game::Data::PointsHandler::Bind<&LevelMascot::OnGroupScored>(this));
    StopAllCoroutines();
    SwapController::remove_RecordSignal(System::Action::Bind<&LevelMascot::OnRecordSignal>(this));
}

// Only builds the routine; nothing runs until it is passed to StartCoroutine.
System::Collections::IEnumerator* LevelMascot::Poll()
{
    auto* routine = New<MascotPollRoutine>();
    routine->mascot = this;
    return routine;
}

// The timers count down to 0 and stop there. An excited mascot gets no idle variants, and SetState
// draws a new idle wait, so a variant is asked for once per wait and not each frame.
void LevelMascot::Update()
{
    const float frame = TavixEngine::Time::get_deltaTime();
    CheerTimer = std::fmax(CheerTimer - frame, 0.0f);
    IdleTimer = std::fmax(IdleTimer - frame, 0.0f);
    ExcitedTimer = std::fmax(ExcitedTimer - frame, 0.0f);
    if (IdleTimer <= 0.0f && !Excited)
        SetState(0);
}

// Only the number of tiles matters here, not the points; a null list counts as an empty group.
void LevelMascot::OnGroupScored(float, Game::Data::ScoreEntryList* tiles)
{
    LastGroupSize = tiles != nullptr ? tiles->get_Count() : 0;
    Evaluate(0);
}

// Mode 1 is the poll's check of the limit and mode 0 the reaction to a scored group. With the
// default of 6, a group of 4 gets nothing from a calm mascot but state 2 from an excited one,
// while a group of 6 gets the cheer from both.
void LevelMascot::Evaluate(int32_t mode)
{
    if (mode == 1)
    {
        if (!Excited && GetLimitProgress() >= ExcitedThreshold)
        {
            // Set here as well because SetState(2) sets it only when the animator is idle and the
            // cooldown is over. The mascot thus counts as excited even if the animation is
            // skipped, and later polls do not repeat the step.
            Excited = true;
            SetState(2);
        }
    }
    else if (mode == 0)
    {
        if (Excited)
            SetState(LastGroupSize < GroupForExcitedCheer ? 2 : 1);
        else if (LastGroupSize >= GroupForCheer)
            SetState(1);
    }
}

// The share of the limit already used, whatever its kind: 5 moves left of 20 give 0.75. More left
// than the allowance gives a negative share, and an unknown or null limit gives 0.
float LevelMascot::GetLimitProgress()
{
    // An allowance of 0 or less gives no progress rather than a division by it.
    const auto used = [](float left, float allowance)
    { return allowance > 0.0f ? 1.0f - left / allowance : 0.0f; };
    if (auto* moves = As<Game::Board::MoveLimit>(Limit))
        return used(float(moves->get_MovesLeft()), moves->Allowance);
    if (auto* steps = As<Game::Board::StepLimit>(Limit))
        return used(float(steps->get_StepsLeft()), steps->Allowance);
    if (auto* time = As<Game::Board::TimeLimit>(Limit))
        return used(time->get_TimeLeft(), time->LimitSeconds);
    return 0.0f;
}

// Looks at the animator's first layer. The caller has to check Animator first, as SetState does.
bool LevelMascot::InIdleState()
{
    return Animator->GetCurrentAnimatorStateInfo(0).MatchesName(String::New(kMascotIdleState));
}

// Asks the animator for a reaction. States 0, 1 and 2 are dropped unless the animator is idle, so
// they do not pile up behind a running animation; 3, 4, 5 and 8 apply at once. Even a dropped or
// unknown state restarts the idle wait.
void LevelMascot::SetState(int32_t state)
{
    if (!Live(Animator))
        return;
    switch (state)
    {
        case 0:
            if (InIdleState() && !Excited)
            {
                Animator->SetTrigger(String::New(kMascotIdleVariantTrigger));
                // An even draw between the two idle variants, passed as 0 or 1.
                Animator->SetFloat(String::New(kMascotVariantParameter),
                                   Random::Range(0.0f, 10.0f) < 5.0f ? 0.0f : 1.0f);
            }
            break;
        case 1:
            if (InIdleState() && CheerTimer <= 0.0f)
            {
                Animator->SetTrigger(String::New(kMascotCheerTrigger));
                CheerTimer = CheerCooldown;
            }
            break;
        case 2:
            if (InIdleState() && ExcitedTimer <= 0.0f)
            {
                Excited = true;
                Animator->SetTrigger(String::New(kMascotExcitedTrigger));
                ExcitedTimer = ExcitedCooldown;
                Animator->SetFloat(String::New(kMascotMoodParameter), 1.0f);
            }
            break;
        case 3:
            // A won level keeps its mood. This return also leaves the idle timer as it was.
            if (SwapController* controller = SwapController::get_Instance();
                Live(controller) && controller->Won)
                return;
            Animator->SetFloat(String::New(kMascotMoodParameter), 1.0f);
            Excited = true;
            break;
        case 4:
            Excited = false;
            Animator->SetFloat(String::New(kMascotMoodParameter), 0.0f);
            break;
        case 5:
            Animator->SetTrigger(String::New(kMascotState5Trigger));
            break;
        case 8:
            Animator->SetTrigger(String::New(kMascotState8Trigger));
            break;
        default:
            break;
    }
    IdleTimer = Random::Range(IdleMin, IdleMax);
}

ManagedRoutine MascotPollRoutine::Steps()
{
    co_yield New<TavixEngine::WaitForSeconds>(kPollSeconds);
    // The poll starts itself again, as a fresh coroutine.
    mascot->Evaluate(1);
    mascot->StartCoroutine(mascot->Poll());
    current = nullptr;
}

// The routine cannot be rewound; another round needs a new object from Poll.
void MascotPollRoutine::Reset()
{
    System::ThrowNotSupportedException();
}

// StarProgressBar

void StarProgressBar::Start()
{
    if (Live(Fill))
        Fill->set_fillFraction(0.0f);
    for (int32_t i = 0; Stars != nullptr && i < Stars->get_Length(); ++i)
        if (Live((*Stars)[i]))
            (*Stars)[i]->set_overrideSprite(StarEmptySprite);
    for (int32_t i = 0; MarkerImages != nullptr && i < MarkerImages->get_Length(); ++i)
        if (Live((*MarkerImages)[i]))
            (*MarkerImages)[i]->set_overrideSprite(MarkerSprite);
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    Level = catalog != nullptr
                ? catalog->GetLevelInGroup(catalog->get_CurrentGroup(), catalog->get_CurrentLevel())
                : nullptr;
    // Guarantees that indexes 0 to 2 exist for the code below; a longer array is kept as it is.
    if (Thresholds == nullptr || Thresholds->get_Length() < 3)
        Thresholds = System::ArrayOf<float>::New(3);
    if (Level != nullptr)
    {
        (*Thresholds)[0] = Level->oneStarScore;
        (*Thresholds)[1] = Level->twoStarScore;
        (*Thresholds)[2] = Level->threeStarScore;
        MaxScore = Level->maxScore;
    }
    // Keeps the third marker on the bar: with a third threshold of 50000 and a maximum of 40000 it
    // would sit at 1.25, but with the maximum raised to 50000 it sits at 1.
    if ((*Thresholds)[2] > MaxScore)
    {
        GameLog::LogWarning(kStarBarMaxScoreWarning);
        MaxScore = (*Thresholds)[2];
    }
    LayoutStars();
    Game::Services::ScoreManager* score = Game::Services::ScoreManager::get_Instance();
    const float current = Live(score) ? score->get_Score() : 0.0f;
    UpdateStars(current);
    SetTarget(current);
}

// Centres each marker on its threshold's share of the maximum by moving its horizontal anchors.
// The first marker's width serves for all of them: a threshold of 10000 out of 40000 with a half
// width of 0.02 gives anchors 0.23 and 0.27.
void StarProgressBar::LayoutStars()
{
    // With no maximum the markers stay where the prefab put them.
    if (Markers == nullptr || Markers->get_Length() == 0 || !Live((*Markers)[0]) ||
        MaxScore <= 0.0f || Thresholds == nullptr)
        return;
    TavixEngine::RectTransform* first = (*Markers)[0];
    const float half = (first->get_anchorMax().x - first->get_anchorMin().x) * 0.5f;
    for (int32_t k = 0; k < 3 && k < Markers->get_Length() && k < Thresholds->get_Length(); ++k)
    {
        TavixEngine::RectTransform* marker = (*Markers)[k];
        if (!Live(marker))
            continue;
        const float at = (*Thresholds)[k] / MaxScore;
        const Vector2 min = marker->get_anchorMin();
        const Vector2 max = marker->get_anchorMax();
        marker->set_anchorMin(Vector2{at - half, min.y});
        marker->set_anchorMax(Vector2{at + half, max.y});
    }
}

// Sets only the goal; the fill gets there in later Updates. Without a maximum the goal is 0, which
// avoids a division by it.
void StarProgressBar::SetTarget(float score)
{
    Animating = true;
    TargetFill = MaxScore > 0.0f ? score / MaxScore : 0.0f;
}

void StarProgressBar::Update()
{
    if (!Animating || !Live(Fill))
        return;
    // A step never passes the target, so that the bar never shows more than the score.
    const float fill = Fill->get_fillFraction();
    // FillStep is added once per frame, not scaled by time. From 0.48 with a step of 0.05 and a
    // target of 0.5 the fill becomes 0.5. A fill above the target drops to it at once.
    Fill->set_fillFraction(fill < TargetFill ? std::fmin(fill + FillStep, TargetFill) : TargetFill);
    if (Fill->get_fillFraction() >= TargetFill)
        Animating = false;
}

// Lights every star whose threshold is reached, a score equal to it included. Each threshold is
// tested on its own, so their order does not matter. Nothing is switched off here: a lower score
// leaves lit stars lit.
void StarProgressBar::UpdateStars(float score)
{
    for (int32_t k = 0; Thresholds != nullptr && k < Thresholds->get_Length(); ++k)
    {
        if (score < (*Thresholds)[k])
            continue;
        if (Stars != nullptr && k < Stars->get_Length() && Live((*Stars)[k]))
            (*Stars)[k]->set_overrideSprite(StarFullSprite);
        if (MarkerImages != nullptr && k < MarkerImages->get_Length() && Live((*MarkerImages)[k]))
            (*MarkerImages)[k]->set_overrideSprite(MarkerReachedSprite);
        if (StarEffects != nullptr && k < StarEffects->get_Length())
            SetShown((*StarEffects)[k], true);
    }
}

// The small views

void ContentAnchor::Spawn(TavixEngine::Component* source)
{
    if (Live(Spawned))
        return;
    TavixEngine::Component* copied = !Live(source) && Live(DefaultSource) ? DefaultSource : source;
    if (!Live(copied))
        return;
    Spawned = Object::Instantiate(copied->get_gameObject());
    TavixEngine::Transform* transform = Spawned->get_transform();
    // The parent comes first, because the zero position is meant relative to this anchor.
    transform->SetParent(get_transform());
    transform->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
}

void ItemNumberView::Show(NumberedItem* item)
{
    if (item == nullptr)
        return;
    if (Live(NumberLabel))
        NumberLabel->set_text(String::New(std::to_string(item->Number).c_str()));
    if (Live(Picture))
        Picture->set_sprite(item->Picture);
}

// Both marks are hidden first, so a null record or one of another kind shows neither; the label
// then keeps its earlier text.
void LimitVariantLabel::Show(VariantRecord* record)
{
    if (Live(TimedMark))
        TimedMark->SetActive(false);
    if (Live(MovesMark))
        MovesMark->SetActive(false);
    constexpr int32_t kLimitTextKind = 6;
    if (record == nullptr || record->Kind != kLimitTextKind)
        return;
    // The text holds the moves version before the comma and the timed one after it: "12,45" shows
    // 45 in a timed level and 12 in others. With fewer than two parts the label is left alone, but
    // the mark still shows.
    System::ArrayOf<String*>* parts = record->Text != nullptr ? record->Text->Split(u',') : nullptr;
    const bool twoParts = parts != nullptr && parts->get_Length() >= 2;
    SwapController* controller = SwapController::get_Instance();
    // Without a live controller the level counts as not timed.
    const bool timed =
        Live(controller) && As<Game::Board::TimeLimit>(controller->get_Limit()) != nullptr;
    if (TavixEngine::GameObject* mark = timed ? TimedMark : MovesMark; Live(mark))
        mark->SetActive(true);
    if (twoParts && Live(Label))
        Label->set_text((*parts)[timed ? 1 : 0]);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FlyingGoalPiece, "Game.Screens", "Game.Screens",
                                 "FlyingGoalPiece", FLYING_GOAL_PIECE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelMascot, "Game.Screens", "Game.Screens",
                                 "LevelMascot", LEVEL_MASCOT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::StarProgressBar, "Game.Screens", "Game.Screens",
                                 "StarProgressBar", STAR_PROGRESS_BAR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ContentAnchor, "Game.Screens", "Game.Screens",
                                 "ContentAnchor", CONTENT_ANCHOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::NumberedItem, "Game.Screens", "Game.Screens",
                                 "NumberedItem", NUMBERED_ITEM_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::ItemNumberView, "Game.Screens", "Game.Screens",
                                 "ItemNumberView", ITEM_NUMBER_VIEW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::VariantRecord, "Game.Screens", "Game.Screens",
                                 "VariantRecord", VARIANT_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LimitVariantLabel, "Game.Screens", "Game.Screens",
                                 "LimitVariantLabel", LIMIT_VARIANT_LABEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::MascotPollRoutine, "Game.Screens", "Game.Screens",
                                 "MascotPollRoutine", MASCOT_POLL_ROUTINE_MEMBERS);
