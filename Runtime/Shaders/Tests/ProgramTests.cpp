/*
 * Checks how a program chooses, creates, caches and drops its variants, and how programs are built
 * from a parsed shader. A request for keywords goes through the cache, then to the best scoring
 * variant whose keys have not failed, and the GPU program is made when the variant is first
 * chosen. A refused variant is handed back once with a failure status and its keys are remembered,
 * so the next request picks another. The first half makes programs by hand; the second parses
 * shader text and follows it into variants, passes and whole shaders. The test devices count
 * calls, which is how the tests tell a cached answer from a new one, and they are declared before
 * the programs so that they outlive them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using namespace Shadron;

// Names are separated by spaces; an empty string gives the empty set, which is the key of a
// variant without keywords.
ShaderKeywordSet Keys(const std::string& names)
{
    return ParseShaderKeywordSet(names);
}

// A program of variants made from (text, keywords) pairs, none created yet.
Program* MakeProgram(const std::vector<std::pair<std::string, std::string>>& variants)
{
    // The caller gets the program with one reference and has to release it, usually through
    // ProgramRef.
    Program* program = TAVIX_NEW(Program, kMemShader)(int(variants.size()), kProgramVertex);
    for (const auto& [text, keywords] : variants)
    {
        SubProgram* variant = TAVIX_NEW(SubProgram, kMemShader)(text.c_str(), nullptr);
        // Set before the variant is added, because AddSubProgram reads the keywords: for an
        // unsupported variant they are all that remains.
        variant->keywords = Keys(keywords);
        program->AddSubProgram(variant);
    }
    return program;
}

// Holds one reference and releases it at the end of the scope. Each object releases once, so it
// must not be copied without an AddRef; Create returns it as a temporary that C++17 builds
// directly in the caller's variable.
struct ProgramRef
{
    explicit ProgramRef(Program* p) : program(p) {}
    ~ProgramRef() { program->Release(kMemShader); }
    Program* operator->() const { return program; }
    Program* program;
};

// Gives K0 to K16 with a space after each name, so that a test can append further names directly.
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
    // A variant scores one for each requested keyword it has and loses sixteen for each keyword it
    // has that was not requested. Requested keywords it lacks cost nothing. For the request A C,
    // variant A scores 1 and A B C scores 2 - 16 = -14. With seventeen matches, one extra leaves
    // 1, which beats 0, but two extras leave -15. A program without variants answers -1.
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
    // Adding the same set again must not make a second entry.
    program->AddFailedKeywords(Keys("A"));
    EXPECT_EQ(program->failedKeys.size(), 1u);
    // Failed keys are compared as whole sets: the failure of A does not rule out A B.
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
    // The second variant matches both keywords and scores 2 against 1. Its GPU program is made
    // during this call, as MakeProgram creates none.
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

    // The empty list removes no variant but still empties the cache. The next request is therefore
    // decided anew, now sees the failed keys and falls back to the FOG_LINEAR variant, which costs
    // a second device call.
    program->RemoveVariants({});
    EXPECT_EQ(program->GetSubProgram(Keys("FOG_LINEAR EMISSION"), chosen, status),
              program->GetVariant(0));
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
    // The caller gets the refused variant itself together with the failure status, so it must look
    // at the status before using the result and ask again for a working one.
    EXPECT_EQ(program->GetSubProgram(Keys("EMISSION"), chosen, status), refused);
    EXPECT_EQ(status, Program::kStatusVariantFailed);
    EXPECT_EQ(chosen, Keys("EMISSION"));
    EXPECT_EQ(program->failedKeys.size(), 1u);  // requested and chosen are one set
    EXPECT_TRUE(program->built);

    // The first pass decides anew and creates the plain variant, the second is answered from the
    // cache; both report the normal status.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(program->GetSubProgram(Keys("EMISSION"), chosen, status), program->GetVariant(0));
        EXPECT_EQ(status, Program::kStatusNormal);
        EXPECT_EQ(chosen, Keys(""));
    }
    // The refused variant would still score best here with 1 against 0, but its keys have failed.
    // The two device calls in all are the refusal and one creation of the plain variant.
    EXPECT_EQ(program->GetSubProgram(Keys("EMISSION FOG_EXP"), chosen, status),
              program->GetVariant(0));
    EXPECT_EQ(device.createCalls, 2);
}

TEST(ShaderProgramVariants, NoVariantsAnswerNull)
{
    VariantTestDevice device;
    ShaderKeywordSet chosen;
    int status = -1;
    ProgramRef empty(MakeProgram({}));
    EXPECT_EQ(empty->GetSubProgram(Keys("A"), chosen, status), nullptr);
    // Even without a result the chosen set is written; it holds the requested keywords.
    EXPECT_EQ(chosen, Keys("A"));

    // Everything failed: null, cached.
    ProgramRef failed(MakeProgram({{"fail", "A"}}));
    EXPECT_EQ(failed->GetSubProgram(Keys("A"), chosen, status), failed->GetVariant(0));
    EXPECT_EQ(status, Program::kStatusVariantFailed);
    EXPECT_EQ(failed->GetSubProgram(Keys("A"), chosen, status), nullptr);
    // Null is cached like any other answer. It comes with the normal status, so a caller has to
    // test the pointer as well as the status.
    EXPECT_EQ(failed->GetSubProgram(Keys("A"), chosen, status), nullptr);
    EXPECT_EQ(status, Program::kStatusNormal);
    EXPECT_EQ(device.createCalls, 1);
}

TEST(ShaderProgramVariants, TheCacheMarkerIsARequestLikeAnyOther)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"v", ""}, {"v", "SPOT"}}));
    // This set has ids 0 to 63 all enabled. It must be treated as a real request: SPOT matches one
    // keyword and beats the variant without keywords.
    ShaderKeywordSet marker;
    for (int i = 0; i < 64; ++i)
        marker.Enable(i);
    ShaderKeywordSet chosen;
    int status = -1;
    // The second time the answer comes from the cache and must be the same. The empty request
    // afterwards must still reach its own variant.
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
        // The first 31 requests hold one keyword each. From 31 on they hold 0, i % 31 and the id
        // after it: 31 gives {0, 1}, 32 gives {0, 1, 2} and 39 gives {0, 8, 9}. All forty differ,
        // so each takes its own place in the cache.
        keys.Enable(i % 31);
        if (i >= 31)
            keys.Enable(0), keys.Enable(i % 31 + 1);
        requests.push_back(keys);
    }
    // The first round fills the cache while it grows; the second shows that no answer was lost or
    // mixed up when the entries moved.
    for (int round = 0; round < 2; ++round)
        for (const ShaderKeywordSet& keys : requests)
        {
            SubProgram* expected =
                keys.IsEnabled(kKeywordSpot) ? program->GetVariant(1) : program->GetVariant(0);
            EXPECT_EQ(program->GetSubProgram(keys, chosen, status), expected);
        }
    // The table doubles when more than half full: 32 buckets become 64 after 16 answers, and 64
    // become 128 after 32.
    EXPECT_EQ(program->GetCacheBucketCount(), 128);  // 40 answers: past 16 and past 32
    program->RemoveVariants({Keys("SPOT")});
    // Cached answers may point to removed variants, so removal drops them all and the table
    // returns to 32 buckets.
    EXPECT_EQ(program->GetCacheBucketCount(), 32);
    EXPECT_EQ(program->GetVariantCount(), 1);
    EXPECT_EQ(device.destroyedSubPrograms, 1);
}

TEST(ShaderProgramVariants, RemovalTestsTheVariantMovedIntoTheGap)
{
    VariantTestDevice device;
    ProgramRef program(MakeProgram({{"v", "A"}, {"v", "B"}, {"v", "A"}, {"v", "C"}, {"v", "A"}}));
    // Removal fills a gap with the last variant and tests that place again. A B A C A becomes A B
    // A C, then C B A, then C B. Moving on after the first swap would leave the A that came from
    // the end.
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
        // Created before it is added, so AddSubProgram already knows the device refused it. A
        // variant not yet created is kept, as the other tests show.
        variant->CreateGpuProgram();
        program->AddSubProgram(variant);
        EXPECT_EQ(program->GetVariantCount(), 0);
        EXPECT_EQ(program->failedKeys, KeywordSetList{shadows});
        EXPECT_TRUE(program->built);
        EXPECT_FALSE(program->HasVariants());
        // The refused GPU program was destroyed together with its variant; only the keyword set
        // stays behind.
        EXPECT_EQ(device.liveGpuPrograms, 0);
    }
    {
        // Without graphics every variant is kept.
        CombinerTestDevice device;
        ProgramRef program(MakeProgram({{"v", "SHADOWS_DEPTH"}}));
        EXPECT_TRUE(program->HasVariants());
        // Adding variants does not set the flag. UpdateShadowFlag has to be called once the
        // variants are in place.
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
    // The source is freed only after success, so a failed variant can be tried again with the text
    // it still has.
    EXPECT_EQ(variant->source, "fail");  // kept while no GPU program exists
    variant->source = "ok";
    variant->CreateGpuProgram();
    variant->CreateGpuProgram();
    // The calls are the failed attempt and the first with the new source. The last
    // CreateGpuProgram finds a GPU program and does not reach the device.
    EXPECT_EQ(device.createCalls, 2);
    EXPECT_EQ(device.names, std::vector<std::string>{"Test/P"});
    EXPECT_EQ(variant->shaderName, "");
    // This variant was never added to a program, so the test has to destroy it itself.
    device.DestroySubProgram(variant);
}

TEST(ShaderProgramVariants, ProgramsReleasedOnOtherThreadsAreDestroyedOnce)
{
    VariantTestDevice device;
    for (int round = 0; round < 20; ++round)
    {
        Program* program = MakeProgram({{"v", "A"}, {"v", "B"}});
        // The program starts with one reference, so three more make one for each of the four
        // threads. They are added before any thread starts; otherwise an early release could
        // destroy the program while others still need it.
        const int threads = 4;
        for (int i = 1; i < threads; ++i)
            program->AddRef();
        std::vector<std::thread> releasers;
        for (int i = 0; i < threads; ++i)
            releasers.emplace_back([program] { program->Release(kMemShader); });
        for (std::thread& t : releasers)
            t.join();
    }
    // Twenty rounds with two variants each make 40. Whichever thread releases last destroys the
    // program, and a second destruction would show up as a higher count.
    EXPECT_EQ(device.destroyedSubPrograms, 40);
}

// ---------------------------------------------------------------- Building from the parse tree

const char* kUnknownFormat = "Failed to create a shader variant in '%s'. You probably have "
                             "precompiled shader asset from an old Tavix version.";

std::string UnknownFormatMessage(const char* shaderName)
{
    // snprintf cuts the text after 255 characters; the names used here are short enough for the
    // message to fit whole.
    char message[256];
    snprintf(message, sizeof(message), kUnknownFormat, shaderName);
    return message;
}

// The parsed first pass of a shader text made of one pass body.
struct ParsedPass
{
    // Keeps the parse tree for as long as the object lives, since the tests build programs from
    // references into it.
    explicit ParsedPass(const std::string& passBody)
    {
        const std::string text =
            "Shader \"Test/Programs\" { SubShader { Pass { " + passBody + " } } }";
        ShaderErrors errors;
        shader = ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, &errors);
        EXPECT_NE(shader, nullptr) << text;
    }
    ~ParsedPass() { DestroyParserShader(shader); }

    const ParserProgram& Program(int type) const
    {
        // The slot is not checked for null, so the pass body must contain a program of this type.
        // The reference is valid until the ParsedPass is destroyed.
        return *static_cast<const ParserPass*>(shader->subShaders[0]->passes[0])->programs[type];
    }

    ParserShader* shader = nullptr;
};

// Made for the vertex slot with pass setting 3; the test owns the reference.
ProgramRef Create(const ParsedPass& parsed, UsedNameSet* properties = nullptr,
                  const Object* shader = nullptr)
{
    // Both optional arguments may be null: without a property set no names are collected, and
    // without an object an error message has no shader name to give.
    return ProgramRef(
        CreateProgram(parsed.Program(kProgramVertex), kProgramVertex, 3, properties, shader));
}

TEST(ShaderProgramBuilding, NativeShadowVariantsNeedTheDeviceOrNoGraphics)
{
    struct Case
    {
        int renderer;
        bool nativeShadows;
        std::vector<std::string> keptKeywords;
        int createCalls;  // the first variant is made at once when kept
    };
    // Without native shadow maps the SHADOWS_NATIVE variant is left out. It was the first in the
    // text, and the creation at once does not pass on to the next variant, so no device call is
    // made in that case. With no graphics both are kept whatever the capability says.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, false, {"SHADOWS_DEPTH"}, 0},
        {kGfxRendererOpenGLES3x, true, {"SHADOWS_NATIVE", "SHADOWS_DEPTH"}, 1},
        {kGfxRendererNone, false, {"SHADOWS_NATIVE", "SHADOWS_DEPTH"}, 1},
    };
    ParsedPass parsed(R"(Program "vp" {
        SubProgram { Keywords { "SHADOWS_NATIVE" } "!!GLES3 native" }
        SubProgram { Keywords { "SHADOWS_DEPTH" } "!!GLES3 depth" } })");
    for (const Case& c : cases)
    {
        CapsScope caps;
        VariantTestDevice device;
        device.SetRenderer(c.renderer);
        GetGraphicsCaps().supportsNativeShadowMaps = c.nativeShadows;
        ProgramRef program = Create(parsed);
        EXPECT_EQ(program->passSetting, 3);
        EXPECT_EQ(program->programType, int(kProgramVertex));
        ASSERT_EQ(program->GetVariantCount(), int(c.keptKeywords.size())) << c.renderer;
        for (size_t i = 0; i < c.keptKeywords.size(); ++i)
            EXPECT_EQ(program->GetVariant(int(i))->keywords, Keys(c.keptKeywords[i]));
        EXPECT_EQ(device.createCalls, c.createCalls);
    }
}

TEST(ShaderProgramBuilding, TheTextFormatDecidesWhichVariantsAreMade)
{
    ParsedPass parsed(R"(Program "vp" {
        SubProgram { Keywords { "A" } "bogus text" }
        SubProgram { Keywords { "B" } "!!GLES plain es2" }
        SubProgram { Keywords { "C" } "vs_4_0 blob" }
        SubProgram { Keywords { "D" } "!!GLES3 es3" } })");
    VariantTestDevice device;
    TestTexture* shader = NewTestTexture();
    shader->SetName("Custom/Broken");
    // Expected before Create runs, because the error is logged during the build. One message is
    // expected: only the unknown text of A is reported, while B and C, written for other devices,
    // are left out silently.
    TestLog::ExpectError(UnknownFormatMessage("Custom/Broken"));
    {
        ProgramRef program = Create(parsed, nullptr, shader);
        ASSERT_EQ(program->GetVariantCount(), 1);
        EXPECT_EQ(program->GetVariant(0)->keywords, Keys("D"));
        EXPECT_EQ(device.createCalls, 0);  // the first variant was not made
    }
    // Without an object to name, the message carries a fixed text in place of the shader name.
    TestLog::ExpectError(UnknownFormatMessage("<unknown shader>"));
    ProgramRef unnamed = Create(parsed);
    EXPECT_EQ(unnamed->GetVariantCount(), 1);
    DestroySingleObject(shader);
}

TEST(ShaderProgramBuilding, VariantsTakeTheirChannelsParametersAndConstantBuffers)
{
    ParsedPass parsed(R"(Program "vp" { SubProgram {
        Keywords { "FOG_LINEAR" }
        Vector 0 [_Tint] 3
        Matrix 16 [_Warp] 3
        ConstBuffer "Small" 20
        Vector 0 [_InSmall]
        Matrix 16 [_MatrixInSmall]
        ConstBuffer "Full" 32
        Vector 0 [_InFull]
        ConstBuffer "Loose" 0
        BindCB "Small" 1
        BindCB "Full" 2
        BindCB "Small" 3
        SetTexture 0 [_MainTex] 2D 1
        SetBuffer 0 [_Items]
        "!!GLES3 parameters" } })");
    VariantTestDevice device;
    UsedNameSet properties;
    ProgramRef program = Create(parsed, &properties);
    ASSERT_EQ(program->GetVariantCount(), 1);
    const SubProgram& variant = *program->GetVariant(0);
    EXPECT_EQ(variant.keywords, Keys("FOG_LINEAR"));

    const GpuProgramParameters& params = variant.parameters;
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kFinalized);
    // Only _Tint and _Warp come before the first ConstBuffer, so they are the loose values. Values
    // listed after a ConstBuffer belong to that buffer.
    ASSERT_EQ(params.GetValueParams().size(), 2u);
    int buffer = 0;
    const auto* tint = params.FindValueParam(PropertyID("_Tint"), &buffer);
    ASSERT_NE(tint, nullptr);
    // The index names the constant buffer that holds the value; -1 means the value is outside
    // every buffer.
    EXPECT_EQ(buffer, -1);
    EXPECT_EQ(tint->columns, 3);
    const auto* warp = params.FindValueParam(PropertyID("_Warp"), &buffer);
    ASSERT_NE(warp, nullptr);
    // The number after a matrix name is its row count; the columns stay at four.
    EXPECT_EQ(std::tuple(warp->offset, warp->rows, warp->columns, warp->isMatrix),
              std::tuple(16, 3, 4, 1));

    // Sizes round up to whole rows; the last bind of a name wins.
    const auto& buffers = params.GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 3u);
    const int small = PropertyID("Small"), full = PropertyID("Full"), loose = PropertyID("Loose");
    // Small is given 20 bytes and gets 32, two rows of 16. It is bound to 1 and later to 3, and 3
    // stays.
    EXPECT_EQ(std::tuple(buffers[0].nameID, buffers[0].size, buffers[0].bindIndex),
              std::tuple(small, 32, 3));
    EXPECT_EQ(std::tuple(buffers[1].nameID, buffers[1].size, buffers[1].bindIndex),
              std::tuple(full, 32, 2));
    // A buffer that no BindCB names keeps bind index -1.
    EXPECT_EQ(std::tuple(buffers[2].nameID, buffers[2].size, buffers[2].bindIndex),
              std::tuple(loose, 0, -1));
    // The device is told of each buffer in the order of the text, with the rounded size and also
    // for size zero.
    EXPECT_EQ(device.constantBuffers,
              (std::vector<std::pair<int, int>>{{small, 32}, {full, 32}, {loose, 0}}));
    EXPECT_NE(params.FindValueParam(PropertyID("_MatrixInSmall"), &buffer), nullptr);
    EXPECT_EQ(buffer, 0);
    EXPECT_NE(params.FindValueParam(PropertyID("_InFull"), &buffer), nullptr);
    EXPECT_EQ(buffer, 1);

    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    const auto& texture = params.GetTextureParams()[0];
    // The first number is the texture unit, and the number after the dimension is the sampler
    // unit, which may differ.
    EXPECT_EQ(std::tuple(texture.nameID, texture.unit, texture.samplerUnit, texture.dimension),
              std::tuple(PropertyID("_MainTex"), 0, 1, int(kTexDim2D)));
    ASSERT_EQ(params.GetBufferParams().size(), 1u);
    EXPECT_EQ(params.GetBufferParams()[0].nameID, PropertyID("_Items"));

    // Names are collected from loose values, buffer contents, textures and buffers alike, so the
    // set covers everything the variant reads.
    for (const char* name :
         {"_Tint", "_Warp", "_InSmall", "_MatrixInSmall", "_InFull", "_MainTex", "_Items"})
        EXPECT_TRUE(properties.Contains(PropertyID(name))) << name;
}

TEST(ShaderProgramBuilding, ConstantBufferSizesRoundUpInsideTheIntRange)
{
    struct Case
    {
        const char* size;
        int rounded;
    };
    // Sizes go up to the next multiple of 16, and a negative size counts as 0. 99999999999 does
    // not fit an int; rounding the highest int up would overflow, so the result is 2147483632, the
    // largest multiple of 16 below 2147483647.
    const Case cases[] = {{"1", 16}, {"20", 32}, {"32", 32},
                          {"0", 0},  {"-5", 0},  {"99999999999", 2147483632}};
    VariantTestDevice device;
    for (const Case& c : cases)
    {
        ParsedPass parsed(std::string("Program \"vp\" { SubProgram { ConstBuffer \"B\" ") + c.size +
                          " \"!!GLES3 x\" } }");
        SubProgram* variant =
            CreateSubProgram(*parsed.Program(kProgramVertex).subPrograms[0], nullptr);
        ASSERT_EQ(variant->parameters.GetConstantBuffers().size(), 1u) << c.size;
        EXPECT_EQ(variant->parameters.GetConstantBuffers()[0].size, c.rounded) << c.size;
        EXPECT_EQ(device.constantBuffers.back().second, c.rounded) << c.size;
        // CreateSubProgram hands the variant to the caller, and no program takes it over here, so
        // it is destroyed by hand.
        device.DestroySubProgram(variant);
    }
}

TEST(ShaderProgramBuilding, VariantsCopyTheirBindingsOrReadThePosition)
{
    struct Case
    {
        const char* binds;
        uint32_t targets;
        uint32_t sources;
    };
    // The maps hold one bit per channel. ATTR14 becomes the generic input 14 places after the
    // first one. Without any Bind the variant reads the vertex channel as position, so the maps
    // are not empty.
    const Case cases[] = {
        {"Bind \"texcoord\" TexCoord0 Bind \"tangent\" ATTR14",
         (1u << kVertexInputTexCoord0) | (1u << (kVertexInputGeneric0 + 14)),
         (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent)},
        {"", 1u << kVertexInputPosition, 1u << kShaderChannelVertex},
    };
    VariantTestDevice device;
    for (const Case& c : cases)
    {
        ParsedPass parsed(std::string("Program \"vp\" { SubProgram { ") + c.binds +
                          " \"!!GLES3 x\" } }");
        SubProgram* variant =
            CreateSubProgram(*parsed.Program(kProgramVertex).subPrograms[0], nullptr);
        EXPECT_EQ(variant->channels.GetTargetMap(), c.targets) << c.binds;
        EXPECT_EQ(variant->channels.GetSourceMap(), c.sources) << c.binds;
        EXPECT_EQ(variant->source, "!!GLES3 x");
        // CreateSubProgram only fills in the variant. The source is still there because no GPU
        // program has been made from it yet.
        EXPECT_EQ(variant->gpuProgram, nullptr);
        device.DestroySubProgram(variant);
    }
}

TEST(ShaderProgramBuilding, RendererFifteenTakesOnlyTheKeywords)
{
    ParsedPass parsed(R"(Program "vp" { SubProgram {
        Keywords { "SPOT" } Bind "vertex" Vertex Vector 0 [_Tint] ConstBuffer "B" 16 SetTexture 0 [_MainTex] 2D
        "!!GLES3 x" } })");
    VariantTestDevice device;
    device.SetRenderer(15);
    UsedNameSet properties;
    SubProgram* variant =
        CreateSubProgram(*parsed.Program(kProgramVertex).subPrograms[0], &properties);
    EXPECT_EQ(variant->keywords, Keys("SPOT"));
    // Even the default binding of the position is left out for this renderer, so the channels are
    // empty and not merely reduced.
    EXPECT_TRUE(variant->channels.IsEmpty());
    EXPECT_EQ(variant->parameters.ValueBytes(), 0u);
    EXPECT_TRUE(variant->parameters.GetConstantBuffers().empty());
    EXPECT_TRUE(device.constantBuffers.empty());
    // A property set was passed in, but names are collected along with the parameters, and those
    // are skipped.
    EXPECT_EQ(properties.Count(), 0u);
    device.DestroySubProgram(variant);
}

TEST(ShaderProgramBuilding, MoreTexturesThanUnitsMakeTheVariantUnsupported)
{
    CapsScope caps;
    VariantTestDevice device;
    // One unit is enough for B, while A and C each ask for two textures.
    GetGraphicsCaps().maxTextureUnits = 1;
    ParsedPass parsed(R"(Program "vp" {
        SubProgram { Keywords { "A" } SetTexture 0 [_First] 2D SetTexture 1 [_Second] 2D "!!GLES3 two" }
        SubProgram { Keywords { "B" } SetTexture 0 [_First] 2D "!!GLES3 one" }
        SubProgram { Keywords { "C" } SetTexture 0 [_First] 2D SetTexture 1 [_Second] 2D "!!GLES3 two" } })");
    ProgramRef program = Create(parsed);
    // The first is made at once and dropped; the third fails when first chosen.
    ASSERT_EQ(program->GetVariantCount(), 2);
    EXPECT_EQ(program->failedKeys, KeywordSetList{Keys("A")});
    ShaderKeywordSet chosen;
    int status = -1;
    EXPECT_EQ(program->GetSubProgram(Keys("C"), chosen, status), program->GetVariant(1));
    EXPECT_EQ(status, Program::kStatusVariantFailed);
    // B has a keyword nobody asked for and scores -16, yet it is the only variant that has not
    // failed. A negative score does not rule a variant out.
    EXPECT_EQ(program->GetSubProgram(Keys("C"), chosen, status), program->GetVariant(0));
    EXPECT_EQ(status, Program::kStatusNormal);
    EXPECT_EQ(chosen, Keys("B"));
}

// A pass of real programs: the vertex program's first variant is refused, so
// its keywords leave every program of the pass.
TEST(ShaderProgramBuilding, PassesHoldTheirProgramsAndDropFailedKeywordSets)
{
    VariantTestDevice device;
    ShaderPtr shader(BuildTestRuntimeShader(R"(Shader "Test/Pass" { SubShader {
        Pass {
            Program "vp" {
                SubProgram { Keywords { "FOG_LINEAR" } "!!GLES3 refuse" }
                SubProgram { Keywords { } Vector 0 [_Tint] "!!GLES3 plain" }
                SubProgram { Keywords { "SHADOWS_DEPTH" } "!!GLES3 shadow" } }
            Program "fp" {
                SubProgram { Keywords { "FOG_LINEAR" } "!!GLES3 fog" }
                SubProgram { Keywords { } "!!GLES3 plain" } } }
        Pass { Program "fp" { SubProgram { "!!GLES3 refuse" } } }
        Pass { Program "vp" { SubProgram { "!!GLES plain es2" } } } } })"));
    const SubShader& sub = *shader->subShaders[0];
    ASSERT_EQ(sub.passes.size(), 3u);

    const PassRenderState& state = sub.passes[0]->state;
    // The refused FOG_LINEAR variant does not fail the pass, because each program keeps at least
    // one other variant.
    EXPECT_FALSE(state.programFailed);
    EXPECT_EQ(state.keywordSets,
              (std::vector<ShaderKeywordSet, stl_allocator<ShaderKeywordSet, kMemShader>>{
                  Keys("FOG_LINEAR")}));
    ASSERT_NE(state.programs[kProgramVertex], nullptr);
    ASSERT_NE(state.programs[kProgramFragment], nullptr);
    EXPECT_EQ(state.programs[kProgramVertex]->variantKeys,
              (KeywordSetList{Keys(""), Keys("SHADOWS_DEPTH")}));
    // The fragment program's own FOG_LINEAR variant was fine but is removed too. Otherwise it
    // could be chosen next to a vertex variant that has no fog.
    EXPECT_EQ(state.programs[kProgramFragment]->variantKeys, KeywordSetList{Keys("")});
    EXPECT_TRUE(state.programs[kProgramVertex]->hasShadowVariants);
    EXPECT_TRUE(state.AnyProgramFlagged());
    EXPECT_TRUE(sub.passes[0]->readProperties.Contains(PropertyID("_Tint")));
    EXPECT_EQ(state.programs[kProgramVertex]->GetRefCount(), 1);  // the builder's reference is gone

    // A refused only variant and a variant for no device fail their passes.
    for (int i : {1, 2})
    {
        EXPECT_TRUE(sub.passes[i]->state.programFailed) << i;
        for (const Program* program : sub.passes[i]->state.programs)
            EXPECT_EQ(program, nullptr);
    }
}

TEST(ShaderProgramBuilding, ShadowCasterHashesTellPassesKeywordsAndReadValuesApart)
{
    VariantTestDevice device;
    // Enough vectors in one variant to need the hash buffer from the heap.
    std::string many;
    for (int i = 0; i < 130; ++i)
        many += "Vector " + std::to_string(i * 16) + " [_Many" + std::to_string(i) + "] ";
    // Both passes have the same plain variant reading _Color, so their hashes can differ only
    // through the pass itself.
    ShaderPtr shader(BuildTestRuntimeShader(R"(Shader "Test/Hash" { SubShader {
        Pass { Program "vp" {
            SubProgram { Keywords { } Vector 0 [_Color] "!!GLES3 plain" }
            SubProgram { Keywords { "SPOT" } Vector 0 [_Size] "!!GLES3 spot" }
            SubProgram { Keywords { "POINT" } )" +
                                            many + R"( "!!GLES3 many" } } }
        Pass { Program "vp" { SubProgram { Keywords { } Vector 0 [_Color] "!!GLES3 plain" } } } } })"));
    Pass& pass = *shader->subShaders[0]->passes[0];
    Pass& other = *shader->subShaders[0]->passes[1];
    PropertySheet sheet;
    ShaderGlobalState global;
    // The sheet is captured by reference, so each later hash sees the values set up to that
    // moment.
    auto hash = [&](Pass& p, const char* keywords)
    { return p.ComputeShadowCasterHash(Keys(keywords), &sheet, &global); };

    const uint32_t plain = hash(pass, "");
    EXPECT_EQ(hash(pass, ""), plain);
    EXPECT_NE(hash(other, ""), plain);           // another pass
    // FOG_LINEAR matches no variant, so the plain one is chosen again; the requested keywords
    // themselves must go into the hash.
    EXPECT_NE(hash(pass, "FOG_LINEAR"), plain);  // other keywords, same variant
    // Only the SPOT variant reads _Size, and that variant is not chosen for the empty request.
    sheet.SetVector(PropertyID("_Size"), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(hash(pass, ""), plain);  // a value the variant does not read
    sheet.SetVector(PropertyID("_Color"), Vector4f(1, 0, 0, 1));
    EXPECT_NE(hash(pass, ""), plain);

    const uint32_t many0 = hash(pass, "POINT");
    EXPECT_EQ(hash(pass, "POINT"), many0);
    // 130 vectors of 16 bytes make 2080 bytes, and _Many129 is the last of them, at offset 2064. A
    // hash that stopped early would miss this change.
    sheet.SetVector(PropertyID("_Many129"), Vector4f(0, 0, 0, 1));
    EXPECT_NE(hash(pass, "POINT"), many0);
}

TEST(ShaderProgramBuilding, AStateKeyMakesTheBlocksOfEveryCountedPassOnce)
{
    CombinerTestDevice device;
    ShaderPtr shader(BuildTestRuntimeShader(R"(Shader "Test/Keys" {
        SubShader { Pass { Cull [_Cull] } Pass { ZTest [_ZTest] } }
        SubShader { Pass { Cull [_Cull] } } })"));
    PropertySheet sheet;
    sheet.SetFloat(PropertyID("_Cull"), 1);
    sheet.SetFloat(PropertyID("_ZTest"), 3);
    // One call makes the block of key 7 in the passes of both subshaders, not just in the one that
    // would be drawn.
    shader->SetStateKey(7, &sheet, nullptr);
    sheet.SetFloat(PropertyID("_Cull"), 2);
    sheet.SetFloat(PropertyID("_ZTest"), 6);
    // The same key with other values changes nothing, so a caller has to use a new key when a
    // state value changes.
    shader->SetStateKey(7, &sheet, nullptr);  // already made: kept as they are

    // Searches by key because the list also holds the block of key 0 made at conversion. The
    // pointer is good only until the list of blocks changes.
    auto block = [](Pass& pass) -> const DeviceStateBlock*
    {
        for (const DeviceStateBlock& b : pass.state.deviceStates)
            if (b.key == 7)
                return &b;
        return nullptr;
    };
    for (SubShader* sub : shader->subShaders)
        for (Pass* pass : sub->passes)
            ASSERT_NE(block(*pass), nullptr);
    // Cull 1 and depth test 3 come from the first call; 2 and 6 would mean the second call had
    // rebuilt the blocks.
    EXPECT_EQ(block(*shader->subShaders[0]->passes[0])->raster->sourceState.cullMode, 1);
    EXPECT_EQ(block(*shader->subShaders[0]->passes[1])->depth->sourceState.depthFunc, 3);
    EXPECT_EQ(block(*shader->subShaders[1]->passes[0])->raster->sourceState.cullMode, 1);
}
}  // namespace
