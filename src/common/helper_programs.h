// Where the program finds the helpers that are part of it (tovalin-structure-reader,
// and modules loaded on first use): beside the running program, as in a build folder,
// then in ../libexec/tovalin/ from the program's folder, as installed. Nothing about the
// build is compiled in, so an installed tree works wherever it is moved as a whole.
#pragma once

#include <QString>
#include <QStringList>

// The folders searched for a helper, in order, for a program in the given folder.
QStringList helperFolders(const QString &programFolder);

// The first executable file of that name in the helper folders of the given program
// folder; when there is none, where an installed one would be, so that the error of
// starting it names the place it was expected.
QString helperProgram(const QString &programFolder, const QString &name);

// The folder of the running program (its real location, links resolved).
QString runningProgramFolder();
