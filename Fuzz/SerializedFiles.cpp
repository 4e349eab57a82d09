// Whole serialized files from untrusted bytes: the input is the file. A file
// that opens must hold a table in ascending path ID order whose objects lie
// inside the file and whose script indices name entries of the script list;
// every object is then read (into an input manager, whatever its class) with
// the backend the file's layouts choose, in both threaded modes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Foundation/Files/AsyncReadManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Fuzz/CanvasStoredForms.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializedFileBuilder.h"
#include "Runtime/Testing/TestClassIDs.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasGroup.h"

namespace
{
// The reading thread ends with the runtime, before the process exits.
InitCleanupRegistration s_AsyncReads(nullptr, [](void*) { DestroyAsyncReadManager(); });

// The file the input is written to, removed at exit.
struct InputFile
{
    InputFile() : path("/tmp/tavix-fuzz-serialized-file-" + std::to_string(getpid())) {}
    ~InputFile() { std::remove(path.c_str()); }
    std::string path;
};

const std::string& Setup()
{
    static const InputFile file = []
    {
        RegisterAllClasses();
        InitializeAllClasses();
        CreateAsyncReadManager();
        return InputFile();
    }();
    return file.path;
}
// The fields of the tests' named asset, for its tree.
struct NamedAssetFields
{
    EngineString m_Name;
    static const char* GetTypeString() { return "TestNamedAsset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = Setup();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    SerializedFile* file = SerializedFile::Create();
    uint32_t options =
        size > 0 && (data[size - 1] & 1) != 0 ? uint32_t(kIsBuiltinResourcesFile) : 0u;
    if (file->InitializeRead(path.c_str(), ResourceImageGroup(), 7168, options) == 0)
    {
        const dynamic_array<ObjectInfo>& objects = file->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i)
        {
            const ObjectInfo& info = objects[i];
            if ((i > 0 && objects[i - 1].pathID >= info.pathID) ||
                uint64_t(info.byteStart) + info.byteSize > size ||
                info.scriptTypeIndex >= int(file->GetScriptTypes().size()))
                __builtin_trap();
            int classID;
            LocalSerializedObjectIdentifier script;
            MemLabelIdentifier label;
            if (!file->HasObject(info.pathID) ||
                !file->GetProduceData(info.pathID, classID, script, label))
                __builtin_trap();
            for (int threaded : {0, 1})
            {
                auto* manager = static_cast<InputManager*>(CreateObjectFromClassID(
                    InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
                const TypeTree* tree = nullptr;
                bool withTypeTree = false;
                file->ReadObject(info.pathID, threaded, true, &tree, &withTypeTree, *manager);
                DestroySingleObject(manager);
            }
        }
        dynamic_array<int64_t> ids(kMemTempAlloc);
        file->GetAllFileIDs(ids);
    }
    file->Release();
    return 0;
}

namespace
{
// A canvas and a canvas group with their classes' own trees.
BuiltFile CanvasAndGroup(int version, bool bigEndian, const TypeTree& canvasTree,
                         const TypeTree& groupTree)
{
    BuiltFile built;
    built.version = version;
    built.bigEndian = bigEndian;
    built.types.push_back({ClassID(Canvas), &canvasTree, {}, {5, 6, 7, 8}});
    built.types.push_back({ClassID(CanvasGroup), &groupTree, {}, {9, 10, 11, 12}});
    const std::vector<uint8_t> canvas = StoredCanvasForm(bigEndian, 1, -2, 1);
    const std::vector<uint8_t> group = StoredCanvasGroupForm(bigEndian, 0.75f, 0);
    built.data.insert(built.data.end(), canvas.begin(), canvas.end());
    built.data.resize((built.data.size() + 7) / 8 * 8, 0);
    const uint32_t groupStart = uint32_t(built.data.size());
    built.data.insert(built.data.end(), group.begin(), group.end());
    built.objects.push_back({1, 0, uint32_t(canvas.size()), ClassID(Canvas), ClassID(Canvas)});
    built.objects.push_back(
        {2, groupStart, uint32_t(group.size()), ClassID(CanvasGroup), ClassID(CanvasGroup)});
    return built;
}

template <class T>
void MakeClassTypeTree(TypeTree& tree)
{
    Object* object = CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    GenerateObjectTypeTree(*object, tree, 0);
    DestroySingleObject(object);
}
}  // namespace

// Two named assets and a reference to another file, in every version from 2 to
// 15 and both byte orders; a canvas and a canvas group in the first version
// with one table of types and in the current one.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    TypeTree tree;
    MakeSeedTypeTree<NamedAssetFields>(tree);

    FuzzSeeds seeds;
    for (int version = 2; version <= 15; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            BuiltFile built = TwoNamedAssets(version, bigEndian, kTestNamedAssetClassID, &tree);
            built.externals.push_back({"", {{0, 0, 14, 0}}, 0, "library/other"});
            seeds.push_back({"v" + std::to_string(version) + (bigEndian ? "-big" : "-little"),
                             BuildSerializedFile(built)});
        }
    }
    TypeTree canvasTree, groupTree;
    MakeClassTypeTree<Canvas>(canvasTree);
    MakeClassTypeTree<CanvasGroup>(groupTree);
    for (int version : {13, 15})
        for (bool bigEndian : {false, true})
            seeds.push_back(
                {"canvas-v" + std::to_string(version) + (bigEndian ? "-big" : "-little"),
                 BuildSerializedFile(CanvasAndGroup(version, bigEndian, canvasTree, groupTree))});
    return seeds;
}
