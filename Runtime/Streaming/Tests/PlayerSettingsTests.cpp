/*
 * Pins down how PlayerSettings is stored, read back, walked for references and queried. A fresh
 * settings object backs each test; Customise() sets a few fields, and CustomisedForm() spells out
 * the bytes those settings must produce, so the two have to change together. The same bytes are
 * then read back with retired values in them, and a type tree with renamed nodes stands in for
 * older data. The remaining tests call the object's methods directly, some of them after
 * installing device queries. Those queries live outside the settings object, so the fixture has to
 * empty them after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/ObjectModel/Cursor.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
struct PlayerSettingsTest : ::testing::Test
{
    PlayerSettingsTest() : settings(NewObjectOfClass<PlayerSettings>()) {}
    ~PlayerSettingsTest() override
    {
        DestroySingleObject(settings);
        // The queries would outlive the settings object, and a lambda installed by one test would
        // go on answering in the next; the linear colour test starts by relying on there being
        // none.
        SetPlayerSettingsDeviceQueries({});
    }

    // A few fields away from their defaults.
    void Customise()
    {
        settings->companyName = "Tavix";
        settings->defaultCursor.SetInstanceID(7);
        settings->cursorHotspot = Vector2f(1.5f, 2.0f);
        // 7 and 9 are bare instance IDs with no object created for them, as the tests only compare
        // the numbers. 7 is also the cursor, so the reference walk can show that a repeated ID is
        // visited twice.
        settings->preloadedAssets = {PPtr<Object>(7), PPtr<Object>(9)};
        settings->cloudEnabled = true;
    }

    PlayerSettings* settings;
};

// The stored form of Customise()'s settings, field by field; references in a
// memory stream are (instance ID, 0).
void CustomisedForm(ByteBuilder& b, int targetResolution)
{
    b.U8(0).Align();                                        // AndroidProfiler
    b.I32(4).I32(2).I32(targetResolution).I32(60).Align();  // orientation .. accelerometer
    b.String("Tavix").String("");                           // company, product
    b.Reference(7, 0).F32(1.5f).F32(2.0f);                  // cursor and hot spot
    b.U8(1).Align();                                        // the unnamed byte, then padding
    b.I32(1024).I32(768).I32(960).I32(600);                 // screen sizes
    b.I32(1).I32(1).I32(0);                                 // render paths, colour space
    b.U8(1).U8(0).U8(0).Align();                            // threading, stereo
    b.I32(-1).I32(-1).I32(0).I32(1);                        // indicators, background, dialog
    b.U8(1).U8(1).U8(1).U8(1).U8(1).U8(1).U8(0).Align();    // rotation .. depth buffers
    // This run of single bytes goes on through the next two lines: 11 + 1 + 7 = 19 bytes before
    // the first padding.
    b.U8(1).U8(1).U8(0).U8(0).U8(0).U8(0).U8(1).U8(1).U8(0).U8(0).U8(0);  // .. resizableWindow
    b.U8(0);                                                              // the second unnamed byte
    b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).Align();  // gpuSkinning .. visibleInBackground
    b.I32(2).I32(1).I32(1).Align();                       // full-screen modes
    b.U32(0).U8(0).U8(0).Align();                         // speech, head, guest
    b.I32(0).Align();                                     // xboxOneResolution
    b.Reference(0, 0).I32(0).I32(0).U8(1).Align();        // splash .. psp2AcquireBGM
    b.U8(1).U8(1).U8(1).U8(1).U8(1).Align();              // aspect ratios
    b.String("com.Company.ProductName").String("1.0");
    // An array is its element count followed by the elements, here 2 and then the references to 7
    // and 9.
    b.U32(2).Reference(7, 0).Reference(9, 0);  // preloadedAssets
    b.U8(0).U8(0).U8(0).Align();
    b.U8(0).Align();  // virtualRealitySupported
    b.String("").String("").String("").String("");
    b.U8(1);  // cloudEnabled, no padding after it
}

TEST_F(PlayerSettingsTest, DefaultsFromCode)
{
    EXPECT_EQ(settings->bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings->bundleVersion, "1.0");
    EXPECT_EQ(settings->defaultScreenOrientation, 4);
    // The four orientations are indices 0 to 3; anything outside is an error, tested further down.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(settings->GetAutoRotationAllowed(i)) << i;
    EXPECT_TRUE(settings->submitAnalytics);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_TRUE(settings->preloadedAssets.empty());
}

TEST_F(PlayerSettingsTest, StoredForm)
{
    Customise();
    CheckObjectStoredForm(*settings, [](ByteBuilder& b) { CustomisedForm(b, 0); });

    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 7);
    EXPECT_STREQ(tree.GetTypeName(0), "PlayerSettings");
    EXPECT_EQ(NodeAt(tree, "defaultCursor"), "PPtr<Texture2D>");
    EXPECT_EQ(NodeAt(tree, "ps3SplashScreen.m_PathID"), "SInt64");
    EXPECT_EQ(NodeAt(tree, "preloadedAssets.Array.data"), "PPtr<Object>");
    EXPECT_EQ(NodeAt(tree, "m_SupportedAspectRatios.16:10"), "bool");
    EXPECT_EQ(NodeAt(tree, "Override IPod Music"), "bool");
    EXPECT_EQ(NodeAt(tree, "cursorHotspot.y"), "float");
    // The two unnamed bytes of the stored form are told apart by alignment: reserved0 is padded
    // after itself, while reserved1 runs straight into the bytes behind it.
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "reserved0", &flags), "UInt8");
    EXPECT_NE(flags & kFieldAlignAfter, 0u);
    EXPECT_EQ(NodeAt(tree, "reserved1", &flags), "UInt8");
    EXPECT_EQ(flags & kFieldAlignAfter, 0u);
}

TEST_F(PlayerSettingsTest, RetiredTargetResolutionsAreConverted)
{
    // Each pair is the stored value and the value expected after reading. Only 2 and 1 are
    // converted, to 0 and 6; the rest, 6 included, come through unchanged.
    const int cases[][2] = {{2, 0}, {1, 6}, {0, 0}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}};
    for (const auto& c : cases)
    {
        ByteBuilder little, big(true);
        CustomisedForm(little, c[0]);
        CustomisedForm(big, c[0]);
        ReadObjectStream<BinaryReadTransfer>(little.Get(), *settings);
        EXPECT_EQ(settings->targetResolution, c[1]) << c[0];
        // No case expects -9, so the second read has to write the field itself; otherwise the
        // result of the first read would pass for it.
        settings->targetResolution = -9;
        ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), *settings);
        EXPECT_EQ(settings->targetResolution, c[1]) << c[0];
    }
}

TEST_F(PlayerSettingsTest, FormerFieldNamesAreRead)
{
    // None of these values is a default, so a field whose former name is not recognised keeps its
    // default and fails the comparison below.
    settings->bundleIdentifier = "org.example.game";
    settings->bundleVersion = "2.5";
    settings->submitAnalytics = false;
    settings->defaultScreenWidthWeb = 320;
    settings->defaultScreenHeightWeb = 200;
    StreamBytes bytes = WriteObjectStream(*settings);
    TypeTree tree;
    GenerateObjectTypeTree(*settings, tree, kNoTransferOptions);
    // Only the names in the tree change; the bytes stay as they were written. The reader therefore
    // has to find each renamed field through its former name.
    TypeTree old = EditedTree(tree, [](const std::string&) { return true; },
                              {{"bundleIdentifier", "iPhoneBundleIdentifier"},
                               {"bundleVersion", "iPhoneBundleVersion"},
                               {"submitAnalytics", "enableHWStatistics"},
                               {"defaultScreenWidthWeb", "defaultWebScreenWidth"},
                               {"defaultScreenHeightWeb", "defaultWebScreenHeight"}});
    // A new object is needed because settings already holds the expected values.
    PlayerSettings* loaded = NewObjectOfClass<PlayerSettings>();
    ReadObjectByTypeTree(old, bytes, *loaded);
    EXPECT_EQ(loaded->bundleIdentifier, "org.example.game");
    EXPECT_EQ(loaded->bundleVersion, "2.5");
    EXPECT_FALSE(loaded->submitAnalytics);
    EXPECT_EQ(loaded->defaultScreenWidthWeb, 320);
    EXPECT_EQ(loaded->defaultScreenHeightWeb, 200);
    DestroySingleObject(loaded);
}

TEST_F(PlayerSettingsTest, ConsistencyClampsRenderingPathAndColorSpace)
{
    // The columns are path and colour space before the call, then both after it. Paths are clamped
    // to 0..3 and colour spaces to 0..1: 7 and 5 become 3 and 1, -2 and -1 become 0 and 0, and 2
    // and 1 stay.
    const int cases[][4] = {{7, 5, 3, 1}, {-2, -1, 0, 0}, {2, 1, 2, 1}};
    for (const auto& c : cases)
    {
        settings->m_RenderingPath = c[0];
        settings->m_ActiveColorSpace = c[1];
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_RenderingPath, c[2]);
        EXPECT_EQ(settings->m_ActiveColorSpace, c[3]);
    }
}

TEST_F(PlayerSettingsTest, AutoRotationOutOfRangeIsAnError)
{
    // Index 2 reads this flag, so a plain refusal gives false without an error, unlike the two
    // calls below.
    settings->allowedAutorotateToLandscapeRight = false;
    EXPECT_FALSE(settings->GetAutoRotationAllowed(2));
    // The expectation is registered before the call that logs the error, once for each call.
    TestLog::ExpectError("orientation out of range");
    EXPECT_FALSE(settings->GetAutoRotationAllowed(4));
    TestLog::ExpectError("orientation out of range");
    EXPECT_FALSE(settings->GetAutoRotationAllowed(-1));
}

TEST_F(PlayerSettingsTest, LinearColorOnlyWhereTheDeviceCanRenderIt)
{
    // A wish for linear colour (1) falls back to 0 both without a query and when the query says
    // no; only a yes lets it through.
    settings->m_ActiveColorSpace = 1;
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);
    SetPlayerSettingsDeviceQueries({nullptr, [] { return false; }});
    EXPECT_EQ(settings->GetDesiredColorSpace(), 0);
    SetPlayerSettingsDeviceQueries({nullptr, [] { return true; }});
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);
}

TEST_F(PlayerSettingsTest, TheCursorIsSetAfterLoadingOnlyWithADevice)
{
    struct Case
    {
        int awakeMode;
        bool device;
        bool set;
    };
    // With a device, modes 1 and 2 set the cursor while 3 and 0 do not; without one, even 1 and 2
    // leave it unset.
    const Case cases[] = {{1, true, true},  {2, true, true},   {3, true, false},
                          {0, true, false}, {1, false, false}, {2, false, false}};
    for (const Case& c : cases)
    {
        // Cursor state left by the previous case would make a case that sets nothing look as if it
        // had.
        Cursor::FreeDefaultCursorState();
        // The unary plus turns the lambda into a plain function pointer, a type the nullptr in the
        // other arm converts to.
        SetPlayerSettingsDeviceQueries({c.device ? +[] { return true; } : nullptr, nullptr});
        settings->OnAfterLoad(AwakeMode(c.awakeMode));
        EXPECT_EQ(Cursor::GetDefaultCursorState() != nullptr, c.set) << c.awakeMode << c.device;
    }
    Cursor::FreeDefaultCursorState();
}

// The reference walk visits the cursor, the splash screen and every preloaded
// asset, in this order.
struct RecordIDs : GenerateIDFunctor
{
    int RemapID(int instanceID, uint32_t) override
    {
        ids.push_back(instanceID);
        // Handing back the same ID leaves the walked references as they were.
        return instanceID;
    }
    std::vector<int> ids;
};

TEST_F(PlayerSettingsTest, ReferenceWalk)
{
    Customise();
    // 8 occurs nowhere else, so its place in the record shows where the splash screen is visited.
    settings->ps3SplashScreen.SetInstanceID(8);
    RecordIDs record;
    PPtrRemapTransfer transfer(kNoTransferOptions, false);
    transfer.SetGenerateIDFunctor(&record);
    settings->VirtualTransfer(transfer);
    EXPECT_EQ(record.ids, (std::vector<int>{7, 8, 7, 9}));
}
}  // namespace
