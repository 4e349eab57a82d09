#pragma once
// TavixPropertySheet: the property values a material saves, by property ID
// (FastPropertyName.h): texture slots, floats and four-component values
// (colours and vectors alike). Values stay as the user gave them (gamma space);
// they are converted only on their way into the runtime sheet. Entries the
// shader does not declare are kept, written and copied like any other.
//
// Stored form (version 2): three maps, each entry's name as its text; written
// sorted by name text, read keeping the first of two equal names.

#include <map>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace Shadron
{
class PropertySheet;
}

struct TavixTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Object> m_Texture;  // a Texture

    static const char* GetTypeString() { return "TavixTexEnv"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class TavixPropertySheet
{
public:
    template <class Value>
    using SavedMap = std::map<int, Value, std::less<int>,
                              stl_allocator<std::pair<const int, Value>, kMemShader>>;
    using TexEnvMap = SavedMap<TavixTexEnv>;
    using FloatMap = SavedMap<float>;
    using ColorMap = SavedMap<ColorRGBA>;

    // The slot of name, inserted with default values when absent.
    TavixTexEnv& GetOrInsertTexEnv(int name);
    // Adds every property of the shader's default sheet that is missing here
    // (never the derived vectors of a texture property); true when any was.
    bool AddShaderDefaults(const Shadron::PropertySheet& defaults);
    // Overwrites the runtime sheet's values of the properties both hold;
    // gamma properties are converted while the colour space is linear.
    void ApplyToRuntimeSheet(Shadron::PropertySheet& sheet) const;
    // Inserts the other's entries whose names are absent here.
    void AddMissingFrom(const TavixPropertySheet& other);
    void Clear();

    static const char* GetTypeString() { return "TavixPropertySheet"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};

// A gamma property of the sheet while the project renders in linear space:
// its values are converted on their way into the sheet.
bool IsConvertedToLinear(const Shadron::PropertySheet& sheet, int name);
