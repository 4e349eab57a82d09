/*
 * Keeps three progress integers in memory and mirrors them in a small binary file. Load runs
 * ReadRecord, which compares the file with the constants below and raises an exception at the
 * first mismatch; Load then deletes the file and reads again, which gives zeros. The setters go
 * through GetRecord, so a record is in place before they change it, and they finish with
 * WriteRecord. Reading and writing must keep the same order of fields.
 */
#include "Game/Board/Controller/BinaryRecordStore.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace Game::Board
{
const char* const kRecordStoreFileName = "/progress-record.bin";

using System::String;
using namespace System::IO;

namespace
{
constexpr uint8_t kHeader[4] = {'T', 'X', 'R', 'S'};
// Changing this, or another constant that ReadRecord compares, makes files already written fail to
// read; Load then deletes them and the stored progress restarts from zeros.
constexpr int32_t kVersion = 1;
constexpr const char* kTypeName = "Game.Puzzle.ProgressRecord";
constexpr const char* kMemberNames[3] = {"NextIndex", "HighestIndex", "CurrentIndex"};
constexpr uint8_t kEndMarker = 11;

[[noreturn]] void FailRead(const char* what)
{
    std::string message = "The progress record file is damaged: ";
    message += what;
    Throw(New<System::FormatException>(String::New(message.c_str(), message.size())));
}

// The index runs from 0 to 2 without a check and must follow kMemberNames: 1 gives HighestIndex.
// The pointer reaches into the record, so writing through it changes the record itself.
int32_t* Members(ProgressRecord* record, int32_t i)
{
    int32_t* members[3] = {&record->NextIndex, &record->HighestIndex, &record->CurrentIndex};
    return members[i];
}

bool Named(String* text, const char* name)
{
    return text->ToUTF8() == name;
}

// Closes the stream when the scope is left, by a return or an exception.
struct Closing
{
    Stream* stream;
    ~Closing() { stream->Close(); }
};
}  // namespace

String* BinaryRecordStore::FilePath = nullptr;

String* BinaryRecordStore::get_FilePath()
{
    if (FilePath == nullptr)
        FilePath = String::Concat(TavixEngine::Application::get_persistentDataPath(),
                                  String::New(kRecordStoreFileName));
    return FilePath;
}

void BinaryRecordStore::Awake()
{
    DontDestroyOnLoad(get_gameObject());
    Load();
}

void BinaryRecordStore::Start()
{
    DontDestroyOnLoad(get_gameObject());
    Load();
}

void BinaryRecordStore::Load()
{
    try
    {
        ReadRecord();
    }
    catch (const ScriptingThrownException& failure)
    {
        GameLog::LogException(failure.GetException());
        DeleteFile();
        ReadRecord();
    }
}

ProgressRecord* BinaryRecordStore::ReadRecord()
{
    // Record holds zeros until the whole file has passed the checks, so an exception part way
    // cannot leave half of the values in it.
    Record = New<ProgressRecord>();
    String* path = get_FilePath();
    if (!FileExists(path))
        return Record;
    auto* file = New<FileStream>(path, FileMode::Open);
    // This also closes the stream when FailRead throws, so the file is no longer open when the
    // handler in Load deletes it.
    Closing closing{file};
    auto* reader = New<BinaryReader>(file);
    for (uint8_t expected : kHeader)
        if (reader->ReadByte() != expected)
            FailRead("no record header");
    if (reader->ReadInt32() != kVersion)
        FailRead("an unknown version");
    if (!Named(reader->ReadString(), kTypeName))
        FailRead("another type of record");
    if (reader->ReadInt32() != 3)
        FailRead("another number of members");
    auto* read = New<ProgressRecord>();
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!Named(reader->ReadString(), kMemberNames[i]))
            FailRead("an unknown member");
        *Members(read, i) = reader->ReadInt32();
    }
    if (reader->ReadByte() != kEndMarker)
        FailRead("no end marker");
    // The stream's own ReadByte gives -1 at the end of the file, where the reader's would throw;
    // here the end is the wanted result.
    if (file->ReadByte() >= 0)
        FailRead("bytes after the end marker");
    for (int32_t i = 0; i < 3; ++i)
        *Members(Record, i) = *Members(read, i);
    return Record;
}

void BinaryRecordStore::WriteRecord()
{
    String* path = get_FilePath();
    String* temporary = String::Concat(path, String::New(".tmp"));
    {
        // The inner scope closes the stream before FileReplace uses the file. An exception in it
        // skips the replacement, so the earlier record stays in place.
        auto* file = New<FileStream>(temporary, FileMode::Create);
        Closing closing{file};
        auto* writer = New<BinaryWriter>(file);
        for (uint8_t byte : kHeader)
            writer->Write(byte);
        writer->Write(kVersion);
        writer->Write(String::New(kTypeName));
        writer->Write(int32_t{3});
        for (int32_t i = 0; i < 3; ++i)
        {
            writer->Write(String::New(kMemberNames[i]));
            writer->Write(*Members(Record, i));
        }
        writer->Write(kEndMarker);
    }
    FileReplace(temporary, path);
}

void BinaryRecordStore::DeleteFile()
{
    String* path = get_FilePath();
    if (FileExists(path))
        FileDelete(path);
}

ProgressRecord* BinaryRecordStore::GetRecord()
{
    if (Record == nullptr)
        Load();
    return Record;
}

void BinaryRecordStore::SetCurrent(int32_t index)
{
    if (!IsValidIndex(index))
        return;
    ProgressRecord* record = GetRecord();
    // With HighestIndex 4, an index of 2 keeps it at 4 and gives NextIndex 5; an index of 6 raises
    // it to 6 and gives NextIndex 7.
    if (record->HighestIndex < index)
        record->HighestIndex = index;
    record->CurrentIndex = index;
    record->NextIndex = record->HighestIndex + 1;
    WriteRecord();
}

void BinaryRecordStore::SetCurrentOnly(int32_t index)
{
    if (!IsValidIndex(index))
        return;
    GetRecord()->CurrentIndex = index;
    WriteRecord();
}

int32_t BinaryRecordStore::GetNextIndexPlusOne()
{
    return GetRecord()->NextIndex + 1;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ProgressRecord, "Game.Board", "Game.Puzzle",
                                 "ProgressRecord", PROGRESS_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BinaryRecordStore, "Game.Board", "Game.Puzzle",
                                 "BinaryRecordStore", BINARY_RECORD_STORE_MEMBERS);
