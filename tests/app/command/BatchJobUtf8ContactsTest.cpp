// UTF-8 contacts files printed by the batch as a user gets them, judged by the PDF's words, the exit
// status and what the job says: the lists of every living language whose Latin alphabet holds
// letters beyond the Latin blocks (Azerbaijani, Hausa, Fula, Akan, Ewe, Lingala, Hawaiian, Uzbek
// and others, in their own words from the locale data), a Cyrillic letter typed into a Latin name
// and the micro sign's "μ" print as written and say nothing of their reading; lines of another
// program pasted into a UTF-8 list print as written and are named with the option that reads
// them, which prints every name as written.
#include "TestSupport.h"
#include "AddressJobSupport.h"
#include "../contacts/LivingLanguagesSupport.h"
#include "TableDraw.h"
#include "TestGroups.h"

#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

// In a full run it runs the program once for each language: a minute on a loaded machine.
PW_TEST_CASE_APART(BatchJobUtf8ContactsTest, TheLatinAlphabetsOfLivingLanguagesPrintAsWritten);

using namespace Qt::StringLiterals;

namespace {

using commandtest::ProgramRun;

class BatchJobUtf8ContactsTest : public commandtest::AddressDesignJob<>
{
protected:
    // Prints the file with the options; the words of the PDF, composed.
    ProgramRun print(const QByteArray &bytes, const QStringList &more, QStringList *words)
    {
        EXPECT_TRUE(pwtest::writeFile(path(u"people.csv"_s), bytes));
        QStringList printed;
        const ProgramRun run = printContacts(u"people.csv"_s, more, &printed);
        for (const QString &word : std::as_const(printed))
            words->append(word.normalized(QString::NormalizationForm_C));
        return run;
    }

    // The words of the persons' first and last names (the first two fields) that the PDF's words
    // lack. A word with a mark on a letter that has no composed form of its own ("Kɨ̀fàlàŋsi") is
    // left out: the PDF's text gives such a mark apart from its letter, wherever it is drawn.
    static QStringList missing(const QStringList &persons, const QStringList &words)
    {
        QStringList absent;
        for (const QString &person : persons) {
            const QString names = person.section(u',', 0, 1).replace(u',', u' ').normalized(QString::NormalizationForm_C);
            for (const QString &word : names.split(u' ', Qt::SkipEmptyParts)) {
                const bool markApart = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isMark(); });
                if (!markApart && !words.contains(word))
                    absent.append(word);
            }
        }
        return absent;
    }

    // Whether the job said anything of how it read the file's letters.
    static bool saysOfTheReading(const QString &said)
    {
        return said.contains(u"UTF-8"_s) || said.contains(u"read as"_s) || said.contains(u"no installed font"_s);
    }

};

TEST_F(BatchJobUtf8ContactsTest, TheLatinAlphabetsOfLivingLanguagesPrintAsWritten)
{
    const QStringList english = {u"John,Smith,12 Oak Street,Boston"_s, u"Mary,Jones,4 Elm Road,Leeds"_s};
    std::vector<const livinglanguages::Language *> latin;
    for (const livinglanguages::Language &language : livinglanguages::languages()) {
        if (language.script == u"Latn" && livinglanguages::writesLettersBeyondTheLatinBlocks(language))
            latin.push_back(&language);
    }
    EXPECT_GT(latin.size(), 20u);
    // Each language in a file of its own in a full run; otherwise the languages share the files
    // of four runs, one of each way a file is printed below, as the program start is what costs.
    constexpr std::size_t kRuns = 4;
    const std::size_t perRun = pwtest::fullTables() ? 1 : (latin.size() + kRuns - 1) / kRuns;
    int printed = 0;
    for (std::size_t first = 0; first < latin.size(); first += perRun) {
        const livinglanguages::Language &language = *latin.at(first);
        // Alone and among English persons, under the C locale and the first language's own, in turn.
        const bool amongEnglish = printed % 2 == 1;
        const QByteArray locale = printed % 4 < 2 ? QByteArray("C.UTF-8")
                                                  : (language.language + u'_' + language.language.toUpper() + u".UTF-8"_s).toLatin1();
        QStringList persons;
        for (std::size_t l = first; l < std::min(first + perRun, latin.size()); ++l)
            persons += latin.at(l)->persons.first(std::min<qsizetype>(5, latin.at(l)->persons.size()));
        QStringList lines = persons;
        if (amongEnglish)
            lines = english + persons + english;
        SCOPED_TRACE(qPrintable(language.locale + u" and on, under "_s + QString::fromLatin1(locale) + u": "_s + persons.first()));
        const commandtest::ScopedEnvironment scope("LC_ALL", locale);
        QStringList words;
        const ProgramRun run = print("First Name,Last Name,Street,City\n" + (lines.join(u'\n') + u'\n').toUtf8(), {}, &words);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        EXPECT_FALSE(saysOfTheReading(run.err)) << qPrintable(run.err);
        EXPECT_EQ(missing(persons, words), QStringList()) << qPrintable(words.join(u' '));
        ++printed;
    }
    EXPECT_GE(printed, int(std::min(kRuns, latin.size())));
    std::cout << "runs of the languages printed: " << printed << std::endl;
}

// A Cyrillic "а" typed into a Latin name, the micro sign's Greek "μ" in a company's name, and the
// apostrophe of Ukrainian names in Latin letters as the file's only letter beyond ASCII.
TEST_F(BatchJobUtf8ContactsTest, LettersOfOtherScriptsInLatinWordsPrintAsWritten)
{
    const QStringList files[] = {
        {u"M\u0430ria,Rossi,Via Roma 3,Roma"_s, u"Anna,Berg,Main St 2,York"_s},
        {u"Anna,Kondensatory 10μF,Main St 2,York"_s},
        {u"Mykolaʼ,Shevchenkoʼ,Main St 2,Lviv"_s},
        {u"Marʼyana,Kovalʼ,Main St 2,Lviv"_s, u"Gʻulom,Oʻrinboyev,Main St 2,Toshkent"_s},
    };
    for (const QStringList &persons : files) {
        SCOPED_TRACE(qPrintable(persons.first()));
        QStringList words;
        const ProgramRun run = print("First Name,Last Name,Street,City\n" + (persons.join(u'\n') + u'\n').toUtf8(), {}, &words);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        EXPECT_FALSE(saysOfTheReading(run.err)) << qPrintable(run.err);
        EXPECT_EQ(missing(persons, words), QStringList()) << qPrintable(words.join(u' '));
    }
}

// A UTF-8 list with one line of a DOS file whose letters happen to make UTF-8 ("Íñigo"), and with
// one of a Mac file that Western text reads otherwise ("Ángel"): the job prints the pasted name as
// its letters spell it, or names the reading that does, and fails naming the line with what
// UTF-8 reads there (never a missing letter of a misreading); the option named prints every name
// as written, the list's UTF-8 lines kept as UTF-8 and named so.
TEST_F(BatchJobUtf8ContactsTest, LinesPastedFromAnotherProgramPrintAsWrittenWithTheOptionNamed)
{
    const QStringList utf8 = {u"Zoë,Müller,Hauptstraße 1,Köln"_s, u"Åsa,Berg,Storgatan 2,Malmö"_s};
    const struct
    {
        const char *codePage;
        QString person;
        QString said;
        const char *option;
    } cases[] = {
        {"IBM850", u"Íñigo,Ruiz,Calle Mayor 3,Madrid"_s,
         u"Line 4 of the file is valid UTF-8 but no text written so (\"\u05a4igo\" with --encoding UTF-8); it was read as Western (DOS Latin 1)."_s,
         "IBM850"},
        {"macintosh", u"Ángel,Lugo,Calle Nova 2,Vigo"_s, u"with --encoding macintosh"_s, "macintosh"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.person));
        const QByteArray bytes = "First Name,Last Name,Street,City\n" + (utf8.join(u'\n') + u'\n').toUtf8()
            + QStringEncoder(c.codePage).encode(c.person + u'\n');
        QStringList words;
        const ProgramRun run = print(bytes, {}, &words);
        EXPECT_EQ(run.status, 1) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(c.said)) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains(u"no installed font"_s)) << qPrintable(run.err);
        EXPECT_EQ(missing(utf8, words), QStringList());
        QStringList chosen;
        const ProgramRun again = print(bytes, {u"--encoding"_s, QString::fromLatin1(c.option)}, &chosen);
        EXPECT_EQ(again.status, 0) << qPrintable(again.err);
        // The page reads the list's UTF-8 lines as no words: they keep their letters, and only they
        // are named so.
        EXPECT_TRUE(again.err.contains(u"Lines 2 and 3 of the file are UTF-8 text that "_s)) << qPrintable(again.err);
        EXPECT_TRUE(again.err.contains(u"they were read as Unicode (UTF-8)."_s)) << qPrintable(again.err);
        EXPECT_FALSE(again.err.contains(u"not UTF-8"_s) || again.err.contains(u"Line 4"_s)
                     || again.err.contains(u"no installed font"_s))
            << qPrintable(again.err);
        EXPECT_EQ(missing(utf8 + QStringList {c.person}, chosen), QStringList()) << qPrintable(chosen.join(u' '));
    }
}

} // namespace
