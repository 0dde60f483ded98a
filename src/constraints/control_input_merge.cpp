#include "control_input_merge.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Where a complete section starts and ends (the index of its end line), from `from`.
struct Section
{
    int start = -1;
    int end = -1;
};

Section sectionIn(const QStringList &lines, int from)
{
    const QLatin1String start(panelSectionStart);
    const QLatin1String end(panelSectionEnd);
    for (int i = from; i < lines.size(); ++i) {
        if (lines[i] != start)
            continue;
        for (int j = i + 1; j < lines.size(); ++j)
            if (lines[j] == end)
                return {i, j};
        break;
    }
    return {};
}

// A line a template leaves for the chemist: a key and its colon, nothing after it.
bool isUnfilledLine(const QString &line)
{
    static const QRegularExpression unfilled(QStringLiteral("^ *[a-z ]+: *$"));
    return unfilled.match(line).hasMatch();
}

// Takes out $fix and $constrain groups whose lines are all unfilled, up to their $end.
void dropUnfilledTemplates(QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString group = lines[i].trimmed();
        if (group != QLatin1String("$fix") && group != QLatin1String("$constrain"))
            continue;
        int end = i + 1;
        while (end < lines.size() && isUnfilledLine(lines[end]))
            ++end;
        if (end > i + 1 && end < lines.size() && lines[end].trimmed() == QLatin1String("$end")) {
            lines.erase(lines.begin() + i, lines.begin() + end + 1);
            --i;
        }
    }
}

} // namespace

QString writePanelBlocks(const QString &text, const QString &blocks)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (Section section = sectionIn(lines, 0); section.start >= 0;
         section = sectionIn(lines, section.start))
        lines.erase(lines.begin() + section.start, lines.begin() + section.end + 1);
    if (blocks.isEmpty())
        return lines.join(QLatin1Char('\n'));
    dropUnfilledTemplates(lines);
    return QLatin1String(panelSectionStart) + QLatin1Char('\n') + blocks +
           QLatin1String(panelSectionEnd) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

std::optional<QString> panelBlocksIn(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const Section section = sectionIn(lines, 0);
    if (section.start < 0)
        return std::nullopt;
    QString blocks;
    for (int i = section.start + 1; i < section.end; ++i)
        blocks += lines[i] + QLatin1Char('\n');
    return blocks;
}
