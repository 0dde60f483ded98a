// Reading files that someone else may have written or put in place: a job folder's
// report and side files, an imported record. Only a regular file is read: a named
// pipe, a device or a folder under the expected name is refused in one line instead
// of blocking the thread that opens it or never ending. Reads are bounded, so no size
// of file makes a reader hold it whole.
#pragma once

#include "descriptor.h"
#include "result.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class RegularFile
{
  public:
    // The most a piece of readPieces() holds.
    static constexpr qsizetype pieceBytes = qsizetype(1) << 20;

    // Opens the file for reading. The open does not wait (a named pipe would wait for
    // a writer) and is not inherited by programs started later; a link is followed,
    // and what it leads to is what is checked. Refused, with the reason: what cannot
    // be opened, and anything but a regular file ("not a regular file").
    static Result<RegularFile> open(const QString &path);

    // The file's size now: it grows while a job writes it.
    qint64 size() const;
    // Up to `length` bytes (below 2 GiB, what a QByteArray holds) from `offset`, fewer
    // where the file ends; the system's reason when a read fails.
    Result<QByteArray> read(qint64 offset, qint64 length) const;
    // Hands the bytes from `offset` to the end of the file to `take`, in pieces of at
    // most pieceBytes, until take returns false. Nothing when all went well, else the
    // system's reason.
    std::optional<QString>
    readPieces(qint64 offset, const std::function<bool(const char *, qsizetype)> &take) const;

  private:
    explicit RegularFile(Descriptor opened) : descriptor(std::move(opened)) {}

    Descriptor descriptor;
};

// The whole of a regular file of at most `largest` bytes; the reason otherwise.
Result<QByteArray> readRegularFile(const QString &path, qint64 largest);
