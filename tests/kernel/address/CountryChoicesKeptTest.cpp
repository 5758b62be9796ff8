// The countries the table knew before it took each country's own names from the locale data keep
// their choice: every name it held, alone, in capitals between blanks and after a city's name,
// chooses the code, the address format and the postal barcode it chose then. The expectations were
// measured on the program as it stood (tests/data/countries/README.md says how).
#include "AddressTestSupport.h"

#include "kernel/address/CFTABarcode.h"
#include "platform/PWPlist.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

namespace {

// The forms of a name an address line gives the lookup.
QStringList formsOfName(const QString &name)
{
    return {name, u"  "_s + name.toUpper() + u"\n"_s, u"Springfield "_s + name};
}

// What the program chooses for a country text: the code (empty for none), a digest of the rows of
// the format it lays the address out by, and the barcode an undecided barcode field takes.
QString choiceFor(const QString &text)
{
    const QString code = FTTextCategories::getCountryCodeFromString(text);
    // A code's format is one for all its names.
    static QHash<QString, QString> digests;
    const QString chosen = code.isEmpty() ? CAEnvironment::defaultCountry() : code;
    if (!digests.contains(chosen)) {
        const std::unique_ptr<CAddressFormat> format =
            CAddressFormatController::sharedAddressFormatController().formatWithTemplate(QString(), chosen, false, 0);
        const QByteArray rows = format ? addrtest::dumpRows(*format).join(u" / "_s).toUtf8() : QByteArray();
        digests.insert(chosen, QString::fromLatin1(QCryptographicHash::hash(rows, QCryptographicHash::Md5).toHex().left(12)));
    }
    CFTABarcode barcode(nullptr);
    barcode.setBarcodeType(btNone);
    barcode.SetString(true, tcCountry, adWork, CDDString(text), tcNone, false);
    return code + u'\t' + digests.value(chosen) + u'\t' + QString::number(int(barcode.getBarcodeType()));
}

QString escaped(QString text)
{
    return text.replace(u'\\', u"\\\\"_s).replace(u'\n', u"\\n"_s).replace(u'\t', u"\\t"_s);
}

QString unescaped(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            plain += next == u'n' ? u'\n' : next == u't' ? u'\t' : next;
        } else {
            plain += text.at(i);
        }
    }
    return plain;
}

const QString kFixture = u"countries/choices-before-native-names.tsv"_s;

TEST(CountryChoicesKeptTest, EveryNameKnownBeforeChoosesAsItDid)
{
    // Recording mode: the table the program holds now, written as the expectation.
    if (const QByteArray target = qgetenv("PW_RECORD_COUNTRY_CHOICES"); !target.isEmpty()) {
        QFile resource(u":/bundle/Countries.xml"_s);
        ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
        const std::optional<PWPlist> table = PWPlist::parse(resource.readAll());
        ASSERT_TRUE(table && table->isDictionary());
        QStringList lines;
        for (const auto &[code, names] : table->toDictionary())
            for (const PWPlist &name : names.toArray())
                for (const QString &text : formsOfName(name.toString()))
                    lines.append(escaped(text) + u'\t' + choiceFor(text));
        ASSERT_TRUE(pwtest::writeFile(QString::fromLocal8Bit(target), (lines.join(u'\n') + u'\n').toUtf8()));
        GTEST_SKIP() << "recorded " << lines.size() << " choices";
    }
    QFile fixture(pwtest::dataPath(kFixture));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << qPrintable(fixture.fileName());
    const QStringList lines = QString::fromUtf8(fixture.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1000);
    int differing = 0;
    for (const QString &line : lines) {
        const QString text = unescaped(line.section(u'\t', 0, 0));
        const QString expected = line.section(u'\t', 1);
        const QString now = choiceFor(text);
        if (now != expected && ++differing <= 20)
            ADD_FAILURE() << qPrintable(line.section(u'\t', 0, 0)) << ": " << qPrintable(now) << " where it was "
                          << qPrintable(expected);
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
