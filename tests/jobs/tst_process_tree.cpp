/*
 * Follows processes from the text in /proc to handles that can signal them: a stat line is parsed
 * into an entry, the entries are walked from a root down to its descendants, and those listed are
 * held. Parsing and walking are tried on made-up lines and tables first, then on the kernel's own
 * data, with statFields as a second reading. The tests with real shells learn the pids from files
 * their scripts write, and must wait for these before reading the process table. A pid counts as
 * the same process only together with its start time.
 */
#include "common/process_tree.h"
#include "jobs/shell_process.h"
#include "stand_ins.h"
#include "support/case_folder.h"
#include "support/process_table.h"

#include <QtTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <set>

namespace {

// A /proc/<pid>/stat line as the kernel writes it, with the fields the tree reads
// (pid, name, parent, start time as field 22) and plausible values for the rest.
QByteArray statLine(const QByteArray &pid, const QByteArray &name, const QByteArray &parent,
                    const QByteArray &startTime)
{
    // Seventeen values stand between the parent, field 4, and the start time, field 22. Adding or
    // dropping one would make the parser read its neighbour as the start time.
    return pid + " (" + name + ") S " + parent +
           " 4242 4242 34817 4242 4194560 120 0 0 0 3 1 0 0 20 0 1 0 " + startTime +
           " 2322432 256 18446744073709551615 94363 94364 140727 0 0 0 0 0 0 0 0 0 17 1 0 0 0"
           " 0 0 94365 94366 94367 140727 140727 140727 140727 0\n";
}

// "11<10 12<11": process 11 with parent 10, process 12 with parent 11. Each start time
// is the pid times 100, so a test can tell the entries were passed on whole.
std::vector<ProcessEntry> table(const QString &text)
{
    std::vector<ProcessEntry> entries;
    // Skipping empty parts makes an empty text an empty table. Otherwise it would give one empty
    // item, which has no parts[1] to read.
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('<'));
        ProcessEntry entry;
        entry.pid = parts[0].toInt();
        entry.parent = parts[1].toInt();
        entry.startTime = 100ULL * entry.pid;
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

class TestProcessTree : public standin::StandInTest
{
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void parsesStatLine_data();
    void parsesStatLine();
    void parsesOwnStatLine();
    void findsDescendants_data();
    void findsDescendants();
    void keepsChainInOrder();
    void findsRealShellTree();
    void holdsOnlyListedProcessesStillThere_data();
    void holdsOnlyListedProcessesStillThere();
};

void TestProcessTree::initTestCase()
{
    adoptOrphansAndMoveToAFolder();
}

// Runs before each data row as well, so each row of a test with real shells has a case of its own
// and finds no pid files from the row before.
void TestProcessTree::init()
{
    openCase();
}

void TestProcessTree::cleanup()
{
    closeCase();
}

void TestProcessTree::parsesStatLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("parsed");
    // In rows that must not parse, this and the next two columns are only fillers: the test
    // returns before comparing them.
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("parent");
    QTest::addColumn<qulonglong>("startTime");

    QTest::newRow("plain name") << statLine("4711", "sleep", "4242", "987654") << true << 4711
                                << 4242 << 987654ULL;
    QTest::newRow("blanks in the name")
        << statLine("4711", "Web Content", "4242", "987654") << true << 4711 << 4242 << 987654ULL;
    // The name may hold any parentheses, so it reaches from the first opening one to the last
    // closing one. Stopping at the first closing one would take " (b)" for the fields that follow.
    QTest::newRow("unbalanced parentheses in the name")
        << statLine("4711", "a) (b", "4242", "987654") << true << 4711 << 4242 << 987654ULL;
    // Read up to the first closing parenthesis, this line would give state R and parent 1, a
    // believable but wrong answer. The true parent, 4242, stands after the last one.
    QTest::newRow("name that looks like the next fields")
        << statLine("4711", "x) R 1 1 1", "4242", "987654") << true << 4711 << 4242 << 987654ULL;
    QTest::newRow("name of one closing parenthesis")
        << statLine("4711", ")", "4242", "987654") << true << 4711 << 4242 << 987654ULL;
    QTest::newRow("name of one opening parenthesis")
        << statLine("4711", "(", "4242", "987654") << true << 4711 << 4242 << 987654ULL;
    QTest::newRow("empty name") << statLine("4711", "", "4242", "987654") << true << 4711 << 4242
                                << 987654ULL;
    // A name can break the line in two, so the parser has to take the text whole and not just its
    // first line.
    QTest::newRow("newline in the name")
        << statLine("4711", "two\nlines", "4242", "987654") << true << 4711 << 4242 << 987654ULL;
    // 0 is a valid parent and a valid start time, so neither can serve as the sign of a failed
    // parse; that is what the empty optional is for.
    QTest::newRow("parent 0 (started by the kernel)")
        << statLine("2", "kthreadd", "0", "0") << true << 2 << 0 << 0ULL;
    // 8589934597 is 2^33 + 5: kept in 32 bits it would shrink to 5.
    QTest::newRow("start time beyond 32 bits")
        << statLine("4711", "xtb", "4242", "8589934597") << true << 4711 << 4242 << 8589934597ULL;
    // The start time is the last field needed, so a line may end there, even without a newline.
    QTest::newRow("line ends right after the start time")
        << QByteArray("4711 (xtb) S 4242 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 555") << true << 4711
        << 4242 << 555ULL;

    // The line of the row above without its last value. It ends with field 21, whose 0 must not
    // pass for a start time.
    const QByteArray cutBeforeStart("4711 (xtb) S 4242 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0\n");
    QTest::newRow("empty line") << QByteArray() << false << 0 << 0 << 0ULL;
    QTest::newRow("no parentheses")
        << QByteArray("4711 sleep S 4242 4242 4242 34817 4242 4194560 120 0 0 0 3 1 0 0 20 0 1 0 "
                      "987654 2322432 256\n")
        << false << 0 << 0 << 0ULL;
    QTest::newRow("no closing parenthesis")
        << QByteArray("4711 (sleep S 4242 4242 4242 34817 4242 4194560 120 0 0 0 3 1 0 0 20 0 1 0 "
                      "987654 2322432 256\n")
        << false << 0 << 0 << 0ULL;
    // Both parentheses are there, but the last closing one comes before the first opening one, so
    // a name cut out between them would have a negative length.
    QTest::newRow("parentheses the wrong way round")
        << QByteArray("4711 )sleep( S 4242 4242 4242 34817 4242 4194560 120 0 0 0 3 1 0 0 20 0 1 0 "
                      "987654 2322432 256\n")
        << false << 0 << 0 << 0ULL;
    QTest::newRow("cut off after the name")
        << QByteArray("4711 (sleep)") << false << 0 << 0 << 0ULL;
    QTest::newRow("cut off before the start time") << cutBeforeStart << false << 0 << 0 << 0ULL;
    // With an empty pid the line starts with a blank; mid(1) takes it off, so that the line begins
    // with the parenthesis itself.
    QTest::newRow("no pid") << statLine("", "sleep", "4242", "987654").mid(1) << false << 0 << 0
                            << 0ULL;
    QTest::newRow("pid not a number")
        << statLine("47x1", "sleep", "4242", "987654") << false << 0 << 0 << 0ULL;
    QTest::newRow("parent not a number")
        << statLine("4711", "sleep", "init", "987654") << false << 0 << 0 << 0ULL;
    QTest::newRow("start time not a number")
        << statLine("4711", "sleep", "4242", "soon") << false << 0 << 0 << 0ULL;
}

void TestProcessTree::parsesStatLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, parsed);
    QFETCH(int, pid);
    QFETCH(int, parent);
    QFETCH(qulonglong, startTime);

    const std::optional<ProcessEntry> entry = parseProcessStat(line);
    QCOMPARE(entry.has_value(), parsed);
    // There is no entry to look into when parsing has rightly failed.
    if (!parsed)
        return;
    QCOMPARE(int(entry->pid), pid);
    QCOMPARE(int(entry->parent), parent);
    QCOMPARE(qulonglong(entry->startTime), startTime);
}

void TestProcessTree::parsesOwnStatLine()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    const std::optional<ProcessEntry> entry = parseProcessStat(stat.readAll());
    QVERIFY(entry);
    QCOMPARE(entry->pid, ::getpid());
    QCOMPARE(entry->parent, ::getppid());
    // Index 19 is field 22 counted from the state, field 3, as 0. Comparing with a separate
    // reading of the same file shows that the parser picked the right column in a real line.
    QCOMPARE(QByteArray::number(entry->startTime), statFields(::getpid()).value(19));
    QVERIFY(entry->startTime > 0);
}

void TestProcessTree::findsDescendants_data()
{
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("processes");
    // Sorted by pid, since the test sorts what it found before comparing. A process found twice
    // would still show, because sorting drops nothing.
    QTest::addColumn<QList<int>>("descendants");

    QTest::newRow("no children") << 10 << "1<0 10<1 11<1 12<11" << QList<int>{};
    QTest::newRow("empty table") << 10 << "" << QList<int>{};
    QTest::newRow("children and grandchildren, others left out")
        << 10 << "1<0 10<1 11<10 12<10 13<11 14<13 20<1 21<20 22<21" << QList<int>{11, 12, 13, 14};
    // The kernel's table need not list parents first, so one pass from top to bottom would miss 13
    // and 14 here.
    QTest::newRow("grandchildren listed before their parents")
        << 10 << "14<13 13<11 12<10 11<10 10<1" << QList<int>{11, 12, 13, 14};
    // Only the parent links count: 11 names 10 as its parent, and that is enough even if 10 itself
    // is gone from the table.
    QTest::newRow("root itself not in the table") << 10 << "11<10 12<11 30<1" << QList<int>{11, 12};
    QTest::newRow("parent of the root is no descendant")
        << 10 << "5<1 10<5 11<10 6<5" << QList<int>{11};
    QTest::newRow("cycle away from the root") << 10 << "11<10 40<41 41<40 42<41" << QList<int>{11};
    // The table is not read in one instant, and ids can be reused, so links may form a ring. The
    // walk has to end, and the root must not come out as its own descendant.
    QTest::newRow("cycle through the root") << 10 << "11<10 12<11 10<12" << QList<int>{11, 12};
    QTest::newRow("process listed as its own parent")
        << 10 << "11<10 11<11 50<50 10<10" << QList<int>{11};
    // 11 is listed twice but must come out once, or it would be signalled twice.
    QTest::newRow("same process listed twice") << 10 << "11<10 12<11 11<10" << QList<int>{11, 12};
}

void TestProcessTree::findsDescendants()
{
    QFETCH(int, root);
    QFETCH(QString, processes);
    QFETCH(QList<int>, descendants);

    const std::vector<ProcessEntry> found = descendantsOf(root, table(processes));

    QList<int> pids;
    // Starts with the root, as the first entries found have it as their parent. Each entry is
    // added after its own check, so a parent must really stand earlier in the result.
    std::set<pid_t> seen{root};
    for (const ProcessEntry &entry : found) {
        pids << entry.pid;
        QCOMPARE(entry.startTime, 100ULL * entry.pid);
        // Parents before their children: the signals go down the tree in this order.
        QVERIFY2(
            seen.count(entry.parent),
            qPrintable(
                QStringLiteral("%1 comes before its parent %2").arg(entry.pid).arg(entry.parent)));
        seen.insert(entry.pid);
    }
    std::sort(pids.begin(), pids.end());
    QCOMPARE(pids, descendants);
}

void TestProcessTree::keepsChainInOrder()
{
    // A chain twenty deep, listed from the deepest up.
    QStringList items;
    // Gives "30<29 29<28 ... 11<10", twenty links in the worst order for a single pass. A chain
    // has just one order with parents first, so here the result is compared without sorting.
    for (int pid = 30; pid > 10; --pid)
        items << QStringLiteral("%1<%2").arg(pid).arg(pid - 1);
    const std::vector<ProcessEntry> found = descendantsOf(10, table(items.join(QLatin1Char(' '))));

    QList<int> pids;
    for (const ProcessEntry &entry : found)
        pids << entry.pid;
    QList<int> expected;
    for (int pid = 11; pid <= 30; ++pid)
        expected << pid;
    QCOMPARE(pids, expected);
}

// A job shell with a child script that has a child of its own; nothing else runs
// below the shell.
void TestProcessTree::findsRealShellTree()
{
    // The child writes the grandchild's pid before its own. Once child.pid can be read,
    // grandchild.pid is there too, and one wait covers both.
    QVERIFY(folder->write(QStringLiteral("child.sh"), "sleep 100 & echo $! > grandchild.pid\n"
                                                      "echo $$ > child.pid\n"
                                                      "wait\n"));
    // Running the script in the background and waiting keeps the shell as its parent. As a plain
    // last command the script might take the shell's own process, and a level of the tree would be
    // missing.
    auto started = standin::start(QStringLiteral("sh child.sh & wait"), *folder);
    QVERIFY(std::holds_alternative<ProcessHandle>(started));
    const pid_t shell = std::get<ProcessHandle>(started).pid();
    QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("child.pid")) != 0, 10000);
    const pid_t child = folder->pid(QStringLiteral("child.pid"));
    const pid_t grandchild = folder->pid(QStringLiteral("grandchild.pid"));
    QVERIFY(grandchild != 0);

    // One reading of the table serves all the checks below, so they can't differ because something
    // changed in between.
    const std::vector<ProcessEntry> everything = readProcessTable();
    const auto self =
        std::find_if(everything.begin(), everything.end(),
                     [](const ProcessEntry &entry) { return entry.pid == ::getpid(); });
    QVERIFY(self != everything.end());
    QCOMPARE(self->parent, ::getppid());

    const std::vector<ProcessEntry> found = descendantsOf(shell, everything);
    // The count comes first, as found[0] and found[1] may only be read if both are there. The
    // parents-first rule fixes which is which: the child, then the grandchild.
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[0].pid, child);
    QCOMPARE(found[0].parent, shell);
    QCOMPARE(found[1].pid, grandchild);
    QCOMPARE(found[1].parent, child);
    QCOMPARE(QByteArray::number(found[0].startTime), statFields(child).value(19));
    QCOMPARE(QByteArray::number(found[1].startTime), statFields(grandchild).value(19));

    // Seen from the test process, the shell is the one child below it.
    const std::vector<ProcessEntry> mine = descendantsOf(::getpid(), everything);
    // The shell, its child and its grandchild. Anything else still running below the test process
    // would raise the number.
    QCOMPARE(mine.size(), size_t(3));
    QCOMPARE(mine[0].pid, shell);
}

// Two sleeps below a shell are listed; before they are held, the first may end (and
// be reaped by the shell) and the second's id may have gone to a new process, which
// shows as another start time.
void TestProcessTree::holdsOnlyListedProcessesStillThere_data()
{
    QTest::addColumn<bool>("firstEnds");
    QTest::addColumn<bool>("secondReused");
    QTest::addColumn<QStringList>("held");

    QTest::newRow("both still running") << false << false << QStringList{"first", "second"};
    QTest::newRow("first ended and reaped") << true << false << QStringList{"second"};
    QTest::newRow("second's id now names another process") << false << true << QStringList{"first"};
    QTest::newRow("neither is the one listed") << true << true << QStringList{};
}

void TestProcessTree::holdsOnlyListedProcessesStillThere()
{
    QFETCH(bool, firstEnds);
    QFETCH(bool, secondReused);
    QFETCH(QStringList, held);

    // first.pid is written before second.pid, so waiting for the second is enough to have both.
    // The final wait keeps the shell alive to reap a sleep that ends.
    auto started = standin::start(QStringLiteral("sleep 100 & echo $! > first.pid\n"
                                                 "sleep 100 & echo $! > second.pid\n"
                                                 "wait"),
                                  *folder);
    QVERIFY(std::holds_alternative<ProcessHandle>(started));
    const pid_t shell = std::get<ProcessHandle>(started).pid();
    QTRY_VERIFY_WITH_TIMEOUT(folder->pid(QStringLiteral("second.pid")) != 0, 10000);
    // Signalled below: each must run sleep already, not the shell's forked copy that would
    // take a TERM with the shell's handler.
    QTRY_COMPARE_WITH_TIMEOUT(commandNameOf(folder->pid(QStringLiteral("first.pid"))),
                              QByteArray("sleep"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(commandNameOf(folder->pid(QStringLiteral("second.pid"))),
                              QByteArray("sleep"), 10000);
    const QMap<pid_t, QString> names{{folder->pid(QStringLiteral("first.pid")), "first"},
                                     {folder->pid(QStringLiteral("second.pid")), "second"}};

    // Taken before anything is killed or changed, so that the list can be out of date by the time
    // its processes are held.
    std::vector<ProcessEntry> listed = descendantsOf(shell, readProcessTable());
    QCOMPARE(listed.size(), size_t(2));
    if (firstEnds) {
        const pid_t first = folder->pid(QStringLiteral("first.pid"));
        QCOMPARE(::kill(first, SIGKILL), 0); // the shell's unreaped child: still this sleep
        // Killing is not enough: until the shell reaps it, the sleep stays in the table as a
        // zombie under its old pid and start time.
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(first) == 0, 10000);
    }
    // Making the system reuse a pid can't be arranged reliably, so the listed start time is moved
    // by one instead. To holdProcesses it looks the same: the pid exists, but its start time is
    // not the one listed.
    if (secondReused) {
        for (ProcessEntry &entry : listed)
            if (names.value(entry.pid) == QLatin1String("second"))
                entry.startTime += 1;
    }

    const std::vector<ProcessHandle> holds = holdProcesses(listed);
    QStringList heldNames;
    for (const ProcessHandle &process : holds) {
        heldNames << names.value(process.pid());
        QVERIFY(process.isValid());
        QVERIFY(!process.hasEnded());
    }
    // Only which processes are held is tested here, not their order; sorted, "first" comes before
    // "second" as in the rows.
    heldNames.sort();
    QCOMPARE(heldNames, held);

    // Each pidfd reaches the very process it was opened for.
    for (const ProcessHandle &process : holds) {
        QCOMPARE(process.sendSignal(SIGTERM), 0);
        // First the process has to be gone from the table, reaped by its shell; the handle must
        // then still tell that it ended, although its pid no longer names it. In the row where
        // nothing is held the loop does nothing.
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(process.pid()) == 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(process.hasEnded(), 10000);
    }
}

QTEST_APPLESS_MAIN(TestProcessTree)
#include "tst_process_tree.moc"
