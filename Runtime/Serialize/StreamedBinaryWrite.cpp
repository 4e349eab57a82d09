/*
 * Writes a matrix as 16 separate floats, row by row, through the transfer's basic-value path.
 */
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include "Foundation/Math/Matrix4x4.h"

void BinaryWriteTransfer::TransferMatrix4x4(const Matrix4x4f& matrix)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            TransferBasicData(matrix.Get(row, column));
}
