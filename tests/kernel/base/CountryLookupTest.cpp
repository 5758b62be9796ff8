#include "kernel/base/CDDString.h"

#include "platform/PWPlist.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CountryLookupTest, FindsTheCode)
{
    // A name of several words counts only whole; a whole name beats a word of it. Both words of
    // the last line are names; the codes are searched in sorted order, so "de" wins every time.
    const std::pair<const char *, const char *> cases[] = {{"United States", "us"}, {"GERMANY", "de"}, {"WIEN ÖSTERREICH", "at"},
        {"Springfield USA", "us"}, {"Germany Berlin", "de"}, {"Auckland New Zealand", ""}, {"new zealand", "nz"}, {"Kingdom", ""},
        {"South Sudan", "ss"}, {"Sudan", "sd"}, {"Paris  France", "fr"}, {"Atlantis", ""}, {"France Germany", "de"}, {"France Germany", "de"}};
    for (const auto &[text, code] : cases)
        EXPECT_EQ(CDDString::getCountryCodeFromString(CDDString(QString::fromUtf8(text))).getData(), QString::fromUtf8(code)) << text;
    CDDString null;
    null.setData(nullptr);
    const CDDString fromNull = CDDString::getCountryCodeFromString(null);
    EXPECT_TRUE(fromNull.isEmpty() && !fromNull.isNull());
}

class CountriesResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(QStringLiteral(":/bundle/Countries.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const std::optional<PWPlist> plist = PWPlist::parse(file.readAll(), &error);
        ASSERT_TRUE(plist.has_value()) << error.toStdString();
        ASSERT_TRUE(plist->isDictionary());
        m_table = plist->toDictionary();
    }
    PWPlist::Dictionary m_table;
};

// Every name the table holds finds its own code however the letters come: as listed, with its marks
// apart from its letters or joined to them, in capitals, between blanks, after a city's name when
// it is one word. Names that read alike in any of those forms belong to one code only.
TEST_F(CountriesResource, EveryNameFindsItsCodeWrittenComposedOrDecomposedInAnyCase)
{
    int decomposedApart = 0;
    for (const auto &[code, names] : m_table) {
        for (const PWPlist &entry : names.toArray()) {
            const QString name = entry.toString();
            // Capitals stand for the name where they read back as its small letters ("KIBRIS" is
            // not "Kıbrıs").
            const QString capitals = name.toUpper().toLower() == name.toLower() ? name.toUpper() : name;
            const QString forms[] = {name, name.normalized(QString::NormalizationForm_D),
                                     name.normalized(QString::NormalizationForm_C), u"  "_s + capitals + u"\n"_s,
                                     name.normalized(QString::NormalizationForm_D).toLower()};
            decomposedApart += forms[1] != forms[2];
            for (const QString &form : forms) {
                EXPECT_EQ(CDDString::getCountryCodeFromString(CDDString(form)).getData(), code)
                    << qPrintable(form) << " of " << qPrintable(name);
            }
            if (!name.contains(u' ')) {
                const QString line = u"Springfield "_s + name.normalized(QString::NormalizationForm_D);
                const QString found = CDDString::getCountryCodeFromString(CDDString(line)).getData();
                // A city's name that is a country's too may take the line for a code before this one.
                EXPECT_TRUE(found == code || found < code) << qPrintable(line) << ": " << qPrintable(found);
            }
        }
    }
    EXPECT_GT(decomposedApart, 50) << "names written with marks on their letters";
}

TEST_F(CountriesResource, EveryNameBelongsToOneCodeOnly)
{
    QHash<QString, QString> owner;
    for (const auto &[code, names] : m_table) {
        ASSERT_TRUE(names.isArray()) << code.toStdString();
        EXPECT_FALSE(names.toArray().isEmpty()) << code.toStdString();
        for (const PWPlist &name : names.toArray()) {
            ASSERT_TRUE(name.isString()) << code.toStdString();
            EXPECT_FALSE(name.toString().trimmed().isEmpty()) << code.toStdString();
            // As the lookup compares names: composed or decomposed, in any case.
            const QString key = name.toString().normalized(QString::NormalizationForm_D).toCaseFolded().normalized(
                QString::NormalizationForm_C);
            EXPECT_FALSE(owner.contains(key)) << name.toString().toStdString() << " under "
                                              << owner.value(key).toStdString() << " and " << code.toStdString();
            owner.insert(key, code);
        }
    }
}

} // namespace
