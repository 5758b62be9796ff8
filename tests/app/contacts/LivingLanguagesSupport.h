#pragma once

// Contacts lists in the words of every living language the system's locale data knows (ICU's
// CLDR): for each language and script, persons made of the words its own speakers wrote there,
// the names of the months as first names, the language's own name and the names of countries
// as last names, the days of the week as streets, and the towns of its country's time zones as
// cities. Nobody here chose a letter of them. Shared by the reader's table and the batch's rows.
#include <QString>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/tznames.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace livinglanguages {

struct Language
{
    QString locale;    // "az", "uz_Cyrl", "haw"
    QString language;  // "az"
    QString script;    // "Latn"
    QStringList persons; // "first,last,street,city" each, as many as its words make
};

inline QString fromIcu(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// A word fit for a field of a delimited file: no delimiter, quote or line end in it, and some
// letter beyond ASCII or not, trimmed.
inline QString field(QString text)
{
    text.replace(u',', u' ').replace(u'"', u' ').replace(u'\n', u' ').replace(u'\r', u' ').replace(u';', u' ');
    return text.simplified();
}

// The words of one locale, or none where its data is missing.
inline Language wordsOf(const char *locale)
{
    Language language;
    language.locale = QString::fromLatin1(locale);
    UErrorCode status = U_ZERO_ERROR;
    char full[ULOC_FULLNAME_CAPACITY] = {};
    uloc_addLikelySubtags(locale, full, sizeof full, &status);
    char code[ULOC_LANG_CAPACITY] = {};
    char script[ULOC_SCRIPT_CAPACITY] = {};
    char country[ULOC_COUNTRY_CAPACITY] = {};
    uloc_getLanguage(full, code, sizeof code, &status);
    uloc_getScript(full, script, sizeof script, &status);
    uloc_getCountry(full, country, sizeof country, &status);
    if (U_FAILURE(status))
        return language;
    language.language = QString::fromLatin1(code);
    language.script = QString::fromLatin1(script);

    UChar buffer[256];
    QStringList months;
    QStringList days;
    UDateFormat *format = udat_open(UDAT_NONE, UDAT_LONG, locale, nullptr, 0, nullptr, 0, &status);
    if (U_SUCCESS(status)) {
        for (int32_t i = 0; i < 12; ++i) {
            UErrorCode own = U_ZERO_ERROR;
            const int32_t length = udat_getSymbols(format, UDAT_MONTHS, i, buffer, 256, &own);
            if (U_SUCCESS(own) && length > 0)
                months.append(field(fromIcu(buffer, length)));
        }
        for (int32_t i = 1; i <= 7; ++i) {
            UErrorCode own = U_ZERO_ERROR;
            const int32_t length = udat_getSymbols(format, UDAT_WEEKDAYS, i, buffer, 256, &own);
            if (U_SUCCESS(own) && length > 0)
                days.append(field(fromIcu(buffer, length)));
        }
        udat_close(format);
    }
    status = U_ZERO_ERROR;
    QStringList names;
    for (const char *named : std::initializer_list<const char *> {code, "en", "fr", "zh", "ar", "sw", "ha", "ru"}) {
        UErrorCode own = U_ZERO_ERROR;
        const int32_t length = uloc_getDisplayLanguage(named, locale, buffer, 256, &own);
        if (U_SUCCESS(own) && length > 0)
            names.append(field(fromIcu(buffer, length)));
    }
    QStringList towns;
    UErrorCode own = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZoneNames> zoneNames(icu::TimeZoneNames::createInstance(icu::Locale(locale), own));
    UEnumeration *zones = country[0] ? ucal_openCountryTimeZones(country, &own) : nullptr;
    if (U_SUCCESS(own) && zoneNames && zones) {
        int32_t length = 0;
        while (const UChar *zone = uenum_unext(zones, &length, &own)) {
            icu::UnicodeString town;
            zoneNames->getExemplarLocationName(icu::UnicodeString(zone, length), town);
            if (!town.isBogus() && town.length() > 0)
                towns.append(field(fromIcu(town)));
            if (towns.size() >= 12 || U_FAILURE(own))
                break;
        }
    }
    if (zones)
        uenum_close(zones);
    for (const char *region : std::initializer_list<const char *> {country, "US", "DE", "JP", "NG", "BR"}) {
        UErrorCode regionStatus = U_ZERO_ERROR;
        const QByteArray tag = QByteArray("und_") + region;
        const int32_t length = uloc_getDisplayCountry(tag.constData(), locale, buffer, 256, &regionStatus);
        if (U_SUCCESS(regionStatus) && length > 0)
            towns.append(field(fromIcu(buffer, length)));
    }
    months.removeAll(QString());
    days.removeAll(QString());
    names.removeAll(QString());
    towns.removeAll(QString());
    if (months.isEmpty() || days.isEmpty() || names.isEmpty() || towns.isEmpty())
        return language;
    // As many persons as the words make: every month once, with the others in turn.
    for (qsizetype i = 0; i < std::max<qsizetype>(months.size(), 12); ++i) {
        language.persons.append(QStringList {months.at(i % months.size()), names.at(i % names.size()),
                                             days.at(i % days.size()) + QStringLiteral(" %1").arg(i + 3),
                                             towns.at(i % towns.size())}
                                    .join(u','));
    }
    return language;
}

// Every language and script of the locale data once (its locales of one region or another read
// alike), in the order the data lists them.
inline const std::vector<Language> &languages()
{
    static const std::vector<Language> all = [] {
        std::vector<Language> found;
        QStringList seen;
        for (int32_t i = 0; i < uloc_countAvailable(); ++i) {
            const char *locale = uloc_getAvailable(i);
            UErrorCode status = U_ZERO_ERROR;
            char country[ULOC_COUNTRY_CAPACITY] = {};
            uloc_getCountry(locale, country, sizeof country, &status);
            if (country[0] || seen.contains(QString::fromLatin1(locale)))
                continue;
            seen.append(QString::fromLatin1(locale));
            Language language = wordsOf(locale);
            if (!language.persons.isEmpty())
                found.push_back(language);
        }
        return found;
    }();
    return all;
}

// Whether the language's words hold a letter that its script or block alone would keep out of
// Latin words: a phonetic or modifier letter, or one of another script, in a Latin alphabet.
inline bool writesLettersBeyondTheLatinBlocks(const Language &language)
{
    for (const QString &person : language.persons) {
        for (const QChar c : person) {
            const bool phonetic = c.unicode() >= 0x0250 && c.unicode() <= 0x02FF;
            if (c.isLetter() && (phonetic || (c.unicode() >= 0x80 && c.script() != QChar::Script_Latin)))
                return true;
        }
    }
    return false;
}

} // namespace livinglanguages
