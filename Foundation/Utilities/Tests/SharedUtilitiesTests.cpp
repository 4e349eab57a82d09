/*
 * Checks the text forms of GUIDs, the storage of boolean preferences, the copy buffer, the
 * timestamp layout and the reference counting under ThreadSharedObject and WeakPtr. The copy
 * buffer and the preferences outlive a single test: the former must still be empty when its test
 * starts, the latter get a folder per test from PreferencesRoot. Counted reports its destruction
 * through an int that the test owns, so the counting tests can tell a live object from a freed one
 * without touching it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/CopyBuffer.h"
#include "Foundation/Utilities/FileTimeStamp.h"
#include "Foundation/Utilities/GUID.h"
#include "Foundation/Utilities/Preferences.h"
#include "Foundation/Utilities/WeakPtr.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostUserDefaults.h"

namespace
{
TEST(GUID, TextFormPutsEachWordsLowNibbleFirst)
{
    // The words stay in order while the eight nibbles of each are written from the lowest up:
    // 0x12345678 becomes 87654321 and 0x0000000f becomes f0000000.
    GUID guid;
    guid.data[0] = 0x12345678;
    guid.data[1] = 0x00000000;
    guid.data[2] = 0xabcdef01;
    guid.data[3] = 0x0000000f;
    EXPECT_EQ(GUIDToString(guid), "876543210000000010fedcbaf0000000");
    EXPECT_FALSE(GUID().IsValid());
}

TEST(GUID, UUIDBytesAreReadAsWordsInMemoryOrder)
{
    // The first four bytes make the little-endian word 0x03020100, written low nibble first as
    // 00102030. Each byte thus appears with its two digits exchanged, 0x0c as c0.
    const uint8_t bytes[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                               0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0xff};
    EXPECT_EQ(UUIDToHexString(bytes), "00102030405060708090a0b0c0d0e0ff");
}

TEST(GUID, GeneratedGuidsDiffer)
{
    GUID a = GenerateGUID();
    GUID b = GenerateGUID();
    EXPECT_TRUE(a.IsValid());
    EXPECT_FALSE(a == b);
    EXPECT_EQ(GUIDToString(a).size(), 32u);
}

// Must be created inside a running test, since current_test_info() is null outside one and its
// name picks the folder. The folder is removed at the start, not at the end, so leftovers of an
// earlier run cannot supply values.
struct PreferencesRoot
{
    PreferencesRoot()
    {
        const char* base = std::getenv("TAVIX_TEST_TMP");
        std::filesystem::path root =
            std::filesystem::path(base != nullptr ? base : "/tmp") / "Preferences" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        HostSetFolderRoot(root.c_str());
        HostDefaultsReload();
    }
    ~PreferencesRoot()
    {
        HostSetFolderRoot(nullptr);
        HostDefaultsReload();
    }
};

TEST(Preferences, BoolsAreExactlyYesOrNo)
{
    PreferencesRoot root;
    SetPreferenceBool("flag", true);
    EXPECT_EQ(GetPreferenceString("flag"), "yes");
    EXPECT_TRUE(GetPreferenceBool("flag", false));
    SetPreferenceBool("flag", false);
    EXPECT_EQ(GetPreferenceString("flag"), "no");
    EXPECT_FALSE(GetPreferenceBool("flag", true));

    // Anything but the exact lower-case words yields the default, so "YES" is tried with both
    // defaults and "yes " falls back because of its trailing blank.
    struct Case
    {
        const char* stored;
        bool defaultValue;
        bool result;
    } cases[] = {{"YES", false, false},
                 {"YES", true, true},
                 {"No", true, true},
                 {"yes ", false, false},
                 {"", true, true}};
    for (const Case& c : cases)
    {
        SetPreferenceString("other", c.stored);
        EXPECT_EQ(GetPreferenceBool("other", c.defaultValue), c.result) << c.stored;
    }
    EXPECT_FALSE(GetPreferenceBool("absent", false));
    EXPECT_TRUE(GetPreferenceBool("absent", true));
    EXPECT_EQ(GetPreferenceString("absent"), "");
}

TEST(CopyBuffer, StartsEmptyAndIsReplacedWhole)
{
    EXPECT_EQ(GetCopyBuffer(), "");
    SetCopyBuffer("first text");
    SetCopyBuffer("second");
    EXPECT_EQ(GetCopyBuffer(), "second");
    SetCopyBuffer("");
    EXPECT_EQ(GetCopyBuffer(), "");
}

TEST(FileTimeStamp, PosixSecondsGoToTheUpperWord)
{
    EXPECT_EQ(FileTimeStamp().ToUInt64(), 0u);
    FileTimeStamp stamp = FileTimeStamp::FromPosixTime(1700000000);
    EXPECT_EQ(stamp.upper, 1700000000u);
    EXPECT_EQ(stamp.lower, 0u);
    EXPECT_EQ(stamp.ToUInt64(), uint64_t(1700000000) << 32);
}

// Records its destruction; a second base puts ThreadSharedObject away from the
// start of the block, which must still be freed from its start.
struct Payload
{
    virtual ~Payload() = default;
    char bytes[24] = {};
};
struct Counted : Payload, ThreadSharedObject
{
    explicit Counted(int* destroyed) : m_Destroyed(destroyed) {}
    ~Counted() override { ++*m_Destroyed; }
    int* m_Destroyed;
};

TEST(ThreadSharedObject, LastReleaseDestroysAndFrees)
{
    int destroyed = 0;
    Counted* object = TAVIX_NEW(Counted, kMemDefault)(&destroyed);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->AddRef();
    object->Release(kMemDefault);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release(kMemDefault);
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSharedObject, CountsFromManyThreads)
{
    int destroyed = 0;
    Counted* object = TAVIX_NEW(Counted, kMemDefault)(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [object]
            {
                // The reference from creation is held throughout, so the count never falls below 1
                // here and no thread can trigger the destruction.
                for (int i = 0; i < 10000; ++i)
                {
                    object->AddRef();
                    object->Release(kMemDefault);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release(kMemDefault);
    EXPECT_EQ(destroyed, 1);
}

struct Target
{
    int value = 3;
};

TEST(WeakPtr, SeesNoneOnceTheTargetDied)
{
    Target* target = new Target;
    using Data = WeakPtr<Target>::SharedData;
    // The label is given twice: to the allocation and to the data itself, since the Release()
    // below takes none.
    Data* data = TAVIX_NEW(Data, kMemAudio)(target, kMemAudio);
    EXPECT_EQ(data->GetMemoryLabel(), kMemAudio);

    WeakPtr<Target> weak(data);
    WeakPtr<Target> copy = weak;
    EXPECT_EQ(copy.Get(), target);
    // One from creation, one for weak, one for copy.
    EXPECT_EQ(data->GetRefCount(), 3);

    // The target dies: it clears the address and drops its reference.
    data->ClearTarget();
    // The count drops from 3 to 2, so the shared data outlives the target and weak and copy still
    // have a cleared address to read.
    data->Release();
    delete target;
    EXPECT_EQ(weak.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(WeakPtr<Target>().Get(), nullptr);
}
}  // namespace
