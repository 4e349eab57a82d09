#include "Game/Online/Cloud/Tests/CloudScene.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(OnlineTests::CloudRecorder, "Game.Online.Tests", "Game.Online.Tests",
                             "CloudRecorder")
{
    using R = OnlineTests::CloudRecorder;
    b.Field("lines", &R::lines);
    b.Field("seen", &R::seen);
}

TAVIX_MANAGED_CLASS_METADATA(OnlineTests::FailingStore, "Game.Online.Tests", "Game.Online.Tests",
                             "FailingStore")
{
}
