/*
 * Makes managed strings through the script runtime, converts them back to UTF-8, and compares and
 * hashes them by content. Equality and the hash both cover the m_Length units that start at
 * m_FirstChar, so equal strings give equal hashes. The metadata block registers the fields and
 * methods with the runtime's class builder.
 */
#include "Platform/ClassLibrary/SystemString.h"

#include <cstring>

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
String* String::New(const char* utf8)
{
    return ScriptRuntimeNewStringUTF8(utf8, std::strlen(utf8));
}

String* String::New(const char* utf8, size_t byteCount)
{
    return ScriptRuntimeNewStringUTF8(utf8, byteCount);
}

String* String::New(const char16_t* utf16, int32_t length)
{
    return ScriptRuntimeNewStringUTF16(utf16, length);
}

std::string String::ToUTF8() const
{
    // At most three bytes a unit: a surrogate pair is four bytes for two.
    std::string text(static_cast<size_t>(m_Length) * 3, '\0');
    // The buffer has the worst-case size until here; the conversion returns the bytes it used.
    text.resize(ScriptRuntimeUTF16ToUTF8(GetChars(), m_Length, text.data()));
    return text;
}

bool String::Equals(Object* other)
{
    auto* text = As<String>(other);
    // Lengths are compared first, so memcmp stays within both strings.
    return text != nullptr && text->m_Length == m_Length &&
           std::memcmp(GetChars(), text->GetChars(),
                       sizeof(char16_t) * static_cast<size_t>(m_Length)) == 0;
}

int32_t String::GetHashCode()
{
    // Unsigned, so that the product wraps modulo 2^32 instead of overflowing a signed type.
    uint32_t hash = 2166136261u;
    const char16_t* chars = GetChars();
    for (int32_t i = 0; i < m_Length; ++i)
        hash = (hash ^ chars[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}
}  // namespace System

TAVIX_MANAGED_CLASS_METADATA(System::String, "mscorlib", "System", "String")
{
    using System::String;
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Field("m_Length", &String::m_Length, kScriptingFieldPrivate);
    b.Field("m_FirstChar", &String::m_FirstChar, kScriptingFieldPrivate);
    b.Method("get_Length", &String::get_Length);
    b.Method("Equals", &String::Equals);
    b.Method("GetHashCode", &String::GetHashCode);
    b.Method("ToString", &String::ToString);
}
