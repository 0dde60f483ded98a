/*
 * Finds the smallest end of the decoded report that must be replaced in the pane. follow() either
 * adds the new bytes to those shown or hands the whole file to update(); a change then comes from
 * changeFromSettled(), which decodes from the last settled line start and moves it forward. The
 * positions hold only if each change is applied before the next is asked for.
 */
#include "report_follower.h"

#include "report_text.h"

#include <QFile>

#include <algorithm>

namespace {

// How much of the shown report is read again, at its start and at its end, to tell
// a grown report from one that was written anew.
constexpr int probeBytes = 64 * 1024;

bool readFailed(const QFile &file)
{
    return file.error() != QFileDevice::NoError;
}

} // namespace

std::optional<ReportFollower::Change> ReportFollower::follow(QFile &report)
{
    const int known = shown.size();
    if (showing && known > 0 && report.size() >= known) {
        const int probe = std::min(known, probeBytes);
        const QByteArray head = report.read(probe);
        const bool seeked = report.seek(known - probe);
        const QByteArray end = report.read(probe);
        if (readFailed(report))
            return std::nullopt;
        if (seeked && head == shown.left(probe) && end == shown.right(probe)) {
            // The second probe ended at byte `known`, so this reads just what lies beyond it.
            const QByteArray added = report.readAll();
            if (readFailed(report))
                return std::nullopt;
            if (added.isEmpty())
                return Change{true, 0, {}};
            shown += added;
            return changeFromSettled();
        }
        report.seek(0);
    }
    const QByteArray bytes = report.readAll();
    if (readFailed(report))
        return std::nullopt;
    return update(bytes);
}

ReportFollower::Change ReportFollower::update(const QByteArray &bytes)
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

ReportFollower::Change ReportFollower::changeFromSettled()
{
    Change change;
    change.from = settledChars;
    change.text = reportText(shown.mid(settledBytes));
    // With "a\nbc" shown, 2 bytes and 2 characters settle. When "d\n" arrives, the change keeps 2
    // characters and puts "bcd\n" after them.
    const int settled = shown.lastIndexOf('\n') + 1;
    if (settled > settledBytes) {
        settledChars = change.from + change.text.size() - reportText(shown.mid(settled)).size();
        settledBytes = settled;
    }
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
