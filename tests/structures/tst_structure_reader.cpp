// The structure reader program run with a time limit: stand-in readers (shell
// scripts) for every way a reader can end, and the real reader on a structure Open
// Babel takes minutes over.

#include "common/pidfd.h"
#include "jobs/stand_ins.h"
#include "structures/structure_reader.h"
#include "support/case_folder.h"
#include "support/temp_working_dir.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

using namespace std::chrono_literals;
using Outcome = std::variant<int, QString>;

namespace {

// The stand-in reader program "reader" in the folder: a shell script.
bool writeReader(const CaseFolder &folder, const QByteArray &body, mode_t mode = 0755)
{
    // chmod comes after the write because a file created by QFile gets no execute permission.
    // False when either step fails.
    return folder.write(QStringLiteral("reader"), "#!/bin/sh\n" + body) &&
           ::chmod(QFile::encodeName(folder.at(QStringLiteral("reader"))).constData(), mode) == 0;
}

// Turns both alternatives into one text, so a table needs a single expected column and a failed
// comparison shows the number or the error itself.
QString describe(const Outcome &outcome)
{
    if (const int *number = std::get_if<int>(&outcome))
        return QStringLiteral("multiplicity %1").arg(*number);
    return QStringLiteral("error: ") + std::get<QString>(outcome);
}

} // namespace

class TestStructureReader : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase_data();
    void init();
    // Ends the state without pidfds after each run, so that it does not carry over into a run that
    // should have them.
    void cleanup() { withoutPidFds.reset(); }
    void endings_data();
    void endings();
    void readerStoppedAtTheLimitIsGone();
    void pathIsOneArgumentAsItIs();
    void realReaderStoppedOnCrowdedAtoms();
    void realReaderIsFoundForThisBuild();

  private:
    TempWorkingDir workingFolder;
    // Replaced by init() for every data row, so no script or output file of an earlier row is
    // found.
    std::unique_ptr<CaseFolder> folder;
    // Null during the runs with pidfds.
    std::unique_ptr<PidFdsUnavailable> withoutPidFds;
    QString water;
};

// Every case runs with pidfds and as on a kernel or in a sandbox that has none.
void TestStructureReader::initTestCase_data()
{
    QTest::addColumn<bool>("pidfds");
    QTest::newRow("pidfds") << true;
    QTest::newRow("no pidfds") << false;
}

void TestStructureReader::init()
{
    QFETCH_GLOBAL(bool, pidfds);
    // ENOSYS is the error a kernel gives for a system call it does not have.
    if (!pidfds)
        withoutPidFds = std::make_unique<PidFdsUnavailable>(ENOSYS);
    QVERIFY(workingFolder.isValid());
    folder = std::make_unique<CaseFolder>();
    QVERIFY(folder->isValid());
    water = QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(QStringLiteral("water.xyz"));
}

// A number counts only when the reader exits with status 0 and ends the number with a line feed;
// every other ending has to give its own error text.
void TestStructureReader::endings_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no reader program at all
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected"); // what describe() says of the outcome

    QTest::newRow("number") << QByteArray("echo 3\n") << 0755 << "multiplicity 3";
    QTest::newRow("number after Open Babel's warnings on standard error")
        << QByteArray("echo '==============================' >&2\necho 2\n") << 0755
        << "multiplicity 2";
    // The background sleep inherits standard output and holds it open for 20 s after the script
    // has ended. Waiting for the end of the output would take that long.
    QTest::newRow("child left holding the output")
        << QByteArray("sleep 20 2>/dev/null &\necho 2\n") << 0755 << "multiplicity 2";
    // exec turns the shell itself into sleep, so stopping the reader leaves no child behind. The
    // limit of 300 ms appears in the message as 0.3 s.
    QTest::newRow("past the limit")
        << QByteArray("exec sleep 30\n") << 0755 << "error: Open Babel did not finish within 0.3 s";
    QTest::newRow("killed by a signal")
        << QByteArray("kill -SEGV $$\n") << 0755
        << "error: the structure reader ended with signal 11 (Segmentation fault)";
    // The exit status outweighs a number that was already printed.
    QTest::newRow("number, then a failure")
        << QByteArray("echo 1\nexit 3\n") << 0755
        << "error: the structure reader ended with exit status 3";
    QTest::newRow("no number") << QByteArray("echo none\n") << 0755
                               << "error: the structure reader printed no multiplicity";
    QTest::newRow("nothing") << QByteArray(":\n") << 0755
                             << "error: the structure reader printed no multiplicity";
    // printf adds no line feed. A lone 2 could be the start of a longer number, so it is not
    // taken.
    QTest::newRow("number cut off before its line feed")
        << QByteArray("printf 2\n") << 0755
        << "error: the structure reader printed no multiplicity";
    // Mode 0644 has no execute permission. The %1 is filled with the reader's path in endings().
    QTest::newRow("not executable")
        << QByteArray("echo 1\n") << 0644
        << "error: the structure reader %1 could not be started: Permission denied";
    QTest::newRow("missing") << QByteArray() << 0755
                             << "error: the structure reader %1 could not be started: "
                                "No such file or directory";
}

void TestStructureReader::endings()
{
    QFETCH(QByteArray, script);
    QFETCH(int, mode);
    QFETCH(QString, expected);
    const QString reader = folder->at(QStringLiteral("reader"));
    // For the row with an empty script no file is written, which makes the reader missing.
    if (!script.isEmpty())
        QVERIFY(writeReader(*folder, script, static_cast<mode_t>(mode)));

    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = readMultiplicity(reader, water, 300ms);
    // arg() prints a warning when the text has no place to fill, so it is called only for the rows
    // that have one.
    QCOMPARE(describe(outcome),
             expected.contains(QLatin1String("%1")) ? expected.arg(reader) : expected);
    // Only the reader is waited for, never what it leaves running.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// The script writes its process id and then becomes sleep through exec, which keeps the id. The id
// in the file is therefore that of the process stopped at the limit.
void TestStructureReader::readerStoppedAtTheLimitIsGone()
{
    const QString reader = folder->at(QStringLiteral("reader"));
    QVERIFY(writeReader(*folder, "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n"));

    const Outcome outcome = readMultiplicity(reader, water, 500ms);
    QVERIFY(std::holds_alternative<QString>(outcome));
    const pid_t pid = folder->pid(QStringLiteral("pid"));
    // Needed before the call below: kill() with id 0 addresses the caller's own process group and
    // would succeed.
    QVERIFY(pid > 0);
    // Killed and reaped: not even a zombie is left under its id.
    QCOMPARE(::kill(pid, 0), -1);
    QCOMPARE(errno, ESRCH);
}

void TestStructureReader::pathIsOneArgumentAsItIs()
{
    const QString reader = folder->at(QStringLiteral("reader"));
    // The script records the number of its arguments and the first one, so a path split at its
    // blanks would show as a count above 1.
    QVERIFY(writeReader(*folder, "printf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args\"\n"
                                 "echo 1\n"));
    // A shell that interpreted this name would run touch and leave a file called pwned. No
    // structure is created under the name, since the script only prints it.
    const QString path = folder->at(QStringLiteral("$(touch pwned) `touch pwned` 'q' \"d\";.xyz"));

    QCOMPARE(describe(readMultiplicity(reader, path, 5s)), QStringLiteral("multiplicity 1"));
    QCOMPARE(folder->read(QStringLiteral("args")), "1\n" + QFile::encodeName(path) + '\n');
    // The file could appear beside the script or in the current directory, so both places are
    // checked.
    QVERIFY(!QFileInfo::exists(folder->at(QStringLiteral("pwned"))));
    QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
}

void TestStructureReader::realReaderStoppedOnCrowdedAtoms()
{
    // 400 carbon atoms in a 2 Å cube: Open Babel's bond perception needs seconds.
    const QString crowded = QDir(qEnvironmentVariable("TOVALIN_TEST_DATA"))
                                .filePath(QStringLiteral("fuzz-findings/"
                                                         "hang-connect-the-dots-dense-400.xyz"));
    // Without the file the reader would fail for another reason, so its absence is reported here
    // first.
    QVERIFY(QFileInfo(crowded).isFile());
    QCOMPARE(describe(readMultiplicity(structureReaderProgram(), crowded, 200ms)),
             QStringLiteral("error: Open Babel did not finish within 0.2 s"));
}

// Uses the program and the time limit of the application itself. Water has no unpaired electrons,
// which gives multiplicity 1.
void TestStructureReader::realReaderIsFoundForThisBuild()
{
    QVERIFY(QFileInfo(structureReaderProgram()).isExecutable());
    QCOMPARE(describe(readMultiplicity(structureReaderProgram(), water, structureReadTimeLimit)),
             QStringLiteral("multiplicity 1"));
}

// Creates no application object, so readMultiplicity() has to work here without an event loop.
QTEST_APPLESS_MAIN(TestStructureReader)
#include "tst_structure_reader.moc"
