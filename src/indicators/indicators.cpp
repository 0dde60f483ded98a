// The three resource indicators of the window: each refresh reads its figure and
// writes one label.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "indicators/disk_usage.h"
#include "indicators/percent_text.h"

void Ui_MainWindow::update_cpu_usage()
{
    label_48->setText(percentText(systemFigures.cpuPercent()));
}

void Ui_MainWindow::update_ram_usage()
{
    label_49->setText(percentText(systemFigures.memoryPercent()));
}

void Ui_MainWindow::update_hdd_usage()
{
    const DiskIndicator shown = diskIndicatorFor(lineEdit_18->text());
    label_50->setText(shown.label);
    if (shown.line)
        printLine(*shown.line);
}
