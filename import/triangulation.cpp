#include "triangulation.h"

#include <cmath>

namespace zonaplot {

namespace {

using Triangles = std::vector<std::array<uint32_t, 3>>;

Triangles Eventail(size_t n) {
    Triangles t;
    for (size_t k = 2; k < n; ++k)
        t.push_back({0, static_cast<uint32_t>(k - 1), static_cast<uint32_t>(k)});
    return t;
}

struct Point2 {
    double U, V;
};

// Twice the signed area of (a, b, c): positive when they turn
// counter-clockwise.
double Aire2(const Point2& a, const Point2& b, const Point2& c) {
    return (b.U - a.U) * (c.V - a.V) - (c.U - a.U) * (b.V - a.V);
}

// r inside the triangle (a, b, c), which turns counter-clockwise, or on one
// of its sides.
bool DansTriangle(const Point2& a, const Point2& b, const Point2& c, const Point2& r) {
    return Aire2(a, b, r) >= 0 && Aire2(b, c, r) >= 0 && Aire2(c, a, r) >= 0;
}

bool Confondus(const Point2& a, const Point2& b) {
    return a.U == b.U && a.V == b.V;
}

} // namespace

Triangles Trianguler(const std::vector<Sommet3D>& coins) {
    const size_t n = coins.size();
    if (n < 3) return {};
    if (n == 3) return {{0, 1, 2}};
    if (n > CoinsMaxDecoupage) return Eventail(n);

    // Newell's normal, from coordinates taken relative to the first corner
    // (a scan at georeferenced coordinates would lose its detail otherwise).
    const Sommet3D& o = coins[0];
    double nx = 0, ny = 0, nz = 0;
    for (size_t i = 0; i < n; ++i) {
        const Sommet3D& a = coins[i];
        const Sommet3D& b = coins[(i + 1) % n];
        const double ay = a.Y - o.Y, az = a.Z - o.Z, ax = a.X - o.X;
        const double by = b.Y - o.Y, bz = b.Z - o.Z, bx = b.X - o.X;
        nx += (ay - by) * (az + bz);
        ny += (az - bz) * (ax + bx);
        nz += (ax - bx) * (ay + by);
    }
    if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz) ||
        (nx == 0 && ny == 0 && nz == 0))
        return Eventail(n);

    // Flat on the plane of the two other axes, in the order that keeps the
    // normal's sense, then turned over if need be so that the polygon turns
    // counter-clockwise there.
    std::vector<Point2> p(n);
    const double mx = std::abs(nx), my = std::abs(ny), mz = std::abs(nz);
    for (size_t i = 0; i < n; ++i) {
        const Sommet3D& s = coins[i];
        const double x = s.X - o.X, y = s.Y - o.Y, z = s.Z - o.Z;
        if (mz >= mx && mz >= my)
            p[i] = {x, nz > 0 ? y : -y};
        else if (mx >= my)
            p[i] = {y, nx > 0 ? z : -z};
        else
            p[i] = {z, ny > 0 ? x : -x};
    }

    // The corners left, as a ring.
    std::vector<uint32_t> avant(n), apres(n);
    for (size_t i = 0; i < n; ++i) {
        avant[i] = static_cast<uint32_t>((i + n - 1) % n);
        apres[i] = static_cast<uint32_t>((i + 1) % n);
    }
    const auto retirer = [&](uint32_t i) {
        apres[avant[i]] = apres[i];
        avant[apres[i]] = avant[i];
    };
    // An ear: a convex corner whose triangle holds no other corner left
    // (a reflex one: a convex corner inside would need a reflex one inside
    // as well). A corner at the same place as one of the three, where a
    // polygon touches itself, does not count.
    const auto oreille = [&](uint32_t i) {
        const uint32_t a = avant[i], c = apres[i];
        if (Aire2(p[a], p[i], p[c]) <= 0) return false;
        for (uint32_t r = apres[c]; r != a; r = apres[r]) {
            if (Aire2(p[avant[r]], p[r], p[apres[r]]) > 0) continue;
            if (Confondus(p[r], p[a]) || Confondus(p[r], p[i]) || Confondus(p[r], p[c])) continue;
            if (DansTriangle(p[a], p[i], p[c], p[r])) return false;
        }
        return true;
    };

    Triangles t;
    t.reserve(n - 2);
    size_t restants = n;
    uint32_t i = 0;
    size_t essais = 0;
    while (restants > 3) {
        const uint32_t a = avant[i], c = apres[i];
        const double aire = Aire2(p[a], p[i], p[c]);
        if (aire == 0) {
            // On a line with its neighbours: it covers nothing.
            retirer(i);
            --restants;
            i = c;
            essais = 0;
            continue;
        }
        if (oreille(i) || essais > restants) {
            // Past a whole turn without an ear the polygon crosses itself:
            // the corner is cut anyway, which always ends.
            t.push_back({a, i, c});
            retirer(i);
            --restants;
            i = c;
            essais = 0;
            continue;
        }
        i = c;
        ++essais;
    }
    const uint32_t a = avant[i], c = apres[i];
    if (Aire2(p[a], p[i], p[c]) != 0) t.push_back({a, i, c});
    return t;
}

} // namespace zonaplot
