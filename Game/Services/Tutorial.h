#pragma once
// The level tutorial: TutorialAsset holds the entries, each a popup over the
// board that explains a rule or guides one move on highlighted cells, and may
// name the entry that follows it. TutorialManager loads them at each level
// start, opens the current level's entry when play starts (at once or on the
// first matching tile event), reopens the popup in the other orientation when
// the device turns, follows the chain and reports the tutorial's start and
// end. TutorialPopup is the popup itself; TutorialPointer the pointing hand.
// TutorialHint is the least base of the hints that point at one thing: its
// data record, its show and hidden steps with their class-wide events, its
// dismissal and its own removal.

#include <cstdint>

#include "Game/Board/Grid/GridPosition.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Board/View/BoardView.h"
#include "Game/Data/Scene/AnimatedBehaviour.h"
#include "GameKits/Gestures/Gestures.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Board
{
class BoardCell;
class DefaultTile;
}  // namespace Game::Board

namespace Game::Services
{
class TutorialPointer;
class TutorialPopup;

extern const char* const kTutorialResourceFolder;
extern const char* const kTutorialAssetName;
extern const char* const kTutorialEventName;
extern const char* const kTutorialLevelAttributeKey;
extern const char* const kUserActionAttr;
extern const char* const kShownActionValue;
// The popup's step that ends a message popup, and the chain end's action.
extern const char* const kAutoCloseMethodName;
extern const char* const kHighlightMethodName;
extern const char* const kNoTutorialEntryText;
extern const char* const kEntriesMissingText;
extern const char* const kShowLogText1;
extern const char* const kShowLogText2;
extern const char* const kShowLogText3;
extern const char* const kTapLogText;
extern const char* const kWrongCellText;
extern const char* const kOutsideBoardText;
extern const char* const kPointerResourcePath;
extern const char* const kPointerHideTrigger;

using PositionList = System::Collections::Generic::List<Game::Board::GridPosition>;

#define TUTORIAL_ENTRY_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Id, kScriptingFieldPublic)                                                   \
    /* 0 a message popup, 2 a guided move. */                                                      \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    /* -1: none. */                                                                                \
    X(Field, int32_t, NextId, kScriptingFieldPublic)                                               \
    X(Field, PositionList*, Positions, kScriptingFieldPublic)                                      \
    X(Field, TutorialPopup*, PortraitPrefab, kScriptingFieldPublic)                                \
    X(Field, TutorialPopup*, LandscapePrefab, kScriptingFieldPublic)                               \
    X(Field, bool, AutoClose, kScriptingFieldPublic)                                               \
    /* 0 at once; 1 by the tile's state, 2 by its kind, 3 both; other values any tile event. */    \
    X(Field, int32_t, TriggerKind, kScriptingFieldPublic)                                          \
    X(Field, int32_t, TriggerState, kScriptingFieldPublic)                                         \
    X(Field, int32_t, TriggerValue, kScriptingFieldPublic)                                         \
    /* The id of the power-up the entry points at; empty for none. */                              \
    X(Field, System::String*, TargetId, kScriptingFieldPublic)                                     \
    X(Methods, HasPosition, IsTriggeredBy)

class TutorialEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(TutorialEntry, System::Object)

    // A position of the guided move.
    bool HasPosition(Game::Board::GridPosition position);
    // Whether the tile matches the entry's trigger (any tile for a kind other than 1, 2 and 3).
    bool IsTriggeredBy(Game::Board::DefaultTile* tile);

    TAVIX_MANAGED_MEMBERS(TUTORIAL_ENTRY_MEMBERS)
};

using TutorialEntryList = System::Collections::Generic::List<TutorialEntry*>;

#define TUTORIAL_ASSET_MEMBERS(X) X(Field, TutorialEntryList*, Entries, kScriptingFieldPublic)

class TutorialAsset : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(TutorialAsset, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(TUTORIAL_ASSET_MEMBERS)
};

#define TUTORIAL_POPUP_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TutorialPopupHandler final
    : public System::TypedDelegate<TutorialPopupHandler, void(TutorialPopup*)>
{
    TAVIX_MANAGED_CLASS(TutorialPopupHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TUTORIAL_POPUP_HANDLER_MEMBERS)
};

#define TUTORIAL_POPUP_FLAG_HANDLER_MEMBERS(X)                                                     \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TutorialPopupFlagHandler final
    : public System::TypedDelegate<TutorialPopupFlagHandler, void(TutorialPopup*, bool)>
{
    TAVIX_MANAGED_CLASS(TutorialPopupFlagHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TUTORIAL_POPUP_FLAG_HANDLER_MEMBERS)
};

#define TUTORIAL_MANAGER_MEMBERS(X)                                                                \
    X(Field, System::String*, ResourceFolder, kScriptingFieldPublic)                               \
    X(Field, System::String*, AssetName, kScriptingFieldPublic)                                    \
    X(Field, TutorialEntryList*, Entries, kScriptingFieldPublic)                                   \
    X(Field, int32_t, CurrentTutorialId, kScriptingFieldPublic)                                    \
    X(Field, TutorialPopup*, Popup, kScriptingFieldPublic)                                         \
    X(Field, int32_t, ShownCount, kScriptingFieldPublic)                                           \
    /* The entry waiting for its trigger; 0 for none. */                                           \
    X(Field, int32_t, WaitingId, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, OnCreated, PrepareLevel, LoadEntries, Subscribe, Unsubscribe, OnDestroy,            \
      ResetCurrent, StartLevelTutorial, TryShow, Show, ClosePopup, CloseTutorial, NotifyPopup,     \
      FindEntry, GetPopupPrefab, OnTileEvent, OnCellTileEvent, OnPopupClosed,                      \
      OnOrientationChanged)

class TutorialManager : public Game::Board::SingletonBehaviour<TutorialManager>
{
    TAVIX_MANAGED_CLASS(TutorialManager, Game::Board::SingletonBehaviour<TutorialManager>)

    void ctor();
    virtual void OnCreated() {}

    // At each level start: the entries, the count and the handlers afresh.
    void PrepareLevel();
    // Entries = the list of the asset under ResourceFolder.
    void LoadEntries(System::String* name);
    void Subscribe();
    void Unsubscribe();
    void OnDestroy();
    void ResetCurrent() { CurrentTutorialId = -1; }
    // The current level's entry, when the level controller lets tutorials run.
    static void StartLevelTutorial();
    // The entry at once, or once a tile event matches its trigger.
    void TryShow(int32_t id);
    // Opens the entry's popup for the current orientation; nothing for the current id.
    void Show(int32_t id);
    void ClosePopup(bool flag);
    void CloseTutorial(bool flag) { ClosePopup(flag); }
    void NotifyPopup();
    // Null when none; an error line when the entries are not loaded.
    TutorialEntry* FindEntry(int32_t id);
    TutorialPopup* GetPopupPrefab(int32_t id, Game::Board::ScreenOrientationMode orientation);
    void OnTileEvent(Game::Board::DefaultTile* tile);
    void OnCellTileEvent(Game::Board::BoardCell*, Game::Board::DefaultTile* tile)
    {
        OnTileEvent(tile);
    }
    void OnPopupClosed(TutorialPopup* popup, bool flag);
    void OnOrientationChanged(Game::Board::ScreenOrientationMode orientation);

    TAVIX_MANAGED_MEMBERS(TUTORIAL_MANAGER_MEMBERS)

private:
    void AddTileHandlers();
    void RemoveTileHandlers();
    void OpenPopup(TutorialEntry* entry, Game::Board::ScreenOrientationMode orientation);
    static void Report(const char* action);
};

#define TUTORIAL_POPUP_MEMBERS(X)                                                                  \
    X(Field, float, HighlightDelay, kScriptingFieldPublic)                                         \
    X(Field, float, AutoCloseDelay, kScriptingFieldPublic)                                         \
    X(Field, TutorialEntry*, Entry, kScriptingFieldPublic)                                         \
    X(Field, TutorialPointer*, Pointer, kScriptingFieldPublic)                                     \
    X(Static, TutorialPopupHandler*, Opened, kScriptingFieldPrivate)                               \
    X(Static, TutorialPopupHandler*, Notified, kScriptingFieldPrivate)                             \
    X(Static, TutorialPopupFlagHandler*, Closed, kScriptingFieldPrivate)                           \
    X(Static, TutorialPopupFlagHandler*, Finished, kScriptingFieldPrivate)                         \
    X(Constructor)                                                                                 \
    X(Methods, OnCreated, OnShown, StopListening, Open, Show, Notify, Complete, Close, Finish,     \
      GetEntryId, GetNextId, BlockInput, UnblockInput, OnGesture, OnOtherTouched, OnTargetTouched, \
      Highlight, ShowPointer, HighlightOn, IsTarget, PlayClip, OnHidden, DestroySelf, OnDestroy,   \
      CloseAfterDelay)                                                                             \
    X(Events, Opened, Notified, Closed, Finished)

class TutorialPopup : public Game::Data::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TutorialPopup, Game::Data::AnimatedBehaviour)

    void ctor();

    // Virtual operations, in their slot order.
    virtual void OnCreated() {}
    virtual void OnShown() {}
    virtual void StopListening();
    virtual void Open(TutorialEntry* entry);
    virtual void Show();
    virtual void Notify();
    virtual void Complete();
    virtual void Close(bool flag);
    virtual void Finish(bool flag);
    virtual int32_t GetEntryId();
    virtual int32_t GetNextId();
    // Gestures pass through the pieces and reach the cells, which the popup
    // hears; UnblockInput gives the pieces back.
    virtual void BlockInput();
    virtual void UnblockInput();
    virtual void OnGesture(Tavix::Gestures::Gesture* gesture);
    virtual bool OnOtherTouched(Game::Board::BoardCell* cell);
    // A free piece on a highlighted cell goes to the input hub as a tap, and the popup completes.
    virtual void OnTargetTouched(Game::Board::BoardCell* cell, Tavix::Gestures::Gesture* gesture);
    // The guided cells' pieces marked (or unmarked); marked again after HighlightDelay.
    virtual void Highlight(bool flag);
    virtual void ShowPointer();
    virtual void HighlightOn() { Highlight(true); }
    virtual bool IsTarget(Game::Board::BoardCell* cell);
    virtual void PlayClip(TavixEngine::AudioClip* clip);
    virtual void OnHidden() {}
    virtual void DestroySelf();

    // The gesture handler goes with the popup.
    void OnDestroy() { StopListening(); }
    // The delayed auto-close: a normal close, which follows the chain.
    void CloseAfterDelay() { Close(false); }

    static void add_Opened(TutorialPopupHandler* handler);
    static void remove_Opened(TutorialPopupHandler* handler);
    static void add_Notified(TutorialPopupHandler* handler);
    static void remove_Notified(TutorialPopupHandler* handler);
    static void add_Closed(TutorialPopupFlagHandler* handler);
    static void remove_Closed(TutorialPopupFlagHandler* handler);
    static void add_Finished(TutorialPopupFlagHandler* handler);
    static void remove_Finished(TutorialPopupFlagHandler* handler);

    TAVIX_MANAGED_MEMBERS(TUTORIAL_POPUP_MEMBERS)

private:
    void SwitchInput(bool boardOn);
    // The cell of each guided position inside the board that holds a piece;
    // positions outside it are reported.
    template <class F>
    void ForEachGuidedCell(F&& visit);
};

#define TUTORIAL_POINTER_MEMBERS(X)                                                                \
    X(Field, TavixEngine::Animator*, PointerAnimator, kScriptingFieldPrivate)                      \
    X(Methods, Awake, SetPosition, Hide, OnAnimatorStateExit)

class TutorialPointer : public Game::Data::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TutorialPointer, Game::Data::AnimatedBehaviour)

    void Awake();
    void SetPosition(float x, float y);
    void Hide();
    // The hide animation has ended: the pointer goes.
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;

    TAVIX_MANAGED_MEMBERS(TUTORIAL_POINTER_MEMBERS)
};

#define TUTORIAL_HINT_RECORD_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, Id, kScriptingFieldPublic)                                                   \
    X(Field, int32_t, Kind, kScriptingFieldPublic)                                                 \
    X(Field, System::String*, TextKey, kScriptingFieldPublic)

// A hint's data: its id, its kind and the key of its text.
class TutorialHintRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(TutorialHintRecord, System::Object)

    TAVIX_MANAGED_MEMBERS(TUTORIAL_HINT_RECORD_MEMBERS)
};

class TutorialHint;

#define TUTORIAL_HINT_HANDLER_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TutorialHintHandler final
    : public System::TypedDelegate<TutorialHintHandler, void(TutorialHint*)>
{
    TAVIX_MANAGED_CLASS(TutorialHintHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TUTORIAL_HINT_HANDLER_MEMBERS)
};

#define TUTORIAL_HINT_FLAG_HANDLER_MEMBERS(X)                                                      \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class TutorialHintFlagHandler final
    : public System::TypedDelegate<TutorialHintFlagHandler, void(TutorialHint*, bool)>
{
    TAVIX_MANAGED_CLASS(TutorialHintFlagHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TUTORIAL_HINT_FLAG_HANDLER_MEMBERS)
};

#define TUTORIAL_HINT_MEMBERS(X)                                                                   \
    X(Field, TutorialHintRecord*, Record, kScriptingFieldPublic)                                   \
    /* The id of the power-up the hint points at. */                                               \
    X(Field, System::String*, TargetId, kScriptingFieldPublic)                                     \
    X(Field, bool, Dismissed, kScriptingFieldPrivate)                                              \
    X(Static, TutorialHintHandler*, Shown, kScriptingFieldPrivate)                                 \
    X(Static, TutorialHintFlagHandler*, Hidden, kScriptingFieldPrivate)                            \
    X(Methods, Start, StartStep, Show, Hide, Dismiss, OnHidden, DestroySelf)                       \
    X(Events, Shown, Hidden)

class TutorialHint : public Game::Data::AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TutorialHint, Game::Data::AnimatedBehaviour)

    void Start() { StartStep(); }

    // Virtual operations, in their slot order.
    virtual void StartStep() {}
    // Raises Shown.
    virtual void Show();
    // The hidden step at once.
    virtual void Hide() { OnHidden(this); }
    virtual void Dismiss();

    // Raises Hidden (with whether the hint was dismissed) and deactivates the hint.
    void OnHidden(Game::Data::AnimatedBehaviour*);
    // The hint's object destroyed.
    void DestroySelf(Game::Data::AnimatedBehaviour*);

    static void add_Shown(TutorialHintHandler* handler);
    static void remove_Shown(TutorialHintHandler* handler);
    static void add_Hidden(TutorialHintFlagHandler* handler);
    static void remove_Hidden(TutorialHintFlagHandler* handler);

    TAVIX_MANAGED_MEMBERS(TUTORIAL_HINT_MEMBERS)
};
}  // namespace Game::Services
