#include "avogadro_view.h"

#include <avogadro/core/layermanager.h>
#include <avogadro/qtgui/sceneplugin.h>
#include <avogadro/qtgui/toolplugin.h>
#include <avogadro/rendering/camera.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <Eigen/Eigenvalues>

#include <cmath>

using namespace Avogadro;

namespace {

Vector3 vector(const Position &p)
{
    return Vector3(p.x, p.y, p.z);
}

// Dark text on a card of this colour, with rounded corners.
void paintCard(QPainter &painter, const QRectF &box, const QColor &card, const QString &text)
{
    painter.setBrush(card);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(QColor(40, 30, 0));
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

AvogadroView::AvogadroView(QtGui::ScenePlugin *ballAndStick, QtGui::ToolPlugin *navigator,
                           QWidget *parent)
    : GLWidget(parent), ballAndStick(ballAndStick)
{
    setObjectName(QStringLiteral("moleculeView"));
    ballAndStick->setParent(this);
    sceneModel().addItem(ballAndStick);
    addTool(navigator);
    setDefaultTool(navigator);
    setActiveTool(navigator);
    setMolecule(&molecule);
    connect(this, &GLWidget::rendererInvalid, this, [this] {
        QString why = error().simplified();
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        if (failureHandler)
            failureHandler(QStringLiteral("OpenGL could not be set up for drawing: %1").arg(why));
    });
}

AvogadroView::~AvogadroView()
{
    // The layer registry is global to the libraries; leave no entry for a molecule
    // that is gone.
    Core::LayerManager::deleteMolecule(&molecule);
}

void AvogadroView::showAtoms(const QVector<int> &atomicNumbers, const QVector<Position> &positions)
{
    markPicked(false);
    pickedAtoms.clear();
    molecule.clearAtoms();
    molecule.colors().clear();
    bondLabels.clear();
    const int count = std::min(atomicNumbers.size(), positions.size());
    for (int i = 0; i < count; ++i)
        molecule.addAtom(static_cast<unsigned char>(atomicNumbers[i]), vector(positions[i]));
    molecule.perceiveBondsSimple();
    redraw();
    fitCamera();
    fitUntilPainted = true;
}

void AvogadroView::resizeGL(int width, int height)
{
    GLWidget::resizeGL(width, height);
    if (fitUntilPainted)
        fitCamera();
}

void AvogadroView::paintGL()
{
    GLWidget::paintGL();
    paintLabels();
    fitUntilPainted = false;
}

// Painted over the scene rather than made part of it: a text label of Avogadro's
// costs a texture and shaders of its own, made again with every change of the scene,
// which for a thousand bonds took a third of a second a frame.
void AvogadroView::paintLabels()
{
    if (bondLabels.isEmpty() && pickedAtoms.isEmpty())
        return;
    const auto atoms = static_cast<int>(molecule.atomCount());
    const auto shown = [atoms](int atom) { return atom >= 0 && atom < atoms; };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const auto cardAround = [&metrics](const QString &text, const QPointF &centre) {
        const QSizeF size(metrics.horizontalAdvance(text) + 4, metrics.height());
        return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    };
    // Dark text on a pale yellow card: readable on the dark background and on atoms of
    // any colour.
    const QColor bondCard(255, 247, 196, 225);
    for (const BondLabel &label : qAsConst(bondLabels)) {
        if (!shown(label.first) || !shown(label.second))
            continue;
        const Vector3 middle = (molecule.atomPosition3d(Index(label.first)) +
                                molecule.atomPosition3d(Index(label.second))) /
                               2;
        if (const std::optional<QPointF> at = onScreen(middle))
            paintCard(painter, cardAround(label.text, *at), bondCard, label.text);
    }
    // A picked atom's card in the blue of its halo, up and to the right of its middle so
    // that the atom itself stays in sight.
    const QColor pickedCard(200, 220, 255, 235);
    for (const AtomLabel &label : qAsConst(pickedAtoms)) {
        if (!shown(label.atom))
            continue;
        if (const std::optional<QPointF> at = onScreen(molecule.atomPosition3d(Index(label.atom))))
            paintCard(painter,
                      cardAround(label.text, *at + QPointF(metrics.height(), -metrics.height())),
                      pickedCard, label.text);
    }
}

// Where a point of the scene is in the widget's pixels; none behind the eye or beyond
// the far plane.
std::optional<QPointF> AvogadroView::onScreen(const Vector3 &point)
{
    const Rendering::Camera &camera = renderer().camera();
    const Vector3f projected = camera.project(point.cast<float>());
    if (projected.z() < 0 || projected.z() > 1)
        return std::nullopt;
    // The camera's window is in device pixels, from the bottom up.
    const double scale = camera.width() > 0 ? double(width()) / camera.width() : 1.0;
    return QPointF(projected.x() * scale, (camera.height() - projected.y()) * scale);
}

void AvogadroView::moveAtoms(const QVector<Position> &positions)
{
    Core::Array<Vector3> &places = molecule.atomPositions3d();
    if (static_cast<size_t>(positions.size()) != places.size())
        return;
    for (int i = 0; i < positions.size(); ++i)
        places[i] = vector(positions[i]);
    redraw();
}

void AvogadroView::setAtomColours(const QVector<quint32> &colours)
{
    Core::Array<Vector3ub> painted;
    if (static_cast<size_t>(colours.size()) == molecule.atomCount())
        for (const quint32 rgb : colours)
            painted.push_back(Vector3ub(static_cast<unsigned char>(rgb >> 16),
                                        static_cast<unsigned char>(rgb >> 8),
                                        static_cast<unsigned char>(rgb)));
    // Atoms without a colour of their own have their element's.
    molecule.colors() = painted;
    redraw();
}

void AvogadroView::setBondLabels(const QVector<BondLabel> &labels)
{
    bondLabels = labels;
    update();
}

void AvogadroView::setPickedAtoms(const QVector<AtomLabel> &atoms)
{
    markPicked(false);
    pickedAtoms = atoms;
    markPicked(true);
    // The halos are spheres of the scene.
    redraw();
}

// Avogadro's ball-and-stick scene draws a halo around each selected atom.
void AvogadroView::markPicked(bool picked)
{
    for (const AtomLabel &label : qAsConst(pickedAtoms))
        if (label.atom >= 0)
            molecule.setAtomSelected(Index(label.atom), picked);
}

int AvogadroView::atomAt(const QPoint &point)
{
    // The renderer casts a ray through the point, in device pixels, and meets the
    // drawn spheres and sticks in the order of their distance from the eye. The halos
    // of picked atoms belong to no atom and are passed over.
    const qreal ratio = devicePixelRatioF();
    const auto hits = renderer().hits(int(point.x() * ratio), int(point.y() * ratio));
    for (const auto &[distance, hit] : hits) {
        if (hit.molecule == &molecule && hit.type == Rendering::AtomType &&
            hit.index < molecule.atomCount())
            return static_cast<int>(hit.index);
    }
    return -1;
}

// Avogadro's own camera reset looks along z from a fixed distance, which shows a
// planar molecule in the yz plane edge-on and a small one tiny. This one looks along
// the axis in which the atoms spread least, with the one they spread most across
// the view, from just far enough for all of them to fit.
void AvogadroView::fitCamera()
{
    resetCamera(); // lets the renderer take in the new geometry
    const Core::Array<Vector3> &places = molecule.atomPositions3d();
    if (places.empty())
        return;
    Vector3 center = Vector3::Zero();
    for (const Vector3 &p : places)
        center += p;
    center /= static_cast<double>(places.size());
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    for (const Vector3 &p : places)
        spread += (p - center) * (p - center).transpose();
    // Eigenvalues come in ascending order: the first axis is the one toward the eye.
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> axes(spread);
    Eigen::Matrix3d rotation;
    rotation.row(0) = axes.eigenvectors().col(2);
    rotation.row(1) = axes.eigenvectors().col(1);
    rotation.row(2) = axes.eigenvectors().col(0);
    if (rotation.determinant() < 0)
        rotation.row(2) *= -1;

    // Room for the balls around the outermost atoms; the renderer's field of view is
    // 40 degrees from top to bottom, and across as wide as the view is.
    constexpr double ballRoom = 1.0;
    Vector3 extent = Vector3::Zero();
    for (const Vector3 &p : places)
        extent = extent.cwiseMax((rotation * (p - center)).cwiseAbs());
    const double slope = std::tan(20.0 * M_PI / 180.0);
    const double aspect = height() > 0 ? double(width()) / height() : 1.0;
    const double distance =
        extent.z() + ballRoom +
        1.1 * std::max((extent.y() + ballRoom) / slope, (extent.x() + ballRoom) / (slope * aspect));
    Rendering::Camera &camera = renderer().camera();
    camera.setModelView(Eigen::Translation3f(0, 0, -static_cast<float>(distance)) *
                        Eigen::Affine3f(rotation.cast<float>()) *
                        Eigen::Translation3f(-center.cast<float>()));
    camera.setFocus(center.cast<float>());
    update();
}

void AvogadroView::redraw()
{
    layers.addMolecule(&molecule);
    ballAndStick->setEnabled(true);
    updateScene();
}

QImage AvogadroView::image()
{
    return grabFramebuffer();
}

void AvogadroView::onFailure(std::function<void(const QString &)> handler)
{
    failureHandler = std::move(handler);
}
