// A study as a table: rows filled from the jobs' records as they end, every column's
// text, the note that says what the comparison leaves out and what its weights come
// from, the failed rows, the CSV export, and the temperature that changes the weights.

#include "studies/study_table_model.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// One job of a case: where it is, how it ended (none: not yet), its E and G in Eh.
struct Job
{
    // With no initializers given, a Job stands for one that ended and completed but reported no
    // energy. The helpers below set all four members themselves.
    JobState state = JobState::Ended;
    std::optional<JobOutcome> outcome = JobOutcome{JobOutcome::Completed, 0, 0, {}};
    std::optional<double> energy;
    std::optional<double> freeEnergy;
};

} // namespace

// QVector<Job> is the type of a test data column, so Qt's meta-type system has to know Job. The
// macro specializes a Qt template and must stand at global scope, which is why the unnamed
// namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(Job)

namespace {

// The reference energy in Eh from which the other energies of the table cases are measured. The
// table shows it with eight decimals, as -17.72163034.
const double e0 = -17.721630340586;

// Turns a distance from e0 in kcal/mol into an absolute energy in Eh, so that a case can be
// written by the ΔE it should show. above(1) adds 0.00159360 Eh and gives -17.72003674; a negative
// argument gives an energy below e0.
double above(double kcal)
{
    return e0 + kcal / 627.5094740631;
}

Job completed(double energy, std::optional<double> freeEnergy = std::nullopt)
{
    return Job{JobState::Ended, JobOutcome{JobOutcome::Completed, 0, 0, {}}, energy, freeEnergy};
}

// For jobs that ended some other way than completed. An energy may still be given, since a failed
// job can have reported one: the table then shows that E but leaves ΔE and the weight empty.
Job ended(JobOutcome outcome, std::optional<double> energy = std::nullopt)
{
    return Job{JobState::Ended, outcome, energy, std::nullopt};
}

// A job that is still queued, waiting or running has no outcome and no energies, so its row should
// show nothing after the state.
Job notEnded(JobState state)
{
    return Job{state, std::nullopt, std::nullopt, std::nullopt};
}

// The weights worked out here, in percent as the table shows them.
QStringList weightTexts(const QVector<double> &kcal, double temperature = 298.15)
{
    // RT in kcal/mol, about 0.5925 at 298.15 K. The energies passed in are in kcal/mol too, so the
    // exponents below have no unit.
    const double rt = 1.987204259e-3 * temperature;
    // The Boltzmann sum. Callers pass energies relative to the lowest one, so one term is exp(0) =
    // 1 and the sum cannot underflow to zero, even at 0.1 K. For {1, 0, 2} at 298.15 K the terms
    // are about 0.185, 1 and 0.034, which gives 15.2, 82.0 and 2.8 percent.
    double sum = 0;
    for (const double e : kcal)
        sum += std::exp(-e / rt);
    QStringList texts;
    for (const double e : kcal)
        texts << QString::number(100 * std::exp(-e / rt) / sum, 'f', 1);
    return texts;
}

// A study of conformers: row i is frame i + 1 of one file.
Study conformerStudy(int rows)
{
    // The frame counts from 1 and shows up in the Structure column: row 0 reads "conformers.xyz
    // #1". The job ids job-1, job-2 and so on differ from row to row, because records are matched
    // to rows by id.
    Study study;
    study.id = QStringLiteral("a-study");
    study.name = QStringLiteral("study_1");
    study.folder = QStringLiteral("/data/mol/study_1");
    for (int row = 0; row < rows; ++row)
        study.rows.append(StudyRow{QStringLiteral("conformers_%1").arg(row + 1),
                                   QStringLiteral("/data/mol/conformers.xyz"), row + 1,
                                   JobId::fromText(QStringLiteral("job-%1").arg(row + 1))});
    return study;
}

// Builds the record the model would get for this row's job. The id copied from the study ties the
// record to the row; a test that wants a stranger replaces it afterwards.
JobRecord recordOf(const Study &study, int row, const Job &job)
{
    JobRecord record;
    record.request.id = study.rows[row].job;
    record.request.jobName = study.rows[row].name;
    record.state = job.state;
    record.outcome = job.outcome;
    record.figures.energy = job.energy;
    record.figures.freeEnergy = job.freeEnergy;
    return record;
}

// Reads a row through data() with the default display role. An invalid QVariant becomes an empty
// string here, so an empty expected text covers both a missing value and an empty one.
QStringList rowTexts(const StudyTableModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row of data defined there. The other slots run once.
class TestStudyTableModel : public QObject
{
    Q_OBJECT
  private slots:
    void rows_data();
    void rows();
    void headers();
    void recordsOfOtherJobsAreIgnored();
    void aJobCountsOnceItsReportIsRead();
    void csvQuotesAndKeepsEveryDigit();
    void temperatureChangesTheWeights_data();
    void temperatureChangesTheWeights();
};

// Each case streams its values in the order of the columns below. The number of expected text rows
// sets the size of the study, so a case may give fewer jobs than rows.
void TestStudyTableModel::rows_data()
{
    QTest::addColumn<QVector<Job>>("jobs"); // none: the study as it starts
    QTest::addColumn<QList<QStringList>>("texts");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QVector<int>>("failed");

    const QString e0Text = QStringLiteral("-17.72163034");
    QStringList weights = weightTexts({1, 0, 2});
    QTest::newRow("three completed, weights from E")
        << QVector<Job>{completed(above(1)), completed(e0), completed(above(2))}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "completed", "-17.72003674", "1.00",
                               "", "", weights[0]},
                              {"conformers.xyz #2", "ended", "completed", e0Text, "0.00", "", "",
                               weights[1]},
                              {"conformers.xyz #3", "ended", "completed", "-17.71844314", "2.00",
                               "", "", weights[2]}}
        << "Weights from E at 298.15 K." << QVector<int>{};

    // The two energies disagree on purpose: the first job is lowest in E, the second in G. Weights
    // from G are 30.1 and 69.9 percent, while weights from E would give the first job over 99, so
    // a mix-up of the two shows at once.
    weights = weightTexts({0.5, 0});
    QTest::newRow("weights from G when every completed job has it")
        << QVector<Job>{completed(e0, above(0.5)), completed(above(3), e0)}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "completed", e0Text, "0.00",
                               "-17.72083354", "0.50", weights[0]},
                              {"conformers.xyz #2", "ended", "completed", "-17.71684954", "3.00",
                               e0Text, "0.00", weights[1]}}
        << "Weights from G at 298.15 K." << QVector<int>{};

    // The failed job lies 9 kcal/mol below e0, lower than both completed ones. If it were taken as
    // the reference, the first row would read 9.00 instead of 0.00. Its E stays visible all the
    // same.
    weights = weightTexts({0, 2});
    QTest::newRow("one failed job is left out")
        << QVector<Job>{completed(e0), ended(JobOutcome{JobOutcome::Failed, 2, 0, {}}, above(-9)),
                        completed(above(2))}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "completed", e0Text, "0.00", "", "",
                               weights[0]},
                              {"conformers.xyz #2", "ended", "failed with exit status 2",
                               "-17.73597275", "", "", "", ""},
                              {"conformers.xyz #3", "ended", "completed", "-17.71844314", "2.00",
                               "", "", weights[1]}}
        << "1 failed job is left out of ΔE and the weights. Weights from E at 298.15 K."
        << QVector<int>{1};

    // An unconverged optimization counts as failed although its exit status is 0 and it has the
    // lowest E. The one completed job left is its own reference and takes the full 100.0 percent.
    // The failed rows are expected in ascending order.
    QTest::newRow("two failed jobs, one of them unconverged")
        << QVector<Job>{ended(JobOutcome{JobOutcome::XtbError, 1, 0, "no SCF convergence"}),
                        completed(e0),
                        ended(JobOutcome{JobOutcome::NotConverged, 0, 0, {}}, above(-1))}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "xtb error: no SCF convergence", "",
                               "", "", "", ""},
                              {"conformers.xyz #2", "ended", "completed", e0Text, "0.00", "", "",
                               "100.0"},
                              {"conformers.xyz #3", "ended", "optimization did not converge",
                               "-17.72322394", "", "", "", ""}}
        << "2 failed jobs are left out of ΔE and the weights. Weights from E at 298.15 K."
        << QVector<int>{0, 2};

    // For this outcome the detail text is the whole Outcome column, without a prefix such as the
    // "xtb error: " of the case above.
    QTest::newRow("a dynamics xtb broke off is left out, lowest energy or not")
        << QVector<Job>{completed(e0), ended(JobOutcome{JobOutcome::MdUnstable, 0, 0,
                                                        "MD unstable: ended at 0.0 of 1.0 ps"},
                                             above(-5))}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "completed", e0Text, "0.00", "", "",
                               "100.0"},
                              {"conformers.xyz #2", "ended", "MD unstable: ended at 0.0 of 1.0 ps",
                               "-17.72959835", "", "", "", ""}}
        << "1 failed job is left out of ΔE and the weights. Weights from E at 298.15 K."
        << QVector<int>{1};

    // Running and waiting jobs are counted in a sentence of their own after the one on the
    // weights, and they do not appear among the failed rows.
    QTest::newRow("jobs that have not ended are left out")
        << QVector<Job>{completed(e0), notEnded(JobState::Running), notEnded(JobState::Waiting)}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "completed", e0Text, "0.00", "", "",
                               "100.0"},
                              {"conformers.xyz #2", "running", "", "", "", "", "", ""},
                              {"conformers.xyz #3", "waiting", "", "", "", "", "", ""}}
        << "Weights from E at 298.15 K. 2 jobs have not ended." << QVector<int>{};

    // No job has completed, so there is nothing to weigh and the note has no sentence on weights.
    // A job stopped by the user counts as failed. Both counts are one, which checks the singular
    // wording.
    QTest::newRow("a failed one and one not ended")
        << QVector<Job>{ended(JobOutcome::stoppedByUser()), notEnded(JobState::Queued)}
        << QList<QStringList>{{"conformers.xyz #1", "ended", "stopped by the user", "", "", "", "",
                               ""},
                              {"conformers.xyz #2", "queued", "", "", "", "", "", ""}}
        << "1 failed job is left out of ΔE and the weights. 1 job has not ended."
        << QVector<int>{0};

    // No record is set at all: a row without a record reads "preparing" and counts as not ended.
    QTest::newRow("the study as it starts")
        << QVector<Job>{}
        << QList<QStringList>{{"conformers.xyz #1", "preparing", "", "", "", "", "", ""},
                              {"conformers.xyz #2", "preparing", "", "", "", "", "", ""}}
        << "2 jobs have not ended." << QVector<int>{};
}

void TestStudyTableModel::rows()
{
    QFETCH(QVector<Job>, jobs);
    QFETCH(QList<QStringList>, texts);
    QFETCH(QString, note);
    QFETCH(QVector<int>, failed);

    // Sized by the expected texts, not by the jobs: the case of the study as it starts has two
    // rows and no job.
    const Study study = conformerStudy(texts.size());
    StudyTableModel model(study);
    // Both spies are set up before the first record, so that the signal counts below cover all the
    // records.
    QSignalSpy changed(&model, &StudyTableModel::dataChanged);
    QSignalSpy compared(&model, &StudyTableModel::comparisonChanged);
    for (int row = 0; row < jobs.size(); ++row)
        model.setRecord(recordOf(study, row, jobs[row]));
    // One comparisonChanged for each record, also for one that is merely running or waiting: the
    // note counts those jobs too.
    QCOMPARE(compared.size(), jobs.size());
    // Each record changes its own row whole.
    QSet<int> rowsChanged;
    // A record can also move the ΔE and weights of other rows, so further dataChanged signals are
    // allowed. Only those that span all columns of a single row are collected, and the set counts
    // a row once however often it was signalled. qAsConst keeps the loop from detaching the spy's
    // list.
    for (const QList<QVariant> &signal : qAsConst(changed)) {
        const auto from = signal[0].value<QModelIndex>();
        const auto to = signal[1].value<QModelIndex>();
        if (from.column() == 0 && to.column() == StudyTableModel::Count - 1 &&
            from.row() == to.row())
            rowsChanged.insert(from.row());
    }
    QCOMPARE(rowsChanged.size(), jobs.size());

    QCOMPARE(model.rowCount(), texts.size());
    QCOMPARE(model.columnCount(), 8);
    for (int row = 0; row < texts.size(); ++row)
        QCOMPARE(rowTexts(model, row), texts[row]);
    QCOMPARE(model.note(), note);
    QCOMPARE(model.failedRows(), failed);
    // The expected count is taken from the State column of the expected texts, so the cases need
    // no column for it.
    int unfinished = 0;
    for (const QStringList &row : texts)
        unfinished += row[StudyTableModel::State] != QLatin1String("ended");
    QCOMPARE(model.unfinishedCount(), unfinished);
    for (int row = 0; row < jobs.size(); ++row)
        QCOMPARE(model.rowOf(study.rows[row].job), row);
}

void TestStudyTableModel::headers()
{
    const StudyTableModel model(conformerStudy(2));
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Structure", "State", "Outcome", "E (Eh)", "ΔE (kcal/mol)",
                                   "G (Eh)", "ΔG (kcal/mol)", "Weight (%)"}));
    // Row headers count from 1, like the frames of the structures.
    QCOMPARE(model.headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(model.headerData(1, Qt::Vertical).toInt(), 2);
    // Count is one past the last column, so a section with that number has no header.
    QVERIFY(!model.headerData(StudyTableModel::Count, Qt::Horizontal).isValid());
    // Numbers line up on the right, texts on the left.
    QCOMPARE(model.data(model.index(0, StudyTableModel::Energy), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(
        !model.data(model.index(0, StudyTableModel::Structure), Qt::TextAlignmentRole).isValid());
    // The model has two rows, so row 2 is just past the end and yields no data. The next line
    // checks that a cell has no child rows, as a flat table requires.
    QVERIFY(!model.data(model.index(2, 0)).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void TestStudyTableModel::recordsOfOtherJobsAreIgnored()
{
    const Study study = conformerStudy(2);
    StudyTableModel model(study);
    // Set before the spies exist, so its own signals do not count. It also gives row 0 the weight
    // of 100.0 that the stranger must leave alone.
    model.setRecord(recordOf(study, 0, completed(e0)));
    QSignalSpy changed(&model, &StudyTableModel::dataChanged);
    QSignalSpy compared(&model, &StudyTableModel::comparisonChanged);
    // The stranger keeps the name of row 1 and differs only in its id, which shows that the id
    // decides. At 5 kcal/mol below row 0 it would push that row's weight down to 0.0 if it were
    // let into the comparison.
    JobRecord stranger = recordOf(study, 1, completed(above(-5)));
    stranger.request.id = JobId::fromText(QStringLiteral("not-of-the-study"));
    model.setRecord(stranger);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(compared.size(), 0);
    QCOMPARE(model.rowOf(stranger.request.id), -1);
    QCOMPARE(rowTexts(model, 0)[StudyTableModel::Weight], QStringLiteral("100.0"));
    QCOMPARE(rowTexts(model, 1)[StudyTableModel::State], QStringLiteral("preparing"));
}

// A backend that does nothing but say that its jobs have ended.
class EndingBackend : public JobBackend
{
  public:
    QString name() const override { return QStringLiteral("ending"); }
    QString jobLabel(const JobProcess &) const override { return {}; }
    void start(const JobRequest &) override {}
    void attach(const JobRequest &, const JobProcess &) override {}
    Result<StopResult> stop(const JobId &) override { return StopResult::NotRunning; }
    // Stands in for the end of a process: the test calls it to emit the signal at a moment of its
    // choosing, with a completed outcome and no energy.
    void end(const JobId &id) { emit ended(id, JobOutcome{JobOutcome::Completed, 0, 0, {}}); }
};

// The process's end says "ended" before the report is read: until then the row is not
// an ended job of the comparison, whose E it does not know yet.
void TestStudyTableModel::aJobCountsOnceItsReportIsRead()
{
    QTemporaryDir folder;
    const Study study = conformerStudy(2);
    JobModel jobs;
    EndingBackend backend;
    jobs.watch(&backend);
    for (int row = 0; row < 2; ++row) {
        JobRequest request;
        request.id = study.rows[row].job;
        request.jobName = study.rows[row].name;
        request.jobFolder = folder.filePath(request.jobName);
        QVERIFY(QDir().mkpath(request.jobFolder));
        // The report is on disk before the job ends. It holds the two lines this test relies on:
        // the total energy, with twelve decimals so that ΔE comes out exact, and the closing line
        // of a finished run.
        QFile report(request.reportPath());
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(QStringLiteral("          | TOTAL ENERGY              %1 Eh   |\n"
                                    " * finished run on 2026/12/15 at 12:00:00.000\n")
                         .arg(row == 0 ? e0 : above(1.5), 0, 'f', 12)
                         .toLatin1());
        // Closing flushes the text to disk, so that whoever reads the report later finds it whole.
        report.close();
        jobs.add(request, &backend);
    }
    StudyTableModel model(study);
    model.follow(&jobs);
    backend.end(study.rows[0].job);
    backend.end(study.rows[1].job);
    // Checked right after the two ends, before the event loop has run again: the jobs are known to
    // have ended, but their energies are not there yet, so both still count as unfinished and have
    // no ΔE.
    QCOMPARE(model.unfinishedCount(), 2);
    QVERIFY(!model.relative().deltaE[0] && !model.relative().deltaE[1]);
    // QTRY_COMPARE keeps the event loop running while it waits, which lets the reading of the
    // reports finish. The ΔE of 1.50 in the next line can only come from the two report files.
    QTRY_COMPARE(model.unfinishedCount(), 0);
    QCOMPARE(rowTexts(model, 1)[StudyTableModel::DeltaE], QStringLiteral("1.50"));
    QVERIFY(model.failedRows().isEmpty());
}

// Fields with commas, quotes and line breaks are quoted; numbers keep every digit;
// what a row lacks is an empty field.
void TestStudyTableModel::csvQuotesAndKeepsEveryDigit()
{
    // Row 0 has a comma in its file name and frame 0, which leaves out the "#" part. Row 1 has
    // quotes in its job name and its outcome. Row 2 has a line break in its path and gets no
    // record.
    Study study = conformerStudy(3);
    study.rows[0].sourcePath = QStringLiteral("/data/mol/a,b.xyz");
    study.rows[0].frame = 0;
    study.rows[1].name = QStringLiteral("the \"best\" one");
    study.rows[2].sourcePath = QStringLiteral("/data/two\nlines.xyz");
    StudyTableModel model(study);
    model.setRecord(recordOf(study, 0, completed(-5.0701, -5.05)));
    model.setRecord(
        recordOf(study, 1, ended(JobOutcome{JobOutcome::XtbError, 1, 0, "x, y and \"z\""}, -5.2)));

    const QByteArray csv = model.toCsv();
    // Numbers appear in their shortest full form, not as the table rounds them: 100 instead of
    // 100.0. The failed job keeps its E of -5.2 but does not become the reference, though it is
    // lower, so the first row has a dE of 0. Quotes inside a quoted field are doubled.
    const QByteArray expected =
        "structure,job,state,outcome,E (Eh),dE (kcal/mol),G (Eh),dG (kcal/mol),weight (%)\n"
        "\"a,b.xyz\",conformers_1,ended,completed,-5.0701,0,-5.05,0,100\n"
        "conformers.xyz #2,\"the \"\"best\"\" one\",ended,\"xtb error: x, y and \"\"z\"\"\","
        "-5.2,,,,\n"
        "\"two\nlines.xyz #3\",conformers_3,preparing,,,,,,\n";
    QCOMPARE(csv, expected);
}

void TestStudyTableModel::temperatureChangesTheWeights_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("shown"); // the temperature afterwards
    QTest::addColumn<int>("emitted");
    QTest::newRow("1000 K") << 1000.0 << 1000.0 << 1;
    // So close to 0 K the term for 0.5 kcal/mol underflows to zero, and the weights must come out
    // as 100.0 and 0.0.
    QTest::newRow("a tenth of a kelvin") << 0.1 << 0.1 << 1;
    QTest::newRow("the same again") << 298.15 << 298.15 << 0;
    QTest::newRow("0 K is ignored") << 0.0 << 298.15 << 0;
    QTest::newRow("below 0 K is ignored") << -10.0 << 298.15 << 0;
    // NaN needs a case of its own, since comparisons such as t <= 0 are false for it and a plain
    // range check would let it through.
    QTest::newRow("no number is ignored") << qQNaN() << 298.15 << 0;
}

void TestStudyTableModel::temperatureChangesTheWeights()
{
    QFETCH(double, temperature);
    QFETCH(double, shown);
    QFETCH(int, emitted);
    const Study study = conformerStudy(2);
    StudyTableModel model(study);
    QCOMPARE(model.temperature(), 298.15);
    model.setRecord(recordOf(study, 0, completed(e0)));
    model.setRecord(recordOf(study, 1, completed(above(0.5))));
    // Created after the records are in, so that it counts only what setTemperature emits.
    QSignalSpy compared(&model, &StudyTableModel::comparisonChanged);
    model.setTemperature(temperature);
    QCOMPARE(compared.size(), emitted);
    QCOMPARE(model.temperature(), shown);
    // Worked out at the temperature the model should have afterwards, not at the one passed in, so
    // an ignored value must leave the weights of 298.15 K. At 1000 K the pair is 56.3 and 43.7
    // percent, against 69.9 and 30.1 at 298.15 K.
    const QStringList weights = weightTexts({0, 0.5}, shown);
    QCOMPARE(rowTexts(model, 0)[StudyTableModel::Weight], weights[0]);
    QCOMPARE(rowTexts(model, 1)[StudyTableModel::Weight], weights[1]);
    QCOMPARE(model.note(), QStringLiteral("Weights from E at %1 K.").arg(shown));
    // The energies themselves do not depend on it.
    QCOMPARE(rowTexts(model, 1)[StudyTableModel::DeltaE], QStringLiteral("0.50"));
}

// Runs the tests under a QCoreApplication: the model needs no display, but the wait for the
// reports needs an event loop.
QTEST_GUILESS_MAIN(TestStudyTableModel)
#include "tst_study_table_model.moc"
