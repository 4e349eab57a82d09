#pragma once
// An HTTP response's head as the URL loading reads it line by line: the status
// line, then the fields, one value per name (case-insensitive) in the order the
// names first arrived; a name that comes again has its values joined by ", ".

#include <string>
#include <string_view>
#include <vector>

struct HostHttpField
{
    std::string name;
    std::string value;
};

class HostHttpResponseHead
{
public:
    // One line as received, with or without its CR LF. The first line is the
    // status line; true at the empty line that ends the head.
    bool AddLine(std::string_view line);
    void Reset();

    // False when the status line was not "HTTP/<version> <three digits>...".
    bool HasStatus() const { return m_Status != 0; }
    int GetStatus() const { return m_Status; }
    const std::vector<HostHttpField>& GetFields() const { return m_Fields; }
    // Null when absent.
    const std::string* Find(std::string_view name) const;

private:
    std::vector<HostHttpField> m_Fields;
    int m_Status = 0;
    bool m_SawStatusLine = false;
    // A folded line continues the last field.
    HostHttpField* m_Last = nullptr;
};

// The standard reason phrase of a status code ("Not Found"); "" when unknown.
const char* HostHttpReasonPhrase(int status);
