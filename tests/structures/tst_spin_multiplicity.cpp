#include "structures/structure_reader.h"

#include <QtTest>

// Each row names where the structure comes from: a file in the test data folder, a
// file written into a temporary folder, a folder, or a path to nothing.
enum class Source { DataFile, Written, Folder, Missing };
Q_DECLARE_METATYPE(Source)

namespace {

QByteArray waterGridWithTrailingHydrogen(int waters)
{
    // Waters 3.1 Å apart on a cubic grid, then one lone hydrogen atom far away: the odd
    // electron count shows up as multiplicity 2 only if the last line was read too.
    QByteArray text = QByteArray::number(3 * waters + 1) + "\nwater grid and one H atom\n";
    const int side = 33;
    for (int i = 0; i < waters; ++i) {
        // NOLINTNEXTLINE(bugprone-integer-division): the grid's layers are whole
        const double x = 3.1 * (i / (side * side));
        const double y = 3.1 * (i / side % side);
        const double z = 3.1 * (i % side);
        text += "O " + QByteArray::number(x, 'f', 4) + ' ' + QByteArray::number(y, 'f', 4) + ' ' +
                QByteArray::number(z + 0.1173, 'f', 4) + '\n';
        text += "H " + QByteArray::number(x, 'f', 4) + ' ' +
                QByteArray::number(y + 0.7572, 'f', 4) + ' ' +
                QByteArray::number(z - 0.4692, 'f', 4) + '\n';
        text += "H " + QByteArray::number(x, 'f', 4) + ' ' +
                QByteArray::number(y - 0.7572, 'f', 4) + ' ' +
                QByteArray::number(z - 0.4692, 'f', 4) + '\n';
    }
    text += "H 500.0 500.0 500.0\n";
    return text;
}

} // namespace

class TestSpinMultiplicity : public QObject
{
    Q_OBJECT
  private slots:
    void readsFile_data();
    void readsFile();
};

void TestSpinMultiplicity::readsFile_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("name");       // data file, or name of the written file
    QTest::addColumn<QByteArray>("content"); // what is written
    QTest::addColumn<int>("multiplicity");

    static const char binaryAtoms[] =
        "3\ntitle\n\x01\x02\xff\x00\xfe 1 2\n\x00\x00\x00\x00\n\x7f\x80 a b c\n";
    const QByteArray methyl = "4\nmethyl\nC 0 0 0\nH 1.079 0 0\nH -0.5395 0.93444 0\n"
                              "H -0.5395 -0.93444 0\n";

    QTest::newRow("water is a singlet") << Source::DataFile << "water.xyz" << QByteArray() << 1;
    QTest::newRow("methyl radical is a doublet")
        << Source::DataFile << "methyl.xyz" << QByteArray() << 2;
    QTest::newRow("file named coord is read as XYZ (ethyl radical)")
        << Source::DataFile << "coord" << QByteArray() << 2;
    // Open Babel counts electrons: an even count is reported as a singlet, so the
    // triplet ground state of O2 is not seen.
    QTest::newRow("dioxygen is reported as a singlet")
        << Source::DataFile << "o2.xyz" << QByteArray() << 1;
    QTest::newRow("XYZ text under another extension")
        << Source::Written << "methyl.mol" << methyl << 2;
    QTest::newRow("blank and non-ASCII file name")
        << Source::Written << "CH₃ radical (ß).xyz" << methyl << 2;

    // Unreadable input: nothing read counts as a singlet, and a read that stops part
    // way keeps the atoms read so far.
    QTest::newRow("empty file") << Source::Written << "empty.xyz" << QByteArray() << 1;
    QTest::newRow("binary garbage") << Source::DataFile << "garbage.bin" << QByteArray() << 1;
    QTest::newRow("atom lines of binary bytes")
        << Source::Written << "binary_atoms.xyz" << QByteArray(binaryAtoms, sizeof binaryAtoms - 1)
        << 1;
    QTest::newRow("folder") << Source::Folder << "a_folder.xyz" << QByteArray() << 1;
    QTest::newRow("nonexistent path") << Source::Missing << "missing.xyz" << QByteArray() << 1;
    QTest::newRow("atom count above the lines present keeps the radical read so far")
        << Source::Written << "truncated.xyz"
        << QByteArray("9\nmethyl, count too large\nC 0 0 0\nH 1.079 0 0\nH -0.5395 0.93444 0\n"
                      "H -0.5395 -0.93444 0\n")
        << 2;
    QTest::newRow("water cut after its first hydrogen has an odd electron count")
        << Source::Written << "cut_water.xyz"
        << QByteArray("3\nwater\nO 0 0 0.1173\nH 0 0.7572 -0.4692\n") << 2;
    QTest::newRow("atom count beyond 32 bits")
        << Source::Written << "huge_count.xyz" << QByteArray("99999999999999999999\nx\nH 0 0 0\n")
        << 2;
    QTest::newRow("negative atom count")
        << Source::Written << "negative_count.xyz" << QByteArray("-3\nx\nH 0 0 0\n") << 2;
    QTest::newRow("atom line with three items")
        << Source::Written << "short_line.xyz"
        << QByteArray("3\nwater\nO 0 0 0.1173\nH 0 0.7572 -0.4692\nH 0 -0.7572\n") << 2;
    QTest::newRow("100000 atoms") << Source::Written << "grid.xyz"
                                  << waterGridWithTrailingHydrogen(33333) << 2;
}

void TestSpinMultiplicity::readsFile()
{
    QFETCH(Source, source);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, multiplicity);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(name);
    switch (source) {
    case Source::DataFile:
        path = QDir(qEnvironmentVariable("TOVALIN_TEST_DATA")).filePath(name);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        break;
    case Source::Written: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        break;
    }
    case Source::Folder:
        QVERIFY(QDir(dir.path()).mkdir(name));
        break;
    case Source::Missing:
        break;
    }

    QCOMPARE(valueOr(spinMultiplicity(path), emptyMoleculeMultiplicity), multiplicity);
}

QTEST_APPLESS_MAIN(TestSpinMultiplicity)
#include "tst_spin_multiplicity.moc"
