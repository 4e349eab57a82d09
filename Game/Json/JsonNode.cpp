/*
 * Builds, changes and writes JSON as a tree of nodes, from text or from a tagged binary form.
 * Arrays hold a list and objects a map, while a value keeps only text, which the typed getters
 * parse on demand. Parse and ReadBinary both build the tree through Add, and the writers walk it
 * with a stack of frames of their own. Asking for an absent key or array position answers a
 * JsonPendingNode that remembers where it was asked for. The first typed access or addition on it
 * makes a real node and attaches it there, through further pending nodes if need be.
 */
#include "Game/Json/JsonNode.h"

#include <iterator>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/GenericStack.h"
#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemGuid.h"
#include "Kits/ClassLibrary/SystemIO.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Json
{
const char* const kJsonTooManyClosingBrackets =
    "JSON parse: more closing brackets than opening ones";
const char* const kJsonUnbalancedQuotes = "JSON parse: the quotation marks are out of balance";
const char* const kJsonBadBinaryTag = "JSON binary form: unknown node tag ";
const char* const kJsonNoCompression = "JSON binary form: compressed data is not supported";
const char* const kJsonBareNodeText = "JsonNode";
const char* const kJsonTrueText = "true";
const char* const kJsonFalseText = "false";

using System::String;
using System::IO::BinaryReader;
using System::IO::BinaryWriter;

namespace
{
template <class T>
bool Is(System::Object* object)
{
    return As<T>(object) != nullptr;
}

String* Text(const std::u16string& text)
{
    return String::New(text.data(), static_cast<int32_t>(text.size()));
}

String* Text(const std::string& text)
{
    return String::New(text.c_str(), text.size());
}

String* EmptyText()
{
    return String::New("");
}

// Null and zero length count alike, which JsonObject::Add relies on to replace a missing key.
bool IsEmpty(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

// Marked as not returning, so functions with a result can end in this call without a return
// statement.
[[noreturn]] void Fail(const std::string& message)
{
    Throw(New<System::Exception>(Text(message)));
}

// Runs a clean-up when the scope is left, by a return or an exception.
template <class F>
struct Finally
{
    F run;
    ~Finally() { run(); }
};
// Lets a guard be written as Finally close{...}, with the lambda's type deduced.
template <class F>
Finally(F) -> Finally<F>;

// The seven characters a JSON text escapes, each with the letter that follows
// the backslash; one table for the writers and the parser.
constexpr struct
{
    char16_t character;
    char16_t letter;
} kEscapes[] = {
    {u'\\', u'\\'}, {u'"', u'"'},  {u'\n', u'n'}, {u'\r', u'r'},
    {u'\t', u't'},  {u'\b', u'b'}, {u'\f', u'f'},
};

// Copies stretches of plain characters at once and breaks only at an escaped one. For a"b it
// appends a, then \", and the tail after the loop appends b.
void AppendEscaped(std::u16string& out, String* text)
{
    if (text == nullptr)
        return;
    const char16_t* chars = text->GetChars();
    const int32_t n = text->get_Length();
    int32_t run = 0;  // start of the characters not yet copied
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t c = chars[i];
        if (c > u'\\')  // every escaped character is at most the backslash
            continue;
        for (const auto& escape : kEscapes)
            if (c == escape.character)
            {
                out.append(chars + run, size_t(i - run));
                out += u'\\';
                out += escape.letter;
                run = i + 1;
                break;
            }
    }
    // The tail after the last escape, or the whole text when nothing needed one.
    out.append(chars + run, size_t(n - run));
}

// The character an escape letter stands for: itself unless the table names it.
char16_t Unescaped(char16_t letter)
{
    // The n of \n gives a line feed, while the slash of \/ is in no table row and stays a slash.
    for (const auto& escape : kEscapes)
        if (letter == escape.letter)
            return escape.character;
    return letter;
}

void AppendText(std::u16string& out, String* text)
{
    if (text != nullptr)
        out.append(text->GetChars(), static_cast<size_t>(text->get_Length()));
}

// The writers' punctuation.
constexpr char16_t kIndentUnit[] = u"  ";

// Writes a tree into one buffer, compact or indented, walking it with a stack
// of its own so that the depth of a document costs no call depth.
void WriteTree(JsonNode* root, std::u16string& out, const std::u16string* prefix)
{
    // One open container. Exactly one of array and object is set, and next keeps the place while a
    // child container is written.
    struct Frame
    {
        JsonArray* array;
        JsonObject* object;
        int32_t next;  // the next child, or the next entry slot of an object
        // Whether a child has been written already, which decides the comma before the next one.
        bool any;
        // The length of the indentation before this container was opened, to which its closing
        // bracket returns.
        size_t prefixLength;
    };
    std::vector<Frame> stack;
    std::u16string indent = prefix != nullptr ? *prefix : std::u16string();
    const bool indented = prefix != nullptr;

    // Writes a leaf completely, but of a container only the opening bracket: the frame it pushes
    // leaves the children to the loop below.
    auto emit = [&](JsonNode* node)
    {
        if (auto* value = As<JsonValue>(node))
        {
            out += u'"';
            AppendEscaped(out, value->Value);
            out += u'"';
        }
        else if (auto* array = As<JsonArray>(node))
        {
            out += u'[';
            // The frame takes the length before the indentation grows. The other way round, the
            // closing bracket would stand one unit too deep.
            stack.push_back({array, nullptr, 0, false, indent.size()});
            if (indented)
                indent += kIndentUnit;
        }
        else if (auto* object = As<JsonObject>(node))
        {
            out += u'{';
            stack.push_back({nullptr, object, 0, false, indent.size()});
            if (indented)
                indent += kIndentUnit;
        }
        else if (node != nullptr && !Is<JsonPendingNode>(node))
            AppendText(out, indented ? node->ToIndentedText(Text(indent)) : node->ToString());
    };

    // A root that is a plain value pushes no frame, so the loop does not run and the text is
    // already complete.
    emit(root);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        JsonNode* child = nullptr;
        String* key = nullptr;
        bool found = false;
        if (top.array != nullptr)
        {
            if (top.next < top.array->Items->get_Count())
            {
                child = top.array->Items->get_Item(top.next++);
                found = true;
            }
        }
        else
        {
            // The map's slots are read directly, so that the walk can stop at a child and resume
            // by number. A negative hash code marks a slot without an entry, and count covers
            // those slots too.
            JsonMemberMap* map = top.object->Members;
            while (top.next < map->count && map->hashCodes->Data()[top.next] < 0)
                ++top.next;
            if (top.next < map->count)
            {
                key = map->keys->Data()[top.next];
                child = map->values->Data()[top.next];
                ++top.next;
                found = true;
            }
        }
        if (!found)
        {
            // Read before the pop, because top refers into the stack and is gone after it.
            const bool isArray = top.array != nullptr;
            if (indented)
            {
                // Cuts the indentation back to the container's own level. An empty indented array
                // therefore takes two lines, with its closing bracket on the second.
                indent.resize(top.prefixLength);
                out += u'\n';
                out += indent;
            }
            stack.pop_back();
            out += isArray ? u']' : u'}';
            continue;
        }
        // The comma goes before each child but the first, so none is left behind the last.
        if (top.any)
            out += u',';
        top.any = true;
        if (indented)
        {
            out += u'\n';
            out += indent;
        }
        if (top.object != nullptr)
        {
            out += u'"';
            AppendEscaped(out, key);
            out += indented ? u"\" : " : u"\":";
        }
        // This has to be the last use of the frame in a turn: emit may push onto the vector and
        // move its elements, which leaves top dangling.
        emit(child);
    }
}

String* WrittenText(JsonNode* node, String* prefix, bool indented)
{
    std::u16string out;
    std::u16string start;
    AppendText(start, prefix);
    // The prefix goes in front of the lines after the first, because the opening bracket is
    // written without it.
    WriteTree(node, out, indented ? &start : nullptr);
    return Text(out);
}

String* IntText(int32_t value)
{
    return Text(std::to_string(value));
}

// Reads true and false in either case and with space around them. Other text counts as true unless
// it is empty, so "0" and "no" are true, and null is false.
bool BooleanOf(String* text)
{
    if (text == nullptr)
        return false;
    String* trimmed = text->Trim();
    auto equalsIgnoringCase = [trimmed](const char* word)
    {
        const char16_t* chars = trimmed->GetChars();
        int32_t i = 0;
        for (; word[i] != 0; ++i)
        {
            // Stops a text that is shorter than the word, such as "tru".
            if (i >= trimmed->get_Length())
                return false;
            char16_t c = chars[i];
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
            if (c != char16_t(word[i]))
                return false;
        }
        // The word is used up, so the text must be too: "trueish" fails here.
        return i == trimmed->get_Length();
    };
    if (equalsIgnoringCase("true"))
        return true;
    if (equalsIgnoringCase("false"))
        return false;
    return text->get_Length() > 0;
}

bool SameText(String* a, String* b)
{
    // The lengths are compared first, because the comparison reads as many characters from b as a
    // has. Neither text may be null.
    return a->get_Length() == b->get_Length() &&
           std::char_traits<char16_t>::compare(a->GetChars(), b->GetChars(),
                                               static_cast<size_t>(a->get_Length())) == 0;
}

// Writes a tag and a child count for each container, then the children, each with its key ahead of
// it in an object. ReadBinary depends on this order and finds the end of a container by the count
// alone.
void WriteBinaryTree(JsonNode* root, BinaryWriter* writer)
{
    struct Frame
    {
        JsonArray* array;
        JsonObject* object;
        int32_t next;
    };
    std::vector<Frame> stack;
    auto emit = [&](JsonNode* node)
    {
        if (auto* array = As<JsonArray>(node))
        {
            writer->Write(static_cast<uint8_t>(JsonBinaryKind::ArrayNode));
            writer->Write(array->Items->get_Count());
            stack.push_back({array, nullptr, 0});
        }
        else if (auto* object = As<JsonObject>(node))
        {
            writer->Write(static_cast<uint8_t>(JsonBinaryKind::ObjectNode));
            // This is the number of entries, not of slots. With removed entries the slot count
            // would be larger, and the reader would expect children that are not there.
            writer->Write(object->Members->get_Count());
            stack.push_back({nullptr, object, 0});
        }
        else if (node != nullptr)
            node->WriteBinary(writer);
    };
    emit(root);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.array != nullptr)
        {
            if (top.next >= top.array->Items->get_Count())
            {
                // The count has told the reader how many children to expect, so no end mark is
                // written.
                stack.pop_back();
                continue;
            }
            emit(top.array->Items->get_Item(top.next++));
            continue;
        }
        JsonMemberMap* map = top.object->Members;
        while (top.next < map->count && map->hashCodes->Data()[top.next] < 0)
            ++top.next;
        if (top.next >= map->count)
        {
            stack.pop_back();
            continue;
        }
        // The slot is copied and the frame moved on before emit, which may push a frame and so
        // invalidate top.
        const int32_t slot = top.next++;
        writer->Write(map->keys->Data()[slot]);
        emit(map->values->Data()[slot]);
    }
}
}  // namespace

// JsonNode

bool JsonNode::Equals(System::Object* other)
{
    // Nodes are equal by identity, so two values with the same text are different nodes.
    // GetHashCode keeps to the object's own hash to match.
    return other == this;
}

int32_t JsonNode::GetHashCode()
{
    return System::Object::GetHashCode();
}

String* JsonNode::ToString()
{
    return String::New(kJsonBareNodeText);
}

String* JsonNode::ToIndentedText(String*)
{
    return String::New(kJsonBareNodeText);
}

String* JsonNode::get_Text()
{
    // Arrays and objects do not override this, so reading one as a number parses an empty text,
    // and reading one as a boolean gives false.
    return EmptyText();
}

void JsonNode::Add(JsonNode* node)
{
    // Goes through the virtual Add with an empty key. An array ignores the key, and an object puts
    // a newly made one in its place.
    Add(EmptyText(), node);
}

JsonNodeList* JsonNode::get_Children()
{
    return New<JsonNodeList>();
}

int32_t JsonNode::get_AsInt32()
{
    int32_t value;
    // The answer is dropped and value has no initial value, so this relies on the parser writing
    // to it when the text is no number. The two getters for fractions do the same.
    System::Int32TryParse(get_Text(), value);
    return value;
}

void JsonNode::set_AsInt32(int32_t value)
{
    // Typed setters store text, so the number is parsed again on each read. WriteBinary uses this
    // round trip to find a value's kind.
    set_Text(IntText(value));
}

float JsonNode::get_AsFloat32()
{
    float value;
    System::SingleTryParse(get_Text(), value);
    return value;
}

void JsonNode::set_AsFloat32(float value)
{
    set_Text(System::SingleToText(value));
}

double JsonNode::get_AsFloat64()
{
    double value;
    System::DoubleTryParse(get_Text(), value);
    return value;
}

void JsonNode::set_AsFloat64(double value)
{
    set_Text(System::DoubleToText(value));
}

bool JsonNode::get_AsBoolean()
{
    return BooleanOf(get_Text());
}

void JsonNode::set_AsBoolean(bool value)
{
    set_Text(String::New(value ? kJsonTrueText : kJsonFalseText));
}

JsonNode* JsonNode::operator[](const char* key)
{
    return get_Item(String::New(key));
}

bool JsonNode::op_Equality(JsonNode* a, System::Object* b)
{
    // A pending node counts as equal to null, so a lookup of an absent key can be compared with
    // null although it returned an object. In other cases identity decides.
    if (b == nullptr)
        return a == nullptr || Is<JsonPendingNode>(a);
    return static_cast<System::Object*>(a) == b;
}

JsonNode* JsonNode::FromText(String* text)
{
    return New<JsonValue>(text);
}

String* JsonNode::ToPlainText(JsonNode* node)
{
    return IsMissing(node) ? nullptr : node->get_Text();
}

String* JsonNode::EscapeText(String* text)
{
    std::u16string out;
    AppendEscaped(out, text);
    return Text(out);
}

// Goes through the text once, gathering characters in token until a comma, a colon or a bracket
// says what they were. Values are stored as text whatever they look like, so 12 and "12" give the
// same node. The answer is the outermost container, or null when the text has no bracket.
JsonNode* JsonNode::Parse(String* text)
{
    if (text == nullptr)
        return nullptr;
    auto* stack = New<System::Collections::Generic::Stack<JsonNode*>>();
    JsonNode* context = nullptr;
    std::u16string token;
    std::u16string key;
    bool inQuotes = false;
    const char16_t* chars = text->GetChars();
    const int32_t length = text->get_Length();

    auto trimmedKey = [&key]()
    {
        size_t begin = 0, end = key.size();
        while (begin < end && System::IsWhiteSpace(key[begin]))
            ++begin;
        while (end > begin && System::IsWhiteSpace(key[end - 1]))
            --end;
        return key.substr(begin, end - begin);
    };
    auto addValue = [&](const std::u16string& name)
    {
        if (context == nullptr)
            return;  // a value before any brace or bracket belongs to nothing
        // An array takes the value without a name, while an object drops a value that has none.
        if (Is<JsonArray>(context))
            context->Add(New<JsonValue>(Text(token)));
        else if (!name.empty())
            context->Add(Text(name), New<JsonValue>(Text(token)));
    };

    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = chars[i];
        if (c == u'"')
        {
            // The quotation marks only switch the state and are not kept. An escaped one does not
            // get here, because the backslash branch takes it together with its backslash.
            inQuotes = !inQuotes;
            continue;
        }
        // Line breaks are dropped inside quotes as well. A wanted one has to be written as \n or
        // \r.
        if (c == u'\r' || c == u'\n')
            continue;
        if (c == u' ' || c == u'\t')
        {
            if (inQuotes)
                token += c;
            continue;
        }
        if (c == u'\\')
        {
            // Steps onto the character after the backslash. Outside quotes both are skipped.
            ++i;
            if (!inQuotes || i >= length)
                continue;  // a backslash at the very end leaves the quotes open
            const char16_t next = chars[i];
            if (next != u'u')
            {
                token += Unescaped(next);
                continue;
            }
            if (length - (i + 1) < 4)
                System::ThrowArgumentOutOfRangeException();
            uint32_t code = 0;
            for (int32_t k = 1; k <= 4; ++k)
            {
                const char16_t h = chars[i + k];
                uint32_t digit;
                if (h >= u'0' && h <= u'9')
                    digit = h - u'0';
                else if (h >= u'a' && h <= u'f')
                    digit = h - u'a' + 10;
                else if (h >= u'A' && h <= u'F')
                    digit = h - u'A' + 10;
                else
                    Throw(New<System::FormatException>(
                        String::New("Could not find any recognizable digits.")));
                code = code << 4 | digit;
            }
            // One escape gives one UTF-16 unit. A character outside the basic plane comes as two
            // escapes, which append its two halves in turn.
            token += static_cast<char16_t>(code);
            // Leaves i on the last digit, and the loop's own step moves past it.
            i += 4;
            continue;
        }
        // This comes before the switch, so that brackets, colons and commas inside quotes stay
        // text.
        if (inQuotes)
        {
            token += c;
            continue;
        }
        switch (c)
        {
            case u'{':
            case u'[':
            {
                JsonNode* node = c == u'{' ? static_cast<JsonNode*>(New<JsonObject>())
                                           : static_cast<JsonNode*>(New<JsonArray>());
                stack->Push(node);
                // The container is attached to its parent when it opens, and its children follow
                // later. The first one has no parent and is kept only as the context.
                if (context != nullptr)
                {
                    const std::u16string name = trimmedKey();
                    if (Is<JsonArray>(context))
                        context->Add(node);
                    else if (!name.empty())
                        context->Add(Text(name), node);
                }
                key.clear();
                token.clear();
                // From here on values go into the new container, until its bracket closes.
                context = node;
                break;
            }
            case u'}':
            case u']':
                if (stack->get_Count() == 0)
                    Fail(kJsonTooManyClosingBrackets);
                stack->Pop();
                // The last value has no comma after it, so the bracket adds it: in [1,2] the comma
                // adds 1 and the bracket adds 2. After a nested container the token is empty and
                // nothing is added twice.
                if (!token.empty())
                    addValue(trimmedKey());
                key.clear();
                token.clear();
                // When the outermost container closes, context stays on it, which is how the final
                // return finds the root.
                if (stack->get_Count() > 0)
                    context = stack->Peek();
                break;
            case u':':
                // What was gathered so far turns out to be a name, so it moves to key and the
                // token starts again for the value.
                key = token;
                token.clear();
                break;
            case u',':
                if (!token.empty())
                    addValue(key);
                key.clear();
                token.clear();
                break;
            default:
                token += c;
        }
    }
    if (inQuotes)
        Fail(kJsonUnbalancedQuotes);
    return context;
}

// Reads back what WriteBinaryTree wrote. Each frame counts the children its container still
// expects, so deep nesting needs no recursion.
JsonNode* JsonNode::ReadBinary(BinaryReader* reader)
{
    struct Frame
    {
        JsonNode* container;
        int32_t remaining;
    };
    std::vector<Frame> stack;
    JsonNode* root = nullptr;
    for (;;)
    {
        String* key = nullptr;
        if (!stack.empty())
        {
            if (stack.back().remaining <= 0)
            {
                stack.pop_back();
                if (stack.empty())
                    return root;
                // Goes round again because the parent may be complete as well: the last leaf of
                // [[1]] finishes two containers one after the other.
                continue;
            }
            // Counted before the child is read, while the top frame is still its parent. A
            // container child pushes a frame of its own further down.
            --stack.back().remaining;
            // The key stands before the child's tag, as the writer puts it.
            if (Is<JsonObject>(stack.back().container))
                key = reader->ReadString();
        }
        const uint8_t tag = reader->ReadByte();
        JsonNode* node;
        int32_t count = 0;
        switch (static_cast<JsonBinaryKind>(tag))
        {
            case JsonBinaryKind::ArrayNode:
                node = New<JsonArray>();
                count = reader->ReadInt32();
                break;
            case JsonBinaryKind::ObjectNode:
                node = New<JsonObject>();
                count = reader->ReadInt32();
                break;
            case JsonBinaryKind::TextValue:
                node = New<JsonValue>(reader->ReadString());
                break;
            case JsonBinaryKind::Int32Value:
                node = New<JsonValue>(reader->ReadInt32());
                break;
            case JsonBinaryKind::Float64Value:
                node = New<JsonValue>(reader->ReadDouble());
                break;
            case JsonBinaryKind::BooleanValue:
                node = New<JsonValue>(reader->ReadBoolean());
                break;
            case JsonBinaryKind::Float32Value:
                node = New<JsonValue>(reader->ReadSingle());
                break;
            default:
                // Fail does not return, so node is set wherever the code goes on.
                Fail(kJsonBadBinaryTag + std::to_string(tag));
        }
        // The node is attached before its own frame is pushed. Afterwards the top of the stack
        // would be the node itself.
        if (stack.empty())
            root = node;
        else if (key != nullptr)
            stack.back().container->Add(key, node);
        else
            stack.back().container->Add(node);
        // Only a container with children needs a frame. A plain value or an empty container at the
        // root ends the reading here.
        if (count > 0)
            stack.push_back({node, count});
        else if (stack.empty())
            return root;
    }
}

void JsonNode::SaveBinaryToStream(System::IO::Stream* stream)
{
    // The writer is not closed here, so the stream stays with the caller, who closes it or, as
    // SaveBinaryToBase64 does, reads it afterwards.
    WriteBinary(New<BinaryWriter>(stream));
}

void JsonNode::SaveBinaryToFile(String* path)
{
    String* folder = System::IO::PathGetDirectoryName(path);
    // A bare file name has no folder part, and then there is nothing to create.
    if (!IsEmpty(folder))
        System::IO::DirectoryCreate(folder);
    auto* file = New<System::IO::FileStream>(path, System::IO::FileMode::Create);
    // Set up right after the file is opened, so the file is closed even if writing a node throws.
    Finally close{[file] { file->Close(); }};
    SaveBinaryToStream(file);
}

String* JsonNode::SaveBinaryToBase64()
{
    auto* stream = New<System::IO::MemoryStream>();
    SaveBinaryToStream(stream);
    return System::ConvertToBase64String(stream->ToArray());
}

JsonNode* JsonNode::LoadBinaryFromStream(System::IO::Stream* stream)
{
    auto* reader = New<BinaryReader>(stream);
    // Closes the reader also when a bad tag throws. Under LoadBinaryFromFile this runs before the
    // file's own guard.
    Finally close{[reader] { reader->Close(); }};
    return ReadBinary(reader);
}

JsonNode* JsonNode::LoadBinaryFromFile(String* path)
{
    auto* file = New<System::IO::FileStream>(path, System::IO::FileMode::Open);
    Finally close{[file] { file->Close(); }};
    return LoadBinaryFromStream(file);
}

JsonNode* JsonNode::LoadBinaryFromBase64(String* text)
{
    auto* stream = New<System::IO::MemoryStream>(System::ConvertFromBase64String(text));
    stream->set_Position(0);
    return LoadBinaryFromStream(stream);
}

void JsonNode::SaveCompressedToStream(System::IO::Stream*)
{
    // The compressed forms, for saving and loading alike, throw this error before touching their
    // argument.
    Fail(kJsonNoCompression);
}

void JsonNode::SaveCompressedToFile(String*)
{
    Fail(kJsonNoCompression);
}

String* JsonNode::SaveCompressedToBase64()
{
    Fail(kJsonNoCompression);
}

JsonNode* JsonNode::LoadCompressedFromStream(System::IO::Stream*)
{
    Fail(kJsonNoCompression);
}

JsonNode* JsonNode::LoadCompressedFromFile(String*)
{
    Fail(kJsonNoCompression);
}

JsonNode* JsonNode::LoadCompressedFromBase64(String*)
{
    Fail(kJsonNoCompression);
}

// JsonArray

void JsonArray::ctor()
{
    Items = New<JsonNodeList>();
}

void JsonArray::Add(String*, JsonNode* node)
{
    // The key is ignored, so a named addition to an array simply appends.
    Items->Add(node);
}

JsonNode* JsonArray::get_Item(int32_t index)
{
    if (index >= 0 && index < Items->get_Count())
        return Items->get_Item(index);
    // Neither the index nor a key is kept, so a later write appends: in an array of two, a value
    // written through position 7 lands at position 2.
    return New<JsonPendingNode>(this, nullptr);
}

void JsonArray::set_Item(int32_t index, JsonNode* value)
{
    if (index >= 0 && index < Items->get_Count())
        Items->set_Item(index, value);
    else
        Items->Add(value);
}

JsonNode* JsonArray::get_Item(String*)
{
    // An array has no names, so the pending node gets no key and a write through it appends.
    return New<JsonPendingNode>(this, nullptr);
}

void JsonArray::set_Item(String*, JsonNode* value)
{
    Items->Add(value);
}

JsonNode* JsonArray::Remove(int32_t index)
{
    if (index < 0 || index >= Items->get_Count())
        return nullptr;
    JsonNode* node = Items->get_Item(index);
    Items->RemoveAt(index);
    return node;
}

JsonNode* JsonArray::Remove(JsonNode* node)
{
    for (int32_t i = 0; i < Items->get_Count(); ++i)
        if (Items->get_Item(i) == node)
        {
            // Only the first occurrence goes, compared by pointer. The node is returned even when
            // it was not in the list, unlike in JsonObject, which answers null then.
            Items->RemoveAt(i);
            break;
        }
    return node;
}

JsonNodeList* JsonArray::get_Children()
{
    // A new list with the same nodes, so a caller can add to or remove from the array while going
    // through it.
    auto* list = New<JsonNodeList>(Items->get_Count());
    for (int32_t i = 0; i < Items->get_Count(); ++i)
        list->Add(Items->get_Item(i));
    return list;
}

String* JsonArray::ToString()
{
    return WrittenText(this, nullptr, false);
}

String* JsonArray::ToIndentedText(String* prefix)
{
    return WrittenText(this, prefix, true);
}

void JsonArray::WriteBinary(BinaryWriter* writer)
{
    WriteBinaryTree(this, writer);
}

// JsonObject

void JsonObject::ctor()
{
    Members = New<JsonMemberMap>();
}

void JsonObject::Add(String* key, JsonNode* node)
{
    // An entry without a name gets a unique one, so several unnamed additions do not replace each
    // other.
    if (IsEmpty(key))
        key = System::NewGuidText();
    // An existing key is overwritten, so for {"a":1,"a":2} the parser leaves 2.
    Members->set_Item(key, node);
}

namespace
{
// The slot of an object's i-th entry in enumeration order, or -1.
int32_t EntrySlot(JsonMemberMap* map, int32_t index)
{
    if (index < 0 || index >= map->get_Count())
        return -1;
    // The index counts down on used slots only, because the hash test comes first. With slots A,
    // removed, C, index 1 passes A, skips the removed one and answers slot 2.
    for (int32_t slot = 0; slot < map->count; ++slot)
        if (map->hashCodes->Data()[slot] >= 0 && index-- == 0)
            return slot;
    return -1;
}
}  // namespace

JsonNode* JsonObject::get_Item(int32_t index)
{
    const int32_t slot = EntrySlot(Members, index);
    // An absent position gives null, not a pending node as an absent key does.
    return slot >= 0 ? Members->values->Data()[slot] : nullptr;
}

void JsonObject::set_Item(int32_t index, JsonNode* value)
{
    const int32_t slot = EntrySlot(Members, index);
    // A position outside the range is ignored. Otherwise the value goes under the key already
    // there, so the key stays.
    if (slot >= 0)
        Members->set_Item(Members->keys->Data()[slot], value);
}

JsonNode* JsonObject::get_Item(String* key)
{
    JsonNode* node = nullptr;
    if (key != nullptr && Members->TryGetValue(key, node))
        return node;
    // Keeps the key, so that a later write lands under it. With a null key the write gets a newly
    // made one through Add.
    return New<JsonPendingNode>(this, key);
}

void JsonObject::set_Item(String* key, JsonNode* value)
{
    Add(key, value);
}

JsonNode* JsonObject::Remove(String* key)
{
    JsonNode* node = nullptr;
    if (key == nullptr || !Members->TryGetValue(key, node))
        return nullptr;
    Members->Remove(key);
    return node;
}

JsonNode* JsonObject::Remove(int32_t index)
{
    const int32_t slot = EntrySlot(Members, index);
    if (slot < 0)
        return nullptr;
    // The node and its key are taken from the slot before the entry is removed.
    JsonNode* node = Members->values->Data()[slot];
    Members->Remove(Members->keys->Data()[slot]);
    return node;
}

JsonNode* JsonObject::Remove(JsonNode* node)
{
    for (auto entry : *Members)
        if (op_Equality(entry.value, node))
        {
            Members->Remove(entry.key);
            // Returns at once, because the map has changed under the enumeration and the loop must
            // not go on.
            return node;
        }
    return nullptr;
}

JsonNodeList* JsonObject::get_Children()
{
    auto* list = New<JsonNodeList>(Members->get_Count());
    for (auto entry : *Members)
        list->Add(entry.value);
    return list;
}

String* JsonObject::ToString()
{
    return WrittenText(this, nullptr, false);
}

String* JsonObject::ToIndentedText(String* prefix)
{
    return WrittenText(this, prefix, true);
}

void JsonObject::WriteBinary(BinaryWriter* writer)
{
    WriteBinaryTree(this, writer);
}

// JsonValue

String* JsonValue::get_Text()
{
    return Value;
}

String* JsonValue::ToString()
{
    return WrittenText(this, nullptr, false);
}

String* JsonValue::ToIndentedText(String*)
{
    // A value takes a single line, so the indentation has no effect on it.
    return WrittenText(this, nullptr, false);
}

// Picks the narrowest form that gives back exactly the same text. "12" goes out as an integer,
// while "007" would come back as "7" and "True" as "true", so both stay text.
void JsonValue::WriteBinary(BinaryWriter* writer)
{
    String* text = Value != nullptr ? Value : EmptyText();
    // Conversions are tried on a spare node, as the setters replace the text and this value must
    // keep its own.
    auto* scratch = New<JsonValue>(EmptyText());
    const int32_t asInt = get_AsInt32();
    scratch->set_AsInt32(asInt);
    if (SameText(scratch->Value, text))
    {
        writer->Write(static_cast<uint8_t>(JsonBinaryKind::Int32Value));
        writer->Write(asInt);
        return;
    }
    // Tried after the integer and before the double: 5 would pass here too, and a fraction that
    // survives single precision is stored in the shorter form.
    const float asFloat = get_AsFloat32();
    scratch->set_AsFloat32(asFloat);
    if (SameText(scratch->Value, text))
    {
        writer->Write(static_cast<uint8_t>(JsonBinaryKind::Float32Value));
        writer->Write(asFloat);
        return;
    }
    const double asDouble = get_AsFloat64();
    scratch->set_AsFloat64(asDouble);
    if (SameText(scratch->Value, text))
    {
        writer->Write(static_cast<uint8_t>(JsonBinaryKind::Float64Value));
        writer->Write(asDouble);
        return;
    }
    // Nonempty words such as yes also read as true, but they do not come back as the same text, so
    // they fall through to the text form.
    const bool asBoolean = get_AsBoolean();
    scratch->set_AsBoolean(asBoolean);
    if (SameText(scratch->Value, text))
    {
        writer->Write(static_cast<uint8_t>(JsonBinaryKind::BooleanValue));
        writer->Write(asBoolean);
        return;
    }
    writer->Write(static_cast<uint8_t>(JsonBinaryKind::TextValue));
    writer->Write(text);
}

// JsonPendingNode

bool JsonPendingNode::Equals(System::Object* other)
{
    // Answers true for null, in line with op_Equality, so a pending node looks absent to either
    // comparison.
    return other == nullptr || other == this;
}

String* JsonPendingNode::ToString()
{
    return EmptyText();
}

String* JsonPendingNode::ToIndentedText(String*)
{
    return EmptyText();
}

void JsonPendingNode::Attach(JsonNode* node)
{
    JsonNode* owner = Owner;
    if (owner == nullptr)
        return;  // attached already
    // Cleared first, so only one node can be attached through this one and later writes leave the
    // tree alone.
    Owner = nullptr;
    if (Key != nullptr)
        owner->Add(Key, node);
    else
        owner->Add(node);
}

void JsonPendingNode::Add(String* key, JsonNode* node)
{
    // Being given a key settles that the missing node is an object. Without one, the overload
    // below makes an array.
    auto* object = New<JsonObject>();
    object->Add(key, node);
    Attach(object);
}

void JsonPendingNode::Add(JsonNode* node)
{
    auto* array = New<JsonArray>();
    array->Add(node);
    Attach(array);
}

JsonNode* JsonPendingNode::get_Item(int32_t)
{
    // The new pending node has this one as its owner, so nothing enters the tree until something
    // is written at the end of the chain. The index is not kept.
    return New<JsonPendingNode>(this, nullptr);
}

void JsonPendingNode::set_Item(int32_t, JsonNode* value)
{
    Add(value);
}

JsonNode* JsonPendingNode::get_Item(String* key)
{
    return New<JsonPendingNode>(this, key);
}

void JsonPendingNode::set_Item(String* key, JsonNode* value)
{
    Add(key, value);
}

int32_t JsonPendingNode::get_AsInt32()
{
    // Reading has an effect here: the absent entry is created with the value 0. The other typed
    // getters below do likewise with their own zero or false.
    Attach(New<JsonValue>(int32_t{0}));
    return 0;
}

void JsonPendingNode::set_AsInt32(int32_t value)
{
    Attach(New<JsonValue>(value));
}

float JsonPendingNode::get_AsFloat32()
{
    Attach(New<JsonValue>(0.0f));
    return 0;
}

void JsonPendingNode::set_AsFloat32(float value)
{
    Attach(New<JsonValue>(value));
}

double JsonPendingNode::get_AsFloat64()
{
    Attach(New<JsonValue>(0.0));
    return 0;
}

void JsonPendingNode::set_AsFloat64(double value)
{
    Attach(New<JsonValue>(value));
}

bool JsonPendingNode::get_AsBoolean()
{
    Attach(New<JsonValue>(false));
    return false;
}

void JsonPendingNode::set_AsBoolean(bool value)
{
    Attach(New<JsonValue>(value));
}

JsonArray* JsonPendingNode::get_AsArrayNode()
{
    auto* array = New<JsonArray>();
    // The empty array is attached first and then handed out, so what the caller adds to it appears
    // in the tree. Only the first attachment counts, so callers keep the array they get.
    Attach(array);
    return array;
}

JsonObject* JsonPendingNode::get_AsObjectNode()
{
    auto* object = New<JsonObject>();
    // Works as for the array: the object is in the tree before the caller fills it.
    Attach(object);
    return object;
}

TAVIX_MANAGED_ENUM_METADATA(JsonBinaryKind, "Game.Data", "Game.Puzzle", "JsonBinaryKind");
}  // namespace Game::Json

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Json::JsonNode, "Game.Data", "Game.Puzzle", "JsonNode",
                                 JSON_NODE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Json::JsonArray, "Game.Data", "Game.Puzzle", "JsonArray",
                                 JSON_ARRAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Json::JsonObject, "Game.Data", "Game.Puzzle", "JsonObject",
                                 JSON_OBJECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Json::JsonValue, "Game.Data", "Game.Puzzle", "JsonValue",
                                 JSON_VALUE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Json::JsonPendingNode, "Game.Data", "Game.Puzzle",
                                 "JsonPendingNode", JSON_PENDING_NODE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Json::Json, "Game.Data", "Game.Puzzle", "Json",
                                 JSON_MEMBERS);
