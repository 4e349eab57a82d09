#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"

int TestReferrer::s_RemapWalks = 0;

template <class TransferFunction>
void TestReferrer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapping())
        ++s_RemapWalks;
    transfer.Transfer(number, "number");
    transfer.Transfer(followed, "followed", kFieldFollowReference);
    transfer.Transfer(notFollowed, "notFollowed");
    transfer.Transfer(list, "list", kFieldFollowReference);
    transfer.Transfer(link, "link", kFieldFollowReference);
    transfer.Transfer(label, "label");
}

TAVIX_IMPLEMENT_TRANSFER(TestReferrer);

BlockedBytes::BlockedBytes(const Bytes& bytes, size_t blockSize) : m_Cache(nullptr, 0, blockSize)
{
    for (size_t start = 0; start < bytes.size() || m_Storage.empty(); start += blockSize)
    {
        // Each block is exactly blockSize bytes; bytes past the data are marked.
        std::vector<uint8_t> block(blockSize, 0xEE);
        size_t count = std::min(blockSize, bytes.size() - std::min(start, bytes.size()));
        std::copy_n(bytes.begin() + std::ptrdiff_t(start), count, block.begin());
        m_Storage.push_back(std::move(block));
    }
    for (auto& block : m_Storage)
        m_Blocks.push_back(block.data());
    m_Cache = MemoryCacherReadBlocks(m_Blocks.data(), int(bytes.size()), blockSize);
}

namespace
{
void InstanceIDToFileIDForTests(int instanceID, int32_t& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = -int64_t(instanceID) * 10;
}

int FileIDToInstanceIDForTests(int32_t fileID, int64_t pathID)
{
    return fileID == 0 ? int(-pathID / 10) : 0;
}

template <class T>
Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ClassRegistrationDetail::ProduceObject<T>(label, mode);
}

void RegisterTestReferrer()
{
    if (Object::FindClassInfo(ClassID(EditorExtension)) == nullptr)
        EditorExtension::RegisterClassInfo();
    RegisterClassInfo(TestReferrer::kClassID, ClassID(EditorExtension), "TestReferrer",
                      sizeof(TestReferrer), &Produce<TestReferrer>, false);
}

void RegisterTestNamedAsset()
{
    if (Object::FindClassInfo(ClassID(NamedObject)) == nullptr)
        NamedObject::RegisterClassInfo();
    RegisterClassInfo(TestNamedAsset::kClassID, ClassID(NamedObject), "TestNamedAsset",
                      sizeof(TestNamedAsset), &Produce<TestNamedAsset>, false);
}

// What engine initialisation does for classes.
class SerializeTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        RegisterClass(TestReferrer::kClassID, &RegisterTestReferrer, nullptr, nullptr, nullptr);
        RegisterClass(TestNamedAsset::kClassID, &RegisterTestNamedAsset, nullptr, nullptr, nullptr);
        RegisterAllClasses();
        InitializeAllClasses();
        CreateMessageHandler();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();
    }

    void TearDown() override { CallClassCleanupsAndFreeRegistry(); }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new SerializeTestEnvironment);
}  // namespace

FileReferenceHooks::FileReferenceHooks()
{
    PersistenceHooks hooks = {};
    hooks.instanceIDToFileID = &InstanceIDToFileIDForTests;
    hooks.fileIDToInstanceID = &FileIDToInstanceIDForTests;
    SetPersistenceHooks(&hooks);
}

FileReferenceHooks::~FileReferenceHooks()
{
    SetPersistenceHooks(nullptr);
}

void DestroyTestObjects(std::initializer_list<Object*> objects)
{
    for (Object* object : objects)
        DestroySingleObject(object);
}
