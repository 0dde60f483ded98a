// The 3D view module's drawing: Avogadro's OpenGL widget with its ball-and-stick
// scene and its navigation tool (rotate, zoom and pan with the mouse), fed from the
// program's plain atom values; labels of pairs of atoms and of picked atoms painted
// over it, and the atom under a point of it found for picking.
#pragma once

#include "view/molecule_view.h"

#include <avogadro/qtgui/layermodel.h>
#include <avogadro/qtgui/molecule.h>
#include <avogadro/qtopengl/glwidget.h>

#include <QPointF>

#include <optional>

namespace Avogadro::QtGui {
class ScenePlugin;
class ToolPlugin;
} // namespace Avogadro::QtGui

class AvogadroView final : public Avogadro::QtOpenGL::GLWidget, public MoleculeView
{
  public:
    AvogadroView(Avogadro::QtGui::ScenePlugin *ballAndStick, Avogadro::QtGui::ToolPlugin *navigator,
                 QWidget *parent);
    ~AvogadroView() override;

    QWidget *widget() override { return this; }
    void showAtoms(const QVector<int> &atomicNumbers, const QVector<Position> &positions) override;
    void moveAtoms(const QVector<Position> &positions) override;
    void setAtomColours(const QVector<quint32> &colours) override;
    void setBondLabels(const QVector<BondLabel> &labels) override;
    void setPickedAtoms(const QVector<AtomLabel> &atoms) override;
    int atomAt(const QPoint &point) override;
    QImage image() override;
    void onFailure(std::function<void(const QString &)> handler) override;

  protected:
    void resizeGL(int width, int height) override;
    void paintGL() override;

  private:
    void redraw();
    void fitCamera();
    void markPicked(bool picked);
    void paintLabels();
    std::optional<QPointF> onScreen(const Avogadro::Vector3 &point);

    Avogadro::QtGui::Molecule molecule;
    // Avogadro's scene plugins draw only atoms of a molecule registered with a layer
    // model, and only for the molecule registered last: each redraw registers this
    // one again, so several views in several windows each draw their own atoms.
    Avogadro::QtGui::LayerModel layers;
    Avogadro::QtGui::ScenePlugin *ballAndStick;
    QVector<BondLabel> bondLabels;
    QVector<AtomLabel> pickedAtoms;
    std::function<void(const QString &)> failureHandler;
    // The camera is fitted to new atoms again when the drawing gets its size, up to
    // the first frame painted: atoms are often shown before the window is.
    bool fitUntilPainted = false;
};
