/*
 * Checks how procedural materials, their output textures and substance archives are stored,
 * upgraded, cloned, uploaded and read back as pixels. The Build functions write stored bytes by
 * hand, which tests read into an object or hand to CheckObjectStoredForm for comparison. Other
 * tests put objects together in memory: textures first, then a material whose ResolveTextures call
 * ties the two together. What reaches the graphics device is seen through m_Device, whose record
 * of uploads is cleared between phases. A message is announced to TestLog ahead of the call that
 * logs it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Kits/SubstanceKit/SubstanceOutputRecord.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"
#include "Runtime/Substance/Tests/SubstanceTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"

namespace
{
// The stored Material part of a material without shader, keywords or values.
void BuildBareMaterialPart(ByteBuilder& b, const char* name)
{
    // The order of these calls is the layout. The stream carries no field names, so a value moved,
    // left out or written at another width shifts the ones after it.
    b.String(name).Reference(0, 0).String("").U32(5).I32(-1);
    b.U32(0);                // tag map
    b.U32(0).U32(0).U32(0);  // saved texture slots, floats, colours
}

// A procedural material of size exponents 8 x 7, flags 0x1000, behaviour 4,
// one texture, one input and a hash of 1..16.
void BuildStoredProceduralMaterial(ByteBuilder& b)
{
    BuildBareMaterialPart(b, "Bricks");
    // The one-byte mipmap flag is padded by Align before the texture count that follows. Dropping
    // the padding would make the reader take the count from the wrong place.
    b.I32(8).I32(7).U8(0).Align();
    b.U32(1).Reference(0, 0);
    b.U32(0x1000).I32(4);
    b.Reference(0, 0);
    // One input. The first float is its value 3, 77 its internal identifier, 10 its maximum, 5 and
    // 9 the UIDs of the textures it alters, and 2 with "two" its single enum entry. Lists are a
    // count followed by their elements, so a count has to change together with its list.
    b.U32(1);
    b.String("$randomseed").String("Seed").String("Base").I32(1);
    b.F32(3).F32(0).F32(0).F32(0).Reference(0, 0);
    b.I32(4).U32(2).U32(77);
    b.U32(1).String("x");
    b.F32(0).F32(10).F32(1).U32(0x18);
    b.U32(2).U32(5).U32(9);
    b.U32(1).I32(2).String("two");
    b.String("Bricks_proto");
    b.I32(42);
    for (int i = 1; i <= 16; ++i)
        b.U8(uint8_t(i));
}

// The zero is the length of the package data: an archive without any is stored as its name and an
// empty vector.
void BuildStoredArchive(ByteBuilder& b)
{
    b.String("Empty package").U32(0);
}

// A texture with Format 1, 2 x 1 RGBA32 baked pixels.
void BuildStoredProceduralTexture(ByteBuilder& b, int format = 1)
{
    b.String("Diffuse").Reference(0, 0);
    // One 64-bit UID holds two numbers: the high half, 5, is the package UID and the low half, 7,
    // the linked UID. The 3 after it is the output type.
    b.I64(int64_t(0x0000000500000007ull)).I32(3).I32(0).I64(0);
    b.U8(1).Align().U8(0).Align();
    b.I32(2).I32(format);
    b.I32(1).I32(1).F32(0).I32(0);
    // The byte count, 2 pixels of 4 bytes, goes ahead of the pixels. Their width, height and
    // format come only after them, so the reader meets the bytes before it knows their shape.
    b.U32(8);
    const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    b.Raw(pixels, sizeof(pixels)).Align();
    b.I32(2).I32(1).I32(1).I32(kTexFormatRGBA32);
    b.I32(0).I32(0);
}

// Makes textures and materials linked the way loading would leave them, without a stream. Tests
// that need an unusual state set the objects up themselves.
class ProceduralAssetTest : public SubstanceObjectsTest
{
protected:
    ProceduralTexture* NewOutput(int type, uint32_t packageUID, int format = 1)
    {
        auto* texture = New<ProceduralTexture>();
        texture->SetType(type);
        // The package UID fills the high half and the low half is 1, so 0x66 gives 0x6600000001.
        // ResolveOutputFormat has to follow SetFormat, as it derives from that format the one
        // GetOutputFormat returns.
        texture->SetSubstanceTextureUID(uint64_t(packageUID) << 32 | 1);
        texture->SetFormat(format);
        texture->ResolveOutputFormat();
        return texture;
    }
    // A material with the textures (and a package unless told otherwise).
    ProceduralMaterial* NewMaterial(const std::vector<ProceduralTexture*>& textures,
                                    bool withPackage = true)
    {
        auto* material = New<ProceduralMaterial>();
        if (withPackage)
            material->SetPackage(New<SubstanceArchive>());
        for (ProceduralTexture* texture : textures)
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
        // Works from the reference list, so the list has to be complete by now. It fills the
        // output textures and gives the textures their way back to this material.
        material->ResolveTextures();
        return material;
    }
};

TEST_F(ProceduralAssetTest, AProceduralMaterialReadsBackInEveryBackend)
{
    auto* material = New<ProceduralMaterial>();
    ByteBuilder b;
    BuildStoredProceduralMaterial(b);
    // The count returned equals the stream's length only if the reader consumed all of it, so a
    // field read at the wrong width shows up here before the values are compared.
    ASSERT_EQ(ReadObjectStream(b.Get(), *material), b.Get().size());
    EXPECT_EQ(material->GetWidth(), 8);
    EXPECT_EQ(material->GetHeight(), 7);
    EXPECT_FALSE(material->GetGenerateMipmaps());
    EXPECT_EQ(material->GetSubstanceFlags(), 0x1000u);
    EXPECT_EQ(material->GetLoadingBehavior(), 4);
    EXPECT_EQ(material->GetPrototypeName(), "Bricks_proto");
    EXPECT_EQ(material->GetAnimationUpdateRate(), 42);
    ASSERT_EQ(material->GetInputs().size(), 1u);
    const SubstanceInput& input = material->GetInputs()[0];
    EXPECT_EQ(input.name, "$randomseed");
    EXPECT_EQ(input.value.scalar[0], 3.0f);
    EXPECT_EQ(input.internalIdentifier, 77u);
    EXPECT_EQ(input.maximum, 10.0f);
    EXPECT_EQ(input.alteredTexturesUID, (std::set<uint32_t>{5, 9}));
    ASSERT_EQ(input.enumValues.size(), 1u);
    EXPECT_EQ(input.enumValues[0].text, "two");
    // The hash bytes run from 1 to 16, and the first stored one ends up as the low byte of the
    // first 64-bit half.
    EXPECT_EQ(material->GetHash().u64[0] & 0xFF, 1u);
    CheckObjectStoredForm(*material, BuildStoredProceduralMaterial);
}

TEST_F(ProceduralAssetTest, OldMaterialDataIsUpgradedWhenRead)
{
    auto* current = New<ProceduralMaterial>();
    // The old layout is not written out by hand: the tree of the current fields is generated and
    // then edited, so fields that did not change need no upkeep here.
    TypeTree tree;
    GenerateObjectTypeTree(*current, tree, kNoTransferOptions);

    // Version 2: one m_MaximumSize for both sizes, and the legacy loading bit
    // without a loading behaviour.
    TypeTree old = EditedTree(tree,
                              [](const std::string& name) {
                                  // Fields for which this returns true stay in the tree. The
                                  // height, loading behaviour and mipmap flag are dropped and the
                                  // width is renamed, which leaves the reader to supply the
                                  // missing ones.
                                  return name != "m_Height" && name != "m_LoadingBehavior" &&
                                         name != "m_GenerateMipmaps";
                              },
                              {{"m_Width", "m_MaximumSize"}});
    old.GetNode(0).version = 2;
    ByteBuilder b;
    BuildBareMaterialPart(b, "Legacy");
    // The single size 10 stands in for both exponents. With the mipmap flag absent as well, the
    // texture count follows at once.
    b.I32(10);
    b.U32(0);
    // Both bits set here are consumed by the upgrade: the flags read back as 0, and the loading
    // behaviour, which the stream lacks, as 1.
    b.U32(0x10001);
    b.Reference(0, 0);
    b.U32(0);
    b.String("");
    b.I32(42);
    for (int i = 0; i < 16; ++i)
        b.U8(0);
    auto* material = New<ProceduralMaterial>();
    EXPECT_EQ(ReadObjectByTypeTree(old, b.Get(), *material), b.Get().size());
    EXPECT_EQ(material->GetWidth(), 10);
    EXPECT_EQ(material->GetHeight(), 10);
    EXPECT_TRUE(material->GetGenerateMipmaps()) << "absent: true";
    EXPECT_EQ(material->GetLoadingBehavior(), 1);
    EXPECT_EQ(material->GetSubstanceFlags(), 0u);
    EXPECT_EQ(material->GetPrototypeName(), "Legacy") << "an empty prototype takes the name";
}

TEST_F(ProceduralAssetTest, ATextureReadsBackAndAnUnknownFormatBecomesZero)
{
    auto* texture = New<ProceduralTexture>();
    ByteBuilder b;
    BuildStoredProceduralTexture(b);
    ASSERT_EQ(ReadObjectStream(b.Get(), *texture), b.Get().size());
    EXPECT_EQ(texture->GetPackageUID(), 5u);
    EXPECT_EQ(texture->GetLinkedUID(), 7u);
    EXPECT_EQ(texture->GetType(), 3);
    EXPECT_EQ(texture->GetFormat(), 1);
    EXPECT_EQ(texture->GetBakedParameters().width, 2);
    // The lambda is needed because a default argument is not part of a function's type: passed by
    // name, the builder would still take two parameters.
    CheckObjectStoredForm(*texture, [](ByteBuilder& out) { BuildStoredProceduralTexture(out); });

    auto* odd = New<ProceduralTexture>();
    ByteBuilder seven;
    BuildStoredProceduralTexture(seven, 7);
    ReadObjectStream(seven.Get(), *odd);
    // After the read and this call the stored 7 has become 0, and the output format is the one
    // that goes with 0, PVRTC RGBA at 4 bits a pixel.
    odd->OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(odd->GetFormat(), 0);
    EXPECT_EQ(odd->GetOutputFormat(), kTexFormatPVRTC_RGBA_4BPP);
}

TEST_F(ProceduralAssetTest, AnEmptyArchiveWritesAnEmptyVectorAndSavesLinkedDataOnce)
{
    auto* archive = New<SubstanceArchive>();
    archive->SetName("Empty package");
    CheckObjectStoredForm(*archive, BuildStoredArchive);
    EXPECT_EQ(archive->GetPackageSize(), 0u);

    const uint8_t first[3] = {1, 2, 3};
    // The first data saved under a name wins. The second save returns false with a warning, and
    // the stored bytes remain 1, 2, 3 until FreeLinkedData drops them.
    const uint8_t second[3] = {9, 9, 9};
    EXPECT_FALSE(archive->HasLinkedData("Proto"));
    EXPECT_TRUE(archive->SaveLinkedData("Proto", first, 3));
    TestLog::ExpectWarning("Trying to save linked substance data to a package that already has it");
    EXPECT_FALSE(archive->SaveLinkedData("Proto", second, 3));
    ASSERT_TRUE(archive->HasLinkedData("Proto"));
    EXPECT_EQ(std::memcmp(archive->GetLinkedData("Proto"), first, 3), 0);
    archive->FreeLinkedData();
    EXPECT_FALSE(archive->HasLinkedData("Proto"));
}

TEST_F(ProceduralAssetTest, WhatMarksAMaterialBroken)
{
    struct Case
    {
        const char* what;
        bool withTexture, missingTexture, withPackage;
        int behavior;
        bool broken;
    };
    // The two rows without a package differ only in behaviour: the lack of one breaks the material
    // under 1 but not under 3. The last row pairs a good texture with a missing one, so a single
    // unresolved reference is enough to break it.
    const Case cases[] = {
        {"complete", true, false, true, 1, false},
        {"no package, behaviour 1", true, false, false, 1, true},
        {"no package, behaviour 3", true, false, false, 3, false},
        {"no texture", false, false, true, 1, true},
        {"a missing texture", true, true, true, 1, true},
    };
    for (const Case& c : cases)
    {
        auto* material = New<ProceduralMaterial>();
        material->SetLoadingBehavior(c.behavior);
        if (c.withPackage)
            material->SetPackage(New<SubstanceArchive>());
        if (c.withTexture)
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(NewOutput(1, 1)));
        // None of the objects made here has this instance ID. ResolveTextures resets such a
        // reference to 0 but keeps its place in the list, which is why the check below looks at
        // index 1, after the good texture.
        if (c.missingTexture)
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(12345678));
        material->ResolveTextures();
        EXPECT_EQ(material->IsBroken(), c.broken) << c.what;
        if (c.missingTexture)
        {
            EXPECT_EQ(material->GetTextureReferences()[1].GetInstanceID(), 0) << c.what;
        }
    }
    EXPECT_TRUE(TestLog::Reports().empty()) << "nothing is logged";
}

TEST_F(ProceduralAssetTest, AlphaSourcesWithoutAPackageHalfTakeTheSiblings)
{
    // Diffuse asks for its alpha from type 6, but the high half of its source UID is zero. The
    // sibling of type 6, opacity, has package UID 0x66, so the result is 0x6600000009 with the low
    // half kept. The third texture already has 0x44 in the high half and must not be changed.
    ProceduralTexture* diffuse = NewOutput(1, 0x55);
    ProceduralTexture* opacity = NewOutput(6, 0x66);
    diffuse->SetAlphaSource(6);
    diffuse->SetAlphaSourceUID(0x9);
    ProceduralTexture* current = NewOutput(2, 0x77);
    current->SetAlphaSource(6);
    current->SetAlphaSourceUID(uint64_t(0x44) << 32 | 0x9);
    ProceduralMaterial* material = NewMaterial({diffuse, opacity, current});
    material->FixAlphaSourceUIDs();
    EXPECT_EQ(diffuse->GetAlphaSourceUID(), uint64_t(0x66) << 32 | 0x9);
    EXPECT_EQ(current->GetAlphaSourceUID(), uint64_t(0x44) << 32 | 0x9) << "already upgraded";
    EXPECT_EQ(diffuse->GetSubstanceMaterial(), material);
}

TEST_F(ProceduralAssetTest, ATextureOutlivingItsMaterialNoLongerReachesIt)
{
    ProceduralTexture* texture = NewOutput(1, 3);
    ProceduralMaterial* material = NewMaterial({texture});
    ASSERT_EQ(texture->GetSubstanceMaterial(), material);
    // The list holds plain pointers to the fixture's objects. The material is taken out before it
    // is destroyed, or a dangling pointer would stay behind.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), material));
    DestroySingleObject(material);
    EXPECT_EQ(texture->GetSubstanceMaterial(), nullptr);
    // The material's name belongs between the two spaces. With the material gone the message has
    // to be built with an empty name instead of reaching through the old link.
    TestLog::ExpectWarning("Substance  should be set to RAW in order to use GetPixels32 on its "
                           "texture outputs.");
    // Format 0 is not raw, so the read is refused and forced onto the path that prints the
    // material's name.
    texture->SetFormat(0);
    ColorRGBA32 pixel;
    EXPECT_FALSE(texture->ReadPixels32(&pixel)) << "and names no material";
}

TEST_F(ProceduralAssetTest, ACloneSharesTheTexturesUntilItMakesItsOwn)
{
    ProceduralTexture* texture = NewOutput(1, 3);
    ProceduralMaterial* source = NewMaterial({texture});
    source->SetSubstanceFlags(0x25);
    source->SetPrototypeName("Proto");
    source->GetInputs().push_back(SubstanceInput());
    // Cleared so that the kMustPush bit found on the clone's input at the end cannot have been
    // copied from here.
    source->GetInputs()[0].flags = 0;

    ProceduralMaterial* clone = ProceduralMaterial::Clone(*source);
    // The clone was not made through New, so it is added to the fixture's list by hand, as is the
    // texture it makes below.
    m_Objects.push_back(clone);
    // 0x25 becomes 0x8D: bit 0x20 is dropped, 0x05 is kept and 0x88 is added.
    EXPECT_EQ(clone->GetSubstanceFlags(), 0x8Du);
    EXPECT_EQ(clone->GetPrototypeName(), "Proto");
    ASSERT_EQ(clone->GetOutputTextures().size(), 1u);
    EXPECT_EQ(clone->GetOutputTextures()[0], texture);

    // Up to here the clone uses the very texture object of its source. This call gives it a new
    // one with the same UID, which records the source's texture ID, carries kFlagRebind and holds
    // a placeholder. The source's texture is not altered by it, so both materials can go on
    // separately.
    clone->CreateOwnOutputTextures();
    ProceduralTexture* own = clone->GetOutputTextures()[0];
    ASSERT_NE(own, texture);
    m_Objects.push_back(own);
    EXPECT_EQ(own->GetSubstanceMaterial(), clone);
    EXPECT_EQ(own->GetSubstanceTextureUID(), texture->GetSubstanceTextureUID());
    EXPECT_EQ(own->GetSourceTextureID(), texture->GetTextureID());
    EXPECT_EQ(own->GetFlags() & ProceduralTexture::kFlagRebind,
              uint32_t(ProceduralTexture::kFlagRebind));
    EXPECT_EQ(own->GetState(), ProceduralTexture::kStatePlaceholder);
    EXPECT_EQ(clone->GetSubstanceFlags() & ProceduralMaterial::kFlagNeedsOwnTextures, 0u);
    EXPECT_EQ(clone->GetInputs()[0].flags & SubstanceInput::kMustPush,
              uint32_t(SubstanceInput::kMustPush));
}

TEST_F(ProceduralAssetTest, ARenderersInstanceOfAProceduralMaterialIsAClone)
{
    ProceduralMaterial* source = NewMaterial({NewOutput(1, 3)});
    source->SetName("Bricks");
    source->SetSubstanceFlags(0x1000);
    auto* owner = New<SubstanceArchive>();  // stands for the renderer
    Material* instance = Material::GetInstantiatedMaterial(source, owner, false);
    ASSERT_NE(instance, source);
    m_Objects.push_back(instance);
    // An ASSERT, because the static_cast below is valid only for an object of this class.
    ASSERT_EQ(instance->GetClassID(), ProceduralMaterial::kClassID);
    EXPECT_STREQ(instance->GetName(), "Bricks (Instance)");
    // The source's 0x1000 is kept and 0x88 added, the same bits a direct Clone adds.
    EXPECT_EQ(static_cast<ProceduralMaterial*>(instance)->GetSubstanceFlags(), 0x1088u);
    // Asked again with the instance and the same owner, the function returns that instance, so
    // repeated access does not pile up copies.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, owner, false), instance);
}

TEST_F(ProceduralAssetTest, APlaceholderThenBakedDataUploadAtLoad)
{
    auto* placeholder = New<ProceduralTexture>();
    // Without baked data one ARGB32 pixel is uploaded. Read in the order the format names, its
    // bytes are alpha 255, red 0, green 0, blue 255.
    placeholder->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(m_Device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(placeholder->GetState(), ProceduralTexture::kStatePlaceholder);

    // Cleared so that upload 0 below is the baked texture's and not the placeholder's.
    m_Device.Clear();
    auto* baked = New<ProceduralTexture>();
    ByteBuilder b;
    BuildStoredProceduralTexture(b);
    ReadObjectStream(b.Get(), *baked);
    baked->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(baked->GetState(), ProceduralTexture::kStateBaked);
    // The CPU copy is released once uploaded. That is why the upload after the unload below cannot
    // be served from memory.
    EXPECT_TRUE(baked->GetBakedData().empty());
    EXPECT_EQ(baked->GetDataWidth(), 2);
    EXPECT_FALSE(baked->HasMipMap()) << "one uploaded level";
    EXPECT_EQ(baked->CountMipmaps(), 1);

    baked->UnloadFromGfxDevice();
    EXPECT_EQ(baked->GetState(), ProceduralTexture::kStateNothing);
    // The pixels went to the device: uploading again reads the object from
    // its file (this one has none).
    m_Device.Clear();
    // Put in place before the upload, which tries to reload the object, finds that it is not
    // stored on disk, logs the error and uploads nothing.
    TestPersistentManager persistent;
    TestLog::ExpectError("Trying to reload asset from disk that is not stored on disk");
    baked->UploadToGfxDevice();
    EXPECT_TRUE(m_Device.uploads.empty());
}

TEST_F(ProceduralAssetTest, AnOutputOfTheSameShapeReplacesTheDevicesContents)
{
    ProceduralTexture* texture = NewOutput(1, 1);
    // Three levels of 4 x 4 RGBA32 take (16 + 4 + 1) * 4 = 84 bytes. The buffer stays the test's
    // own: it is handed over three times, so ApplyOutput must not free it.
    std::vector<uint8_t> pixels(size_t(CalculateMipChainSize(4, 4, kTexFormatRGBA32, 3)), 7);
    SubstanceOutputRecord record;
    record.pixels = pixels.data();
    record.width = 4;
    record.height = 4;
    texture->ApplyOutput(record);
    EXPECT_EQ(record.mipCount, 3) << "a full chain, written back";
    // Copied after the first call, so it already has the mip count 3. Size and count match what
    // was uploaded, and the existing device texture is filled again instead of being created or
    // deleted.
    SubstanceOutputRecord again = record;
    texture->ApplyOutput(again);
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(m_Device.uploads[0].flags, 2u) << "created";
    EXPECT_EQ(m_Device.uploads[1].flags, 0u) << "replaced";
    EXPECT_EQ(m_Device.GetCalls("DeleteTexture").size(), 0u);
    EXPECT_EQ(texture->GetState(), ProceduralTexture::kStateOutput);

    // With the remembered size gone, even an identical record takes the path that creates the
    // texture.
    texture->ForgetUploadedSize();
    texture->ApplyOutput(again);
    EXPECT_EQ(m_Device.uploads.back().flags, 2u) << "created again";
}

TEST_F(ProceduralAssetTest, PixelReadsNeedARawOutputOfAReadableMaterial)
{
    struct Case
    {
        int format;
        bool readable;
        const char* warning;
    };
    const char* raw = "Substance Mat should be set to RAW in order to use GetPixels32 on its "
                      "texture outputs.";
    // Formats 3 and 0 are refused although the material is readable, and the last row is refused
    // although the format is raw. Both conditions have to hold, and each has a warning of its own.
    const Case cases[] = {
        {1, true, nullptr},
        {3, true, raw},
        {0, true, raw},
        {1, false,
         "The isReadable property of Substance Mat should be set to true in order "
         "to use GetPixels32 on its texture outputs."},
    };
    for (const Case& c : cases)
    {
        ProceduralTexture* texture = NewOutput(1, 1, c.format);
        ProceduralMaterial* material = NewMaterial({texture});
        material->SetName("Mat");
        material->SetSubstanceFlags(c.readable ? uint32_t(ProceduralMaterial::kFlagReadable) : 0u);
        const int format = texture->GetOutputFormat();
        // Sized from the resolved output format, not from the 8 bytes of two RGBA32 pixels, so the
        // buffer also suits the rows whose output is not raw.
        std::vector<uint8_t> pixels(size_t(CalculateMipChainSize(2, 1, format, 1)), 0);
        // The bytes run 10, 11, 12 and so on. The second RGBA32 pixel starts at byte 4, so its red
        // is 14 and its alpha, byte 7, is 17.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(10 + i);
        SubstanceOutputRecord record;
        record.pixels = pixels.data();
        record.width = 2;
        record.height = 1;
        record.mipCount = 1;
        texture->ApplyOutput(record);

        ColorRGBA32 read[2] = {};
        if (c.warning != nullptr)
            TestLog::ExpectWarning(c.warning);
        EXPECT_EQ(texture->ReadPixels32(read), c.warning == nullptr) << c.format;
        if (c.warning == nullptr)
        {
            EXPECT_EQ(read[1].r, 14);
            EXPECT_EQ(read[1].a, 17);
        }
    }
}

TEST_F(ProceduralAssetTest, ExtractingAnUnreadableOutputReportsIt)
{
    ProceduralTexture* texture = NewOutput(1, 1, 0);
    // The material links itself to the texture, so its pointer need not be kept. It has no name,
    // which leaves the two spaces in the warning.
    NewMaterial({texture});
    uint8_t pixels[4] = {};
    ImageReference image(1, 1, 4, kTexFormatRGBA32, pixels);
    // One call gives two messages: the refused pixel read warns, and the extraction reports its
    // own error and returns false.
    TestLog::ExpectWarning("Substance  should be set to RAW in order to use GetPixels32 on its "
                           "texture outputs.");
    TestLog::ExpectError("Texture data not accessible.");
    EXPECT_FALSE(texture->ExtractImage(image));
}
}  // namespace
