/*
 * Follows a message from its name to a handler: numbering the identifiers, reporting conflicting
 * definitions, resolving the handlers of each class with inheritance, and dispatching. Most tests
 * use a registry of their own, filled in the order the code needs: Initialize gives the messages
 * their ids, SetHandler files functions under those ids, and ResolveCallbacks makes them ready for
 * lookups. The handlers that run append to g_Calls or store a number, so a test can tell which one
 * was reached. The last test goes through the process-wide functions instead, inside a child
 * process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The list holds 66 records but only ids 0 to 64 are given out, and kOnDestroyedComponent keeps
// -1. Ids follow from sorting the names as bytes, so kForceRecreateCollider comes first and
// kOnCollisionEnter2D (18) directly after the shorter kOnCollisionEnter (17). Adding or renaming a
// message can shift the ids behind it, and this table with them.
TEST(MessageIdentifiers, AreNumberedInByteWiseNameOrder)
{
    MessageHandler registry;
    registry.Initialize(GetMessageIdentifierList());
    EXPECT_EQ(GetMessageIdentifierList().count, 66);
    EXPECT_EQ(registry.GetMessageCount(), 65);
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1);

    struct Case
    {
        const MessageIdentifier& message;
        int id;
    } cases[] = {
        {kOnTriggerEnter, 58},
        {kOnTriggerExit, 60},
        {kOnTriggerStay, 62},
        {kOnCollisionEnter, 17},
        {kOnCollisionExit, 19},
        {kOnCollisionStay, 21},
        {kOnCollisionEnter2D, 18},
        {kOnCollisionExit2D, 20},
        {kOnCollisionStay2D, 22},
        {kOnTriggerEnter2D, 59},
        {kOnTriggerExit2D, 61},
        {kOnTriggerStay2D, 63},
        {kOnJointBreak, 40},
        {kOnTransformChanged, 55},
        {kOnBeforeTransformParentChanged, 9},
        {kOnTransformParentChanged, 57},
        {kOnTransformChildrenChanged, 56},
        {kOnParticleCollision, 45},
        {kOnDidModifyMeshValidity, 32},
        {kOnDidModifyMeshDelete, 31},
        {kOnDidModifyMeshBounds, 30},
        {kOnDidModifyMesh, 29},
        {kOnLayersChanged, 41},
        {kOnDidAddComponent, 25},
        {kOnDidRemoveComponent, 34},
        {kOnBecameVisible, 8},
        {kOnBecameInvisible, 7},
        {kOnWillRenderObject, 64},
        {kOnPreCull, 49},
        {kOnPostRender, 48},
        {kOnPreRender, 50},
        {kOnControllerColliderHit, 24},
        {kOnAnimatorMove, 2},
        {kOnAnimatorMoveBuiltin, 3},
        {kOnAnimatorIK, 1},
        {kForceRecreateCollider, 0},
        {kOnServerInitialized, 53},
        {kOnPlayerConnected, 46},
        {kOnConnectedToServer, 23},
        {kOnPlayerDisconnected, 47},
        {kOnDisconnectedFromServer, 37},
        {kOnFailedToConnect, 38},
        {kOnFailedToConnectToMasterServer, 39},
        {kOnDisconnectedFromMasterServer, 36},
        {kOnMasterServerEvent, 43},
        {kOnLevelWasLoaded, 42},
        {kOnApplicationPause, 5},
        {kOnApplicationFocus, 4},
        {kOnApplicationQuit, 6},
        {kOnTerrainChanged, 54},
        {kOnDidModifyAnimatorController, 26},
        {kOnDidModifyMotion, 33},
        {kOnDidVelocityChange, 35},
        {kOnDidModifyAvatar, 28},
        {kOnRectTransformRemoved, 52},
        {kOnDidModifyAudioMixer, 27},
        {kOnChangeAudioMixerFloat, 14},
        {kOnChangeAudioMixerMute, 15},
        {kOnChangeAudioMixerSolo, 16},
        {kOnChangeAudioMixerBypassGroupEffects, 12},
        {kOnChangeAudioMixerBypassSingleEffect, 13},
        {kOnRectTransformDimensionsChange, 51},
        {kOnMovieEvent, 44},
        {kOnCanvasGroupChanged, 10},
        {kOnCanvasHierarchyChanged, 11},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.message.messageID, c.id) << c.message.name;
        EXPECT_STREQ(registry.GetMessageName(c.id), c.message.name);
        EXPECT_EQ(registry.GetMessageParameterKind(c.id), c.message.parameterKind);
    }
    EXPECT_STREQ(registry.GetMessageIdentifier(53).parameterTypeName, "NetworkPlayer");
}

// All five records share a name. With false, notNumbered is left out and the others are compared
// with first: otherKind and otherType each raise the parameter error, otherOptions the options
// error. With true, only notNumbered is taken, so nothing conflicts and no further error is
// expected.
TEST(MessageIdentifiers, ConflictingDefinitionsAreReportedAndTheFirstKept)
{
    MessageIdentifier first("OnSomething", kMessageParameterInt, MessageIdentifier::kSendToScripts,
                            "Kind");
    MessageIdentifier otherKind("OnSomething", kMessageParameterFloat,
                                MessageIdentifier::kSendToScripts, "Kind");
    MessageIdentifier otherType("OnSomething", kMessageParameterInt,
                                MessageIdentifier::kSendToScripts, nullptr);
    MessageIdentifier otherOptions("OnSomething", kMessageParameterInt, 0, "Kind");
    MessageIdentifier notNumbered("OnSomething", kMessageParameterBool,
                                  MessageIdentifier::kNotNumbered, nullptr);
    MessageIdentifier* records[] = {&first, &otherKind, &otherType, &otherOptions, &notNumbered};

    const std::string conflict =
        "There are conflicting definitions of the message: OnSomething. The parameter of "
        "one message has to be the same across all definitions of that message.";
    // Expected twice, once for the differing kind and once for the missing type name.
    TestLog::ExpectError(conflict);
    TestLog::ExpectError(conflict);
    TestLog::ExpectError("There are conflicting options of the message: OnSomething");
    MessageIdentifierMap numbered = CollectMessageIdentifiers({records, 5}, false);
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_EQ(numbered.begin()->second.parameterKind, kMessageParameterInt);

    MessageIdentifierMap unnumbered = CollectMessageIdentifiers({records, 5}, true);
    ASSERT_EQ(unnumbered.size(), 1u);
    EXPECT_EQ(unnumbered.begin()->second.parameterKind, kMessageParameterBool);
}

// Shared by the handlers below and emptied at the end of the fixture's SetUp, so each of its tests
// starts with no calls.
std::vector<std::string> g_Calls;

void BaseVisible(Object*, int, MessageData&)
{
    g_Calls.push_back("base visible");
}
void DerivedVisible(Object*, int, MessageData&)
{
    g_Calls.push_back("derived visible");
}
void BaseQuit(Object*, int, MessageData&)
{
    g_Calls.push_back("base quit");
}
void Default(Object*, int id, MessageData&)
{
    g_Calls.push_back("default " + std::to_string(id));
}
// Refuses odd ids, so that a test can tell support for a message from the can-handle answer.
bool CanHandleOnlyEvenIDs(Object*, int id)
{
    return id % 2 == 0;
}
// Has nothing to record, because resolution refuses it for its parameter kind.
void JointBreakAsBool(Object*, int, MessageData&)
{
}

// TestBase handles visibility and quit, TestDerived overrides visibility,
// TestSibling inherits both, TestAbstract has only a default handler, and
// TestNamed declares the wrong parameter kind for OnJointBreak.
struct ResolvedHandlers : ::testing::Test
{
    void SetUp() override
    {
        // Has to come first: the SetHandler calls use messageID as their key, and the numbering
        // fills it in.
        registry.Initialize(GetMessageIdentifierList());
        ClassMessageHandlersList classes;
        MessageHandler::SetHandler(classes, kTestBaseClassID, kOnBecameVisible.messageID,
                                   &BaseVisible, 0);
        MessageHandler::SetHandler(classes, kTestBaseClassID, kOnApplicationQuit.messageID,
                                   &BaseQuit, 0);
        MessageHandler::SetHandler(classes, kTestDerivedClassID, kOnBecameVisible.messageID,
                                   &DerivedVisible, 0);
        MessageHandler::SetDefaultHandler(classes, kTestAbstractClassID, &Default,
                                          &CanHandleOnlyEvenIDs);
        MessageHandler::SetHandler(classes, kTestNamedClassID, kOnJointBreak.messageID,
                                   &JointBreakAsBool, kMessageParameterBool);
        // Must be announced before ResolveCallbacks, which logs it when it compares the declared
        // kind with that of the message.
        TestLog::ExpectError("The message: OnJointBreak in the class with classID: " +
                             std::to_string(kTestNamedClassID) +
                             " uses a parameter type that is different from the message's "
                             "parameter type: 100001 != 100002.");
        registry.ResolveCallbacks(classes);
        EXPECT_TRUE(classes.empty());
        g_Calls.clear();
    }

    MessageHandler registry;
};

// Support passes down to child classes: TestDerived and TestSibling have quit from TestBase, while
// EditorExtension and Object have no handler to offer and stay without. A handler with the wrong
// parameter kind counts as absent, so TestNamed does not support OnJointBreak.
TEST_F(ResolvedHandlers, SupportFollowsInheritance)
{
    struct Case
    {
        int classID;
        const MessageIdentifier& message;
        bool supported;
    } cases[] = {
        {kTestBaseClassID, kOnBecameVisible, true},
        {kTestBaseClassID, kOnApplicationQuit, true},
        {kTestBaseClassID, kOnBecameInvisible, false},
        {kTestDerivedClassID, kOnBecameVisible, true},
        {kTestDerivedClassID, kOnApplicationQuit, true},
        {kTestSiblingClassID, kOnBecameVisible, true},
        {kTestSiblingClassID, kOnApplicationQuit, true},
        {ClassID(EditorExtension), kOnBecameVisible, false},
        {ClassID(Object), kOnBecameVisible, false},
        {kTestNamedClassID, kOnJointBreak, false},
        {kTestNoInstanceClassID, kOnBecameVisible, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registry.HasMessageSupport(c.classID, c.message.messageID), c.supported)
            << c.classID << " " << c.message.name;
    // A message without a number (-1) and a class id equal to kClassIDCount answer false instead
    // of indexing out of range.
    EXPECT_FALSE(registry.HasMessageSupport(kTestBaseClassID, -1));
    EXPECT_FALSE(registry.HasMessageSupport(kClassIDCount, 0));
}

TEST_F(ResolvedHandlers, SupportSwitchesOffAndBackButNeverOnWithoutAHandler)
{
    // The switch belongs to one class: with visibility off for TestBase, TestDerived still
    // supports it through its own entry.
    registry.SetMessageEnabled(kTestBaseClassID, kOnBecameVisible.messageID, false);
    EXPECT_FALSE(registry.HasMessageSupport(kTestBaseClassID, kOnBecameVisible.messageID));
    EXPECT_TRUE(registry.HasMessageSupport(kTestDerivedClassID, kOnBecameVisible.messageID));
    registry.SetMessageEnabled(kTestBaseClassID, kOnBecameVisible.messageID, true);
    EXPECT_TRUE(registry.HasMessageSupport(kTestBaseClassID, kOnBecameVisible.messageID));

    // Switching on a message the class has no handler for would dispatch to none.
    registry.SetMessageEnabled(kTestBaseClassID, kOnBecameInvisible.messageID, true);
    EXPECT_FALSE(registry.HasMessageSupport(kTestBaseClassID, kOnBecameInvisible.messageID));
    // Ids out of range are ignored; these two calls just have to return.
    registry.SetMessageEnabled(kTestBaseClassID, -1, true);
    registry.SetMessageEnabled(kClassIDCount, 0, true);
}

TEST_F(ResolvedHandlers, NearestHandlerIsDispatched)
{
    MessageData data;
    // A null receiver is enough here, as the handlers ignore it. TestSibling has no visibility
    // handler of its own and so ends up in BaseVisible.
    for (int classID : {kTestBaseClassID, kTestDerivedClassID, kTestSiblingClassID})
        MessageHandler::Dispatch(registry.GetClassHandlers(classID), nullptr,
                                 kOnBecameVisible.messageID, data);
    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"base visible", "derived visible", "base visible"}));
}

TEST_F(ResolvedHandlers, DefaultHandlerServesExactlyTheScriptMessages)
{
    // TestAbstract registered no handler for a particular message. Support therefore equals the
    // kSendToScripts option, while CanHandleNow also asks CanHandleOnlyEvenIDs: a script message
    // with an odd id is supported, yet refused for this receiver.
    const ClassMessageHandlers& handlers = registry.GetClassHandlers(kTestAbstractClassID);
    for (int id = 0; id < registry.GetMessageCount(); ++id)
    {
        const MessageIdentifier& message = registry.GetMessageIdentifier(id);
        bool forScripts = (message.options & MessageIdentifier::kSendToScripts) != 0;
        EXPECT_EQ(registry.HasMessageSupport(kTestAbstractClassID, id), forScripts) << message.name;
        // The can-handle test decides per receiver; own handlers need none.
        EXPECT_EQ(MessageHandler::CanHandleNow(handlers, nullptr, message),
                  forScripts && id % 2 == 0)
            << message.name;
    }
    MessageData data;
    // One default function serves many messages, so it is passed the id: kOnApplicationQuit is 6,
    // which gives "default 6".
    MessageHandler::Dispatch(handlers, nullptr, kOnApplicationQuit.messageID, data);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"default 6"}));
}

// Starts at 0, so 7 can only come from LevelLoaded.
int g_ReceivedLevel = 0;
void LevelLoaded(Object*, int, MessageData& data)
{
    g_ReceivedLevel = data.GetData<int>();
}

// The handler is registered for TestBase and the message sent to a TestDerived object, so 7
// arrives only if resolution passed the handler down. The second message carries 9 but has no
// handler, and g_ReceivedLevel must still be 7. Registration needs a registry with numbered
// messages, and sending needs resolved handlers, hence the order of the calls. Variables set in
// the child are lost to the parent, so the outcome travels as the exit code: 0 for received, 1 for
// not.
TEST(MessageHandler, RegisteredHandlersReachObjectsAfterResolution)
{
    // The process's registry is set up once: a fresh one is made in a child.
    EXPECT_EXIT(
        {
            // Start-up order: registry and numbering, class init functions, resolution.
            CleanupMessageHandler();
            CreateMessageHandler();
            RegisterMessageHandler(kTestBaseClassID, kOnLevelWasLoaded, &LevelLoaded,
                                   kMessageParameterInt);
            ResolveMessageHandlers();

            TestBase* derived = static_cast<TestBase*>(CreateObjectFromClassID(
                kTestDerivedClassID, 0, kMemBaseObject, kCreateObjectDefault));
            MessageData data;
            data.SetData(7, kMessageParameterInt);
            SendMessageToObject(*derived, kOnLevelWasLoaded, data);
            bool received = g_ReceivedLevel == 7;

            data.SetData(9, kMessageParameterInt);
            SendMessageToObject(*derived, kOnApplicationQuit, data);  // not handled: nothing
            received = received && g_ReceivedLevel == 7;

            DestroySingleObject(derived);
            CleanupMessageHandler();
            std::exit(received ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
}  // namespace
