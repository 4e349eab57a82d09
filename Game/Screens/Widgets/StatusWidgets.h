#pragma once
// Small views of the player's progress on the map and popup screens: the
// lives and the time to the next life, the star icon of a level (an animator trigger per star
// count), the label of every star earned, and an image switched between two sprites.

#include <string>

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
class Component;
class Sprite;
}  // namespace TavixEngine

namespace TavixEngine::UI
{
class Image;
class Text;
}  // namespace TavixEngine::UI

namespace Game::Screens
{
// The star icon's triggers: no star, then one, two and three stars.
extern const char* const kNoStarTrigger;
extern const char* const kOneStarTrigger;
extern const char* const kTwoStarsTrigger;
extern const char* const kThreeStarsTrigger;
// The lives widget's texts: with hours, without, and the key of full lives.
extern const char* const kDurationWithHoursFormat;
extern const char* const kDurationFormat;
extern const char* const kLivesFullKey;

#define LIVES_WIDGET_MEMBERS(X)                                                                    \
    X(Field, TavixEngine::UI::Text*, TimerLabel, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::UI::Text*, CountLabel, kScriptingFieldPublic)                            \
    X(Field, TavixEngine::Component*, TimerGroup, kScriptingFieldPublic)                           \
    X(Field, int32_t, Lives, kScriptingFieldPublic)                                                \
    X(Field, int32_t, MaxLives, kScriptingFieldPublic)                                             \
    X(Field, double, SecondsToNextLife, kScriptingFieldPublic)                                     \
    X(Methods, Refresh, Tick, UpdateTimer, UpdateCounts, UpdateTimerLabel, UpdateCountLabel,       \
      FormatDuration)

// The lives, their maximum and the time to the next life (hidden while full),
// from the lives manager. Screens call Refresh, and Tick by name to follow.
class LivesWidget : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LivesWidget, TavixEngine::MonoBehaviour)

    // The lives manager loaded once, the counts, the time to the next life.
    void Refresh();
    // Everything read and shown again.
    void Tick();
    void UpdateTimer();
    void UpdateCounts();
    void UpdateTimerLabel();
    void UpdateCountLabel();
    // "H:MM:SS" with hours, "M:SS" with minutes or seconds, else empty.
    static System::String* FormatDuration(double seconds);
    static std::string DurationText(double seconds);

    TAVIX_MANAGED_MEMBERS(LIVES_WIDGET_MEMBERS)
};

#define PRICE_LABEL_MEMBERS(X)                                                                     \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, System::String*, Text, kScriptingFieldPrivate)                                        \
    X(Method, SetText)

// A price shown in a text of the UI library.
class PriceLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PriceLabel, TavixEngine::MonoBehaviour)

    // Keeps the text and shows it in Label when one is set.
    void SetText(System::String* text);

    TAVIX_MANAGED_MEMBERS(PRICE_LABEL_MEMBERS)
};

#define SPRITE_SWITCH_MEMBERS(X)                                                                   \
    X(Field, TavixEngine::Sprite*, OffSprite, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Sprite*, OnSprite, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::UI::Image*, Target, kScriptingFieldPublic)                               \
    X(Methods, Awake, Start, SetState)

class SpriteSwitch : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SpriteSwitch, TavixEngine::MonoBehaviour)

    void Awake() { FindTarget(); }
    void Start() { FindTarget(); }
    // OnSprite or OffSprite on the image; an unset sprite leaves it as it is.
    void SetState(bool on);

    TAVIX_MANAGED_MEMBERS(SPRITE_SWITCH_MEMBERS)

private:
    void FindTarget();
};

#define LEVEL_STAR_ICON_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::Animator*, StarAnimator, kScriptingFieldPublic)                          \
    X(Field, int32_t, LevelNumber, kScriptingFieldPublic)                                          \
    X(Methods, Start, SetLevel, UpdateState, SetSwitch)

class LevelStarIcon : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelStarIcon, TavixEngine::MonoBehaviour)

    void Start() { UpdateState(); }
    void SetLevel(int32_t level);
    // The trigger of the level's best stars; nothing for more than three.
    void UpdateState();
    static const char* TriggerFor(int32_t level);
    static void SetSwitch(SpriteSwitch* target, bool on);

    TAVIX_MANAGED_MEMBERS(LEVEL_STAR_ICON_MEMBERS)
};

#define STAR_TOTAL_LABEL_MEMBERS(X)                                                                \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Field, int32_t, Total, kScriptingFieldPublic)                                                \
    X(Methods, Start, Refresh, CountAllStars)

class StarTotalLabel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StarTotalLabel, TavixEngine::MonoBehaviour)

    void Start() { Refresh(); }
    void Refresh();
    // The stars earned over every group of the level table; 0 without a table.
    static int32_t CountAllStars();

    TAVIX_MANAGED_MEMBERS(STAR_TOTAL_LABEL_MEMBERS)
};
}  // namespace Game::Screens
