// The user registry and source of the popups' tests.

#include "Game/Screens/Popups/Tests/PopupScene.h"

TAVIX_MANAGED_CLASS_METADATA(DataTests::TestUserRegistry, "Game.Screens.Tests", "DataTests",
                             "TestUserRegistry")
{
    b.Field("connected", &DataTests::TestUserRegistry::connected);
    b.Field("logins", &DataTests::TestUserRegistry::logins);
    b.Field("logouts", &DataTests::TestUserRegistry::logouts);
}

TAVIX_MANAGED_CLASS_METADATA(DataTests::TestUserSource, "Game.Screens.Tests", "DataTests",
                             "TestUserSource")
{
}
