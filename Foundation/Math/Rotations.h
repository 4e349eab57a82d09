#pragma once
// Rotation conversions and a few vector operations. Angles are radians; Euler
// angles (x, y, z) build qY · qX · qZ: about z first, then x, then y. All
// arithmetic is float, rounded per operation, unless a comment says double.

struct Matrix3x3f;
struct Matrix4x4f;
struct Quaternionf;
struct Vector3f;

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m);
// Zero translation, bottom row (0, 0, 0, 1).
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m);
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m);

Quaternionf EulerToQuaternion(const Vector3f& euler);
// False in the two gimbal cases (the angles are still written). Angles land in
// [0, 2π) give or take 0.0001.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
Vector3f QuaternionToEuler(const Quaternionf& q);

// False when forward or the right vector is shorter than 0.00001 (the output is
// then the identity) or when the basis does not come out orthonormal (the
// output is then left unwritten).
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m);
// On failure the quaternion keeps what the caller put there.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q);

// Spherical interpolation along the shorter arc; t is used as given.
Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t);
float QuaternionAngle(const Quaternionf& q1, const Quaternionf& q2);
Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t);

// a becomes unit length and b a unit vector perpendicular to it.
void OrthoNormalize(Vector3f& a, Vector3f& b);
// A unit vector perpendicular to n.
Vector3f OrthoNormalVector(const Vector3f& n);
// Unit vector of v robust against tiny and huge components; inverseLength is
// 1 / |v|. The zero vector gives (0, 1, 0) and 0.
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength);
