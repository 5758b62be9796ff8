#include "kernel/merge/CAContactsFileNotes.h"

#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace {

struct FileReading
{
    CAContactsFileNotes::Notes notes;
};

struct KeptReadings
{
    QMutex mutex;
    // By the key of each person a reading gave; the readings are shared by their persons.
    QHash<QString, std::shared_ptr<const FileReading>> byPerson;
    std::atomic<quint64> generation {0};
};

KeptReadings &kept()
{
    static KeptReadings readings;
    return readings;
}

// A person as a list knows it (FTStoredPerson::isEqualToPerson: a list holds one person of a
// name, company and department): what every copy keeps, a card read again included, which
// keeps no unique id. Empty for a person of none of them, whom nothing tells apart.
QString readingKeyOf(const PWPerson &person)
{
    QString key;
    bool any = false;
    for (const QString &property :
         {kPWFirstNameProperty, kPWLastNameProperty, kPWOrganizationProperty, QStringLiteral("ABDepartment")}) {
        const QString value = person.stringForProperty(property);
        any = any || !value.isEmpty();
        key += value + QChar(0);
    }
    return any ? key : QString();
}

} // namespace

void CAContactsFileNotes::keep(Persons persons, const QString &path, const Notes &notes)
{
    if (persons.empty())
        return;
    // A later reading of the persons says what holds of them now: one without notes (the file
    // mended and read again) forgets what an earlier one said.
    std::shared_ptr<FileReading> reading;
    if (!notes.empty()) {
        reading = std::make_shared<FileReading>();
        for (const CADocument::PersonsNote &note : notes)
            reading->notes.push_back({note.kind, path + u'\n' + note.key, note.line});
    }
    KeptReadings &readings = kept();
    const QMutexLocker lock(&readings.mutex);
    bool changed = false;
    for (const std::shared_ptr<PWPerson> &person : persons) {
        const QString key = person ? readingKeyOf(*person) : QString();
        if (key.isEmpty())
            continue;
        if (reading) {
            readings.byPerson.insert(key, reading);
            changed = true;
        } else {
            changed = readings.byPerson.remove(key) > 0 || changed;
        }
    }
    if (changed)
        ++readings.generation;
}

CAContactsFileNotes::Notes CAContactsFileNotes::notesFor(Persons persons)
{
    KeptReadings &readings = kept();
    if (readings.generation == 0)
        return {};
    std::vector<const FileReading *> files;
    Notes notes;
    const QMutexLocker lock(&readings.mutex);
    for (const std::shared_ptr<PWPerson> &person : persons) {
        if (!person)
            continue;
        const auto found = readings.byPerson.constFind(readingKeyOf(*person));
        if (found == readings.byPerson.cend() || std::find(files.cbegin(), files.cend(), found->get()) != files.cend())
            continue;
        files.push_back(found->get());
        notes.insert(notes.end(), (*found)->notes.cbegin(), (*found)->notes.cend());
    }
    return notes;
}

quint64 CAContactsFileNotes::generation()
{
    return kept().generation;
}
