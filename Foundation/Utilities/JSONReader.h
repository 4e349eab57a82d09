#pragma once
// A small JSON reader: the whole text into a tree of values. Strict JSON
// (RFC 8259): one value with optional blanks around it; strings must be valid
// UTF-8 without raw control characters, and their escapes (\u with surrogate
// pairs too) come out as UTF-8; numbers are read as doubles. Nesting deeper
// than kMaxDepth is refused, so no input can exhaust the stack.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"

class JSONValue
{
public:
    enum Type
    {
        kNull,
        kBool,
        kNumber,
        kString,
        kArray,
        kObject,
    };
    using Member = std::pair<EngineString, JSONValue>;
    using Elements = std::vector<JSONValue, stl_allocator<JSONValue, kMemUtility>>;
    using Members = std::vector<Member, stl_allocator<Member, kMemUtility>>;

    Type GetType() const { return m_Type; }
    bool IsNull() const { return m_Type == kNull; }
    bool IsBool() const { return m_Type == kBool; }
    bool IsNumber() const { return m_Type == kNumber; }
    bool IsString() const { return m_Type == kString; }
    bool IsArray() const { return m_Type == kArray; }
    bool IsObject() const { return m_Type == kObject; }

    // Each answers its type's empty value for a value of another type.
    bool AsBool() const { return m_Type == kBool && m_Bool; }
    double AsNumber() const { return m_Type == kNumber ? m_Number : 0.0; }
    const EngineString& AsString() const;
    // A number as the text wrote it (empty for another type), for readers
    // that need more than a double's precision.
    const EngineString& GetNumberText() const;
    const Elements& GetElements() const { return m_Elements; }
    // In the text's order; a name that comes twice is kept twice.
    const Members& GetMembers() const { return m_Members; }
    // The last member of that name (as most readers take it), or null; null
    // for a value that is no object.
    const JSONValue* Find(std::string_view name) const;

private:
    friend class JSONParser;

    Type m_Type = kNull;
    bool m_Bool = false;
    double m_Number = 0.0;
    EngineString m_String;
    Elements m_Elements;
    Members m_Members;
};

enum
{
    kJSONMaxDepth = 256
};

// False with a message naming the byte offset when the text is no JSON; the
// value is null then.
bool ParseJSON(std::string_view text, JSONValue& value, EngineString* error = nullptr);
