/*
 * Holds the log texts for the element pool and the tween runner, so that their headers need only
 * declare these functions and not include the logging class.
 */
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/UI/ObjectPool.h"
#include "ScriptInterface/UI/TweenRunner.h"

namespace TavixEngine::UI
{
void LogElementReleasedTwice()
{
    Debug::LogError(System::String::New(
        "An element was given back to the pool while it is the last one given back."));
}

void LogTweenWithoutOwner()
{
    Debug::LogWarning(System::String::New(
        "The tween runner has no live owner: call Init with a behaviour first."));
}
}  // namespace TavixEngine::UI
