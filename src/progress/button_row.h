// The row of a tab's or window's actions: its buttons side by side from the left, as
// every tab of the progress window has them.
#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

inline QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QWidget *button : buttons)
        row->addWidget(button);
    row->addStretch();
    return row;
}
