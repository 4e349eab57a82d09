/*
 * Checks how archive bytes, LZMA-compressed or stored, become files in the memory file system. A
 * test builds an archive body, passes it to a stream in one or more pieces in body order, and
 * compares the entries, the written files, the byte counts and the error text. Where a CRC error
 * is tested, it is read after Finish, which follows the last piece. Broken archives are covered
 * too, as is failing storage, through a file system that refuses chosen operations. An output
 * folder goes away with its stream, so streams alive at the same time compete for folder names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/Tests/FileTestSupport.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/Tests/ArchiveTestSupport.h"
#include "Runtime/Streaming/Tests/WebArchiveWriter.h"
#include "Runtime/Streaming/WebArchive.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The compressed stream takes its unpacked size from the LZMA header. The stored stream has no
// such header and must be told the size of the body.
std::unique_ptr<FileStream> MakeStream(bool compressed, const WebArchive& archive, uint32_t crc)
{
    if (compressed)
        return std::make_unique<CompressedFileStreamMemory>(crc);
    return std::make_unique<UncompressedFileStream>(archive.body.size(), crc);
}

void Feed(FileStream& stream, const std::string& body, size_t from, size_t to)
{
    stream.Process(reinterpret_cast<const uint8_t*>(body.data()) + from, to - from);
}

// Feeds the body cut at the given offsets, then the rest.
void FeedCut(FileStream& stream, const std::string& body, const std::vector<size_t>& cuts)
{
    // The cuts must rise and stay within the body: a piece's length is an unsigned difference,
    // which would wrap if a cut lay below the one before it.
    size_t from = 0;
    for (size_t cut : cuts)
    {
        Feed(stream, body, from, cut);
        from = cut;
    }
    Feed(stream, body, from, body.size());
}

// Null means that no entry has the name; an empty path means the entry is known but has no
// finished file. The pointer leads into the stream's entry, so it must not outlive the stream.
const EngineString* FindPath(FileStream& stream, const std::string& name)
{
    for (const ArchiveEntry& entry : stream.GetEntries())
    {
        if (entry.name == name.c_str())
            return &entry.filePath;
    }
    return nullptr;
}

class ArchiveStreams : public FileSystemTest
{
};

// Mixes a file large enough to span many pieces, an empty file, a name with a backslash and a
// doubled slash, and a last file of one byte. The first name also becomes the output folder's
// name, which the path checks rely on.
std::vector<WebArchiveFile> SampleFiles()
{
    return {
        {"CAB-5e2f0a1bc4d3", SampleBytes(3000, 1)},
        {"Data/level1.bin", SampleBytes(700 * 1024, 2)},
        {"Data/empty", ""},
        {"Data\\Sub//notes.txt", "hello"},
        {"last", SampleBytes(1, 3)},
    };
}

TEST_F(ArchiveStreams, RandomSplitsUnpackToTheSameFilesWithTheRightCRC)
{
    std::vector<WebArchiveFile> files = SampleFiles();
    for (bool compressed : {true, false})
    {
        WebArchiveOptions options;
        options.compressed = compressed;
        WebArchive archive = MakeWebArchive(files, options);
        for (uint32_t seed : {1u, 2u, 3u, 4u})
        {
            SCOPED_TRACE(testing::Message()
                         << (compressed ? "compressed" : "stored") << " seed " << seed);
            std::mt19937 random(seed);
            // The first piece carries at least the LZMA header; the others
            // are 1 byte to 300 KB long.
            std::vector<size_t> cuts;
            size_t position = 13 + random() % 64;
            while (position < archive.body.size())
            {
                cuts.push_back(position);
                // Even seeds advance by up to 300000 bytes, odd seeds by up to 5000. The added 1
                // keeps the position moving, so the loop ends.
                position += seed % 2 == 0 ? 1 + random() % 300000 : 1 + random() % 5000;
            }
            std::unique_ptr<FileStream> stream =
                MakeStream(compressed, archive, ReferenceCRC(files));
            FeedCut(*stream, archive.body, cuts);
            EXPECT_EQ(stream->GetProducedSize(), stream->GetExpectedSize());
            stream->Finish();
            EXPECT_EQ(Text(stream->GetError()), "");

            ASSERT_EQ(stream->GetEntries().size(), files.size());
            const EngineString expectedNames[] = {"CAB-5e2f0a1bc4d3", "Data/level1.bin",
                                                  "Data/empty", "Data/Sub/notes.txt", "last"};
            for (size_t i = 0; i < files.size(); ++i)
            {
                const ArchiveEntry& entry = stream->GetEntries()[i];
                EXPECT_EQ(entry.name, expectedNames[i]);
                EXPECT_EQ(entry.filePath, "mem:/CAB-5e2f0a1bc4d3/" + expectedNames[i]);
                EXPECT_TRUE(Contents(entry.filePath) == files[i].bytes) << entry.name;
            }
            // The stream's files go with it.
            stream.reset();
            EXPECT_FALSE(IsDirectoryCreated("mem:/CAB-5e2f0a1bc4d3"));
        }
    }
}

TEST_F(ArchiveStreams, DirectoryIsReadAtThePieceThatCompletesIt)
{
    std::vector<WebArchiveFile> files = {{"a", "AAAA"}, {"b", "BB"}};
    std::string body = MakeArchiveBody(files);
    // A 4-byte count, then for both entries a one-letter name with its null and two 4-byte
    // numbers: 4 + 2 * 10 = 24.
    const size_t directoryEnd = 4 + 2 * (2 + 8);
    for (size_t cut : {directoryEnd, directoryEnd - 1})
    {
        UncompressedFileStream stream(body.size(), 0);
        Feed(stream, body, 0, cut);
        EXPECT_EQ(Text(stream.GetError()), "") << cut;
        // The directory is taken as a whole: at 24 bytes both entries appear, at 23 none do,
        // although the first is complete by then. The missing byte is not an error.
        EXPECT_EQ(stream.GetEntries().size(), cut == directoryEnd ? 2u : 0u) << cut;
        Feed(stream, body, cut, body.size());
        ASSERT_EQ(stream.GetEntries().size(), 2u);
        EXPECT_EQ(Contents(stream.GetEntries()[1].filePath), "BB");
    }
}

TEST_F(ArchiveStreams, EntryGetsItsPathOnlyWhenItsLastPieceIsWritten)
{
    std::vector<WebArchiveFile> files = {{"big", "0123456789"}};
    std::string body = MakeArchiveBody(files);
    // The ten data bytes close the body, so the pieces bring 3, 4 and 3 of them. A filled path
    // therefore means a finished file.
    size_t start = body.size() - 10;
    UncompressedFileStream stream(body.size(), ReferenceCRC(files));
    Feed(stream, body, 0, start + 3);
    EXPECT_EQ(*FindPath(stream, "big"), "");
    Feed(stream, body, start + 3, start + 7);
    EXPECT_EQ(*FindPath(stream, "big"), "");
    Feed(stream, body, start + 7, body.size());
    EXPECT_EQ(Contents(*FindPath(stream, "big")), "0123456789");
    stream.Finish();
    EXPECT_EQ(Text(stream.GetError()), "");
}

TEST_F(ArchiveStreams, OutputFolderNamedAfterTheFirstEntryOrNumbered)
{
    // The folder takes the last part of the first entry's name, CAB-77aa from sub/CAB-77aa, while
    // the file keeps its full name below it. The name plain.txt gives no such folder and leads to
    // a number. The three streams must stay alive together, or a freed folder name would change
    // the numbers.
    std::vector<WebArchiveFile> bundle = {{"sub/CAB-77aa", "x"}};
    std::vector<WebArchiveFile> plain = {{"plain.txt", "x"}};
    std::string bundleBody = MakeArchiveBody(bundle);
    std::string plainBody = MakeArchiveBody(plain);

    UncompressedFileStream first(bundleBody.size(), 0);
    Feed(first, bundleBody, 0, bundleBody.size());
    EXPECT_EQ(*FindPath(first, "sub/CAB-77aa"), "mem:/CAB-77aa/sub/CAB-77aa");
    // The folder is taken: numbered folders from 1.
    UncompressedFileStream second(bundleBody.size(), 0);
    Feed(second, bundleBody, 0, bundleBody.size());
    EXPECT_EQ(*FindPath(second, "sub/CAB-77aa"), "mem:/TavixWebStream-1/sub/CAB-77aa");
    UncompressedFileStream third(plainBody.size(), 0);
    Feed(third, plainBody, 0, plainBody.size());
    EXPECT_EQ(*FindPath(third, "plain.txt"), "mem:/TavixWebStream-2/plain.txt");
}

TEST_F(ArchiveStreams, ExpectedCRCChecksWhatWasWritten)
{
    std::vector<WebArchiveFile> files = {{"a", "payload"}};
    struct Case
    {
        uint32_t crc;
        std::string error;
    };
    uint32_t right = ReferenceCRC(files);
    // An expected CRC of zero gives no error whatever was written. Flipping the lowest bit makes a
    // value that surely differs from the right one.
    const Case cases[] = {
        {right, ""},
        {0, ""},
        {right ^ 1,
         FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not "
                      "load AssetBundle",
                      right ^ 1, right)
             .c_str()},
    };
    for (const Case& c : cases)
    {
        for (bool compressed : {true, false})
        {
            WebArchiveOptions options;
            options.compressed = compressed;
            WebArchive archive = MakeWebArchive(files, options);
            std::unique_ptr<FileStream> stream = MakeStream(compressed, archive, c.crc);
            Feed(*stream, archive.body, 0, archive.body.size());
            stream->Finish();
            EXPECT_EQ(Text(stream->GetError()), c.error)
                << c.crc << (compressed ? " compressed" : " stored");
        }
    }
}

TEST_F(ArchiveStreams, LzmaSizeUsesTheLowHalfAndEndsOnABufferBoundary)
{
    // Exactly two output buffers of unpacked body.
    std::string data(2 * CompressedFileStream::kOutputBufferSize - 4 - 2 - 8, 'z');
    std::vector<WebArchiveFile> files = {{"f", data}};
    WebArchive archive = MakeWebArchive(files);
    ASSERT_EQ(MakeArchiveBody(files).size(), 2u * CompressedFileStream::kOutputBufferSize);
    // An LZMA header is one properties byte, four dictionary bytes and a little-endian size in
    // bytes 5 to 12. Bytes 9 to 12 are the high half; a stream that used them would expect far
    // more than two buffers.
    archive.body[9] = char(0x12);  // high half of the 8-byte size
    archive.body[12] = char(0x80);
    CompressedFileStreamMemory stream(ReferenceCRC(files));
    Feed(stream, archive.body, 0, archive.body.size());
    EXPECT_EQ(stream.GetExpectedSize(), 2u * CompressedFileStream::kOutputBufferSize);
    EXPECT_EQ(stream.GetProducedSize(), stream.GetExpectedSize());
    stream.Finish();
    EXPECT_EQ(Text(stream.GetError()), "");
    EXPECT_TRUE(Contents(*FindPath(stream, "f")) == data);
}

struct RefusedCase
{
    const char* what;
    std::vector<WebArchiveFile> files;
    std::string error;
};

// Takes the name as the message shows it, which can differ from the one in the archive: C:\x is
// reported as /x, and ./. as an empty name.
std::string UnsafeName(const char* name)
{
    return FormatString(
               "Invalid Tavix Web File (Entry name '%s' leads outside the archive's folder).", name)
        .c_str();
}

TEST_F(ArchiveStreams, EntryNamesOutsideTheFolderOrRepeatedEndTheUnpacking)
{
    // In a/../../x the first .. cancels a and the second has nothing left to cancel, so ../x
    // remains. In the last row dir/./a becomes dir/a, which matches Dir/A once case is ignored;
    // the message uses the spelling that came first.
    const RefusedCase cases[] = {
        {"empty", {{"ok", "1"}, {"", "2"}}, UnsafeName("")},
        {"only dots", {{"./.", "1"}}, UnsafeName("")},
        {"absolute", {{"/etc/passwd", "1"}}, UnsafeName("/etc/passwd")},
        {"drive letter", {{"C:\\x", "1"}}, UnsafeName("/x")},
        {"climbing", {{"a/../../x", "1"}}, UnsafeName("../x")},
        {"climbing with backslashes", {{"..\\..\\x", "1"}}, UnsafeName("../../x")},
        {"one name twice, in other cases",
         {{"Dir/A", "1"}, {"b", "2"}, {"dir/./a", "3"}},
         "Invalid Tavix Web File (Entry name 'Dir/A' appears twice)."},
    };
    for (const RefusedCase& c : cases)
    {
        for (bool compressed : {true, false})
        {
            WebArchiveOptions options;
            options.compressed = compressed;
            WebArchive archive = MakeWebArchive(c.files, options);
            std::unique_ptr<FileStream> stream = MakeStream(compressed, archive, 0);
            Feed(*stream, archive.body, 0, archive.body.size());
            // The error is there once the body is fed, and Finish does not replace it. The first
            // row starts with the acceptable name ok, yet no file is left for it either.
            EXPECT_EQ(Text(stream->GetError()), c.error) << c.what;
            stream->Finish();
            EXPECT_EQ(Text(stream->GetError()), c.error) << c.what;
            // Nothing was written anywhere.
            EXPECT_TRUE(GetFileSystem()->GetMemoryFileSystem() == nullptr ||
                        GetFileSystem()->GetMemoryFileSystem()->IsEmpty())
                << c.what;
        }
    }
}

// A directory with entries at the given offsets and sizes, then 64 bytes.
std::string BodyWithEntries(const std::vector<std::pair<uint32_t, uint32_t>>& entries)
{
    std::string body;
    // Writes the most significant byte first, the order the directory uses: 24 becomes 00 00 00 18
    // in hex.
    auto put = [&](uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            body.push_back(char(value >> shift));
    };
    put(uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        body += char('a' + i);
        body.push_back('\0');
        put(entries[i].first);
        put(entries[i].second);
    }
    return body + std::string(64, '.');
}

TEST_F(ArchiveStreams, EntriesOutOfOrderOrOverlappingAreRefused)
{
    struct LayoutCase
    {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        bool refused;
    };
    // Two entries make a 24-byte directory.
    const LayoutCase cases[] = {
        {"in order", {{24, 10}, {34, 10}}, false},
        {"touching, with an empty one between", {{24, 0}, {24, 10}}, false},
        {"out of order", {{34, 10}, {24, 10}}, true},
        {"overlapping", {{24, 10}, {30, 10}}, true},
        {"inside the directory", {{20, 10}, {34, 10}}, true},
        {"end past 4 GiB", {{24, 10}, {40, 0xfffffff0u}}, true},
    };
    for (const LayoutCase& c : cases)
    {
        std::string body = BodyWithEntries(c.entries);
        UncompressedFileStream stream(body.size(), 0);
        Feed(stream, body, 0, body.size());
        EXPECT_EQ(Text(stream.GetError()),
                  c.refused ? "Invalid Tavix Web File (Entries out of order or overlapping)." : "")
            << c.what;
    }
}

TEST_F(ArchiveStreams, EmptyDirectoryAndShortDirectory)
{
    // With a count of zero the directory is just 4 bytes. The 64 bytes behind it belong to no
    // entry and cause no error.
    std::string empty = BodyWithEntries({});
    UncompressedFileStream stream(empty.size(), 0);
    Feed(stream, empty, 0, empty.size());
    stream.Finish();
    EXPECT_EQ(Text(stream.GetError()), "");
    EXPECT_TRUE(stream.GetEntries().empty());

    // A count that the bytes never fill stays a wait, and a failure of its own
    // once the stream already had an error.
    UncompressedFileStream shortStream(8, 0);
    // The count says 5, but just one name and its null follow. The literal is split because \x
    // takes in all the hex digits after it, so \x05a would be one character. The length is given
    // because the text starts with a null, where a plain C string would end.
    std::string count = std::string("\0\0\0\x05"
                                    "a\0",
                                    6);
    Feed(shortStream, count, 0, count.size());
    EXPECT_EQ(Text(shortStream.GetError()), "");
    FileStream::ReadDirectory(shortStream, reinterpret_cast<const uint8_t*>(count.data()), 6);
    EXPECT_EQ(Text(shortStream.GetError()), "Invalid Tavix Web File (Can't read Directory).");
}

TEST_F(ArchiveStreams, CompressedFailures)
{
    std::vector<WebArchiveFile> files = {{"a", SampleBytes(5000, 9)}};
    std::string body = LzmaCompress(MakeArchiveBody(files));
    std::string badProperties = body;
    badProperties[0] = char(225);  // lc/lp/pb beyond 9 * 5 * 5
    std::string hugeDictionary = body;
    for (int i = 1; i <= 8; ++i)
        hugeDictionary[i] = char(0xff);  // 4 GiB dictionary and unpacked size
    std::string corrupt = body;
    // Starts past the 13-byte header, so the header still decodes and the failure comes from the
    // packed data.
    for (size_t i = 20; i < corrupt.size(); i += 7)
        corrupt[i] = char(~corrupt[i]);

    struct Case
    {
        const char* what;
        std::string bytes;
        // Bytes in the first call; the rest follow in a second. Apart from the 12-byte row this is
        // the whole body, so the second call brings zero bytes.
        size_t firstPiece;
        std::string error;
    };
    // The props in the messages are the first five header bytes in hex: a properties byte of 225
    // shows as e1. Bytes the test did not change are read from the packed body, so the texts do
    // not depend on the encoder's settings.
    const Case cases[] = {
        {"short first piece", body, 12,
         "Invalid Tavix Web File (LZMA header to short, got 12, needed 13)."},
        {"properties rejected", badProperties, body.size(),
         FormatString("Invalid Tavix Web File (Couldn't Decode LZMA Header, Error 4, props: "
                      "e1%02x%02x%02x%02x)",
                      uint8_t(body[1]), uint8_t(body[2]), uint8_t(body[3]), uint8_t(body[4]))
             .c_str()},
        {"dictionary too large", hugeDictionary, body.size(),
         FormatString("Invalid Tavix Web File (Couldn't Decode LZMA Header, Error 2, props: "
                      "%02xffffffff)",
                      uint8_t(body[0]))
             .c_str()},
        {"corrupt data", corrupt, body.size(), "Invalid Tavix Web File (Decompression Failure)."},
    };
    for (const Case& c : cases)
    {
        CompressedFileStreamMemory stream(0);
        Feed(stream, c.bytes, 0, c.firstPiece);
        EXPECT_EQ(Text(stream.GetError()), c.error) << c.what;
        // A failed stream ignores the rest.
        uint64_t produced = stream.GetProducedSize();
        Feed(stream, c.bytes, c.firstPiece, c.bytes.size());
        EXPECT_EQ(stream.GetProducedSize(), produced) << c.what;
        EXPECT_EQ(Text(stream.GetError()), c.error) << c.what;
    }
}

TEST_F(ArchiveStreams, AbortedStreamsIgnoreFurtherPieces)
{
    std::vector<WebArchiveFile> files = {{"a", SampleBytes(2000, 4)}};
    for (bool compressed : {true, false})
    {
        WebArchiveOptions options;
        options.compressed = compressed;
        WebArchive archive = MakeWebArchive(files, options);
        std::unique_ptr<FileStream> stream = MakeStream(compressed, archive, ReferenceCRC(files));
        Feed(*stream, archive.body, 0, 40);
        uint64_t produced = stream->GetProducedSize();
        stream->Abort();
        Feed(*stream, archive.body, 40, archive.body.size());
        stream->Finish();
        // The expected CRC is that of the full data, which was not all written, so the empty error
        // also shows that Finish reports no mismatch after Abort.
        EXPECT_EQ(stream->GetProducedSize(), produced);
        EXPECT_EQ(Text(stream->GetError()), "");
    }
}

TEST_F(ArchiveStreams, StoredStreamLogsPiecesPastTheExpectedSize)
{
    std::vector<WebArchiveFile> files = {{"a", "abc"}};
    std::string body = MakeArchiveBody(files);
    // The body is 4 + 2 + 8 + 3 = 17 bytes and the stream is told 15. The first piece runs past
    // the end and is still processed whole; the next one finds 15 < 17, is logged and adds nothing
    // to the produced size.
    UncompressedFileStream stream(body.size() - 2, 0);
    Feed(stream, body, 0, body.size());
    TestLog::ExpectError(
        FormatString("Processing more than expected, %zu < %zu", body.size() - 2, body.size())
            .c_str());
    Feed(stream, body, 0, 5);
    EXPECT_EQ(stream.GetProducedSize(), body.size());
    EXPECT_NE(stream.GetProducedSize(), stream.GetExpectedSize());
}

// A memory file system under "fail:/" whose folder creation, opens and writes
// can be made to fail.
class FailingFileSystem : public MemoryFileSystem
{
public:
    FailingFileSystem() : MemoryFileSystem("fail:/") {}

    // With all three flags false this acts as a plain MemoryFileSystem. The test sets one at a
    // time, so an error can be traced to one operation.
    bool failFolders = false;
    bool failOpens = false;
    bool failWrites = false;

    bool CreateAsDir(const FileSystemEntry& entry) override
    {
        return !failFolders && MemoryFileSystem::CreateAsDir(entry);
    }
    bool Open(FileSystemEntry& entry, FilePermission permission, FileBehaviour behaviour) override
    {
        // The lock file still opens when failOpens is set, so the refusal hits the other files.
        // The matching case expects the cache file error, not the folder error.
        bool lockFile = std::string(entry.GetPath()).ends_with("/__lock");
        return (lockFile || !failOpens) && MemoryFileSystem::Open(entry, permission, behaviour);
    }
    bool Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data,
               uint64_t* written) override
    {
        return !failWrites && MemoryFileSystem::Write(entry, position, size, data, written);
    }
};

// Moves the output of either stream kind to fail:/ by replacing the folder step. The constructors
// are inherited, so it is built with the same arguments as Base.
template <class Base>
class StreamOnFailingFiles : public Base
{
public:
    using Base::Base;

protected:
    EngineString CreateOutputFolder() override
    {
        return FileStream::MakeOutputFolder(*this, "fail:/");
    }
};

TEST_F(ArchiveStreams, FileSystemFailures)
{
    FailingFileSystem failing;
    // Mount gets the address of a local, so Unmount must run before this function returns.
    GetFileSystem()->Mount(&failing);
    std::vector<WebArchiveFile> files = {{"a", "first"}, {"b", "second"}};
    WebArchive archive = MakeWebArchive(files);
    std::string stored = MakeArchiveBody(files);

    struct Case
    {
        const char* what;
        bool FailingFileSystem::*failure;
        bool compressed;
        std::string error;
    };
    const Case cases[] = {
        {"no folder", &FailingFileSystem::failFolders, true, "Couldn't create cache directory!"},
        {"no open", &FailingFileSystem::failOpens, true, "Couldn't open the cache file!"},
        {"no write", &FailingFileSystem::failWrites, true, "Couldn't write to the cache file!"},
        // The stored kind makes its files in the memory file system only.
        {"not in memory", nullptr, false, "Couldn't create cache file in memory!"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture quiet;  // every refused folder prints a line
        if (c.failure != nullptr)
            failing.*c.failure = true;
        std::unique_ptr<FileStream> stream;
        if (c.compressed)
        {
            stream = std::make_unique<StreamOnFailingFiles<CompressedFileStreamMemory>>(0);
            Feed(*stream, archive.body, 0, archive.body.size());
        }
        else
        {
            stream =
                std::make_unique<StreamOnFailingFiles<UncompressedFileStream>>(stored.size(), 0);
            Feed(*stream, stored, 0, stored.size());
        }
        EXPECT_EQ(Text(stream->GetError()), c.error) << c.what;
        for (const ArchiveEntry& entry : stream->GetEntries())
            EXPECT_EQ(entry.filePath, "") << c.what;
        // Cleared before the stream goes, so its cleanup meets a working file system and can leave
        // it empty, and the next row starts with no flag set.
        if (c.failure != nullptr)
            failing.*c.failure = false;
        stream.reset();
        EXPECT_TRUE(failing.IsEmpty()) << c.what;
    }
    GetFileSystem()->Unmount(&failing);
}

TEST_F(ArchiveStreams, AFileWhereAFolderMustGoCannotBeOpened)
{
    // "d/x" makes the folder "d"; the entry "d" can then not be a file.
    std::vector<WebArchiveFile> files = {{"d/x", "1"}, {"d", "2"}, {"e", "3"}};
    WebArchive archive = MakeWebArchive(files);
    CompressedFileStreamMemory stream(0);
    Feed(stream, archive.body, 0, archive.body.size());
    // A failed open does not end the unpacking: e comes after d and is still written. The error
    // stays set, and the empty path shows which entry failed.
    EXPECT_EQ(Text(stream.GetError()), "Couldn't open the cache file!");
    EXPECT_EQ(Contents(*FindPath(stream, "d/x")), "1");
    EXPECT_EQ(*FindPath(stream, "d"), "");
    EXPECT_EQ(Contents(*FindPath(stream, "e")), "3");
}
}  // namespace
