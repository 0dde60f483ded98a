#include "paths.h"

namespace paths {

QString folderPart(const QString &path)
{
    const int cut = path.lastIndexOf(QLatin1Char('/')) + 1;
    QString head = path.left(cut);
    int end = head.size();
    while (end > 0 && head.at(end - 1) == QLatin1Char('/'))
        --end;
    // A head made of slashes only is the root (or "//") and stays as it is.
    return end == 0 ? head : head.left(end);
}

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString join(const QString &folder, const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace paths
