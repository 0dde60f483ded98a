// How long the GUI thread spends on a followed report in the output pane: its first
// load (a click on a running job), until the report's end is in view, and then each
// refresh as it grows by 10 KB a second, for reports of several sizes, against the
// plain way: the whole report read and set with setPlainText, laid out to its end so
// that the scroll bar's maximum is the end. (Without that layout, a text edit past
// about 300 KB returns sooner, but with its view near the top: it lays the rest out
// later, and the scroll bar set to the maximum of what was laid out stays there.)
// Both panes are on screen before the clock starts, as a pane is when its job is
// clicked. Medians of BENCH_REPEATS (default 3) windows; the plain way, which does
// the same at every refresh and takes seconds for the large reports, is timed for
// two refreshes, and past 1 MB in one window. Prints bench rows (see bench/run), and
// on stderr the plain way without its layout to the end.

#include "app/ui_mainwindow.h"
#include "bench_rows.h"
#include "jobs/report_text.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray reportLines(qint64 bytes)
{
    QByteArray text;
    text.reserve(bytes + 100);
    for (int cycle = 0; text.size() < bytes; ++cycle)
        text += "   cycle " + QByteArray::number(cycle) +
                "   energy :   -5.0705443 Eh   gradient norm :   0.000123 Eh/a0\n";
    text.truncate(bytes);
    return text;
}

void append(const QString &path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::Append);
    file.write(reportLines(bytes));
}

struct Timings
{
    double firstMs = 0;         // the load
    double slowestGrowthMs = 0; // of the refreshes after it
    bool atEnd = true;
};

bool viewAtEnd(QTextEdit *pane)
{
    QScrollBar *bar = pane->verticalScrollBar();
    QTextCursor end(pane->document());
    end.movePosition(QTextCursor::End);
    return bar->value() == bar->maximum() &&
           pane->viewport()->rect().intersects(pane->cursorRect(end));
}

// Shows the widget and paints it before anything is measured.
void putOnScreen(QWidget *widget)
{
    widget->show();
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
}

// The first refresh loads the report; each of the `refreshes` after it follows 10 KB
// of growth.
Timings measure(const QString &path, QTextEdit *pane, int refreshes,
                const std::function<void()> &refresh)
{
    Timings result;
    for (int round = 0; round <= refreshes; ++round) {
        if (round > 0)
            append(path, 10 * 1024);
        QElapsedTimer timer;
        timer.start();
        refresh();
        QApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (round == 0)
            result.firstMs = ms;
        else
            result.slowestGrowthMs = std::max(result.slowestGrowthMs, ms);
        result.atEnd = result.atEnd && viewAtEnd(pane);
    }
    return result;
}

void writeReport(const QString &path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reportLines(bytes));
}

// The plain way: the whole report, set as plain text; with `toTheEnd`, laid out to
// its end first, so that the scroll bar's maximum is the end.
void plainRefresh(QTextEdit *pane, const QString &path, bool toTheEnd)
{
    QFile report(path);
    report.open(QIODevice::ReadOnly);
    pane->setPlainText(reportText(report.readAll()));
    if (toTheEnd) {
        QTextDocument *document = pane->document();
        document->documentLayout()->blockBoundingRect(document->lastBlock());
    }
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
}

struct Medians
{
    double firstMs = 0;
    double slowestGrowthMs = 0;
    bool atEnd = true;
};

Medians mediansOf(const std::vector<Timings> &runs)
{
    std::vector<double> first, growth;
    Medians medians;
    for (const Timings &run : runs) {
        first.push_back(run.firstMs);
        growth.push_back(run.slowestGrowthMs);
        medians.atEnd = medians.atEnd && run.atEnd;
    }
    medians.firstMs = bench::medianOf(first);
    medians.slowestGrowthMs = bench::medianOf(growth);
    return medians;
}

QString ms(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    struct Size
    {
        const char *name;
        qint64 bytes;
    };
    // 500 KB: about the largest report the pane shows whole.
    const Size sizes[] = {{"200 KB", 200 * 1024},
                          {"500 KB", 500 * 1024},
                          {"1 MB", 1024 * 1024},
                          {"10 MB", 10 * 1024 * 1024},
                          {"50 MB", 50 * 1024 * 1024}};
    const int repeats = bench::environmentNumber("BENCH_REPEATS", 3);
    // No refresh may hold the window up longer, whatever the report's size.
    constexpr double targetMs = 50;
    const QString path = folder.filePath(QStringLiteral("job.out"));
    for (const Size &size : sizes) {
        std::vector<Timings> program, plain, plainUnfinished;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            writeReport(path, size.bytes);
            QMainWindow window;
            Ui_MainWindow ui;
            ui.setupUi(&window);
            putOnScreen(&window);
            program.push_back(measure(path, ui.textEdit_3, 8, [&] { ui.update_textEdit_3(path); }));

            if (repeat > 0 && size.bytes > 1024 * 1024)
                continue;
            for (const bool toTheEnd : {true, false}) {
                writeReport(path, size.bytes);
                QTextEdit pane;
                pane.resize(511, 631);
                putOnScreen(&pane);
                (toTheEnd ? plain : plainUnfinished).push_back(measure(path, &pane, 2, [&] {
                    plainRefresh(&pane, path, toTheEnd);
                }));
            }
        }
        const Medians ours = mediansOf(program), base = mediansOf(plain),
                      unfinished = mediansOf(plainUnfinished);
        std::fprintf(stderr,
                     "report_refresh: %s: load %.1f ms, then slowest %.1f ms; plain way: load "
                     "%.1f ms, then slowest %.1f ms; plain way without its layout to the end: "
                     "load %.1f ms, then slowest %.1f ms, view %s\n",
                     size.name, ours.firstMs, ours.slowestGrowthMs, base.firstMs,
                     base.slowestGrowthMs, unfinished.firstMs, unfinished.slowestGrowthMs,
                     unfinished.atEnd ? "at the end" : "NOT at the end");
        const QString notAtEnd = ours.atEnd ? QString() : QStringLiteral(" [view NOT at end]");
        bench::row(QStringLiteral("report pane: first load of a %1 report until its end is in "
                                  "view, median of %2 (baseline: setPlainText of the whole "
                                  "report, laid out to its end)%3")
                       .arg(QLatin1String(size.name))
                       .arg(repeats)
                       .arg(notAtEnd),
                   ms(ours.firstMs), ms(base.firstMs), bench::ratioText(ours.firstMs, base.firstMs),
                   QStringLiteral("< %1 ms, <= 1").arg(targetMs),
                   ours.atEnd && ours.firstMs < targetMs && ours.firstMs <= base.firstMs);
        bench::row(QStringLiteral("report pane at %1: slowest of 8 refreshes as it grows 10 KB/s, "
                                  "median of %2 (baseline: the same at each refresh)%3")
                       .arg(QLatin1String(size.name))
                       .arg(repeats)
                       .arg(notAtEnd),
                   ms(ours.slowestGrowthMs), ms(base.slowestGrowthMs),
                   bench::ratioText(ours.slowestGrowthMs, base.slowestGrowthMs),
                   QStringLiteral("< %1 ms").arg(targetMs),
                   ours.atEnd && ours.slowestGrowthMs < targetMs);
    }
    return 0;
}
