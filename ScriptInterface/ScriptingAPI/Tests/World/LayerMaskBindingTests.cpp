// The layer lookups by name and by index that scripts reach through
// LayerMask, and masks made from names.

#include <gtest/gtest.h>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
// The match is exact in case and spacing, and a miss gives -1. The empty name must miss as well,
// although unnamed layers read back as an empty string in LayerToName.
TEST(LayerMaskBinding, NameToLayerFindsTheLayerOfExactlyThatName)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->SetDefaults();
    tags->AddLayer(9, "Board");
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
    EXPECT_EQ(TavixEngine::LayerMask::NameToLayer(nullptr), -1);
}

// Builds the managed array that GetMask takes. A null entry stays a null element, so a test can
// put one among real names.
System::ArrayOf<System::String*>* Names(std::initializer_list<const char*> names)
{
    auto* array = System::ArrayOf<System::String*>::New(int32_t(names.size()));
    int32_t i = 0;
    for (const char* name : names)
        (*array)[i++] = name != nullptr ? System::String::New(name) : nullptr;
    return array;
}

TEST(LayerMaskBinding, GetMaskSetsTheBitsOfTheNamedLayers)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->SetDefaults();
    tags->AddLayer(8, "Board");
    tags->AddLayer(31, "Top");
    using TavixEngine::LayerMask;
    // Default is layer 0 and Board is layer 8, so the mask is 1 + 0x100 = 0x101.
    EXPECT_EQ(LayerMask::GetMask(Names({"Default", "Board"})), 0x101);
    // Unknown names and null elements add no bit and do not stop the rest from being read.
    EXPECT_EQ(LayerMask::GetMask(Names({"Board", "Missing", nullptr, "board"})), 0x100);
    // Layer 31 is the sign bit of the 32-bit mask, so the result is negative.
    EXPECT_EQ(LayerMask::GetMask(Names({"Top"})), INT32_MIN);
    EXPECT_EQ(LayerMask::GetMask(Names({})), 0);
    // A null array raises, unlike a null element inside one.
    EXPECT_EQ(ScriptingAPITests::ThrownClass([] { LayerMask::GetMask(nullptr); }),
              "System.NullReferenceException");
}

TEST(LayerMaskBinding, LayerToNameAnswersTheNameAndLogsOutsideTheLayers)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->SetDefaults();
    tags->AddLayer(8, "Board");
    using TavixEngine::LayerMask;
    EXPECT_EQ(TavixEngine::ToUTF8(LayerMask::LayerToName(8)), "Board");
    EXPECT_EQ(TavixEngine::ToUTF8(LayerMask::LayerToName(0)), "Default");
    // A layer within range that has no name gives an empty string and no log entry; the indices 32
    // and -1 below give the same text but also log an error.
    EXPECT_EQ(TavixEngine::ToUTF8(LayerMask::LayerToName(30)), "");
    for (int32_t layer : {32, -1})
    {
        TestLog::ExpectError("Layer index out of bounds");
        EXPECT_EQ(TavixEngine::ToUTF8(LayerMask::LayerToName(layer)), "") << layer;
    }
}

TEST(LayerMaskBinding, TheValueIsTheMaskEitherWay)
{
    using TavixEngine::LayerMask;
    LayerMask mask = LayerMask::op_Implicit(0x101);
    EXPECT_EQ(mask.get_value(), 0x101);
    mask.set_value(-1);
    EXPECT_EQ(LayerMask::op_Implicit(mask), -1);
}
}  // namespace
