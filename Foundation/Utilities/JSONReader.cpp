/*
 * Turns JSON text into a JSONValue tree by recursive descent, without a separate token pass.
 * ParseJSON resets the caller's value and runs a JSONParser over the text; the parser's methods
 * share one cursor, m_At, and choose their branch from the byte it stands on. A failing step
 * records a message through Fail and returns false, which callers hand straight up, so the cursor
 * stays where parsing stopped and Error can name that byte. Strings and numbers are decoded
 * directly into the node being filled, and the accessors at the top read the finished tree.
 */
#include "Foundation/Utilities/JSONReader.h"

#include <charconv>
#include <cstdio>

const EngineString& JSONValue::AsString() const
{
    // A static, because the function returns a reference that must stay valid after the call even
    // when the value holds another type.
    static const EngineString kEmpty;
    return m_Type == kString ? m_String : kEmpty;
}

const EngineString& JSONValue::GetNumberText() const
{
    // m_String serves two types: decoded text for a string, the source spelling for a number, so
    // 1.50 comes back with its last zero.
    static const EngineString kEmpty;
    return m_Type == kNumber ? m_String : kEmpty;
}

const JSONValue* JSONValue::Find(std::string_view name) const
{
    // Walking backwards lets the last duplicate win: in {"a":1,"a":2} a lookup of a finds 2. The
    // search is linear in the number of members.
    for (auto member = m_Members.rbegin(); member != m_Members.rend(); ++member)
        if (std::string_view(member->first.data(), member->first.size()) == name)
            return &member->second;
    return nullptr;
}

// One parser serves one text. It holds only a view, so the text must outlive it, and the cursor is
// not rewound for a second run.
class JSONParser
{
public:
    explicit JSONParser(std::string_view text) : m_Text(text) {}

    bool ParseDocument(JSONValue& value)
    {
        SkipBlanks();
        if (!ParseValue(value, 0))
            return false;
        // Only blanks may follow the value: for the text 1 2 the number ends at byte 1, the blank
        // is skipped, and the error names byte 2.
        SkipBlanks();
        return m_At == m_Text.size() || Fail("text after the value");
    }

    EngineString Error() const
    {
        char text[160];
        std::snprintf(text, sizeof(text), "JSON: %s at byte %zu", m_Error, m_At);
        return text;
    }

private:
    // Keeps the pointer and not a copy, so messages must be string literals. The false result lets
    // a caller record the error and return in one statement.
    bool Fail(const char* error)
    {
        m_Error = error;
        return false;
    }
    bool AtEnd() const { return m_At >= m_Text.size(); }
    // The zero byte given at the end matches none of the characters the callers look for, so they
    // need no end check of their own.
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_At]; }
    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++m_At;
    }
    bool Literal(std::string_view word)
    {
        // substr shortens the slice near the end of the text, so a cut word such as tru compares
        // unequal instead of being read past the end. What follows the word is left to the caller.
        if (m_Text.substr(m_At, word.size()) != word)
            return Fail("unknown word");
        m_At += word.size();
        return true;
    }

    bool ParseValue(JSONValue& value, int depth)
    {
        switch (Peek())
        {
            // Only containers raise the depth. The outermost one has depth 1, so 256 nested arrays
            // are accepted and the 257th is refused.
            case '{':
                return ParseObject(value, depth + 1);
            case '[':
                return ParseArray(value, depth + 1);
            case '"':
                value.m_Type = JSONValue::kString;
                return ParseString(value.m_String);
            case 't':
                value.m_Type = JSONValue::kBool;
                value.m_Bool = true;
                return Literal("true");
            case 'f':
                value.m_Type = JSONValue::kBool;
                value.m_Bool = false;
                return Literal("false");
            case 'n':
                value.m_Type = JSONValue::kNull;
                return Literal("null");
            default:
                // Whatever starts no other kind of value is tried as a number, so stray characters
                // and the end of the text both fail there with "expected a value".
                return ParseNumber(value);
        }
    }

    bool ParseObject(JSONValue& value, int depth)
    {
        if (depth > kJSONMaxDepth)
            return Fail("nesting too deep");
        value.m_Type = JSONValue::kObject;
        ++m_At;
        SkipBlanks();
        // The empty object is settled before the loop, so a closing brace after a comma is not
        // accepted: {"a":1,} fails for want of a member name.
        if (Peek() == '}')
        {
            ++m_At;
            return true;
        }
        for (;;)
        {
            SkipBlanks();
            if (Peek() != '"')
                return Fail("expected a member name");
            // The reference stays valid while the member is filled, because nested objects grow
            // their own vectors and this one grows again only on the next pass.
            value.m_Members.emplace_back();
            JSONValue::Member& member = value.m_Members.back();
            if (!ParseString(member.first))
                return false;
            SkipBlanks();
            if (Peek() != ':')
                return Fail("expected ':'");
            ++m_At;
            SkipBlanks();
            if (!ParseValue(member.second, depth))
                return false;
            SkipBlanks();
            if (Peek() == ',')
            {
                ++m_At;
                continue;
            }
            if (Peek() == '}')
            {
                ++m_At;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    bool ParseArray(JSONValue& value, int depth)
    {
        if (depth > kJSONMaxDepth)
            return Fail("nesting too deep");
        value.m_Type = JSONValue::kArray;
        ++m_At;
        SkipBlanks();
        if (Peek() == ']')
        {
            ++m_At;
            return true;
        }
        for (;;)
        {
            SkipBlanks();
            // Appended as null, then filled in place. After a trailing comma, as in [1,], this
            // pass finds the bracket where a value must start and the parse fails.
            value.m_Elements.emplace_back();
            if (!ParseValue(value.m_Elements.back(), depth))
                return false;
            SkipBlanks();
            if (Peek() == ',')
            {
                ++m_At;
                continue;
            }
            if (Peek() == ']')
            {
                ++m_At;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool ParseNumber(JSONValue& value)
    {
        const size_t start = m_At;
        auto digits = [&]
        {
            const size_t from = m_At;
            while (Peek() >= '0' && Peek() <= '9')
                ++m_At;
            return m_At > from;
        };
        if (Peek() == '-')
            ++m_At;
        // A leading zero stands alone: for 01 the number ends after the 0, and the caller then
        // refuses the 1.
        if (Peek() == '0')
            ++m_At;
        else if (!digits())
            return Fail("expected a value");
        if (Peek() == '.')
        {
            ++m_At;
            if (!digits())
                return Fail("expected digits after '.'");
        }
        if (Peek() == 'e' || Peek() == 'E')
        {
            ++m_At;
            if (Peek() == '+' || Peek() == '-')
                ++m_At;
            if (!digits())
                return Fail("expected exponent digits");
        }
        value.m_Type = JSONValue::kNumber;
        const char* first = m_Text.data() + start;
        const char* last = m_Text.data() + m_At;
        value.m_String.assign(first, size_t(last - first));
        // from_chars ignores the locale and needs no terminator, which suits a view. The grammar
        // is checked by hand first because from_chars alone would also take inf, nan and 01.
        auto [end, error] = std::from_chars(first, last, value.m_Number);
        // Out of range: an infinity, or zero when the number is tiny (a
        // negative exponent, or none and a zero before the point).
        if (error == std::errc::result_out_of_range)
        {
            const std::string_view number(first, size_t(last - first));
            const size_t e = number.find_first_of("eE");
            const bool tiny = e != std::string_view::npos
                                  ? e + 1 < number.size() && number[e + 1] == '-'
                                  : number.starts_with("0") || number.starts_with("-0");
            const double magnitude = tiny ? 0.0 : __builtin_inf();
            value.m_Number = *first == '-' ? -magnitude : magnitude;
        }
        else if (end != last)
            return Fail("bad number");
        return true;
    }

    bool ReadHex4(uint32_t& unit)
    {
        // Checked once for all four digits, since the loop reads without testing for the end.
        if (m_At + 4 > m_Text.size())
            return Fail("short \\u escape");
        unit = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = m_Text[m_At++];
            // Each digit moves the earlier ones up four bits: 20AC builds 0x2, 0x20, 0x20A,
            // 0x20AC.
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= uint32_t(c - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // The caller has already ruled out surrogates, and a joined pair cannot exceed U+10FFFF. The
    // lead byte tells the length and each later byte carries six bits: U+20AC takes the three-byte
    // branch and gives E2 82 AC.
    static void AppendUTF8(EngineString& out, uint32_t code)
    {
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    // One UTF-8 sequence copied as it stands; false when it is not valid.
    bool CopyUTF8(EngineString& out)
    {
        const uint8_t lead = uint8_t(m_Text[m_At]);
        int length = 0;
        uint32_t code = 0;
        // C0 and C1 could begin only overlong forms, F5 and above would pass U+10FFFF, and 80 to
        // BF are continuation bytes, so none of them may lead.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07;
        else
            return Fail("invalid UTF-8");
        if (m_At + size_t(length) > m_Text.size())
            return Fail("invalid UTF-8");
        for (int i = 1; i < length; ++i)
        {
            const uint8_t next = uint8_t(m_Text[m_At + size_t(i)]);
            if ((next & 0xC0) != 0x80)
                return Fail("invalid UTF-8");
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        static const uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The length indexes the smallest code point that needs it: E0 80 80 decodes to 0, below
        // 0x800, and is refused. ED A0 80 decodes to 0xD800 and fails as a surrogate.
        if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return Fail("invalid UTF-8");
        out.append(m_Text.data() + m_At, size_t(length));
        m_At += size_t(length);
        return true;
    }

    // Starts on the opening quote and leaves the cursor after the closing one. It appends to out,
    // so out must be empty on entry.
    bool ParseString(EngineString& out)
    {
        ++m_At;
        for (;;)
        {
            if (AtEnd())
                return Fail("unterminated string");
            const char c = m_Text[m_At];
            if (c == '"')
            {
                ++m_At;
                return true;
            }
            // The cast matters where char is signed: without it, bytes from 0x80 up would be
            // negative and count as control characters.
            if (uint8_t(c) < 0x20)
                return Fail("control character in a string");
            // CopyUTF8 moves the cursor past the whole sequence itself, hence the continue before
            // the single step below.
            if (uint8_t(c) >= 0x80)
            {
                if (!CopyUTF8(out))
                    return false;
                continue;
            }
            ++m_At;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (AtEnd())
                return Fail("unterminated string");
            const char escape = m_Text[m_At++];
            switch (escape)
            {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                {
                    uint32_t code = 0;
                    if (!ReadHex4(code))
                        return false;
                    if (code >= 0xDC00 && code <= 0xDFFF)
                        return Fail("lone low surrogate");
                    if (code >= 0xD800 && code <= 0xDBFF)
                    {
                        uint32_t low = 0;
                        if (m_Text.substr(m_At, 2) != "\\u")
                            return Fail("lone high surrogate");
                        m_At += 2;
                        if (!ReadHex4(low))
                            return false;
                        if (low < 0xDC00 || low > 0xDFFF)
                            return Fail("lone high surrogate");
                        // Each half carries ten bits of the offset from 0x10000: D83D DE00 gives
                        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUTF8(out, code);
                    break;
                }
                default:
                    return Fail("unknown escape");
            }
        }
    }

    std::string_view m_Text;
    size_t m_At = 0;
    const char* m_Error = "";
};

bool ParseJSON(std::string_view text, JSONValue& value, EngineString* error)
{
    // The parser appends to strings, elements and members, so a reused value must be emptied
    // first. The text must therefore not view a string held inside value.
    value = JSONValue();
    JSONParser parser(text);
    if (parser.ParseDocument(value))
        return true;
    if (error != nullptr)
        *error = parser.Error();
    // Drops the half-built tree, so a caller never sees the part that was read before the error.
    value = JSONValue();
    return false;
}
