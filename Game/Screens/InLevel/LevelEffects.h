#pragma once
// The in-level effects: FlyingGoalPiece carries a counted tile's picture from
// the board to its goal counter (eased on a line, or along a bent curve) and
// calls back once on arrival; LevelMascot reacts to big groups, to the limit
// running out and to idle time with animator triggers; StarProgressBar fills
// with the score and lights the stars it reaches. ContentAnchor, ItemNumberView
// and LimitVariantLabel are small views of the level's set-up.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
class RectTransform;
class Sprite;
class SpriteRenderer;
namespace UI
{
class Image;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Board
{
class DefaultTile;
class LevelLimit;
}  // namespace Game::Board

namespace Game::Data
{
class LevelDefinition;
class ScoreEntry;
using ScoreEntryList = System::Collections::Generic::List<ScoreEntry*>;
}  // namespace Game::Data

namespace Game::Screens
{
class CurvePath;

// The delayed start's method name, the mascot's trigger and parameter names
// and idle state, the camera log lines and the star bar's warning.
extern const char* const kFlightBeginMethod;
extern const char* const kFlightViewportLog;
extern const char* const kFlightWorldLog;
extern const char* const kMascotIdleState;
extern const char* const kMascotIdleVariantTrigger;
extern const char* const kMascotVariantParameter;
extern const char* const kMascotCheerTrigger;
extern const char* const kMascotExcitedTrigger;
extern const char* const kMascotMoodParameter;
extern const char* const kMascotState5Trigger;
extern const char* const kMascotState8Trigger;
extern const char* const kStarBarMaxScoreWarning;

#define FLYING_GOAL_PIECE_MEMBERS(X)                                                               \
    X(Field, bool, Straight, kScriptingFieldPublic)                                                \
    X(Field, float, EaseDuration, kScriptingFieldPublic)                                           \
    X(Field, float, CurveDuration, kScriptingFieldPublic)                                          \
    X(Field, float, NormalDurationMin, kScriptingFieldPublic)                                      \
    X(Field, float, NormalDurationMax, kScriptingFieldPublic)                                      \
    X(Field, float, SpecialDurationMin, kScriptingFieldPublic)                                     \
    X(Field, float, SpecialDurationMax, kScriptingFieldPublic)                                     \
    X(Field, float, BendXMin, kScriptingFieldPublic)                                               \
    X(Field, float, BendXMax, kScriptingFieldPublic)                                               \
    X(Field, float, BendYMin, kScriptingFieldPublic)                                               \
    X(Field, float, BendYMax, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Vector3, Start, kScriptingFieldPrivate)                                  \
    X(Field, TavixEngine::Vector3, End, kScriptingFieldPrivate)                                    \
    X(Field, bool, IsFlying, kScriptingFieldPrivate)                                               \
    X(Field, CurvePath*, Curve, kScriptingFieldPrivate)                                            \
    X(Field, float, CurveProgress, kScriptingFieldPrivate)                                         \
    X(Field, float, Elapsed, kScriptingFieldPrivate)                                               \
    X(Field, float, StraightDuration, kScriptingFieldPrivate)                                      \
    X(Field, TavixEngine::SpriteRenderer*, Renderer, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Component*, Glow, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::GameObject*, Trail, kScriptingFieldPublic)                               \
    X(Field, System::Action*, OnArrived, kScriptingFieldPrivate)                                   \
    X(Field, TavixEngine::AudioClip*, SpecialLaunchSound, kScriptingFieldPublic)                   \
    X(Field, TavixEngine::AudioClip*, ArrivalSound, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::AudioClip*, SpecialArrivalSound, kScriptingFieldPublic)                  \
    X(Field, bool, IsSpecial, kScriptingFieldPrivate)                                              \
    /* The object's transform, taken at the first update. */                                       \
    X(Field, TavixEngine::Transform*, Own, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Methods, Launch, Begin, Update)

class FlyingGoalPiece : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FlyingGoalPiece, TavixEngine::MonoBehaviour)

    void ctor();
    // From the tile, seen through the board camera, to the target in the
    // interface camera's world; Begin after the tile's delay, or now.
    void Launch(Game::Board::DefaultTile* tile, TavixEngine::Sprite* fallback,
                TavixEngine::Vector3 target);
    void Begin();
    // One step of the flight; the object is destroyed the frame after it lands.
    void Update();

    TAVIX_MANAGED_MEMBERS(FLYING_GOAL_PIECE_MEMBERS)
};

#define LEVEL_MASCOT_MEMBERS(X)                                                                    \
    X(Field, float, IdleMin, kScriptingFieldPublic)                                                \
    X(Field, float, IdleMax, kScriptingFieldPublic)                                                \
    X(Field, float, IdleTimer, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, GroupForCheer, kScriptingFieldPublic)                                        \
    X(Field, int32_t, GroupForExcitedCheer, kScriptingFieldPublic)                                 \
    X(Field, float, CheerCooldown, kScriptingFieldPublic)                                          \
    X(Field, float, CheerTimer, kScriptingFieldPrivate)                                            \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPrivate)                              \
    X(Field, float, ExcitedThreshold, kScriptingFieldPublic)                                       \
    X(Field, float, ExcitedCooldown, kScriptingFieldPublic)                                        \
    X(Field, float, ExcitedTimer, kScriptingFieldPrivate)                                          \
    X(Field, TavixEngine::Animator*, Animator, kScriptingFieldPrivate)                             \
    X(Field, TavixEngine::Component*, Renderer, kScriptingFieldPrivate)                            \
    X(Field, bool, Excited, kScriptingFieldPrivate)                                                \
    X(Field, int32_t, LastGroupSize, kScriptingFieldPrivate)                                       \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnEnable, OnDisable, Update, SetState, Evaluate, GetLimitProgress,           \
      OnGroupScored, OnRecordSignal)

class LevelMascot : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelMascot, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    // 0 idle variant, 1 cheer, 2 excited, 3 mood up (not once play ended),
    // 4 calm, 5 and 8 their triggers; every state but a skipped 3 renews the
    // idle timer.
    void SetState(int32_t state);
    // 0 after a group scored, 1 every 3 seconds; other modes nothing.
    void Evaluate(int32_t mode);
    // The used share of the limit's allowance; 0 without one.
    float GetLimitProgress();
    void OnGroupScored(float points, Game::Data::ScoreEntryList* tiles);
    void OnRecordSignal() { SetState(5); }
    System::Collections::IEnumerator* Poll();

    TAVIX_MANAGED_MEMBERS(LEVEL_MASCOT_MEMBERS)

private:
    bool InIdleState();
};

#define STAR_PROGRESS_BAR_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Image*, Fill, kScriptingFieldPublic)                                 \
    X(Field, System::ArrayOf<TavixEngine::UI::Image*>*, Stars, kScriptingFieldPublic)              \
    X(Field, System::ArrayOf<TavixEngine::RectTransform*>*, Markers, kScriptingFieldPublic)        \
    X(Field, System::ArrayOf<TavixEngine::Component*>*, StarEffects, kScriptingFieldPublic)        \
    X(Field, System::ArrayOf<TavixEngine::UI::Image*>*, MarkerImages, kScriptingFieldPublic)       \
    X(Field, TavixEngine::Sprite*, MarkerReachedSprite, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::Sprite*, MarkerSprite, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Sprite*, StarFullSprite, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::Sprite*, StarEmptySprite, kScriptingFieldPublic)                         \
    X(Field, System::ArrayOf<float>*, Thresholds, kScriptingFieldPublic)                           \
    X(Field, float, MaxScore, kScriptingFieldPublic)                                               \
    X(Field, Game::Data::LevelDefinition*, Level, kScriptingFieldPrivate)                          \
    X(Field, bool, Animating, kScriptingFieldPrivate)                                              \
    X(Field, float, TargetFill, kScriptingFieldPrivate)                                            \
    X(Field, float, FillStep, kScriptingFieldPublic)                                               \
    X(Constructor)                                                                                 \
    X(Methods, Start, Update, SetTarget, UpdateStars, LayoutStars)

class StarProgressBar : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StarProgressBar, TavixEngine::MonoBehaviour)

    void ctor() { FillStep = 0.005f; }
    void Start();
    void Update();
    // Animates the fill towards score / MaxScore (0 for a MaxScore of 0 or less).
    void SetTarget(float score);
    void UpdateStars(float score);
    // Each marker centred at its threshold's share of MaxScore (left where
    // it is for a MaxScore of 0 or less).
    void LayoutStars();

    TAVIX_MANAGED_MEMBERS(STAR_PROGRESS_BAR_MEMBERS)
};

#define CONTENT_ANCHOR_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::Component*, DefaultSource, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, Spawned, kScriptingFieldPrivate)                            \
    X(Method, Spawn)

class ContentAnchor : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContentAnchor, TavixEngine::MonoBehaviour)

    // Once: a copy of the source's object (DefaultSource without one) at the
    // anchor's origin.
    void Spawn(TavixEngine::Component* source);

    TAVIX_MANAGED_MEMBERS(CONTENT_ANCHOR_MEMBERS)
};

#define NUMBERED_ITEM_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Number, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::Sprite*, Picture, kScriptingFieldPublic)

// An item with a number and a picture, as ItemNumberView shows it.
class NumberedItem : public System::Object
{
    TAVIX_MANAGED_CLASS(NumberedItem, System::Object)

    TAVIX_MANAGED_MEMBERS(NUMBERED_ITEM_MEMBERS)
};

#define ITEM_NUMBER_VIEW_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::Text*, NumberLabel, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::UI::Image*, Picture, kScriptingFieldPublic)                              \
    X(Method, Show)

class ItemNumberView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ItemNumberView, TavixEngine::MonoBehaviour)

    void Show(NumberedItem* item);

    TAVIX_MANAGED_MEMBERS(ITEM_NUMBER_VIEW_MEMBERS)
};

#define VARIANT_RECORD_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, System::String*, Text, kScriptingFieldPublic)

// A record with a kind and a text, as LimitVariantLabel reads it.
class VariantRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(VariantRecord, System::Object)

    TAVIX_MANAGED_MEMBERS(VARIANT_RECORD_MEMBERS)
};

#define LIMIT_VARIANT_LABEL_MEMBERS(X)                                                             \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::GameObject*, TimedMark, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::GameObject*, MovesMark, kScriptingFieldPublic)                           \
    X(Method, Show)

class LimitVariantLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LimitVariantLabel, TavixEngine::MonoBehaviour)

    // For a record of kind 6: the timed or the moves mark and part of its
    // comma-separated text by the level's limit.
    void Show(VariantRecord* record);

    TAVIX_MANAGED_MEMBERS(LIMIT_VARIANT_LABEL_MEMBERS)
};

#define MASCOT_POLL_ROUTINE_MEMBERS(X)                                                             \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, LevelMascot*, mascot, kScriptingFieldPrivate)                                         \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

// The mascot's poll: Evaluate (1) every 3 seconds.
class MascotPollRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(MascotPollRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Raises System.NotSupportedException.
    void Reset() override;
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(MASCOT_POLL_ROUTINE_MEMBERS)
};
}  // namespace Game::Screens
