// Following a job's report in the "Monitor output" pane, reloaded every second.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "common/system_error.h"
#include "report_follower.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cerrno>

void Ui_MainWindow::display_job_content(QListWidgetItem *item)
{
    delete update_timer;
    followedReport.reset();
    const QString path = item->data(Qt::UserRole).toString();
    update_timer = new QTimer(centralwidget);
    QObject::connect(update_timer, &QTimer::timeout, update_timer,
                     [this, path] { update_textEdit_3(path); });
    update_timer->start(reportRefreshMs);
}

void Ui_MainWindow::update_textEdit_3(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        printLine(QStringLiteral("Error reading file: ") + systemErrorText(EISDIR));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("Error reading file: ") + file.errorString());
        return;
    }
    // A pane edited since the last refresh is filled anew.
    if (textEdit_3->document()->revision() != followedRevision)
        followedReport.reset();
    const std::optional<ReportFollower::Change> change = followedReport.follow(file);
    if (!change) {
        followedReport.reset();
        printLine(QStringLiteral("Error reading file: ") + file.errorString());
        return;
    }
    showReport(*change);
}

// Where the pane still holds what the last refresh put there, only the part of the
// report that changed is replaced; anything else shows the whole report anew.
void Ui_MainWindow::showReport(const ReportFollower::Change &change)
{
    if (change.none)
        return;
    QTextDocument *document = textEdit_3->document();
    if (change.from == 0) {
        textEdit_3->setPlainText(change.text);
        // Lay the whole text out now, once: later small changes then stay small, and
        // the end is really in view.
        document->documentLayout()->blockBoundingRect(document->lastBlock());
    } else {
        QTextCursor tail(document);
        tail.setPosition(change.from);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.insertText(change.text);
    }
    followedRevision = document->revision();

    QTextCursor end = textEdit_3->textCursor();
    end.movePosition(QTextCursor::End);
    textEdit_3->setTextCursor(end);
    textEdit_3->verticalScrollBar()->setValue(textEdit_3->verticalScrollBar()->maximum());
}
