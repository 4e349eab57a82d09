// The user registry and source of the popups' tests.

#include "Game/Screens/Popups/Tests/PopupScene.h"

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::TestUserRegistry, "Game.Screens.Tests", "DataTests",
                                 "TestUserRegistry", TEST_USER_REGISTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::TestUserSource, "Game.Screens.Tests", "DataTests",
                                 "TestUserSource", TEST_USER_SOURCE_MEMBERS);
