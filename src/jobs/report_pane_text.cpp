/*
 * Holds the bytes on show and turns each growth or rewrite into a replacement of the pane's end.
 * appended() and replaced() bring those bytes up to date and end in changeFromSettled(), by way of
 * cutToWindow() when there are too many. Positions count the pane's characters, the line about the
 * left-out part included.
 */
#include "report_pane_text.h"

#include "report_text.h"

#include <QLocale>

ReportPaneText::ReportPaneText(const QString &reportPath, qint64 limit, qint64 window)
    : reportPath(reportPath), limit(limit), window(window)
{
}

ReportPaneText::Change ReportPaneText::appended(const QByteArray &bytes)
{
    if (!showing)
        return replaced(bytes);
    if (bytes.isEmpty())
        return Change{true, 0, {}};
    shown += bytes;
    // With a limit of 100 and a window of 40, a report shown whole is cut on passing 100 bytes,
    // and after that each time the part shown passes 80.
    const bool tooLong = skipped > 0 ? shown.size() > 2 * window : shown.size() > limit;
    if (limit > 0 && tooLong)
        return cutToWindow();
    return changeFromSettled();
}

ReportPaneText::Change ReportPaneText::replaced(const QByteArray &bytes, qint64 skippedBytes)
{
    if (showing && skippedBytes == skipped && bytes == shown)
        return Change{true, 0, {}};
    if (!showing || skippedBytes != skipped || !bytes.startsWith(shown)) {
        settledBytes = 0;
        settledChars = 0;
    }
    shown = bytes;
    skipped = skippedBytes;
    showing = true;
    if (limit > 0 && skipped + shown.size() > limit)
        return cutToWindow();
    return changeFromSettled();
}

// Cuts what is shown back to the report's last part, from a line start where there
// is one, else from a character start, and shows it anew after the line that says
// what is left out.
ReportPaneText::Change ReportPaneText::cutToWindow()
{
    int cut = int(std::max<qint64>(0, shown.size() - window));
    // Without a further line feed this is 0, and a line feed as the last byte would leave nothing
    // to show; both cases cut within a line, past any UTF-8 continuation bytes.
    const int lineStart = shown.indexOf('\n', cut) + 1;
    if (lineStart > 0 && lineStart < shown.size())
        cut = lineStart;
    else
        while (cut < shown.size() && (uchar(shown.at(cut)) & 0xC0) == 0x80)
            ++cut;
    skipped += cut;
    shown.remove(0, cut);
    settledBytes = 0;
    settledChars = 0;
    return changeFromSettled();
}

QString ReportPaneText::leftOutLine() const
{
    return QStringLiteral("[%1 at the start of %2 not shown: the report's end follows]\n")
        .arg(QLocale::c().formattedDataSize(skipped, 1, QLocale::DataSizeTraditionalFormat),
             reportPath);
}

ReportPaneText::Change ReportPaneText::changeFromSettled()
{
    const QString prefix = skipped > 0 ? leftOutLine() : QString();
    Change change;
    // The first line changes only together with a reset of the settled counts, so with settled
    // bytes it still stands in the pane and its length is added.
    change.from = settledBytes > 0 ? prefix.size() + settledChars : 0;
    const QString rest = reportText(shown.mid(settledBytes));
    change.text = settledBytes > 0 ? rest : prefix + rest;
    const int settled = shown.lastIndexOf('\n') + 1;
    if (settled > settledBytes) {
        settledChars += rest.size() - reportText(shown.mid(settled)).size();
        settledBytes = settled;
    }
    showing = true;
    return change;
}

void ReportPaneText::reset()
{
    showing = false;
    shown.clear();
    skipped = 0;
    settledBytes = 0;
    settledChars = 0;
}
