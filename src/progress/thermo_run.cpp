/*
 * Runs `xtb thermo` once in a temporary folder and turns what it prints into a table or a line of
 * error. thermoSettings() checks the typed fields and thermoArguments() words them for the command
 * line. runThermo() then finds the program, copies the Hessian and the geometry, starts the
 * process with its output going to files, waits for it, reaps it and reads the files, in that
 * order. A ThermoStop shared with another thread is asked along the way and, once hold() has given
 * it the handle, can kill the process.
 */
#include "thermo_run.h"

#include "common/descriptor.h"
#include "common/paths.h"
#include "common/regular_file.h"
#include "common/replacement_file.h"
#include "common/spawn.h"
#include "common/system_error.h"
#include "config/xtb_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/wait.h>

namespace {

// Far above a geometry of a million atoms, and above what xtb thermo prints for any
// Hessian.
constexpr qint64 largestGeometry = qint64(256) << 20;
// The output is held in memory whole, hence a bound of 64 · 1024 · 1024 bytes. The cast makes the
// shift a 64-bit one.
constexpr qint64 largestOutput = qint64(64) << 20;

// Gives the shortest text that reads back as the same double, so 298.15 stays 298.15, with a
// decimal point whatever the user's locale.
QString argumentNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The C locale reads a decimal point on any system. Infinity and NaN can be parsed as numbers, so
// they are refused here: a NaN would pass the range tests of thermoSettings(), as NaN <= 0 is
// false.
std::optional<double> finiteNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Cut to 40 characters, so that a long pasted text does not swamp the one-line message.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text.trimmed().left(40) + QLatin1Char('"');
}

// The xtb of settings.ini; why there is none to run otherwise.
std::optional<QString> xtbProblem(const QString &settingsFile, const QString &program)
{
    if (program.isEmpty())
        return QStringLiteral("xtb was not found: xtb_path is not set in %1 (File > Define xtb "
                              "path)")
            .arg(settingsFile);
    const QFileInfo found(program);
    if (!found.isFile() || !found.isExecutable())
        return QStringLiteral("xtb was not found: %1 is not a program").arg(program);
    return std::nullopt;
}

// Copies a file of the job folder, which anyone may have put there, as a regular file
// of at most `largest` bytes, into the run's own folder.
std::optional<QString> copyIn(const QString &source, const QString &destination, qint64 largest,
                              const ThermoStop &stop)
{
    const Result<RegularFile> opened = RegularFile::open(source);
    if (const QString *error = errorOf(opened))
        return *error;
    const RegularFile &file = std::get<RegularFile>(opened);
    if (file.size() > largest)
        return QStringLiteral("larger than %1 MB").arg(largest >> 20);
    ReplacementFile copy(destination);
    std::optional<QString> failed;
    // The callback can only answer whether to go on, so a write error is kept in `failed` and
    // returned after the loop. A stop ends the copying too; a file cut off that way is not used,
    // because runThermo() asks isStopped() after both copies and before it starts xtb.
    if (auto error = file.readPieces(0, [&](const char *data, qsizetype size) {
            failed = copy.append(data, size_t(size));
            return !failed && !stop.isStopped();
        }))
        return error;
    if (failed)
        return failed;
    // The copy lasts no longer than the run, so it need not be forced to disk.
    return copy.putInPlace(FileSync::None);
}

std::optional<QString> copyJobFile(const QString &jobFolder, const QString &name,
                                   const QString &into, qint64 largest, const ThermoStop &stop)
{
    const QString source = paths::join(jobFolder, name);
    if (!QFileInfo::exists(source))
        return QStringLiteral("%1 is missing").arg(source);
    if (auto error = copyIn(source, paths::join(into, name), largest, stop))
        return QStringLiteral("%1 cannot be read: %2").arg(source, *error);
    return std::nullopt;
}

// A new file of the run's folder for what xtb prints.
Result<Descriptor> outputFile(const QString &path)
{
    // O_EXCL refuses a name that is already there, so a copied geometry called thermo.out gives an
    // error instead of being overwritten. O_CLOEXEC keeps the descriptor from leaking into
    // programs started elsewhere in the process.
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.fd < 0)
        return QStringLiteral("Could not make %1: %2").arg(path, systemErrorText(errno));
    return file;
}

QString lastLine(const QByteArray &text)
{
    // Splitting gives at least one element even for an empty text, so last() has something to
    // return.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return QString::fromUtf8(lines.last().trimmed());
}

const QString stoppedLine = QStringLiteral("xtb thermo was stopped");

} // namespace

Result<ThermoSettings> thermoSettings(const QString &temperatures, const QString &rotorCutoff,
                                      const QString &scaleFactor)
{
    ThermoSettings settings;
    // A run of commas and blanks counts as one separator: "200, 298.15,,400" gives three parts.
    const QStringList parts =
        temperatures.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("Temperatures: give one or more in K, such as 200, 298.15, 400");
    for (const QString &part : parts) {
        const std::optional<double> temperature = finiteNumber(part);
        if (!temperature || *temperature <= 0)
            return QStringLiteral("Temperatures: %1 is not a temperature in K above 0")
                .arg(quoted(part));
        // Order and duplicates are kept, and runThermo() later expects a row for each entry.
        settings.temperatures.append(*temperature);
    }
    const std::optional<double> cutoff = finiteNumber(rotorCutoff);
    if (!cutoff || *cutoff < 0)
        return QStringLiteral("Rotor cutoff: %1 is not a wavenumber of 0 cm⁻¹ or more")
            .arg(quoted(rotorCutoff));
    settings.rotorCutoff = *cutoff;
    const std::optional<double> scale = finiteNumber(scaleFactor);
    if (!scale || *scale <= 0)
        return QStringLiteral("Frequency scale factor: %1 is not a number above 0")
            .arg(quoted(scaleFactor));
    settings.scaleFactor = *scale;
    return settings;
}

QStringList thermoArguments(const ThermoSettings &settings, const QString &geometryFile)
{
    QStringList temperatures;
    for (const double temperature : settings.temperatures)
        temperatures << argumentNumber(temperature);
    // A file name that starts with "-" would read as an option.
    const QString geometry = geometryFile.startsWith(QLatin1Char('-'))
                                 ? QStringLiteral("./") + geometryFile
                                 : geometryFile;
    // Both file names are relative, so these arguments hold only for a process whose working
    // directory is the folder with the copies. The temperatures form a single argument.
    return {QStringLiteral("thermo"),
            QStringLiteral("--temp"),
            temperatures.join(QLatin1Char(',')),
            QStringLiteral("--sthr"),
            argumentNumber(settings.rotorCutoff),
            QStringLiteral("--scale"),
            argumentNumber(settings.scaleFactor),
            geometry,
            QStringLiteral("hessian")};
}

void ThermoStop::stop()
{
    // Flag and handle share one lock: a stop that comes before hold() is seen there, and one that
    // comes after it signals the process. Neither order leaves xtb running.
    const std::lock_guard<std::mutex> lock(mutex);
    // Nothing sets the flag back, so each run needs a ThermoStop of its own.
    stopped = true;
    process.sendSignal(SIGKILL);
}

bool ThermoStop::isStopped() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return stopped;
}

bool ThermoStop::hold(const ProcessHandle &started)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // The handle is kept before the flag is tested, so that a stop which came during the start can
    // still be carried out on the process.
    process = started;
    if (stopped)
        process.sendSignal(SIGKILL);
    return !stopped;
}

Result<ThermoOutput> runThermo(const ThermoRequest &request, ThermoStop &stop,
                               std::chrono::milliseconds limit)
{
    const QString folder = readXtbFolder(request.settingsFile);
    // An empty folder must stay an empty program, which xtbProblem() reports as a missing setting;
    // joined, it would look like a path.
    const QString program =
        folder.isEmpty() ? QString() : paths::join(folder, QStringLiteral("xtb"));
    if (auto problem = xtbProblem(request.settingsFile, program))
        return *problem;
    const QString geometry = QFileInfo(request.geometryFile).fileName();
    // Only a bare file name passes: for "sub/a.xyz" fileName() gives "a.xyz", which differs.
    // "hessian" is refused because both copies would then have the same name in the run's folder.
    if (geometry.isEmpty() || geometry != request.geometryFile ||
        geometry == QLatin1String("hessian"))
        return QStringLiteral("The job's geometry is not known, so the Hessian cannot be "
                              "read with it");

    QTemporaryDir runFolder(QDir::tempPath() + QStringLiteral("/tovalin-thermo-XXXXXX"));
    if (!runFolder.isValid())
        return QStringLiteral("Could not make a temporary folder: ") + runFolder.errorString();
    // A Hessian has (3N)² entries for N atoms, 9 million for 1000 atoms, so its copy has no size
    // limit, unlike the geometry's.
    if (auto error = copyJobFile(request.jobFolder, QStringLiteral("hessian"), runFolder.path(),
                                 std::numeric_limits<qint64>::max(), stop))
        return QStringLiteral("No Hessian to compute from: ") + *error;
    if (auto error =
            copyJobFile(request.jobFolder, geometry, runFolder.path(), largestGeometry, stop))
        return QStringLiteral("No geometry for the Hessian: ") + *error;
    if (stop.isStopped())
        return stoppedLine;

    const QString outputPath = runFolder.filePath(QStringLiteral("thermo.out"));
    const QString errorPath = runFolder.filePath(QStringLiteral("thermo.err"));
    // Files take the output instead of pipes, because this thread does not read while it waits and
    // xtb would block on a full pipe.
    Result<Descriptor> output = outputFile(outputPath);
    Result<Descriptor> errors = outputFile(errorPath);
    for (const Result<Descriptor> *file : {&output, &errors})
        if (const QString *error = errorOf(*file))
            return *error;
    // The first entry is argv[0], the name the program sees as its own.
    QList<QByteArray> arguments{"xtb"};
    for (const QString &argument : thermoArguments(request.settings, geometry))
        arguments << QFile::encodeName(argument);
    SpawnSettings settings;
    settings.workingDirectory = runFolder.path();
    // A read from standard input meets its end at once and cannot hold up the run.
    settings.standardInputFile = "/dev/null";
    settings.standardOutput = std::get<Descriptor>(output).fd;
    settings.standardError = std::get<Descriptor>(errors).fd;
    const Result<ProcessHandle> started =
        spawnProcess(QFile::encodeName(program), arguments, settings);
    if (const QString *error = errorOf(started))
        return QStringLiteral("xtb could not be started: ") + *error;
    const ProcessHandle &process = std::get<ProcessHandle>(started);
    const bool held = stop.hold(process);
    // When hold() reports an earlier stop the wait is skipped, and `ended` is false as it is after
    // a timeout. Both cases are killed below and then reaped like a normal end, so no zombie stays
    // behind.
    const bool ended = held && waitUntilEnded({&process}, limit);
    if (!ended)
        process.sendSignal(SIGKILL);
    const int status = process.reap();
    // The order of these tests matters. A stop and a timeout both kill with SIGKILL, so if the
    // signal were looked at first, either would be reported as "ended by signal 9".
    if (stop.isStopped())
        return stoppedLine;
    if (!ended)
        return QStringLiteral("xtb thermo gave no answer within %1 s and was stopped")
            .arg(std::chrono::duration<double>(limit).count());
    // An exit status has a meaning only for a process that exited by itself, so a death by signal
    // must be dealt with before WEXITSTATUS is used.
    if (WIFSIGNALED(status))
        return QStringLiteral("xtb thermo was ended by signal %1").arg(WTERMSIG(status));

    const Result<QByteArray> printed = readRegularFile(outputPath, largestOutput);
    if (const QString *error = errorOf(printed))
        return QStringLiteral("What xtb thermo printed cannot be read: ") + *error;
    // The output is read before the exit status is judged, because an error found in it may be the
    // better message. A table from a run with a non-zero status is not returned; the status and
    // the last line of the error file are given instead.
    Result<ThermoOutput> read = readThermoOutput(std::get<QByteArray>(printed));
    const QString *readError = errorOf(read);
    // xtb's own error says more than its exit status.
    if (WEXITSTATUS(status) != 0 &&
        !(readError && readError->startsWith(QLatin1String("xtb error: "))))
        return QStringLiteral("xtb thermo ended with exit status %1: %2")
            .arg(WEXITSTATUS(status))
            .arg(lastLine(valueOr(readRegularFile(errorPath, largestOutput), QByteArray())));
    // Two rows for three temperatures is an error, not a shorter table, so a caller that gets a
    // table has as many rows as it asked for.
    if (const ThermoOutput *table = std::get_if<ThermoOutput>(&read);
        table && table->rows.size() != request.settings.temperatures.size())
        return QStringLiteral("xtb thermo gave %1 rows for %2 temperatures")
            .arg(table->rows.size())
            .arg(request.settings.temperatures.size());
    return read;
}
