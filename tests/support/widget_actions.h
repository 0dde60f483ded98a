// Looks at widgets and clicks on them as a user does.
#pragma once

#include <QListWidget>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTableView>

// The one widget of that object name, after checking its class, parent and geometry;
// null when a check failed (the test has then failed).
QWidget *placedWidget(const QMainWindow &window, const QString &name, const QString &className,
                      const QString &parentName, const QRect &geometry);

// Clicks an item of a list with the mouse, as a user does.
void clickItem(QListWidget *list, QListWidgetItem *item);
// Double-clicks it as a user does: press, release, double-click press, release.
void doubleClickItem(QListWidget *list, QListWidgetItem *item);

// The texts of a list's items, top to bottom.
QStringList rows(const QListWidget *list);

// The rows of a table view, the texts of each row's cells joined by `between`.
QStringList cellRows(const QTableView *table, const QString &between);
// The rows of a structure's atom table as "symbol x y z", as it lists them with or
// without a drawing.
QStringList atomRows(const QTableView *table);
