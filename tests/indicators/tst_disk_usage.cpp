/*
 * Checks the disk indicator's label and its optional error line at two levels. diskIndicator gets
 * made-up block counts, so its labels are compared exactly; diskIndicatorFor gets a path and asks
 * the real file system, so a percentage is only matched against a pattern. In both tables a null
 * line means that no error line is expected.
 */
#include "indicators/disk_usage.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<quint64>)

class TestDiskUsage : public QObject
{
    Q_OBJECT
  private slots:
    void indicatorFromTheBlockCounts_data();
    void indicatorFromTheBlockCounts();
    void indicatorForAStructurePath_data();
    void indicatorForAStructurePath();
};

void TestDiskUsage::indicatorFromTheBlockCounts_data()
{
    QTest::addColumn<std::optional<quint64>>("total");
    QTest::addColumn<quint64>("free");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");

    // The empty optional stands for a query that failed, as opposed to one that reported zero
    // blocks. The null string none differs from an empty one, which the test relies on to tell
    // whether a line is expected.
    const std::optional<quint64> failed;
    const QString none;
    QTest::newRow("half the blocks in use")
        << std::optional<quint64>(1000) << quint64(500) << none << "50.00%" << none;
    QTest::newRow("two decimals, rounded down")
        << std::optional<quint64>(3) << quint64(2) << none << "33.33%" << none;
    QTest::newRow("two decimals, rounded up")
        << std::optional<quint64>(3) << quint64(1) << none << "66.67%" << none;
    QTest::newRow("recorded from an ext4 disk")
        << std::optional<quint64>(25656558) << quint64(10956237) << none << "57.30%" << none;
    QTest::newRow("empty file system")
        << std::optional<quint64>(100) << quint64(100) << none << "0.00%" << none;
    QTest::newRow("full file system")
        << std::optional<quint64>(100) << quint64(0) << none << "100.00%" << none;
    // The counts are unsigned, so 100 - 150 would wrap to a huge number if it were subtracted
    // unchecked.
    QTest::newRow("more free blocks than blocks reads as empty")
        << std::optional<quint64>(100) << quint64(150) << none << "0.00%" << none;
    // 2^38 blocks of 2^12 bytes make 2^50 bytes. A quarter of them, 2^36, is free; neither count
    // fits in 32 bits.
    QTest::newRow("file system of a petabyte in 4 KiB blocks")
        << std::optional<quint64>(quint64(1) << 38) << (quint64(1) << 36) << none << "75.00%"
        << none;
    // A zero total leaves nothing to divide by and is reported as an error, unlike the empty file
    // system above, which has blocks and shows 0.00%.
    QTest::newRow("no blocks at all")
        << std::optional<quint64>(0) << quint64(0) << none << "Error"
        << "Error accessing disk usage information: the file system reports no blocks";
    QTest::newRow("failed query")
        << failed << quint64(0) << "No such file or directory"
        << "Error"
        << "Error accessing disk usage information: No such file or directory";
}

void TestDiskUsage::indicatorFromTheBlockCounts()
{
    QFETCH(std::optional<quint64>, total);
    QFETCH(quint64, free);
    QFETCH(QString, failure);
    QFETCH(QString, label);
    QFETCH(QString, line);

    const DiskIndicator shown = diskIndicator(DiskQuery{total, free, failure});
    QCOMPARE(shown.label, label);
    // Presence is checked separately because QString equality treats a null and an empty string as
    // the same.
    QCOMPARE(shown.line.has_value(), !line.isNull());
    QCOMPARE(shown.line.value_or(QString()), line);
}

// Paths taken through the real statvfs; the description of a system failure is
// the C library's message (this program runs without a locale of its own here).
void TestDiskUsage::indicatorForAStructurePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");

    const QString prefix = QStringLiteral("Error accessing disk usage information: ");
    const QString fileAsFolder = qEnvironmentVariable("TOVALIN_TEST_DATA") + "/methyl.xyz";
    // Fixes the form only, one to three digits and exactly two decimals, since the value depends
    // on the disk of the machine.
    const QString percent = QStringLiteral("^\\d{1,3}\\.\\d\\d%$");

    QTest::newRow("empty field") << ""
                                 << "^N/A$" << QString();
    QTest::newRow("name without a folder") << "water.xyz"
                                           << "^Error$" << prefix + "no folder in the path";
    QTest::newRow("folder that does not exist")
        << "/no/such/folder/water.xyz"
        << "^Error$" << prefix + "No such file or directory";
    // methyl.xyz is a regular file, so looking up sub inside it fails with ENOTDIR. The row needs
    // TOVALIN_TEST_DATA to name the folder that holds this file; otherwise the failure would be a
    // missing path.
    QTest::newRow("a file taken for a folder") << fileAsFolder + "/sub/water.xyz"
                                               << "^Error$" << prefix + "Not a directory";
    QTest::newRow("file under the root") << "/water.xyz" << percent << QString();
    QTest::newRow("structure that does not exist in a folder that does")
        << QDir::tempPath() + "/no-such-structure.xyz" << percent << QString();
    // statvfs accepts any existing path on a file system, a regular file included, so here the
    // folder part may be a file and still give a percentage.
    QTest::newRow("file given as the folder")
        << fileAsFolder + "/water.xyz" << percent << QString();
}

void TestDiskUsage::indicatorForAStructurePath()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    QFETCH(QString, line);

    const DiskIndicator shown = diskIndicatorFor(path);
    QVERIFY2(QRegularExpression(label).match(shown.label).hasMatch(), qPrintable(shown.label));
    QCOMPARE(shown.line.value_or(QString()), line);
}

QTEST_APPLESS_MAIN(TestDiskUsage)
#include "tst_disk_usage.moc"
