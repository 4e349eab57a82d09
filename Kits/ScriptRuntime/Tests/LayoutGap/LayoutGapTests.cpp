// A managed class with a plain C++ data member that its member list leaves
// out. Debug and sanitizer builds stop the runtime's start on it, so this
// executable starts the runtime only in the child of a death test.

#include <gtest/gtest.h>

#include <cstdint>

#include "Foundation/Utilities/Assert.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace LayoutGap
{
#define FORGETFUL_MEMBERS(X)                                                                       \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, System::Object*, owner, kScriptingFieldPublic)

class Forgetful : public System::Object
{
    TAVIX_MANAGED_CLASS(Forgetful, System::Object)

    int64_t cache;  // belongs in the list, as X(Native, int64_t, cache)

    TAVIX_MANAGED_MEMBERS(FORGETFUL_MEMBERS)
};
}  // namespace LayoutGap

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutGap::Forgetful, "LayoutGap", "LayoutGap", "Forgetful",
                                 FORGETFUL_MEMBERS);

TEST(ManagedLayoutGap, AMemberLeftOutOfTheListStopsTheStartNamingTheClassAndItsNeighbours)
{
#if TAVIX_ASSERTIONS_ENABLED
    EXPECT_DEATH(ScriptRuntimeInitialize("Layout Gap"),
                 "Managed class LayoutGap.Forgetful: a field is not registered between "
                 "'\\(the parent\\)' and 'count'");
#else
    GTEST_SKIP() << "the layout check runs in debug and sanitizer builds";
#endif
}
