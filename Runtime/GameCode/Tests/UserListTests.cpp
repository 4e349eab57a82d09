#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GameCode/UserList.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"

namespace
{
// Each node's entry holds the node, and each node knows its entry.
void ExpectConsistent(const UserList& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (UserListNode* node = list.GetNode(i))
        {
            EXPECT_EQ(node->GetList(), &list);
            EXPECT_EQ(node->GetIndex(), i);
        }
        else
        {
            UserList* other = list.GetLinkedList(i);
            EXPECT_EQ(other->GetLinkedList(list.GetBackIndex(i)), &list);
            EXPECT_EQ(other->GetBackIndex(list.GetBackIndex(i)), i);
        }
    }
}

TEST(UserList, RemovalMovesTheLastEntryIntoTheGap)
{
    UserList list(nullptr, kMemBaseObject);
    UserListNode a(nullptr), b(nullptr), c(nullptr);
    for (UserListNode* node : {&a, &b, &c})
        list.AddUser(*node);
    c.Clear();  // the last: the list only shrinks
    EXPECT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetNode(1), &b);
    list.AddUser(c);
    a.Clear();  // the first: the third moves into place 0
    EXPECT_EQ(list.GetNode(0), &c);
    EXPECT_EQ(c.GetIndex(), 0);
    EXPECT_FALSE(a.IsInList());
    EXPECT_EQ(a.GetIndex(), -1);
    ExpectConsistent(list);
}

TEST(UserList, LinkedListsKeepTheirBackIndices)
{
    UserList a(nullptr, kMemBaseObject), b(nullptr, kMemBaseObject), c(nullptr, kMemBaseObject);
    UserListNode node(nullptr);
    a.AddUser(node);
    UserList::LinkLists(a, b);
    UserList::LinkLists(c, a);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetLinkedList(1), &b);
    EXPECT_EQ(a.GetBackIndex(1), 0);
    ExpectConsistent(a);
    ExpectConsistent(b);
    ExpectConsistent(c);

    // Removing the node's entry moves the link to c into place 0; c learns it.
    node.Clear();
    EXPECT_EQ(a.GetLinkedList(0), &c);
    EXPECT_EQ(c.GetBackIndex(0), 0);
    ExpectConsistent(a);
    ExpectConsistent(c);

    // Clearing a list unlinks it from the others.
    a.Clear();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(c.GetSize(), 0);
}

TEST(UserList, AddingARegisteredNodeMovesIt)
{
    UserList first(nullptr, kMemBaseObject), second(nullptr, kMemBaseObject);
    UserListNode moved(nullptr), stays(nullptr);
    first.AddUser(moved);
    first.AddUser(stays);
    second.AddUser(moved);
    EXPECT_EQ(first.GetSize(), 1);
    EXPECT_EQ(first.GetNode(0), &stays);
    EXPECT_EQ(moved.GetList(), &second);
    ExpectConsistent(first);
    ExpectConsistent(second);

    second.Clear();
    EXPECT_FALSE(moved.IsInList());
    {
        UserListNode temporary(nullptr);
        first.AddUser(temporary);
    }  // a node that goes away leaves its list
    EXPECT_EQ(first.GetSize(), 1);
}

TEST(UserList, SendMessageStopsWhenHandlersEmptyTheList)
{
    std::vector<TestComponent*> users;
    UserList list(nullptr, kMemBaseObject);
    std::vector<std::unique_ptr<UserListNode>> nodes;
    for (const char* label : {"first", "second", "third"})
    {
        auto& user = NewTestObject<TestComponent>(kTestComponentClassID);
        user.label = label;
        user.onMessage = [&](TestComponent&, const char*) { list.Clear(); };
        users.push_back(&user);
        nodes.push_back(std::make_unique<UserListNode>(&user));
        list.AddUser(*nodes.back());
    }
    list.SendMessage(kOnLayersChanged);
    // From the last entry to the first: the third is told, and empties the list.
    EXPECT_EQ(TakeSceneLog(), (std::vector<std::string>{"third OnLayersChanged"}));

    // An owner whose class does not handle the message is passed over.
    auto& quiet = NewTestObject<TestQuietComponent>(kTestQuietComponentClassID);
    UserListNode quietNode(&quiet);
    users[0]->onMessage = nullptr;
    list.AddUser(*nodes[0]);
    list.AddUser(quietNode);
    list.SendMessage(kOnLayersChanged);
    EXPECT_EQ(TakeSceneLog(), (std::vector<std::string>{"first OnLayersChanged"}));

    list.Clear();
    for (TestComponent* user : users)
        DestroySingleObject(user);
    DestroySingleObject(&quiet);
}
}  // namespace
