// The thermochemistry xtb prints, read from real xtb 6.5.1 output: the table of a
// frequency job's report, the table of `xtb thermo` at three temperatures with its
// "(used)" row, and what is missing or broken said in one line.

#include "results/report_reader.h"
#include "results/thermo_output.h"
#include "support/xtb_runs.h"

#include <QtTest>

namespace {

// The values are read straight after a single feed and returned by value, so they outlive the
// local reader.
ReportValues readWhole(const QByteArray &bytes)
{
    ReportReader reader;
    reader.feed(bytes);
    return reader.values();
}

// "T,H(0)-H(T)+PV,H(T),T*S,G(T)[,used]" per row, as xtb prints the numbers.
QString rowsText(const QVector<ThermoRow> &rows)
{
    QStringList texts;
    for (const ThermoRow &row : rows) {
        // The digits must match those of the expected texts: 0.00304983 becomes 3.04983E-03.
        // Comparing text needs no tolerance on doubles and shows whole rows when a test fails.
        QString text = QStringLiteral("%1,%2,%3,%4,%5")
                           .arg(row.temperature, 0, 'f', 2)
                           .arg(row.thermalEnthalpy, 0, 'E', 5)
                           .arg(row.enthalpy, 0, 'E', 5)
                           .arg(row.entropyTerm, 0, 'E', 5)
                           .arg(row.freeEnergy, 0, 'E', 5);
        if (row.used)
            text += QStringLiteral(",used");
        texts << text;
    }
    return texts.join(QLatin1Char(' '));
}

// Rows are parted by one space, as rowsText() joins them, so the space that ends a piece matters.
const QString threeTemperatures =
    QStringLiteral("200.00,3.04983E-03,8.11951E-02,1.87688E-02,6.24263E-02 "
                   "298.15,5.20781E-03,8.33531E-02,3.05760E-02,5.27771E-02 "
                   "400.00,8.03393E-03,8.61792E-02,4.42638E-02,4.19154E-02,used");

QByteArray thermoOut()
{
    return xtbruns::file(QStringLiteral("thermo_ethanol"), QStringLiteral("thermo.out"));
}

// The output up to the line that starts with `text`, that line left out.
QByteArray cutBefore(const QByteArray &output, const QByteArray &text)
{
    // The match is the first one anywhere in the output, so callers pass the line's leading spaces
    // too. The text must occur: indexOf() gives -1 otherwise, which is no length to cut at.
    return output.left(output.indexOf(text));
}

} // namespace

// Qt Test calls a slot ending in _data first, then the slot of the same name without it once per
// row, so the two names must stay in step.
class TestThermoOutput : public QObject
{
    Q_OBJECT
  private slots:
    void tablesOfRealReports_data();
    void tablesOfRealReports();
    void xtbThermoOutput_data();
    void xtbThermoOutput();
    void whatIsMissingIsOneLine_data();
    void whatIsMissingIsOneLine();
};

void TestThermoOutput::tablesOfRealReports_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("rows");
    // Rows must stream a double here, such as 400.0 or 0.0; a plain 0 is an int and would not
    // match the column's type.
    QTest::addColumn<double>("temperature");
    QTest::addColumn<int>("significantImaginary");

    const auto report = [](const char *run) { return xtbruns::report(QLatin1String(run)); };
    QTest::newRow("ohess of ethanol: one row at 298.15 K")
        << report("thermo_ethanol") << "298.15,5.20781E-03,8.33531E-02,3.05760E-02,5.27771E-02"
        << 298.15 << 0;
    QTest::newRow("Hessian of eclipsed ethanol: one significant imaginary mode")
        << report("hess_imaginary_ethanol_eclipsed")
        << "298.15,4.70117E-03,8.24917E-02,2.97003E-02,5.27914E-02" << 298.15 << 1;
    QTest::newRow("xtb thermo at three temperatures: the last one used")
        << thermoOut() << threeTemperatures << 400.0 << 0;
    // No rows join to an empty text, and 0.0 is what value_or(0) gives when no temperature was
    // read.
    QTest::newRow("single point: no table") << report("sp_gfn2") << QString() << 0.0 << 0;
}

// The report's own table: the temperature of the last row is the one of the summary,
// also when the row ends with "(used)".
void TestThermoOutput::tablesOfRealReports()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, rows);
    QFETCH(double, temperature);
    QFETCH(int, significantImaginary);

    const ReportValues values = readWhole(report);
    QCOMPARE(rowsText(values.thermoRows), rows);
    QCOMPARE(values.thermoTemperature.value_or(0), temperature);
    QCOMPARE(values.significantImaginaryFrequencies, significantImaginary);
}

void TestThermoOutput::xtbThermoOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<double>("zeroPointEnergy");

    QTest::newRow("as printed") << thermoOut() << threeTemperatures << 0.078145298559;
    QTest::newRow("a trailing blank line") << thermoOut() + "\n\n"
                                           << threeTemperatures << 0.078145298559;
    QTest::newRow("CR LF line ends")
        << thermoOut().replace("\n", "\r\n") << threeTemperatures << 0.078145298559;
    // trimmed() strips whitespace from both ends, not only the last line feed.
    QTest::newRow("no line feed after the last line")
        << thermoOut().trimmed() << threeTemperatures << 0.078145298559;
    QTest::newRow("the report of an ohess job, which xtb prints the same way")
        << xtbruns::report(QStringLiteral("thermo_ethanol"))
        << "298.15,5.20781E-03,8.33531E-02,3.05760E-02,5.27771E-02" << 0.078145298555;
}

void TestThermoOutput::xtbThermoOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, rows);
    QFETCH(double, zeroPointEnergy);

    const Result<ThermoOutput> read = readThermoOutput(output);
    // Comparing the message with an empty text prints it on failure. QCOMPARE then leaves the
    // function, so std::get below is reached only without an error.
    QCOMPARE(errorOf(read) ? *errorOf(read) : QString(), QString());
    QCOMPARE(rowsText(std::get<ThermoOutput>(read).rows), rows);
    // QCOMPARE allows doubles a relative difference of about 1e-12. The two expected energies,
    // ending in 559 and 555, differ by about 5e-11 of their size, so one does not pass for the
    // other.
    QCOMPARE(std::get<ThermoOutput>(read).zeroPointEnergy, zeroPointEnergy);
}

void TestThermoOutput::whatIsMissingIsOneLine_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("line");

    // Empty input lacks the zero-point energy as well, yet the one line expected names the table:
    // a missing table is told first.
    QTest::newRow("nothing") << QByteArray() << "xtb thermo printed no thermochemistry table";
    QTest::newRow("cut before the table")
        << cutBefore(thermoOut(), "       T/K") << "xtb thermo printed no thermochemistry table";
    QTest::newRow("cut before the summary")
        << cutBefore(thermoOut(), "         :::::") << "xtb thermo printed no zero-point energy";
    QTest::newRow("an error block")
        << xtbruns::report(QStringLiteral("err_missing_file"))
        << "xtb error: prog_main: No input file given, so there is nothing to do";
    // 5000 bytes with no line feed are one long unfinished line, expected to end in the same
    // message as empty input.
    QTest::newRow("garbage") << QByteArray(5000, '\x01')
                             << "xtb thermo printed no "
                                "thermochemistry table";
}

void TestThermoOutput::whatIsMissingIsOneLine()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, line);

    const Result<ThermoOutput> read = readThermoOutput(output);
    // QVERIFY leaves the function when there is no error, which guards the dereference below.
    QVERIFY(errorOf(read));
    QCOMPARE(*errorOf(read), line);
}

// No application object is created, so the tests cannot rely on an event loop. The include below
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestThermoOutput)
#include "tst_thermo_output.moc"
