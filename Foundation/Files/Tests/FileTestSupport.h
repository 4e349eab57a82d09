#pragma once
// Shared by the file tests: a scratch folder per test, direct file helpers that
// bypass the engine, and a reset of the process-wide file system state.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/Files/FileSystem.h"
#include "Foundation/Files/MemoryFileSystem.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One seek and the position it must leave.
struct SeekCase
{
    int64_t offset;
    int origin;
    bool result;
    uint64_t position;
};

template <size_t N>
void ExpectSeeks(FileAccessorHandler& handler, FileSystemEntry& entry, const SeekCase (&cases)[N])
{
    for (const SeekCase& c : cases)
    {
        EXPECT_EQ(handler.Seek(entry, c.offset, FileOrigin(c.origin)), c.result)
            << c.offset << " from " << c.origin;
        EXPECT_EQ(handler.Position(entry), c.position) << c.offset << " from " << c.origin;
    }
}

// Empties the memory file system and leaves it unmounted.
inline void ClearMemoryFileSystem()
{
    FileSystem& fileSystem = *GetFileSystem();
    fileSystem.MountMemoryFileSystem();
    // Recursive: a file may lie under a folder that has no node of its own.
    FileEntryInfoArray all(kMemFile);
    fileSystem.Enumerate("mem:", all, true, 0);
    for (const FileEntryInfo& info : all)
    {
        fileSystem.MountMemoryFileSystem();
        FileSystemEntry(info.path).Delete(true);
    }
    fileSystem.Unmount(fileSystem.GetMemoryFileSystem());
}

// Every test starts and ends with no handler mounted, an empty memory file
// system and no current directory.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        ClearMemoryFileSystem();
        FileSystem::SetCurrentDirectory("");
    }

    std::string Path(const std::string& name) const { return m_Dir / name; }

    TestTempDirectory m_Dir;
};
