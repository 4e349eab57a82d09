#pragma once
// Array2DOf<T>, the typed view of a two-dimensional managed array (T[,]):
// System.Array's header with the bounds pointer set, the elements row by row
// from the data offset, the length word their total count.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace System
{
// A new rows-by-columns array of the element class with zeroed elements; a
// negative length throws System.ArgumentException, as NewArray does.
Array* NewArray2D(ScriptingClass* elementClass, int32_t rows, int32_t columns);

template <typename T>
class Array2DOf : public Array
{
public:
    static ScriptingClass* GetScriptingClassStatic()
    {
        return ScriptRuntimeArrayClassGet(ScriptingClassOfType<T>(), 2);
    }

    static Array2DOf* New(int32_t rows, int32_t columns)
    {
        return static_cast<Array2DOf*>(NewArray2D(ScriptingClassOfType<T>(), rows, columns));
    }

    // The length of dimension 0 (rows) or 1 (columns); any other dimension
    // throws System.IndexOutOfRangeException.
    int32_t GetLength(int32_t dimension) const
    {
        if (static_cast<uint32_t>(dimension) >= 2)
            ThrowIndexOutOfRangeException();
        return static_cast<int32_t>(Bounds()[dimension].length);
    }
    int32_t get_Rank() const { return 2; }

    T* Data() { return static_cast<T*>(GetData()); }

    // Checked element access, as the scripts index arrays: a row or column
    // outside its dimension throws System.IndexOutOfRangeException.
    T& operator()(int32_t row, int32_t column)
    {
        const ScriptingArrayBounds* bounds = Bounds();
        if (static_cast<uint32_t>(row) >= bounds[0].length ||
            static_cast<uint32_t>(column) >= bounds[1].length)
            ThrowIndexOutOfRangeException();
        return Data()[static_cast<size_t>(row) * bounds[1].length + static_cast<uint32_t>(column)];
    }

private:
    const ScriptingArrayBounds* Bounds() const
    {
        return static_cast<const ScriptingArrayBounds*>(m_Bounds);
    }
};
}  // namespace System
