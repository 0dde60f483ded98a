// The report reader over real xtb 6.5.1 reports: the values of each report against
// its own summary box and progress lines, the same values whatever pieces the report
// arrives in, CR LF and broken UTF-8, rewritten and truncated reports, garbage; and
// the CSV export read back.

#include "results/report_reader.h"
#include "results/results_csv.h"
#include "support/xtb_runs.h"

#include <QtTest>

#include <random>

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 17);
}

// As xtb printed it, for numbers of few digits.
QString shortest(double value)
{
    // The fewest digits that still read back as the same double, so an energy read from "-15.4144"
    // is written as -15.4144 and not with the tail that 17 digits would show.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString optionalNumber(const std::optional<double> &value)
{
    // "none" is the word the expectation tables use for a value that was not read. It is no
    // number, so sameValue() can't take it for 0.
    return value ? number(*value) : QStringLiteral("none");
}

QString optionalInteger(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString rootCauses(const ReportValues &values, ReportMessage::Kind kind)
{
    // All messages of the kind are joined, so a second, unexpected error or warning makes the text
    // differ from a row that names just one.
    QStringList causes;
    for (const ReportMessage &message : values.messages)
        if (message.kind == kind)
            causes << message.rootCause;
    return causes.isEmpty() ? QStringLiteral("none") : causes.join(QStringLiteral(" | "));
}

// "HOMO 10, LUMO 11; 18 rows: 1 2 -18.6661, …", every row with its occupation, if any.
QString orbitalsText(const ReportValues &v)
{
    // "none" needs all three to be missing. A HOMO or LUMO without any row still gives a full
    // text, so that such a half-read table shows up in a comparison.
    if (v.orbitals.isEmpty() && !v.homo && !v.lumo)
        return QStringLiteral("none");
    QStringList rows;
    for (const OrbitalEnergy &orbital : v.orbitals)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(orbital.number)
                    .arg(orbital.occupation ? shortest(*orbital.occupation) : QStringLiteral("-"))
                    .arg(shortest(orbital.energy));
    return QStringLiteral("HOMO %1, LUMO %2; %3 rows: %4")
        .arg(optionalInteger(v.homo), optionalInteger(v.lumo))
        .arg(v.orbitals.size())
        .arg(rows.join(QStringLiteral(", ")));
}

// The reader's value for a key of the expectation tables, as text. Numbers are
// written with all their digits and compared as numbers (see sameValue()).
QString actual(const ReportValues &v, const QString &key)
{
    // Both the tables of expected values and difference() go through these keys. Values of several
    // parts are joined with commas, in a fixed order that the rows must follow, because
    // sameValue() splits at commas and compares part by part.
    if (key == QLatin1String("version"))
        return v.version;
    if (key == QLatin1String("method"))
        return v.method;
    if (key == QLatin1String("call"))
        return v.programCall;
    if (key == QLatin1String("electrons"))
        return optionalInteger(v.electrons);
    // Three answers are possible: yes, no, and none when the report does not say, as the GFN0 row
    // expects.
    if (key == QLatin1String("restarted"))
        return v.restarted ? yesNo(*v.restarted) : QStringLiteral("none");
    // With neither a model nor a solvent this is a lone "/", which is what the defaults hold. The
    // optimization key works the same way and gives "/none" without a level and a cycle limit.
    if (key == QLatin1String("solvation"))
        return v.solvationModel + QLatin1Char('/') + v.solvent;
    if (key == QLatin1String("optimization"))
        return v.optimizationLevel + QLatin1Char('/') + optionalInteger(v.maxOptimizationCycles);
    if (key == QLatin1String("md"))
        return QStringList{optionalNumber(v.md.time), optionalNumber(v.md.timeStep),
                           optionalNumber(v.md.temperature), optionalInteger(v.md.maxSteps),
                           optionalNumber(v.md.dumpStep)}
            .join(QLatin1Char(','));
    if (key == QLatin1String("mdSteps"))
        return QString::number(v.mdSteps.size());
    if (key == QLatin1String("lastMdStep")) {
        // last() must not be called on an empty list, so a report without MD lines answers before
        // it. The same holds for the last cycle below.
        if (v.mdSteps.isEmpty())
            return QStringLiteral("none");
        const MdStep &s = v.mdSteps.last();
        // Seven parts: step, time, mean Epot, Ekin, mean temperature, temperature and Etot. In
        // "800,1.60,-11.37008,0.0095,317,316,-11.37629" the mean temperature is 317 and the
        // momentary one 316.
        return QStringList{
            QString::number(s.step),   number(s.time),        number(s.meanEpot), number(s.ekin),
            number(s.meanTemperature), number(s.temperature), number(s.etot)}
            .join(QLatin1Char(','));
    }
    if (key == QLatin1String("mdFinished"))
        return yesNo(v.mdFinished);
    if (key == QLatin1String("mdUnstable"))
        return yesNo(v.mdUnstable);
    if (key == QLatin1String("scanStep"))
        return optionalInteger(v.scanStep);
    if (key == QLatin1String("average"))
        return optionalNumber(v.mdAverages.etot) + QLatin1Char(',') +
               optionalNumber(v.mdAverages.temperature);
    if (key == QLatin1String("cycles"))
        return QString::number(v.cycles.size());
    if (key == QLatin1String("lastCycle")) {
        if (v.cycles.isEmpty())
            return QStringLiteral("none");
        const OptimizationCycle &c = v.cycles.last();
        return QStringList{QString::number(c.cycle), number(c.energy), number(c.change),
                           number(c.gradientNorm)}
            .join(QLatin1Char(','));
    }
    if (key == QLatin1String("converged"))
        return optionalInteger(v.convergedAfter);
    if (key == QLatin1String("failedIn"))
        return optionalInteger(v.failedToConvergeIn);
    if (key == QLatin1String("sccFailedWithin"))
        return optionalInteger(v.sccFailedWithin);
    if (key == QLatin1String("energy"))
        return optionalNumber(v.totalEnergy);
    if (key == QLatin1String("gradient"))
        return optionalNumber(v.gradientNorm);
    if (key == QLatin1String("gap"))
        return optionalNumber(v.homoLumoGap);
    if (key == QLatin1String("dipole"))
        return optionalNumber(v.dipole);
    if (key == QLatin1String("orbitals"))
        return orbitalsText(v);
    if (key == QLatin1String("dipoleVector"))
        return v.dipoleVector ? QStringList{number(v.dipoleVector->x), number(v.dipoleVector->y),
                                            number(v.dipoleVector->z)}
                                    .join(QLatin1Char(','))
                              : QStringLiteral("none");
    if (key == QLatin1String("gsolv"))
        return optionalNumber(v.gsolv);
    if (key == QLatin1String("charge"))
        return optionalNumber(v.totalCharge);
    if (key == QLatin1String("frequencies"))
        return QString::number(v.frequencies.size());
    // The first and last entries of the list, not its smallest and largest. An imaginary mode
    // stands in it as a negative number, so the eclipsed ethanol's range starts at -207.95.
    if (key == QLatin1String("frequencyRange"))
        return v.frequencies.isEmpty() ? QStringLiteral("none")
                                       : number(v.frequencies.first()) + QLatin1Char(',') +
                                             number(v.frequencies.last());
    if (key == QLatin1String("imaginary"))
        return QString::number(v.imaginaryFrequencies);
    if (key == QLatin1String("nonStationary"))
        return yesNo(v.hessianAtNonStationaryGeometry);
    if (key == QLatin1String("thermo"))
        return QStringList{optionalNumber(v.thermoTemperature), optionalNumber(v.zeroPointEnergy),
                           optionalNumber(v.totalEnthalpy), optionalNumber(v.totalFreeEnergy)}
            .join(QLatin1Char(','));
    if (key == QLatin1String("wall"))
        return optionalNumber(v.wallTime);
    if (key == QLatin1String("error"))
        return rootCauses(v, ReportMessage::Error);
    if (key == QLatin1String("warning"))
        return rootCauses(v, ReportMessage::Warning);
    if (key == QLatin1String("errorDetail")) {
        const ReportMessage *error = v.error();
        // The detail lines keep their blanks and their own bars, and one more bar is put between
        // them. A line that ends in a bar is therefore followed by a second one, as in the row of
        // the broken XYZ file.
        return error ? error->details.join(QLatin1Char('|')) : QStringLiteral("none");
    }
    if (key == QLatin1String("finished"))
        return yesNo(v.finished);
    // A key misspelt in a table row yields this text and so fails the row. In difference() it
    // would be the same text on both sides and go unnoticed, so a key added there needs its branch
    // here.
    return QStringLiteral("<unknown key %1>").arg(key);
}

// Equal texts, or lists of equal numbers: "-0.1952541E-05" and "-1.952541e-06" are
// the same value.
bool sameValue(const QString &actualText, const QString &expectedText)
{
    // Settles words, empty texts and error messages, including those with commas in them. What
    // comes after is only for numbers spelt in different ways.
    if (actualText == expectedText)
        return true;
    const QStringList a = actualText.split(QLatin1Char(','));
    const QStringList e = expectedText.split(QLatin1Char(','));
    // Without this check a shorter expected list would be read past its end in the loop, or a
    // longer one would pass on its first parts.
    if (a.size() != e.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        bool aNumber = false, eNumber = false;
        const double x = a[i].toDouble(&aNumber), y = e[i].toDouble(&eNumber);
        // Every part must be a number once the texts differ, so a list that mixes "none" with
        // numbers matches only when it is spelt the same. The comparison is exact, as both sides
        // come from the same decimal digits; -0 and 0 count as equal, which the dipole rows need.
        if (!aNumber || !eNumber || x != y)
            return false;
    }
    return true;
}

// What every report gives unless its row says otherwise.
const char *const defaults = "version=6.5.1; method=GFN2-xTB; cycles=0; mdSteps=0; "
                             "mdFinished=no; mdUnstable=no; scanStep=none; average=none,none; "
                             "optimization=/none; "
                             "md=none,none,none,none,none; converged=none; failedIn=none; "
                             "sccFailedWithin=none; gsolv=none; solvation=/; frequencies=0; "
                             "imaginary=0; nonStationary=no; thermo=none,none,none,none; "
                             "error=none; warning=none; finished=yes";

QMap<QString, QString> expectations(const QString &row)
{
    QMap<QString, QString> map;
    // The defaults go in first and the row after them, so a row's "cycles=4" overwrites
    // "cycles=0". Keys that have no default, such as energy, gap or wall, are checked only in the
    // rows that name them.
    for (const QString &text : {QString::fromLatin1(defaults), row}) {
        // Pairs are separated by a semicolon and a blank, so no value may contain these two
        // together. A row built from several string literals needs the blank at each join, or two
        // pairs run into one.
        for (const QString &pair : text.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
            const int at = pair.indexOf(QLatin1Char('='));
            // Only the first "=" separates, so a value may contain others. The key is trimmed but
            // the value is not: the expected errorDetail begins with a blank that belongs to it.
            // "method=" gives an empty value, which replaces the default.
            map[pair.left(at).trimmed()] = pair.mid(at + 1);
        }
    }
    return map;
}

ReportValues readWhole(const QByteArray &report)
{
    // One feed of the whole report into a fresh reader is the reference for the tests that cut,
    // spoil or repeat reports. The values are returned as a copy, since the reader ends with this
    // function.
    ReportReader reader;
    reader.feed(report);
    return reader.values();
}

// Tells where two values differ, for a failure message.
QString difference(const ReportValues &a, const ReportValues &b)
{
    // The keys that actual() knows, in the order in which a difference is looked for; only the
    // first one found is told. A new key in actual() has to be added here too, or a difference in
    // it is reported as something else.
    const char *keys[] = {
        "version",         "method",  "call",     "electrons",   "restarted",      "solvation",
        "optimization",    "md",      "mdSteps",  "lastMdStep",  "mdFinished",     "mdUnstable",
        "scanStep",        "average", "cycles",   "lastCycle",   "converged",      "failedIn",
        "sccFailedWithin", "energy",  "gradient", "gap",         "dipole",         "orbitals",
        "dipoleVector",    "gsolv",   "charge",   "frequencies", "frequencyRange", "imaginary",
        "nonStationary",   "thermo",  "wall",     "error",       "warning",        "errorDetail",
        "finished"};
    for (const char *key : keys) {
        const QString name = QLatin1String(key);
        if (actual(a, name) != actual(b, name))
            return name + QStringLiteral(": ") + actual(a, name) + QStringLiteral(" vs ") +
                   actual(b, name);
    }
    // The keys show only the number of cycles and MD steps and the last of each, so two lists that
    // differ in an earlier entry pass all of them and are caught here.
    if (a.cycles != b.cycles || a.mdSteps != b.mdSteps || a.messages != b.messages)
        return QStringLiteral("cycles, MD steps or messages");
    // What is left when nothing above differs. Two equal line counts in this message mean that the
    // difference lies in a field that neither the keys nor the lists cover.
    return QStringLiteral("lines: %1 vs %2").arg(a.lines).arg(b.lines);
}

QByteArray withCrLf(QByteArray report)
{
    // The report is taken by value because replace() changes it in place. It has to come with bare
    // line feeds: one that already had CR LF would get a second CR on each line.
    return report.replace("\n", "\r\n");
}

// The rows after the header as numbers; a field that is no number reads as NaN,
// which equals nothing.
QVector<QVector<double>> csvNumbers(const QByteArray &csv)
{
    QVector<QVector<double>> rows;
    // trimmed() takes off the last line feed, which would otherwise give an empty line at the end
    // of the split. A CSV of only a header leaves no lines after removeFirst(), and so no rows.
    QList<QByteArray> lines = csv.trimmed().split('\n');
    lines.removeFirst();
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        QVector<double> row;
        for (const QByteArray &field : line.split(',')) {
            bool ok = false;
            const double value = field.toDouble(&ok);
            row << (ok ? value : qQNaN());
        }
        rows << row;
    }
    return rows;
}

} // namespace

// valuesOfRealReports() holds the reader to values written down in its table. Most of the other
// tests compare the reader with itself, one way of feeding against another, and so lean on that
// test: a value misread in the same way by both would pass them.
class TestReportReader : public QObject
{
    Q_OBJECT
  private slots:
    void valuesOfRealReports_data();
    void valuesOfRealReports();
    void piecesGiveTheValuesOfOneFeed_data();
    void piecesGiveTheValuesOfOneFeed();
    void lineByLineGivesTheValuesOfOneFeed_data();
    void lineByLineGivesTheValuesOfOneFeed();
    void cutsInsideCrLfAndUtf8Sequences_data();
    void cutsInsideCrLfAndUtf8Sequences();
    void brokenUtf8IsReplacedWhereTextIsKept();
    void resetForARewrittenOrTruncatedReport();
    void garbageAndOverlongLinesAreSurvived();
    void csvReadsBackAsTheReaderGaveIt_data();
    void csvReadsBackAsTheReaderGaveIt();
    void orbitalsAndDipoleVectorOfRealReports_data();
    void orbitalsAndDipoleVectorOfRealReports();
    void dipoleVectorIsAsLongAsXtbsTotal();
};

void TestReportReader::valuesOfRealReports_data()
{
    QTest::addColumn<QString>("run");
    // A row names what differs from the defaults and the values that have none. Some repeat a
    // default, such as finished or gsolv, where it is the point of the row.
    QTest::addColumn<QString>("expected"); // "key=value; …" over the defaults above

    // Values as the reports print them: the final box (TOTAL ENERGY, GRADIENT NORM,
    // HOMO-LUMO GAP, TOTAL ENTHALPY, TOTAL FREE ENERGY), the dipole's "full:" or
    // "total (Debye):" line, the last cycle's lines, the last MD line, the first
    // wall time.
    QTest::newRow("MD stopped by SIGTERM: progress up to the last line, no end")
        << "cancel_md_sigterm"
        << "call=xtb ethanol.xyz --gfn 2 --md --input input.inp; electrons=20; restarted=no; "
           "md=2.00,2.00,300.00,1000,50.00; mdSteps=5; "
           "lastMdStep=800,1.60,-11.37008,0.0095,317,316,-11.37629; "
           "energy=-11.391442341853; gradient=0.017984910355; gap=12.606373023066; "
           "dipole=1.756; charge=0; wall=none; finished=no";
    // Three atoms have nine degrees of freedom; less the five zero modes of a linear molecule that
    // leaves 4 frequencies, against 3 for the bent water of hess_water, where six are taken off.
    // The nine atoms of ethanol give 27 - 6 = 21 in the same way.
    QTest::newRow("crash in the Hessian of linear water: the last SUMMARY, 5 zero modes")
        << "crash_hess_linear_water"
        << "electrons=8; energy=-5.018205857424; gradient=0.048999596040; gap=8.977269688360; "
           "dipole=0.000; frequencies=4; frequencyRange=707.60,3610.31; nonStationary=yes; "
           "wall=none; finished=no";
    // An empty method replaces the default GFN2-xTB, while the version is still expected, as the
    // report gets that far.
    QTest::newRow("crash before the method")
        << "crash_uhf10_water"
        << "method=; call=xtb water.xyz --gfn 2 --uhf 10; energy=none; finished=no";
    QTest::newRow("bad solvent")
        << "err_bad_solvent"
        << "method=; error=solv_model_loadInternalParam: solvent: 'notasolvent' is not "
           "parametrized; energy=none; finished=no";
    QTest::newRow("broken XYZ, with xtb's diagnostic lines")
        << "err_broken_xyz"
        << "method=; call=; error=Error: Atom number missmatch in xyz file; "
           "errorDetail= --> broken.xyz:1:1|  ||1 | 5|  | ^ found 2 atoms in input|  |; "
           "finished=no";
    QTest::newRow("GFN0 parameters not found")
        << "err_gfn0_param_not_found"
        << "method=; error=xtb_calculator_newXTBCalculator: Parameter file "
           "param_gfn0-xtb.txt not found!; finished=no";
    QTest::newRow("missing input file: the block alone")
        << "err_missing_file"
        << "version=; method=; call=; error=prog_main: No input file given, so there is "
           "nothing to do; finished=no";
    // energy and gap have no default, so "none" must be written out to have their absence checked.
    // A gap taken from the progress lines would fail this row.
    QTest::newRow("SCC not converged: HL-Gap printed, but no gap in a summary")
        << "err_scc_not_converged"
        << "sccFailedWithin=2; error=scf: Self consistent charge iterator did not converge; "
           "energy=none; gap=none; finished=no";
    QTest::newRow("Hessian with an imaginary mode at a non-stationary geometry")
        << "hess_imaginary_ethanol_eclipsed"
        << "energy=-11.388269378828; gradient=0.008704636480; gap=12.467415804476; "
           "dipole=1.682; frequencies=21; frequencyRange=-207.95,3570.63; imaginary=1; "
           "nonStationary=yes; "
           "thermo=298.15,0.077790533771,-11.305777671989,-11.335477948475; wall=0.300; "
           "warning=hessian_numhess: Hessian on incompletely optimized geometry!";
    QTest::newRow("Hessian of water")
        << "hess_water"
        << "energy=-5.070370761845; gradient=0.007221581079; gap=14.629680018359; "
           "dipole=2.271; frequencies=3; frequencyRange=1558.92,3678.27; nonStationary=yes; "
           "thermo=298.15,0.020297021406,-5.046293052394,-5.067699146061; wall=0.095; "
           "warning=hessian_numhess: Hessian on incompletely optimized geometry!";
    // The energy is that of the summary box and matches the run stopped by SIGTERM,
    // -11.391442341853. The Etot of the last MD line, -11.37710, must not replace it.
    QTest::newRow("MD: the box belongs to the start geometry")
        << "md_ethanol"
        << "md=2.00,2.00,300.00,1000,50.00; mdSteps=5; "
           "lastMdStep=800,1.60,-11.37015,0.0096,311,318,-11.37710; mdFinished=yes; "
           "average=-11.363762052928815,308.66614997761764; energy=-11.391442341853; "
           "gradient=0.017984910355; gap=12.606373023066; dipole=1.756; wall=1.885";
    // mdFinished and mdUnstable are independent of each other: this run has both, and has averages
    // too, though only one MD line was printed.
    QTest::newRow("MD broken off as unstable: its averages, an ending all the same")
        << "md_unstable_water"
        << "call=xtb --gfn 2 water.xyz --input input.inp --md; electrons=8; restarted=no; "
           "md=1.00,2.00,298.15,500,50.00; mdSteps=1; "
           "lastMdStep=0,0.00,0.00000,0.0099,0,0,-5.06046; mdFinished=yes; mdUnstable=yes; "
           "average=-4.7382331937018174,1281.3313564272567; energy=-5.070370761845; "
           "gradient=0.007221585093; gap=14.629673576893; dipole=2.271; wall=0.008";
    QTest::newRow("5 ps MD")
        << "md_ethanol_5ps_growth"
        << "md=5.00,1.00,300.00,5000,50.00; mdSteps=25; "
           "lastMdStep=4800,4.80,-11.38185,0.0100,298,331,-11.37664; mdFinished=yes; "
           "average=-11.372995553637260,297.48666467230925; energy=-11.391442341853; "
           "wall=10.035";
    QTest::newRow("MD of methane")
        << "md_methane"
        << "md=2.00,2.00,300.00,1000,50.00; mdSteps=5; "
           "lastMdStep=800,1.60,-4.16662,0.0052,184,300,-4.16790; mdFinished=yes; "
           "average=-4.1639128260626475,199.76682310832405; energy=-4.175074573917; "
           "gradient=0.010074974475; gap=16.976268525133; dipole=0.000; wall=0.923";
    QTest::newRow("optimization and frequencies")
        << "ohess_water"
        << "optimization=normal/200; cycles=4; lastCycle=4,-5.0705444,-0.2350823E-05,0.0001481; "
           "converged=4; energy=-5.070544374391; gradient=0.000148070729; "
           "gap=14.384586497637; dipole=2.216; frequencies=3; "
           "frequencyRange=1539.19,3651.66; "
           "thermo=298.15,0.020125046286,-5.046638309528,-5.068037277857; wall=0.128";
    // Both parts must be read from one report. The energy, -11.391865207370, agrees with the last
    // cycle's -11.3918652 and not with the Etot of the MD after it, -11.37288.
    QTest::newRow("optimization, then MD")
        << "omd_ethanol"
        << "optimization=loose/200; cycles=3; "
           "lastCycle=3,-11.3918652,-0.3171089E-04,0.0012206; converged=3; "
           "md=2.00,2.00,300.00,1000,50.00; mdSteps=5; "
           "lastMdStep=800,1.60,-11.36909,0.0124,272,413,-11.37288; mdFinished=yes; "
           "average=-11.363496307121217,274.38275922013185; energy=-11.391865207370; "
           "gradient=0.001220428069; gap=12.540198686739; dipole=1.730; wall=1.238";
    QTest::newRow("optimization")
        << "opt_normal"
        << "call=xtb ethanol.xyz --gfn 2 --opt normal; electrons=20; restarted=no; "
           "optimization=normal/200; cycles=4; "
           "lastCycle=4,-11.3918672,-0.1952541E-05,0.0004687; converged=4; "
           "energy=-11.391867159881; gradient=0.000470157770; gap=12.546230741416; "
           "dipole=1.725; charge=0; wall=0.081";
    // No last cycle is named here, so this row checks the number of cycles and the cycle of
    // convergence but not the last cycle's values.
    QTest::newRow("relaxed scan: an optimization, then its 13 steps")
        << "scan_butane_dihedral"
        << "call=xtb butane.xyz --opt --input scan.inp; electrons=26; restarted=no; "
           "optimization=normal/200; scanStep=13; cycles=40; converged=40; "
           "energy=-13.664034376276";
    // converged stays at its default, none, and finished at yes: missing convergence does not make
    // the report an unfinished one. The energy comes from the summary and differs from the last
    // cycle's -11.3840518.
    QTest::newRow("optimization that did not converge")
        << "opt_not_converged"
        << "optimization=normal/3; cycles=3; lastCycle=3,-11.3840518,-0.1892274E-01,0.0773303; "
           "failedIn=3; energy=-11.388123171346; gradient=0.040666496670; "
           "gap=12.782479560983; dipole=1.865; wall=0.091";
    QTest::newRow("restarted from an old xtbrestart")
        << "restart_reused_folder"
        << "restarted=yes; energy=-5.070370761845; gradient=0.007221581061; "
           "gap=14.629680013228; dipole=2.271; wall=0.043";
    QTest::newRow("implicit solvent")
        << "sp_alpb_water"
        << "solvation=ALPB/water; gsolv=-0.009392625050; energy=-11.398668839430; "
           "gradient=0.020893600390; gap=12.705727746606; dipole=1.952; wall=0.079";
    QTest::newRow("GFN0: its Gsolv of 0 without solvent is not one")
        << "sp_gfn0"
        << "method=GFN0-xTB; restarted=none; electrons=8; gsolv=none; energy=-4.366773861538; "
           "gradient=0.009699224311; gap=6.134373371688; dipole=1.847; wall=0.098";
    QTest::newRow("GFN1: the dipole's own line")
        << "sp_gfn1"
        << "method=GFN1-xTB; energy=-5.768640575450; gradient=0.005994876735; "
           "gap=9.327076753740; dipole=2.840; wall=0.020";
    QTest::newRow("single point")
        << "sp_gfn2"
        << "call=xtb water.xyz --gfn 2; electrons=8; energy=-5.070370761845; "
           "gradient=0.007221585093; gap=14.629673576893; dipole=2.271; charge=0; wall=0.055";
    QTest::newRow("GFN-FF: no gap, no dipole, a warning")
        << "sp_gfnff"
        << "method=GFN-FF; electrons=none; energy=-0.327282171385; gradient=0.021187655618; "
           "gap=none; dipole=none; warning=gfnff_setup: Could not read topology file.; "
           "wall=0.006";
    QTest::newRow("radical cation")
        << "sp_radical_cation"
        << "electrons=7; charge=1.000000000000; energy=-3.553483983962; "
           "gradient=0.026105751246; gap=17.749371113005; dipole=0.000; wall=0.068";
    QTest::newRow("unknown flag: a warning at the start")
        << "warn_unknown_flag"
        << "warning=prog_main_parseArguments: Unknown option '--bogusflag' provided; "
           "energy=-5.070370761845; gradient=0.007221585093; gap=14.629673576893; "
           "wall=0.192";
}

void TestReportReader::valuesOfRealReports()
{
    QFETCH(QString, run);
    QFETCH(QString, expected);
    const ReportValues values = readWhole(xtbruns::report(run));
    const QMap<QString, QString> expectedValues = expectations(expected);
    // The map is sorted by key, and QFAIL leaves the test at the first mismatch, so the key
    // reported is the first wrong one by alphabet; others may be wrong as well.
    for (auto it = expectedValues.cbegin(); it != expectedValues.cend(); ++it) {
        const QString value = actual(values, it.key());
        if (!sameValue(value, it.value()))
            QFAIL(qPrintable(
                QStringLiteral("%1: read '%2', expected '%3'").arg(it.key(), value, it.value())));
    }
    for (const ReportMessage &message : values.messages)
        QVERIFY(message.complete);
}

void TestReportReader::piecesGiveTheValuesOfOneFeed_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("crLf");
    for (const QString &run : xtbruns::all()) {
        // Each run gives two rows, and the suffix keeps their names apart, so a failure tells
        // which line ends it had.
        QTest::newRow(qPrintable(run)) << run << false;
        QTest::newRow(qPrintable(run + QStringLiteral(", CR LF"))) << run << true;
    }
}

// Pieces of 1 byte to 4 KB, several seeds: every value equals that of one feed of the
// LF report, and what a live view saw after any piece is a start of the final lists
// (no half-read cycle or MD line ever shows).
void TestReportReader::piecesGiveTheValuesOfOneFeed()
{
    QFETCH(QString, run);
    QFETCH(bool, crLf);
    const QByteArray lf = xtbruns::report(run);
    const QByteArray report = crLf ? withCrLf(lf) : lf;
    // Read from the LF report in the CR LF rows as well. Comparing with a reading of the CR LF
    // bytes would hide a CR kept in a text, since both sides would have it.
    const ReportValues whole = readWhole(lf);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // The C++ standard fixes the numbers this generator yields for a seed, so the pieces are
        // the same in every run and the seed in a failure message is enough to get them again.
        std::mt19937 random(seed);
        ReportReader reader;
        for (int at = 0; at < report.size();) {
            // Half the pieces are tiny, so that cuts land everywhere in lines.
            const int most = random() % 2 ? 16 : 4096;
            // The remainder plus 1 lies between 1 and 16 or between 1 and 4096, so a piece is
            // never empty and the loop always moves on. The minimum cuts the last piece to the
            // bytes that are left.
            const int size = std::min(int(random() % most) + 1, int(report.size()) - at);
            reader.feed(report.constData() + at, size);
            at += size;
            const ReportValues &now = reader.values();
            // With n cycles read so far they must equal the first n of the finished list. mid()
            // gives no more than there is, so a reader that shows too many cycles fails here as
            // well. The MD steps are held to the same rule.
            QVERIFY2(now.cycles == whole.cycles.mid(0, now.cycles.size()),
                     qPrintable(QStringLiteral("seed %1, at %2").arg(seed).arg(at)));
            QVERIFY2(now.mdSteps == whole.mdSteps.mid(0, now.mdSteps.size()),
                     qPrintable(QStringLiteral("seed %1, at %2").arg(seed).arg(at)));
        }
        // Compares everything the values hold, the line count included, while the checks in the
        // loop look only at the two lists that a view follows as they grow.
        QVERIFY2(
            reader.values() == whole,
            qPrintable(
                QStringLiteral("seed %1: %2").arg(seed).arg(difference(reader.values(), whole))));
    }
}

void TestReportReader::lineByLineGivesTheValuesOfOneFeed_data()
{
    QTest::addColumn<QString>("run");
    for (const QString &run : xtbruns::all())
        QTest::newRow(qPrintable(run)) << run;
}

// Every line a feed of its own, as xtb writes its report: the values of one feed, in
// which the lines are found 64 bytes at a time.
void TestReportReader::lineByLineGivesTheValuesOfOneFeed()
{
    QFETCH(QString, run);
    const QByteArray report = xtbruns::report(run);
    ReportReader reader;
    for (int at = 0; at < report.size();) {
        const int lineFeed = report.indexOf('\n', at);
        // A last line without a line feed is fed up to the end of the report, so no byte is left
        // out and the loop ends.
        const int next = lineFeed < 0 ? report.size() : lineFeed + 1;
        reader.feed(report.constData() + at, next - at);
        at = next;
    }
    const ReportValues whole = readWhole(report);
    QVERIFY2(reader.values() == whole, qPrintable(difference(reader.values(), whole)));
}

void TestReportReader::cutsInsideCrLfAndUtf8Sequences_data()
{
    QTest::addColumn<QString>("run");
    // Reports with α, ⁻¹, Å, · and ω in them.
    QTest::newRow("optimization") << "opt_normal";
    QTest::newRow("frequencies") << "hess_imaginary_ethanol_eclipsed";
    QTest::newRow("error") << "err_scc_not_converged";
}

// Every piece ends right after a CR (its LF comes with the next) or right after the
// first byte of a UTF-8 sequence.
void TestReportReader::cutsInsideCrLfAndUtf8Sequences()
{
    QFETCH(QString, run);
    const QByteArray lf = xtbruns::report(run);
    const QByteArray report = withCrLf(lf);
    ReportReader reader;
    int from = 0;
    int cuts = 0;
    for (int at = 0; at < report.size(); ++at) {
        // char may be signed, and a byte from 0x80 up would then be negative and never reach 0xc0.
        // Bytes from 0xc0 up start a sequence; those that continue one lie between 0x80 and 0xbf.
        // For Å, the bytes c3 85, the piece ends after c3 and the next one begins with 85.
        const uchar byte = uchar(report[at]);
        if (byte == '\r' || byte >= 0xc0) {
            reader.feed(report.constData() + from, at + 1 - from);
            from = at + 1;
            ++cuts;
        }
    }
    // What follows the last cut. In a report that ends in CR LF this is at least the final line
    // feed.
    reader.feed(report.constData() + from, report.size() - from);
    // Makes sure that the report really was cut often; without any cuts the test would be the same
    // as a single feed.
    QVERIFY(cuts > 100);
    const ReportValues whole = readWhole(lf);
    QVERIFY2(reader.values() == whole, qPrintable(difference(reader.values(), whole)));
}

void TestReportReader::brokenUtf8IsReplacedWhereTextIsKept()
{
    // Lines of bytes that are no UTF-8 between the lines change nothing.
    const QByteArray report = xtbruns::report(QStringLiteral("opt_normal"));
    QByteArray spoilt;
    int lineCount = 0;
    for (const QByteArray &line : report.split('\n')) {
        // A line feed goes before every line but the first, which undoes the split exactly,
        // including the line feed at the end. After the increment, lineCount is the number of the
        // present line, counted from 1.
        if (lineCount++ > 0)
            spoilt += '\n';
        spoilt += line;
        // After every tenth line comes one of bytes that can't be decoded: ff and fe never occur
        // in UTF-8, c3 and e2 82 are sequences broken off by a blank, and 80 continues nothing.
        // The line feed that ends it is the one put before the next line.
        if (lineCount % 10 == 0)
            spoilt += "\n\xff\xfe\xc3 \xe2\x82 \x80";
    }
    ReportValues expected = readWhole(report);
    const ReportValues read = readWhole(spoilt);
    // The lines put in are counted like any others, so the line count is the one value allowed to
    // differ and is made equal before the comparison.
    expected.lines = read.lines;
    QVERIFY2(read == expected, qPrintable(difference(read, expected)));

    // Texts the reader keeps show U+FFFD for what is not UTF-8, a cut-off sequence
    // at the end of a line included.
    QByteArray solvent = xtbruns::report(QStringLiteral("err_bad_solvent"));
    solvent.replace("'notasolvent'", "'nota\xc3solvent'");
    // A \x escape takes in every hexadecimal digit after it. The ff stands in place of the "a" of
    // water, and the "t" behind it ends the escape. The two bytes at the end are the start of a
    // three-byte sequence.
    solvent.replace("xtb water.xyz --gfn 2", "xtb w\xffter.xyz --gfn 2\xe2\x82");
    const ReportValues values = readWhole(solvent);
    QCOMPARE(values.error()->rootCause,
             QString::fromUtf8("solv_model_loadInternalParam: solvent: 'nota\uFFFDsolvent' is not "
                               "parametrized"));
    // Only the beginning is compared, so it does not matter whether the two bytes left at the end
    // become one U+FFFD or two.
    QVERIFY2(values.programCall.startsWith(QString::fromUtf8("xtb w\uFFFDter.xyz --gfn 2\uFFFD")),
             qPrintable(values.programCall));
}

void TestReportReader::resetForARewrittenOrTruncatedReport()
{
    const QByteArray optimization = xtbruns::report(QStringLiteral("opt_normal"));
    const QByteArray dynamics = xtbruns::report(QStringLiteral("md_ethanol"));
    ReportReader reader;
    // Kept to see that reset() changes the generation, by which a holder of earlier values can
    // tell that they belong to another report.
    const quint64 start = reader.generation();

    // Rewritten: another run's report in the same file.
    reader.feed(optimization.left(optimization.size() * 3 / 5));
    // Without a cycle read by now, the check for an empty list after the reset would prove
    // nothing.
    QVERIFY(!reader.values().cycles.isEmpty());
    reader.reset();
    QVERIFY(reader.generation() != start);
    QCOMPARE(reader.values().cycles.size(), 0);
    reader.feed(dynamics);
    // A reader that was reset must give the same as a new one, so anything left over from the
    // optimization shows here.
    QVERIFY(reader.values() == readWhole(dynamics));

    // Truncated: the first half of a report is what it says.
    const quint64 before = reader.generation();
    const QByteArray half = optimization.left(optimization.size() / 2);
    reader.reset();
    QVERIFY(reader.generation() != before);
    reader.feed(half);
    QVERIFY(reader.values() == readWhole(half));
    QVERIFY(!reader.values().finished);

    // A line left unfinished before the reset does not reach into the next report.
    reader.reset();
    // This line has no line feed, so the reader has to hold it back. If reset() kept it, the first
    // line of the next report would be joined to it.
    reader.feed("   gradient norm :     0.0");
    reader.reset();
    reader.feed(optimization);
    QVERIFY(reader.values() == readWhole(optimization));
}

void TestReportReader::garbageAndOverlongLinesAreSurvived()
{
    const QByteArray report = xtbruns::report(QStringLiteral("ohess_water"));
    std::mt19937 random(7);
    // The fixed seed makes the garbage the same in each run. Its 262144 bytes hold a line feed
    // about once in 256, so it falls into roughly a thousand lines of varied length.
    QByteArray garbage(256 * 1024, '\0');
    for (char &byte : garbage)
        byte = char(random());
    ReportReader reader;
    reader.feed(garbage);
    // Garbage with report lines in between, cut anywhere.
    for (int round = 0; round < 200; ++round) {
        // A start anywhere in the report and a length of 0 to 399 bytes, so pieces of lines run
        // into the garbage on both sides; mid() stops at the end of the report.
        const int at = int(random() % uint(report.size()));
        reader.feed(report.mid(at, int(random() % 400)));
        reader.feed(garbage.mid(int(random() % uint(garbage.size())), int(random() % 300)));
    }
    // The 200 pieces are together less than 80 KB of report text, so the cycles found in them have
    // to stay few. Which ones are found depends on the cuts and is not checked.
    QVERIFY(reader.values().cycles.size() < 1000);

    // A line far longer than any report's, then the report: read as a line of its own.
    reader.reset();
    // Three times the longest line the splitter keeps, with the line feed in a feed of its own, so
    // the line outgrows the limit before its end is seen.
    reader.feed(QByteArray(3 * LineSplitter::maxLineLength, 'x'));
    reader.feed("\n");
    reader.feed(report);
    ReportValues expected = readWhole(report);
    // The long line counts as one, whatever its length. Counting it once for each full buffer
    // would put the line count off, and so would leaving it out.
    ++expected.lines;
    QVERIFY2(reader.values() == expected, qPrintable(difference(reader.values(), expected)));
}

void TestReportReader::csvReadsBackAsTheReaderGaveIt_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("optimization") << "opt_normal";
    QTest::newRow("optimization that did not converge") << "opt_not_converged";
    QTest::newRow("MD") << "md_ethanol_5ps_growth";
    QTest::newRow("optimization, then MD") << "omd_ethanol";
}

void TestReportReader::csvReadsBackAsTheReaderGaveIt()
{
    QFETCH(QString, run);
    const ReportValues values = readWhole(xtbruns::report(run));
    // A run with neither cycles nor MD steps would compare two empty tables and pass without
    // testing the export.
    QVERIFY(!values.cycles.isEmpty() || !values.mdSteps.isEmpty());

    QVector<QVector<double>> cycles;
    // The expected rows are built from the reader's values in the order of the header checked
    // below. They are compared as numbers, so the export may choose its notation but must write
    // enough digits to give back the same values.
    for (const OptimizationCycle &c : values.cycles)
        cycles << QVector<double>{double(c.cycle), c.energy, c.change, c.gradientNorm};
    const QByteArray cycleCsv = optimizationCsv(values.cycles);
    QVERIFY(cycleCsv.endsWith('\n'));
    QCOMPARE(cycleCsv.left(cycleCsv.indexOf('\n')),
             QByteArray("cycle,energy (Eh),change (Eh),gradient norm (Eh/bohr)"));
    QCOMPARE(csvNumbers(cycleCsv), cycles);

    QVector<QVector<double>> steps;
    // Six of the seven values of an MD step: the export leaves out the mean temperature, which the
    // lastMdStep key above does include.
    for (const MdStep &s : values.mdSteps)
        steps << QVector<double>{double(s.step), s.time, s.meanEpot, s.ekin, s.temperature, s.etot};
    // A run without MD, such as opt_normal, is exported too: its header must still be there, and
    // no row after it.
    const QByteArray stepCsv = dynamicsCsv(values.mdSteps);
    QVERIFY(stepCsv.endsWith('\n'));
    QCOMPARE(stepCsv.left(stepCsv.indexOf('\n')),
             QByteArray("step,time (ps),mean Epot (Eh),Ekin (Eh),T (K),Etot (Eh)"));
    QCOMPARE(csvNumbers(stepCsv), steps);
}

void TestReportReader::orbitalsAndDipoleVectorOfRealReports_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("frontier"); // "number occupation eV" of HOMO-2 … LUMO+2
    QTest::addColumn<QString>("homoLumo");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("dipoleVector");

    // HOMO is 4 and LUMO 5, so LUMO+2 would be orbital 7, but the table has 6 rows. The expected
    // list therefore has five entries where a full one has six.
    QTest::newRow("GFN2 water: no LUMO+2 listed")
        << xtbruns::report("sp_gfn2")
        << QStringList{"2 2 -15.4144", "3 2 -14.0059", "4 2 -12.1769", "5 - 2.4528", "6 - 6.6834"}
        << "4,5" << 6 << "0,-0,-0.894";
    QTest::newRow("GFN1: the dipole from the electron density")
        << xtbruns::report("sp_gfn1") << QStringList{"2 2 -16.6298", "3 2 -14.9387", "4 2 -13.6206",
                                                     "5 - -4.2936",  "6 - -1.3584",  "7 - 9.1661"}
        << "4,5" << 8 << "-0,0,-1.1172";
    QTest::newRow("GFN0") << xtbruns::report("sp_gfn0")
                          << QStringList{"2 2 -15.2859", "3 2 -13.1722", "4 2 -11.692",
                                         "5 - -5.5576",  "6 - -2.5509",  "7 - 6.2926"}
                          << "4,5" << 8 << "-0,0,-0.7266";
    // Three orbitals with 1.6667 each hold 5 of the 7 electrons, so the HOMO is not an orbital
    // filled with 2, and the occupation has to be kept as a fraction.
    QTest::newRow("radical cation: fractional occupations")
        << xtbruns::report("sp_radical_cation")
        << QStringList{"2 1.6667 -21.3707", "3 1.6667 -21.3707", "4 1.6667 -21.3707",
                       "5 - -3.6213",       "6 - -2.1295",       "7 - -2.1295"}
        << "4,5" << 8 << "0,-0,-0";
    // The row count is that of the orbitals listed, so the rows of dots must not be taken for
    // orbitals. The numbers are read from the table and not counted up, or they would be wrong
    // after a gap.
    QTest::newRow("benzene: rows of \"...\" for the orbitals left out")
        << xtbruns::report("opt_extreme_benzene_growth")
        << QStringList{"13 2 -11.4668", "14 2 -10.9533", "15 2 -10.9533",
                       "16 - -6.019",   "17 - -6.0189",  "18 - -2.4468"}
        << "15,16" << 26 << "-0,-0,0";
    QTest::newRow("ethanol after --ohess")
        << xtbruns::report("thermo_ethanol")
        << QStringList{"8 2 -12.7243", "9 2 -12.0361", "10 2 -11.1902",
                       "11 - 1.7038",  "12 - 3.0288",  "13 - 3.6788"}
        << "10,11" << 18 << "-0.555,-0.472,-0.29";
    QTest::newRow("one atom") << xtbruns::report("sp_neon_atom")
                              << QStringList{"2 2 -18.7373", "3 2 -18.7373", "4 2 -18.7373",
                                             "5 - -5.5178",  "6 - -5.5178",  "7 - -5.5178"}
                              << "4,5" << 9 << "0,0,0";
    QTest::newRow("GFN-FF prints neither")
        << xtbruns::report("sp_gfnff") << QStringList() << "none,none" << 0 << "none";
    QTest::newRow("SCC not converged: no printout")
        << xtbruns::report("err_scc_not_converged") << QStringList() << "none,none" << 0 << "none";
    // Two reports go into one reader without a reset in between. The expected values are those of
    // the second alone: 6 rows, not 8 + 6 = 14, and the dipole of GFN2.
    QTest::newRow("a later printout replaces the earlier one")
        << xtbruns::report("sp_gfn1") + xtbruns::report("sp_gfn2")
        << QStringList{"2 2 -15.4144", "3 2 -14.0059", "4 2 -12.1769", "5 - 2.4528", "6 - 6.6834"}
        << "4,5" << 6 << "0,-0,-0.894";
}

// The orbital table's rows around the gap, with the rows xtb marks HOMO and LUMO, and
// the dipole's x, y and z as the report prints them.
void TestReportReader::orbitalsAndDipoleVectorOfRealReports()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, frontier);
    QFETCH(QString, homoLumo);
    QFETCH(int, rows);
    QFETCH(QString, dipoleVector);

    const ReportValues values = readWhole(report);
    QCOMPARE(optionalInteger(values.homo) + QLatin1Char(',') + optionalInteger(values.lumo),
             homoLumo);
    QCOMPARE(values.orbitals.size(), rows);
    QStringList around;
    for (const OrbitalEnergy &orbital : values.orbitals) {
        // Without a HOMO or LUMO the distance is set to 99, which is outside both ranges below, so
        // no row is picked on its account.
        const int fromHomo = values.homo ? orbital.number - *values.homo : 99;
        const int fromLumo = values.lumo ? orbital.number - *values.lumo : 99;
        // With HOMO 4 and LUMO 5, orbital 2 is at -2 from the HOMO and taken, orbital 1 at -3 is
        // not, and orbital 7 is the last one taken, at +2 from the LUMO.
        if ((fromHomo >= -2 && fromHomo <= 0) || (fromLumo >= 0 && fromLumo <= 2))
            around << QStringLiteral("%1 %2 %3")
                          .arg(orbital.number)
                          .arg(orbital.occupation ? shortest(*orbital.occupation)
                                                  : QStringLiteral("-"))
                          .arg(shortest(orbital.energy));
    }
    QCOMPARE(around, frontier);
    // sameValue() treats -0 and 0 as equal, so the signs that the rows give to zero components
    // have no influence on the result.
    QVERIFY2(sameValue(actual(values, QStringLiteral("dipoleVector")), dipoleVector),
             qPrintable(actual(values, QStringLiteral("dipoleVector"))));
}

// xtb prints x, y and z in e·bohr to three decimals and their length in Debye, worked
// out before the rounding: the length of the rounded vector, converted, is within
// that rounding of xtb's own, in every real report that has a dipole.
void TestReportReader::dipoleVectorIsAsLongAsXtbsTotal()
{
    // Each component off by up to 0.0005 e·bohr, the total by 0.0005 Debye.
    const double rounding = std::sqrt(3.0) * 0.0005 * debyePerAtomicUnit + 0.0005;
    int checked = 0;
    for (const QString &run : xtbruns::all()) {
        const ReportValues values = readWhole(xtbruns::report(run));
        // A report must give both the vector and the total or neither, so a vector that was missed
        // can't slip through by way of the continue below.
        QCOMPARE(values.dipoleVector.has_value(), values.dipole.has_value());
        if (!values.dipoleVector)
            continue;
        const DipoleVector &d = *values.dipoleVector;
        // For the water of sp_gfn2 the vector is 0, 0, -0.894; at about 2.542 Debye to the e·bohr
        // that is 2.272, while xtb prints 2.271. The difference is well within the allowance of
        // about 0.0027.
        const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * debyePerAtomicUnit;
        QVERIFY2(std::fabs(length - *values.dipole) <= rounding,
                 qPrintable(QStringLiteral("%1: %2 Debye from x, y, z, xtb says %3")
                                .arg(run)
                                .arg(length)
                                .arg(*values.dipole)));
        // A dipole near zero would pass with a wrong factor or a missing component. Only totals
        // above 1 Debye count as a real check, and the line after the loop asks for at least 15 of
        // them.
        if (*values.dipole > 1)
            ++checked;
    }
    QVERIFY2(checked >= 15, qPrintable(QString::number(checked)));
}

QTEST_APPLESS_MAIN(TestReportReader)
#include "tst_report_reader.moc"
