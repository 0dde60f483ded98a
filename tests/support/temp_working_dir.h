// A private working directory for a test: settings.ini, input.inp and the job
// folders a test makes never touch the source tree.
#pragma once

#include <QString>
#include <QTemporaryDir>

// Moves the process into a fresh temporary folder for the life of the object.
class TempWorkingDir
{
  public:
    TempWorkingDir();
    ~TempWorkingDir();
    TempWorkingDir(const TempWorkingDir &) = delete;
    TempWorkingDir &operator=(const TempWorkingDir &) = delete;

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }

  private:
    QTemporaryDir dir;
    QString previous;
};
