// The boundary between the program and the 3D view module, which the program loads
// only when a structure view opens. The module implements these two classes; the
// program sees nothing else of it, so it never links the rendering libraries.
// Change TOVALIN_MOLECULE_VIEW_IID whenever a signature here changes: a module built
// against another version is then refused instead of called wrongly.
#pragma once

#include "results/molecule.h"

#include <QString>
#include <QVector>
#include <QtPlugin>

#include <functional>

class QImage;
class QPoint;
class QWidget;

// A text written at the middle of two atoms (indices into the atoms shown).
struct BondLabel
{
    int first = 0;
    int second = 0;
    QString text;
};

// A text written beside an atom (an index into the atoms shown).
struct AtomLabel
{
    int atom = 0;
    QString text;
};

// A 3D drawing of atoms, ball-and-stick, turned, zoomed and moved with the mouse.
// The drawing is a widget owned by its Qt parent; deleting that widget ends the view.
class MoleculeView
{
  public:
    // The widget to put in a layout.
    virtual QWidget *widget() = 0;

    // Draws a new set of atoms (bonds found from the distances) and fits the camera.
    virtual void showAtoms(const QVector<int> &atomicNumbers,
                           const QVector<Position> &positions) = 0;
    // Moves the atoms of the last showAtoms to new places, keeping bonds and camera:
    // the cheap step of a trajectory frame or an animation.
    virtual void moveAtoms(const QVector<Position> &positions) = 0;

    // Paints each atom of the last showAtoms in its colour (0xRRGGBB, one per atom)
    // instead of its element's; an empty list, or one of another length, goes back to
    // the elements' colours. showAtoms goes back to them too.
    virtual void setAtomColours(const QVector<quint32> &colours) = 0;
    // Writes each label at the middle of its two atoms, where they are as they move;
    // an empty list writes none, and so does showAtoms. Labels of atoms the last
    // showAtoms did not have are left out.
    virtual void setBondLabels(const QVector<BondLabel> &labels) = 0;
    // Marks these atoms as picked: each is drawn inside a halo, its text written beside
    // it where it is as it moves. An empty list marks none, and so does showAtoms;
    // atoms the last showAtoms did not have are left out.
    virtual void setPickedAtoms(const QVector<AtomLabel> &atoms) = 0;
    // The atom drawn at this point of the widget (an index into the atoms shown), the
    // one nearest the eye where several overlap; -1 where no atom is drawn, a bond
    // or empty space.
    virtual int atomAt(const QPoint &point) = 0;

    // The drawing as it is now; a null image when nothing can be drawn.
    virtual QImage image() = 0;

    // Called once, with one line, when the widget turns out unable to draw (its
    // OpenGL set-up failed after it was shown).
    virtual void onFailure(std::function<void(const QString &)> handler) = 0;

  protected:
    ~MoleculeView() = default;
};

// The module's entry point, found through Qt's plugin loader.
class MoleculeViewFactory
{
  public:
    virtual ~MoleculeViewFactory() = default;

    // A new view as a child of parent, or null with the reason in one line. The
    // caller has made sure that this display gives OpenGL contexts.
    virtual MoleculeView *create(QWidget *parent, QString *whyNot) = 0;
};

#define TOVALIN_MOLECULE_VIEW_IID "org.velmora.tovalin.MoleculeViewFactory/3"
Q_DECLARE_INTERFACE(MoleculeViewFactory, TOVALIN_MOLECULE_VIEW_IID)
