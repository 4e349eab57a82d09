/*
 * Exercises GridPosition without placing anything on a board: its text form and parser, its
 * wrapping and clamping arithmetic, and its equality and bounds tests. Bad input to Parse ends in
 * one of two ways, and the tests keep them apart. A wrong number of comma-separated parts logs one
 * error and gives {-1, -1}, while a part that cannot be read as an integer raises a managed
 * exception. The fixture is BoardScene under another name, which supplies ExpectManagedException
 * and the surroundings the managed strings and boxes need.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Testing/LogCapture.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using GridPositionTest = BoardScene;

// The expected log line ends with the input exactly as passed, brackets and spaces included.
std::string ParseErrorLine(const char* input)
{
    return std::string(kGridPositionParseError) + input;
}

TEST_F(GridPositionTest, TextFormReadsBack)
{
    // {-1, -1} has to read back as an ordinary value although Parse also answers it on failure;
    // the two int limits cover the full range and the sign.
    for (GridPosition position : {GridPosition{3, 5}, GridPosition{0, 0}, GridPosition{-1, -1},
                                  GridPosition{INT_MAX, INT_MIN}})
    {
        System::String* text = position.ToString();
        EXPECT_EQ(GridPosition::Parse(text), position) << text->ToUTF8();
    }
    EXPECT_EQ((GridPosition{3, 5}).ToString()->ToUTF8(), "[3,5]");
}

TEST_F(GridPositionTest, ParseReadsRowAfterBracketAndColumnBeforeIt)
{
    struct Case
    {
        const char* text;
        GridPosition expected;
    } cases[] = {
        {"[3,5]", {3, 5}},         {" [ 3 , 5 ] ", {3, 5}},
        {"3,5]", {3, 5}},           // no '[': the whole first part
        {"Cell[2,7]", {2, 7}},      // a name before the bracket
        {"[2,7] (Clone)", {2, 7}},  // anything after the bracket
        {"[-1,-1]", {-1, -1}},     {"[+8,\t9\n]", {8, 9}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GridPosition::Parse(System::String::New(c.text)), c.expected);
    }
}

TEST_F(GridPositionTest, OtherThanTwoPartsLogsOneErrorAndGivesNoPosition)
{
    // Splitting at commas gives one part for "35" and for the empty text, and three for "[1,2,3]"
    // and ",,"; the brackets play no role in the count.
    for (const char* text : {"35", "", "[1,2,3]", ",,"})
    {
        SCOPED_TRACE(text);
        TestLog::ExpectError(ParseErrorLine(text));
        EXPECT_EQ(GridPosition::Parse(System::String::New(text)), (GridPosition{-1, -1}));
    }
}

TEST_F(GridPositionTest, ParseErrorIsSilentWithTheLogSwitchOff)
{
    SwapController::LogEnabled = false;
    EXPECT_EQ(GridPosition::Parse(System::String::New("35")), (GridPosition{-1, -1}));
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST_F(GridPositionTest, TextsThatAreNoIntegersRaiseTheRuntimesExceptions)
{
    // All these texts have exactly two parts, so they pass the count check and fail later. "[3,5"
    // has a good row but no ']' to end the column, which gives the out-of-range exception rather
    // than a format one.
    struct Case
    {
        const char* text;
        ScriptingClass* exception;
    } cases[] = {
        {"[a,5]", System::FormatException::GetScriptingClassStatic()},
        {"[3,b]", System::FormatException::GetScriptingClassStatic()},
        {"[,5]", System::FormatException::GetScriptingClassStatic()},
        {"[3 4,5]", System::FormatException::GetScriptingClassStatic()},
        {"[[4,6]]", System::FormatException::GetScriptingClassStatic()},  // the row text "[4"
        {"[3,5", System::ArgumentOutOfRangeException::GetScriptingClassStatic()},
        {"[99999999999,1]", System::OverflowException::GetScriptingClassStatic()},
        {"[1,-2147483649]", System::OverflowException::GetScriptingClassStatic()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ExpectManagedException([&] { GridPosition::Parse(System::String::New(c.text)); },
                               c.exception);
    }
    // A null text is not treated like an empty one: it raises instead of logging and answering
    // {-1, -1}.
    ExpectManagedException([] { GridPosition::Parse(nullptr); },
                           System::NullReferenceException::GetScriptingClassStatic());
}

TEST_F(GridPositionTest, ArithmeticWrapsAndClampsPerComponent)
{
    // INT_MAX + 1 must come out as INT_MIN. Overflow of a plain signed int is undefined in C++, so
    // the wrap is a rule the operators have to keep.
    EXPECT_EQ((GridPosition{INT_MAX, 1} + GridPosition{1, 2}), (GridPosition{INT_MIN, 3}));
    EXPECT_EQ((GridPosition{INT_MIN, 0} - GridPosition{1, 1}), (GridPosition{INT_MAX, -1}));

    struct Case
    {
        GridPosition start, offset;
        GridPosition expected;  // clamped into [0, 7] x [0, 4]
    } cases[] = {
        {{3, 3}, {1, -1}, {4, 2}},
        {{0, 0}, {-1, -1}, {0, 0}},
        {{7, 4}, {1, 1}, {7, 4}},
        {{6, 0}, {5, 9}, {7, 4}},
    };
    for (const Case& c : cases)
    {
        // AddClamped changes the position in place, so it works on a copy. The limits 7 and 4 are
        // themselves allowed: {6, 0} plus {5, 9} is {11, 9}, which clamps to {7, 4}.
        GridPosition p = c.start;
        p.AddClamped(c.offset, 7, 4);
        EXPECT_EQ(p, c.expected) << c.start.ToString()->ToUTF8() << c.offset.ToString()->ToUTF8();
    }
}

TEST_F(GridPositionTest, EqualsOnlyForABoxedPositionWithTheSameFields)
{
    GridPosition p{2, 3};
    GridPosition same{2, 3};
    GridPosition other{3, 2};
    EXPECT_TRUE(p.Equals(ScriptRuntimeBox(GridPosition::GetScriptingClassStatic(), &same)));
    EXPECT_FALSE(p.Equals(ScriptRuntimeBox(GridPosition::GetScriptingClassStatic(), &other)));
    EXPECT_FALSE(p.Equals(nullptr));
    int64_t bits = 0x0000000300000002;  // the same bytes, another class
    EXPECT_FALSE(p.Equals(ScriptRuntimeBox(ScriptingClassOfType<int64_t>(), &bits)));
    // The bounds here are exclusive, unlike those of AddClamped: 2 lies inside a width of 3 but
    // not inside a width of 2.
    EXPECT_TRUE(p.IsInside(3, 4));
    EXPECT_FALSE(p.IsInside(2, 4));
    EXPECT_FALSE((GridPosition{-1, 0}).IsInside(3, 4));
}
}  // namespace
}  // namespace BoardTests
