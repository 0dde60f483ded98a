/*
 * Builds the information windows from one shared layout; the constructors differ only in title,
 * geometry and text.
 */
#include "info_dialogs.h"

#include "info_texts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The dialog owns the layout and the scroll area. The content widget starts without a parent and
// passes to the scroll area in setWidget, so nothing here needs deleting by hand.
void fillDialog(QDialog *dialog, const char *title, const QRect &geometry, const QString &html)
{
    dialog->setWindowTitle(QString::fromUtf8(title));
    dialog->setGeometry(geometry);

    auto *layout = new QVBoxLayout(dialog);
    auto *scrollArea = new QScrollArea(dialog);
    // Lets the content follow the width of the window, which the label's word wrap depends on.
    scrollArea->setWidgetResizable(true);
    layout->addWidget(scrollArea);

    auto *content = new QWidget();
    auto *contentLayout = new QVBoxLayout(content);
    auto *text = new QLabel(html, content);
    text->setWordWrap(true);
    text->setOpenExternalLinks(true);
    // A text shorter than the window starts at the top, as a page does.
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    contentLayout->addWidget(text);
    // Comes last because the content's layout must be in place before the scroll area takes the
    // widget.
    scrollArea->setWidget(content);
}

} // namespace

InstructionsDialog::InstructionsDialog()
{
    fillDialog(this, "Instructions for using Tovalin", QRect(100, 100, 1000, 800),
               infotexts::instructions());
}

CitationsDialog::CitationsDialog()
{
    fillDialog(this, "Instructions for citations", QRect(100, 100, 1200, 500),
               infotexts::citations());
}

VelmoraDialog::VelmoraDialog()
{
    fillDialog(this, "About Velmora Tovalin", QRect(100, 100, 1400, 900), infotexts::about());
}
