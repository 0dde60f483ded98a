/*
 * Turns the stored labels into 3D texts in the scene: each pass reads the atoms' current positions
 * from the molecule and hangs one text per valid pair under a single new geometry node.
 */
#include "bond_labels.h"

#include <avogadro/qtgui/molecule.h>
#include <avogadro/rendering/geometrynode.h>
#include <avogadro/rendering/groupnode.h>
#include <avogadro/rendering/textlabel3d.h>
#include <avogadro/rendering/textproperties.h>

using namespace Avogadro;

void BondLabels::process(const QtGui::Molecule &molecule, Rendering::GroupNode &node)
{
    // The scene graph takes ownership of the node and, through it, of the texts added below, so
    // nothing is deleted here.
    auto *texts = new Rendering::GeometryNode;
    node.addChild(texts);
    // Light yellow on the dark background, apart from the atoms' own colours.
    Rendering::TextProperties style;
    style.setColorRgb(255, 236, 140);
    style.setAlign(Rendering::TextProperties::HCenter, Rendering::TextProperties::VCenter);
    style.setPixelHeight(15);
    style.setBold(true);
    const auto atoms = static_cast<int>(molecule.atomCount());
    for (const BondLabel &label : qAsConst(labels)) {
        // Labels are set apart from the molecule, so an index may not fit it: with 3 atoms, 0 to 2
        // pass and a label naming atom 3 is skipped.
        if (label.first < 0 || label.second < 0 || label.first >= atoms || label.second >= atoms)
            continue;
        const Vector3 middle = (molecule.atomPosition3d(Index(label.first)) +
                                molecule.atomPosition3d(Index(label.second))) /
                               2;
        auto *text = new Rendering::TextLabel3D;
        text->setText(label.text.toStdString());
        text->setTextProperties(style);
        text->setAnchor(middle.cast<float>());
        // Toward the eye, so the bond's stick does not cover it.
        text->setRadius(0.3f);
        texts->addDrawable(text);
    }
}
