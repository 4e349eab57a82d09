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

#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class AudioClip;
namespace UI
{
class Text;
}
}  // namespace TavixEngine

namespace Game::Puzzle
{
class ChargeElement;
class LevelLimit;
class PowerUpInventory;
class TimeLimit;

// The limit panel's labels, and the score panel's text before the first points.
extern const char* const kMovesLabelText;
extern const char* const kSecondsSinceFirstLaunchAttr;
extern const char* const kScoreResetText;
// The text a HudTextElement shows after its reset.
extern const char* const kHudTextResetText;

// The board's power-up inventory of the current swap controller, or null.
PowerUpInventory* CurrentPowerUps();

class ChargeDisplay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ChargeDisplay, TavixEngine::MonoBehaviour)

    // Shows the element; null shows the display's default.
    virtual void Bind(ChargeElement* element);

    ChargeElement* Element;
    // Bind has run.
    bool Bound;
};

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

    System::String* Id;
    bool IsAvailable;
    // A charge element drives the button.
    bool IsLinked;
    TavixEngine::GameObject* Marker;
    TavixEngine::UI::Text* CountLabel;
    int32_t Count;
};

class LimitView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LimitView, TavixEngine::MonoBehaviour)

    // A view made for a limit shows it from its first frame.
    void Start();
    // The moves or steps left, or the whole seconds left of a time limit,
    // in Label; Shown keeps the number.
    virtual void Refresh(LevelLimit* limit);

    LevelLimit* Limit;
    TavixEngine::UI::Text* Label;
    int32_t Shown;
};

class ScoreBar : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ScoreBar, TavixEngine::MonoBehaviour)

    // Virtual operations, in their slot order.
    virtual void ResetBar();
    virtual void SetScore(float score) { Score = score; }
    // A score or a star count: the last one kept.
    virtual void UpdateBar(float value) { LastUpdate = value; }

    float Score;
    float LastUpdate;
    int32_t Resets;
};

class PauseLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PauseLabel, TavixEngine::MonoBehaviour)

    // Keeps the text and shows it in the object's UI text, when it has one.
    void SetText(System::String* text);

    System::String* Text;
};

enum class LimitKind : int32_t
{
    None = 0,
    Steps = 1,
    Moves = 2,
    Time = 3,
};
TAVIX_MANAGED_ENUM(LimitKind);

class LimitViewEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(LimitViewEntry, System::Object)

    LimitKind Kind;
    LimitView* Prefab;
};

class LimitViewTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(LimitViewTable, TavixEngine::ScriptableObject)

    System::ArrayOf<LimitViewEntry*>* Entries;
};

using LimitViewMap = System::Collections::Generic::Dictionary<LimitKind, LimitViewEntry*>;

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
    virtual void OnLimitUpdated(LevelLimit* limit);
    virtual void OnTimeTick(TimeLimit* limit);
    // ViewPrefabs from ViewTable (a kind twice raises System.ArgumentException).
    virtual void BuildViewTable();
    // The count container for moves and steps, the time container for seconds.
    virtual void ShowContainers();
    // The label of the limit's kind, and its view, made once in the active container.
    virtual void ShowLimit();

    void RefreshTime();

    TavixEngine::UI::Text* LabelText;
    TavixEngine::GameObject* CountContainer;
    TavixEngine::GameObject* TimeContainer;
    LimitViewTable* ViewTable;
    TavixEngine::GameObject* ActiveContainer;
    LimitView* View;
    LevelLimit* Limit;
    LimitViewMap* ViewPrefabs;
};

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

    TavixEngine::Object* Owner;
    System::Collections::Generic::List<PowerUpButton*>* Buttons;
};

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

    TavixEngine::UI::Text* ScoreText;
    Puzzle::ScoreBar* ScoreBar;
    TavixEngine::AudioClip* StarClip;
};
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

    bool Attached;
};

class HudTextElement : public HudElement
{
    TAVIX_MANAGED_CLASS(HudTextElement, HudElement)

    // kHudTextResetText on Label, then ResetDisplay.
    void Reset();

    TavixEngine::UI::Text* Label;
};

class HudLimitDisplay : public HudElement
{
    TAVIX_MANAGED_CLASS(HudLimitDisplay, HudElement)

    // Also follows the limit's changes until Detach.
    void Attach() override;
    void Detach() override;
    // The swap controller's limit on View; nothing without either.
    void Refresh() override;

    LimitView* View;
};
}  // namespace Game::Puzzle
