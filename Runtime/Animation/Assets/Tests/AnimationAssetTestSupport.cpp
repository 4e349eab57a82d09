/*
 * Gives the animation asset tests a user object that logs the messages it hears, and helpers that
 * write an object to bytes and read it back through three kinds of reader. A global environment
 * registers the user's class and starts the classes, unless the executable has done so itself. The
 * log is one static list shared by all such users, so entries stay until a test clears them.
 */
#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"

#include <algorithm>

#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Testing/TestClassSetup.h"

std::vector<std::string>& TestAnimationUser::Log()
{
    // Built on the first call, so it does not depend on the order in which other statics start.
    static std::vector<std::string> s_Log;
    return s_Log;
}

namespace
{
void RecordMessage(Object* receiver, int messageID, MessageData&)
{
    // An entry is the message name, a space and the receiver's name, such as "OnDidModifyAvatar
    // Rig".
    TestAnimationUser::Log().push_back(std::string(GetMessageHandler().GetMessageName(messageID)) +
                                       " " + receiver->GetName());
}

void RegisterTestAnimationUser()
{
    // The parent class must be known before a class that names it, and must not be registered
    // twice.
    if (Object::FindClassInfo(ClassID(NamedObject)) == nullptr)
        NamedObject::RegisterClassInfo();
    RegisterClassInfo(kTestAnimationUserClassID, ClassID(NamedObject), "TestAnimationUser",
                      sizeof(TestAnimationUser),
                      &ClassRegistrationDetail::ProduceObject<TestAnimationUser>, false);
}

void InitializeTestAnimationUser()
{
    for (const MessageIdentifier* message :
         {&kOnDidModifyMotion, &kOnDidModifyAvatar, &kOnDidModifyAnimatorController})
        RegisterMessageHandler(kTestAnimationUserClassID, *message, &RecordMessage,
                               message->parameterKind);
}

// Executables whose own environment starts the classes (the script world)
// keep theirs.
class AnimationAssetTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        // Asked before anything is started here. TearDown needs the stored answer, as by then the
        // class exists in both cases.
        m_Owner = Object::FindClassInfo(ClassID(GameObject)) == nullptr;
        if (!m_Owner)
            return;
        // Comes before the classes are initialized, so that the test class is started with them.
        RegisterClass(kTestAnimationUserClassID, &RegisterTestAnimationUser,
                      &InitializeTestAnimationUser, nullptr, nullptr);
        InitializeClassesForTests();
    }
    void TearDown() override
    {
        if (m_Owner)
            CleanupClassesForTests();
    }

    bool m_Owner = false;
};

// googletest takes over the environment and deletes it, so the new needs no delete here.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new AnimationAssetTestEnvironment);

Bytes CacheBytes(BlockMemoryCacheWriter& cache)
{
    Bytes bytes(cache.GetFileLength());
    // Byte i lies in block i / kBlockSize. If blocks had 256 bytes, byte 300 would be at offset 44
    // of block 1.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = cache.GetCacheBlocks()[i / BlockMemoryCacheWriter::kBlockSize]
                                         [i % BlockMemoryCacheWriter::kBlockSize];
    return bytes;
}
}  // namespace

Bytes WriteObject(Object& object, uint32_t options)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWriting(cache);
    object.VirtualTransfer(transfer);
    // Completes the buffered writer before the cache is read, or the last bytes could be missing.
    transfer.GetCachedWriter().CompleteWriting();
    return CacheBytes(cache);
}

TypeTree ObjectTree(Object& object, uint32_t options)
{
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, options);
    return tree;
}

bool ReadObject(Backend backend, const Bytes& stored, Object& object, uint32_t options,
                const TypeTree* tree)
{
    TypeTree generated;
    if (tree == nullptr)
    {
        // Without a tree the bytes are taken to have the object's present layout under the same
        // options. Pass a tree for bytes laid out differently.
        generated = ObjectTree(object, options);
        tree = &generated;
    }
    // Callers always pass native bytes; the swapped reader gets a copy turned round field by
    // field.
    const Bytes bytes =
        backend == Backend::kSwapped ? movira::SwapByTypeTree(*tree, stored) : stored;
    uint8_t* block;
    MemoryCacherReadBlocks cache = movira::OneBlock(bytes, block);
    auto read = [&](auto&& transfer)
    {
        CachedBlockReader& reader = transfer.GetCachedReader();
        reader.InitRead(cache, 0, bytes.size());
        object.VirtualTransfer(transfer);
        reader.EndRead();
        // Reports only reads past the end. Bytes left unread still give true.
        return !reader.IsOutOfBounds();
    };
    switch (backend)
    {
        case Backend::kNative:
            return read(BinaryReadTransfer(options, kMemTempAlloc));
        case Backend::kSwapped:
            return read(SwappedBinaryReadTransfer(options | kSwapEndianess, kMemTempAlloc));
        case Backend::kTypeTree:
            return read(TypeTreeReadTransfer(*tree, 0, bytes.size(), options, kMemTempAlloc));
    }
    return false;
}

Bytes WithStoredCount(const Bytes& written, const Bytes& marker, uint32_t capacity, uint32_t stored,
                      int32_t filler)
{
    const auto at = std::search(written.begin(), written.end(), marker.begin(), marker.end());
    EXPECT_NE(at, written.end());
    if (at == written.end())
        return written;
    // The marker has to begin at the 32-bit count itself, and its first match is taken.
    const size_t countAt = size_t(at - written.begin());
    const size_t entriesEnd = countAt + 4 + 4 * size_t(capacity);
    ByteBuilder middle;
    // With capacity 4, a stored count of 6 keeps the four entries and adds two fillers; a count of
    // 2 keeps the first two and drops the rest. What followed the entries is appended unchanged.
    middle.U32(stored);
    for (uint32_t i = 0; i < stored; ++i)
    {
        if (i < capacity)
            middle.Raw(written.data() + countAt + 4 + 4 * i, 4);
        else
            middle.I32(filler);
    }
    Bytes bytes(written.begin(), written.begin() + countAt);
    bytes.insert(bytes.end(), middle.Get().begin(), middle.Get().end());
    bytes.insert(bytes.end(), written.begin() + entriesEnd, written.end());
    return bytes;
}
