/*
 * Keeps cloud events in memory and moves them between a block, its folder on disk and an upload
 * body. Save names the block if needed and writes one event a line, and Load parses those lines
 * back into events. BuildBody joins the leading events into JSON and answers how many it covered,
 * a number that RemoveFirst can take to drop them. The event list owns one reference to each event
 * and keeps its flagged count in step as events come and go.
 */
#include "Runtime/CloudWebService/DataBlock.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Files/FileAccessor.h"
#include "Foundation/Files/FileOperations.h"
#include "Foundation/Files/FileUtilities.h"
#include "Foundation/Utilities/PathNameUtility.h"
#include "Foundation/Utilities/SpookyHash.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/CloudWebService/DataProducer.h"

namespace TavixEngine::CloudWebService
{
namespace
{
// Part of the block name format: another seed would give the same header a different name suffix.
constexpr uint64_t kHeaderHashSeed = 0x12345678;
// Every file of the client is kept out of backups.
constexpr uint32_t kCloudFileFlags = 10;

// Shared by all blocks of the process, so blocks named within one second differ. Relaxed ordering
// is enough because just the number's uniqueness matters.
std::atomic<uint16_t> s_Sequence{0};

bool WriteBlockFile(const std::string& folder, const char* name, const std::string& bytes)
{
    return WriteCloudFile(AppendPathName(folder, name).c_str(), bytes.data(), bytes.size());
}

// "(<digits>)" at the start of the line: the tag and where the text begins.
bool ParseTagPrefix(std::string_view line, uint32_t& tag, size_t& textStart)
{
    // The shortest prefix is "(0)", three characters. As an example, "(12)abc" gives tag 12 and a
    // text start of 4.
    if (line.size() < 3 || line[0] != '(')
        return false;
    uint64_t value = 0;
    size_t i = 1;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
    {
        value = value * 10 + uint64_t(line[i] - '0');
        // Checked after each digit, so value stays small enough that the next multiplication
        // cannot overflow 64 bits.
        if (value > UINT32_MAX)
            return false;
        ++i;
    }
    // Refuses "()", digits that run to the end of the line and digits followed by another
    // character; such a line is then read as plain text with tag 0.
    if (i == 1 || i == line.size() || line[i] != ')')
        return false;
    tag = uint32_t(value);
    textStart = i + 1;
    return true;
}

void AppendLine(DataEventList& events, std::string_view line)
{
    if (line.empty())
        return;
    uint32_t tag = 0;
    size_t textStart = 0;
    if (ParseTagPrefix(line, tag, textStart))
        events.Append(DataEvent::Create(line.substr(textStart), tag));
    else
        events.Append(DataEvent::Create(line, 0));
}

// Reads the file through the buffer, a piece at a time, one event a line.
bool LoadEvents(const char* path, char* buffer, size_t bufferSize, DataEventList& events)
{
    FileAccessor file;
    if (bufferSize == 0 || !file.Open(path, kReadPermission))
        return false;
    uint64_t size = file.Size();
    if (size == 0)
        return false;
    // Holds the start of a line that is split between two reads. With a 4-byte buffer, "ab\ncd\n"
    // arrives as "ab\nc" and "d\n": the first piece gives "ab" and carries "c", the second
    // completes "cd".
    std::string carried;
    uint64_t position = 0;
    while (position < size)
    {
        uint64_t read = 0;
        if (!file.Read(position, std::min<uint64_t>(bufferSize, size - position), buffer, &read) ||
            read == 0)
            return false;
        position += read;
        std::string_view piece(buffer, size_t(read));
        for (size_t end; (end = piece.find('\n')) != std::string_view::npos;)
        {
            if (carried.empty())
                AppendLine(events, piece.substr(0, end));
            else
            {
                carried.append(piece.substr(0, end));
                AppendLine(events, carried);
                carried.clear();
            }
            piece.remove_prefix(end + 1);
        }
        carried.append(piece);
    }
    return true;
}
}  // namespace

DataEvent* DataEvent::Create(std::string_view text, uint32_t tag)
{
    return TAVIX_NEW(DataEvent, kMemNetwork)(text, tag);
}

void DataEvent::Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    // The acquire and release ordering lets the thread that deletes see what other holders did
    // before they let go.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TAVIX_DELETE(this, kMemNetwork);
}

void DataEventList::Append(DataEvent* event)
{
    m_Events.push_back(event);
    if ((event->GetTag() & 1) != 0)
        ++m_Flagged;
}

void DataEventList::RemoveFirst(size_t count)
{
    count = std::min(count, m_Events.size());
    for (size_t i = 0; i < count; ++i)
    {
        // Mirrors Append, so the count stays right: tags 1 and 3 count, tag 2 does not. The tag is
        // read before Release, which may destroy the event.
        if ((m_Events[i]->GetTag() & 1) != 0)
            --m_Flagged;
        m_Events[i]->Release();
    }
    m_Events.erase(m_Events.begin(), m_Events.begin() + ptrdiff_t(count));
}

void DataEventList::Clear()
{
    RemoveFirst(m_Events.size());
}

bool WriteCloudFile(const char* path, const void* bytes, size_t length)
{
    if (IsDirectoryCreated(path))
        return false;
    EngineString temporary = EngineString(path) + ".new";
    if (!EnsureFileExists(temporary.c_str()))
        return false;
    // The flags are set before the rename, so the file has them when it appears under its final
    // name.
    SetFileFlags(temporary.c_str(), kCloudFileFlags, kCloudFileFlags);
    if (!WriteBytesToFile(bytes, length, temporary.c_str()) ||
        !MoveFileOrDirectory(temporary.c_str(), path))
    {
        DeleteIfExists(temporary.c_str(), false);
        return false;
    }
    return true;
}

uint32_t DataBlockHeaderHash(const std::string& header)
{
    // Both variables carry the seeds in and receive the two halves of the hash.
    uint64_t first = kHeaderHashSeed;
    uint64_t second = kHeaderHashSeed;
    SpookyHash::Hash128(header.data(), header.size(), &first, &second);
    return uint32_t(first);
}

std::string DataBlock::GetFolderPath() const
{
    return std::string(AppendPathName(folder, name));
}

void DataBlock::AssignName()
{
    // A name stays fixed once given, even if the header changes, so a later Save writes to the
    // same folder.
    if (!name.empty())
        return;
    if (id == 0)
    {
        creationTime = uint32_t(HostWallClockSeconds());
        sequence = s_Sequence.fetch_add(1, std::memory_order_relaxed);
        // The sequence is at most 65535, below 100000, so it cannot spill into the time part.
        // Second 1700000000 with sequence 7 gives 170000000000007.
        id = uint64_t(creationTime) * 100000 + sequence;
    }
    char text[40];
    std::snprintf(text, sizeof(text), "%" PRIu64 ".%08x", id, DataBlockHeaderHash(header));
    name = text;
}

bool DataBlock::Save()
{
    AssignName();
    std::string path = GetFolderPath();
    // The folder is made before the events are counted, so a Save without events fails but leaves
    // the folder behind.
    if (!EnsureDirectoryExists(path.c_str()) || events.Size() == 0)
        return false;
    std::string lines;
    for (size_t i = 0; i < events.Size(); ++i)
    {
        const DataEvent& event = events[i];
        // An empty text, or one that itself begins like a tag, keeps the
        // prefix "(0)": it would read back as no event, or with that tag.
        uint32_t unused = 0;
        size_t start = 0;
        if (event.GetTag() != 0 || event.GetText().empty() ||
            ParseTagPrefix(event.GetText(), unused, start))
        {
            char prefix[16];
            std::snprintf(prefix, sizeof(prefix), "(%u)", event.GetTag());
            lines += prefix;
        }
        lines += event.GetText();
        lines += '\n';
    }
    std::string stored(header.c_str());
    // dirty is cleared once both files are written. If "s" fails in a new folder, "e" stands alone
    // there and Load refuses the block.
    if (!WriteBlockFile(path, "e", lines) || !WriteBlockFile(path, "s", stored))
        return false;
    dirty = false;
    return true;
}

bool DataBlock::Load(const std::string& blockName, char* buffer, size_t bufferSize)
{
    // The record is overwritten from here on: a failed Load leaves the new name and possibly some
    // of the events, not the former content.
    name = blockName;
    events.Clear();
    header.clear();
    std::string path = GetFolderPath();
    if (!LoadEvents(AppendPathName(path, "e").c_str(), buffer, bufferSize, events))
        return false;
    // An empty header is a valid one: only a missing file fails.
    EngineString stored;
    EngineString headerPath = AppendPathName(path, "s");
    if (!IsFileCreated(headerPath.c_str()) || !ReadStringFromFile(&stored, headerPath.c_str()))
        return false;
    header.assign(stored.data(), stored.size());
    dirty = false;
    return true;
}

void DataBlock::RemoveFirst(size_t count)
{
    if (events.Size() == 0)
        return;
    events.RemoveFirst(count);
    // The stored "e" still holds the removed events until the next Save.
    dirty = true;
}

size_t DataBlock::BuildBody(size_t count, const std::string& headerKey,
                            const std::string& eventsKey, std::string& body,
                            uint64_t* flagged) const
{
    count = std::min(count, events.Size());
    body.clear();
    body += '{';
    if (!header.empty())
    {
        body += '"';
        body += headerKey;
        body += "\":";
        // The header goes in unquoted, so it must itself be a JSON value. Header {"v":1}, keys "h"
        // and "e", and events 1 and 2 give {"h":{"v":1},"e":[1,2]}.
        body += header;
        body += ',';
    }
    body += '"';
    body += eventsKey;
    body += "\":[";
    bool first = true;
    uint64_t tagged = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const DataEvent& event = events[i];
        if ((event.GetTag() & 1) != 0)
            ++tagged;
        // An empty text would leave a stray comma in the array, so it is left out but still
        // counted. Texts "1", "" and "2" give [1,2] and the answer 3, which lets a caller remove
        // all three.
        if (event.GetText().empty())
            continue;
        if (!first)
            body += ',';
        body += event.GetText();
        first = false;
    }
    body += "]}";
    if (flagged != nullptr)
        *flagged = tagged;
    return count;
}

void DataBlock::Reset()
{
    // With the name empty and the id 0, the next AssignName gives the reused block a fresh
    // identity instead of its old folder.
    name.clear();
    header.clear();
    events.Clear();
    dirty = false;
    heldByDispatcher = false;
    flushFlags[0] = false;
    flushFlags[1] = false;
    id = 0;
    creationTime = 0;
    sequence = 0;
}
}  // namespace TavixEngine::CloudWebService
