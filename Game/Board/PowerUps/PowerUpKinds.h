#pragma once
// The five power-up kinds, aimed by a tap on a board cell. An armed item turns
// the input hub's piece layer off and its cell layer on, so that a tap selects
// a cell, and listens to the hub's TapReceived. A tap on a locked, unclearable
// or removed piece (or on a cell that refuses the kind's key) is ignored and
// the item stays armed. A valid tap fixes the targets and the effect's anchor
// and uses the item. The clearing kinds hold the controller's gravity off while
// they work, until their Resume step (or their teardown, when they go first).

#include "Game/Board/PowerUps/PowerUp.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Tavix::Gestures
{
class Gesture;
}

namespace Game::Board
{
class BoardCell;

// The texts the items test against the cells.
extern const char* const kRecolourKey;
extern const char* const kKindClearKey;
extern const char* const kLineClearKey;
// The recolour kind's error lines: no picker, and no picker to hide.
extern const char* const kNoPickerError;
extern const char* const kNoPickerToHideError;
// The clearing kinds' step names.
extern const char* const kResumeStep;
extern const char* const kClearTargetsStep;

#define KIND_PICKER_SCREEN_MEMBERS(X)                                                              \
    X(Field, TavixEngine::Component*, Picker, kScriptingFieldPublic)

// The level's kind picker screen, found by type in the scene: its first field
// is the picker that the recolour item shows and hides.
class KindPickerScreen : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(KindPickerScreen, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(KIND_PICKER_SCREEN_MEMBERS)
};

#define RECOLOR_POWER_UP_MEMBERS(X)                                                                \
    X(Field, TavixEngine::Component*, Picker, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Object*, HideTrigger, kScriptingFieldPublic)                             \
    X(Field, DefaultTile*, TargetTile, kScriptingFieldPrivate)                                     \
    X(Field, BoardCell*, TargetCell, kScriptingFieldPrivate)                                       \
    X(Field, int32_t, ChosenKind, kScriptingFieldPublic)                                           \
    X(Field, bool, Listening, kScriptingFieldPrivate)                                              \
    X(Field, TavixEngine::Vector3, EffectOffset, kScriptingFieldPublic)                            \
    X(Constructor)                                                                                 \
    X(Methods, Extension1, Extension2, Arm, Finish, Apply, SpawnEffect, Deactivate, StopListening, \
      SetHint, Init, HidePicker, SetKind, IsKindAvailable, CanTarget, OnTap, Reject, SelectCell,   \
      ChooseDefaultKind, LockBoardInput)                                                           \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDisable, kScriptingMethodPrivate)                                                  \
    X(Method, OnDestroy, kScriptingMethodPrivate)

// Turns the tapped piece into the chosen kind, once a kind is chosen on the
// level's kind picker.
class RecolorPowerUp : public PowerUp
{
    TAVIX_MANAGED_CLASS(RecolorPowerUp, PowerUp)

    void ctor();

    void Extension1() override { StopListening(); }
    // Logs, then Init.
    void Extension2() override;
    // Only with an available kind: the base Arm, SetHint(true), and the
    // layers and the tap once.
    void Arm() override;
    void Finish() override;
    // The new piece of ChosenKind with the old one's state in the target cell.
    void Apply() override;
    void SpawnEffect(TavixEngine::GameObject* effectTemplate, bool flip,
                     TavixEngine::Vector3 position) override;
    // Piece layer on, cell layer off, then the base Deactivate.
    void Deactivate() override;

    // Virtual operations of the kind, in their slot order.
    virtual void StopListening();
    virtual void SetHint(bool) {}
    // The picker; both layers off while the kind is chosen.
    virtual void Init();
    virtual void HidePicker();
    // Arms only an available kind.
    virtual void SetKind(int32_t kind);
    // Not 0, and among the spawner's kinds of plain pieces.
    virtual bool IsKindAvailable(int32_t kind);
    virtual bool CanTarget(BoardCell* cell);
    virtual void OnTap(Tavix::Gestures::Gesture* gesture);
    // Logs and plays the piece's ignored-tap feedback.
    virtual void Reject(BoardCell* cell, int32_t kind);
    virtual void SelectCell(BoardCell* cell, Tavix::Gestures::Gesture* gesture);

    void ChooseDefaultKind() { SetKind(2); }
    // Locking holds one board activity and locks the hub; unlocking unlocks the
    // hub, gives that one unit back and starts a resolve pass.
    static void LockBoardInput(bool lock);
    void Start() { Extension2(); }
    void OnDisable() { Extension1(); }
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(RECOLOR_POWER_UP_MEMBERS)
};

#define KIND_CLEAR_POWER_UP_MEMBERS(X)                                                             \
    X(Field, DefaultTile*, TargetTile, kScriptingFieldPrivate)                                     \
    X(Field, BoardCell*, TargetCell, kScriptingFieldPrivate)                                       \
    X(Field, int32_t, TargetKind, kScriptingFieldPrivate)                                          \
    X(Field, TavixEngine::GameObject*, PropPrefab, kScriptingFieldPublic)                          \
    X(Field, float, ResumeDelay, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::GameObject*, MarkerPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::GameObject*, BlastPrefab, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Vector3, EffectOffset, kScriptingFieldPublic)                            \
    X(Field, System::Collections::Generic::List<TavixEngine::GameObject*>*, Markers,               \
      kScriptingFieldPrivate)                                                                      \
    X(Field, bool, Listening, kScriptingFieldPrivate)                                              \
    X(Field, bool, HoldsGravity, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Arm, Finish, Apply, SpawnEffect, OnTap, SelectCell, ShowProps, MarkTargets,         \
      ClearTargets, ShowBlasts, RemoveMarkers, Resume)                                             \
    X(Method, OnDestroy, kScriptingMethodPrivate)

// Clears every piece of the tapped piece's kind.
class KindClearPowerUp : public PowerUp
{
    TAVIX_MANAGED_CLASS(KindClearPowerUp, PowerUp)

    void ctor();

    void Arm() override;
    void Finish() override;
    void Apply() override;
    void SpawnEffect(TavixEngine::GameObject* effectTemplate, bool flip,
                     TavixEngine::Vector3 position) override;

    void OnTap(Tavix::Gestures::Gesture* gesture);
    void SelectCell(BoardCell* cell);
    void ShowProps();
    void MarkTargets();
    void ClearTargets();
    void ShowBlasts();
    void RemoveMarkers();
    void Resume();
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(KIND_CLEAR_POWER_UP_MEMBERS)
};

#define LINE_CLEAR_POWER_UP_MEMBERS(X)                                                             \
    X(Field, DefaultTile*, TargetTile, kScriptingFieldPrivate)                                     \
    X(Field, BoardCell*, TargetCell, kScriptingFieldPrivate)                                       \
    X(Field, TavixEngine::Vector3, SpareOffset, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::GameObject*, PropPrefab, kScriptingFieldPublic)                          \
    X(Field, bool, RowMode, kScriptingFieldPublic)                                                 \
    X(Field, float, ResumeDelay, kScriptingFieldPublic)                                            \
    X(Field, float, StepInterval, kScriptingFieldPublic)                                           \
    X(Field, bool, Listening, kScriptingFieldPrivate)                                              \
    X(Field, bool, HoldsGravity, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Extension2, Arm, Finish, Apply, OnTap, SelectCell, ShowProps, ClearTargets, Resume) \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)

// Clears the tapped row (or column) one piece at a time, from the far end.
class LineClearPowerUp : public PowerUp
{
    TAVIX_MANAGED_CLASS(LineClearPowerUp, PowerUp)

    void ctor();

    // Logs, then Arm, unless the item is armed already.
    void Extension2() override;
    void Arm() override;
    void Finish() override;
    void Apply() override;

    void OnTap(Tavix::Gestures::Gesture* gesture);
    void SelectCell(BoardCell* cell);
    void ShowProps();
    // The next target, then again after StepInterval; Resume once the list is empty.
    void ClearTargets();
    void Resume();
    void Start() { Extension2(); }
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(LINE_CLEAR_POWER_UP_MEMBERS)
};

#define SINGLE_CLEAR_POWER_UP_MEMBERS(X)                                                           \
    X(Field, DefaultTile*, TargetTile, kScriptingFieldPrivate)                                     \
    X(Field, BoardCell*, TargetCell, kScriptingFieldPrivate)                                       \
    X(Field, TavixEngine::GameObject*, PropPrefab, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::GameObject*, ExtraPrefab, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Vector3, ExtraPosition, kScriptingFieldPublic)                           \
    X(Field, float, ResumeDelay, kScriptingFieldPublic)                                            \
    X(Field, bool, Listening, kScriptingFieldPrivate)                                              \
    X(Field, bool, HoldsGravity, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Extension2, Arm, Finish, Apply, OnTap, SelectCell, ShowProps, Resume)               \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)

// Clears the tapped piece.
class SingleClearPowerUp : public PowerUp
{
    TAVIX_MANAGED_CLASS(SingleClearPowerUp, PowerUp)

    void ctor();

    void Extension2() override;
    void Arm() override;
    void Finish() override;
    void Apply() override;

    void OnTap(Tavix::Gestures::Gesture* gesture);
    void SelectCell(BoardCell* cell);
    void ShowProps();
    void Resume();
    void Start() { Extension2(); }
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(SINGLE_CLEAR_POWER_UP_MEMBERS)
};

#define AREA_CLEAR_POWER_UP_MEMBERS(X)                                                             \
    X(Field, DefaultTile*, TargetTile, kScriptingFieldPrivate)                                     \
    X(Field, BoardCell*, TargetCell, kScriptingFieldPrivate)                                       \
    X(Field, TavixEngine::Vector3, EffectOffset, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::GameObject*, Marker, kScriptingFieldPrivate)                             \
    X(Field, int32_t, Radius, kScriptingFieldPublic)                                               \
    X(Field, float, ResumeDelay, kScriptingFieldPublic)                                            \
    X(Field, TavixEngine::GameObject*, MarkerPrefab, kScriptingFieldPublic)                        \
    X(Field, bool, Listening, kScriptingFieldPrivate)                                              \
    X(Field, bool, HoldsGravity, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, Extension2, Arm, Finish, Apply, SpawnEffect, OnTap, SelectCell, MarkTargets,        \
      Resume)                                                                                      \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)

// Clears the square of Radius around the tapped cell, within the rows in play.
class AreaClearPowerUp : public PowerUp
{
    TAVIX_MANAGED_CLASS(AreaClearPowerUp, PowerUp)

    void ctor();

    void Extension2() override;
    void Arm() override;
    void Finish() override;
    void Apply() override;
    void SpawnEffect(TavixEngine::GameObject* effectTemplate, bool flip,
                     TavixEngine::Vector3 position) override;

    void OnTap(Tavix::Gestures::Gesture* gesture);
    void SelectCell(BoardCell* cell);
    void MarkTargets();
    void Resume();
    void Start() { Extension2(); }
    void OnDestroy();

    TAVIX_MANAGED_MEMBERS(AREA_CLEAR_POWER_UP_MEMBERS)
};
}  // namespace Game::Board
