#pragma once
// LevelController: the controller of a level scene, over the scene
// controller base, between the board and the rest of the game. It starts the
// level once the scene is ready (at once for a scene loaded directly, from
// the transition manager's LevelLoaded after a scene change), resets the
// score, shows the level screen, sets up the level's music and charge
// element, keeps the level's state, pauses and resumes the board and its
// input for the screens, gives the value pieces the values of the matches
// they stand in after each change, and turns the board's goals met and
// signal into the base's LevelCompleted and Signalled. It also holds the
// level scene's objects that the board's effects take from it (points popup
// spawner, fly effect, interface and board cameras) and offers the hint
// markers' statics.

#include <cstdint>

#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace TavixEngine
{
class Camera;
class Component;
}  // namespace TavixEngine

namespace Game::Board
{
class BoardCell;
}  // namespace Game::Board

namespace Game::Audio
{
class LevelMusic;
}  // namespace Game::Audio

namespace Game::Data
{
class ChargeElement;
class ChargeElementCatalog;
}  // namespace Game::Data

namespace Game::Services
{
class ScreenBase;
class TutorialPopup;

// The controller's texts: the charge catalogue's resource path, the warning
// of an added companion, the delayed level screen's method name, the pause
// labels, the charge set-up's log lines, and the debug buttons' style and
// texts.
extern const char* const kChargeCatalogPath;
extern const char* const kMissingCompanionWarning;
extern const char* const kDelayedStartMessage;
extern const char* const kPausedLabelText;
extern const char* const kResumedLabelText;
extern const char* const kChargeSetupLogText;
extern const char* const kMissingPowerUpError;
extern const char* const kDebugButtonStyleName;
extern const char* const kFinishGoalButtonText;
extern const char* const kEndLimitButtonText;

enum class LevelState : int32_t
{
    None = 0,
    Playing = 1,
    Paused = 2,
    Signalled = 3,
    Completed = 4,
};
TAVIX_MANAGED_ENUM(LevelState);

// The level scene's companion component, made when the controller's object has none.
class SceneCompanion : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SceneCompanion, TavixEngine::MonoBehaviour)
};

// The component of the level's intro panel prefab.
class IntroPanelComponent : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(IntroPanelComponent, TavixEngine::MonoBehaviour)
};

#define LEVEL_CONTROLLER_MEMBERS(X)                                                                \
    X(Field, Game::Data::ChargeElementCatalog*, ChargeCatalog, kScriptingFieldPublic)              \
    X(Field, TavixEngine::Component*, SignalEffect, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::GameObject*, PlacementEffectPrefab, kScriptingFieldPublic)               \
    X(Field, IntroPanelComponent*, IntroPanel, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::GameObject*, IntroPanelPrefab, kScriptingFieldPublic)                    \
    X(Field, bool, TutorialEnabled, kScriptingFieldPublic)                                         \
    X(Field, LevelState, State, kScriptingFieldPublic)                                             \
    X(Field, Game::Audio::LevelMusic*, MusicInstance, kScriptingFieldPublic)                       \
    X(Field, Game::Data::ChargeElement*, ChargeElementInstance, kScriptingFieldPublic)             \
    X(Field, TavixEngine::MonoBehaviour*, PopupSpawner, kScriptingFieldPublic)                     \
    X(Field, TavixEngine::MonoBehaviour*, FlyEffectPrefab, kScriptingFieldPublic)                  \
    X(Field, TavixEngine::Camera*, InterfaceCamera, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::Camera*, BoardViewCamera, kScriptingFieldPublic)                         \
    /* The goal counters follow the board's tile events. */                                        \
    X(Field, bool, TracksGoals, kScriptingFieldPublic)                                             \
    /* The piece the collect counters launch towards themselves (a flying goal piece). */          \
    X(Field, TavixEngine::MonoBehaviour*, FlyingPiecePrefab, kScriptingFieldPublic)                \
    /* The value pieces EvaluateCellComponents gathers. */                                         \
    X(Field, System::Collections::Generic::List<Game::Board::DefaultTile*>*, collectedTiles,       \
      kScriptingFieldPrivate)                                                                      \
    X(Static, LevelController*, Instance, kScriptingFieldPrivate)                                  \
    X(Static, Game::Board::CellAction*, RefreshCallback, kScriptingFieldPrivate)                   \
    X(Constructor)                                                                                 \
    X(Methods, get_Instance, OnDestroy, OnGUI, Pause, Resume, SetUpChargeElement,                  \
      EvaluateCellComponents, RefreshValueTiles, NotifyValueTiles, GetGoalCount, SetRulesFlag,     \
      SetUpLevelMusic, ShowHintMarkers, HideHintMarkers, SetHintsEnabled, OnLevelLoaded,           \
      OnPlayStarted, OnRecordSignal, OnScreenHidden, OnScoreChanged, OnTutorialPopupShown,         \
      OnTutorialPopupFlag, OnTilePicked, OnGroupMatched, OnBoardChanged, CollectValueTile,         \
      RefreshCell)

class LevelController : public Game::Board::SceneControllerBase
{
    TAVIX_MANAGED_CLASS(LevelController, Game::Board::SceneControllerBase)

    void ctor();

    // The controller of the loaded level scene, or null.
    static LevelController* get_Instance() { return Instance; }

    // The base's overrides, in its slot order.
    void Awake() override;
    void Start() override;
    void OnLimitChanged() override { Game::Board::SceneControllerBase::OnLimitChanged(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnLevelCompleted() override;
    void OnSignal() override;
    // The level screen, portrait or landscape, over the current one.
    void ShowLevelScreen() override;
    // The value of a valued group action; 0 for any other or none.
    int32_t GetActionValue(Game::Board::TileGroupAction* action) override;

    void OnDestroy();
    // The debug buttons, while the scene overrides its level.
    void OnGUI();

    // Toggles: resumes a paused board (Playing), else pauses it and its input.
    void Pause(ScreenBase* screen);
    // Unpauses the board and its input; the state stays as it is.
    static void Resume(ScreenBase* screen);
    void SetUpChargeElement(int32_t setting);
    // Each value piece in play gets the value of the last match holding it, or 0.
    void EvaluateCellComponents();
    static void RefreshValueTiles();
    static void
    NotifyValueTiles(System::Collections::Generic::List<Game::Board::DefaultTile*>* tiles);
    static int32_t GetGoalCount();
    // The Enabled flag of gated match rules.
    static void SetRulesFlag(int32_t value);
    // The level's music prefab (its own, its set's or its group's) under the
    // swap controller; none keeps the instance there is.
    void SetUpLevelMusic();

    // The hint markers' statics.
    static void
    ShowHintMarkers(System::Collections::Generic::List<Game::Board::DefaultTile*>* pieces);
    static void HideHintMarkers();
    static void SetHintsEnabled(bool enabled);

    // Handlers.
    void OnLevelLoaded(int32_t scene);
    void OnPlayStarted();
    void OnRecordSignal();
    void OnScreenHidden(ScreenBase* screen);
    void OnScoreChanged(float) {}
    // A tutorial popup holds the rules' hints off while it is open.
    void OnTutorialPopupShown(TutorialPopup*) { SetRulesFlag(0); }
    void OnTutorialPopupFlag(TutorialPopup*, bool) { SetRulesFlag(1); }
    void OnTilePicked(Game::Board::DefaultTile* tile);
    void OnGroupMatched(Game::Board::TileGroupAction*,
                        System::Collections::Generic::List<Game::Board::DefaultTile*>*);
    void OnBoardChanged();

    TAVIX_MANAGED_MEMBERS(LEVEL_CONTROLLER_MEMBERS)

private:
    static void RefreshCell(Game::Board::BoardCell* cell);
    void CollectValueTile(Game::Board::BoardCell* cell);
};

#define LEVEL_START_WATCHER_MEMBERS(X)                                                             \
    X(Field, int32_t, StartedLevel, kScriptingFieldPublic)                                         \
    X(Field, int32_t, Starts, kScriptingFieldPublic)                                               \
    X(Method, NotifyLevelStart)

// Told when a level's play starts: keeps the level number.
class LevelStartWatcher : public Game::Board::SingletonBehaviour<LevelStartWatcher>
{
    TAVIX_MANAGED_CLASS(LevelStartWatcher, Game::Board::SingletonBehaviour<LevelStartWatcher>)

    void NotifyLevelStart(int32_t level);

    TAVIX_MANAGED_MEMBERS(LEVEL_START_WATCHER_MEMBERS)
};
}  // namespace Game::Services
