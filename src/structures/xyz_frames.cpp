/*
 * Cuts the text into lines, then walks them frame by frame, checking each frame before it joins
 * the result. The first bad one ends the walk with a message, so a caller gets either every frame
 * or none. Blank lines are dropped at the end of the text, but one where a count or an atom is due
 * is an error.
 */
#include "xyz_frames.h"

#include <QList>

namespace {

bool isBlank(const QByteArray &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

Result<QVector<XyzFrame>> splitXyzFrames(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // The split gives an empty last piece after the final newline.
    while (!lines.isEmpty() && isBlank(lines.last()))
        lines.removeLast();

    QVector<XyzFrame> frames;
    int at = 0;
    while (at < lines.size()) {
        const int number = frames.size() + 1;
        bool isCount = false;
        const int atoms = lines[at].trimmed().toInt(&isCount);
        if (!isCount || atoms <= 0)
            return QStringLiteral("line %1: expected the atom count of frame %2, found \"%3\"")
                .arg(at + 1)
                .arg(number)
                .arg(QString::fromUtf8(lines[at].left(40)));
        if (!frames.isEmpty() && atoms != frames.first().atoms)
            return QStringLiteral("frame %1 has %2 atoms where frame 1 has %3")
                .arg(number)
                .arg(atoms)
                .arg(frames.first().atoms);
        // The count and comment lines come before the atoms: 4 lines left for a frame of 3 atoms
        // hold 2 atom lines. The max turns the -1 of a lone count line into 0. Passing the check
        // below also guarantees that the comment line exists.
        const int atomLines = std::max(0, std::min(atoms, int(lines.size()) - at - 2));
        if (atomLines < atoms)
            return QStringLiteral("frame %1 ends after %2 of its %3 atom lines")
                .arg(number)
                .arg(atomLines)
                .arg(atoms);
        XyzFrame frame;
        frame.atoms = atoms;
        frame.comment = lines[at + 1];
        // Starts at the count line so that the text is a whole XYZ file; the comment may be blank.
        for (int line = at; line < at + 2 + atoms; ++line) {
            if (line >= at + 2 && isBlank(lines[line]))
                return QStringLiteral("frame %1 ends after %2 of its %3 atom lines")
                    .arg(number)
                    .arg(line - at - 2)
                    .arg(atoms);
            frame.text += lines[line] + '\n';
        }
        frames.append(frame);
        at += 2 + atoms;
    }
    if (frames.isEmpty())
        return QStringLiteral("the file holds no structure");
    return frames;
}

bool mayHoldFrames(const QString &path)
{
    return path.endsWith(QLatin1String(".xyz"), Qt::CaseInsensitive);
}
