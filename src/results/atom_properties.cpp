/*
 * Parses the charges and wbo files line by line and adds up bond orders per atom. Both readers
 * give readRecords() a parser for one line; it deals with blank lines and words the faults. A
 * fault is returned in place of the values read so far, so callers get no partial list.
 */
#include "atom_properties.h"

#include "text_scan.h"

namespace {

// Reads a whole file of one record per line, passing blank lines at its end:
// readRecord(line) gives false for a line that is not a record.
template <typename ReadRecord>
QString readRecords(const QByteArray &bytes, const char *record, ReadRecord &&readRecord)
{
    qint64 blankLine = 0;
    return readLines(bytes, [&](qint64 number, const char *begin, const char *end) {
        LineScanner line(begin, end);
        line.skipBlanks();
        if (line.atEnd()) {
            if (blankLine == 0)
                blankLine = number;
            return QString();
        }
        if (blankLine != 0)
            return QStringLiteral("line %1 is blank, and more lines follow it").arg(blankLine);
        if (!readRecord(line))
            return lineFault(number, record, begin, end);
        return QString();
    });
}

} // namespace

Result<QVector<double>> readCharges(const QByteArray &bytes)
{
    QVector<double> charges;
    const QString fault = readRecords(bytes, "one partial charge", [&](LineScanner &line) {
        const std::optional<double> charge = line.number();
        line.skipBlanks();
        // Nothing but blanks may follow the number, so "0.12 0.34" is refused.
        if (!charge || !line.atEnd())
            return false;
        charges.append(*charge);
        return true;
    });
    if (!fault.isEmpty())
        return fault;
    // A molecule has at least one atom, so no charges is an error, while readBondOrders() accepts
    // an empty file.
    if (charges.isEmpty())
        return QStringLiteral("no charges in it");
    return charges;
}

Result<QVector<BondOrder>> readBondOrders(const QByteArray &bytes)
{
    QVector<BondOrder> bonds;
    const QString fault =
        readRecords(bytes, "two atom numbers and a bond order", [&](LineScanner &line) {
            const std::optional<int> first = line.integer();
            if (!first)
                return false;
            const std::optional<int> second = line.integer();
            if (!second)
                return false;
            const std::optional<double> order = line.number();
            line.skipBlanks();
            // Numbers below 1 and an atom bonded to itself are refused, which keeps the stored
            // indices at 0 or above: "1 2 0.98" becomes 0, 1, 0.98.
            if (!order || !line.atEnd() || *first < 1 || *second < 1 || *first == *second)
                return false;
            bonds.append({*first - 1, *second - 1, *order});
            return true;
        });
    if (!fault.isEmpty())
        return fault;
    return bonds;
}

QVector<double> bondOrderSums(const QVector<BondOrder> &bonds, int atomCount)
{
    QVector<double> sums(atomCount, 0.0);
    for (const BondOrder &bond : bonds) {
        if (bond.first >= atomCount || bond.second >= atomCount)
            continue;
        // Both atoms get the full order: bonds 0-1 of 1.0 and 1-2 of 2.0 give the sums 1.0, 3.0
        // and 2.0.
        sums[bond.first] += bond.order;
        sums[bond.second] += bond.order;
    }
    return sums;
}
