// Short files of real names in every 8-bit code page the reader weighs, read under every locale:
// each reads right, or reads in another encoding whose letters read as words too and says so,
// naming the reading that is right; under the locale of the file's own language the reading is
// one of that language's code pages; and a file whose letters decide reads right everywhere.
#include "EightBitCorpusSupport.h"
#include "EightBitNamesSupport.h"
#include "EightBitReadingsSupport.h"
#include "LivingLanguagesSupport.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"
#include "app/contacts/CAUtf8Lines.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using namespace eightbittest;

// Every two weighed encodings that read some byte as different letters have files that hold
// such a byte, in each of the two: the table reaches every pair the reader must tell apart.
TEST(CAEightBitReadingTable, ReachesEveryPairOfWeighedEncodingsThatShareLetters)
{
    const std::vector<NamesFile> files = namesFiles();
    QStringList weighed;
    for (const quint32 encoding : CATextEncodings::weighedEncodings())
        weighed.append(CATextEncodings::name(encoding));
    ASSERT_GE(weighed.size(), 8);
    int pairs = 0;
    for (const QString &own : weighed) {
        for (const QString &other : weighed) {
            if (own == other || lettersThatDiffer(own, other).isEmpty())
                continue;
            ++pairs;
            const bool reached = std::any_of(files.cbegin(), files.cend(), [&](const NamesFile &file) {
                return file.codePage.compare(own, Qt::CaseInsensitive) == 0 && file.differsFrom.contains(other);
            });
            EXPECT_TRUE(reached) << qPrintable(own + u" against "_s + other);
        }
    }
    EXPECT_GT(pairs, 40);
}

TEST(CAEightBitReadingTable, EachFileReadsRightOrNamesTheRightReadingUnderEveryLocale)
{
    const std::vector<NamesFile> files = namesFiles();
    ASSERT_GT(files.size(), 100u);
    // Outside a full run each file is read under one locale at least, each locale reads files, and
    // each code page is read under its own language's locale and under another.
    const auto drawn = eightbitreadings::drawnReadings<NamesFile>(
        localeLanguages(), files, [](const NamesFile &file) { return file.name() + u' ' + file.persons.join(u';'); },
        [](const QString &locale, const NamesFile &file) {
            return QStringList {u"locale "_s + locale, file.codePage + (file.language == locale ? u" own"_s : u" other"_s)};
        });
    ASSERT_GE(drawn.size(), files.size());
    std::map<QString, int> counts;
    for (const auto &[locale, filePointer] : drawn) {
        const LocaleScope scope(locale);
        {
            const NamesFile &file = *filePointer;
            SCOPED_TRACE(qPrintable(file.name() + u" under "_s + locale));
            const CADelimitedText text(file.bytes);
            ASSERT_TRUE(text.isValid()) << qPrintable(text.errorString());
            // Nothing that fails a job: a reading of one encoding throughout is a note.
            EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
            ASSERT_EQ(text.notes().size(), 1) << qPrintable(text.notes().join(u'\n'));
            const QString note = text.notes().first();
            EXPECT_TRUE(note.contains(CATextEncodings::displayName(text.encoding()))) << qPrintable(note);
            QStringList read;
            for (qsizetype record = 0; record < text.recordsCount(); ++record)
                read.append(text.row(record + 1).join(u','));
            const bool right = read == file.persons;
            // The readings the note names, each read by the toolkit's own converter.
            bool rightNamed = false;
            for (const quint32 encoding : CATextEncodings::weighedEncodings()) {
                if (encoding != text.encoding() && note.contains(u"as well"_s)
                    && note.section(u"read as words in "_s, 1).contains(CATextEncodings::displayName(encoding)))
                    rightNamed = rightNamed || decodedIn(CATextEncodings::name(encoding), file.bytes).section(u'\n', 1) == file.text();
            }
            EXPECT_TRUE(right || rightNamed) << qPrintable(read.join(u" | ") + u"\n"_s + note);
            ++counts[right ? u"right"_s : rightNamed ? u"noted"_s : u"wrong"_s];
            eightbitcorpus::recordOutcome("names", file.bytes, locale.toLatin1(), text, right ? 'R' : rightNamed ? 'N' : 'W');
            if (locale == localeLanguages().first())
                eightbitcorpus::recordNamedOutcomes("names", file.bytes, {file.codePage});
            // Letters that decide alone decide right.
            if (!note.contains(u"as well"_s)) {
                EXPECT_TRUE(right) << qPrintable(note);
                EXPECT_TRUE(text.decidedByLetters());
            }
            // A file that other code pages read alike is named by one its language is written in,
            // or by the Western one that Western text is read in (a Russian KOI8 file is KOI8-R,
            // not Ukrainian; a Slovenian one Central European, not Baltic).
            if (right && text.encoding() != *CATextEncodings::fromName(file.codePage)) {
                const QString taken = CATextEncodings::name(text.encoding());
                const bool western = taken == u"windows-1252"_s || taken == u"ISO-8859-15"_s;
                EXPECT_TRUE(western || codePagesOf(file.language).contains(taken, Qt::CaseInsensitive))
                    << qPrintable(taken + u": "_s + note);
            }
            // Under its own language's locale a file is read in one of that language's code pages.
            if (file.language == locale) {
                const bool ownCodePage = std::any_of(codePagesOf(locale).cbegin(), codePagesOf(locale).cend(),
                                                     [&](const QString &page) {
                                                         return CATextEncodings::fromName(page) == text.encoding();
                                                     });
                EXPECT_TRUE(right || ownCodePage) << qPrintable(CATextEncodings::name(text.encoding()) + u": "_s + note);
            }
        }
    }
    EXPECT_EQ(counts[u"wrong"_s], 0);
    std::cout << "files " << files.size() << " locales " << localeLanguages().size() << ": read right "
              << counts[u"right"_s] << ", noted with the right reading " << counts[u"noted"_s] << ", wrong "
              << counts[u"wrong"_s] << std::endl;
}

// The rare letter or sign that is no evidence of another encoding: the file is read in its own
// and says so plainly, under every locale, with nothing that fails a job.
TEST(CAEightBitReadingTable, RareLettersAndSignsNeitherTurnNorFailAFile)
{
    const struct
    {
        const char *name;
        const char *codePage;
        QString persons;
    } cases[] = {
        {"a euro sign before a word", "windows-1252", u"Jürgen,€uro Markt,Köln\n"_s},
        {"a euro sign among three persons", "windows-1252", u"Jürgen,€uro Markt,Köln\nAnna,Weiß,Essen\nBo,Bäcker,Jena\n"_s},
        // ISO Latin 9's euro is Windows Latin 1's generic currency sign, which no text puts
        // against a word.
        {"an ISO Latin 9 euro sign before a word", "ISO-8859-15", u"Jürgen,€uro Markt,Köln\n"_s},
        {"an ISO Latin 9 euro sign among three persons", "ISO-8859-15",
         u"Jürgen,€uro Markt,Köln\nAnna,Weiß,Essen\nBo,Bäcker,Jena\n"_s},
        {"an ISO Latin 9 euro sign alone", "ISO-8859-15", u"Jürgen,1€ Laden,Köln\nAnna,Laden 1 €,Essen\n"_s},
        {"a Greek word opening with a dialytika", "windows-1253",
         u"Γιώργος,Ϋψηλάντης,Αθήνα\nΕλένη,Καραγιάννη,Πάτρα\nΝίκος,Οικονόμου,Θεσσαλονίκη\n"_s},
        {"the Greek capital alpha with tonos of ISO 8859-7", "ISO-8859-7", u"Άννα,Παπαδοπούλου,Ηράκλειο\n"_s},
    };
    for (const QString &locale : localeLanguages()) {
        const LocaleScope scope(locale);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " under " + locale.toStdString());
            QStringEncoder encoder(c.codePage);
            const QByteArray bytes = "First Name,Last Name,City\n" + encoder.encode(c.persons);
            const CADelimitedText text(bytes);
            EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
            QStringList read;
            for (qsizetype record = 0; record < text.recordsCount(); ++record)
                read.append(text.row(record + 1).join(u','));
            const bool right = read.join(u'\n') + u'\n' == c.persons;
            const QString note = text.notes().value(0);
            EXPECT_TRUE(right || note.section(u"read as words in "_s, 1).contains(CATextEncodings::displayName(*CATextEncodings::fromName(QString::fromLatin1(c.codePage)))))
                << qPrintable(read.join(u" | ") + u"\n"_s + note);
            if (locale == u"C" || locale == u"el" || QString::fromLatin1(c.codePage) == u"windows-1252"
                || QString::fromLatin1(c.codePage) == u"ISO-8859-15") {
                EXPECT_TRUE(right) << qPrintable(read.join(u" | ") + u"\n"_s + note);
            }
        }
    }
}

// Files like those users reported read wrong: each reads right under the locales given, or, where
// its letters spell words in another reading about as well, names the right one.
TEST(CAEightBitReadingTable, ReportedFilesReadRightOrNameTheRightReading)
{
    const QString estonians = u"Mart,Tamm,Tartu mnt 4,Tallinn\nKadri,Mägi,Pärnu mnt 9,Tartu\nTõnu,Saar,Jõe 2,Võru\n"_s
                              u"Ülle,Kask,Rüütli 7,Narva\nMärt,Õun,Kalevi 3,Pärnu\n"_s;
    const QString dutch = u"Noël,Jansen,Kerkstraat 4,Utrecht\nZoë,COËLHO,Molenweg 7,Zwolle\n"_s
                          u"Anouk,Israël,Crèvecoeurstraat 12,Delft\nDaan,de Vries,Raphaëlplein 3,Leiden\n"_s;
    const QString english = u"John,Smith,12 Oak Street,Boston\nMary,Jones,4 Elm Road,Leeds\n"_s;
    const struct
    {
        const char *codePage;
        QString persons;
        QStringList locales;
        bool mustBeRight;
    } cases[] = {
        {"ISO-8859-2", english + u"Jana,Šárková,Main 3,Praha\nŠárka,Nova,Long 5,Brno\nEva,Šálková,Short 1,Plzen\n"_s,
         {u"C"_s, u"cs"_s}, true},
        {"ISO-8859-2", u"Marek,Kovac,Hlavna 1,Žilina\n"_s, {u"C"_s, u"sk"_s}, true},
        {"ISO-8859-2", u"Žofie,Kralova,Hlavni 1,Praha\n"_s, {u"C"_s, u"cs"_s}, true},
        {"ISO-8859-2", u"Ľubica,Kovacova,Hlavna 1,Kosice\n"_s, {u"C"_s, u"sk"_s}, true},
        {"windows-1257", u"Jonas,Petraitis,Vilniaus 1,Šiauliai\n"_s, {u"C"_s, u"lt"_s}, true},
        {"macintosh", u"Begoña,Garcia,Calle Mayor 1,Madrid\n"_s, {u"C"_s, u"es"_s}, true},
        {"macintosh", u"Noëlle,Martin,Rue Haute 1,Paris\n"_s, {u"C"_s, u"fr"_s}, true},
        {"macintosh", u"Hans,Meyer,PLAKATSÄULE 1,Köln\n"_s, {u"C"_s, u"de"_s}, true},
        {"windows-1252", u"PIPÌ,Rossi,Via Roma 1,Roma\n"_s, {u"C"_s, u"it"_s, u"pt"_s, u"nb"_s}, true},
        {"windows-1252", dutch.repeated(75), {u"C"_s, u"nl"_s}, true},
        {"macintosh", u"Jordi,Puig,Carrer Paral·lel 1,Barcelona\n"_s, {u"C"_s, u"ca"_s}, false},
        {"macintosh", u"Hans,Meyer,Hauptstrasse 1,Köln\n"_s, {u"C"_s, u"de"_s}, false},
        {"windows-1257", (estonians + u"Jüri,Šmidt,Rüütli 4,Tallinn\n"_s).repeated(20), {u"C"_s, u"et"_s}, false},
        {"windows-1257", estonians + u"Žanna,Kask,Jõe 4,Tartu\n"_s, {u"C"_s, u"et"_s}, false},
        {"windows-1257", english + u"Ilze,Ābele,Brivibas 1,Riga\n"_s, {u"C"_s, u"lv"_s}, false},
        // One Croatian name among English persons: Danish "Prutiæ" spells far worse, and the Baltic
        // page's "Prutię" no better.
        {"ISO-8859-2", english + u"Ivan,Prutić,Ilica 3,Zagreb\n"_s, {u"C"_s, u"en"_s, u"hr"_s}, true},
        {"windows-1250", english + u"Ivan,Prutić,Ilica 3,Zagreb\n"_s, {u"C"_s, u"en"_s, u"pl"_s}, true},
        {"ISO-8859-5", u"УЛИТКА,,,\n"_s, {u"C"_s, u"ru"_s}, true},
        // A spreadsheet's "CSV (MS-DOS)" export, in code page 850: its letters make the words, or the
        // note names the reading that is right.
        {"IBM850", u"Jürgen,Weiß,Königstraße 4,München\n"_s, {u"C"_s, u"en"_s, u"de"_s}, true},
        {"IBM850", u"Benoît,Bézier,12 rue de la Gare,Besançon\n"_s, {u"C"_s, u"fr"_s}, true},
        {"IBM850", u"Lærke,Nørgaard,Østergade 5,Århus\n"_s, {u"C"_s, u"da"_s}, true},
        {"IBM850", u"GIULIA,BERNABÒ,VIA ROMA 3,FORLÌ\n"_s, {u"C"_s, u"it"_s}, false},
        {"IBM850", u"Giulia,Bernabò,Via Roma 3,Forlì\n"_s, {u"C"_s, u"it"_s}, false},
        {"IBM850", u"Åse,Sørensen,Storgata 7,Tromsø\n"_s, {u"C"_s, u"nb"_s}, false},
        {"IBM850", english + u"Pieter,Claeß,Kerkstraat 2,Utrecht\n"_s, {u"C"_s, u"nl"_s}, false},
        {"ISO-8859-15", u"Anna,€uro Markt,Königstraße 4,Köln\nJürgen,Müller,Hauptstraße 1,München\n"_s,
         {u"C"_s, u"de"_s}, true},
        {"windows-1252", u"Ann,Smith—Jones,Straße 4·Haus B,Baden–Baden\nSeán,O‘Neill,1 Main St,Cork\n"_s,
         {u"C"_s, u"de"_s, u"pl"_s}, true},
        // "Íñ" in code page 850 is UTF-8 for a Hebrew accent opening a word: no UTF-8.
        {"IBM850", u"Íñigo,Ruiz,Calle Mayor 3,Madrid\n"_s, {u"C"_s, u"es"_s}, true},
        {"IBM850", u"ÍÑIGO,RUIZ,CALLE MAYOR 3,MADRID\n"_s, {u"C"_s, u"es"_s}, true},
        {"IBM850", u"Ana,Íñiguez,Calle Mayor 3,Madrid\n"_s, {u"C"_s, u"es"_s}, true},
        {"IBM850", u"Íñigo,Ruiz,Calle Mayor 3,Madrid\nJosé,Pérez,Calle Luna 4,Toledo\n"_s, {u"C"_s, u"es"_s}, true},
        // Irish prefixes before a capital are Irish, not a letter misread.
        {"windows-1252", u"Seán,Ó hÉigeartaigh,12 Sráid na hÉireann,i nGaillimh\n"_s, {u"C"_s, u"ga"_s, u"en"_s}, true},
        {"ISO-8859-15", u"Seán,Ó hÉigeartaigh,12 Sráid na hÉireann,i nGaillimh\n"_s, {u"C"_s, u"ga"_s}, true},
        {"macintosh", u"Seán,Ó hÉigeartaigh,Bóthar Mór,Gaillimh\n"_s, {u"C"_s, u"ga"_s, u"en"_s}, false},
        {"IBM850", u"Seán,Ó hÉigeartaigh,Bóthar Mór,Gaillimh\n"_s, {u"C"_s, u"ga"_s}, false},
    };
    for (const auto &c : cases) {
        QStringEncoder encoder(c.codePage);
        const QByteArray bytes = "First Name,Last Name,Street,City\n" + encoder.encode(c.persons);
        for (const QString &locale : c.locales) {
            SCOPED_TRACE(qPrintable(c.persons.left(40) + u" in "_s + QString::fromLatin1(c.codePage) + u" under "_s + locale));
            const LocaleScope scope(locale);
            const CADelimitedText text(bytes);
            QString read;
            for (qsizetype record = 0; record < text.recordsCount(); ++record)
                read += text.row(record + 1).join(u',') + u'\n';
            const QString note = text.notes().value(0);
            const bool right = read == c.persons;
            const bool named = note.contains(u"--encoding "_s + QString::fromLatin1(c.codePage))
                && decodedIn(QString::fromLatin1(c.codePage), bytes).section(u'\n', 1) == c.persons;
            EXPECT_TRUE(right || (!c.mustBeRight && named)) << qPrintable(read.left(200) + u'\n' + note);
            EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
        }
    }
}

} // namespace

namespace {

// The note names a weighed reading that gives the text as written (by the toolkit's converter).
bool namesReadingOf(const QString &note, const QByteArray &bytes, const QString &written)
{
    if (!note.contains(u"as well"_s))
        return false;
    const QString named = note.section(u"read as words in "_s, 1);
    for (const quint32 encoding : CATextEncodings::weighedEncodings()) {
        if (named.contains(CATextEncodings::displayName(encoding))
            && decodedIn(CATextEncodings::name(encoding), bytes).section(u'\n', 1) == written)
            return true;
    }
    return false;
}

// Words whose first two letters in a code page are the bytes of a UTF-8 character no UTF-8 text
// puts there ("Íñigo" in code page 850 is a Hebrew accent and "igo"), in every weighed page, under
// the C locale: a file of one such person, or of all of a page's among four times as many persons
// of ASCII letters, is an 8-bit file where some weighed page reads its letters with no sign of a
// misread letter, never UTF-8; where none does, or the character is a letter that a living
// language writes in Latin words (the "ɜ" of "Éœigo"), it is the UTF-8 it is. Where the page's own
// letters pass the tests of a plainly wrong reading, the one person's file is read whole in one
// reading (no line read apart, which fails a job). Most such words are no word of any language
// ("Êƒigo"), so which reading spells them likeliest is only counted here; real names are in the
// reported files' table and the dictionaries' words.
TEST(CAEightBitReadingTable, TwoLettersThatMakeUtf8NoTextWritesReadAsAPageWhereOneSpellsThem)
{
    const std::vector<PairWord> words = utf8PairWords();
    const LocaleScope scope(u"C"_s);
    std::map<QString, std::array<int, 3>> counts; // code page: right, named, wrong
    std::map<QString, QString> amongAscii;
    int utf8Text = 0;
    for (const PairWord &pair : words) {
        SCOPED_TRACE(qPrintable(pair.codePage + u": "_s + pair.word + u" U+"_s + QString::number(pair.utf8.unicode(), 16)));
        const QString person = pair.word + u",Ruiz,Madrid\n"_s;
        const QByteArray personBytes = QStringEncoder(pair.codePage.toLatin1().constData()).encode(person);
        const QByteArray bytes = "First Name,Last Name,City\n" + personBytes;
        const CADelimitedText text(bytes);
        // Every reading named is named with a word of it (where it reads a no-break space, too).
        EXPECT_FALSE(text.notes().value(0).contains(u"\"\" with"_s)) << qPrintable(text.notes().value(0));
        // (A word of a page of another script holds its other letters too: it is no UTF-8 at all.)
        const bool validUtf8 = CAUtf8Lines::strictUtf8(personBytes).has_value();
        const bool byChance = !validUtf8 || (!CAUtf8Lines::writtenInLatinWords(pair.utf8)
                                             && CAUtf8Lines::readsAsEightBitWords(personBytes));
        if (!byChance) {
            ++utf8Text;
            EXPECT_EQ(text.encoding(), CATextEncodings::kUTF8);
            EXPECT_EQ(eightbitcorpus::recordsRead(text), QString::fromUtf8(personBytes));
            continue;
        }
        amongAscii[pair.codePage] += person + u"Ana,Pena,Lugo\nJose,Munoz,Cadiz\nLucia,Ibanez,Malaga\nMaria,Garcia,Toledo\n"_s;
        ASSERT_NE(text.encoding(), CATextEncodings::kUTF8);
        if (!CATextEncodings::looksLikeLettersOf(pair.word, *CATextEncodings::fromName(pair.codePage)))
            continue;
        EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
        const QString read = eightbitcorpus::recordsRead(text);
        const bool right = read == person;
        const bool named = !right && namesReadingOf(text.notes().value(0), bytes, person);
        ++counts[pair.codePage][right ? 0 : named ? 1 : 2];
        eightbitcorpus::recordOutcome("pairs", bytes, "C", text, right ? 'R' : named ? 'N' : 'W');
        eightbitcorpus::recordNamedOutcomes("pairs", bytes, {pair.codePage});
    }
    for (const auto &[page, persons] : amongAscii) {
        SCOPED_TRACE(qPrintable(page));
        const CADelimitedText text("First Name,Last Name,City\n" + QStringEncoder(page.toLatin1().constData()).encode(persons));
        EXPECT_NE(text.encoding(), CATextEncodings::kUTF8);
    }
    // Each Western page has such letters, code page 850 the most ("Íñ", "ÍÑ", "Îá" ...).
    for (const char *page : {"windows-1252", "ISO-8859-15", "macintosh", "IBM850"})
        EXPECT_GT(counts[QString::fromLatin1(page)][0] + counts[QString::fromLatin1(page)][1], 0) << page;
    std::cout << "words " << words.size() << ", " << utf8Text << " of them UTF-8 text"
              << "; of those whose page's letters pass, code page: right / named / wrong" << std::endl;
    for (const auto &[page, count] : counts)
        std::cout << page.toStdString() << ": " << count[0] << "/" << count[1] << "/" << count[2] << std::endl;
}

} // namespace

namespace {

// What a file reads as with a page named: its lines as the page's converter reads them, or kept as
// their UTF-8; each kept line, and no other, named in the note with its first word beyond ASCII as
// the page's converter reads it. Whether the note named any line.
bool readsAsThePageOrKeepsNamedUtf8(const QByteArray &bytes, quint32 page, const QStringList &asPage,
                                    const QStringList &asUtf8)
{
    CADelimitedText text(bytes);
    EXPECT_TRUE(text.setEncoding(page));
    EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
    const QString note = text.notes().join(u' ');
    const QList<QStringList> rows = text.rows();
    EXPECT_EQ(rows.size(), asPage.size());
    bool named = false;
    for (qsizetype line = 1; line < std::min(rows.size(), asPage.size()); ++line) {
        const QString read = rows.at(line).join(u',');
        if (read == asPage.at(line) && read == asUtf8.at(line))
            continue;
        const bool kept = read == asUtf8.at(line);
        EXPECT_TRUE(kept || read == asPage.at(line)) << qPrintable(read);
        // The lines a note names: "Line 3", "Lines 2 and 3", "Lines 2, 3 and 4".
        static const QRegularExpression lines(u"Lines? ([0-9, ]+(and [0-9]+)?) of the file"_s);
        bool inNote = false;
        for (QRegularExpressionMatchIterator it = lines.globalMatch(note); it.hasNext();) {
            QString numbers = it.next().captured(1);
            numbers.replace(u"and"_s, u","_s).remove(u' ');
            inNote = inNote || numbers.split(u',').contains(QString::number(line + 1));
        }
        EXPECT_EQ(inNote, kept) << qPrintable(read + u'\n' + note);
        named = named || kept;
    }
    return named;
}

} // namespace

// Every weighed page named (as --encoding and the import dialog's menu name it) over the files of
// the table above whose bytes make UTF-8 by chance ("Íñigo" in code page 850, "ÍÑIGO"), alone and
// among ASCII persons, and over UTF-8 lists of five persons of every living language: each line
// reads as the page's converter reads it, or keeps its UTF-8 and is named with the page's word. A
// file the guess reads as written reads so in its page named; a living language's list keeps every
// line's UTF-8 or none.
TEST(CAEightBitReadingTable, APageNamedReadsItsWordsAndNamesTheUtf8ItKeeps)
{
    const LocaleScope scope(u"C"_s);
    std::map<QString, std::array<int, 2>> pairCounts; // page: as written, kept and named
    for (const PairWord &pair : utf8PairWords()) {
        const QString written = u"First Name,Last Name,City\n"_s + pair.word + u",Ruiz,Madrid\nAna,Pena,Lugo\n"_s;
        const QByteArray bytes = QStringEncoder(pair.codePage.toLatin1().constData()).encode(written);
        if (!CAUtf8Lines::strictUtf8(bytes))
            continue;
        SCOPED_TRACE(qPrintable(pair.codePage + u": "_s + pair.word));
        const quint32 page = *CATextEncodings::fromName(pair.codePage);
        const bool named = readsAsThePageOrKeepsNamedUtf8(bytes, page, written.split(u'\n', Qt::SkipEmptyParts),
                                                          QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts));
        ++pairCounts[pair.codePage][named ? 1 : 0];
        if (eightbitcorpus::recordsRead(CADelimitedText(bytes)) == written.section(u'\n', 1)) {
            EXPECT_FALSE(named);
        }
    }
    for (const auto &[page, counts] : pairCounts)
        EXPECT_GT(counts[0], 0) << qPrintable(page);
    std::map<QString, std::array<int, 2>> listCounts; // page: read in it, kept
    for (const livinglanguages::Language &language : livinglanguages::languages()) {
        const QString written = u"First Name,Last Name,Street,City\n"_s
            + language.persons.first(std::min<qsizetype>(5, language.persons.size())).join(u'\n') + u'\n';
        const QByteArray bytes = written.toUtf8();
        for (const quint32 page : CATextEncodings::weighedEncodings()) {
            SCOPED_TRACE(qPrintable(language.locale + u" with "_s + CATextEncodings::name(page)));
            const QString asPage = eightbittest::decodedIn(CATextEncodings::name(page), bytes);
            CADelimitedText text(bytes);
            text.setEncoding(page);
            const QString read = eightbitcorpus::recordsRead(text);
            const bool kept = read == written.section(u'\n', 1);
            EXPECT_TRUE(kept || (read == asPage.section(u'\n', 1) && text.notes().isEmpty()))
                << qPrintable(read + text.notes().join(u'\n'));
            ++listCounts[CATextEncodings::name(page)][kept ? 1 : 0];
        }
    }
    std::cout << "page named: by-chance files as written / kept and named; living languages' lists read in it / kept"
              << std::endl;
    for (const auto &[page, counts] : pairCounts)
        std::cout << page.toStdString() << ": " << counts[0] << "/" << counts[1] << "  " << listCounts[page][0] << "/"
                  << listCounts[page][1] << std::endl;
}
