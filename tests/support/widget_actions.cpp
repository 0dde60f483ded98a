/*
 * Finds, clicks and reads widgets for the window tests. Clicks are mouse events sent to a list's
 * viewport at the spot where the item is drawn. The readers take texts from the items or the
 * model, so rows scrolled out of sight count too.
 */
#include "widget_actions.h"

#include <QtTest>

QWidget *placedWidget(const QMainWindow &window, const QString &name, const QString &className,
                      const QString &parentName, const QRect &geometry)
{
    const auto found = window.findChildren<QWidget *>(name);
    // A failing QCOMPARE returns without a value from the function it stands in, so the checks sit
    // in a lambda returning void. The count is checked first because first() needs a non-empty
    // list.
    [&] {
        QCOMPARE(found.size(), 1);
        QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), className);
        QCOMPARE(found.first()->parentWidget()->objectName(), parentName);
        QCOMPARE(found.first()->geometry(), geometry);
    }();
    // Also null when an earlier check of the same test function had failed.
    return QTest::currentTestFailed() ? nullptr : found.first();
}

void clickItem(QListWidget *list, QListWidgetItem *item)
{
    // Brings the item into the viewport first, so that the centre of its rectangle is a point that
    // can be clicked.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
}

void doubleClickItem(QListWidget *list, QListWidgetItem *item)
{
    clickItem(list, item);
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList cellRows(const QTableView *table, const QString &between)
{
    QStringList rows;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(between);
    }
    return rows;
}

QStringList atomRows(const QTableView *table)
{
    return cellRows(table, QStringLiteral(" "));
}
