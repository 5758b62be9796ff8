// Delimited text made in the test: UTF-8 files with lines in another encoding, single-byte
// files, line ends that are characters, and junk chosen as a contacts file.
#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"
#include "app/contacts/CATextFileSource.h"

#include "EightBitNamesSupport.h"
#include "TestSupport.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

QByteArray utf8Of(const QString &text)
{
    return text.toUtf8();
}

QByteArray encoded(const char *codec, const QString &text)
{
    QStringEncoder encoder(codec);
    return encoder.encode(text);
}

QByteArray shiftJis(const QString &text)
{
    QStringEncoder encoder("Shift_JIS");
    return encoder.encode(text);
}

struct EncodingCase
{
    const char *name;
    QByteArray bytes;
    quint32 encoding;
    QList<QStringList> rows;
    QStringList problems;
    QStringList notes = {};
    // The language of the locale the file is read under ("C" for none).
    QString locale = u"C"_s;
};

std::ostream &operator<<(std::ostream &out, const EncodingCase &c)
{
    return out << c.name;
}

using CATextFileEncodingTest = testing::TestWithParam<EncodingCase>;

TEST_P(CATextFileEncodingTest, DecodesByTheEvidentEncodingAndNamesTheOtherLines)
{
    const EncodingCase &c = GetParam();
    const eightbittest::LocaleScope scope(c.locale);
    const CADelimitedText text(c.bytes);
    ASSERT_TRUE(text.isValid()) << text.errorString().toStdString();
    EXPECT_EQ(text.encoding(), c.encoding);
    EXPECT_EQ(text.rows(), c.rows);
    EXPECT_EQ(text.problems(), c.problems);
    EXPECT_EQ(text.notes(), c.notes);
}

const QString kWholeFile = u"The file is not UTF-8 text; it was read as Western (Windows Latin 1)."_s;
const QString kOtherLine = u"Line 3 of the file is not UTF-8 text like the rest; it was read as Western (Windows Latin 1)."_s;

INSTANTIATE_TEST_SUITE_P(
    Cases, CATextFileEncodingTest,
    testing::Values(
        EncodingCase {
            "OneWindowsLatin1LineInUtf8",
            utf8Of(u"Name,City\nMüller,Berlin\n"_s) + "Wei\xdf,K\xf6ln\n" + utf8Of(u"Åsa Berg,Malmö\n"_s),
            CATextEncodings::kUTF8,
            {{u"Name"_s, u"City"_s}, {u"Müller"_s, u"Berlin"_s}, {u"Weiß"_s, u"Köln"_s}, {u"Åsa Berg"_s, u"Malmö"_s}},
            {kOtherLine}},
        EncodingCase {
            "TwoOtherLinesWithCrLf",
            utf8Of(u"Name\r\nZoë\r\n"_s) + "Ren\xe9\r\n" + utf8Of(u"Åsa\r\n"_s)
                + "\x93"
                  "Bo\x94\r\n"
                + utf8Of(u"Jörg\r\n"_s),
            CATextEncodings::kUTF8,
            {{u"Name"_s}, {u"Zoë"_s}, {u"René"_s}, {u"Åsa"_s}, {u"\u201cBo\u201d"_s}, {u"Jörg"_s}},
            {u"Lines 3 and 5 of the file are not UTF-8 text like the rest; they were read as Western (Windows Latin 1)."_s}},
        // The one line beyond ASCII holds a UTF-8 program's letters and a stray byte of another
        // encoding: the letters stay, the byte is read as Windows Latin 1, the line is named as so
        // read.
        EncodingCase {
            "Utf8LettersBesideAStrayByte",
            utf8Of(u"Name,City\nZoë Jürgens,"_s) + "Caf\xe9 K" + utf8Of(u"öln\n"_s),
            CATextEncodings::kUTF8,
            {{u"Name"_s, u"City"_s}, {u"Zoë Jürgens"_s, u"Café Köln"_s}},
            {u"Line 2 of the file is not UTF-8 text like the rest; it was read as Unicode (UTF-8) where the bytes make "
             "it, else as Western (Windows Latin 1)."_s}},
        // The byte that ended a record when read as ISO Latin 1 is an ellipsis. The whole file is
        // Western text of the encoding guessed: said once, no line named.
        EncodingCase {"WindowsLatin1Ellipsis",
                      "Name,Note\nAnna,wait\x85 and see\nBo,done\n",
                      CATextEncodings::kWindowsLatin1,
                      {{u"Name"_s, u"Note"_s}, {u"Anna"_s, u"wait\u2026 and see"_s}, {u"Bo"_s, u"done"_s}},
                      {},
                      // The DOS page's "à" spells a word there too.
                      {u"The file is not UTF-8 text; it was read as Western (Windows Latin 1), as Western text is read "
                       "unless its letters rule that out, but its letters read as words in Western (DOS Latin 1) as "
                       "well: \"wait\u00e0\" with --encoding IBM850."_s}},
        // A mail program's export in Windows Latin 1: letters, quotes around a word, an apostrophe
        // inside a name, the sharp s.
        EncodingCase {"WholeWindowsLatin1Export",
                      "First Name,Last Name,City\nZo\xeb,J\xfcrgens,K\xf6ln\nSe\xe1n,O\x92"
                      "Brien,\x93Stra\xdf"
                      "e\x94\n",
                      CATextEncodings::kWindowsLatin1,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s},
                       {u"Zoë"_s, u"Jürgens"_s, u"Köln"_s},
                       {u"Seán"_s, u"O\u2019Brien"_s, u"\u201cStraße\u201d"_s}},
                      {},
                      {kWholeFile}},
        // Letters that look like no Western text (a quote between two letters): each line named.
        EncodingCase {"AQuoteInsideAWord",
                      "Name\nAb\x93"
                      "cd\nM\xfcller\n",
                      CATextEncodings::kWindowsLatin1,
                      {{u"Name"_s}, {u"Ab\u201ccd"_s}, {u"Müller"_s}},
                      {u"Lines 2 and 3 of the file are not UTF-8 text; they were read as Western (Windows Latin 1)."_s}},
        // Mostly Windows Latin 1: the one UTF-8 line is read as that, and stays one record.
        EncodingCase {
            "Utf8LineInWindowsLatin1File",
            "Name\nM\xfcller\nK\xf6nig\n" + utf8Of(u"Åsa Berg\n"_s),
            CATextEncodings::kWindowsLatin1,
            {{u"Name"_s}, {u"Müller"_s}, {u"König"_s}, {u"Åsa Berg"_s}},
            {u"Lines 2 and 3 of the file are not UTF-8 text; they were read as Western (Windows Latin 1)."_s}},
        // (After a small letter: Mac OS Roman reads the byte as a capital "Å", which no word puts
        // there.)
        EncodingCase {"ByteWindowsLatin1LeavesUndefined",
                      "Name\na\x81\xe9\n",
                      CATextEncodings::kISOLatin1,
                      {{u"Name"_s}, {u"a\u0081é"_s}},
                      {u"Line 2 of the file is not UTF-8 text; it was read as Western (ISO Latin 1)."_s}},
        // Shift-JIS: no guess from bytes tells it from Western letters, so its lines are named.
        EncodingCase {"ShiftJisGuessed",
                      "Name,City\n" + shiftJis(u"山田,東京"_s) + "\nBo,Leeds\n",
                      CATextEncodings::kWindowsLatin1,
                      {{u"Name"_s, u"City"_s},
                       CATextEncodings::decodeWindowsLatin1(shiftJis(u"山田,東京"_s)).split(u','),
                       {u"Bo"_s, u"Leeds"_s}},
                      {u"Line 2 of the file is not UTF-8 text; it was read as Western (Windows Latin 1)."_s}},
        // Exports of one 8-bit encoding beyond Western: read in the encoding their letters show
        // and said once.
        EncodingCase {"WholeWindowsCyrillicExport",
                      "First Name,Last Name,City\n" + encoded("windows-1251", u"Иван,Петров,Москва\nАнна,Смирнова,Казань\n"_s),
                      CATextEncodings::kWindowsCyrillic,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Иван"_s, u"Петров"_s, u"Москва"_s},
                       {u"Анна"_s, u"Смирнова"_s, u"Казань"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Cyrillic (Windows)."_s}},
        // One short name: the letters alone tell Cyrillic from Greek, not from the same bytes read
        // as ISO Cyrillic, which the note names.
        EncodingCase {"OneCyrillicName",
                      "Name\n" + encoded("windows-1251", u"Иван\n"_s),
                      CATextEncodings::kWindowsCyrillic,
                      {{u"Name"_s}, {u"Иван"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Cyrillic (Windows), whose words are the likeliest, "
                       "but its letters read as words in Cyrillic (ISO 8859-5) as well: \"Штрэ\" with --encoding ISO-8859-5."_s}},
        EncodingCase {"WholeWindowsGreekExport",
                      "First Name,Last Name,City\n" + encoded("windows-1253", u"Ελένη,Καραγιάννη,Αθήνα\nΝίκος,Οικονόμου,Πάτρα\n"_s),
                      CATextEncodings::kWindowsGreek,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Ελένη"_s, u"Καραγιάννη"_s, u"Αθήνα"_s},
                       {u"Νίκος"_s, u"Οικονόμου"_s, u"Πάτρα"_s}},
                      {},
                      // The same bytes are Cyrillic letters too, but no Cyrillic language spells so.
                      {u"The file is not UTF-8 text; it was read as Greek (Windows)."_s}},
        EncodingCase {"WholeWindowsLatin2Export",
                      "First Name,Last Name,City\n" + encoded("windows-1250", u"Łukasz,Wróbel,Kraków\nTomáš,Dvořák,Plzeň\n"_s),
                      CATextEncodings::kWindowsLatin2,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Łukasz"_s, u"Wróbel"_s, u"Kraków"_s},
                       {u"Tomáš"_s, u"Dvořák"_s, u"Plzeň"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (Windows Latin 2)."_s}},
        // Western letters a Latin 2 reading would also give letters (è as č, ñ as ń) are Western;
        // in a file this short the Latin 2 reading ("Lefčvre", "Muńoz") is not far less likely, so
        // it is named.
        EncodingCase {"WesternLettersLatin2WouldAlsoRead",
                      "First Name,Last Name,City\n" + encoded("windows-1252", u"Hélène,Lefèvre,Genève\nJosé,Muñoz,Cádiz\n"_s),
                      CATextEncodings::kWindowsLatin1,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Hélène"_s, u"Lefèvre"_s, u"Genève"_s},
                       {u"José"_s, u"Muñoz"_s, u"Cádiz"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Western (Windows Latin 1), as Western text is read unless its letters rule that out, but its letters read as words in Central European (Windows Latin 2) as well: \"Hélčne\" with --encoding windows-1250."_s}},
        // One person whose letters read as words in Western and Central European alike: the
        // Western reading is taken, and the other named with its word and option.
        EncodingCase {"OneSpanishPersonUnderTheCLocale",
                      "First Name,Last Name\nAna,Pe\xf1" "a\n",
                      CATextEncodings::kWindowsLatin1,
                      {{u"First Name"_s, u"Last Name"_s}, {u"Ana"_s, u"Peña"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Western (Windows Latin 1), as Western text is read "
                       "unless its letters rule that out, but its letters read as words in Central European (Windows "
                       "Latin 2) as well: \"Peńa\" with --encoding windows-1250."_s}},
        // A euro sign before a word is rare, but no reason to read the file otherwise; Mac OS Roman,
        // whose "Ä" it is, is named.
        EncodingCase {"AEuroSignBeforeAWord",
                      "First Name,Company\nAna,\x80uro Markt\n",
                      CATextEncodings::kWindowsLatin1,
                      {{u"First Name"_s, u"Company"_s}, {u"Ana"_s, u"€uro Markt"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Western (Windows Latin 1), as Western text is read "
                       "unless its letters rule that out, but its letters read as words in Western (Mac OS Roman) or "
                       "Western (DOS Latin 1) as well: \"Äuro\" with --encoding macintosh or \"Çuro\" with --encoding "
                       "IBM850."_s}},
        // Two bytes of an 8-bit capital and the letter after it ("ÓŻ") that happen to be UTF-8 for
        // a Cyrillic letter inside a Latin word make no line of UTF-8 in a file that is not.
        EncodingCase {"ACapitalAndTheNextLetterThatMakeUtf8OfAnotherScript",
                      "First Name,Last Name,City\n" + encoded("windows-1250", u"Łukasz,Wróbel,Kraków\nJan,PRÓŻNY,Radom\n"_s),
                      CATextEncodings::kWindowsLatin2,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Łukasz"_s, u"Wróbel"_s, u"Kraków"_s},
                       {u"Jan"_s, u"PRÓŻNY"_s, u"Radom"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (Windows Latin 2)."_s}},
        EncodingCase {"ACapitalAndTheNextLetterThatMakeUtf8OfAPhoneticLetter",
                      "First Name,Last Name,City\n" + encoded("ISO-8859-2", u"Iga,Świątek,Raszyn\nJan,MĘŻNY,Radom\n"_s),
                      CATextEncodings::kISOLatin2,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Iga"_s, u"Świątek"_s, u"Raszyn"_s},
                       {u"Jan"_s, u"MĘŻNY"_s, u"Radom"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (ISO Latin 2)."_s}},
        // An ordinal sign after a number's abbreviation stands apart from words as after a digit:
        // no reading of it ("Nş", "Nŗ") is weighed, or named.
        EncodingCase {"AnOrdinalAfterTheAbbreviationOfNumber",
                      "First Name,Street\n" + encoded("windows-1252", u"Ana,Calle Mayor Nº 4\nLuis,Plaza nº 2\n"_s),
                      CATextEncodings::kWindowsLatin1,
                      {{u"First Name"_s, u"Street"_s}, {u"Ana"_s, u"Calle Mayor Nº 4"_s}, {u"Luis"_s, u"Plaza nº 2"_s}},
                      {},
                      {kWholeFile}},
        // English writes no letter beyond ASCII in its own words: its locale breaks no tie toward
        // the Baltic "ā" of a Western "â".
        EncodingCase {"APortugueseWordUnderTheEnglishLocale",
                      "A,B,C,D\n" + encoded("ISO-8859-15", u"Fulgor,Relevância,Reguengos 17,Ogiva\n"_s),
                      CATextEncodings::kWindowsLatin1,
                      {{u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"Fulgor"_s, u"Relevância"_s, u"Reguengos 17"_s, u"Ogiva"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Western (Windows Latin 1), as Western text is read unless its letters rule that out, but its letters read as words in Baltic (Windows) as well: \"Relevāncia\" with --encoding windows-1257."_s},
                      u"en"_s},
        EncodingCase {"AFrenchWordUnderTheEnglishLocale",
                      "A,B,C,D\n" + encoded("windows-1252", u"Isentropique,Robot,Idolâtrement 68,Beethoven\n"_s),
                      CATextEncodings::kWindowsLatin1,
                      {{u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"Isentropique"_s, u"Robot"_s, u"Idolâtrement 68"_s, u"Beethoven"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Western (Windows Latin 1), as Western text is read unless its letters rule that out, but its letters read as words in Baltic (Windows) as well: \"Idolātrement\" with --encoding windows-1257."_s},
                      u"en"_s},
        // A Croatian word that the Baltic page, which cannot write Croatian, reads as a likelier
        // Slovenian one: the Croatian locale takes the Central European reading (the two Latin 2
        // pages read these bytes alike; the first is named).
        EncodingCase {"ACroatianWordUnderTheCroatianLocale",
                      "A,B,C,D\n" + encoded("ISO-8859-2", u"Glancati,Izgred,Postizati 40,Nadoknađen\n"_s),
                      CATextEncodings::kWindowsLatin2,
                      {{u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"Glancati"_s, u"Izgred"_s, u"Postizati 40"_s, u"Nadoknađen"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (Windows Latin 2), the encoding of the locale's language, but its letters read as words in Baltic (Windows) or Turkish (Windows Latin 5) as well: \"Nadoknašen\" with --encoding windows-1257 or \"Nadoknağen\" with --encoding windows-1254."_s},
                      u"hr"_s},
        // Polish writes both "ę" and "ć", the Baltic and the Latin 2 reading of the byte: the tie
        // goes to Central European, the first code page that writes the language of the words.
        EncodingCase {"APolishWordBothReadingsSpellUnderThePolishLocale",
                      "A,B,C,D\n" + encoded("ISO-8859-2", u"ROZBIERALNY,KROWINA,PSYCHOAKTYWNIE 142,GARDZIĆ\n"_s),
                      CATextEncodings::kWindowsLatin2,
                      {{u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"ROZBIERALNY"_s, u"KROWINA"_s, u"PSYCHOAKTYWNIE 142"_s, u"GARDZIĆ"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (Windows Latin 2), the encoding of the language its words are likeliest in, but its letters read as words in Baltic (Windows) as well: \"GARDZIĘ\" with --encoding windows-1257."_s},
                      u"pl"_s},
        // Two code pages of one kind that both write Slovak ("ž" and "ľ" at one byte): its locale
        // leaves the tie to the letters.
        EncodingCase {"ASlovakWordBothCentralEuropeanPagesSpellUnderTheSlovakLocale",
                      "A,B,C,D\n" + encoded("ISO-8859-2", u"Maltuziáncov,Vystužoval,Tág 101,Objasnený\n"_s),
                      CATextEncodings::kISOLatin2,
                      {{u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"Maltuziáncov"_s, u"Vystužoval"_s, u"Tág 101"_s, u"Objasnený"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (ISO Latin 2), whose words are the likeliest, but its letters read as words in Central European (Windows Latin 2) as well: \"Vystuľoval\" with --encoding windows-1250."_s},
                      u"sk"_s},
        EncodingCase {"WholeKoi8rExport",
                      "First Name,Last Name,City\n" + encoded("KOI8-R", u"Иван,Петров,Москва\n"_s),
                      CATextEncodings::kKOI8R,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Иван"_s, u"Петров"_s, u"Москва"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Cyrillic (KOI8-R)."_s}},
        EncodingCase {"WholeIsoCyrillicExport",
                      "First Name,Last Name,City\n" + encoded("ISO-8859-5", u"Иван,Петров,Москва\n"_s),
                      CATextEncodings::kISOCyrillic,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Иван"_s, u"Петров"_s, u"Москва"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Cyrillic (ISO 8859-5)."_s}},
        EncodingCase {"WholeIsoLatin2Export",
                      "First Name,Last Name,City\n" + encoded("ISO-8859-2", u"Iga,Świątek,Raszyn\n"_s),
                      CATextEncodings::kISOLatin2,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Iga"_s, u"Świątek"_s, u"Raszyn"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (ISO Latin 2)."_s}},
        EncodingCase {"WholeIsoGreekExportWithAlphaTonos",
                      "First Name,Last Name,City\n" + encoded("ISO-8859-7", u"Άννα,Παπαδοπούλου,Ηράκλειο\n"_s),
                      CATextEncodings::kISOGreek,
                      {{u"First Name"_s, u"Last Name"_s, u"City"_s}, {u"Άννα"_s, u"Παπαδοπούλου"_s, u"Ηράκλειο"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Greek (ISO 8859-7)."_s}},
        // Letters that living languages write in Latin words are UTF-8 text, phonetic in shape or
        // not: Azerbaijani, the hooked letters of Hausa and Fula, the open vowels of Akan and
        // Lingala, the ʻokina of Hawaiian and Uzbek, the apostrophe of Ukrainian names in Latin
        // letters (the file's only letter beyond ASCII), and the micro sign's Greek "μ".
        EncodingCase {"AzerbaijaniInUtf8",
                      utf8Of(u"Name,Street,City\nƏli Məmmədov,Nizami küçəsi 5,Bakı\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"Street"_s, u"City"_s}, {u"Əli Məmmədov"_s, u"Nizami küçəsi 5"_s, u"Bakı"_s}},
                      {},
                      {},
                      u"az"_s},
        EncodingCase {"HausaFulaAkanAndLingalaInUtf8",
                      utf8Of(u"Name,City\nƊanjuma Ƙwari,Ɓauchi\nƳaya ɗan Ɓello,Ƙaura\nKwabena Ɔsɛe,Kumasi\nMbɔ́ngɔ Ŋgɛlɛ,Kinshasa\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"City"_s}, {u"Ɗanjuma Ƙwari"_s, u"Ɓauchi"_s}, {u"Ƴaya ɗan Ɓello"_s, u"Ƙaura"_s},
                       {u"Kwabena Ɔsɛe"_s, u"Kumasi"_s}, {u"Mbɔ́ngɔ Ŋgɛlɛ"_s, u"Kinshasa"_s}},
                      {}},
        EncodingCase {"OkinaInUtf8",
                      utf8Of(u"Name,Street\nLeilani Kahananui,75 Aliʻi Drive\nGʻulom Oʻrinboyev,Toshkent\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"Street"_s}, {u"Leilani Kahananui"_s, u"75 Aliʻi Drive"_s}, {u"Gʻulom Oʻrinboyev"_s, u"Toshkent"_s}},
                      {}},
        EncodingCase {"UkrainianApostrophesEndingNamesInUtf8",
                      utf8Of(u"Name\nMykolaʼ Shevchenkoʼ\nMarʼyana Kovalʼ\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s}, {u"Mykolaʼ Shevchenkoʼ"_s}, {u"Marʼyana Kovalʼ"_s}},
                      {}},
        EncodingCase {"AnApostropheTheFilesOnlyLetterBeyondAscii",
                      utf8Of(u"Name\nMykolaʼ Shevchenkoʼ\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s}, {u"Mykolaʼ Shevchenkoʼ"_s}},
                      {}},
        EncodingCase {"AMicroSignsMuInUtf8",
                      utf8Of(u"Name,Company\nAnna,10μF Components\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"Company"_s}, {u"Anna"_s, u"10μF Components"_s}},
                      {}},
        // A Cyrillic "а" typed into a Latin name: no 8-bit reading spells its bytes ("MÐ°ria").
        EncodingCase {"ACyrillicLetterTypedIntoALatinName",
                      utf8Of(u"Name\nM\u0430ria Rossi\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s}, {u"M\u0430ria Rossi"_s}},
                      {}},
        // A DOS line whose 8-bit letters happen to make UTF-8 (a Hebrew accent and "igo") pasted
        // into a UTF-8 list reads in the page its letters spell, named with what UTF-8 reads.
        EncodingCase {"ADosLineOfLettersByChanceInAUtf8List",
                      utf8Of(u"Name,City\nZoë,Köln\nÅsa,Malmö\n"_s) + encoded("IBM850", u"Íñigo,Ruiz\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"City"_s}, {u"Zoë"_s, u"Köln"_s}, {u"Åsa"_s, u"Malmö"_s}, {u"Íñigo"_s, u"Ruiz"_s}},
                      {u"Line 4 of the file is valid UTF-8 but no text written so (\"\u05a4igo\" with --encoding UTF-8); it was read as Western (DOS Latin 1)."_s}},
        EncodingCase {"ADosFileOfLettersByChance",
                      "Name,City\n" + encoded("IBM850", u"Íñigo,Ruiz\n"_s),
                      CATextEncodings::kDOSLatin1,
                      {{u"Name"_s, u"City"_s}, {u"Íñigo"_s, u"Ruiz"_s}},
                      {},
                      {u"The file is valid UTF-8 but no text written so (\"\u05a4igo\" with --encoding UTF-8); it was read as Western (DOS Latin 1)."_s}},
        // A Mac line pasted into a UTF-8 list: too few letters to tell the page, so the other
        // that spells them is named, as for a whole file.
        EncodingCase {"AMacLinePastedIntoAUtf8List",
                      utf8Of(u"Name,City\nZoë,Köln\nÅsa,Malmö\n"_s) + encoded("macintosh", u"Ángel,Lugo\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"City"_s}, {u"Zoë"_s, u"Köln"_s}, {u"Åsa"_s, u"Malmö"_s}, {u"çngel"_s, u"Lugo"_s}},
                      {u"Line 4 of the file is not UTF-8 text like the rest; it was read as Western (Windows Latin 1). It was "
                       "read so, as Western text is read unless its letters rule that out, but its letters read as words in "
                       "Western (Mac OS Roman), Western (DOS Latin 1) or Baltic (Windows) as well: \"Ángel\" with --encoding "
                       "macintosh or \"þngel\" with --encoding IBM850 or \"ēngel\" with --encoding windows-1257."_s}},
        // A Romanian list in Windows Latin 2, in capitals with the older ş: its "ĂŞ" make UTF-8 for
        // "ê" and "ÂŞ" for "ª", while "Â" before an ASCII letter makes none. Each line is read in the
        // page whose words it spells; a small letter in a word of capitals ("PêUNEA", "CªTIG") is
        // no UTF-8 text.
        EncodingCase {"ARomanianListWhoseLettersMakeUtf8InPlaces",
                      "Name,Company,Street,City\n"
                          + encoded("windows-1250", u"ION POPESCU,FERMA PĂŞUNEA,STR. PĂŞUNII 5,TĂŞAD\n"
                                                    u"MARIA IONESCU,CÂŞTIG SRL,STR. ŞCOLII 2,ROMÂNIA\n"_s),
                      CATextEncodings::kWindowsLatin2,
                      {{u"Name"_s, u"Company"_s, u"Street"_s, u"City"_s},
                       {u"ION POPESCU"_s, u"FERMA PĂŞUNEA"_s, u"STR. PĂŞUNII 5"_s, u"TĂŞAD"_s},
                       {u"MARIA IONESCU"_s, u"CÂŞTIG SRL"_s, u"STR. ŞCOLII 2"_s, u"ROMÂNIA"_s}},
                      {},
                      {u"The file is not UTF-8 text; it was read as Central European (Windows Latin 2)."_s}},
        EncodingCase {"ARomanianNameOfCapitalsWhoseOnlyLettersMakeUtf8",
                      "Name,Street\n" + encoded("windows-1250", u"ION POPESCU,STR. PĂŞUNII 5\n"_s),
                      CATextEncodings::kWindowsLatin2,
                      {{u"Name"_s, u"Street"_s}, {u"ION POPESCU"_s, u"STR. PĂŞUNII 5"_s}},
                      {},
                      {u"The file is valid UTF-8 but no text written so (\"PêUNII\" with --encoding UTF-8); it was read "
                       "as Central European (Windows Latin 2)."_s}},
        EncodingCase {"ARomanianLinePastedIntoAUtf8List",
                      utf8Of(u"Name,City\nZoë,Köln\nÅsa,Malmö\n"_s) + encoded("windows-1250", u"ION PĂŞUNE,ROMÂNIA\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"City"_s}, {u"Zoë"_s, u"Köln"_s}, {u"Åsa"_s, u"Malmö"_s}, {u"ION PĂŞUNE"_s, u"ROMÂNIA"_s}},
                      {u"Line 4 of the file is not UTF-8 text like the rest; it was read as Central European (Windows Latin 2)."_s}},
        // A dash that joins two names of their own before a small letter ("Jean–éric") is no letter
        // misread: the Mac file whose "–é" make UTF-8 for a Cyrillic "Ў" reads as Mac OS Roman.
        EncodingCase {"AMacNameOfADashBeforeASmallLetter",
                      "Name,City\n" + encoded("macintosh", u"Jean–éric Martin,Paris\n"_s),
                      CATextEncodings::kMacRoman,
                      {{u"Name"_s, u"City"_s}, {u"Jean–éric Martin"_s, u"Paris"_s}},
                      {},
                      {u"The file is valid UTF-8 but no text written so (\"JeanЎric\" with --encoding UTF-8); it was read "
                       "as Western (Mac OS Roman)."_s}},
        EncodingCase {"UnquotedLineSeparatorsInUtf8",
                      utf8Of(u"Name,Note\nAnna,a\u2028b\u2029c\u0085d\nBo,e\n"_s),
                      CATextEncodings::kUTF8,
                      {{u"Name"_s, u"Note"_s}, {u"Anna"_s, u"a\u2028b\u2029c\u0085d"_s}, {u"Bo"_s, u"e"_s}},
                      {}}),
    [](const testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.name); });

// Western text read in its own encoding looks so; the letters of other encodings read as
// Western mostly do not.
TEST(CATextEncodingsLook, WesternTextLooksWestern)
{
    const struct
    {
        QString line;
        bool western;
        quint32 encoding = CATextEncodings::kWindowsLatin1;
    } rows[] = {
        {u"Zoë Jürgens, Köln"_s, true},
        {u"O\u2019Brien \u2013 Straße 5 \u00ab1er étage\u00bb"_s, true},
        {u"Caf\u00e9 \u201ccr\u00e8me\u201d 5 \u20ac"_s, true},
        {CATextEncodings::decodeWindowsLatin1(shiftJis(u"山田"_s)), false},
        {CATextEncodings::decodeWindowsLatin1(shiftJis(u"やまだ"_s)), false},
        {u"A\u0081b"_s, false},
        {u"price\u2122d"_s, false},
        // Cyrillic and Greek read as Western: words of accented letters only.
        {CATextEncodings::decodeWindowsLatin1(encoded("windows-1251", u"Иван Петров"_s)), false},
        {CATextEncodings::decodeWindowsLatin1(encoded("windows-1253", u"Γιώργος"_s)), false},
        {u"\u00a3ukasz"_s, false},
        {u"\u00a3 5, \u00c9va"_s, true},
        // A sign against a word rules a reading out in every code page, a run of signs as one;
        // an apostrophe inside a word, a quote its line opens and closes, a mark after a word do not.
        {u"Jana \u00a9\u00b7rkov\u00b7"_s, false, CATextEncodings::kMacRoman},
        {u"\u00aeilina"_s, false},
        {u"\u2013iauliai"_s, false, CATextEncodings::kMacRoman},
        {u"\u201eubica"_s, false, CATextEncodings::kISOLatin7},
        {u"Bego\u2013a, No\u2018lle"_s, false},
        {u"Tom\u00b7s"_s, false, CATextEncodings::kWindowsLatin2},
        // Dashes, a quote and the middle dot join a word to one that starts with a capital.
        {u"Baden\u2013Baden, Smith\u2014Jones, O\u2018Neill, Stra\u00dfe 4\u00b7Haus B"_s, true},
        {u"INICIALIZOVAN\u203a"_s, false, CATextEncodings::kMacRoman},
        {u"\u00b8\u00b7\u00bc\u00b0\u00bc\u00b0"_s, false},
        {u"PLAKATS\u20acULE"_s, false},
        {u"\u201eJana\u201c, \u2019t Hooft, Acme\u2122, M\u00aa Luisa, \u00a1Ol\u00e9!"_s, true},
        {u"\u00abJana\u00bb Ku\u010derov\u00e1"_s, true, CATextEncodings::kWindowsLatin2},
        // The letters of the other scripts, each word of one script, written as the script is.
        {u"Иван Петров, ул. Ленина 5"_s, true, CATextEncodings::kWindowsCyrillic},
        {u"Mьller"_s, false, CATextEncodings::kWindowsCyrillic},
        {u"ИванОв"_s, false, CATextEncodings::kWindowsCyrillic},
        {u"Γιώργος Παπαδόπουλος"_s, true, CATextEncodings::kWindowsGreek},
        {u"Οςεροβ"_s, false, CATextEncodings::kWindowsGreek},
        {u"Θβΰν"_s, false, CATextEncodings::kWindowsGreek},
        {u"πρωτεΐνη, Ευριπίδης"_s, true, CATextEncodings::kWindowsGreek},
        {u"Zoë"_s, false, CATextEncodings::kWindowsGreek},
        {u"Zoë"_s, false, CATextEncodings::kUTF8},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CATextEncodings::looksLikeLettersOf(row.line, row.encoding), row.western) << row.line.toStdString();
    // What rules a Western reading out, not only weighs against it: the generic currency sign
    // against a word (ISO Latin 9's euro read as Windows Latin 1), a word opened by two capitals,
    // one beyond ASCII, before small letters (a DOS "Léon" read as Windows Latin 1).
    const struct
    {
        QString text;
        bool ruledOut;
    } marks[] = {
        {u"\u00a4uro Markt"_s, true},
        {u"\u20acuro Markt, \u00a3ukasz, 5 \u00a4"_s, false},
        {u"L\u00daon"_s, true},
        {u"F\u00c4tido"_s, true},
        {u"\u00c9Tienne"_s, true},
        {u"L\u00e9on, IJssel, McDonald, \u00d6VPs, STRA\u00dfE, \u00c5SE, \u00c9mile"_s, false},
        // Irish prefixes before a capital; a small letter before another capital stays a misread.
        {u"na h\u00c9ireann, \u00d3 h\u00d3g\u00e1in, Mac an tSaoi, i nGaillimh, \u00e1r bhFear, an t\u00c9ireannach"_s, false},
        {u"NA h\u00c9IREANN, \u00d3 h\u00c9IGEARTAIGH"_s, false},
        {u"s\u00c9an"_s, true},
        {u"n\u00c8cessaire"_s, true},
    };
    for (const auto &mark : marks)
        EXPECT_EQ(CATextEncodings::weighLetters(mark.text, CATextEncodings::kWindowsLatin1).strong > 0, mark.ruledOut)
            << mark.text.toStdString();
    EXPECT_FALSE(CATextEncodings::looksWestern(CATextEncodings::decodeWindowsLatin1(encoded("windows-1251", u"Иван"_s))));
}

// UTF-8 text whose combining marks stand on letters reads as UTF-8, as before: every combining
// mark of Unicode's first plane on a letter of its own script (on "a" for the marks of any script),
// every letter of the weighed code pages written decomposed ("José" as "e" and an acute accent),
// and a mark on a digit or sign (a keycap, an emoji's variation selector).
TEST(CATextFileEncodingTest, MarksOnLettersAreUtf8Text)
{
    // The first letter of each script, for its marks to stand on.
    QHash<int, QChar> letterOf;
    for (char16_t u = 0x41; u < 0xFFFF; ++u) {
        const QChar c(u);
        if (c.isLetter() && !c.isSurrogate() && !letterOf.contains(c.script()))
            letterOf.insert(c.script(), c);
    }
    QStringList lines;
    for (char16_t u = 0x0300; u < 0xFFFF; ++u) {
        const QChar mark(u);
        if (!mark.isMark() || mark.isSurrogate())
            continue;
        const QChar on = letterOf.value(mark.script(), u'a');
        lines.append(QString(on) + mark + u" Cohen"_s);
    }
    for (const quint32 encoding : CATextEncodings::weighedEncodings()) {
        QByteArray bytes;
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            bytes.append(char(byte));
        for (const QChar c : CATextEncodings::decodeEightBit(bytes, encoding)) {
            const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
            if (c.isLetter() && decomposed.size() > 1)
                lines.append(c.script() == QChar::Script_Latin ? u"Jos"_s + decomposed + u" P"_s + decomposed + u"rez"_s
                                                               : decomposed + u' ' + decomposed);
        }
    }
    lines.append(u"1\ufe0f\u20e3 Desk / #\ufe0f\u20e3 Hall / \u260e\ufe0f 555"_s);
    ASSERT_GT(lines.size(), 1000);
    for (const QString &line : std::as_const(lines)) {
        SCOPED_TRACE(qPrintable(QString::number(line.at(1).unicode(), 16) + u' ' + line));
        const CADelimitedText text(utf8Of(u"Name\n"_s + line + u'\n'));
        EXPECT_EQ(text.encoding(), CATextEncodings::kUTF8);
        EXPECT_EQ(text.rows(), (QList<QStringList> {{u"Name"_s}, {line}}));
        EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
    }
}

// The other side: two letters of a code page that make, as UTF-8, a mark no text puts on the
// letter before them are that page's letters. Windows Latin 2's "ĚŠ" is a ring above, "ŮŽ" an
// Arabic fatha, and ISO 8859-5's "ЛЬМ" a seagull below on the "û" of "УЛ": as UTF-8 the names
// would print "B̊INY", "AMBRَEK" and "û̼".
TEST(CATextFileEncodingTest, MarksNoTextPutsOnALatinLetterAreLettersOfACodePage)
{
    const struct
    {
        const char *codec;
        QString name;
    } cases[] = {{"windows-1250", u"BĚŠINY"_s}, {"windows-1250", u"AMBRŮŽEK"_s}, {"ISO-8859-5", u"УЛЬМ"_s}};
    for (const auto &[codec, name] : cases) {
        SCOPED_TRACE(qPrintable(name));
        const QByteArray line = encoded(codec, name + u",Novak\n"_s);
        QStringDecoder utf8(QStringConverter::Utf8);
        [[maybe_unused]] const QString asUtf8 = utf8.decode(line);
        ASSERT_FALSE(utf8.hasError());
        // Alone, and among English persons.
        for (const QByteArray &head : {QByteArray("Name,City\n"), QByteArray("Name,City\nJohn Smith,Boston\n")}) {
            const CADelimitedText text(head + line);
            EXPECT_NE(text.encoding(), CATextEncodings::kUTF8);
            EXPECT_EQ(text.rows().last(), (QStringList {name, u"Novak"_s}));
        }
    }
}

// An encoding chosen reads every line it can; a line it cannot is read as UTF-8 when it is that,
// else as Windows Latin 1, and named.
TEST(CATextFileChosenEncodingTest, LinesNeitherInTheEncodingNorUtf8AreNamed)
{
    const struct
    {
        const char *name;
        quint32 encoding;
        QByteArray bytes;
        QList<QStringList> rows;
        QStringList problems;
    } cases[] = {
        {"Shift-JIS throughout", 8, "Name,City\n" + shiftJis(u"山田,東京\n太郎,大阪\n"_s),
         {{u"Name"_s, u"City"_s}, {u"山田"_s, u"東京"_s}, {u"太郎"_s, u"大阪"_s}}, {}},
        {"a Western line among Shift-JIS", 8, "Name,City\n" + shiftJis(u"山田,東京\n"_s) + "Ren\xe9,Caf\xe9\n",
         {{u"Name"_s, u"City"_s}, {u"山田"_s, u"東京"_s}, {u"René"_s, u"Café"_s}},
         {u"Line 3 of the file is neither Japanese (Windows, DOS) nor UTF-8 text; it was read as Western (Windows Latin 1)."_s}},
        {"Greek", 13, "Name\n" + QByteArray("\xc3\xe9\xfe\xf1\xe3\xef\xf2\n"), {{u"Name"_s}, {u"Γιώργος"_s}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CADelimitedText text(c.bytes);
        ASSERT_TRUE(text.setEncoding(c.encoding)) << text.errorString().toStdString();
        EXPECT_EQ(text.rows(), c.rows);
        EXPECT_EQ(text.problems(), c.problems);
    }
}

// An 8-bit page named reads every line whose words it reads, whether or not its bytes happen to
// make UTF-8: a Romanian list in either Latin 2 page, an ISO 8859-5 list of capitals whose lines but
// one are valid UTF-8 (as UTF-8 "µɰ" for "ТЕЩА"), a Mac "Jean–éric". A line of UTF-8 it reads as no
// words keeps its UTF-8 letters, and so does a UTF-8 line of a list holding such lines ("KÖLN",
// which Windows Latin 1 reads as "KÃ–LN"), each named in a note with its word as the page's
// converter reads it; the job is not failed for them.
TEST(CATextFileChosenEncodingTest, APageNamedReadsEveryLineItReadsAsWords)
{
    const QString romanian = u"ION POPESCU,FERMA PĂŞUNEA,TĂŞAD\nMARIA IONESCU,CÂŞTIG SRL,ROMÂNIA\n"_s;
    const QString capitals = u"ТЕЩА,ЯЛТА,ЦИТАТА\nШАФА,ХАТИЩЕ,ТОЧА\nЩАТИ,УЗУН,ЯЛТА\nТОШНЫЙ,ШАФА,ТЕЩА\nИван,Петров,Москва\n"_s;
    const QString ukrainian = u"ОЛЕКСАНДР,ШЕВЧЕНКО,Київ\nОЛЕНА,КОВАЛЕНКО,Харків\n"_s;
    const QString western = u"Zoë,Köln,\nKÖLN,ÖSTERREICH,\n"_s;
    // The first word of a line beyond ASCII as a page's converter reads the UTF-8 of its text.
    const auto asPageReads = [](const char *page, const QString &line) {
        return QString(QStringDecoder(page).decode(line.toUtf8())).section(u',', 0, 0).section(u'\u00a0', 0, 0);
    };
    const struct
    {
        const char *name;
        const char *page;
        QByteArray bytes;
        QString read;
        QStringList notes;
    } cases[] = {
        {"a Romanian list in Windows Latin 2", "windows-1250", encoded("windows-1250", romanian), romanian, {}},
        {"a Romanian list in ISO Latin 2", "ISO-8859-2", encoded("ISO-8859-2", romanian), romanian, {}},
        {"an ISO 8859-5 list of capitals", "ISO-8859-5", encoded("ISO-8859-5", capitals), capitals, {}},
        {"a Mac name with a dash", "macintosh", encoded("macintosh", u"Jean–éric,Martin,Paris\n"_s),
         u"Jean–éric,Martin,Paris\n"_s, {}},
        {"a UTF-8 Ukrainian list", "windows-1251", utf8Of(ukrainian), ukrainian,
         {u"Lines 2 and 3 of the file are UTF-8 text that Cyrillic (Windows) reads as no words (\"%1\"); they were "
          "read as Unicode (UTF-8)."_s.arg(asPageReads("windows-1251", u"ОЛЕКСАНДР"_s))}},
        {"a UTF-8 list with a pasted Windows Latin 1 line", "windows-1252",
         utf8Of(western) + encoded("windows-1252", u"Gaëlle,Genève,\n"_s), western + u"Gaëlle,Genève,\n"_s,
         {u"Line 2 of the file is UTF-8 text that Western (Windows Latin 1) reads as no words (\"%1\"); it was read "
          "as Unicode (UTF-8). Line 3 of the file is UTF-8 text like the list's other lines, which Western (Windows "
          "Latin 1) reads as \"%2\"; it was read as Unicode (UTF-8)."_s.arg(asPageReads("windows-1252", u"Zoë"_s),
                                                                          asPageReads("windows-1252", u"KÖLN"_s))}},
        {"UTF-8 letters beside a stray byte", "windows-1250", utf8Of(u"Zoë Jürgens,"_s) + "Caf\xe9 K" + utf8Of(u"öln,\n"_s),
         u"Zoë Jürgens,Café Köln,\n"_s,
         {u"Line 2 of the file is UTF-8 letters beside other bytes, which Central European (Windows Latin 2) reads as "
          "no words (\"%1\"); it was read as Unicode (UTF-8) where the bytes make it, else as Central European "
          "(Windows Latin 2)."_s.arg(asPageReads("windows-1250", u"Zoë Jürgens"_s).section(u' ', 0, 0))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CADelimitedText text("First Name,Last Name,City\n" + c.bytes);
        ASSERT_TRUE(text.setEncoding(*CATextEncodings::fromName(QString::fromLatin1(c.page))));
        QString read;
        for (const QStringList &record : text.personData())
            read += record.join(u',') + u'\n';
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(text.notes(), c.notes);
        EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
    }
}

// A UTF-8 list with lines of an 8-bit export pasted into it (the short files of names of every
// weighed code page, under the C locale and the file's language's): the UTF-8 lines read as
// UTF-8, and the others together as the 8-bit file alone reads, in its encoding, named as read so,
// with the other readings the file alone names; each of those, chosen, reads the pasted lines as
// the toolkit's converter of its page does and leaves the UTF-8 lines as they are.
TEST(CATextFileEncodingTest, LinesThatAreNoUtf8ReadAsTheirFileAloneReads)
{
    int files = 0;
    int named = 0;
    for (const eightbittest::NamesFile &file : eightbittest::namesFiles()) {
        for (const QString &locale : {u"C"_s, file.language}) {
            SCOPED_TRACE(qPrintable(file.name() + u" under "_s + locale));
            const eightbittest::LocaleScope scope(locale);
            const CADelimitedText alone(file.bytes);
            const QByteArray utf8 = file.text().toUtf8();
            const QByteArray eightBit = file.bytes.mid(file.bytes.indexOf('\n') + 1);
            const QByteArray bytes = "First Name,Last Name,City\n" + utf8 + utf8 + eightBit;
            CADelimitedText pasted(bytes);
            ASSERT_EQ(pasted.encoding(), CATextEncodings::kUTF8);
            const QList<QStringList> rows = pasted.personData();
            ASSERT_EQ(rows.size(), 3 * file.persons.size());
            QStringList asUtf8;
            for (const QStringList &row : rows.first(2 * file.persons.size()))
                asUtf8.append(row.join(u','));
            EXPECT_EQ(asUtf8, file.persons + file.persons);
            EXPECT_EQ(rows.mid(2 * file.persons.size()), alone.personData());
            QStringList lines;
            for (qsizetype line = 2 * file.persons.size() + 2; line <= 3 * file.persons.size() + 1; ++line)
                lines.append(QString::number(line));
            const bool one = lines.size() == 1;
            const QString which = one ? u"Line %1 of the file is"_s.arg(lines.first())
                                      : u"Lines %1 and %2 of the file are"_s.arg(lines.first(lines.size() - 1).join(u", "_s),
                                                                                 lines.last());
            // The readings the file alone names, in the same words, said of the lines.
            const QString taken = CATextEncodings::displayName(alone.encoding());
            const QString aloneNote = alone.notes().value(0);
            const QString others = aloneNote.section(u"it was read as "_s + taken, 1);
            QString expected = which + u" not UTF-8 text like the rest; "_s + (one ? u"it was"_s : u"they were"_s)
                + u" read as "_s + taken + u'.';
            if (!others.isEmpty() && others != u"."_s) {
                expected += (one ? u" It was read so"_s : u" They were read so"_s)
                    + (one ? others : QString(others).replace(u"but its letters"_s, u"but their letters"_s));
            }
            EXPECT_EQ(pasted.problems(), QStringList {expected});
            EXPECT_TRUE(pasted.readingInDoubt());
            ++files;
            // Each reading named, chosen as the note says.
            const std::optional<CATextEncodings::EightBitReading> reading = pasted.linesReading();
            ASSERT_TRUE(reading.has_value());
            for (const quint32 other : reading->alternatives) {
                ASSERT_TRUE(pasted.setEncoding(other));
                QStringList read;
                for (const QStringList &row : pasted.personData())
                    read.append(row.join(u','));
                EXPECT_EQ(read.first(2 * file.persons.size()), file.persons + file.persons);
                EXPECT_EQ(read.mid(2 * file.persons.size()).join(u'\n') + u'\n',
                          eightbittest::decodedIn(CATextEncodings::name(other), eightBit))
                    << qPrintable(CATextEncodings::name(other));
                EXPECT_TRUE(pasted.problems().isEmpty()) << qPrintable(pasted.problems().join(u'\n'));
                ++named;
            }
        }
    }
    EXPECT_GT(files, 200);
    EXPECT_GT(named, 40);
}

// A spreadsheet's DOS export of 20,000 Spanish persons, most of them written without accents, with
// "Íñigo" (whose "Íñ" is UTF-8 for a Hebrew accent) every tenth line and the accented names of the
// names table every 25th: more lines beyond ASCII would read as UTF-8 than not, but the file is one
// DOS file, read whole in code page 850.
TEST(CATextFileEncodingTest, ALargeDosFileWithInigoAmongItsPersonsIsOneDosFile)
{
    const QStringList persons = eightbittest::languages().front().persons;
    const auto withoutAccents = [](const QString &text) {
        QString plain = text.normalized(QString::NormalizationForm_D);
        plain.removeIf([](QChar c) { return c.isMark(); });
        return plain;
    };
    QString written;
    for (int i = 0; i < 20000; ++i) {
        const QString person = persons.at(i % 4);
        QStringList fields = (i % 25 == 0 ? person : withoutAccents(person)).split(u',');
        if (i % 10 == 7)
            fields.first() = u"Íñigo"_s;
        fields.insert(2, QString::number(i));
        written += fields.join(u';') + u'\n';
    }
    const CADelimitedText text("First Name;Last Name;Street;City\n" + encoded("IBM850", written));
    EXPECT_EQ(text.encoding(), CATextEncodings::kDOSLatin1);
    EXPECT_TRUE(text.problems().isEmpty()) << qPrintable(text.problems().join(u'\n'));
    QString read;
    for (const QStringList &record : text.personData())
        read += record.join(u';') + u'\n';
    EXPECT_TRUE(read == written) << qPrintable(read.left(300));
}

// 100 KB of bytes from a seeded generator, each at least `lowest`.
QByteArray randomBytes(int lowest)
{
    std::mt19937 generator(48);
    std::uniform_int_distribution<int> byte(lowest, 255);
    QByteArray bytes(100 * 1024, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(byte(generator));
    return bytes;
}

struct JunkCase
{
    const char *name;
    QByteArray bytes;
    qsizetype persons;
    QString problem;
};

std::ostream &operator<<(std::ostream &out, const JunkCase &c)
{
    return out << c.name;
}

using CATextFileJunkTest = testing::TestWithParam<JunkCase>;

TEST_P(CATextFileJunkTest, GivesAReadProblemNotBlankPersons)
{
    const JunkCase &c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"x.csv"_s);
    ASSERT_TRUE(pwtest::writeFile(path, c.bytes));
    QStringList problems;
    const std::optional<CAPersonList> persons = CATextFileSource::personsFromTextFile(path, &problems);
    EXPECT_EQ(persons.value_or(CAPersonList()).size(), c.persons);
    for (const std::shared_ptr<PWPerson> &person : persons.value_or(CAPersonList()))
        EXPECT_FALSE(person->stringForProperty(kPWFirstNameProperty).isEmpty());
    EXPECT_FALSE(problems.filter(c.problem).isEmpty()) << problems.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CATextFileJunkTest,
    testing::Values(
        JunkCase {"RandomBytes", randomBytes(0), 0, u"x.csv could not be read: the file holds binary data, not text."_s},
        JunkCase {"RandomBytesWithoutNul", randomBytes(1), 0, u"x.csv: the file holds binary data, not text"_s},
        JunkCase {"TextOfUnknownColumns", "alpha,beta\ngamma,delta\n", 0,
                  u"x.csv: No column of the file is known to hold a person field; no persons were read."_s},
        JunkCase {"RecordsWithNothingInTheKnownColumns", "First Name,Shoe Size\nAnna,38\n,41\nBo,40\n", 2,
                  u"x.csv: 1 of 3 records hold nothing in the columns read and were left out."_s}),
    [](const testing::TestParamInfo<JunkCase> &info) { return std::string(info.param.name); });

} // namespace
