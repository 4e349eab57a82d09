// The user registry and source of the popups' tests.

#include "Game/Screens/Popups/Tests/PopupScene.h"

TAVIX_MANAGED_CLASS_METADATA(DataTests::TestUserRegistry, "Game.Screens.Tests", "DataTests",
                             "TestUserRegistry")
{
    b.Field("connected", &DataTests::TestUserRegistry::connected);
    b.Field("logins", &DataTests::TestUserRegistry::logins);
    b.Field("logouts", &DataTests::TestUserRegistry::logouts);
    b.Field("saves", &DataTests::TestUserRegistry::saves);
    b.Field("friends", &DataTests::TestUserRegistry::friends);
    b.Field("others", &DataTests::TestUserRegistry::others);
    b.Field("source", &DataTests::TestUserRegistry::source);
}

TAVIX_MANAGED_CLASS_METADATA(DataTests::TestUserSource, "Game.Screens.Tests", "DataTests",
                             "TestUserSource")
{
    b.Field("requested", &DataTests::TestUserSource::requested);
    b.Field("invites", &DataTests::TestUserSource::invites);
    b.Field("invited", &DataTests::TestUserSource::invited);
}
