// Creating a widget at a fixed place in its parent, the way every control of the
// window is made: object name first, then geometry.
#pragma once

#include <QFrame>
#include <QString>

template <typename Widget>
Widget *placeWidget(QWidget *parent, const char *objectName, int x, int y, int width, int height)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setGeometry(x, y, width, height);
    return widget;
}

// The raised, styled panel used for every frame of the window.
inline QFrame *placeFrame(QWidget *parent, const char *objectName, int x, int y, int width,
                          int height)
{
    auto *frame = placeWidget<QFrame>(parent, objectName, x, y, width, height);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}
