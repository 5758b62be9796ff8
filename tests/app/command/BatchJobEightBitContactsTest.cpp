// Short contacts files of real names in each weighed 8-bit code page, printed by the batch under
// the C locale and the locale of the file's language: the job is done (exit 0) and prints every
// name as written, or prints another reading whose letters read as words too and names the right
// one with the option that chooses it; that option prints the names as written.
#include "TestSupport.h"
#include "app/contacts/CADelimitedText.h"
#include "AddressJobSupport.h"
#include "../contacts/EightBitNamesSupport.h"
#include "TableDraw.h"
#include "TestGroups.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

// Each case runs the program once per code page and file: together over a minute on a loaded
// machine, so each case is an entry of its own.
PW_TEST_CASES_APART(BatchJobEightBitContactsTest);

using namespace Qt::StringLiterals;

namespace {

using commandtest::ProgramRun;
using commandtest::runProgram;
using namespace eightbittest;

// The words of the first and last names of the file, as written ("Ó", "hÉigeartaigh").
QStringList namesOf(const NamesFile &file)
{
    QStringList names;
    for (const QString &person : file.persons)
        names += person.split(u',').mid(0, 2).join(u' ').split(u' ', Qt::SkipEmptyParts);
    return names;
}

class BatchJobEightBitContactsTest : public commandtest::AddressDesignJob<>
{
protected:
    ProgramRun print(const NamesFile &file, const QStringList &more, QStringList *words)
    {
        EXPECT_TRUE(pwtest::writeFile(path(file.name()), file.bytes));
        return printContacts(file.name(), more, words);
    }

    // Prints the file: the job is done (exit 0) and says how it read the file; every first and last
    // name is printed as written, or a reading the note names with its option prints them so, and
    // then nothing is said of the encoding. Whether they were printed as written.
    bool printsAsWrittenOrNamesTheReading(const NamesFile &file)
    {
        QStringList words;
        const ProgramRun run = print(file, {}, &words);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(file.name() + u": The file is not UTF-8 text; it was read as "_s)) << qPrintable(run.err);
        const QStringList names = namesOf(file);
        const bool printed = std::all_of(names.cbegin(), names.cend(), [&](const QString &name) { return words.contains(name); });
        // A reading the letters did not decide names the others, each with its option; one of
        // them reads the names as written (by the toolkit's converter).
        QString rightOption;
        static const QRegularExpression named(u"--encoding ([^ .]+(\\.[0-9]+)?)"_s);
        for (QRegularExpressionMatchIterator it = named.globalMatch(run.err); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (rightOption.isEmpty() && decodedIn(name, file.bytes).section(u'\n', 1) == file.text())
                rightOption = name;
        }
        EXPECT_TRUE(printed || !rightOption.isEmpty()) << qPrintable(words.join(u' ') + u"\n"_s + run.err);
        if (!printed && !rightOption.isEmpty()) {
            QStringList chosen;
            const ProgramRun again = print(file, {u"--encoding"_s, rightOption}, &chosen);
            EXPECT_EQ(again.status, 0) << qPrintable(again.err);
            for (const QString &name : names)
                EXPECT_TRUE(chosen.contains(name)) << qPrintable(name + u" in: "_s + chosen.join(u' '));
            EXPECT_FALSE(again.err.contains(u"not UTF-8"_s)) << qPrintable(again.err);
        }
        return printed;
    }

};

// For each weighed code page, a file of one person and one of three, of the first language
// written in it.
std::vector<NamesFile> filesOfEachCodePage()
{
    std::vector<NamesFile> chosen;
    for (const NamesFile &file : namesFiles()) {
        const bool taken = std::any_of(chosen.cbegin(), chosen.cend(), [&](const NamesFile &other) {
            return other.codePage == file.codePage && other.persons.size() == file.persons.size();
        });
        if (!taken)
            chosen.push_back(file);
    }
    return chosen;
}

TEST_F(BatchJobEightBitContactsTest, PrintsTheNamesAsWrittenOrNamesTheReadingAndTheOptionThatPrintsThem)
{
    const std::vector<NamesFile> files = filesOfEachCodePage();
    ASSERT_EQ(files.size(), std::size_t(2 * CATextEncodings::weighedEncodings().size()));
    // Each code page keeps a run, and so do each size of file and the C and the language's own locale.
    const auto kinds = [](const NamesFile &file) {
        return std::vector<std::string> {file.codePage.toStdString(), std::to_string(file.persons.size())};
    };
    std::vector<std::pair<NamesFile, QString>> runs;
    for (const NamesFile &file : files) {
        for (const QString &locale : file.persons.size() == 1 ? QStringList {u"C"_s, file.language} : QStringList {file.language})
            runs.emplace_back(file, locale);
    }
    const auto drawn = pwtest::drawRowsOfKinds(
        runs, [&](const auto &run) { auto own = kinds(run.first); own.push_back(run.second == u"C" ? "C" : "own"); return own; },
        [](const auto &run) { return run.second + run.first.text(); }, 1);
    int right = 0;
    int noted = 0;
    for (const auto &[file, locale] : drawn) {
        SCOPED_TRACE(qPrintable(file.name() + u" under "_s + locale));
        const LocaleScope scope(locale);
        (printsAsWrittenOrNamesTheReading(file) ? right : noted) += 1;
    }
    std::cout << "batch: printed as written " << right << ", noted with the option " << noted << std::endl;
}

// Irish files of three persons in each Western code page ("Ó hÉigeartaigh", "Dún na nGall"), under
// the C locale and Irish, and a DOS file of three persons of each language written in code page 850
// with a person whose first name's first two letters are UTF-8 for what no UTF-8 text holds
// ("Íñigo"), under the C locale: the job is done (exit 0), the names printed as written or the
// reading that prints them named.
TEST_F(BatchJobEightBitContactsTest, IrishFilesAndDosFilesWithInigoPrintTheirNames)
{
    std::vector<NamesFile> files;
    for (const NamesFile &file : namesFiles()) {
        if (file.persons.size() == 3 && file.language == u"ga")
            files.push_back(file);
    }
    ASSERT_GE(files.size(), 4u);
    const std::vector<PairWord> pairs = utf8PairWords();
    const auto pair = std::find_if(pairs.cbegin(), pairs.cend(), [](const PairWord &word) {
        return word.codePage == u"IBM850" && CATextEncodings::looksLikeLettersOf(word.word, CATextEncodings::kDOSLatin1);
    });
    ASSERT_NE(pair, pairs.cend());
    QStringList languagesTaken;
    for (const NamesFile &file : namesFiles()) {
        if (file.persons.size() != 3 || file.codePage != u"IBM850" || file.language == u"ga"
            || languagesTaken.contains(file.language))
            continue;
        languagesTaken.append(file.language);
        NamesFile withPair = file;
        withPair.persons.prepend(pair->word + u",Ruiz,Madrid"_s);
        withPair.bytes = "First Name,Last Name,City\n" + QStringEncoder("IBM850").encode(withPair.text());
        files.push_back(withPair);
    }
    // The DOS files under the C locale, where no language breaks a tie; of the runs, a draw that keeps
    // each code page, each locale and both kinds of file.
    std::vector<std::pair<NamesFile, QString>> runs;
    for (const NamesFile &file : files) {
        for (const QString &locale : file.language == u"ga" ? QStringList {u"C"_s, file.language} : QStringList {u"C"_s})
            runs.emplace_back(file, locale);
    }
    const auto kinds = [](const std::pair<NamesFile, QString> &run) {
        return std::vector<std::string> {run.first.codePage.toStdString(), run.second.toStdString(),
                                         run.first.language == u"ga" ? "Irish" : "DOS"};
    };
    const auto drawn = pwtest::drawRowsOfKinds(runs, kinds, [](const auto &run) { return run.second + run.first.text(); }, 1);
    int right = 0;
    for (const auto &[file, locale] : drawn) {
        SCOPED_TRACE(qPrintable(file.name() + u" under "_s + locale + u": "_s + file.persons.first()));
        const LocaleScope scope(locale);
        right += printsAsWrittenOrNamesTheReading(file);
    }
    EXPECT_GT(right, int(drawn.size()) / 2);
}

// A UTF-8 list with the three persons of a DOS file pasted into it: the job prints the DOS names as
// written, and fails naming those lines as read in code page 850.
TEST_F(BatchJobEightBitContactsTest, DosLinesInAUtf8ListPrintAsWrittenAndAreNamed)
{
    int pastedFiles = 0;
    for (const NamesFile &file : namesFiles()) {
        if (file.persons.size() != 3 || file.codePage != u"IBM850" || file.language == u"ga")
            continue;
        SCOPED_TRACE(qPrintable(file.name()));
        // The lines are read as the file alone is: here, those of the files read in their own page.
        if (CADelimitedText(file.bytes).encoding() != CATextEncodings::kDOSLatin1)
            continue;
        ++pastedFiles;
        NamesFile pasted = file;
        pasted.bytes = u"First Name,Last Name,City\nZoë,Müller,Köln\nAnna,Åberg,Malmö\nLena,Järvi,Esbo\nNoor,de Boër,Delft\n"_s.toUtf8()
            + file.bytes.mid(file.bytes.indexOf('\n') + 1);
        QStringList words;
        const ProgramRun run = print(pasted, {}, &words);
        EXPECT_EQ(run.status, 1) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(u"Lines 6, 7 and 8 of the file are not UTF-8 text like the rest; they were read as Western (DOS Latin 1)."_s))
            << qPrintable(run.err);
        for (const QString &name : namesOf(file) + QStringList {u"Zoë"_s, u"Müller"_s, u"Åberg"_s})
            EXPECT_TRUE(words.contains(name)) << qPrintable(name + u" in: "_s + words.join(u' '));
    }
    EXPECT_GE(pastedFiles, 3);
}

// Files whose letters make UTF-8 by chance in places, printed as a user gets them: a Romanian list
// in Windows Latin 2 (its "ĂŞ" of capitals make UTF-8 for "ê"), alone and with its page named; an
// ISO 8859-5 list of capitals valid UTF-8 but for one line, with its page named; a Mac "Jean–éric"
// alone; a UTF-8 Ukrainian list given the Windows Cyrillic page, which reads it as no words. The job
// is done (exit 0), the PDF holds every name as written, and the job names the reading as it was
// done: the page guessed, nothing for a page named that read every line, the UTF-8 lines it kept
// with the page's word.
TEST_F(BatchJobEightBitContactsTest, LettersThatMakeUtf8ByChancePrintAsTheirPageSpellsThem)
{
    const QStringList romanian = {u"ION,PĂŞUNEA,TĂŞAD"_s, u"MARIA,CÂŞTIG,ROMÂNIA"_s};
    const QStringList capitals = {u"ТЕЩА,ЯЛТА,ЦИТАТА"_s, u"ШАФА,ХАТИЩЕ,ТОЧА"_s, u"ЩАТИ,УЗУН,ЯЛТА"_s,
                                  u"ТОШНЫЙ,ШАФА,ТЕЩА"_s, u"Иван,Петров,Москва"_s};
    const QStringList ukrainian = {u"ОЛЕКСАНДР,ШЕВЧЕНКО,Київ"_s, u"ОЛЕНА,КОВАЛЕНКО,Харків"_s};
    const QString utf8Kept = u"UTF-8 text that Cyrillic (Windows) reads as no words (\"%1\")"_s.arg(
        decodedIn(u"windows-1251"_s, u"ОЛЕКСАНДР"_s.toUtf8()).section(u'\u00a0', 0, 0));
    const struct
    {
        const char *codePage;
        QStringList persons;
        QStringList options;
        QString said; // empty: nothing said of the reading
    } cases[] = {
        {"windows-1250", romanian, {}, u"it was read as Central European (Windows Latin 2)"_s},
        {"windows-1250", romanian, {u"--encoding"_s, u"windows-1250"_s}, {}},
        {"ISO-8859-5", capitals, {u"--encoding"_s, u"ISO-8859-5"_s}, {}},
        {"macintosh", {u"Jean–éric,Martin,Paris"_s}, {}, u"it was read as Western (Mac OS Roman)"_s},
        {"UTF-8", ukrainian, {u"--encoding"_s, u"windows-1251"_s}, utf8Kept},
    };
    for (const auto &c : cases) {
        NamesFile file {u"xx"_s, QString::fromLatin1(c.codePage), c.persons, {}, {}};
        file.bytes = "First Name,Last Name,City\n" + QStringEncoder(c.codePage).encode(file.text());
        SCOPED_TRACE(qPrintable(file.persons.first() + u" in "_s + file.codePage + u' ' + c.options.join(u' ')));
        QStringList words;
        const ProgramRun run = print(file, c.options, &words);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        for (const QString &name : namesOf(file))
            EXPECT_TRUE(words.contains(name)) << qPrintable(name + u" in: "_s + words.join(u' '));
        if (c.said.isEmpty()) {
            EXPECT_FALSE(run.err.contains(u"UTF-8"_s) || run.err.contains(u"read as"_s)) << qPrintable(run.err);
        } else {
            EXPECT_TRUE(run.err.contains(c.said)) << qPrintable(run.err);
        }
    }
}

// The option takes the names of the encodings, whatever their case, and refuses any other with
// the names it takes; it belongs to a delimited file's persons.
TEST_F(BatchJobEightBitContactsTest, TheEncodingOptionTakesKnownNamesAndRefusesOthers)
{
    const NamesFile file = filesOfEachCodePage().front();
    ASSERT_TRUE(pwtest::writeFile(path(file.name()), file.bytes));
    const struct
    {
        QStringList arguments;
        int status;
        QString said;
    } cases[] = {
        {{u"--contacts"_s, path(file.name()), u"--encoding"_s, file.codePage.toUpper()}, 0, {}},
        {{u"--contacts"_s, path(file.name()), u"--encoding"_s, u"klingon"_s}, 2, u"--encoding needs one of"_s},
        {{u"--encoding"_s, file.codePage}, 2, u"--encoding belongs to --contacts"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.arguments.join(u' ')));
        const ProgramRun run = runProgram(QStringList{u"--print"_s, path(u"design.pwdc"_s), u"--output"_s, path(u"out.pdf"_s)}
                                          + c.arguments);
        EXPECT_EQ(run.status, c.status) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(c.said)) << qPrintable(run.err);
    }
    // A spreadsheet's DOS export by any name of its code page: the names print as written.
    const std::vector<NamesFile> files = namesFiles();
    const auto dos = std::find_if(files.cbegin(), files.cend(), [](const NamesFile &f) { return f.codePage == u"IBM850"; });
    ASSERT_NE(dos, files.cend());
    for (const QString &name : {u"cp850"_s, u"ibm850"_s, u"IBM-850"_s}) {
        SCOPED_TRACE(qPrintable(name));
        QStringList words;
        const ProgramRun run = print(*dos, {u"--encoding"_s, name}, &words);
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        for (const QString &written : namesOf(*dos))
            EXPECT_TRUE(words.contains(written)) << qPrintable(written + u" in: "_s + words.join(u' '));
    }
}

} // namespace
