/*
 * Imports contacts from FileMaker databases through an external helper program. registerInstalled
 * offers the import only when a helper for the "FileMaker" source is found; the import lets the
 * user choose .fp7 or .fp5 files, and personsFromDatabase asks the helper to dump each one.
 * textOfRows joins the helper's rows into comma-separated UTF-8 text, which the text-file import
 * reads with its column dialog shown. Any failure sets the container's error flag, and each
 * database that answers rows clears it; one database that fails ends the whole import with no
 * result.
 */
#include "app/contacts/CAFileMakerSource.h"

#include "app/contacts/CAContactsLog.h"
#include "app/contacts/CAImportWorker.h"
#include "app/contacts/CASpreadsheetReader.h"
#include "app/contacts/CATextFileImport.h"
#include "kernel/base/CAEnvironment.h"
#include "platform/PWBundle.h"
#include "platform/PWUserDefaults.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The defaults key handed to the file chooser together with the user defaults.
const QString kFileMakerFolderKey = QStringLiteral("fileMakerFileOpenDialogDirectory");

} // namespace

// One name serves as the helper's lookup key, as the "source" of the request and as the key the
// source is registered under.
const QString CAFileMakerSource::kCacheName = QStringLiteral("FileMaker");

QString CAFileMakerSource::name()
{
    // A nonempty ContactsFileMaker takes the place of the localized default.
    return ContactsFileMaker.isEmpty() ? PWLocalizedString(QStringLiteral("FileMaker Pro")) : ContactsFileMaker;
}

// A rows value that is no array becomes one text through valueText. Otherwise each row becomes one
// line with no newline after the last, its fields joined by commas and passed through csvField; a
// row that is no array becomes a single line of its valueText.
QByteArray CAFileMakerSource::textOfRows(const QJsonValue &rows)
{
    if (!rows.isArray())
        return CAScriptedSource::valueText(rows).toUtf8();
    QString text;
    bool first = true;
    for (const QJsonValue &row : rows.toArray()) {
        if (!first)
            text += u'\n';
        first = false;
        if (!row.isArray()) {
            text += CAScriptedSource::valueText(row);
            continue;
        }
        bool firstField = true;
        for (const QJsonValue &field : row.toArray()) {
            if (!firstField)
                text += u',';
            firstField = false;
            // A name or street holding a comma must not spill into the next column.
            text += CASpreadsheetReader::csvField(CAScriptedSource::valueText(field));
        }
    }
    return text.toUtf8();
}

std::optional<CAPersonList> CAFileMakerSource::personsFromDatabase(const QString &path, QWidget *window,
                                                                   QStringList &problems,
                                                                   CADataSourceContainer &container,
                                                                   const CAContactImportHooks &hooks,
                                                                   CAImportProgress *progress,
                                                                   const CAScriptedSource::HelperLimits &limits)
{
    const QString fileName = QFileInfo(path).fileName();
    // An empty helper path means none is installed, and the error is set without running anything.
    const QString helper = CAScriptedSource::helperForSource(kCacheName);
    QString error;
    std::optional<CAHelperAnswer> answer;
    if (helper.isEmpty()) {
        error = QStringLiteral("no helper for %1 is installed").arg(kCacheName);
    } else {
        const QJsonObject request {{QStringLiteral("request"), QStringLiteral("dump")},
                                   {QStringLiteral("source"), kCacheName},
                                   {QStringLiteral("path"), path},
                                   {QStringLiteral("name"), fileName}};
        // runRequest fills error on failure; an answer that arrived but holds no rows is a failure
        // too, with its own message.
        answer = CAScriptedSource::runRequest(helper, kCacheName, request, progress, &error, limits);
        if (answer && !answer->rows())
            error = QStringLiteral("the helper %1 answered no rows").arg(helper);
    }
    if (!answer || !answer->rows()) {
        container.setErrorDuringImporting(true);
        // An error of exactly "stopped" still sets the error flag but adds no problem and logs no
        // warning.
        if (error != QLatin1String("stopped")) {
            problems.append(QStringLiteral("%1 could not be exported: %2.").arg(fileName, error));
            qCWarning(lcContacts).noquote() << "database not exported:" << path << error;
        }
        return std::nullopt;
    }
    container.setErrorDuringImporting(false);
    // The total is the rows kept plus those capped away: with 1200 sent and 200 left out, it reads
    // "sent 1200 rows; the first 1000 were read".
    if (answer->rowsLeftOut() > 0)
        problems.append(QStringLiteral("%1: the helper sent %2 rows; the first %3 were read and the rest left out.")
                            .arg(fileName)
                            .arg(answer->rows()->toArray().size() + answer->rowsLeftOut())
                            .arg(answer->rows()->toArray().size()));
    // The rows are the database's own: the user assigns their columns, but their delimiter and
    // encoding are known.
    CATextImportOptions options;
    // Every other option keeps its default, so the dialog is where the columns get assigned.
    options.showDialog = true;
    return CATextFileImport::peopleFromExport(textOfRows(*answer->rows()), options, fileName, window, problems, hooks, progress);
}

std::optional<CADataSourceContainer::ImportResult>
CAFileMakerSource::importDataFromFileMaker(QWidget *window, QStringList &problems, PWUserDefaults &defaults,
                                           CADataSourceContainer &container, const CAContactImportHooks &hooks,
                                           CAImportProgress *progress)
{
    // Without a chooseFiles hook nothing is asked and the error flag stays as it was.
    if (!hooks.chooseFiles)
        return std::nullopt;
    const std::optional<CAContactImportHooks::ChosenFiles> chosen =
        hooks.chooseFilesFrom(window, defaults, kFileMakerFolderKey, {QStringLiteral("*.fp7 *.fp5")});
    // Closing the file dialog counts as an error for the container and is noted as cancelled in
    // progress.
    if (!chosen) {
        container.setErrorDuringImporting(true);
        CAImportProgress::noteCancelled(progress);
        return std::nullopt;
    }
    CADataSourceContainer::ImportResult result;
    for (const QString &path : chosen->paths) {
        const std::optional<CAPersonList> persons =
            personsFromDatabase(path, window, problems, container, hooks, progress);
        // A failed dump or a cancelled dialog drops every database of this import.
        if (!persons)
            return std::nullopt;
        result.persons.append(*persons);
    }
    // Databases that gave nothing must not replace what was read before.
    if (result.persons.isEmpty())
        return std::nullopt;
    return result;
}

bool CAFileMakerSource::registerInstalled(CADataSourceContainer &container)
{
    if (CAScriptedSource::helperForSource(kCacheName).isEmpty())
        return false;
    // The lambda holds the container by reference, so the container must outlive the registered
    // source.
    container.registerProgressSource(
        name(), kCacheName,
        CADataSourceContainer::ProgressImportFunction(
            [&container](QWidget *window, QStringList &problems, CAImportProgress *progress) {
                return importDataFromFileMaker(window, problems, PWUserDefaults::standardUserDefaults(), container,
                                               CAContactImportHooks::shared(), progress);
            }));
    return true;
}
