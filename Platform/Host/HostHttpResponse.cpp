/*
 * Builds a response head from lines fed in one at a time, and maps status codes to reason phrases.
 * AddLine takes the first line as the status line and later ones as fields, continuations or the
 * closing empty line; m_SawStatusLine and m_Last carry what it must remember between calls.
 * Malformed field lines are skipped without a report. Reset has to come before the head of another
 * response, or its status line would be taken for a malformed field.
 */
#include "Platform/Host/HostHttpResponse.h"

#include <strings.h>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A field name is a token: no blanks, controls or separators of its own.
bool IsNameByte(char c)
{
    // As unsigned char, bytes from 0x80 up compare as large values and are refused even where char
    // is signed.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && c != ':';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    // The size check comes first because strncasecmp reads a.size() bytes from both, and a view
    // has no terminating zero to stop at.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "HTTP/1.1 404 Not Found": the code, or 0.
int ParseStatusLine(std::string_view line)
{
    if (!line.starts_with("HTTP/"))
        return 0;
    line.remove_prefix(5);
    size_t blank = line.find(' ');
    // The version needs at least one character: in "HTTP/ 200" the blank is at 0, so there is no
    // status.
    if (blank == std::string_view::npos || blank == 0)
        return 0;
    // Digits and dots pass in any arrangement, so both "1.1" and a bare "2" are accepted.
    for (char c : line.substr(0, blank))
        if (!IsDigit(c) && c != '.')
            return 0;
    line.remove_prefix(blank + 1);
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
        return 0;
    // The reason phrase may be missing: "HTTP/2 200" passes, while "HTTP/1.1 2000" is refused for
    // its fourth digit.
    if (line.size() > 3 && line[3] != ' ')
        return 0;
    int status = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    // Three digits below 100, such as 099, count as no status, as 0 is the value HasStatus tests
    // for.
    return status >= 100 ? status : 0;
}
}  // namespace

bool HostHttpResponseHead::AddLine(std::string_view line)
{
    // LF is removed before CR, since in a CR LF ending the CR is last only once the LF is gone.
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    // The first line is used up here even when it does not parse, and an empty first line does not
    // end the head.
    if (!m_SawStatusLine)
    {
        m_SawStatusLine = true;
        m_Status = ParseStatusLine(line);
        return false;
    }
    if (line.empty())
        return true;
    if (IsBlank(line.front()))
    {
        std::string_view more = Trim(line);
        // m_Last is null before the first field and after a malformed line, so the continuation of
        // a skipped line is skipped too.
        if (m_Last != nullptr && !more.empty())
        {
            // "X-Note: one" followed by an indented "two" gives "one two"; after an empty value no
            // blank is put in front.
            if (!m_Last->value.empty())
                m_Last->value += ' ';
            m_Last->value += more;
        }
        return false;
    }
    size_t colon = line.find(':');
    // Without a colon the name is the whole line, and valid starts out false.
    std::string_view name = line.substr(0, colon);
    bool valid = colon != std::string_view::npos && !name.empty();
    for (char c : name)
        valid = valid && IsNameByte(c);
    if (!valid)
    {
        // Otherwise a continuation of this line would be added to the field before it.
        m_Last = nullptr;
        return false;
    }
    std::string_view value = Trim(line.substr(colon + 1));
    // "Vary: a" and later "vary: b" become one field "Vary" with the value "a, b": the first
    // spelling and position stay. A continuation after that extends the joined value.
    for (HostHttpField& field : m_Fields)
        if (SameName(field.name, name))
        {
            field.value += ", ";
            field.value += value;
            m_Last = &field;
            return false;
        }
    m_Fields.push_back({std::string(name), std::string(value)});
    // Taken after push_back, which may move the fields and leave an earlier pointer dangling.
    m_Last = &m_Fields.back();
    return false;
}

void HostHttpResponseHead::Reset()
{
    m_Fields.clear();
    m_Status = 0;
    m_SawStatusLine = false;
    // m_Last points into m_Fields, so it must not outlive the clear.
    m_Last = nullptr;
}

// The pointer leads into the stored field, so it holds only until the next AddLine or Reset.
const std::string* HostHttpResponseHead::Find(std::string_view name) const
{
    for (const HostHttpField& field : m_Fields)
        if (SameName(field.name, name))
            return &field.value;
    return nullptr;
}

const char* HostHttpReasonPhrase(int status)
{
    // The answers are string literals, so callers may keep the pointer. Codes not listed, such as
    // 306 or 418, give the empty string, not null.
    switch (status)
    {
        case 100:
            return "Continue";
        case 101:
            return "Switching Protocols";
        case 102:
            return "Processing";
        case 103:
            return "Early Hints";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 203:
            return "Non-Authoritative Information";
        case 204:
            return "No Content";
        case 205:
            return "Reset Content";
        case 206:
            return "Partial Content";
        case 207:
            return "Multi-Status";
        case 208:
            return "Already Reported";
        case 226:
            return "IM Used";
        case 300:
            return "Multiple Choices";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 305:
            return "Use Proxy";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 402:
            return "Payment Required";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 407:
            return "Proxy Authentication Required";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 411:
            return "Length Required";
        case 412:
            return "Precondition Failed";
        case 413:
            return "Content Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 416:
            return "Range Not Satisfiable";
        case 417:
            return "Expectation Failed";
        case 421:
            return "Misdirected Request";
        case 422:
            return "Unprocessable Content";
        case 423:
            return "Locked";
        case 424:
            return "Failed Dependency";
        case 425:
            return "Too Early";
        case 426:
            return "Upgrade Required";
        case 428:
            return "Precondition Required";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 451:
            return "Unavailable For Legal Reasons";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        case 506:
            return "Variant Also Negotiates";
        case 507:
            return "Insufficient Storage";
        case 508:
            return "Loop Detected";
        case 510:
            return "Not Extended";
        case 511:
            return "Network Authentication Required";
        default:
            return "";
    }
}
