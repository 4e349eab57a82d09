// The stored forms of a shader and of the shader name map over untrusted
// bytes. The first byte picks the class (bit 2: the name map) and the reader
// (the rest modulo 3: native, byte-swapped, matched against the class's type
// tree); the rest is the stored form. Whatever the bytes, the reads end, and
// the name map's index lists every shader that was read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

void Setup()
{
    static bool done = []
    {
        SetConsolePrintCallback(&Quiet);
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        // Kept for the whole run, as the classes are.
        SetGfxDevice(new NullGfxDevice());
        return true;
    }();
    (void)done;
}

template <class T>
T* New()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = (data[0] & 3) % 3;
    if ((data[0] & 4) != 0)
    {
        ScriptMapper* mapper = New<ScriptMapper>();
        FuzzReadObject(reader, data + 1, size - 1, *mapper, &New<ScriptMapper>);
        // The name index is rebuilt from what was read.
        if (mapper->GetShaders().nameIndex.size() != mapper->GetShaders().m_ObjectToName.size())
            __builtin_trap();
        DestroySingleObject(mapper);
    }
    else
    {
        Shader* shader = New<Shader>();
        FuzzReadObject(reader, data + 1, size - 1, *shader, &New<Shader>);
        DestroySingleObject(shader);
    }
    return 0;
}

// A shader with its text and a dependency, and a name map of two shaders.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    Shader* base = New<Shader>();
    Shader* user = New<Shader>();
    user->AssignScript("Shader \"Test/User\" { SubShader { Pass { } } Fallback \"Test/Base\" }");
    user->SetDependencies({PPtr<Shader>(base)});
    std::vector<uint8_t> shader = WriteObjectToBytes(*user);
    ScriptMapper* mapper = New<ScriptMapper>();
    mapper->AddShader(base, "Test/Base");
    mapper->AddShader(user, "Test/User");
    mapper->SetPreloadShaders(true);
    std::vector<uint8_t> map = WriteObjectToBytes(*mapper);
    for (Object* object : std::initializer_list<Object*>{mapper, user, base})
        DestroySingleObject(object);
    return {
        {"shader-native", FuzzJoin({0}, shader)},    {"shader-swapped", FuzzJoin({1}, shader)},
        {"shader-type-tree", FuzzJoin({2}, shader)}, {"map-native", FuzzJoin({4}, map)},
        {"map-swapped", FuzzJoin({5}, map)},         {"map-type-tree", FuzzJoin({6}, map)},
    };
}
