#pragma once
// The small popups: RewardChestPopup (19/20: one of three chests opened for
// the timed reward), DelayedNoticePopup (15/16: a notice that leads on to the
// level result), AutoClosePopup (17: closes itself after a delay), HintPopup
// (35/75: a hint's picture by key), LoadingBarPopup (a bar filled a step a
// frame, then screen 62 or 64), LinkPopup (a fixed address), the bare and
// plain screens, and TimedOverlay, an overlay that hides itself once after a
// time.

#include <cstdint>

#include "Game/Screens/Popups/AccountPopups.h"

namespace TavixEngine
{
class Animator;
class Sprite;
namespace UI
{
class Image;
class Text;
}  // namespace UI
}  // namespace TavixEngine

namespace Game::Data
{
class PictureCatalog;
}  // namespace Game::Data

namespace Game::Screens
{
// The method that the reward chest and the auto-close popup call after their delays.
extern const char* const kCloseAfterDelayMethod;
// The delayed notice's two calls and its warning.
extern const char* const kNoticeHideMethod;
extern const char* const kNoticeResultMethod;
extern const char* const kNoticeWarning;
extern const char* const kHintHideMethod;
extern const char* const kRewardLabelFormat;
extern const char* const kLinkPopupUrl;

#define SHOWN_ON_ENABLE_MEMBERS(X) X(Method, OnEnable)

// A screen shown when it is enabled: the base's, then Show.
class ShownOnEnable : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(ShownOnEnable, Game::Services::ScreenBase)

    void OnEnable() override;

    TAVIX_MANAGED_MEMBERS(SHOWN_ON_ENABLE_MEMBERS)
};

#define REWARD_CHEST_POPUP_MEMBERS(X)                                                              \
    X(Field, TavixEngine::UI::Image*, ChestImage, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::UI::Image*, RewardImage, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::UI::Text*, RewardLabel, kScriptingFieldPublic)                           \
    X(Field, System::ArrayOf<TavixEngine::Sprite*>*, ChestSprites, kScriptingFieldPublic)          \
    X(Field, TavixEngine::Animator*, ChestAnimator, kScriptingFieldPublic)                         \
    X(Field, bool, chosen, kScriptingFieldPrivate)                                                 \
    X(Methods, Show, OnChest, CloseAfterDelay)

class RewardChestPopup : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(RewardChestPopup, ShownOnEnable)
    TAVIX_SCREEN_PAIR(19)

    // The chests can be chosen again, then the base's.
    void Show() override;
    // The chest's sprite and animation, the reward claimed and shown, its
    // close scheduled and the claim time stored. Only the first choice of a
    // showing counts.
    void OnChest(int32_t chest);
    void CloseAfterDelay() { Hide(); }

    TAVIX_MANAGED_MEMBERS(REWARD_CHEST_POPUP_MEMBERS)
};

#define DELAYED_NOTICE_POPUP_MEMBERS(X)                                                            \
    X(Field, TavixEngine::GameObject*, Prefab, kScriptingFieldPublic)                              \
    X(Field, float, Delay, kScriptingFieldPublic)                                                  \
    X(Field, TavixEngine::GameObject*, Instance, kScriptingFieldPrivate)                           \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, Show, Hide, ResultAfterHide, HideNotice, ShowResult, LogNotice)

class DelayedNoticePopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(DelayedNoticePopup, Game::Services::ScreenBase)
    TAVIX_SCREEN_PAIR(15)

    void ctor();
    // Show first, then the base's.
    void OnEnable() override;
    // The base's; the prefab copied once; the hide after the delay.
    void Show() override;
    // The base's; at its end the level result 0.3 s later.
    void Hide() override;
    void ResultAfterHide(Game::Data::AnimatedBehaviour* behaviour);
    void HideNotice() { Hide(); }
    // The level result popup (13/14) in place of this one.
    void ShowResult();
    void LogNotice();

    TAVIX_MANAGED_MEMBERS(DELAYED_NOTICE_POPUP_MEMBERS)
};

#define AUTO_CLOSE_POPUP_MEMBERS(X)                                                                \
    X(Field, float, Delay, kScriptingFieldPublic)                                                  \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, Show, CloseAfterDelay)

class AutoClosePopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(AutoClosePopup, Game::Services::ScreenBase)

    void ctor();
    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(17);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(17);
    }
    void OnEnable() override;
    // The base's; the close after the delay.
    void Show() override;
    void CloseAfterDelay() { Hide(); }

    TAVIX_MANAGED_MEMBERS(AUTO_CLOSE_POPUP_MEMBERS)
};

#define HINT_POPUP_MEMBERS(X)                                                                      \
    X(Field, Game::Data::PictureCatalog*, Pictures, kScriptingFieldPublic)                         \
    X(Field, TavixEngine::UI::Image*, PictureImage, kScriptingFieldPublic)                         \
    X(Methods, OnClose, HideHint, ShowHint)

class HintPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(HintPopup, Game::Services::ScreenBase)

    Game::Services::ScreenKind GetPortraitIndex() override
    {
        return Game::Services::ScreenKind(35);
    }
    Game::Services::ScreenKind GetLandscapeIndex() override
    {
        return Game::Services::ScreenKind(75);
    }
    void OnClose() { Close(false, nullptr); }
    void HideHint() { Hide(); }
    // Every entry of the table with the key shown in turn, each hidden a second later.
    void ShowHint(System::String* key);

    TAVIX_MANAGED_MEMBERS(HINT_POPUP_MEMBERS)
};

#define LOADING_BAR_POPUP_MEMBERS(X)                                                               \
    X(Field, TavixEngine::UI::Image*, FillBar, kScriptingFieldPublic)                              \
    X(Field, bool, AlternateTarget, kScriptingFieldPublic)                                         \
    X(Methods, OnEnable, Update, ShowAlternate, ShowTarget)

class LoadingBarPopup : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(LoadingBarPopup, Game::Services::ScreenBase)

    // The base's; the bar empty.
    void OnEnable() override;
    // The bar a step fuller; once full, the target screen in place of this one.
    void Update();
    void ShowAlternate() { ShowScreen(Game::Services::ScreenKind(64), true); }
    void ShowTarget() { ShowScreen(Game::Services::ScreenKind(62), true); }

    TAVIX_MANAGED_MEMBERS(LOADING_BAR_POPUP_MEMBERS)
};

#define LINK_POPUP_MEMBERS(X)                                                                      \
    X(Field, TavixEngine::GameObject*, HiddenObject, kScriptingFieldPublic)                        \
    X(Methods, OnEnable, OnLink)

class LinkPopup : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(LinkPopup, ShownOnEnable)

    // The object hidden while the file store's update notice repeats, then the base's.
    void OnEnable() override;
    void OnLink();

    TAVIX_MANAGED_MEMBERS(LINK_POPUP_MEMBERS)
};

class BarePopupA : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(BarePopupA, ShownOnEnable)
};

class BarePopupB : public ShownOnEnable
{
    TAVIX_MANAGED_CLASS(BarePopupB, ShownOnEnable)
};

#define BARE_POPUP_C_MEMBERS(X) X(Method, OnEnable)

// Shown on enable without the base's sounds, music and handlers.
class BarePopupC : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(BarePopupC, Game::Services::ScreenBase)

    void OnEnable() override { Show(); }

    TAVIX_MANAGED_MEMBERS(BARE_POPUP_C_MEMBERS)
};

class PlainScreenA : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(PlainScreenA, Game::Services::ScreenBase)
};

class PlainScreenB : public Game::Services::ScreenBase
{
    TAVIX_MANAGED_CLASS(PlainScreenB, Game::Services::ScreenBase)
};

#define TIMED_OVERLAY_MEMBERS(X)                                                                   \
    X(Field, System::Object*, Content, kScriptingFieldPrivate)                                     \
    X(Field, bool, AutoHide, kScriptingFieldPublic)                                                \
    X(Field, float, Duration, kScriptingFieldPublic)                                               \
    X(Field, bool, Running, kScriptingFieldPublic)                                                 \
    X(Field, float, Elapsed, kScriptingFieldPublic)                                                \
    X(Constructor)                                                                                 \
    X(Methods, Update, Show, Hide, ApplyContent, OnStarted, OnHidden, DestroyOverlay, Reset)

// An overlay shown over the UI camera that, when its prefab asks, hides
// itself after its duration; every reset clears that request, so only the
// first showing times out.
class TimedOverlay : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TimedOverlay, TavixEngine::MonoBehaviour)

    void ctor() { Duration = 3.0f; }

    virtual void Update();
    virtual void Show();
    virtual void Hide();
    virtual void ApplyContent(System::Object*) {}
    virtual void OnStarted();
    virtual void OnHidden() { Reset(); }
    virtual void DestroyOverlay();
    virtual void Reset();

    TAVIX_MANAGED_MEMBERS(TIMED_OVERLAY_MEMBERS)
};
}  // namespace Game::Screens
