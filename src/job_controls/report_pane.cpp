// Following a job's report in the "Monitor output" pane, reloaded every second.

#include "app/ui_mainwindow.h"
#include "common/line_printer.h"
#include "jobs/job_model.h"
#include "jobs/job_paths.h"
#include "jobs/report_watch.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The pane shows a report of up to this size whole; a larger one from a line start
// within its last part, so that no refresh takes long, whatever the report's size.
constexpr qint64 wholeReportLimit = qint64(512) * 1024;
constexpr qint64 reportEndShown = qint64(256) * 1024;

} // namespace

void Ui_MainWindow::display_job_content(QListWidgetItem *item)
{
    delete update_timer;
    delete followedReport;
    followedReport = nullptr;
    // A row keeps its job's id, so a click follows this job's own report whatever
    // structure is selected by now.
    const JobRecord *job = jobModel->find(item->data(jobIdRole).value<JobId>());
    const QString path =
        job ? job->request.reportPath() : outputFileFor(lineEdit_18->text(), item->text());
    update_timer = new QTimer(centralwidget);
    QObject::connect(update_timer, &QTimer::timeout, update_timer,
                     [this, path] { update_textEdit_3(path); });
    update_timer->start(reportRefreshMs);
}

void Ui_MainWindow::update_textEdit_3(const QString &path)
{
    if (!followedReport || followedReport->path() != path) {
        delete followedReport;
        followedReport = new ReportWatch(path);
        followedReport->setReadLimit(wholeReportLimit);
        paneText = ReportPaneText(path, wholeReportLimit, reportEndShown);
        QObject::connect(followedReport, &ReportWatch::appended, followedReport,
                         [this](const QByteArray &bytes) { showReport(paneText.appended(bytes)); });
        QObject::connect(followedReport, &ReportWatch::rewritten, followedReport,
                         [this](const QByteArray &bytes, qint64 skipped) {
                             showReport(paneText.replaced(bytes, skipped));
                         });
        QObject::connect(followedReport, &ReportWatch::unreadable, followedReport,
                         [this](const QString &reason) {
                             paneText.reset();
                             printLine(QStringLiteral("Error reading file: ") + reason);
                         });
    }
    // A pane edited since the last refresh is filled anew.
    if (textEdit_3->document()->revision() != followedRevision) {
        followedReport->restart();
        paneText.reset();
    }
    followedReport->check();
}

// Where the pane still holds what the last refresh put there, only the part of the
// report that changed is replaced; anything else shows the whole report anew.
void Ui_MainWindow::showReport(const ReportPaneText::Change &change)
{
    if (change.none)
        return;
    QTextDocument *document = textEdit_3->document();
    if (change.from == 0) {
        // Unshaped: a report's Latin text has no kerning or ligatures to lose, and is
        // laid out in half the time; text in a script that needs shaping is still shaped.
        QTextCharFormat unshaped;
        unshaped.setFontStyleStrategy(QFont::PreferNoShaping);
        textEdit_3->mergeCurrentCharFormat(unshaped);
        textEdit_3->setPlainText(change.text);
        // Lay the whole text out now, once: later small changes then stay small, and
        // the end is really in view.
        document->documentLayout()->blockBoundingRect(document->lastBlock());
    } else {
        // Not undoable, as the full replacement is not: an undo would take part of the
        // report out of the pane.
        document->setUndoRedoEnabled(false);
        QTextCursor tail(document);
        tail.setPosition(change.from);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.insertText(change.text);
        document->setUndoRedoEnabled(true);
    }
    followedRevision = document->revision();

    QTextCursor end = textEdit_3->textCursor();
    end.movePosition(QTextCursor::End);
    textEdit_3->setTextCursor(end);
    textEdit_3->verticalScrollBar()->setValue(textEdit_3->verticalScrollBar()->maximum());
}
