// Cell names of a scene read back as grid positions, as the board builder
// places the cells it finds. Whatever the name, the parser answers a position,
// (-1, -1) for a name without exactly two comma-separated parts, or raises one
// of the runtime's text exceptions; a position it answers reads back from its
// own text form.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Board/Grid/GridPosition.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Game::Board::GridPosition;
    System::String* name = System::String::New(reinterpret_cast<const char*>(data), size);
    GridPosition position;
    try
    {
        position = GridPosition::Parse(name);
    }
    catch (const ScriptingThrownException& e)
    {
        ScriptingClass* klass = e.GetException()->GetScriptingClass();
        if (klass != System::FormatException::GetScriptingClassStatic() &&
            klass != System::OverflowException::GetScriptingClassStatic() &&
            klass != System::ArgumentOutOfRangeException::GetScriptingClassStatic())
            __builtin_trap();
        return 0;
    }
    int32_t commas = 0;
    for (int32_t i = 0; i < name->get_Length(); ++i)
        commas += name->GetChars()[i] == u',';
    if (commas != 1 && !(position == GridPosition{-1, -1}))
        __builtin_trap();
    if (!(GridPosition::Parse(position.ToString()) == position))
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::string_view_literals;
    static const FuzzTextSeed kSeeds[] = {
        {"cell-name", "[3,5]"},
        {"clone-suffix", "[2,7] (Clone)"},
        {"extreme-values", "[-2147483648,2147483647]"},
        {"name-before", "Cell[0,11]"},
        {"no-brackets", "4,6"},
        {"no-closing-bracket", "[3,5"},
        {"no-comma", "35"},
        {"not-a-number", "[a,b]"},
        {"overflow", "[99999999999,1]"},
        {"padded", " [ 3 ,\t5 ] "},
        {"three-parts", "[1,2,3]"},
        {"wide-text", "[\xEF\xBC\x93,\xEF\xBC\x95]"},
        {"zero-bytes", "[1\0,2]"sv},
    };
    return FuzzTextSeeds(kSeeds);
}
