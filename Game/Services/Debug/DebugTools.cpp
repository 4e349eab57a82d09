/*
 * Runs the testers' tools, small components that act through the game's singletons or a static
 * service call. The reward tool works on a timer that arms itself again after each shift, the
 * banner panel answers clicks in the GUI pass, and the signature check and the registry load run
 * once, at Start. The registrations at the end give the runtime the names of the methods, one of
 * which the timer uses as well.
 */
#include "Game/Services/Debug/DebugTools.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/MessageBanner.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/TimedRewardManager.h"
#include "Game/Services/WebRequestManager.h"
#include "Platform/ClassLibrary/SystemDateTime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUI.h"

namespace Game::Puzzle
{
// The key and the text of RFC 4231's second HMAC-SHA256 case, so the result can be compared with a
// published digest. A change to either one breaks that match.
const char* const kSignatureTestKey = "Jefe";
const char* const kSignatureTestText = "what do ya want for nothing?";
const char* const kSignatureCaption = "SignatureSelfTest: ";

namespace
{
using System::String;

// Has to equal the name under which the method is registered below, because Invoke is given this
// text and not a pointer.
const char* const kShiftClaimTimeMethod = "ShiftClaimTime";
const char* const kRewardAvailableLogText = "TimedRewardDebug: reward available ";
const char* const kFirstTestLine = "Test message one";
const char* const kSecondTestLine = "Test message two";
const char* const kFirstButtonText = "Banner 0";
const char* const kSecondButtonText = "Banner 1";
constexpr float kNextDelay = 2.0f;
constexpr float kHideDelay = 3.0f;
}  // namespace

void TimedRewardDebug::Start()
{
    // The first shift comes one Period after the start (2 s by default), not at once.
    Invoke(String::New(kShiftClaimTimeMethod), Period);
}

void TimedRewardDebug::ShiftClaimTime()
{
    TimedRewardManager* manager = Deref(TimedRewardManager::get_Instance());
    // The offset is signed: the default of -3 hours gives -3 * 3600 = -10800 seconds, a claim time
    // in the past.
    manager->SetLastClaimTime(System::DateTime::get_Now().AddSeconds(HourOffset * 3600.0));
    const std::string line =
        kRewardAvailableLogText + std::string(manager->IsRewardAvailable() ? "True" : "False");
    GameLog::Log(String::New(line.c_str(), line.size()));
    // Invoke fires once, so each shift arms the next. A Period changed meanwhile counts from here
    // on.
    Invoke(String::New(kShiftClaimTimeMethod), Period);
}

void MessageTestPanel::OnGUI()
{
    // The buttons lie side by side, x from 0 to 100 and from 100 to 200. Each call draws its
    // button and tells whether it was clicked.
    if (TavixEngine::GUI::Button(TavixEngine::Rect{0.0f, 0.0f, 100.0f, 50.0f},
                                 String::New(kFirstButtonText)))
        ShowTestLines(0);
    if (TavixEngine::GUI::Button(TavixEngine::Rect{100.0f, 0.0f, 100.0f, 50.0f},
                                 String::New(kSecondButtonText)))
        ShowTestLines(1);
}

void MessageTestPanel::ShowTestLines(int32_t viewId)
{
    // The banner shows one text at a time: the first starts it, the second
    // waits in its queue while the first is showing.
    MessageBanner* banner = Deref(MessageBanner::get_Instance());
    banner->Show(String::New(kFirstTestLine), true, viewId, kNextDelay, kHideDelay);
    banner->Enqueue(String::New(kSecondTestLine), viewId, kNextDelay);
}

void SignatureSelfTest::Start()
{
    // Sign takes its key as an argument, so this check does not depend on the key set for
    // purchases.
    String* signature =
        WebRequestManager::Sign(String::New(kSignatureTestKey), String::New(kSignatureTestText));
    GameLog::Log(String::Concat(String::New(kSignatureCaption), signature));
}

void UserRegistryLoader::Start()
{
    Online::UserRegistry* registry = Deref(Online::UserRegistry::get_Instance());
    // Checked once, at the start, so that a registry loaded earlier is not loaded again.
    if (!registry->get_IsLoaded())
        registry->Load();
}

void LivesDebug::SetOneLife()
{
    // Sets the count to one whatever it was, rather than taking lives away.
    Deref(ProgressManager::get_Instance())->SetLives(1);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::TimedRewardDebug, "Game.Debug", "Game.Puzzle",
                             "TimedRewardDebug")
{
    using T = Game::Puzzle::TimedRewardDebug;
    // Registered so that Period and HourOffset get their defaults when the component is made.
    b.Method(".ctor", &T::ctor);
    b.Field("Period", &T::Period);
    b.Field("HourOffset", &T::HourOffset);
    b.Method("Start", &T::Start, kScriptingMethodPrivate);
    b.Method("ShiftClaimTime", &T::ShiftClaimTime, kScriptingMethodPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::MessageTestPanel, "Game.Debug", "Game.Puzzle",
                             "MessageTestPanel")
{
    using T = Game::Puzzle::MessageTestPanel;
    b.Method("OnGUI", &T::OnGUI, kScriptingMethodPrivate);
    b.Method("ShowTestLines", &T::ShowTestLines);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::SignatureSelfTest, "Game.Debug", "Game.Puzzle",
                             "SignatureSelfTest")
{
    b.Method("Start", &Game::Puzzle::SignatureSelfTest::Start, kScriptingMethodPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::UserRegistryLoader, "Game.Debug", "Game.Puzzle",
                             "UserRegistryLoader")
{
    b.Method("Start", &Game::Puzzle::UserRegistryLoader::Start, kScriptingMethodPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LivesDebug, "Game.Debug", "Game.Puzzle", "LivesDebug")
{
    b.Method("SetOneLife", &Game::Puzzle::LivesDebug::SetOneLife);
}
