/*
 * Computes distances, angles and signed dihedrals from atom positions, and compares angles on the
 * circle. measure() serves a picked coordinate: it checks the atom numbers, turns them into
 * indices from 0 and calls the function for the coordinate's kind. The kind is not stored but
 * follows from the number of atoms, so kind(), unit() and name() mean something only after
 * isValid() has held.
 */
#include "geometry_measures.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double degreesPerRadian = 180.0 / M_PI;

struct Vector
{
    double x, y, z;
};

// The vector that points from b to a; the signs in dihedral() depend on this direction.
Vector operator-(const Position &a, const Position &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double dot(const Vector &a, const Vector &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector cross(const Vector &a, const Vector &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vector &a)
{
    return std::sqrt(dot(a, a));
}

} // namespace

bool InternalCoordinate::isValid() const
{
    if (atoms.size() < 2 || atoms.size() > 4)
        return false;
    for (int i = 0; i < atoms.size(); ++i) {
        if (atoms[i] < 1)
            return false;
        // Comparing each atom with those before it covers every pair once.
        for (int j = 0; j < i; ++j)
            if (atoms[j] == atoms[i])
                return false;
    }
    return true;
}

CoordinateKind InternalCoordinate::kind() const
{
    // Any count but 2 or 3 falls through to the dihedral, so the count has to be checked
    // beforehand.
    return atoms.size() == 2   ? CoordinateKind::Distance
           : atoms.size() == 3 ? CoordinateKind::Angle
                               : CoordinateKind::Dihedral;
}

QString InternalCoordinate::unit() const
{
    return kind() == CoordinateKind::Distance ? QStringLiteral("Å") : QStringLiteral("°");
}

QString InternalCoordinate::name() const
{
    QStringList numbers;
    for (const int atom : atoms)
        numbers << QString::number(atom);
    const char *kindName = kind() == CoordinateKind::Distance ? "distance "
                           : kind() == CoordinateKind::Angle  ? "angle "
                                                              : "dihedral ";
    return QLatin1String(kindName) + numbers.join(QLatin1Char(','));
}

double distance(const Position &a, const Position &b)
{
    return length(a - b);
}

double angle(const Position &a, const Position &b, const Position &c)
{
    // Both vectors start at the middle atom b. With b at the origin, a on the x axis and c on the
    // y axis, their dot product is 0 and the angle 90°.
    const Vector u = a - b;
    const Vector v = c - b;
    const double lengths = length(u) * length(v);
    // An atom lying on b gives no direction, and dividing by the zero length would yield NaN.
    if (lengths == 0)
        return 0;
    // Rounding may take the cosine a hair past ±1 for a straight angle.
    return std::acos(std::clamp(dot(u, v) / lengths, -1.0, 1.0)) * degreesPerRadian;
}

double dihedral(const Position &a, const Position &b, const Position &c, const Position &d)
{
    // The angle between the planes a-b-c and b-c-d, signed by the turn about b→c (the
    // IUPAC convention, and xtb's).
    const Vector b1 = b - a;
    const Vector b2 = c - b;
    const Vector b3 = d - c;
    const Vector n2 = cross(b2, b3);
    // With n1 = b1×b2, y is |n1||n2| times the sine of the dihedral and x the same times its
    // cosine, so atan2 needs no normalised vectors and gets the sign from y. For a = (1,0,0), b =
    // (0,0,0), c = (0,0,1), d = (0,1,1), y is 1 and x is 0, which gives +90°.
    const double y = length(b2) * dot(b1, n2);
    const double x = dot(cross(b1, b2), n2);
    if (x == 0 && y == 0)
        return 0;
    const double degrees = std::atan2(y, x) * degreesPerRadian;
    // atan2 returns -180° when y is a negative zero and x is below 0; turning it into 180 keeps
    // the range (-180, 180].
    return degrees == -180 ? 180 : degrees;
}

std::optional<double> measure(const QVector<Position> &positions,
                              const InternalCoordinate &coordinate)
{
    if (!coordinate.isValid())
        return std::nullopt;
    // isValid() checks only that numbers start at 1; the upper limit depends on how many positions
    // there are.
    for (const int atom : coordinate.atoms)
        if (atom > positions.size())
            return std::nullopt;
    const auto at = [&](int i) { return positions[coordinate.atoms[i] - 1]; };
    switch (coordinate.kind()) {
    case CoordinateKind::Distance:
        return distance(at(0), at(1));
    case CoordinateKind::Angle:
        return angle(at(0), at(1), at(2));
    case CoordinateKind::Dihedral:
        break;
    }
    return dihedral(at(0), at(1), at(2), at(3));
}

double nearestTurn(double degrees, double reference)
{
    // The rounded quotient is the number of whole turns to add. For 170 and the reference -170,
    // -340/360 rounds to -1, so the result is -190, only 20° from the reference.
    return degrees + 360 * std::round((reference - degrees) / 360);
}

double angleApart(double a, double b)
{
    // fmod drops whole turns, and a rest above 180 is shorter the other way round: 170 and -170
    // differ by 340, so they are 20 apart.
    const double apart = std::fmod(std::fabs(a - b), 360.0);
    return apart > 180 ? 360 - apart : apart;
}

QString measureText(CoordinateKind kind, double value)
{
    if (kind == CoordinateKind::Distance)
        return QString::number(value, 'f', 3) + QStringLiteral(" Å");
    return QString::number(value, 'f', 2) + QStringLiteral("°");
}
