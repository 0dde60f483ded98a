// How long the GUI thread spends in one refresh of a followed report that grows by
// 10 KB a second, for reports of several sizes: the program's refresh against a
// plain full replacement of the pane's text. Every refresh counts, the first one
// (the report loaded into the pane) included. Prints bench rows (see bench/run).

#include "app/ui_mainwindow.h"
#include "jobs/report_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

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
    double slowestMs = 0;
    double firstMs = 0;         // the load
    double slowestGrowthMs = 0; // of the refreshes after it
    bool atEnd = true;
};

// The first refresh loads the report; each of the 8 after it follows 10 KB of growth.
Timings measure(const QString &path, QTextEdit *pane, const std::function<void()> &refresh)
{
    Timings result;
    for (int round = 0; round <= 8; ++round) {
        if (round > 0)
            append(path, 10 * 1024);
        QElapsedTimer timer;
        timer.start();
        refresh();
        QApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        result.slowestMs = std::max(result.slowestMs, ms);
        if (round == 0)
            result.firstMs = ms;
        else
            result.slowestGrowthMs = std::max(result.slowestGrowthMs, ms);
        QScrollBar *bar = pane->verticalScrollBar();
        QTextCursor end(pane->document());
        end.movePosition(QTextCursor::End);
        result.atEnd = result.atEnd && bar->value() == bar->maximum() &&
                       pane->viewport()->rect().intersects(pane->cursorRect(end));
    }
    return result;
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
    const Size sizes[] = {{"200 KB", 200 * 1024},
                          {"1 MB", 1024 * 1024},
                          {"10 MB", 10 * 1024 * 1024},
                          {"50 MB", 50 * 1024 * 1024}};
    // No refresh may hold the window up longer, whatever the report's size.
    constexpr double targetMs = 50;
    for (const Size &size : sizes) {
        const QString path = folder.filePath(QStringLiteral("job.out"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(reportLines(size.bytes));
        file.close();

        QMainWindow window;
        Ui_MainWindow ui;
        ui.setupUi(&window);
        window.show();
        const Timings program = measure(path, ui.textEdit_3, [&] { ui.update_textEdit_3(path); });

        file.open(QIODevice::WriteOnly);
        file.write(reportLines(size.bytes));
        file.close();
        QTextEdit plain;
        plain.resize(511, 631);
        plain.show();
        const Timings baseline = measure(path, &plain, [&] {
            QFile report(path);
            report.open(QIODevice::ReadOnly);
            plain.setPlainText(reportText(report.readAll()));
            plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
        });

        std::fprintf(stderr,
                     "report_refresh: %s: load %.1f ms, then slowest %.1f ms (full replacement: "
                     "load %.1f ms, then slowest %.1f ms)\n",
                     size.name, program.firstMs, program.slowestGrowthMs, baseline.firstMs,
                     baseline.slowestGrowthMs);
        const bool met = program.atEnd && program.slowestMs < targetMs;
        const QByteArray target = "< " + QByteArray::number(targetMs) + " ms, view at end";
        std::printf("report refresh at %s (slowest of 9, the first load included)%s\t%.1f "
                    "ms\t%.1f ms\t%.2f\t%s\t%s\n",
                    size.name, program.atEnd ? "" : " [view NOT at end]", program.slowestMs,
                    baseline.slowestMs, program.slowestMs / baseline.slowestMs, target.constData(),
                    met ? "yes" : "NO");
        std::fflush(stdout);
    }
    return 0;
}
