/*
 * Turns a YAML description of a data folder into engine objects and then into files. Build loads
 * the description and its includes, makes every object first so that references may point forward,
 * and fills them in passes by rank. Filling walks an object's type tree, mixes the described
 * fields into its current stored bytes and reads the result back. Write serializes the objects,
 * adds the copied and generated files and swaps a complete folder into place. Trouble with a
 * description travels as a thrown Refusal and ends in m_Error with Build returning false; Write
 * takes whatever m_Files holds, so it follows a successful Build.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <unistd.h>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Foundation/Utilities/Word.h"
#include "Kits/GIKit/GIKitData.h"
#include "Kits/GIKit/GIKitSolver.h"
#include "Kits/SubstanceKit/SubstanceBake.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/DataFolderFiles.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Streaming/PlayerSettings.h"

namespace fs = std::filesystem;

namespace
{
// A refused description: the message names the place.
struct Refusal
{
    // Build copies this text into m_Error, so it has to make sense to the writer of the
    // description on its own.
    std::string message;
};

using Bytes = std::vector<uint8_t>;

// Reads a stored form that the engine itself wrote.
class ByteReader
{
public:
    explicit ByteReader(const Bytes& bytes) : m_Bytes(bytes) {}
    void Copy(size_t count, Bytes* out)
    {
        // The count is compared with what is left instead of being added to the position, so a
        // huge count cannot wrap the sum.
        if (count > m_Bytes.size() - m_Position)
            throw Refusal{"a stored form ends early"};
        // A null out only moves the position: this is how an old value is passed over when the
        // description replaces it.
        if (out != nullptr)
            out->insert(out->end(), m_Bytes.begin() + long(m_Position),
                        m_Bytes.begin() + long(m_Position + count));
        m_Position += count;
    }
    // Reads the element count that stands in front of a stored array. The four bytes are copied
    // out because the position need not suit a direct uint32_t read.
    uint32_t Count()
    {
        Bytes raw;
        Copy(4, &raw);
        uint32_t value;
        std::memcpy(&value, raw.data(), 4);
        return value;
    }
    // Rounds up to a multiple of four counted from the start of the buffer: 5 becomes 8, and 8
    // stays 8.
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

private:
    // A reference, not a copy: the buffer must outlive the reader, as old does in Fill.
    const Bytes& m_Bytes;
    size_t m_Position = 0;
};

// Appends the value's bytes in the machine's own order, the counterpart of ByteReader::Count. T
// must be plain data, since its memory is copied as it stands.
template <class T>
void Put(Bytes& out, T value)
{
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
}

// Pads with zeros to a multiple of four, counted from the start of out: a size of 5 gets three
// zeros, a size of 8 none.
void Align(Bytes& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

std::string Place(const std::string& file, const YAML::Node& node)
{
    // YAML marks count from zero and editors from one, hence the added one.
    return file + ":" + std::to_string(node.Mark().line + 1);
}

// A relative name of a file that, with its ".." steps taken, lies inside the folder.
bool StaysInsideFolder(const std::string& name)
{
    // Normalizing works on the text alone and needs no such file on disk. "a/../b" becomes "b" and
    // is accepted, "a/../../b" becomes "../b" and is refused, and "a/" is refused because it names
    // no file.
    fs::path normal = fs::path(name).lexically_normal();
    if (normal.empty() || normal.is_absolute() || normal.has_root_name() || !normal.has_filename())
        return false;
    // Once normalized, ".." steps that leave the folder stand at the front, so the first part is
    // enough to look at. A name such as "a/.." collapses to "." and is refused as the folder
    // itself.
    const fs::path first = *normal.begin();
    return first != ".." && first != ".";
}

// Declared ahead because the substance readers use it, while its body follows the Impl class.
void CheckKeys(const YAML::Node& node, std::initializer_list<const char*> keys,
               const std::string& what, const std::string& file);
std::vector<DataBuild::BuiltFile>
MakeGISystemFiles(const std::string& folder, const YAML::Node& node, const std::string& file);

template <class T>
T DescribedNumber(const YAML::Node& node, const std::string& what, const std::string& file)
{
    // A failed conversion is swallowed on purpose: it falls through to the same refusal as a node
    // that is no scalar, so the message names the value and its place.
    try
    {
        if (node.IsScalar())
            return node.as<T>();
    }
    catch (const YAML::Exception&)
    {
    }
    throw Refusal{what + " must be a number at " + Place(file, node)};
}

// Up to four numbers into values; the rest keep theirs.
void DescribedVector(const YAML::Node& node, float values[4], const std::string& what,
                     const std::string& file)
{
    // The size is checked first because values has room for four. A shorter sequence such as [1,
    // 0.5] sets the first two and leaves the last two at their defaults.
    if (!node.IsSequence() || node.size() > 4)
        throw Refusal{what + " must be a sequence of up to four numbers at " + Place(file, node)};
    for (size_t i = 0; i < node.size(); ++i)
        values[i] = DescribedNumber<float>(node[i], what, file);
}

uint32_t DescribedGenerator(const YAML::Node& node, const std::string& file)
{
    // The index in this table is the generator number that goes into the package, so the order has
    // to match the kit's numbering. The array has kSubstanceGeneratorCount entries: when that
    // count grows, a name must be added here, or the comparison below meets a null pointer.
    static const char* const kNames[kSubstanceGeneratorCount] = {"flat", "checker", "gradient",
                                                                 "noise", "image"};
    for (uint32_t i = 0; i < kSubstanceGeneratorCount; ++i)
        if (node.IsScalar() && node.Scalar() == kNames[i])
            return i;
    throw Refusal{"a generator is flat, checker, gradient, noise or image at " + Place(file, node)};
}

// A package of the procedural-texture kit: a sequence of prototypes, each a
// name, inputs and outputs (Kits/SubstanceKit/SubstancePackage.h).
SubstancePackage DescribedSubstancePackage(const YAML::Node& node, const std::string& file)
{
    if (!node.IsSequence())
        throw Refusal{"a substance package is a sequence of prototypes at " + Place(file, node)};
    SubstancePackage package;
    for (const YAML::Node& entry : node)
    {
        CheckKeys(entry, {"name", "inputs", "outputs"}, "a substance prototype", file);
        // The reference into the vector holds for this iteration only; the next emplace_back may
        // move the prototypes. The same goes for input and output below.
        SubstancePrototype& prototype = package.prototypes.emplace_back();
        prototype.name = entry["name"] ? entry["name"].Scalar() : "";
        // A missing key iterates as an empty range, so a prototype may leave out its inputs, and
        // likewise its outputs.
        for (const YAML::Node& in : entry["inputs"])
        {
            CheckKeys(in, {"identifier", "type", "name", "default", "imageFormat"},
                      "a substance input", file);
            SubstancePackageInput& input = prototype.inputs.emplace_back();
            input.identifier = DescribedNumber<uint32_t>(in["identifier"], "identifier", file);
            input.type = DescribedNumber<uint32_t>(in["type"], "type", file);
            input.name = in["name"] ? in["name"].Scalar() : "";
            if (in["default"])
                DescribedVector(in["default"], input.defaults, "default", file);
            if (in["imageFormat"])
                input.imageFormat =
                    uint8_t(DescribedNumber<uint32_t>(in["imageFormat"], "imageFormat", file));
        }
        for (const YAML::Node& out : entry["outputs"])
        {
            CheckKeys(out,
                      {"uid", "usage", "generator", "colorA", "colorB", "colorAInput",
                       "colorBInput", "imageInput", "parameter"},
                      "a substance output", file);
            SubstancePackageOutput& output = prototype.outputs.emplace_back();
            output.uid = DescribedNumber<uint32_t>(out["uid"], "uid", file);
            if (out["usage"])
                output.usage = DescribedNumber<uint32_t>(out["usage"], "usage", file);
            output.generator = DescribedGenerator(out["generator"], file);
            if (out["colorA"])
                DescribedVector(out["colorA"], output.colorA, "colorA", file);
            if (out["colorB"])
                DescribedVector(out["colorB"], output.colorB, "colorB", file);
            // These three optional keys each store a number into the paired field. A key that is
            // absent leaves the field at the default that SubstancePackageOutput gives it.
            for (auto [key, field] : {std::pair{"colorAInput", &output.colorAInput},
                                      std::pair{"colorBInput", &output.colorBInput},
                                      std::pair{"imageInput", &output.imageInput}})
                if (out[key])
                    *field = DescribedNumber<uint32_t>(out[key], key, file);
            if (out["parameter"])
                output.parameter = DescribedNumber<float>(out["parameter"], "parameter", file);
        }
    }
    return package;
}

// The RGBA32 pixels of one output of a described package with its inputs at
// their defaults: {package: ..., output: UID, mipmaps: N (0 a full chain)}.
Bytes BakedSubstanceOutput(const YAML::Node& node, const std::string& file)
{
    CheckKeys(node, {"package", "output", "mipmaps"}, "a substance output to bake", file);
    // The package goes through its written form and is read from there by the bake, so the pixels
    // come from the same bytes that a substancePackage value would store.
    const Bytes package = WriteSubstancePackage(DescribedSubstancePackage(node["package"], file));
    SubstanceBakeRequest request;
    request.packageUID = DescribedNumber<uint32_t>(node["output"], "output", file);
    // Without the key a single level is baked, which differs from writing 0.
    request.mipCount =
        node["mipmaps"] ? DescribedNumber<int32_t>(node["mipmaps"], "mipmaps", file) : 1;
    std::vector<SubstanceBakedOutput> baked;
    // Zero means success, so a nonzero result enters the branch. One request is passed, and its
    // result is the first entry of baked.
    if (uint32_t error = SubstanceBakeOutputs(package.data(), package.size(), {request}, {}, baked))
        throw Refusal{"the substance output cannot be computed (kit error " +
                      std::to_string(error) + ") at " + Place(file, node)};
    return baked[0].pixels;
}

// Completes the "expects ..., not ..." message of Wrong; a scalar falls to the default.
const char* KindName(const YAML::Node& node)
{
    switch (node.Type())
    {
        case YAML::NodeType::Sequence:
            return "a sequence";
        case YAML::NodeType::Map:
            return "a mapping";
        case YAML::NodeType::Null:
            return "nothing";
        default:
            return "a value";
    }
}

// One object's type tree with each node's children.
class TreeView
{
public:
    explicit TreeView(const TypeTree& tree) : m_Tree(tree), m_Children(size_t(tree.GetNodeCount()))
    {
        // The tree is a flat list with parents ahead of their children, each node carrying its
        // depth. This stack holds the path of node indices down to the current one.
        std::vector<int> parents;
        for (int i = 0; i < tree.GetNodeCount(); ++i)
        {
            int level = tree.GetNode(i).level;
            // Cutting the stack to the node's level leaves its parent on top. For the levels 0, 1,
            // 2, 1 the last node cuts the stack to one entry, the root, and so becomes the root's
            // second child. A level may rise by only one from node to node, or the resize would
            // fill the gap with index 0.
            parents.resize(size_t(level));
            if (!parents.empty())
                m_Children[size_t(parents.back())].push_back(i);
            parents.push_back(i);
        }
    }
    const TypeTreeNode& Node(int i) const { return m_Tree.GetNode(i); }
    std::string Type(int i) const { return m_Tree.GetTypeName(i); }
    std::string Name(int i) const { return m_Tree.GetFieldName(i); }
    const std::vector<int>& Children(int i) const { return m_Children[size_t(i)]; }
    bool AlignsAfter(int i) const { return (Node(i).metaFlags & kFieldAlignAfter) != 0; }
    // A "vector", "map", "set" or "string": one child that is an array.
    int ArrayChild(int i) const
    {
        // Gives -1 for any other shape, also for a node that is itself the array; Encode tests for
        // that case separately.
        const std::vector<int>& children = Children(i);
        return children.size() == 1 && Node(children[0]).isArray ? children[0] : -1;
    }

private:
    // Only referred to, so the tree must outlive the view; Fill keeps both on its stack.
    const TypeTree& m_Tree;
    std::vector<std::vector<int>> m_Children;
};
}  // namespace

struct DataBuild::Impl
{
    explicit Impl(std::string fileName) : file(std::move(fileName)) {}

    std::string file;  // the description's name, for messages
    fs::path folder;   // where the description is; shader text files are found from it
    // From a description's id to its object, shared by the main and the included descriptions. The
    // objects belong to m_Files; the map only points at them.
    std::map<std::string, Object*> ids;
    // The file (its path) and path ID of each object made.
    struct ObjectPlace
    {
        std::string path;
        int64_t pathID;
    };
    // Filled as the objects are made, and used to tell whether a script stands before the
    // component that needs it.
    std::map<const Object*, ObjectPlace> places;

    struct ShaderText
    {
        Shader* shader;
        std::string name;
        std::vector<std::string> references;  // fallback, UsePass and dependency shader names
    };
    std::vector<ShaderText> shaderTexts;
    std::map<std::string, Shader*> shadersByName;

    // A shader's text from its file: read by the engine's reader for both
    // OpenGL ES renderers; a text with an error is refused.
    void ReadShaderText(Object& object, const YAML::Node& textNode)
    {
        if (!IsDerivedFromClassID(object.GetClassID(), Shader::kClassID))
            throw Refusal{"only a shader takes a text file, at " + Place(file, textNode)};
        const std::string name = textNode.Scalar();
        // The folder is that of the main description, also when an included description names the
        // text.
        std::ifstream in(folder / name, std::ios::binary);
        if (!in)
            throw Refusal{"cannot read the shader text " + name + " at " + Place(file, textNode)};
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ShaderText entry{static_cast<Shader*>(&object), {}, {}};
        // The text is parsed once for each renderer, so an error that shows in only one of them
        // still refuses it. References are collected in one of the two rounds, or they would be
        // listed twice.
        for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x})
        {
            Shadron::ShaderErrors errors;
            Shadron::ParserShader* tree =
                Shadron::ParseShaderText(text.data(), text.size(), renderer, &errors);
            // Warnings are passed over; the first real error ends the build.
            for (const Shadron::ShaderError& error : errors.GetErrors())
                if (!error.warning)
                {
                    // The tree is a raw pointer that nothing else frees, so it has to go before
                    // the throw.
                    Shadron::DestroyParserShader(tree);
                    throw Refusal{"the shader text " + name + ":" + std::to_string(error.line) +
                                  ": " + error.message.c_str() + " at " + Place(file, textNode)};
                }
            if (tree == nullptr)
                throw Refusal{"the shader text " + name + " is no shader at " +
                              Place(file, textNode)};
            if (renderer == kGfxRendererOpenGLES3x)
                CollectReferences(*tree, entry);
            Shadron::DestroyParserShader(tree);
        }
        // The length is passed along, so the script is the whole file and does not depend on a
        // terminating zero.
        entry.shader->AssignScript(EngineString(text.data(), text.size()));
        shaderTexts.push_back(entry);
    }

    static void CollectReferences(const Shadron::ParserShader& tree, ShaderText& entry)
    {
        entry.name = tree.name.c_str();
        // The shader object takes the name from its text, replacing a name its fields gave,
        // because reading the text comes after Fill.
        entry.shader->SetName(tree.name.c_str());
        if (!tree.fallbackName.empty())
            entry.references.push_back(tree.fallbackName.c_str());
        for (const Shadron::ParserSubShader* sub : tree.subShaders)
            for (const Shadron::ParserBasePass* pass : sub->passes)
                if (pass->kind == Shadron::kParserPassUse)
                {
                    const EngineString& path =
                        static_cast<const Shadron::ParserUsePass*>(pass)->passPath;
                    // The last part of a UsePass path is the pass, and what stands before it is
                    // the shader: "UI/Default/BASE" gives "UI/Default". A path without a slash, or
                    // with its only slash in front, names no shader and is skipped.
                    const size_t slash = path.rfind('/');
                    if (slash != EngineString::npos && slash != 0)
                        entry.references.push_back(path.substr(0, slash).c_str());
                }
        for (const Shadron::ParserDependency& dependency : tree.dependencies)
            entry.references.push_back(dependency.shaderName.c_str());
    }

    // Each shader lists the described shaders it names, once each: the
    // player finds them through that list alone.
    void LinkShaderReferences()
    {
        // All names are entered before one is looked up, so shaders may refer to each other in any
        // order. With two shaders of one name, emplace keeps the first.
        for (const ShaderText& entry : shaderTexts)
            shadersByName.emplace(entry.name, entry.shader);
        for (const ShaderText& entry : shaderTexts)
        {
            Shader::DependencyList dependencies;
            for (const std::string& reference : entry.references)
            {
                auto found = shadersByName.find(reference);
                // A name that no described shader has is skipped without a refusal, so it does not
                // reach the list.
                if (found == shadersByName.end())
                    continue;
                PPtr<Shader> pointer(found->second);
                if (std::find(dependencies.begin(), dependencies.end(), pointer) ==
                    dependencies.end())
                    dependencies.push_back(pointer);
            }
            // Set even when nothing was found, so a list that came from the fields is replaced by
            // an empty one.
            entry.shader->SetDependencies(dependencies);
        }
    }

    // The player finds every described shader by the name in its text
    // (Shader.Find, the blit material); a shader the fields list keeps the
    // name they give.
    void ListShadersIn(ScriptMapper& mapper) const
    {
        for (const ShaderText& entry : shaderTexts)
            mapper.AddShader(entry.shader, entry.name.c_str());
    }

    // Fills one object from its fields mapping.
    void Fill(Object& object, const std::string& className, const YAML::Node& objectNode)
    {
        YAML::Node fields = objectNode["fields"];
        TypeTree tree;
        // Generated from the object itself, not from its class alone: a component whose script is
        // already bound brings the script's fields with it, which is why BindScript runs before
        // this.
        GenerateObjectTypeTree(object, tree, kNoTransferOptions);
        TreeView view(tree);
        // A new mixer has no constant yet: its template writes an empty one
        // instead of reporting it missing.
        if (object.GetClassID() == ClassID(AudioMixer))
            static_cast<AudioMixer&>(object).SetEmptyConstantIfNone();
        // The object's current values in stored form. They supply each field the description
        // leaves out, so these are the defaults that Reset gave.
        Bytes old = WriteObjectToBytes(object);
        ByteReader in(old);
        Bytes out;
        m_Class = className;
        // An object without fields is still copied, written and read back, so it goes through the
        // same size check as the others.
        if (fields && !fields.IsNull())
            Encode(view, 0, fields, &in, out, "");
        else
            Copy(view, 0, &in, &out);
        // A mesh's description gives its raw vertices and indices whatever its
        // compression level: it is read back as a duplicate reads it, raw, and
        // written compressed with the data folder.
        const uint32_t options =
            object.GetClassID() == ClassID(Mesh) ? uint32_t(kIsCloningObject) : 0u;
        // The object must consume exactly the bytes that were encoded. A difference means that the
        // type tree and the object's own reader disagree about the layout, for instance when a
        // value changes which fields follow it.
        if (ReadObjectFromBytes(out, object, options) != out.size())
            throw Refusal{"class " + className + " did not read back its filled stored form at " +
                          Place(file, objectNode)};
    }

    // A script component takes its script before its fields are filled, so
    // that the script's own stored fields are among them. One whose script
    // names a class that no listed assembly has would silently do nothing in
    // the player: refused.
    // The name of the game object that a component's fields refer to (filled
    // before the components), else its id.
    std::string GameObjectName(const YAML::Node& fields)
    {
        YAML::Node reference = fields["m_GameObject"];
        if (!reference || !reference.IsScalar())
            return "(none)";
        auto it = ids.find(reference.Scalar());
        if (it != ids.end() && IsDerivedFromClassID(it->second->GetClassID(), ClassID(GameObject)))
            return it->second->GetName();
        return reference.Scalar();
    }

    void BindScript(MonoBehaviour& behaviour, const YAML::Node& objectNode)
    {
        YAML::Node fields = objectNode["fields"];
        YAML::Node reference = fields && fields.IsMap() ? fields["m_Script"] : YAML::Node();
        // No script reference is no refusal here: the component simply stays without a script, and
        // a value of the wrong kind is reported when the fields are filled.
        if (!reference || !reference.IsScalar())
            return;
        auto it = ids.find(reference.Scalar());
        if (it == ids.end() || !IsDerivedFromClassID(it->second->GetClassID(), ClassID(MonoScript)))
            return;  // the fill refuses it
        auto* script = static_cast<MonoScript*>(it->second);
        // The class is known only after the script's Rebuild, which Build runs a rank earlier,
        // once the script manager has opened the assemblies.
        if (script->GetClass() == nullptr)
        {
            throw Refusal{"the script component of game object " + GameObjectName(fields) +
                          " names class " + std::string(script->GetScriptFullName().c_str()) +
                          " of assembly " + std::string(script->GetAssemblyName().c_str()) +
                          ", which no listed assembly has, at " + Place(file, reference)};
        }
        RefuseScriptAfterComponent(behaviour, *script, fields);
        behaviour.SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    }

    // The player reads a scene's file and a shared-asset file whole, in
    // path-ID order, and a script component binds its script as it is read:
    // a script further on in the same file is not read yet, so the component
    // would stay unbound for good. The other files are read an object at a
    // time, when the game asks for one.
    static bool ReadWhole(const std::string& path)
    {
        // A name of the format's form, "%d" standing for a number.
        const auto numbered = [&](const char* format)
        {
            // Splits the format at "%d" into what stands before and after. For a format "x%d.y",
            // begin is 1 and suffix is 2, so "x12.y" leaves "12" to be tested for digits.
            const char* number = std::strstr(format, "%d");
            const size_t begin = size_t(number - format), suffix = std::strlen(number + 2);
            // The "<=" demands at least one character for the number, so "x.y" does not match.
            if (path.size() <= begin + suffix || path.compare(0, begin, format, begin) != 0 ||
                path.compare(path.size() - suffix, suffix, number + 2) != 0)
                return false;
            return std::all_of(path.begin() + begin, path.end() - suffix,
                               [](char c) { return c >= '0' && c <= '9'; });
        };
        return path == kMainDataFileName || numbered(kLevelFileNameFormat) ||
               numbered(kSharedAssetsFileNameFormat);
    }

    void RefuseScriptAfterComponent(MonoBehaviour& behaviour, MonoScript& script,
                                    const YAML::Node& fields)
    {
        auto component = places.find(&behaviour);
        auto found = places.find(&script);
        // The order matters only when both stand in one file that is read whole. There a script
        // with path ID 5 and a component with path ID 3 is refused, while the reverse passes; an
        // object missing from places is let through as well.
        if (component == places.end() || found == places.end() ||
            component->second.path != found->second.path || !ReadWhole(found->second.path) ||
            found->second.pathID < component->second.pathID)
            return;
        throw Refusal{"the script component of game object " + GameObjectName(fields) +
                      " comes before its script " + fields["m_Script"].Scalar() + " in " +
                      found->second.path +
                      ", which the player reads in order: it would stay unbound; place the "
                      "script first, at " +
                      Place(file, fields["m_Script"])};
    }

private:
    // Class of the object being filled. Fill sets it before encoding, and the refusals below put
    // it into their messages.
    std::string m_Class;

    // The old value of a node: copied to out, or only passed over when out is null.
    void Copy(const TreeView& view, int node, ByteReader* in, Bytes* out)
    {
        // Walks the tree in step with the bytes, so both must describe the same layout. An array
        // is a count followed by that many elements, a node without children is byteSize raw
        // bytes, and a structure is its children in order.
        const TypeTreeNode& record = view.Node(node);
        const std::vector<int>& children = view.Children(node);
        if (record.isArray)
        {
            uint32_t count = in->Count();
            if (out != nullptr)
                Put(*out, count);
            // An array node has two children, the size and the element; the count has already been
            // read, so only the element's node is repeated.
            for (uint32_t i = 0; i < count; ++i)
                Copy(view, children[1], in, out);
        }
        else if (children.empty())
            in->Copy(size_t(record.byteSize), out);
        else
            for (int child : children)
                Copy(view, child, in, out);
        if (view.AlignsAfter(node))
        {
            // Each side pads from its own position. The two can stand at different offsets,
            // because a replaced array or string may be longer or shorter than the old one.
            in->Align();
            if (out != nullptr)
                Align(*out);
        }
    }

    // A value of a new element: zero, empty or null.
    void Zero(const TreeView& view, int node, Bytes& out)
    {
        // Used where no old value exists. An array becomes a count of zero, which also makes
        // strings empty, and a reference becomes zeros throughout, the same bytes that
        // PutReference writes for null.
        const TypeTreeNode& record = view.Node(node);
        const std::vector<int>& children = view.Children(node);
        if (record.isArray)
            Put(out, uint32_t(0));
        else if (children.empty())
            out.insert(out.end(), size_t(record.byteSize), 0);
        else
            for (int child : children)
                Zero(view, child, out);
        if (view.AlignsAfter(node))
            Align(out);
    }

    // Does not return, so callers may go on as if the value were of the right kind.
    [[noreturn]] void Wrong(const std::string& path, const std::string& expected,
                            const YAML::Node& value)
    {
        throw Refusal{"field " + path + " of class " + m_Class + " expects " + expected + ", not " +
                      KindName(value) + " at " + Place(file, value)};
    }

    // Builds the dotted path for messages, such as "m_Color.r"; a field at the top has no dot in
    // front.
    static std::string Join(const std::string& path, const std::string& name)
    {
        return path.empty() ? name : path + "." + name;
    }

    template <class T>
    void PutNumber(const std::string& path, const YAML::Node& value, Bytes& out)
    {
        if (!value.IsScalar())
            Wrong(path, "a number", value);
        try
        {
            if constexpr (std::is_floating_point_v<T>)
                Put(out, value.as<T>());
            else
            {
                // Through a wide type, so that a value out of range is refused.
                using Wide = std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>;
                Wide wide = value.as<Wide>();
                // For uint8_t the text 300 is read as 300, compared with 255 and refused, where a
                // plain cast would store 44. The Refusal thrown here is no YAML exception, so the
                // catch below lets it pass.
                if (wide < Wide(std::numeric_limits<T>::min()) ||
                    wide > Wide(std::numeric_limits<T>::max()))
                    Wrong(path, "a number in range", value);
                Put(out, T(wide));
            }
        }
        catch (const YAML::BadConversion&)
        {
            Wrong(path, "a number", value);
        }
    }

    // The names are those the type tree uses for its basic types. False means that the type is
    // unknown here and nothing was written, which leaves the message to Encode; a known type with
    // a bad value throws instead.
    bool PutBasic(const std::string& type, const std::string& path, const YAML::Node& value,
                  Bytes& out)
    {
        if (type == "bool")
        {
            try
            {
                if (!value.IsScalar())
                    Wrong(path, "true or false", value);
                // Stored as one byte, exactly 0 or 1; the padding that may follow is left to
                // Encode.
                Put(out, uint8_t(value.as<bool>() ? 1 : 0));
            }
            catch (const YAML::BadConversion&)
            {
                Wrong(path, "true or false", value);
            }
        }
        else if (type == "SInt8")
            PutNumber<int8_t>(path, value, out);
        else if (type == "UInt8" || type == "char")
            PutNumber<uint8_t>(path, value, out);
        else if (type == "SInt16")
            PutNumber<int16_t>(path, value, out);
        else if (type == "UInt16")
            PutNumber<uint16_t>(path, value, out);
        else if (type == "int")
            PutNumber<int32_t>(path, value, out);
        else if (type == "unsigned int")
            PutNumber<uint32_t>(path, value, out);
        else if (type == "SInt64")
            PutNumber<int64_t>(path, value, out);
        else if (type == "UInt64")
            PutNumber<uint64_t>(path, value, out);
        else if (type == "float")
            PutNumber<float>(path, value, out);
        else if (type == "double")
            PutNumber<double>(path, value, out);
        else
            return false;
        return true;
    }

    // A derived class fits a field of its base class. A negative ID comes from a name that is no
    // engine class, and nothing fits it.
    static bool IsOfClass(Object* object, int classID)
    {
        return classID >= 0 && IsDerivedFromClassID(object->GetClassID(), classID);
    }

    // A script component whose class, or a base of it, has the name (script
    // fields name their managed classes).
    static bool IsScriptOfClass(Object* object, const std::string& className)
    {
        MonoBehaviour* behaviour = MonoBehaviour::FromObject(object);
        // Climbs from the component's own class to its bases and compares the names. It needs the
        // script to be bound, so Build binds the script components of a rank before it fills one
        // of them. An unbound component matches nothing.
        for (ScriptingClassPtr klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
             klass != nullptr; klass = ScriptingClassGetParent(klass))
            if (className == ScriptingClassGetName(klass))
                return true;
        return false;
    }

    // A reference: null, or the id of another object of the description.
    void PutReference(const std::string& type, const std::string& path, const YAML::Node& value,
                      Bytes& out)
    {
        // Stays zero for null. The reference is stored as a 4-byte number and an 8-byte one, here
        // the target's instance ID and zero.
        int instanceID = 0;
        if (!value.IsNull())
        {
            if (!value.IsScalar())
                Wrong(path, "an object id or null", value);
            // Every object was entered before filling began, so an id that is not found is wrong
            // and not merely described later.
            auto it = ids.find(value.Scalar());
            if (it == ids.end())
                throw Refusal{"field " + path + " of class " + m_Class +
                              " refers to unknown object '" + value.Scalar() + "' at " +
                              Place(file, value)};
            // Script fields name their classes with a '$': an engine class's
            // own name, or a script class.
            std::string target = type.substr(5, type.size() - 6);
            const bool scriptField = target.rfind('$', 0) == 0;
            if (scriptField)
                target.erase(0, 1);
            const int targetClass = Object::NameToClassID(target.c_str());
            // A script field may name an engine class or a script class; only when no engine class
            // has the name are the script's base classes searched. A field without the '$' is
            // checked against engine classes alone.
            const bool fits = scriptField && targetClass < 0 ? IsScriptOfClass(it->second, target)
                                                             : IsOfClass(it->second, targetClass);
            if (!fits)
                throw Refusal{"field " + path + " of class " + m_Class + " refers to '" +
                              value.Scalar() + "', which is no " + target + " at " +
                              Place(file, value)};
            instanceID = it->second->GetInstanceID();
        }
        Put(out, int32_t(instanceID));
        Put(out, int64_t(0));
    }

    // The new value of a node; in (may be null) holds the node's old value.
    void Encode(const TreeView& view, int node, const YAML::Node& value, ByteReader* in, Bytes& out,
                const std::string& path)
    {
        // Writes the described value and keeps in moving along with it: each branch that replaces
        // a value also passes over the old one, or the next field copied from in would start at
        // the wrong place. The branches go from the specific to the general, so references and
        // hashes written as text are caught before the structure case that would take them apart.
        std::string type = view.Type(node);
        const std::vector<int>& children = view.Children(node);
        // A vector's array is its child; a byte block's is the node itself.
        int array = view.Node(node).isArray ? node : view.ArrayChild(node);
        if (children.empty())
        {
            if (!PutBasic(type, path, value, out))
                Wrong(path, "a value of a kind the builder cannot write (" + type + ")", value);
            if (in != nullptr)
                Copy(view, node, in, nullptr);
        }
        else if (type.rfind("PPtr<", 0) == 0)
        {
            PutReference(type, path, value, out);
            if (in != nullptr)
                Copy(view, node, in, nullptr);
        }
        else if (type == "Hash128" && value.IsScalar())
        {
            // The length is tested as well as the digits, so a text of more than 32 digits is
            // refused. The 16 bytes are stored in the order in which the text gives them.
            uint8_t bytes[16];
            if (value.Scalar().size() != 32 || !HexToBytes(value.Scalar(), 16, bytes))
                Wrong(path, "32 hex digits", value);
            out.insert(out.end(), bytes, bytes + 16);
            if (in != nullptr)
                Copy(view, node, in, nullptr);
        }
        else if (array >= 0)
        {
            EncodeArray(view, array, value, out, path, type);
            // Passes over the array and not the node, because the node's own alignment follows
            // below. For a byte block both are the same node, and aligning twice changes nothing.
            if (in != nullptr)
                Copy(view, array, in, nullptr);
        }
        else
            EncodeStructure(view, node, value, in, out, path);
        if (view.AlignsAfter(node))
        {
            if (in != nullptr)
                in->Align();
            Align(out);
        }
    }

    Bytes DecodePNGPixels(const Bytes& content, const YAML::Node& name, const std::string& path)
    {
        PngDecoder decoder;
        // The texture keeps the values the file stores; gamma is the runtime's.
        decoder.SetGammaCorrection(false);
        // The decoder reads from content's memory, which the caller keeps alive for the whole
        // call.
        decoder.SetMemorySource(content.data(), content.size());
        Bytes pixels;
        if (!decoder.IsFailed())
        {
            // Four bytes per pixel, widened to size_t before multiplying so that a large image
            // does not overflow int.
            pixels.resize(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
            decoder.Decode(pixels.data(), decoder.GetWidth() * 4, true, kTexFormatRGBA32);
        }
        // Asked again because decoding can fail after the header was accepted, for example when
        // the image data is damaged.
        if (decoder.IsFailed())
            throw Refusal{"the file " + name.Scalar() + " of field " + path +
                          " is no PNG image at " + Place(file, name)};
        return pixels;
    }

    void EncodeArray(const TreeView& view, int array, const YAML::Node& value, Bytes& out,
                     const std::string& path, const std::string& containerType)
    {
        // The first child is the size, which is written by hand in each branch below; the second
        // describes one element.
        int element = view.Children(array)[1];
        bool characters = view.Type(element) == "char";
        bool bytes = characters || view.Type(element) == "UInt8";
        // A text is stored as its bytes without a terminating zero, and the count is of bytes: "é"
        // in UTF-8 counts as 2. This comes before the tests for mappings, so a plain scalar is
        // always taken as the text itself and never as a file name.
        if (characters && value.IsScalar())
        {
            const std::string& text = value.Scalar();
            Put(out, uint32_t(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
        else if (bytes && value.IsMap() && value.size() == 1 && (value["file"] || value["png"]))
        {
            // The bytes of a file, named as shader texts are, or the pixels of
            // a PNG file as RGBA32, rows from the bottom as textures hold them.
            const bool png = bool(value["png"]);
            // As with shader texts, the name is taken from the main description's folder.
            const YAML::Node name = png ? value["png"] : value["file"];
            std::ifstream stream(folder / name.Scalar(), std::ios::binary);
            if (!name.IsScalar() || !stream)
                throw Refusal{"cannot read the file " + name.Scalar() + " of field " + path +
                              " at " + Place(file, name)};
            Bytes content((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
            if (png)
                content = DecodePNGPixels(content, name, path);
            Put(out, uint32_t(content.size()));
            out.insert(out.end(), content.begin(), content.end());
        }
        else if (bytes && value.IsMap() && value.size() == 1 &&
                 (value["substancePackage"] || value["substanceOutput"]))
        {
            // The first key stores a package in the kit's written form, the second the pixels that
            // the kit computes from one.
            const Bytes content = value["substancePackage"]
                                      ? WriteSubstancePackage(DescribedSubstancePackage(
                                            value["substancePackage"], file))
                                      : BakedSubstanceOutput(value["substanceOutput"], file);
            Put(out, uint32_t(content.size()));
            out.insert(out.end(), content.begin(), content.end());
        }
        else if (characters)
            Wrong(path, "a text", value);
        else if (value.IsSequence())
        {
            // The sequence replaces the old array whole. Its elements are encoded without old
            // values, so a field left out of an element becomes zero and does not keep what the
            // element at that index had.
            Put(out, uint32_t(value.size()));
            for (size_t i = 0; i < value.size(); ++i)
                Encode(view, element, value[i], nullptr, out, path + "[" + std::to_string(i) + "]");
        }
        else if (value.IsMap() && containerType == "map")
        {
            // Keys to values: each entry a pair.
            const std::vector<int>& halves = view.Children(element);
            // The same stored form as a sequence of pairs: a count, then key and value in turn.
            // The entries are written in the order in which the YAML mapping yields them.
            Put(out, uint32_t(value.size()));
            for (const auto& entry : value)
            {
                std::string at = path + "[" + entry.first.Scalar() + "]";
                Encode(view, halves[0], entry.first, nullptr, out, at);
                Encode(view, halves[1], entry.second, nullptr, out, at);
                // Encode ran on the two halves and not on the pair, so the pair's own alignment
                // has to be applied here.
                if (view.AlignsAfter(element))
                    Align(out);
            }
        }
        else
            Wrong(path, containerType == "map" ? "a sequence or a mapping" : "a sequence", value);
        if (view.AlignsAfter(array))
            Align(out);
    }

    void EncodeStructure(const TreeView& view, int node, const YAML::Node& value, ByteReader* in,
                         Bytes& out, const std::string& path)
    {
        const std::vector<int>& children = view.Children(node);
        // The short form without names: a structure of four numbers may be written as [1, 0, 0,
        // 1]. Each field must be given, as a missing one could not be told from a shifted one.
        if (value.IsSequence())
        {
            // Every field in order.
            if (value.size() != children.size())
                Wrong(path, std::to_string(children.size()) + " values in field order", value);
            for (size_t i = 0; i < children.size(); ++i)
                Encode(view, children[i], value[i], in, out, Join(path, view.Name(children[i])));
            return;
        }
        if (!value.IsMap())
            Wrong(path.empty() ? "fields" : path, "a mapping of fields", value);
        // Names are checked before a byte is written, because the loop below asks only for names
        // it knows and would pass over a misspelt field in silence.
        for (const auto& entry : value)
        {
            std::string name = entry.first.Scalar();
            bool known = false;
            for (int child : children)
                known = known || view.Name(child) == name;
            if (!known)
                throw Refusal{"unknown field " + Join(path, name) + " of class " + m_Class +
                              " at " + Place(file, entry.first)};
        }
        // The order is the type tree's and not the description's, since the stored form has no
        // names. Each field comes from the description, else from the old value, else, in a new
        // element, as zero.
        for (int child : children)
        {
            std::string name = view.Name(child);
            if (YAML::Node given = value[name])
                Encode(view, child, given, in, out, Join(path, name));
            else if (in != nullptr)
                Copy(view, child, in, &out);
            else
                Zero(view, child, out);
        }
    }
};

namespace
{
// The described script manager stands in the context while the build binds
// scripts, as the loaded one does in the player; the one before comes back.
class ScriptManagerInContext
{
public:
    ScriptManagerInContext() : m_Previous(GetManagerPtrFromContext(kMonoManagerSlot)) {}
    // Runs also when a refusal is thrown, so the context does not keep pointing at a manager that
    // the build will destroy.
    ~ScriptManagerInContext() { SetManagerInContext(kMonoManagerSlot, m_Previous); }
    // A copy would put the previous manager back a second time, possibly over one set since.
    ScriptManagerInContext(const ScriptManagerInContext&) = delete;
    ScriptManagerInContext& operator=(const ScriptManagerInContext&) = delete;

    // Opens the listed assemblies and fills the common classes, as loading
    // the manager does in the player.
    void Use(MonoManager& manager)
    {
        // The assemblies are opened before the manager is put into the context, and both must have
        // happened before a script looks for its class.
        manager.OnAfterLoad(kDidLoadFromDisk);
        SetManagerInContext(kMonoManagerSlot, &manager);
    }

private:
    Object* m_Previous;
};

// Fill order: the script manager opens the listed assemblies, the scripts find
// their classes there, and script components bind to them after every other
// object (their game objects among them) is filled.
constexpr int kFillRanks = 4;
// Script components are 3, ordinary objects 2. A rank must stay below kFillRanks: Build counts up
// to that number, and an object with a higher rank would never be filled.
int FillRank(const Object& object)
{
    const int classID = object.GetClassID();
    if (IsDerivedFromClassID(classID, ClassID(MonoManager)))
        return 0;
    if (IsDerivedFromClassID(classID, ClassID(MonoScript)))
        return 1;
    return IsDerivedFromClassID(classID, ClassID(MonoBehaviour)) ? 3 : 2;
}
}  // namespace

// The build owns the objects it made, also those of a description that was refused halfway.
DataBuild::~DataBuild()
{
    // Scripts first, then the other components, then game objects: each one's
    // clean-up may still look at the objects after it.
    const auto rank = [](const Object& object)
    {
        if (IsDerivedFromClassID(object.GetClassID(), ClassID(MonoBehaviour)))
            return 0;
        return object.GetClassID() == ClassID(GameObject) ? 2 : 1;
    };
    for (const int pass : {0, 1, 2})
        for (BuiltFile& file : m_Files)
            for (BuiltObject& object : file.objects)
                if (object.object != nullptr && rank(*object.object) == pass)
                {
                    DestroySingleObject(object.object);
                    // Cleared so that the later sweeps skip the entry instead of asking a
                    // destroyed object for its class.
                    object.object = nullptr;
                }
}

namespace
{
// Refuses keys outside the list, so a misspelt optional key is reported and not ignored. It does
// not ask for keys to be present; callers check the ones they need.
void CheckKeys(const YAML::Node& node, std::initializer_list<const char*> keys,
               const std::string& what, const std::string& file)
{
    if (!node.IsMap())
        throw Refusal{what + " must be a mapping at " + Place(file, node)};
    for (const auto& entry : node)
    {
        bool known = false;
        for (const char* key : keys)
            known = known || entry.first.Scalar() == key;
        if (!known)
            throw Refusal{"unknown key " + entry.first.Scalar() + " of " + what + " at " +
                          Place(file, entry.first)};
    }
}
}  // namespace

// On failure m_Error holds the message, and the objects made so far stay in m_Files until the
// build is destroyed.
bool DataBuild::Build(const std::string& descriptionPath)
{
    Impl impl(fs::path(descriptionPath).filename().string());
    impl.folder = fs::path(descriptionPath).parent_path();
    try
    {
        YAML::Node root;
        try
        {
            root = YAML::LoadFile(descriptionPath);
        }
        catch (const YAML::Exception& e)
        {
            // Wrapped into a Refusal so that the message names the file, which the YAML library's
            // own text does not have to do.
            throw Refusal{"cannot read " + impl.file + ": " + e.what()};
        }
        CheckKeys(root, {"include", "files"}, "the description", impl.file);
        // The description, then those its include names, each named relative
        // to it and lying in its folder.
        std::vector<std::pair<std::string, YAML::Node>> descriptions{{impl.file, root}};
        if (YAML::Node include = root["include"])
        {
            if (!include.IsSequence())
                throw Refusal{"include must be a sequence of file names at " +
                              Place(impl.file, include)};
            for (const YAML::Node& name : include)
            {
                if (!name.IsScalar() || !StaysInsideFolder(name.Scalar()))
                    throw Refusal{"an included description is a file inside the description's "
                                  "folder at " +
                                  Place(impl.file, name)};
                YAML::Node included;
                try
                {
                    included = YAML::LoadFile((impl.folder / name.Scalar()).string());
                }
                catch (const YAML::Exception& e)
                {
                    throw Refusal{"cannot read " + name.Scalar() + " included at " +
                                  Place(impl.file, name) + ": " + e.what()};
                }
                // Only "files" is allowed, so an included description cannot include others, and
                // the loop needs no guard against circles.
                CheckKeys(included, {"files"}, "an included description", name.Scalar());
                descriptions.emplace_back(name.Scalar(), included);
            }
        }

        // First every object, so that references may point forward. A file
        // that several descriptions name takes their objects in turn.
        struct Pending
        {
            // What the fill passes need later. The node is a handle into the loaded document, and
            // the description's name goes back into impl.file so that messages point at the right
            // file.
            Object* object;
            YAML::Node node;
            std::string description;
        };
        std::vector<Pending> toFill;
        auto addFile = [&](const YAML::Node& fileNode, const std::string& description)
        {
            CheckKeys(fileNode, {"path", "file", "objects", "copy", "giSystem"}, "a file",
                      impl.file);
            if (!fileNode["path"] || !fileNode["path"].IsScalar())
                throw Refusal{"a file needs a path at " + Place(impl.file, fileNode)};
            BuiltFile built;
            built.path = fileNode["path"].Scalar();
            // The name on disk may differ from the path by which the other files refer to this
            // one; without "file" the two are equal.
            YAML::Node nameNode = fileNode["file"] ? fileNode["file"] : fileNode["path"];
            built.fileName = nameNode.Scalar();
            if (!StaysInsideFolder(built.fileName))
                throw Refusal{"the file name " + built.fileName +
                              " is not a file inside the data folder at " +
                              Place(impl.file, nameNode)};
            auto named =
                std::find_if(m_Files.begin(), m_Files.end(),
                             [&](const BuiltFile& file) { return file.path == built.path; });
            // A path may come up again only to add objects to a file of objects under the same
            // file name. A copied file has fixed bytes that objects cannot join.
            if (named != m_Files.end() &&
                (named->copied || fileNode["copy"] || named->fileName != built.fileName))
                throw Refusal{"the file " + built.path +
                              " is described twice, not as one file of objects, at " +
                              Place(impl.file, fileNode)};
            if (YAML::Node system = fileNode["giSystem"])
            {
                if (fileNode["objects"] || fileNode["copy"] || named != m_Files.end())
                    throw Refusal{"a GI system's folder holds nothing else, at " +
                                  Place(impl.file, system)};
                // One description entry yields several finished files, so it adds them itself and
                // leaves the object handling below untouched.
                for (BuiltFile& file : MakeGISystemFiles(built.fileName, system, impl.file))
                    m_Files.push_back(std::move(file));
                return;
            }
            if (YAML::Node copy = fileNode["copy"])
            {
                if (fileNode["objects"])
                    throw Refusal{"a copied file holds no objects, at " + Place(impl.file, copy)};
                std::ifstream in(impl.folder / copy.Scalar(), std::ios::binary);
                if (!in)
                    throw Refusal{"cannot read the file " + copy.Scalar() + " to copy at " +
                                  Place(impl.file, copy)};
                built.copied = true;
                // The bytes are read now and not when the folder is written, so a missing file is
                // refused together with its place in the description.
                built.bytes.assign(std::istreambuf_iterator<char>(in), {});
                m_Files.push_back(std::move(built));
                return;
            }
            if (named == m_Files.end())
                named = m_Files.insert(m_Files.end(), built);
            // Taken after the insert, which may move the whole vector. Nothing below adds to
            // m_Files, so the reference holds to the end of the loop.
            BuiltFile& target = *named;
            // Numbering goes on from the last object, also when another description began the
            // file: after path ID 7 comes 8, and an empty file starts at 1.
            int64_t nextPathID = target.objects.empty() ? 1 : target.objects.back().pathID + 1;
            for (const YAML::Node& objectNode : fileNode["objects"])
            {
                CheckKeys(objectNode, {"class", "id", "pathID", "fields", "text"}, "an object",
                          impl.file);
                YAML::Node classNode = objectNode["class"];
                if (!classNode || !classNode.IsScalar())
                    throw Refusal{"an object needs a class at " + Place(impl.file, objectNode)};
                int classID = Object::NameToClassID(classNode.Scalar().c_str());
                // A negative ID is tested first, so that the lookup is made only with an ID that a
                // class has.
                const ClassInfo* info = classID >= 0 ? Object::FindClassInfo(classID) : nullptr;
                if (info == nullptr)
                    throw Refusal{"unknown class " + classNode.Scalar() + " at " +
                                  Place(impl.file, classNode)};
                Object* object =
                    CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
                if (object == nullptr)
                    throw Refusal{"class " + classNode.Scalar() + " cannot be made (abstract) at " +
                                  Place(impl.file, classNode)};
                // Owned by the build from here on, also when the description is refused.
                target.objects.push_back({"", nextPathID, object});
                BuiltObject& entry = target.objects.back();
                // Gives the defaults that Fill later copies for the fields the description does
                // not name.
                object->Reset();
                if (YAML::Node pathID = objectNode["pathID"])
                    entry.pathID = pathID.as<int64_t>();
                // Follows an explicit number too: an object with path ID 10 is followed by 11
                // unless the next one names its own.
                nextPathID = entry.pathID + 1;
                impl.places[object] = {target.path, entry.pathID};
                if (YAML::Node id = objectNode["id"])
                {
                    entry.id = id.Scalar();
                    // Ids are shared by all descriptions, so an included one may refer to objects
                    // of another but cannot use an id again.
                    if (!impl.ids.emplace(entry.id, object).second)
                        throw Refusal{"object id " + entry.id + " is used twice at " +
                                      Place(impl.file, id)};
                }
                toFill.push_back({object, objectNode, description});
            }
        };
        for (auto& [description, descriptionRoot] : descriptions)
        {
            // The helpers take the name for their messages from impl.file, so it is switched with
            // each description here and again for each object in the fill passes.
            impl.file = description;
            YAML::Node files = descriptionRoot["files"];
            if (!files || !files.IsSequence())
                throw Refusal{"the description needs a sequence of files at " +
                              Place(impl.file, descriptionRoot)};
            for (const YAML::Node& fileNode : files)
                addFile(fileNode, description);
        }
        // In passes by rank (a YAML node assigned to another overwrites it:
        // the list is not reordered).
        ScriptManagerInContext scripts;
        for (int rank = 0; rank < kFillRanks; ++rank)
        {
            // Script components take their scripts first, so that references
            // between them are checked against their classes in any order.
            for (auto& [object, node, description] : toFill)
                if (MonoBehaviour* behaviour = MonoBehaviour::FromObject(object))
                    if (FillRank(*object) == rank)
                    {
                        impl.file = description;
                        impl.BindScript(*behaviour, node);
                    }
            for (auto& [object, node, description] : toFill)
            {
                // The list keeps its order and is gone through once per rank, so within a rank
                // objects are filled as described.
                if (FillRank(*object) != rank)
                    continue;
                impl.file = description;
                impl.Fill(*object, node["class"].Scalar(), node);
                // After the fields, so the script text and the name found in it win over values
                // the fields gave.
                if (YAML::Node text = node["text"])
                    impl.ReadShaderText(*object, text);
                // Done right after the object is filled and before the next rank starts: scripts
                // find their classes only among opened assemblies, and components need the classes
                // their scripts found.
                if (rank == 0)
                    scripts.Use(static_cast<MonoManager&>(*object));
                else if (rank == 1)
                    static_cast<MonoScript*>(object)->Rebuild();
            }
        }
        // After the last rank, because filling a shader afterwards would overwrite its dependency
        // list, and because the names are complete only when each text has been read.
        impl.LinkShaderReferences();
        // The mappers have their fields by now, so the described shaders are added to the entries
        // those fields gave.
        for (const BuiltFile& file : m_Files)
            for (const BuiltObject& built : file.objects)
                if (auto* mapper = dynamic_cast<ScriptMapper*>(built.object))
                    impl.ListShadersIn(*mapper);
        return true;
    }
    catch (const Refusal& refusal)
    {
        m_Error = refusal.message;
    }
    catch (const YAML::Exception& e)
    {
        // Reached by conversions that are not wrapped, such as a path ID that is no number;
        // impl.file still names the description being worked on.
        m_Error = impl.file + ": " + e.what();
    }
    return false;
}

namespace
{
Hash128 ReadGIHash(const YAML::Node& node, const char* what, const std::string& file)
{
    Hash128 hash;
    // The text gives the 16 bytes from left to right, and they are written straight into the
    // memory of the hash.
    if (!node || !node.IsScalar() || node.Scalar().size() != 32 ||
        !HexToBytes(node.Scalar(), 16, reinterpret_cast<uint8_t*>(hash.u64)))
        throw Refusal{std::string("a GI system needs its ") + what + " as 32 hex digits at " +
                      Place(file, node)};
    return hash;
}

Vector3f ReadGIVector(const YAML::Node& node, const char* what, const std::string& file)
{
    if (!node || !node.IsSequence() || node.size() != 3)
        throw Refusal{std::string("a GI system needs its ") + what + " as [x, y, z] at " +
                      Place(file, node)};
    return Vector3f(node[0].as<float>(), node[1].as<float>(), node[2].as<float>());
}

template <class Write, class Record>
std::vector<uint8_t> GIRecordBytes(Write write, const Record& record)
{
    // The writers fill the engine's own array type, so the bytes are copied into the standard
    // vector that BuiltFile holds.
    dynamic_array<uint8_t> bytes(kMemGI);
    write(record, bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The GI data files of one flat rectangle of input points in the scene's GI
// folder: texel (x, y) at origin + (x + 0.5) right + (y + 0.5) down, facing
// down × right; its normals in the normal texture, one chart.
std::vector<DataBuild::BuiltFile> MakeGISystemFiles(const std::string& folder,
                                                    const YAML::Node& node, const std::string& file)
{
    CheckKeys(node, {"input", "guid", "size", "origin", "right", "down"}, "a GI system", file);
    const Hash128 input = ReadGIHash(node["input"], "input hash", file);
    const Hash128 guid = ReadGIHash(node["guid"], "GUID", file);
    const YAML::Node size = node["size"];
    // The tests run from left to right, so the two numbers are read only once the node is known to
    // be a sequence of two. The upper bound keeps the system at 1024 × 1024 = 1048576 texels at
    // most.
    if (!size || !size.IsSequence() || size.size() != 2 || size[0].as<int>() <= 0 ||
        size[1].as<int>() <= 0 || size[0].as<int>() > 1024 || size[1].as<int>() > 1024)
        throw Refusal{"a GI system needs its size as [width, height] of 1 to 1024 at " +
                      Place(file, node)};
    const int width = size[0].as<int>(), height = size[1].as<int>();
    const Vector3f origin = ReadGIVector(node["origin"], "origin", file);
    const Vector3f right = ReadGIVector(node["right"], "right", file);
    const Vector3f down = ReadGIVector(node["down"], "down", file);
    // The order of the factors decides which side the rectangle faces: down (0, 0, 1) and right
    // (1, 0, 0) give (0, 1, 0). Parallel vectors have no cross product to normalize, so the two
    // must span an area.
    const Vector3f normal = Normalize(Cross(down, right));

    Enlighten::InputWorkspace workspace;
    workspace.guid = guid;
    // Row by row, so texel (x, y) is point y × width + x. Each point lies in the middle of its
    // texel: with origin 0, the first is half a step along right and half a step along down.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Vector3f p = origin + right * (x + 0.5f) + down * (y + 0.5f);
            workspace.points.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}});
        }
    Enlighten::VisibilityData visibility;
    visibility.guid = guid;
    Enlighten::AlbedoWorkspace albedo;
    albedo.guid = guid;
    albedo.width = width;
    albedo.height = height;
    // One material for the whole rectangle; the zero stored for each texel is its index in this
    // list.
    albedo.materials.push_back(guid);
    albedo.texelMaterials.resize_initialized(size_t(width) * size_t(height), 0);

    std::vector<DataBuild::BuiltFile> files;
    auto add = [&](const char* kind, std::vector<uint8_t> bytes)
    {
        DataBuild::BuiltFile built;
        // The name is made from the input hash and the kind, while the records inside carry the
        // guid.
        built.path = folder + "/" + MakeGIFileName(input, kind).c_str();
        built.fileName = built.path;
        // Marks the bytes as finished, so Write puts them out as they are and does not serialize
        // them.
        built.copied = true;
        built.bytes = std::move(bytes);
        files.push_back(std::move(built));
    };
    add("iws.neo", GIRecordBytes(Enlighten::WriteInputWorkspace, workspace));
    std::vector<uint8_t> sized = GIRecordBytes(Enlighten::WriteVisibilityData, visibility);
    // The visibility record has its own length in front, four bytes that do not count themselves;
    // the length is therefore taken before the insert.
    const int32_t length = int32_t(sized.size());
    sized.insert(sized.begin(), reinterpret_cast<const uint8_t*>(&length),
                 reinterpret_cast<const uint8_t*>(&length) + 4);
    add("vis", std::move(sized));
    add("rsc.neo", GIRecordBytes(Enlighten::WriteSystemCore,
                                 Enlighten::SystemCore{guid, Enlighten::kEnvironmentResolution,
                                                       width, height, width, height}));
    add("taw", GIRecordBytes(Enlighten::WriteAlbedoWorkspace, albedo));
    // The normal texture (the normal as bytes of n × 0.5 + 0.5) and the chart
    // map: each the sizes, then a 4-byte value per texel.
    std::vector<int32_t> texels(2 + size_t(width) * size_t(height));
    texels[0] = width;
    texels[1] = height;
    // Adding 0.5 before the cast rounds to the nearest byte. A normal of (0, 1, 0) becomes 128,
    // 255, 128, with 255 as the fourth byte.
    const uint8_t encoded[4] = {uint8_t((normal.x * 0.5f + 0.5f) * 255.0f + 0.5f),
                                uint8_t((normal.y * 0.5f + 0.5f) * 255.0f + 0.5f),
                                uint8_t((normal.z * 0.5f + 0.5f) * 255.0f + 0.5f), 255};
    // Copied as bytes, so their order in memory is x, y, z whatever the machine's integer order.
    // The first texel then serves as the pattern for the rest; for a 1 × 1 size there is no rest
    // and the fill does nothing.
    std::memcpy(&texels[2], encoded, 4);
    std::fill(texels.begin() + 3, texels.end(), texels[2]);
    auto bytesOf = [](const std::vector<int32_t>& values)
    {
        const auto* first = reinterpret_cast<const uint8_t*>(values.data());
        return std::vector<uint8_t>(first, first + values.size() * 4);
    };
    add("rnt", bytesOf(texels));
    // One chart, at the size the albedo is drawn at before it is halved.
    std::vector<int32_t> charts(2 + 4 * size_t(width) * size_t(height), 0);
    // Both sides are doubled, which is where the factor 4 in the length comes from: a size of 4 ×
    // 2 gives the header 8, 4 and then 32 values, all of them zero for the one chart.
    charts[0] = width * 2;
    charts[1] = height * 2;
    add("ecm", bytesOf(charts));
    return files;
}

}  // namespace

// Serializes in memory first, so a failure there leaves the disk untouched. The folder is then
// swapped by renaming, which keeps the old output until the new one is complete.
bool DataBuild::Write(const std::string& outputFolder)
{
    std::vector<SerializedFileContents> contents;
    for (const BuiltFile& file : m_Files)
    {
        // Copied and generated files have no objects and already hold their final bytes.
        if (file.copied)
            continue;
        SerializedFileContents content{file.path, {}};
        for (const BuiltObject& object : file.objects)
            content.objects.push_back({object.pathID, object.object});
        contents.push_back(content);
    }
    std::vector<std::vector<uint8_t>> serialized;
    // The files are handed over together in one call, and the results come back in the order of
    // contents.
    if (!WriteSerializedFilesToMemory(contents.data(), contents.size(), false, serialized))
    {
        m_Error = "the files could not be written (see the log)";
        return false;
    }
    // The bytes of each file in the order of m_Files.
    std::vector<const std::vector<uint8_t>*> bytes;
    // The index next moves only for serialized files: for copied, objects, copied, objects it
    // takes serialized[0] second and serialized[1] last. The list holds pointers, so m_Files and
    // serialized must not change until the files are written.
    for (size_t i = 0, next = 0; i < m_Files.size(); ++i)
        bytes.push_back(m_Files[i].copied ? &m_Files[i].bytes : &serialized[next++]);

    // A fresh folder beside the output takes its place only when complete.
    fs::path output = fs::absolute(outputFolder);
    // The process number keeps two builds for the same output from using each other's temporary
    // folders. Both lie beside the output so that the renames stay within one parent folder.
    std::string suffix = "." + std::to_string(getpid());
    fs::path building = output.string() + ".building" + suffix;
    fs::path previous = output.string() + ".previous" + suffix;
    std::error_code error;
    // Clears what an earlier process of the same number may have left; create_directories returns
    // true only for a folder it really made.
    fs::remove_all(building, error);
    bool written = fs::create_directories(building, error);
    for (size_t i = 0; written && i < m_Files.size(); ++i)
    {
        fs::path target = building / m_Files[i].fileName;
        // A file name may have folders in it. Should making them fail, the stream below does not
        // open and the write reports it.
        fs::create_directories(target.parent_path(), error);
        std::ofstream stream(target, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(bytes[i]->data()),
                     std::streamsize(bytes[i]->size()));
        // One test after flushing covers a failed opening, a failed write and a disk that fills up
        // while buffered bytes go out.
        written = bool(stream.flush());
    }
    // The old output is moved aside first, because a folder that holds files cannot be replaced by
    // a rename. The comma expression runs the rename and then yields whether it left no error.
    if (written && fs::exists(output))
        written = (fs::rename(output, previous, error), !error);
    if (written)
        written = (fs::rename(building, output, error), !error);
    if (!written)
    {
        // The message is built before the clean-up, whose calls use the same error variable.
        m_Error = "cannot write " + output.string() + ": " + error.message();
        fs::remove_all(building, error);
        // Only when the old output was moved aside and the new one did not arrive: the old folder
        // goes back to its place.
        if (fs::exists(previous) && !fs::exists(output))
            fs::rename(previous, output, error);
        return false;
    }
    fs::remove_all(previous, error);
    // Written after the swap and next to the output folder, so a failure here returns false with
    // the new data already in place.
    return WriteApplicationInfo(output.parent_path());
}

bool DataBuild::WriteApplicationInfo(const std::filesystem::path& bundleFolder)
{
    const PlayerSettings* settings = nullptr;
    // Goes through every object, so with several player settings the last one counts.
    for (const BuiltFile& file : m_Files)
        for (const BuiltObject& object : file.objects)
            if (object.object->GetClassID() == ClassID(PlayerSettings))
                settings = static_cast<const PlayerSettings*>(object.object);
    // A description without player settings gets no info file, which is no failure.
    if (settings == nullptr)
        return true;
    std::string version;
    for (char c : settings->bundleVersion)
    {
        // The version goes between JSON quotes, so a quote or backslash gets a backslash in front;
        // the character itself is added just below.
        if (c == '"' || c == '\\')
            version += '\\';
        // Compared as unsigned, because the bytes of a UTF-8 character may be negative as char and
        // would be taken for control characters.
        if (static_cast<unsigned char>(c) >= 0x20)
        {
            version += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(c));
        version += escaped;
    }
    const fs::path path = bundleFolder / "Info.json";
    std::ofstream stream(path, std::ios::binary);
    stream << "{\"CFBundleVersion\": \"" << version << "\", \"CFBundleShortVersionString\": \""
           << version << "\"}\n";
    // Flushed before the test, since the short text may still sit in the buffer and an error would
    // otherwise go unseen.
    if (!stream.flush())
    {
        m_Error = "cannot write " + path.string();
        return false;
    }
    return true;
}
