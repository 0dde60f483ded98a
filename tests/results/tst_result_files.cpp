// The readers of the files beside a report and of structures, over the real files
// of xtb 6.5.1 runs: frames and their energies, a file read as it grows, coord in
// bohr, normal modes against the report's own frequencies; and every reader on
// garbage and on every cut of the real files, which gives one line and never a crash.

#include "results/element_table.h"
#include "results/report_reader.h"
#include "results/structure_files.h"
#include "results/trajectory_reader.h"
#include "results/vibration_files.h"
#include "support/xtb_runs.h"

#include <QtTest>

#include <cmath>

// QtTest stores table columns as QVariant, so Position has to be a known meta type before
// structures_data() adds a column of it. The macro belongs outside any namespace.
Q_DECLARE_METATYPE(Position)

namespace {

// Either what was read or why not, as one text, for comparing with a table.
template <typename T> QString errorText(const Result<T> &result)
{
    // get_if gives a null pointer when the result holds a value, so an empty text means success.
    // Tests compare it with QString() first, which prints the reader's own message on failure, and
    // call std::get after that.
    const QString *error = std::get_if<QString>(&result);
    return error ? *error : QString();
}

// Reads a file from the folder named by an environment variable. A missing file ends the whole
// program: returned as empty bytes it would pass for empty input, which is a case of its own here.
QByteArray testData(const QString &name)
{
    QFile file(QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test data missing: %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Every reader under one name, answering with its error or nothing.
QString readerError(const QString &reader, const QByteArray &bytes)
{
    // Throws away what was read and keeps the error text, so that tables can name a reader in a
    // column although the readers return different types.
    if (reader == QLatin1String("xyz"))
        return errorText(readXyz(bytes));
    if (reader == QLatin1String("trajectory"))
        return errorText(readTrajectory(bytes));
    if (reader == QLatin1String("coord"))
        return errorText(readTurbomoleCoord(bytes));
    if (reader == QLatin1String("structure"))
        return errorText(readStructure(bytes));
    if (reader == QLatin1String("vibspectrum"))
        return errorText(readVibSpectrum(bytes));
    if (reader == QLatin1String("g98"))
        return errorText(readG98Modes(bytes));
    // qFatal() does not return, so a misspelt reader name in a table stops the run instead of
    // counting as a success.
    qFatal("no reader %s", qPrintable(reader));
}

} // namespace

// The first tests check what the readers take from real files, partly against the report of the
// same run read by ReportReader. The last two turn to bad input: exact messages for chosen cases,
// then every cut of whole files, where just the form of the answer is checked.
class TestResultFiles : public QObject
{
    Q_OBJECT
  private slots:
    void trajectories_data();
    void trajectories();
    void optimizationPathMatchesTheReportsCycles_data();
    void optimizationPathMatchesTheReportsCycles();
    void growingFileGivesCompleteFramesOnly();
    void structures_data();
    void structures();
    void coordInBohrIsConverted();
    void normalModesMatchTheReportsFrequencies_data();
    void normalModesMatchTheReportsFrequencies();
    void vibrationalSpectrum();
    void elements_data();
    void elements();
    void hillFormulas_data();
    void hillFormulas();
    void badInputGivesOneLine_data();
    void badInputGivesOneLine();
    void everyCutOfRealFilesIsSurvived_data();
    void everyCutOfRealFilesIsSurvived();
};

void TestResultFiles::trajectories_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("firstEnergy");
    QTest::addColumn<double>("lastEnergy");
    QTest::addColumn<double>("lastGradientNorm");
    // From the comment lines of the files themselves.
    QTest::newRow("optimization path")
        << "opt_normal"
        << "xtbopt.log" << 4 << "C2H6O" << -11.391442341857 << -11.391867159859 << 0.000468756215;
    QTest::newRow("optimization that did not converge")
        << "opt_not_converged"
        << "xtbopt.log" << 3 << "C2H6O" << -11.281708957941 << -11.384051815496 << 0.077359436340;
    // 2 ps are 2000 fs, and one frame per 50 fs makes 40.
    QTest::newRow("MD of methane, 2 ps every 50 fs")
        << "md_methane"
        << "xtb.trj" << 40 << "CH4" << -4.175074573917 << -4.171948376060 << 0.029637615322;
    // The file must also be read without an error, which means it ends with a whole frame: a text
    // that stops inside one is an error, as the tables of bad input show.
    QTest::newRow("MD stopped by SIGTERM keeps its complete frames")
        << "cancel_md_sigterm"
        << "xtb.trj" << 34 << "C2H6O" << -11.391442341857 << -11.388821772550 << 0.033901379459;
}

void TestResultFiles::trajectories()
{
    QFETCH(QString, run);
    QFETCH(QString, file);
    QFETCH(int, frames);
    QFETCH(QString, formula);
    QFETCH(double, firstEnergy);
    QFETCH(double, lastEnergy);
    QFETCH(double, lastGradientNorm);
    const Result<Trajectory> result = readTrajectory(xtbruns::file(run, file));
    // Has to come before std::get, which throws when the result holds an error. QCOMPARE leaves
    // the test first and shows the message.
    QCOMPARE(errorText(result), QString());
    const Trajectory &trajectory = std::get<Trajectory>(result);
    QCOMPARE(trajectory.frames.size(), frames);
    QCOMPARE(hillFormula(trajectory.atomicNumbers), formula);
    for (const TrajectoryFrame &frame : trajectory.frames) {
        QCOMPARE(frame.positions.size(), trajectory.atomicNumbers.size());
        // Energy and gradient norm are optional, as a comment line need not hold them. Checking
        // every frame here makes it valid to dereference them below.
        QVERIFY(frame.energy && frame.gradientNorm);
    }
    // QCOMPARE takes doubles as equal within about one part in 10^12, so the energies are checked
    // to roughly their last printed digit.
    QCOMPARE(*trajectory.frames.first().energy, firstEnergy);
    QCOMPARE(*trajectory.frames.last().energy, lastEnergy);
    QCOMPARE(*trajectory.frames.last().gradientNorm, lastGradientNorm);
}

void TestResultFiles::optimizationPathMatchesTheReportsCycles_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("converged") << "opt_normal";
    QTest::newRow("not converged") << "opt_not_converged";
    QTest::newRow("with frequencies") << "ohess_water";
}

// Frame i of xtbopt.log is the geometry of cycle i: its energy at full precision
// rounds to the cycle's printed one. (Its gradient norm is not the cycle's: xtb
// writes another norm there, 0.0004688 against 0.0004687 for cycle 4 of opt_normal.)
void TestResultFiles::optimizationPathMatchesTheReportsCycles()
{
    QFETCH(QString, run);
    const Trajectory path =
        std::get<Trajectory>(readTrajectory(xtbruns::file(run, QStringLiteral("xtbopt.log"))));
    ReportReader reader;
    reader.feed(xtbruns::report(run));
    // A reference into the reader's values, so the reader has to live as long as the loop below.
    const QVector<OptimizationCycle> &cycles = reader.values().cycles;
    // Equal sizes first, because the loop runs over the cycles and uses the same index for the
    // frames.
    QCOMPARE(path.frames.size(), cycles.size());
    // The report prints seven decimals, so both sides are written that way: -11.391867159859 of
    // the fourth frame of opt_normal becomes -11.3918672, the energy printed for cycle 4.
    for (int i = 0; i < cycles.size(); ++i)
        QCOMPARE(QString::number(*path.frames[i].energy, 'f', 7),
                 QString::number(cycles[i].energy, 'f', 7));
}

// xtbopt.log and xtb.trj grow frame by frame while the job runs: fed in pieces, the
// reader holds exactly the frames complete so far, and ends with those of one read.
void TestResultFiles::growingFileGivesCompleteFramesOnly()
{
    const QByteArray text = xtbruns::file(QStringLiteral("md_methane"), QStringLiteral("xtb.trj"));
    const Trajectory whole = std::get<Trajectory>(readTrajectory(text));
    const int frameBytes = text.indexOf("\n", text.indexOf("\n") + 1) + 1 + 5 * 70;
    QVERIFY(frameBytes > 0);
    TrajectoryReader reader;
    int completeLines = 0;
    // 37 bytes are less than an atom line, so cuts fall inside numbers, symbols and comment lines
    // alike. The last piece is simply shorter.
    for (int at = 0; at < text.size(); at += 37) {
        const QByteArray piece = text.mid(at, 37);
        reader.feed(piece);
        completeLines += piece.count('\n');
        // A frame still incomplete is no error while the file grows; that is decided by finish().
        QCOMPARE(reader.error(), QString());
        // Methane's frames have 7 lines, so the whole division gives the complete ones: 13 line
        // feeds make one frame, the 14th completes the second. The frame has to appear with that
        // line feed, neither earlier nor later.
        QCOMPARE(reader.trajectory().frames.size(), completeLines / 7); // 5 atoms, 2 lines
        // Frames already shown must keep their positions while later pieces arrive.
        for (int i = 0; i < reader.trajectory().frames.size(); ++i)
            QCOMPARE(reader.trajectory().frames[i].positions, whole.frames[i].positions);
    }
    // Tells the reader that no more text follows. As the file ends with a whole frame, this must
    // add neither a frame nor an error.
    reader.finish();
    QCOMPARE(reader.error(), QString());
    QCOMPARE(reader.trajectory().frames.size(), whole.frames.size());

    // Rewritten: after a reset the new text is read from its start.
    reader.reset();
    // This file holds ethanol after methane. Without the reset its first frame would be refused
    // for having other atoms than frame 1. All 4 frames are there without a call of finish().
    reader.feed(xtbruns::file(QStringLiteral("opt_normal"), QStringLiteral("xtbopt.log")));
    QCOMPARE(reader.trajectory().frames.size(), 4);
    QCOMPARE(hillFormula(reader.trajectory().atomicNumbers), QStringLiteral("C2H6O"));
}

void TestResultFiles::structures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<Position>("lastAtom"); // Å
    QTest::addColumn<QString>("comment");
    QTest::newRow("optimized structure")
        << xtbruns::file(QStringLiteral("opt_normal"), QStringLiteral("xtbopt.xyz")) << "C2H6O"
        << Position{1.88728726813549, 0.43637914629166, -0.00000000495518}
        << " energy: -11.391867159881 gnorm: 0.000470157770 xtb: 6.5.1 (unknown)";
    QTest::newRow("water") << testData(QStringLiteral("water.xyz")) << "H2O"
                           << Position{0, -0.7572, -0.4692} << "water";
    // readStructure() gets the bytes and no file name, so it has to tell the formats apart by
    // their content.
    QTest::newRow("XYZ text in a file named coord")
        << testData(QStringLiteral("coord")) << "C2H5" << Position{1.252, -0.929, 0.003}
        << "ethyl radical, XYZ text in a file named coord";
    // The CR must not end up in the comment or in the last number, and the blank line at the end
    // must not be taken for the start of another frame.
    QTest::newRow("CR LF, lower-case symbols, a tab, a trailing blank line")
        << QByteArray("3\r\nwater\r\no 0 0 0.1173\r\nh\t0 0.7572 -0.4692\r\nH 0 -0.7572 "
                      "-0.4692\r\n\r\n")
        << "H2O" << Position{0, -0.7572, -0.4692} << "water";
    // Elements may be given as numbers, here 6 and 8. The empty second line is a valid comment and
    // not a missing one.
    QTest::newRow("atomic numbers, no line feed at the end")
        << QByteArray("2\n\n6 0 0 0\n8 0 0 1.128") << "CO" << Position{0, 0, 1.128} << "";
    // "angs" leaves the numbers as they are, where a plain $coord means bohr. The additional "f"
    // after an element is skipped, and the groups before and after the coordinates are passed
    // over.
    QTest::newRow("Turbomole, in ångström, other groups around")
        << QByteArray("$title\nwater\n$coord angs\n 0 0 0.1173 o\n 0 0.7572 -0.4692 h f\n"
                      " 0 -0.7572 -0.4692 h\n$user-defined bonds\n$end\n")
        << "H2O" << Position{0, -0.7572, -0.4692} << "";
    // The end of the text closes the group as well. Without a unit the numbers are bohr: 2.1322
    // becomes about 1.128 Å, the distance of the CO row above.
    QTest::newRow("Turbomole without $end")
        << QByteArray("$coord\n 0 0 0 c\n 0 0 2.1322 o\n") << "CO"
        << Position{0, 0, 2.1322 * bohrInAngstrom} << "";
}

void TestResultFiles::structures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, formula);
    QFETCH(Position, lastAtom);
    QFETCH(QString, comment);
    const Result<Molecule> result = readStructure(bytes);
    QCOMPARE(errorText(result), QString());
    const Molecule &molecule = std::get<Molecule>(result);
    QCOMPARE(hillFormula(molecule.atomicNumbers), formula);
    QCOMPARE(molecule.positions.size(), molecule.atomicNumbers.size());
    // The coordinates are compared one by one as doubles, which allows for rounding in the unit
    // conversion. An expected 0 leaves no such room and has to be read as 0.
    QCOMPARE(molecule.positions.last().x, lastAtom.x);
    QCOMPARE(molecule.positions.last().y, lastAtom.y);
    QCOMPARE(molecule.positions.last().z, lastAtom.z);
    QCOMPARE(molecule.comment, comment);
}

// scoord.1 of an MD of methane, in bohr as xtb writes it, with a periodic group after
// the coordinates.
void TestResultFiles::coordInBohrIsConverted()
{
    const QByteArray text = xtbruns::file(QStringLiteral("md_methane"), QStringLiteral("scoord.1"));
    const Result<Molecule> result = readStructure(text);
    QCOMPARE(errorText(result), QString());
    const Molecule &methane = std::get<Molecule>(result);
    // The parentheses are needed: without them the commas inside the braces would split the list
    // into several arguments of the macro.
    QCOMPARE(methane.atomicNumbers, (QVector<int>{6, 1, 1, 1, 1}));
    // The factor is written out here, so this check does not depend on the value of
    // bohrInAngstrom, which the table of structures() uses.
    QCOMPARE(methane.positions.first().x, -0.00153105655728 * 0.529177210903);
    QCOMPARE(methane.positions.last().z, -1.12065517603320 * 0.529177210903);
    // C-H bonds of about 1.09 Å come out of bohr.
    for (int i = 1; i < 5; ++i) {
        const Position &c = methane.positions[0], &h = methane.positions[i];
        const double length =
            std::sqrt(std::pow(h.x - c.x, 2) + std::pow(h.y - c.y, 2) + std::pow(h.z - c.z, 2));
        // The window also catches a wrong unit: left in bohr the bonds would be about 2.06 long,
        // and converted twice about 0.58.
        QVERIFY2(length > 1.0 && length < 1.2, qPrintable(QString::number(length)));
    }
}

void TestResultFiles::normalModesMatchTheReportsFrequencies_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("imaginary");
    QTest::newRow("ethanol, eclipsed: one imaginary mode") << "hess_imaginary_ethanol_eclipsed"
                                                           << "C2H6O" << 1;
    QTest::newRow("water") << "hess_water"
                           << "H2O" << 0;
}

// g98.out's modes against the report's own frequency list (two decimals there, four
// in g98.out) and vibspectrum's IR intensities (five decimals there, four here).
void TestResultFiles::normalModesMatchTheReportsFrequencies()
{
    QFETCH(QString, run);
    QFETCH(QString, formula);
    QFETCH(int, imaginary);
    const Result<VibrationalModes> result =
        readG98Modes(xtbruns::file(run, QStringLiteral("g98.out")));
    QCOMPARE(errorText(result), QString());
    const VibrationalModes &modes = std::get<VibrationalModes>(result);
    QCOMPARE(hillFormula(modes.molecule.atomicNumbers), formula);

    ReportReader reader;
    reader.feed(xtbruns::report(run));
    const QVector<double> &frequencies = reader.values().frequencies;
    QCOMPARE(reader.values().imaginaryFrequencies, imaginary);
    QCOMPARE(modes.modes.size(), frequencies.size());
    const QVector<SpectrumLine> spectrum =
        std::get<QVector<SpectrumLine>>(readVibSpectrum(xtbruns::file(run, "vibspectrum")));
    // vibspectrum lists the zero modes too and g98.out does not: for ethanol 27 lines against 21
    // modes, for water 9 against 3. The difference is how far the two lists are shifted against
    // each other.
    const int zeroModes = spectrum.size() - modes.modes.size();
    // Both molecules are bent, so 6 is right for each; a linear one would need 5. The check also
    // keeps the index into the spectrum below within range.
    QCOMPARE(zeroModes, 6);
    int negative = 0;
    for (int i = 0; i < modes.modes.size(); ++i) {
        const NormalMode &mode = modes.modes[i];
        // Half a unit of the second decimal, the most that rounding in the report can change: a
        // printed -207.95 stands for values from -207.955 to -207.945.
        QVERIFY2(std::fabs(mode.wavenumber - frequencies[i]) <= 0.005,
                 qPrintable(QStringLiteral("mode %1: %2 vs %3")
                                .arg(i + 1)
                                .arg(mode.wavenumber)
                                .arg(frequencies[i])));
        // The intensity is optional and must be there before the next line dereferences it.
        QVERIFY(mode.irIntensity);
        // Half a unit of the fourth decimal: the 0.33978 of the spectrum would stand as 0.3398 in
        // g98.out, which is 0.00002 away.
        QVERIFY(std::fabs(*mode.irIntensity - spectrum[zeroModes + i].irIntensity) <= 0.00005);
        QCOMPARE(mode.displacements.size(), modes.molecule.atomicNumbers.size());
        // The comparison adds 1 for each negative wavenumber, the form in which an imaginary mode
        // is kept. The sum must agree with the report's own count.
        negative += mode.wavenumber < 0;
    }
    QCOMPARE(negative, imaginary);
}

void TestResultFiles::vibrationalSpectrum()
{
    const Result<QVector<SpectrumLine>> result = readVibSpectrum(xtbruns::file(
        QStringLiteral("hess_imaginary_ethanol_eclipsed"), QStringLiteral("vibspectrum")));
    QCOMPARE(errorText(result), QString());
    const QVector<SpectrumLine> &lines = std::get<QVector<SpectrumLine>>(result);
    // Three per atom for nine atoms, the six zero modes included.
    QCOMPARE(lines.size(), 27);
    const SpectrumLine &first = lines.first();
    QCOMPARE(first.mode, 1);
    QCOMPARE(first.symmetry, QString());
    // -0.0 equals 0.0 in this comparison, so the sign of the zero is not checked.
    QCOMPARE(first.wavenumber, -0.0);
    QVERIFY(!first.irActive && !first.ramanActive);
    // Mode numbers start at 1 and indices at 0, so mode 7 is at index 6, the first after the six
    // zero modes.
    const SpectrumLine &imaginary = lines[6];
    QCOMPARE(imaginary.mode, 7);
    QCOMPARE(imaginary.symmetry, QStringLiteral("a"));
    QCOMPARE(imaginary.wavenumber, -207.95);
    QCOMPARE(imaginary.irIntensity, 0.33978);
    QVERIFY(imaginary.irActive && imaginary.ramanActive);
    QCOMPARE(lines.last().wavenumber, 3570.63);
}

void TestResultFiles::elements_data()
{
    QTest::addColumn<QByteArray>("symbol");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("written");
    QTest::newRow("as chemists write it") << QByteArray("Cl") << 17 << "Cl";
    QTest::newRow("Turbomole's lower case") << QByteArray("cl") << 17 << "Cl";
    QTest::newRow("upper case") << QByteArray("CL") << 17 << "Cl";
    QTest::newRow("one letter") << QByteArray("h") << 1 << "H";
    QTest::newRow("the heaviest") << QByteArray("og") << 118 << "Og";
    // Number 0 means "no element" and is written as "X", so an unknown symbol and the dummy atom
    // give the same result.
    QTest::newRow("no element") << QByteArray("Xx") << 0 << "X";
    QTest::newRow("dummy") << QByteArray("X") << 0 << "X";
    // The first two letters would be chlorine, so a symbol that is too long must be refused and
    // not shortened.
    QTest::newRow("too long") << QByteArray("Cla") << 0 << "X";
    QTest::newRow("empty") << QByteArray() << 0 << "X";
}

void TestResultFiles::elements()
{
    QFETCH(QByteArray, symbol);
    QFETCH(int, number);
    QFETCH(QString, written);
    QCOMPARE(atomicNumber(std::string_view(symbol.constData(), size_t(symbol.size()))), number);
    // Goes back from the number to the symbol, which gives the usual spelling whatever the case of
    // the input: "CL" becomes 17 and then "Cl".
    QCOMPARE(elementSymbol(number), written);
    // One past the end of the table must give "X" as well and not read beyond it.
    QCOMPARE(elementSymbol(heaviestElement + 1), QStringLiteral("X"));
}

void TestResultFiles::hillFormulas_data()
{
    QTest::addColumn<QVector<int>>("atoms");
    QTest::addColumn<QString>("formula");
    // The atoms come mixed on purpose of the check: counting must not depend on their order. C and
    // H lead, the others follow by symbol, and a count of 1 is left out.
    QTest::newRow("carbon first, then hydrogen")
        << QVector<int>{8, 1, 6, 1, 6, 1, 1, 1, 1} << "C2H6O";
    QTest::newRow("no carbon: alphabetical, hydrogen too") << QVector<int>{8, 1, 1} << "H2O";
    // The order goes by symbol and not by atomic number: Cl (17) stands before Na (11).
    QTest::newRow("two-letter symbols") << QVector<int>{11, 17} << "ClNa";
    QTest::newRow("carbon without hydrogen") << QVector<int>{17, 6, 17, 17, 17} << "CCl4";
    QTest::newRow("methyl") << QVector<int>{6, 1, 1, 1} << "CH3";
    QTest::newRow("unknown atoms as X") << QVector<int>{0, 1, 1} << "H2X";
    QTest::newRow("no atoms") << QVector<int>{} << "";
}

void TestResultFiles::hillFormulas()
{
    QFETCH(QVector<int>, atoms);
    QFETCH(QString, formula);
    QCOMPARE(::hillFormula(atoms), formula);
}

void TestResultFiles::badInputGivesOneLine_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // Real files that the rows below shorten or change at one place, so that all before the damage
    // is valid and the reader gets that far.
    const QByteArray path =
        xtbruns::file(QStringLiteral("opt_normal"), QStringLiteral("xtbopt.log"));
    const QByteArray modes = xtbruns::file(QStringLiteral("hess_water"), QStringLiteral("g98.out"));
    const QByteArray spectrum =
        xtbruns::file(QStringLiteral("hess_water"), QStringLiteral("vibspectrum"));

    QTest::newRow("empty XYZ") << "xyz" << QByteArray() << "no atoms: the text holds no XYZ frame";
    QTest::newRow("blank XYZ") << "structure" << QByteArray("\n \n")
                               << "no atoms: the text holds no XYZ frame";
    // Control characters, the tab included, are shown as U+FFFD like the broken bytes, so the
    // quoted text stays on one line. The literal is in two parts because "abc" are hex digits and
    // would otherwise continue the escape before them.
    QTest::newRow("control characters and bytes that are no UTF-8")
        << "xyz"
        << QByteArray("\x01\xff\xfe"
                      "abc\t\x7f\n")
        << QString::fromUtf8("line 1: expected the number of atoms of a frame, found "
                             "'\uFFFD\uFFFD\uFFFDabc\uFFFD\uFFFD'");
    QTest::newRow("binary")
        << "structure" << testData(QStringLiteral("garbage.bin")).left(30)
        << "line 1: expected the number of atoms of a frame, found '"
           "\uFFFD\uFFFD\uFFFD\u00B2\uFFFD^J\uFFFD\uFFFD\uFFFD$\uFFFD\uFFFD\uFFFD"
           "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD7\uFFFD\uFFFD\uFFFD\uFFFD`\uFFFD\uFFFDj4'";
    // The lines themselves are valid, so the error can come only when the text ends, and it gives
    // the frame and the atoms counted so far.
    QTest::newRow("fewer atoms than counted (xtb's broken.xyz)")
        << "xyz" << QByteArray("5\nbroken\nO 0 0 0\nH 0 0.7 0.5\n")
        << "the text ends inside frame 1, after 2 of its 5 atoms";
    QTest::newRow("atom without z") << "xyz" << QByteArray("1\n\nO 0 0\n")
                                    << "line 3: expected an atom (element x y z), found 'O 0 0'";
    QTest::newRow("no element") << "xyz" << QByteArray("1\n\n12.5 0 0 0\n")
                                << "line 3: expected an atom (element x y z), found '12.5 0 0 0'";
    QTest::newRow("count of zero") << "trajectory" << QByteArray("0\n\n")
                                   << "line 1: expected the number of atoms of a frame, found '0'";
    // The quoted text is limited to 40 characters: 39 of the line and an ellipsis.
    QTest::newRow("long garbage line is quoted short")
        << "xyz" << QByteArray(500, 'x') + "\n"
        << "line 1: expected the number of atoms of a frame, found '" + QString(39, 'x') +
               QChar(0x2026) + "'";
    QTest::newRow("second frame of other atoms")
        << "trajectory" << QByteArray("1\n\nC 0 0 0\n1\n\nO 0 0 0\n")
        << "line 6: frame 2 has other atoms than frame 1";
    QTest::newRow("optimization path cut inside its last atom line")
        << "trajectory" << path.left(path.size() - 30)
        << "line 44: expected an atom (element x y z), found 'H            1.88728726813549"
           "        0.\u2026'";
    // The + 1 keeps the line feed before the last atom, so the text ends cleanly after 8 atoms and
    // the message is about the frame, not about a line.
    QTest::newRow("optimization path cut after an atom line")
        << "trajectory" << path.left(path.lastIndexOf("\nH ") + 1)
        << "the text ends inside frame 4, after 8 of its 9 atoms";
    QTest::newRow("coord without $coord") << "coord" << QByteArray("$title\nwater\n$end\n")
                                          << "no $coord group: not a Turbomole coord file";
    QTest::newRow("coord with an empty group")
        << "coord" << QByteArray("$coord\n$end\n") << "the $coord group holds no atoms";
    // The quoted line keeps its leading space, so it can be found in the file as it stands.
    QTest::newRow("coord row cut short") << "structure" << QByteArray("$coord\n 0 0 0 c\n 0 0")
                                         << "line 3: expected x y z and an element, found ' 0 0'";
    QTest::newRow("coord with no element")
        << "coord" << QByteArray("$coord\n 0 0 0 zz\n$end\n") << "line 2: 'zz' is not an element";
    // The unit is refused on the line of the group itself, before any of its rows is looked at.
    QTest::newRow("fractional coord")
        << "coord" << QByteArray("$coord frac\n 0 0 0 c\n$end\n")
        << "line 1: fractional coordinates need a periodic cell, which a molecule has not";
    QTest::newRow("two coord groups")
        << "coord" << QByteArray("$coord\n 0 0 0 c\n$coord\n 0 0 0 c\n$end\n")
        << "line 3: a second $coord group";
    // Here the end of the text does not close the group, unlike in coord files: a cut after a
    // whole row could not be noticed otherwise.
    QTest::newRow("spectrum cut before $end")
        << "vibspectrum" << spectrum.left(spectrum.indexOf("$end"))
        << "the text ends before the $end of the spectrum";
    QTest::newRow("spectrum row cut short")
        << "vibspectrum" << QByteArray("$vibrational spectrum\n  7  a  -207.95\n$end\n")
        << "line 2: expected a mode (number, symmetry, wavenumber, intensity, IR, Raman), found "
           "'  7  a  -207.95'";
    QTest::newRow("no spectrum") << "vibspectrum" << QByteArray("hello\n")
                                 << "no $vibrational spectrum group";
    QTest::newRow("g98 of something else") << "g98" << spectrum
                                           << "no standard orientation: not a g98.out of normal "
                                              "modes";
    // Removes the row of the third atom from the last block, so the block has begun but lacks an
    // atom. Water's three modes share one block, hence "modes 1 to 3".
    QTest::newRow("g98 cut inside the displacements")
        << "g98" << modes.left(modes.lastIndexOf("\n   3   1"))
        << "the text ends inside the modes 1 to 3";
    // The second number of a row is the atomic number and has to agree with the geometry: 6 in
    // place of hydrogen's 1 is refused. replace() changes its object, so it works on a copy of the
    // constant text.
    QTest::newRow("g98 with a displacement row of another atom")
        << "g98" << QByteArray(modes).replace("\n   2   1    -0.00", "\n   2   6    -0.00")
        << "line 31: expected the displacements of the next atom, found '   2   6    -0.00  -0.41"
           "  -0.54     0.0\u2026'";
    // The geometry is whole, so the reader gets past it and has to notice that no modes follow.
    QTest::newRow("g98 cut after its geometry")
        << "g98" << modes.left(modes.indexOf("Harmonic")) << "no normal modes";
}

void TestResultFiles::badInputGivesOneLine()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QCOMPARE(readerError(reader, bytes), error);
    // The text checked is the expected one, but the line above has shown that the reader's answer
    // equals it, so this holds for both.
    QVERIFY(!error.contains(QLatin1Char('\n')));
}

// The files are small because the cost grows with the square of their size: each byte leads to
// five readings, each of up to the whole file.
void TestResultFiles::everyCutOfRealFilesIsSurvived_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("xtbopt.log") << "trajectory"
                                << xtbruns::file(QStringLiteral("ohess_water"),
                                                 QStringLiteral("xtbopt.log"));
    QTest::newRow("xtbopt.xyz") << "structure"
                                << xtbruns::file(QStringLiteral("ohess_water"),
                                                 QStringLiteral("xtbopt.xyz"));
    QTest::newRow("scoord.1") << "structure"
                              << xtbruns::file(QStringLiteral("md_methane"),
                                               QStringLiteral("scoord.1"));
    QTest::newRow("vibspectrum") << "vibspectrum"
                                 << xtbruns::file(QStringLiteral("hess_water"),
                                                  QStringLiteral("vibspectrum"));
    QTest::newRow("g98.out") << "g98"
                             << xtbruns::file(QStringLiteral("hess_water"),
                                              QStringLiteral("g98.out"));
}

// Every prefix of a real file, and the file with each byte in turn made a NUL, a
// letter or a line feed: a value or one line, never a crash (run under the
// sanitizers, this also finds any read out of range).
void TestResultFiles::everyCutOfRealFilesIsSurvived()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, bytes);
    // The untouched file must be read without error. If it were refused at its start, the cuts and
    // changes below would not reach the code behind that point.
    QCOMPARE(readerError(reader, bytes), QString());
    // A cut may leave a valid text, such as a trajectory that ends after a whole frame, so an
    // error is not demanded, just that an answer has no line feed in it.
    for (int size = 0; size < bytes.size(); ++size)
        QVERIFY(!readerError(reader, bytes.left(size)).contains(QLatin1Char('\n')));
    for (int at = 0; at < bytes.size(); ++at) {
        // The minus turns digits into signs, so an atom count or a coordinate can become a lone
        // "-" or a number with a sign in its middle.
        for (const char replacement : {'\0', 'x', '\n', '-'}) {
            // A fresh copy for each replacement, so there is one wrong byte at a time and the
            // original stays whole for the next round.
            QByteArray spoilt = bytes;
            spoilt[at] = replacement;
            QVERIFY(!readerError(reader, spoilt).contains(QLatin1Char('\n')));
        }
    }
}

// No application object is created here either; the readers work on bytes in memory and need none.
QTEST_APPLESS_MAIN(TestResultFiles)
#include "tst_result_files.moc"
