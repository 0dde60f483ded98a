// What a job's Properties tab and geometry window are given, from folders of real xtb
// runs: the orbital energies around the gap and the dipole of the report, each atom's
// element, charge and sum of bond orders, every bond's order, as shown and with every
// digit for export; and the line that says why a part is missing: a GFN-FF run, a run
// that did not end, an earlier run's files in a reused folder, files that do not read
// or do not fit the atoms.

#include "progress/job_properties.h"
#include "support/folder_reads.h"
#include "support/pipe_in_place.h"
#include "support/xtb_runs.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using FileChanges = QMap<QString, QByteArray>;

// "HOMO-2 -12.7243 eV": the shown texts of each row.
QStringList shownRows(const PropertyTable &table)
{
    // Flattens a table to one string per row, so that a failed comparison prints readable text and
    // the expected rows can be written as they look.
    QStringList rows;
    for (const QVector<PropertyCell> &row : table.rows) {
        QStringList cells;
        for (const PropertyCell &cell : row)
            cells << cell.shown;
        // An empty cell in the middle still gets its separators, so a row without an element reads
        // "1  -0.56350193 1.840" with two spaces. Trimming removes only the space left by empty
        // cells at either end.
        rows << cells.join(QLatin1Char(' ')).trimmed();
    }
    return rows;
}

} // namespace

// The alias is needed here: the comma in QMap<QString, QByteArray> would split the macro's
// argument in two.
Q_DECLARE_METATYPE(FileChanges)

class TestJobProperties : public QObject
{
    Q_OBJECT
  private slots:
    void ethanolAfterOhess();
    void whatShowsAndWhyNot_data();
    void whatShowsAndWhyNot();
    void csvHasEveryDigitAndQuotes();
};

// The real --ohess run of ethanol: its tables as shown, the view's charges and bonds
// as the files give them.
void TestJobProperties::ethanolAfterOhess()
{
    // Nothing is changed in this test, so it reads the recorded folder itself instead of a copy.
    const QString folder = xtbruns::folder("thermo_ethanol");
    const JobProperties properties =
        jobProperties(folder, "ethanol.xyz", readWholeFolder(folder, "job"));
    // These come before the tables so that a part that was not read fails with its reason and not
    // with a long difference of rows.
    QCOMPARE(properties.unavailable, QString());
    QCOMPARE(properties.missing, QStringList());
    // One e·bohr is about 2.5417 Debye, so the x of -0.555 in the report becomes the -1.411
    // expected below.
    QCOMPARE(properties.summary.header, (QStringList{"Quantity", "Value", "Unit"}));
    // The dipole's x, y, z are -0.555, -0.472, -0.290 e·bohr.
    QCOMPARE(
        shownRows(properties.summary),
        (QStringList{"HOMO-2 -12.7243 eV", "HOMO-1 -12.0361 eV", "HOMO -11.1902 eV",
                     "LUMO 1.7038 eV", "LUMO+1 3.0288 eV", "LUMO+2 3.6788 eV",
                     "HOMO-LUMO gap 12.8939 eV", "Dipole x -1.411 Debye", "Dipole y -1.200 Debye",
                     "Dipole z -0.737 Debye", "Dipole |μ| 1.994 Debye"}));
    QCOMPARE(properties.atoms.header, (QStringList{"Atom", "Element", "Charge (e)", "WBO sum"}));
    // The last column adds the orders of an atom's bonds: atom 3 has 1.000 to atom 2 and 0.903 to
    // atom 9, which makes 1.903. The charges keep the digits of the file.
    QCOMPARE(shownRows(properties.atoms),
             (QStringList{"1 C -0.11829138 3.970", "2 C 0.08389964 3.956", "3 O -0.4429003 1.903",
                          "4 H 0.04037516 0.986", "5 H 0.03673614 0.986", "6 H 0.05027109 0.987",
                          "7 H 0.01625234 0.971", "8 H 0.04789942 0.974", "9 H 0.28575788 0.903"}));
    QCOMPARE(shownRows(properties.bonds),
             (QStringList{"1 C 2 C 1.011", "2 C 3 O 1.000", "1 C 4 H 0.986", "1 C 5 H 0.986",
                          "1 C 6 H 0.987", "2 C 7 H 0.971", "2 C 8 H 0.974", "3 O 9 H 0.903"}));
    // The tables hold text for reading; these lists hold the numbers for the view, one charge per
    // atom in file order.
    QCOMPARE(properties.charges.size(), 9);
    QCOMPARE(properties.charges.first(), -0.11829138);
    QCOMPARE(properties.bondOrders.size(), 8);
    // Indices here count from 0 while the table counts from 1, so atoms 2 and 8 are the bond shown
    // as "3 O 9 H 0.903". The order keeps the digits that the table rounds away.
    QCOMPARE(properties.bondOrders.last(), (BondOrder{2, 8, 0.90324669406013536}));
}

void TestJobProperties::whatShowsAndWhyNot_data()
{
    QTest::addColumn<QString>("run");
    // Name of the job's structure file inside the folder, which gives the elements; empty for a
    // job without one.
    QTest::addColumn<QString>("structureFile");
    // File names with the bytes they get. An empty value leaves an empty file in place; it does
    // not delete it.
    QTest::addColumn<FileChanges>("changes");
    QTest::addColumn<QString>("pipe"); // a file made a named pipe
    // A full summary has 11 rows: three orbitals on each side of the gap, the gap, and four for
    // the dipole. Some runs here have 10.
    QTest::addColumn<int>("summaryRows");
    QTest::addColumn<QStringList>("atoms"); // the shown rows of the atoms table
    QTest::addColumn<int>("bonds");
    // One line for each part that could not be shown while others could. When nothing at all can
    // be shown, this stays empty and the unavailable column has the reason instead.
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("unavailable");

    const QString noCharges = "The report has no orbital energies or dipole, and the job folder "
                              "no charges of this run.";
    // Shared by rows that read both files whole: two bonds of 0.920 give the oxygen 1.840 and each
    // hydrogen 0.920.
    const QStringList water{"1 O -0.56350193 1.840", "2 H 0.28175097 0.920",
                            "3 H 0.28175097 0.920"};
    QTest::newRow("GFN2 water") << "sp_gfn2"
                                << "water.xyz" << FileChanges() << "" << 10 << water << 2
                                << QStringList() << "";
    // An atom without bonds still gets its row, with a sum of 0.000, and having no bonds is not
    // reported as something missing.
    QTest::newRow("one atom: no bonds") << "sp_neon_atom"
                                        << "neon.xyz" << FileChanges() << "" << 11
                                        << QStringList{"1 Ne 0 0.000"} << 0 << QStringList() << "";
    QTest::newRow("GFN-FF: nothing to show")
        << "sp_gfnff"
        << "water.xyz" << FileChanges() << "" << 0 << QStringList() << 0 << QStringList()
        << "GFN-FF prints no orbital energies or dipole "
           "and writes no charges or wbo.";
    // Both files would read and even fit the atoms, but this method writes neither, so they must
    // belong to another run and are not shown.
    QTest::newRow("GFN-FF in a folder an xTB run left its charges in: still nothing")
        << "sp_gfnff"
        << "water.xyz"
        << FileChanges{{"charges", xtbruns::file("sp_gfn2", "charges")},
                       {"wbo", xtbruns::file("sp_gfn2", "wbo")}}
        << "" << 0 << QStringList() << 0 << QStringList()
        << "GFN-FF prints no orbital energies or dipole and writes no charges or wbo.";
    // Without charges there are no atom rows and no bonds, and one line about charges covers both;
    // the orbitals and the dipole of the report are not affected.
    QTest::newRow("GFN1 without its files: the report's part")
        << "sp_gfn1"
        << "water.xyz" << FileChanges() << "" << 11 << QStringList() << 0
        << QStringList{"charges: not in the job folder"} << "";
    // The files are complete and fit the 3 atoms, so only the report can tell that they are older
    // than this run. What the report printed before the crash still shows, all 10 rows.
    QTest::newRow("crashed in the Hessian: an earlier run's charges are not this run's")
        << "crash_hess_linear_water"
        << "water.xyz"
        << FileChanges{{"charges", xtbruns::file("sp_gfn2", "charges")},
                       {"wbo", xtbruns::file("sp_gfn2", "wbo")}}
        << "" << 10 << QStringList() << 0
        << QStringList{"xtb writes charges and wbo when a run ends, and this run did not get "
                       "there."}
        << "";
    QTest::newRow("error before any printout") << "err_bad_solvent"
                                               << "water.xyz" << FileChanges() << "" << 0
                                               << QStringList() << 0 << QStringList() << noCharges;
    // Only the element cell stays empty; charges, sums and both bonds do not depend on the
    // structure.
    QTest::newRow("no structure to name the elements")
        << "sp_gfn2"
        << "" << FileChanges() << "" << 10
        << QStringList{"1  -0.56350193 1.840", "2  0.28175097 0.920", "3  0.28175097 0.920"} << 2
        << QStringList{"No structure of the job in its folder has the 3 atoms of charges: the "
                       "elements are not shown."}
        << "";
    // The structure reads well but has 1 atom against 3 charges. The number of atoms decides
    // whether its elements can be used, so none are taken, not even for the first atom.
    QTest::newRow("a structure of other atoms names none")
        << "sp_gfn2"
        << "water.xyz" << FileChanges{{"water.xyz", xtbruns::file("sp_neon_atom", "neon.xyz")}}
        << "" << 10
        << QStringList{"1  -0.56350193 1.840", "2  0.28175097 0.920", "3  0.28175097 0.920"} << 2
        << QStringList{"No structure of the job in its folder has the 3 atoms of charges: the "
                       "elements are not shown."}
        << "";
    // Each of the three control bytes, 0x7f, 0x02 and 0x01, appears as U+FFFD in the quoted line,
    // so the message stays printable. The intact wbo is not used either, since bonds need the
    // atoms of charges.
    QTest::newRow("garbage charges")
        << "sp_gfn2"
        << "water.xyz"
        << FileChanges{{"charges", "\x7f"
                                   "ELF\x02\x01garbage\n"}}
        << "" << 10 << QStringList() << 0
        << QStringList{"charges: line 1: expected one partial charge, found "
                       "'\uFFFDELF\uFFFD\uFFFDgarbage'"}
        << "";
    // The pipe replaces the copied file, and the message must come from its file type, not from an
    // attempt to read it.
    QTest::newRow("charges a named pipe")
        << "sp_gfn2"
        << "water.xyz" << FileChanges() << "charges" << 10 << QStringList() << 0
        << QStringList{"charges: not a regular file"} << "";
    // The first line alone would be a good bond of atoms 1 and 2. One atom out of range discards
    // the whole file, so the sums fall to 0.000 and no bond is left.
    QTest::newRow("wbo with an atom that is not there: the charges without bonds")
        << "sp_gfn2"
        << "water.xyz" << FileChanges{{"wbo", "   1   2   0.92\n   1  12   0.5\n"}} << "" << 10
        << QStringList{"1 O -0.56350193 0.000", "2 H 0.28175097 0.000", "3 H 0.28175097 0.000"} << 0
        << QStringList{"wbo: a bond of atoms 1 and 12, but charges has 3 atoms"} << "";
    // The wbo file is there but empty. That reads as no bonds, with no line about it, unlike
    // absent charges.
    QTest::newRow("no wbo: the charges alone")
        << "sp_gfn2"
        << "water.xyz" << FileChanges{{"wbo", {}}} << "" << 10
        << QStringList{"1 O -0.56350193 0.000", "2 H 0.28175097 0.000", "3 H 0.28175097 0.000"} << 0
        << QStringList() << "";
}

// Copies a recorded run, applies the row's changes and the pipe, then checks the tables, the lists
// for the view and the reasons given for gaps.
void TestJobProperties::whatShowsAndWhyNot()
{
    QFETCH(QString, run);
    QFETCH(QString, structureFile);
    QFETCH(FileChanges, changes);
    QFETCH(QString, pipe);
    QFETCH(int, summaryRows);
    QFETCH(QStringList, atoms);
    QFETCH(int, bonds);
    QFETCH(QStringList, missing);
    QFETCH(QString, unavailable);

    QTemporaryDir folder;
    const QDir runFolder(xtbruns::folder(run));
    for (const QString &name : runFolder.entryList(QDir::Files))
        QVERIFY(QFile::copy(runFolder.filePath(name), folder.filePath(name)));
    // A copy takes over the permissions of its source, so removing it first lets the new bytes be
    // written even where the recorded file is read-only. A file the run never had is simply
    // created.
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        QFile::remove(folder.filePath(change.key()));
        QFile out(folder.filePath(change.key()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(change.value()), change.value().size());
    }
    // Held outside the block so that the pipe still exists when jobProperties reads the folder
    // below.
    std::unique_ptr<PipeInPlace> named;
    if (!pipe.isEmpty()) {
        named = std::make_unique<PipeInPlace>(folder.filePath(pipe));
        QVERIFY(named->isValid());
    }

    const JobProperties properties =
        jobProperties(folder.path(), structureFile, readWholeFolder(folder.path(), "job"));
    QCOMPARE(properties.unavailable, unavailable);
    QCOMPARE(properties.missing, missing);
    QCOMPARE(properties.summary.rows.size(), summaryRows);
    QCOMPARE(shownRows(properties.atoms), atoms);
    QCOMPARE(properties.bonds.rows.size(), bonds);
    // The list for the view and the table must leave out the same bonds; a refused wbo may not
    // survive in one of them.
    QCOMPARE(properties.bondOrders.size(), bonds);
    // Charges are given exactly when the atoms table has rows, so the view never gets charges that
    // the tab does not show.
    QCOMPARE(properties.charges.size(), atoms.size());
}

// The export has every digit of the values the table rounds; a field with a comma or
// a quote is quoted.
void TestJobProperties::csvHasEveryDigitAndQuotes()
{
    const QString folder = xtbruns::folder("thermo_ethanol");
    const JobProperties properties =
        jobProperties(folder, "ethanol.xyz", readWholeFolder(folder, "job"));
    const QList<QByteArray> atoms = propertyCsv(properties.atoms).split('\n');
    QCOMPARE(atoms.size(), 11); // header, 9 atoms, the empty text after the last LF
    QCOMPARE(atoms[0], QByteArray("Atom,Element,Charge (e),WBO sum"));
    // Adds the four bonds of atom 1 in the order of the bonds table, because a sum of doubles can
    // depend on the order. The text is the shortest that reads back to the same double, so a
    // difference in the last bit would fail; the table shows 3.970 for it.
    QCOMPARE(atoms[1],
             "1,C,-0.11829138," + QByteArray::number(1.0111475613441037 + 0.98591574217660038 +
                                                         0.986347355689565 + 0.98676501037209263,
                                                     'g', QLocale::FloatingPointShortest));
    // Each row ends with a line feed, the last one included, so splitting leaves one empty piece.
    QCOMPARE(atoms[10], QByteArray());
    const QList<QByteArray> bonds = propertyCsv(properties.bonds).split('\n');
    QCOMPARE(bonds[0], QByteArray("Atom 1,Element 1,Atom 2,Element 2,Wiberg bond order"));
    QCOMPARE(bonds[1], QByteArray("1,C,2,C,1.0111475613441037"));
    const QList<QByteArray> summary = propertyCsv(properties.summary).split('\n');
    QCOMPARE(summary[1], QByteArray("HOMO-2,-12.7243,eV"));
    // Not the difference of the rounded levels: 1.7038 + 11.1902 is 12.8940, while this value
    // rounds to the 12.8939 of the table.
    QCOMPARE(summary[7], QByteArray("HOMO-LUMO gap,12.893937678809,eV"));
    QCOMPARE(summary[11], QByteArray("Dipole |μ|,1.994,Debye"));

    PropertyTable odd;
    odd.header = QStringList{"a,b", "say \"hi\""};
    // A cell holds the shown text first and the exported text second: "x" does not reach the file,
    // "2,5" does.
    odd.rows.append(QVector<PropertyCell>{{"1", "1"}, {"x", "2,5"}});
    // Quotes go only around fields that need them, so the plain 1 stays bare, and a quote inside a
    // field is doubled.
    QCOMPARE(propertyCsv(odd), QByteArray("\"a,b\",\"say \"\"hi\"\"\"\n1,\"2,5\"\n"));
}

QTEST_APPLESS_MAIN(TestJobProperties)
#include "tst_job_properties.moc"
