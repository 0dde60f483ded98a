// The frames of XYZ files, as conformer ensembles hold them: frames read back whole
// with their comment lines (where xtb and CREST put energies), line ends of either
// kind, and every way a file can fail to be frames refused with one line that says
// where.

#include "results/structure_files.h"
#include "structures/xyz_frames.h"

#include <QtTest>

namespace {

// Checks splitXyzFrames and mayHoldFrames against texts built in the code and one ensemble file.
// Table rows pair an input with the frames or the exact refusal expected; the test bodies run the
// splitter and unpack its Result, which holds either the frames or an error text. The ensemble
// test then hands every frame to readXyz, so a frame must also stand as a structure file by
// itself. A missing data file ends the whole run through qFatal instead of failing one check.
QByteArray testData(const QString &name)
{
    QFile file(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test data missing: %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Either what was read or why not, as one text: QVERIFY2 reads its message even when
// the check holds.
template <typename T> QString errorText(const Result<T> &result)
{
    // errorOf points at the error text, or is null when the read succeeded; success therefore
    // becomes an empty string.
    const QString *error = errorOf(result);
    return error ? *error : QString();
}

const QByteArray water = "3\nwater\nO 0.0 0.0 0.0\nH 0.0 0.0 0.96\nH 0.93 0.0 -0.24\n";
const QByteArray waterMoved = "3\nmoved\nO 0.1 0.0 0.0\nH 0.1 0.0 0.96\nH 1.03 0.0 -0.24\n";

} // namespace

class TestXyzFrames : public QObject
{
    Q_OBJECT
  private slots:
    void frames_data();
    void frames();
    void refusals_data();
    void refusals();
    void conformerEnsemble();
    void framesByFileName_data();
    void framesByFileName();
};

void TestXyzFrames::frames_data()
{
    // Column types must match the QFETCH types exactly. A bare string literal is stored as a
    // QString, so byte texts are wrapped in QByteArray.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("frames"); // each as its own XYZ file

    QTest::newRow("one frame") << water << QByteArrayList{water};
    QTest::newRow("several frames")
        << water + waterMoved + water << QByteArrayList{water, waterMoved, water};
    // chopped(1) takes the final newline away, yet the expected frame still has it: the splitter
    // must end the last line itself.
    QTest::newRow("no newline after the last atom")
        << water + waterMoved.chopped(1) << QByteArrayList{water, waterMoved};
    // Blank lines are accepted only once no further frame follows; a blank line between two frames
    // is refused below.
    QTest::newRow("blank lines after the last frame") << water + waterMoved + "\n  \n\t\n"
                                                      << QByteArrayList{water, waterMoved};
    QByteArray crlf = water + waterMoved;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CRLF line ends") << crlf << QByteArrayList{water, waterMoved};
    // The empty second line is a comment, not a gap, and the blanks around count and atoms stay in
    // the frame's text; only reading the count ignores them.
    QTest::newRow("count and atoms with blanks around them")
        << QByteArray("  2 \n\n  He 0 0 0\nHe 0 0 3  \n")
        << QByteArrayList{"  2 \n\n  He 0 0 0\nHe 0 0 3  \n"};
    QTest::newRow("energies on the comment lines, as xtb writes them")
        << QByteArray("1\n -17.72163  \nH 0 0 0\n1\n -17.70001  \nH 0 0 1\n")
        << QByteArrayList{"1\n -17.72163  \nH 0 0 0\n", "1\n -17.70001  \nH 0 0 1\n"};
    const QByteArray crest =
        "1\nenergy: -17.721630340586 gnorm: 0.000412 xtb: 6.5.1 (fef0646)\nH 0 0 0\n";
    QTest::newRow("energy, gradient norm and version on the comment line")
        << crest + crest << QByteArrayList{crest, crest};
}

// Each frame is the file's own lines with LF ends; its comment is its second line as
// written, its atom count its first.
void TestXyzFrames::frames()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, frames);
    const Result<QVector<XyzFrame>> split = splitXyzFrames(text);
    QVERIFY2(!errorOf(split), qPrintable(errorText(split)));
    const QVector<XyzFrame> &read = std::get<QVector<XyzFrame>>(split);
    QCOMPARE(read.size(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        const QByteArrayList lines = frames[i].split('\n');
        QCOMPARE(read[i].text, frames[i]);
        QCOMPARE(read[i].comment, lines[1]);
        QCOMPARE(read[i].atoms, lines[0].trimmed().toInt());
        // split leaves an empty piece after the last newline, so count line, comment and that
        // piece are the 3 taken off: water gives 6 pieces and 3 atoms. This ties the count to the
        // atom lines really present.
        QCOMPARE(read[i].atoms, lines.size() - 3);
    }
}

void TestXyzFrames::refusals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("empty file") << QByteArray() << "the file holds no structure";
    QTest::newRow("only blank lines") << QByteArray("\n \r\n\t\n") << "the file holds no structure";
    QTest::newRow("a frame with another atom count") << water + "2\nshort\nO 0 0 0\nH 0 0 1\n"
                                                     << "frame 2 has 2 atoms where frame 1 has 3";
    QTest::newRow("the third frame disagrees")
        << water + water + "4\nlong\nO 0 0 0\nH 0 0 1\nH 0 1 0\nH 1 0 0\n"
        << "frame 3 has 4 atoms where frame 1 has 3";
    // Cutting before the last atom leaves count, comment and two atom lines, hence 2 of 3.
    QTest::newRow("last frame cut short") << water + water.left(water.indexOf("H 0.93"))
                                          << "frame 2 ends after 2 of its 3 atom lines";
    QTest::newRow("only a count") << QByteArray("3\n")
                                  << "frame 1 ends after 0 of its 3 atom lines";
    QTest::newRow("a count and a comment")
        << QByteArray("3\nwater\n") << "frame 1 ends after 0 of its 3 atom lines";
    QTest::newRow("blank line inside a frame")
        << QByteArray("3\nwater\nO 0 0 0\n\nH 0 0 1\nH 0 1 0\n")
        << "frame 1 ends after 1 of its 3 atom lines";
    QTest::newRow("blank line inside the second frame")
        << water + "3\nwater\nO 0 0 0\nH 0 0 1\n  \nH 0 1 0\n" + water
        << "frame 2 ends after 2 of its 3 atom lines";
    QTest::newRow("garbage where the first count should be")
        << QByteArray("water\n3\nO 0 0 0\n")
        << "line 1: expected the atom count of frame 1, found \"water\"";
    QTest::newRow("garbage where the second count should be")
        << water + "O 0 0 0\n"
        << "line 6: expected the atom count of frame 2, found \"O 0 0 0\"";
    QTest::newRow("a blank line between frames")
        << water + "\n" + water << "line 6: expected the atom count of frame 2, found \"\"";
    QTest::newRow("a count with a word after it")
        << QByteArray("3 atoms\nwater\nO 0 0 0\nH 0 0 1\nH 0 1 0\n")
        << "line 1: expected the atom count of frame 1, found \"3 atoms\"";
    QTest::newRow("zero atoms") << QByteArray("0\nnothing\n")
                                << "line 1: expected the atom count of frame 1, found \"0\"";
    QTest::newRow("negative count") << QByteArray("-3\nwater\nO 0 0 0\n")
                                    << "line 1: expected the atom count of frame 1, found \"-3\"";
    // A number too large for int is refused as no count at all, with the digits quoted as found.
    QTest::newRow("count beyond any integer")
        << QByteArray("99999999999999999999\nx\nH 0 0 0\n")
        << "line 1: expected the atom count of frame 1, found \"99999999999999999999\"";
    // This count fits an int, but adding the two header lines to it would overflow one, and
    // storage reserved by it would be enormous. The splitter has to count the lines that are
    // there: one.
    QTest::newRow("largest integer as a count")
        << QByteArray("2147483647\nx\nH 0 0 0\n")
        << "frame 1 ends after 1 of its 2147483647 atom lines";
    // Only the quoted text is limited: 100 characters come back as 40, the quotes not counted.
    QTest::newRow("a long line is cut to forty characters")
        << QByteArray(100, 'x')
        << "line 1: expected the atom count of frame 1, found \"" + QString(40, QLatin1Char('x')) +
               "\"";
}

void TestXyzFrames::refusals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, refusal);
    const Result<QVector<XyzFrame>> split = splitXyzFrames(text);
    // A text that is wrongly accepted gives an empty errorText, which fails here since no row
    // expects an empty refusal.
    QCOMPARE(errorText(split), refusal);
}

// The ensemble of the study tests: eight conformers of butan-1-ol, each frame a
// structure the molecule reader takes as it is.
void TestXyzFrames::conformerEnsemble()
{
    const QByteArray text = testData(QStringLiteral("butanol-conformers.xyz"));
    const Result<QVector<XyzFrame>> split = splitXyzFrames(text);
    QVERIFY2(!errorOf(split), qPrintable(errorText(split)));
    const QVector<XyzFrame> &frames = std::get<QVector<XyzFrame>>(split);
    QCOMPARE(frames.size(), 8);
    QByteArray joined;
    for (int i = 0; i < frames.size(); ++i) {
        // butan-1-ol is C4H10O: 4 + 10 + 1 atoms.
        QCOMPARE(frames[i].atoms, 15);
        QCOMPARE(frames[i].comment,
                 QByteArray("butan-1-ol conformer ") + QByteArray::number(i + 1));
        const Result<Molecule> molecule = readXyz(frames[i].text);
        QVERIFY2(!errorOf(molecule), qPrintable(errorText(molecule)));
        QCOMPARE(std::get<Molecule>(molecule).atomicNumbers.size(), 15);
        QCOMPARE(std::get<Molecule>(molecule).comment, QString::fromUtf8(frames[i].comment));
        joined += frames[i].text;
    }
    // Joined again, the frames must equal the file byte for byte, so no line is lost, added or
    // altered. The data file must keep LF ends and have nothing after its last frame.
    QCOMPARE(joined, text);
    // No two conformers are the same frame.
    for (int i = 1; i < frames.size(); ++i)
        QVERIFY(frames[i].text.mid(frames[i].text.indexOf("\nC")) !=
                frames[0].text.mid(frames[0].text.indexOf("\nC")));
}

void TestXyzFrames::framesByFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("mayHold");
    QTest::newRow("xyz") << "/data/conformers.xyz" << true;
    QTest::newRow("upper case") << "/data/CONFORMERS.XYZ" << true;
    QTest::newRow("mixed case") << "crest_conformers.Xyz" << true;
    // The ending is judged on the file name alone; a dot in a folder's name has no say.
    QTest::newRow("xyz in the folder's name only") << "/data/run.xyz/coord" << false;
    QTest::newRow("a backup of an xyz file") << "conformers.xyz.bak" << false;
    QTest::newRow("Turbomole coord") << "coord" << false;
    QTest::newRow("mol file") << "ethanol.mol" << false;
    QTest::newRow("no name") << "" << false;
}

void TestXyzFrames::framesByFileName()
{
    QFETCH(QString, path);
    QFETCH(bool, mayHold);
    QCOMPARE(mayHoldFrames(path), mayHold);
}

// No application object is created, so the code tested here must work without an event loop.
QTEST_APPLESS_MAIN(TestXyzFrames)
#include "tst_xyz_frames.moc"
