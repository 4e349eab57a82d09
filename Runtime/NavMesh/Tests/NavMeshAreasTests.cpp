// The area table: its defaults, its cost query with indices out of range, and
// its stored form in every reading backend with the renamed first entry and
// tables shorter or longer than 32 entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/NavMesh/NavMeshAreas.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// One row of the table as a test writes or expects it; the name comes before the cost in the
// stored form too.
struct Entry
{
    std::string name;
    float cost;
};

// The stored table after the manager's (empty) base part.
void BuildAreas(ByteBuilder& b, const std::vector<Entry>& entries)
{
    // The count is taken from the list and not fixed at 32, which lets a test build tables that
    // are too short or too long.
    b.U32(uint32_t(entries.size()));
    for (const Entry& entry : entries)
        b.String(entry.name).F32(entry.cost);
}

class NavMeshAreasTest : public ::testing::Test
{
protected:
    // The fixture owns every table it made and destroys them here, so they also go when an
    // assertion ends a test early.
    ~NavMeshAreasTest() override
    {
        for (NavMeshAreas* areas : m_Made)
            DestroySingleObject(areas);
    }

    NavMeshAreas& NewAreas(bool reset)
    {
        NavMeshAreas* areas = NewObjectOfClass<NavMeshAreas>();
        // The defaults matter to the reading tests: entries that a short stored table leaves out
        // must keep them.
        if (reset)
            areas->Reset();
        m_Made.push_back(areas);
        return *areas;
    }

    std::vector<NavMeshAreas*> m_Made;
};

TEST_F(NavMeshAreasTest, ResetNamesTheFirstThreeAndCostsEveryEntry)
{
    NavMeshAreas& areas = NewAreas(true);
    for (int i = 0; i < NavMeshAreas::kAreaCount; ++i)
        EXPECT_EQ(areas.GetAreaCost(i), i == 2 ? 2.0f : 1.0f) << i;
    EXPECT_EQ(areas.GetArea(0).name, "Walkable");
    EXPECT_EQ(areas.GetArea(1).name, "Not Walkable");
    EXPECT_EQ(areas.GetArea(2).name, "Jump");
    EXPECT_EQ(areas.GetArea(3).name, "");
}

TEST_F(NavMeshAreasTest, IndicesOutsideTheTableAreReportedOnEveryCallAndCostNothing)
{
    NavMeshAreas& areas = NewAreas(true);
    // Each index is asked for twice to show that the error is reported again and not just the
    // first time. Index 32 is the first one past the end.
    for (int index : {32, 33, 1000, -1, -32})
        for (int call = 0; call < 2; ++call)
        {
            TestLog::ExpectError("Index out of bounds");
            EXPECT_EQ(areas.GetAreaCost(index), 0.0f) << index;
        }
    // The last valid index costs 1 and no error is announced for it, which fixes the upper bound
    // at exactly 32.
    EXPECT_EQ(areas.GetAreaCost(31), 1.0f);
}

TEST_F(NavMeshAreasTest, TheDefaultTableWritesThirtyTwoEntriesAndReadsBackInEveryBackend)
{
    NavMeshAreas& areas = NewAreas(true);
    // Starts from 32 unnamed entries of cost 1, then sets the three that differ.
    std::vector<Entry> entries(32, Entry{"", 1.0f});
    entries[0].name = "Walkable";
    entries[1].name = "Not Walkable";
    entries[2] = {"Jump", 2.0f};
    CheckObjectStoredForm(areas, [&](ByteBuilder& b) { BuildAreas(b, entries); });

    TypeTree tree;
    GenerateObjectTypeTree(areas, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "areas", &flags), "vector");
    EXPECT_NE(flags & 0x800u, 0u);
    EXPECT_EQ(NodeAt(tree, "areas.Array.data"), "NavMeshAreaData");
    EXPECT_EQ(NodeAt(tree, "areas.Array.data.name"), "string");
    EXPECT_EQ(NodeAt(tree, "areas.Array.data.cost"), "float");
}

// Each stored table is read into a reset object by every backend.
TEST_F(NavMeshAreasTest, StoredTablesReadBackWithDefaultRenamedAndOtherLengths)
{
    struct Case
    {
        const char* what;
        std::vector<Entry> stored;
        std::vector<Entry> expected;  // indices 0, 1, 2, 3, 31
    };
    // A first entry stored as "Default" is read as "Walkable" and keeps its stored cost, here 4.
    // With two stored entries, indices 2, 3 and 31 keep the defaults. With forty, the last eight
    // are dropped, and the first keeps the name "More" because only "Default" is renamed.
    std::vector<Entry> full(32, Entry{"Area", 3.0f});
    full[0] = {"Default", 4.0f};
    std::vector<Entry> longer(40, Entry{"More", 5.0f});
    const Case cases[] = {
        {"full table with Default first",
         full,
         {{"Walkable", 4.0f}, {"Area", 3.0f}, {"Area", 3.0f}, {"Area", 3.0f}, {"Area", 3.0f}}},
        {"two entries keep the rest",
         {{"Default", 7.0f}, {"Water", 9.0f}},
         {{"Walkable", 7.0f}, {"Water", 9.0f}, {"Jump", 2.0f}, {"", 1.0f}, {"", 1.0f}}},
        {"entries beyond 32 ignored",
         longer,
         {{"More", 5.0f}, {"More", 5.0f}, {"More", 5.0f}, {"More", 5.0f}, {"More", 5.0f}}},
    };
    NavMeshAreas& source = NewAreas(true);
    TypeTree tree;
    GenerateObjectTypeTree(source, tree, kNoTransferOptions);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ByteBuilder little(false), big(true);
        BuildAreas(little, c.stored);
        BuildAreas(big, c.stored);
        for (int backend = 0; backend < 3; ++backend)
        {
            // A new table for each backend, so nothing left by an earlier read can hide a value
            // that this one missed.
            NavMeshAreas& read = NewAreas(true);
            size_t end = 0;
            if (backend == 0)
                end = ReadObjectStream<BinaryReadTransfer>(little.Get(), read);
            else if (backend == 1)
                end = ReadObjectStream<SwappedBinaryReadTransfer>(big.Get(), read);
            else
                end = ReadObjectByTypeTree(tree, little.Get(), read);
            // Entries beyond 32 must still be consumed, or whatever follows the table would be
            // read from the wrong place. The little-endian size serves for the swapped input too,
            // as byte order does not change the length.
            EXPECT_EQ(end, little.Get().size()) << backend;
            const int indices[] = {0, 1, 2, 3, 31};
            for (int k = 0; k < 5; ++k)
            {
                EXPECT_EQ(read.GetArea(indices[k]).name, c.expected[k].name) << backend;
                EXPECT_EQ(read.GetAreaCost(indices[k]), c.expected[k].cost) << backend;
            }
        }
    }
}
}  // namespace
