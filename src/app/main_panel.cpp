// The fixed main panel: every control outside the settings tabs, created in the
// order that is also its stacking and keyboard-focus order.

#include "ui_mainwindow.h"
#include "widget_placement.h"

namespace {

// Starts from the application's default font, so the family follows the desktop and only size and
// weight are fixed here.
QFont headingFont()
{
    QFont font;
    font.setPointSize(12);
    font.setBold(true);
    font.setWeight(75);
    return font;
}

} // namespace

// Needs frame_new from buildSkeleton, since it is the parent of everything placed here. The four
// numbers are x, y, width and height inside that parent: textEdit_3 starts at 996 and is 511 wide,
// so it ends at 1507, within the frame's minimum width of 1530.
void Ui_MainWindow::buildMainPanel()
{
    QWidget *panel = frame_new;
    textEdit_3 = placeWidget<QTextEdit>(panel, "textEdit_3", 996, 64, 511, 631);
    label = placeWidget<QLabel>(panel, "label", 6, 39, 141, 21);
    pushButton_4 = placeWidget<QPushButton>(panel, "pushButton_4", 206, 4, 131, 28);
    label_9 = placeWidget<QLabel>(panel, "label_9", 996, 44, 131, 16);
    pushButton = placeWidget<QPushButton>(panel, "pushButton", 58, 4, 111, 28);

    tabWidget = placeWidget<QTabWidget>(panel, "tabWidget", 421, 40, 571, 331);
    tabWidget->setEnabled(true);
    tabWidget->setTabPosition(QTabWidget::North);
    tabWidget->setTabShape(QTabWidget::Triangular);
    // Called at this point, not at the end, so the settings controls are created before those that
    // follow and keep their place in the focus order.
    buildSettingsTabs();

    label_4 = placeWidget<QLabel>(panel, "label_4", 546, 4, 331, 31);
    label_4->setFont(headingFont());
    label_4->setAlignment(Qt::AlignCenter);
    listWidget = placeWidget<QListWidget>(panel, "listWidget", 6, 64, 411, 291);
    label_15 = placeWidget<QLabel>(panel, "label_15", 446, 417, 181, 20);
    pushButton_3 = placeWidget<QPushButton>(panel, "pushButton_3", 646, 745, 111, 28);
    pushButton_5 = placeWidget<QPushButton>(panel, "pushButton_5", 776, 745, 111, 28);
    label_2 = placeWidget<QLabel>(panel, "label_2", 6, 363, 111, 20);
    lineEdit_2 = placeWidget<QLineEdit>(panel, "lineEdit_2", 326, 782, 701, 22);
    pushButton_2 = placeWidget<QPushButton>(panel, "pushButton_2", 646, 708, 111, 28);
    listWidget_2 = placeWidget<QListWidget>(panel, "listWidget_2", 6, 387, 411, 311);
    textEdit_5 = placeWidget<QTextEdit>(panel, "textEdit_5", 446, 437, 521, 261);

    // Each frame has to exist before its builder runs, because the builder reads the member as the
    // parent of its widgets.
    frame_17 = placeFrame(panel, "frame_17", 6, 720, 201, 91);
    buildResourceMonitorFrame();
    frame_9 = placeFrame(panel, "frame_9", 1036, 708, 471, 101);
    buildInputOutputFrame();

    label_7 = placeWidget<QLabel>(panel, "label_7", 446, 399, 91, 16);
    lineEdit = placeWidget<QLineEdit>(panel, "lineEdit", 526, 397, 441, 22);
    label_13 = placeWidget<QLabel>(panel, "label_13", 206, 783, 111, 20);
    // Overlaps the tab widget slightly: that one covers y 40 up to 371, this heading starts at
    // 367. Being created later, the heading lies on top in the shared 4 pixels.
    label_14 = placeWidget<QLabel>(panel, "label_14", 526, 367, 331, 31);
    label_14->setFont(headingFont());
    label_14->setAlignment(Qt::AlignCenter);
    label_51 = placeWidget<QLabel>(panel, "label_51", 450, 700, 71, 70);
    label_52 = placeWidget<QLabel>(panel, "label_52", 330, 700, 101, 71);
}

// Positions count from the corner of frame_17. Captions and values pair up by row, each value one
// pixel lower than its caption: label_45 at y 25 with label_48 at 26, and likewise 46 with 49 and
// 47 with 50.
void Ui_MainWindow::buildResourceMonitorFrame()
{
    label_44 = placeWidget<QLabel>(frame_17, "label_44", 40, 4, 141, 16);
    label_45 = placeWidget<QLabel>(frame_17, "label_45", 40, 25, 41, 16);
    label_46 = placeWidget<QLabel>(frame_17, "label_46", 40, 45, 41, 16);
    label_47 = placeWidget<QLabel>(frame_17, "label_47", 40, 65, 41, 16);
    label_48 = placeWidget<QLabel>(frame_17, "label_48", 80, 26, 71, 16);
    label_49 = placeWidget<QLabel>(frame_17, "label_49", 80, 46, 61, 16);
    label_50 = placeWidget<QLabel>(frame_17, "label_50", 80, 66, 61, 16);
}

// Creation order is not the order on screen: the fields are made as 16, 17, 18, 15, while
// lineEdit_15 sits in the second row at y 28. Sorting these lines by position would change the
// focus order. By row, label_35 belongs to lineEdit_16, label_34 to lineEdit_15, label_36 to
// lineEdit_17 and label_37 to lineEdit_18.
void Ui_MainWindow::buildInputOutputFrame()
{
    lineEdit_16 = placeWidget<QLineEdit>(frame_9, "lineEdit_16", 170, 2, 291, 22);
    label_37 = placeWidget<QLabel>(frame_9, "label_37", 11, 81, 151, 16);
    label_35 = placeWidget<QLabel>(frame_9, "label_35", 11, 9, 141, 16);
    label_34 = placeWidget<QLabel>(frame_9, "label_34", 11, 31, 141, 16);
    lineEdit_17 = placeWidget<QLineEdit>(frame_9, "lineEdit_17", 170, 53, 291, 22);
    lineEdit_18 = placeWidget<QLineEdit>(frame_9, "lineEdit_18", 170, 78, 291, 22);
    lineEdit_15 = placeWidget<QLineEdit>(frame_9, "lineEdit_15", 170, 28, 291, 22);
    label_36 = placeWidget<QLabel>(frame_9, "label_36", 11, 56, 141, 16);
}
