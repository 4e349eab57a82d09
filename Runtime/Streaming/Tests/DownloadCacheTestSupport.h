#pragma once
// Shared by the download cache and web stream tests: a library folder per test
// with the cache opened on it, a local file system double that fails chosen
// operations, and entry folders written directly.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Files/LocalFileSystem.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Streaming/DownloadCache.h"

// The local file system below a root, failing what a test asks it to.
class FailingFileSystem : public LocalFileSystemiPhone
{
public:
    explicit FailingFileSystem(std::string root) : m_Root(std::move(root)) {}

    bool IsOwner(const char* path) const override
    {
        return std::string_view(path).starts_with(m_Root);
    }
    bool IsAbsolute(const char* path) const override { return IsOwner(path); }

    bool Delete(const FileSystemEntry& entry, bool recursive) override
    {
        if (!failDelete.empty() && failDelete == entry.GetPath())
            return false;
        return LocalFileSystemiPhone::Delete(entry, recursive);
    }
    bool Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
               uint64_t* written) override
    {
        if (FailsWrite(entry))
            return false;
        return LocalFileSystemiPhone::Write(entry, position, size, data, written);
    }
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* written) override
    {
        if (FailsWrite(entry))
            return false;
        return LocalFileSystemiPhone::Write(entry, size, data, written);
    }
    // A move falls back to copying: both fail.
    bool Move(const FileSystemEntry& from, const FileSystemEntry& to) override
    {
        return !failMove && LocalFileSystemiPhone::Move(from, to);
    }
    bool Copy(const FileSystemEntry& from, const FileSystemEntry& to) override
    {
        return !failMove && LocalFileSystemiPhone::Copy(from, to);
    }

    // The path whose deletion fails; files named failWriteName can't be written.
    std::string failDelete;
    std::string failWriteName;
    bool failMove = false;

private:
    bool FailsWrite(const FileSystemEntry& entry) const
    {
        return !failWriteName.empty() && failWriteName == FindLastPathComponent(entry.GetPath());
    }

    std::string m_Root;
};

// The library folder is the test's folder; the cache is opened on it.
class DownloadCacheTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        HostSetFolder(kHostLibraryFolder, m_Dir.Path().c_str());
        DownloadCacheRegistry::Get().Open();
        Cache().WaitForIndex();
    }

    void TearDown() override
    {
        if (m_Double != nullptr)
        {
            GetFileSystem()->Unmount(m_Double);
            delete m_Double;
            m_Double = nullptr;
        }
        DownloadCacheRegistry::Get().Close();
        HostSetFolder(kHostLibraryFolder, nullptr);
        FileSystemTest::TearDown();
    }

    static DownloadCache& Cache() { return *DownloadCacheRegistry::Get().GetCurrentCache(); }

    // Reopens the cache and waits for its index.
    static void Reopen()
    {
        DownloadCacheRegistry::Get().Open();
        Cache().WaitForIndex();
    }

    std::string Root() const { return m_Dir / "TavixCache"; }
    std::string Shared(const std::string& name = "") const
    {
        return name.empty() ? Root() + "/Shared" : Root() + "/Shared/" + name;
    }

    // An entry folder with its "__info" stored daysAgo days ago and its files.
    std::string MakeEntry(const std::string& name, double daysAgo,
                          const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::string folder = Shared(name);
        CreateDirectoryRecursive(folder.c_str());
        std::string info =
            "-1\n" + std::to_string(int64_t(DownloadCache::Now()) - int64_t(daysAgo * 86400)) +
            "\n" + std::to_string(files.size()) + "\n";
        for (const auto& [file, bytes] : files)
        {
            info += file + "\n";
            std::string path = folder + "/" + file;
            CreateDirectoryRecursive(DeleteLastPathNameComponent(path).c_str());
            WriteFileBytes(path, bytes);
        }
        WriteFileBytes(folder + "/__info", info);
        return folder;
    }

    // Folders directly inside path.
    static std::vector<std::string> Items(const std::string& path)
    {
        PathSet items;
        GetFolderContentsAtPath(path.c_str(), items);
        return std::vector<std::string>(items.begin(), items.end());
    }

    // No entry folder is left in the cache folder.
    void ExpectNoEntryFolders() const
    {
        for (const std::string& item : Items(Shared()))
            EXPECT_FALSE(IsDirectoryCreated(item.c_str())) << item;
    }

    // Routes the test folder through a double that fails on request.
    FailingFileSystem& MountDouble()
    {
        m_Double = new FailingFileSystem(m_Dir.Path());
        GetFileSystem()->Mount(m_Double);
        return *m_Double;
    }

private:
    FailingFileSystem* m_Double = nullptr;
};
