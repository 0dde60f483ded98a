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
    paintBondLabels();
    fitUntilPainted = false;
}

// Painted over the scene rather than made part of it: a text label of Avogadro's
// costs a texture and shaders of its own, made again with every change of the scene,
// which for a thousand bonds took a third of a second a frame.
void AvogadroView::paintBondLabels()
{
    if (bondLabels.isEmpty())
        return;
    const Rendering::Camera &camera = renderer().camera();
    const auto atoms = static_cast<int>(molecule.atomCount());
    // The camera's window is in device pixels, from the bottom up.
    const double scale = camera.width() > 0 ? double(width()) / camera.width() : 1.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Dark text on a pale yellow card: readable on the dark background and on atoms of
    // any colour.
    const QColor card(255, 247, 196, 225);
    const QColor text(40, 30, 0);
    for (const BondLabel &label : qAsConst(bondLabels)) {
        if (label.first < 0 || label.second < 0 || label.first >= atoms || label.second >= atoms)
            continue;
        const Vector3 middle = (molecule.atomPosition3d(Index(label.first)) +
                                molecule.atomPosition3d(Index(label.second))) /
                               2;
        const Vector3f onScreen = camera.project(middle.cast<float>());
        if (onScreen.z() < 0 || onScreen.z() > 1)
            continue; // behind the eye or beyond the far plane
        const QPointF at(onScreen.x() * scale, (camera.height() - onScreen.y()) * scale);
        const double cardWidth = metrics.horizontalAdvance(label.text) + 4;
        const double cardHeight = metrics.height();
        const QRectF box(at.x() - cardWidth / 2, at.y() - cardHeight / 2, cardWidth, cardHeight);
        painter.setBrush(card);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(text);
        painter.drawText(box, Qt::AlignCenter, label.text);
    }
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
