#pragma once
// Small tools that testers place in scenes: a timed-reward clock shift, a
// banner test panel, a self-test of the purchase-report signature, a user
// registry loader and a lives shortcut.

#include <cstdint>

#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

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

namespace Game::Puzzle
{
extern const char* const kSignatureTestKey;
extern const char* const kSignatureTestText;
extern const char* const kSignatureCaption;

extern const char* const kNoLanguagesLogText;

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

    System::Collections::Generic::Dictionary<System::String*, System::String*>* TextTable;
    System::Collections::Generic::List<Tavix::Localisation::LanguageCulture*>* Languages;
    Tavix::Localisation::LanguageManager* Manager;
    TavixEngine::Vector2 TextScroll;
    TavixEngine::Vector2 LanguageScroll;
};

// Pages a carousel with the keyboard: A back, else D on, every frame held.
class PageKeys : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PageKeys, TavixEngine::MonoBehaviour)

    void Update();

    Screens::PageCarousel* Target;
};

// A game-log line for every gesture of the drag recogniser on its object.
class GestureLogger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(GestureLogger, TavixEngine::MonoBehaviour)

    void Awake();
    void OnDestroy();
    void OnGesture(Tavix::Gestures::Gesture* gesture);

    Tavix::Gestures::DragRecognizer* Recognizer;

    // The last logger that woke.
    static GestureLogger* Instance;
};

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

    float Period;
    double HourOffset;
};

// Two buttons that show two test lines in banner view 0 or 1.
class MessageTestPanel : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MessageTestPanel, TavixEngine::MonoBehaviour)

    void OnGUI();
    static void ShowTestLines(int32_t viewId);
};

// Logs the signature of a fixed text with a fixed key.
class SignatureSelfTest : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SignatureSelfTest, TavixEngine::MonoBehaviour)

    void Start();
};

class UserRegistryLoader : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UserRegistryLoader, TavixEngine::MonoBehaviour)

    // Loads the registry unless it is loaded.
    void Start();
};

class LivesDebug : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LivesDebug, TavixEngine::MonoBehaviour)

    static void SetOneLife();
};
}  // namespace Game::Puzzle
