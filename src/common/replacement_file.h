// A file written afresh beside the one it replaces, then renamed over it. A write that
// fails (a full disk, no permission) leaves whatever was at the name as it was, and a
// symbolic link at the name is replaced by the new file, never written through: a job
// folder used again may hold a link to any file of the chemist's, and that file stays
// as it is.
#pragma once

#include "descriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// Whether the new file's bytes reach the disk before it takes the name: a crash then
// leaves the old file or the new one, never an empty one. Files written by the
// thousand that the program makes again (a study's frames) go without, which costs a
// disk flush each.
enum class FileSync { BeforeRename, None };

class ReplacementFile
{
  public:
    // Creates the new file under a hidden name of its own in the folder of path, with
    // the permission bits of any new file (0666 less the umask).
    explicit ReplacementFile(const QString &path);
    // Removes the new file when it has not taken the name.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Each returns the operating system's reason when it fails, nothing on success;
    // once one step has failed, the later ones give that step's reason.
    std::optional<QString> append(const char *data, size_t size);
    std::optional<QString> setMode(mode_t mode);
    // Closes the new file and renames it to path, over whatever is there.
    std::optional<QString> putInPlace(FileSync sync);

  private:
    std::optional<QString> failWithErrno();

    QByteArray target;
    QByteArray temporary;
    Descriptor file;
    std::optional<QString> failure;
    bool madeOnDisk = false; // under the temporary name
};
