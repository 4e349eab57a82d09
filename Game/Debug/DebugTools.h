#pragma once
// Small tools that testers place in scenes: a timed-reward clock shift, a
// banner test panel, a self-test of the purchase-report signature, a user
// registry loader and a lives shortcut.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Game::Screens
{
class PageCarousel;
}
namespace Tavix::Gestures
{
class DragRecognizer;
class Gesture;
}  // namespace Tavix::Gestures
namespace Tavix::Localisation
{
class LanguageCulture;
class LanguageManager;
}  // namespace Tavix::Localisation

namespace Game::Debug
{
extern const char* const kSignatureTestKey;
extern const char* const kSignatureTestText;
extern const char* const kSignatureCaption;

extern const char* const kNoLanguagesLogText;

#define LANGUAGE_DEBUG_PANEL_MEMBERS(X)                                                            \
    X(Field, (System::Collections::Generic::Dictionary<System::String*, System::String*>*),        \
      TextTable, kScriptingFieldPrivate)                                                           \
    X(Field, System::Collections::Generic::List<Tavix::Localisation::LanguageCulture*>*,           \
      Languages, kScriptingFieldPrivate)                                                           \
    X(Field, Tavix::Localisation::LanguageManager*, Manager, kScriptingFieldPrivate)               \
    X(Field, TavixEngine::Vector2, TextScroll, kScriptingFieldPrivate)                             \
    X(Field, TavixEngine::Vector2, LanguageScroll, kScriptingFieldPrivate)                         \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Method, OnLanguageChanged, kScriptingMethodPrivate)                                          \
    X(Method, OnGUI, kScriptingMethodPrivate)

// The localisation kit's texts of the current language and a button per
// supported language.
class LanguageDebugPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LanguageDebugPanel, TavixEngine::MonoBehaviour)

    // A supported device language first; then the texts and languages.
    void Start();
    void OnDestroy();
    void OnLanguageChanged(Tavix::Localisation::LanguageManager* manager);
    void OnGUI();

    TAVIX_MANAGED_MEMBERS(LANGUAGE_DEBUG_PANEL_MEMBERS)
};

#define PAGE_KEYS_MEMBERS(X)                                                                       \
    X(Field, Screens::PageCarousel*, Target, kScriptingFieldPublic)                                \
    X(Method, Update, kScriptingMethodPrivate)

// Pages a carousel with the keyboard: A back, else D on, every frame held.
class PageKeys : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PageKeys, TavixEngine::MonoBehaviour)

    void Update();

    TAVIX_MANAGED_MEMBERS(PAGE_KEYS_MEMBERS)
};

#define GESTURE_LOGGER_MEMBERS(X)                                                                  \
    X(Field, Tavix::Gestures::DragRecognizer*, Recognizer, kScriptingFieldPublic)                  \
    /* The last logger that woke. */                                                               \
    X(Static, GestureLogger*, Instance, kScriptingFieldPrivate)                                    \
    X(Method, Awake, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Method, OnGesture, kScriptingMethodPrivate)

// A game-log line for every gesture of the drag recogniser on its object.
class GestureLogger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GestureLogger, TavixEngine::MonoBehaviour)

    void Awake();
    void OnDestroy();
    void OnGesture(Tavix::Gestures::Gesture* gesture);

    TAVIX_MANAGED_MEMBERS(GESTURE_LOGGER_MEMBERS)
};

#define TIMED_REWARD_DEBUG_MEMBERS(X)                                                              \
    X(Constructor)                                                                                 \
    X(Field, float, Period, kScriptingFieldPublic)                                                 \
    X(Field, double, HourOffset, kScriptingFieldPublic)                                            \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, ShiftClaimTime, kScriptingMethodPrivate)

// Keeps the timed reward's last claim HourOffset hours in the past, in memory
// only, shifting it again every Period seconds.
class TimedRewardDebug : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TimedRewardDebug, TavixEngine::MonoBehaviour)

    void ctor()
    {
        Period = 2.0f;
        HourOffset = -3.0;
    }
    void Start();
    void ShiftClaimTime();

    TAVIX_MANAGED_MEMBERS(TIMED_REWARD_DEBUG_MEMBERS)
};

#define MESSAGE_TEST_PANEL_MEMBERS(X)                                                              \
    X(Method, OnGUI, kScriptingMethodPrivate)                                                      \
    X(Method, ShowTestLines)

// Two buttons that show two test lines in banner view 0 or 1.
class MessageTestPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MessageTestPanel, TavixEngine::MonoBehaviour)

    void OnGUI();
    static void ShowTestLines(int32_t viewId);

    TAVIX_MANAGED_MEMBERS(MESSAGE_TEST_PANEL_MEMBERS)
};

#define SIGNATURE_SELF_TEST_MEMBERS(X) X(Method, Start, kScriptingMethodPrivate)

// Logs the signature of a fixed text with a fixed key.
class SignatureSelfTest : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SignatureSelfTest, TavixEngine::MonoBehaviour)

    void Start();

    TAVIX_MANAGED_MEMBERS(SIGNATURE_SELF_TEST_MEMBERS)
};

#define USER_REGISTRY_LOADER_MEMBERS(X) X(Method, Start, kScriptingMethodPrivate)

class UserRegistryLoader : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UserRegistryLoader, TavixEngine::MonoBehaviour)

    // Loads the registry unless it is loaded.
    void Start();

    TAVIX_MANAGED_MEMBERS(USER_REGISTRY_LOADER_MEMBERS)
};

#define LIVES_DEBUG_MEMBERS(X) X(Method, SetOneLife)

class LivesDebug : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LivesDebug, TavixEngine::MonoBehaviour)

    static void SetOneLife();

    TAVIX_MANAGED_MEMBERS(LIVES_DEBUG_MEMBERS)
};
}  // namespace Game::Debug
