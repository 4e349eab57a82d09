/*
 * Checks the two-dimensional array: element layout, bounds, empty and negative shapes, its runtime
 * class, and survival of referenced objects through collection. Failing calls go through
 * ThrownClass, whose result is compared with the expected exception class.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemArray2D.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/Tests/ThrownClass.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
using ClassLibraryTests::ThrownClass;

TEST(Array2D, ElementsAreStoredRowByRowAndStartZeroed)
{
    auto* grid = System::Array2DOf<int32_t>::New(3, 4);
    EXPECT_EQ(grid->GetLength(0), 3);
    EXPECT_EQ(grid->GetLength(1), 4);
    EXPECT_EQ(grid->get_Length(), 12);
    EXPECT_EQ(grid->get_Rank(), 2);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 4; ++column)
        {
            EXPECT_EQ((*grid)(row, column), 0);
            (*grid)(row, column) = row * 10 + column;
        }
    // Reads the flat storage at row * columns + column: index 1 * 4 + 2 = 6 holds row 1, column 2,
    // so 12. Index 11 is the last element, row 2, column 3, so 23.
    EXPECT_EQ(grid->Data()[1 * 4 + 2], 12);
    EXPECT_EQ(grid->Data()[11], 23);
}

TEST(Array2D, EachDimensionIsCheckedOnItsOwn)
{
    auto* grid = System::Array2DOf<System::String*>::New(2, 5);
    ScriptingClass* indexError = System::IndexOutOfRangeException::GetScriptingClassStatic();
    // (0, 7) is inside the whole array's length but outside its row.
    for (std::pair<int, int> cell : {std::pair{2, 0}, {-1, 0}, {0, 5}, {0, 7}, {1, -1}})
        EXPECT_EQ(ThrownClass([&] { (*grid)(cell.first, cell.second); }), indexError)
            << cell.first << "," << cell.second;
    // The rank is 2, so 0 and 1 are the valid dimensions, and the numbers on either side of them
    // must raise.
    EXPECT_EQ(ThrownClass([&] { grid->GetLength(2); }), indexError);
    EXPECT_EQ(ThrownClass([&] { grid->GetLength(-1); }), indexError);
}

TEST(Array2D, ShapesWithoutElementsAndNegativeLengths)
{
    auto* empty = System::Array2DOf<int32_t>::New(0, 6);
    EXPECT_EQ(empty->GetLength(0), 0);
    // A zero dimension must not wipe out the other one: the length is 0 * 6 = 0, yet the column
    // count still reads 6.
    EXPECT_EQ(empty->GetLength(1), 6);
    EXPECT_EQ(empty->get_Length(), 0);
    ScriptingClass* argumentError = System::ArgumentException::GetScriptingClassStatic();
    EXPECT_EQ(ThrownClass([] { System::Array2DOf<int32_t>::New(-1, 2); }), argumentError);
    EXPECT_EQ(ThrownClass([] { System::Array2DOf<int32_t>::New(2, -1); }), argumentError);
}

TEST(Array2D, HasItsOwnClassBesideTheOneDimensionalArray)
{
    auto* grid = System::Array2DOf<System::String*>::New(1, 1);
    ScriptingClass* klass = grid->GetScriptingClass();
    EXPECT_EQ(klass, System::Array2DOf<System::String*>::GetScriptingClassStatic());
    // The element type is the same in both classes, so the rank alone must tell them apart.
    EXPECT_NE(klass, System::ArrayOf<System::String*>::GetScriptingClassStatic());
    EXPECT_EQ(System::TypeFullName(klass), "System.String[,]");
}

TEST(Array2D, ReferencesInTheElementsKeepTheirObjects)
{
    auto* grid = System::Array2DOf<System::String*>::New(20, 30);
    for (int32_t row = 0; row < 20; ++row)
        for (int32_t column = 0; column < 30; ++column)
            (*grid)(row, column) = System::String::New(std::to_string(row * 100 + column).c_str());
    // The first collection would free strings the collector fails to find through the grid. The
    // 1000 allocations can then overwrite such memory, so a lost element shows up as wrong text
    // below.
    ScriptRuntimeCollect();
    for (int32_t i = 0; i < 1000; ++i)
        System::String::New("garbage that may reuse freed memory");
    ScriptRuntimeCollect();
    EXPECT_EQ((*grid)(19, 29)->ToUTF8(), "1929");
    EXPECT_EQ((*grid)(7, 3)->ToUTF8(), "703");
}
}  // namespace
