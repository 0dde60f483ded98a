// Time of a click on a loaded structure (the four fields, the Open Babel read and
// the refill of the unpaired-electron choices) for molecules of several sizes.
// Prints bench rows (see bench/run).

#include "app/ui_mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Water molecules on a grid, 3 Å apart, as an XYZ file.
void writeWaterGrid(const QString &path, int atoms)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::number(atoms) + "\nwater grid\n");
    for (int molecule = 0, written = 0; written < atoms; ++molecule) {
        const double x = 3.0 * (molecule % 50), y = 3.0 * ((molecule / 50) % 50),
                     z = 3.0 * (molecule / 2500);
        const char *lines[] = {"O %1 %2 %3\n", "H %1 %2 %3\n", "H %1 %2 %3\n"};
        const double offsets[][3] = {{0, 0, 0.1173}, {0, 0.7572, -0.4692}, {0, -0.7572, -0.4692}};
        for (int atom = 0; atom < 3 && written < atoms; ++atom, ++written)
            file.write(QString::fromLatin1(lines[atom])
                           .arg(x + offsets[atom][0], 0, 'f', 4)
                           .arg(y + offsets[atom][1], 0, 'f', 4)
                           .arg(z + offsets[atom][2], 0, 'f', 4)
                           .toLatin1());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    window.show();

    // Open Babel loads its format plugins on first use; that once-only cost is not a
    // click's.
    writeWaterGrid(folder.filePath(QStringLiteral("warm.xyz")), 3);
    ui.listWidget->addItem(folder.filePath(QStringLiteral("warm.xyz")));
    ui.on_listWidgetItemClicked(ui.listWidget->item(0));

    const int sizes[] = {100, 300, 10000, 100000};
    for (const int atoms : sizes) {
        const QString path = folder.filePath(QStringLiteral("grid%1.xyz").arg(atoms));
        writeWaterGrid(path, atoms);
        ui.listWidget->addItem(path);
        QListWidgetItem *item = ui.listWidget->item(ui.listWidget->count() - 1);
        std::vector<double> times;
        const int rounds = atoms >= 100000 ? 3 : 11;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            ui.on_listWidgetItemClicked(item);
            QApplication::processEvents();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const bool interactive = atoms <= 300;
        std::printf("structure click, %d atoms (median of %d)\t%.1f ms\tn/a\tn/a\t%s\t%s\n", atoms,
                    rounds, median, interactive ? "< 100 ms" : "reported",
                    interactive ? (median < 100 ? "yes" : "NO") : "yes");
        std::fflush(stdout);
    }
    return 0;
}
