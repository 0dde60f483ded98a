// How jobs ended, from the exit status of real xtb runs (rc.txt) and their reports:
// the refined outcome and the one line said when a job ends; and a job folder read
// after the fact.

#include "jobs/folder_outcome.h"
#include "jobs/outcome_rules.h"
#include "results/report_reader.h"
#include "support/folder_reads.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Feeds the run's whole report to the reader in one call and returns the values gathered. An empty
// run name feeds nothing, so the caller gets the values of a reader that has seen no text; the
// rows use that for a job without a report.
ReportValues readReport(const QString &run)
{
    ReportReader reader;
    if (!run.isEmpty())
        reader.feed(xtbruns::report(run));
    return reader.values();
}

// "rc" is the run's own exit status; "exit n" another one; "stopped", "could not
// start" and "unknown" the endings that are not exit statuses.
JobOutcome processOutcome(const QString &process, const QString &run)
{
    // A POSIX wait status carries the exit status in its second byte, and a zero low byte means a
    // normal exit. So a status of 134 goes in as 134 << 8 = 34304, an exit and not a death by
    // signal; the signal has to be worked out from the 134 itself.
    if (process == QLatin1String("rc"))
        return JobOutcome::fromWaitStatus(xtbruns::exitStatus(run) << 8);
    // Five characters are skipped, the word and its space: "exit 127" gives 127, packed as 127 <<
    // 8 = 32512.
    if (process.startsWith(QLatin1String("exit ")))
        return JobOutcome::fromWaitStatus(process.mid(5).toInt() << 8);
    if (process == QLatin1String("stopped"))
        return JobOutcome::stoppedByUser();
    // The rows that use this ending repeat the text in their detail and summary columns, so it has
    // to change in both places.
    if (process == QLatin1String("could not start"))
        return JobOutcome::couldNotStart(QStringLiteral("No such file or directory"));
    // The prefix includes the colon and the space, nine characters, so "unknown: the computer
    // restarted" keeps "the computer restarted" as its detail. The -1 is the value the rows expect
    // where no exit status is known.
    if (process.startsWith(QLatin1String("unknown: ")))
        return JobOutcome{JobOutcome::Unknown, -1, 0, process.mid(9)};
    // A bare "unknown" ends here, as does any other word not matched above. A new kind of ending
    // therefore needs its own branch, or its rows are tested as endings without an exit status.
    return JobOutcome();
}

} // namespace

// Checks the outcome rules mostly by tables: Qt Test runs each slot once per row of the slot that
// has the same name plus "_data". The cases build on each other, from a process ending refined by
// a report, through the wording of an error and the results read from a job folder, to the check
// of constraints on top of the refined outcome. Slots must stay private slots with matching names,
// since Qt Test finds them through the meta-object.
class TestOutcomeRules : public QObject
{
    Q_OBJECT
  private slots:
    void outcomes_data();
    void outcomes();
    void routinePrefix_data();
    void routinePrefix();
    void jobFolders_data();
    void jobFolders();
    void jobFolderWithACutTrajectoryKeepsItsFrames();
    void constraintChecks_data();
    void constraintChecks();
    void foldersOfConstrainedJobs_data();
    void foldersOfConstrainedJobs();
};

// Each row pairs a report with a process ending, and the two are chosen independently. Several
// rows keep the report and change only the ending, which shows which of the two wins. Values must
// be streamed in the order of the columns, and a plain string literal is stored as a QString, so
// the text columns have to be of that type.
void TestOutcomeRules::outcomes_data()
{
    QTest::addColumn<QString>("run"); // empty: no report at all
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("outcome"); // outcomeName()
    // -1 stands for no exit status: a stopped job, one that did not start, or an ending known from
    // the report alone.
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("summary");

    QTest::newRow("optimization") << "opt_normal"
                                  << "rc"
                                  << "completed" << 0 << ""
                                  << "job_1: optimization converged in 4 cycles, E = -11.391867 Eh";
    // The exit status says success, so only the report can turn this into a failure. The detail
    // repeats the finding without the energy, which the summary adds.
    QTest::newRow("optimization that did not converge, exit 0")
        << "opt_not_converged"
        << "rc"
        << "not-converged" << 0 << "optimization did not converge in 3 cycles"
        << "job_1: optimization did not converge in 3 cycles, E = -11.388123 Eh";
    QTest::newRow("bad solvent") << "err_bad_solvent"
                                 << "rc"
                                 << "xtb-error" << 1 << "solvent: 'notasolvent' is not parametrized"
                                 << "job_1: xtb error: solvent: 'notasolvent' is not parametrized";
    QTest::newRow("broken XYZ") << "err_broken_xyz"
                                << "rc"
                                << "xtb-error" << 1 << "Atom number missmatch in xyz file"
                                << "job_1: xtb error: Atom number missmatch in xyz file";
    QTest::newRow("GFN0 parameters not found")
        << "err_gfn0_param_not_found"
        << "rc"
        << "xtb-error" << 1 << "Parameter file param_gfn0-xtb.txt not found!"
        << "job_1: xtb error: Parameter file param_gfn0-xtb.txt not found!";
    QTest::newRow("no input file")
        << "err_missing_file"
        << "rc"
        << "xtb-error" << 1 << "No input file given, so there is nothing to do"
        << "job_1: xtb error: No input file given, so there is nothing "
           "to do";
    QTest::newRow("SCC not converged")
        << "err_scc_not_converged"
        << "rc"
        << "xtb-error" << 1 << "Self consistent charge iterator did not converge"
        << "job_1: xtb error: Self consistent charge iterator did "
           "not converge";
    // 134 is 128 + 6, the shell's way of reporting death by signal 6. The outcome becomes "killed"
    // while exitStatus stays 134, and the signal's name appears in the summary only, not in the
    // detail.
    QTest::newRow("crash: stack smashing, SIGABRT")
        << "crash_hess_linear_water"
        << "rc"
        << "killed" << 134 << ""
        << "job_1: crashed: killed by signal 6 (Aborted)";
    QTest::newRow("crash: invalid pointer, SIGABRT")
        << "crash_uhf10_water"
        << "rc"
        << "killed" << 134 << ""
        << "job_1: crashed: killed by signal 6 (Aborted)";
    // The xtb errors above also exit with 1. What sets this row apart is the report, which has
    // neither an error to quote nor an ending, so the outcome is "crashed" instead of "xtb-error".
    QTest::newRow("MD ended from outside by SIGTERM: exit 1, no ending")
        << "cancel_md_sigterm"
        << "rc"
        << "crashed" << 1 << ""
        << "job_1: crashed: the report stops without its ending (exit status 1)";
    // The report is cut short exactly as in the row before, but a stop by the user is not refined
    // into a crash, and the exit status stays unknown.
    QTest::newRow("the same MD stopped by the user") << "cancel_md_sigterm"
                                                     << "stopped"
                                                     << "stopped" << -1 << ""
                                                     << "job_1: stopped by the user";
    QTest::newRow("MD") << "md_ethanol"
                        << "rc"
                        << "completed" << 0 << ""
                        << "job_1: MD finished, 2.0 ps, average Etot = -11.363762 Eh";
    QTest::newRow("5 ps MD") << "md_ethanol_5ps_growth"
                             << "rc"
                             << "completed" << 0 << ""
                             << "job_1: MD finished, 5.0 ps, average Etot = -11.372996 Eh";
    // xtb finds the dynamics unstable at its first steps, breaks it off, and still ends
    // the run as finished, with exit status 0.
    QTest::newRow("MD broken off as unstable, exit 0")
        << "md_unstable_water"
        << "rc"
        << "md-unstable" << 0 << "MD unstable: ended at 0.0 of 1.0 ps"
        << "job_1: MD unstable: ended at 0.0 of 1.0 ps";
    // A failing exit status outranks the instability found in the report, and the detail stays
    // empty. This differs from a report with an xtb error, which still supplies the outcome when
    // the exit status is 1.
    QTest::newRow("MD broken off as unstable, with a failing exit status")
        << "md_unstable_water"
        << "exit 2"
        << "failed" << 2 << ""
        << "job_1: failed with exit status 2";
    QTest::newRow("optimization, then MD") << "omd_ethanol"
                                           << "rc"
                                           << "completed" << 0 << ""
                                           << "job_1: MD finished, 2.0 ps, average Etot = "
                                              "-11.363496 Eh";
    QTest::newRow("frequencies with an imaginary mode")
        << "hess_imaginary_ethanol_eclipsed"
        << "rc"
        << "completed" << 0 << ""
        << "job_1: frequencies, E = -11.388269 Eh, G = -11.335478 Eh, 1 imaginary frequency, "
           "Hessian at a geometry that is not fully optimized";
    QTest::newRow("optimization and frequencies")
        << "ohess_water"
        << "rc"
        << "completed" << 0 << ""
        << "job_1: optimization converged in 4 cycles, E = -5.070544 Eh, G = -5.068037 Eh, "
           "no imaginary frequency";
    QTest::newRow("relaxed scan: its steps, not the optimization before it")
        << "scan_butane_dihedral"
        << "rc"
        << "completed" << 0 << ""
        << "job_1: relaxed scan of 13 steps";
    QTest::newRow("single point") << "sp_gfn2"
                                  << "rc"
                                  << "completed" << 0 << ""
                                  << "job_1: single point, E = -5.070371 Eh";
    QTest::newRow("a warning is no failure") << "warn_unknown_flag"
                                             << "rc"
                                             << "completed" << 0 << ""
                                             << "job_1: single point, E = -5.070371 Eh";
    // With its own exit status this same report gives "completed", so the row shows that a
    // finished report cannot hide a failing status.
    QTest::newRow("a finished report with a failing exit status stays failed")
        << "sp_gfn2"
        << "exit 2"
        << "failed" << 2 << ""
        << "job_1: failed with exit status 2";
    // This run really ended with 134. Putting 0 in its place shows that a missing ending outweighs
    // a successful exit status, which the summary then quotes in brackets.
    QTest::newRow("exit 0 without the report's ending")
        << "crash_uhf10_water"
        << "exit 0"
        << "crashed" << 0 << ""
        << "job_1: crashed: the report stops without its ending (exit status 0)";
    QTest::newRow("could not start") << ""
                                     << "could not start"
                                     << "could-not-start" << -1 << "No such file or directory"
                                     << "job_1: could not start: No such file or directory";
    // With the report alone this run is an "xtb-error". A process that did not start cannot have
    // written a report, so the report's error must not replace the reason for the failed start.
    QTest::newRow("could not start beats the report")
        << "err_bad_solvent"
        << "could not start"
        << "could-not-start" << -1 << "No such file or directory"
        << "job_1: could not start: No such file or directory";

    // No exit status: the report alone.
    QTest::newRow("report alone: completed") << "opt_normal"
                                             << "unknown"
                                             << "completed" << -1 << ""
                                             << "job_1: optimization converged in 4 cycles, E = "
                                                "-11.391867 Eh";
    QTest::newRow("report alone: not converged")
        << "opt_not_converged"
        << "unknown"
        << "not-converged" << -1 << "optimization did not converge in 3 cycles"
        << "job_1: optimization did not converge in 3 cycles, E = -11.388123 Eh";
    QTest::newRow("report alone: MD broken off as unstable")
        << "md_unstable_water"
        << "unknown"
        << "md-unstable" << -1 << "MD unstable: ended at 0.0 of 1.0 ps"
        << "job_1: MD unstable: ended at 0.0 of 1.0 ps";
    QTest::newRow("report alone: xtb error")
        << "err_bad_solvent"
        << "unknown"
        << "xtb-error" << -1 << "solvent: 'notasolvent' is not parametrized"
        << "job_1: xtb error: solvent: 'notasolvent' is not parametrized";
    // The same run with its exit status of 134 is "killed". Without the status the signal is
    // unknown, so the outcome falls back to "crashed" and the summary has no status in brackets.
    QTest::newRow("report alone: stops without its ending")
        << "crash_hess_linear_water"
        << "unknown"
        << "crashed" << -1 << ""
        << "job_1: crashed: the report stops without its ending";
    QTest::newRow("no report: the shell's exit status stands (xtb not found)")
        << ""
        << "exit 127"
        << "failed" << 127 << ""
        << "job_1: failed with exit status 127";
    // No report is not the same as a report without its ending: exit 0 gives "completed" here but
    // "crashed" for the cut report above. The summary has no figures to add.
    QTest::newRow("no report: exit 0 stands") << ""
                                              << "exit 0"
                                              << "completed" << 0 << ""
                                              << "job_1: completed";
    // With a bare "unknown" this report counts as crashed. A given cause already explains why it
    // stops, so the outcome stays unknown and the cause is kept as the detail.
    QTest::newRow("a known cause: the report stops where it stopped it")
        << "crash_hess_linear_water"
        << "unknown: the computer restarted"
        << "unknown" << -1 << "the computer restarted"
        << "job_1: unknown (the computer restarted)";
    // Here the finished report wins over the given cause, and the cause is dropped from the detail
    // as well.
    QTest::newRow("a known cause, and the report reached its end first")
        << "opt_normal"
        << "unknown: the computer restarted"
        << "completed" << -1 << ""
        << "job_1: optimization converged in 4 cycles, E = -11.391867 Eh";
    QTest::newRow("no report, no exit status") << ""
                                               << "unknown"
                                               << "unknown" << -1 << ""
                                               << "job_1: ended, outcome unknown";
}

// Follows the path of a job's end: the process ending is made first, the report then refines it,
// and the summary is written from both. The report is needed again for the summary because the
// figures, such as energies and cycles, are not in the detail of a completed job.
void TestOutcomeRules::outcomes()
{
    QFETCH(QString, run);
    QFETCH(QString, process);
    QFETCH(QString, outcome);
    QFETCH(int, exitStatus);
    QFETCH(QString, detail);
    QFETCH(QString, summary);
    const ReportValues report = readReport(run);
    const JobOutcome refined = refineOutcome(processOutcome(process, run), report);
    // Comparing names instead of enum values also pins the strings that outcomeName() gives.
    QCOMPARE(outcomeName(refined.kind), outcome);
    QCOMPARE(refined.exitStatus, exitStatus);
    QCOMPARE(refined.detail, detail);
    QCOMPARE(jobEndSummary(QStringLiteral("job_1"), refined, report), summary);
}

// The rule tested is that one leading routine name goes, and only one:
// "solv_model_loadInternalParam: solvent: 'x' ..." loses its first part but keeps "solvent:",
// which belongs to the message.
void TestOutcomeRules::routinePrefix_data()
{
    QTest::addColumn<QString>("rootCause");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("cause");
    const QString fatal = QStringLiteral("Program stopped due to fatal error");
    QTest::newRow("routine, then a text with a colon of its own")
        << "solv_model_loadInternalParam: solvent: 'x' is not parametrized" << fatal
        << "solvent: 'x' is not parametrized";
    QTest::newRow("a word before the colon counts as the routine")
        << "Error: Atom number missmatch in xyz file" << fatal
        << "Atom number missmatch in xyz file";
    QTest::newRow("no routine") << "Could not setup defaults" << fatal
                                << "Could not setup defaults";
    // Removing the routine would leave an empty cause, so the text stays whole, its trailing space
    // included.
    QTest::newRow("nothing after the routine") << "scf: " << fatal << "scf: ";
    // An empty root cause is the one case here in which the headline is used; in the other rows it
    // is set but must not show up.
    QTest::newRow("no -1- line yet: the headline") << "" << fatal << fatal;
}

// Fills in just the two texts xtbErrorCause() is tested on, so no report has to contain these
// wordings.
void TestOutcomeRules::routinePrefix()
{
    QFETCH(QString, rootCause);
    QFETCH(QString, headline);
    QFETCH(QString, cause);
    ReportMessage error;
    error.headline = headline;
    error.rootCause = rootCause;
    QCOMPARE(xtbErrorCause(error), cause);
}

void TestOutcomeRules::jobFolders_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("outcome");
    // jobFolders() builds this text in a fixed order: path, structure, dynamics, spectrum, modes.
    // A row must keep that order and the plain wording, even "1 frames". An empty text means that
    // none of the five was read.
    QTest::addColumn<QString>("files"); // side files read, with their sizes
    QTest::newRow("optimization") << "opt_normal"
                                  << "completed"
                                  << "path 4 frames, structure 9 atoms";
    QTest::newRow("optimization and frequencies") << "ohess_water"
                                                  << "completed"
                                                  << "path 4 frames, structure 3 atoms";
    // Ethanol has 9 atoms, so there are 3 x 9 = 27 lines in the spectrum; without the 6
    // translations and rotations, 27 - 6 = 21 modes remain.
    QTest::newRow("frequencies") << "hess_imaginary_ethanol_eclipsed"
                                 << "completed"
                                 << "spectrum 27 lines, modes 21";
    QTest::newRow("MD") << "md_methane"
                        << "completed"
                        << "dynamics 40 frames";
    QTest::newRow("MD broken off as unstable") << "md_unstable_water"
                                               << "md-unstable"
                                               << "dynamics 1 frames";
    QTest::newRow("MD stopped from outside") << "cancel_md_sigterm"
                                             << "crashed"
                                             << "dynamics 34 frames";
    QTest::newRow("xtb error") << "err_bad_solvent"
                               << "xtb-error"
                               << "";
}

// The runs' folders as job folders of a job named "job" (their reports are job.out).
void TestOutcomeRules::jobFolders()
{
    QFETCH(QString, run);
    QFETCH(QString, outcome);
    QFETCH(QString, files);
    const JobFolderResults results = readWholeFolder(xtbruns::folder(run), QStringLiteral("job"));
    QVERIFY(results.reportFound);
    // An empty list is required even for the crashed and failed runs: a job that ended badly is
    // not by itself a problem in reading its folder.
    QCOMPARE(results.problems, QStringList());
    // The folder's report must give the same values as the report fed directly, so what outcomes()
    // proves about a report also holds for one read from a folder.
    QVERIFY(results.report == readReport(run));
    // A default outcome has no exit status, so the kind comes from the report alone and exitStatus
    // has to stay -1.
    const JobOutcome fromFiles = refineOutcome(JobOutcome(), results.report);
    QCOMPARE(outcomeName(fromFiles.kind), outcome);
    QCOMPARE(fromFiles.exitStatus, -1);
    QStringList read;
    // Results that are not there add nothing to the list, so the comparison below fails both for a
    // result that is missing and for one that should not have been read.
    if (results.optimizationPath)
        read << QStringLiteral("path %1 frames").arg(results.optimizationPath->frameCount());
    if (results.optimizedStructure)
        read << QStringLiteral("structure %1 atoms")
                    .arg(results.optimizedStructure->atomicNumbers.size());
    if (results.dynamics)
        read << QStringLiteral("dynamics %1 frames").arg(results.dynamics->frameCount());
    if (results.spectrum)
        read << QStringLiteral("spectrum %1 lines").arg(results.spectrum->size());
    if (results.normalModes)
        read << QStringLiteral("modes %1").arg(results.normalModes->modes.size());
    QCOMPARE(read.join(QStringLiteral(", ")), files);

    // With the exit status the job's process gave.
    const JobOutcome withExit =
        refineOutcome(JobOutcome::fromWaitStatus(xtbruns::exitStatus(run) << 8), results.report);
    // Refining must pass the exit status through unchanged, such as 1 for cancel_md_sigterm, where
    // the files alone gave -1. The kind is left out because a status can change it, as the rows of
    // outcomes() show.
    QCOMPARE(withExit.exitStatus, xtbruns::exitStatus(run));
}

// Builds a folder by hand with a shortened trajectory and an unreadable g98.out, to show that a
// damaged file costs only its own damaged part: the whole frames, the report and its outcome must
// survive, with one problem noted for each file.
void TestOutcomeRules::jobFolderWithACutTrajectoryKeepsItsFrames()
{
    // The folder and its files are removed when this object goes out of scope, also when a failed
    // check returns early.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray trajectory =
        xtbruns::file(QStringLiteral("cancel_md_sigterm"), QStringLiteral("xtb.trj"));
    // Returns a bool and leaves the QVERIFY to the caller, since that macro returns from the
    // function it stands in. The QFile closes and flushes on leaving the lambda, so the bytes are
    // on disk before the folder is read.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The report is found by the job's name plus ".out"; the space in the name is part of the
    // test.
    QVERIFY(
        write(QStringLiteral("my job.out"), xtbruns::report(QStringLiteral("cancel_md_sigterm"))));
    // Cutting 200 bytes off the end breaks the last of the 34 frames that jobFolders() finds in
    // this run, so 33 whole ones remain.
    QVERIFY(write(QStringLiteral("xtb.trj"), trajectory.left(trajectory.size() - 200)));
    QVERIFY(write(QStringLiteral("g98.out"), "garbage\n"));

    const JobFolderResults results = readWholeFolder(folder.path(), QStringLiteral("my job"));
    QVERIFY(results.reportFound);
    QCOMPARE(outcomeName(refineOutcome(JobOutcome(), results.report).kind),
             QStringLiteral("crashed"));
    QVERIFY(results.dynamics);
    QCOMPARE(results.dynamics->frameCount(), 33);
    QCOMPARE(results.problems,
             (QStringList{"xtb.trj: line 372: expected an atom (element x y z), found "
                          "'H           -1.13147060819263     '",
                          "g98.out: no standard orientation: not a g98.out of normal modes"}));

    // No report, no files: nothing is known.
    const JobFolderResults none =
        readWholeFolder(folder.filePath(QStringLiteral("gone")), QStringLiteral("my job"));
    // A folder that does not exist is told by reportFound alone; it must not add a problem.
    QVERIFY(!none.reportFound);
    QCOMPARE(outcomeName(refineOutcome(JobOutcome(), none.report).kind), QStringLiteral("unknown"));
    QCOMPARE(none.problems, QStringList());
}

void TestOutcomeRules::constraintChecks_data()
{
    QTest::addColumn<QString>("run");
    // The kind travels as an int, which Qt's meta-type system knows without a declaration, and
    // constraintChecks() casts it back.
    QTest::addColumn<int>("check"); // ConstraintCheck::Kind
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("summary");

    // This text and the next are written out again in constraintChecks(), which passes them in as
    // the check's line. Both copies must change together, or the rows fail.
    const QString notKept =
        QStringLiteral("constraints not kept: distance 1,2: target 1.200 Å, found 0.964 Å");
    const QString notChecked =
        QStringLiteral("constraints could not be checked: water.xyz: not a regular file");
    // This row and the two after it use the same run, so only the check differs. A broken
    // constraint changes the outcome and is put before the figures; one that could not be checked
    // leaves "completed" and follows them, yet still fills the detail.
    QTest::newRow("not kept: said first, the figures after it")
        << "opt_weak_constraint_water" << int(ConstraintCheck::NotKept) << "constraints-not-kept"
        << notKept
        << "job_1: " + notKept + "; optimization converged in 5 cycles, E = -5.069531 Eh";
    QTest::newRow("kept: nothing said")
        << "opt_weak_constraint_water" << int(ConstraintCheck::Kept) << "completed"
        << ""
        << "job_1: optimization converged in 5 cycles, E = -5.069531 Eh";
    QTest::newRow("could not be checked: still completed, said after the figures")
        << "opt_weak_constraint_water" << int(ConstraintCheck::NotChecked) << "completed"
        << notChecked
        << "job_1: optimization converged in 5 cycles, E = -5.069531 Eh; " + notChecked;
    // The check says "not kept", but the earlier failure stands and the constraint text appears in
    // neither the detail nor the summary.
    QTest::newRow("an optimization that did not converge stays so")
        << "opt_not_converged" << int(ConstraintCheck::NotKept) << "not-converged"
        << "optimization did not converge in 3 cycles"
        << "job_1: optimization did not converge in 3 cycles, E = -11.388123 Eh";
    QTest::newRow("an xtb error stays one")
        << "err_bad_solvent" << int(ConstraintCheck::NotKept) << "xtb-error"
        << "solvent: 'notasolvent' is not parametrized"
        << "job_1: xtb error: solvent: 'notasolvent' is not parametrized";
}

void TestOutcomeRules::constraintChecks()
{
    QFETCH(QString, run);
    QFETCH(int, check);
    QFETCH(QString, outcome);
    QFETCH(QString, detail);
    QFETCH(QString, summary);
    const ReportValues report = readReport(run);
    const ConstraintCheck::Kind kind = ConstraintCheck::Kind(check);
    // A kept constraint has no text, so its row expects an empty detail.
    const QString line = kind == ConstraintCheck::NotKept
                             ? QStringLiteral("constraints not kept: distance 1,2: target 1.200 Å, "
                                              "found 0.964 Å")
                         : kind == ConstraintCheck::NotChecked
                             ? QStringLiteral("constraints could not be checked: water.xyz: not a "
                                              "regular file")
                             : QString();
    // The order matters: the check is applied to the refined outcome, because only there is it
    // known whether the run completed or already has a failure that must stand.
    const JobOutcome checked = withConstraintCheck(
        refineOutcome(processOutcome(QStringLiteral("rc"), run), report), {kind, line});
    QCOMPARE(outcomeName(checked.kind), outcome);
    QCOMPARE(checked.detail, detail);
    QCOMPARE(jobEndSummary(QStringLiteral("job_1"), checked, report), summary);
    // Checks the way back from name to kind, so a name given by outcomeName() can be read again.
    // The explicit optional gives both sides the type QCOMPARE needs.
    QCOMPARE(outcomeKindFromName(outcome), std::optional<JobOutcome::Kind>(checked.kind));
}

// Unlike constraintChecks(), these rows hand over no finding: whether the constraints were kept
// has to come out of the run's folder. The last row guards the case with nothing to check, which
// must stay completed.
void TestOutcomeRules::foldersOfConstrainedJobs_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("a distance xtb left off its target") << "opt_weak_constraint_water"
                                                        << "water.xyz"
                                                        << "constraints-not-kept";
    QTest::newRow("the butane scan, kept") << "scan_butane_dihedral"
                                           << "butane.xyz"
                                           << "completed";
    QTest::newRow("no constraints") << "opt_normal"
                                    << "ethanol.xyz"
                                    << "completed";
}

// The outcome a job's folder gives once its job has ended with exit status 0.
void TestOutcomeRules::foldersOfConstrainedJobs()
{
    QFETCH(QString, run);
    QFETCH(QString, structure);
    QFETCH(QString, outcome);
    JobRequest request;
    request.jobName = QStringLiteral("job");
    request.jobFolder = xtbruns::folder(run);
    // The directory is made up, so nothing can be read through this path as it stands. Only the
    // file's name matches the run.
    request.structurePath = QStringLiteral("/where/the/chemist/keeps/") + structure;
    // The plain process outcome goes in, without a call to refineOutcome() first;
    // outcomeFromFolder() gets the report and the request to reach the final kind by itself.
    const JobOutcome told =
        outcomeFromFolder(JobOutcome::fromWaitStatus(0), readReport(run), request);
    QCOMPARE(outcomeName(told.kind), outcome);
}

// This main creates no application object, so a test added here must not rely on one or on its
// event loop. The include below it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestOutcomeRules)
#include "tst_outcome_rules.moc"
