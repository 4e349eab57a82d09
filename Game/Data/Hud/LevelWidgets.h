#pragma once
// The in-level screen's widgets. The least of the screen-side ones that the
// level's objects call: ChargeDisplay (shows a charge element, or its
// default), PowerUpButton (one power-up's button: id, availability, link to a
// charge element, marker, count from the board's inventory), LimitView (the
// limit's remaining moves, steps or seconds in its label), ScoreBar (the
// score and the last update it was given) and PauseLabel (a pause screen's
// text). Over them: LevelLimitPanel (the level's limit with a view prefab by
// the limit's kind), PowerUpBar (prepares the power-up buttons and links the
// first power-up) and ScorePanel (the running score, a sound when the stars
// change). The in-level screen drives the least HudElement (attached on its
// enable, detached on its disable, refreshed, reset and shown),
// HudTextElement (a fixed text on reset) and HudLimitDisplay (the swap
// controller's limit in its view, again on each change while attached).

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Board
{
class LevelLimit;
class PowerUpInventory;
class TimeLimit;
}  // namespace Game::Board

namespace Game::Data
{
class ChargeElement;

// The limit panel's labels, and the score panel's text before the first points.
extern const char* const kMovesLabelText;
extern const char* const kSecondsSinceFirstLaunchAttr;
extern const char* const kScoreResetText;
// The text a HudTextElement shows after its reset.
extern const char* const kHudTextResetText;

// The board's power-up inventory of the current swap controller, or null.
Game::Board::PowerUpInventory* CurrentPowerUps();

#define CHARGE_DISPLAY_MEMBERS(X)                                                                  \
    X(Field, ChargeElement*, Element, kScriptingFieldPublic)                                       \
    /* Bind has run. */                                                                            \
    X(Field, bool, Bound, kScriptingFieldPublic)                                                   \
    X(Method, Bind)

class ChargeDisplay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ChargeDisplay, TavixEngine::MonoBehaviour)

    // Shows the element; null shows the display's default.
    virtual void Bind(ChargeElement* element);

    TAVIX_MANAGED_MEMBERS(CHARGE_DISPLAY_MEMBERS)
};

#define GAME_PUZZLE_POWER_UP_BUTTON_MEMBERS(X)                                                     \
    X(Field, System::String*, Id, kScriptingFieldPublic)                                           \
    X(Field, bool, IsAvailable, kScriptingFieldPublic)                                             \
    /* A charge element drives the button. */                                                      \
    X(Field, bool, IsLinked, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::GameObject*, Marker, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::UI::Text*, CountLabel, kScriptingFieldPublic)                            \
    X(Field, int32_t, Count, kScriptingFieldPublic)                                                \
    X(Methods, SetUp, SetUpPowerUp, Refresh)

class PowerUpButton : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PowerUpButton, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    // The button's own set-up: the marker hidden, then Refresh.
    virtual void SetUp();
    // The button becomes the power-up's of the id.
    virtual void SetUpPowerUp(System::String* id);
    // Count from the board's inventory (0 without one); the label shows it.
    virtual void Refresh();

    TAVIX_MANAGED_MEMBERS(GAME_PUZZLE_POWER_UP_BUTTON_MEMBERS)
};

#define LIMIT_VIEW_MEMBERS(X)                                                                      \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, int32_t, Shown, kScriptingFieldPublic)                                                \
    X(Methods, Start, Refresh)

class LimitView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LimitView, TavixEngine::MonoBehaviour)

    // A view made for a limit shows it from its first frame.
    void Start();
    // The moves or steps left, or the whole seconds left of a time limit,
    // in Label; Shown keeps the number.
    virtual void Refresh(Game::Board::LevelLimit* limit);

    TAVIX_MANAGED_MEMBERS(LIMIT_VIEW_MEMBERS)
};

#define SCORE_BAR_MEMBERS(X)                                                                       \
    X(Field, float, Score, kScriptingFieldPublic)                                                  \
    X(Field, float, LastUpdate, kScriptingFieldPublic)                                             \
    X(Field, int32_t, Resets, kScriptingFieldPublic)                                               \
    X(Methods, ResetBar, SetScore, UpdateBar)

class ScoreBar : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScoreBar, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    virtual void ResetBar();
    virtual void SetScore(float score) { Score = score; }
    // A score or a star count: the last one kept.
    virtual void UpdateBar(float value) { LastUpdate = value; }

    TAVIX_MANAGED_MEMBERS(SCORE_BAR_MEMBERS)
};

#define PAUSE_LABEL_MEMBERS(X)                                                                     \
    X(Field, System::String*, Text, kScriptingFieldPublic)                                         \
    X(Method, SetText)

class PauseLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PauseLabel, TavixEngine::MonoBehaviour)

    // Keeps the text and shows it in the object's UI text, when it has one.
    void SetText(System::String* text);

    TAVIX_MANAGED_MEMBERS(PAUSE_LABEL_MEMBERS)
};

enum class LimitKind : int32_t
{
    None = 0,
    Steps = 1,
    Moves = 2,
    Time = 3,
};
TAVIX_MANAGED_ENUM(LimitKind);

#define LIMIT_VIEW_ENTRY_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, LimitKind, Kind, kScriptingFieldPublic)                                               \
    X(Field, LimitView*, Prefab, kScriptingFieldPublic)

class LimitViewEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(LimitViewEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(LIMIT_VIEW_ENTRY_MEMBERS)
};

#define LIMIT_VIEW_TABLE_MEMBERS(X)                                                                \
    X(Field, System::ArrayOf<LimitViewEntry*>*, Entries, kScriptingFieldPublic)

class LimitViewTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(LimitViewTable, TavixEngine::ScriptableObject)

    TAVIX_MANAGED_MEMBERS(LIMIT_VIEW_TABLE_MEMBERS)
};

using LimitViewMap = System::Collections::Generic::Dictionary<LimitKind, LimitViewEntry*>;

#define LEVEL_LIMIT_PANEL_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Text*, LabelText, kScriptingFieldPublic)                             \
    X(Field, TavixEngine::GameObject*, CountContainer, kScriptingFieldPublic)                      \
    X(Field, TavixEngine::GameObject*, TimeContainer, kScriptingFieldPublic)                       \
    X(Field, LimitViewTable*, ViewTable, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::GameObject*, ActiveContainer, kScriptingFieldPublic)                     \
    X(Field, LimitView*, View, kScriptingFieldPublic)                                              \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPublic)                               \
    X(Field, LimitViewMap*, ViewPrefabs, kScriptingFieldPrivate)                                   \
    X(Methods, Start, OnEnable, OnDisable, Subscribe, Unsubscribe, OnLimitChanged, OnLimitUpdated, \
      OnTimeTick, BuildViewTable, ShowContainers, ShowLimit, RefreshTime)

class LevelLimitPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelLimitPanel, TavixEngine::MonoBehaviour)

    // The swap controller's limit, the table, the containers and the limit shown.
    void Start();
    void OnEnable() { Subscribe(); }
    void OnDisable() { Unsubscribe(); }

    // Virtual operations, in their slot order.
    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void OnLimitChanged(int32_t remaining);
    virtual void OnLimitUpdated(Game::Board::LevelLimit* limit);
    virtual void OnTimeTick(Game::Board::TimeLimit* limit);
    // ViewPrefabs from ViewTable (a kind twice raises System.ArgumentException).
    virtual void BuildViewTable();
    // The count container for moves and steps, the time container for seconds.
    virtual void ShowContainers();
    // The label of the limit's kind, and its view, made once in the active container.
    virtual void ShowLimit();

    void RefreshTime();

    TAVIX_MANAGED_MEMBERS(LEVEL_LIMIT_PANEL_MEMBERS)
};

#define POWER_UP_BAR_MEMBERS(X)                                                                    \
    X(Field, TavixEngine::Object*, Owner, kScriptingFieldPublic)                                   \
    X(Field, System::Collections::Generic::List<PowerUpButton*>*, Buttons, kScriptingFieldPublic)  \
    X(Methods, Extension1, Extension2, Prepare, LinkFirst, IsReady, Show)

class PowerUpBar : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PowerUpBar, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    virtual void Extension1() {}
    virtual void Extension2() {}
    // Every button below the bar, inactive ones too, set up with its marker
    // hidden; the selected power-up's button set up with its id.
    virtual void Prepare();
    // The scene's power-up, else the inventory's first for a button id, gets
    // Owner; the scene's one is activated.
    virtual void LinkFirst();
    virtual bool IsReady() { return true; }

    // Prepare, LinkFirst, and the bar shown.
    void Show();

    TAVIX_MANAGED_MEMBERS(POWER_UP_BAR_MEMBERS)
};

#define SCORE_PANEL_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::UI::Text*, ScoreText, kScriptingFieldPublic)                             \
    X(Field, Game::Data::ScoreBar*, ScoreBar, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::AudioClip*, StarClip, kScriptingFieldPublic)                             \
    X(Methods, Start, OnEnable, OnDisable, Subscribe, Unsubscribe, OnScoreChanged, OnStarsChanged, \
      ResetView)

class ScorePanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScorePanel, TavixEngine::MonoBehaviour)

    void Start() { ResetView(); }
    void OnEnable() { Subscribe(); }
    void OnDisable() { Unsubscribe(); }

    // Virtual operations, in their slot order.
    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void OnScoreChanged(float score);
    // The bar's update with the stars, then StarClip, when set.
    virtual void OnStarsChanged(float stars);

    // kScoreResetText in the text and the bar reset.
    void ResetView();

    TAVIX_MANAGED_MEMBERS(SCORE_PANEL_MEMBERS)
};
#define HUD_ELEMENT_MEMBERS(X)                                                                     \
    X(Field, bool, Attached, kScriptingFieldPrivate)                                               \
    X(Methods, Attach, Detach, Begin, Refresh, ResetState, ResetDisplay, ResetAndShow)

class HudElement : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(HudElement, TavixEngine::MonoBehaviour)

    virtual void Attach() { Attached = true; }
    virtual void Detach() { Attached = false; }
    // Started once by the screen; nothing here.
    virtual void Begin() {}
    virtual void Refresh() {}
    virtual void ResetState() {}
    virtual void ResetDisplay() {}
    // The two resets, then the element's object active.
    void ResetAndShow();

    TAVIX_MANAGED_MEMBERS(HUD_ELEMENT_MEMBERS)
};

#define HUD_TEXT_ELEMENT_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Method, Reset)

class HudTextElement : public HudElement
{
    TAVIX_MANAGED_CLASS(HudTextElement, HudElement)

    // kHudTextResetText on Label, then ResetDisplay.
    void Reset();

    TAVIX_MANAGED_MEMBERS(HUD_TEXT_ELEMENT_MEMBERS)
};

#define HUD_LIMIT_DISPLAY_MEMBERS(X)                                                               \
    X(Field, LimitView*, View, kScriptingFieldPublic)                                              \
    X(Methods, Attach, Detach, Refresh)

class HudLimitDisplay : public HudElement
{
    TAVIX_MANAGED_CLASS(HudLimitDisplay, HudElement)

    // Also follows the limit's changes until Detach.
    void Attach() override;
    void Detach() override;
    // The swap controller's limit on View; nothing without either.
    void Refresh() override;

    TAVIX_MANAGED_MEMBERS(HUD_LIMIT_DISPLAY_MEMBERS)
};
}  // namespace Game::Data
