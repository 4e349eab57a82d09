#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"

namespace
{
using namespace Shadron;

ShaderKeywordSet Keys(const std::string& names)
{
    return ParseShaderKeywordSet(names);
}

// A program of variants made from (text, keywords) pairs, none created yet.
Program* MakeProgram(const std::vector<std::pair<std::string, std::string>>& variants)
{
    Program* program = TAVIX_NEW(Program, kMemShader)(int(variants.size()), kProgramVertex);
    for (const auto& [text, keywords] : variants)
    {
        SubProgram* variant = TAVIX_NEW(SubProgram, kMemShader)(text.c_str(), nullptr);
        variant->keywords = Keys(keywords);
        program->AddSubProgram(variant);
    }
    return program;
}

struct ProgramRef
{
    explicit ProgramRef(Program* p) : program(p) {}
    ~ProgramRef() { program->Release(kMemShader); }
    Program* operator->() const { return program; }
    Program* program;
};

std::string Seventeen()
{
    std::string names;
    for (int i = 0; i < 17; ++i)
        names += "K" + std::to_string(i) + " ";
    return names;
}

TEST(ShaderProgramVariants, TheBestScoreWinsExtrasCostSixteenMatches)
{
    struct Case
    {
        std::vector<std::string> variants;
        std::string requested;
        int expected;
    };
    const Case cases[] = {
        {{"", "FOG_LINEAR"}, "FOG_LINEAR SHADOWS_SCREEN", 1},
        {{"", "FOG_LINEAR"}, "", 0},
        {{"A", "A B C"}, "A C", 0},
        {{"A", "B"}, "A B", 0},  // equal scores: the earlier
        {{"B", "A"}, "A B", 0},
        {{"", Seventeen() + "Z"}, Seventeen(), 1},  // 17 - 16 beats 0
        {{"", Seventeen() + "Y Z"}, Seventeen(), 0},
        {{}, "A", -1},
    };
    VariantTestDevice device;
    for (const Case& c : cases)
    {
        std::vector<std::pair<std::string, std::string>> variants;
        for (const std::string& keys : c.variants)
            variants.emplace_back("v", keys);
        ProgramRef program(MakeProgram(variants));
        EXPECT_EQ(program->FindBestVariant(Keys(c.requested)), c.expected) << c.requested;
    }
}

TEST(ShaderProgramVariants, FailedKeysAreSkipped)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"v", "A"}, {"v", "A B"}}));
    program->AddFailedKeywords(Keys("A"));
    program->AddFailedKeywords(Keys("A"));
    EXPECT_EQ(program->failedKeys.size(), 1u);
    EXPECT_EQ(program->FindBestVariant(Keys("A B")), 1);
    program->AddFailedKeywords(Keys("A B"));
    EXPECT_EQ(program->FindBestVariant(Keys("A B")), -1);
}

TEST(ShaderProgramVariants, RepeatedRequestsComeFromTheCacheUntilVariantsAreRemoved)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"first", "FOG_LINEAR"}, {"second", "FOG_LINEAR EMISSION"}}));
    ShaderKeywordSet chosen;
    int status = -1;
    SubProgram* variant = program->GetSubProgram(Keys("FOG_LINEAR EMISSION"), chosen, status);
    ASSERT_EQ(variant, program->GetVariant(1));
    EXPECT_EQ(status, Program::kStatusNormal);
    EXPECT_EQ(device.createCalls, 1);
    EXPECT_EQ(variant->source, "");  // freed once the GPU program exists
    EXPECT_EQ(variant->channels.GetSourceForTarget(0), kShaderChannelVertex);

    // The cache answers even after the variant's keys failed; no device call.
    program->AddFailedKeywords(Keys("FOG_LINEAR EMISSION"));
    EXPECT_EQ(program->GetSubProgram(Keys("FOG_LINEAR EMISSION"), chosen, status), variant);
    EXPECT_EQ(chosen, Keys("FOG_LINEAR EMISSION"));
    EXPECT_EQ(device.createCalls, 1);

    program->RemoveVariants({});
    EXPECT_EQ(program->GetSubProgram(Keys("FOG_LINEAR EMISSION"), chosen, status), program->GetVariant(0));
    EXPECT_EQ(chosen, Keys("FOG_LINEAR"));
    EXPECT_EQ(device.createCalls, 2);
}

TEST(ShaderProgramVariants, ARefusedVariantComesBackOnceWithStatusTwo)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"plain", ""}, {"refuse", "EMISSION"}}));
    ShaderKeywordSet chosen;
    int status = -1;
    SubProgram* refused = program->GetVariant(1);
    EXPECT_EQ(program->GetSubProgram(Keys("EMISSION"), chosen, status), refused);
    EXPECT_EQ(status, Program::kStatusVariantFailed);
    EXPECT_EQ(chosen, Keys("EMISSION"));
    EXPECT_EQ(program->failedKeys.size(), 1u);  // requested and chosen are one set
    EXPECT_TRUE(program->built);

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(program->GetSubProgram(Keys("EMISSION"), chosen, status), program->GetVariant(0));
        EXPECT_EQ(status, Program::kStatusNormal);
        EXPECT_EQ(chosen, Keys(""));
    }
    EXPECT_EQ(program->GetSubProgram(Keys("EMISSION FOG_EXP"), chosen, status), program->GetVariant(0));
    EXPECT_EQ(device.createCalls, 2);
}

TEST(ShaderProgramVariants, NoVariantsAnswerNull)
{
    VariantTestDevice device;
    ShaderKeywordSet chosen;
    int status = -1;
    ProgramRef empty(MakeProgram({}));
    EXPECT_EQ(empty->GetSubProgram(Keys("A"), chosen, status), nullptr);
    EXPECT_EQ(chosen, Keys("A"));

    // Everything failed: null, cached.
    ProgramRef failed(MakeProgram({{"fail", "A"}}));
    EXPECT_EQ(failed->GetSubProgram(Keys("A"), chosen, status), failed->GetVariant(0));
    EXPECT_EQ(status, Program::kStatusVariantFailed);
    EXPECT_EQ(failed->GetSubProgram(Keys("A"), chosen, status), nullptr);
    EXPECT_EQ(failed->GetSubProgram(Keys("A"), chosen, status), nullptr);
    EXPECT_EQ(status, Program::kStatusNormal);
    EXPECT_EQ(device.createCalls, 1);
}

TEST(ShaderProgramVariants, TheCacheMarkerIsARequestLikeAnyOther)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"v", ""}, {"v", "SPOT"}}));
    ShaderKeywordSet marker;
    for (int i = 0; i < 64; ++i)
        marker.Enable(i);
    ShaderKeywordSet chosen;
    int status = -1;
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(program->GetSubProgram(marker, chosen, status), program->GetVariant(1));
        EXPECT_EQ(chosen, Keys("SPOT"));
    }
    EXPECT_EQ(program->GetSubProgram(Keys(""), chosen, status), program->GetVariant(0));
}

TEST(ShaderProgramVariants, TheCacheGrowsPastHalfFullAndShrinksOnRemoval)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"v", ""}, {"v", "SPOT"}}));
    ShaderKeywordSet chosen;
    int status = -1;
    std::vector<ShaderKeywordSet> requests;
    for (int i = 0; i < 40; ++i)
    {
        ShaderKeywordSet keys;
        keys.Enable(i % 31);
        if (i >= 31)
            keys.Enable(0), keys.Enable(i % 31 + 1);
        requests.push_back(keys);
    }
    for (int round = 0; round < 2; ++round)
        for (const ShaderKeywordSet& keys : requests)
        {
            SubProgram* expected = keys.IsEnabled(kKeywordSpot) ? program->GetVariant(1) : program->GetVariant(0);
            EXPECT_EQ(program->GetSubProgram(keys, chosen, status), expected);
        }
    EXPECT_EQ(program->GetCacheBucketCount(), 128);  // 40 answers: past 16 and past 32
    program->RemoveVariants({Keys("SPOT")});
    EXPECT_EQ(program->GetCacheBucketCount(), 32);
    EXPECT_EQ(program->GetVariantCount(), 1);
    EXPECT_EQ(device.destroyedSubPrograms, 1);
}

TEST(ShaderProgramVariants, RemovalTestsTheVariantMovedIntoTheGap)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"v", "A"}, {"v", "B"}, {"v", "A"}, {"v", "C"}, {"v", "A"}}));
    program->RemoveVariants({Keys("A")});
    ASSERT_EQ(program->GetVariantCount(), 2);
    EXPECT_EQ(program->variantKeys, (KeywordSetList{Keys("C"), Keys("B")}));
    EXPECT_EQ(program->GetVariant(0)->keywords, Keys("C"));
    EXPECT_EQ(device.destroyedSubPrograms, 3);
}

TEST(ShaderProgramVariants, AddingAnUnsupportedVariantKeepsOnlyItsKeys)
{
    ShaderKeywordSet shadows = Keys("SHADOWS_DEPTH");
    {
        VariantTestDevice device;
        ProgramRef program(MakeProgram({}));
        SubProgram* variant = TAVIX_NEW(SubProgram, kMemShader)("refuse", nullptr);
        variant->keywords = shadows;
        variant->CreateGpuProgram();
        program->AddSubProgram(variant);
        EXPECT_EQ(program->GetVariantCount(), 0);
        EXPECT_EQ(program->failedKeys, KeywordSetList{shadows});
        EXPECT_TRUE(program->built);
        EXPECT_FALSE(program->HasVariants());
        EXPECT_EQ(device.liveGpuPrograms, 0);
    }
    {
        // Without graphics every variant is kept.
        CombinerTestDevice device;
        ProgramRef program(MakeProgram({{"v", "SHADOWS_DEPTH"}}));
        EXPECT_TRUE(program->HasVariants());
        EXPECT_FALSE(program->hasShadowVariants);
        program->UpdateShadowFlag();
        EXPECT_TRUE(program->hasShadowVariants);
    }
}

TEST(ShaderProgramVariants, CreatingTheGpuProgramTwiceCallsTheDeviceOnce)
{
    VariantTestDevice device;
    ShaderParser::SetCurrentShaderName("Test/P");
    SubProgram* variant = TAVIX_NEW(SubProgram, kMemShader)("fail", nullptr);
    variant->CreateGpuProgram();
    EXPECT_EQ(variant->source, "fail");  // kept while no GPU program exists
    variant->source = "ok";
    variant->CreateGpuProgram();
    variant->CreateGpuProgram();
    EXPECT_EQ(device.createCalls, 2);
    EXPECT_EQ(device.names, std::vector<std::string>{"Test/P"});
    EXPECT_EQ(variant->shaderName, "");
    device.DestroySubProgram(variant);
}

TEST(ShaderProgramVariants, ProgramsReleasedOnOtherThreadsAreDestroyedOnce)
{
    VariantTestDevice device;
    for (int round = 0; round < 20; ++round)
    {
        Program* program = MakeProgram({{"v", "A"}, {"v", "B"}});
        const int threads = 4;
        for (int i = 1; i < threads; ++i)
            program->AddRef();
        std::vector<std::thread> releasers;
        for (int i = 0; i < threads; ++i)
            releasers.emplace_back([program] { program->Release(kMemShader); });
        for (std::thread& t : releasers)
            t.join();
    }
    EXPECT_EQ(device.destroyedSubPrograms, 40);
}
}  // namespace
