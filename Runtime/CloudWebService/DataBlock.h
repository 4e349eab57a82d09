#pragma once
// Cloud events and the data blocks that collect them. A block is stored as a
// folder "<id>.<hash>" under the storage folder holding the file "e" (one
// event a line: the text, or "(<tag>)" and the text for a non-zero tag) and
// the file "s" (the header); an upload body is one JSON object of the header
// and an array of the events.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TavixEngine::CloudWebService
{
class DataProducer;

// One JSON value with a tag; shared by reference count.
class DataEvent
{
public:
    // Reference count 1.
    static DataEvent* Create(std::string_view text, uint32_t tag);
    void Retain() { m_References.fetch_add(1, std::memory_order_relaxed); }
    // Destroys the event at the last release.
    void Release();

    const std::string& GetText() const { return m_Text; }
    uint32_t GetTag() const { return m_Tag; }

    DataEvent(std::string_view text, uint32_t tag) : m_Text(text), m_Tag(tag) {}

private:
    std::string m_Text;
    uint32_t m_Tag;
    std::atomic<int> m_References{1};
};

// Events in order, with the count of those whose tag has bit 0 set.
class DataEventList
{
public:
    DataEventList() = default;
    ~DataEventList() { Clear(); }
    DataEventList(const DataEventList&) = delete;
    DataEventList& operator=(const DataEventList&) = delete;

    // Takes over the caller's reference.
    void Append(DataEvent* event);
    // Releases the first min(count, size) events.
    void RemoveFirst(size_t count);
    void Clear();

    size_t Size() const { return m_Events.size(); }
    const DataEvent& operator[](size_t index) const { return *m_Events[index]; }
    uint64_t FlaggedCount() const { return m_Flagged; }

private:
    std::vector<DataEvent*> m_Events;
    uint64_t m_Flagged = 0;
};

class DataBlock
{
public:
    DataBlock() = default;
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;

    // Gives a block without a name its id (when it has none) and its name.
    void AssignName();
    // Writes "e" and "s" into the block's folder (made when missing); fails
    // without events or on any file failure, leaving the block dirty.
    bool Save();
    // Reads the stored block name into this record through the buffer; fails
    // when "e" is missing or empty or "s" is missing.
    bool Load(const std::string& blockName, char* buffer, size_t bufferSize);
    // Releases the first count events and marks the block dirty.
    void RemoveFirst(size_t count);
    // The body of the first min(count, events) events; flagged (when given)
    // receives how many of them have tag bit 0 set. Answers that number of events.
    size_t BuildBody(size_t count, const std::string& headerKey, const std::string& eventsKey,
                     std::string& body, uint64_t* flagged = nullptr) const;
    // Back to an unused block: keeps the folder, the owner and the index.
    void Reset();

    std::string GetFolderPath() const;

    std::string folder;
    std::string name;
    DataProducer* owner = nullptr;
    std::string header;
    DataEventList events;
    bool dirty = false;
    bool heldByDispatcher = false;
    std::atomic<bool> flushFlags[2] = {false, false};
    uint64_t id = 0;
    int index = 0;
    uint32_t creationTime = 0;
    uint16_t sequence = 0;
};

// Writes one of the client's files: into a temporary file beside path that is
// renamed over it, kept out of backups. False when path is a folder or a step
// failed; an old file at path is then left as it was.
bool WriteCloudFile(const char* path, const void* bytes, size_t length);

// The low 32 bits of the first half of the header's hash, as block names hold it.
uint32_t DataBlockHeaderHash(const std::string& header);
}  // namespace TavixEngine::CloudWebService
