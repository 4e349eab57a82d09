/*
 * Drives the procedural material system end to end with a small package written in memory, and
 * checks linking, computation and upload through the recording texture device. The fixture makes
 * the package and builds materials on it. A test then either lets the system's worker do the job
 * and waits with Settle, or links on its own thread with PackSubstances. The system, the device's
 * list of uploads and the kit's counter of computed outputs are shared state, so tests clear the
 * list or note the counter before the step they measure. Kit settings such as the computation
 * delay outlast a call and are put back by the test that changes them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Color.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Kits/SubstanceKit/Tests/SubstanceTestPackages.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Streaming/LoadOperation.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceSystem.h"
#include "Runtime/Substance/Tests/SubstanceTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"

namespace
{
// Identifiers of the test prototype's inputs, and its outputs.
constexpr uint32_t kSize = 1, kTint = 2, kLevel = 3, kTime = 4;
constexpr uint32_t kFlatOutput = 10, kCheckerOutput = 11;

// "Proto": 4 x 4 outputs, a flat tint (10) and a checker (11).
std::vector<uint8_t> TestPackage()
{
    SubstancePrototype prototype;
    prototype.name = "Proto";
    // The size input holds powers of two, so its default of 2 and 2 means 1 << 2 = 4 texels each
    // way. The time input is declared here but NewMaterial leaves it out, so tests that need it
    // append it to the material themselves.
    prototype.inputs = {SubstanceTestInput(kSize, kSubstanceInputInteger2, "$outputsize", 2, 2),
                        SubstanceTestInput(kTint, kSubstanceInputFloat4, "tint"),
                        SubstanceTestInput(kLevel, kSubstanceInputInteger, "level"),
                        SubstanceTestInput(kTime, kSubstanceInputFloat, "$time")};
    SubstancePackageOutput flat;
    flat.uid = kFlatOutput;
    // The flat output takes its colour from the tint input, which is why the material's tint entry
    // names this output as the one it alters.
    flat.colorAInput = kTint;
    SubstancePackageOutput checker;
    checker.uid = kCheckerOutput;
    checker.generator = kSubstanceGeneratorChecker;
    checker.parameter = 2;
    prototype.outputs = {flat, checker};
    SubstancePackage package;
    package.prototypes = {prototype};
    return WriteSubstancePackage(package);
}

// Builds the material's side of an input. The altered set lists package identifiers of outputs to
// be computed again when the value changes. It is taken by value and moved into the input, so
// callers can pass a braced list or leave it out.
SubstanceInput MaterialInput(uint32_t identifier, int internalType, const char* name,
                             std::set<uint32_t> altered = {})
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.alteredTexturesUID = std::move(altered);
    return input;
}

class SubstanceSystemTest : public SubstanceObjectsTest
{
protected:
    void SetUp() override
    {
        SubstanceObjectsTest::SetUp();
        ASSERT_NE(GetSubstanceSystemPointer(), nullptr) << "made by the class's post-init hook";
        m_Package = New<SubstanceArchive>();
        const std::vector<uint8_t> bytes = TestPackage();
        m_Package->SetPackageData(bytes.data(), bytes.size());
    }
    // The worker may still hold jobs that point at this test's materials, so the system has to run
    // dry before the base class destroys them. The order of these two calls must stay.
    void TearDown() override
    {
        GetSubstanceSystem().WaitUntilIdle();
        SubstanceObjectsTest::TearDown();
    }
    // Makes an output texture as if it had been read from disk. The package identifier goes in the
    // upper 32 bits of the texture's identifier and the lower half stays zero: output 10 becomes
    // 0xA00000000. The cast comes before the shift because shifting a 32-bit value by 32 is
    // undefined.
    ProceduralTexture* NewOutput(uint32_t packageUID)
    {
        auto* texture = New<ProceduralTexture>();
        texture->SetSubstanceTextureUID(uint64_t(packageUID) << 32);
        texture->SetFormat(1);
        texture->SetMipmaps(1);
        texture->OnAfterLoad(kDidLoadFromDisk);
        return texture;
    }
    // A material of the prototype with its two outputs, loaded (which queues
    // it for generation unless its behaviour waits for a request).
    ProceduralMaterial* NewMaterial(int behavior = ProceduralMaterial::kLoadAtStart,
                                    bool load = true)
    {
        // Package, prototype name, behaviour, textures and inputs are all set before OnAfterLoad,
        // since that call may queue the material for the worker. Anything set later could miss the
        // link.
        auto* material = New<ProceduralMaterial>();
        material->SetName("Mat");
        material->SetPackage(m_Package);
        material->SetPrototypeName("Proto");
        material->SetLoadingBehavior(behavior);
        // The order is relied on by the tests: output 0 is the flat one and output 1 is the
        // checker.
        for (uint32_t uid : {kFlatOutput, kCheckerOutput})
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(NewOutput(uid)));
        // Tests address these by position: 0 is the size, 1 the tint, 2 the level. The tint alters
        // the flat output and the level alters the checker, so changing one of them leaves the
        // other output alone.
        material->GetInputs() = {
            MaterialInput(kSize, kSubstanceInputInteger2, "$outputsize"),
            MaterialInput(kTint, kSubstanceInputFloat4, "tint", {kFlatOutput}),
            MaterialInput(kLevel, kSubstanceInputInteger, "level", {kCheckerOutput})};
        material->GetInputs()[0].value.scalar[0] = material->GetInputs()[0].value.scalar[1] = 2;
        // Without the load nothing is queued, and the test decides when to link. The textures are
        // still resolved, because GetOutputTextures is read by those tests too.
        if (load)
            material->OnAfterLoad(kDidLoadFromDisk);
        else
            material->ResolveTextures();
        return material;
    }
    // Until the worker and the main thread are done with the current batch.
    static void Settle() { GetSubstanceSystem().WaitUntilIdle(); }
    // Copies one texel of four bytes out of an upload stored row by row. In a 4 x 4 upload, texel
    // (3, 3) starts at (3 * 4 + 3) * 4 = 60 and ends with the last byte, 63. Coordinates are not
    // checked, so they must lie inside the upload.
    static std::vector<uint8_t> Pixel(const TextureTestDevice::Upload& upload, int x, int y)
    {
        const size_t at = (size_t(y) * size_t(upload.width) + size_t(x)) * 4;
        return {upload.bytes.begin() + long(at), upload.bytes.begin() + long(at + 4)};
    }

    // Listed in m_Objects through New, so the base class destroys it. Being the first object made,
    // it goes last, after the materials and textures that refer to it.
    SubstanceArchive* m_Package = nullptr;
};

// The fixture has already checked that a system exists, so this call is the second one. The
// expected error is registered before the call that logs it.
TEST_F(SubstanceSystemTest, ASecondCreateIsRefusedAndTheFirstSystemStays)
{
    SubstanceSystem* first = GetSubstanceSystemPointer();
    TestLog::ExpectError("The SubstanceSystem can only be initialized once.");
    SubstanceSystem::Create();
    EXPECT_EQ(GetSubstanceSystemPointer(), first);
}

TEST_F(SubstanceSystemTest, ALoadedMaterialIsLinkedComputedAndUploaded)
{
    ProceduralMaterial* material = NewMaterial();
    // Forgets whatever was recorded while the material was being made, so that the count below
    // covers the generated outputs.
    m_Device.Clear();
    Settle();
    ASSERT_FALSE(material->IsBroken());
    ASSERT_NE(material->GetLinkedData(), nullptr);
    EXPECT_EQ(material->GetLinkedData()->count.load(), 1);
    for (ProceduralTexture* texture : material->GetOutputTextures())
    {
        EXPECT_EQ(texture->GetState(), ProceduralTexture::kStateOutput);
        EXPECT_EQ(texture->GetDataWidth(), 4);
        EXPECT_NE(texture->GetLinkedUID(), texture->GetPackageUID()) << "a shuffled output";
    }
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    // Uploaded in the job's order of textures, which is no order of theirs.
    auto uploadOf = [&](const ProceduralTexture* texture)
    {
        for (const TextureTestDevice::Upload& upload : m_Device.uploads)
            if (upload.texture == texture->GetTextureID())
                return upload;
        // Reached when no upload matches. The lambda still has to return something, and the first
        // element exists because the size was asserted to be 2 above.
        ADD_FAILURE() << "no upload";
        return m_Device.uploads[0];
    };
    EXPECT_EQ(Pixel(uploadOf(material->GetOutputTextures()[0]), 0, 0),
              (std::vector<uint8_t>{0, 0, 0, 0}))
        << "the tint's default";
    EXPECT_EQ(Pixel(uploadOf(material->GetOutputTextures()[1]), 0, 0),
              (std::vector<uint8_t>{0, 0, 0, 255}))
        << "the checker's first cell";

    // A new tint regenerates the flat output only.
    m_Device.Clear();
    // Tint lists just the flat output as altered, so one upload is expected where the first
    // generation gave two. The components 0, 1, 0, 1 arrive as the bytes 0, 255, 0, 255, and in a
    // flat image the last texel shows this as well as the first.
    const float green[4] = {0, 1, 0, 1};
    ProceduralMaterial::SetInputValue(material, "tint", green);
    material->RebuildTextures();
    Settle();
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].texture, material->GetOutputTextures()[0]->GetTextureID());
    EXPECT_EQ(Pixel(m_Device.uploads[0], 3, 3), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(m_Device.uploads[0].flags, 0u) << "the same shape: replaced";
}

// A set value waits in a pending job, not in the material. RebuildTextures is what hands that job
// on; an update that comes first throws it away. The rebuild after it therefore finds no change,
// and the tint still reads its initial 0.
TEST_F(SubstanceSystemTest, AnInputChangeWithoutARebuildIsDroppedAtTheNextUpdate)
{
    ProceduralMaterial* material = NewMaterial();
    Settle();
    const float red[4] = {1, 0, 0, 1};
    ProceduralMaterial::SetInputValue(material, "tint", red);
    EXPECT_EQ(GetSubstanceSystem().GetPendingJobCount(), 1u);
    GetSubstanceSystem().Update(false);
    EXPECT_EQ(GetSubstanceSystem().GetPendingJobCount(), 0u);
    material->RebuildTextures();
    Settle();
    EXPECT_EQ(material->GetInputs()[1].value.scalar[0], 0.0f) << "never applied";
}

// Both materials go through a normal load, yet neither is linked once the system is idle. They
// differ afterwards: a rebuild links and generates the one that loads on request, while the baked
// one stays unlinked without counting as broken.
TEST_F(SubstanceSystemTest, BehaviourThreeIsNeitherLinkedNorBrokenAndRequestsWait)
{
    ProceduralMaterial* baked = NewMaterial(ProceduralMaterial::kLoadBakedOnly);
    ProceduralMaterial* onRequest = NewMaterial(ProceduralMaterial::kLoadOnRequest);
    Settle();
    EXPECT_EQ(baked->GetLinkedData(), nullptr);
    EXPECT_FALSE(baked->IsBroken());
    EXPECT_EQ(onRequest->GetLinkedData(), nullptr) << "behaviour 0 waits for a request";
    onRequest->RebuildTextures();
    Settle();
    EXPECT_NE(onRequest->GetLinkedData(), nullptr);
    EXPECT_EQ(onRequest->GetOutputTextures()[0]->GetState(), ProceduralTexture::kStateOutput);
}

TEST_F(SubstanceSystemTest, TwoMaterialsOfOnePrototypeShareOneLinkAndTheRenamedUIDs)
{
    ProceduralMaterial* first = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    ProceduralMaterial* second = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    // Links on the test's own thread, both materials in one batch, which is what lets them share a
    // record. The record's count is then the number of materials using it.
    PackSubstances({first, second});
    ASSERT_NE(first->GetLinkedData(), nullptr);
    EXPECT_EQ(first->GetLinkedData(), second->GetLinkedData());
    EXPECT_EQ(first->GetLinkedData()->count.load(), 2);
    // The second push renamed the prototype's inputs and outputs: the second
    // material's inputs have other kit indices and its textures other outputs.
    EXPECT_NE(first->GetInputs()[1].internalIndex, second->GetInputs()[1].internalIndex);
    EXPECT_NE(first->GetInputs()[1].linkedIdentifier, second->GetInputs()[1].linkedIdentifier);
    EXPECT_NE(first->GetOutputTextures()[0]->GetAssemblyUID(),
              second->GetOutputTextures()[0]->GetAssemblyUID());
    EXPECT_FALSE(m_Package->IsPushed()) << "the link state is reset";
    // Giving up one share lowers the count from 2 to 1 and leaves the first material's record in
    // place.
    second->ReleaseLinkedData();
    EXPECT_EQ(first->GetLinkedData()->count.load(), 1);
}

// Four materials go into one batch: a sound one, one with an input the prototype lacks, one whose
// absent input is excused by a flag, and one with an unknown output. A failure has to mark its own
// material broken, without linked data, and leave the rest linked.
TEST_F(SubstanceSystemTest, WhatBreaksOneMaterialOfABatchLinksTheOthers)
{
    ProceduralMaterial* good = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    ProceduralMaterial* missingInput = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    missingInput->GetInputs().push_back(MaterialInput(99, kSubstanceInputFloat, "absent"));
    ProceduralMaterial* fixedSeed = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    // Identifier 98 is as absent from the prototype as 99 is. What saves this material is the
    // combination of a special input name and the fixed special inputs flag set on the next line.
    fixedSeed->GetInputs().push_back(MaterialInput(98, kSubstanceInputInteger, "$randomseed"));
    fixedSeed->SetSubstanceFlags(ProceduralMaterial::kFlagFixedSpecialInputs);
    // An output the prototype lacks: its shuffled output cannot be made.
    ProceduralMaterial* missingOutput = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    missingOutput->GetOutputTextures()[1]->SetSubstanceTextureUID(uint64_t(77) << 32);
    TestLog::ExpectError("Failed to pack substance (ShuffleOutputs, 6)");
    TestLog::ExpectError("Failed to pack substances (SubstanceInputDesc)");
    PackSubstances({good, missingOutput, missingInput, fixedSeed});
    EXPECT_FALSE(good->IsBroken());
    EXPECT_NE(good->GetLinkedData(), nullptr);
    EXPECT_TRUE(missingOutput->IsBroken());
    EXPECT_EQ(missingOutput->GetLinkedData(), nullptr);
    EXPECT_TRUE(missingInput->IsBroken());
    EXPECT_EQ(missingInput->GetLinkedData(), nullptr);
    EXPECT_FALSE(fixedSeed->IsBroken()) << "a fixed special input may be missing";
    // An index of all ones marks an input that was matched to nothing in the kit, so code using
    // the index has to expect this value.
    EXPECT_EQ(fixedSeed->GetInputs().back().internalIndex, 0xFFFFFFFFu);
}

// With the flag set, the linked bytes stay in the package and the material's record merely points
// at them. The second material finds them there and gets a separate record over the same bytes,
// unlike the shared record of a normal batch. Neither record owns the data, so the package has to
// outlive both.
TEST_F(SubstanceSystemTest, LinkedDataKeptInThePackageSkipsTheLinkAndIsNotOwned)
{
    ProceduralMaterial* first = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    first->SetSubstanceFlags(ProceduralMaterial::kFlagKeepLinkedDataInPackage);
    PackSubstances({first});
    ASSERT_TRUE(m_Package->HasLinkedData("Proto"));
    ASSERT_NE(first->GetLinkedData(), nullptr);
    EXPECT_FALSE(first->GetLinkedData()->ownsData);
    EXPECT_EQ(first->GetLinkedData()->data, m_Package->GetLinkedData("Proto"));

    ProceduralMaterial* again = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    again->SetSubstanceFlags(ProceduralMaterial::kFlagKeepLinkedDataInPackage);
    PackSubstances({again});
    ASSERT_NE(again->GetLinkedData(), nullptr);
    EXPECT_NE(again->GetLinkedData(), first->GetLinkedData()) << "a record of its own";
    EXPECT_EQ(again->GetLinkedData()->data, m_Package->GetLinkedData("Proto"));
    EXPECT_FALSE(again->GetLinkedData()->ownsData);
}

TEST_F(SubstanceSystemTest, InputValuesAreCheckedWhenApplied)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    std::vector<SubstanceInput>& inputs = material->GetInputs();
    SubstanceInput& level = inputs[2];
    // Calls ApplyInput directly, so each check sees the stored value at once, with no job or
    // worker in between.
    auto apply = [&](const char* name, float value)
    {
        SubstanceValue given;
        given.scalar[0] = value;
        ProceduralMaterial::ApplyInput(material, name, given);
    };
    struct Case
    {
        const char* what;
        uint32_t flags;
        float minimum, maximum, set, stored;
    };
    // An integer input is rounded first and then clamped: 2.6 becomes 3, and a range of 0 to 2
    // brings that down to 2. The first row has the empty range 0 to 0 and still stores 3, because
    // a range counts only with the clamp flag.
    const Case integers[] = {
        {"rounded", 0, 0, 0, 2.6f, 3.0f},
        {"rounded and clamped", SubstanceInput::kClamp, 0, 2, 2.6f, 2.0f},
        {"clamped up", SubstanceInput::kClamp, 1, 5, -4.0f, 1.0f},
    };
    // Assigning the flags also clears the changed mark left by the row before. The stored values
    // run 3, 2, 1 from an initial 0, so every row is a real change and must set the mark again.
    for (const Case& c : integers)
    {
        level.flags = c.flags;
        level.minimum = c.minimum;
        level.maximum = c.maximum;
        apply("level", c.set);
        EXPECT_EQ(level.value.scalar[0], c.stored) << c.what;
        EXPECT_NE(level.flags & SubstanceInput::kChanged, 0u) << c.what;
    }
    // This stores 2, as 1.6 is rounded. Applying 2.0 after the flags are cleared then compares
    // equal to the stored value and must leave the mark unset.
    apply("level", 1.6f);
    level.flags = 0;
    apply("level", 2.0f);
    EXPECT_EQ(level.flags & SubstanceInput::kChanged, 0u) << "an equal value changes nothing";

    SubstanceInput& tint = inputs[1];
    tint.flags = SubstanceInput::kClamp;
    tint.minimum = 0.25f;
    tint.maximum = 0.75f;
    // A float is clamped without rounding: 0.1 rises to the minimum of 0.25. Not-a-number passes
    // through the clamp and is stored as it is.
    apply("tint", 0.1f);
    EXPECT_EQ(tint.value.scalar[0], 0.25f);
    apply("tint", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(tint.value.scalar[0]));

    SubstanceInput mode = MaterialInput(7, kSubstanceInputInteger, "mode");
    mode.type = 7;
    mode.enumValues = {{1, "one"}, {2, "two"}, {4, "four"}};
    // Growing the vector may move its elements, so the references level and tint must not be used
    // from here on. The checks below go through inputs.back() or through the input's name.
    inputs.push_back(mode);
    // 3 is not among the items 1, 2 and 4, so the first item's value is stored. The 4 that follows
    // is an item and is kept.
    apply("mode", 3.0f);
    EXPECT_EQ(inputs.back().value.scalar[0], 1.0f) << "an unknown item falls back to the first";
    apply("mode", 4.0f);
    EXPECT_EQ(inputs.back().value.scalar[0], 4.0f);

    SubstanceInput image = MaterialInput(8, kSubstanceInputImage, "image");
    image.type = 8;
    image.flags = 0;
    inputs.push_back(image);
    apply("image", 0);
    EXPECT_NE(inputs.back().flags & SubstanceInput::kChanged, 0u) << "textures always change";

    // Under the cached behaviour a changed input is also noted on the material itself, not just on
    // the input.
    material->SetLoadingBehavior(ProceduralMaterial::kLoadAtStartCached);
    apply("level", 9);
    EXPECT_NE(material->GetSubstanceFlags() & ProceduralMaterial::kFlagInputsChanged, 0u);
}

TEST_F(SubstanceSystemTest, TimeReachesAnAnimatedMaterialAtItsRateAndAtOnceBackwards)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    material->GetInputs().push_back(MaterialInput(kTime, kSubstanceInputFloat, "$time"));
    // Refers into the input vector, so nothing may be appended to it while the steps run.
    float& time = material->GetInputs().back().value.scalar[0];
    struct Step
    {
        float now, seen;
    };
    // The wait is measured from the last time taken. From 0, 0.041 is too soon and 0.043 is
    // enough; from 0.043, 0.08 is only 0.037 later and is passed over, while 0.09 is 0.047 later
    // and is taken. The step back to 0.05 is taken at once, whatever the distance.
    const Step steps[] = {
        {0.041f, 0.0f}, {0.043f, 0.043f}, {0.08f, 0.043f}, {0.09f, 0.09f}, {0.05f, 0.05f}};
    for (const Step& step : steps)
    {
        material->UpdateTime(step.now);
        EXPECT_FLOAT_EQ(time, step.seen) << step.now;
    }
}

TEST_F(SubstanceSystemTest, AnUpdateAppliesAtMost41FinishedJobs)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    SubstanceSystem& system = GetSubstanceSystem();
    // Sixty finished jobs are put in by hand, so the counts do not depend on the worker's speed.
    // The first update applies 41 and leaves 60 - 41 = 19, and the second takes those.
    for (int i = 0; i < 60; ++i)
    {
        auto* job = TAVIX_NEW(SubstanceJob, kMemSubstance)();
        job->material = material;
        system.AddFinishedJobForTests(job);
    }
    system.Update(false);
    EXPECT_EQ(system.GetFinishedJobCount(), 19u);
    system.Update(false);
    EXPECT_EQ(system.GetFinishedJobCount(), 0u);
}

TEST_F(SubstanceSystemTest, DiscardingDropsTheQueueAndSkipsTheTime)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    SubstanceSystem& system = GetSubstanceSystem();
    PackSubstances({material});
    // The material must be linked before the rebuild, so that what gets queued below is a
    // computation.
    ASSERT_NE(material->GetLinkedData(), nullptr);
    // Queued while the worker sleeps: no update has woken it.
    material->RebuildTextures();
    EXPECT_EQ(system.GetQueuedJobCount(), 1u);
    system.Update(true);
    EXPECT_EQ(system.GetQueuedJobCount(), 0u);

    // An animated material that takes its time at once (unlinked, never
    // generated): at clock time 0 after time 5, time went back.
    ScopedManager<TimeManager> clock(kTimeManagerSlot);
    ProceduralMaterial* animated = NewMaterial(ProceduralMaterial::kLoadBakedOnly, false);
    animated->GetInputs().push_back(MaterialInput(kTime, kSubstanceInputFloat, "$time"));
    animated->AddSubstanceFlags(ProceduralMaterial::kFlagAnimated);
    system.AddAnimatedMaterial(animated);
    // Sets the last time taken to 5, ahead of the clock's 0. The discarding update must leave that
    // 5 untouched, and the normal one then delivers 0 without waiting for the rate, since it lies
    // in the past.
    animated->UpdateTime(5.0f);
    const float& time = animated->GetInputs().back().value.scalar[0];
    ASSERT_EQ(time, 5.0f);
    system.Update(true);
    EXPECT_EQ(time, 5.0f) << "no time while discarding";
    system.Update(false);
    EXPECT_EQ(time, 0.0f);
}

// A rebuild with no changed input and every output uploaded computes nothing
// and finishes no job; a readable material computes every output anyway.
TEST_F(SubstanceSystemTest, ARebuildWithNothingChangedComputesOnlyForAReadableMaterial)
{
    ProceduralMaterial* material = NewMaterial();
    Settle();
    ASSERT_EQ(material->GetOutputTextures()[1]->GetState(), ProceduralTexture::kStateOutput);
    SubstanceSystem& system = GetSubstanceSystem();
    // The order matters: the readable flag is added in the second round and stays on the material,
    // so the plain case has to come first.
    for (const bool readable : {false, true})
    {
        SCOPED_TRACE(readable);
        if (readable)
            material->AddSubstanceFlags(ProceduralMaterial::kFlagReadable);
        m_Device.Clear();
        const uint64_t computed = substanceGetComputedOutputCount();
        material->RebuildTextures();
        system.Update(false);  // wakes the worker
        // An empty queue is not enough, because the worker may have taken the job out and still be
        // computing it. Both conditions together mean that the computation is over.
        while (system.GetQueuedJobCount() != 0 || system.IsComputing(material))
            Thread::Sleep(0.0005);
        EXPECT_EQ(substanceGetComputedOutputCount(), computed + (readable ? 2 : 0));
        // A finished job would be uploaded by now (by either update).
        system.Update(false);
        EXPECT_EQ(system.GetFinishedJobCount(), 0u);
        EXPECT_EQ(m_Device.uploads.size(), readable ? 2u : 0u);
    }
}

// The kit reports an output that the job's output map lacks: it is passed
// over without a word, and no output is recorded for any texture.
TEST_F(SubstanceSystemTest, AnOutputMissingFromTheOutputMapIsIgnoredSilently)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    PackSubstances({material});
    ASSERT_NE(material->GetLinkedData(), nullptr);
    auto* handle = static_cast<SubstanceHandle*>(material->GetLinkedData()->handle);
    // This thread computes in the worker's place; the worker has nothing queued.
    GetSubstanceSystem().GetOutputMap().clear();
    const uint32_t uid = material->GetOutputTextures()[0]->GetLinkedUID();
    const uint64_t computed = substanceGetComputedOutputCount();
    // Asks the kit for a single output by its linked identifier, then starts and flushes the
    // handle here. The counter going up by one proves the report did take place, so the texture
    // staying a placeholder is due to the empty map.
    ASSERT_EQ(substanceHandlePushOutputs(handle, kSubstanceByUID, &uid, 1, 0), 0u);
    ASSERT_EQ(substanceHandleStart(handle, 0), 0u);
    substanceHandleFlush(handle);
    EXPECT_EQ(substanceGetComputedOutputCount(), computed + 1) << "the kit did compute it";
    EXPECT_EQ(material->GetOutputTextures()[0]->GetState(), ProceduralTexture::kStatePlaceholder);
}

TEST_F(SubstanceSystemTest, TheGeneratingBudgetGrowsToNoLimitAndNoFurther)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    PackSubstances({material});
    auto* handle = static_cast<SubstanceHandle*>(material->GetLinkedData()->handle);
    SubstanceSystem& system = GetSubstanceSystem();
    // Starting at level 2, one request to grow leads to level 3, where the budget of 0 means
    // unlimited. Below that, the budget doubles with each level, from 64 MiB at level 0 to 256 MiB
    // at level 2.
    material->SetGeneratingBudgetLevel(2);
    system.SetMemoryBudget(material, true, true);
    EXPECT_EQ(material->GetGeneratingBudgetLevel(), 3);
    EXPECT_EQ(substanceHandleGetMemoryBudget(handle), 0u) << "no limit";
    system.SetMemoryBudget(material, false, false);
    EXPECT_EQ(substanceHandleGetMemoryBudget(handle), 1u) << "idle level 4: one byte";
    EXPECT_EQ(SubstanceSystem::BudgetOfLevel(0), 64u << 20);
    EXPECT_EQ(SubstanceSystem::BudgetOfLevel(1), 128u << 20);
    EXPECT_EQ(SubstanceSystem::BudgetOfLevel(2), 256u << 20);
}

// The main thread queues input changes and links while the worker links and
// computes (run under the thread sanitizer, this shows the lock orders).
TEST_F(SubstanceSystemTest, QueueingFromTwoThreadsWhileTheWorkerRunsEndsIdle)
{
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 4; ++i)
        materials.push_back(NewMaterial(ProceduralMaterial::kLoadOnRequest, false));
    SubstanceSystem& system = GetSubstanceSystem();
    // Queues links for materials that the worker may be linking, or has linked already. The thread
    // uses the test's locals by reference, so it must be joined before they go out of scope, and
    // before Settle, so that nothing is queued after the wait.
    std::thread other(
        [&]
        {
            for (int round = 0; round < 20; ++round)
                for (ProceduralMaterial* material : materials)
                    system.QueueLink(material);
        });
    for (int round = 0; round < 20; ++round)
    {
        // The tint differs in every round, from 0 up to 0.95, so each round has a real change to
        // queue.
        const float tint[4] = {float(round) / 20.0f, 0, 0, 1};
        for (ProceduralMaterial* material : materials)
        {
            ProceduralMaterial::SetInputValue(material, "tint", tint);
            material->RebuildTextures();
        }
        system.Update(false);
    }
    other.join();
    Settle();
    for (ProceduralMaterial* material : materials)
    {
        EXPECT_FALSE(material->IsBroken());
        EXPECT_NE(material->GetLinkedData(), nullptr);
    }
}
TEST_F(SubstanceSystemTest, OneChannelImageInputsAverageTheColours)
{
    auto* source = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    // Adding the texture to the list leaves its destruction to the fixture. It precedes the
    // material in the list, so it is destroyed after the material that uses it.
    m_Objects.push_back(source);
    ASSERT_TRUE(source->InitTexture(2, 1, kTexFormatRGBA32, 0, 1, 0));
    const ColorRGBA32 pixels[2] = {{30, 60, 90, 255}, {255, 255, 255, 255}};
    source->SetPixels32(0, pixels, 2);
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    SubstanceInput image = MaterialInput(60, kSubstanceInputImage, "image");
    // The material is never linked here, so the index that ApplyTextureInput searches for is set
    // by hand.
    image.internalIndex = 7;
    image.value.texture = PPtr<Texture2D>(source);
    material->GetInputs().push_back(image);
    // NewMaterial has already resolved textures once, but before this input was added. The second
    // call picks the image up.
    material->ResolveTextures();
    ASSERT_EQ(material->GetTextureInputs().size(), 1u);

    SubstanceTextureInputDesc request = {};
    request.requestWidth = 2;
    request.requestHeight = 1;
    request.requestFormat = 12;
    ApplyTextureInput(material, 7, &request);
    const auto* slot = reinterpret_cast<const SubstanceTextureInputDesc*>(
        material->GetTextureInputs()[0]->descriptor);
    const auto* bytes = static_cast<const uint8_t*>(slot->pixels);
    // The colours are averaged without alpha: (30 + 60 + 90) / 3 = 60, and white stays 255.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 2), (std::vector<int>{60, 255}));
    EXPECT_EQ(slot->width, 2);
    EXPECT_EQ(slot->format, 12);

    request.requestFormat = 28;
    ApplyTextureInput(material, 7, &request);
    // The pixel pointer is read again after the second request, as the earlier one belongs to the
    // one-byte image. The wider values are the same averages times 256: 60 * 256 = 15360 and 255 *
    // 256 = 65280.
    const auto* wide = static_cast<const uint16_t*>(slot->pixels);
    EXPECT_EQ(std::vector<int>(wide, wide + 2), (std::vector<int>{15360, 65280}));

    request.requestFormat = 3;
    TestLog::ExpectError("Failed to push Substance texture input : unsupported format 3 for input "
                         "image of material Mat");
    ApplyTextureInput(material, 7, &request);
    TestLog::ExpectError("Failed to push Substance texture input");
    // No input has index 8, so the message cannot name an input or a material, unlike the one for
    // the unsupported format.
    ApplyTextureInput(material, 8, &request);
    material->FreeTextureInputImages();
    EXPECT_EQ(material->GetTextureInputs()[0]->image, nullptr);
}
TEST_F(SubstanceSystemTest, DestroyingAMaterialWaitsForTheComputationOfItsHandle)
{
    ProceduralMaterial* material = NewMaterial(ProceduralMaterial::kLoadOnRequest, false);
    PackSubstances({material});
    ASSERT_NE(material->GetLinkedData(), nullptr);
    SubstanceSystem& system = GetSubstanceSystem();
    // Slows each computation, so that the wait below can catch the worker in the middle of one.
    substanceSetComputationDelay(0.05);
    const uint64_t before = substanceGetComputedOutputCount();
    material->RebuildTextures();
    system.Update(false);  // wakes the worker
    while (!system.IsComputing(material))
        Thread::Sleep(0.0005);
    // The worker sleeps in the kit: the removal waits until it is done.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), material));
    DestroySingleObject(material);
    // Both outputs were counted by the time the destruction returned, which shows that it waited.
    // No finished job may be left, since it would point at a material that is gone.
    EXPECT_EQ(substanceGetComputedOutputCount(), before + 2) << "the computation ended first";
    EXPECT_EQ(system.GetFinishedJobCount(), 0u) << "and its job went with the material";
    substanceSetComputationDelay(0);
}
// Frames on a virtual clock: one update waits for the slowed worker to link
// and compute what was queued before it, and uploads the outputs at once.
TEST_F(SubstanceSystemTest, AnUpdateThatWaitsForTheWorkerUploadsWhatWasQueuedBeforeIt)
{
    ProceduralMaterial* material = NewMaterial();
    substanceSetComputationDelay(0.02);
    // The setting is static and holds for every update, so it surrounds just the one under test
    // and is switched off right after it.
    SubstanceSystem::SetUpdatesWaitForWorker(true);
    GetSubstanceSystem().Update(false);
    SubstanceSystem::SetUpdatesWaitForWorker(false);
    substanceSetComputationDelay(0);
    EXPECT_EQ(GetSubstanceSystem().GetFinishedJobCount(), 0u);
    for (ProceduralTexture* texture : material->GetOutputTextures())
        EXPECT_EQ(texture->GetState(), ProceduralTexture::kStateOutput);
}
TEST_F(SubstanceSystemTest, ANewTextureLimitGeneratesTheOutputsAgain)
{
    ProceduralMaterial* material = NewMaterial();
    Settle();
    ASSERT_EQ(material->GetOutputTextures()[0]->GetState(), ProceduralTexture::kStateOutput);
    m_Device.Clear();
    const uint64_t computed = substanceGetComputedOutputCount();
    // There is no Settle after this call: the new outputs must be computed and uploaded by the
    // time it returns. The upload flags differ from the 0 of a plain replacement because the
    // textures were unloaded first.
    Texture::SetMasterTextureLimit(1);
    EXPECT_EQ(substanceGetComputedOutputCount(), computed + 2) << "both outputs again";
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(m_Device.uploads[0].flags, 2u) << "created anew after the unload";
    EXPECT_EQ(material->GetOutputTextures()[1]->GetState(), ProceduralTexture::kStateOutput);
}
// A resource load that holds its loading thread, after reading, until the
// test has made the materials that belong to its batch.
class HeldLoad : public LoadResourceOperation
{
public:
    // Runs on the loading thread. The read flag is raised after the real work, so the test knows
    // that the load's batch has begun, and the thread then stays here until the test releases it.
    // Both flags are atomic because two threads use them.
    void Perform() override
    {
        LoadResourceOperation::Perform();
        read = true;
        while (!released.load())
            Thread::Sleep(0.0005);
    }

    std::atomic<bool> read{false};
    std::atomic<bool> released{false};
};

TEST_F(SubstanceSystemTest, ALoadFinishesOnlyOnceTheMaterialsReadWithItAreUploaded)
{
    TestPersistentManager persistent;
    SubstanceSystem& system = GetSubstanceSystem();
    const int batch = system.GetCurrentBatch();
    auto* operation = new HeldLoad;
    PreloadManager manager;
    manager.AddToQueue(operation);
    manager.UpdatePreloadingSingleStep(0);  // starts the loading thread
    while (!operation->read.load())
        Thread::Sleep(0.0005);
    // The load has opened a batch of its own, and a material made while it is held is counted in
    // that batch.
    ASSERT_EQ(system.GetCurrentBatch(), batch + 1);

    // A material made now joins the load's batch; the player loop does not run
    // here, so only the load's own steps upload its outputs.
    substanceSetComputationDelay(0.02);
    ProceduralMaterial* material = NewMaterial();
    ASSERT_EQ(material->GetBatch(), batch + 1);
    // Released only once the material exists. If the load could run on earlier, it might finish
    // with an empty batch and the test would show nothing.
    operation->released = true;
    for (int step = 0; !operation->IsDone(); ++step)
    {
        // Bounds the wait: 20000 steps of at least a millisecond each, so a load that never
        // completes fails the test after some 20 seconds instead of hanging it.
        ASSERT_LT(step, 20000) << "the load's steps never uploaded the outputs";
        manager.UpdatePreloadingSingleStep(0);
        Thread::Sleep(0.001);
    }
    substanceSetComputationDelay(0);
    EXPECT_TRUE(system.IsIdleForCurrentBatch());
    for (ProceduralTexture* texture : material->GetOutputTextures())
        EXPECT_EQ(texture->GetState(), ProceduralTexture::kStateOutput);
    manager.Stop();
    operation->Release();
}
}  // namespace
