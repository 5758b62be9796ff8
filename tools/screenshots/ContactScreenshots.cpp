/*
 * Builds the contact windows and dialogs of the screenshot tool. Each function makes a widget with
 * new, fills it with sample data held in memory only, shows it and returns it. fillSampleContacts
 * fills the shared sender, local contact and print list stores, and the address window, editor and
 * print-multiple functions call it first so that they show those persons. The text import
 * functions hand a CADelimitedText to the import dialog. The code page 850 sample is used twice:
 * once in that dialog, and once in the print sheet, where the import's reading notes are kept with
 * the persons before the sheet is built.
 */
#include "Screenshots.h"

#include "app/contacts/CAAddressWindow.h"
#include "app/contacts/CAContactEditor.h"
#include "app/contacts/CAContactTableModel.h"
#include "app/contacts/CAContactImportHooks.h"
#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CAPrintMultipleDialog.h"
#include "app/contacts/CATextFileImport.h"
#include "app/contacts/CATextImportDialog.h"
#include "app/contacts/CATextReadingNotes.h"
#include "app/printsheet/CAPrintViewController.h"
#include "app/shell/CAMainWindowController.h"
#include "app/shell/CAOpenDocument.h"
#include "kernel/merge/CAContactsFileNotes.h"
#include "kernel/address/FTPersonFields.h"
#include "app/contacts/CALocalContactBase.h"
#include "app/contacts/CAPrintListArray.h"
#include "app/contacts/CASenderList.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Each empty argument sets no property, so a call with all three empty makes a person with no name
// and no company; the last recipient of fillSampleContacts is one such person.
std::shared_ptr<PWPerson> samplePerson(const QString &first, const QString &last, const QString &company = {})
{
    std::shared_ptr<PWPerson> person = PWPerson::create();
    if (!first.isEmpty())
        person->setValueForProperty(kPWFirstNameProperty, PWPlist::fromString(first));
    if (!last.isEmpty())
        person->setValueForProperty(kPWLastNameProperty, PWPlist::fromString(last));
    if (!company.isEmpty())
        person->setValueForProperty(kPWOrganizationProperty, PWPlist::fromString(company));
    return person;
}

// Sample persons in the shared lists, in memory only: the screenshots store nothing.
void fillSampleContacts()
{
    // The flag lets the lists be filled only once per process; without it every call would insert
    // another print list at index 0.
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    CASenderList::getShared().personListDict().replacePersonList(
        {samplePerson(u"Mary Ann"_s, u"Baker"_s), samplePerson(QString(), QString(), u"Acme Widgets"_s)});
    const CAPersonList recipients = {samplePerson(u"Ada"_s, u"Brook"_s), samplePerson(u"Carl"_s, u"Dunn"_s),
                                     samplePerson(u"Elena"_s, u"Fischer"_s), samplePerson(QString(), QString(), u"Harbor Books"_s),
                                     samplePerson(u"Ivo"_s, u"Jansen"_s), samplePerson(QString(), QString())};
    CALocalContactBase::getShared().personListDict().replacePersonList(recipients);
    CAPrintListArray &lists = CAPrintListArray::getShared();
    // The blocker stops every signal of the print list array until it goes out of scope at the
    // function's end, so the insert, rename, fill and select steps emit nothing to listeners.
    const QSignalBlocker blocker(&lists);
    lists.insertPrintListAt(0);
    lists.renamePrintListAt(0, u"Holiday cards"_s);
    // mid(0, 3) takes the first three recipients: Ada Brook, Carl Dunn and Elena Fischer.
    lists.replacePrintListAt(0, recipients.mid(0, 3));
    lists.setCurrentPrintListIndex(0);
}

// A German list as a spreadsheet saves it for MS-DOS: code page 850, which no encoding the
// reading weighs reads, so that its lines are read otherwise and named.
QByteArray germanListInCodePage850()
{
    return QByteArrayLiteral("First Name,Last Name,Street,City,ZIP\r\n"
                             "J\x81rgen,M\x81ller,Hauptstra\xE1""e 5,M\x81nchen,80331\r\n"
                             "Bj\x94rn,Wei\xE1,Gartenstra\xE1""e 2,K\x94ln,50667\r\n"
                             "Anna,Schmidt,Ringstra\xE1""e 9,Hamburg,20095\r\n");
}

} // namespace

QWidget *addressWindowScreenshot(int tab)
{
    fillSampleContacts();
    auto *window = new CAAddressWindow(CAAddressWindow::sharedModels());
    window->findChild<QTabWidget *>(u"mainTabView"_s)->setCurrentIndex(tab);
    // Only the contacts tab switches its source to the local contacts and selects row 1, the
    // table's second row.
    if (tab == CAAddressWindow::ContactsTab) {
        window->changeSourceWithName(CALocalContactBase::kName);
        window->currentTable()->selectRow(1);
    }
    window->show();
    return window;
}

QWidget *contactEditorScreenshot()
{
    fillSampleContacts();
    // The editor is given &model, and a static model outlives this call and the returned sheet.
    static CAContactTableModel model;
    std::shared_ptr<PWPerson> person = samplePerson(u"Mary Ann"_s, u"Baker"_s, u"Acme Widgets"_s);
    setStringForPersonCategory(person.get(), u"1200 Harbor Boulevard"_s, adWork, tcStreet);
    setStringForPersonCategory(person.get(), u"Springfield"_s, adWork, tcCity);
    setStringForPersonCategory(person.get(), u"IL"_s, adWork, tcState);
    setStringForPersonCategory(person.get(), u"62704"_s, adWork, tcZIP);
    setStringForPersonCategory(person.get(), u"+1 217 555 0100"_s, adWork, tcPhone);
    setStringForPersonCategory(person.get(), u"Sales"_s, adWork, tcDepartment);
    model.setContent({person});
    auto *sheet = new CAContactEditorSheet;
    sheet->editor()->setPersonByIndex(0, &model);
    sheet->show();
    return sheet;
}

QWidget *textImportScreenshot()
{
    // Static, so the text lives on after the function returns while the dialog is shown; the same
    // holds for the code page 850 text below.
    static CADelimitedText text(QByteArrayLiteral("First Name,Last Name,Company,Street,City,ZIP,Notes\r\n"
                                                  "Ada,Brook,Harbor Books,12 Mill Lane,Oxford,OX2 6QT,met in May\r\n"
                                                  "Carl,Dunn,,350 Rue Principale,Montreal,H2X 1Y4,\r\n"
                                                  "Elena,Fischer,Acme Widgets,Lindenweg 12,Berlin,10115,\r\n"));
    auto *dialog = new CATextImportDialog;
    CATextImportOptions options;
    // The chained assignment sets all three options to true.
    options.showDialog = options.delimiterChoice = options.encodingChoice = true;
    dialog->prepare(text, options);
    dialog->show();
    return dialog;
}

QWidget *textImportReadOtherwiseScreenshot()
{
    static CADelimitedText text(germanListInCodePage850());
    auto *dialog = new CATextImportDialog;
    CATextImportOptions options;
    options.showDialog = options.delimiterChoice = options.encodingChoice = true;
    dialog->prepare(text, options);
    dialog->show();
    return dialog;
}

QWidget *printSheetReadOtherwiseScreenshot(CADocumentController &application)
{
    // The persons as the window's import makes them, kept with what their file's reading said.
    CADelimitedText text(germanListInCodePage850());
    CATextReadingNotes reading = CATextReadingNotes::ofText(text);
    // The reading takes the file's name together with the text's problems followed by its notes.
    reading.takeSaid(u"Kunden.csv"_s, text.problems() + text.notes(), {});
    const CAPersonList persons = CATextFileImport::peopleFromText(text);
    // The persons are kept under the path with the reading's job notes before the sheet is built
    // from those same persons.
    CAContactsFileNotes::keep({persons.constData(), std::size_t(persons.size())}, u"/Kunden.csv"_s, reading.jobNotes());
    CAMainWindowController *window = sampleWindow(application, 0);
    CADocument *document = window->document();
    // The aliasing constructor shares ownership of window->record() but points at the document, so
    // the sheet holds the record alive through its CADocument pointer.
    const std::shared_ptr<CADocument> shared(window->record(), document);
    CAPrintJob::PersonChoice choice;
    choice.persons = CAPrintingView::PersonList(persons.cbegin(), persons.cend());
    choice.fromPrintList = true;
    choice.listName = u"Kunden"_s;
    // The window is passed as the last argument, and the sheet takes the window's title on the
    // next line.
    auto *sheet = new CAPrintViewController(shared, *CAPrintJob::sheetKindForDocument(*document), choice,
                                            {u"Office"_s, u"Labels"_s}, window);
    sheet->setWindowTitle(window->windowTitle());
    sheet->show();
    // The image view is loaded after show(), so the sheet is already on screen when it loads.
    sheet->loadImageView();
    return sheet;
}

QWidget *printMultipleScreenshot(int mode)
{
    fillSampleContacts();
    auto *dialog = new CAPrintMultipleDialog(CAAddressWindow::sharedModels());
    // The int mode is cast straight to CAPrintListEditor::Mode, with no check of its range.
    dialog->prepare(CAPrintListEditor::Mode(mode), 0);
    dialog->changeSourceWithName(CALocalContactBase::kName);
    dialog->resize(1000, 560);
    dialog->show();
    return dialog;
}
