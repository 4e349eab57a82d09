#pragma once
// The game's JSON document model. A parsed text is a tree of JsonArray,
// JsonObject and JsonValue nodes, and every scalar is held as its text:
// numbers, true, false and null are value nodes like quoted strings, and the
// writers quote every value. Records read their fields through the typed
// views (AsInt32, AsFloat32, AsFloat64, AsBoolean), whose numbers are read and
// written in the invariant culture, so a saved value reads back the same
// everywhere.
//
// A lookup of a missing member answers a JsonPendingNode: it compares equal
// to null, reads as no text, and a write (or a typed-view read, which stores
// 0 or false) through it attaches the member, building the chain of missing
// levels above it. The binary form tags each node with a JsonBinaryKind.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System::IO
{
class BinaryReader;
class BinaryWriter;
class Stream;
}  // namespace System::IO

namespace Game::Json
{
class JsonArray;
class JsonObject;
class JsonNode;
using JsonNodeList = System::Collections::Generic::List<JsonNode*>;
using JsonMemberMap = System::Collections::Generic::Dictionary<System::String*, JsonNode*>;

// The tag byte of a node in the binary form.
enum class JsonBinaryKind : uint8_t
{
    ArrayNode = 1,
    ObjectNode = 2,
    TextValue = 3,
    Int32Value = 4,
    Float64Value = 5,
    BooleanValue = 6,
    Float32Value = 7,
};
TAVIX_MANAGED_ENUM(JsonBinaryKind)

// The texts of the library's errors.
extern const char* const kJsonTooManyClosingBrackets;
extern const char* const kJsonUnbalancedQuotes;
extern const char* const kJsonBadBinaryTag;  // followed by the tag's number
extern const char* const kJsonNoCompression;
// What a bare JsonNode writes.
extern const char* const kJsonBareNodeText;
// The boolean view's texts.
extern const char* const kJsonTrueText;
extern const char* const kJsonFalseText;

// The node operations that every node class registers, each class with its own
// overloads.
#define JSON_NODE_OPERATIONS(X)                                                                    \
    X(MethodAs, "Add",                                                                             \
      static_cast<void (ScriptingSelf::*)(System::String*, JsonNode*)>(&ScriptingSelf::Add))       \
    X(MethodAs, "get_Item",                                                                        \
      static_cast<JsonNode* (ScriptingSelf::*)(int32_t)>(&ScriptingSelf::get_Item))                \
    X(MethodAs, "set_Item",                                                                        \
      static_cast<void (ScriptingSelf::*)(int32_t, JsonNode*)>(&ScriptingSelf::set_Item))          \
    X(MethodAs, "get_Item",                                                                        \
      static_cast<JsonNode* (ScriptingSelf::*)(System::String*)>(&ScriptingSelf::get_Item))        \
    X(MethodAs, "set_Item",                                                                        \
      static_cast<void (ScriptingSelf::*)(System::String*, JsonNode*)>(&ScriptingSelf::set_Item))  \
    X(Method, get_Count)                                                                           \
    X(MethodAs, "Add", static_cast<void (ScriptingSelf::*)(JsonNode*)>(&ScriptingSelf::Add))       \
    X(Methods, get_Children, ToIndentedText, ToString)

// The typed views that the node classes with views of their own register.
#define JSON_NODE_VIEWS(X)                                                                         \
    X(Methods, get_AsInt32, set_AsInt32, get_AsFloat32, set_AsFloat32, get_AsFloat64,              \
      set_AsFloat64, get_AsBoolean, set_AsBoolean, get_AsArrayNode, get_AsObjectNode)

#define JSON_NODE_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Methods, Equals, GetHashCode)                                                                \
    JSON_NODE_OPERATIONS(X)                                                                        \
    X(Methods, get_Text, set_Text)                                                                 \
    X(MethodAs, "Remove",                                                                          \
      static_cast<JsonNode* (JsonNode::*)(System::String*)>(&JsonNode::Remove))                    \
    X(MethodAs, "Remove", static_cast<JsonNode* (JsonNode::*)(int32_t)>(&JsonNode::Remove))        \
    X(MethodAs, "Remove", static_cast<JsonNode* (JsonNode::*)(JsonNode*)>(&JsonNode::Remove))      \
    JSON_NODE_VIEWS(X)                                                                             \
    X(Methods, WriteBinary, Parse, EscapeText, FromText, ToPlainText, op_Equality, op_Inequality,  \
      ReadBinary, SaveBinaryToStream, SaveBinaryToFile, SaveBinaryToBase64, LoadBinaryFromStream,  \
      LoadBinaryFromFile, LoadBinaryFromBase64, SaveCompressedToStream, SaveCompressedToFile,      \
      SaveCompressedToBase64, LoadCompressedFromStream, LoadCompressedFromFile,                    \
      LoadCompressedFromBase64)

class JsonNode : public System::Object
{
    TAVIX_MANAGED_CLASS(JsonNode, System::Object)

    // Identity, except that a pending node equals null (see op_Equality).
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;
    // The compact text (ToText).
    System::String* ToString() override;

    // The node's own operations, in their slot order. A bare node behaves as
    // an empty leaf.
    virtual void Add(System::String*, JsonNode*) {}
    virtual JsonNode* get_Item(int32_t) { return nullptr; }
    virtual void set_Item(int32_t, JsonNode*) {}
    virtual JsonNode* get_Item(System::String*) { return nullptr; }
    virtual void set_Item(System::String*, JsonNode*) {}
    virtual System::String* get_Text();
    virtual void set_Text(System::String*) {}
    virtual int32_t get_Count() { return 0; }
    virtual void Add(JsonNode* node);
    virtual JsonNode* Remove(System::String*) { return nullptr; }
    virtual JsonNode* Remove(int32_t) { return nullptr; }
    virtual JsonNode* Remove(JsonNode* node) { return node; }
    // A new list of the children in order (an object's member values).
    virtual JsonNodeList* get_Children();
    // Children on new lines, each indented one unit past the prefix.
    virtual System::String* ToIndentedText(System::String* prefix);
    virtual int32_t get_AsInt32();
    virtual void set_AsInt32(int32_t value);
    virtual float get_AsFloat32();
    virtual void set_AsFloat32(float value);
    virtual double get_AsFloat64();
    virtual void set_AsFloat64(double value);
    virtual bool get_AsBoolean();
    virtual void set_AsBoolean(bool value);
    virtual JsonArray* get_AsArrayNode() { return nullptr; }
    virtual JsonObject* get_AsObjectNode() { return nullptr; }
    virtual void WriteBinary(System::IO::BinaryWriter*) {}

    System::String* ToText() { return ToString(); }
    // The key's member, or a pending node for it (C++ callers' shorthand).
    JsonNode* operator[](const char* key);

    // The root node of a JSON text, or null when it holds no brace or bracket.
    // More closing than opening brackets, an unbalanced quote, or a bad \u
    // escape raise the exception and give no tree.
    static JsonNode* Parse(System::String* text);
    static System::String* EscapeText(System::String* text);
    static JsonNode* FromText(System::String* text);
    // Null for a missing node (null or pending), else the node's text.
    static System::String* ToPlainText(JsonNode* node);
    // True when b is null and a is null or pending; otherwise identity.
    static bool op_Equality(JsonNode* a, System::Object* b);
    static bool op_Inequality(JsonNode* a, System::Object* b) { return !op_Equality(a, b); }
    // Whether a lookup found nothing: op_Equality(node, null).
    static bool IsMissing(JsonNode* node) { return op_Equality(node, nullptr); }

    // The binary form. A tag outside 1 to 7 raises an exception naming it; a
    // stream that ends early raises System.IO.EndOfStreamException.
    static JsonNode* ReadBinary(System::IO::BinaryReader* reader);
    // The writer is left open, and so the stream.
    void SaveBinaryToStream(System::IO::Stream* stream);
    // Makes the folder; the file is closed whatever happens.
    void SaveBinaryToFile(System::String* path);
    System::String* SaveBinaryToBase64();
    // The stream is closed whatever happens.
    static JsonNode* LoadBinaryFromStream(System::IO::Stream* stream);
    static JsonNode* LoadBinaryFromFile(System::String* path);
    static JsonNode* LoadBinaryFromBase64(System::String* text);
    // The compressed forms are not supported: each raises an exception.
    void SaveCompressedToStream(System::IO::Stream* stream);
    void SaveCompressedToFile(System::String* path);
    System::String* SaveCompressedToBase64();
    static JsonNode* LoadCompressedFromStream(System::IO::Stream* stream);
    static JsonNode* LoadCompressedFromFile(System::String* path);
    static JsonNode* LoadCompressedFromBase64(System::String* text);

    TAVIX_MANAGED_MEMBERS(JSON_NODE_MEMBERS)
};

#define JSON_ARRAY_MEMBERS(X)                                                                      \
    X(Field, JsonNodeList*, Items, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    JSON_NODE_OPERATIONS(X)                                                                        \
    X(MethodAs, "Remove", static_cast<JsonNode* (JsonArray::*)(int32_t)>(&JsonArray::Remove))      \
    X(MethodAs, "Remove", static_cast<JsonNode* (JsonArray::*)(JsonNode*)>(&JsonArray::Remove))    \
    X(Methods, get_AsArrayNode, WriteBinary)

class JsonArray : public JsonNode
{
    TAVIX_MANAGED_CLASS(JsonArray, JsonNode)

    void ctor();
    using JsonNode::Add;
    using JsonNode::Remove;

    void Add(System::String* key, JsonNode* node) override;
    JsonNode* get_Item(int32_t index) override;
    void set_Item(int32_t index, JsonNode* value) override;
    JsonNode* get_Item(System::String* key) override;
    void set_Item(System::String* key, JsonNode* value) override;
    int32_t get_Count() override { return Items->get_Count(); }
    JsonNode* Remove(int32_t index) override;
    JsonNode* Remove(JsonNode* node) override;
    JsonNodeList* get_Children() override;
    System::String* ToString() override;
    System::String* ToIndentedText(System::String* prefix) override;
    JsonArray* get_AsArrayNode() override { return this; }
    void WriteBinary(System::IO::BinaryWriter* writer) override;

    TAVIX_MANAGED_MEMBERS(JSON_ARRAY_MEMBERS)
};

#define JSON_OBJECT_MEMBERS(X)                                                                     \
    X(Field, JsonMemberMap*, Members, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    JSON_NODE_OPERATIONS(X)                                                                        \
    X(MethodAs, "Remove",                                                                          \
      static_cast<JsonNode* (JsonObject::*)(System::String*)>(&JsonObject::Remove))                \
    X(MethodAs, "Remove", static_cast<JsonNode* (JsonObject::*)(int32_t)>(&JsonObject::Remove))    \
    X(MethodAs, "Remove", static_cast<JsonNode* (JsonObject::*)(JsonNode*)>(&JsonObject::Remove))  \
    X(Methods, get_AsObjectNode, WriteBinary)

class JsonObject : public JsonNode
{
    TAVIX_MANAGED_CLASS(JsonObject, JsonNode)

    void ctor();
    using JsonNode::Add;

    // A null or empty key adds under a fresh GUID key; a present key is replaced.
    void Add(System::String* key, JsonNode* node) override;
    JsonNode* get_Item(int32_t index) override;
    void set_Item(int32_t index, JsonNode* value) override;
    JsonNode* get_Item(System::String* key) override;
    void set_Item(System::String* key, JsonNode* value) override;
    int32_t get_Count() override { return Members->get_Count(); }
    JsonNode* Remove(System::String* key) override;
    JsonNode* Remove(int32_t index) override;
    JsonNode* Remove(JsonNode* node) override;
    JsonNodeList* get_Children() override;
    System::String* ToString() override;
    System::String* ToIndentedText(System::String* prefix) override;
    JsonObject* get_AsObjectNode() override { return this; }
    void WriteBinary(System::IO::BinaryWriter* writer) override;

    TAVIX_MANAGED_MEMBERS(JSON_OBJECT_MEMBERS)
};

#define JSON_VALUE_MEMBERS(X)                                                                      \
    X(Field, System::String*, Value, kScriptingFieldPrivate)                                       \
    X(MethodAs, ".ctor", static_cast<void (JsonValue::*)(System::String*)>(&JsonValue::ctor))      \
    X(MethodAs, ".ctor", static_cast<void (JsonValue::*)(float)>(&JsonValue::ctor))                \
    X(MethodAs, ".ctor", static_cast<void (JsonValue::*)(double)>(&JsonValue::ctor))               \
    X(MethodAs, ".ctor", static_cast<void (JsonValue::*)(bool)>(&JsonValue::ctor))                 \
    X(MethodAs, ".ctor", static_cast<void (JsonValue::*)(int32_t)>(&JsonValue::ctor))              \
    X(Methods, get_Text, set_Text, ToString, ToIndentedText, WriteBinary)

class JsonValue : public JsonNode
{
    TAVIX_MANAGED_CLASS(JsonValue, JsonNode)

    // Each stores the text that the matching typed view's set stores.
    void ctor(System::String* text) { Value = text; }
    void ctor(float value) { set_AsFloat32(value); }
    void ctor(double value) { set_AsFloat64(value); }
    void ctor(bool value) { set_AsBoolean(value); }
    void ctor(int32_t value) { set_AsInt32(value); }

    System::String* get_Text() override;
    void set_Text(System::String* value) override { Value = value; }
    System::String* ToString() override;
    System::String* ToIndentedText(System::String* prefix) override;
    // Tagged by the first of int32, float32, float64 and boolean whose view
    // gives back the text exactly; text otherwise.
    void WriteBinary(System::IO::BinaryWriter* writer) override;

    TAVIX_MANAGED_MEMBERS(JSON_VALUE_MEMBERS)
};

#define JSON_PENDING_NODE_MEMBERS(X)                                                               \
    X(Field, JsonNode*, Owner, kScriptingFieldPrivate)                                             \
    X(Field, System::String*, Key, kScriptingFieldPrivate)                                         \
    X(Constructor)                                                                                 \
    X(Method, Equals)                                                                              \
    JSON_NODE_OPERATIONS(X)                                                                        \
    JSON_NODE_VIEWS(X)

// A member that does not exist yet; never placed in a tree. Its first write,
// or typed-view read, attaches it to its owner; after that it has no owner.
class JsonPendingNode : public JsonNode
{
    TAVIX_MANAGED_CLASS(JsonPendingNode, JsonNode)

    // key is null for a node produced by an index or by an array.
    void ctor(JsonNode* owner, System::String* key)
    {
        Owner = owner;
        Key = key;
    }

    bool Equals(System::Object* other) override;
    System::String* ToString() override;

    void Add(System::String* key, JsonNode* node) override;
    JsonNode* get_Item(int32_t index) override;
    void set_Item(int32_t index, JsonNode* value) override;
    JsonNode* get_Item(System::String* key) override;
    void set_Item(System::String* key, JsonNode* value) override;
    void Add(JsonNode* node) override;
    System::String* ToIndentedText(System::String* prefix) override;
    int32_t get_AsInt32() override;
    void set_AsInt32(int32_t value) override;
    float get_AsFloat32() override;
    void set_AsFloat32(float value) override;
    double get_AsFloat64() override;
    void set_AsFloat64(double value) override;
    bool get_AsBoolean() override;
    void set_AsBoolean(bool value) override;
    JsonArray* get_AsArrayNode() override;
    JsonObject* get_AsObjectNode() override;

    TAVIX_MANAGED_MEMBERS(JSON_PENDING_NODE_MEMBERS)

private:
    void Attach(JsonNode* node);
};

#define JSON_MEMBERS(X)                                                                            \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Method, Parse)

// The library's second entry to the parser.
class Json : public System::Object
{
    TAVIX_MANAGED_CLASS(Json, System::Object)

    static JsonNode* Parse(System::String* text) { return JsonNode::Parse(text); }

    TAVIX_MANAGED_MEMBERS(JSON_MEMBERS)
};
}  // namespace Game::Json
