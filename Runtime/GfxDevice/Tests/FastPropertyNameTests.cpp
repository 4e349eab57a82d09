/*
 * Pins the numbers that shader property names are interned to. A built-in name gets an ID whose
 * top two bits tell its table (vector, matrix or texture) and whose low bits are the index there;
 * another name gets the next number counted from 0. The registry is shared by the whole process,
 * so tests that restart it do so in a child process, and the others avoid relying on absolute
 * ordinary numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
// An alias shares the ID of the name it stands for, so readsBack can differ from name:
// glstate_light3_position is vector 11 and reads back as tavix_LightPosition3.
struct NameCase
{
    const char* name;
    uint32_t id;
    const char* readsBack;
};

TEST(FastPropertyName, BuiltinNamesAndAliasesInternToTheirTablesNumbers)
{
    const NameCase cases[] = {
        {"tavix_LightColor0", 0x40000000u, "tavix_LightColor0"},
        {"glstate_light0_diffuse", 0x40000000u, "tavix_LightColor0"},
        {"glstate_light3_position", 0x40000000u | 11, "tavix_LightPosition3"},
        {"glstate_light2_attenuation", 0x40000000u | 26, "tavix_LightAtten2"},
        {"glstate_light1_spotDirection", 0x40000000u | 17, "tavix_SpotDirection1"},
        {"tavix_LODFade", 0x40000000u | 58, "tavix_LODFade"},
        {"tavix_LightmapST", 0x40000000u | 59, "tavix_LightmapST"},
        {"white_TexelSize", 0x40000000u | 106, "white_TexelSize"},
        {"_glesLightColor7", 0x40000000u | 179, "_glesLightColor7"},
        {"glstate_matrix_projection", 0x80000000u | 1, "glstate_matrix_projection"},
        {"tavix_World2Shadow", 0x80000000u | 5, "_World2Shadow"},
        {"tavix_World2Shadow0", 0x80000000u | 5, "_World2Shadow"},
        {"tavix_World2Shadow3", 0x80000000u | 8, "_World2Shadow3"},
        {"tavix_CameraInvProjection", 0x80000000u | 16, "tavix_CameraInvProjection"},
        {"white", 0xC0000000u, "white"},
        {"bump", 0xC0000000u | 7, "bump"},
        {"_PlanarReflectionTex2", 0xC0000000u | 23, "_PlanarReflectionTex2"},
    };
    for (const NameCase& c : cases)
    {
        const int32_t id = FastPropertyName::NameToIndex(c.name);
        // IDs are signed, and those of matrices and textures have the top bit set, so they are
        // negative; the cast compares the bit patterns.
        EXPECT_EQ(uint32_t(id), c.id) << c.name;
        EXPECT_STREQ(FastPropertyName::GetName(id), c.readsBack) << c.name;
    }
}

TEST(FastPropertyName, TheDeviceIndicesAgreeWithTheNames)
{
    // These constants index the same tables as the low bits of the IDs: 58 here is the 0x40000000
    // | 58 of tavix_LODFade above.
    EXPECT_EQ(kShaderVecLODFade, 58);
    EXPECT_EQ(kShaderVecLightmapST, 59);
    EXPECT_EQ(kShaderVecProjectionParams, 36);
    EXPECT_EQ(kShaderMatLightmap, 9);
    EXPECT_STREQ(BuiltinParamNames::GetVectorName(kShaderVecProjectionParams), "_ProjectionParams");
    EXPECT_STREQ(BuiltinParamNames::GetMatrixName(kShaderMatProj), "glstate_matrix_projection");
    EXPECT_STREQ(BuiltinParamNames::GetTextureName(kShaderTexBump), "bump");
    // An index one past the table's end answers null.
    EXPECT_EQ(BuiltinParamNames::GetVectorName(kBuiltinVectorCount), nullptr);

    int index = -1;
    // Per-draw matrices have a numbering of their own, starting at 0.
    EXPECT_TRUE(BuiltinParamNames::FindPerDrawMatrix("glstate_matrix_mvp", index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(BuiltinParamNames::FindPerDrawMatrix("_glesNormalMatrix", index));
    EXPECT_EQ(index, 6);
    EXPECT_FALSE(BuiltinParamNames::FindVector("glstate_matrix_mvp", index));
    // Every name of every table is found at its own index.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        EXPECT_TRUE(BuiltinParamNames::FindVector(BuiltinParamNames::GetVectorName(i), index) &&
                    index == i)
            << i;
    // A name listed twice in a table would fail here, since a lookup can answer just one of its
    // two indices.
    for (int i = 0; i < kBuiltinMatrixCount; ++i)
        EXPECT_TRUE(BuiltinParamNames::FindMatrix(BuiltinParamNames::GetMatrixName(i), index) &&
                    index == i)
            << i;
    for (int i = 0; i < kBuiltinTextureCount; ++i)
        EXPECT_TRUE(BuiltinParamNames::FindTexture(BuiltinParamNames::GetTextureName(i), index) &&
                    index == i)
            << i;
}

TEST(FastPropertyName, OrdinaryNamesAreCaseSensitiveAndInternedOnce)
{
    const int32_t mainTex = FastPropertyName::NameToIndex("_MainTex");
    EXPECT_EQ(FastPropertyName::NameToIndex("_MainTex"), mainTex);
    EXPECT_FALSE(FastPropertyName::IsBuiltin(mainTex));
    EXPECT_STREQ(FastPropertyName::GetName(mainTex), "_MainTex");

    const int32_t upper = FastPropertyName::NameToIndex("White");
    // Differs from the built-in texture "white" by case alone, and so becomes an ordinary name.
    EXPECT_FALSE(FastPropertyName::IsBuiltin(upper));
    EXPECT_STREQ(FastPropertyName::GetName(upper), "White");

    // The newest ordinary ID is the last of the list.
    const int32_t newest = FastPropertyName::NameToIndex("_NameInternedLastByThisTest");
    EXPECT_STREQ(FastPropertyName::GetName(newest), "_NameInternedLastByThisTest");
    // Holds only while nothing is interned between the two lines, and the name above must not be
    // interned by an earlier test, or its ID might not be the last.
    EXPECT_STREQ(FastPropertyName::GetName(newest + 1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    // As bits, -1 has both top bits set, just like a texture's ID, so it has to be excluded
    // explicitly.
    EXPECT_FALSE(FastPropertyName::IsBuiltin(-1));
    EXPECT_FALSE(FastPropertyName::IsBuiltinTexture(-1));
}

TEST(FastPropertyName, HashesAreTheLow28BitsOfTheCrc)
{
    // The CRC-32 of "abc" is 0x352441C2; the top four bits are dropped.
    EXPECT_EQ(FastPropertyName::HashName("abc"), 0x052441C2u);
    const int32_t color = FastPropertyName::NameToIndex("_Color");
    EXPECT_EQ(FastPropertyName::FindByNameHash(FastPropertyName::HashName("_Color")), color);
    // A hash is found only for names already interned, so no test may intern this one.
    EXPECT_EQ(FastPropertyName::FindByNameHash(FastPropertyName::HashName("_NeverInterned")), -1);
    const int32_t bump = FastPropertyName::NameToIndex("bump");
    // Built-in names can be found by hash too, and answer their built-in ID.
    EXPECT_EQ(FastPropertyName::FindByNameHash(FastPropertyName::HashName("bump")), bump);
}

// Names queued before the registry starts; static, as their callers' are.
FastPropertyName s_QueuedFirst;
FastPropertyName s_QueuedSecond;

// The registry started afresh in a child process, so that no other test sees
// new numbers: queued names are numbered first, in queue order, and the
// ordinary numbers run from 0 without a gap.
TEST(FastPropertyNameDeathTest, QueuedNamesAreNumberedFirstWhenTheRegistryStarts)
{
    // After the cleanup there is no registry, so Init only queues its target and leaves the index
    // at -1; starting the registry then assigns the numbers. The first target is queued twice but
    // must take a single number, as the second has to follow it directly and the name interned
    // later comes right after that. The exit code carries the verdict, and _Exit leaves without
    // running static destructors.
    EXPECT_EXIT(
        {
            FastPropertyName::CleanupRegistry();
            FastPropertyName::Init(&s_QueuedFirst, "_QueuedFirst");
            FastPropertyName::Init(&s_QueuedSecond, "_QueuedSecond");
            FastPropertyName::Init(&s_QueuedFirst, "_QueuedFirst");
            const bool untouched = s_QueuedFirst.index == -1 && s_QueuedSecond.index == -1;
            FastPropertyName::InitializeRegistry();
            const int32_t later = FastPropertyName::NameToIndex("_InternedLater");
            bool dense = true;
            for (int32_t id = 0; id <= later; ++id)
                dense = dense && std::string(FastPropertyName::GetName(id)) != "<noninit>";
            const bool ok = untouched && s_QueuedSecond.index == s_QueuedFirst.index + 1 &&
                            later == s_QueuedSecond.index + 1 && dense &&
                            FastPropertyName::NameToIndex("_QueuedFirst") == s_QueuedFirst.index;
            std::fprintf(stderr, "%s", ok ? "numbered" : "misnumbered");
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "numbered");
}

TEST(FastPropertyNameDeathTest, QueuingPastTheTableIsAnAssertionFailure)
{
    // Without assertions the overflow would not end the child process, and the death test could
    // not pass.
    if (!TAVIX_ASSERTIONS_ENABLED)
        GTEST_SKIP() << "assertions are compiled out";
    // One target more than the queue holds, so the last Init trips the assertion. The name is the
    // same for all, which shows that entries are counted by target.
    static FastPropertyName targets[FastPropertyName::kMaxPendingNames + 1];
    EXPECT_DEATH(
        {
            FastPropertyName::CleanupRegistry();
            for (FastPropertyName& target : targets)
                FastPropertyName::Init(&target, "_Queued");
        },
        "Assertion failed: s_PendingCount < kMaxPendingNames");
}
}  // namespace
