// Cost of the incremental report reader on 10 MB reports, against reading the same
// file alone: in one feed (the whole file read, then fed) and in 4 KB feeds (each
// 4 KB read fed at once, as the report watch does while a report grows). The
// reports are made from real ones: the progress lines of an MD or the cycles of an
// optimization, repeated between the report's own start and end.
//
//   report_reader_time <folder of the xtb runs> <folder for the made reports>
//
// Prints bench rows (see bench/run): medians of the CPU time of 15 rounds, with the
// file in the page cache. On standard error, where a one feed's time goes.

#include "bench_rows.h"
#include "results/report_reader.h"

#include <QByteArray>
#include <QFile>

#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr qint64 reportSize = 10 * 1024 * 1024;
constexpr double targetRatio = 5;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "report_reader: cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return file.readAll();
}

// The report with its lines from the one `linesBefore` lines above the first line
// containing `from`, up to the line containing `to` (not included), repeated until
// the whole is 10 MB.
QByteArray grownReport(const QByteArray &report, const QByteArray &from, int linesBefore,
                       const QByteArray &to)
{
    int start = report.lastIndexOf('\n', report.indexOf(from)) + 1;
    for (int line = 0; line < linesBefore; ++line)
        start = report.lastIndexOf('\n', start - 2) + 1;
    const int end = report.lastIndexOf('\n', report.indexOf(to)) + 1;
    const QByteArray head = report.left(start), part = report.mid(start, end - start),
                     tail = report.mid(end);
    QByteArray grown = head;
    grown.reserve(int(reportSize + part.size() + tail.size()));
    while (grown.size() + tail.size() < reportSize)
        grown += part;
    return grown + tail;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "report_reader: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Reads the file through read(2) in pieces of `piece` bytes (the whole file when 0),
// handing each to `take`.
void readInPieces(const QByteArray &path, qint64 piece,
                  const std::function<void(const char *, qint64)> &take)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror("report_reader: open");
        std::exit(1);
    }
    const qint64 size = piece > 0 ? piece : ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    QByteArray buffer(int(size), Qt::Uninitialized);
    for (;;) {
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, buffer.data() + got, size_t(size - got));
            if (n <= 0)
                break;
            got += n;
        }
        if (got == 0)
            break;
        take(buffer.constData(), got);
        if (got < size)
            break;
    }
    ::close(fd);
}

// Where the time of one feed goes, on standard error: finding the lines alone, and
// converting the numbers of the lines that hold numbers only (the MD lines; the
// reader converts few others), as the time of reading them as numbers less that of
// passing them as words; beside it, std::from_chars over the same words.
void oneFeedShares(const char *name, const QByteArray &report, double readerMs)
{
    qint64 sum = 0;
    const double lines = bench::medianCpuMs(15, [&] {
        LineSplitter splitter;
        splitter.feed(report.constData(), report.size(),
                      [&](const char *begin, const char *end) { sum += end - begin; });
    });
    std::vector<std::pair<const char *, const char *>> numberLines;
    int numbers = 0;
    LineSplitter splitter;
    splitter.feed(report.constData(), report.size(), [&](const char *begin, const char *end) {
        LineScanner line(begin, end);
        int count = 0;
        while (line.number())
            ++count;
        line.skipBlanks();
        if (count > 0 && line.atEnd()) {
            numberLines.emplace_back(begin, end);
            numbers += count;
        }
    });
    const auto overNumberLines = [&](auto read) {
        return bench::medianCpuMs(15, [&] {
            for (const auto &[begin, end] : numberLines) {
                LineScanner line(begin, end);
                read(line);
            }
        });
    };
    const double asNumbers = overNumberLines([&](LineScanner &line) {
        while (const std::optional<double> value = line.number())
            sum += qint64(*value);
    });
    const double asWords = overNumberLines([&](LineScanner &line) {
        while (!line.atEnd())
            sum += qint64(line.word().size());
    });
    const double asFromChars = overNumberLines([&](LineScanner &line) {
        for (std::string_view word = line.word(); !word.empty(); word = line.word()) {
            double value = 0;
            std::from_chars(word.data(), word.data() + word.size(), value);
            sum += qint64(value);
        }
    });
    const double conversion = asNumbers - asWords;
    std::fprintf(stderr,
                 "report_reader: %s, one feed of %.1f ms: its lines alone %.1f ms (%.0f %%); "
                 "the %d numbers of its lines of numbers passed as words %.1f ms, converted "
                 "%.1f ms more (%.0f %%), with std::from_chars %.1f ms more (%lld)\n",
                 name, readerMs, lines, 100 * lines / readerMs, numbers, asWords, conversion,
                 100 * conversion / readerMs, asFromChars - asWords, sum);
}

void measure(const char *name, const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    for (const qint64 piece : {qint64(0), qint64(4096)}) {
        qint64 sum = 0; // keeps the plain read from being optimised away
        const double plain = bench::medianCpuMs(15, [&] {
            readInPieces(file, piece,
                         [&](const char *data, qint64 size) { sum += data[size - 1]; });
        });
        ReportValues values;
        const double reader = bench::medianCpuMs(15, [&] {
            ReportReader reportReader;
            readInPieces(file, piece,
                         [&](const char *data, qint64 size) { reportReader.feed(data, size); });
            values = reportReader.values();
        });
        std::fprintf(stderr, "report_reader: %s, %s: %d cycles, %d MD steps, finished %d (%lld)\n",
                     name, piece ? "4 KB feeds" : "one feed", int(values.cycles.size()),
                     int(values.mdSteps.size()), int(values.finished), sum);
        if (piece == 0)
            oneFeedShares(name, readFile(path), reader);
        const double ratio = reader / plain;
        std::printf("report reader, 10 MB %s, %s\t%.1f ms\t%.1f ms\t%.2f\t<= %.0f\t%s\n", name,
                    piece ? "4 KB feeds" : "one feed", reader, plain, ratio, targetRatio,
                    ratio <= targetRatio ? "yes" : "NO");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: report_reader_time <xtb runs folder> <work folder>\n");
        return 2;
    }
    const QString runs = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);

    const QString md = work + QStringLiteral("/md.out");
    writeFile(md, grownReport(readFile(runs + QStringLiteral("/md_ethanol_5ps_growth/job.out")),
                              "      0    0.00 ", 0, " average properties"));
    const QString optimization = work + QStringLiteral("/opt.out");
    writeFile(optimization, grownReport(readFile(runs + QStringLiteral("/opt_normal/job.out")),
                                        " CYCLE    1 ", 1, "*** GEOMETRY OPTIMIZATION CONVERGED"));
    measure("MD report", md);
    measure("optimization report", optimization);
    return 0;
}
