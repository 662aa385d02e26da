/*
 * Rebuilds a draw's triangles from its vertex and index data and finds the one nearest to an
 * eye-space point. probeMeshVertices has to fill the mesh first, since addProbeTriangles and
 * addProbeStrip check their indices against its positions. findProbeTriangle then moves the
 * vertices to eye space, measures the distance to each triangle that has area through
 * nearestWeights, and transforms normals for the winner alone.
 */
#include "inspect/ProbeTriangle.h"

#include <cstddef>

namespace {

double lengthSquared(const Vector3& v) {
    return dot(v, v);
}

// The weights of the point of triangle abc nearest to p: inside the triangle those of p's
// projection onto its plane, else those of the nearest point of an edge or a corner.
void nearestWeights(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c,
                    double weights[3]) {
    const auto set = [weights](double wa, double wb, double wc) {
        weights[0] = wa;
        weights[1] = wb;
        weights[2] = wc;
    };
    // The plane is divided into regions: one for each corner, one for each edge, and the inside.
    // The tests run in turn and the first that holds returns, so the inside case at the end relies
    // on all the others having failed.
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const double d1 = dot(ab, ap);
    const double d2 = dot(ac, ap);
    // Behind a along both edges that leave it, so the corner a itself is nearest.
    if (d1 <= 0.0 && d2 <= 0.0) {
        return set(1.0, 0.0, 0.0);
    }
    const Vector3 bp = p - b;
    const double d3 = dot(ab, bp);
    const double d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) {
        return set(0.0, 1.0, 0.0);
    }
    // vc has the sign of c's weight: at or below zero, p lies on or beyond edge ab. For a = (0,
    // 0), b = (4, 0), c = (0, 4) and p = (1, -1), d1 = 4, d2 = -4, d3 = -12 and d4 = -4, so vc =
    // -64 and t = 4 / 16 = 0.25: the nearest point is (1, 0).
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        const double t = d1 / (d1 - d3);
        return set(1.0 - t, t, 0.0);
    }
    const Vector3 cp = p - c;
    const double d5 = dot(ab, cp);
    const double d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) {
        return set(0.0, 0.0, 1.0);
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double t = d2 / (d2 - d6);
        return set(1.0 - t, 0.0, t);
    }
    const double va = d3 * d6 - d5 * d4;
    // d4 - d3 and d5 - d6 measure how far p lies along edge bc from b and back from c; both must
    // be non-negative for the edge to hold the nearest point.
    if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
        const double t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return set(0.0, 1.0 - t, t);
    }
    // The sum is the squared length of ab x ac, so a triangle without area must not get here. With
    // the same triangle and p = (1, 1), va, vb and vc are 128, 64 and 64, giving the weights 0.5,
    // 0.25 and 0.25.
    const double scale = 1.0 / (va + vb + vc);
    const double wb = vb * scale;
    const double wc = vc * scale;
    set(1.0 - wb - wc, wb, wc);
}

Vector3 column(const Matrix4& matrix, int c) {
    return {matrix.m[4 * c], matrix.m[4 * c + 1], matrix.m[4 * c + 2]};
}

// The inverse transpose of the model-view's upper 3x3 block applied to a normal, made unit
// length: for columns a, b, c its columns are b x c, c x a and a x b over the determinant.
Vector3 transformNormal(const Matrix4& modelview, const Vector3& n) {
    const Vector3 a = column(modelview, 0);
    const Vector3 b = column(modelview, 1);
    const Vector3 c = column(modelview, 2);
    const double determinant = dot(a, cross(b, c));
    const Vector3 scaled = n.x * cross(b, c) + n.y * cross(c, a) + n.z * cross(a, b);
    // Only the determinant's sign matters, since unit removes the scale; a mirroring matrix has a
    // negative one, and without the flip its normals would point the opposite way.
    return unit((determinant < 0.0 ? -1.0 : 1.0) * scaled);
}

void addTriangle(ProbeMesh& mesh, unsigned int a, unsigned int b, unsigned int c) {
    const size_t count = mesh.positions.size();
    // One index out of range drops the whole triangle, which keeps corners a multiple of three and
    // lets findProbeTriangle index without checks.
    if (a < count && b < count && c < count) {
        mesh.corners.insert(mesh.corners.end(), {a, b, c});
    }
}

}  // namespace

ProbeMesh probeMeshVertices(const std::vector<float>& floats, int stride, int normalOffset,
                            const Vector3& constantNormal) {
    ProbeMesh mesh;
    // Both are counted in floats. The normal must end within the vertex: stride 6 allows an offset
    // up to 3. A negative offset passes and selects the constant normal.
    if (stride < 3 || normalOffset > stride - 3) {
        return mesh;
    }
    // An incomplete vertex at the end is left out: 14 floats with stride 6 make two vertices.
    for (size_t at = 0; at + static_cast<size_t>(stride) <= floats.size(); at += stride) {
        const float* v = &floats[at];
        mesh.positions.push_back({v[0], v[1], v[2]});
        mesh.normals.push_back(
            normalOffset < 0 ? constantNormal
                             : Vector3(v[normalOffset], v[normalOffset + 1], v[normalOffset + 2]));
    }
    return mesh;
}

void addProbeTriangles(ProbeMesh& mesh, const unsigned int* indices, int count) {
    // One or two indices left over at the end make no triangle.
    for (int i = 0; i + 2 < count; i += 3) {
        addTriangle(mesh, indices[i], indices[i + 1], indices[i + 2]);
    }
}

void addProbeStrip(ProbeMesh& mesh, const unsigned int* indices, int count) {
    for (int i = 0; i + 2 < count; ++i) {
        // Indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3). The parity follows the position in the
        // strip, so a dropped triangle does not turn the ones after it.
        if (i % 2 == 0) {
            addTriangle(mesh, indices[i], indices[i + 1], indices[i + 2]);
        } else {
            addTriangle(mesh, indices[i + 1], indices[i], indices[i + 2]);
        }
    }
}

ProbeTriangle findProbeTriangle(const ProbeMesh& mesh, const Matrix4& modelview,
                                const Vector3& eyePoint) {
    // Transformed once here because neighbouring triangles share vertices.
    std::vector<Vector3> eye(mesh.positions.size());
    for (size_t i = 0; i < eye.size(); ++i) {
        eye[i] = modelview.transformPoint(mesh.positions[i]);
    }
    ProbeTriangle found;
    double nearest = 0.0;
    size_t nearestAt = 0;
    for (size_t t = 0; t + 2 < mesh.corners.size(); t += 3) {
        const Vector3& a = eye[mesh.corners[t]];
        const Vector3& b = eye[mesh.corners[t + 1]];
        const Vector3& c = eye[mesh.corners[t + 2]];
        // The rasteriser draws nothing of a triangle without area.
        if (lengthSquared(cross(b - a, c - a)) == 0.0) {
            continue;
        }
        double weights[3];
        nearestWeights(eyePoint, a, b, c, weights);
        const Vector3 onTriangle = weights[0] * a + weights[1] * b + weights[2] * c;
        const double distance = lengthSquared(onTriangle - eyePoint);
        // The first triangle with area is taken whatever its distance. The strict comparison keeps
        // the earlier one on a tie, as for a point on a shared edge.
        if (!found.found || distance < nearest) {
            found.found = true;
            nearest = distance;
            nearestAt = t;
            for (int k = 0; k < 3; ++k) {
                found.weights[k] = weights[k];
            }
        }
    }
    if (found.found) {
        for (int k = 0; k < 3; ++k) {
            // Weights, vertices, P and N all follow the same corner order, so entry k of each
            // belongs to the same vertex.
            const unsigned int corner = mesh.corners[nearestAt + k];
            found.vertices[k] = corner;
            found.P[k] = eye[corner];
            found.N[k] = transformNormal(modelview, mesh.normals[corner]);
        }
    }
    return found;
}
