// The module's entry point: checks that this display can give an OpenGL context and
// that Avogadro's plugins are there, then makes views.

#include "avogadro_view.h"

#include <avogadro/qtgui/sceneplugin.h>
#include <avogadro/qtgui/toolplugin.h>
#include <avogadro/qtplugins/pluginmanager.h>

#include <QGuiApplication>
#include <QOpenGLContext>

namespace {

// The factory of the plugin with this identifier; null when it is missing.
template <typename Factory> Factory *pluginFactory(const QString &identifier)
{
    const auto factories =
        Avogadro::QtPlugins::PluginManager::instance()->pluginFactories<Factory>();
    for (Factory *factory : factories) {
        if (factory->identifier() == identifier)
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
    MoleculeView *create(QWidget *parent, QString *whyNot) override
    {
        // Without a context the widget would stay blank and say nothing; asking first
        // gives the window a reason to show.
        QOpenGLContext probe;
        if (!probe.create()) {
            *whyNot = QStringLiteral("no OpenGL context can be made on this display "
                                     "(Qt platform \"%1\")")
                          .arg(QGuiApplication::platformName());
            return nullptr;
        }
        static const bool pluginsLoaded = [] {
            Avogadro::QtPlugins::PluginManager::instance()->load();
            return true;
        }();
        Q_UNUSED(pluginsLoaded)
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
};

#include "avogadro_view_factory.moc"
