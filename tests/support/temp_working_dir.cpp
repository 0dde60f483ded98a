/*
 * Swaps the current directory for a temporary one and later restores it.
 */
#include "temp_working_dir.h"

#include <QDir>

TempWorkingDir::TempWorkingDir() : previous(QDir::currentPath())
{
    QDir::setCurrent(dir.path());
}

TempWorkingDir::~TempWorkingDir()
{
    QDir::setCurrent(previous);
}
