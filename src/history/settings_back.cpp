/*
 * Fills the main window from a stored job request: name and structure first, then the control of
 * each settings field.
 */
#include "settings_back.h"

#include "app/ui_mainwindow.h"
#include "settings/setting_fields.h"

void loadSettingsBack(Ui_MainWindow &ui, const JobRequest &request)
{
    ui.lineEdit->setText(request.jobName);
    if (!request.structurePath.isEmpty()) {
        // An exact match reuses a path already listed, so loading it twice adds no second entry.
        const QList<QListWidgetItem *> listed =
            ui.listWidget->findItems(request.structurePath, Qt::MatchExactly);
        QListWidgetItem *structure = listed.isEmpty() ? nullptr : listed.first();
        if (!structure) {
            ui.listWidget->addItem(request.structurePath);
            structure = ui.listWidget->item(ui.listWidget->count() - 1);
        }
        ui.listWidget->setCurrentItem(structure);
        // Making an item current does not count as a click in Qt, so the click handler is called
        // directly.
        ui.on_listWidgetItemClicked(structure);
    }
    for (const SettingField &field : settingFields()) {
        const QString shown = field.shownText(request.settings);
        QWidget *control = ui.centralwidget->findChild<QWidget *>(QLatin1String(field.objectName));
        if (auto *selector = qobject_cast<QComboBox *>(control)) {
            // findText gives -1 for a text not offered, and the selection then stays.
            const int index = selector->findText(shown);
            if (index >= 0)
                selector->setCurrentIndex(index);
        } else if (auto *text = qobject_cast<QLineEdit *>(control)) {
            text->setText(shown);
        } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
            box->setChecked(shown == QLatin1String("true"));
        }
    }
}
