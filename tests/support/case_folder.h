// A folder of its own for one test case, below the working directory: the stand-in
// scripts a case runs, and what they write there (logs, process ids).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

class CaseFolder
{
  public:
    CaseFolder();
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString at(const QString &name) const { return dir.filePath(name); }

    bool write(const QString &name, const QByteArray &text) const;
    QByteArray read(const QString &name) const;
    QStringList lines(const QString &name) const;
    // The id a script wrote with "echo $$ > name"; 0 until the whole line is there.
    pid_t pid(const QString &name) const;

  private:
    QTemporaryDir dir;
};
