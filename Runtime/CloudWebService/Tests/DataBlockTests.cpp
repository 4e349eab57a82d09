/*
 * Stores blocks of events in a temporary folder and reads them back, comparing both the bytes on
 * disk and the records that come out. The block tests fill a block directly, save it and load it
 * by its name into a second record, so writing and reading are checked apart. The producer tests
 * set the time by hand and hold the scheduled jobs in a RecordingScheduler until RunAll, which
 * lets them look at the block between the decision to store it and the storing itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Foundation/Utilities/SpookyHash.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/CloudWebService/DataBlock.h"
#include "Runtime/CloudWebService/DataProducer.h"
#include "Runtime/CloudWebService/Tests/CloudTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"

using namespace TavixEngine::CloudWebService;
using CloudTests::ReadFile;
using CloudTests::WriteFile;

namespace
{
// A whole number of seconds that fits in 32 bits, so the casts in the name test lose nothing.
constexpr double kFixedWallClock = 1700000000.0;

class DataBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creation time and id are expected to come from this clock, so it has to be set before a
        // test first names or saves the block.
        HostSetWallClock(kFixedWallClock);
        block.folder = folder.Path();
    }
    // The setting outlives the fixture, so the fixed time is withdrawn here and does not reach
    // later tests.
    void TearDown() override { HostSetWallClock(std::numeric_limits<double>::quiet_NaN()); }

    // Fills the event list directly, so the flag that a successful Save clears is set by hand.
    void Add(const std::string& text, uint32_t tag = 0)
    {
        block.events.Append(DataEvent::Create(text, tag));
        block.dirty = true;
    }
    // The stored block into a fresh record, through a buffer of bufferSize.
    bool LoadInto(DataBlock& loaded, size_t bufferSize = 64)
    {
        // The record finds its files by folder and name together. The name is the one of block,
        // which must therefore have been saved or given a name before.
        loaded.folder = folder.Path();
        std::vector<char> buffer(bufferSize);
        return loaded.Load(block.name, buffer.data(), buffer.size());
    }
    std::string StoredFile(const char* file)
    {
        return ReadFile(folder / (block.name + "/" + file));
    }

    // Declared before block, so the directory is destroyed after the block that points into it.
    TestTempDirectory folder;
    DataBlock block;
};

// A zero tag is written out in two cases. Without its "(0)" the text "(5)y" would come back as "y"
// with tag 5, and the empty text would leave an empty line, which a load skips.
TEST_F(DataBlockTest, TagsAreStoredAsAPrefixOnlyWhenNotZeroAndReadBack)
{
    Add("{\"a\":1}", 0);
    Add("{\"a\":1}", 3);
    Add("\"x\"", 1);
    Add("(5)y", 0);  // reads as itself, not as tag 5
    Add("", 0);      // still an event when read back
    block.header = "{\"h\":2}";
    ASSERT_TRUE(block.Save());
    EXPECT_FALSE(block.dirty);
    EXPECT_EQ(StoredFile("e"), "{\"a\":1}\n(3){\"a\":1}\n(1)\"x\"\n(0)(5)y\n(0)\n");
    EXPECT_EQ(StoredFile("s"), "{\"h\":2}");

    DataBlock loaded;
    ASSERT_TRUE(LoadInto(loaded));
    ASSERT_EQ(loaded.events.Size(), 5u);
    EXPECT_EQ(loaded.events[4].GetText(), "");
    EXPECT_EQ(loaded.events[3].GetText(), "(5)y");
    EXPECT_EQ(loaded.events[3].GetTag(), 0u);
    EXPECT_EQ(loaded.events[0].GetTag(), 0u);
    EXPECT_EQ(loaded.events[1].GetTag(), 3u);
    EXPECT_EQ(loaded.events[1].GetText(), "{\"a\":1}");
    EXPECT_EQ(loaded.events[2].GetTag(), 1u);
    EXPECT_EQ(loaded.events.FlaggedCount(), 2u);  // tags 3 and 1
    EXPECT_EQ(loaded.header, "{\"h\":2}");
}

// Only digits in closed parentheses that fit in 32 bits count as a tag; otherwise the whole line
// is text. 4294967295 is the largest value that fits, so the next number stays part of the text.
TEST_F(DataBlockTest, StoredLinesReadAsTheirTagAndText)
{
    struct Case
    {
        const char* line;
        const char* text;
        uint32_t tag;
    };
    const Case cases[] = {
        {"(12)x", "x", 12},
        {"(abc)x", "(abc)x", 0},  // no number before the parenthesis closes
        {"(7)", "", 7},
        {"()y", "()y", 0},
        {"(4294967295)z", "z", 4294967295u},
        {"(4294967296)z", "(4294967296)z", 0},  // beyond 32 bits
        {"(5", "(5", 0},
        {"plain", "plain", 0},
    };
    std::string lines;
    for (const Case& c : cases)
        lines += std::string(c.line) + "\n";
    // Gives the block its name without saving it, so that the test can write the files of that
    // folder itself.
    block.AssignName();
    std::filesystem::create_directory(folder / block.name);
    // The empty line is skipped, the text after the last line break unused.
    WriteFile(folder / (block.name + "/e"), lines + "\n" + "unfinished");
    // A load fails without this file, even though the header is empty.
    WriteFile(folder / (block.name + "/s"), "");

    // Buffers shorter than a line carry it over to the next piece.
    for (size_t bufferSize : {size_t(1), size_t(3), size_t(64)})
    {
        // With its line break "(12)x" takes six bytes, so a buffer of 3 or 1 cannot hold it whole,
        // while 64 holds several lines at once. The result must not depend on that.
        SCOPED_TRACE(bufferSize);
        DataBlock loaded;
        ASSERT_TRUE(LoadInto(loaded, bufferSize));
        // Eight cases give eight events: neither the empty line nor the unfinished tail adds one.
        ASSERT_EQ(loaded.events.Size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            EXPECT_EQ(loaded.events[i].GetText(), cases[i].text) << cases[i].line;
            EXPECT_EQ(loaded.events[i].GetTag(), cases[i].tag) << cases[i].line;
        }
    }
}

TEST_F(DataBlockTest, BodiesHoldTheHeaderOnlyWhenThereIsOneAndSkipEmptyEvents)
{
    Add("1");
    Add("", 7);
    Add("{\"b\":[2]}", 1);
    Add("3");
    std::string body;
    // Starts at a wrong value to show that BuildBody sets the count and does not add to it.
    uint64_t flagged = 9;
    // The result counts the events taken, not those written. A limit of 3 takes "1", the empty one
    // and the object; the empty one uses up a place but leaves neither text nor a stray comma in
    // the body.
    EXPECT_EQ(block.BuildBody(3, "header", "events", body, &flagged), 3u);
    EXPECT_EQ(body, "{\"events\":[1,{\"b\":[2]}]}");
    EXPECT_EQ(flagged, 2u);  // tags 7 and 1, the skipped event counted too

    block.header = "{\"app\":\"t\"}";
    // A limit beyond the end takes what there is, here 4, and the flagged count may be left out.
    EXPECT_EQ(block.BuildBody(10, "h", "e", body), 4u);
    EXPECT_EQ(body, "{\"h\":{\"app\":\"t\"},\"e\":[1,{\"b\":[2]},3]}");
}

TEST_F(DataBlockTest, ABlockWithAnEmptyHeaderSurvivesASaveAndALoad)
{
    Add("1");
    ASSERT_TRUE(block.Save());
    EXPECT_EQ(StoredFile("s"), "");
    DataBlock loaded;
    ASSERT_TRUE(LoadInto(loaded));
    EXPECT_EQ(loaded.header, "");
    EXPECT_EQ(loaded.events.Size(), 1u);
}

TEST_F(DataBlockTest, LoadsFailWithoutEventsOrWithoutAHeaderFile)
{
    Add("1");
    ASSERT_TRUE(block.Save());
    DataBlock loaded;
    // The events are still good here, so the missing header file alone makes the load fail. The
    // next step restores it, empty, and breaks the events instead.
    std::filesystem::remove(folder / (block.name + "/s"));
    EXPECT_FALSE(LoadInto(loaded));
    WriteFile(folder / (block.name + "/s"), "");
    WriteFile(folder / (block.name + "/e"), "");
    EXPECT_FALSE(LoadInto(loaded));
    std::filesystem::remove(folder / (block.name + "/e"));
    EXPECT_FALSE(LoadInto(loaded));
}

TEST_F(DataBlockTest, TheNameIsFixedAtTheFirstSaveFromTheIdAndTheHeaderHash)
{
    block.header = "{\"session\":42}";
    Add("1");
    ASSERT_TRUE(block.Save());
    // Hash128 reads its two seeds from these variables and overwrites them with the hash, so they
    // must hold the same seeds that the block uses.
    uint64_t first = 0x12345678, second = 0x12345678;
    SpookyHash::Hash128(block.header.data(), block.header.size(), &first, &second);
    char expected[40];
    // The name is the id, a dot and the low 32 bits of the first hash half, padded to eight hex
    // digits.
    std::snprintf(expected, sizeof(expected), "%llu.%08x",
                  static_cast<unsigned long long>(block.id), unsigned(uint32_t(first)));
    EXPECT_EQ(block.name, expected);
    EXPECT_EQ(block.creationTime, uint32_t(kFixedWallClock));
    // The sequence number tells apart blocks made in the same second: number 7 gives
    // 170000000000007. The product needs 64 bits.
    EXPECT_EQ(block.id, uint64_t(kFixedWallClock) * 100000 + block.sequence);

    std::string name = block.name;
    // The new header has another hash, but the name has to stay, or this save would go to a
    // different folder than the first.
    block.header = "{\"session\":43}";
    Add("2");
    ASSERT_TRUE(block.Save());
    EXPECT_EQ(block.name, name);
}

TEST_F(DataBlockTest, ASaveAfterRemovingEventsKeepsOnlyTheRest)
{
    for (const char* text : {"1", "2", "3", "4", "5"})
        Add(text);
    ASSERT_TRUE(block.Save());
    // Events leave from the front, so 4 and 5 remain. The second save must replace the five stored
    // lines, not add to them, and leave no "e.new" behind.
    block.RemoveFirst(3);
    EXPECT_TRUE(block.dirty);
    ASSERT_TRUE(block.Save());
    DataBlock loaded;
    ASSERT_TRUE(LoadInto(loaded));
    ASSERT_EQ(loaded.events.Size(), 2u);
    EXPECT_EQ(loaded.events[0].GetText(), "4");
    EXPECT_EQ(loaded.events[1].GetText(), "5");
    EXPECT_FALSE(std::filesystem::exists(folder / (block.name + "/e.new")));
}

TEST_F(DataBlockTest, ABlockWithoutEventsIsNotSavedAndAFileInItsPlaceFailsTheSave)
{
    EXPECT_FALSE(block.Save());
    DataBlock other;
    other.folder = folder.Path();
    other.AssignName();
    // An ordinary file now sits where the block's directory belongs. The failed save must leave
    // the block dirty, since its event is not stored.
    WriteFile(folder / other.name, "a file");
    other.events.Append(DataEvent::Create("1", 0));
    other.dirty = true;
    EXPECT_FALSE(other.Save());
    EXPECT_TRUE(other.dirty);
}

class DataProducerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 100.0;
        // The clock function captures nothing, which is why s_Now is static; SetUp resets it
        // because it keeps its value between tests.
        producer.SetClock([] { return s_Now; });
        producer.Setup(folder.Path(), &scheduler, nullptr, 5, "");
        producer.state = 1;
    }
    // Moves the clock before the check, so the check sees the time of this frame.
    void Frame(double at)
    {
        s_Now = at;
        producer.FlushCheck();
    }

    static inline double s_Now = 0.0;
    TestTempDirectory folder;
    CloudTests::RecordingScheduler scheduler;
    DataProducer producer;
};

TEST_F(DataProducerTest, EventsCloserThanTheFlushDelayKeepTheBlockOpen)
{
    for (double t = 100.0; t <= 120.0; t += 4.0)
    {
        // Added while the clock still shows the frame before, 119.9 for the last event. The delay
        // runs from the next check: counted from the add, it would already be over at 124.99.
        ASSERT_TRUE(producer.AddEvent("1", 0));
        Frame(t);
        Frame(t + 3.9);
    }
    EXPECT_TRUE(scheduler.jobs.empty());
    Frame(120.0 + 4.99);
    EXPECT_TRUE(scheduler.jobs.empty());
    Frame(120.0 + 5.0);
    ASSERT_EQ(scheduler.jobs.size(), 1u);
    EXPECT_EQ(scheduler.jobs[0].queue, kFileSystemJobQueue);
    // The job gets the address of the block itself, so that block has to stay in place until the
    // job has run.
    EXPECT_EQ(scheduler.jobs[0].data, &producer.GetBlock(producer.GetCurrentIndex()));
    EXPECT_FALSE(producer.IsPending());

    // The block stays the current one until its job has run; only then is there none.
    scheduler.RunAll();
    EXPECT_EQ(producer.GetCurrentIndex(), kNoCurrentDataBlock);
    std::vector<std::string> stored;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        stored.push_back(ReadFile(entry.path() / "e"));
    // Comparing with a list of one also proves that the six events went into a single block.
    EXPECT_EQ(stored, std::vector<std::string>{"1\n1\n1\n1\n1\n1\n"});
}

TEST_F(DataProducerTest, TextsThatWouldSplitIntoSeveralLinesAreRefused)
{
    // The length 4 is given because a string built from the literal alone would end at the zero
    // byte.
    for (const std::string& text : {std::string("{\"a\":\n1}"), std::string("ab\0c", 4)})
    {
        TestLog::ExpectError("A cloud event's text may hold neither a line break nor a zero byte: "
                             "the event is not added");
        EXPECT_FALSE(producer.AddEvent(text, 0));
    }
    // A refused text must not even open a block, or an empty one would be left waiting for events.
    EXPECT_EQ(producer.GetCurrentIndex(), kNoCurrentDataBlock);
    EXPECT_FALSE(producer.IsPending());
}
}  // namespace
