/*
 * Makes a file's bytes and replaces the file in one pool task, then posts a single result line to
 * the receiver; pngOf supplies such a byte maker for an image.
 */
#include "file_writes.h"

#include "common/pool_work.h"
#include "common/text_file.h"

#include <QBuffer>
#include <QImage>
#include <QObject>
#include <QThreadPool>

void writeFileOffThread(QThreadPool &pool, QObject *receiver, const QString &path,
                        const std::function<QByteArray()> &bytes, const QString &doneLine,
                        const std::function<void(const QString &)> &show)
{
    startOnPool(pool, [receiver, path, bytes, doneLine, show] {
        const QByteArray made = bytes();
        // Empty bytes skip replaceFile, so a failed encoding leaves a file already at the path
        // untouched.
        const std::optional<QString> error = made.isEmpty()
                                                 ? QStringLiteral("nothing to write")
                                                 : replaceFile(path, made, FileSync::BeforeRename);
        const QString line =
            error ? QStringLiteral("Could not write %1: %2").arg(path, *error) : doneLine;
        QMetaObject::invokeMethod(
            receiver, [show, line] { show(line); }, Qt::QueuedConnection);
    });
}

std::function<QByteArray()> pngOf(const QImage &image)
{
    // Captured by value, since the encoding runs later, when the caller's QImage may be gone; the
    // copy shares its pixels until either changes.
    return [image] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        return image.save(&buffer, "PNG") ? png : QByteArray();
    };
}
