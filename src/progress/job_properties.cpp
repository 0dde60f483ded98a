/*
 * Builds the property tables of a job from its folder's results and writes a table as CSV.
 * jobProperties() fills the summary from the report, then takes the charges and bond orders; the
 * number of charges sets the atom count that the bonds and the elements must fit before the atom
 * and bond tables are built. Charges, bonds or elements that cannot be given leave a line in
 * missing, and a single line in unavailable replaces those when neither the summary nor the atoms
 * have a row. A cell carries two strings, one for display and one that propertyCsv() exports.
 */
#include "job_properties.h"

#include "common/paths.h"
#include "common/regular_file.h"
#include "results/element_table.h"
#include "results/structure_files.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A structure read for its elements is small; a larger file is no structure of a job.
constexpr qint64 largestStructureFile = qint64(256) << 20;

// The shortest digits that read back as the same double: 0.1 gives "0.1", without the long tail of
// its binary value.
QString allDigits(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

PropertyCell text(const QString &value)
{
    return {value, value};
}

// With 3 decimals, 0.98765 is shown as 0.988 while the export keeps 0.98765.
PropertyCell rounded(double value, int decimals)
{
    return {QString::number(value, 'f', decimals), allDigits(value)};
}

// Display and export are the same here; trailing zeros of the source are lost, so -0.2500 becomes
// -0.25.
PropertyCell asRead(double value)
{
    return text(allDigits(value));
}

void addRow(PropertyTable &table, const QString &quantity, const PropertyCell &value,
            const QString &unit)
{
    table.rows.append({text(quantity), value, text(unit)});
}

// HOMO-2 … LUMO+2 as far as the report lists them, the gap, and the dipole vector in
// Debye with its length as xtb gives it.
PropertyTable summaryTable(const ReportValues &report)
{
    PropertyTable table;
    table.header =
        QStringList{QStringLiteral("Quantity"), QStringLiteral("Value"), QStringLiteral("Unit")};
    table.rightAligned = {false, true, false};
    const QString eV = QStringLiteral("eV");
    // Finds the orbital by its number, not by its place in the list: with the HOMO at 10, offset
    // -2 looks for number 8. An orbital the report does not list adds no row.
    const auto addOrbital = [&](const std::optional<int> &frontier, int offset,
                                const QString &name) {
        if (!frontier)
            return;
        for (const OrbitalEnergy &orbital : report.orbitals)
            if (orbital.number == *frontier + offset)
                addRow(table, name, asRead(orbital.energy), eV);
    };
    addOrbital(report.homo, -2, QStringLiteral("HOMO-2"));
    addOrbital(report.homo, -1, QStringLiteral("HOMO-1"));
    addOrbital(report.homo, 0, QStringLiteral("HOMO"));
    addOrbital(report.lumo, 0, QStringLiteral("LUMO"));
    addOrbital(report.lumo, 1, QStringLiteral("LUMO+1"));
    addOrbital(report.lumo, 2, QStringLiteral("LUMO+2"));
    // Without orbitals the gap is left out too, so a report with neither orbitals nor a dipole
    // vector gives a summary without rows, which jobProperties() tests for.
    if (report.homoLumoGap && !report.orbitals.isEmpty())
        addRow(table, QStringLiteral("HOMO-LUMO gap"), rounded(*report.homoLumoGap, 4), eV);
    if (report.dipoleVector) {
        const QString debye = QStringLiteral("Debye");
        // The components are printed to three decimals in e·bohr, so to three in Debye.
        const DipoleVector &d = *report.dipoleVector;
        // text() and not rounded(): the export gets the three decimals as well, since further
        // digits would come from the conversion factor and not from the report.
        const auto component = [](double atomicUnits) {
            return text(QString::number(atomicUnits * debyePerAtomicUnit, 'f', 3));
        };
        addRow(table, QStringLiteral("Dipole x"), component(d.x), debye);
        addRow(table, QStringLiteral("Dipole y"), component(d.y), debye);
        addRow(table, QStringLiteral("Dipole z"), component(d.z), debye);
        if (report.dipole)
            addRow(table, QStringLiteral("Dipole |μ|"), rounded(*report.dipole, 3), debye);
    }
    return table;
}

// The atoms of a geometry xtb wrote of this job, or of the structure it was given,
// when they are as many as `count`; empty otherwise.
QVector<int> elementsOf(const QString &folder, const QString &structureFile,
                        const JobFolderResults &read, int count)
{
    // The geometries already in memory come first, so the structure file is read only when neither
    // has `count` atoms. The callers index the result by atom, hence the demand for an exact
    // match.
    if (read.optimizedStructure && read.optimizedStructure->atomicNumbers.size() == count)
        return read.optimizedStructure->atomicNumbers;
    if (read.normalModes && read.normalModes->molecule.atomicNumbers.size() == count)
        return read.normalModes->molecule.atomicNumbers;
    if (structureFile.isEmpty())
        return {};
    const Result<QByteArray> bytes =
        readRegularFile(paths::join(folder, structureFile), largestStructureFile);
    // A Result holds a value or an error, and std::get throws on the wrong one, so the error is
    // tested first. In the next test || keeps the same order.
    if (errorOf(bytes))
        return {};
    const Result<Molecule> molecule = readStructure(std::get<QByteArray>(bytes));
    if (errorOf(molecule) || std::get<Molecule>(molecule).atomicNumbers.size() != count)
        return {};
    return std::get<Molecule>(molecule).atomicNumbers;
}

// Why the side file `name` gave nothing: unreadable, or not there.
QString absence(const JobFolderResults &read, const QString &name)
{
    // An empty problem means that none was noted for the file, which is then reported as "charges:
    // not in the job folder", for example.
    const QString problem = read.problemWith(name);
    return name + QStringLiteral(": ") +
           (problem.isEmpty() ? QStringLiteral("not in the job folder") : problem);
}

// The first bond with an atom past `count`; null when there is none.
const BondOrder *bondOutside(const QVector<BondOrder> &bonds, int count)
{
    // Atoms are numbered from 0 here: with a count of 3 the last atom is 2, and a bond to 3 is
    // outside.
    const auto outside = std::find_if(bonds.begin(), bonds.end(), [count](const BondOrder &bond) {
        return bond.first >= count || bond.second >= count;
    });
    // The pointer is into `bonds` and holds only as long as that vector is alive and unchanged.
    return outside == bonds.end() ? nullptr : &*outside;
}

// Needs charges and bondOrders set in `properties` beforehand, with every bond inside the charges'
// count: the atoms of a bond index `elements` directly. `elements` is either empty or has one
// entry per charge.
void fillAtomTables(JobProperties &properties, const QVector<int> &elements)
{
    const int count = properties.charges.size();
    const QVector<double> sums = bondOrderSums(properties.bondOrders, count);
    // With no elements known the column stays and its cells are blank.
    const auto symbol = [&](int atom) {
        return elements.isEmpty() ? QString() : elementSymbol(elements[atom]);
    };
    PropertyTable &atoms = properties.atoms;
    atoms.header = QStringList{QStringLiteral("Atom"), QStringLiteral("Element"),
                               QStringLiteral("Charge (e)"), QStringLiteral("WBO sum")};
    atoms.rightAligned = {true, false, true, true};
    atoms.rows.reserve(count);
    for (int atom = 0; atom < count; ++atom)
        atoms.rows.append({text(QString::number(atom + 1)), text(symbol(atom)),
                           asRead(properties.charges[atom]), rounded(sums[atom], 3)});
    PropertyTable &bonds = properties.bonds;
    bonds.header =
        QStringList{QStringLiteral("Atom 1"), QStringLiteral("Element 1"), QStringLiteral("Atom 2"),
                    QStringLiteral("Element 2"), QStringLiteral("Wiberg bond order")};
    bonds.rightAligned = {true, false, true, false, true};
    bonds.rows.reserve(properties.bondOrders.size());
    // qAsConst keeps the loop from detaching the vector, which shares its data with the one it was
    // assigned from and would otherwise be copied whole.
    for (const BondOrder &bond : qAsConst(properties.bondOrders))
        bonds.rows.append({text(QString::number(bond.first + 1)), text(symbol(bond.first)),
                           text(QString::number(bond.second + 1)), text(symbol(bond.second)),
                           rounded(bond.order, 3)});
}

// The charges and bond orders of this run, or the line that says why there are none.
void takeAtomProperties(JobProperties &properties, const QString &folder,
                        const QString &structureFile, const JobFolderResults &read)
{
    const ReportValues &report = read.report;
    // Tested before the end of the run, so that an unfinished GFN-FF run is given the reason that
    // holds for it in any case.
    if (report.method == QLatin1String("GFN-FF")) {
        properties.missing << QStringLiteral("GFN-FF writes no charges or wbo.");
        return;
    }
    if (!report.finished) {
        properties.missing << QStringLiteral("xtb writes charges and wbo when a run ends, "
                                             "and this run did not get there.");
        return;
    }
    // Bond orders are not shown without charges, even if wbo was read: the charges give the number
    // of atoms that the bonds are checked against.
    if (!read.charges) {
        properties.missing << absence(read, QStringLiteral("charges"));
        return;
    }
    properties.charges = *read.charges;
    const int count = properties.charges.size();
    // From here on a missing part no longer ends the function: without usable bond orders the atom
    // table is still filled, and the bond table has its header but no rows.
    if (!read.bondOrders) {
        properties.missing << absence(read, QStringLiteral("wbo"));
    } else if (const BondOrder *outside = bondOutside(*read.bondOrders, count)) {
        // One bond outside drops the whole list. The text counts atoms from 1: a bond of 0 and 3
        // with 3 charges is reported as atoms 1 and 4.
        properties.missing << QStringLiteral("wbo: a bond of atoms %1 and %2, but charges "
                                             "has %3 atoms")
                                  .arg(outside->first + 1)
                                  .arg(outside->second + 1)
                                  .arg(count);
    } else {
        properties.bondOrders = *read.bondOrders;
    }
    const QVector<int> elements = elementsOf(folder, structureFile, read, count);
    if (elements.isEmpty())
        properties.missing << QStringLiteral("No structure of the job in its folder has the "
                                             "%1 atoms of charges: the elements are not shown.")
                                  .arg(count);
    fillAtomTables(properties, elements);
}

} // namespace

JobProperties jobProperties(const QString &folder, const QString &structureFile,
                            const JobFolderResults &read)
{
    JobProperties properties;
    if (!read.reportFound) {
        properties.unavailable = QStringLiteral("There is no report to read them from.");
        return properties;
    }
    properties.summary = summaryTable(read.report);
    takeAtomProperties(properties, folder, structureFile, read);
    // The bond table needs no test of its own, as fillAtomTables() fills it together with the atom
    // table.
    if (properties.summary.isEmpty() && properties.atoms.isEmpty()) {
        properties.unavailable =
            read.report.method == QLatin1String("GFN-FF")
                ? QStringLiteral("GFN-FF prints no orbital energies or dipole and writes no "
                                 "charges or wbo.")
                : QStringLiteral("The report has no orbital energies or dipole, and the job "
                                 "folder no charges of this run.");
        // The lines gathered so far explain gaps beside something shown; with nothing shown, the
        // one line above stands for them all.
        properties.missing.clear();
    }
    return properties;
}

QByteArray propertyCsv(const PropertyTable &table)
{
    // Quotes inside a field are doubled and the field is put in quotes: a"b becomes "a""b". A line
    // feed also calls for quotes, or it would end the row early.
    const auto field = [](const QString &value) {
        QByteArray bytes = value.toUtf8();
        if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n'))
            return bytes;
        return '"' + bytes.replace('"', "\"\"") + '"';
    };
    QByteArray csv;
    const auto addLine = [&](const QStringList &fields) {
        for (int i = 0; i < fields.size(); ++i)
            csv += (i > 0 ? "," : "") + field(fields[i]);
        csv += '\n';
    };
    // A table that was never filled has no header fields either, and gives a lone line feed.
    addLine(table.header);
    for (const QVector<PropertyCell> &row : table.rows) {
        QStringList fields;
        for (const PropertyCell &cell : row)
            fields << cell.exact;
        addLine(fields);
    }
    return csv;
}
