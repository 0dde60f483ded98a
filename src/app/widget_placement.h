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

#include <QComboBox>
#include <QStringList>

// Items are created empty with the selector; their texts are set with all other texts.
inline QComboBox *withEmptyItems(QComboBox *combo, const QStringList &items)
{
    for (int i = 0; i < items.size(); ++i)
        combo->addItem(QString());
    return combo;
}

inline QComboBox *placeComboBox(QWidget *parent, const char *objectName, const QStringList &items,
                                int x, int y, int width, int height)
{
    return withEmptyItems(placeWidget<QComboBox>(parent, objectName, x, y, width, height), items);
}
