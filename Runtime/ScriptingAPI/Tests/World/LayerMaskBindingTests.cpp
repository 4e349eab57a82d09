// The layer lookup by name that scripts reach through LayerMask.

#include <gtest/gtest.h>

#include "Platform/ClassLibrary/SystemString.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tests/ManagerTestUtilities.h"
#include "Runtime/ScriptingAPI/LayerMask.h"

namespace
{
TEST(LayerMaskBinding, NameToLayerFindsTheLayerOfExactlyThatName)
{
    // NameToLayer takes no manager, so the test puts its own TagManager into the slot where the
    // lookup finds it.
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->SetDefaults();
    tags->AddLayer(9, "Board");
    // "board" differs by case alone and "Board " by one trailing space, so neither trimming nor
    // case folding would pass.
    struct Case
    {
        const char* name;
        int32_t layer;
    } cases[] = {
        {"Default", 0}, {"Board", 9}, {"board", -1}, {"Board ", -1}, {"", -1}, {"Missing", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TavixEngine::LayerMask::NameToLayer(System::String::New(c.name)), c.layer)
            << c.name;
    // Null is checked apart, since the loop wraps each name in a string.
    EXPECT_EQ(TavixEngine::LayerMask::NameToLayer(nullptr), -1);
}
}  // namespace
