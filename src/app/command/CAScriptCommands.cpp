/*
 * Answers the commands a script sends to the running instance as JSON objects. execute reads the
 * "command" name and gives back an ok, error or refused answer built by CAInstanceServer. The
 * import progress commands only touch the shared environment and the import worker. The document
 * commands first find a design, by its file or by the active window, then import contacts through
 * CAContactsFileRead, print with default settings or show the print sheet. Anything that waits for
 * the user (the print dialog, the encoding dialog, the assistant) is started from a zero-delay
 * timer, so the script gets its answer first; the assistant's turns are kept apart by
 * m_assistantQueued, m_assistantShowing and m_queuedAssistant.
 */
#include "app/command/CAScriptCommands.h"

#include "app/command/CAContactsFileRead.h"
#include "app/command/CAInstanceDoor.h"
#include "app/contacts/CAContactImportHooks.h"
#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CAImportWorker.h"
#include "app/printsheet/CAJobReportMessages.h"
#include "app/printsheet/CAPrintViewController.h"
#include "app/shell/CAActionRouter.h"
#include "app/shell/CAAssistantController.h"
#include "app/shell/CADocumentController.h"
#include "app/shell/CADocumentManager.h"
#include "app/shell/CAMainWindowController.h"
#include "app/shell/CAOpenDocument.h"
#include "app/shell/CAPrintCommands.h"
#include "app/shell/CAShellLog.h"

#include "kernel/base/CAEnvironment.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/merge/CADocument.h"
#include "kernel/merge/CAPrintingView.h"
#include "kernel/merge/CAPrintingViewChoice.h"
#include "kernel/printing/CAEnvironmentLayout.h"
#include "platform/PWJobReport.h"
#include "platform/PWPathStatus.h"
#include "platform/PWUserDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// Keys of the command object, read by execute and by documentFor.
const QString kCommand = QStringLiteral("command");
const QString kFile = QStringLiteral("file");
const QString kContactsKey = QStringLiteral("contacts");

QJsonObject error(const QString &message)
{
    return CAInstanceServer::errorAnswer(message);
}

// An empty path stays empty, so that execute can tell that no "contacts" was given. A relative
// path is taken from workingDirectory, or from the process's current directory when that is empty,
// and then cleaned: "../a/./b.csv" from "/home/u/x" becomes "/home/u/a/b.csv".
QString absolutePath(const QString &path, const QString &workingDirectory)
{
    if (path.isEmpty())
        return path;
    const QDir base(workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory);
    return QDir::cleanPath(base.absoluteFilePath(path));
}

// Gives null for a null record and for a record whose window is gone or is not a main window
// controller.
CAMainWindowController *windowOf(const std::shared_ptr<CAOpenDocument> &record)
{
    return record ? qobject_cast<CAMainWindowController *>(record->window.data()) : nullptr;
}

// No name means the file's extension decides. Any name other than "vcard" or "text" gives nullopt,
// which execute answers with an error.
std::optional<CAScriptCommands::ContactFormat> formatNamed(const QString &name)
{
    if (name.isEmpty())
        return CAScriptCommands::ContactFormat::ByExtension;
    if (name == u"vcard")
        return CAScriptCommands::ContactFormat::VCard;
    if (name == u"text")
        return CAScriptCommands::ContactFormat::Text;
    return std::nullopt;
}

// A whole number argument of at least 0.
std::optional<quint32> count(const QJsonObject &command, const QString &key)
{
    // A number in a string such as "5" is refused, as is NaN, since none of its comparisons
    // succeed. A fraction is cut toward zero, so 3.7 gives 3.
    const QJsonValue value = command.value(key);
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > double(UINT32_MAX))
        return std::nullopt;
    return quint32(value.toDouble());
}

// A window that holds the whole application until the user is done with it (the assistant, a
// question): nothing else can be shown in front of it.
QWidget *applicationModalWindow()
{
    // Only a visible, application-modal window counts: a window-modal dialog on one design does
    // not block the sheet on another.
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal->windowModality() == Qt::ApplicationModal ? modal : nullptr;
}

// Whether the print sheet can come up on the design's window at once; the reason when not.
bool sheetCanBeShown(CAMainWindowController *window, QString *reason, bool needsWindow = true)
{
    // execute passes no window and needsWindow false to check the modal state before any design is
    // found or opened.
    if (!window && needsWindow) {
        *reason = QStringLiteral("the design has no window");
        return false;
    }
    if (window && window->isSheetActive()) {
        *reason = QStringLiteral("the design's window already shows a sheet");
        return false;
    }
    if (QWidget *modal = applicationModalWindow()) {
        // "[*]" is Qt's mark for unsaved changes in a title and is dropped from the name. An
        // untitled window is named "another window".
        const QString title = modal->windowTitle().remove(QStringLiteral("[*]")).trimmed();
        *reason = QStringLiteral("the print sheet cannot be shown while %1 waits for the user")
                      .arg(title.isEmpty() ? QStringLiteral("another window") : QStringLiteral("“%1”").arg(title));
        return false;
    }
    return true;
}

// The print sheet with the design's own persons, on its window brought in front: true only once
// the sheet is shown.
bool showPrintSheet(CAMainWindowController &window, QString *reason)
{
    // The window is restored and raised first, so that the sheet comes up on a visible window in
    // front.
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
    // The design's own persons (imported or none): the sheet does not fall back to a print list.
    if (!openPrintSheet(window, false)) {
        if (!sheetCanBeShown(&window, reason))
            return false;
        *reason = QStringLiteral("designs of this kind cannot be printed");
        return false;
    }
    // Success is judged by a visible sheet on a visible, unminimized window. Any sheet that exists
    // but fails this is rejected, so no hidden sheet stays behind while the script is told of a
    // failure.
    for (CAPrintViewController *sheet : window.findChildren<CAPrintViewController *>())
        if (sheet->isVisible() && window.isVisible() && !window.isMinimized())
            return true;
    for (CAPrintViewController *sheet : window.findChildren<CAPrintViewController *>())
        sheet->reject();
    *reason = QStringLiteral("the print sheet could not be shown");
    return false;
}

} // namespace

// Gives the layout and category that showQueuedAssistant hands to the assistant, and the kind
// blankDocument makes. An unknown or empty code gives an empty layout and category with the label
// kind.
CAScriptCommands::TypeCode CAScriptCommands::typeCode(const QString &code)
{
    if (code == u"ral")
        return {QStringLiteral("11"), QStringLiteral("Return Address Labels"), dtLabel};
    if (code == u"adr")
        return {QStringLiteral("11"), QStringLiteral("Address Labels"), dtLabel};
    if (code == u"shp")
        return {QStringLiteral("11"), QStringLiteral("Shipping Labels"), dtLabel};
    if (code == u"enp")
        return {QStringLiteral("12"), QString(), dtEnvelope};
    if (code == u"mps")
        return {QStringLiteral("13"), QString(), dtPostcard};
    return {QString(), QString(), dtLabel};
}

// The controller is held by reference and must outlive this object.
CAScriptCommands::CAScriptCommands(CADocumentController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
}

CAScriptCommands::~CAScriptCommands() = default;

// With a "file", the design is opened through the manager, relative to workingDirectory. Without
// one, the design of the active window is used, or failing that the last design in the manager's
// list. reason is set whenever null is returned.
std::shared_ptr<CAOpenDocument> CAScriptCommands::documentFor(const QJsonObject &command,
                                                              const QString &workingDirectory, QString *reason)
{
    const QString file = command.value(kFile).toString();
    if (!file.isEmpty()) {
        const QString path = absolutePath(file, workingDirectory);
        int error = 0;
        // A directory or any other kind that is not a regular file is refused before the manager
        // tries it. An empty reason from missingReason means plain absence.
        if (PWPathStatus::kindAt(QFile::encodeName(path), &error) != PWPathStatus::Kind::RegularFile) {
            const QString why = PWPathStatus::missingReason(error);
            *reason = why.isEmpty() ? QStringLiteral("the design does not exist: %1").arg(path)
                                    : QStringLiteral("the design cannot be reached (%1): %2").arg(why, path);
            return nullptr;
        }
        std::shared_ptr<CAOpenDocument> record =
            m_controller.manager().openDocument(path, m_controller.router().activeWindow());
        if (!record)
            *reason = QStringLiteral("the design cannot be opened: %1").arg(path);
        return record;
    }
    std::shared_ptr<CAOpenDocument> record = m_controller.manager().recordForWindow(m_controller.router().activeWindow());
    if (!record && !m_controller.manager().documents().isEmpty())
        record = m_controller.manager().documents().last();
    if (!record)
        *reason = QStringLiteral("no design is open");
    return record;
}

QJsonObject CAScriptCommands::execute(const QJsonObject &command, const QString &workingDirectory)
{
    const QString name = command.value(kCommand).toString();
    // A "cwd" in the message wins over the connection's directory, even when it is empty;
    // absolutePath then falls back to the current directory.
    const QString cwd = command.contains(QStringLiteral("cwd")) ? command.value(QStringLiteral("cwd")).toString()
                                                                : workingDirectory;
    CAImportWorker &worker = CAImportWorker::shared();
    // The import progress commands work without a design and answer before any document is looked
    // for.
    if (name == u"setNumberOfImportingRecords") {
        const std::optional<quint32> records = count(command, QStringLiteral("count"));
        if (!records)
            return error(QStringLiteral("\"count\" must be a whole number of at least 0"));
        // Only a running import takes the figures; without one nothing changes.
        if (worker.isRunning()) {
            CAEnvironment::sharedEnvironment().setImportRecordCount(*records);
            worker.setRecordCount(*records);
        }
        return CAInstanceServer::okAnswer();
    }
    if (name == u"setCurrentImportingRecordIndex") {
        const std::optional<quint32> index = count(command, QStringLiteral("index"));
        if (!index)
            return error(QStringLiteral("\"index\" must be a whole number of at least 0"));
        CAEnvironment &environment = CAEnvironment::sharedEnvironment();
        if (worker.isRunning())
            environment.setCurrentImportRecordIndex(*index);
        // The index reaches the worker even when no import runs. "stop" tells the script to end
        // when the worker asks for it or when a terminate request has set the environment's flag.
        const bool stop = worker.setRecordIndex(*index) || environment.isTerminateScriptExecutionFlag();
        QJsonObject answer = CAInstanceServer::okAnswer();
        answer.insert(QStringLiteral("stop"), stop);
        return answer;
    }
    if (name == u"terminateScriptExecution") {
        CAEnvironment::sharedEnvironment().setTerminateScriptExecutionFlag(true);
        // Sets the flag that the next setCurrentImportingRecordIndex reports as "stop", and asks
        // the worker to stop.
        worker.requestStop();
        return CAInstanceServer::okAnswer();
    }
    if (name == u"assistant")
        return runAssistant(command.value(QStringLiteral("withType")).toString());
    if (name == u"blankDocument")
        return blankDocument(command.value(QStringLiteral("withType")).toString());

    static const QStringList kDocumentCommands = {QStringLiteral("open"),           QStringLiteral("print"),
                                                  QStringLiteral("printWithDialog"), QStringLiteral("preview"),
                                                  QStringLiteral("printMultiple"),   QStringLiteral("importContacts")};
    // An unknown or missing name is refused rather than answered as an error.
    if (!kDocumentCommands.contains(name)) {
        return CAInstanceServer::refusedAnswer(name.isEmpty() ? QStringLiteral("the message names no command")
                                                              : QStringLiteral("unknown command \"%1\"").arg(name));
    }
    if (name == u"open" && command.value(kFile).toString().isEmpty())
        return error(QStringLiteral("\"open\" needs a \"file\""));
    // The contacts path and the format are checked for every document command, so a bad "format"
    // fails even on "print".
    const bool needsContacts = name == u"printMultiple" || name == u"importContacts";
    const QString contacts = absolutePath(command.value(kContactsKey).toString(), cwd);
    if (needsContacts && contacts.isEmpty())
        return error(QStringLiteral("\"%1\" needs a \"contacts\" file").arg(name));
    const std::optional<ContactFormat> format = formatNamed(command.value(QStringLiteral("format")).toString());
    if (!format)
        return error(QStringLiteral("\"format\" is \"vcard\" or \"text\""));

    QString reason;
    // A sheet is wanted for "preview", and for "printMultiple" with "showPreview".
    const bool showSheet =
        name == u"preview" || (name == u"printMultiple" && command.value(QStringLiteral("showPreview")).toBool());
    // A sheet that cannot come up is said before anything opens or changes: the assistant, shown
    // or about to be shown again, would stand in front of it.
    if (showSheet && (assistantPending() || (m_assistant.isRunning && m_assistant.isRunning())))
        return error(QStringLiteral("the print sheet cannot be shown while the assistant waits for the user"));
    if (showSheet && applicationModalWindow() && !sheetCanBeShown(nullptr, &reason, false))
        return error(reason);
    const std::shared_ptr<CAOpenDocument> record = documentFor(command, cwd, &reason);
    if (!record)
        return error(reason);
    if (name == u"open")
        return CAInstanceServer::okAnswer();
    // Shares ownership with the record while pointing at its document, so the document lives as
    // long as any copy, including those held by the timers below.
    const std::shared_ptr<CADocument> document(record, record->document.get());
    CAMainWindowController *window = windowOf(record);

    // The answer counts every person the design holds after the import, the appended ones
    // included.
    if (name == u"importContacts") {
        QStringList noted;
        if (!importContacts(*document, contacts, command.value(QStringLiteral("append")).toBool(), *format, &reason,
                            {}, &noted))
            return error(reason);
        QJsonObject answer = CAInstanceServer::okAnswer();
        answer.insert(QStringLiteral("persons"), qint64(document->personList() ? document->personList()->size() : 0));
        // Said by the start that asked, as a batch job says them.
        if (!noted.isEmpty())
            answer.insert(QStringLiteral("notes"), QJsonArray::fromStringList(noted));
        return answer;
    }
    if (showSheet && !sheetCanBeShown(window, &reason))
        return error(reason);
    // The probe is what the reader calls when it needs the user to choose the encoding. It records
    // that and refuses, so the read fails without a dialog. The import is then run again from the
    // timer with a dialog, after the script has its ok.
    if (name == u"printMultiple") {
        // The imported persons replace the design's own; a file that cannot be read leaves them.
        bool undecided = false;
        const auto probe = [&undecided](CADelimitedText &) {
            undecided = true;
            return false;
        };
        if (!importContacts(*document, contacts, false, *format, &reason, probe)) {
            if (!undecided)
                return error(reason);
            // The user decides the encoding in the import dialog, which waits: after the answer.
            QTimer::singleShot(0, this, [this, record, contacts, format = *format, showSheet] {
                printMultipleAfterAsking(record, contacts, format, showSheet);
            });
            return CAInstanceServer::okAnswer();
        }
        // Without a preview, the persons just imported are printed at once.
        if (!showSheet) {
            if (!printWithDefaults(window, document, false, &reason))
                return error(reason.isEmpty() ? QStringLiteral("the print was cancelled") : reason);
            return CAInstanceServer::okAnswer();
        }
    }
    if (showSheet) {
        if (!showPrintSheet(*window, &reason))
            return error(reason);
        return CAInstanceServer::okAnswer();
    }
    if (name == u"print") {
        if (!printWithDefaults(window, document, false, &reason))
            return error(reason.isEmpty() ? QStringLiteral("the print was cancelled") : reason);
        return CAInstanceServer::okAnswer();
    }
    // The print dialog waits for the user: it opens once the script has its answer.
    if (!CAPrintJob::sheetKindForDocument(*document))
        return error(QStringLiteral("designs of this kind cannot be printed"));
    // The QPointer turns null if the window is destroyed before the timer fires.
    QPointer<CAMainWindowController> target = window;
    QTimer::singleShot(0, this, [target, document] {
        QString failure;
        if (!printWithDefaults(target, document, true, &failure) && !failure.isEmpty())
            qCWarning(lcShell) << "The design could not be printed:" << failure;
    });
    return CAInstanceServer::okAnswer();
}

// Runs from a timer once the script has been answered. It does nothing if the design's window or
// document is gone by then.
void CAScriptCommands::printMultipleAfterAsking(const std::shared_ptr<CAOpenDocument> &record,
                                                const QString &contacts, ContactFormat format, bool showSheet)
{
    CAMainWindowController *window = windowOf(record);
    if (!window || !record->document)
        return;
    const std::shared_ptr<CADocument> document(record, record->document.get());
    const QPointer<CAMainWindowController> target = window;
    bool cancelled = false;
    // When no hook is set the import goes on without a dialog, and the reader's encoding is taken
    // as chosen. A refused dialog marks cancelled, so no warning follows.
    const auto ask = [target, &cancelled](CADelimitedText &text) {
        CATextImportOptions options;
        options.showDialog = true;
        options.encodingChoice = true;
        const CAContactImportHooks &hooks = CAContactImportHooks::shared();
        if (hooks.confirmTextImport && !hooks.confirmTextImport(text, options, target)) {
            cancelled = true;
            return false;
        }
        // Confirmed in the dialog, the reading is the user's.
        text.takeEncodingAsChosen();
        return true;
    };
    QString reason;
    // The window can be closed while the dialog waits, so the import alone does not count as done.
    bool done = importContacts(*document, contacts, false, format, &reason, ask) && target;
    if (done)
        done = showSheet ? showPrintSheet(*target, &reason) : printWithDefaults(target, document, false, &reason);
    // A cancelled dialog is the user's answer; anything else that stopped the print is told.
    if (!done && !cancelled && !reason.isEmpty() && target)
        QMessageBox::warning(target, QStringLiteral("Parcelwick"), reason);
}

// Maps the command's format to the reader's, passes the design so that the notes name the fields
// its address shows that no column gives, and puts the result on the design. When askEncoding is
// empty, the EncodingChoice carries no hook. On failure, reason holds the reader's text and the
// design is unchanged.
bool CAScriptCommands::importContacts(CADocument &document, const QString &path, bool append, ContactFormat format,
                                      QString *reason, const std::function<bool(CADelimitedText &)> &askEncoding,
                                      QStringList *noted)
{
    // Read as the batch reads it: the same refusals, and the same notes for the print to come.
    const CAContactsFileRead::Format as = format == ContactFormat::VCard  ? CAContactsFileRead::Format::VCard
                                          : format == ContactFormat::Text ? CAContactsFileRead::Format::Text
                                                                          : CAContactsFileRead::Format::ByExtension;
    std::optional<CAContactsFileRead::Result> read =
        CAContactsFileRead::read(path, {}, as, &document, reason, CATextFileSource::EncodingChoice{{}, askEncoding});
    if (!read)
        return false;
    std::vector<std::shared_ptr<PWPerson>> list;
    std::vector<CADocument::PersonsNote> notes;
    // Appending keeps the design's persons and notes ahead of the new ones. Appending to a design
    // without a list acts as a replace.
    if (append && document.personList()) {
        list = *document.personList();
        notes = document.personListNotes();
    }
    if (noted) {
        // The report exists around noteAll, and its lines give the notes back as text for the
        // answer.
        const PWJobReport report;
        CAContactsFileRead::noteAll(read->notes);
        *noted = report.allLines();
    }
    list.insert(list.end(), read->persons.cbegin(), read->persons.cend());
    notes.insert(notes.end(), read->notes.cbegin(), read->notes.cend());
    // A change of the user's design like any other: saved with it, asked about at its close, undone.
    document.changePersonList(std::move(list), std::move(notes));
    return true;
}

// Prints the design's own persons from the first item, through the view its kind uses. Returns
// false with an empty reason when the user cancels, which callers turn into "the print was
// cancelled".
bool CAScriptCommands::printWithDefaults(QWidget *parent, const std::shared_ptr<CADocument> &document,
                                         bool showPanels, QString *reason)
{
    CAPrintSettings &settings = document->printSettings();
    settings.startFrom = 1;
    const std::optional<std::vector<std::shared_ptr<PWPerson>>> &own = document->personList();
    std::optional<CAPrintingView::PersonList> persons;
    // An empty person list is treated like none, so the design prints as a full sheet.
    if (own && !own->empty())
        persons = CAPrintingView::PersonList(own->cbegin(), own->cend());
    settings.personList = false;
    // The user's vector printing default picks the kind of view; reason is set when no view can be
    // made.
    const bool vector = PWUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FTVectorPrinting"));
    // Labels and postcards on a sheet print through the label sheet, rolls through the roll view,
    // envelopes and single cards through the envelope view: the views the print sheet uses.
    std::unique_ptr<CAPrintingView> view = makePrintingViewForDocument(document, persons, settings, vector, reason);
    if (!view)
        return false;
    // One item per person; without persons one full sheet of the design.
    settings.copies = persons ? int(persons->size()) : std::max(1, view->fullSheetCopies());
    view->setStartFrom(1);
    view->setCopies(settings.copies);
    // Told after the job, as after a print from the sheet: what the contacts file did not give,
    // the pictures printed as placeholders, the addresses past their labels.
    const PWJobReport job;
    if (!CAPrintViewController::printWithPrinter(parent, *view, reason, showPanels))
        return false;
    CAJobReportMessages::tellAfterJob(parent, job);
    return true;
}

// An unknown code makes a label design. The default country is used for both country arguments.
QJsonObject CAScriptCommands::blankDocument(const QString &code)
{
    // The kind's default paper, without an envelope window, goes on a new design as it stands:
    // the blank page is neither laid out again nor counted as edited.
    const documentType kind = typeCode(code).kind;
    const QString country = CAEnvironment::defaultCountry();
    auto document =
        std::make_unique<CADocument>(std::make_unique<CFTADocument>(kind, CDDString(country), CDDString(country)));
    // When the kind has no default layout, the design keeps the layout it was made with.
    if (const std::shared_ptr<CATemplateFormat> layout = defaultLayout(kind)) {
        CATemplateFormat copy = *layout;
        copy.setHasWindow(false);
        document->setLayoutArangeComponents(copy, false);
    }
    document->setDefTextSize();
    const std::shared_ptr<CAOpenDocument> record = m_controller.manager().addDocument(std::move(document));
    if (!record) {
        qCWarning(lcShell) << "Document is not created";
        return error(QStringLiteral("Document is not created"));
    }
    return CAInstanceServer::okAnswer();
}

// Binds the assistant callbacks to the shared wizard. Each member of m_assistant may be empty, so
// every caller checks it before calling it.
CAScriptCommands::Assistant CAScriptCommands::sharedAssistant()
{
    Assistant assistant;
    assistant.show = [](const QString &layout, const QString &category) {
        CAAssistantController &wizard = CAAssistantController::sharedWizard();
        // A command is no text service: the run goes on to the contacts step.
        CADocumentController::AssistantResult result = wizard.run(false, layout, category);
        AssistantRun run;
        run.code = result.code;
        run.document = std::move(result.document);
        run.contactsTabIndex = result.contactsTabIndex;
        run.recentDocumentPath = result.recentDocumentPath;
        return run;
    };
    assistant.isRunning = [] { return CAAssistantController::sharedWizard().isRunning(); };
    assistant.stop = [](int code) {
        if (QDialog *window = CAAssistantController::sharedWizard().window())
            window->done(code);
    };
    return assistant;
}

QJsonObject CAScriptCommands::runAssistant(const QString &code)
{
    if (!m_assistant.show)
        return error(QStringLiteral("the assistant is not available in this build"));
    // A later request replaces an earlier one still waiting; only the newest type is shown.
    m_queuedAssistant = typeCode(code);
    // A running assistant is ended first and shown again once its run has returned, never a
    // second modal run inside the first.
    const bool running = m_assistantShowing || (m_assistant.isRunning && m_assistant.isRunning());
    // A running assistant, or one still inside its show call, is cancelled so that its modal run
    // returns.
    if (running && m_assistant.stop)
        m_assistant.stop(CADocumentController::Cancelled);
    // Only one timer is pending at a time, however many requests arrive.
    if (!m_assistantQueued) {
        m_assistantQueued = true;
        QTimer::singleShot(0, this, &CAScriptCommands::showQueuedAssistant);
    }
    return CAInstanceServer::okAnswer();
}

void CAScriptCommands::showQueuedAssistant()
{
    // Checked again every 10 ms until the cancelled run has left its modal loop.
    if (m_assistantShowing || (m_assistant.isRunning && m_assistant.isRunning())) {
        // The ended run has not returned yet: its modal loop leaves once this event is done.
        QTimer::singleShot(10, this, &CAScriptCommands::showQueuedAssistant);
        return;
    }
    m_assistantQueued = false;
    if (!m_queuedAssistant || !m_assistant.show)
        return;
    const TypeCode type = *m_queuedAssistant;
    m_queuedAssistant.reset();
    // show blocks in the assistant's modal run; the flag lets runAssistant see that a run is under
    // way meanwhile.
    m_assistantShowing = true;
    AssistantRun run = m_assistant.show(type.layout, type.category);
    m_assistantShowing = false;
    // A run ended for a later request makes nothing; the later request shows the assistant again.
    if (m_assistantQueued)
        return;
    acceptAssistantRun(std::move(run));
    // Emitted only for a run that was handed on, not for one replaced by a later request.
    Q_EMIT assistantRunEnded();
}

// Open and recent choices return after their own action. Only finished, create-and-print and blank
// runs add their design; any other code makes nothing.
void CAScriptCommands::acceptAssistantRun(AssistantRun run)
{
    CADocumentManager &manager = m_controller.manager();
    switch (run.code) {
    case CADocumentController::OpenExisting:
        m_controller.router().perform(QStringLiteral("openDocument"));
        return;
    case CADocumentController::Recent:
        // The chosen recent document opens as the file it is, so that saving goes back to it.
        if (!run.recentDocumentPath.isEmpty()) {
            if (!manager.openDocument(run.recentDocumentPath))
                qCWarning(lcShell) << "Document is not created";
        } else if (run.document) {
            manager.addDocument(std::move(run.document));
        } else {
            qCWarning(lcShell) << "Document is not created";
        }
        return;
    case CADocumentController::Finish:
    case CADocumentController::CreateAndPrint:
    case CADocumentController::Blank:
        break;
    default:
        return;
    }
    if (!run.document) {
        qCWarning(lcShell) << "Document is not created";
        return;
    }
    CADocument *document = run.document.get();
    // When contactsTabIndex is 1 or 2, the components' types are updated and their text filled
    // from the current person before the design is added.
    if ((run.contactsTabIndex == 1 || run.contactsTabIndex == 2) && document->ftDocument()) {
        document->ftDocument()->updateComponentsType(true);
        if (const auto person = document->currentPerson(true))
            document->updateObjectsTextWithPerson(*person, true);
    }
    const std::shared_ptr<CAOpenDocument> record = manager.addDocument(std::move(run.document));
    if (!record)
        return;
    // Every design but a blank one counts as edited, so closing it asks about saving.
    if (run.code != CADocumentController::Blank)
        manager.updateChangeCount(record, 1);
    // The print goes to the router after addDocument.
    if (run.code == CADocumentController::CreateAndPrint)
        m_controller.router().perform(QStringLiteral("printDocument"));
    // A blank design gets its address panel arranged and its view redrawn once it has a window.
    if (run.code == CADocumentController::Blank && record->document->ftDocument()) {
        record->document->ftDocument()->arrangeAddressPanel();
        if (CAMainWindowController *window = windowOf(record))
            window->updateDocView();
    }
}
