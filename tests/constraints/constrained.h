// A constrained coordinate as the constraints tests write one: its atoms numbered from
// 1, and its target in Å or degrees, none for "auto".
#pragma once

#include "constraints/constraint_set.h"

inline ConstrainedCoordinate constrained(QVector<int> atoms, std::optional<double> target = {})
{
    return {InternalCoordinate{std::move(atoms)}, target};
}
