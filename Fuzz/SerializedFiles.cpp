// Whole serialized files from untrusted bytes: the input is the file. A file
// that opens must hold a table in ascending path ID order whose objects lie
// inside the file and whose script indices name entries of the script list;
// every object is then read (into an input manager, whatever its class) with
// the backend the file's layouts choose, in both threaded modes.
//
// Seeds (Fuzz/Corpus/SerializedFiles): files of every version from 2 to 15 in
// both byte orders, written by the reader's tests when
// TAVIX_WRITE_SERIALIZED_FILE_CORPUS names the folder.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferOptions.h"

namespace
{
const std::string& Setup()
{
    static const std::string path = []
    {
        RegisterAllClasses();
        InitializeAllClasses();
        CreateAsyncReadManager();
        return "/tmp/tavix-fuzz-serialized-file-" + std::to_string(getpid());
    }();
    return path;
}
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
