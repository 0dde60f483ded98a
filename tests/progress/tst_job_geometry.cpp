// What a job's geometry window is given, from folders of real xtb runs: which side
// file counts for which kind of run, where its frames sit on the energy chart, and
// the one line for a file that is there but does not read (a named pipe, gigabytes
// of nothing after the frames: read at once and never whole); and where the energy
// line is between its points, which places the chart's marker.

#include "constraints/job_constraints.h"
#include "progress/job_geometry.h"
#include "progress/plot_points.h"
#include "results/report_reader.h"
#include "support/folder_reads.h"
#include "support/large_files.h"
#include "support/pipe_in_place.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A copy of a run's folder with its report named after the job "job", changed by
// the row: files of other runs laid beside it, or files cut or spoilt.
struct FolderChange
{
    // Relative to the copied folder. A name the run did not have is created there, which is how a
    // side file of another run gets in.
    QString file;        // in the copy
    QString fromRun;     // copied from this run's folder, when set
    QByteArray bytes;    // else written
    // Counts bytes of the row's own recorded run, not of fromRun. A value past the end, such as 1
    // << 30, keeps the whole file.
    qsizetype keep = -1; // else the copy's first bytes only
    qint64 holeTo = 0;   // then made this large with a hole, which takes no disk space
    bool pipe = false;   // a named pipe instead of all that
};

// The cast comes before the shift so that it is done in 64 bits; 3 << 30 is 3221225472, more than
// a 32-bit int holds.
constexpr qint64 threeGB = qint64(3) << 30;

// QFile::copy refuses to overwrite, so a file already at the target has to go first; otherwise a
// change that replaces one of the run's own files would fail.
void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    QVERIFY(QFile::copy(from, to));
}

} // namespace

// QTest columns and QFETCH carry values through QMetaType, so the row's own types have to be
// declared, and at global scope, before the test functions use them.
Q_DECLARE_METATYPE(QVector<FolderChange>)
Q_DECLARE_METATYPE(JobGeometry::Kind)

class TestJobGeometry : public QObject
{
    Q_OBJECT
  private slots:
    void geometryOfRealRuns_data();
    void geometryOfRealRuns();
    void frameNearestAChartPlace_data();
    void frameNearestAChartPlace();
    void energyLineBetweenItsPoints_data();
    void energyLineBetweenItsPoints();
};

void TestJobGeometry::geometryOfRealRuns_data()
{
    // A row names a recorded run and the changes to its copy; the remaining columns are what
    // jobGeometry must return for that folder.
    QTest::addColumn<QString>("run");
    QTest::addColumn<QVector<FolderChange>>("changes");
    QTest::addColumn<JobGeometry::Kind>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("finalAtoms"); // -1: no final geometry
    QTest::addColumn<int>("modes");
    // Where each frame sits on the energy chart: cycle numbers counted from 1 for an optimization,
    // picoseconds from 0 for dynamics, empty when there are no such places.
    QTest::addColumn<QVector<double>>("chartX");
    QTest::addColumn<QString>("problem"); // its start; the folder is written <folder>

    using Kind = JobGeometry::Kind;
    // The final geometry is counted apart from the path: 4 frames in the log, and the 9 atoms of
    // xtbopt.xyz on their own.
    QTest::newRow("optimization: xtbopt.log, xtbopt.xyz at its end")
        << "opt_normal" << QVector<FolderChange>{} << Kind::OptimizationPath << "xtbopt.log" << 4
        << 9 << 0 << QVector<double>{1, 2, 3, 4} << "";
    // A final geometry that is simply absent is no problem to report, so the last column stays
    // empty. Compare the row with a garbage xtbopt.xyz, which does give a line.
    QTest::newRow("optimization that did not converge: no xtbopt.xyz")
        << "opt_not_converged" << QVector<FolderChange>{} << Kind::OptimizationPath << "xtbopt.log"
        << 3 << -1 << 0 << QVector<double>{1, 2, 3} << "";
    QTest::newRow("dynamics: xtb.trj, 50 fs between frames")
        << "md_methane" << QVector<FolderChange>{} << Kind::Dynamics << "xtb.trj" << 40 << -1 << 0
        <<
        [] {
            // 50 fs is 0.05 ps, so the 40 frames sit at 0, 0.05 and so on up to 39 * 0.05 = 1.95.
            QVector<double> times;
            for (int i = 0; i < 40; ++i)
                times << i * 0.05;
            return times;
        }()
        << "";
    // 9 atoms have 27 modes, less 6 translations and rotations, which leaves the 21 expected here.
    // Modes have neither frames nor chart places.
    QTest::newRow("frequencies: g98.out")
        << "hess_imaginary_ethanol_eclipsed" << QVector<FolderChange>{} << Kind::NormalModes
        << "g98.out" << 0 << -1 << 21 << QVector<double>{} << "";
    // An --ohess job shows its modes, not its path, even where the chart shows the path.
    QTest::newRow("optimization then frequencies: the modes")
        << "ohess_water" << QVector<FolderChange>{{"g98.out", "hess_water", {}, -1}}
        << Kind::NormalModes << "g98.out" << 0 << -1 << 3 << QVector<double>{} << "";
    QTest::newRow("optimization then frequencies without g98.out: the path")
        << "ohess_water" << QVector<FolderChange>{} << Kind::OptimizationPath << "xtbopt.log" << 4
        << 3 << 0 << QVector<double>{1, 2, 3, 4} << "";
    // The kind of run decides, not the files lying in the folder: three readable side files of
    // other runs must give no file, no frames and no problem.
    QTest::newRow("single point in a folder an optimization left its path in: nothing")
        << "sp_gfn2"
        << QVector<FolderChange>{{"xtbopt.log", "opt_normal", {}, -1},
                                 {"xtb.trj", "md_methane", {}, -1},
                                 {"g98.out", "hess_water", {}, -1}}
        << Kind::None << "" << 0 << -1 << 0 << QVector<double>{} << "";
    // Kind and file are still set when nothing could be read, so the line can name the file. The
    // xtbopt.xyz of the run is still in the folder, yet no final geometry is expected without its
    // path. The literal is split after \x7f because the E that follows would be taken as another
    // hex digit.
    QTest::newRow("garbage xtbopt.log: one line, nothing shown")
        << "opt_normal"
        << QVector<FolderChange>{{"xtbopt.log",
                                  {},
                                  "\x7f"
                                  "ELF\x02\x01garbage",
                                  -1}}
        << Kind::OptimizationPath << "xtbopt.log" << 0 << -1 << 0 << QVector<double>{}
        << "Could not read <folder>/xtbopt.log: ";
    // The first 3000 bytes hold 6 whole frames and part of a seventh. The broken one is dropped,
    // its chart place too, and the message says "all of" because something was read.
    QTest::newRow("xtb.trj cut inside its last frame: the frames before it and one line")
        << "md_methane" << QVector<FolderChange>{{"xtb.trj", {}, {}, 3000}} << Kind::Dynamics
        << "xtb.trj" << 6 << -1 << 0 << QVector<double>{0, 0.05, 0.1, 0.15, 0.2, 0.25}
        << "Could not read all of <folder>/xtb.trj: ";
    QTest::newRow("xtb.trj a named pipe: one line at once, nothing shown")
        << "md_methane" << QVector<FolderChange>{{"xtb.trj", {}, {}, -1, 0, true}} << Kind::Dynamics
        << "xtb.trj" << 0 << -1 << 0 << QVector<double>{}
        << "Could not read <folder>/xtb.trj: not a regular file";
    QTest::newRow("xtb.trj of 3 GB, its frames then a hole: the frames and one line")
        << "md_methane" << QVector<FolderChange>{{"xtb.trj", {}, {}, 1 << 30, threeGB}}
        << Kind::Dynamics << "xtb.trj" << 40 << -1 << 0 <<
        [] {
            QVector<double> times;
            for (int i = 0; i < 40; ++i)
                times << i * 0.05;
            return times;
        }()
        << "Could not read all of <folder>/xtb.trj: line 281: expected the number of atoms of a "
           "frame, found '";
    QTest::newRow("xtb.trj of 3 GB of nothing: one line")
        << "md_methane" << QVector<FolderChange>{{"xtb.trj", {}, {}, -1, threeGB}} << Kind::Dynamics
        << "xtb.trj" << 0 << -1 << 0 << QVector<double>{}
        << "Could not read <folder>/xtb.trj: line 1: expected the number of atoms of a frame, "
           "found '";
    // Unlike a trajectory, this file is refused for its size alone: the modes at its start are
    // intact but none are returned.
    QTest::newRow("g98.out of 3 GB: one line")
        << "hess_water" << QVector<FolderChange>{{"g98.out", {}, {}, 1 << 30, threeGB}}
        << Kind::NormalModes << "g98.out" << 0 << -1 << 0 << QVector<double>{}
        << "Could not read <folder>/g98.out: too large to read: 3.0 GB, more than 256.0 MB";
    // A scan leaves the optimization path of its last step in xtbopt.log.
    QTest::newRow("relaxed scan: the frames of xtbscan.log, not the last step's path")
        << "scan_butane_dihedral" << QVector<FolderChange>{{"xtbopt.log", "opt_normal", {}, -1}}
        << Kind::ScanFrames << "xtbscan.log" << 13 << -1 << 0 << QVector<double>{} << "";
    // 14000 bytes end inside the thirteenth frame, leaving 12. The frames of a scan carry no chart
    // places, whether the log is whole or cut.
    QTest::newRow("xtbscan.log cut inside its last frame: the frames before it and one line")
        << "scan_butane_dihedral" << QVector<FolderChange>{{"xtbscan.log", {}, {}, 14000}}
        << Kind::ScanFrames << "xtbscan.log" << 12 << -1 << 0 << QVector<double>{}
        << "Could not read all of <folder>/xtbscan.log: ";
    QTest::newRow("xtbscan.log a named pipe: one line at once, nothing shown")
        << "scan_butane_dihedral" << QVector<FolderChange>{{"xtbscan.log", {}, {}, -1, 0, true}}
        << Kind::ScanFrames << "xtbscan.log" << 0 << -1 << 0 << QVector<double>{}
        << "Could not read <folder>/xtbscan.log: not a regular file";
    // An unreadable end does not take the path with it: the 4 frames and their places stay, the
    // final geometry is left out, and the line names xtbopt.xyz instead of the log.
    QTest::newRow("garbage xtbopt.xyz: the path without its end, and one line")
        << "opt_normal" << QVector<FolderChange>{{"xtbopt.xyz", {}, "not an xyz file\n", -1}}
        << Kind::OptimizationPath << "xtbopt.log" << 4 << -1 << 0 << QVector<double>{1, 2, 3, 4}
        << "Could not read <folder>/xtbopt.xyz: ";
}

// Builds the row's folder from a recorded run, reads it the way a job's folder is read, and checks
// both the result and how many bytes the reading took.
void TestJobGeometry::geometryOfRealRuns()
{
    QFETCH(QString, run);
    QFETCH(QVector<FolderChange>, changes);
    QFETCH(JobGeometry::Kind, kind);
    QFETCH(QString, file);
    QFETCH(int, frames);
    QFETCH(int, finalAtoms);
    QFETCH(int, modes);
    QFETCH(QVector<double>, chartX);
    QFETCH(QString, problem);

    QTemporaryDir folder;
    const QDir runFolder(xtbruns::folder(run));
    for (const QString &name : runFolder.entryList(QDir::Files))
        copyFile(runFolder.filePath(name), folder.filePath(name));
    // The pipes have to be there while the folder is read, so they are held to the end of the
    // test. Declared after the folder, they are destroyed before it is removed.
    std::vector<std::unique_ptr<PipeInPlace>> pipes;
    for (const FolderChange &change : changes) {
        const QString path = folder.filePath(change.file);
        // The first form that applies wins: a pipe, then a copy from another run, then written
        // bytes. A row that sets several gets only the first.
        if (change.pipe) {
            pipes.push_back(std::make_unique<PipeInPlace>(path));
            QVERIFY(pipes.back()->isValid());
            continue;
        }
        if (!change.fromRun.isEmpty()) {
            copyFile(QDir(xtbruns::folder(change.fromRun)).filePath(change.file), path);
            continue;
        }
        QFile out(path);
        // The bytes to cut come from the recorded run and not from the copy. So keep 3000 gives
        // the first 3000 bytes of the original, and -1 gives the bytes of the row.
        const QByteArray bytes =
            change.keep >= 0 ? xtbruns::file(run, change.file).left(change.keep) : change.bytes;
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
        if (change.holeTo > 0)
            QVERIFY(out.resize(change.holeTo));
    }

    // Taken after the folder is built, so the copying above does not count towards the limit.
    const qint64 readBefore = bytesReadSoFar();
    const std::atomic<bool> never{false};
    const JobGeometry geometry =
        jobGeometry(folder.path(), readWholeFolder(folder.path(), QStringLiteral("job")),
                    readScanLog(folder.path(), never));
    // The folder is read where it holds something, never whole.
    const qint64 read = bytesReadSoFar() - readBefore;
    // The limit is 64 MiB, or 67108864 bytes. Reading through a 3 GB hole would go far past it,
    // while the recorded files with their own content stay below.
    QVERIFY2(read < qint64(64) << 20, qPrintable(QString::number(read)));
    QCOMPARE(geometry.kind, kind);
    // Joining the folder with an empty name would give a path that is not empty, so a row without
    // a file is compared with an empty string instead.
    QCOMPARE(geometry.file, file.isEmpty() ? QString() : folder.filePath(file));
    QCOMPARE(geometry.frames.frameCount(), frames);
    // Maps an absent geometry to -1, which keeps it apart from one that is present with 0 atoms.
    QCOMPARE(geometry.finalGeometry ? geometry.finalGeometry->atomicNumbers.size() : -1,
             finalAtoms);
    QCOMPARE(geometry.modes.modes.size(), modes);
    // Comparing the sizes first stops the test here when they differ, so the loop below cannot
    // index past the end of either list.
    QCOMPARE(geometry.chartX.size(), chartX.size());
    for (int i = 0; i < chartX.size(); ++i)
        QVERIFY2(qAbs(geometry.chartX[i] - chartX[i]) < 1e-9, qPrintable(QString::number(i)));
    // The temporary folder gets its name at run time, so the rows write a placeholder.
    problem.replace("<folder>", folder.path());
    // Rows give the start of the message only. An empty start fits every message, so the second
    // half is needed to make an unexpected problem fail a row that expects none.
    QVERIFY2(geometry.problem.left(problem.size()) == problem &&
                 geometry.problem.isEmpty() == problem.isEmpty(),
             qPrintable(geometry.problem));
    QVERIFY(!geometry.problem.contains('\n'));
    // The step is checked only where frames were read; a pipe or a file of nothing gives no
    // frames, and those rows leave it open.
    if (kind == JobGeometry::Kind::Dynamics && frames > 0)
        QCOMPARE(geometry.counting.dumpStepFs, 50.0);
}

void TestJobGeometry::frameNearestAChartPlace_data()
{
    QTest::addColumn<QVector<double>>("chartX");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("frame");
    // Places count cycles from 1 while the result is an index from 0, so place 3 is frame 2.
    const QVector<double> cycles{1, 2, 3, 4};
    QTest::newRow("on a cycle") << cycles << 3.0 << 2;
    QTest::newRow("nearer the lower") << cycles << 2.4 << 1;
    QTest::newRow("nearer the higher") << cycles << 2.6 << 2;
    // 2.5 is 0.5 away from both 2 and 3; the tie goes to the earlier frame, index 1.
    QTest::newRow("halfway: the lower") << cycles << 2.5 << 1;
    // Places outside the range are held to the first or last frame rather than refused, so a click
    // beside the line still finds one.
    QTest::newRow("left of the first") << cycles << -7.0 << 0;
    QTest::newRow("right of the last") << cycles << 40.0 << 3;
    // 0.2 is 0.15 from 0.05 but 0.1 from 0.3, so frame 2 wins. An index worked out from an even
    // spacing would not do.
    QTest::newRow("uneven times") << QVector<double>{0, 0.05, 0.3} << 0.2 << 2;
    // With no places there is no index to give, and -1 says so; callers have to check for it.
    QTest::newRow("no places") << QVector<double>{} << 1.0 << -1;
}

void TestJobGeometry::frameNearestAChartPlace()
{
    QFETCH(QVector<double>, chartX);
    QFETCH(double, x);
    QFETCH(int, frame);
    QCOMPARE(frameNearest(chartX, x), frame);
}

void TestJobGeometry::energyLineBetweenItsPoints_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("energy"); // NaN: none
    // Stands for an energy that must be absent, since a double column has no empty value.
    const double none = qQNaN();
    QTest::newRow("on cycle 1") << "opt_normal" << 1.0 << -11.3914423;
    QTest::newRow("on the last cycle") << "opt_normal" << 4.0 << -11.3918672;
    // The line is straight between points: a quarter of the way from cycle 2 to 3 adds a quarter
    // of -0.0000317, giving about -11.3918414.
    QTest::newRow("between cycles 2 and 3")
        << "opt_normal" << 2.25 << -11.3918335 + 0.25 * (-11.3918652 + 11.3918335);
    // Outside its points the line has no energy: it is neither extended nor held to the end value,
    // in contrast to frameNearest.
    QTest::newRow("before the first cycle") << "opt_normal" << 0.5 << none;
    QTest::newRow("after the last cycle") << "opt_normal" << 4.5 << none;
    QTest::newRow("dynamics on a printed step") << "md_methane" << 0.4 << -4.17013;
    // 0.5 counts as a quarter of the way, so the next printed step is at 0.8, where the energy is
    // 0.002 higher; the result is -4.16963.
    QTest::newRow("dynamics between steps") << "md_methane" << 0.5 << -4.17013 + 0.25 * 0.002;
    QTest::newRow("single point: no line") << "sp_gfn2" << 1.0 << none;
}

void TestJobGeometry::energyLineBetweenItsPoints()
{
    QFETCH(QString, run);
    QFETCH(double, x);
    QFETCH(double, energy);
    ReportReader reader;
    reader.feed(xtbruns::report(run));
    const std::optional<double> at = energyAt(reader.values(), x);
    // NaN is not equal even to itself, so the expected absence is asked for with qIsNaN and
    // compared with whether a value came back.
    QCOMPARE(at.has_value(), !qIsNaN(energy));
    if (at)
        QVERIFY2(qAbs(*at - energy) < 1e-7, qPrintable(QString::number(*at, 'f', 9)));
}

QTEST_APPLESS_MAIN(TestJobGeometry)
#include "tst_job_geometry.moc"
