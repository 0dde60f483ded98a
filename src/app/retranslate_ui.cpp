// Setting the window's texts, once, after every widget exists.

#include "settings/setting_items.h"
#include "ui_mainwindow.h"
#include "window_text.h"

namespace {

// A rich-text document holding one empty paragraph: the pane shows nothing until a
// job's output is loaded into it.
const char monitorPaneHtml[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
    "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Ubuntu'; font-size:11pt; font-weight:400; "
    "font-style:normal;\">\n"
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:'MS Shell Dlg 2'; "
    "font-size:8.25pt;\"><br /></p></body></html>";

// A plain label would only emit a signal when this link is clicked; label_53 opens it because
// setOpenExternalLinks is switched on below.
const char projectLinkHtml[] =
    "<html><head/><body><p align=\"center\"><a href=\"https://tovalin.example.org\">"
    "<span style=\" font-size:12pt; text-decoration: underline; color:#0000ff;\">"
    "https://tovalin.example.org</span></a></p></body></html>";

} // namespace

// Writes through the member pointers without checking them, so the skeleton, panel and menus must
// be built first. It is not a pure text setter and must not be repeated on the same window: a
// second call would create another label_53 on top of the first and connect the xtb path action
// again, so one click in the menu would call define_xtb_path twice.
void Ui_MainWindow::retranslateUi(QMainWindow *MainWindow)
{
    MainWindow->setWindowTitle(windowText("Tovalin by Velmora"));
    textEdit_3->setHtml(windowText(monitorPaneHtml));
    label->setText(windowText("Loaded structures"));
    pushButton_4->setText(windowText("Remove structure"));
    label_9->setText(windowText("Monitor output"));
    pushButton->setText(windowText("Load structure"));
    retranslateSettingsTabs();
    label_4->setText(windowText("CALCULATION SETTINGS"));
    label_15->setText(windowText("Input file"));
    pushButton_3->setText(windowText("RUN JOB"));
    pushButton_5->setText(windowText("STOP JOB"));
    label_2->setText(windowText("Running jobs"));
    pushButton_2->setText(windowText("Load settings"));
    label_44->setText(windowText("Resource monitor"));
    label_45->setText(windowText("CPU:"));
    label_46->setText(windowText("RAM:"));
    label_47->setText(windowText("HDD:"));
    // The three value labels start empty and stay so until the indicator timers, started later in
    // connectHandlers, first fire.
    label_48->setText(QString());
    label_49->setText(QString());
    label_50->setText(QString());
    // The job folder field and the job name field below start from the same default, so they agree
    // when the window opens.
    lineEdit_16->setText(windowText(fieldDefaults::jobName));
    label_37->setText(windowText("Full path to structure:"));
    label_35->setText(windowText("Job folder:"));
    label_34->setText(windowText("Selected structure:"));
    label_36->setText(windowText("Path to structure:"));
    label_7->setText(windowText("Job name"));
    lineEdit->setText(windowText(fieldDefaults::jobName));
    label_13->setText(windowText("Final command"));
    label_14->setText(windowText("I/O settings"));
    // The ":/" paths name compiled-in images, found only once registerEmbeddedImages has run; main
    // calls it before the window is built. The path must match the resource entry exactly, spaces
    // included.
    label_51->setText(windowText(
        "<html><head/><body><p><img src=\":/newPrefix/Tovalin for APP.png\"/></p></body></html>"));
    label_52->setText(windowText("<html><head/><body><p><img src=\":/newPrefix/Figure 1 - Velmora "
                                 "logo for Tovalin22.png\"/></p></body></html>"));

    // The link label is the last widget of the window, so it lies on top of the panel.
    label_53 = new QLabel(frame_new);
    label_53->setObjectName(QString::fromUtf8("label_53"));
    label_53->setGeometry(QRect(554, 807, 271, 31));
    // Hands clicks on the link to the desktop's browser, so no handler of the window is needed.
    label_53->setOpenExternalLinks(true);
    label_53->setText(windowText(projectLinkHtml));

    menuFile->setTitle(windowText("File"));
    menuAbout->setTitle(windowText("About"));
    menuHelp->setTitle(windowText("Help"));
    actionDefine_xtb_path->setText(windowText("Define xtb path"));
    actionvelmora->setText(windowText("Velmora"));
    actionHow_to_cite->setText(windowText("How to cite"));
    actionInstructions->setText(windowText("Instructions"));
    // The one menu action connected here and not in connectHandlers. Adding it there as well would
    // run the method twice for each trigger.
    QObject::connect(actionDefine_xtb_path, &QAction::triggered, MainWindow,
                     [this] { define_xtb_path(); });

    setSettingsToolTips();
}
