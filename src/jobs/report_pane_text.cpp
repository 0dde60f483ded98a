#include "report_pane_text.h"

#include "report_text.h"

ReportPaneText::Change ReportPaneText::appended(const QByteArray &bytes)
{
    if (!showing)
        return replaced(bytes);
    if (bytes.isEmpty())
        return Change{true, 0, {}};
    shown += bytes;
    return changeFromSettled();
}

ReportPaneText::Change ReportPaneText::replaced(const QByteArray &bytes)
{
    if (showing && bytes == shown)
        return Change{true, 0, {}};
    if (!showing || !bytes.startsWith(shown)) {
        settledBytes = 0;
        settledChars = 0;
    }
    shown = bytes;
    return changeFromSettled();
}

ReportPaneText::Change ReportPaneText::changeFromSettled()
{
    Change change;
    change.from = settledChars;
    change.text = reportText(shown.mid(settledBytes));
    const int settled = shown.lastIndexOf('\n') + 1;
    if (settled > settledBytes) {
        settledChars = change.from + change.text.size() - reportText(shown.mid(settled)).size();
        settledBytes = settled;
    }
    showing = true;
    return change;
}

void ReportPaneText::reset()
{
    showing = false;
    shown.clear();
    settledBytes = 0;
    settledChars = 0;
}
