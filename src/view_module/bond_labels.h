// Texts at the middle of pairs of atoms over the ball-and-stick drawing: the bond
// orders the structure view writes. A scene plugin of the view's own, so that the
// labels are made again with the rest of the scene, at the middle of the atoms where
// they are now, whenever the atoms move.
#pragma once

#include "view/molecule_view.h"

#include <avogadro/qtgui/sceneplugin.h>

class BondLabels final : public Avogadro::QtGui::ScenePlugin
{
  public:
    using ScenePlugin::ScenePlugin;

    void setLabels(const QVector<BondLabel> &shown) { labels = shown; }

    void process(const Avogadro::QtGui::Molecule &molecule,
                 Avogadro::Rendering::GroupNode &node) override;
    QString name() const override { return QStringLiteral("Bond labels"); }
    QString description() const override
    {
        return QStringLiteral("A text at the middle of each of some pairs of atoms.");
    }
    // On while there are labels: the layers Avogadro's own plugins follow are no
    // concern of these.
    bool isEnabled() const override { return !labels.isEmpty(); }
    bool isActiveLayerEnabled() const override { return isEnabled(); }

  private:
    QVector<BondLabel> labels;
};
