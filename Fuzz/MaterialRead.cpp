// The stored form of a material over untrusted bytes. The first byte picks the
// reader (modulo 3: native, byte-swapped, matched against the class's type
// tree); the rest is the stored form. The material is then awoken on an error
// shader with declared properties, which builds its runtime sheet from the
// saved values. Whatever the bytes, the read ends, and what the material
// writes reads back into a material that writes the same bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
void Setup()
{
    static bool done = []
    {
        FuzzStartClasses();
        // Kept for the whole run, as the classes are.
        SetGfxDevice(new NullGfxDevice());
        // Held for the whole run; the pointer keeps it reachable once the
        // runtime's object map is gone.
        static Shader* error = FuzzNewObject<Shader>();
        error->SetScript(
            "Shader \"Hidden/Fuzz Error\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1)"
            " _Cutoff (\"Cut\", Float) = 0.5 _MainTex (\"Base\", 2D) = \"white\" {} }"
            " SubShader { Pass { } } }");
        Shader::SetErrorShader(error);
        return true;
    }();
    (void)done;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    Material* material = FuzzNewObject<Material>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *material, &FuzzNewObject<Material>);
    material->OnAfterLoad(kDefaultAwakeFromLoad);
    FuzzCheckRoundTrip(*material);
    DestroySingleObject(material);
    return 0;
}

namespace
{
// A named material with keywords, settings, two tags and one entry in each
// saved map.
std::vector<uint8_t> StoredMaterial(bool bigEndian)
{
    ByteBuilder b(bigEndian);
    b.String("Seed").Reference(0, 0).String("FUZZ_A FUZZ_B").U32(5).I32(3000);
    b.U32(2).String("Queue").String("Transparent").String("RenderType").String("Opaque");
    b.U32(1).String("_MainTex").Reference(0, 0).F32(2).F32(2).F32(0.5f).F32(0);
    b.U32(1).String("_Cutoff").F32(0.25f);
    b.U32(1).String("_Color").F32(1).F32(0.5f).F32(0.25f).F32(1);
    return b.Get();
}
}  // namespace

FuzzSeeds MakeFuzzSeeds()
{
    const std::vector<uint8_t> little = StoredMaterial(false);
    return {
        {"material-native", FuzzJoin({0}, little)},
        {"material-swapped", FuzzJoin({1}, StoredMaterial(true))},
        {"material-type-tree", FuzzJoin({2}, little)},
    };
}
