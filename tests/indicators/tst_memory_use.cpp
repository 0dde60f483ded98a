/*
 * Feeds meminfo text to parseMemInfo and checks the percentage that memoryUsedPercent derives from
 * it: total less available, divided by total. Rows without a usable total or without any figure
 * for available memory expect 0.0, so unreadable input never shows as a use.
 */
#include "indicators/memory_use.h"

#include <QtTest>

class TestMemoryUse : public QObject
{
    Q_OBJECT
  private slots:
    void shareInUse_data();
    void shareInUse();
};

void TestMemoryUse::shareInUse_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<double>("percent");

    QTest::newRow("recorded from a running system")
        << QByteArray("MemTotal:       24683572 kB\n"
                      "MemFree:        23589908 kB\n"
                      "MemAvailable:   24057336 kB\n"
                      "Buffers:            6124 kB\n"
                      "Cached:           640812 kB\n"
                      "SwapCached:            0 kB\n"
                      "Active:           357576 kB\n"
                      "HugePages_Total:       0\n"
                      "Hugepagesize:       2048 kB\n")
        << (24683572.0 - 24057336.0) / 24683572.0 * 100.0;
    // 1000 - 600 leaves 400, or 40%; going by the free 100 kB would give 90%.
    QTest::newRow("available memory is the kernel's estimate, not free memory")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 600 kB\n") << 40.0;
    // 100 + 50 + 250 count as available, which leaves 600 of 1000.
    QTest::newRow("without an estimate free memory, buffers and cache count as available")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n")
        << 60.0;
    // 100 + 100 are available, hence 80%. Reading the SwapCached line as Cached would give 40%, so
    // the name must match from the start of the line.
    QTest::newRow("swap cache is not page cache")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nSwapCached: 500 kB\n"
                      "Cached: 100 kB\n")
        << 80.0;
    QTest::newRow("without an estimate and without buffer lines free memory alone counts")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 250 kB\n") << 75.0;
    QTest::newRow("all memory in use")
        << QByteArray("MemTotal: 1000 kB\nMemAvailable: 0 kB\n") << 100.0;
    QTest::newRow("nothing in use")
        << QByteArray("MemTotal: 1000 kB\nMemAvailable: 1000 kB\n") << 0.0;
    // Without a limit the difference would be negative, or wrap if computed unsigned.
    QTest::newRow("more available than there is reads as nothing in use")
        << QByteArray("MemTotal: 1000 kB\nMemAvailable: 4000 kB\n") << 0.0;
    QTest::newRow("order of the lines does not matter")
        << QByteArray("MemAvailable: 300 kB\nMemTotal: 1200 kB\n") << 75.0;
    // The sizes are 2^34 and 2^32, a quarter available. Cut to 32 bits, both would be 0.
    QTest::newRow("sizes above 32 bits")
        << QByteArray("MemTotal: 17179869184 kB\nMemAvailable: 4294967296 kB\n") << 75.0;
    QTest::newRow("no total") << QByteArray("MemFree: 100 kB\nMemAvailable: 600 kB\n") << 0.0;
    QTest::newRow("zero total") << QByteArray("MemTotal: 0 kB\nMemAvailable: 0 kB\n") << 0.0;
    QTest::newRow("a total and nothing about available memory")
        << QByteArray("MemTotal: 1000 kB\nActive: 300 kB\n") << 0.0;
    QTest::newRow("a total that is not a number")
        << QByteArray("MemTotal: lots kB\nMemAvailable: 600 kB\n") << 0.0;
    QTest::newRow("empty text") << QByteArray() << 0.0;
    // The length of 22 counts the zero bytes, at which a plain literal would end.
    QTest::newRow("binary garbage")
        << QByteArray("\x00\xffMemTotal:\x00\x01 kB\n:::\n\n", 22) << 0.0;
}

void TestMemoryUse::shareInUse()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(double, percent);
    QCOMPARE(memoryUsedPercent(parseMemInfo(meminfo)), percent);
}

QTEST_APPLESS_MAIN(TestMemoryUse)
#include "tst_memory_use.moc"
