// A job's "Properties" tab in its progress window: a real xtb --ohess of ethanol fills
// its three tables with what the report, charges and wbo say; "Copy", Ctrl+C and
// "Export…" hand them on as shown or with every digit. A job without them keeps the
// tab off, and its tool tip says why; a part that is missing is said above the tables.

#include "progress/geometry_test_support.h"
#include "progress/progress_test_support.h"
#include "support/file_access.h"
#include "support/window_fixture.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QTabWidget>

using namespace geometrytest;
using namespace progresstest;

namespace {

// The texts of a table view's rows, cells joined by "|": cells hold blanks.
QStringList viewRows(const QTableView *table)
{
    return cellRows(table, QStringLiteral("|"));
}

// The captures of the report's last line that matches: xtb prints orbital tables
// after every single point, the property printout's last.
QStringList reportMatch(const QByteArray &report, const QString &pattern)
{
    QStringList captures;
    QRegularExpressionMatchIterator matches =
        QRegularExpression(pattern, QRegularExpression::MultilineOption)
            .globalMatch(QString::fromUtf8(report));
    while (matches.hasNext())
        captures = matches.next().capturedTexts().mid(1);
    return captures;
}

// The fields of a side file's lines, split at blanks.
QVector<QStringList> fieldsOf(const QByteArray &file)
{
    QVector<QStringList> lines;
    for (const QByteArray &line : file.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromLatin1(line.simplified()).split(QLatin1Char(' '));
    return lines;
}

QTabWidget *tabsOf(const QWidget *progress)
{
    return progress->findChild<QTabWidget *>(QStringLiteral("jobTabs"));
}

int propertiesIndex(const QWidget *progress)
{
    return tabsOf(progress)->indexOf(
        progress->findChild<QWidget *>(QStringLiteral("propertiesTab")));
}

} // namespace

class TestPropertiesTab : public WindowTest
{
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void realOhessOfEthanolFillsTheTab();
    void tabIsOffAndSaysWhy_data();
    void tabIsOffAndSaysWhy();
    void missingPartIsSaidAboveTheTables();
};

void TestPropertiesTab::init()
{
    openWindow();
}

void TestPropertiesTab::cleanup()
{
    QCOMPARE(output->text(), QByteArray());
    closeWindow();
}

// The tables against xtb's own files: the report's HOMO, LUMO and dipole, charges
// and wbo line by line, the elements of xtbopt.xyz.
void TestPropertiesTab::realOhessOfEthanolFillsTheTab()
{
    if (!QFileInfo(QStringLiteral("/usr/bin/xtb")).isExecutable())
        QSKIP("no xtb in /usr/bin");
    const QString folder = workingDir->path() + QStringLiteral("/ethanol");
    QCOMPARE(runXtbIn(folder, "ethanol.xyz", {"--ohess"}), 0);
    JobRecord job = jobIn(folder);
    job.request.structurePath = workingDir->path() + QStringLiteral("/ethanol.xyz");
    auto progress = progressWindow(job, f->dialogs);
    QTRY_VERIFY(tabsOf(progress.get())->isTabEnabled(propertiesIndex(progress.get())));
    QCOMPARE(tabsOf(progress.get())->tabText(propertiesIndex(progress.get())),
             QStringLiteral("Properties"));
    QCOMPARE(tabsOf(progress.get())->tabToolTip(propertiesIndex(progress.get())), QString());
    tabsOf(progress.get())->setCurrentIndex(propertiesIndex(progress.get()));
    QCOMPARE(messageLine(progress.get()), QString());
    QVERIFY(!progress->findChild<QLabel *>("propertiesMissingLabel")->isVisible());

    const QByteArray report = readFile(folder + "/job.out");
    const QStringList homo = reportMatch(report, R"(^\s+(\d+)\s+\S+\s+\S+\s+(\S+) \(HOMO\)$)");
    const QStringList lumo = reportMatch(report, R"(^\s+(\d+)\s+\S+\s+(\S+) \(LUMO\)$)");
    const QStringList dipole =
        reportMatch(report, R"(^\s+full:\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s*$)");
    QCOMPARE(homo.size(), 2);
    QCOMPARE(lumo.size(), 2);
    QCOMPARE(dipole.size(), 4);
    const auto *summary = progress->findChild<QTableView *>("jobPropertiesTable");
    QVERIFY(summary->isVisible());
    const QStringList summaryRows = viewRows(summary);
    QCOMPARE(summaryRows.size(), 11);
    QCOMPARE(summaryRows[2], "HOMO|" + QString::number(homo[1].toDouble()) + "|eV");
    QCOMPARE(summaryRows[3], "LUMO|" + QString::number(lumo[1].toDouble()) + "|eV");
    QVERIFY2(summaryRows[0].startsWith("HOMO-2|-") && summaryRows[5].startsWith("LUMO+2|"),
             qPrintable(summaryRows.join(", ")));
    QCOMPARE(summaryRows[7], "Dipole x|" +
                                 QString::number(dipole[0].toDouble() * 2.5417464520854, 'f', 3) +
                                 "|Debye");
    QCOMPARE(summaryRows[10], "Dipole |μ||" + dipole[3] + "|Debye");

    // Atom by atom as charges gives them, with the elements of xtbopt.xyz.
    const QVector<QStringList> charges = fieldsOf(readFile(folder + "/charges"));
    const QVector<QStringList> wbo = fieldsOf(readFile(folder + "/wbo"));
    const QStringList elements{"C", "C", "O", "H", "H", "H", "H", "H", "H"};
    QCOMPARE(charges.size(), 9);
    QCOMPARE(wbo.size(), 8);
    const auto *atoms = progress->findChild<QTableView *>("jobAtomsTable");
    const QStringList atomRows = viewRows(atoms);
    QCOMPARE(atomRows.size(), 9);
    QVector<double> sums(9, 0.0);
    for (const QStringList &bond : wbo) {
        sums[bond[0].toInt() - 1] += bond[2].toDouble();
        sums[bond[1].toInt() - 1] += bond[2].toDouble();
    }
    for (int atom = 0; atom < 9; ++atom) {
        const QStringList cells = atomRows[atom].split('|');
        QCOMPARE(cells[0], QString::number(atom + 1));
        QCOMPARE(cells[1], elements[atom]);
        QCOMPARE(cells[2].toDouble(), charges[atom][0].toDouble());
        QCOMPARE(cells[3], QString::number(sums[atom], 'f', 3));
    }
    const QStringList bondRows = viewRows(progress->findChild<QTableView *>("jobBondsTable"));
    QCOMPARE(bondRows.size(), 8);
    for (int bond = 0; bond < 8; ++bond) {
        const QStringList cells = bondRows[bond].split('|');
        QCOMPARE(cells[0], wbo[bond][0]);
        QCOMPARE(cells[1], elements[wbo[bond][0].toInt() - 1]);
        QCOMPARE(cells[2], wbo[bond][1]);
        QCOMPARE(cells[4], QString::number(wbo[bond][2].toDouble(), 'f', 3));
    }

    // "Copy" without a selection: the whole table with its header, as shown.
    clickButton(progress.get(), "copyAtomsButton");
    QStringList copied = QApplication::clipboard()->text().split('\n');
    QCOMPARE(copied.size(), 11); // the header, 9 atoms, the empty text after the last LF
    QCOMPARE(copied[0], QStringLiteral("Atom\tElement\tCharge (e)\tWBO sum"));
    QCOMPARE(copied[1], atomRows[0].split('|').join('\t'));
    // Ctrl+C on the table: the cells selected.
    atoms->selectionModel()->select(
        QItemSelection(atoms->model()->index(0, 2), atoms->model()->index(1, 3)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(const_cast<QTableView *>(atoms), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             atomRows[0].section('|', 2).replace('|', '\t') + '\n' +
                 atomRows[1].section('|', 2).replace('|', '\t') + '\n');

    // "Export…": every digit of the files, in a file the chemist chose.
    const QString csv = workingDir->path() + QStringLiteral("/charges.csv");
    f->dialogs.nextSaveNames << csv;
    clickButton(progress.get(), "exportAtomsButton");
    QCOMPARE(f->dialogs.suggestedPaths.last(), folder + "/job-charges.csv");
    QTRY_COMPARE(messageLine(progress.get()), "Exported 9 atoms to " + csv);
    const QList<QByteArray> lines = readFile(csv).split('\n');
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[0], QByteArray("Atom,Element,Charge (e),WBO sum"));
    for (int atom = 0; atom < 9; ++atom) {
        const QList<QByteArray> fields = lines[atom + 1].split(',');
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[2].toDouble(), charges[atom][0].toDouble());
        QVERIFY2(qAbs(fields[3].toDouble() - sums[atom]) < 1e-14, lines[atom + 1].constData());
    }
    const QString bondsCsv = workingDir->path() + QStringLiteral("/bonds.csv");
    f->dialogs.nextSaveNames << bondsCsv;
    clickButton(progress.get(), "exportBondsButton");
    QTRY_COMPARE(messageLine(progress.get()), "Exported 8 bonds to " + bondsCsv);
    QCOMPARE(readFile(bondsCsv).split('\n')[1],
             QByteArray("1,C,2,C,") +
                 QByteArray::number(wbo[0][2].toDouble(), 'g', QLocale::FloatingPointShortest));
}

void TestPropertiesTab::tabIsOffAndSaysWhy_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("why");

    QTest::newRow("GFN-FF") << "sp_gfnff" << false
                            << "GFN-FF prints no orbital energies or dipole and writes no "
                               "charges or wbo.";
    QTest::newRow("stopped by an error") << "err_bad_solvent" << false
                                         << "The report has no orbital energies or dipole, and "
                                            "the job folder no charges of this run.";
    QTest::newRow("still running") << "thermo_ethanol" << true
                                   << "Shows the orbital energies, dipole, charges and bond "
                                      "orders once the job has ended and its folder has been "
                                      "read.";
}

void TestPropertiesTab::tabIsOffAndSaysWhy()
{
    QFETCH(QString, run);
    QFETCH(bool, running);
    QFETCH(QString, why);

    const QString folder = workingDir->path() + QStringLiteral("/job");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(copyRun(run, folder));
    auto progress =
        progressWindow(jobIn(folder, running ? JobState::Running : JobState::Ended), f->dialogs);
    QTRY_COMPARE(tabsOf(progress.get())->tabToolTip(propertiesIndex(progress.get())), why);
    QVERIFY(!tabsOf(progress.get())->isTabEnabled(propertiesIndex(progress.get())));
}

// GFN1's run in a folder without charges and wbo: the orbitals and dipole, and why
// there is nothing more.
void TestPropertiesTab::missingPartIsSaidAboveTheTables()
{
    const QString folder = workingDir->path() + QStringLiteral("/job");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(copyRun("sp_gfn1", folder));
    auto progress = progressWindow(jobIn(folder), f->dialogs);
    QTRY_VERIFY(tabsOf(progress.get())->isTabEnabled(propertiesIndex(progress.get())));
    tabsOf(progress.get())->setCurrentIndex(propertiesIndex(progress.get()));
    const auto *missing = progress->findChild<QLabel *>("propertiesMissingLabel");
    QVERIFY(missing->isVisible());
    QCOMPARE(missing->text(), QStringLiteral("charges: not in the job folder"));
    QVERIFY(progress->findChild<QTableView *>("jobPropertiesTable")->isVisible());
    QCOMPARE(viewRows(progress->findChild<QTableView *>("jobPropertiesTable")).first(),
             QStringLiteral("HOMO-2|-16.6298|eV"));
    QVERIFY(!progress->findChild<QTableView *>("jobAtomsTable")->isVisible());
    QVERIFY(!progress->findChild<QTableView *>("jobBondsTable")->isVisible());
}

QTEST_MAIN(TestPropertiesTab)
#include "tst_properties_tab.moc"
