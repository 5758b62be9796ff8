// UTF-8 contacts lists in the words of every living language of the locale data (the months, days,
// languages, countries and towns its speakers named there): lists of one, five and every person,
// alone and among English persons, under the C locale and the language's own, each read as the
// UTF-8 it is, as written, with nothing named and nothing asked. Letters no 8-bit code page holds
// (the Azerbaijani "ə", the Hausa "ɗ", the ʻokina) are as much UTF-8 as any other.
#include "EightBitCorpusSupport.h"
#include "LivingLanguagesSupport.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"
#include "app/contacts/CAUtf8Lines.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

TEST(CAUtf8LivingLanguages, EveryLanguagesListReadsAsTheUtf8ItIs)
{
    const std::vector<livinglanguages::Language> &languages = livinglanguages::languages();
    ASSERT_GT(languages.size(), 200u);
    const QStringList english = {u"John,Smith,12 Oak Street,Boston"_s, u"Mary,Jones,4 Elm Road,Leeds"_s};
    int files = 0;
    QStringList latinBeyond;
    for (const livinglanguages::Language &language : languages) {
        if (language.script == u"Latn" && livinglanguages::writesLettersBeyondTheLatinBlocks(language))
            latinBeyond.append(language.locale);
        for (const qsizetype count : {qsizetype(1), qsizetype(5), language.persons.size()}) {
            const QStringList persons = language.persons.first(std::min(count, language.persons.size()));
            for (const bool amongEnglish : {false, true}) {
                QStringList lines;
                for (const QString &person : persons) {
                    if (amongEnglish)
                        lines += english;
                    lines.append(person);
                }
                const QString written = lines.join(u'\n') + u'\n';
                const QByteArray bytes = "First Name,Last Name,Street,City\n" + written.toUtf8();
                for (const QByteArray &locale : {QByteArray("C.UTF-8"), (language.language + u'_' + language.language.toUpper() + u".UTF-8"_s).toLatin1()}) {
                    SCOPED_TRACE(qPrintable(language.locale + u", "_s + QString::number(persons.size())
                                            + (amongEnglish ? u" among English persons"_s : QString()) + u" under "_s
                                            + QString::fromLatin1(locale) + u": "_s + persons.first()));
                    const eightbitcorpus::LocaleNamed scope(locale);
                    const CADelimitedText text(bytes);
                    EXPECT_EQ(text.encoding(), CATextEncodings::kUTF8);
                    EXPECT_EQ(eightbitcorpus::recordsRead(text), written);
                    EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
                    EXPECT_TRUE(text.notes().isEmpty()) << qPrintable(text.notes().join(u'\n'));
                    EXPECT_FALSE(text.readingInDoubt());
                    ++files;
                }
            }
        }
    }
    // Azerbaijani, Hausa, Fula, Akan, Ewe, Lingala, Hawaiian, Uzbek and others.
    for (const char *locale : {"az", "ha", "ff", "ak", "ee", "ln", "haw", "uz"})
        EXPECT_TRUE(latinBeyond.contains(QString::fromLatin1(locale))) << locale;
    std::cout << "languages " << languages.size() << ", files read " << files
              << "; Latin alphabets with letters beyond the Latin blocks: " << latinBeyond.join(u' ').toStdString()
              << std::endl;
}

} // namespace
