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
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/Kits/Gestures/Gestures.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
}

namespace Game::Puzzle
{
class BoardCell;
class DefaultTile;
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

using PositionList = System::Collections::Generic::List<GridPosition>;

class TutorialEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(TutorialEntry, System::Object)

    // A position of the guided move.
    bool HasPosition(GridPosition position);
    // Whether the tile matches the entry's trigger (any tile for a kind other than 1, 2 and 3).
    bool IsTriggeredBy(DefaultTile* tile);

    int32_t Id;
    // 0 a message popup, 2 a guided move.
    int32_t Kind;
    // -1: none.
    int32_t NextId;
    PositionList* Positions;
    TutorialPopup* PortraitPrefab;
    TutorialPopup* LandscapePrefab;
    bool AutoClose;
    // 0 at once; 1 by the tile's state, 2 by its kind, 3 both; other values any tile event.
    int32_t TriggerKind;
    int32_t TriggerState;
    int32_t TriggerValue;
    // The id of the power-up the entry points at; empty for none.
    System::String* TargetId;
};

using TutorialEntryList = System::Collections::Generic::List<TutorialEntry*>;

class TutorialAsset : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(TutorialAsset, TavixEngine::ScriptableObject)

    TutorialEntryList* Entries;
};

class TutorialPopupHandler final
    : public System::TypedDelegate<TutorialPopupHandler, void(TutorialPopup*)>
{
    TAVIX_MANAGED_CLASS(TutorialPopupHandler, System::MulticastDelegate)
};

class TutorialPopupFlagHandler final
    : public System::TypedDelegate<TutorialPopupFlagHandler, void(TutorialPopup*, bool)>
{
    TAVIX_MANAGED_CLASS(TutorialPopupFlagHandler, System::MulticastDelegate)
};

class TutorialManager : public SingletonBehaviour<TutorialManager>
{
    TAVIX_MANAGED_CLASS(TutorialManager, SingletonBehaviour<TutorialManager>)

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
    TutorialPopup* GetPopupPrefab(int32_t id, ScreenOrientationMode orientation);
    void OnTileEvent(DefaultTile* tile);
    void OnCellTileEvent(BoardCell*, DefaultTile* tile) { OnTileEvent(tile); }
    void OnPopupClosed(TutorialPopup* popup, bool flag);
    void OnOrientationChanged(ScreenOrientationMode orientation);

    System::String* ResourceFolder;
    System::String* AssetName;
    TutorialEntryList* Entries;
    int32_t CurrentTutorialId;
    TutorialPopup* Popup;
    int32_t ShownCount;
    // The entry waiting for its trigger; 0 for none.
    int32_t WaitingId;

private:
    void AddTileHandlers();
    void RemoveTileHandlers();
    void OpenPopup(TutorialEntry* entry, ScreenOrientationMode orientation);
    static void Report(const char* action);
};

class TutorialPopup : public AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TutorialPopup, AnimatedBehaviour)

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
    virtual bool OnOtherTouched(BoardCell* cell);
    // A free piece on a highlighted cell goes to the input hub as a tap, and the popup completes.
    virtual void OnTargetTouched(BoardCell* cell, Tavix::Gestures::Gesture* gesture);
    // The guided cells' pieces marked (or unmarked); marked again after HighlightDelay.
    virtual void Highlight(bool flag);
    virtual void ShowPointer();
    virtual void HighlightOn() { Highlight(true); }
    virtual bool IsTarget(BoardCell* cell);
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

    float HighlightDelay;
    float AutoCloseDelay;
    TutorialEntry* Entry;
    TutorialPointer* Pointer;

    static TutorialPopupHandler* Opened;
    static TutorialPopupHandler* Notified;
    static TutorialPopupFlagHandler* Closed;
    static TutorialPopupFlagHandler* Finished;

private:
    void SwitchInput(bool boardOn);
    // The cell of each guided position inside the board that holds a piece;
    // positions outside it are reported.
    template <class F>
    void ForEachGuidedCell(F&& visit);
};

class TutorialPointer : public AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TutorialPointer, AnimatedBehaviour)

    void Awake();
    void SetPosition(float x, float y);
    void Hide();
    // The hide animation has ended: the pointer goes.
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;

    TavixEngine::Animator* PointerAnimator;
};

// A hint's data: its id, its kind and the key of its text.
class TutorialHintRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(TutorialHintRecord, System::Object)

    int32_t Id;
    int32_t Kind;
    System::String* TextKey;
};

class TutorialHint;

class TutorialHintHandler final
    : public System::TypedDelegate<TutorialHintHandler, void(TutorialHint*)>
{
    TAVIX_MANAGED_CLASS(TutorialHintHandler, System::MulticastDelegate)
};

class TutorialHintFlagHandler final
    : public System::TypedDelegate<TutorialHintFlagHandler, void(TutorialHint*, bool)>
{
    TAVIX_MANAGED_CLASS(TutorialHintFlagHandler, System::MulticastDelegate)
};

class TutorialHint : public AnimatedBehaviour
{
    TAVIX_MANAGED_CLASS(TutorialHint, AnimatedBehaviour)

    void Start() { StartStep(); }

    // Virtual operations, in their slot order.
    virtual void StartStep() {}
    // Raises Shown.
    virtual void Show();
    // The hidden step at once.
    virtual void Hide() { OnHidden(this); }
    virtual void Dismiss();

    // Raises Hidden (with whether the hint was dismissed) and deactivates the hint.
    void OnHidden(AnimatedBehaviour*);
    // The hint's object destroyed.
    void DestroySelf(AnimatedBehaviour*);

    static void add_Shown(TutorialHintHandler* handler);
    static void remove_Shown(TutorialHintHandler* handler);
    static void add_Hidden(TutorialHintFlagHandler* handler);
    static void remove_Hidden(TutorialHintFlagHandler* handler);

    TutorialHintRecord* Record;
    // The id of the power-up the hint points at.
    System::String* TargetId;
    bool Dismissed;

    static TutorialHintHandler* Shown;
    static TutorialHintFlagHandler* Hidden;
};
}  // namespace Game::Puzzle
