/*
 * Reads a contact's values for the field categories of an address design and turns them into
 * display text. personFieldFor gives a category's row, which names its property, entry labels,
 * address key and kind, and stringForPersonCategory dispatches on that kind. Multi-valued
 * properties go through valueForPersonProperty, which picks one entry by address type, and
 * personEntry, which can fall back to the other types in a fixed order. Names and city lines are
 * joined in an order chosen by the interface language, and user defaults decide the date format
 * and whether line breaks are kept.
 */
#include "kernel/address/FTPersonFields.h"

#include "kernel/address/FTPersonFieldTable.h"
#include "kernel/address/FTTextCategories.h"

#include "kernel/base/CAEnvironment.h"
#include "kernel/base/CDDCountryNames.h"
#include "kernel/base/FTCalendarFormat.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"
#include "platform/PWUserDefaults.h"

namespace {

// Returned for adOther whatever the category, before the table is consulted.
const QString kOtherTypeLabel = QStringLiteral("other");

// A null pointer gives a function-static empty string, so the returned reference stays valid after
// the call.
const QString &textOrNull(const QString *text)
{
    static const QString null;
    return text ? *text : null;
}

QString textOf(const PWPlist &value)
{
    // Any value that is not a string reads as empty text.
    return value.isString() ? value.toString() : QString();
}

// The date rule: the calendar format the user defaults keep, in the date's own time zone.
QString dateText(const PWPlist &value)
{
    // A missing or invalid date gives empty text.
    if (!value.isDate() || !value.toDate().isValid())
        return QString();
    QString format = PWUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("NSDateFormatString"));
    // With no stored format, a full weekday, month, day and year pattern is used.
    if (format.isEmpty())
        format = QStringLiteral("%A, %B %e, %Y");
    return formatCalendarDate(value.toDate(), format);
}

QString lineFeedRule(QString text)
{
    // A null text stays null, so callers can still tell an absent value from an empty one.
    if (text.isNull())
        return text;
    // Linear mode turns every newline into a blank; otherwise only one trailing newline is
    // dropped, e.g. "1 Main St\nSuite 2\n" becomes "1 Main St\nSuite 2".
    if (isConvertToLinearAddress())
        return stringByRemovingNewLineCharacters(text);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString firstWithLabel(const std::optional<PWMultiValue> &multi, const QString &label)
{
    if (!multi)
        return QString();
    const qsizetype index = multi->indexOfLabel(label);
    return index < 0 ? QString() : textOf(multi->valueAtIndex(index));
}

QString homepage(const PWPerson &person, addressType type)
{
    // A single home page property wins outright; the labelled URL list is read only when it is
    // empty.
    const QString single = person.stringForProperty(kPWHomePageProperty);
    if (!single.isEmpty())
        return single;
    const std::optional<PWMultiValue> urls = person.multiValueForProperty(kPWURLsProperty);
    if (!urls || urls->isEmpty())
        return QString();
    QStringList wanted;
    switch (type) {
    case adMain:
        wanted = {kPWHomePageLabel};
        break;
    case adWork:
        wanted = {kPWWorkLabel};
        break;
    case adHome:
        wanted = {kPWHomePageLabel, kPWHomeLabel};
        break;
    default:
        wanted = {kPWOtherLabel};
        break;
    }
    // Labels are tried in order and the first one present wins; with none present the first URL is
    // returned, whatever its label.
    for (const QString &label : std::as_const(wanted)) {
        const qsizetype index = urls->indexOfLabel(label);
        if (index >= 0)
            return textOf(urls->valueAtIndex(index));
    }
    return textOf(urls->valueAtIndex(0));
}

QString cityLine(const PWPerson &person)
{
    const std::optional<PWMultiValue> addresses = person.multiValueForProperty(kPWAddressProperty);
    if (!addresses)
        return QString();
    // The work address comes first, then home, then the primary entry; a contact with none of
    // these gives empty text.
    qsizetype index = addresses->indexOfLabel(kPWAddressWorkLabel);
    if (index < 0)
        index = addresses->indexOfLabel(kPWAddressHomeLabel);
    if (index < 0)
        index = addresses->indexForIdentifier(addresses->primaryIdentifier());
    if (index < 0)
        return QString();
    const PWPlist::Dictionary &address = addresses->valueAtIndex(index).toDictionary();
    const QString city = address.value(kPWAddressCityKey).toString();
    const QString state = address.value(kPWAddressStateKey).toString();
    const QString zip = address.value(kPWAddressZIPKey).toString();
    const QString country = address.value(kPWAddressCountryKey).toString();
    // An address with all four parts empty gives empty text rather than a string of blanks.
    if (city.isEmpty() && state.isEmpty() && zip.isEmpty() && country.isEmpty())
        return QString();
    return composeAddressConsideringCountry(city, state, zip, country);
}

// Present parts joined by single blanks.
QString joinPresent(std::initializer_list<QString> parts)
{
    // Empty parts are skipped, so no blanks are doubled: {"Springfield", "", "62704"} gives
    // "Springfield 62704".
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return present.join(QLatin1Char(' '));
}

} // namespace

QString getABPropertyKeyFromTextCategory(textCategory category, QString *label)
{
    const PersonField *field = personFieldFor(category);
    // The label out-parameter is filled whenever one is given, with empty text when the category
    // has no row.
    if (label)
        *label = field ? textOrNull(field->label) : QString();
    return field ? textOrNull(field->property) : QString();
}

QString getABPropertyKeyForCustomIndex(unsigned int index)
{
    // The index is written in decimal: 3 gives "Custom3".
    return QStringLiteral("Custom%1").arg(index);
}

QString getLabelForAddressType(textCategory category, addressType type)
{
    if (type == adOther)
        return kOtherTypeLabel;
    const PersonField *field = personFieldFor(category);
    const EntryLabels *labels = field ? field->entryLabels : nullptr;
    if (!labels)
        return QString();
    // Main, work and home each read their own slot; a type with no slot, or a slot left null,
    // gives empty text.
    if (type == adMain)
        return textOrNull(labels->main);
    if (type == adWork)
        return textOrNull(labels->work);
    if (type == adHome)
        return textOrNull(labels->home);
    return QString();
}

PWPlist valueForPersonProperty(const PWMultiValue &multiValue, addressType type, addressType *used,
                               const QString &workLabel, const QString &homeLabel)
{
    qsizetype index = -1;
    // Main means the primary entry; work and home mean the first entry with that label; any other
    // type means the first entry labelled neither work nor home.
    if (type == adMain) {
        index = multiValue.indexForIdentifier(multiValue.primaryIdentifier());
    } else if (type == adWork) {
        index = multiValue.indexOfLabel(workLabel);
    } else if (type == adHome) {
        index = multiValue.indexOfLabel(homeLabel);
    } else {
        for (qsizetype i = 0; i < multiValue.count() && index < 0; ++i) {
            const QString label = multiValue.labelAtIndex(i);
            if (label != workLabel && label != homeLabel)
                index = i;
        }
    }
    if (index < 0)
        return PWPlist();
    // The type reported is read from the chosen entry's label, so a primary entry is reported as
    // work, home or other, never as main.
    if (used) {
        const QString label = multiValue.labelAtIndex(index);
        *used = label == workLabel ? adWork : label == homeLabel ? adHome : adOther;
    }
    return multiValue.valueAtIndex(index);
}

namespace {

// The entry personValue reads a category's value from.
PWPlist personEntry(const PWMultiValue &multiValue, addressType type, bool fallback, addressType *used,
                    const QString &workLabel, const QString &homeLabel, const QString &exactLabel)
{
    // With an exact label, work and home both mean that label; the fallback below still uses the
    // ordinary work and home labels.
    PWPlist entry = exactLabel.isEmpty() ? valueForPersonProperty(multiValue, type, used, workLabel, homeLabel)
                                         : valueForPersonProperty(multiValue, type, used, exactLabel, exactLabel);
    if (entry.isNull() && fallback) {
        // The fallback tries work, home, other, then main, skipping the type already tried, and
        // used then names the type of the entry found. A request for adWork with no work entry
        // thus reads the home entry if there is one.
        for (const addressType next : {adWork, adHome, adOther, adMain}) {
            if (next == type)
                continue;
            entry = valueForPersonProperty(multiValue, next, used, workLabel, homeLabel);
            if (!entry.isNull())
                break;
        }
    }
    return entry;
}

} // namespace

PWPlist personValue(const std::optional<PWMultiValue> &multiValue, addressType type, textCategory category,
                    bool fallback, addressType *used, const QString &workLabel, const QString &homeLabel,
                    const QString &exactLabel)
{
    if (!multiValue)
        return PWPlist();
    const PWPlist entry = personEntry(*multiValue, type, fallback, used, workLabel, homeLabel, exactLabel);
    if (entry.isNull())
        return PWPlist();
    const PersonField *field = personFieldFor(category);
    // A row with an address key reads that key from the chosen entry's dictionary; a row marked
    // entryIsValue returns the entry itself; any other row gives nothing.
    if (field && field->addressKey)
        return entry.value(*field->addressKey);
    return field && field->entryIsValue ? entry : PWPlist();
}

PWPlist::Dictionary extractDictFromAddressProperty(const PWMultiValue &multiValue, addressType type,
                                                   addressType *used)
{
    // Reads through the address work and home labels; with no matching entry the dictionary is
    // empty.
    return valueForPersonProperty(multiValue, type, used, kPWAddressWorkLabel, kPWAddressHomeLabel).toDictionary();
}

QString stringForPersonCategory(const PWPerson *person, addressType type, textCategory category, bool fallback,
                                addressType *used)
{
    const PersonField *field = personFieldFor(category);
    // A null contact, or a category with no row, gives empty text before any property is read.
    if (!person || !field)
        return QString();
    const QString &property = textOrNull(field->property);
    const QString &label = textOrNull(field->label);
    switch (field->kind) {
    case PersonValueKind::FullName:
        return composeNameConsideringCountry(person->stringForProperty(kPWFirstNameProperty),
                                             person->stringForProperty(kPWLastNameProperty));
    case PersonValueKind::CityLine:
        return cityLine(*person);
    case PersonValueKind::Text:
        return textOf(person->valueForProperty(property));
    case PersonValueKind::Homepage:
        return homepage(*person, type);
    case PersonValueKind::AddressPart:
        return lineFeedRule(textOf(personValue(person->multiValueForProperty(property), type, category, fallback,
                                               used, *field->entryLabels->work, *field->entryLabels->home)));
    case PersonValueKind::TypedEntry: {
        const std::optional<PWMultiValue> entries = person->multiValueForProperty(property);
        const EntryLabels &labels = *field->entryLabels;
        // The main entry is the one labelled main, read as the work entry.
        if (type == adMain && labels.main)
            return textOf(personValue(entries, adWork, category, fallback, used, *labels.work, *labels.home,
                                      *labels.main));
        return textOf(personValue(entries, type, category, fallback, used, *labels.work, *labels.home));
    }
    case PersonValueKind::LabelledEntry:
        return firstWithLabel(person->multiValueForProperty(property), label);
    case PersonValueKind::LabelledDate: {
        const std::optional<PWMultiValue> dates = person->multiValueForProperty(property);
        if (!dates)
            return QString();
        const qsizetype index = dates->indexOfLabel(label);
        // Only the first entry with the row's label is read; a missing or invalid date there gives
        // empty text.
        return index < 0 ? QString() : dateText(dates->valueAtIndex(index));
    }
    case PersonValueKind::Date:
        return dateText(person->valueForProperty(property));
    }
    // Reached only for a kind the switch does not list.
    return QString();
}

QString countryCodeOfPerson(const PWPerson *person, addressType type, bool fallback)
{
    // The country name is resolved through the countries table first, and a code found there is
    // returned as it is.
    const QString name = stringForPersonCategory(person, type, tcCountry, fallback);
    if (QString code = name.isEmpty() ? QString() : FTTextCategories::getCountryCodeFromString(name); !code.isEmpty())
        return code;
    const std::optional<PWMultiValue> addresses = person ? person->multiValueForProperty(kPWAddressProperty)
                                                         : std::nullopt;
    if (!addresses)
        return QString();
    // A name the table does not know ("Azerbaijan Republic", a misspelling) leaves the choice to
    // the code an address book or a list's column gave the same address, when it is a country's.
    const PWPlist entry = personEntry(*addresses, type, fallback, nullptr, kPWAddressWorkLabel, kPWAddressHomeLabel,
                                      QString());
    // The stored code is trimmed, lowered and must be one the country name table knows: " GB "
    // becomes "gb", is known, and is returned as "uk". An unknown code gives empty text.
    const QString code = textOf(entry.value(kPWAddressCountryCodeKey)).trimmed().toLower();
    if (CDDCountryNameFromCode(code).isEmpty())
        return QString();
    // The address formats know the United Kingdom by its old code.
    return code == QLatin1String("gb") ? QStringLiteral("uk") : code;
}

QString stringInfoForPersonCategory(const PWPerson *person, textCategory category, textCategory *used)
{
    // The category is read for the work address with fallback; when that is empty the other two
    // name categories are tried in the listed order, and used reports which one gave text.
    QString text = stringForPersonCategory(person, adWork, category, true);
    if (!text.isEmpty()) {
        if (used)
            *used = category;
        return text;
    }
    QList<textCategory> order;
    // Asking for tcFirstName with no first name tries the company, then the last name. A category
    // outside these three tries last, first, then company.
    if (category == tcFirstName)
        order = {tcFirstName, tcCompany, tcLastName};
    else if (category == tcLastName)
        order = {tcLastName, tcCompany, tcFirstName};
    else if (category == tcCompany)
        order = {tcCompany, tcFirstName, tcLastName};
    else
        order = {tcLastName, tcFirstName, tcCompany};
    for (const textCategory next : std::as_const(order)) {
        if (next == category)
            continue;
        text = stringForPersonCategory(person, adWork, next, true);
        if (!text.isEmpty()) {
            if (used)
                *used = next;
            return text;
        }
    }
    return QString();
}

QString stringByRemovingNewLineCharacters(const QString &text)
{
    if (text.isNull())
        return text;
    QString copy = text;
    // Each newline becomes one blank; a carriage return before it stays.
    copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return copy;
}

QString interfaceLanguage()
{
    // The last six characters of the localized path are dropped and the rest lowered; "ja" or
    // "japanese" and "de" or "german" are named, and any other value is returned lowered as it is.
    const QString localization = CAEnvironment::localizedPath().chopped(6).toLower();
    if (localization == QLatin1String("ja") || localization == QLatin1String("japanese"))
        return QStringLiteral("Japanese");
    if (localization == QLatin1String("de") || localization == QLatin1String("german"))
        return QStringLiteral("German");
    return localization;
}

QString composeNameConsideringCountry(const QString &first, const QString &last, const QString &language)
{
    // Both empty gives empty text; Japanese puts the last name first, any other language the first
    // name first.
    if (first.isEmpty() && last.isEmpty())
        return QString();
    if (language == QLatin1String("Japanese"))
        return joinPresent({last, first});
    return joinPresent({first, last});
}

QString composeAddressConsideringCountry(const QString &city, const QString &state, const QString &zip,
                                         const QString &country, const QString &language)
{
    QString composed;
    // Orders: Japanese is country, ZIP, state, city; German is ZIP, city, state, country; any
    // other is city, state, ZIP, country. Empty parts are skipped, so "Springfield", "IL", "62704"
    // with no country gives "Springfield IL 62704".
    if (language == QLatin1String("Japanese"))
        composed = joinPresent({country, zip, state, city});
    else if (language == QLatin1String("German"))
        composed = joinPresent({zip, city, state, country});
    else
        composed = joinPresent({city, state, zip, country});
    return composed.trimmed();
}

bool isConvertToLinearAddress()
{
    const PWUserDefaults &defaults = PWUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("FTConvertToLinearAddress");
    // An unset key counts as true, so linear addresses are the default until the user turns them
    // off.
    if (defaults.objectForKey(key).isNull())
        return true;
    return defaults.boolForKey(key);
}

void installPersonPropertiesRegistration()
{
    // The environment calls back with property names, and each one is registered on contacts as a
    // string property.
    CAEnvironment::setPersonPropertiesRegistration([](const QStringList &names) {
        QList<std::pair<QString, PWPropertyType>> properties;
        for (const QString &name : names)
            properties.append({name, PWPropertyType::String});
        PWPerson::addPropertiesAndTypes(properties);
    });
}
