// Finding and loading the 3D view module the first time a structure view opens, so
// that start-up never pays for the rendering libraries. When the module cannot be
// had, the reason is kept as one line for the window to show.
#pragma once

#include <QString>
#include <QStringList>

class MoleculeViewFactory;

// The module files looked for, in this order, for a program in programFolder: the
// module is one of the program's helpers and is found where they are
// (common/helper_programs.h), beside the program in a build folder, then in
// ../libexec/tovalin/ as installed.
QStringList viewModuleCandidates(const QString &programFolder);

struct ViewModule
{
    MoleculeViewFactory *factory = nullptr; // null when the module is unavailable
    QString unavailableReason;              // one line, set when factory is null
};

// Loads the first of these module files that exists. The module stays loaded for the
// life of the process, since widgets made by it may live until the end.
ViewModule loadViewModule(const QStringList &candidates);

// The module, loaded on the first call and the same answer on every later one. Any
// thread may make the first call; a call made meanwhile waits for it.
// TOVALIN_VIEW_MODULE in the environment names a module file to load instead of
// looking among the helpers (tests and unusual installations use it).
const ViewModule &viewModule();

// The file viewModule() loads, found the same way without loading it; empty when
// there is none.
QString viewModuleFile();
