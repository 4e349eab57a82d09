#pragma once
// A light probes asset built by hand (no baker exists): the probes at the
// corners of a cube, six inner cells around its diagonal from corner 0 to
// corner 7, and one quadratic outer cell per hull triangle whose polynomial
// gives the distance outside the face (the hull rays are zero, so the
// triangle stays where it is). Probe i sits at corner (i & 1, i >> 1 & 1,
// i >> 2 & 1) times the size from the origin; its red constant is i = x + 2y
// + 4z, linear in the position, so any blend inside reproduces it, and its
// green constant is 1.

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Camera/LightProbes.h"

inline Vector3f CubeCorner(int index)
{
    return Vector3f(float(index & 1), float((index >> 1) & 1), float((index >> 2) & 1));
}

// The inverse of the matrix with columns a, b, c.
inline void InvertColumns(const Vector3f& a, const Vector3f& b, const Vector3f& c, Matrix3x4f& out)
{
    const Vector3f r0 = Cross(b, c), r1 = Cross(c, a), r2 = Cross(a, b);
    const float determinant = Dot(a, r0);
    const Vector3f rows[3] = {r0 / determinant, r1 / determinant, r2 / determinant};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            out.Get(row, column) = rows[row][column];
        out.Get(row, 3) = 0.0f;
    }
}

inline void BuildProbeCube(LightProbes& probes, float size = 1.0f,
                           const Vector3f& origin = Vector3f(0.0f, 0.0f, 0.0f))
{
    auto at = [&](int index) { return origin + CubeCorner(index) * size; };
    LightProbeData& data = probes.GetData();
    for (int i = 0; i < 8; ++i)
    {
        data.m_Positions.push_back(at(i));
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    }
    dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    std::array<int, 3> axes = {0, 1, 2};
    do
    {
        Tetrahedron cell{};
        const int first = 1 << axes[0];
        cell.indices[0] = 0;
        cell.indices[1] = first;
        cell.indices[2] = first | (1 << axes[1]);
        cell.indices[3] = 7;
        const Vector3f c3 = at(7);
        InvertColumns(at(cell.indices[0]) - c3, at(cell.indices[1]) - c3, at(cell.indices[2]) - c3,
                      cell.matrix);
        std::fill(std::begin(cell.neighbors), std::end(cell.neighbors), -1);
        cells.push_back(cell);
    } while (std::next_permutation(axes.begin(), axes.end()));

    // Faces shared by two inner cells join them; the others are the hull's.
    std::map<std::array<int, 3>, std::pair<int, int>> faces;
    const int innerCount = int(cells.size());
    struct Hull
    {
        int cell, corner;
    };
    std::vector<Hull> hull;
    for (int c = 0; c < innerCount; ++c)
        for (int k = 0; k < 4; ++k)
        {
            std::array<int, 3> face;
            for (int j = 0, n = 0; j < 4; ++j)
                if (j != k)
                    face[size_t(n++)] = cells[size_t(c)].indices[j];
            std::sort(face.begin(), face.end());
            auto found = faces.find(face);
            if (found == faces.end())
                faces[face] = {c, k};
            else
            {
                cells[size_t(c)].neighbors[k] = found->second.first;
                cells[size_t(found->second.first)].neighbors[found->second.second] = c;
                faces.erase(found);
            }
        }
    for (const auto& [face, owner] : faces)
        hull.push_back(Hull{owner.first, owner.second});

    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    for (const Hull& h : hull)
    {
        Tetrahedron& inner = cells[size_t(h.cell)];
        int corners[3];
        for (int j = 0, n = 0; j < 4; ++j)
            if (j != h.corner)
                corners[n++] = inner.indices[j];
        const Vector3f a = at(corners[0]);
        const Vector3f opposite = at(inner.indices[h.corner]);
        Vector3f normal = Cross(at(corners[2]) - a, at(corners[1]) - a);
        if (Dot(normal, opposite - a) > 0.0f)
        {
            std::swap(corners[1], corners[2]);
            normal = -normal;
        }
        normal = normal / Magnitude(normal);
        Tetrahedron outer{};
        for (int k = 0; k < 3; ++k)
            outer.indices[k] = corners[k];
        outer.indices[3] = -2;
        outer.neighbors[3] = h.cell;
        outer.matrix.Get(1, 3) = 1.0f;
        for (int column = 0; column < 3; ++column)
            outer.matrix.Get(2, column) = -normal[column];
        outer.matrix.Get(2, 3) = Dot(normal, a);
        const int index = int(cells.size());
        inner.neighbors[h.corner] = index;
        // Outer cells next to each other share the edge opposite a corner.
        for (int k = 0; k < 3; ++k)
        {
            const int p = corners[(k + 1) % 3], q = corners[(k + 2) % 3];
            const std::pair<int, int> edge(std::min(p, q), std::max(p, q));
            auto found = edges.find(edge);
            if (found == edges.end())
                edges[edge] = {index, k};
            else
            {
                outer.neighbors[k] = found->second.first;
                cells[size_t(found->second.first)].neighbors[found->second.second] = index;
            }
        }
        cells.push_back(outer);
    }

    // Probe i's red constant is i = x + 2y + 4z: linear in the position, so
    // any blend inside reproduces it exactly.
    for (int i = 0; i < 8; ++i)
    {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        sh.sh[0] = float(i);
        sh.sh[9] = 1.0f;
        probes.GetBakedCoefficients().push_back(sh);
    }
}
