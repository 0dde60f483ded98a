// Appending structure files that come from outside the load dialog (the command
// line, a drop from a file manager) to "Loaded structures": each file is checked,
// the accepted ones are appended in order, and each refused one gets one line.
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

class QListWidget;

// Appends the full paths that may be listed, in order; prints one line for each of
// the others, and goes on with the rest.
void listStructureFiles(QListWidget *list, const QStringList &paths);

// The same for dropped URLs; a URL that names no local file is refused.
void listDroppedStructures(QListWidget *list, const QList<QUrl> &urls);
