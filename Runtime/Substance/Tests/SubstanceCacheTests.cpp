/*
 * Runs the substance system over a small package and checks when generated outputs are stored in
 * the download cache and when they are read from it. Generation goes on after loading returns, so
 * a test waits with Settle before it looks at states, files or uploads. A material's folder is
 * named from its hash and an output's file from the package UID of its texture, so two materials
 * with one hash meet in the same files. The kit's running count of computed outputs tells
 * computing from reading. The last test gives the reader files built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Files/FileOperations.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Kits/SubstanceKit/Tests/SubstanceTestPackages.h"
#include "Runtime/Streaming/DownloadCache.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/SubstanceCache.h"
#include "Runtime/Substance/SubstanceSystem.h"
#include "Runtime/Substance/Tests/SubstanceTestSupport.h"

namespace
{
// Outputs 10 and 11 both take colour A from input 2, the tint, so the tint decides their pixels.
// The size exponents 1 and 1 make them 2 x 2.
std::vector<uint8_t> FlatPackage()
{
    SubstancePrototype prototype;
    prototype.name = "Flat";
    prototype.inputs = {SubstanceTestInput(1, kSubstanceInputInteger2, "$outputsize", 1, 1),
                        SubstanceTestInput(2, kSubstanceInputFloat4, "tint")};
    for (uint32_t uid : {10u, 11u})
    {
        SubstancePackageOutput output;
        output.uid = uid;
        output.colorAInput = 2;
        prototype.outputs.push_back(output);
    }
    SubstancePackage package;
    package.prototypes = {prototype};
    return WriteSubstancePackage(package);
}

// Materials of loading behaviour 4 over one package, each with a hash of its
// own so that its folder is its own.
class SubstanceCacheTest : public SubstanceObjectsTest
{
protected:
    void SetUp() override
    {
        SubstanceObjectsTest::SetUp();
        m_Package = New<SubstanceArchive>();
        const std::vector<uint8_t> bytes = FlatPackage();
        m_Package->SetPackageData(bytes.data(), bytes.size());
        // Advances once a test, not once a material: materials of one test share a folder by
        // default, while those of different tests do not find each other's files.
        ++s_Hash;
    }
    void TearDown() override
    {
        // Has to come before the base class tears down, or work still running could use objects
        // that are already destroyed.
        GetSubstanceSystem().WaitUntilIdle();
        SubstanceObjectsTest::TearDown();
    }

    // With load false the material stops short of OnAfterLoad, so a test can still change its hash
    // or inputs before generation starts.
    ProceduralMaterial* NewMaterial(bool load = true)
    {
        auto* material = New<ProceduralMaterial>();
        material->SetPackage(m_Package);
        material->SetPrototypeName("Flat");
        material->SetLoadingBehavior(ProceduralMaterial::kLoadAtStartCached);
        material->SetHash(Hash128(s_Hash, 0x0102));
        for (uint32_t uid : {10u, 11u})
        {
            auto* texture = New<ProceduralTexture>();
            // The output's uid goes into the high half, where the package UID is kept. This ties
            // the texture to its output in the package and to a file such as 10.cache.
            texture->SetSubstanceTextureUID(uint64_t(uid) << 32);
            texture->SetFormat(1);
            texture->SetMipmaps(1);
            // There is no baked data, so this uploads a placeholder. A test that counts uploads
            // has to clear the record afterwards.
            texture->OnAfterLoad(kDidLoadFromDisk);
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
        }
        SubstanceInput size;
        size.name = "$outputsize";
        size.internalType = kSubstanceInputInteger2;
        size.internalIdentifier = 1;
        size.value.scalar[0] = size.value.scalar[1] = 1;
        SubstanceInput tint;
        tint.name = "tint";
        tint.internalType = kSubstanceInputFloat4;
        tint.internalIdentifier = 2;
        tint.value.scalar[1] = 1;  // green
        tint.value.scalar[3] = 1;
        material->GetInputs() = {size, tint};
        if (load)
            material->OnAfterLoad(kDidLoadFromDisk);
        return material;
    }
    EngineString Folder(const ProceduralMaterial& material)
    {
        // An empty result means that there is no folder for this hash.
        return DownloadCacheRegistry::Get().GetCurrentCache()->GetEntryFolder(
            SubstanceCache::GetFolderName(material).c_str(), false);
    }
    static void Settle() { GetSubstanceSystem().WaitUntilIdle(); }
    // A material of the same state loaded and generated, with the uploads of
    // its generation alone recorded; answers the outputs the kit computed.
    uint64_t LoadSameState(const ProceduralMaterial& first, ProceduralMaterial*& second)
    {
        // The order matters. Making the textures uploads placeholders, so the record is cleared
        // after that; the hash is set before OnAfterLoad because it names the folder to look in;
        // and the counter is a running total, so it is read before generation and subtracted after
        // Settle.
        second = NewMaterial(false);
        m_Device.Clear();  // the placeholders
        second->SetHash(first.GetHash());
        const uint64_t computed = substanceGetComputedOutputCount();
        second->OnAfterLoad(kDidLoadFromDisk);
        Settle();
        return substanceGetComputedOutputCount() - computed;
    }

    static uint64_t s_Hash;
    SubstanceArchive* m_Package = nullptr;
};
uint64_t SubstanceCacheTest::s_Hash = 0x5000;

TEST_F(SubstanceCacheTest, NamesFollowTheHashBytesAndThePackageUID)
{
    auto* material = New<ProceduralMaterial>();
    material->SetHash(Hash128(0x00FF01, 0));
    // Each hash byte is written in decimal without padding, lowest first: 1, then 255, then
    // fourteen zeros for the rest of the 16 bytes.
    EXPECT_EQ(SubstanceCache::GetFolderName(*material), "125500000000000000");
    auto* texture = New<ProceduralTexture>();
    // The largest 32-bit value shows that the UID is printed unsigned; as a signed number it would
    // come out as -1.
    texture->SetSubstanceTextureUID(uint64_t(4294967295u) << 32);
    EXPECT_EQ(SubstanceCache::GetFileName(*texture), "4294967295.cache");
}

TEST_F(SubstanceCacheTest, ASecondMaterialOfTheStateReadsTheOutputsInsteadOfComputing)
{
    ProceduralMaterial* first = NewMaterial();
    Settle();
    ASSERT_EQ(first->GetOutputTextures()[0]->GetState(), ProceduralTexture::kStateOutput);
    EXPECT_NE(first->GetSubstanceFlags() & ProceduralMaterial::kFlagOutputsStored, 0u);
    const EngineString folder = Folder(*first);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(IsFileCreated((folder + "/10.cache").c_str()));
    // A file is a 16-byte record, a 4-byte pixel size and the pixels, here 2 x 2 of 4 bytes: 36
    // bytes in all.
    EXPECT_EQ(GetFileLength((folder + "/11.cache").c_str()), 16u + 4u + 2u * 2u * 4u);

    // The same state again: its textures get the files' pixels, uploaded
    // through the finished-job path.
    ProceduralMaterial* second = nullptr;
    EXPECT_EQ(LoadSameState(*first, second), 0u) << "nothing computed";
    // One upload for each output. The first four bytes are one RGBA pixel of the tint: green and
    // opaque.
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(
        std::vector<int>(m_Device.uploads[0].bytes.begin(), m_Device.uploads[0].bytes.begin() + 4),
        (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(second->GetSubstanceFlags() & ProceduralMaterial::kFlagOutputsStored, 0u)
        << "nothing was written";
}

TEST_F(SubstanceCacheTest, AShortFileIsDeletedAndItsOutputComputedAgain)
{
    ProceduralMaterial* first = NewMaterial();
    Settle();
    const EngineString folder = Folder(*first);
    const EngineString path = folder + "/10.cache";
    EngineString bytes;
    ASSERT_TRUE(ReadStringFromFile(&bytes, path.c_str()));
    // One byte less, 35 instead of 36, and the file of output 10 no longer holds the pixels it
    // states, while 11.cache stays whole. One output is therefore computed, the other read, and
    // the short file is replaced.
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size() - 1, path.c_str()));

    ProceduralMaterial* second = nullptr;
    EXPECT_EQ(LoadSameState(*first, second), 1u) << "the short file's output only";
    EXPECT_EQ(m_Device.uploads.size(), 2u) << "one from the cache, one computed";
    EXPECT_EQ(GetFileLength(path.c_str()), bytes.size()) << "written again";
}

TEST_F(SubstanceCacheTest, AfterARunTimeInputChangeNothingIsReadOrWritten)
{
    // The input is changed before the load, so kFlagInputsChanged is already set when generation
    // starts. The outputs are still made, but they no longer belong to the state the hash stands
    // for.
    ProceduralMaterial* material = NewMaterial(false);
    const float red[4] = {1, 0, 0, 1};
    ProceduralMaterial::SetInputValue(material, "tint", red);
    EXPECT_NE(material->GetSubstanceFlags() & ProceduralMaterial::kFlagInputsChanged, 0u);
    material->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Settle();
    EXPECT_EQ(material->GetOutputTextures()[0]->GetState(), ProceduralTexture::kStateOutput);
    EXPECT_TRUE(Folder(*material).empty() ||
                !IsFileCreated((Folder(*material) + "/10.cache").c_str()));
}

TEST_F(SubstanceCacheTest, HostileFilesAreRefused)
{
    const EngineString folder =
        DownloadCacheRegistry::Get().GetCurrentCache()->GetEntryFolder("substance-hostile", true);
    ASSERT_FALSE(folder.empty());
    auto* texture = New<ProceduralTexture>();
    texture->SetFormat(1);
    texture->ResolveOutputFormat();
    SubstanceOutputRecord head = {};
    head.width = 2;
    head.height = 2;
    head.mipCount = 1;
    // n is the size the file states and pixels the number of bytes that really follow, so the two
    // can be made to disagree.
    auto file = [&](uint32_t n, size_t pixels)
    {
        std::string bytes(reinterpret_cast<const char*>(&head), sizeof(head));
        bytes.append(reinterpret_cast<const char*>(&n), 4);
        bytes.append(pixels, 'p');
        return bytes;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        bool read;
    };
    // For "a wrong size" the 12 stated and the 12 present agree, but 2 x 2 pixels of 4 bytes need
    // 16. For "a huge size", 0xFFFFFFF0 plus the 20 bytes ahead of the pixels would wrap to 4 in
    // 32-bit arithmetic, so a length check must not add them that way.
    const Case cases[] = {
        {"whole", file(16, 16), true},
        {"empty", "", false},
        {"a short record", std::string(10, 'x'), false},
        {"one byte short", file(16, 15), false},
        {"one byte long", file(16, 17), false},
        {"a wrong size", file(12, 12), false},
        {"a huge size", file(0xFFFFFFF0u, 16), false},
    };
    for (const Case& c : cases)
    {
        const EngineString path = folder + "/case.cache";
        ASSERT_TRUE(WriteBytesToFile(c.bytes.data(), c.bytes.size(), path.c_str()));
        SubstanceCache::Outputs read;
        EXPECT_EQ(SubstanceCache::ReadOutputFile(path, *texture, read), c.read) << c.what;
        EXPECT_EQ(read.size(), c.read ? 1u : 0u) << c.what;
        // The pixels of a file that was read belong to the caller and are freed under the label
        // they were allocated with. A refused file leaves the map empty and nothing to free.
        for (auto& [key, record] : read)
            FreeWithLabel(record.pixels, kMemSubstance);
    }
    DeleteFileOrDirectory(folder.c_str());
}
}  // namespace
