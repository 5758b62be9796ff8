// The print sheet's texts on the persons it prints: the Job box, the notes under the page, and the
// question before a job that would print empty items for persons of a list that did not read.
#include "app/printsheet/CAPrintViewController.h"

#include "app/contacts/CAPersonListDictionary.h"
#include "app/printsheet/CAJobReportMessages.h"
#include "app/printsheet/CAPrintJobTexts.h"
#include "app/printsheet/CAPrintPreview.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/merge/CADocument.h"
#include "kernel/printing/CATemplateFormat.h"
#include "platform/PWBundle.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template <typename T> T *sheetControl(QWidget *sheet, const char *name)
{
    return sheet->findChild<T *>(QLatin1String(name));
}

} // namespace

// Fills the Job box's labels and the persons table from the sheet's design and persons, then ends
// with showNotes so that the notes under the page match the persons just shown.
void CAPrintViewController::showJobTexts()
{
    if (QLabel *layoutText = sheetControl<QLabel>(this, "_layoutText")) {
        const CFTADocument *design = m_document->ftDocument();
        // With no design, a default-built format is described, so the layout text is still set.
        const CATemplateFormat layout = design ? CATemplateFormat::initFromDocument(*design) : CATemplateFormat();
        layoutText->setText(CAPrintJobTexts::layoutDescription(layout.Manufacturer(), layout.ID()));
    }
    // The persons printed: a print list's, or the design's own list; else its own address.
    const bool useList = m_persons.persons && !m_persons.persons->empty();
    // A missing or empty list counts as one person, the design's own address printed once. For
    // example, a list of 3 shows "3 people" and no list shows "1 person".
    const int people = useList ? int(m_persons.persons->size()) : 1;
    if (QLabel *peopleText = sheetControl<QLabel>(this, "_peopleCountText"))
        peopleText->setText(QStringLiteral("%1 %2").arg(people).arg(PWLocalizedString(people == 1 ? u"person"_s : u"people"_s)));
    showItemCount();
    if (auto *table = sheetControl<QTableWidget>(this, "_personListTableView")) {
        // This empty list gives the reference something to bind to when no list is used, so the
        // table ends with zero rows.
        const CAPrintingView::PersonList none;
        const CAPrintingView::PersonList &persons = useList ? *m_persons.persons : none;
        // clear() drops the header labels along with the items, which is why the labels are set
        // again afterwards.
        table->clear();
        table->setColumnCount(2);
        table->setHorizontalHeaderLabels({PWLocalizedString(u"Name"_s), PWLocalizedString(u"Company"_s)});
        table->setRowCount(int(persons.size()));
        for (int row = 0; row < int(persons.size()); ++row) {
            const PWPerson *person = persons[std::size_t(row)].get();
            // Joins the first and last name and trims the result, so that "" and "Smith" give
            // "Smith" rather than " Smith". A null entry gets empty cells.
            const QString name = person ? QStringList{person->valueForProperty(kPWFirstNameProperty).toString(),
                                                      person->valueForProperty(kPWLastNameProperty).toString()}
                                              .join(u' ').trimmed()
                                        : QString();
            // The table takes ownership of each item it is given.
            table->setItem(row, 0, new QTableWidgetItem(name));
            table->setItem(row, 1, new QTableWidgetItem(person ? person->valueForProperty(kPWOrganizationProperty).toString() : QString()));
        }
        // The table is the list's: it takes part only while the persons come from a list.
        table->setEnabled(useList);
    }
    showNotes();
}

// The count follows the copies in the document's print settings, and the wording comes from the
// document type.
void CAPrintViewController::showItemCount()
{
    if (QLabel *cardsText = sheetControl<QLabel>(this, "_cardsPerPageText"))
        cardsText->setText(CAPrintJobTexts::itemCount(m_document->docType(), m_document->printSettings().copies));
}

QString CAPrintViewController::unreadPersonsNote() const
{
    // An empty result means no note and no question. Only persons that come from a print list, on
    // a sheet that prints persons, are checked for unread entries.
    if (!m_persons.fromPrintList || !printsPersons())
        return QString();
    return CAPersonListDictionary::unreadInPrintList(*m_persons.persons, m_persons.listName);
}

void CAPrintViewController::showNotes()
{
    // Each note goes on its own line: the unread persons first, then the addresses that do not
    // fit.
    QStringList notes;
    if (const QString unread = unreadPersonsNote(); !unread.isEmpty())
        notes.append(PWLocalizedString(u"%1: their items would print empty. Edit List shows them."_s).arg(unread));
    if (const QString fit = CAJobReportMessages::fitNote(_imageView->tooLong()); !fit.isEmpty())
        notes.append(fit);
    _fitNote->setText(notes.join(u'\n'));
    // The label and its strip are shown or hidden together. fitNoteArea comes last because it
    // skips a strip that is hidden.
    _fitNote->setVisible(!notes.isEmpty());
    m_noteArea->setVisible(!notes.isEmpty());
    fitNoteArea();
}

void CAPrintViewController::buildNote()
{
    // The label starts with no parent; setWidget below hands it to the scroll area.
    _fitNote = new QLabel;
    _fitNote->setObjectName(u"_fitNote"_s);
    _fitNote->setWordWrap(true);
    _fitNote->setTextFormat(Qt::PlainText);
    _fitNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _fitNote->hide();
    m_noteArea = new QScrollArea(this);
    m_noteArea->setObjectName(u"_fitNoteArea"_s);
    m_noteArea->setFrameShape(QFrame::NoFrame);
    m_noteArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noteArea->setWidgetResizable(true);
    m_noteArea->setWidget(_fitNote);
    // Text on the sheet as the rest of it, not in a field.
    m_noteArea->viewport()->setAutoFillBackground(false);
    _fitNote->setAutoFillBackground(false);
    m_noteArea->hide();
    // Places the strip just under the preview in the same column, or under the progress caption
    // when the preview is not in that layout. Stretch 1 on the preview gives it the extra height,
    // not the strip.
    if (auto *column = qobject_cast<QBoxLayout *>(_progressCaption->parentWidget()->layout())) {
        const int page = column->indexOf(_scrollView);
        column->insertWidget(page >= 0 ? page + 1 : column->indexOf(_progressCaption) + 1, m_noteArea);
        if (page >= 0)
            column->setStretch(page, 1);
    }
}

void CAPrintViewController::fitNoteArea()
{
    if (!m_noteArea || m_noteArea->isHidden())
        return;
    // As wide as the page's column, less a scroll bar the strip may need.
    const int width = _scrollView->width() - m_noteArea->verticalScrollBar()->sizeHint().width();
    const int most = _fitNote->fontMetrics().lineSpacing() * kNoteTextLines;
    // With a line spacing of 16 the cap is 80 px, so text that needs 48 px gets 48 and text that
    // needs 200 gets 80 and scrolls. The width floor of 100 keeps a preview that is not yet laid
    // out from giving a tiny width.
    m_noteArea->setFixedHeight(std::min(_fitNote->heightForWidth(std::max(width, 100)), most));
}

void CAPrintViewController::whenPersonsConfirmed(const std::function<void()> &go)
{
    // With no unread persons, go runs at once and no question is asked.
    const QString unread = unreadPersonsNote();
    if (unread.isEmpty()) {
        go();
        return;
    }
    // As a batch job refuses such a list, the sheet prints it only when the user says so.
    auto *box = new QMessageBox(QMessageBox::Warning, u"Parcelwick"_s,
                                PWLocalizedString(u"Some persons of the print list could not be read."_s),
                                QMessageBox::Cancel, this);
    box->setObjectName(u"_unreadPersons"_s);
    box->setInformativeText(PWLocalizedString(u"%1. Their items would print empty."_s).arg(unread));
    QPushButton *anyway = box->addButton(PWLocalizedString(u"Print Anyway"_s), QMessageBox::AcceptRole);
    anyway->setObjectName(u"_printAnyway"_s);
    box->setDefaultButton(QMessageBox::Cancel);
    // The box frees itself when closed. open() returns at once, so go runs later from the click,
    // which is why the lambda keeps its own copy of go rather than the caller's reference.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this, [anyway, go](QAbstractButton *clicked) {
        if (clicked == anyway)
            go();
    });
    box->open();
}
