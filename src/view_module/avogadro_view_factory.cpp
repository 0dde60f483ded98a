// The module's entry point: checks that Avogadro's plugins are there, then makes
// views.

#include "avogadro_view.h"

#include <avogadro/qtgui/sceneplugin.h>
#include <avogadro/qtgui/toolplugin.h>

#include <QPluginLoader>
#include <QtPlugin>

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
    MoleculeView *create(QWidget *parent, QString *whyNot) override
    {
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
