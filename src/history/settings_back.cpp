/*
 * Puts a recorded request back into the window's widgets: the job name, then the structure, then
 * each entry of the settings table. The structure goes before the settings, so that what its click
 * handler changes in the controls does not replace the recorded values set after it. A value that
 * loadBackProblem objects to is reported on one printed line, and the default's text is used
 * instead.
 */
#include "settings_back.h"

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "settings/setting_fields.h"

namespace {

// The text on one line, its line breaks and control characters written out.
QString oneLine(const QString &text)
{
    QString line;
    for (const QChar c : text.left(80)) {
        if (c == QLatin1Char('\n'))
            line += QStringLiteral("\\n");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}

} // namespace

void loadSettingsBack(Ui_MainWindow &ui, const JobRequest &request)
{
    ui.lineEdit->setText(request.jobName);
    if (!request.structurePath.isEmpty()) {
        const QList<QListWidgetItem *> listed =
            ui.listWidget->findItems(request.structurePath, Qt::MatchExactly);
        QListWidgetItem *structure = listed.isEmpty() ? nullptr : listed.first();
        if (!structure) {
            ui.listWidget->addItem(request.structurePath);
            structure = ui.listWidget->item(ui.listWidget->count() - 1);
        }
        ui.listWidget->setCurrentItem(structure);
        // Selecting an item from code does not emit the list's click signal, so the handler is
        // called directly.
        ui.on_listWidgetItemClicked(structure);
    }
    const SettingsSnapshot defaults;
    for (const SettingField &field : settingFields()) {
        QString shown = field.shownText(request.settings);
        if (const auto problem = loadBackProblem(field, shown)) {
            printLine(QStringLiteral("Error: not loaded back: %1 \"%2\": %3; it keeps its default")
                          .arg(QLatin1String(field.key), oneLine(shown), *problem));
            shown = field.shownText(defaults);
        }
        QWidget *control = ui.centralwidget->findChild<QWidget *>(QLatin1String(field.objectName));
        if (auto *selector = qobject_cast<QComboBox *>(control)) {
            // findText gives -1 for a text the selector does not offer; it then keeps its present
            // choice.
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
