// The byte-level helpers of the readers: the line splitter against a plain split at
// every line feed, with line feeds at every place of the 64-byte blocks it looks at
// and pieces of every size around them; and the scanner's numbers against
// std::from_chars over every number of every real xtb run, bit for bit.

#include "results/text_scan.h"
#include "support/xtb_runs.h"

#include <QDir>
#include <QtTest>

#include <charconv>
#include <cstring>

namespace {

struct HandedLine
{
    QByteArray text;
    qint64 number = 0;
    qint64 offset = 0;
    qint64 nextOffset = 0;

    friend bool operator==(const HandedLine &a, const HandedLine &b)
    {
        return a.text == b.text && a.number == b.number && a.offset == b.offset &&
               a.nextOffset == b.nextOffset;
    }
};

QString described(const QVector<HandedLine> &lines, int at)
{
    if (at >= lines.size())
        return QStringLiteral("none");
    const HandedLine &line = lines[at];
    return QStringLiteral("line %1 at %2..%3, %4 bytes")
        .arg(line.number)
        .arg(line.offset)
        .arg(line.nextOffset)
        .arg(line.text.size());
}

// Lines of 0 to 140 bytes, so that their line feeds fall on every place of a 64-byte
// block, some ending in CR LF, some with a CR inside, and one longer than the
// splitter keeps; the last line has no LF.
QByteArray linesOfEveryLength()
{
    QByteArray text;
    for (int i = 0; i < 600; ++i) {
        QByteArray line((i * 37) % 141, char('a' + i % 26));
        if (i % 7 == 3 && !line.isEmpty())
            line[line.size() / 2] = '\r';
        text += line;
        text += i % 5 == 0 ? "\r\n" : "\n";
        if (i == 300)
            text += QByteArray(LineSplitter::maxLineLength + 200, 'x') + "\r\n";
    }
    return text + "no line feed";
}

// What the splitter is to hand over: the text cut at each LF, one CR before it
// dropped, a line longer than maxLineLength cut to that length and the rest of it
// passed over.
QVector<HandedLine> plainSplit(const QByteArray &text)
{
    QVector<HandedLine> lines;
    for (qint64 start = 0; start < text.size();) {
        qint64 lineFeed = text.indexOf('\n', int(start));
        const qint64 end = lineFeed < 0 ? text.size() : lineFeed;
        const qint64 kept = std::min<qint64>(end - start, LineSplitter::maxLineLength);
        HandedLine line;
        line.text = text.mid(int(start), int(kept));
        if (line.text.endsWith('\r'))
            line.text.chop(1);
        line.number = lines.size() + 1;
        line.offset = start;
        const bool cut = end - start > LineSplitter::maxLineLength;
        line.nextOffset = cut ? start + kept : lineFeed < 0 ? text.size() : lineFeed + 1;
        lines << line;
        start = lineFeed < 0 ? text.size() : lineFeed + 1;
    }
    return lines;
}

quint64 bitsOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Feeds the text in pieces of the given size (all of it at once for 0) and compares
// what the splitter hands over with plainSplit().
void compareWithPlainSplit(const QByteArray &text, int piece)
{
    LineSplitter splitter;
    QVector<HandedLine> handed;
    const auto take = [&](const char *begin, const char *end) {
        handed << HandedLine{QByteArray(begin, int(end - begin)), splitter.lineCount(),
                             splitter.lineOffset(), splitter.nextLineOffset()};
    };
    const int size = piece > 0 ? piece : int(text.size());
    for (int at = 0; at < text.size(); at += size)
        splitter.feed(text.constData() + at, std::min(size, int(text.size()) - at), take);
    splitter.finish(take);

    const QVector<HandedLine> expected = plainSplit(text);
    for (int i = 0; i < std::max(handed.size(), expected.size()); ++i)
        if (i >= handed.size() || i >= expected.size() || !(handed[i] == expected[i]))
            QFAIL(qPrintable(QStringLiteral("line %1: handed %2, expected %3")
                                 .arg(i + 1)
                                 .arg(described(handed, i), described(expected, i))));
}

} // namespace

class TestTextScan : public QObject
{
    Q_OBJECT

  private slots:
    void splitterHandsOverEveryLine_data();
    void splitterHandsOverEveryLine();
    void splitterResumesAfterEveryCut_data();
    void splitterResumesAfterEveryCut();
    void numbersReadAsFromCharsReadsThem_data();
    void numbersReadAsFromCharsReadsThem();
};

void TestTextScan::splitterHandsOverEveryLine_data()
{
    QTest::addColumn<int>("piece");
    for (const int piece : {1, 2, 3, 15, 16, 17, 63, 64, 65, 100, 127, 128, 129, 4096})
        QTest::newRow(qPrintable(QStringLiteral("pieces of %1 bytes").arg(piece))) << piece;
    QTest::newRow("one feed") << 0;
}

void TestTextScan::splitterHandsOverEveryLine()
{
    QFETCH(int, piece);
    compareWithPlainSplit(linesOfEveryLength(), piece);
}

void TestTextScan::splitterResumesAfterEveryCut_data()
{
    QTest::addColumn<int>("piece");
    QTest::newRow("one feed") << 0;
    QTest::newRow("pieces of 4096 bytes") << 4096;
}

// Lines cut at their longest whose rest runs 0 to 64 bytes past the cut, so that the
// LF ending each falls on every place of a 64-byte block after the cut: the short
// line after it must still come out whole.
void TestTextScan::splitterResumesAfterEveryCut()
{
    QFETCH(int, piece);
    QByteArray text;
    for (int rest = 0; rest <= 64; ++rest)
        text += QByteArray(LineSplitter::maxLineLength + rest, 'x') + "\nshort " +
                QByteArray::number(rest) + '\n';
    compareWithPlainSplit(text, piece);
}

void TestTextScan::numbersReadAsFromCharsReadsThem_data()
{
    QTest::addColumn<QString>("run");
    for (const QString &run : xtbruns::all())
        QTest::newRow(qPrintable(run)) << run;
}

// Every word of every file of the run that is made of the characters of a number:
// the scanner reads a number where std::from_chars reads the whole word (with E for
// Fortran's D, and without a plus in front), and the same double.
void TestTextScan::numbersReadAsFromCharsReadsThem()
{
    QFETCH(QString, run);
    int compared = 0;
    const QDir folder(xtbruns::folder(run));
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QByteArray bytes = xtbruns::file(run, name);
        const QString fault =
            readLines(bytes, [&](qint64 lineNumber, const char *begin, const char *end) -> QString {
                LineScanner line(begin, end);
                for (std::string_view word = line.word(); !word.empty(); word = line.word()) {
                    if (word.find_first_not_of("0123456789+-.EeDd") != std::string_view::npos ||
                        word.find_first_of("0123456789") == std::string_view::npos)
                        continue;
                    std::string text(word);
                    for (char &c : text)
                        if (c == 'D' || c == 'd')
                            c = 'e';
                    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
                        text.erase(0, 1);
                    double expected = 0;
                    const auto [stop, error] =
                        std::from_chars(text.data(), text.data() + text.size(), expected);
                    const bool wholeNumber =
                        error == std::errc() && stop == text.data() + text.size();
                    LineScanner alone(word.data(), word.data() + word.size());
                    const std::optional<double> read = alone.number();
                    const QString where = QStringLiteral("%1 line %2: '%3'")
                                              .arg(name)
                                              .arg(lineNumber)
                                              .arg(QString::fromStdString(text));
                    if (read.has_value() != wholeNumber)
                        return where +
                               (read ? QStringLiteral(" read") : QStringLiteral(" not read"));
                    if (read && bitsOf(*read) != bitsOf(expected))
                        return where + QStringLiteral(" read as %1").arg(*read, 0, 'g', 17);
                    ++compared;
                }
                return QString();
            });
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QVERIFY(compared > 0);
}

QTEST_APPLESS_MAIN(TestTextScan)
#include "tst_text_scan.moc"
