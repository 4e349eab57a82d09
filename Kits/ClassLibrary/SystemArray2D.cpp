#include "Kits/ClassLibrary/SystemArray2D.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace System
{
Array* NewArray2D(ScriptingClass* elementClass, int32_t rows, int32_t columns)
{
    if (rows < 0 || columns < 0)
        Throw(New<ArgumentException>(String::New("Arrays cannot have a negative length.")));
    const int32_t lengths[2] = {rows, columns};
    return ScriptRuntimeNewMultiArray(elementClass, lengths, 2);
}
}  // namespace System
