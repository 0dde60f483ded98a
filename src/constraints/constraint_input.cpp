/*
 * Reads the constraints back out of a control input, line by line. readControlConstraints splits
 * the text and passes each decoded line to a single Reader, which remembers the group it is in.
 * Reader::readLine strips the line, follows the "$" lines and hands the others to the function for
 * their group; these add to one shared ControlConstraints or return a problem. The first problem
 * ends the reading and gets the line's number in front. A scan names its constraint by number
 * among those already read, so lines must be taken in file order.
 */
#include "constraint_input.h"

#include "results/element_table.h"
#include "results/text_scan.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// More constraints than this are not checked: every frame of a scan is measured for
// each of them.
constexpr int largestConstraintCount = 10000;

// Other stands for group names that are not followed here, "$end" among them. Its lines are
// skipped just like those outside a group.
enum class Group { None, Fix, Constrain, Scan, Other };

// Between the atoms or elements of a $fix list.
const QRegularExpression listSeparators(QStringLiteral("[, ]+"));

// Someone else's text in a message: quoted, cut short, control characters replaced.
QString quoted(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return quotedForMessage(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// State for one pass over one text: the group, the atom count and the constraints carry over from
// line to line, so another text needs a new Reader.
class Reader
{
  public:
    std::optional<QString> readLine(QString line);
    ControlConstraints constraints;

  private:
    std::optional<QString> readFixLine(const QString &key, const QString &value);
    std::optional<QString> readConstrainLine(const QString &key, const QString &value);
    std::optional<QString> readScanLine(const QString &key, const QString &value);
    std::optional<QString> addCoordinate(const QString &key, const QString &value);
    std::optional<QString> addScan(int constraint, const QString &range);

    Group group = Group::None;
    // Counts over the "atoms:" lines of all $fix groups together, so that many short lists cannot
    // get past largestAtomCount.
    int fixedAtoms = 0;
};

// The text as a whole number or a real, as xtb's reader takes them ("1.05", "1d-2").
std::optional<double> realOf(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    LineScanner scanner(bytes.constData(), bytes.constData() + bytes.size());
    const std::optional<double> value = scanner.number();
    // The number must fill the whole text: "1.0x" is refused, and so is an empty text.
    return value && scanner.atEnd() && !bytes.isEmpty() ? value : std::nullopt;
}

std::optional<int> integerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Commas part the values; blanks around them do not count.
QStringList valuesOf(const QString &text)
{
    // Empty parts are kept, so "1,,2" gives three values and the empty one is later reported
    // instead of slipping by.
    QStringList values = text.split(QLatin1Char(','));
    for (QString &value : values)
        value = value.trimmed();
    return values;
}

std::optional<QString> Reader::readLine(QString line)
{
    // Cut before anything else is looked for, so that a "$", ":" or "=" in a comment has no
    // effect.
    const int comment = line.indexOf(QLatin1Char('#'));
    if (comment >= 0)
        line.truncate(comment);
    // The keys and the list separators know blanks but not tabs: "1", a tab and "2" would
    // otherwise be one part and no atom.
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    line = line.trimmed();
    if (line.contains(QLatin1Char('$'))) {
        // The rest of the line is the name as a whole, in any case: "$ FIX" opens the same group
        // as "$fix". A "$" further along leaves the name empty, which closes the group without
        // opening another, and the line's own content is not read.
        const QString name =
            line.startsWith(QLatin1Char('$')) ? line.mid(1).trimmed().toLower() : QString();
        group = name == QLatin1String("fix")         ? Group::Fix
                : name == QLatin1String("constrain") ? Group::Constrain
                : name == QLatin1String("scan")      ? Group::Scan
                : name.isEmpty()                     ? Group::None
                                                     : Group::Other;
        return std::nullopt;
    }
    if (group == Group::None || group == Group::Other || line.isEmpty())
        return std::nullopt;
    const int colon = line.indexOf(QLatin1Char(':'));
    const int equals = line.indexOf(QLatin1Char('='));
    // The colon is looked for first: a line holding both signs goes to the reader of its group,
    // and "=" counts only where there is no colon.
    if (colon < 0) {
        if (equals < 0)
            return std::nullopt;
        // "force constant=1.0", "mode=concerted": a setting of the group.
        const QString key = line.left(equals).simplified().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (group == Group::Constrain && key == QLatin1String("force constant")) {
            // A later force constant replaces an earlier one, also across $constrain groups.
            constraints.set.forceConstant = realOf(value);
            if (!constraints.set.forceConstant)
                return QStringLiteral("the force constant %1 is not a number").arg(quoted(value));
        } else if (group == Group::Scan && key == QLatin1String("mode")) {
            const QString mode = value.toLower();
            if (mode != QLatin1String("sequential") && mode != QLatin1String("concerted"))
                return QStringLiteral("the scan mode %1 is neither sequential nor concerted")
                    .arg(quoted(value));
            constraints.set.scanMode =
                mode == QLatin1String("concerted") ? ScanMode::Concerted : ScanMode::Sequential;
        }
        return std::nullopt;
    }
    const QString key = line.left(colon).simplified().toLower();
    const QString value = line.mid(colon + 1).trimmed();
    switch (group) {
    case Group::Fix:
        return readFixLine(key, value);
    case Group::Constrain:
        return readConstrainLine(key, value);
    case Group::Scan:
        return readScanLine(key, value);
    case Group::None:
    case Group::Other:
        break;
    }
    return std::nullopt;
}

std::optional<QString> Reader::readFixLine(const QString &key, const QString &value)
{
    if (key == QLatin1String("elements")) {
        for (const QString &element : value.split(listSeparators, Qt::SkipEmptyParts)) {
            const QByteArray symbol = element.toLatin1();
            int number = atomicNumber(std::string_view(symbol.constData(), size_t(symbol.size())));
            // An element may be given by symbol or by number, "C" or "6". What is neither becomes
            // 0 and fails the range check below.
            if (number == 0)
                number = integerOf(element).value_or(0);
            if (number < 1 || number > heaviestElement)
                return QStringLiteral("$fix: %1 is no element").arg(quoted(element));
            constraints.fixedElements << number;
        }
        return std::nullopt;
    }
    if (key != QLatin1String("atoms"))
        return std::nullopt;
    const Result<QVector<int>> atoms = atomListOf(value);
    if (const QString *problem = errorOf(atoms))
        return QStringLiteral("$fix: ") + *problem;
    const QVector<int> &listed = std::get<QVector<int>>(atoms);
    // atomListOf returns at most 1000000 atoms and the count so far is no higher, so the sum stays
    // within 2000000 and cannot overflow.
    if (fixedAtoms + listed.size() > largestAtomCount)
        return QStringLiteral("$fix: more than %1 atoms").arg(largestAtomCount);
    fixedAtoms += listed.size();
    constraints.set.fixedAtoms << listed;
    return std::nullopt;
}

std::optional<QString> Reader::readConstrainLine(const QString &key, const QString &value)
{
    if (key == QLatin1String("distance") || key == QLatin1String("angle") ||
        key == QLatin1String("dihedral"))
        return addCoordinate(key, value);
    // These count among the constraints xtb numbers, so a scan after them would name
    // another one than it seems to.
    if (key == QLatin1String("center") || key == QLatin1String("cma") ||
        key == QLatin1String("cma interface") || key == QLatin1String("z"))
        return QStringLiteral("$constrain: %1 constraints are not checked").arg(quoted(key));
    // Other keys are passed over without a problem.
    return std::nullopt;
}

// Adds one constraint from a value such as "1,2,1.2", or returns why not. The key must be
// distance, angle or dihedral, which both callers check first, because whatever is not one of the
// first two is taken for a dihedral. Nothing is added unless the whole line reads.
std::optional<QString> Reader::addCoordinate(const QString &key, const QString &value)
{
    const int atomCount = key == QLatin1String("distance") ? 2
                          : key == QLatin1String("angle")  ? 3
                                                           : 4;
    const QStringList values = valuesOf(value);
    const QString line = key + QStringLiteral(": ") + value;
    // The atoms plus one value: "distance: 1,2,1.2" has three parts, two atoms and the target.
    if (values.size() != atomCount + 1)
        return QStringLiteral("%1 needs %2 atoms and a value")
            .arg(quoted(line), QString::number(atomCount));
    ConstrainedCoordinate constrained;
    for (int i = 0; i < atomCount; ++i) {
        const std::optional<int> atom = integerOf(values[i]);
        if (!atom || *atom < 1 || *atom > largestAtomCount)
            return QStringLiteral("%1: %2 is no atom").arg(quoted(line), quoted(values[i]));
        constrained.coordinate.atoms << *atom;
    }
    if (!constrained.coordinate.isValid())
        return QStringLiteral("%1 names an atom twice").arg(quoted(line));
    // With "auto" the target stays empty, which tells it apart from a target of 0.
    if (values.last().toLower() != QLatin1String("auto")) {
        constrained.target = realOf(values.last());
        if (!constrained.target)
            return QStringLiteral("%1: %2 is no value").arg(quoted(line), quoted(values.last()));
    }
    if (constraints.set.constraints.size() == largestConstraintCount)
        return QStringLiteral("more than %1 constraints").arg(largestConstraintCount);
    constraints.set.constraints << constrained;
    return std::nullopt;
}

std::optional<QString> Reader::readScanLine(const QString &key, const QString &value)
{
    const int semicolon = value.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        // "distance: 1,2,auto; 1.0,2.0,5" constrains and scans at once.
        if (key != QLatin1String("distance") && key != QLatin1String("angle") &&
            key != QLatin1String("dihedral"))
            return QStringLiteral("$scan: %1 is no coordinate to scan").arg(quoted(key));
        if (std::optional<QString> problem = addCoordinate(key, value.left(semicolon).trimmed()))
            return problem;
        // The constraint just added is the last one, so its index is the size less one: after two
        // earlier constraints it is the third, at index 2.
        return addScan(constraints.set.constraints.size() - 1, value.mid(semicolon + 1));
    }
    // Constraints are numbered from 1 in the file and from 0 in the list. The bound is what has
    // been read so far, so a $scan line standing before its $constrain line is refused.
    const std::optional<int> number = integerOf(key);
    if (!number || *number < 1 || *number > constraints.set.constraints.size())
        return QStringLiteral("$scan: %1 names no constraint before it").arg(quoted(key));
    return addScan(*number - 1, value);
}

std::optional<QString> Reader::addScan(int constraint, const QString &range)
{
    const QString problem = QStringLiteral("$scan: %1 is not \"from,to,steps\" with two steps "
                                           "or more")
                                .arg(quoted(range.trimmed()));
    const QStringList values = valuesOf(range);
    if (values.size() != 3)
        return problem;
    const std::optional<double> from = realOf(values[0]);
    const std::optional<double> to = realOf(values[1]);
    // Steps that are no whole number become 0 and are refused with those below two.
    // CoordinateScan::valueAt divides by steps - 1, so a single step must not get through.
    const int steps = integerOf(values[2]).value_or(0);
    if (!from || !to || steps < 2)
        return problem;
    constraints.set.scans << CoordinateScan{constraint, *from, *to, steps};
    return std::nullopt;
}

} // namespace

Result<QVector<int>> atomListOf(const QString &list)
{
    // "1-4,7": single atoms and runs, parted by commas or blanks.
    QString text = list;
    // Blanks also part the list, so those around a dash go first: "1 - 4" would otherwise fall
    // into "1", "-" and "4".
    text.replace(QRegularExpression(QStringLiteral(" *- *")), QStringLiteral("-"));
    QVector<int> atoms;
    for (const QString &part : text.split(listSeparators, Qt::SkipEmptyParts)) {
        // The search starts at the second character, so a leading minus belongs to the number:
        // "-3" is read as -3 and refused as below 1, while "1-4" splits into 1 and 4.
        const int dash = part.indexOf(QLatin1Char('-'), 1);
        const std::optional<int> first = integerOf(dash < 0 ? part : part.left(dash));
        const std::optional<int> last = dash < 0 ? first : integerOf(part.mid(dash + 1));
        if (!first || !last || *first < 1 || *last < *first)
            return QStringLiteral("%1 is no atom or run of atoms").arg(quoted(part));
        // The bound on the last atom comes first and ends the test for a huge number, before the
        // length of the run is added up; that keeps the sum in range for an int. Both tests stand
        // before the loop, so a run like "1-999999999" is refused without being written out.
        if (*last > largestAtomCount || atoms.size() + (*last - *first + 1) > largestAtomCount)
            return QStringLiteral("more than %1 atoms").arg(largestAtomCount);
        for (int atom = *first; atom <= *last; ++atom)
            atoms << atom;
    }
    return atoms;
}

Result<ControlConstraints> readControlConstraints(const QByteArray &text)
{
    Reader reader;
    int lineNumber = 0;
    // Empty lines are kept by the split and counted, so the number in the message is that of the
    // line in the file.
    for (const QByteArray &bytes : text.split('\n')) {
        ++lineNumber;
        const QString line = decodedText(std::string_view(bytes.constData(), size_t(bytes.size())));
        if (std::optional<QString> problem = reader.readLine(line))
            return QStringLiteral("line %1: %2").arg(lineNumber).arg(*problem);
    }
    return reader.constraints;
}
