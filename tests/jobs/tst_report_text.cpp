#include "jobs/report_follower.h"
#include "jobs/report_text.h"

#include <QtTest>

class TestReportText : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void followerKeepsThePaneEqualToAFullRead_data();
    void followerKeepsThePaneEqualToAFullRead();
};

void TestReportText::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("energy -5.07\n") << "energy -5.07\n";
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb";
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << "a\n\nb";
    QTest::newRow("UTF-8") << QByteArray("CH\xe2\x82\x82") << "CH\u2082";
    QTest::newRow("invalid byte") << QByteArray("a\xff" "b") << "a\uFFFDb";
    QTest::newRow("NUL does not end the text") << QByteArray("a\0b", 3) << QString("a") + QChar(0) + "b";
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
    QTest::addColumn<QString>("appendsOnly");
    QTest::newRow("growing lines") << QList<QByteArray>{"a\n", "a\nb\n", "a\nb\nc"} << "-++";
    QTest::newRow("line end split between reads")
        << QList<QByteArray>{"a\r", "a\r\n", "a\r\nb\r", "a\r\nb\rc"} << "-+++";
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
    ReportFollower follower;
    QString pane = QStringLiteral("anything the pane held before");
    for (int i = 0; i < reads.size(); ++i) {
        const ReportFollower::Change change = follower.update(reads[i]);
        if (!change.none)
            pane = pane.left(change.from) + change.text;
        QCOMPARE(pane, reportText(reads[i]));
        if (appendsOnly[i] == QLatin1Char('+'))
            QVERIFY(change.none || change.from > 0 || reads[i - 1].indexOf('\n') < 0);
    }
    follower.reset();
    const ReportFollower::Change again = follower.update(reads.last());
    QCOMPARE(again.from, 0);
    QCOMPARE(again.text, reportText(reads.last()));
}

QTEST_APPLESS_MAIN(TestReportText)
#include "tst_report_text.moc"
