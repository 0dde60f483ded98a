// Jobs of the real xtb (/usr/bin/xtb) with constraints set up as the window sets them up:
// the "Input file" text the settings compose with the panel's blocks written in, saved
// unchanged as input.inp beside a copy of the structure, and the final command the
// builder makes, given the input flag; run through the shell in the folder, with the
// environment every job gets.
#pragma once

#include "command/control_input.h"
#include "command/final_command.h"
#include "constraints/control_input_merge.h"
#include "jobs/job_request.h"
#include "support/setting_keys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <memory>

namespace constraintjobs {

const QString reportName = QStringLiteral("job_1.out");

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folder made ready; the command line to run there, empty when it could not be.
inline QString prepare(const QString &folder, const QByteArray &structure,
                       const QString &structureName, const QStringList &settings,
                       const QString &blocks)
{
    const SettingsSnapshot snapshot =
        snapshotWith(QStringList{QStringLiteral("structure=") + structureName} + settings);
    const QString input = writePanelBlocks(composeControlInput(snapshot), blocks);
    if (!writeFile(QDir(folder).filePath(structureName), structure) ||
        !writeFile(QDir(folder).filePath(QStringLiteral("input.inp")), input.toLocal8Bit()))
        return {};
    const Result<CommandWithInput> command = withControlInput(buildFinalCommand(snapshot, false));
    if (errorOf(command))
        return {};
    return QStringLiteral("/usr/bin/xtb ") + std::get<CommandWithInput>(command).text.trimmed();
}

// Started in the folder through /bin/sh, with the given OpenMP threads. The shell
// execs xtb, so the process is xtb's own: a signal sent to it reaches xtb.
inline std::unique_ptr<QProcess> start(const QString &folder, const QString &commandLine,
                                       int threads = 1)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_NUM_THREADS"), QString::number(threads));
    const QString unbuffered = QLatin1String(unbufferedReportSetting);
    environment.insert(unbuffered.section(QLatin1Char('='), 0, 0),
                       unbuffered.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec ") + commandLine});
    return process;
}

inline QString report(const QString &folder)
{
    QFile file(QDir(folder).filePath(reportName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The lines of the report that show xtb did not take the input as given.
inline QStringList troubleIn(const QString &report)
{
    static const QRegularExpression trouble(
        QStringLiteral("^(?:.*\\[ERROR\\]|.*\\[WARNING\\]|-\\d+- |.*abnormal termination).*$"),
        QRegularExpression::MultilineOption);
    QStringList lines;
    for (auto it = trouble.globalMatch(report); it.hasNext();)
        lines << it.next().captured(0).trimmed();
    return lines;
}

} // namespace constraintjobs
