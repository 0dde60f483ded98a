// Following a job's report in the "Monitor output" pane, reloaded every second.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "report_text.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>

void Ui_MainWindow::display_job_content(QListWidgetItem *item)
{
    delete update_timer;
    const QString path = item->data(Qt::UserRole).toString();
    update_timer = new QTimer(centralwidget);
    QObject::connect(update_timer, &QTimer::timeout, update_timer,
                     [this, path] { update_textEdit_3(path); });
    update_timer->start(1000);
}

void Ui_MainWindow::update_textEdit_3(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        printLine(QStringLiteral("Error reading file: ") + QString::fromLocal8Bit(strerror(EISDIR)));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("Error reading file: ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        printLine(QStringLiteral("Error reading file: ") + file.errorString());
        return;
    }
    showReport(reportText(bytes));
}

// A long run's report grows by a little each second: while the pane still holds what
// the last refresh put there, only the new part is appended, which gives the same
// content as replacing everything without laying the whole text out again.
void Ui_MainWindow::showReport(const QString &text)
{
    QTextDocument *document = textEdit_3->document();
    const bool untouched = document->revision() == followedRevision;
    if (untouched && text.startsWith(followedText)) {
        if (text.size() > followedText.size()) {
            QTextCursor end(document);
            end.movePosition(QTextCursor::End);
            end.insertText(text.mid(followedText.size()));
        }
    } else {
        textEdit_3->setPlainText(text);
    }
    followedText = text;
    followedRevision = document->revision();

    QTextCursor cursor = textEdit_3->textCursor();
    cursor.movePosition(QTextCursor::End);
    textEdit_3->setTextCursor(cursor);
    textEdit_3->verticalScrollBar()->setValue(textEdit_3->verticalScrollBar()->maximum());
}
