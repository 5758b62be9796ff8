// Writes the bundle's countries table: each country code with the names of its hand-kept list
// (resources/countries/Countries.xml: the English name first, then other names people write), then
// the country's names in each of its official languages and scripts (official, de facto official and
// regionally official, as the locale data's territory information gives them) and the short and
// variant forms those languages use, as ICU's locale data gives them.
//
// A one-word name matches a word of an address line, so a name belongs to one code only: a name
// the list holds keeps its code, and a name the locale data gives two countries goes to neither.
// Names are compared as the program compares them (CDDTextMatch: composed or decomposed, any case).
//
//   pw_make_countries resources/countries/Countries.xml OUT.xml
#include "kernel/base/CDDTextMatch.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <unicode/uclean.h>
#include <unicode/udata.h>
#include <unicode/uloc.h>
#include <unicode/ures.h>
#include <unicode/utypes.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using Table = QMap<QString, QStringList>;

struct BundleClose
{
    void operator()(UResourceBundle *bundle) const { ures_close(bundle); }
};
using Bundle = std::unique_ptr<UResourceBundle, BundleClose>;

QString fromUChars(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// The hand-kept list: a property list dictionary of codes to arrays of names.
bool readTable(const QString &path, Table *table, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString code;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"key") {
            code = xml.readElementText();
            (*table)[code];
        } else if (name == u"string") {
            if (code.isEmpty()) {
                *error = QStringLiteral("a name before any code");
                return false;
            }
            (*table)[code].append(xml.readElementText());
        }
    }
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    if (table->isEmpty()) {
        *error = QStringLiteral("no countries");
        return false;
    }
    return true;
}

QSet<QString> availableLocales()
{
    QSet<QString> locales;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i)
        locales.insert(QString::fromLatin1(uloc_getAvailable(i)));
    return locales;
}

// The languages (with their script where the data names one) official in the region: official
// ones first, then de facto official, then regionally official ones.
QStringList officialLanguages(UResourceBundle *territories, const QByteArray &region)
{
    UErrorCode status = U_ZERO_ERROR;
    const Bundle territory(ures_getByKey(territories, region.constData(), nullptr, &status));
    if (U_FAILURE(status))
        return {};
    const char *ranks[] = {"official", "de_facto_official", "official_regional"};
    QStringList found[3];
    for (int32_t i = 0; i < ures_getSize(territory.get()); ++i) {
        UErrorCode itemStatus = U_ZERO_ERROR;
        const Bundle language(ures_getByIndex(territory.get(), i, nullptr, &itemStatus));
        if (U_FAILURE(itemStatus) || ures_getType(language.get()) != URES_TABLE)
            continue;
        int32_t length = 0;
        const UChar *official = ures_getStringByKey(language.get(), "officialStatus", &length, &itemStatus);
        if (U_FAILURE(itemStatus))
            continue;
        const QString rank = fromUChars(official, length);
        for (int r = 0; r < 3; ++r) {
            if (rank == QLatin1String(ranks[r]))
                found[r].append(QString::fromLatin1(ures_getKey(language.get())));
        }
    }
    return found[0] + found[1] + found[2];
}

// The region's name in the language's own locale data, and its short and variant forms; none where
// the data has no name of its own for it.
QStringList namesIn(const QByteArray &region, const QByteArray &language)
{
    QStringList names;
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayCountry(("und_" + region).constData(), language.constData(), buffer,
                                                  int32_t(std::size(buffer)), &status);
    if (U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING) {
        const QString name = fromUChars(buffer, length);
        if (name != QString::fromLatin1(region))
            names.append(name);
    }
    status = U_ZERO_ERROR;
    const std::string package = std::string(U_ICUDATA_NAME) + U_TREE_SEPARATOR_STRING + "region";
    const Bundle bundle(ures_open(package.c_str(), language.constData(), &status));
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING)
        return names;
    for (const char *table : {"Countries%short", "Countries%variant"}) {
        UErrorCode altStatus = U_ZERO_ERROR;
        const Bundle alternatives(ures_getByKey(bundle.get(), table, nullptr, &altStatus));
        int32_t altLength = 0;
        const UChar *alternative = ures_getStringByKey(alternatives.get(), region.constData(), &altLength, &altStatus);
        if (U_SUCCESS(altStatus))
            names.append(fromUChars(alternative, altLength));
    }
    return names;
}

QString escaped(QString text)
{
    return text.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
}

QByteArray plistOf(const Table &table)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">\n<dict>\n");
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        xml += QStringLiteral("\t<key>%1</key>\n\t<array>\n").arg(escaped(it.key()));
        for (const QString &name : it.value())
            xml += QStringLiteral("\t\t<string>%1</string>\n").arg(escaped(name));
        xml += QStringLiteral("\t</array>\n");
    }
    xml += QStringLiteral("</dict>\n</plist>\n");
    return xml.toUtf8();
}

int makeTable(const char *handKept, const char *target)
{
    Table table;
    QString error;
    if (!readTable(QString::fromLocal8Bit(handKept), &table, &error)) {
        std::fprintf(stderr, "%s: %s\n", handKept, qPrintable(error));
        return 1;
    }
    // Without its own data a language falls back to the root's, which names no country, never to
    // the machine's language.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("und", &status);
    const Bundle supplemental(ures_openDirect(nullptr, "supplementalData", &status));
    const Bundle territories(ures_getByKey(supplemental.get(), "territoryInfo", nullptr, &status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "the locale data has no territory information: %s\n", u_errorName(status));
        return 1;
    }
    const QSet<QString> locales = availableLocales();

    QHash<QString, QString> owner;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        for (const QString &name : it.value()) {
            const QString key = CDDTextMatch::key(name);
            if (owner.contains(key) && owner.value(key) != it.key()) {
                std::fprintf(stderr, "%s: \"%s\" is listed under %s and %s\n", handKept, qPrintable(name),
                             qPrintable(owner.value(key)), qPrintable(it.key()));
                return 1;
            }
            owner.insert(key, it.key());
        }
    }
    // Every name the locale data gives, with the codes it gives it to.
    Table found;
    QHash<QString, QSet<QString>> codesOfKey;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // The address formats know the United Kingdom by its old code.
        const QByteArray region = it.key() == QLatin1String("uk") ? QByteArray("GB") : it.key().toUpper().toLatin1();
        for (const QString &language : officialLanguages(territories.get(), region)) {
            if (!locales.contains(language))
                continue;
            for (const QString &name : namesIn(region, language.toLatin1())) {
                // A short form of two Latin letters ("DU", "RA") is a word of many a line that names
                // no country ("Rue du Port"); two Chinese characters are a name ("香港").
                const QString trimmed = name.trimmed();
                if (trimmed.isEmpty() || (trimmed.size() <= 2 && trimmed.toLatin1() == trimmed.toUtf8()))
                    continue;
                found[it.key()].append(name);
                codesOfKey[CDDTextMatch::key(name)].insert(it.key());
            }
        }
    }
    int added = 0;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        QStringList &names = table[it.key()];
        for (const QString &name : it.value()) {
            const QString key = CDDTextMatch::key(name);
            if (owner.contains(key) || codesOfKey.value(key).size() > 1)
                continue;
            owner.insert(key, it.key());
            names.append(name);
            ++added;
        }
    }
    QSaveFile out(QString::fromLocal8Bit(target));
    if (!out.open(QIODevice::WriteOnly) || out.write(plistOf(table)) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", target, qPrintable(out.errorString()));
        return 1;
    }
    std::printf("%s: %lld countries, %d names from the locale data\n", target, qlonglong(table.size()), added);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s HAND-KEPT.xml OUT.xml\n", argv[0]);
        return 2;
    }
    const int status = makeTable(argv[1], argv[2]);
    u_cleanup();
    return status;
}
