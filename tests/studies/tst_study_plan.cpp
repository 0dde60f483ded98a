// A study planned, written and read back: the final command retargeted to each
// structure exactly as the builder would have made it (hand edits kept, commands of
// another shape refused), the structures a file gives, the names, folders and
// requests of a plan, tovalin-study.json read as untrusted text, and the folders
// written on disk as RUN JOB would lay them out.

#include "command/control_input.h"
#include "command/final_command.h"
#include "structures/xyz_frames.h"
#include "studies/study_file.h"
#include "studies/study_folders.h"
#include "studies/study_plan.h"
#include "support/file_access.h"
#include "support/planted_link.h"
#include "support/setting_keys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

namespace {

// The value's line of failure, empty for a value: QVERIFY2 reads its message even when
// the check holds.
template <typename T> QString errorText(const Result<T> &result)
{
    // errorOf gives a pointer, null when the result holds a value, so the text is copied out here.
    // A value therefore compares equal to the empty refusal that the tables give for input that is
    // accepted.
    const QString *error = errorOf(result);
    return error ? *error : QString();
}

// The folder comes from the environment variable TOVALIN_TEST_DATA, which has to be set before the
// tests run. Without it the name is looked up in the current folder and the tests that open the
// fixture fail.
QString testData(const QString &name)
{
    return QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(name);
}

// One XYZ frame of three atoms. It ends with a line break, so water + water is a file of two
// frames and a frame appended to it starts on a line of its own.
const QByteArray water = "3\nwater\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.93 0.0 -0.24\n";

// The command as the window builds it for the settings.
QString builtCommand(const SettingsSnapshot &settings)
{
    // The second argument says whether there is a control input at all; text of nothing but blanks
    // counts as none. setupFor composes the control input from the same settings, so command and
    // input agree.
    return buildFinalCommand(settings, !composeControlInput(settings).trimmed().isEmpty());
}

// The settings as the window would show them with another structure and job name.
SettingsSnapshot retargeted(SettingsSnapshot settings, const QString &structure, const QString &job)
{
    // The snapshot is taken by value, so the caller's settings stay as they were and can serve
    // again for the next row.
    settings.selectedStructure = structure;
    settings.jobName = job;
    return settings;
}

// The retargeted command, or the line why not.
QString retargetedText(const QString &command, const SettingsSnapshot &settings,
                       const QString &structure, const QString &job)
{
    // Both outcomes become one string, so a single column of a table can hold either the command
    // expected or the refusal, and a refusal where a command was expected is shown in full by
    // QCOMPARE.
    const Result<RetargetedCommand> result =
        retargetFinalCommand(command, settings, structure, job);
    return errorOf(result) ? *errorOf(result) : std::get<RetargetedCommand>(result).text;
}

// Compared word for word, here with what retargetFinalCommand says and in planRefusals with what
// planStudy says, so a change of the wording there has to be made here too.
const QString beginRefusal = QStringLiteral(
    "the final command does not begin with the method and the selected structure; press "
    "\"Load settings\" first");
const QString reportRefusal =
    QStringLiteral("the final command does not write the report of the job name given; press "
                   "\"Load settings\" first");

// A study's every field, one line each, for comparisons that show what differs.
QStringList studyLines(const Study &study)
{
    // The creation time is turned to UTC and written with its milliseconds: the same moment held
    // in another time zone compares equal, while a time cut to whole seconds shows up as a
    // difference.
    QStringList lines{"id=" + study.id,
                      "name=" + study.name,
                      "folder=" + study.folder,
                      "backend=" + study.backend,
                      "atOnce=" + QString::number(study.atOnce),
                      "created=" + study.created.toUTC().toString(Qt::ISODateWithMs)};
    // The label is compared too, although it is derived from the path and the frame: frame 7 of
    // conformers.xyz is labelled "conformers.xyz #7", and a whole file, frame 0, has its bare file
    // name.
    for (const StudyRow &row : study.rows)
        lines << QStringLiteral("row %1|%2|%3|%4|%5")
                     .arg(row.name, row.sourcePath)
                     .arg(row.frame)
                     .arg(row.job.toText(), row.label());
    return lines;
}

// The texts hold quotes, blanks and letters outside ASCII, so that a fault in escaping or encoding
// shows when they are read back. The job ids are made anew at each call: compare a study read back
// with the very object that was written, not with a second sample.
Study sampleStudy(const QString &folder)
{
    Study study;
    study.id = QStringLiteral("5f0c7a52-1d7e-4c55-9a43-2b1f0e6c8d11");
    study.name = QStringLiteral("it's \"a\" stüdy, ∆E");
    study.folder = folder;
    study.backend = QStringLiteral("slurm");
    study.atOnce = 3;
    // The last three digits are milliseconds, 123, which a format of whole seconds would lose.
    study.created = QDateTime::fromMSecsSinceEpoch(1765700000123, Qt::UTC);
    // The first row is frame 7 of a file of several frames; the other two have frame 0, which
    // stands for the whole file.
    study.rows = {
        {QStringLiteral("conformers_07"), QStringLiteral("/data/my mol/conformers.xyz"), 7,
         JobId::create()},
        {QStringLiteral("water"), QStringLiteral("/data/water.xyz"), 0, JobId::create()},
        {QStringLiteral("odd 'name'"), QStringLiteral("/data/ödd.xyz"), 0, JobId::create()},
    };
    return study;
}

// The sample study's JSON with one change.
QByteArray editedStudyJson(const std::function<void(QJsonObject &)> &edit)
{
    // The start is JSON that studyToJson wrote and studyFromJson accepts, so whatever refusal
    // follows comes from the one edit.
    QJsonObject json = QJsonDocument::fromJson(studyToJson(sampleStudy("/data/study_1"))).object();
    edit(json);
    return QJsonDocument(json).toJson();
}

// The row is counted from 0 here but from 1 in the refusals: an edit of row 1 is reported as "row
// 2 of the study".
QByteArray editedRowJson(int row, const std::function<void(QJsonObject &)> &edit)
{
    return editedStudyJson([&](QJsonObject &json) {
        // QJsonObject and QJsonArray hand out copies. The changed row has to be put back into the
        // array and the array back into the object, or the edit would be lost and the JSON would
        // still be accepted.
        QJsonArray rows = json.value("rows").toArray();
        QJsonObject changed = rows[row].toObject();
        edit(changed);
        rows[row] = changed;
        json.insert("rows", rows);
    });
}

// What the window gives for the settings: their final command and control input.
StudySetup setupFor(const QStringList &settings)
{
    // Command and control input are both made from the same snapshot, so planStudy finds the
    // method, structure and report it looks for. A test that wants a refusal or another xtb folder
    // changes the field afterwards, before it plans.
    StudySetup setup;
    setup.name = QStringLiteral("study_1");
    setup.settings = snapshotWith(settings);
    setup.controlInput = composeControlInput(setup.settings);
    setup.finalCommand = builtCommand(setup.settings);
    setup.xtbFolder = QStringLiteral("/usr/bin");
    setup.backend = QStringLiteral("local");
    setup.atOnce = 2;
    return setup;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is run first to fill
// the table, and the test of the same name then runs once for each row; the tests without such a
// slot run once. A new test has to be declared here to be run.
class TestStudyPlan : public QObject
{
    Q_OBJECT
  private slots:
    void retargetingBuildsTheCommandAnew_data();
    void retargetingBuildsTheCommandAnew();
    void retargetingKeepsHandEdits_data();
    void retargetingKeepsHandEdits();
    void structuresOfAFile_data();
    void structuresOfAFile();
    void planOfStructures();
    void planRefusals_data();
    void planRefusals();
    void nextStudyName_data();
    void nextStudyName();
    void studyFileReadsBack();
    void badStudyJson_data();
    void badStudyJson();
    void studyFileThatCannotBeRead_data();
    void studyFileThatCannotBeRead();
    void foldersWritten_data();
    void foldersWritten();
    void studyFolderThatCannotBeMade();
    void filesTakeThePlaceOfALink_data();
    void filesTakeThePlaceOfALink();
};

void TestStudyPlan::retargetingBuildsTheCommandAnew_data()
{
    // The settings are what the window shows, with its own structure and job name; where a row
    // does not set them they are water.xyz and job_1. The other two columns are the names to
    // retarget to.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QString>("job");

    QTest::newRow("defaults") << QStringList{} << "conformers_1.xyz"
                              << "conformers_1";
    // The old names need no quotes and the new ones hold a blank, so the quoting has to be decided
    // for the new name and cannot be copied from the old.
    QTest::newRow("optimization with every option, names that need quotes")
        << QStringList{"task=Geometrical optimization",
                       "level=tight",
                       "cycles=500",
                       "engine=FIRE",
                       "fix",
                       "spinpol",
                       "charge=-1",
                       "uhf=1",
                       "solvent?",
                       "grad",
                       "dipole",
                       "cpus=4",
                       "structure=anion.xyz",
                       "job=opt_anion"}
        << "my mol.xyz"
        << "conf 1";
    QTest::newRow("MD with pre-optimization")
        << QStringList{"task=MD simulation",    "preopt=Yes", "method=GFN-FF", "acc=0.5", "cpus=8",
                       "structure=peptide.xyz", "job=md_run"}
        << "peptide_03.xyz"
        << "peptide_03";
    // Spin polarization belongs to the beginning of the command that is matched: the hand edits
    // below show that a command with it taken out is refused.
    QTest::newRow("GFN1 spin polarized, frequencies")
        << QStringList{"method=GFN1-xTB", "spinpol", "task=Frequency calculations"} << "a.xyz"
        << "a";
    QTest::newRow("GFN0 with a solvent") << QStringList{"method=GFN0-xTB", "solvent?"} << "b.xyz"
                                         << "b";
    // The old names are in the command in their quoted form and have to be found as such, while
    // the new structure holds a single quote, which itself needs care inside shell quotes.
    QTest::newRow("window's names need quotes")
        << QStringList{"structure=my molecule.xyz", "job=my job"} << "it's.xyz"
        << "conf 1";
    // These names would run a command if a shell read them unquoted. The test compares text and
    // starts no shell; what it holds is that retargeting quotes them exactly as the builder does.
    QTest::newRow("names like commands")
        << QStringList{"structure=$(id).xyz", "job=`id`"} << "$(touch pwned).xyz"
        << "it's $(id)";
    // With a CPU count the report is not the end of the command, since --parallel and the count
    // follow it.
    QTest::newRow("four CPUs") << QStringList{"cpus=4"} << "c.xyz"
                               << "c";
    QTest::newRow("a blank CPU count") << QStringList{"cpus= "} << "c.xyz"
                                       << "c";
    // There is no old name to replace, so the new structure has to be put in where the builder
    // would place it, right after the method.
    QTest::newRow("no selected structure") << QStringList{"structure="} << "conf_1.xyz"
                                           << "conf_1";
    QTest::newRow("empty job name") << QStringList{"job="} << "conf_1.xyz"
                                    << "conf_1";
    // The text job_1.out stands in the command twice, as structure and as report. Replacing by
    // name alone would change both alike; by place, the first becomes d.xyz and the second d.out.
    QTest::newRow("structure named like the report")
        << QStringList{"structure=job_1.out", "job=job_1"} << "d.xyz"
        << "d";
    // The report's name begins with the text of the method, so the method has to be looked for at
    // the start of the command and not just anywhere in it.
    QTest::newRow("job named like the method") << QStringList{"job=--gfn 2"} << "e.xyz"
                                               << "e";
    // The new names contain the old job name. Replacing "conf" throughout after the structure was
    // put in would turn conf_conf.xyz into conf_conf_conf_conf.xyz.
    QTest::newRow("the new job's name holds the old one")
        << QStringList{"job=conf"} << "conf_conf.xyz"
        << "conf_conf";
}

// Retargeting what the builder made gives what it makes for the other structure and
// job name.
void TestStudyPlan::retargetingBuildsTheCommandAnew()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, structure);
    QFETCH(QString, job);
    const SettingsSnapshot snapshot = snapshotWith(settings);
    // The builder itself is the measure: its command for the changed snapshot has to equal the
    // retargeted one to the last character. No command is spelled out here, so a change in the
    // builder that retargeting does not follow makes this fail.
    QCOMPARE(retargetedText(builtCommand(snapshot), snapshot, structure, job),
             builtCommand(retargeted(snapshot, structure, job)));
}

void TestStudyPlan::retargetingKeepsHandEdits_data()
{
    // Each row is retargeted to conf_1.xyz and conf_1. A command is accepted when it begins with
    // the builder's method and structure and ends with the report, with or without --parallel
    // after it; what stands between them is the user's and is kept.
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("result"); // the retargeted command, or the line why not

    QTest::newRow("a flag added in the middle")
        << QStringList{} << " --gfn 2 water.xyz --chrg 1 --my-flag > job_1.out"
        << " --gfn 2 conf_1.xyz --chrg 1 --my-flag > conf_1.out";
    // The middle is carried over as text. Splitting it into words and joining them again would
    // lose the doubled blanks.
    QTest::newRow("blanks doubled in the middle")
        << QStringList{} << " --gfn 2 water.xyz  --opt   > job_1.out"
        << " --gfn 2 conf_1.xyz  --opt   > conf_1.out";
    // Names are replaced by place: the structure right after the method and the report at the end.
    // The same names given to other options stay, even though they now name the old job and file.
    QTest::newRow("the old names elsewhere are kept")
        << QStringList{} << " --gfn 2 water.xyz --namespace job_1 --input water.xyz > job_1.out"
        << " --gfn 2 conf_1.xyz --namespace job_1 --input water.xyz > conf_1.out";
    // The count in the command is kept as it stands and is not held against the settings: 8 goes
    // through although the CPU field says 4.
    QTest::newRow("the CPU count changed by hand")
        << QStringList{"cpus=4"} << " --gfn 2 water.xyz > job_1.out --parallel 8"
        << " --gfn 2 conf_1.xyz > conf_1.out --parallel 8";
    QTest::newRow("a CPU count added by hand")
        << QStringList{} << " --gfn 2 water.xyz > job_1.out --parallel 2"
        << " --gfn 2 conf_1.xyz > conf_1.out --parallel 2";
    // The CPU field is free text, so "4 --opt" puts a flag after the count and that is accepted.
    // The same flag straight after the report, without --parallel, is refused below.
    QTest::newRow("whatever follows --parallel is the CPU field's own text")
        << QStringList{"cpus=4 --opt"} << " --gfn 2 water.xyz > job_1.out --parallel 4 --opt"
        << " --gfn 2 conf_1.xyz > conf_1.out --parallel 4 --opt";
    // Appending counts as writing the report, and both angle brackets are kept.
    QTest::newRow("the report appended to") << QStringList{} << " --gfn 2 water.xyz >> job_1.out"
                                            << " --gfn 2 conf_1.xyz >> conf_1.out";
    QTest::newRow("no selected structure, a flag added")
        << QStringList{"structure="} << " --gfn 2 --acc 0.1 > job_1.out"
        << " --gfn 2 conf_1.xyz --acc 0.1 > conf_1.out";

    // From here on the commands are refused. The beginning is compared as text with what the
    // builder makes for the settings, so the window's method and the command's have to agree.
    QTest::newRow("another method")
        << QStringList{} << " --gfn 1 water.xyz > job_1.out" << beginRefusal;
    QTest::newRow("spin polarization taken out by hand")
        << QStringList{"spinpol"} << " --gfn 2 water.xyz > job_1.out" << beginRefusal;
    // The builder's command starts with a blank, and the match includes it.
    QTest::newRow("no blank first")
        << QStringList{} << "--gfn 2 water.xyz > job_1.out" << beginRefusal;
    QTest::newRow("a flag before the structure")
        << QStringList{} << " --gfn 2 --chrg 1 water.xyz > job_1.out" << beginRefusal;
    QTest::newRow("another structure")
        << QStringList{} << " --gfn 2 ethanol.xyz > job_1.out" << beginRefusal;
    // A plain comparison of the first characters would accept this one; the structure's name has
    // to end where the old name ends.
    QTest::newRow("the structure's name continued")
        << QStringList{} << " --gfn 2 water.xyz2 > job_1.out" << beginRefusal;
    // The settings give the name in quotes, and without them the shell would pass two arguments,
    // my and molecule.xyz.
    QTest::newRow("the structure unquoted by hand")
        << QStringList{"structure=my molecule.xyz"} << " --gfn 2 my molecule.xyz > job_1.out"
        << beginRefusal;
    // An empty command lacks the report as well as the beginning. The line about the beginning is
    // the one given, so the beginning is checked first.
    QTest::newRow("empty command") << QStringList{} << "" << beginRefusal;
    QTest::newRow("the report of another job")
        << QStringList{} << " --gfn 2 water.xyz > other.out" << reportRefusal;
    QTest::newRow("no report") << QStringList{} << " --gfn 2 water.xyz " << reportRefusal;
    // As with the structure, the report's name has to end where the old one does: job_1.out.bak is
    // another file.
    QTest::newRow("the report's name continued")
        << QStringList{} << " --gfn 2 water.xyz > job_1.out.bak" << reportRefusal;
    QTest::newRow("a flag after the report")
        << QStringList{} << " --gfn 2 water.xyz > job_1.out --opt" << reportRefusal;
    // Without a blank between them the shell would take job_1.out--parallel as the name of the
    // report.
    QTest::newRow("--parallel run into the report")
        << QStringList{} << " --gfn 2 water.xyz > job_1.out--parallel 4" << reportRefusal;
    // For the shell this is the same file, but the report is compared with the builder's own way
    // of quoting, so another spelling is refused and not guessed at.
    QTest::newRow("the report quoted another way")
        << QStringList{"job=my job"} << " --gfn 2 water.xyz > my\\ job.out" << reportRefusal;
    // The quoted structure contains the very text of a report. The search for the report has to
    // start after the structure, where just --opt is left, or this command would pass as one that
    // writes job_1.out.
    QTest::newRow("the report only in the structure's name")
        << QStringList{"structure=> job_1.out"} << " --gfn 2 '> job_1.out' --opt" << reportRefusal;
}

void TestStudyPlan::retargetingKeepsHandEdits()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, command);
    QFETCH(QString, result);
    QCOMPARE(retargetedText(command, snapshotWith(settings), QStringLiteral("conf_1.xyz"),
                            QStringLiteral("conf_1")),
             result);
}

void TestStudyPlan::structuresOfAFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text"); // "<folder>", "<fifo>", "<none>": no file of text
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("refusal"); // %1: the file's path

    // The file's bytes go into the table, and the test writes them anew into a temporary folder
    // under the same name. A failed QVERIFY leaves this function at once, and the rows below are
    // then not added.
    QFile fixture(testData(QStringLiteral("butanol-conformers.xyz")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QStringList names;
    QStringList labels;
    // Eight frames need one digit, so the names run from _1 to _8 without zeros in front.
    for (int frame = 1; frame <= 8; ++frame) {
        names << QStringLiteral("butanol-conformers_%1").arg(frame);
        labels << QStringLiteral("butanol-conformers.xyz #%1").arg(frame);
    }
    QTest::newRow("the conformer ensemble")
        << "butanol-conformers.xyz" << fixture.readAll() << names << labels << "";

    QByteArray twelve;
    names.clear();
    labels.clear();
    // The numbers in the names are as wide as the count of frames, here two digits: frame 3 is "my
    // conf_03", so the names sort in the order of the frames. The label keeps the plain number,
    // "#3". The ending .XYZ in capitals is read for frames as well.
    for (int frame = 1; frame <= 12; ++frame) {
        // The last coordinate is the number of the frame, so that frames in the wrong order or cut
        // at the wrong line give other text.
        twelve += "1\nframe\nH 0 0 " + QByteArray::number(frame) + "\n";
        names << QStringLiteral("my conf_%1").arg(frame, 2, 10, QLatin1Char('0'));
        labels << QStringLiteral("my conf.XYZ #%1").arg(frame);
    }
    QTest::newRow("twelve frames, numbers of two digits")
        << "my conf.XYZ" << twelve << names << labels << "";

    // A single frame gets no number in its name or label, and the test below expects frame 0 and
    // no text of its own for it.
    QTest::newRow("one frame is the whole file")
        << "water.xyz" << water << QStringList{"water"} << QStringList{"water.xyz"} << "";
    // Just the last ending is taken off: a.b.c.xyz gives a.b.c.
    QTest::newRow("a name of several dots")
        << "a.b.c.xyz" << water + water << QStringList{"a.b.c_1", "a.b.c_2"}
        << QStringList{"a.b.c.xyz #1", "a.b.c.xyz #2"} << "";
    QTest::newRow("Turbomole coord is not read for frames")
        << "coord" << QByteArray("$coord\n garbage\n") << QStringList{"coord"}
        << QStringList{"coord"} << "";
    // The content is no mol file at all and is still accepted, which shows that a file of this
    // type is taken by its name and not checked here.
    QTest::newRow("a mol file is the whole file")
        << "ethanol.mol" << QByteArray("not read") << QStringList{"ethanol"}
        << QStringList{"ethanol.mol"} << "";
    // One frame out of line refuses the whole file: no names are expected, not even for the first
    // frame, which is sound by itself.
    QTest::newRow("frames that disagree")
        << "mixed.xyz" << water + "2\nshort\nO 0 0 0\nH 0 0 1\n"
        << QStringList{} << QStringList{} << "frame 2 has 2 atoms where frame 1 has 3";
    QTest::newRow("no structure in it") << "empty.xyz" << QByteArray("\n\n") << QStringList{}
                                        << QStringList{} << "the file holds no structure";
    QTest::newRow("a folder") << "folder.xyz" << QByteArray("<folder>") << QStringList{}
                              << QStringList{} << "not a regular file";
    // Opening a named pipe to read waits until someone writes to it. The kind of file therefore
    // has to be found out before an ordinary open, or the test, like the window, would hang.
    QTest::newRow("a named pipe does not block")
        << "pipe.xyz" << QByteArray("<fifo>") << QStringList{} << QStringList{}
        << "not a regular file";
    QTest::newRow("a file that is gone") << "gone.xyz" << QByteArray("<none>") << QStringList{}
                                         << QStringList{} << "not a regular file";
}

void TestStudyPlan::structuresOfAFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, names);
    QFETCH(QStringList, labels);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(name);
    if (text == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (text == "<fifo>")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else if (text != "<none>")
        QVERIFY(writeFile(path, text));

    const Result<QVector<StudyStructure>> read = structuresOf(path);
    QCOMPARE(errorText(read), refusal);
    // After a refusal there is no list of structures in the result, and std::get below would
    // throw.
    if (!refusal.isEmpty())
        return;
    const QVector<StudyStructure> &structures = std::get<QVector<StudyStructure>>(read);
    QCOMPARE(structures.size(), names.size());
    // Rows of files that are not XYZ are split here too, and whatever comes of that goes unused:
    // the frames are looked at just where more than one structure is expected.
    const Result<QVector<XyzFrame>> frames = splitXyzFrames(text);
    for (int i = 0; i < structures.size(); ++i) {
        QCOMPARE(structures[i].path, path);
        QCOMPARE(structures[i].suggestedName, names[i]);
        QCOMPARE(structures[i].label, labels[i]);
        if (names.size() == 1) {
            QCOMPARE(structures[i].frame, 0);
            QCOMPARE(structures[i].frameText, QByteArray());
        } else {
            // Frames are counted from 1, because 0 is taken for the whole file, while the lists
            // here are counted from 0.
            QCOMPARE(structures[i].frame, i + 1);
            QCOMPARE(structures[i].frameText, std::get<QVector<XyzFrame>>(frames)[i].text);
        }
    }
}

// Frames of the ensemble, a file beside it, a file of the same name elsewhere and a
// file named as a frame's job: every job named apart, in the study folder beside the
// first structure, its command and settings for its own structure.
void TestStudyPlan::planOfStructures()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString molecules = folder.filePath(QStringLiteral("mol"));
    const QString other = folder.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(molecules) && QDir().mkpath(other));
    const QString ensemble = molecules + QStringLiteral("/butanol-conformers.xyz");
    QVERIFY(QFile::copy(testData(QStringLiteral("butanol-conformers.xyz")), ensemble));
    // Two files named water.xyz in two folders, a file named as the job of the ensemble's first
    // frame, and the first file once more, so that one path is planned twice. Each of them clashes
    // with a name already given.
    const QStringList wholeFiles{molecules + "/water.xyz", other + "/water.xyz",
                                 molecules + "/butanol-conformers_1.xyz", molecules + "/water.xyz"};
    for (const QString &path : wholeFiles)
        QVERIFY(writeFile(path, water));

    QVector<StudyStructure> structures;
    // The order matters. The ensemble comes first, so the study folder goes beside it, and its
    // frames take their names before the whole files do.
    for (const QString &path : QStringList{ensemble} + wholeFiles) {
        const Result<QVector<StudyStructure>> read = structuresOf(path);
        QVERIFY2(!errorOf(read), qPrintable(errorText(read)));
        structures += std::get<QVector<StudyStructure>>(read);
    }
    // Eight frames and four whole files.
    QCOMPARE(structures.size(), 12);

    // These settings need a control input, which the next check makes sure of; with an empty one
    // the comparison for each request further down would say little.
    StudySetup setup = setupFor({"task=Geometrical optimization", "engine=FIRE", "cpus=4",
                                 "charge=-1", "structure=anion.xyz", "job=opt_anion"});
    QVERIFY(!setup.controlInput.isEmpty());
    const Result<StudyPlan> planned = planStudy(setup, structures);
    QVERIFY2(!errorOf(planned), qPrintable(errorText(planned)));
    const StudyPlan &plan = std::get<StudyPlan>(planned);
    const Study &study = plan.study;

    QVERIFY(!study.id.isEmpty());
    QCOMPARE(study.name, setup.name);
    QCOMPARE(study.folder, molecules + QStringLiteral("/study_1"));
    QCOMPARE(study.backend, QStringLiteral("local"));
    QCOMPARE(study.atOnce, 2);
    QVERIFY(study.created.isValid());
    QStringList names;
    for (int frame = 1; frame <= 8; ++frame)
        names << QStringLiteral("butanol-conformers_%1").arg(frame);
    // The first to ask for a name keeps it and later ones get the next free number: water, then
    // water_2 from the other folder, then water_3 for the file given twice. The file
    // butanol-conformers_1 meets the name of frame 1 and becomes butanol-conformers_1_2.
    names << "water"
          << "water_2"
          << "butanol-conformers_1_2"
          << "water_3";
    QCOMPARE(study.rows.size(), names.size());
    QCOMPARE(plan.requests.size(), names.size());
    QCOMPARE(plan.frameTexts.size(), names.size());

    QSet<JobId> ids;
    for (int row = 0; row < names.size(); ++row) {
        const StudyRow &studyRow = study.rows[row];
        const JobRequest &request = plan.requests[row];
        // Rows 0 to 7 are the frames and rows 8 to 11 the whole files.
        const bool isFrame = row < 8;
        QCOMPARE(studyRow.name, names[row]);
        QCOMPARE(studyRow.sourcePath, structures[row].path);
        QCOMPARE(studyRow.frame, isFrame ? row + 1 : 0);
        QCOMPARE(studyRow.label(), structures[row].label);
        QVERIFY(!studyRow.job.isNull());
        ids.insert(studyRow.job);

        QCOMPARE(request.id, studyRow.job);
        QCOMPARE(request.jobName, names[row]);
        QCOMPARE(request.jobFolder, study.folder + '/' + names[row]);
        // A frame has no file of its own yet, so its request points to where writeStudyFolders
        // will put it, in the job's folder under the job's name. A whole file is still named by
        // the path it was loaded from.
        QCOMPARE(request.structurePath,
                 isFrame ? request.jobFolder + '/' + names[row] + ".xyz" : structures[row].path);
        QCOMPARE(plan.frameTexts[row], structures[row].frameText);
        // Empty frame text is what tells a whole file from a frame, so it has to go together with
        // frame 0.
        QCOMPARE(plan.frameTexts[row].isEmpty(), !isFrame);

        // The command names the structure by its file name without the folder. For row 9 that is
        // water.xyz while the job is water_2: a whole file keeps its name even where the job had
        // to take another.
        const QString structureFile = QFileInfo(request.structurePath).fileName();
        const SettingsSnapshot expected = retargeted(setup.settings, structureFile, names[row]);
        QCOMPARE(request.finalCommand, builtCommand(expected));
        QCOMPARE(request.settings.selectedStructure, structureFile);
        QCOMPARE(request.settings.jobName, names[row]);
        // The two fields above are the ones retargeting changes; shown compares the settings as a
        // whole, so that none of the others drifts along with them.
        QCOMPARE(shown(request.settings), shown(expected));
        QCOMPARE(request.controlInput, setup.controlInput);
        QCOMPARE(request.xtbFolder, setup.xtbFolder);
        QCOMPARE(request.study.studyId, study.id);
        QCOMPARE(request.study.row, row);
        QCOMPARE(request.study.atOnce, 2);
    }
    // The set drops duplicates, so a smaller size would mean that two rows share a job id.
    QCOMPARE(ids.size(), names.size());
    QCOMPARE(study.jobIds().size(), names.size());
    QCOMPARE(study.jobIds().first(), study.rows.first().job);

    // A second study of the same is a study of its own.
    const Result<StudyPlan> again = planStudy(setup, structures);
    // The ids have to be new at each call, although setup and structures are the same, or the jobs
    // of two studies could not be told apart.
    QVERIFY(std::get<StudyPlan>(again).study.id != study.id);
    QVERIFY(std::get<StudyPlan>(again).study.rows[0].job != study.rows[0].job);
}

void TestStudyPlan::planRefusals_data()
{
    QTest::addColumn<QString>("finalCommand"); // empty: as built
    QTest::addColumn<int>("structures");
    QTest::addColumn<QString>("refusal");
    // Here the command is the built one, so the lack of structures is the sole reason to refuse.
    // The other two rows bring the lines of retargetFinalCommand, which planStudy passes on
    // unchanged.
    QTest::newRow("no structures") << "" << 0 << "no structures are checked";
    QTest::newRow("a command of another shape")
        << " --gfn 1 water.xyz > job_1.out" << 2 << beginRefusal;
    QTest::newRow("a command without its report")
        << " --gfn 2 water.xyz > other.out" << 1 << reportRefusal;
}

void TestStudyPlan::planRefusals()
{
    QFETCH(QString, finalCommand);
    QFETCH(int, structures);
    QFETCH(QString, refusal);
    StudySetup setup = setupFor({});
    // An empty column stands for the built command, so an empty command cannot be tested here; the
    // table of hand edits has a row for it.
    if (!finalCommand.isEmpty())
        setup.finalCommand = finalCommand;
    QVector<StudyStructure> list;
    for (int i = 0; i < structures; ++i)
        list << StudyStructure{"/data/water.xyz", 0, {}, "water", "water.xyz"};
    QCOMPARE(errorText(planStudy(setup, list)), refusal);
}

void TestStudyPlan::nextStudyName_data()
{
    QTest::addColumn<QStringList>("entries"); // "name/": a folder; "name": a file
    QTest::addColumn<QString>("name");
    QTest::newRow("an empty folder") << QStringList{} << "study_1";
    QTest::newRow("after study_1 and study_2")
        << QStringList{"study_1/", "study_2/", "water.xyz"} << "study_3";
    // The lowest free number is taken, not the one after the highest: with study_1 and study_3
    // there, study_2 fills the gap.
    QTest::newRow("the first free number") << QStringList{"study_1/", "study_3/"} << "study_2";
    // A file takes the name as much as a folder does, since no folder could be made in its place.
    QTest::newRow("a file of the name") << QStringList{"study_1"} << "study_2";
    // The name has to match as a whole, in its case, its digits and its end, to count as taken.
    QTest::newRow("other spellings are other names")
        << QStringList{"study_01/", "Study_1/", "study_1.xyz"} << "study_1";
}

void TestStudyPlan::nextStudyName()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The slash at the end decides between making a folder and writing an empty file.
    for (const QString &entry : entries)
        QVERIFY(entry.endsWith('/') ? QDir().mkpath(folder.filePath(entry))
                                    : writeFile(folder.filePath(entry), {}));
    // The leading :: is needed: this slot has the same name as the function under test, and
    // without it the call would find the slot.
    QCOMPARE(::nextStudyName(folder.path()), name);
    QCOMPARE(::nextStudyName(folder.filePath(QStringLiteral("not there"))),
             QStringLiteral("study_1"));
}

// Every field, odd texts too, as JSON and through the file; written again, the file
// is replaced whole.
void TestStudyPlan::studyFileReadsBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The folder is a field of the study and part of the comparison, so it has to be the folder
    // the file is written to and read from.
    Study study = sampleStudy(folder.path());
    // First without a file, so that a failure here points to the JSON and one further down to
    // writing or reading the file.
    QCOMPARE(studyLines(std::get<Study>(studyFromJson(studyToJson(study)))), studyLines(study));

    QCOMPARE(writeStudyFile(study), std::nullopt);
    Result<Study> read = readStudyFile(folder.path());
    QVERIFY2(!errorOf(read), qPrintable(errorText(read)));
    QCOMPARE(studyLines(std::get<Study>(read)), studyLines(study));

    // One row less makes the new text shorter than the old, so writing over the old file without
    // cutting it would leave a tail behind and spoil the JSON. A limit of 0 has to read back as
    // well; it is the smallest that is accepted.
    study.rows.removeLast();
    study.atOnce = 0;
    QCOMPARE(writeStudyFile(study), std::nullopt);
    read = readStudyFile(folder.path());
    QCOMPARE(studyLines(std::get<Study>(read)), studyLines(study));
    // Nothing but the study file may be left in the folder, so a helper file used while writing
    // would show here.
    QCOMPARE(treeOf(folder.path()), QStringList{studyFileName});
}

void TestStudyPlan::badStudyJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("refusal");
    const QString notAStudy = QStringLiteral("not a Tovalin study");
    const QString incomplete = QStringLiteral("the study has no id, no name or a negative limit");

    QTest::newRow("empty") << QByteArray() << notAStudy;
    // The last 20 bytes go, the closing brace among them, as in a file whose writing was broken
    // off.
    QTest::newRow("cut short") << studyToJson(sampleStudy("/data/s")).chopped(20) << notAStudy;
    // The array holds an object of the right format, but the outermost value has to be the object
    // itself.
    QTest::newRow("an array") << QByteArray("[{\"format\": \"tovalin-study\"}]") << notAStudy;
    // The length is given because the first byte is zero, where a plain C string would end and
    // leave the row the same as "empty".
    QTest::newRow("binary") << QByteArray("\x00\xff\x01{", 4) << notAStudy;
    QTest::newRow("another format")
        << editedStudyJson([](QJsonObject &json) { json.insert("format", "tovalin-job"); })
        << notAStudy;
    QTest::newRow("no format") << editedStudyJson([](QJsonObject &json) { json.remove("format"); })
                               << notAStudy;
    // The version is reported as such and not as "not a Tovalin study", so the user learns that
    // the file is good but the program too old for it.
    QTest::newRow("a newer version")
        << editedStudyJson([](QJsonObject &json) { json.insert("version", 2); })
        << "written by a newer Tovalin (format 2)";
    QTest::newRow("no id") << editedStudyJson([](QJsonObject &json) { json.remove("id"); })
                           << incomplete;
    // The number is not turned into the text "5"; an id of the wrong type counts as no id.
    QTest::newRow("an id that is a number")
        << editedStudyJson([](QJsonObject &json) { json.insert("id", 5); }) << incomplete;
    QTest::newRow("an empty name")
        << editedStudyJson([](QJsonObject &json) { json.insert("name", ""); }) << incomplete;
    // A negative limit shares its line with a missing id or name, so the three are told apart by
    // the row's title here and not by the message.
    QTest::newRow("a negative limit")
        << editedStudyJson([](QJsonObject &json) { json.insert("atOnce", -1); }) << incomplete;
    QTest::newRow("a row without a name")
        << editedRowJson(1, [](QJsonObject &row) { row.remove("name"); })
        << "row 2 of the study has no name or no job";
    QTest::newRow("a row without a job")
        << editedRowJson(2, [](QJsonObject &row) { row.insert("job", ""); })
        << "row 3 of the study has no name or no job";
    // Frames are 0 for a whole file or count from 1, so -7 can name neither.
    QTest::newRow("a row with a negative frame")
        << editedRowJson(0, [](QJsonObject &row) { row.insert("frame", -7); })
        << "row 1 of the study has no name or no job";
    // The number is put in between the first and the second row and the sound rows move down, so
    // the line has to name row 2. An entry that is no object is refused and not skipped.
    QTest::newRow("a row that is no object") << editedStudyJson([](QJsonObject &json) {
        QJsonArray rows = json.value("rows").toArray();
        rows.insert(1, 42);
        json.insert("rows", rows);
    }) << "row 2 of the study has no name or no job";
}

void TestStudyPlan::badStudyJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, refusal);
    // Each text is read twice, first as bytes and then as a file in a folder, and the reason has
    // to be the same both times.
    QCOMPARE(errorText(studyFromJson(json)), refusal);

    // Read from a folder, the line names the file.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath(studyFileName), json));
    QCOMPARE(errorText(readStudyFile(folder.path())),
             folder.filePath(studyFileName) + QStringLiteral(": ") + refusal);
}

void TestStudyPlan::studyFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("refusal"); // %1: the file's path
    QTest::newRow("no file") << "none"
                             << "%1: no study file there";
    QTest::newRow("a folder of the name") << "folder"
                                          << "%1: no study file there";
    QTest::newRow("a named pipe of the name does not block") << "fifo"
                                                             << "%1: no study file there";
    // The link has to be followed before the kind is judged: the link itself is harmless, but
    // opening it would wait on the pipe behind it.
    QTest::newRow("a link to a named pipe") << "link to fifo"
                                            << "%1: no study file there";
    // The largest size accepted is 32 MiB, 32 * 1024 * 1024 = 33554432 bytes; this file is one
    // byte larger.
    QTest::newRow("larger than any study") << "large"
                                           << "%1: too large for a study (33554433 bytes)";
}

void TestStudyPlan::studyFileThatCannotBeRead()
{
    QFETCH(QString, what);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(studyFileName);
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (what == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (what == QLatin1String("link to fifo")) {
        QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
        // QFile::link takes the target first and the name of the link second, so the link stands
        // where the study file is looked for.
        QVERIFY(QFile::link(QString::fromLocal8Bit(fifo), path));
    } else if (what == QLatin1String("large")) {
        // The study first, so only its size is wrong.
        QVERIFY(writeFile(path, studyToJson(sampleStudy(folder.path()))));
        QFile file(path);
        // Growing the file fills it up with zero bytes, which would no longer parse. The refusal
        // names the size all the same, so the size is checked before the content.
        QVERIFY(file.resize((32 << 20) + 1));
    }
    QCOMPARE(errorText(readStudyFile(folder.path())), refusal.arg(path));
}

void TestStudyPlan::foldersWritten_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("parameterFile"); // in the xtb folder
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("GFN2 optimization")
        << QStringList{"task=Geometrical optimization", "engine=FIRE"} << false << QStringList{};
    // The study has nine jobs that all lack the parameter file, yet the warning is expected once
    // for the whole study. It is no error: the folders are written all the same.
    QTest::newRow("GFN0 without its parameter file warns once")
        << QStringList{"method=GFN0-xTB"} << false
        << QStringList{"Warning: param_gfn0-xtb.txt not found in xtb directory"};
    QTest::newRow("GFN0 with its parameter file")
        << QStringList{"method=GFN0-xTB"} << true << QStringList{};
}

// Each job's folder holds its structure (a frame as a file of its own), the control
// input and, for GFN0-xTB, the parameter file; the study folder holds the study file.
void TestStudyPlan::foldersWritten()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, parameterFile);
    QFETCH(QStringList, warnings);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString molecules = folder.filePath(QStringLiteral("mol"));
    const QString xtb = folder.filePath(QStringLiteral("xtb"));
    QVERIFY(QDir().mkpath(molecules) && QDir().mkpath(xtb));
    const QByteArray ensemble = readFile(testData(QStringLiteral("butanol-conformers.xyz")));
    QVERIFY(writeFile(molecules + "/butanol-conformers.xyz", ensemble));
    QVERIFY(writeFile(molecules + "/water.xyz", water));
    const QByteArray parameters = "gfn0 parameters\n";
    if (parameterFile)
        QVERIFY(writeFile(xtb + "/param_gfn0-xtb.txt", parameters));

    QVector<StudyStructure> structures;
    for (const char *name : {"butanol-conformers.xyz", "water.xyz"})
        structures += std::get<QVector<StudyStructure>>(structuresOf(molecules + '/' + name));
    StudySetup setup = setupFor(settings);
    // The folder has to be set before planStudy, which copies it into each request.
    setup.xtbFolder = xtb;
    const StudyPlan plan = std::get<StudyPlan>(planStudy(setup, structures));

    QStringList warned;
    // The two ways of reporting are apart: the return value is an error, or nothing for success,
    // and the function passed in receives the warnings while the writing goes on.
    const std::optional<QString> error =
        writeStudyFolders(plan, [&](const QString &line) { warned << line; });
    QCOMPARE(error.value_or(QString()), QString());
    QCOMPARE(warned, warnings);

    // The list of what should be on disk is built up from the plan and compared with the real
    // tree, so a file too many fails just as one missing does.
    QStringList tree{studyFileName};
    const Result<QVector<XyzFrame>> frames = splitXyzFrames(ensemble);
    for (int row = 0; row < plan.requests.size(); ++row) {
        const JobRequest &request = plan.requests[row];
        const QString name = request.jobName;
        // The eight frames are named after their jobs; the ninth structure is copied under its own
        // file name.
        const QString structure = row < 8 ? name + ".xyz" : QStringLiteral("water.xyz");
        // input.inp is expected in each job's folder whatever the settings, even if the control
        // input should be empty.
        tree << name << name + '/' + structure << name + "/input.inp";
        QCOMPARE(readFile(request.jobFolder + '/' + structure),
                 row < 8 ? std::get<QVector<XyzFrame>>(frames)[row].text : water);
        QCOMPARE(readFile(request.jobFolder + "/input.inp"), request.controlInput.toLocal8Bit());
        if (parameterFile) {
            tree << name + "/param_gfn0-xtb.txt";
            QCOMPARE(readFile(request.jobFolder + "/param_gfn0-xtb.txt"), parameters);
        }
    }
    // The paths were added job by job, so they are sorted to be compared with those of treeOf.
    tree.sort();
    QCOMPARE(treeOf(plan.study.folder), tree);

    const Result<Study> read = readStudyFile(plan.study.folder);
    QVERIFY2(!errorOf(read), qPrintable(errorText(read)));
    QCOMPARE(studyLines(std::get<Study>(read)), studyLines(plan.study));
    // The loaded files are as they were.
    QCOMPARE(readFile(molecules + "/butanol-conformers.xyz"), ensemble);
    QCOMPARE(readFile(molecules + "/water.xyz"), water);
}

void TestStudyPlan::studyFolderThatCannotBeMade()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("water.xyz")), water));
    // The setup names the study study_1 and its folder goes beside water.xyz, exactly where this
    // file now stands.
    QVERIFY(writeFile(folder.filePath(QStringLiteral("study_1")), "a file in the way"));
    const StudyPlan plan = std::get<StudyPlan>(
        planStudy(setupFor({}),
                  std::get<QVector<StudyStructure>>(structuresOf(folder.filePath("water.xyz")))));
    QStringList warned;
    QCOMPARE(
        writeStudyFolders(plan, [&](const QString &line) { warned << line; }).value_or(QString()),
        QStringLiteral("Error: could not create the study folder ") +
            folder.filePath(QStringLiteral("study_1")));
    // The error is handed back once as the return value, not repeated as a warning, and the file
    // in the way is neither removed nor written over.
    QCOMPARE(warned, QStringList{});
    QCOMPARE(readFile(folder.filePath(QStringLiteral("study_1"))), QByteArray("a file in the way"));
}

void TestStudyPlan::filesTakeThePlaceOfALink_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a frame written as a job's structure") << "frame";
    QTest::newRow("a job's control input") << "input.inp";
    QTest::newRow("the study file") << "study file";
}

// A study folder used again, where a file of the study goes, holds a symbolic link to
// a file of the chemist's elsewhere: the study's file takes the link's place, and that
// file stays as it was.
void TestStudyPlan::filesTakeThePlaceOfALink()
{
    QFETCH(QString, file);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString ensemble = folder.filePath(QStringLiteral("butanol-conformers.xyz"));
    QVERIFY(writeFile(ensemble, readFile(testData(QStringLiteral("butanol-conformers.xyz")))));
    const StudyPlan plan = std::get<StudyPlan>(
        planStudy(setupFor({}), std::get<QVector<StudyStructure>>(structuresOf(ensemble))));
    const JobRequest &first = plan.requests.first();
    // The path the link is planted at is read from the plan, so it is the one writeStudyFolders
    // will write to: the first frame's structure, the first job's control input or the study file.
    const QString written = file == QLatin1String("frame") ? first.structurePath
                            : file == QLatin1String("input.inp")
                                ? first.jobFolder + "/input.inp"
                                : plan.study.folder + '/' + studyFileName;
    // The target lies beside the study folder, not inside it, so a write through the link would
    // reach a file that is no part of the study.
    const QString target = folder.filePath(QStringLiteral(".bashrc"));
    // The job's folder, and the study folder with it, has to be there for the link to be planted.
    // So this also shows that writing goes ahead in folders that already exist.
    QVERIFY(QDir().mkpath(first.jobFolder));
    QVERIFY(plantLink(written, target));

    QStringList warned;
    QCOMPARE(
        writeStudyFolders(plan, [&](const QString &line) { warned << line; }).value_or(QString()),
        QString());
    // Both halves are needed: the entry has to be a plain file now, and the old target has to hold
    // its bytes. Writing through the link would fail both, and removing the link without writing
    // would fail the first.
    QCOMPARE(entryKind(written), QStringLiteral("file"));
    QCOMPARE(readFile(target), linkTargetBytes);
    if (file == QLatin1String("frame"))
        QCOMPARE(readFile(written), plan.frameTexts.first());
    else if (file == QLatin1String("input.inp"))
        QCOMPARE(readFile(written), first.controlInput.toLocal8Bit());
    else
        QCOMPARE(studyLines(valueOr(readStudyFile(plan.study.folder), Study())),
                 studyLines(plan.study));
}

// This main makes no application object, so the code under test may not count on one or on an
// event loop. The include below brings in the code moc makes for the class, which is needed
// because Q_OBJECT stands in a .cpp file.
QTEST_APPLESS_MAIN(TestStudyPlan)
#include "tst_study_plan.moc"
