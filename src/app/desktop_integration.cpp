#include "desktop_integration.h"

#include "app/ui_mainwindow.h"
#include "structures/listed_structures.h"

#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>

#include <functional>

namespace {

// Takes every drag that carries URLs (files from a file manager) wherever on the
// window it ends, text fields included, and lists the dropped files. Other drags,
// such as text dragged into a field, are left to the widget under them.
class StructureDropTarget final : public QObject
{
  public:
    StructureDropTarget(QListWidget *list, QObject *parent) : QObject(parent), list(list) {}

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasUrls())
            return false;
        // Listing a file only reads it. Answering Move would have the file manager
        // delete the original, so a drag that offers neither Copy nor Link is refused.
        const Qt::DropActions offered = drop->possibleActions();
        if (!(offered & (Qt::CopyAction | Qt::LinkAction))) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(offered & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
        drop->accept();
        if (type == QEvent::Drop)
            listDroppedStructures(list, drop->mimeData()->urls());
        return true;
    }

  private:
    QListWidget *list;
};

void acceptStructureDrops(QMainWindow *window, Ui_MainWindow &ui)
{
    auto *target = new StructureDropTarget(ui.listWidget, window);
    // Drops on widgets that take none of their own go to the nearest one that does:
    // the main window. The list and the text fields take drops themselves.
    window->setAcceptDrops(true);
    ui.listWidget->viewport()->setAcceptDrops(true);
    window->installEventFilter(target);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->acceptDrops())
            widget->installEventFilter(target);
    }
}

void addShortcut(QWidget *parent, const QKeySequence &keys, std::function<void()> action,
                 Qt::ShortcutContext context = Qt::WindowShortcut)
{
    auto *shortcut = new QShortcut(keys, parent);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, parent, std::move(action));
}

void addShortcuts(QMainWindow *window, Ui_MainWindow &ui)
{
    // A click on the button itself: its handler, and whatever else a click sets off.
    const auto click = [](QAbstractButton *button) { return [button] { button->click(); }; };
    addShortcut(window, Qt::CTRL | Qt::Key_O, click(ui.pushButton));
    addShortcut(ui.listWidget, Qt::Key_Delete, click(ui.pushButton_4), Qt::WidgetShortcut);
    addShortcut(window, Qt::CTRL | Qt::Key_L, click(ui.pushButton_2));
    addShortcut(window, Qt::CTRL | Qt::Key_Return, click(ui.pushButton_3));
    addShortcut(window, Qt::CTRL | Qt::Key_Enter, click(ui.pushButton_3));
    // Closing the window, as its close button does: running jobs go on.
    addShortcut(window, Qt::CTRL | Qt::Key_Q, [window] { window->close(); });
    QAction *instructions = ui.actionInstructions;
    addShortcut(window, Qt::Key_F1, [instructions] { instructions->trigger(); });
}

} // namespace

void addDesktopIntegration(QMainWindow *window, Ui_MainWindow &ui)
{
    addShortcuts(window, ui);
    acceptStructureDrops(window, ui);
}
