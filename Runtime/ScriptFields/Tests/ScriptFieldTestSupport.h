#pragma once
// Writing and reading the script fields of a managed object through the
// streamed backends, in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/ScriptFields/TransferScriptFields.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace FieldTests
{
// A script cache held for one test.
struct HeldCache
{
    explicit HeldCache(ScriptingClassPtr klass) : cache(MonoScriptCache::Create(klass, 0))
    {
        MonoScriptCache::Retain(cache);
    }
    ~HeldCache() { MonoScriptCache::Release(cache); }
    HeldCache(const HeldCache&) = delete;
    HeldCache& operator=(const HeldCache&) = delete;
    MonoScriptCache* cache;
};

template <class T>
T* NewScript()
{
    return static_cast<T*>(ScriptingObjectNew(T::GetScriptingClassStatic()));
}

inline Bytes WriteFields(System::Object* object, MonoScriptCache* cache,
                         uint32_t options = kNoTransferOptions)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(object);
    return WriteStream(options, [&](BinaryWriteTransfer& transfer)
                       { TransferScriptFields(transfer, object, klass, cache); });
}

struct FieldsRead
{
    size_t position;
    bool outOfBounds;
};

// Reads the fields of the object from all of bytes, held in one block.
template <class Backend>
FieldsRead ReadFields(const Bytes& bytes, System::Object* object, MonoScriptCache* cache,
                      uint32_t options = kNoTransferOptions)
{
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    block.resize(bytes.size() + 1);
    uint8_t* blocks[] = {block.data()};
    MemoryCacherReadBlocks memory(blocks, int(bytes.size()), block.size());
    Backend transfer(options, kMemBaseObject);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(memory, 0, bytes.size());
    TransferScriptFields(transfer, object, ScriptingObjectGetClass(object), cache);
    size_t position = reader.EndRead();
    return FieldsRead{position, reader.IsOutOfBounds()};
}

// The type tree of the object's fields under a root "Base" (as a script
// component's are).
inline void GenerateFieldTree(System::Object* object, MonoScriptCache* cache, TypeTree& tree)
{
    tree.Reset();
    TypeTreeTransfer transfer(tree, kNoTransferOptions, nullptr, 0);
    transfer.BeginField("Base", "MonoBehaviour", nullptr, kNoFieldMetaFlags);
    TransferScriptFields(transfer, object, ScriptingObjectGetClass(object), cache);
    transfer.EndField();
}

// Reads the fields of the object from bytes stored with the tree.
inline FieldsRead ReadFieldsMatched(const TypeTree& tree, const Bytes& bytes,
                                    System::Object* object, MonoScriptCache* cache,
                                    uint32_t options = kNoTransferOptions, size_t blockSize = 256)
{
    BlockedBytes blocks(bytes, blockSize);
    TypeTreeReadTransfer transfer(tree, 0, bytes.size(), options, kMemBaseObject);
    CachedBlockReader& reader = transfer.GetCachedReader();
    reader.InitRead(blocks.GetCache(), 0, bytes.size());
    transfer.BeginField("Base", "MonoBehaviour", nullptr, true);
    TransferScriptFields(transfer, object, ScriptingObjectGetClass(object), cache);
    transfer.EndField();
    size_t position = reader.EndRead();
    return FieldsRead{position, reader.IsOutOfBounds()};
}

// Writes the source's fields with their tree and reads them into the target,
// as a component stored by an older class loads into a newer one.
inline FieldsRead LoadFieldsThroughTree(System::Object* source, System::Object* target)
{
    HeldCache sourceCache(ScriptingObjectGetClass(source));
    HeldCache targetCache(ScriptingObjectGetClass(target));
    TypeTree tree;
    GenerateFieldTree(source, sourceCache.cache, tree);
    Bytes bytes = WriteFields(source, sourceCache.cache);
    return ReadFieldsMatched(tree, bytes, target, targetCache.cache);
}

inline std::string Text(System::String* text)
{
    return text != nullptr ? std::string(ScriptingStringToStdString(text).c_str()) : "<null>";
}

inline const char* kCorrupted =
    "The file 'none' is corrupted! Remove it and launch tavix again!\n[Position out of bounds!]";
}  // namespace FieldTests
