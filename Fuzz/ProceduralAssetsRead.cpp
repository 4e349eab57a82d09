// Procedural material assets over untrusted bytes. The first byte picks what
// reads the rest (modulo 5): a procedural material, a procedural texture or a
// package asset (the second byte picks the reader, modulo 3: native,
// byte-swapped, matched against the class's type tree), the kit's package
// reader with its linker, or the kit's linked-data reader. Objects are
// awoken after the read (a texture uploads its baked data to a null device)
// and what they write reads back into an object that writes the same bytes;
// the kit answers every input with a code and a package it takes writes the
// same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzGraphics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Kits/SubstanceKit/SubstanceBake.h"
#include "Kits/SubstanceKit/SubstanceKit.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"

namespace
{

// Runs one asset class through its whole life: read from the bytes, awaken, check, destroy. The
// round trip comes after OnAfterLoad, so the bytes compared are those of the awoken object, with
// whatever awakening changed in it.
template <class T>
void ReadAsset(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    object->OnAfterLoad(kDidLoadFromDisk);
    FuzzCheckRoundTrip(*object);
    DestroySingleObject(object);
}

// A package the kit takes is pushed and linked whole, and its linked data
// makes a handle.
void ReadPackage(const uint8_t* data, size_t size)
{
    // Input the reader turns down ends here and is a normal result. Past this point the package
    // counts as taken, and each later trap holds the kit to that answer.
    SubstancePackage package;
    if (ReadSubstancePackage(data, size, package) != kSubstanceOK)
        return;
    // The first writing is compared with the second, not with the input, so a package may be
    // stored in a form the writer would not choose and still pass. What must hold is that one
    // write settles the form.
    const std::vector<uint8_t> written = WriteSubstancePackage(package);
    SubstancePackage again;
    if (ReadSubstancePackage(written.data(), written.size(), again) != kSubstanceOK ||
        WriteSubstancePackage(again) != written)
        __builtin_trap();

    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    substanceLinkerContextInit(&context, kSubstanceLinkerVersion, kSubstanceLinkerTarget);
    substanceLinkerHandleInit(&linker, context);
    // The linker gets the input bytes rather than the rewritten ones, so the reader and the linker
    // have to agree on the very same data.
    if (substanceLinkerHandlePushAssemblyMemory(linker, data, size) != kSubstanceOK)
        __builtin_trap();  // the reader took it
    for (const SubstancePrototype& prototype : package.prototypes)
        for (const SubstancePackageOutput& output : prototype.outputs)
        {
            SubstanceChannelMapping mapping = {};
            // Channel c of the shuffled output is taken from channel c of this output, so the four
            // channels keep their order.
            for (uint32_t c = 0; c < 4; ++c)
                mapping.channels[c] = {output.uid, c, 0, 1};
            uint32_t uid = 0;
            // The results of this call and of the selection below are ignored: the linker may
            // refuse an output, and the link that follows is still tried with what it accepted.
            substanceLinkerHandleCreateOutputShuffle(linker, &uid, kSubstanceFormatRGBA8, 0, 2,
                                                     &mapping);
            substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select, output.uid);
        }
    const void* linked = nullptr;
    size_t linkedSize = 0;
    // A link that fails is an accepted answer. Only one reported as good must open as a handle.
    if (substanceLinkerHandleLink(linker, &linked, &linkedSize) == kSubstanceOK)
    {
        SubstanceContext* kit = nullptr;
        substanceContextInit(&kit, nullptr, kSubstanceContextVersion, 0);
        SubstanceHandle* handle = nullptr;
        if (substanceHandleInit(&handle, kit, linked, linkedSize, nullptr) != kSubstanceOK)
            __builtin_trap();  // what the linker wrote is linked data
        // Release runs from user to source: the handle reading the linked bytes, its context, then
        // the linker that supplied them and the linker's context. Releasing the linker earlier
        // could leave the handle with bytes that are gone.
        substanceHandleRelease(handle);
        substanceContextRelease(kit);
    }
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(context);
}

// Copies the input into 32-bit words to align it, rounding the word count up: 5 bytes take (5 + 3)
// / 4 = 2 words, the last 3 bytes zero. The handle is still told the true size, 5, so the padding
// is not passed off as data.
void ReadLinkedData(const uint8_t* data, size_t size)
{
    // The kit wants linked data 4-byte aligned.
    std::vector<uint32_t> aligned((size + 3) / 4);
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (size != 0)
        std::memcpy(aligned.data(), data, size);
    SubstanceContext* kit = nullptr;
    substanceContextInit(&kit, nullptr, kSubstanceContextVersion, 0);
    SubstanceHandle* handle = nullptr;
    if (substanceHandleInit(&handle, kit, aligned.data(), size, nullptr) == kSubstanceOK)
    {
        SubstanceInputDesc input;
        // No count is asked for: the index climbs until the kit answers with something other than
        // OK, which ends the list. Each input described before that must have a name.
        for (uint32_t i = 0; substanceHandleGetInputDesc(handle, i, &input) == kSubstanceOK; ++i)
            if (input.name == nullptr)
                __builtin_trap();
        substanceHandleRelease(handle);
    }
    substanceContextRelease(kit);
}
}  // namespace

// Bytes 7 and 4 give 7 % 5 = 2 and 4 % 3 = 1, an archive read byte-swapped, with its stored form
// from the third byte on. Two bytes are the least taken, which leaves an asset an empty stored
// form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesOnNullDevice();
    if (size < 2)
        return 0;
    const int reader = data[1] % 3;
    switch (data[0] % 5)
    {
        case 0:
            ReadAsset<ProceduralMaterial>(reader, data + 2, size - 2);
            break;
        case 1:
            ReadAsset<ProceduralTexture>(reader, data + 2, size - 2);
            break;
        case 2:
            ReadAsset<SubstanceArchive>(reader, data + 2, size - 2);
            break;
        // The kit's two readers have no reader byte: their data starts at the second byte, and the
        // number worked out from it above goes unused.
        case 3:
            ReadPackage(data + 1, size - 1);
            break;
        default:
            ReadLinkedData(data + 1, size - 1);
            break;
    }
    return 0;
}

namespace
{
// Writes the fields in stored order, so a change to the class's stored layout has to be matched
// here.
std::vector<uint8_t> StoredMaterial(bool bigEndian)
{
    ByteBuilder b(bigEndian);
    b.String("Seed").Reference(0, 0).String("").U32(5).I32(-1).U32(0).U32(0).U32(0).U32(0);
    b.I32(8).I32(8).U8(1).Align();
    b.U32(1).Reference(0, 0);
    b.U32(0x1005).I32(3).Reference(0, 0);
    b.U32(1).String("$outputsize").String("").String("").I32(1);
    b.F32(8).F32(8).F32(0).F32(0).Reference(0, 0);
    b.I32(8).U32(0).U32(1).U32(0).F32(0).F32(12).F32(1).U32(0x18);
    b.U32(1).U32(5).U32(0);
    b.String("").I32(42);
    // These 16 bytes are a fixed run with no length ahead of them, unlike the texture's data
    // below, which follows its count.
    for (int i = 0; i < 16; ++i)
        b.U8(uint8_t(i));
    return b.Get();
}

std::vector<uint8_t> StoredTexture(bool bigEndian)
{
    ByteBuilder b(bigEndian);
    b.String("Seed").Reference(0, 0).I64(int64_t(0x500000005ull)).I32(1).I32(2).I64(0);
    b.U8(1).Align().U8(0).Align().I32(0).I32(1);
    b.I32(1).I32(1).F32(0).I32(0);
    // The count must equal the number of bytes the loop writes. 16 is also what a 2 by 2 picture
    // takes at 4 bytes a pixel in RGBA32, the format stored after it.
    b.U32(16);
    for (int i = 0; i < 16; ++i)
        b.U8(uint8_t(i * 16));
    b.I32(2).I32(2).I32(1).I32(kTexFormatRGBA32).I32(0).I32(0);
    return b.Get();
}

// Byte order shows in the count, 04 00 00 00 or 00 00 00 04, while the four single bytes after it
// stay the same.
std::vector<uint8_t> StoredArchive(bool bigEndian)
{
    ByteBuilder b(bigEndian);
    b.String("Seed").U32(4).U8(1).U8(2).U8(3).U8(4);
    return b.Get();
}

SubstancePackage SeedPackage()
{
    SubstancePrototype prototype;
    prototype.name = "Seed";
    SubstancePackageInput size;
    size.identifier = 1;
    size.type = kSubstanceInputInteger2;
    size.name = "$outputsize";
    size.defaults[0] = size.defaults[1] = 2;
    SubstancePackageInput tint;
    tint.identifier = 2;
    tint.type = kSubstanceInputFloat4;
    tint.name = "tint";
    prototype.inputs = {size, tint};
    SubstancePackageOutput checker;
    checker.uid = 10;
    checker.generator = kSubstanceGeneratorChecker;
    // Names the input by identifier, not by position: 2 is the tint, which stands at index 1.
    checker.colorAInput = 2;
    SubstancePackageOutput noise;
    noise.uid = 11;
    noise.generator = kSubstanceGeneratorNoise;
    prototype.outputs = {checker, noise};
    SubstancePackage package;
    package.prototypes = {prototype};
    return package;
}

// Links output 10 alone, so the uid must stay the one SeedPackage gives its checker. The uids
// handed back are not needed for the seed.
std::vector<uint8_t> SeedLinkedData()
{
    const std::vector<uint8_t> package = WriteSubstancePackage(SeedPackage());
    std::vector<uint8_t> linked;
    std::vector<uint32_t> uids;
    SubstanceLinkOutputs(package.data(), package.size(), {{10, kSubstanceFormatPVRTC4, 0}}, linked,
                         uids);
    return linked;
}
}  // namespace

FuzzSeeds MakeFuzzSeeds()
{
    // The leading bytes must follow the switch and the reader numbers above: {1, 1} is a texture
    // read byte-swapped. The type-tree seeds hold native-order bytes, and the package and linked
    // data have one leading byte because they pick no reader.
    return {
        {"material-native", FuzzJoin({0, 0}, StoredMaterial(false))},
        {"material-swapped", FuzzJoin({0, 1}, StoredMaterial(true))},
        {"material-type-tree", FuzzJoin({0, 2}, StoredMaterial(false))},
        {"texture-native", FuzzJoin({1, 0}, StoredTexture(false))},
        {"texture-swapped", FuzzJoin({1, 1}, StoredTexture(true))},
        {"texture-type-tree", FuzzJoin({1, 2}, StoredTexture(false))},
        {"archive-native", FuzzJoin({2, 0}, StoredArchive(false))},
        {"archive-swapped", FuzzJoin({2, 1}, StoredArchive(true))},
        {"package", FuzzJoin({3}, WriteSubstancePackage(SeedPackage()))},
        {"linked-data", FuzzJoin({4}, SeedLinkedData())},
    };
}
