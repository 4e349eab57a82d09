/*
 * Drives the progress record store through its singleton and checks both the fields it reports and
 * the bytes it leaves on disk. The fixture points the host's documents folder at a temporary
 * folder and clears the store's statics, which would otherwise carry over from test to test. A
 * test can therefore put chosen bytes in the file first and then watch what a new store makes of
 * them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Game/Board/Controller/BinaryRecordStore.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
class BinaryRecordStoreTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        HostSetFolder(kHostDocumentsFolder, m_Folder.Path().c_str());
        BinaryRecordStore::FilePath = nullptr;
        SingletonBehaviour<BinaryRecordStore>::s_Instance = nullptr;
        SingletonBehaviour<BinaryRecordStore>::s_Quitting = false;
    }
    void TearDown() override
    {
        // The scene comes down while the documents folder still points at m_Folder, so a write
        // during teardown stays in the temporary folder.
        BoardScene::TearDown();
        HostSetFolder(kHostDocumentsFolder, nullptr);
        BinaryRecordStore::FilePath = nullptr;
    }

    std::string FilePath() const { return m_Folder.Path() + kRecordStoreFileName; }
    std::string FileBytes() const
    {
        std::ifstream file(FilePath(), std::ios::binary);
        // A missing file reads as an empty string, just as an empty one does.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    void WriteFile(const std::string& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a store reads them.
        std::ofstream(FilePath(), std::ios::binary) << bytes;
    }
    static std::tuple<int32_t, int32_t, int32_t> Fields(BinaryRecordStore* store)
    {
        ProgressRecord* record = store->GetRecord();
        return {record->HighestIndex, record->CurrentIndex, record->NextIndex};
    }

    TestTempDirectory m_Folder;
};

TEST_F(BinaryRecordStoreTest, SettersKeepTheHighestAndWriteTheFile)
{
    BinaryRecordStore* store = BinaryRecordStore::get_Instance();
    EXPECT_EQ(Fields(store), std::make_tuple(0, 0, 0));
    store->SetCurrent(4);
    EXPECT_EQ(Fields(store), std::make_tuple(4, 4, 5));
    EXPECT_EQ(store->GetNextIndexPlusOne(), 6);
    // Going back to 2 moves only the current index: the highest stays 4 and the next stays 5.
    store->SetCurrent(2);
    EXPECT_EQ(Fields(store), std::make_tuple(4, 2, 5));
    // Unlike SetCurrent, this leaves the highest at 4 even though 7 is above it.
    store->SetCurrentOnly(7);
    EXPECT_EQ(Fields(store), std::make_tuple(4, 7, 5));
    // Negative indices are ignored by both setters.
    store->SetCurrent(-1);
    store->SetCurrentOnly(-3);
    EXPECT_EQ(Fields(store), std::make_tuple(4, 7, 5));

    // A new store reads what the last one wrote.
    store->Load();
    EXPECT_EQ(Fields(store), std::make_tuple(4, 7, 5));
    EXPECT_EQ(store->ReadRecord()->NextIndex, 5);
}

TEST_F(BinaryRecordStoreTest, ADamagedFileIsLoggedDeletedAndReadAsZeros)
{
    struct Row
    {
        std::string bytes;
        const char* exception;
    };
    // The last row passes its length, 4 + 4 + 1 + 5 = 14, because its zero bytes would otherwise
    // end the string early.
    const Row rows[] = {
        {"garbage", "FormatException: The progress record file is damaged: no record header"},
        {"TXRS", "EndOfStreamException: Unable to read beyond the end of the stream."},
        {std::string("TXRS\x01\0\0\0\x05Other", 14),
         "FormatException: The progress record file is damaged: another type of record"},
    };
    for (const Row& row : rows)
    {
        WriteFile(row.bytes);
        TestLog::ExpectError(row.exception);
        BinaryRecordStore* store = BinaryRecordStore::get_Instance();
        EXPECT_EQ(Fields(store), std::make_tuple(0, 0, 0));
        EXPECT_FALSE(std::ifstream(FilePath()).good());  // deleted
        // Each row needs a store that loads afresh, so the old one and its statics go.
        TavixEngine::Object::DestroyImmediate(store->get_gameObject());
        SingletonBehaviour<BinaryRecordStore>::s_Instance = nullptr;
        SingletonBehaviour<BinaryRecordStore>::s_Quitting = false;
    }
}

TEST_F(BinaryRecordStoreTest, AShorterRecordReplacesALongerFileWhole)
{
    BinaryRecordStore* store = BinaryRecordStore::get_Instance();
    store->SetCurrent(3);
    const std::string record = FileBytes();
    WriteFile(record + std::string(64, 'x'));  // an older, longer file
    // Setting the same index again must still write; a write that did not truncate would leave the
    // tail of x's.
    store->SetCurrent(3);
    EXPECT_EQ(FileBytes(), record);
    store->Load();
    EXPECT_EQ(Fields(store), std::make_tuple(3, 3, 4));
}
}  // namespace
}  // namespace BoardTests
