#pragma once
// BinaryRecordStore: keeps one ProgressRecord of three integers in a file of
// its own in the persistent data folder. It reads the file when it wakes (and
// when it starts), starts from zeros when the file cannot be read (deleting
// it), and writes the whole record after every change: to a temporary file
// beside it, then renamed over it, so a write cut short never leaves a file
// that mixes two records.
//
// The file: the header "TXRS" and version 1 (int32), the record's type name,
// the member count 3 (int32), then each member's name and int32 value in
// declaration order, then the end marker byte 11. Texts are the class
// library's binary writer texts.

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Board
{
#define PROGRESS_RECORD_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, NextIndex, kScriptingFieldPublic)                                            \
    X(Field, int32_t, HighestIndex, kScriptingFieldPublic)                                         \
    X(Field, int32_t, CurrentIndex, kScriptingFieldPublic)

class ProgressRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(ProgressRecord, System::Object)

    TAVIX_MANAGED_MEMBERS(PROGRESS_RECORD_MEMBERS)
};

// The file name after the persistent data path.
extern const char* const kRecordStoreFileName;

#define BINARY_RECORD_STORE_MEMBERS(X)                                                             \
    X(Field, ProgressRecord*, Record, kScriptingFieldPrivate)                                      \
    X(Static, System::String*, FilePath, kScriptingFieldPrivate)                                   \
    X(Methods, Awake, Start, Load, ReadRecord, WriteRecord, DeleteFile, GetRecord, SetCurrent,     \
      SetCurrentOnly, GetNextIndexPlusOne, IsValidIndex, get_FilePath)

class BinaryRecordStore : public SingletonBehaviour<BinaryRecordStore>
{
    TAVIX_MANAGED_CLASS(BinaryRecordStore, SingletonBehaviour<BinaryRecordStore>)

    void Awake();
    void Start();

    // Reads the record; one that cannot be read is logged, its file deleted,
    // and a record of zeros read in its place.
    void Load();
    // A new record, filled from the file when there is one; a file that is not
    // a whole record raises an exception.
    ProgressRecord* ReadRecord();
    // Write failures reach the caller.
    void WriteRecord();
    static void DeleteFile();

    ProgressRecord* GetRecord();
    // Nothing for a negative index.
    void SetCurrent(int32_t index);
    void SetCurrentOnly(int32_t index);
    int32_t GetNextIndexPlusOne();
    static bool IsValidIndex(int32_t index) { return index >= 0; }

    // The persistent data path and the file name, made on first use.
    static System::String* get_FilePath();

    TAVIX_MANAGED_MEMBERS(BINARY_RECORD_STORE_MEMBERS)
};
}  // namespace Game::Board
