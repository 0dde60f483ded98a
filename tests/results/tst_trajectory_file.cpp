// Trajectories read frame by frame: the index of one pass (where each frame starts,
// its energy) over texts as xtb and others write them, refused where a whole read
// refuses them; a frame read back by its offsets is the frame of a whole read; and
// files that are not what their names say: a named pipe refused at once, a sparse
// file of 3 GB read only as far as it holds frames, a file changed since it was
// indexed.

#include "results/trajectory_file.h"
#include "support/large_files.h"
#include "support/pipe_in_place.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

namespace {

// Two frames of water as xtb writes them; `lineEnd` between lines.
QByteArray twoWaters(const QByteArray &lineEnd = "\n")
{
    QByteArray text;
    for (const char *energy : {"-5.070544", "-5.070621"})
        text += "3" + lineEnd + " energy: " + energy + " gnorm: 0.000312 xtb: 6.5.1" + lineEnd +
                "O 0 0 0.1173" + lineEnd + "H 0 0.7572 -0.4692" + lineEnd + "H 0 -0.7572 -0.4692" +
                lineEnd;
    return text;
}

// The frames of a text as a reader holding them all gives them, up to its fault.
Trajectory heldWhole(const QByteArray &text)
{
    TrajectoryReader reader;
    reader.readWhole(text);
    return reader.trajectory();
}

// A line of zeros as a message quotes it.
QString quotedZeros()
{
    const QByteArray zeros(100, '\0');
    return quotedForMessage(std::string_view(zeros.constData(), size_t(zeros.size())));
}

QString errorText(const Result<QVector<Position>> &read)
{
    return errorOf(read) ? *errorOf(read) : QString();
}

} // namespace

class TestTrajectoryFile : public QObject
{
    Q_OBJECT
  private slots:
    void indexOfTexts_data();
    void indexOfTexts();
    void indexInPiecesIsTheIndexAtOnce();
    void framesReadBackFromTheFile();
    void filesThatAreNotTrajectories_data();
    void filesThatAreNotTrajectories();
    void fileChangedSinceItWasIndexed();
};

void TestTrajectoryFile::indexOfTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("whole"); // false: a job is still writing it
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("error");

    const QByteArray md = xtbruns::file(QStringLiteral("md_methane"), QStringLiteral("xtb.trj"));
    const QByteArray waters = twoWaters();
    QTest::newRow("a real dynamics") << md << true << 40 << "";
    QTest::newRow("a real optimization path")
        << xtbruns::file(QStringLiteral("opt_normal"), QStringLiteral("xtbopt.log")) << true << 4
        << "";
    QTest::newRow("CR LF line ends") << twoWaters("\r\n") << true << 2 << "";
    QTest::newRow("blank lines at the end and between frames")
        << QByteArray(waters).insert(waters.indexOf("3\n energy", 1), "\n  \n") + "\n\n \t\n"
        << true << 2 << "";
    QTest::newRow("no line feed after the last atom") << waters.chopped(1) << true << 2 << "";
    QTest::newRow("a second frame of fewer atoms")
        << waters + "2\n\nO 0 0 0\nH 0 0 1\n3\n\nO 0 0 0\nH 0 0 1\nH 0 1 0\n"
        << true << 2 << "line 14: frame 3 has other atoms than frame 1";
    QTest::newRow("a second frame of more atoms") << "2\n\nO 0 0 0\nH 0 0 1\n" + waters << true << 1
                                                  << "line 9: frame 2 has other atoms than frame 1";
    QTest::newRow("a second frame of other elements")
        << waters + "3\n\nO 0 0 0\nO 0 0 1\nH 0 1 0\n"
        << true << 2 << "line 15: frame 3 has other atoms than frame 1";
    // While xtb writes a frame, the frames before it are all there is, and no fault.
    QTest::newRow("last frame cut inside an atom line, still being written")
        << md.left(md.size() - 40) << false << 39 << "";
    QTest::newRow("last frame cut after its comment, still being written")
        << md.left(md.lastIndexOf(" energy:")) << false << 39 << "";
    QTest::newRow("last frame cut, the job has ended")
        << md.left(md.lastIndexOf("\nH") + 1) << true << 39
        << "the text ends inside frame 40, after 4 of its 5 atoms";
    QTest::newRow("garbage") << QByteArray("\x7f"
                                           "ELF\x02\x01\x01 garbage\n")
                             << true << 0
                             << "line 1: expected the number of atoms of a frame, found "
                                "'\uFFFDELF\uFFFD\uFFFD\uFFFD garbage'";
    QTest::newRow("nothing") << QByteArray() << true << 0
                             << "no atoms: the text holds no XYZ frame";
    // A sparse file's hole: zeros without a line feed are one endless line, refused
    // once it is longer than any line, without waiting for its end.
    QTest::newRow("zeros without a line feed after the frames, still being written")
        << waters + QByteArray(LineSplitter::maxLineLength + 1, '\0') << false << 2
        << "line 11: expected the number of atoms of a frame, found " + quotedZeros();
}

void TestTrajectoryFile::indexOfTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);
    QFETCH(int, frames);
    QFETCH(QString, error);
    TrajectoryReader reader(TrajectoryReader::Keep::FirstFrame);
    reader.feed(text);
    if (whole)
        reader.finish();
    QCOMPARE(reader.error(), error);
    const TrajectoryIndex &index = reader.index();
    QCOMPARE(index.frameCount(), frames);
    QVERIFY(reader.trajectory().frames.size() <= 1);
    if (frames == 0)
        return;

    // Each frame's bytes read alone give the frame a reader holding all frames gives.
    const Trajectory held = heldWhole(text);
    QCOMPARE(held.frames.size(), frames);
    QCOMPARE(index.atomicNumbers, held.atomicNumbers);
    QCOMPARE(reader.trajectory().frames.first().positions, held.frames.first().positions);
    for (int i = 0; i < frames; ++i) {
        const QByteArray bytes =
            text.mid(int(index.frames[i].offset), int(index.frameEnd(i) - index.frames[i].offset));
        const Result<Trajectory> alone = readTrajectory(bytes);
        QVERIFY2(!errorOf(alone), qPrintable(QString::number(i)));
        QCOMPARE(std::get<Trajectory>(alone).frames.size(), 1);
        QCOMPARE(std::get<Trajectory>(alone).frames.first().positions, held.frames[i].positions);
        const TrajectoryFrame facts = index.facts(i);
        QCOMPARE(facts.energy, held.frames[i].energy);
        QCOMPARE(facts.gradientNorm, held.frames[i].gradientNorm);
    }
    // The last frame ends with its last atom line.
    QVERIFY(index.end == text.size() || text.at(int(index.end) - 1) == '\n');
}

// Fed as a file grows, in pieces cut anywhere (a CR LF, a number, a count line
// included), the index is the one of the text fed at once.
void TestTrajectoryFile::indexInPiecesIsTheIndexAtOnce()
{
    const QByteArray text = twoWaters("\r\n") + twoWaters();
    TrajectoryReader atOnce(TrajectoryReader::Keep::FirstFrame);
    atOnce.readWhole(text);
    QCOMPARE(atOnce.index().frameCount(), 4);
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        TrajectoryReader inPieces(TrajectoryReader::Keep::FirstFrame);
        for (int at = 0; at < text.size();) {
            const int size = 1 + int(random() % 23);
            inPieces.feed(text.mid(at, size));
            at += size;
        }
        inPieces.finish();
        QCOMPARE(inPieces.error(), QString());
        QCOMPARE(inPieces.index().frameCount(), atOnce.index().frameCount());
        for (int i = 0; i < atOnce.index().frameCount(); ++i)
            QCOMPARE(inPieces.index().frames[i].offset, atOnce.index().frames[i].offset);
        QCOMPARE(inPieces.index().end, atOnce.index().end);
    }
}

// A real dynamics' xtb.trj, indexed from its file: every frame read back is the frame
// of the whole text.
void TestTrajectoryFile::framesReadBackFromTheFile()
{
    const QString path = xtbruns::folder(QStringLiteral("md_methane")) + QStringLiteral("/xtb.trj");
    const std::atomic<bool> never{false};
    const TrajectoryScan scan = indexTrajectoryFile(path, never);
    QCOMPARE(scan.problem, QString());
    QVERIFY(scan.frames);
    const Trajectory whole = std::get<Trajectory>(
        readTrajectory(xtbruns::file(QStringLiteral("md_methane"), QStringLiteral("xtb.trj"))));
    QCOMPARE(scan.frames->frameCount(), 40);
    QCOMPARE(scan.frames->firstComment,
             QStringLiteral(" energy: -4.175074573917 gnorm: 0.010074976493 xtb: 6.5.1 (unknown)"));
    for (int i = 39; i >= 0; --i) {
        const Result<QVector<Position>> read = readFrame(*scan.frames, i);
        QCOMPARE(errorText(read), QString());
        QCOMPARE(std::get<QVector<Position>>(read), whole.frames[i].positions);
    }
}

void TestTrajectoryFile::filesThatAreNotTrajectories_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("problem");
    QTest::newRow("named pipe") << "fifo" << 0 << "not a regular file";
    QTest::newRow("folder") << "folder" << 0 << "Is a directory";
    QTest::newRow("3 GB of zeros")
        << "zeros" << 0
        << "line 1: expected the number of atoms of a frame, found " + quotedZeros();
    // xtb's frames, then a hole up to 3 GB: the frames, and what is wrong after them.
    QTest::newRow("a dynamics, then zeros up to 3 GB")
        << "frames then zeros" << 40
        << "line 281: expected the number of atoms of a frame, found " + quotedZeros();
}

// Refused or read in one line, at once, reading a few MB at most: neither a pipe
// without a writer nor gigabytes of nothing hold the reading up.
void TestTrajectoryFile::filesThatAreNotTrajectories()
{
    QFETCH(QString, kind);
    QFETCH(int, frames);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("xtb.trj"));
    std::unique_ptr<PipeInPlace> pipe;
    const qint64 large = qint64(3) << 30;
    if (kind == "fifo")
        pipe = std::make_unique<PipeInPlace>(path);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "zeros")
        QVERIFY(makeSparseFile(path, large, 0, {}));
    else
        QVERIFY(
            makeSparseFile(path, large, 0,
                           xtbruns::file(QStringLiteral("md_methane"), QStringLiteral("xtb.trj"))));

    const qint64 readBefore = bytesReadSoFar();
    const std::atomic<bool> never{false};
    const TrajectoryScan scan = indexTrajectoryFile(path, never);
    QCOMPARE(scan.problem, problem);
    QCOMPARE(scan.frames ? scan.frames->frameCount() : 0, frames);
    const qint64 read = bytesReadSoFar() - readBefore;
    QVERIFY2(read < 8 * RegularFile::pieceBytes, qPrintable(QString::number(read)));
}

// Frames are read from the file that was indexed, also once another has taken its
// name; a file cut or rewritten in place gives a line for the frames it no longer
// holds as it did.
void TestTrajectoryFile::fileChangedSinceItWasIndexed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("xtb.trj"));
    const QByteArray md = xtbruns::file(QStringLiteral("md_methane"), QStringLiteral("xtb.trj"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(md) == md.size());
    file.close();
    const std::atomic<bool> never{false};
    const TrajectoryScan scan = indexTrajectoryFile(path, never);
    QVERIFY(scan.frames);
    const Result<QVector<Position>> before = readFrame(*scan.frames, 20);

    QVERIFY(QFile::rename(path, path + QStringLiteral(".old")));
    QFile replacing(path);
    QVERIFY(replacing.open(QIODevice::WriteOnly) && replacing.write(twoWaters()) > 0);
    replacing.close();
    QCOMPARE(readFrame(*scan.frames, 20), before);

    QVERIFY(QFile::resize(path + QStringLiteral(".old"), md.size() / 2));
    QCOMPARE(errorText(readFrame(*scan.frames, 30)),
             QStringLiteral("the file has changed since it was read"));
    QCOMPARE(readFrame(*scan.frames, 5),
             Result<QVector<Position>>(heldWhole(md).frames[5].positions));
}

QTEST_APPLESS_MAIN(TestTrajectoryFile)
#include "tst_trajectory_file.moc"
