/*
 * Imports contacts from external helper programs that answer one JSON request on their standard
 * output. helperForSource finds an executable helper through the preferences or a default folder,
 * which setHelperFolder can replace under a mutex. runRequest starts the helper with the source
 * name as its argument and writes the request. It then polls the helper's output into a
 * CAHelperAnswer while watching the Stop flag, a silence limit and a total time limit.
 * importDataFrom turns that answer into persons: vCards through CAEntourageCards for the Entourage
 * source, otherwise flat JSON records through personsFromRecords, and it sets the container's
 * error flag either way. registerInstalled hands the container one import function for each listed
 * source whose helper is found.
 */
#include "app/contacts/CAScriptedSource.h"

#include "app/contacts/CAContactsLog.h"
#include "app/contacts/CAEntourageCards.h"
#include "app/contacts/CAHelperAnswer.h"
#include "app/contacts/CAImportWorker.h"
#include "kernel/address/FTPersonFields.h"
#include "kernel/base/CAEnvironment.h"
#include "platform/PWBundle.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"
#include "platform/PWUserDefaults.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace {

// How often a waiting import looks at the Stop button.
constexpr int kHelperPollMs = 50;
// Entries that are no records are named one by one up to this many, then counted.
constexpr qsizetype kNamedHelperProblems = 10;

// Guards folderOverride, which helperFolder reads and setHelperFolder writes; an empty override
// means the default folder is used.
QMutex folderMutex;
QString folderOverride;

// A shared empty text, used as the value of the country code key in every imported address.
const QString kEmpty;
const QString kEntourage = QStringLiteral("Entourage");

// Collects one record's home or work address parts before they become a single labelled address
// value.
struct AddressParts
{
    QString street, city, state, zip, country;

    bool isEmpty() const
    {
        return street.isEmpty() && city.isEmpty() && state.isEmpty() && zip.isEmpty() && country.isEmpty();
    }
    PWPlist::Dictionary dictionary() const
    {
        // Every key is there, empty or not, the country code always empty: the shape the
        // address panels expect of an imported address.
        return {{kPWAddressStreetKey, PWPlist::fromString(street)},
                {kPWAddressCityKey, PWPlist::fromString(city)},
                {kPWAddressStateKey, PWPlist::fromString(state)},
                {kPWAddressZIPKey, PWPlist::fromString(zip)},
                {kPWAddressCountryKey, PWPlist::fromString(country)},
                {kPWAddressCountryCodeKey, PWPlist::fromString(kEmpty)}};
    }
};

// Maps the text after the "home" or "work" prefix to a field. For example, "homecity" gives
// "city", which maps to address.city, while "homephone" gives "phone", which maps to nullptr, so
// that key is dropped.
QString *addressPart(AddressParts &address, QStringView part)
{
    if (part == u"street")
        return &address.street;
    if (part == u"city")
        return &address.city;
    if (part == u"state")
        return &address.state;
    if (part == u"zip")
        return &address.zip;
    if (part == u"country")
        return &address.country;
    return nullptr;
}

} // namespace

// Turns a JSON scalar into text. Numbers use up to 15 significant digits, so 12345 prints as
// "12345". Objects, arrays and null give empty text, which personsFromRecords treats as an absent
// field.
QString CAScriptedSource::valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QList<CAScriptedSource::Source> CAScriptedSource::sources()
{
    // A non-empty global name overrides the localized fallback name.
    const auto display = [](const QString &global, const QString &key) {
        return global.isEmpty() ? PWLocalizedString(key) : global;
    };
    // The Entourage entry is the only one marked true, so it is the only source whose groups are
    // kept after import.
    return {{display(ContactsEntourage, QStringLiteral("MS Entourage")), kEntourage, true},
            {display(ContactsEudora, QStringLiteral("Eudora")), QStringLiteral("Eudora"), false},
            {display(ContactsNowContacts, QStringLiteral("NowContacts")), QStringLiteral("NowContacts"), false}};
}

// Each JSON object becomes a person. Names and company come from firstname, lastname and
// companyname; the addresses come from home* and work* keys plus primaryaddress; group membership
// comes from the _groups list.
CADataSourceContainer::ImportResult CAScriptedSource::personsFromRecords(const QJsonArray &records,
                                                                        QStringList *problems)
{
    CADataSourceContainer::ImportResult result;
    CADataSourceContainer::Groups groups;
    qsizetype number = 0;
    qsizetype notRecords = 0;
    // Every skipped entry is counted, but only the first kNamedHelperProblems are named. For
    // example, 13 skipped entries give 10 named problems, and the summary after the loop reports
    // "3 more".
    const auto leaveOut = [&](const QString &problem) {
        if (problems && notRecords < kNamedHelperProblems)
            problems->append(problem);
        ++notRecords;
    };
    for (const QJsonValue &item : records) {
        // Counts every entry, skipped ones included, so each message names the entry's 1-based
        // position in the helper's array.
        ++number;
        // A number, a text, null or a list is no record: as a person it would print a blank label.
        if (!item.isObject()) {
            leaveOut(QStringLiteral("Record %1 of the helper's answer is no record; it was left out.").arg(number));
            continue;
        }
        const QJsonObject record = item.toObject();
        std::shared_ptr<PWPerson> person = PWPerson::create();
        AddressParts home, work;
        QString primaryLabel;
        QStringList groupNames;
        bool usable = false;
        for (auto field = record.constBegin(); field != record.constEnd(); ++field) {
            const QString label = field.key();
            // Handled before valueText, since valueText turns an array into empty text that would
            // be skipped; each listed name goes through valueText.
            if (label == QLatin1String("_groups")) {
                for (const QJsonValue &name : field.value().toArray())
                    groupNames.append(valueText(name));
                continue;
            }
            const QString value = valueText(field.value());
            // Empty values, including null, objects and arrays, set nothing and do not make the
            // record usable.
            if (value.isEmpty())
                continue;
            if (label == QLatin1String("firstname")) {
                usable = true;
                person->setValueForProperty(kPWFirstNameProperty, PWPlist::fromString(value));
            } else if (label == QLatin1String("lastname")) {
                usable = true;
                person->setValueForProperty(kPWLastNameProperty, PWPlist::fromString(value));
            } else if (label == QLatin1String("companyname")) {
                usable = true;
                person->setValueForProperty(kPWOrganizationProperty, PWPlist::fromString(value));
            } else if (label == QLatin1String("primaryaddress")) {
                // Only "work" and "home" are recognized; any other value leaves the primary
                // address unset.
                if (value == QLatin1String("work"))
                    primaryLabel = kPWAddressWorkLabel;
                else if (value == QLatin1String("home"))
                    primaryLabel = kPWAddressHomeLabel;
            } else if (label.startsWith(QLatin1String("home"))) {
                // mid(4) drops the "home" prefix, so "homestreet" fills home.street.
                if (QString *part = addressPart(home, QStringView(label).mid(4)))
                    *part = value;
            } else if (label.startsWith(QLatin1String("work"))) {
                if (QString *part = addressPart(work, QStringView(label).mid(4)))
                    *part = value;
            }
        }
        // A record with no name, company or address part would print a blank label, whatever
        // groups or primary address it names.
        if (!usable && home.isEmpty() && work.isEmpty()) {
            leaveOut(QStringLiteral("Record %1 of the helper's answer holds no name, company or address; it was left out.")
                         .arg(number));
            continue;
        }
        // When both addresses are present, home is added first and work second.
        PWMultiValue addresses;
        if (!home.isEmpty())
            addresses.addValue(PWPlist(home.dictionary()), kPWAddressHomeLabel);
        if (!work.isEmpty())
            addresses.addValue(PWPlist(work.dictionary()), kPWAddressWorkLabel);
        if (!primaryLabel.isEmpty()) {
            // If the named address is missing, the index is -1 and no primary is set. For example,
            // primaryaddress "work" on a record with only home parts sets no primary.
            const qsizetype index = addresses.indexOfLabel(primaryLabel);
            if (index >= 0)
                addresses.setPrimaryIdentifier(addresses.identifierAtIndex(index));
        }
        // Set even when empty, as it is for a record that has only a name.
        person->setMultiValueForProperty(kPWAddressProperty, addresses);
        result.persons.append(person);
        // A person listed in several groups is appended to each of them.
        for (const QString &name : std::as_const(groupNames))
            groups[name].append(person);
    }
    // The summary is added only when more entries were skipped than were named.
    if (problems && notRecords > kNamedHelperProblems)
        problems->append(
            QStringLiteral("%1 more entries of the helper's answer were no usable records and were left out.")
                .arg(notRecords - kNamedHelperProblems));
    result.groups = groups;
    return result;
}

// Returns the override if one is set, otherwise a Helpers folder under the platform's generic data
// location.
QString CAScriptedSource::helperFolder()
{
    QMutexLocker lock(&folderMutex);
    if (!folderOverride.isEmpty())
        return folderOverride;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Parcelwick/Helpers");
}

void CAScriptedSource::setHelperFolder(const QString &folder)
{
    QMutexLocker lock(&folderMutex);
    folderOverride = folder;
}

// The preference key is "ApplicationPath" followed by the cache name. Returns the helper's
// absolute path, or empty text when no executable file is found anywhere.
QString CAScriptedSource::helperForSource(const QString &cacheName)
{
    const auto usable = [](const QFileInfo &helper) { return helper.isFile() && helper.isExecutable(); };
    // Where the user pointed the preferences: the helper itself, or a folder holding it by the
    // source's name. A path that holds none falls back to the default folder.
    const QString chosen =
        PWUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ApplicationPath") + cacheName);
    if (!chosen.isEmpty()) {
        const QFileInfo path(chosen);
        if (usable(path))
            return path.absoluteFilePath();
        // For example, a chosen path "/opt/h" and cache name "Eudora" look for "/opt/h/Eudora".
        const QFileInfo inFolder(chosen + QLatin1Char('/') + cacheName);
        if (path.isDir() && usable(inFolder))
            return inFolder.absoluteFilePath();
    }
    const QFileInfo helper(helperFolder() + QLatin1Char('/') + cacheName);
    return usable(helper) ? helper.absoluteFilePath() : QString();
}

// Yields an answer only if the helper started, its output stayed within limits.answer, it reported
// no error, and it exited normally with code 0; every other case returns nullopt with the reason
// in error.
std::optional<CAHelperAnswer> CAScriptedSource::runRequest(const QString &helper, const QString &cacheName,
                                                           const QJsonObject &request, CAImportProgress *progress,
                                                           QString *error, const HelperLimits &limits)
{
    QProcess process;
    QByteArray complaint;
    // A still-running helper is killed and waited for before returning, so the QProcess is not
    // destroyed while its process runs; captured standard error is added to the reason.
    const auto fail = [&](const QString &reason) -> std::optional<CAHelperAnswer> {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        if (error) {
            const QString said = QString::fromUtf8(complaint).simplified();
            *error = said.isEmpty() ? reason : QStringLiteral("%1 (it said: %2)").arg(reason, said);
        }
        return std::nullopt;
    };
    // What the helper writes on its standard error is kept only up to a few lines, for the
    // reason of a failure; the rest is read and dropped as it comes (also while waiting for
    // standard output), so that a helper flooding it costs no memory.
    const auto readComplaint = [&] {
        const QByteArray text = process.readAllStandardError();
        // For example, with a limit of 4096 and 4000 bytes already kept, only the first 96 bytes
        // of the new text are added.
        if (complaint.size() < limits.maxErrorText)
            complaint += text.left(limits.maxErrorText - complaint.size());
    };
    // The signal hook and the explicit calls in the loop both drain standard error, so it is read
    // while the loop waits on standard output.
    QObject::connect(&process, &QProcess::readyReadStandardError, readComplaint);
    process.setProgram(helper);
    process.setArguments({cacheName});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted())
        return fail(QStringLiteral("the helper %1 could not be started: %2").arg(helper, process.errorString()));
    // The request goes as one compact JSON line. The write channel is then closed so a helper that
    // reads to the end of its input sees that end.
    process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    process.closeWriteChannel();

    CAHelperAnswer answer(limits.answer);
    QElapsedTimer clock;
    clock.start();
    // Only standard output is a sign of life: a helper that only complains is as hung as a
    // silent one.
    qint64 lastAnswerMs = 0;
    // Each round checks Stop, feeds new output, copies progress, and then tests for exit, silence
    // and total time, in that order.
    for (;;) {
        if (progress && progress->stopRequested) {
            // Cleared so the error reads exactly "stopped", which importDataFrom matches to skip
            // the problem message and the log.
            complaint.clear();
            return fail(QStringLiteral("stopped"));
        }
        // Waits at most kHelperPollMs, so the Stop flag is looked at roughly that often even when
        // the helper is quiet.
        process.waitForReadyRead(kHelperPollMs);
        readComplaint();
        const QByteArray said = process.readAllStandardOutput();
        if (!said.isEmpty())
            lastAnswerMs = clock.elapsed();
        // feed refuses output that breaks limits.answer, and failure() gives the reason.
        if (!answer.feed(said))
            return fail(QStringLiteral("the helper %1 was stopped: %2").arg(helper, answer.failure()));
        if (progress && answer.count())
            progress->recordCount = *answer.count();
        if (progress && answer.index())
            progress->recordIndex = *answer.index();
        // The exit test comes after this round's output is fed; anything still buffered is drained
        // after the loop.
        if (process.state() == QProcess::NotRunning)
            break;
        // For example, with silenceMs at 30000 and the last output at 10 s, the helper fails once
        // more than 40 s have passed.
        if (clock.elapsed() - lastAnswerMs > limits.silenceMs)
            return fail(QStringLiteral("the helper %1 stopped answering").arg(helper));
        // A helper that keeps reporting progress but never ends is as hung as a silent one.
        if (clock.elapsed() > limits.totalMs)
            return fail(QStringLiteral("the helper %1 did not finish within %2 seconds").arg(helper).arg(limits.totalMs / 1000));
    }
    readComplaint();
    if (!answer.feed(process.readAllStandardOutput()))
        return fail(QStringLiteral("the helper %1 was stopped: %2").arg(helper, answer.failure()));
    // Called once, after all output has been fed.
    answer.finish();
    // An error the helper reported itself is returned ahead of any exit status check.
    if (!answer.reportedError().isEmpty())
        return fail(answer.reportedError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("the helper %1 ended with status %2").arg(helper).arg(process.exitCode()));
    return answer;
}

// Sends the same records request as importDataFrom but returns only the record list; an answer
// made only of vCards counts as no records.
std::optional<QJsonArray> CAScriptedSource::runHelper(const QString &helper, const QString &cacheName,
                                                      CAImportProgress *progress, QString *error,
                                                      QStringList *problems, const HelperLimits &limits)
{
    const QJsonObject request {{QStringLiteral("request"), QStringLiteral("records")},
                               {QStringLiteral("source"), cacheName}};
    const std::optional<CAHelperAnswer> answer = runRequest(helper, cacheName, request, progress, error, limits);
    if (!answer)
        return std::nullopt;
    if (!answer->records()) {
        if (error)
            *error = QStringLiteral("the helper %1 answered no records").arg(helper);
        return std::nullopt;
    }
    // For example, 1200 records sent with 1000 kept gives "sent 1200 records; the first 1000 were
    // read".
    if (answer->recordsLeftOut() > 0 && problems)
        problems->append(QStringLiteral("The helper for %1 sent %2 records; the first %3 were read and the rest left out.")
                             .arg(cacheName)
                             .arg(answer->records()->size() + answer->recordsLeftOut())
                             .arg(answer->records()->size()));
    return answer->records();
}

// Uses the default helper limits. Returns nullopt on a missing helper, a failed or stopped helper,
// or zero persons, and sets the container's error flag to match the outcome.
std::optional<CADataSourceContainer::ImportResult> CAScriptedSource::importDataFrom(const QString &cacheName,
                                                                                    CADataSourceContainer &container,
                                                                                    QStringList &problems,
                                                                                    CAImportProgress *progress)
{
    const QString helper = helperForSource(cacheName);
    QString error;
    std::optional<CAHelperAnswer> answer;
    if (helper.isEmpty()) {
        error = QStringLiteral("no helper for %1 is installed").arg(cacheName);
    } else {
        const QJsonObject request {{QStringLiteral("request"), QStringLiteral("records")},
                                   {QStringLiteral("source"), cacheName}};
        answer = runRequest(helper, cacheName, request, progress, &error);
    }
    std::optional<CADataSourceContainer::ImportResult> result;
    bool answered = false;
    // vCards are read only for the Entourage source; any other source's answer falls through to
    // the records branch.
    if (answer && answer->vCards() && cacheName == kEntourage) {
        answered = true;
        if (answer->vCardsLeftOut() > 0)
            problems.append(QStringLiteral("The helper for %1 sent %2 cards; the first %3 were read and the rest left out.")
                                .arg(cacheName)
                                .arg(answer->vCards()->size() + answer->vCardsLeftOut())
                                .arg(answer->vCards()->size()));
        // personsFromCards yields nullopt when the reporter sees Stop, which is why that case
        // becomes "stopped".
        result = CAEntourageCards::personsFromCards(*answer->vCards(), answer->vCardGroups().value_or(QJsonArray()),
                                                    &problems, CAImportProgress::reporter(progress));
        if (!result)
            error = QStringLiteral("stopped");
    } else if (answer && answer->records()) {
        answered = true;
        if (answer->recordsLeftOut() > 0)
            problems.append(QStringLiteral("The helper for %1 sent %2 records; the first %3 were read and the rest left out.")
                                .arg(cacheName)
                                .arg(answer->records()->size() + answer->recordsLeftOut())
                                .arg(answer->records()->size()));
        result = personsFromRecords(*answer->records(), &problems);
    } else if (answer) {
        // A helper that succeeded but sent neither vCards nor records lands here.
        error = QStringLiteral("the helper %1 answered no records").arg(helper);
    }
    if (!result || result->persons.isEmpty()) {
        // Nothing read: the cache and the persons read before stay, and the windows are told
        // through the flag not to reload.
        container.setErrorDuringImporting(true);
        // answered with a result means the helper's data parsed but held no persons; answered
        // without a result means the vCard reading was stopped, and that error stays "stopped".
        if (answered && result)
            error = QStringLiteral("the helper for %1 answered no contacts").arg(cacheName);
        // A stop adds no problem and no log entry.
        if (error != QLatin1String("stopped")) {
            problems.append(QStringLiteral("The contacts of %1 could not be read: %2.").arg(cacheName, error));
            qCWarning(lcContacts).noquote() << "scripted import failed:" << cacheName << error;
        }
        return std::nullopt;
    }
    // Cleared only when at least one person was read.
    container.setErrorDuringImporting(false);
    return result;
}

// Checks helpers only at registration time and returns the display names of the sources it
// registered.
QStringList CAScriptedSource::registerInstalled(CADataSourceContainer &container)
{
    QStringList registered;
    for (const Source &source : sources()) {
        if (helperForSource(source.cacheName).isEmpty())
            continue;
        // Copied into locals so the lambda captures values rather than a reference into the
        // temporary list returned by sources(). The container is captured by reference and holds
        // the function itself.
        const QString cacheName = source.cacheName;
        const bool withGroups = source.withGroups;
        container.registerProgressSource(
            source.displayName, cacheName,
            CADataSourceContainer::ProgressImportFunction(
                [cacheName, withGroups, &container](QWidget *, QStringList &problems, CAImportProgress *progress) {
                    std::optional<CADataSourceContainer::ImportResult> result =
                        importDataFrom(cacheName, container, problems, progress);
                    // Only the sources that show groups keep them.
                    if (result && !withGroups)
                        result->groups.reset();
                    return result;
                }),
            withGroups);
        registered.append(source.displayName);
    }
    return registered;
}
