// Contacts files of words nobody here chose: drawn with a fixed seed from the spelling dictionaries
// of twenty-six languages (Debian's hunspell packages; Irish, whose words put small prefixes before
// capitals, "hÉireann", "bhFeabhra", from myspell-ga), made into persons in capitals and in mixed
// case with house numbers, ordinals and signs among them, each file written in its own language's
// code pages only, and read under the locales a user of any of the languages has. A Western file
// (Windows Latin 1, ISO Latin 9) reads right under the C locale, English and every Western
// language's locale, and under any other reads right or names the reading that is right; one in Mac
// OS Roman reads right or names it everywhere; any other file reads right under its own language's
// locale, and under the C locale reads right or names its code page. A reading named is named with a
// word of the file as it reads there and the option that reads it so. The table of results per code
// page and kind of locale is printed.
#include "EightBitCorpusSupport.h"
#include "EightBitNamesSupport.h"
#include "EightBitReadingsSupport.h"
#include "TableDraw.h"
#include "TestGroups.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"
#include "app/contacts/CAUtf8Lines.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

namespace dictionarywords {

// A language: its dictionary (and locale) name, the code pages its 8-bit files are written in, and
// whether it is written in the Western ones.
struct Language
{
    const char *dictionary;
    QStringList codePages;
    bool western;
};

const std::vector<Language> &languages()
{
    static const QStringList western = {u"windows-1252"_s, u"ISO-8859-15"_s, u"macintosh"_s, u"IBM850"_s};
    static const QStringList central = {u"windows-1250"_s, u"ISO-8859-2"_s};
    static const QStringList baltic = {u"windows-1257"_s, u"ISO-8859-13"_s};
    static const std::vector<Language> all = {
        {"es_ES", western, true},
        {"pt_PT", western, true},
        {"fr_FR", western, true},
        {"it_IT", western, true},
        {"de_DE", western, true},
        {"nl_NL", western, true},
        {"da_DK", western, true},
        {"sv_SE", western, true},
        {"nb_NO", western, true},
        {"is_IS", western, true},
        {"ca_ES", western, true},
        {"pl_PL", central, false},
        {"cs_CZ", central, false},
        {"sk_SK", central, false},
        {"hu_HU", central, false},
        {"sl_SI", central, false},
        {"hr_HR", central, false},
        {"ro_RO", central, false},
        {"lt_LT", baltic, false},
        {"lv_LV", baltic, false},
        {"ru_RU", {u"windows-1251"_s, u"KOI8-R"_s, u"ISO-8859-5"_s, u"x-mac-cyrillic"_s}, false},
        {"uk_UA", {u"windows-1251"_s, u"KOI8-U"_s, u"ISO-8859-5"_s, u"x-mac-cyrillic"_s}, false},
        {"bg_BG", {u"windows-1251"_s, u"ISO-8859-5"_s, u"x-mac-cyrillic"_s}, false},
        {"el_GR", {u"windows-1253"_s, u"ISO-8859-7"_s}, false},
        {"tr_TR", {u"windows-1254"_s, u"ISO-8859-9"_s}, false},
        // Last, so that the words drawn for the others stay those drawn before.
        {"ga_IE", western, true},
    };
    return all;
}

QString dictionaryPath(const Language &language, const char *suffix)
{
    return u"/usr/share/hunspell/%1.%2"_s.arg(QString::fromLatin1(language.dictionary), QString::fromLatin1(suffix));
}

QString code(const Language &language)
{
    return QString::fromLatin1(language.dictionary).left(2);
}

// The bytes of a dictionary's .dic and the encoding its .aff's SET names; no bytes without one.
QByteArray dictionaryBytes(const Language &language, QByteArray *set)
{
    QFile aff(dictionaryPath(language, "aff"));
    QFile dic(dictionaryPath(language, "dic"));
    if (!aff.open(QIODevice::ReadOnly) || !dic.open(QIODevice::ReadOnly))
        return {};
    *set = "UTF-8";
    for (const QByteArray &line : aff.readAll().split('\n')) {
        if (line.startsWith("SET "))
            *set = line.mid(4).trimmed();
    }
    return dic.readAll();
}

// The word of a line of the .dic (read in the .aff's SET), its flags (after '/') and fields (after
// a blank) left off; empty unless a word of letters (a Catalan middle dot between two of them) and
// of two letters or more. Romanian s and t with a comma below as the 8-bit code pages write them,
// with a cedilla, and ligatures as the letters they join.
QString wordOfLine(const QString &line)
{
    QString word = line.section(u'/', 0, 0);
    const auto blank = std::find_if(word.cbegin(), word.cend(), [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
    });
    word.truncate(blank - word.cbegin());
    // Compatibility forms as 8-bit text writes them: the Dutch "ĳ" as "ij", the Catalan "ŀ" as "l·".
    word = word.normalized(QString::NormalizationForm_KC);
    word.replace(u'\u0219', u'\u015f')
        .replace(u'\u0218', u'\u015e')
        .replace(u'\u021b', u'\u0163')
        .replace(u'\u021a', u'\u0162');
    const bool letters =
        std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter() || c == u'\u00b7'; })
        && word.size() >= 2 && word.front().isLetter() && word.back().isLetter();
    return letters ? word : QString();
}

// Words drawn from the dictionary with the seed, lines at random places of the .dic.
QStringList drawWords(const Language &language, std::mt19937 &random, int count)
{
    QByteArray set;
    const QByteArray bytes = dictionaryBytes(language, &set);
    if (bytes.isEmpty())
        return {};
    QStringList words;
    std::uniform_int_distribution<qsizetype> at(0, bytes.size() - 1);
    for (int tries = 0; words.size() < count && tries < count * 50; ++tries) {
        const qsizetype start = bytes.indexOf('\n', at(random)) + 1;
        const qsizetype end = bytes.indexOf('\n', start);
        if (start <= 0 || end < 0)
            continue;
        QStringDecoder decoder(set.constData());
        const QString word = wordOfLine(decoder.decode(QByteArrayView(bytes).sliced(start, end - start)));
        if (!decoder.hasError() && !word.isEmpty())
            words.append(word);
    }
    return words;
}

// Every word of the dictionary (its first line is a count); with pairsOnly, those of two letters
// beyond ASCII side by side, the only ones whose 8-bit bytes can make a UTF-8 character.
QStringList everyWord(const Language &language, bool pairsOnly = false)
{
    QByteArray set;
    const QByteArray bytes = dictionaryBytes(language, &set);
    // A line its SET does not read holds a replacement character, which is no letter.
    const QStringList lines = QString(QStringDecoder(set.constData()).decode(bytes)).split(u'\n');
    QStringList words;
    for (const QString &line : lines.mid(1)) {
        const bool pair = std::adjacent_find(line.cbegin(), line.cend(), [](QChar a, QChar b) {
                              return a.unicode() >= 0x80 && b.unicode() >= 0x80;
                          }) != line.cend();
        if (pairsOnly && !pair)
            continue;
        if (const QString word = wordOfLine(line); !word.isEmpty())
            words.append(word);
    }
    return words;
}

// The small letters before a capital that open an Irish word as the dictionary writes it ("h" of
// "hÉireann", "bh" of "bhFeabhra"); none in another language.
qsizetype irishPrefix(const QString &word, const Language &language)
{
    qsizetype small = 0;
    while (small < word.size() && word.at(small).isLower())
        ++small;
    return code(language) == u"ga" && small > 0 && small < word.size() && word.at(small).isUpper() ? small : 0;
}

// A word opening a name: its first letter a capital, but an Irish word with its prefix as written.
QString capitalized(const QString &word, const Language &language)
{
    return irishPrefix(word, language) > 0 ? word : word.front().toUpper() + word.mid(1);
}

// A word in capitals as the language writes them: a Turkish dotted capital I, Greek capitals
// without accents, an Irish prefix in small letters ("NA hÉIREANN").
QString capitals(const QString &word, const Language &language)
{
    const qsizetype prefix = irishPrefix(word, language);
    QString upper = code(language) == u"tr" ? QString(word).replace(u'i', u'\u0130').toUpper()
                                             : word.left(prefix) + word.mid(prefix).toUpper();
    if (code(language) == u"el") {
        upper = upper.normalized(QString::NormalizationForm_D);
        upper.remove(QChar(0x0301));
        upper = upper.normalized(QString::NormalizationForm_C);
    }
    return upper;
}

// The signs that stand among house numbers: a half, a floor, a separator, Spanish ordinals, a price.
const QStringList &signs()
{
    static const QStringList all = {u"12\u00bd"_s, u"3\u00b0 piano"_s, u"3 \u00b7 Haus B"_s, u"2\u00ba A"_s,
                                    u"1\u00aa"_s,  u"N\u00ba 4"_s,     u"5 \u20ac"_s};
    return all;
}

struct File
{
    QString language;
    QString codePage;
    QString text;     // the persons, one line each, their fields joined by commas
    QByteArray bytes; // a header row, then the persons in the code page, fields parted by the delimiter
    bool western;
};

// The DOS code page of spreadsheets is the one whose files are written with either delimiter (a
// semicolon where the comma is a decimal sign): every other file of it has semicolons.
QChar delimiterOf(const QString &codePage, qsizetype nth)
{
    return codePage == u"IBM850" && nth % 2 == 1 ? u';' : u',';
}

// Files of one to five persons, in mixed case and in capitals, in each of the language's code
// pages that writes them: first and last name, a street with its number (and now and then a sign
// or ordinal, where the code page writes it), a town.
std::vector<File> makeFiles(const Language &language, int perCodePage)
{
    // PW_SEED_TRY draws other words than the fixed seed's: a developer's knob to try the rule on
    // files it was not tuned on. CI leaves it unset.
    const uint seed =
        qEnvironmentVariableIsSet("PW_SEED_TRY") ? uint(qEnvironmentVariableIntValue("PW_SEED_TRY")) : 113u;
    std::mt19937 random(seed + uint(qHash(QString::fromLatin1(language.dictionary), 0) % 1000));
    const QStringList words = drawWords(language, random, 4000);
    std::vector<File> files;
    if (words.size() < 100)
        return files;
    std::uniform_int_distribution<qsizetype> word(0, words.size() - 1);
    std::uniform_int_distribution<int> persons(1, 5);
    std::uniform_int_distribution<int> number(1, 199);
    std::uniform_int_distribution<qsizetype> sign(0, signs().size() * 3 - 1);
    // The letters the language writes: those of one in 2,000 of the letters of its words.
    QHash<QChar, int> counts;
    int letters = 0;
    for (const QString &drawn : words) {
        for (const QChar c : drawn.toLower())
            ++counts[c], ++letters;
    }
    for (const QString &codePage : language.codePages) {
        // A code page of the language writes every one of its letters (Mac OS Roman no Icelandic).
        const bool writesAll = std::all_of(counts.keyBegin(), counts.keyEnd(), [&](QChar c) {
            QStringEncoder check(codePage.toLatin1().constData());
            const QByteArray bytes = check.encode(QString(c));
            return counts.value(c) * 2000 < letters || !check.hasError();
        });
        if (!writesAll)
            continue;
        // Mac OS Roman and the DOS page write the signs as Windows Latin 1 writes other signs or a
        // letter standing alone ("3° piano" is "3¡ piano" there), which weigh for no reading: their
        // files are told apart by their letters.
        const bool signsApart = codePage != u"macintosh" && codePage != u"IBM850";
        const auto writes = [&](const QString &text) {
            QStringEncoder check(codePage.toLatin1().constData());
            const QByteArray bytes = check.encode(text);
            return !check.hasError() && QStringDecoder(codePage.toLatin1().constData()).decode(bytes) == text;
        };
        for (int made = 0, tries = 0; made < perCodePage && tries < perCodePage * 20; ++tries) {
            const bool inCapitals = made % 3 == 2;
            const auto name = [&] {
                QString drawn;
                for (int draws = 0; draws < 1000 && (drawn.isEmpty() || !writes(drawn)); ++draws) {
                    drawn = words.at(word(random));
                    drawn = inCapitals ? capitals(drawn, language) : capitalized(drawn, language);
                }
                return drawn;
            };
            QString text;
            for (int person = persons(random); person > 0; --person) {
                QString street = name() + u' ' + QString::number(number(random));
                const qsizetype withSign = sign(random);
                if (withSign < signs().size() && signsApart && writes(signs().at(withSign)))
                    street = name() + u' ' + signs().at(withSign);
                text += u"%1,%2,%3,%4\n"_s.arg(name(), name(), street, name());
            }
            const QChar delimiter = delimiterOf(codePage, made);
            const QByteArray body =
                QStringEncoder(codePage.toLatin1().constData()).encode(QString(text).replace(u',', delimiter));
            if (std::all_of(body.cbegin(), body.cend(), [](char c) { return quint8(c) < 0x80; }))
                continue;
            const QByteArray bytes =
                u"First Name,Last Name,Street,City\n"_s.replace(u',', delimiter).toLatin1() + body;
            // A code page that writes the file as another of the language's does tells nothing new.
            if (std::any_of(files.cbegin(), files.cend(), [&](const File &f) { return f.bytes == bytes; }))
                continue;
            files.push_back({code(language), codePage, text, bytes, language.western});
            ++made;
        }
    }
    return files;
}

// The text of the file's bytes in a code page, by the toolkit's converter; empty for a name it
// does not know.
QString readIn(const QString &codePage, const QByteArray &bytes)
{
    QStringDecoder decoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString();
    return QString(decoder.decode(bytes)).section(u'\n', 1).replace(u';', u',');
}

// Whether the note names a reading that is right: a word of the file as it reads there, and the
// option whose code page reads the file as written.
bool namesTheRightReading(const QString &note, const File &file)
{
    static const QRegularExpression named(u"\"([^\"]*)\" with --encoding ([^ ]+?)(?= or |\\.$)"_s);
    for (QRegularExpressionMatchIterator it = named.globalMatch(note); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (readIn(match.captured(2), file.bytes) == file.text && !match.captured(1).isEmpty()
            && file.text.contains(match.captured(1)))
            return true;
    }
    return false;
}

// The files of every language, made once: three laws read them.
const std::vector<File> &allFiles()
{
    static const std::vector<File> files = [] {
        std::vector<File> made;
        for (const Language &language : languages()) {
            const std::vector<File> own = makeFiles(language, 9);
            made.insert(made.end(), own.cbegin(), own.cend());
        }
        return made;
    }();
    return files;
}

// Every file is read under the C locale, English and each language's locale.
QStringList allLocales()
{
    QStringList locales = {u"C.UTF-8"_s, u"en_US.UTF-8"_s};
    for (const Language &language : languages())
        locales.append(QString::fromLatin1(language.dictionary) + u".UTF-8"_s);
    return locales;
}

QString missingDictionaries()
{
    QStringList missing;
    for (const Language &language : languages()) {
        if (!QFile::exists(dictionaryPath(language, "dic")) || !QFile::exists(dictionaryPath(language, "aff")))
            missing.append(QString::fromLatin1(language.dictionary));
    }
    return missing.join(u", "_s);
}

using eightbitreadings::Reading;
using eightbitreadings::readFile;

// A file as a draw knows it.
QString fileName(const File &file)
{
    return file.codePage + u' ' + file.text;
}

} // namespace dictionarywords

TEST(CAEightBitDictionaryWords, WesternFilesReadRightAndOthersUnderTheirLocale)
{
    using namespace dictionarywords;
    if (const QString missing = missingDictionaries(); !missing.isEmpty())
        GTEST_SKIP() << "the hunspell dictionaries of " << missing.toStdString()
                     << " are not installed (scripts/install-deps.sh installs them)";

    const std::vector<File> &files = allFiles();
    for (const Language &language : languages()) {
        const auto made = std::count_if(files.cbegin(), files.cend(), [&](const File &f) { return f.language == code(language); });
        EXPECT_GE(made, language.codePages.size() * 5) << language.dictionary;
    }
    const QStringList locales = allLocales();
    // Code page, then locale (C, en, own, Western, other): right, named, wrong.
    std::map<QString, std::map<QString, std::array<int, 3>>> table;
    const auto kindOf = [](const QString &locale, const File &file) {
        const QString language = locale.left(2);
        const bool westernLocale = std::any_of(languages().cbegin(), languages().cend(),
                                               [&](const Language &l) { return l.western && code(l) == language; });
        return locale.startsWith(u"C.") ? u"C"_s
            : language == u"en"         ? u"en"_s
            : language == file.language ? u"own"_s
            : westernLocale             ? u"Western"_s
                                        : u"other"_s;
    };
    // Outside a full run each file is read once at least, and each code page under each kind of locale.
    const auto drawn = eightbitreadings::drawnReadings<File>(locales, files, fileName, [&](const QString &locale, const File &file) {
        return QStringList {u"locale "_s + locale, file.codePage + u" under "_s + kindOf(locale, file)};
    });
    ASSERT_GE(drawn.size(), files.size());
    for (const auto &[locale, filePointer] : drawn) {
        const eightbitcorpus::LocaleNamed scope(locale.toLatin1());
        {
            const File &file = *filePointer;
            const QString kind = kindOf(locale, file);
            SCOPED_TRACE(qPrintable(file.language + u" in "_s + file.codePage + u" under "_s + locale));
            const CADelimitedText text(file.bytes);
            ASSERT_TRUE(text.isValid()) << qPrintable(text.errorString());
            QString read;
            for (const QStringList &record : text.personData())
                read += record.join(u',') + u'\n';
            const QString note = text.notes().value(0);
            const bool right = read == file.text;
            const bool named = !right && namesTheRightReading(note, file);
            ++table[file.codePage][kind][right ? 0 : named ? 1 : 2];
            eightbitcorpus::recordOutcome("words", file.bytes, locale.toLatin1(), text, right ? 'R' : named ? 'N' : 'W');
            if (locale == locales.first())
                eightbitcorpus::recordNamedOutcomes("words", file.bytes, {file.codePage});
            // Mac OS Roman and the DOS page are read where Windows Latin 1 is plainly wrong; where
            // several spell words, Windows Latin 1 is read and the others named.
            const bool mustBeRight = file.western
                ? file.codePage != u"macintosh" && file.codePage != u"IBM850"
                    && (kind == u"C" || kind == u"en" || kind == u"own" || kind == u"Western")
                : kind == u"own";
            if (mustBeRight) {
                EXPECT_TRUE(right) << qPrintable(u"read:\n"_s + read + u"written:\n"_s + file.text + note);
            } else {
                EXPECT_TRUE(right || named) << qPrintable(u"read:\n"_s + read + u"written:\n"_s + file.text + note);
            }
            // Nothing of a file of one code page fails a job.
            EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
        }
    }
    std::cout << "files " << files.size() << "; code page, locale: right / named / wrong" << std::endl;
    for (const auto &[codePage, kinds] : table) {
        std::cout << codePage.toStdString() << ":";
        for (const auto &[kind, counts] : kinds)
            std::cout << "  " << kind.toStdString() << " " << counts[0] << "/" << counts[1] << "/" << counts[2];
        std::cout << std::endl;
    }
}

// Each law reads thousands of files: each runs as a process of its own.
PW_TEST_CASES_APART(CAEightBitDictionaryWords);

// A file reads as the same file with its persons repeated ten times, and as the file with more
// persons made of its own words: each word says what it says once.
TEST(CAEightBitDictionaryWords, AFileReadsAsItsPersonsRepeatedOrRecombined)
{
    using namespace dictionarywords;
    if (const QString missing = missingDictionaries(); !missing.isEmpty())
        GTEST_SKIP() << "the hunspell dictionaries of " << missing.toStdString() << " are not installed";
    // Every locale and every language's code page keeps files in a run's draw.
    std::vector<std::pair<QString, const File *>> rows;
    for (const QString &locale : allLocales())
        for (const File &file : allFiles())
            rows.emplace_back(locale, &file);
    const auto kinds = [](const auto &row) {
        return std::vector<std::string> {row.first.toStdString(), (row.second->language + row.second->codePage).toStdString()};
    };
    const auto name = [](const auto &row) { return row.first + row.second->text; };
    const auto drawn = pwtest::drawRowsOfKinds(rows, kinds, name, 3);
    int compared = 0;
    for (const auto &[locale, filePointer] : drawn) {
        const eightbitcorpus::LocaleNamed scope(locale.toLatin1());
        {
            const File &file = *filePointer;
            SCOPED_TRACE(qPrintable(file.language + u" in "_s + file.codePage + u" under "_s + locale));
            const QByteArray body = file.bytes.mid(file.bytes.indexOf('\n') + 1);
            const QChar delimiter = file.bytes.startsWith("First Name;") ? u';' : u',';
            // Each person's fields taken with the next persons' fields: new persons, the same words.
            QList<QStringList> persons;
            for (const QString &line : file.text.split(u'\n', Qt::SkipEmptyParts))
                persons.append(line.split(u','));
            QString recombined = file.text;
            for (qsizetype shift = 1; shift < std::min<qsizetype>(persons.size(), 3); ++shift) {
                for (qsizetype i = 0; i < persons.size(); ++i) {
                    QStringList person;
                    for (qsizetype field = 0; field < persons.at(i).size(); ++field)
                        person.append(persons.at((i + field * shift) % persons.size()).value(field));
                    recombined += person.join(u',') + u'\n';
                }
            }
            const Reading once = readFile(file.bytes);
            const QByteArray ownHeader = file.bytes.left(file.bytes.indexOf('\n') + 1);
            const Reading repeated = readFile(ownHeader + body.repeated(10));
            EXPECT_EQ(repeated.encoding, once.encoding);
            EXPECT_EQ(repeated.note, once.note);
            EXPECT_EQ(repeated.persons, once.persons.repeated(10));
            const Reading more = readFile(
                ownHeader + QStringEncoder(file.codePage.toLatin1().constData()).encode(recombined.replace(u',', delimiter)));
            EXPECT_EQ(more.encoding, once.encoding) << qPrintable(once.note + u'\n' + more.note);
            EXPECT_EQ(more.named, once.named) << qPrintable(file.text + once.note + u'\n' + more.note);
            ++compared;
        }
    }
    EXPECT_EQ(compared, int(drawn.size()));
    EXPECT_GT(compared, pwtest::fullTables() ? 10000 : int(allLocales().size()));
}

// Files of one name beyond ASCII (a word of the language's dictionary, in mixed case and in
// capitals, in each of its code pages), alone and among four or a hundred persons of English
// words: each reads right, or its note names the reading that is right, under the C locale,
// English and its own.
TEST(CAEightBitDictionaryWords, OneNameFilesReadRightOrNameTheRightReading)
{
    using namespace dictionarywords;
    if (const QString missing = missingDictionaries(); !missing.isEmpty())
        GTEST_SKIP() << "the hunspell dictionaries of " << missing.toStdString() << " are not installed";
    std::mt19937 random(119);
    const Language english {"en_US", {}, true};
    QStringList ascii = drawWords(english, random, 400);
    ascii.removeIf([](const QString &word) {
        return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() >= 0x80; });
    });
    ASSERT_GE(ascii.size(), 100) << "no English dictionary (hunspell-en-us)";
    const auto englishWord = [&] {
        const QString word = ascii.at(std::uniform_int_distribution<qsizetype>(0, ascii.size() - 1)(random));
        return word.front().toUpper() + word.mid(1);
    };
    std::vector<File> files;
    for (const Language &language : languages()) {
        QStringList words = drawWords(language, random, 2000);
        words.removeIf([](const QString &word) {
            return std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() < 0x80; });
        });
        for (const QString &codePage : language.codePages) {
            QStringEncoder encoder(codePage.toLatin1().constData());
            const auto writes = [&](const QString &text) {
                QStringEncoder check(codePage.toLatin1().constData());
                const QByteArray bytes = check.encode(text);
                return !check.hasError() && QStringDecoder(codePage.toLatin1().constData()).decode(bytes) == text;
            };
            int made = 0;
            for (const QString &word : std::as_const(words)) {
                if (made == 12)
                    break;
                const bool inCapitals = made % 2 == 1;
                const bool amongAscii = made % 4 >= 2;
                const QString name = inCapitals ? capitals(word, language) : capitalized(word, language);
                if (!writes(name))
                    continue;
                // Among English persons, four of them and a hundred: a longer list is no surer
                // of its one name.
                for (const int persons : amongAscii ? QList<int> {4, 100} : QList<int> {1}) {
                    QString text;
                    if (amongAscii) {
                        for (int person = 0; person < persons; ++person)
                            text += u"%1,%2,%3 %4,%5\n"_s
                                        .arg(englishWord(), person == persons / 2 ? name : englishWord(), englishWord())
                                        .arg(person + 1)
                                        .arg(englishWord());
                    } else {
                        text = u"%1,%2,%3,%4\n"_s.arg(name, u""_s, u""_s, u""_s);
                    }
                    const QChar delimiter = delimiterOf(codePage, made);
                    files.push_back({code(language), codePage, text,
                                     u"First Name,Last Name,Street,City\n"_s.replace(u',', delimiter).toLatin1()
                                         + encoder.encode(QString(text).replace(u',', delimiter)),
                                     language.western});
                }
                ++made;
            }
        }
    }
    ASSERT_GT(files.size(), 500u);
    std::map<QString, std::array<int, 3>> table;
    // Outside a full run each file is read once at least, each code page under each locale and
    // in each length of file.
    const QStringList locales {u"C.UTF-8"_s, u"en_US.UTF-8"_s, u"own"_s};
    const auto drawn = eightbitreadings::drawnReadings<File>(locales, files, fileName, [](const QString &locale, const File &file) {
        return QStringList {file.codePage + u" under "_s + locale, file.codePage + u" of lines "_s + QString::number(file.text.count(u'\n'))};
    });
    ASSERT_GE(drawn.size(), files.size());
    for (const auto &[locale, filePointer] : drawn) {
        const File &file = *filePointer;
        {
            const QString name = locale == u"own" ? [&] {
                const auto own = std::find_if(languages().cbegin(), languages().cend(),
                                              [&](const Language &l) { return code(l) == file.language; });
                return QString::fromLatin1(own->dictionary) + u".UTF-8"_s;
            }() : locale;
            const eightbitcorpus::LocaleNamed scope(name.toLatin1());
            SCOPED_TRACE(qPrintable(file.language + u" in "_s + file.codePage + u" under "_s + name));
            const Reading reading = readFile(file.bytes);
            const bool right = reading.persons == file.text;
            const bool named = !right && namesTheRightReading(reading.note, file);
            ++table[file.codePage][right ? 0 : named ? 1 : 2];
            eightbitcorpus::recordOutcome("onename", file.bytes, name.toLatin1(), reading.encoding, reading.linesNamed,
                                          reading.named, right ? 'R' : named ? 'N' : 'W');
            if (locale == u"C.UTF-8")
                eightbitcorpus::recordNamedOutcomes("onename", file.bytes, {file.codePage});
            EXPECT_TRUE(right || named) << qPrintable(u"read:\n"_s + reading.persons + u"written:\n"_s + file.text
                                                      + reading.note);
        }
    }
    std::cout << "one-name files " << files.size() << "; code page: right / named / wrong" << std::endl;
    for (const auto &[codePage, counts] : table)
        std::cout << codePage.toStdString() << ": " << counts[0] << "/" << counts[1] << "/" << counts[2] << std::endl;
}

// Every word of every Western language's dictionary that, opening with a capital or in capitals
// and written in a code page of its language, holds two bytes that are UTF-8 for a character no
// UTF-8 text puts there (code page 850's "SUÍÇA" holds a Hebrew point, ISO Latin 1's
// "ÉRYTHROPOÏÉTINE" a Latin letter with an IPA mark): the one name beyond ASCII of a file, alone
// and among English persons, under the C locale, English and the language's own, is one 8-bit file
// with no line read apart that reads right or names the reading that is right, and its line pasted
// into a UTF-8 list is named and reads right or names the reading that does. (A word of another
// code page's languages can read as another page's, "ŁÓŻ" as Cyrillic "ЈУЇ", or be named line by
// line, "RÓŽAŃSKI" with a Polish "Ń" and a Czech "Ž": the letters of so short a file decide little.)
TEST(CAEightBitDictionaryWords, WordsWhoseBytesAreUtf8NoTextWritesReadAsTheirCodePage)
{
    using namespace dictionarywords;
    if (const QString missing = missingDictionaries(); !missing.isEmpty())
        GTEST_SKIP() << "the hunspell dictionaries of " << missing.toStdString() << " are not installed";
    const QString english = u"John,Smith,12 Oak Street,Boston\nMary,Jones,4 Elm Road,Leeds\n"_s;
    int files = 0;
    int pasted = 0;
    for (const Language &language : languages()) {
        if (!language.western)
            continue;
        const QString own = QString::fromLatin1(language.dictionary) + u".UTF-8"_s;
        QSet<QString> taken;
        for (const QString &word : everyWord(language, true)) {
            // Only two letters beyond ASCII side by side make the two bytes of a UTF-8 character.
            const bool twoBeyondAscii = std::adjacent_find(word.cbegin(), word.cend(), [](QChar a, QChar b) {
                                            return a.unicode() >= 0x80 && b.unicode() >= 0x80;
                                        }) != word.cend();
            if (!twoBeyondAscii)
                continue;
            for (const QString &name : {capitalized(word, language), capitals(word, language)}) {
                for (const QString &codePage : language.codePages) {
                    QStringEncoder encoder(codePage.toLatin1().constData());
                    const QByteArray bytes = encoder.encode(name);
                    if (encoder.hasError() || !eightbittest::holdsNoUtf8TextsPair(bytes)
                        || taken.contains(codePage + name))
                        continue;
                    taken.insert(codePage + name);
                    for (const QString &persons : {name + u",,,\n"_s, english + name + u",Smith,1 Main St,York\n"_s}) {
                        const QByteArray file = "First Name,Last Name,Street,City\n" + QStringEncoder(codePage.toLatin1().constData()).encode(persons);
                        for (const QString &locale : {u"C.UTF-8"_s, u"en_US.UTF-8"_s, own}) {
                            SCOPED_TRACE(qPrintable(name + u" in "_s + codePage + u" under "_s + locale));
                            const eightbitcorpus::LocaleNamed scope(locale.toLatin1());
                            const Reading reading = readFile(file);
                            eightbitcorpus::recordOutcome("utf8words", file, locale.toLatin1(), reading.encoding,
                                                          reading.linesNamed, reading.named,
                                                          reading.persons == persons ? 'R' : 'N');
                            if (locale == u"C.UTF-8")
                                eightbitcorpus::recordNamedOutcomes("utf8words", file, {codePage});
                            EXPECT_NE(reading.encoding, CATextEncodings::kUTF8);
                            EXPECT_FALSE(reading.linesNamed);
                            EXPECT_TRUE(reading.persons == persons
                                        || namesTheRightReading(reading.note, {code(language), codePage, persons, file, true}))
                                << qPrintable(reading.persons + reading.note);
                            ++files;
                        }
                    }
                    // Its line pasted into a UTF-8 list reads in the page its letters spell, or the
                    // reading that does is named, and chosen reads it so and the UTF-8 lines as
                    // they are.
                    const QString utf8Persons = u"Zoë,Müller,Hauptstraße 1,Köln\nÅsa,Berg,Storgatan 2,Malmö\n"_s;
                    const QString pastedPerson = name + u",Smith,1 Main St,York\n"_s;
                    const QByteArray pastedLine = QStringEncoder(codePage.toLatin1().constData()).encode(pastedPerson);
                    const QByteArray list = "First Name,Last Name,Street,City\n" + utf8Persons.toUtf8() + pastedLine;
                    // A line that is valid UTF-8 is said to be that, with what UTF-8 reads; any
                    // other is no UTF-8 text.
                    QStringDecoder utf8(QStringConverter::Utf8);
                    [[maybe_unused]] const QString pastedAsUtf8 = utf8.decode(pastedLine);
                    const QString said = utf8.hasError() ? u"Line 4 of the file is not UTF-8 text like the rest"_s
                                                         : u"Line 4 of the file is valid UTF-8 but no text written so"_s;
                    for (const QString &locale : {u"C.UTF-8"_s, own}) {
                        SCOPED_TRACE(qPrintable(name + u" in "_s + codePage + u" pasted into UTF-8 under "_s + locale));
                        const eightbitcorpus::LocaleNamed scope(locale.toLatin1());
                        CADelimitedText text(list);
                        eightbitcorpus::recordOutcome("pasted", list, locale.toLatin1(), text,
                                                      eightbitcorpus::recordsRead(text) == utf8Persons + pastedPerson ? 'R' : 'N');
                        if (locale == u"C.UTF-8")
                            eightbitcorpus::recordNamedOutcomes("pasted", list, {codePage});
                        EXPECT_EQ(text.encoding(), CATextEncodings::kUTF8);
                        EXPECT_TRUE(text.readingInDoubt());
                        ASSERT_EQ(text.problems().size(), 1);
                        EXPECT_TRUE(text.problems().first().startsWith(said)) << qPrintable(text.problems().first());
                        if (eightbitcorpus::recordsRead(text) == utf8Persons + pastedPerson) {
                            ++pasted;
                            continue;
                        }
                        const std::optional<CATextEncodings::EightBitReading> reading = text.linesReading();
                        ASSERT_TRUE(reading.has_value());
                        bool rightNamed = false;
                        for (const quint32 other : reading->alternatives) {
                            EXPECT_TRUE(text.problems().first().contains(u"--encoding "_s + CATextEncodings::name(other)));
                            CADelimitedText chosen(list);
                            chosen.setEncoding(other);
                            rightNamed = rightNamed || eightbitcorpus::recordsRead(chosen) == utf8Persons + pastedPerson;
                        }
                        EXPECT_TRUE(rightNamed) << qPrintable(eightbitcorpus::recordsRead(text) + text.problems().first());
                        ++pasted;
                    }
                }
            }
        }
    }
    // Spanish "TRAÍÑA", Portuguese "SUÍÇA", French "ÉRYTHROPOÏÉTINE" and others.
    EXPECT_GT(files, 20);
    EXPECT_GT(pasted, 10);
    std::cout << "readings of words whose bytes are UTF-8 no text writes: " << files << ", pasted into UTF-8 lists: "
              << pasted << std::endl;
}

} // namespace

namespace {

// Words of the dictionary of every language of the Latin code pages in capitals, written in each
// of its code pages, whose bytes are valid UTF-8 by chance ("PĂŞUNE" of Windows Latin 2 is "PêUNE",
// "CIĘŻARNO" holds a phonetic "ʯ", code page 850's "NÍÉT" an unassigned U+0590), a few of each
// code page spread over the dictionary, each the one person of a file and five of them together:
// with the page named (--encoding, the import dialog's menu) each file reads as written and says
// nothing; guessed, it reads as written or names the reading that is. The guessed readings per
// code page are printed.
TEST(CAEightBitDictionaryWords, CapitalWordsWhoseBytesMakeUtf8ReadAsWrittenInThePageNamed)
{
    using namespace dictionarywords;
    if (const QString missing = missingDictionaries(); !missing.isEmpty())
        GTEST_SKIP() << "the hunspell dictionaries of " << missing.toStdString() << " are not installed";
    constexpr qsizetype kEach = 12;
    constexpr qsizetype kWeighed = 6000;
    const eightbitcorpus::LocaleNamed scope("C.UTF-8");
    std::map<QString, std::array<int, 3>> guessed; // code page: right, named, otherwise
    int files = 0;
    for (const Language &language : languages()) {
        if (CATextEncodings::script(*CATextEncodings::fromName(language.codePages.first())) != QChar::Script_Latin)
            continue;
        // Words spread over the whole dictionary, a bounded number of them.
        const QStringList words = everyWord(language, true);
        const qsizetype stride = std::max<qsizetype>(1, words.size() / kWeighed);
        QStringList names;
        QSet<QString> seen;
        for (qsizetype i = 0; i < words.size(); i += stride) {
            if (const QString name = capitals(words.at(i), language); !seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        }
        for (const QString &codePage : language.codePages) {
            const QByteArray codec = codePage.toLatin1();
            QStringList found;
            QStringEncoder encoder(codec.constData(), QStringConverter::Flag::Stateless);
            for (const QString &name : std::as_const(names)) {
                const QByteArray bytes = encoder.encode(name);
                // An encoder that met a character its page lacks keeps saying so.
                const bool written = !encoder.hasError();
                if (!written)
                    encoder = QStringEncoder(codec.constData(), QStringConverter::Flag::Stateless);
                const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char b) { return quint8(b) >= 0x80; });
                if (written && beyondAscii && CAUtf8Lines::strictUtf8(bytes))
                    found.append(name);
            }
            QStringList texts;
            const qsizetype step = std::max<qsizetype>(1, found.size() / kEach);
            for (qsizetype i = 0; i < found.size() && texts.size() < kEach; i += step)
                texts.append(found.at(i) + u",,,\n"_s);
            if (texts.size() >= 5)
                texts.append(texts.first(5).join(QString()));
            const quint32 page = *CATextEncodings::fromName(codePage);
            for (const QString &text : std::as_const(texts)) {
                SCOPED_TRACE(qPrintable(text.left(60) + u" in "_s + codePage));
                const QByteArray bytes = "First Name,Last Name,Street,City\n" + QStringEncoder(codec.constData()).encode(text);
                CADelimitedText named(bytes);
                ASSERT_TRUE(named.setEncoding(page));
                EXPECT_EQ(eightbitcorpus::recordsRead(named), text);
                EXPECT_TRUE(named.notes().isEmpty()) << qPrintable(named.notes().join(u'\n'));
                EXPECT_TRUE(named.problems().isEmpty()) << qPrintable(named.problems().join(u'\n'));
                const Reading reading = readFile(bytes);
                const bool right = reading.persons == text;
                const bool rightNamed =
                    !right && namesTheRightReading(reading.note, {code(language), codePage, text, bytes, language.western});
                ++guessed[codePage][right ? 0 : rightNamed ? 1 : 2];
                EXPECT_TRUE(right || rightNamed) << qPrintable(reading.persons + reading.note);
                ++files;
            }
        }
    }
    EXPECT_GT(files, 100);
    std::cout << "files of capital words whose bytes make UTF-8: " << files << "; guessed, code page: right / named / "
              << "otherwise" << std::endl;
    for (const auto &[codePage, counts] : guessed)
        std::cout << codePage.toStdString() << ": " << counts[0] << "/" << counts[1] << "/" << counts[2] << std::endl;
}

} // namespace
