/*
 * Reads a matrix element by element, since the stored row order differs from its column-major
 * memory.
 */
#include "Runtime/Serialize/StreamedBinaryRead.h"

#include "Foundation/Math/Matrix4x4.h"

void BinaryReadTransfer::TransferMatrix4x4(Matrix4x4f& matrix)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            TransferBasicData(matrix.Get(row, column));
}
