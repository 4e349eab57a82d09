/*
 * Puts three small test classes into the engine's class registry, defines how two of them move
 * their fields through a transfer backend, and supports tests that write and load whole files. A
 * global googletest environment runs the class registration and initialisation steps before the
 * first test and cleans up after the last. A FileLoadTest creates assets, writes them with Write,
 * loads them back with LoadFile and reads the after-load calls from LoadLog(). The log, s_Alive
 * and s_DereferenceWhileReading are static and so shared by the tests, which is why SetUp clears
 * the log and TearDown checks the count and resets the flag.
 */
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/TestClassSetup.h"

int TestReferrer::s_RemapWalks = 0;

template <class TransferFunction>
void TestReferrer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Adds one per object visited, so a walk that reaches three referrers adds three.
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

bool TestLoadAsset::s_DereferenceWhileReading = false;
std::atomic<int> TestLoadAsset::s_Alive{0};

template <class TransferFunction>
void TestLoadAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(number, "number");
    transfer.Transfer(next, "next");
    transfer.Transfer(direct, "direct");
    // Must come before pixels: its value decides below whether the stream goes on with the bytes
    // or with a count and an offset.
    transfer.Transfer(inSideFile, "inSideFile");
    if constexpr (TransferFunction::IsReading())
    {
        // Runs after next has been read but before pixels, so the dereference happens while this
        // asset is half read.
        if (s_DereferenceWhileReading)
            next.Deref();
    }
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        static ResourceImage s_NoImage;
        if (inSideFile != 0)
        {
            // The stream holds a count and an offset here, so the reader is armed before pixels is
            // transferred even when the group has no image. The empty image used then is static
            // and so outlives this call.
            ResourceImage* image = transfer.GetCachedReader().GetResourceImageGroup().images[1];
            transfer.GetCachedReader().ArmResourceImage(image != nullptr ? image : &s_NoImage);
        }
        transfer.Transfer(pixels, "pixels");
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        if (inSideFile != 0)
        {
            // Writes just the two numbers. The bytes stay out of the stream, so a test has to put
            // them in the side file itself and set sideFileOffset to match.
            uint32_t count = uint32_t(pixels.size());
            transfer.Transfer(count, "size");
            transfer.Transfer(sideFileOffset, "offset");
        }
        else
        {
            transfer.Transfer(pixels, "pixels");
        }
    }
    else
    {
        transfer.Transfer(pixels, "pixels");
    }
}

TAVIX_IMPLEMENT_TRANSFER(TestLoadAsset);

void TestLoadAsset::OnAfterLoad(AwakeMode awakeMode)
{
    LoadLog().push_back(std::string(GetName()) + " awake " + std::to_string(awakeMode));
}

std::vector<std::string>& LoadLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

namespace
{
template <class T>
Object* Produce(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return ClassRegistrationDetail::ProduceObject<T>(label, mode);
}

void RegisterTestReferrer()
{
    // The base may be registered already, so it is looked up first and registered just when
    // missing.
    if (Object::FindClassInfo(ClassID(EditorExtension)) == nullptr)
        EditorExtension::RegisterClassInfo();
    RegisterClassInfo(TestReferrer::kClassID, ClassID(EditorExtension), "TestReferrer",
                      sizeof(TestReferrer), &Produce<TestReferrer>, false);
}

void RegisterTestLoadAsset()
{
    // Has no lookup for NamedObject, so that base must be registered by the time this runs;
    // RegisterTestNamedAsset sees to it and is handed over earlier in SetUp.
    RegisterClassInfo(TestLoadAsset::kClassID, ClassID(NamedObject), "TestLoadAsset",
                      sizeof(TestLoadAsset), &Produce<TestLoadAsset>, false);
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
        // The test classes are handed over before RegisterAllClasses and InitializeAllClasses, so
        // they are known when those steps run.
        RegisterClass(TestReferrer::kClassID, &RegisterTestReferrer, nullptr, nullptr, nullptr);
        RegisterClass(TestNamedAsset::kClassID, &RegisterTestNamedAsset, nullptr, nullptr, nullptr);
        RegisterClass(TestLoadAsset::kClassID, &RegisterTestLoadAsset, nullptr, nullptr, nullptr);
        RegisterAllClasses();
        InitializeAllClasses();
        CreateMessageHandler();
        CallClassInitializers();
        CallClassPostInitializers();
        ResolveMessageHandlers();
    }

    void TearDown() override { CleanupClassesForTests(); }
};

// The call runs during static initialisation, ahead of the tests. Googletest takes ownership of
// the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new SerializeTestEnvironment);
}  // namespace

void DestroyTestObjects(std::initializer_list<Object*> objects)
{
    for (Object* object : objects)
        DestroySingleObject(object);
}

void FileLoadTest::SetUp()
{
    m_Manager = std::make_unique<TestPersistentManager>();
    LoadLog().clear();
}

void FileLoadTest::TearDown()
{
    // The assets a test made for writing, whatever their IDs; then the loaded ones.
    dynamic_array<Object*> assets(kMemTempAlloc);
    // Collected into a list first, so that destroying assets does not disturb the search.
    Object::FindAllDerivedObjects(TestLoadAsset::kClassID, &assets, false);
    for (Object* asset : assets)
        DestroySingleObject(asset);
    m_Manager.reset();
    // An asset that never reached the object map (or was pushed out of it) is lost.
    EXPECT_EQ(TestLoadAsset::s_Alive.load(), 0);
    TestLoadAsset::s_DereferenceWhileReading = false;
}

void FileLoadTest::Write(const std::vector<SerializedFileContents>& files, bool typeTrees)
{
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_TRUE(WriteSerializedFiles(files.data(), files.size(), typeTrees));
}

TestLoadAsset* FileLoadTest::NewAsset(const char* name, int number)
{
    TestLoadAsset* asset = NewTestObject<TestLoadAsset>();
    asset->SetName(name);
    asset->number = number;
    return asset;
}

std::vector<int> FileLoadTest::LoadFile(const std::string& path, int flags)
{
    dynamic_array<int> ids(kMemTempAlloc);
    LoadProgress progress;
    // ASSERT needs a void function, so a failed load is recorded and integration still runs.
    EXPECT_EQ(
        GetPersistentManager().LoadFileCompletelyThreaded(path, nullptr, ids, -1, flags, progress),
        FileLoadResult::kLoaded);
    GetPersistentManager().IntegrateAllThreadedObjects();
    return std::vector<int>(ids.begin(), ids.end());
}
