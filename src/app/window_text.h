// Every user-visible text of the main window passes through Qt's translation call
// with the context "MainWindow".
#pragma once

#include <QCoreApplication>

inline QString windowText(const char *sourceText)
{
    return QCoreApplication::translate("MainWindow", sourceText, nullptr);
}

#include <QComboBox>
#include <QStringList>

inline void setItemTexts(QComboBox *combo, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        combo->setItemText(i, windowText(texts[i].toUtf8().constData()));
}
