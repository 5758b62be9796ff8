// Every country by the names its own official languages give it, as the locale data (ICU) writes
// them, printed by the batch beside the same person with the country's code, who prints the
// country's English name: each lays the address out as the other does, judged by the printed lines.
// A name no country has falls back to the default country's layout, and so does a code that is no
// country's; a name not known beside a country's code prints as that code.
#include "TestSupport.h"
#include "AddressJobSupport.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <unicode/uloc.h>
#include <unicode/ures.h>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

using commandtest::ProgramRun;

struct OwnName
{
    QString region; // "AZ"
    QString name;   // "Azərbaycan"
};

QString fromIcu(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// The names of each region in the languages the locale data's territory information calls official
// (de jure or de facto) there, where that language's own data names it; a name the data gives two
// regions, or of two Latin letters, names no region by itself and is left out.
std::vector<OwnName> ownNames()
{
    std::vector<OwnName> names;
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *supplemental = ures_openDirect(nullptr, "supplementalData", &status);
    UResourceBundle *territories = ures_getByKey(supplemental, "territoryInfo", nullptr, &status);
    if (U_FAILURE(status))
        return names;
    QSet<QString> available;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i)
        available.insert(QString::fromLatin1(uloc_getAvailable(i)));
    QHash<QString, QSet<QString>> regionsOfName;
    for (const char *const *region = uloc_getISOCountries(); *region; ++region) {
        UErrorCode regionStatus = U_ZERO_ERROR;
        UResourceBundle *territory = ures_getByKey(territories, *region, nullptr, &regionStatus);
        for (int32_t i = 0; U_SUCCESS(regionStatus) && i < ures_getSize(territory); ++i) {
            UErrorCode itemStatus = U_ZERO_ERROR;
            UResourceBundle *language = ures_getByIndex(territory, i, nullptr, &itemStatus);
            int32_t length = 0;
            const UChar *official = ures_getStringByKey(language, "officialStatus", &length, &itemStatus);
            const QString rank = U_SUCCESS(itemStatus) ? fromIcu(official, length) : QString();
            const QByteArray locale = ures_getKey(language);
            ures_close(language);
            if ((rank != u"official"_s && rank != u"de_facto_official"_s) || !available.contains(QString::fromLatin1(locale)))
                continue;
            UChar buffer[256];
            UErrorCode nameStatus = U_ZERO_ERROR;
            const int32_t size = uloc_getDisplayCountry(("und_" + QByteArray(*region)).constData(), locale.constData(),
                                                        buffer, 256, &nameStatus);
            const QString name = fromIcu(buffer, size);
            if (U_FAILURE(nameStatus) || nameStatus == U_USING_DEFAULT_WARNING || name == QLatin1String(*region)
                || (name.size() <= 2 && name.toLatin1() == name.toUtf8()))
                continue;
            const QString key = name.normalized(QString::NormalizationForm_C).toCaseFolded();
            if (!regionsOfName[key].contains(QLatin1String(*region))) {
                regionsOfName[key].insert(QLatin1String(*region));
                names.push_back({QLatin1String(*region), name});
            }
        }
        ures_close(territory);
    }
    ures_close(territories);
    ures_close(supplemental);
    std::erase_if(names, [&](const OwnName &own) {
        return regionsOfName.value(own.name.normalized(QString::NormalizationForm_C).toCaseFolded()).size() > 1;
    });
    return names;
}

QString quoted(const QString &field)
{
    return u'"' + QString(field).replace(u'"', u"\"\""_s) + u'"';
}

class BatchJobCountryNamesTest : public commandtest::AddressDesignJob<>
{
};

TEST_F(BatchJobCountryNamesTest, EachCountryByItsOwnNamesPrintsAsByItsCode)
{
    const std::vector<OwnName> names = ownNames();
    ASSERT_GT(names.size(), 250u);
    // Person n of the file: its parts are "Fn", "Ln", "Sn", "Cn", "Tn" and "Zn", so that the lines
    // of its label are known by their words.
    QStringList rows = {u"First Name,Last Name,Street,City,State,ZIP,Country,Country Code"_s};
    const auto add = [&rows](const QString &country, const QString &code) {
        const int n = int(rows.size());
        QStringList fields;
        for (const char16_t part : {u'F', u'L', u'S', u'C', u'T', u'Z'})
            fields.append(QString(QChar(part)) + QString::number(n));
        rows.append(fields.join(u',') + u',' + quoted(country) + u',' + code);
        return n;
    };
    struct Printed
    {
        QString region;
        QString name;
        int byName;
        int byCode;
    };
    // A code that is no country's: named first among the codes not used.
    const int badCode = add(QString(), u"QQ"_s);
    std::vector<Printed> people;
    std::map<QString, int> byCode; // region -> the person given only its code
    for (const OwnName &own : names) {
        if (!byCode.count(own.region))
            byCode[own.region] = add(QString(), own.region);
        people.push_back({own.region, own.name, add(own.name, QString()), byCode[own.region]});
    }
    // A name no country has, alone and beside a country's code.
    const int nowhere = add(u"Atlantis"_s, QString());
    const int nowhereWithCode = add(u"Atlantis"_s, u"KZ"_s);
    const int unitedStates = add(u"United States"_s, QString());
    ASSERT_TRUE(pwtest::writeFile(path(u"people.csv"_s), (rows.join(u'\n') + u'\n').toUtf8()));

    const ProgramRun run = printContacts(u"people.csv"_s);
    // The code that is no country's is named, and the job fails after its output.
    EXPECT_TRUE(run.err.contains(u"\"QQ\""_s)) << qPrintable(run.err.left(2000));

    // Each person's lines: its parts in reading order, a line apart where the words' heights differ.
    std::map<int, std::vector<std::pair<QRectF, QChar>>> parts;
    const printtest::PrintedPdf pdf(path(u"out.pdf"_s));
    ASSERT_GT(pdf.pageCount(), 0) << qPrintable(run.err.left(2000));
    static const QRegularExpression part(u"^([FLSCTZ])(\\d+)[,.]?$"_s);
    for (int page = 0; page < pdf.pageCount(); ++page) {
        for (const auto &[word, box] : pdf.words(page)) {
            const QRegularExpressionMatch match = part.match(word);
            if (match.hasMatch())
                parts[match.captured(2).toInt()].push_back({box.translated(0, page * 10000.0), match.captured(1).at(0)});
        }
    }
    const auto lines = [&parts](int n) {
        std::vector<std::pair<QRectF, QChar>> words = parts[n];
        std::sort(words.begin(), words.end(), [](const auto &a, const auto &b) {
            return std::abs(a.first.center().y() - b.first.center().y()) > 2.0 ? a.first.center().y() < b.first.center().y()
                                                                                 : a.first.left() < b.first.left();
        });
        QString text;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0)
                text += std::abs(words[i].first.center().y() - words[i - 1].first.center().y()) > 2.0 ? u" / "_s : u" "_s;
            text += words[i].second;
        }
        return text;
    };
    const QString fallback = lines(nowhere);
    ASSERT_EQ(fallback, lines(unitedStates)) << "a name no country has prints as the default country's";
    EXPECT_EQ(lines(badCode), fallback);
    EXPECT_EQ(lines(nowhereWithCode), lines(byCode.at(u"KZ"_s)));
    EXPECT_NE(lines(nowhereWithCode), fallback);
    int differing = 0;
    int otherThanTheDefault = 0;
    for (const Printed &person : people) {
        const QString expected = lines(person.byCode);
        ASSERT_FALSE(expected.isEmpty()) << qPrintable(person.region);
        otherThanTheDefault += expected != fallback;
        if (lines(person.byName) != expected && ++differing <= 20)
            ADD_FAILURE() << qPrintable(person.region + u" as \""_s + person.name + u"\": "_s + lines(person.byName)
                                        + u" where its code prints "_s + expected);
    }
    EXPECT_EQ(differing, 0);
    // Most countries lay addresses out otherwise than the default country: the judging judges.
    EXPECT_GT(otherThanTheDefault, int(people.size()) * 3 / 4);
}

} // namespace
