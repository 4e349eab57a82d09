/*
 * Registers the two test classes that the header declares with the script runtime; the fixture
 * itself is a plain C++ class.
 */
#include "Game/Online/Cloud/Tests/CloudScene.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::CloudRecorder, "Game.Online.Tests",
                                 "Game.Online.Tests", "CloudRecorder", CLOUD_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(OnlineTests::FailingStore, "Game.Online.Tests",
                                 "Game.Online.Tests", "FailingStore", TAVIX_NO_MEMBERS);
