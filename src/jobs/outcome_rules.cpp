/*
 * Settles how a job ended from its process and its parsed report, and words the result as one
 * line. refineOutcome() comes first; withConstraintCheck() acts only on a Completed outcome, which
 * the refinement may just have set or taken away, so it has to follow. jobEndSummary() then joins
 * the final outcome with figures from the same report. Nothing is stored between calls.
 */
#include "outcome_rules.h"

#include <QStringList>

namespace {

// QChar counts letters and digits of any script, not just ASCII.
bool isRoutineCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString energy(const char *name, double value)
{
    // Fixed notation with six decimals: -5.0705437 becomes "-5.070544".
    return QStringLiteral("%1 = %2 Eh").arg(QLatin1String(name)).arg(value, 0, 'f', 6);
}

QString cycles(int count)
{
    return count == 1 ? QStringLiteral("1 cycle") : QStringLiteral("%1 cycles").arg(count);
}

// "5.0", "0.25": at least one decimal, no trailing zeros past it.
QString picoseconds(double time)
{
    QString text = QString::number(time, 'f', 3);
    // 5 is written as "5.000" and cut to "5.00", then "5.0", where the point before the last zero
    // ends the loop. A time under half a femtosecond comes out as "0.0".
    while (text.endsWith(QLatin1Char('0')) && text[text.size() - 2] != QLatin1Char('.'))
        text.chop(1);
    return text;
}

QString notConvergedDetail(int cycleCount)
{
    return QStringLiteral("optimization did not converge in ") + cycles(cycleCount);
}

QString mdUnstableDetail(const ReportValues &report)
{
    // Without a progress line the time reached counts as 0; the "of" part is left out when the
    // run's length is not known.
    const double reached = report.mdSteps.isEmpty() ? 0 : report.mdSteps.last().time;
    QString detail = QStringLiteral("MD unstable: ended at ") + picoseconds(reached);
    if (report.md.time)
        detail += QStringLiteral(" of ") + picoseconds(*report.md.time);
    return detail + QStringLiteral(" ps");
}

// What a completed run gives: its task and the figures that matter for it.
QString completedSummary(const ReportValues &report)
{
    // A process can complete without a readable report, and refineOutcome() lets that stand; there
    // are then no figures to give.
    if (report.lines == 0)
        return QStringLiteral("completed");
    QStringList parts;
    // Dynamics returns early, so no single energy or frequency follows its averages.
    if (report.hasDynamics()) {
        parts << QStringLiteral("MD finished");
        if (report.md.time)
            parts << picoseconds(*report.md.time) + QStringLiteral(" ps");
        if (report.mdAverages.etot)
            parts << QStringLiteral("average ") + energy("Etot", *report.mdAverages.etot);
        return parts.join(QStringLiteral(", "));
    }
    if (report.scanStep) {
        // The optimization before the scan, and the summary's energy of its last step,
        // say nothing of the scan's profile.
        parts << QStringLiteral("relaxed scan of %1 steps").arg(*report.scanStep);
    } else if (report.hasOptimization()) {
        // The cycle count is given only if the report states convergence; otherwise the task is
        // named alone.
        parts << (report.convergedAfter ? QStringLiteral("optimization converged in ") +
                                              cycles(*report.convergedAfter)
                                        : QStringLiteral("optimization"));
    } else {
        parts << (report.hasFrequencies() ? QStringLiteral("frequencies")
                                          : QStringLiteral("single point"));
    }
    if (report.totalEnergy && !report.scanStep)
        parts << energy("E", *report.totalEnergy);
    // Tested apart from the task above, so an optimization followed by frequencies lists both: its
    // cycles and E, then G and the count of imaginary frequencies.
    if (report.hasFrequencies()) {
        if (report.totalFreeEnergy)
            parts << energy("G", *report.totalFreeEnergy);
        const int imaginary = report.imaginaryFrequencies;
        parts << (imaginary == 0   ? QStringLiteral("no imaginary frequency")
                  : imaginary == 1 ? QStringLiteral("1 imaginary frequency")
                                   : QStringLiteral("%1 imaginary frequencies").arg(imaginary));
        if (report.hessianAtNonStationaryGeometry)
            parts << QStringLiteral("Hessian at a geometry that is not fully optimized");
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString xtbErrorCause(const ReportMessage &error)
{
    const QString &cause = error.rootCause.isEmpty() ? error.headline : error.rootCause;
    int at = 0;
    while (at < cause.size() && isRoutineCharacter(cause[at]))
        ++at;
    // In "solv_model_loadInternalParam: solvent: 'x' is not parametrized" the scan stops at 28,
    // and the text from 30 on is returned. "could not read" stops at a space and stays whole, as
    // does a name with nothing after its ": ", so the cause is not cut down to an empty text.
    if (at > 0 && cause.midRef(at, 2) == QLatin1String(": ") && at + 2 < cause.size())
        return cause.mid(at + 2);
    return cause;
}

JobOutcome refineOutcome(const JobOutcome &process, const ReportValues &report)
{
    // Only these three endings leave room for the report to say more; every other kind is returned
    // untouched.
    switch (process.kind) {
    case JobOutcome::Completed:
    case JobOutcome::Failed:
    case JobOutcome::Unknown:
        break;
    default:
        return process;
    }
    JobOutcome outcome = process;
    // Looked at before the report's end, so an error block wins even in a report that finished.
    if (const ReportMessage *error = report.error()) {
        outcome.kind = JobOutcome::XtbError;
        outcome.detail = xtbErrorCause(*error);
        return outcome;
    }
    if (report.finished) {
        // A complete report does not cancel a non-zero exit status.
        if (process.kind == JobOutcome::Failed)
            return process;
        // Instability is tested first, so it is the one reported if the same run also had an
        // optimization that failed to converge.
        if (report.mdUnstable) {
            outcome.kind = JobOutcome::MdUnstable;
            outcome.detail = mdUnstableDetail(report);
        } else if (report.failedToConvergeIn) {
            outcome.kind = JobOutcome::NotConverged;
            outcome.detail = notConvergedDetail(*report.failedToConvergeIn);
        } else {
            outcome.kind = JobOutcome::Completed;
            // An Unknown ending may bring a detail of its own. Left in place, jobEndSummary()
            // would append it to the figures of a job that now counts as completed.
            outcome.detail.clear();
        }
        return outcome;
    }
    // Without a single report line nothing contradicts the process: a command that
    // was not found, or a final command edited to write its report elsewhere. A report
    // that stops where a known cause stopped it (the computer restarted) is no crash.
    if (report.lines == 0 || (process.kind == JobOutcome::Unknown && !process.detail.isEmpty()))
        return process;
    // Reached even with exit status 0, if the report has lines but not its end. The copy keeps the
    // other fields of the process's ending.
    outcome.kind = JobOutcome::Crashed;
    return outcome;
}

JobOutcome withConstraintCheck(const JobOutcome &outcome, const ConstraintCheck &check)
{
    if (outcome.kind != JobOutcome::Completed)
        return outcome;
    JobOutcome checked = outcome;
    if (check.kind == ConstraintCheck::NotKept)
        checked.kind = JobOutcome::ConstraintsNotKept;
    // For NotChecked the kind stays Completed, and jobEndSummary() puts this line after the
    // figures.
    if (check.kind == ConstraintCheck::NotKept || check.kind == ConstraintCheck::NotChecked)
        checked.detail = check.line;
    return checked;
}

QString jobEndSummary(const QString &jobName, const JobOutcome &outcome, const ReportValues &report)
{
    QString text;
    switch (outcome.kind) {
    case JobOutcome::Completed:
        text = completedSummary(report);
        // After refinement, a detail on a completed job comes from the constraint check.
        if (!outcome.detail.isEmpty())
            text += QStringLiteral("; ") + outcome.detail;
        break;
    case JobOutcome::ConstraintsNotKept:
        // What was missed first: the figures are of a geometry that is not the one asked.
        text = describeOutcome(outcome) + QStringLiteral("; ") + completedSummary(report);
        break;
    case JobOutcome::NotConverged:
        text = describeOutcome(outcome);
        if (report.totalEnergy)
            text += QStringLiteral(", ") + energy("E", *report.totalEnergy);
        break;
    // The remaining endings get no figures, even if the report holds some.
    default:
        text = describeOutcome(outcome);
        break;
    }
    return jobName + QStringLiteral(": ") + text;
}
