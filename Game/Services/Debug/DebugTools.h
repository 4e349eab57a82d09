#pragma once
// Small tools that testers place in scenes: a timed-reward clock shift, a
// banner test panel, a self-test of the purchase-report signature, a user
// registry loader and a lives shortcut.

#include <cstdint>

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
extern const char* const kSignatureTestKey;
extern const char* const kSignatureTestText;
extern const char* const kSignatureCaption;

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
