/*
 * Words two things about a job: how far a running one has come, and why its report gives nothing
 * to show. progressLine() describes one stage of the run, the first that has values in the order
 * dynamics, scan, optimization. reportProblem() tests from the folder inwards to the report's
 * contents and gives the first failure.
 */
#include "progress_texts.h"

#include "common/paths.h"

namespace {

QString decimals(double value, int count)
{
    return QString::number(value, 'f', count);
}

} // namespace

QString progressLine(JobState state, const ReportValues &values)
{
    QString line = jobStateName(state);
    if (state != JobState::Running)
        return line;
    // Dynamics goes first because the cycles of an optimization before it stay in the values and
    // would otherwise be shown.
    if (!values.mdSteps.isEmpty()) {
        const MdStep &step = values.mdSteps.last();
        line += QStringLiteral(", ") + decimals(step.time, 2) + QStringLiteral(" ps");
        if (values.md.time)
            line += QStringLiteral(" of ") + decimals(*values.md.time, 1) + QStringLiteral(" ps");
        line += QStringLiteral(", T = ") + decimals(step.temperature, 0) + QStringLiteral(" K");
    } else if (values.scanStep) {
        // The steps of a relaxed scan print no cycles: the last cycle is the optimization's
        // before the scan.
        line += QStringLiteral(", scan step %1").arg(*values.scanStep);
    } else if (!values.cycles.isEmpty()) {
        const OptimizationCycle &cycle = values.cycles.last();
        line += QStringLiteral(", cycle %1, E = ").arg(cycle.cycle) + decimals(cycle.energy, 6) +
                QStringLiteral(" Eh");
    }
    return line;
}

QString reportProblem(const QString &folder, const QString &jobName, bool folderExists,
                      const JobFolderResults &read)
{
    const QString reportName = jobName + QStringLiteral(".out");
    const QString report = paths::join(folder, reportName);
    if (!folderExists)
        return QStringLiteral("The job folder %1 is not there (moved or deleted).").arg(folder);
    if (!read.reportFound) {
        // Problems start with the file's name; it is cut off, as the message already gives the
        // full path.
        const QString prefix = reportName + QStringLiteral(": ");
        for (const QString &problem : read.problems)
            if (problem.startsWith(prefix))
                return QStringLiteral("The report %1 cannot be read: %2")
                    .arg(report, problem.mid(prefix.size()));
        return QStringLiteral("No report: %1 is not there.").arg(report);
    }
    const ReportValues &values = read.report;
    if (values.lines == 0)
        return QStringLiteral("The report %1 is empty (not one complete line).").arg(report);
    // Either one is enough: a report with a message but no version still passes.
    if (values.version.isEmpty() && values.messages.isEmpty())
        return QStringLiteral("%1 does not read as an xtb report.").arg(report);
    // An empty string tells the caller that there is no problem.
    return QString();
}
