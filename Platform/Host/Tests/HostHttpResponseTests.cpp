/*
 * Checks how the head of an HTTP response is put together from lines handed over one at a time,
 * and which reason phrases are known. Read feeds the lines, endings included, to a new head, and
 * the tests then look at its status and fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/HostHttpResponse.h"

namespace
{
// `ended` receives the answer to the last line alone, so it is true only when that line completed
// the head.
HostHttpResponseHead Read(const std::vector<std::string>& lines, bool* ended = nullptr)
{
    HostHttpResponseHead head;
    bool end = false;
    for (const std::string& line : lines)
        end = head.AddLine(line);
    if (ended != nullptr)
        *ended = end;
    return head;
}

TEST(HostHttpResponseHead, StatusLines)
{
    struct Case
    {
        const char* line;
        int status;
    };
    // A status of 0 stands for a refused line. The code needs exactly three digits after a space:
    // 099, 20 and 2000 fail, and so does 1.1200, which has no space. The reason may be empty, as
    // after 599, and "HTTP" must be in capitals.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\n", 200}, {"HTTP/1.0 404 Not Found\n", 404}, {"HTTP/2 302\r\n", 302},
        {"HTTP/1.1 599 \r\n", 599},   {"HTTP/1.1 099 Low\r\n", 0},       {"HTTP/1.1 20 OK\r\n", 0},
        {"HTTP/1.1 2000 OK\r\n", 0},  {"HTTP/1.1200 OK\r\n", 0},         {"ICY 200 OK\r\n", 0},
        {"http/1.1 200 OK\r\n", 0},   {"HTTP/x 200 OK\r\n", 0},          {"", 0},
    };
    for (const Case& c : cases)
    {
        HostHttpResponseHead head = Read({c.line});
        EXPECT_EQ(head.GetStatus(), c.status) << c.line;
        EXPECT_EQ(head.HasStatus(), c.status != 0) << c.line;
    }
}

TEST(HostHttpResponseHead, FieldsKeepTheirOrderAndJoinRepeatedNames)
{
    bool ended = false;
    HostHttpResponseHead head =
        Read({"HTTP/1.1 200 OK\r\n", "B: 1\r\n", "A:  spaced  \r\n", "b: 2\r\n", "Folded: one\r\n",
              "\t two\r\n", "no colon\r\n", " lost continuation\r\n", "Empty:\r\n", "\r\n"},
             &ended);
    EXPECT_TRUE(ended);
    // "b: 2" joins the earlier "B" as "1, 2", keeping the first spelling and place. The folded
    // line is added after a single space. The continuation after "no colon" is dropped with that
    // line instead of being added to "Folded".
    const std::vector<HostHttpField> expected = {
        {"B", "1, 2"}, {"A", "spaced"}, {"Folded", "one two"}, {"Empty", ""}};
    ASSERT_EQ(head.GetFields().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(head.GetFields()[i].name, expected[i].name);
        EXPECT_EQ(head.GetFields()[i].value, expected[i].value);
    }
    ASSERT_NE(head.Find("folded"), nullptr);
    EXPECT_EQ(*head.Find("FOLDED"), "one two");
    EXPECT_EQ(head.Find("Missing"), nullptr);
}

TEST(HostHttpResponseHead, LinesWhoseNameIsNoTokenAreDropped)
{
    using namespace std::literals;
    // The sv literal carries its length, so the NUL stays inside the name; a plain literal would
    // end there.
    HostHttpResponseHead head =
        Read({"HTTP/1.1 200 OK\r\n", "Bad : x\r\n", ": y\r\n", "Two Words: z\r\n",
              std::string("Nul\0l: w\r\n"sv), "Good: v\r\n", "\r\n"});
    ASSERT_EQ(head.GetFields().size(), 1u);
    EXPECT_EQ(head.GetFields()[0].name, "Good");
}

TEST(HostHttpResponseHead, ResetStartsTheNextResponse)
{
    HostHttpResponseHead head = Read({"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n"});
    // Without it the Location of the redirect would still be listed under the 200 response.
    head.Reset();
    head.AddLine("HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(head.GetStatus(), 200);
    EXPECT_TRUE(head.GetFields().empty());
}

TEST(HostHttpReasonPhrase, StandardPhrasesAndEmptyForUnknownCodes)
{
    EXPECT_STREQ(HostHttpReasonPhrase(200), "OK");
    EXPECT_STREQ(HostHttpReasonPhrase(404), "Not Found");
    EXPECT_STREQ(HostHttpReasonPhrase(418), "");
    EXPECT_STREQ(HostHttpReasonPhrase(599), "");
}
}  // namespace
