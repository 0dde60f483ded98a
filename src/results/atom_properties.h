// The two files of per-atom properties that every xTB run (GFN2, GFN1, GFN0) writes
// when it ends: charges, one partial charge per line in atom order, and wbo, the
// Wiberg bond orders as lines "i j order" with 1-based atom numbers, only for the
// pairs above xtb's print threshold (0.10). GFN-FF writes neither. Both read from
// their whole text; an empty wbo (a single atom) is no bonds.
#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QVector>

struct BondOrder
{
    int first = 0;  // atom index, from 0
    int second = 0; // atom index, from 0
    double order = 0;

    friend bool operator==(const BondOrder &a, const BondOrder &b)
    {
        return a.first == b.first && a.second == b.second && a.order == b.order;
    }
};

Q_DECLARE_TYPEINFO(BondOrder, Q_PRIMITIVE_TYPE);

// The charges in e. Blank lines may end the file, but a charge after a blank line is
// an error: it would belong to another atom than its line says.
Result<QVector<double>> readCharges(const QByteArray &bytes);

// The bonds in the file's order. Blank lines may end the file.
Result<QVector<BondOrder>> readBondOrders(const QByteArray &bytes);

// For each of atomCount atoms, the sum of the orders of its bonds in `bonds`.
// Bonds of an atom outside the count are left out.
QVector<double> bondOrderSums(const QVector<BondOrder> &bonds, int atomCount);
