/*
 * Turns delimited-text records into persons. A fixed table maps each known column key to where its
 * value goes: a single property, a labelled phone or e-mail, a part of one of three addresses, an
 * extra street line, or a country code. plan() resolves a registry's keys to columns once per
 * import, and personFromPlan() fills one person per record from that plan. peopleFromRecords()
 * walks the records, reports progress, can leave out records that place nothing, and frees
 * consumed records as it goes. peopleFromData() parses the bytes, lets a hook confirm or change
 * the reading, gathers problems and notes, and words the unknown country codes collected across
 * all records.
 */
#include "app/contacts/CATextFileImport.h"

#include "app/contacts/CAContactsLog.h"
#include "app/contacts/CAImportWorker.h"
#include "kernel/address/FTPersonFields.h"
#include "kernel/base/CDDCountryNames.h"
#include "platform/PWMultiValue.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How a matched column's value is stored; each kPlaces entry chooses one.
enum class Place { Single, Phone, Email, Address, StreetLine, CountryCode };

struct KeyPlace
{
    const char *key;
    Place place;
    // Single: the property; Phone, Email: the label; Address: the address key.
    const QString *name;
    // Indexes the three-element arrays in personFromPlan, so it must stay within 0 to 2;
    // Place::Single, Phone and Email entries leave it 0.
    int address; // Address: 0 home, 1 work, 2 other
    int line = 0; // StreetLine: 0 the second line, 1 the third, 2 the PO box
};

const QString kDepartment = QStringLiteral("ABDepartment");
const QString kOther = QStringLiteral("other");
// The table below stores pointers to these, so they must live at namespace scope for the whole
// program.
const QString kCustom[9] = {QStringLiteral("Custom1"), QStringLiteral("Custom2"), QStringLiteral("Custom3"),
                            QStringLiteral("Custom4"), QStringLiteral("Custom5"), QStringLiteral("Custom6"),
                            QStringLiteral("Custom7"), QStringLiteral("Custom8"), QStringLiteral("Custom9")};

// Searched linearly by placeOf and the first match wins, so each key must appear once; keys are
// matched case-sensitively.
const KeyPlace kPlaces[] = {
    {"firstname", Place::Single, &kPWFirstNameProperty, 0},
    {"lastname", Place::Single, &kPWLastNameProperty, 0},
    {"prefix", Place::Single, &kPWTitleProperty, 0},
    {"suffix", Place::Single, &kPWSuffixProperty, 0},
    {"middlename", Place::Single, &kPWMiddleNameProperty, 0},
    {"nickname", Place::Single, &kPWNicknameProperty, 0},
    {"maidenname", Place::Single, &kPWMaidenNameProperty, 0},
    {"title", Place::Single, &kPWJobTitleProperty, 0},
    {"companyname", Place::Single, &kPWOrganizationProperty, 0},
    {"department", Place::Single, &kDepartment, 0},
    {"homepage", Place::Single, &kPWHomePageProperty, 0},
    {"custom1", Place::Single, &kCustom[0], 0},
    {"custom2", Place::Single, &kCustom[1], 0},
    {"custom3", Place::Single, &kCustom[2], 0},
    {"custom4", Place::Single, &kCustom[3], 0},
    {"custom5", Place::Single, &kCustom[4], 0},
    {"custom6", Place::Single, &kCustom[5], 0},
    {"custom7", Place::Single, &kCustom[6], 0},
    {"custom8", Place::Single, &kCustom[7], 0},
    {"custom9", Place::Single, &kCustom[8], 0},
    {"phonework", Place::Phone, &kPWPhoneWorkLabel, 0},
    {"phonehome", Place::Phone, &kPWPhoneHomeLabel, 0},
    {"phoneother", Place::Phone, &kOther, 0},
    {"faxwork", Place::Phone, &kPWPhoneWorkFAXLabel, 0},
    {"faxhome", Place::Phone, &kPWPhoneHomeFAXLabel, 0},
    {"faxother", Place::Phone, &kOther, 0},
    {"mobile", Place::Phone, &kPWPhoneMobileLabel, 0},
    {"pager", Place::Phone, &kPWPhonePagerLabel, 0},
    {"emailwork", Place::Email, &kPWEmailWorkLabel, 0},
    {"emailhome", Place::Email, &kPWEmailHomeLabel, 0},
    {"emailother", Place::Email, &kOther, 0},
    {"homestreet", Place::Address, &kPWAddressStreetKey, 0},
    {"homecity", Place::Address, &kPWAddressCityKey, 0},
    {"homestate", Place::Address, &kPWAddressStateKey, 0},
    {"homezip", Place::Address, &kPWAddressZIPKey, 0},
    {"homecountry", Place::Address, &kPWAddressCountryKey, 0},
    {"workstreet", Place::Address, &kPWAddressStreetKey, 1},
    {"workcity", Place::Address, &kPWAddressCityKey, 1},
    {"workstate", Place::Address, &kPWAddressStateKey, 1},
    {"workzip", Place::Address, &kPWAddressZIPKey, 1},
    {"workcountry", Place::Address, &kPWAddressCountryKey, 1},
    {"otherstreet", Place::Address, &kPWAddressStreetKey, 2},
    {"othercity", Place::Address, &kPWAddressCityKey, 2},
    {"otherstate", Place::Address, &kPWAddressStateKey, 2},
    {"otherzip", Place::Address, &kPWAddressZIPKey, 2},
    {"othercountry", Place::Address, &kPWAddressCountryKey, 2},
    // The street's next lines (a suite, a building) and the PO box, which the person has no field
    // of its own for: joined to the street in this order as a card's street of several lines, so
    // that a PO box prints where the street does, or alone where there is none.
    {"homestreet2", Place::StreetLine, &kPWAddressStreetKey, 0, 0},
    {"workstreet2", Place::StreetLine, &kPWAddressStreetKey, 1, 0},
    {"otherstreet2", Place::StreetLine, &kPWAddressStreetKey, 2, 0},
    {"homestreet3", Place::StreetLine, &kPWAddressStreetKey, 0, 1},
    {"workstreet3", Place::StreetLine, &kPWAddressStreetKey, 1, 1},
    {"otherstreet3", Place::StreetLine, &kPWAddressStreetKey, 2, 1},
    {"homepobox", Place::StreetLine, &kPWAddressStreetKey, 0, 2},
    {"workpobox", Place::StreetLine, &kPWAddressStreetKey, 1, 2},
    {"otherpobox", Place::StreetLine, &kPWAddressStreetKey, 2, 2},
    // A country's two-letter code stands in for a country the address lacks, as its name.
    {"homecountrycode", Place::CountryCode, &kPWAddressCountryKey, 0},
    {"workcountrycode", Place::CountryCode, &kPWAddressCountryKey, 1},
    {"othercountrycode", Place::CountryCode, &kPWAddressCountryKey, 2},
};

// Returns a pointer into the static table, valid for the program's lifetime; an unknown key gives
// null, and plan() then drops that column.
const KeyPlace *placeOf(const QString &key)
{
    for (const KeyPlace &place : kPlaces) {
        if (key == QLatin1String(place.key))
            return &place;
    }
    return nullptr;
}

// Every key of an address, each empty: made once and shared, a record copying it only when a
// column fills one of its parts.
const PWPlist::Dictionary &emptyAddress()
{
    // Built on the first call only; later calls return the same dictionary.
    static const PWPlist::Dictionary address = [] {
        PWPlist::Dictionary made;
        // The country code key is included too, so every address that gets a part carries all six
        // keys, empty where no column fills them.
        for (const QString *key : {&kPWAddressStreetKey, &kPWAddressCityKey, &kPWAddressStateKey, &kPWAddressZIPKey,
                                   &kPWAddressCountryKey, &kPWAddressCountryCodeKey})
            made.insert(*key, PWPlist::fromString(QString()));
        return made;
    }();
    return address;
}

// An empty dictionary and one whose values are all empty strings both count as no address. A value
// of only spaces does count as a part, because isEmpty is not trimmed.
bool hasAnyPart(const PWPlist::Dictionary &address)
{
    for (const auto &[key, value] : address) {
        if (!value.toString().isEmpty())
            return true;
    }
    return false;
}

// In peopleFromRecords, each field's U+00B6 becomes a newline before it is placed.
const QChar kPilcrow(0x00B6);

} // namespace

namespace {

struct PlacedColumn
{
    int column;
    const KeyPlace *place;
};

// The registry's known keys with their places, by column from left to right, so that phones and
// e-mails come in the file's order; worked out once per import, not once per record.
std::vector<PlacedColumn> plan(const CADelimitedText::Registry &registry)
{
    std::vector<PlacedColumn> columns;
    // Each registry entry maps a key to an int column index.
    for (auto key = registry.cbegin(); key != registry.cend(); ++key) {
        if (const KeyPlace *place = placeOf(key.key()))
            columns.push_back({key.value(), place});
    }
    // Two keys on the same column keep their registry order, because the sort is stable.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const PlacedColumn &a, const PlacedColumn &b) { return a.column < b.column; });
    return columns;
}

// A column of country codes, with the values in it that are no country's code.
struct UnknownCodes
{
    int column;
    QStringList values;
};

// First collects per-address parts, extra street lines and country codes, and only folds them
// together after the loop, so column order does not change how a street is assembled. Columns past
// a short record's end, and empty fields, are skipped.
std::shared_ptr<PWPerson> personFromPlan(const QStringList &fields, const std::vector<PlacedColumn> &columns,
                                         std::vector<UnknownCodes> *unknownCodes = nullptr)
{
    std::shared_ptr<PWPerson> person = PWPerson::create();
    // Index 0 is home, 1 is work, 2 is other, as in KeyPlace::address.
    PWPlist::Dictionary addresses[3];
    // Indexed [address][line], with the line being second street line, third street line, then PO
    // box.
    QString nextLines[3][3];
    struct Code
    {
        QString value;
        // Stays -1 until a country code column with a value is seen for this address.
        int column = -1;
    } codes[3];
    PWMultiValue phones;
    PWMultiValue emails;
    for (const PlacedColumn &placed : columns) {
        if (placed.column < 0 || placed.column >= fields.size())
            continue;
        const QString &value = fields.at(placed.column);
        if (value.isEmpty())
            continue;
        const KeyPlace *place = placed.place;
        switch (place->place) {
        case Place::Single:
            person->setValueForProperty(*place->name, PWPlist::fromString(value));
            break;
        case Place::Phone:
            phones.addValue(PWPlist::fromString(value), *place->name);
            break;
        case Place::Email:
            emails.addValue(PWPlist::fromString(value), *place->name);
            break;
        case Place::Address:
            // Only the first part finds the dictionary empty; it copies the shared template so
            // every key exists before one is overwritten.
            if (addresses[place->address].isEmpty())
                addresses[place->address] = emptyAddress();
            // A later column with the same key overwrites an earlier one.
            addresses[place->address].insert(*place->name, PWPlist::fromString(value));
            break;
        case Place::StreetLine:
            nextLines[place->address][place->line] = value;
            break;
        case Place::CountryCode:
            codes[place->address] = {value.trimmed(), placed.column};
            break;
        }
    }
    // Folds in the order second line, third line, PO box. For example, street "1 Main St" plus
    // street2 "Suite 5" and PO box "PO Box 9" gives a three-line street. With a blank street, the
    // first non-blank line becomes the street and later lines are appended to it.
    for (int i = 0; i < 3; ++i) {
        for (const QString &line : nextLines[i]) {
            // Lines of only whitespace add nothing and do not create an address.
            if (line.trimmed().isEmpty())
                continue;
            if (addresses[i].isEmpty())
                addresses[i] = emptyAddress();
            const QString street = addresses[i].value(kPWAddressStreetKey).toString();
            addresses[i].insert(kPWAddressStreetKey,
                                PWPlist::fromString(street.trimmed().isEmpty() ? line : street + u'\n' + line));
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (codes[i].value.isEmpty())
            continue;
        // An empty name is taken to mean the code is not in the countries table.
        const QString country = CDDCountryNameFromCode(codes[i].value);
        if (country.isEmpty()) {
            // A dialling code or a name is no code to lay an address out by: named, not used.
            if (unknownCodes) {
                auto entry = std::find_if(unknownCodes->begin(), unknownCodes->end(),
                                          [&](const UnknownCodes &known) { return known.column == codes[i].column; });
                // Keeps one entry per column, with values in first-seen order and without
                // duplicates. The same vector is passed for every record, so it gathers across the
                // whole file.
                if (entry == unknownCodes->end())
                    entry = unknownCodes->insert(unknownCodes->end(), {codes[i].column, {}});
                if (!entry->values.contains(codes[i].value))
                    entry->values.append(codes[i].value);
            }
            continue;
        }
        // A code alone makes no address; the country a column names stays, and the code beside it
        // chooses the address's layout where the name is one the countries table does not know.
        if (!hasAnyPart(addresses[i]))
            continue;
        // A country name from the file wins; the code's name fills in only a blank or
        // whitespace-only country.
        if (addresses[i].value(kPWAddressCountryKey).toString().trimmed().isEmpty())
            addresses[i].insert(kPWAddressCountryKey, PWPlist::fromString(country));
        // The code is stored lowercased, so "FR" is kept as "fr".
        addresses[i].insert(kPWAddressCountryCodeKey, PWPlist::fromString(codes[i].value.toLower()));
    }
    PWMultiValue addressValue;
    const QString *labels[3] = {&kPWAddressHomeLabel, &kPWAddressWorkLabel, &kOther};
    // Only addresses with a part are added, in home, work, other order.
    for (int i = 0; i < 3; ++i) {
        if (hasAnyPart(addresses[i]))
            addressValue.addValue(PWPlist(addresses[i]), *labels[i]);
    }
    // The address and phone properties are set even when their multi-values are empty, whereas
    // e-mail is set only when at least one exists.
    person->setMultiValueForProperty(kPWAddressProperty, addressValue);
    person->setMultiValueForProperty(kPWPhoneProperty, phones);
    if (!emails.isEmpty())
        person->setMultiValueForProperty(kPWEmailProperty, emails);
    return person;
}

} // namespace

// Plans the registry anew on every call and collects no unknown codes. Unlike peopleFromRecords,
// it does not turn pilcrows into newlines.
std::shared_ptr<PWPerson> CATextFileImport::parsePerson(const QStringList &fields,
                                                        const CADelimitedText::Registry &registry)
{
    return personFromPlan(fields, plan(registry));
}

CAPersonList CATextFileImport::peopleFromText(const CADelimitedText &text)
{
    // With an empty RecordReport, the check `report && ...` in peopleFromRecords is always false,
    // so the optional always holds a list here.
    return *peopleFromText(text, RecordReport());
}

namespace {

// Whether any placed column of the record holds a value: a record of nothing but unknown columns
// would be a person without a name or an address, a blank label.
bool placesAnything(const QStringList &fields, const std::vector<PlacedColumn> &columns)
{
    // The same bounds check as personFromPlan, so a record counts only if a column personFromPlan
    // would read holds a value.
    for (const PlacedColumn &placed : columns) {
        if (placed.column >= 0 && placed.column < fields.size() && !fields.at(placed.column).isEmpty())
            return true;
    }
    return false;
}

// The persons of the records; with skipped, records that place nothing are left out and counted.
// Records that are no one else's are let go of as their persons are made, and the list of them
// shrinks by halves.
std::optional<CAPersonList> peopleFromRecords(CADelimitedText::Records records, const std::vector<PlacedColumn> &columns,
                                              const CATextFileImport::RecordReport &report, qsizetype *skipped,
                                              std::vector<UnknownCodes> *unknownCodes = nullptr)
{
    // Shrinking below this position would cost more copying than it frees.
    constexpr qsizetype kLeastShrink = 4096;
    CAPersonList persons;
    persons.reserve(records.size());
    const quint32 count = quint32(records.size());
    // Records can be released only when this copy is not shared. Otherwise each record is read
    // through at(), and the caller's data stays intact.
    const bool release = records.isDetached();
    quint32 index = 0;
    for (qsizetype position = 0; position < records.size(); ++position) {
        // The report gets the zero-based index of the record about to be read and the total;
        // returning true cancels and yields nullopt. The index keeps counting across shrinks even
        // though position restarts.
        if (report && report(index++, count))
            return std::nullopt;
        QStringList fields =
            CADelimitedText::fieldsOf(release ? std::exchange(records[position], QString()) : records.at(position));
        // Once 4096 records are read and at least half of the list is consumed, the read prefix
        // including this record is dropped, and position restarts at 0 after the increment. For
        // example, with 10000 records the first shrink comes at position 5000, leaving 4999. The
        // next needs position 4096, since 4096 × 2 ≥ 4999.
        if (release && position >= kLeastShrink && position * 2 >= records.size()) {
            records.remove(0, position + 1);
            records.squeeze();
            position = -1;
        }
        // Records are left out only when a counter is given; peopleFromText passes none and keeps
        // every record.
        if (skipped && !placesAnything(fields, columns)) {
            ++*skipped;
            continue;
        }
        // Done after the emptiness check, so a field holding just a pilcrow still counts as a
        // value.
        for (QString &field : fields) {
            if (field.contains(kPilcrow))
                field.replace(kPilcrow, QLatin1Char('\n'));
        }
        persons.append(personFromPlan(fields, columns, unknownCodes));
    }
    return persons;
}

} // namespace

std::optional<CAPersonList> CATextFileImport::peopleFromText(const CADelimitedText &text, const RecordReport &report)
{
    // Reads personRecords() rather than taking the data, so the text keeps its records.
    return peopleFromRecords(text.personRecords(), plan(text.registry()), report, nullptr);
}

std::optional<CAPersonList> CATextFileImport::peopleFromData(QByteArray bytes,
                                                             const CATextImportOptions &options, QWidget *window,
                                                             QStringList *problems,
                                                             const CAContactImportHooks &hooks,
                                                             const RecordReport &report, QStringList *notes)
{
    CADelimitedText text(std::move(bytes));
    // Set before the hook runs, so the dialog already sees the first row as a header.
    if (options.headerForced)
        text.setHasHeader(true);
    // A refusal returns nullopt, which callers tell apart from an empty list.
    if (options.showDialog && hooks.confirmTextImport && !hooks.confirmTextImport(text, options, window))
        return std::nullopt;
    // Problems and notes are copied even when the text is invalid; an invalid text then yields an
    // empty list, not nullopt.
    if (problems) {
        if (!text.isValid())
            problems->append(text.errorString());
        problems->append(text.problems());
        problems->append(text.notes());
    }
    if (!text.isValid())
        return CAPersonList();
    // Persons with nothing in them would print as blank labels: junk, or columns nobody placed.
    const std::vector<PlacedColumn> columns = plan(text.registry());
    // Counted before takePersonData moves the records out of the text.
    const qsizetype records = text.recordsCount();
    // Refused only when there is at least one record; a file with no records and no known columns
    // goes on and yields an empty list.
    if (columns.empty() && records > 0) {
        if (problems)
            problems->append(QStringLiteral("No column of the file is known to hold a person field; no persons were read."));
        qCWarning(lcContacts).noquote() << "text import: no column holds a person field";
        return CAPersonList();
    }
    qsizetype skipped = 0;
    QStringList header;
    // Read before the records are taken, and used only to name a column in the unknown-code notes.
    if (text.hasHeader())
        header = text.row(0);
    std::vector<UnknownCodes> unknownCodes;
    std::optional<CAPersonList> persons = peopleFromRecords(text.takePersonData(), columns, report, &skipped, &unknownCodes);
    // Notes about codes go to notes when given, otherwise into problems, and are dropped when
    // neither is given.
    QStringList *said = notes ? notes : problems;
    for (const UnknownCodes &codes : unknownCodes) {
        if (!said)
            break;
        constexpr qsizetype kNamed = 3;
        QStringList quoted;
        // At most three values are quoted and the rest counted. For example, five values give
        // three quoted ones and "2 more".
        for (const QString &value : codes.values.first(std::min(codes.values.size(), kNamed)))
            quoted.append(QStringLiteral("\"%1\"").arg(value));
        if (codes.values.size() > kNamed)
            quoted.append(QStringLiteral("%1 more").arg(codes.values.size() - kNamed));
        // Named by its header when the header row reaches that index; otherwise by its one-based
        // number, so index 4 prints as 5.
        const QString column = codes.column < header.size() ? QStringLiteral("\"%1\"").arg(header.at(codes.column).trimmed())
                                                            : QString::number(codes.column + 1);
        said->append(QStringLiteral("The column %1 holds %2, which %3 no country's two-letter code and %4 not used.")
                          .arg(column, quoted.join(QStringLiteral(", ")),
                               codes.values.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                               codes.values.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    }
    // Not said after a cancel, since persons is then empty.
    if (persons && skipped > 0 && problems)
        problems->append(QStringLiteral("%1 of %2 records hold nothing in the columns read and were left out.")
                             .arg(skipped)
                             .arg(records));
    return persons;
}

std::optional<CAPersonList> CATextFileImport::peopleFromExport(QByteArray bytes, const CATextImportOptions &options,
                                                               const QString &fileName, QWidget *window,
                                                               QStringList &problems, const CAContactImportHooks &hooks,
                                                               CAImportProgress *progress)
{
    QStringList read;
    // Passes no notes list, so unknown-code notes land in read and come out as problems prefixed
    // with the file name.
    std::optional<CAPersonList> persons =
        peopleFromData(std::move(bytes), options, window, &read, hooks, CAImportProgress::reporter(progress));
    for (const QString &problem : std::as_const(read))
        problems.append(QStringLiteral("%1: %2").arg(fileName, problem));
    return persons;
}
