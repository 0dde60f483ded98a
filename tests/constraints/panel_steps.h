// A structure's window opened from the main window's list and its constraints panel
// used as a chemist uses them: keys typed into its fields, its buttons clicked.
#pragma once

#include "constraints/constraints_panel.h"
#include "support/widget_actions.h"
#include "support/window_fixture.h"
#include "view/structure_view.h"
#include "view/structure_view_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace panelsteps {

inline QString testData(const QString &name)
{
    return qEnvironmentVariable("TOVALIN_TEST_DATA") + '/' + name;
}

// The butane of the real dihedral scan, copied to <folder>/mol/butane.xyz: its carbons
// are atoms 1 to 4. Its path; empty when the copy failed.
inline QString copyButane(const QString &folder)
{
    QString path = folder + QStringLiteral("/mol/butane.xyz");
    if (!QDir(folder).mkpath(QStringLiteral("mol")) ||
        !QFile::copy(testData(QStringLiteral("xtb-reports/scan_butane_dihedral/butane.xyz")), path))
        return {};
    return path;
}

// The window a double click on the row of "Loaded structures" opens, once its file is
// shown; null when it did not show in time (the test has then failed).
inline StructureViewWindow *openStructureWindow(MainWindowFixture &f, int row)
{
    doubleClickItem(f.ui.listWidget, f.ui.listWidget->item(row));
    StructureViewWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *candidate = qobject_cast<StructureViewWindow *>(widget);
        if (candidate && candidate->path() == f.ui.listWidget->item(row)->text())
            window = candidate;
    }
    if (!window)
        return nullptr;
    if (!window->fileIsShown()) {
        QSignalSpy shown(window, &StructureViewWindow::fileShown);
        if (!shown.wait(10000))
            return nullptr;
    }
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// Clicks the rows of the table of atoms, as a structure without a 3D view lists them.
inline void clickAtomRows(StructureViewWindow *window, const QVector<int> &rows)
{
    auto *table = window->findChild<QTableView *>(QStringLiteral("atomTable"));
    for (const int row : rows)
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(row, 0)).center());
}

template <typename Widget> Widget *part(QWidget *panel, const char *name)
{
    auto *found = panel->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qWarning("the panel has no %s", name);
    return found;
}

inline void click(QWidget *panel, const char *button)
{
    QTest::mouseClick(part<QPushButton>(panel, button), Qt::LeftButton);
}

// Clears the field and types the text into it, key by key.
inline void type(QWidget *panel, const char *field, const QString &text)
{
    auto *edit = part<QLineEdit>(panel, field);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The picked coordinate constrained at the target typed (empty: its value now), then,
// with steps, scanned from `from` to `to`.
inline void constrainAndScan(QWidget *panel, const QString &target, const QString &from = {},
                             const QString &to = {}, const QString &steps = {})
{
    type(panel, "constraintTargetField", target);
    click(panel, "constrainButton");
    if (steps.isEmpty())
        return;
    type(panel, "scanFromField", from);
    type(panel, "scanToField", to);
    type(panel, "scanStepsField", steps);
    click(panel, "scanButton");
}

inline QString noticeOf(QWidget *panel)
{
    return part<QLabel>(panel, "constraintsNotice")->text();
}

inline QString pickLineOf(const StructureViewWindow *window)
{
    return window->findChild<QLabel *>(QStringLiteral("pickLine"))->text();
}

// The scan of butane's C1-C2-C3-C4 dihedral that xtb 6.5.1 runs, as the panel writes it.
inline const QString butaneScanBlocks = QStringLiteral("$constrain\n"
                                                       "   force constant=1.0\n"
                                                       "   dihedral: 1,2,3,4,60.0\n"
                                                       "$scan\n"
                                                       "   1: 0.0,360.0,13\n"
                                                       "$end\n");

} // namespace panelsteps
