/*
 * Passes each path through structureFileRefusal() and appends it to the list or prints why not.
 * Dropped URLs are first turned into local paths, then take the same route.
 */
#include "listed_structures.h"

#include "common/line_printer.h"
#include "structure_candidates.h"

#include <QListWidget>

void listStructureFiles(QListWidget *list, const QStringList &paths)
{
    for (const QString &path : paths) {
        if (const std::optional<QString> refusal = structureFileRefusal(path))
            printLine(structureRefusalLine(path, *refusal));
        else
            list->addItem(path);
    }
}

void listDroppedStructures(QListWidget *list, const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        // Handled one by one, so rows and printed lines keep the order of the drop.
        if (const std::optional<QString> path = localFilePath(url))
            listStructureFiles(list, {*path});
        else
            printLine(
                structureRefusalLine(url.toDisplayString(), QStringLiteral("not a local file")));
    }
}
