#include "report_follower.h"

#include "report_text.h"

ReportFollower::Change ReportFollower::update(const QByteArray &bytes)
{
    Change change;
    if (showing && bytes == shown) {
        change.none = true;
        return change;
    }
    if (!showing || !bytes.startsWith(shown)) {
        settledBytes = 0;
        settledChars = 0;
    }
    change.from = settledChars;
    change.text = reportText(bytes.mid(settledBytes));

    const int settled = bytes.lastIndexOf('\n') + 1;
    if (settled > settledBytes) {
        settledChars = change.from + change.text.size() - reportText(bytes.mid(settled)).size();
        settledBytes = settled;
    }
    shown = bytes;
    showing = true;
    return change;
}

void ReportFollower::reset()
{
    showing = false;
    shown.clear();
    settledBytes = 0;
    settledChars = 0;
}
