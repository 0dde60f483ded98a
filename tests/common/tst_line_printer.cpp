/*
 * Captures standard output while printLine writes to it, then compares the bytes: first for
 * encoding and escaping in one thread, then for lines staying unbroken when eight threads print at
 * once. The capture has to exist before the first printLine.
 */
#include "common/line_printer.h"
#include "support/stream_capture.h"

#include <QtTest>

#include <thread>
#include <vector>

class TestLinePrinter : public QObject
{
    Q_OBJECT
  private slots:
    void printsOneLineInUtf8();
    void linesFromManyThreadsStayWhole();
};

void TestLinePrinter::printsOneLineInUtf8()
{
    StdoutCapture capture;
    printLine(QStringLiteral("Solvent CH₂Cl₂"));
    printLine(QString());
    printLine(QStringLiteral("job two\nlines\r"));
    // The literal is split because C is a hex digit and would be read as part of \x82. An empty
    // text still prints its line break; breaks inside a text come out as backslash escapes.
    QCOMPARE(capture.text(), QByteArray("Solvent CH\xe2\x82\x82"
                                        "Cl\xe2\x82\x82\n\njob two\\nlines\\r\n"));
}

void TestLinePrinter::linesFromManyThreadsStayWhole()
{
    constexpr int threads = 8;
    constexpr int linesEach = 500;
    const QString padding(200, QLatin1Char('x'));
    StdoutCapture capture;
    std::vector<std::thread> writers;
    writers.reserve(threads);
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t, &padding] {
            for (int i = 0; i < linesEach; ++i)
                printLine(QStringLiteral("thread %1 line %2 %3").arg(t).arg(i).arg(padding));
        });
    for (auto &writer : writers)
        writer.join();

    const QList<QByteArray> lines = capture.text().split('\n');
    // Splitting 4000 ended lines gives 4001 pieces, the last one empty.
    QCOMPARE(lines.size(), threads * linesEach + 1);
    QVERIFY(lines.last().isEmpty());
    QRegularExpression whole(QStringLiteral("^thread \\d line \\d+ x{200}$"));
    for (int i = 0; i < lines.size() - 1; ++i)
        QVERIFY2(whole.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
}

QTEST_APPLESS_MAIN(TestLinePrinter)
#include "tst_line_printer.moc"
