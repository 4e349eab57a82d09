/*
 * Converts rotations between quaternions, matrices and Euler angles, and builds or interpolates
 * rotations and directions. The 3x3 matrix is the hub: a quaternion reaches Euler angles through
 * it, and a look direction becomes a basis matrix first and a quaternion second. Quaternion inputs
 * are taken to be unit length without a check. The functions share no mutable state, so they can
 * be called in whatever order suits the caller.
 */
#include "Foundation/Math/Rotations.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"

namespace
{
const float kPi = 3.14159265358979f;
const float kTwoPi = 6.28318530717959f;

// The nine rotation elements in column-major order.
void QuaternionToRotation(const Quaternionf& q, float out[9])
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float Y = y * 2.0f;
    float Z = z * 2.0f;
    float X2 = x * (x + x);
    float W2 = (x + x) * w;
    // Holds for a unit q only. A quarter turn about z has z = w = 0.7071, so out[0] = 0, out[1] =
    // 1 and out[3] = -1: the x axis maps to y.
    out[0] = 1.0f - (y * Y + z * Z);
    out[1] = x * Y + w * Z;
    out[2] = x * Z - Y * w;
    out[3] = x * Y - w * Z;
    out[4] = 1.0f - (X2 + z * Z);
    out[5] = y * Z + W2;
    out[6] = x * Z + Y * w;
    out[7] = y * Z - W2;
    out[8] = 1.0f - (X2 + y * Y);
}

// Adds or removes a single turn, which is enough for the asin and atan2 results passed in, as they
// lie within [-π, π]. Values just below zero stay as they are, so rounding noise around 0 does not
// jump to almost 2π.
float WrapAngle(float angle)
{
    if (angle < -0.0001f)
        return angle + kTwoPi;
    if (angle > 6.2830853f)
        return angle - kTwoPi;
    return angle;
}

Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    float s = 1.0f - t;
    return Vector3f(s * a.x + b.x * t, s * a.y + b.y * t, s * a.z + b.z * t);
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    QuaternionToRotation(q, m.m_Data);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m)
{
    float r[9];
    QuaternionToRotation(q, r);
    float* d = m.m_Data;
    d[0] = r[0], d[1] = r[1], d[2] = r[2], d[3] = 0.0f;
    d[4] = r[3], d[5] = r[4], d[6] = r[5], d[7] = 0.0f;
    d[8] = r[6], d[9] = r[7], d[10] = r[8], d[11] = 0.0f;
    d[12] = 0.0f, d[13] = 0.0f, d[14] = 0.0f, d[15] = 1.0f;
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    float q[4];  // x, y, z, w
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // Here root is 2w, and 0.5 / root then gives 1 / (4w), the factor that turns the
        // differences of mirrored elements into x, y and z. The identity has trace 3: root = 2, w
        // = 1, factor 0.25.
        float root = std::sqrt(trace + 1.0f);
        q[3] = 0.5f * root;
        root = 0.5f / root;
        q[0] = (m.Get(2, 1) - m.Get(1, 2)) * root;
        q[1] = (m.Get(0, 2) - m.Get(2, 0)) * root;
        q[2] = (m.Get(1, 0) - m.Get(0, 1)) * root;
    }
    else
    {
        static const int kNext[3] = {1, 2, 0};
        // With a trace of zero or less, w may be near zero and unfit as a divisor, so the largest
        // diagonal element picks the component to solve first. A half turn about x has diagonal
        // (1, -1, -1): i = 0, root = 2, x = 1, and w comes out 0.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * root;
        root = 0.5f / root;
        q[3] = (m.Get(k, j) - m.Get(j, k)) * root;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * root;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * root;
    }
    float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return Quaternionf(q[0] / length, q[1] / length, q[2] / length, q[3] / length);
}

Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m)
{
    return MatrixToQuaternion(Matrix3x3f(m));
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    float sx = std::sin(euler.x * 0.5f), cx = std::cos(euler.x * 0.5f);
    float sy = std::sin(euler.y * 0.5f), cy = std::cos(euler.y * 0.5f);
    float sz = std::sin(euler.z * 0.5f), cz = std::cos(euler.z * 0.5f);
    Quaternionf qX(sx, 0.0f, 0.0f, cx);
    Quaternionf qY(0.0f, sy, 0.0f, cy);
    Quaternionf qZ(0.0f, 0.0f, sz, cz);
    return (qY * qX) * qZ;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    // For qY · qX · qZ this element is -sin(x). Away from ±1, cos(x) is positive and cancels out
    // of both atan2 calls.
    float s = m.Get(1, 2);
    bool regular;
    if (-0.999f < s && s < 0.999f)
    {
        euler.x = std::asin(-s);
        euler.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        euler.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        regular = true;
    }
    else if (s <= -0.999f)
    {
        // Looking straight along the y axis, y and z turn about the same line and only their
        // difference (here) or sum (in the last branch) can be recovered. All of it goes to y, and
        // z is set to 0.
        euler.x = kPi * 0.5f;
        euler.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        regular = false;
    }
    else
    {
        euler.x = 4.712389f;
        euler.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        regular = false;
    }
    euler.x = WrapAngle(euler.x);
    euler.y = WrapAngle(euler.y);
    euler.z = WrapAngle(euler.z);
    return regular;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m)
{
    // A NaN or infinite component would pass every check below and fill the
    // matrix with NaNs: no direction can be taken from it.
    float forwardLength = Magnitude(forward);
    if (forwardLength < 0.00001f || !IsFinite(forward) || !IsFinite(up))
    {
        m.SetIdentity();
        return false;
    }
    Vector3f f = forward / forwardLength;

    // The order of both cross products fixes the handedness: forward (0, 0, 1) with up (0, 1, 0)
    // gives right (1, 0, 0) and so the identity. A zero up, or one parallel to forward, leaves no
    // right vector.
    Vector3f right = Cross(up, f);
    float rightLength = Magnitude(right);
    if (rightLength < 0.00001f)
    {
        m.SetIdentity();
        return false;
    }
    right = right / rightLength;

    Vector3f newUp = Cross(f, right);
    if (std::fabs(SqrMagnitude(newUp) - 1.0f) > 0.000001f)
        return false;

    const Vector3f* columns[3] = {&right, &newUp, &f};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) = (*columns[column])[row];
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, m))
        return false;
    q = MatrixToQuaternion(m);
    return true;
}

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float d = Dot(q1, q2);
    Quaternionf b = q2;
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter arc.
    if (d < 0.0f)
    {
        d = -d;
        b = Quaternionf(-q2.x, -q2.y, -q2.z, -q2.w);
    }

    Quaternionf result;
    // sin(angle) nears zero as the inputs converge, so close pairs are blended linearly below and
    // rescaled to unit length instead.
    if (d < 0.95f)
    {
        float angle = std::acos(d);
        float k = 1.0f / std::sin(angle);
        float s1 = std::sin(angle * t);
        float s0 = std::sin((1.0f - t) * angle);
        for (int i = 0; i < 4; ++i)
            result[i] = k * (b[i] * s1 + s0 * q1[i]);
        return result;
    }

    for (int i = 0; i < 4; ++i)
        result[i] = q1[i] + (b[i] - q1[i]) * t;
    float length = std::sqrt(result.w * result.w +
                             (result.z * result.z + (result.x * result.x + result.y * result.y)));
    for (int i = 0; i < 4; ++i)
        result[i] /= length;
    return result;
}

float QuaternionAngle(const Quaternionf& q1, const Quaternionf& q2)
{
    // The absolute value makes q and -q count as equal, and the cap keeps a dot product rounded
    // above 1 from turning acos into NaN.
    return 2.0f * std::acos(std::min(std::fabs(Dot(q1, q2)), 1.0f));
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    float la = Magnitude(a);
    float lb = Magnitude(b);
    if (la < 0.00001f || lb < 0.00001f)
        return Lerp(a, b, t);
    float cosine = Dot(a, b) / (la * lb);
    if (cosine > 0.99999f)
        return Lerp(a, b, t);

    Vector3f n = a / la;
    Matrix3x3f rotation;
    // Opposite vectors have no usable cross product, so a perpendicular axis is chosen for the
    // half turn.
    if (cosine < -0.99999f)
        rotation.SetAxisAngle(OrthoNormalVector(n), t * kPi);
    else
        rotation.SetAxisAngle(Normalize(Cross(a, b)), std::acos(cosine) * t);
    // Direction and length are interpolated separately: (1, 0, 0) to (0, 3, 0) at t = 0.5 turns 45
    // degrees and has length 2.
    float length = (1.0f - t) * la + lb * t;
    return length * rotation.MultiplyVector3(n);
}

void OrthoNormalize(Vector3f& a, Vector3f& b)
{
    float la = Magnitude(a);
    if (la > 0.00001f)
        a = a / la;
    else
        a = Vector3f(1.0f, 0.0f, 0.0f);

    float d = Dot(a, b);
    // Removes the part of b along a, which needs a to be unit length already. What remains is near
    // zero when b is parallel to a or zero itself.
    b = b - a * d;
    float lb = Magnitude(b);
    if (lb < 0.00001f)
        b = OrthoNormalVector(a);
    else
        b = b / lb;
}

Vector3f OrthoNormalVector(const Vector3f& n)
{
    // For a unit n, this test keeps the squared length under the root at about 0.5 or more in
    // either branch.
    if (std::fabs(n.z) > 0.70710677f)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    float c[3] = {v.x, v.y, v.z};
    for (float& component : c)
    {
        if (std::fabs(component) <= 0.00001f)
            component = 0.0f;
    }
    float ax = std::fabs(c[0]), ay = std::fabs(c[1]), az = std::fabs(c[2]);

    int i;
    if (ay > ax)
        i = az > ay ? 2 : 1;
    else if (ax >= az && ax > 0.0f)
        i = 0;
    else if (az > ax)
        i = 2;
    else
    {
        inverseLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Dividing by the largest component keeps both ratios within ±1, so their squares cannot
    // overflow. For (3, 0, 4): i = 2, p = 0.75, scale = 0.8, the result is (0.6, 0, 0.8) and
    // inverseLength 0.2.
    int j = (i + 1) % 3;
    int k = (i + 2) % 3;
    float magnitude = std::fabs(c[i]);
    float p = c[j] / magnitude;
    float q = c[k] / magnitude;
    float scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(p * p + q * q + 1.0f)));

    float result[3];
    result[i] = std::copysign(scale, c[i]);
    result[j] = p * scale;
    result[k] = q * scale;
    inverseLength = scale / magnitude;
    return Vector3f(result[0], result[1], result[2]);
}
