/*
 * Stands in for the user at the program's dialogs: each chooser or question first records what it
 * was asked, then takes the next queued answer. Modal dialogs are handed to onModal instead of
 * being run.
 */
#include "scripted_dialogs.h"

QStringList ScriptedDialogs::openFileNames(const QString &caption, const QString &filter)
{
    captions << caption;
    filters << filter;
    // Each call uses up one entry, so answers must be queued in the order the program asks.
    return nextFileNames.isEmpty() ? QStringList() : nextFileNames.dequeue();
}

QString ScriptedDialogs::existingFolder(const QString &caption)
{
    captions << caption;
    return nextFolders.isEmpty() ? QString() : nextFolders.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &suggestedPath,
                                      const QString &filter)
{
    captions << caption;
    filters << filter;
    suggestedPaths << suggestedPath;
    return nextSaveNames.isEmpty() ? QString() : nextSaveNames.dequeue();
}

bool ScriptedDialogs::askYesNo(const QString &title, const QString &text)
{
    questions << title + QLatin1Char('|') + text;
    return !nextAnswers.isEmpty() && nextAnswers.dequeue();
}

void ScriptedDialogs::runModal(QDialog &dialog)
{
    if (onModal)
        onModal(dialog);
}

bool ScriptedDialogs::runModalAccepted(QDialog &dialog)
{
    // Set beforehand so that a dialog counts as cancelled when onModal is unset or does not accept
    // it, whatever result an earlier run left.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (onModal)
        onModal(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    return accepted;
}
