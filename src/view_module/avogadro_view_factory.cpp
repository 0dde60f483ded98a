// The module's entry point: checks that this display can give an OpenGL context and
// that Avogadro's plugins are there, then makes views.

#include "avogadro_view.h"

#include <avogadro/qtgui/sceneplugin.h>
#include <avogadro/qtgui/toolplugin.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QThread>
#include <QtPlugin>

#include <mutex>

// The two of Avogadro's plugins the view uses, linked in from their static
// libraries: Avogadro's plugin library would bring some sixty more and a dozen
// libraries they need (network, archives, SVG) into every first opening.
Q_IMPORT_PLUGIN(BallStickFactory)
Q_IMPORT_PLUGIN(NavigatorFactory)

namespace {

// The factory of the plugin with this identifier; null when it is missing.
template <typename Factory> Factory *pluginFactory(const QString &identifier)
{
    for (QObject *instance : QPluginLoader::staticInstances()) {
        auto *factory = qobject_cast<Factory *>(instance);
        if (factory && factory->identifier() == identifier)
            return factory;
    }
    return nullptr;
}

} // namespace

class AvogadroViewFactory final : public QObject, public MoleculeViewFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TOVALIN_MOLECULE_VIEW_IID)
    Q_INTERFACES(MoleculeViewFactory)

  public:
    void prepare() override
    {
        if (QThread::currentThread() == thread() || QOpenGLContext::supportsThreadedOpenGL())
            openGLProblem();
    }

    MoleculeView *create(QWidget *parent, QString *whyNot) override
    {
        if (const QString problem = openGLProblem(); !problem.isEmpty()) {
            *whyNot = problem;
            return nullptr;
        }
        auto *ballAndStick =
            pluginFactory<Avogadro::QtGui::ScenePluginFactory>(QStringLiteral("BallStick"));
        auto *navigator =
            pluginFactory<Avogadro::QtGui::ToolPluginFactory>(QStringLiteral("Navigator"));
        if (!ballAndStick || !navigator) {
            *whyNot = QStringLiteral("Avogadro's ball-and-stick drawing or navigation tool "
                                     "is missing from its plugins");
            return nullptr;
        }
        return new AvogadroView(ballAndStick->createInstance(), navigator->createInstance(),
                                parent);
    }

  private:
    // Why no view can draw on this display; empty when it can. Without a context the
    // widget would stay blank and say nothing; asking first gives the window a reason
    // to show. Making the first context also loads the OpenGL driver, the larger part
    // of a first opening, hence once and possibly ahead of time.
    QString openGLProblem()
    {
        std::call_once(openGLChecked, [this] {
            QOpenGLContext probe;
            if (!probe.create())
                problem = QStringLiteral("no OpenGL context can be made on this display "
                                         "(Qt platform \"%1\")")
                              .arg(QGuiApplication::platformName());
        });
        return problem;
    }

    std::once_flag openGLChecked;
    QString problem;
};

#include "avogadro_view_factory.moc"
