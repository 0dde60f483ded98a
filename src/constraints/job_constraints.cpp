/*
 * Gathers from a job folder what its constraints and its scan need. readJobConstraints reads the
 * control input, then the start structure, and settles each target against that structure.
 * readScanLog indexes the scan's log, and forEachFrame later reads the frames from that index one
 * at a time. The control input and the structures go through readFileOf, and failures come back as
 * a line that begins with the file's name.
 */
#include "job_constraints.h"

#include "common/paths.h"
#include "common/regular_file.h"
#include "results/structure_files.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString controlInputName = QStringLiteral("input.inp");
const QString scanLogName = QStringLiteral("xtbscan.log");
const QString optimizedName = QStringLiteral("xtbopt.xyz");

// A structure xtb can be given is far smaller: 100,000 atoms are some 7 MB of XYZ.
constexpr qint64 largestStructure = qint64(256) << 20;

QString inFile(const QString &name, const QString &line)
{
    return name + QStringLiteral(": ") + line;
}

// A file of the folder of at most `largest` bytes, read by `read`; the line that names
// the file otherwise.
template <typename T>
Result<T> readFileOf(const QString &folder, const QString &file, qint64 largest,
                     Result<T> (*read)(const QByteArray &))
{
    const QString name = paths::fileName(file);
    const Result<QByteArray> bytes = readRegularFile(paths::join(folder, file), largest);
    if (const QString *why = errorOf(bytes))
        return inFile(name, *why);
    // `read` gets only the bytes and cannot tell which file they came from, so its error is given
    // the name here.
    Result<T> value = read(std::get<QByteArray>(bytes));
    if (const QString *why = errorOf(value))
        return inFile(name, *why);
    return value;
}

Result<Molecule> readStructureFile(const QString &folder, const QString &file)
{
    return readFileOf(folder, file, largestStructure, readStructure);
}

// Every atom the constraints name is in the structure.
std::optional<QString> atomsProblem(const ControlConstraints &asked, int atomCount)
{
    // startTargets notices a missing atom only where it has to measure, and looks at no fixed
    // atoms, so all of them are compared here. Atoms count from 1: with 14 atoms, 14 passes and 15
    // is refused.
    for (const int atom : asked.set.fixedAtoms)
        if (atom > atomCount)
            return QStringLiteral("$fix: the structure has no atom %1 (it has %2)")
                .arg(atom)
                .arg(atomCount);
    for (const ConstrainedCoordinate &constrained : asked.set.constraints)
        for (const int atom : constrained.coordinate.atoms)
            if (atom > atomCount)
                return QStringLiteral("%1: the structure has %2 atoms")
                    .arg(constrained.coordinate.name())
                    .arg(atomCount);
    return std::nullopt;
}

} // namespace

QVector<int> JobConstraints::fixedAtoms() const
{
    QVector<int> atoms = asked.set.fixedAtoms;
    for (int i = 0; i < start.atomicNumbers.size(); ++i)
        if (asked.fixedElements.contains(start.atomicNumbers[i]))
            atoms << i + 1;
    // The sort has to come first, as unique drops only neighbouring duplicates. Atoms 3,1 asked by
    // number, with atom 3 also fixed by its element, go from 3,1,3 to 1,3,3 and then to 1,3.
    std::sort(atoms.begin(), atoms.end());
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
    return atoms;
}

Result<std::optional<JobConstraints>> readJobConstraints(const QString &folder,
                                                         const QString &structureFile)
{
    if (!QFileInfo::exists(paths::join(folder, controlInputName)))
        return std::nullopt;
    Result<ControlConstraints> asked =
        readFileOf(folder, controlInputName, largestControlInput, readControlConstraints);
    if (const QString *why = errorOf(asked))
        return *why;
    JobConstraints job;
    job.asked = std::get<ControlConstraints>(std::move(asked));
    // Decided before the structure is read, so a job without constraints gives nothing even when
    // its structure file cannot be read.
    if (job.asked.asksForNothing())
        return std::nullopt;

    Result<Molecule> start = readStructureFile(folder, structureFile);
    if (const QString *why = errorOf(start))
        return *why;
    job.start = std::get<Molecule>(std::move(start));
    if (std::optional<QString> problem = atomsProblem(job.asked, job.start.positions.size()))
        return inFile(controlInputName, *problem);
    Result<QVector<double>> targets = startTargets(job.asked.set, job.start.positions);
    if (const QString *why = errorOf(targets))
        return inFile(controlInputName, *why);
    job.targets = std::get<QVector<double>>(std::move(targets));
    return std::optional<JobConstraints>(std::move(job));
}

Result<std::optional<Molecule>> readOptimizedStructure(const QString &folder)
{
    // A missing file is an ordinary answer, kept apart from one that is there but cannot be read.
    if (!QFileInfo::exists(paths::join(folder, optimizedName)))
        return std::nullopt;
    Result<Molecule> optimized = readStructureFile(folder, optimizedName);
    if (const QString *why = errorOf(optimized))
        return *why;
    return std::optional<Molecule>(std::get<Molecule>(std::move(optimized)));
}

TrajectoryScan readScanLog(const QString &folder, const std::atomic<bool> &stop)
{
    const QString path = paths::join(folder, scanLogName);
    TrajectoryScan scan;
    // A missing file has size 0 and so goes on to indexTrajectoryFile, as does one of exactly the
    // limit. Only a larger one is turned away unread.
    if (QFileInfo(path).size() > largestScanLog)
        scan.problem = QStringLiteral("larger than %1 MB: not read").arg(largestScanLog >> 20);
    else
        scan = indexTrajectoryFile(path, stop);
    if (!scan.problem.isEmpty())
        scan.problem = inFile(scanLogName, scan.problem);
    return scan;
}

std::optional<QString>
forEachFrame(const TrajectoryFile &log, int count, const QVector<int> &atomicNumbers,
             const std::function<bool(int frame, const QVector<Position> &positions)> &take)
{
    // Compared atom by atom, so the same elements in another order are refused too: the
    // constraints name atoms by number.
    if (log.index.atomicNumbers != atomicNumbers)
        return inFile(scanLogName,
                      QStringLiteral("its frames have other atoms than the structure (%1 atoms "
                                     "where it has %2)")
                          .arg(log.index.atomicNumbers.size())
                          .arg(atomicNumbers.size()));
    for (int frame = 0; frame < count; ++frame) {
        const Result<QVector<Position>> positions = readFrame(log, frame);
        if (const QString *why = errorOf(positions))
            return inFile(scanLogName, QStringLiteral("frame %1: ").arg(frame + 1) + *why);
        // Stopping early returns no problem, just as reaching count does; a caller that must tell
        // them apart has to note it in take.
        if (!take(frame, std::get<QVector<Position>>(positions)))
            break;
    }
    return std::nullopt;
}
