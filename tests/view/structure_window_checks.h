// Checks the structure view window tests share, whether the window draws (under
// Xvfb) or lists (offscreen): finding the windows, and what bad files show.
#pragma once

#include "app/ui_mainwindow.h"
#include "common/paths.h"
#include "support/widget_actions.h"
#include "view/structure_view.h"
#include "view/structure_view_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

inline QString testData(const QString &name)
{
    return qEnvironmentVariable("TOVALIN_TEST_DATA") + '/' + name;
}

inline QString folderOf(const QString &path)
{
    return paths::folderPart(path);
}

// The structure view windows, shown or about to show, in no particular order.
inline QList<StructureViewWindow *> structureWindows()
{
    QList<StructureViewWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<StructureViewWindow *>(widget))
            windows << window;
    }
    return windows;
}

// Waits until the window has read its file and shows it; false after 10 s.
inline bool waitUntilShown(StructureViewWindow *window)
{
    if (window->fileIsShown())
        return true;
    QSignalSpy shown(window, &StructureViewWindow::fileShown);
    return shown.wait(10000);
}

inline QString footerOf(StructureViewWindow *window)
{
    return window->findChild<QLabel *>("structureFooter")->text();
}

// "Full path", "Selected structure", "Path to structure", "Job folder".
inline QStringList ioFields(const Ui_MainWindow &ui)
{
    return {ui.lineEdit_18->text(), ui.lineEdit_15->text(), ui.lineEdit_17->text(),
            ui.lineEdit_16->text()};
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows of bad files, made in folder: the path and the end of the one line expected
// (empty when any reason of the readers will do).
inline void badFileRows(const QString &folder)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reasonEnd");
    const auto row = [&](const char *name, const QString &file, const QByteArray &bytes,
                         const QString &reasonEnd) {
        const QString path = QDir(folder).filePath(file);
        writeFile(path, bytes);
        QTest::newRow(name) << path << reasonEnd;
    };
    row("garbage", "garbage.xyz", fileBytes(testData("garbage.bin")), "");
    row("XYZ with an atom missing", "short.xyz", "3\nwater\nO 0 0 0.1173\nH 0 0.7572 -0.4692\n",
        "");
    row("trajectory cut inside a frame", "xtbopt.log",
        fileBytes(testData("view/nonane_opt/xtbopt.log")).left(10000), "");
    row("Turbomole coord without atoms", "coord", "$coord\n$end\n", "");
    row("empty file", "empty.xyz", "", "");
    QTest::newRow("no such file") << QDir(folder).filePath("gone.xyz")
                                  << "No such file or directory";
    QTest::newRow("folder") << folder << "";
}

// Opens the row's file: the window shows one line saying why, and nothing else.
inline void checkBadFile(Dialogs &dialogs)
{
    QFETCH(QString, path);
    QFETCH(QString, reasonEnd);
    StructureViewWindows windows;
    StructureViewWindow *window = windows.open(path, dialogs);
    QVERIFY(waitUntilShown(window));
    const QString line = window->view()->statusLine();
    const QString start = "Could not read " + path + ": ";
    QVERIFY2(line.startsWith(start) && line.size() > start.size(), qPrintable(line));
    QVERIFY2(line.endsWith(reasonEnd), qPrintable(line));
    QVERIFY(!line.contains('\n'));
    QVERIFY(window->findChild<QLabel *>("viewStatusLabel")->isVisible());
    QVERIFY(!window->findChild<QTableView *>("atomTable")->isVisible());
    QVERIFY(!window->view()->drawsIn3D());
    QVERIFY(window->findChild<QWidget *>("frameSlider")->isHidden() ||
            !window->findChild<QWidget *>("frameSlider")->isVisible());
    QVERIFY(!window->findChild<QWidget *>("modeList")->isVisible());
    QCOMPARE(footerOf(window), QString());
    QVERIFY(!window->findChild<QWidget *>("saveImageButton")->isEnabled());
}

// A file of 20,001 atoms is listed in the table, not drawn, and the line says so.
inline void checkFileOfTooManyAtoms(const QString &folder, Dialogs &dialogs)
{
    const int atoms = StructureView::largestDrawnAtomCount + 1;
    QByteArray xyz = QByteArray::number(atoms) + "\nargon crowd\n";
    for (int i = 0; i < atoms; ++i)
        xyz += QStringLiteral("Ar %1 %2 %3\n")
                   .arg(4.0 * (i % 30))
                   .arg(4.0 * (i / 30 % 30))
                   // NOLINTNEXTLINE(bugprone-integer-division): the grid's layers are whole
                   .arg(4.0 * (i / 900))
                   .toLatin1();
    const QString path = QDir(folder).filePath("crowd.xyz");
    writeFile(path, xyz);
    StructureViewWindows windows;
    StructureViewWindow *window = windows.open(path, dialogs);
    QVERIFY(waitUntilShown(window));
    QCOMPARE(window->view()->statusLine(),
             QStringLiteral("20001 atoms are more than the 20000 that are drawn; the table "
                            "lists them."));
    QVERIFY(!window->view()->drawsIn3D());
    auto *table = window->findChild<QTableView *>("atomTable");
    QVERIFY(table->isVisible());
    QCOMPARE(table->model()->rowCount(), atoms);
    QCOMPARE(table->model()->index(atoms - 1, 0).data().toString(), QStringLiteral("Ar"));
    QCOMPARE(footerOf(window), "Ar20001 · 20001 atoms · " + path);
}
