// GI data files read from the memory file system, as a scene's GI data is
// loaded. The first input byte picks the kind (normal texture, chart map,
// visibility data or a kit record) and where a second pass of stream reads
// begins; the rest is the file. A reader that succeeds holds no more values
// than the file carried; one that fails leaves its result null. Then the
// stream reads the file in pieces from that position and must deliver exactly
// the file's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/TavixGeoStream.h"

namespace
{
// Damaged files report on the console; the reports are expected here.
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

const char kFolder[] = "mem:/GI/level1";
const Hash128 kHash(0x0a, 1);
const char* const kKinds[] = {"rnt", "ecm", "vis", "rsc.neo"};

// Values the sizes of a file can hold: the bytes after them over 4.
uint64_t ValuesHeld(size_t fileSize)
{
    return fileSize >= 8 ? (fileSize - 8) / 4 : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = []
    {
        SetConsolePrintCallback(&Quiet);
        GetFileSystem()->MountMemoryFileSystem();
        for (const char* folder : {"mem:/GI", kFolder, "mem:/GI/level1/0a"})
            CreateDirectory(folder);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return 0;
    const int kind = data[0] & 3;
    const size_t fileSize = size - 1;
    const EngineString name = MakeGIFileName(kHash, kKinds[kind]);
    const EngineString path = AppendPathName(kFolder, name);
    if (!WriteBytesToFile(data + 1, fileSize, path.c_str()))
        __builtin_trap();

    const EngineString folder(kFolder);
    if (kind == 0)
    {
        RadiosityNormalTexture* texture = nullptr;
        if (ReadGINormalTextureFile(texture, folder, kHash))
        {
            const int64_t count = int64_t(texture->width) * texture->height;
            if (count > 0 && uint64_t(count) > ValuesHeld(fileSize))
                __builtin_trap();
            RadiosityNormalTexture::Destroy(texture);
        }
        else if (texture != nullptr)
            __builtin_trap();
    }
    else if (kind == 1)
    {
        GIChartMap* map = nullptr;
        if (ReadGIChartMapFile(map, folder, kHash))
        {
            const int64_t count = int64_t(map->width) * map->height;
            if ((count > 0 && uint64_t(count) > ValuesHeld(fileSize)) ||
                (count > 0) != (map->values != nullptr))
                __builtin_trap();
            TAVIX_DELETE(map, kMemGI);
        }
        else if (map != nullptr)
            __builtin_trap();
    }
    else
    {
        GIKitData* record = nullptr;
        const bool read = kind == 2 ? ReadGIVisibilityFile(record, folder, kHash)
                                    : ReadGISystemCoreFile(record, folder, kHash);
        if (read != (record != nullptr) || (read && record->bytes.size() > fileSize))
            __builtin_trap();
        TAVIX_DELETE(record, kMemGI);
    }

    // Pieces of 1 to 8191 bytes from the chosen position to the end.
    FileAccessor file;
    if (!file.Open(path.c_str(), kReadPermission))
        __builtin_trap();
    TavixGeoStream stream(file);
    size_t position = std::min(fileSize, size_t(data[0] >> 2) * 997);
    stream.Seek(int64_t(position));
    std::vector<uint8_t> piece(8191);
    for (size_t step = 1; position < fileSize; step = step * 5 % 8191 + 1)
    {
        const size_t want = std::min(step, fileSize - position);
        if (stream.Read(piece.data(), 1, want) != want ||
            std::memcmp(piece.data(), data + 1 + position, want) != 0)
            __builtin_trap();
        position += want;
        if (stream.Tell() != int64_t(position))
            __builtin_trap();
    }
    if (!stream.IsAtEnd() || stream.Read(piece.data(), 1, 1) != 0 || stream.IsOk())
        __builtin_trap();
    file.Close();
    DeleteFileOrDirectory(path.c_str());
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    auto sized = [](uint8_t kind, int32_t width, int32_t height, int values)
    {
        std::vector<uint8_t> bytes{kind};
        auto put = [&bytes](int32_t v)
        {
            const auto* p = reinterpret_cast<const uint8_t*>(&v);
            bytes.insert(bytes.end(), p, p + 4);
        };
        put(width);
        put(height);
        for (int i = 0; i < values; ++i)
            put(int32_t(uint32_t(i) * 0x01010101u));  // wraps past 127, as stored
        return bytes;
    };
    std::vector<uint8_t> kit(1 + 5000, 0x5a);
    kit[0] = 3 | (2 << 2);  // a kit record, pieces from byte 1994
    std::vector<uint8_t> visibility = sized(2, 20, 0, 0);
    visibility.resize(1 + 4 + 20, 7);
    return {
        {"normal-texture", sized(0, 2, 2, 4)},
        {"normal-texture-short", sized(0, 3, 3, 4)},
        {"normal-texture-2-pow-31", sized(0, 65536, 32768, 4)},
        {"chart-map", sized(1, 4, 1, 4)},
        {"chart-map-width-0", sized(1, 0, 9, 0)},
        {"chart-map-negative", sized(1, -2, -2, 4)},
        {"chart-map-pages", sized(1 | (5 << 2), 40, 40, 1600)},
        {"visibility", visibility},
        {"kit-record-pages", kit},
        {"kit-record-short", std::vector<uint8_t>(10, 3)},
    };
}
