// The program's dialogs answered from queues the test fills, without showing any.
#pragma once

#include "app/dialogs.h"

#include <QDialog>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

class ScriptedDialogs final : public Dialogs
{
  public:
    QQueue<QStringList> nextFileNames;
    QQueue<QString> nextFolders;
    QQueue<QString> nextSaveNames; // an empty queue cancels
    QStringList suggestedPaths;    // of every save chooser shown
    QQueue<bool> nextAnswers;      // Yes is true; an empty queue answers No
    QStringList captions;
    QStringList filters;
    QStringList questions; // "title|text" of every question asked
    // Called with every dialog the program runs, instead of running it. A dialog that
    // asks for something is shown meanwhile, so the call can fill it in and press its
    // buttons as a user does; it counts as accepted when the call accepted it.
    std::function<void(QDialog &)> onModal;

    QStringList openFileNames(const QString &caption, const QString &filter) override;
    QString existingFolder(const QString &caption) override;
    QString saveFileName(const QString &caption, const QString &suggestedPath,
                         const QString &filter) override;
    bool askYesNo(const QString &title, const QString &text) override;
    void runModal(QDialog &dialog) override;
    bool runModalAccepted(QDialog &dialog) override;
};
