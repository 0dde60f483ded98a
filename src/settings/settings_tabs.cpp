// The three pages of the settings tab widget.

#include "app/ui_mainwindow.h"
#include "app/window_text.h"

void Ui_MainWindow::buildSettingsTabs()
{
    tab = new QWidget();
    tab->setObjectName(QString::fromUtf8("tab"));
    tabWidget->addTab(tab, QString());
    tab_2 = new QWidget();
    tab_2->setObjectName(QString::fromUtf8("tab_2"));
    tabWidget->addTab(tab_2, QString());
    tab_3 = new QWidget();
    tab_3->setObjectName(QString::fromUtf8("tab_3"));
    tabWidget->addTab(tab_3, QString());
}

void Ui_MainWindow::retranslateSettingsTabs()
{
    tabWidget->setTabText(tabWidget->indexOf(tab),
                          windowText("General settings"));
    tabWidget->setTabText(tabWidget->indexOf(tab_2),
                          windowText("QM settings"));
    tabWidget->setTabText(tabWidget->indexOf(tab_3),
                          windowText("MD settings"));
}
