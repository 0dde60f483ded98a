#include "jobs/report_text.h"

#include <QtTest>

class TestReportText : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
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

QTEST_APPLESS_MAIN(TestReportText)
#include "tst_report_text.moc"
