#pragma once
// The data builder: turns a YAML description of a game's data into the
// player's data folder. Every object is made through the engine's own class
// and filled by walking the class's type tree, so any class with a stored form
// can be described without code of its own.
//
//   files:
//     - path: mainData                 # the name the player asks for
//       file: mainData                 # the file, inside the folder (default: path)
//       objects:
//         - class: PlayerSettings      # a registered class name
//           id: settings               # optional; what references name
//           pathID: 1                  # optional; 1, 2, ... in order by default
//           fields:                    # by the names of the type tree
//             productName: Match
//             defaultCursor: cursor    # a reference: another object's id, or null
//
// Fields left out keep the values the class gives a new object (after Reset).
// A sequence replaces an array whole; its elements' left-out fields are zero or
// empty. A structure takes a mapping by field names or a sequence in field
// order; a map also takes a mapping from keys to values; a Hash128 takes 32
// hex digits.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Object;

class DataBuild
{
public:
    struct BuiltObject
    {
        std::string id;
        int64_t pathID;
        Object* object;
    };
    struct BuiltFile
    {
        std::string path;
        std::string fileName;
        std::vector<BuiltObject> objects;
        bool copied = false;  // bytes copied as they are, no objects
        std::vector<uint8_t> bytes;
    };

    DataBuild() = default;
    // Destroys the objects it made.
    ~DataBuild();
    DataBuild(const DataBuild&) = delete;
    DataBuild& operator=(const DataBuild&) = delete;

    // Reads the description and makes and fills every object. False with
    // Error() naming the file, line and field when the description is refused.
    [[nodiscard]] bool Build(const std::string& descriptionPath);
    // Writes the files into the folder: built in a fresh folder beside it,
    // which then takes its place; on failure nothing is left. Needs the
    // persistent manager. Beside the folder, in the bundle folder, goes
    // "Info.json" with the player settings' bundle version.
    [[nodiscard]] bool Write(const std::string& outputFolder);

    const std::vector<BuiltFile>& Files() const { return m_Files; }
    const std::string& Error() const { return m_Error; }

private:
    struct Impl;
    bool WriteApplicationInfo(const std::filesystem::path& bundleFolder);
    std::vector<BuiltFile> m_Files;
    std::string m_Error;
};
