// Measured spectra laid over a job's: CSV files as spreadsheets and instruments write
// them, JCAMP-DX files of a known table whose points must land where the labels put
// them, transmittance drawn as absorbance, every spectrum from 0 to 1; and files that
// are not spectra, which give one line: garbage, compressed tables, a named pipe, 3 GB
// of nothing (given up after 16 MB), and more points than are drawn.

#include "progress/experimental_spectrum.h"
#include "support/large_files.h"
#include "support/pipe_in_place.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Runs the reader of measured spectra over bytes held in memory and, for the file system cases,
// over paths with a stop flag. The data slots supply rows of bytes beside the points or the error
// text due. The test slots read each row and compare. Expected points rise in wavenumber whatever
// the file's order, with the lowest absorbance at 0 and the highest at 1. A read gives either a
// spectrum or one error text, so tests settle which it is before they take the spectrum out.
QVector<QPointF> pointsOf(const Result<ExperimentalSpectrum> &read)
{
    // A failed read is printed and becomes an empty list. No expected list here is empty, so the
    // comparison that follows fails and the log already holds the reason.
    if (const QString *why = errorOf(read))
        qWarning("%s", qPrintable(*why));
    return errorOf(read) ? QVector<QPointF>() : std::get<ExperimentalSpectrum>(read).points;
}

// The same points, each y to 1e-12.
bool samePoints(const QVector<QPointF> &a, const QVector<QPointF> &b)
{
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    if (a.size() != b.size())
        return false;
    // Wavenumbers must match exactly. Only the intensities, which went through a subtraction and a
    // division, get a tolerance.
    for (int i = 0; i < a.size(); ++i)
        if (a[i].x() != b[i].x() || std::abs(a[i].y() - b[i].y()) > 1e-12)
            return false;
    return true;
}

// The points as read, for the message of a failed comparison; an empty list gives an empty text.
QString text(const QVector<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &point : points)
        parts << QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
    return parts.join(' ');
}

// Three points of any CSV below: 4000 lowest, 3000 highest, 2000 in between.
const QVector<QPointF> threePoints{{2000, 0.5}, {3000, 1}, {4000, 0}};

// A small JCAMP-DX file: 11 values from 4000 down to 3990 cm⁻¹, lines of 4, 3 and 4
// values, each line starting with its X as the file's writer rounded it.
QByteArray jcamp(const QByteArray &labels, const QByteArray &table)
{
    // Three fixed lines come before the labels, so with n label lines ##XYDATA= is line n + 4 and
    // the table starts at line n + 5. The line numbers in the expected errors rest on this: adding
    // a line here shifts them. Labels and table must end with their own line feed, or the next
    // label would run on from them.
    return "##TITLE=ethanol, liquid film\n"
           "##JCAMP-DX=4.24 $$ written by hand\n"
           "##DATA TYPE=INFRARED SPECTRUM\n" +
           labels + "##XYDATA=(X++(Y..Y))\n" + table + "##END=\n";
}

const QByteArray absorbanceLabels = "##XUNITS=1/CM\n"
                                    "##YUNITS=ABSORBANCE\n"
                                    "##XFACTOR=1.0\n"
                                    "##YFACTOR=0.001\n"
                                    "##FIRSTX=4000\n"
                                    "##LASTX=3990\n"
                                    "##NPOINTS=11\n";

// The first number of each line is its X and not a value, which leaves 4 + 3 + 4 = 11 values. 3996
// is 4000 less the four values before it, 3993 less the seven.
const QByteArray elevenValues = "4000 100 200 300 400\n"
                                "3996 500 600 700\n"
                                "3993 800 900 1000 1100\n";

// Value i of the table (0.1 … 1.1 absorbance) is at 4000 - i cm⁻¹, so from 0 to 1
// it is i / 10.
QVector<QPointF> elevenPoints()
{
    QVector<QPointF> points;
    // Counts down so that the wavenumbers rise as in a spectrum that was read: the first point is
    // (3990, 1), the last (4000, 0).
    for (int i = 10; i >= 0; --i)
        points << QPointF(4000 - i, i / 10.0);
    return points;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the rows for
// the slot named before that ending. Renaming one of a pair without the other parts them.
class TestExperimentalSpectrum : public QObject
{
    Q_OBJECT
  private slots:
    void csvFiles_data();
    void csvFiles();
    void transmittanceIsDrawnAsAbsorbance_data();
    void transmittanceIsDrawnAsAbsorbance();
    void jcampTableLandsWhereItsLabelsSay_data();
    void jcampTableLandsWhereItsLabelsSay();
    void whatIsNotASpectrumSaysWhy_data();
    void whatIsNotASpectrumSaysWhy();
    void filesThatAreNotSpectraAreGivenUpQuickly();
    void morePointsThanAreDrawnAreLeftOut();
    void aStoppedReadStops();
};

void TestExperimentalSpectrum::csvFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("commas, a header line") << QByteArray("wavenumber,absorbance\n"
                                                         "4000,0.1\n3000,0.5\n2000,0.3\n");
    // Here the comma belongs to the numbers: splitting at commas too would make four fields of
    // "4000,0;0,1".
    QTest::newRow("semicolons and decimal commas")
        << QByteArray("Wellenzahl;Absorption\n4000,0;0,1\n3000,0;0,5\n2000,0;0,3\n");
    QTest::newRow("tabs") << QByteArray("4000\t0.1\n3000\t0.5\n2000\t0.3\n");
    QTest::newRow("blanks, several and leading")
        << QByteArray("  4000   0.1\n 3000 0.5\n2000     0.3   \n");
    QTest::newRow("CR LF, no LF at the end")
        << QByteArray("x,y\r\n4000,0.1\r\n3000,0.5\r\n2000,0.3");
    QTest::newRow("quoted fields") << QByteArray("\"cm-1\",\"A\"\n\"4000\",\"0.1\"\n"
                                                 "\"3000\",\"0.5\"\n\"2000\",\"0.3\"\n");
    // Were the third column drawn instead, 9, -9 and 0 would give 1, 0 and 0.5, which is not what
    // is expected.
    QTest::newRow("a third column is left")
        << QByteArray("x,y,z\n4000,0.1,9\n3000,0.5,-9\n2000,0.3,0\n");
    // Blank and comment lines may also stand between data lines; other text there is an error, as
    // a row of the failing files shows.
    QTest::newRow("blank and comment lines, a blank line at the end")
        << QByteArray("# measured 2026-12-14\n\nx,y\n4000,0.1\n\n# half way\n3000,0.5\n"
                      "2000,0.3\n\n");
    // The second line splits into two fields at its comma but is still a header, because they are
    // not two numbers.
    QTest::newRow("header lines of several kinds")
        << QByteArray("Sample: ethanol\nInstrument,FTIR 1\nwavenumber,absorbance\n4000,0.1\n"
                      "3000,0.5\n2000,0.3\n");
    QTest::newRow("exponents") << QByteArray("4.0E+03,1e-1\n3.0e3,5.0E-01\n2.0E3,0.3\n");
    QTest::newRow("rising wavenumbers") << QByteArray("2000,0.3\n3000,0.5\n4000,0.1\n");
    // The lowest value, -0.2, becomes 0 and the range is 0.4, so the 0 at 2000 lands at (0 + 0.2)
    // / 0.4 = 0.5.
    QTest::newRow("negative absorbance is shifted up")
        << QByteArray("4000,-0.2\n3000,0.2\n2000,0\n");
}

void TestExperimentalSpectrum::csvFiles()
{
    QFETCH(QByteArray, file);
    const Result<ExperimentalSpectrum> read = experimentalSpectrum(file);
    const QVector<QPointF> points = pointsOf(read);
    // Must stay ahead of the two checks below: it leaves the test when the read failed, and
    // std::get would throw on a result that holds an error.
    QVERIFY2(samePoints(points, threePoints), qPrintable(text(points)));
    QVERIFY(!std::get<ExperimentalSpectrum>(read).fromTransmittance);
    QVERIFY(!std::get<ExperimentalSpectrum>(read).cut);
}

// Absorbance is -log10 of the transmittance. Percent instead of a fraction only shifts each
// absorbance by 2, and the shift is gone once the spectrum runs from 0 to 1, so both kinds of file
// expect the same points.
void TestExperimentalSpectrum::transmittanceIsDrawnAsAbsorbance_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("percent"); // the file's transmittance of 100 %

    // T = 1, 0.1 and 0.01 at 4000, 3000 and 2000 cm⁻¹: absorbance 0, 1 and 2.
    QTest::newRow("CSV header naming transmittance")
        << QByteArray("wavenumber,transmittance\n4000,1\n3000,0.1\n2000,0.01\n") << 1.0;
    QTest::newRow("CSV header %T") << QByteArray("cm-1;%T\n4000;100\n3000;10\n2000;1\n") << 100.0;
    // The scale must hold for the file as a whole. The 1 at 2000 is 1 %, absorbance 2; taken alone
    // as a fraction it would be absorbance 0 and the curve would change its shape.
    QTest::newRow("CSV transmittance above 1.5 is percent")
        << QByteArray("x,Transmittance\n4000,100\n3000,10\n2000,1\n") << 100.0;
    QTest::newRow("JCAMP-DX TRANSMITTANCE")
        << jcamp("##XUNITS=1/CM\n##YUNITS=TRANSMITTANCE\n##FIRSTX=4000\n##LASTX=2000\n"
                 "##NPOINTS=3\n",
                 "4000 1.0 0.1 0.01\n")
        << 1.0;
    // The factor applies before the logarithm: 1000 × 0.1 is 100 %. DELTAX places the three values
    // at 4000, 3000 and 2000.
    QTest::newRow("JCAMP-DX % TRANSMITTANCE with a factor")
        << jcamp("##XUNITS=1/CM\n##YUNITS=% TRANSMITTANCE\n##YFACTOR=0.1\n##FIRSTX=4000\n"
                 "##DELTAX=-1000\n##NPOINTS=3\n",
                 "4000 1000 100 10\n")
        << 100.0;
}

void TestExperimentalSpectrum::transmittanceIsDrawnAsAbsorbance()
{
    QFETCH(QByteArray, file);
    const Result<ExperimentalSpectrum> read = experimentalSpectrum(file);
    const QVector<QPointF> points = pointsOf(read);
    // Absorbance 2, 1 and 0, from 0 to 1.
    QVERIFY2(samePoints(points, {{2000, 1}, {3000, 0.5}, {4000, 0}}), qPrintable(text(points)));
    // Tells that the values were converted. Drawn as they stand, 1, 0.1 and 0.01 would put the
    // highest point at 4000 instead of 2000.
    QVERIFY(std::get<ExperimentalSpectrum>(read).fromTransmittance);
}

void TestExperimentalSpectrum::jcampTableLandsWhereItsLabelsSay_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVector<QPointF>>("points");

    QTest::newRow("blanks between values")
        << jcamp(absorbanceLabels, elevenValues) << elevenPoints();
    // The lines' own X values are rounded by their writer: the labels place the points.
    QTest::newRow("lines' X rounded")
        << jcamp(absorbanceLabels, "4000 100 200 300 400\n3996.4 500 600 700\n"
                                   "3993.1 800 900 1000 1100\n")
        << elevenPoints();
    QTest::newRow("commas, comments, a blank line")
        << jcamp(absorbanceLabels, "4000,100,200,300,400 $$ first line\n\n"
                                   "3996,500,600,700\n3993,800,900,1000,1100\n")
        << elevenPoints();
    // A sign ends the number before it, so "4000+100" is the line's X followed by the value 100.
    QTest::newRow("packed: signs between values")
        << jcamp(absorbanceLabels, "4000+100+200+300+400\n3996+500+600+700\n"
                                   "3993+800+900+1000+1100\n")
        << elevenPoints();
    QTest::newRow("DELTAX instead of LASTX")
        << jcamp("##XUNITS=1/CM\n##YFACTOR=0.001\n##FIRSTX=4000\n##DELTAX=-1\n##NPOINTS=11\n",
                 elevenValues)
        << elevenPoints();
    // Case, blanks, underscores and hyphens in a label's name do not count. The E of an exponent
    // must not be taken for compressed data, in which letters stand for digits.
    QTest::newRow("labels spelt loosely, values with exponents")
        << jcamp("##X_UNITS=1/CM\n##Y FACTOR=1E-3\n##first x=4.0E3\n##LAST-X=3.99E3\n"
                 "##N POINTS=11\n",
                 "4000 1.0E2 2E2 3.0e+02 4E2\n3996 500 600 700\n3993 800 900 1000 1100\n")
        << elevenPoints();
    // A "?" gives no point but keeps its place: the 400 after it stays at 3997, and the table
    // still counts as the 11 values that NPOINTS promises.
    QTest::newRow("a missing value") << jcamp(absorbanceLabels, "4000 100 200 ? 400\n"
                                                                "3996 500 600 700\n"
                                                                "3993 800 900 1000 1100\n")
                                     << [] {
                                            QVector<QPointF> points = elevenPoints();
                                            // The list rises from 3990, so index 8 is 3998, the
                                            // third value of the table.
                                            points.remove(8); // 3998 cm⁻¹
                                            return points;
                                        }();
    // The first block has a title but no table, so the reader has to go on to the block after it.
    QTest::newRow("the table of a block after a link block")
        << "##TITLE=two spectra\n##JCAMP-DX=5.01\n##BLOCKS=2\n" +
               jcamp(absorbanceLabels, elevenValues)
        << elevenPoints();
    // 2.5 and 25 µm are 4000 and 400 cm⁻¹.
    QTest::newRow("micrometres")
        << jcamp("##XUNITS=MICROMETERS\n##FIRSTX=2.5\n##LASTX=25\n##NPOINTS=2\n", "2.5 1 0\n")
        << QVector<QPointF>{{400, 0}, {4000, 1}};
    // The minus both ends the X and belongs to the value: -100. Absorbances from -0.1 to 0.9 again
    // span 1.0, so value i is still i / 10.
    QTest::newRow("negative values") << jcamp(absorbanceLabels, "4000-100 0 100 200\n"
                                                                "3996 300 400 500\n"
                                                                "3993 600 700 800 900\n")
                                     << elevenPoints();
}

void TestExperimentalSpectrum::jcampTableLandsWhereItsLabelsSay()
{
    QFETCH(QByteArray, file);
    QFETCH(QVector<QPointF>, points);
    // pointsOf returns a copy, so the points outlive the temporary result they come from.
    const QVector<QPointF> read = pointsOf(experimentalSpectrum(file));
    QVERIFY2(samePoints(read, points), qPrintable(text(read)));
}

// Texts are compared whole, line numbers included. Lines count from 1, headers too. What is wrong
// with a JCAMP-DX label is reported at the line of ##XYDATA=, where the labels are put to use.
void TestExperimentalSpectrum::whatIsNotASpectrumSaysWhy_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why");

    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("blank lines only") << QByteArray("\n  \n\n") << "the file is empty";
    QTest::newRow("a header alone") << QByteArray("wavenumber,absorbance\n")
                                    << "no lines of two numbers, wavenumber and intensity";
    // No line is two numbers, so the whole file passes as header lines and no data follows.
    QTest::newRow("a molecule") << QByteArray("3\nwater\nO 0 0 0.117\nH 0 0.757 -0.46\n")
                                << "no lines of two numbers, wavenumber and intensity";
    // Text is a header only before the first data line; after it, the same kind of line is an
    // error.
    QTest::newRow("text after the data")
        << QByteArray("x,y\n4000,0.1\n3000,0.5\nthe end\n2000,0.3\n")
        << "line 4: expected a wavenumber and an intensity, found 'the end'";
    QTest::newRow("a number cut") << QByteArray("4000,0.1\n3000,0.5e\n")
                                  << "line 2: expected a wavenumber and an intensity, found "
                                     "'3000,0.5e'";
    QTest::newRow("one point") << QByteArray("4000,0.1\n") << "fewer than two points";
    // Highest less lowest is 0 here, so there is no range to scale from 0 to 1.
    QTest::newRow("flat") << QByteArray("4000,0.1\n3000,0.1\n")
                          << "every intensity is the same: there is no spectrum to draw";
    // The length is given because the bytes hold zeros, at which a plain C string would end; 14 is
    // the 13 bytes written plus the literal's own closing zero. The literal is split after \x7f
    // because the E would otherwise be read as a further hex digit.
    QTest::newRow("binary") << QByteArray("\x7f"
                                          "ELF\x02\x01\x01\0\0\0\n\xff\xfe",
                                          14)
                            << "no lines of two numbers, wavenumber and intensity";
    QTest::newRow("JCAMP-DX without a table")
        << QByteArray("##TITLE=peaks\n##PEAKTABLE=(XY..XY)\n1000,1\n##END=\n")
        << "no table ##XYDATA=(X++(Y..Y))";
    QTest::newRow("JCAMP-DX table of another form")
        << jcamp("##FIRSTX=1\n", "").replace("(X++(Y..Y))", "(XY..XY)")
        << "line 5: ##XYDATA='(XY..XY)' is not read: only (X++(Y..Y)) is";
    QTest::newRow("JCAMP-DX compressed (SQZ)")
        << jcamp(absorbanceLabels, "4000A00B00C00D00\n")
        << "line 12: compressed JCAMP-DX data (SQZ, DIF or DUP), which is not read: save the "
           "spectrum as AFFN or as CSV";
    QTest::newRow("JCAMP-DX without FIRSTX") << jcamp("##LASTX=3990\n##NPOINTS=11\n", elevenValues)
                                             << "line 6: no ##FIRSTX= before ##XYDATA=";
    QTest::newRow("JCAMP-DX without a spacing")
        << jcamp("##FIRSTX=4000\n", elevenValues)
        << "line 5: no ##LASTX= and ##NPOINTS=, nor ##DELTAX=, before ##XYDATA=";
    QTest::newRow("JCAMP-DX FIRSTX not a number")
        << jcamp("##FIRSTX=high\n##DELTAX=1\n", elevenValues)
        << "line 6: ##FIRSTX='high' is not a number";
    QTest::newRow("JCAMP-DX in hertz") << jcamp("##XUNITS=HZ\n##FIRSTX=1\n##DELTAX=1\n", "1 1 2\n")
                                       << "line 7: ##XUNITS=HZ is neither a wavenumber nor a "
                                          "wavelength";
    QTest::newRow("JCAMP-DX NPOINTS beyond any file")
        << jcamp("##FIRSTX=1\n##DELTAX=1\n##NPOINTS=1E300\n", "1 1 2\n")
        << "line 7: ##NPOINTS=1e+300 is not a number of points";
    QTest::newRow("JCAMP-DX fewer values than NPOINTS")
        << jcamp(absorbanceLabels, "4000 100 200 300 400\n3996 500 600 700\n")
        << "the table holds 7 values where ##NPOINTS= says 11";
    // The cut leaves "6" of 600, which is a good number by itself. Only the count, 4 + 2 = 6
    // against 11, gives the cut away.
    QTest::newRow("JCAMP-DX cut inside the table")
        << jcamp(absorbanceLabels, "4000 100 200 300 400\n3996 500 6").replace("##END=\n", "")
        << "the table holds 6 values where ##NPOINTS= says 11";
    QTest::newRow("JCAMP-DX garbage in the table")
        << jcamp(absorbanceLabels, "4000 100 200 300 400\n3996 5..0 600 700\n")
        << "line 13: expected a number, found '5..0'";
    QTest::newRow("JCAMP-DX a value out of range")
        << jcamp("##YFACTOR=1E300\n##FIRSTX=1\n##DELTAX=1\n", "1 1 1E300\n")
        << "line 8: a value out of range";
}

void TestExperimentalSpectrum::whatIsNotASpectrumSaysWhy()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    const Result<ExperimentalSpectrum> read = experimentalSpectrum(file);
    // Leaves the test when the file did read: there is then no text for the next line to
    // dereference.
    QVERIFY(errorOf(read));
    QCOMPARE(*errorOf(read), why);
}

// Opened only as regular files, and never read through: a named pipe is refused at
// once, and 3 GB of zeros (with a CSV at its end) after 16 MB.
void TestExperimentalSpectrum::filesThatAreNotSpectraAreGivenUpQuickly()
{
    QTemporaryDir folder;
    // The stop flag of these reads stays false, so they end for reasons of their own.
    const std::atomic<bool> never{false};
    {
        PipeInPlace pipe(folder.filePath("spectrum.csv"));
        QVERIFY(pipe.isValid());
        const Result<ExperimentalSpectrum> read =
            readExperimentalSpectrum(folder.filePath("spectrum.csv"), never);
        QCOMPARE(*errorOf(read), "not a regular file");
    }
    // This text and the next are the C library's wording of EISDIR and ENOENT.
    const Result<ExperimentalSpectrum> folderRead = readExperimentalSpectrum(folder.path(), never);
    QCOMPARE(*errorOf(folderRead), "Is a directory");
    QCOMPARE(*errorOf(readExperimentalSpectrum(folder.filePath("missing.jdx"), never)),
             QStringLiteral("No such file or directory"));

    const QString huge = folder.filePath("huge.csv");
    // The shifts are done in qint64 because 3 << 30 does not fit an int of 32 bits. The 14 bytes
    // of CSV start 20 bytes before the end, so only a reader that went through the zeros would
    // find them.
    QVERIFY(makeSparseFile(huge, qint64(3) << 30, (qint64(3) << 30) - 20, "4000,1\n3000,2\n"));
    const qint64 before = bytesReadSoFar();
    const Result<ExperimentalSpectrum> read = readExperimentalSpectrum(huge, never);
    QCOMPARE(*errorOf(read), "no spectrum data in its first 16 MB");
    // The difference of two counts is what this read took; 18 MB leaves 2 MB above the limit for
    // other reading that is counted.
    QVERIFY2(bytesReadSoFar() - before < qint64(18) << 20,
             qPrintable(QString::number(bytesReadSoFar() - before)));
}

void TestExperimentalSpectrum::morePointsThanAreDrawnAreLeftOut()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("long.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray lines = "x,y\n";
    // Ten lines more than are kept. Wavenumbers rise by 0.004 and are written with three decimals,
    // so none is rounded into its neighbour; the intensities repeat 0 to 6.
    for (int i = 0; i < maxExperimentalPoints + 10; ++i)
        lines += QByteArray::number(i * 0.004, 'f', 3) + ',' + QByteArray::number(i % 7) + '\n';
    QVERIFY(file.write(lines) == lines.size());
    // Closing flushes what QFile still buffers, before the reader opens the file by its path.
    file.close();
    const std::atomic<bool> never{false};
    const Result<ExperimentalSpectrum> read = readExperimentalSpectrum(path, never);
    QVERIFY(!errorOf(read));
    const ExperimentalSpectrum &spectrum = std::get<ExperimentalSpectrum>(read);
    QVERIFY(spectrum.cut);
    QCOMPARE(spectrum.points.size(), maxExperimentalPoints);
    // The points kept are the first in the file, so the last has index maxExperimentalPoints - 1.
    // Intensities from 0 to 6 are divided by 6: a remainder of 3 gives 0.5. QPointF compares with
    // a small tolerance, which takes up the rounding in the product.
    QCOMPARE(spectrum.points.last(),
             QPointF((maxExperimentalPoints - 1) * 0.004, ((maxExperimentalPoints - 1) % 7) / 6.0));
}

void TestExperimentalSpectrum::aStoppedReadStops()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("spectrum.jdx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jcamp(absorbanceLabels, elevenValues));
    file.close();
    // Set before the read begins. The same bytes read well in the first row of the JCAMP-DX
    // tables, so the error can only come from the flag.
    const std::atomic<bool> stopped{true};
    QCOMPARE(*errorOf(readExperimentalSpectrum(path, stopped)), "the reading was stopped");
}

// No application object is made: the tests use values and files, no windows or event loop.
QTEST_APPLESS_MAIN(TestExperimentalSpectrum)
#include "tst_experimental_spectrum.moc"
