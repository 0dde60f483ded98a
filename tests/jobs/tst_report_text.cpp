/*
 * Checks that a pane kept up to date by small edits always shows the same text as decoding the
 * whole report at once. The follower turns bytes into a change, which the tests apply by keeping
 * the first part of a string and replacing the rest, with reportText() as the yardstick. Two tests
 * feed the follower through a ReportWatch on a real temporary file, whose signals choose between
 * appended() and replaced(). Both objects remember what came before, so the steps of a row build
 * on each other and must run in order.
 */
#include "jobs/report_pane_text.h"
#include "jobs/report_text.h"
#include "jobs/report_watch.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

class TestReportText : public QObject
{
    Q_OBJECT
  private slots:
    void decodes_data();
    void decodes();
    void followerKeepsThePaneEqualToAFullRead_data();
    void followerKeepsThePaneEqualToAFullRead();
    void followingTheFileReadsOnlyWhatGrew_data();
    void followingTheFileReadsOnlyWhatGrew();
    void largeReportShowsItsEndAfterALeftOutLine_data();
    void largeReportShowsItsEndAfterALeftOutLine();
};

void TestReportText::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("energy -5.07\n") << "energy -5.07\n";
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb";
    // The CR here follows the LF instead of preceding it, so the two do not pair up: "a", an empty
    // line, then "b".
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << "a\n\nb";
    QTest::newRow("UTF-8") << QByteArray("CH\xe2\x82\x82") << "CH\u2082";
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one:
    // "\xffb" would be a single, too large escape.
    QTest::newRow("invalid byte") << QByteArray("a\xff"
                                                "b")
                                  << "a\uFFFDb";
    // The length is given because QByteArray would otherwise measure the literal up to its first
    // NUL and hold just "a".
    QTest::newRow("NUL does not end the text")
        << QByteArray("a\0b", 3) << QString("a") + QChar(0) + "b";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestReportText::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(reportText(bytes), text);
}

void TestReportText::followerKeepsThePaneEqualToAFullRead_data()
{
    // Successive contents of a report; "+" marks a step that must only touch the end.
    QTest::addColumn<QList<QByteArray>>("reads");
    // One character for each read, so both columns must have the same length. The first is "-" in
    // each row, which also keeps the look back at reads[i - 1] in range.
    QTest::addColumn<QString>("appendsOnly");
    QTest::newRow("growing lines") << QList<QByteArray>{"a\n", "a\nb\n", "a\nb\nc"} << "-++";
    QTest::newRow("line end split between reads")
        << QList<QByteArray>{"a\r", "a\r\n", "a\r\nb\r", "a\r\nb\rc"} << "-+++";
    // A cut character has to be shown somehow before its last bytes come, so the next change must
    // reach back and replace that provisional end instead of adding behind it.
    QTest::newRow("character split between reads")
        << QList<QByteArray>{"x\nCH\xe2", "x\nCH\xe2\x82", "x\nCH\xe2\x82\x82\n"} << "-++";
    QTest::newRow("rewritten from the start")
        << QList<QByteArray>{"first\nrun\n", "second\n", "second\nmore\n"} << "--+";
    QTest::newRow("truncated") << QList<QByteArray>{"a\nb\n", "a\n", ""} << "---";
    QTest::newRow("unchanged") << QList<QByteArray>{"a\nb", "a\nb", "a\nb"} << "-++";
    QTest::newRow("invalid bytes on both sides of a line end")
        << QList<QByteArray>{"\xff\n\xfe", "\xff\n\xfe\xfd\n\xfc"} << "-+";
}

void TestReportText::followerKeepsThePaneEqualToAFullRead()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QString, appendsOnly);
    ReportPaneText follower;
    // The pane starts with foreign text, so the first change must have from 0 and carry the whole
    // report; anything less leaves some of this text and fails the comparison.
    QString pane = QStringLiteral("anything the pane held before");
    for (int i = 0; i < reads.size(); ++i) {
        const ReportPaneText::Change change = follower.replaced(reads[i]);
        if (!change.none)
            pane = pane.left(change.from) + change.text;
        QCOMPARE(pane, reportText(reads[i]));
        // A change from 0 is accepted while the previous read had no LF: the pane then held no
        // line closed by one, and redoing it whole is fine. After "a\r\n", from must be above 0,
        // or the change must be none.
        if (appendsOnly[i] == QLatin1Char('+'))
            QVERIFY(change.none || change.from > 0 || reads[i - 1].indexOf('\n') < 0);
    }
    // After a reset the same bytes must come back as a full change from 0, although without it
    // unchanged content may yield no change at all.
    follower.reset();
    const ReportPaneText::Change again = follower.replaced(reads.last());
    QCOMPARE(again.from, 0);
    QCOMPARE(again.text, reportText(reads.last()));
}

void TestReportText::followingTheFileReadsOnlyWhatGrew_data()
{
    // Successive contents of the report file; "+" marks a step that must only touch
    // the end of the pane.
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QString>("appendsOnly");
    // Long enough to put the "mid" lines more than 200 KiB from both the start and the end of the
    // file.
    const QByteArray big(200 * 1024, 'x');
    QTest::newRow("growing") << QList<QByteArray>{"a\n", "a\nb\n", "a\nb\nc\r", "a\nb\nc\r\n"}
                             << "-+++";
    QTest::newRow("unchanged") << QList<QByteArray>{"a\n", "a\n"} << "-+";
    // The second content is longer, so size alone would pass for growth; the differing first line
    // must make the pane start again from 0.
    QTest::newRow("rewritten, longer, new start")
        << QList<QByteArray>{"run 1\nx\n", "run 2\nx\nmore\n"} << "--";
    QTest::newRow("rewritten, same start and end, other middle")
        << QList<QByteArray>{"head\n" + big + "\nmid 1\n" + big + "\nend\n",
                             "head\n" + big + "\nmid 2\n" + big + "\nend\nmore\n"}
        << "-+";
    QTest::newRow("large report grows")
        << QList<QByteArray>{big + "\n", big + "\n" + big + "\n"} << "-+";
    QTest::newRow("truncated") << QList<QByteArray>{"a\nb\n", "a\n"} << "--";
}

// The middle of a report is not read again; a report whose start and the end of what
// was shown are unchanged counts as grown. Reports are only ever appended to or
// written anew from the start, which changes their first line (xtb's start time).
void TestReportText::followingTheFileReadsOnlyWhatGrew()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QString, appendsOnly);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.out"));
    ReportWatch watch(path);
    ReportPaneText follower;
    std::optional<ReportPaneText::Change> change;
    QObject::connect(&watch, &ReportWatch::appended,
                     [&](const QByteArray &bytes) { change = follower.appended(bytes); });
    QObject::connect(&watch, &ReportWatch::rewritten, [&](const QByteArray &bytes, qint64 skipped) {
        // No read limit is set on this watch, so nothing may be skipped. A failing QCOMPARE leaves
        // just this lambda: the failure is recorded, but the test function runs on.
        QCOMPARE(skipped, 0);
        change = follower.replaced(bytes);
    });
    QString pane;
    for (int i = 0; i < contents.size(); ++i) {
        QFile write(path);
        // WriteOnly empties the file first, so even a growing report is written anew in full here,
        // and growth has to be recognised from the content.
        QVERIFY(write.open(QIODevice::WriteOnly));
        write.write(contents[i]);
        write.close();
        // Stands for "nothing happened" if check() emits no signal, as may be the case for an
        // unchanged file. Without it the change of the previous step would be applied twice.
        change = ReportPaneText::Change{true, 0, {}};
        // No event loop runs here, so the signals must arrive before check() returns; the pane is
        // compared straight afterwards.
        watch.check();
        if (!change->none)
            pane = pane.left(change->from) + change->text;
        if (QByteArray(QTest::currentDataTag()).startsWith("rewritten, same start"))
            continue; // the middle is deliberately not read again
        QCOMPARE(pane, reportText(contents[i]));
        if (appendsOnly[i] == QLatin1Char('+'))
            QVERIFY(change->none || change->from > 0);
        else
            QCOMPARE(change->from, 0);
    }
}

void TestReportText::largeReportShowsItsEndAfterALeftOutLine_data()
{
    QTest::addColumn<QList<QByteArray>>("growth"); // appended to the file, step by step
    QTest::addColumn<bool>("rewrittenAtTheEnd");
    const auto lines = [](int count, const QByteArray &line) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += QByteArray::number(i) + ' ' + line;
        return text;
    };
    QTest::newRow("small report stays whole") << QList<QByteArray>{lines(5, "x\n"), "y\n"} << false;
    // The first two steps make 310 and then 940 bytes, still within the limit of 1000; the third
    // brings the report to 1650. Its lines mix a multi-byte character, an invalid byte and CR LF,
    // so byte and character counts differ around the cut.
    QTest::newRow("grows past the limit")
        << QList<QByteArray>{lines(20, "energy -5.07\n"), lines(40, "energy -5.07\n"),
                             lines(60, "CH\xe2\x82\x82 \xff\r\n")}
        << false;
    QTest::newRow("already large when first read")
        << QList<QByteArray>{lines(300, "cycle\n"), lines(3, "more\n")} << false;
    // Each step adds 1090 bytes, more than the limit by itself, so the pane must drop old text
    // again every time instead of growing with the file.
    QTest::newRow("grows on and on: cut back again and again")
        << QList<QByteArray>{lines(100, "md step\n"), lines(100, "md step\n"),
                             lines(100, "md step\n"), lines(100, "md step\n")}
        << false;
    // The last 400 bytes are 398 "z" and the final two bytes of the three-byte character before
    // them, so a cut by plain byte count would land inside that character.
    QTest::newRow("one long line without line ends")
        << QList<QByteArray>{QByteArray(3000, 'x'),
                             QByteArray(390, 'y') + "\xe2\x82\x82" + QByteArray(398, 'z')}
        << false;
    QTest::newRow("written anew, small") << QList<QByteArray>{lines(200, "run 1\n")} << true;
}

// With a limit of 1000 bytes and a window of 400: the pane holds the whole report
// while it is small; beyond, a first line naming the file and the part left out, then
// the report from a line start on, never much more than twice the window.
void TestReportText::largeReportShowsItsEndAfterALeftOutLine()
{
    QFETCH(QList<QByteArray>, growth);
    QFETCH(bool, rewrittenAtTheEnd);
    const qint64 limit = 1000;
    const qint64 window = 400;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job_1.out"));
    ReportWatch watch(path);
    watch.setReadLimit(limit);
    // Watch and follower get the same limit, so both agree on when a report is too large to show
    // whole. The path is needed for the first line of a shortened pane.
    ReportPaneText follower(path, limit, window);
    QString pane;
    const auto apply = [&](const ReportPaneText::Change &change) {
        if (!change.none)
            pane = pane.left(change.from) + change.text;
    };
    QObject::connect(&watch, &ReportWatch::appended,
                     [&](const QByteArray &bytes) { apply(follower.appended(bytes)); });
    QObject::connect(&watch, &ReportWatch::rewritten, [&](const QByteArray &bytes, qint64 skipped) {
        apply(follower.replaced(bytes, skipped));
    });

    QByteArray report;
    // The checks inside return from this lambda alone, so after a failure the loop still goes on
    // to the next step.
    const auto check = [&] {
        if (report.size() <= limit) {
            QCOMPARE(pane, reportText(report));
            return;
        }
        const int lineEnd = pane.indexOf(QLatin1Char('\n'));
        QVERIFY(lineEnd > 0);
        const QString shown = pane.mid(lineEnd + 1);
        // The part shown is the report from some point on: find it.
        qint64 from = report.size();
        // Walks back from the end until the decoded rest equals the text shown. The search may
        // also stop at 0 without a match, hence the comparison after it; from is then both the cut
        // and the number of bytes left out.
        while (from > 0 && reportText(report.mid(from)) != shown)
            --from;
        QCOMPARE(reportText(report.mid(from)), shown);
        QVERIFY(from > 0);
        QCOMPARE(
            pane.left(lineEnd + 1),
            QStringLiteral("[%1 at the start of %2 not shown: the report's end follows]\n")
                .arg(QLocale::c().formattedDataSize(from, 1, QLocale::DataSizeTraditionalFormat),
                     path));
        QVERIFY2(report.size() - from <= 2 * window + 100,
                 qPrintable(QString::number(report.size() - from)));
        // Cut at a line start where the report has line ends, else at a character.
        if (report.contains('\n'))
            QCOMPARE(report.at(int(from) - 1), '\n');
        else
            QVERIFY((uchar(report.at(int(from))) & 0xC0) != 0x80);
    };
    for (const QByteArray &bytes : growth) {
        report += bytes;
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(bytes);
        file.close();
        watch.check();
        check();
    }
    if (rewrittenAtTheEnd) {
        // Twelve bytes replace 1890, so the pane must lose its "not shown" line and hold the whole
        // report again.
        report = "run 2\nshort\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(report);
        file.close();
        watch.check();
        check();
    }
}

// No application object is created: the tests call check() themselves and need neither widgets nor
// an event loop.
QTEST_APPLESS_MAIN(TestReportText)
#include "tst_report_text.moc"
