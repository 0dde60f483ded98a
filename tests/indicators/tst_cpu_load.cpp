/*
 * Follows the processor load from /proc/stat text to a percentage in three stages: parseCpuTimes
 * reads one snapshot, cpuBusyPercent compares two, and CpuLoad and SystemFigures keep the previous
 * snapshot between calls. The first two stages are driven by tables that pair input text with the
 * expected result. The later tests are sequences in which a result depends on the calls before it,
 * so their steps cannot be reordered. SystemFigures reads from a temporary directory, which keeps
 * the results independent of the machine's real load.
 */
#include "indicators/cpu_load.h"
#include "indicators/system_figures.h"

#include <QtTest>

#include <optional>

// Lets the optional serve as a table column and be fetched with QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<CpuTimes>)

namespace {

// A /proc/stat as the kernel writes it, with the given aggregate line.
QByteArray procStat(const QByteArray &cpuLine)
{
    // The per-processor counts stay the same whatever cpuLine holds, so a use computed from them
    // would show no change between two snapshots.
    return cpuLine + "\n"
                     "cpu0 52957 0 23916 80049 67 0 144 0 0 0\n"
                     "cpu1 59904 0 25490 71076 578 0 251 0 0 0\n"
                     "intr 788643 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 0 0\n"
                     "ctxt 1098657\n"
                     "btime 1797228824\n"
                     "processes 34014\n"
                     "procs_running 5\n"
                     "procs_blocked 0\n"
                     "softirq 546214 0 97556 4 4714 68913 0 4 136980 0 238043\n";
}

bool writeFile(const QString &path, const QByteArray &text)
{
    // Replaces what the file held, so a test can put the next snapshot under the same name. A
    // short write returns false, and the file is closed on return, before the caller lets anything
    // read it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name and is not a test itself.
class TestCpuLoad : public QObject
{
    Q_OBJECT
  private slots:
    void readsTheAggregateLine_data();
    void readsTheAggregateLine();
    void useBetweenTwoSnapshots_data();
    void useBetweenTwoSnapshots();
    void eachReadingComparesWithThePreviousOne();
    void monitorReadsRecordedFiles();
    void monitorWithoutFiguresReportsZero();
};

void TestCpuLoad::readsTheAggregateLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<CpuTimes>>("times");

    // The last two columns, 40 and 2, are dropped: the eight counts kept end with 11.
    QTest::newRow("current kernel with guest columns")
        << procStat("cpu  112861 7 49406 151126 645 3 395 11 40 2")
        << std::optional(CpuTimes{112861, 7, 49406, 151126, 645, 3, 395, 11});
    QTest::newRow("oldest four columns leave the rest at zero")
        << QByteArray("cpu 10 20 30 40\n") << std::optional(CpuTimes{10, 20, 30, 40, 0, 0, 0, 0});
    // The label has to match as a whole word: a search for the prefix would stop at cpu0 and read
    // 1 1 1 1.
    QTest::newRow("aggregate line after others")
        << QByteArray("intr 5 6 7\ncpu0 1 1 1 1\ncpu 2 0 2 8 0 0 0 0\n")
        << std::optional(CpuTimes{2, 0, 2, 8, 0, 0, 0, 0});
    QTest::newRow("last line without line feed")
        << QByteArray("cpu 1 2 3 4 5 6 7 8") << std::optional(CpuTimes{1, 2, 3, 4, 5, 6, 7, 8});
    QTest::newRow("tab after the label")
        << QByteArray("cpu\t1 2 3 4\n") << std::optional(CpuTimes{1, 2, 3, 4, 0, 0, 0, 0});
    // The two counts are 2^33 and 2^34; cut to 32 bits, both would read as 0.
    QTest::newRow("counts above 32 bits")
        << QByteArray("cpu 8589934592 0 0 17179869184\n")
        << std::optional(CpuTimes{8589934592ULL, 0, 0, 17179869184ULL, 0, 0, 0, 0});
    QTest::newRow("single processors only")
        << QByteArray("cpu0 1 2 3 4\ncpu1 1 2 3 4\n") << std::optional<CpuTimes>();
    QTest::newRow("fewer than four columns")
        << QByteArray("cpu 1 2 3\n") << std::optional<CpuTimes>();
    QTest::newRow("a column that is not a count")
        << QByteArray("cpu 1 2 x 4\n") << std::optional<CpuTimes>();
    QTest::newRow("a negative column") << QByteArray("cpu 1 -2 3 4\n") << std::optional<CpuTimes>();
    // The last column exceeds 2^64 - 1, about 1.8e19. The whole reading is refused, not just that
    // column.
    QTest::newRow("a count too large for 64 bits")
        << QByteArray("cpu 1 2 3 99999999999999999999\n") << std::optional<CpuTimes>();
    QTest::newRow("empty text") << QByteArray() << std::optional<CpuTimes>();
    // The length is given because the bytes include zeros, at which a plain literal would end. The
    // literal is split because the c of cpu is a hexadecimal digit and would join the \x13 escape.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13"
                                                  "cpu\x00 1 2",
                                                  11)
                                    << std::optional<CpuTimes>();
}

void TestCpuLoad::readsTheAggregateLine()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<CpuTimes>, times);
    const std::optional<CpuTimes> read = parseCpuTimes(text);
    // A failed comparison leaves the function, so past the next check both optionals hold a value
    // and can be dereferenced.
    QCOMPARE(read.has_value(), times.has_value());
    if (!times)
        return;
    // Comparing count by count makes a failure show the two numbers that differ. Both arrays must
    // list the fields in the same order.
    const quint64 got[] = {read->user,   read->nice, read->system,  read->idle,
                           read->iowait, read->irq,  read->softirq, read->steal};
    const quint64 want[] = {times->user,   times->nice, times->system,  times->idle,
                            times->iowait, times->irq,  times->softirq, times->steal};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(got[i], want[i]);
}

void TestCpuLoad::useBetweenTwoSnapshots_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<double>("percent");

    // Busy time grows by 100 + 100 and idle time by 800, so 200 of 1000 is 20%.
    QTest::newRow("user and system against idle")
        << procStat("cpu  1000 0 300 8000 0 0 0 0 0 0")
        << procStat("cpu  1100 0 400 8800 0 0 0 0 0 0") << 20.0;
    // User grows by 300, system by 100 and idle by 500: 400 of 900. Adding the guest growth of 100
    // again would give 500 of 1000, or 50%.
    QTest::newRow("guest time is counted once, inside user")
        << procStat("cpu  1000 50 300 8000 100 20 30 0 40 0")
        << procStat("cpu  1300 50 400 8500 100 20 30 0 140 0") << 400.0 / 900.0 * 100.0;
    // 100 busy against 200 idle and 200 waiting is 20%; waiting taken as busy would give 60%.
    QTest::newRow("waiting for I/O is idle") << procStat("cpu  100 0 100 800 0 0 0 0")
                                             << procStat("cpu  200 0 100 1000 200 0 0 0") << 20.0;
    QTest::newRow("interrupts and stolen time are busy")
        << procStat("cpu  0 0 0 0 0 0 0 0") << procStat("cpu  0 0 0 100 0 20 30 50") << 50.0;
    QTest::newRow("nice time is busy")
        << procStat("cpu  0 0 0 0") << procStat("cpu  0 75 0 25") << 75.0;
    QTest::newRow("all processors fully busy")
        << procStat("cpu  500 0 500 9000 10 0 0 0") << procStat("cpu  1400 0 600 9000 10 0 0 0")
        << 100.0;
    QTest::newRow("all idle") << procStat("cpu  500 0 500 9000") << procStat("cpu  500 0 500 9400")
                              << 0.0;
    // The total does not grow, so there is nothing to divide by and the result is defined as zero.
    QTest::newRow("no time passed")
        << procStat("cpu  500 0 500 9000") << procStat("cpu  500 0 500 9000") << 0.0;
    QTest::newRow("counters lower than before")
        << procStat("cpu  500 0 500 9000") << procStat("cpu  5 0 5 90") << 0.0;
    // Both snapshots add up to 1500, because waiting time fell by the 100 that user time gained.
    QTest::newRow("busy time grew while the total did not")
        << procStat("cpu  0 0 0 1000 500") << procStat("cpu  100 0 0 1000 400") << 0.0;
}

void TestCpuLoad::useBetweenTwoSnapshots()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(double, percent);
    const auto previous = parseCpuTimes(before);
    const auto current = parseCpuTimes(after);
    QVERIFY(previous && current);
    // QCOMPARE allows doubles a tiny relative difference, so 400/900 need not match to the last
    // bit. An expected 0.0 leaves no such margin.
    QCOMPARE(cpuBusyPercent(*previous, *current), percent);
}

void TestCpuLoad::eachReadingComparesWithThePreviousOne()
{
    CpuLoad load(CpuTimes{100, 0, 0, 100});
    QCOMPARE(load.next(CpuTimes{150, 0, 0, 150}), 50.0);
    // A reading that could not be taken reports nothing and is not a starting point.
    QCOMPARE(load.next(std::nullopt), 0.0);
    // Measured from 150 and 150, the last reading that succeeded: user grows by 90 and idle by 10.
    QCOMPARE(load.next(CpuTimes{240, 0, 0, 160}), 90.0);
    QCOMPARE(load.next(CpuTimes{240, 0, 0, 160}), 0.0);

    // Without a first reading the first one taken becomes the starting point.
    CpuLoad late(std::nullopt);
    // A share of all time so far would be 100 of 1000, or 10%; zero shows that no use is reported
    // without an earlier reading.
    QCOMPARE(late.next(CpuTimes{100, 0, 0, 900}), 0.0);
    QCOMPARE(late.next(CpuTimes{130, 0, 0, 970}), 30.0);
}

void TestCpuLoad::monitorReadsRecordedFiles()
{
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    QVERIFY(writeFile(proc.filePath("stat"), procStat("cpu  1000 0 300 8000 0 0 0 0 0 0")));
    QVERIFY(writeFile(proc.filePath("meminfo"),
                      "MemTotal:       1000000 kB\nMemFree:         100000 kB\n"
                      "MemAvailable:    250000 kB\nBuffers:          1000 kB\n"));

    // The first reading is taken when the monitor is made.
    SystemFigures monitor(proc.path());
    // Written after the monitor exists, so the first call already has two readings to compare.
    QVERIFY(writeFile(proc.filePath("stat"), procStat("cpu  1100 0 400 8800 0 0 0 0 0 0")));
    QCOMPARE(monitor.cpuPercent(), 20.0);
    // User grows by 300 and idle by 100 since the previous call, hence 75%. Measured from the
    // first file it would be 500 of 1400, about 36%.
    QVERIFY(writeFile(proc.filePath("stat"), procStat("cpu  1400 0 400 8900 0 0 0 0 0 0")));
    QCOMPARE(monitor.cpuPercent(), 75.0);
    QCOMPARE(monitor.memoryPercent(), 75.0);
}

void TestCpuLoad::monitorWithoutFiguresReportsZero()
{
    QTemporaryDir proc;
    // The directory is new and empty, so this path does not exist and neither figure has a file to
    // read, at construction or later.
    SystemFigures monitor(proc.filePath("missing"));
    QCOMPARE(monitor.cpuPercent(), 0.0);
    QCOMPARE(monitor.memoryPercent(), 0.0);
}

QTEST_APPLESS_MAIN(TestCpuLoad)
#include "tst_cpu_load.moc"
