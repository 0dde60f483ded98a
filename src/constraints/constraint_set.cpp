/*
 * Checks a set of constraints against a structure and writes it as the groups of a control input.
 * constraintSetProblem returns the first problem it meets, going through fixed atoms, constraints,
 * force constant and scans in that order. controlBlocks checks nothing itself, so a set should
 * pass constraintSetProblem before it is written. Scans point at constraints by index, and the
 * text numbers them by their place, so constraints must be written in the order of the list.
 */
#include "constraint_set.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Lines inside a group are indented by three blanks, as in xtb's own examples.
const QString indent = QStringLiteral("   ");

QString coordinateLine(const ConstrainedCoordinate &constrained)
{
    const InternalCoordinate &c = constrained.coordinate;
    const char *key = c.kind() == CoordinateKind::Distance ? "distance: "
                      : c.kind() == CoordinateKind::Angle  ? "angle: "
                                                           : "dihedral: ";
    QStringList values;
    for (const int atom : c.atoms)
        values << QString::number(atom);
    // A constraint without a target is written with "auto", the same word Reader::addCoordinate
    // reads back as no target.
    values << (constrained.target ? controlNumber(*constrained.target) : QStringLiteral("auto"));
    return indent + QLatin1String(key) + values.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// The index from 0 becomes xtb's number from 1: constraint 0 from 1 to 2 in 5 steps gives "1:
// 1.0,2.0,5".
QString scanLine(const CoordinateScan &scan)
{
    return indent + QString::number(scan.constraint + 1) + QStringLiteral(": ") +
           controlNumber(scan.from) + QLatin1Char(',') + controlNumber(scan.to) + QLatin1Char(',') +
           QString::number(scan.steps) + QLatin1Char('\n');
}

std::optional<QString> coordinateProblem(const ConstrainedCoordinate &constrained, int atomCount)
{
    const InternalCoordinate &c = constrained.coordinate;
    if (!c.isValid())
        return QStringLiteral("a constraint needs two, three or four different atoms");
    for (const int atom : c.atoms)
        if (atom > atomCount)
            return QStringLiteral("%1: the structure has no atom %2 (it has %3)")
                .arg(c.name())
                .arg(atom)
                .arg(atomCount);
    // Without a target there is no number to check.
    if (!constrained.target)
        return std::nullopt;
    const double target = *constrained.target;
    // Comes before the ranges because comparisons with a NaN are false, so a NaN would pass both
    // of them. A dihedral has no range: any finite angle will do.
    if (!std::isfinite(target))
        return c.name() + QStringLiteral(": the target is not a number");
    if (c.kind() == CoordinateKind::Distance && target <= 0)
        return c.name() + QStringLiteral(": a distance must be above 0 Å");
    if (c.kind() == CoordinateKind::Angle && (target < 0 || target > 180))
        return c.name() + QStringLiteral(": an angle must be from 0° to 180°");
    return std::nullopt;
}

std::optional<QString> scanProblem(const ConstraintSet &set, int index)
{
    const CoordinateScan &scan = set.scans[index];
    // Must come first, as the next line uses the index.
    if (scan.constraint < 0 || scan.constraint >= set.constraints.size())
        return QStringLiteral("a scan needs a constrained coordinate to scan");
    const InternalCoordinate &c = set.constraints[scan.constraint].coordinate;
    if (scan.steps < 2)
        return c.name() + QStringLiteral(": a scan needs at least two steps");
    if (!std::isfinite(scan.from) || !std::isfinite(scan.to))
        return c.name() + QStringLiteral(": the scan's ends are not numbers");
    // A scan may run downwards, so the ends are put in order before the limits are tested.
    const double low = std::min(scan.from, scan.to);
    const double high = std::max(scan.from, scan.to);
    if (c.kind() == CoordinateKind::Distance && low <= 0)
        return c.name() + QStringLiteral(": a scanned distance must stay above 0 Å");
    if (c.kind() == CoordinateKind::Angle && (low < 0 || high > 180))
        return c.name() + QStringLiteral(": a scanned angle must stay from 0° to 180°");
    // Looks at the earlier scans alone, so a pair is reported at the later of the two.
    for (int other = 0; other < index; ++other)
        if (set.scans[other].constraint == scan.constraint)
            return c.name() + QStringLiteral(" is scanned twice");
    return std::nullopt;
}

} // namespace

double CoordinateScan::valueAt(int i) const
{
    // Both ends are included: from 1.0 to 2.0 in 5 steps gives 1.0, 1.25, 1.5, 1.75 and 2.0 for i
    // from 0 to 4. It needs at least two steps, since one would divide by 0.
    return from + (to - from) * double(i) / double(steps - 1);
}

// Sorts its own copy, drops duplicates and folds runs, so the caller's order is untouched and not
// kept in the text: 7,3,1,2,8 gives "1-3,7,8".
QString foldedAtomList(QVector<int> atoms)
{
    std::sort(atoms.begin(), atoms.end());
    // A duplicate would break a run, as the loop below looks for a next atom exactly one higher.
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
    QStringList parts;
    for (int start = 0; start < atoms.size();) {
        int end = start;
        while (end + 1 < atoms.size() && atoms[end + 1] == atoms[end] + 1)
            ++end;
        // Three atoms or more in a row become a run; two are written singly, "7,8" and not "7-8".
        if (end - start >= 2) {
            parts << QStringLiteral("%1-%2").arg(atoms[start]).arg(atoms[end]);
        } else {
            for (int i = start; i <= end; ++i)
                parts << QString::number(atoms[i]);
        }
        start = end + 1;
    }
    return parts.join(QLatin1Char(','));
}

QString controlNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0.0"); // -0.0 too
    // The fewest digits that read back as the same double, without an exponent. A whole number
    // gets ".0" below, so 5 is written "5.0".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<QString> constraintSetProblem(const ConstraintSet &set, int atomCount)
{
    for (const int atom : set.fixedAtoms)
        if (atom < 1 || atom > atomCount)
            return QStringLiteral("the structure has no atom %1 to fix (it has %2)")
                .arg(atom)
                .arg(atomCount);
    for (const ConstrainedCoordinate &constrained : set.constraints)
        if (std::optional<QString> problem = coordinateProblem(constrained, atomCount))
            return problem;
    // Written as a negation so that a NaN, for which "> 0" is false, is refused too.
    if (set.forceConstant && !(*set.forceConstant > 0 && std::isfinite(*set.forceConstant)))
        return QStringLiteral("the force constant must be above 0");
    if (set.scans.size() > 2)
        return QStringLiteral("xtb scans one or two coordinates, not %1").arg(set.scans.size());
    for (int i = 0; i < set.scans.size(); ++i)
        if (std::optional<QString> problem = scanProblem(set, i))
            return problem;
    // Concerted scans move together step by step, so their counts must match; sequential ones may
    // differ.
    if (set.scans.size() == 2 && set.scanMode == ScanMode::Concerted &&
        set.scans[0].steps != set.scans[1].steps)
        return QStringLiteral("a concerted scan takes both coordinates in the same number of "
                              "steps (%1 and %2)")
            .arg(set.scans[0].steps)
            .arg(set.scans[1].steps);
    return std::nullopt;
}

QString controlBlocks(const ConstraintSet &set)
{
    // An empty set gives no text at all, not even the closing "$end".
    if (set.isEmpty())
        return {};
    QString text;
    if (!set.fixedAtoms.isEmpty())
        text += QStringLiteral("$fix\n") + indent + QStringLiteral("atoms: ") +
                foldedAtomList(set.fixedAtoms) + QLatin1Char('\n');
    // The force constant belongs to this group and is not written when there are no constraints.
    if (!set.constraints.isEmpty()) {
        text += QStringLiteral("$constrain\n");
        if (set.forceConstant)
            text += indent + QStringLiteral("force constant=") + controlNumber(*set.forceConstant) +
                    QLatin1Char('\n');
        for (const ConstrainedCoordinate &constrained : set.constraints)
            text += coordinateLine(constrained);
    }
    // Written after $constrain, because its lines refer to the constraints by number and
    // Reader::readScanLine accepts only those before it.
    if (!set.scans.isEmpty()) {
        text += QStringLiteral("$scan\n");
        // One scan has no mode to choose.
        if (set.scans.size() > 1)
            text += indent + (set.scanMode == ScanMode::Concerted
                                  ? QStringLiteral("mode=concerted\n")
                                  : QStringLiteral("mode=sequential\n"));
        for (const CoordinateScan &scan : set.scans)
            text += scanLine(scan);
    }
    // One "$end" is enough: an earlier group ends at the "$" line of the next.
    return text + QStringLiteral("$end\n");
}

std::optional<QString> taskProblem(Task task)
{
    if (task == Task::Optimization || task == Task::OptimizationAndFrequencies)
        return std::nullopt;
    const auto taskText = [](Task t) {
        // The names come from the table of choices, so the message follows it if a task is
        // renamed.
        return QLatin1Char('"') + choices::tasks.text(choices::tasks.indexOf(t)) + QLatin1Char('"');
    };
    return QStringLiteral("constraints and scans act only in an optimization: choose the task "
                          "%1 or %2")
        .arg(taskText(Task::Optimization), taskText(Task::OptimizationAndFrequencies));
}
