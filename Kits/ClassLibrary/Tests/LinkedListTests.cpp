/*
 * Drives a linked list of integers through adds and removals at both ends, and through the
 * refusals of an empty list. Values reads the whole list after each batch of changes, so a link
 * left wrong in either direction fails the test that made it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Kits/ClassLibrary/GenericLinkedList.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"

namespace
{
using ClassLibraryTests::ThrownClass;
using IntList = System::Collections::Generic::LinkedList<int32_t>;

// The values front to back, walking Next, checked against the walk back.
std::vector<int32_t> Values(IntList* list)
{
    std::vector<int32_t> forward;
    for (auto* node = list->get_First(); node != nullptr; node = node->get_Next())
        forward.push_back(node->get_Value());
    std::vector<int32_t> backward;
    // Inserting at the front turns the walk from last to first round, so both vectors must hold
    // the same order.
    for (auto* node = list->get_Last(); node != nullptr; node = node->get_Previous())
        backward.insert(backward.begin(), node->get_Value());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(list->get_Count(), static_cast<int32_t>(forward.size()));
    return forward;
}

TEST(LinkedList, NodesGoToEitherEndAndLeaveFromEither)
{
    auto* list = New<IntList>();
    EXPECT_EQ(list->get_First(), nullptr);
    EXPECT_EQ(list->get_Last(), nullptr);
    list->AddLast(2);
    list->AddFirst(1);
    list->AddLast(3);
    auto* front = list->AddFirst(0);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(front->get_List(), list);

    // A removed node is cut loose: front is still a usable object but names neither the list nor
    // the node that followed it.
    list->RemoveFirst();
    EXPECT_EQ(front->get_List(), nullptr);
    EXPECT_EQ(front->get_Next(), nullptr);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 3}));
    list->RemoveLast();
    EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2}));
    list->RemoveLast();
    list->RemoveLast();
    EXPECT_EQ(Values(list), std::vector<int32_t>{});
    // An add to an emptied list has to set both ends again, or one of the two walks comes out
    // empty.
    list->AddFirst(5);
    EXPECT_EQ(Values(list), std::vector<int32_t>{5});
    list->Clear();
    EXPECT_EQ(Values(list), std::vector<int32_t>{});
}

TEST(LinkedList, RemovingFromAnEmptyListIsAnInvalidOperation)
{
    auto* list = New<IntList>();
    EXPECT_EQ(ThrownClass([&] { list->RemoveFirst(); }),
              System::InvalidOperationException::GetScriptingClassStatic());
    EXPECT_EQ(ThrownClass([&] { list->RemoveLast(); }),
              System::InvalidOperationException::GetScriptingClassStatic());
}
}  // namespace
