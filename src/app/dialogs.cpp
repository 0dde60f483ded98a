/*
 * Answers each Dialogs call with a real Qt window, run in a nested event loop that returns once
 * the user closes it. The class holds no state, so one shared object serves the whole program:
 * setupUi takes its address from qtDialogs() and stores it in the window's dialogs pointer.
 */
#include "dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtDialogs final : public Dialogs
{
  public:
    QStringList openFileNames(const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(nullptr, caption, QString(), filter, nullptr,
                                             QFileDialog::DontUseNativeDialog);
    }

    QString existingFolder(const QString &caption) override
    {
        // DontUseNativeDialog is not passed here, so the platform's own folder chooser may appear,
        // unlike in the two file choosers.
        return QFileDialog::getExistingDirectory(nullptr, caption, QString(),
                                                 QFileDialog::ShowDirsOnly);
    }

    QString saveFileName(const QString &caption, const QString &suggestedPath,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(nullptr, caption, suggestedPath, filter, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    }

    bool askYesNo(const QString &title, const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    void runModal(QDialog &dialog) override { dialog.exec(); }

    bool runModalAccepted(QDialog &dialog) override { return dialog.exec() == QDialog::Accepted; }
};

} // namespace

Dialogs &qtDialogs()
{
    // Built on the first call and kept until the program exits, so no caller may delete it.
    static QtDialogs dialogs;
    return dialogs;
}
