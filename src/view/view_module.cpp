/*
 * Finds the 3D view module on disk, loads it as a Qt plugin and turns a failure into one line of
 * text. viewModule() takes its paths from moduleFilesLookedAt(), hands them to loadViewModule()
 * and keeps the answer. An empty list of paths means a build without the module; a list with no
 * existing file means it is not installed.
 */
#include "view_module.h"

#include "common/helper_programs.h"
#include "molecule_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

#include <memory>
#include <vector>

QStringList viewModuleCandidates(const QString &programFolder)
{
    QStringList candidates;
    for (const QString &folder : helperFolders(programFolder))
        candidates << folder + QStringLiteral("/" TOVALIN_VIEW_MODULE_FILE);
    return candidates;
}

namespace {

ViewModule unavailable(const QString &reason)
{
    return ViewModule{nullptr, reason};
}

ViewModule loadModule(const QString &path)
{
    auto loader = std::make_unique<QPluginLoader>(path);
    QObject *instance = loader->instance();
    if (!instance)
        return unavailable(QStringLiteral("the 3D view module could not be loaded: %1")
                               .arg(loader->errorString()));
    // Loaded off the GUI thread, the factory still belongs with the widgets it makes.
    if (QCoreApplication::instance() &&
        instance->thread() != QCoreApplication::instance()->thread())
        instance->moveToThread(QCoreApplication::instance()->thread());
    auto *factory = qobject_cast<MoleculeViewFactory *>(instance);
    if (!factory)
        return unavailable(
            QStringLiteral("%1 is not a 3D view module of this version of Tovalin").arg(path));
    // Never unloaded: kept where the process can always reach it.
    static auto *keptLoaders = new std::vector<std::unique_ptr<QPluginLoader>>;
    keptLoaders->push_back(std::move(loader));
    return ViewModule{factory, QString()};
}

QString firstThatExists(const QStringList &paths)
{
    for (const QString &path : paths) {
        // Existence alone decides: a file that is there but does not load ends the search with its
        // error, and later paths are not tried.
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// The files the module is looked for in, in order; none in a build without it.
QStringList moduleFilesLookedAt()
{
    // Comes before the build check, so a named file is used even in a build without the module.
    if (qEnvironmentVariableIsSet("TOVALIN_VIEW_MODULE"))
        return {qEnvironmentVariable("TOVALIN_VIEW_MODULE")};
    if (!TOVALIN_VIEW_MODULE_BUILT)
        return {};
    return viewModuleCandidates(runningProgramFolder());
}

} // namespace

ViewModule loadViewModule(const QStringList &candidates)
{
    const QString path = firstThatExists(candidates);
    if (!path.isEmpty())
        return loadModule(path);
    return unavailable(QStringLiteral("the 3D view module is not installed (looked for %1)")
                           .arg(candidates.join(QStringLiteral(" and "))));
}

const ViewModule &viewModule()
{
    // A failure is kept as well: a module installed later is not found until the program starts
    // again.
    static const ViewModule module = [] {
        const QStringList candidates = moduleFilesLookedAt();
        if (candidates.isEmpty())
            return unavailable(QStringLiteral("this build of Tovalin has no 3D view"));
        return loadViewModule(candidates);
    }();
    return module;
}

QString viewModuleFile()
{
    // Looks at the disk on each call, unlike viewModule(), so the two can differ if files change
    // meanwhile.
    return firstThatExists(moduleFilesLookedAt());
}
