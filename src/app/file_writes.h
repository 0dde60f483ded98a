// Writing a file the chemist asked for (an export, a saved plot) off the GUI thread:
// the bytes are made and written on a pool's thread, and the one line that says how
// it went reaches the window on its own thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QImage;
class QObject;
class QThreadPool;

// `show` runs on the receiver's thread with doneLine, or with "Could not write <path>:
// <reason>"; not at all when the receiver is gone by then. Empty bytes count as a
// failure: there was nothing to write.
void writeFileOffThread(QThreadPool &pool, QObject *receiver, const QString &path,
                        const std::function<QByteArray()> &bytes, const QString &doneLine,
                        const std::function<void(const QString &)> &show);

// What makes the image's PNG file, for writeFileOffThread: the encoding runs there too.
std::function<QByteArray()> pngOf(const QImage &image);
