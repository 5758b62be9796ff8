#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <optional>

// The text encodings a delimited text file may be read in, by the platform string-encoding
// numbers the user defaults ("FTEncodingsKey") and the import dialog keep: each number with
// the converter that decodes it and the name a person sees. Numbers with the top bit set are
// the foreign encodings, written as negative numbers in the stored list.
class CATextEncodings
{
public:
    static constexpr quint32 kUTF8 = 4;
    static constexpr quint32 kISOLatin1 = 5;
    static constexpr quint32 kWindowsLatin1 = 12;
    static constexpr quint32 kUnicode = 10; // UTF-16, byte order by its mark, else guessed
    static constexpr quint32 kWindowsCyrillic = 11;
    static constexpr quint32 kWindowsGreek = 13;
    static constexpr quint32 kWindowsLatin2 = 15;
    static constexpr quint32 kISOLatin2 = 9;
    static constexpr quint32 kISOCyrillic = 0x80000205u;
    static constexpr quint32 kISOGreek = 0x80000207u;
    static constexpr quint32 kKOI8R = 0x80000A02u;
    static constexpr quint32 kKOI8U = 0x80000A08u;
    static constexpr quint32 kWindowsLatin5 = 14; // Turkish
    static constexpr quint32 kISOLatin5 = 0x80000209u;
    static constexpr quint32 kISOLatin9 = 0x8000020Fu; // ISO Latin 1 with the euro sign and the French oe
    static constexpr quint32 kMacRoman = 30;           // what spreadsheets on the Mac write as plain CSV
    static constexpr quint32 kMacCyrillic = 0x80000007u;
    static constexpr quint32 kWindowsBaltic = 0x80000505u;
    static constexpr quint32 kISOLatin7 = 0x8000020Du; // Baltic
    static constexpr quint32 kISOLatin4 = 0x80000204u; // the older Baltic and Nordic page
    static constexpr quint32 kDOSLatin1 = 0x80000410u; // code page 850: what spreadsheets write as DOS CSV

    // Whether the number names an encoding this system can decode.
    static bool isKnown(quint32 encoding);
    // The name a person types for it ("windows-1250", "ISO-8859-2", "KOI8-R"); empty for an
    // unknown number.
    static QString name(quint32 encoding);
    // The number of a typed name, whatever its case and punctuation ("Windows-1250", "cp1250",
    // "iso8859-2" and the display name alike), or any other name the ICU converters give the
    // same encoding ("latin2", "l9", "koi8u", "ibm-1252"); nothing for a name of no encoding known
    // here.
    static std::optional<quint32> fromName(const QString &name);
    // Every name fromName() takes in the first place, one per encoding.
    static QStringList names();
    // "Western (Windows Latin 1)" and the like; empty for an unknown number.
    static QString displayName(quint32 encoding);
    // The number of a stored list entry ("%d" of the signed value); nothing for "-" or junk.
    static std::optional<quint32> fromStoredText(const QString &text);

    // Whether a line read in a Western 8-bit encoding looks like Western text: each character
    // beyond ASCII a letter or the punctuation of names and addresses, no quote, symbol or
    // control between two letters, no word of two letters or more beyond ASCII only. Shift-JIS,
    // Cyrillic or Greek read so mostly fail it.
    // A letter of a word: an ASCII letter, or a capital, small or title-case letter beyond it (not
    // the ordinal signs and other letters without case, which stand among numbers).
    static bool isWordLetter(QChar c);
    // The run of signs beyond ASCII (characters that are neither a letter of a word nor a space)
    // that holds the character at i, and whether a letter of a word stands right before or after
    // it: "©·" of "©·rkov·" stands before a word as one.
    struct SignRun
    {
        qsizetype start = 0;
        qsizetype end = 0;
        bool letterBefore = false;
        bool letterAfter = false;
    };
    static SignRun signRunAt(QStringView text, qsizetype i);
    static bool looksWestern(QStringView line);
    // The same for text read in one of the 8-bit encodings a guess weighs (guessEightBit): no
    // mark at all of weighLetters(), no rare letter. False for any other encoding.
    static bool looksLikeLettersOf(QStringView line, quint32 encoding);
    // The script of the letters of a weighed 8-bit encoding; nothing for any other.
    static std::optional<QChar::Script> script(quint32 encoding);

    // What the letters of text read in one of the weighed 8-bit encodings say of that reading.
    struct LetterWeight
    {
        // A character no text holds (a control, an empty place of the encoding), a letter of
        // another script, a word of Latin and Cyrillic or Greek letters at once.
        bool impossible = false;
        // Marks that some other letter was misread: a sign against a word where no text puts one
        // (all but an apostrophe inside it, a quote opened and closed on its line, a mark or an
        // ordinal after it), a word of signs, a capital after a small letter inside a word (but
        // after an Irish prefix: "hÉireann"), a Latin word of accented letters only.
        qsizetype strong = 0;
        // Rare but real: a currency sign against a word ("€uro", "£ukasz": a Polish "Łukasz"
        // read as Western), a sign no name holds standing apart. A reading without them is
        // preferred to one with them.
        qsizetype mild = 0;
        // Rare letters: a Greek word opening with a dialytika ("Ϋ"). They only count against
        // the rest; another reading of the same letters is no likelier for lacking them.
        qsizetype rareLetters = 0;
        // Of the strong marks, the dashes that may join two names of their own ("Jean–éric" of a
        // Mac file), where a misread letter would leave a letter or two on one side ("Bego–a") or
        // a plain letter after it ("Mu–oz").
        qsizetype joins = 0;
        // The words with letters beyond ASCII and the signs beyond ASCII: what the marks are
        // weighed against. Mild marks, rare letters and items count once for each distinct token
        // (a run between spaces and ASCII punctuation).
        qsizetype items = 0;
    };
    static LetterWeight weighLetters(QStringView text, quint32 encoding);
    // Whether the marks rule a reading out: a character no text holds, a strong mark, or mild
    // marks and rare letters more than one for each three items (one at least): a rare letter or
    // sign does not turn a text of words away.
    // With joined, a dash that may join two names weighs as the two words it joins.
    static bool marked(const LetterWeight &weight, bool joined = false)
    {
        return weight.impossible || weight.strong > (joined ? weight.joins : 0)
            || weight.mild + weight.rareLetters > std::max<qsizetype>(1, weight.items / 3);
    }

    // The 8-bit encodings a guess weighs, in the order that ranks them where nothing else does:
    // the Western ones (Windows Latin 1, ISO Latin 9, Mac OS Roman, DOS Latin 1), Central European (Windows,
    // ISO), Baltic (Windows, ISO Latin 7), Cyrillic (Windows, KOI8-R, KOI8-U, ISO, Mac), Greek
    // (Windows, ISO) and Turkish (Windows, ISO). Of two that read a file alike, the first is named.
    static const QList<quint32> &weighedEncodings();
    // The languages of CALetterPairs::shared() a weighed encoding can write; none for another.
    static const QList<qsizetype> &languagesWrittenIn(quint32 encoding);
    // The language part of the locale that decides what characters are: LC_ALL, else LC_CTYPE,
    // else LANG ("cs" of "cs_CZ.UTF-8"); "C" when none is set.
    static QString localeLanguage();
    // The text of bytes in a weighed encoding (Windows Latin 1's five empty places as ISO Latin 1
    // reads them): one character for each byte.
    static QString decodeEightBit(QByteArrayView bytes, quint32 encoding);

    // An 8-bit reading of the lines of a file that are no UTF-8.
    struct EightBitReading
    {
        enum class By {
            Letters,   // the one reading whose letters spell words
            Western,   // several spell words; Western text is read so unless its letters rule that out
            Locale,    // several spell words; the locale's language writes the letters of this one
            Language,  // several spell words about as well; the language of the words writes this one's letters
            Likeliest, // the Western reading is plainly wrong; of the others, the likeliest words
        };
        quint32 encoding = 0;
        By decidedBy = By::Letters;
        // The other readings whose letters spell words as well, in the weighed order, each with a
        // word of the file as it reads there (the first that reads otherwise than in this one).
        QList<quint32> alternatives;
        QStringList alternativeWords;
    };
    // What a reading of bytes said beyond their text: the sentences of the lines read otherwise
    // and of a file read in one 8-bit encoding, and whether they name another reading.
    struct DecodeReport
    {
        // The lines read in another encoding than the file's, named: a problem of the reading.
        QString linesNote;
        // A guessed file of one 8-bit encoding throughout, read in it: a note.
        QString fileNote;
        // The lines of UTF-8 that an 8-bit page a user named did not read, kept as UTF-8: a note.
        QString utf8Note;
        // The reading of a UTF-8 list's lines that are no UTF-8 text, where their letters were
        // weighed.
        std::optional<EightBitReading> linesReading;
        // Whether a note names a reading besides the one taken: another 8-bit page, or UTF-8 for
        // lines that are valid UTF-8 but were read in a page their letters spell words in.
        bool namesOtherReading = false;
        bool namesUtf8 = false;
    };
    // The text of the bytes, or nothing with a reason when the encoding is unknown or (UTF-8,
    // UTF-16) rejects the bytes. A byte-order mark of the encoding itself is dropped. Lines end at
    // CR, LF or CR LF; report->linesNote names the lines read otherwise:
    // - UTF-8 text with a few lines in a single-byte encoding (a list pasted together from several
    //   exports) is still UTF-8 when it is that in the main (detect()). Its lines of no UTF-8 at
    //   all, and, guessed, its lines of letters by chance (CAUtf8Lines::lettersByChance, a DOS
    //   "Íñigo"), are weighed together as a whole file is (guessEightBit) and read in the reading
    //   taken, else in Windows Latin 1; the other readings that spell their words as well are
    //   named, each with the option that reads them so. A line of UTF-8 letters beside stray bytes
    //   that no page reads as words is read as UTF-8 where its bytes are that and as Windows Latin
    //   1 elsewhere, and named so; one that a page reads as words is weighed with the 8-bit lines
    //   ("PĂŞUNEA ... ROMÂNIA" in Windows Latin 2, whose "ĂŞ" make UTF-8 for "ê").
    // - An 8-bit encoding chosen reads every line whose words it reads, whether or not its bytes
    //   happen to make UTF-8, and every line of no UTF-8 at all. A line of UTF-8 it reads as no
    //   words keeps its UTF-8 letters, and so does a line of UTF-8 text in a list that holds such
    //   lines ("KÖLN", which Windows Latin 1 reads as "KÃ–LN"); report->utf8Note names them, with
    //   a word as the page reads them. A line with a byte the page leaves empty is read as below.
    // - Any other encoding chosen that does not read a line reads it as UTF-8 when it is that,
    //   else as Windows Latin 1.
    // - An encoding guessed (detect()) reads the lines that are not UTF-8 (nor letters by chance),
    //   each of them named: a guess from bytes cannot tell Western letters from Shift-JIS.
    // - With fileReading, a guessed file of one 8-bit encoding throughout whose letters read as
    //   words in it (guessEightBit() took it) and no line of UTF-8 text beyond ASCII (an export of
    //   a mail program in Windows Latin 1 or Cyrillic) is read in it and said so once in
    //   report->fileNote, with the other readings of its letters; linesNote stays empty.
    // A line that is valid UTF-8 is never said to be no UTF-8: where one is read in an 8-bit page,
    // the note gives a word of it as UTF-8 reads it, with the option that reads it so where that
    // option does.
    static std::optional<QString> decode(const QByteArray &bytes, quint32 encoding, QString *reason = nullptr,
                                         DecodeReport *report = nullptr, bool guessed = false,
                                         const std::optional<EightBitReading> &fileReading = std::nullopt);

    // Of the weighed encodings, the reading of the lines that are no UTF-8 (a bounded sample of
    // the distinct ones, the file's other ASCII lines after them for the words of its language).
    // A reading is marked by what weighLetters() finds impossible or strong (a sign against a word
    // where no text puts one, a small letter before a capital inside a word, an empty place of
    // the code page), or by mild marks and rare letters that are not rare (more than one for each
    // three items, one at least); a marked reading is never taken while an unmarked one exists.
    // Its distinct words, those of ASCII letters included, are weighed as the languages it writes
    // spell them (CALetterPairs); a text that several code pages read alike is as likely as the
    // likeliest of them.
    // - The Western reading: Windows Latin 1, unless it is marked and ISO Latin 9 or Mac OS Roman
    //   is not, or a later one's words are far likelier (kFarLikelier) than every unmarked one's
    //   before it, or where they read alike but for signs that stand apart, one has fewer mild
    //   marks ("€" for "¤").
    // - A single sign or digit beyond ASCII with no letter on either side in that reading ("12½",
    //   "3° piano", "2º A"), or an ordinal sign after "N" ("Nº 4"), weighs for no reading: it is
    //   left out of what follows.
    // - The Western reading is taken unless it is plainly wrong: marked, more mild marks than
    //   another unmarked reading, or words less likely than another's by kWesternPlainlyWrong.
    //   Else the likeliest of the unmarked readings with the fewest mild marks.
    // - Where the Western reading is not taken, the readings about as likely as the one taken
    //   (kAsLikely) are a tie that the language its words are likeliest in breaks, as a locale's
    //   language would (below).
    // - The readings about as likely as that one or likelier (kAsLikely) are a tie the locale's
    //   language may break: toward the likeliest in a code page that writes it and whose letters
    //   that differ are all the language's, where the reading taken is in no code page that writes
    //   it, or its letters that differ are not all the language's, or they are and the other is in
    //   a code page of another kind (writing other languages) that comes first in the weighed
    //   order. A language that writes no letter beyond ASCII commonly (English) breaks no tie, and
    //   among the Western readings the locale breaks none.
    // - alternatives: every other unmarked reading with no more mild marks that spells some letter
    //   otherwise than the one taken, unless the one taken is far likelier: none is taken in
    //   silence over another about as good.
    // - A small letter before a capital inside a word is no mark where it is an Irish prefix
    //   ("na hÉireann", "i nGaillimh": CALetterPairs::isIrishPrefix).
    // - Where no reading is unmarked, a dash that may join two names ("Jean–éric" of Mac OS Roman)
    //   weighs as the two words it joins, and the readings are weighed again.
    // Nothing when no reading is unmarked: then no guess is good enough to read the file without
    // naming its lines.
    static std::optional<EightBitReading> guessEightBit(const QByteArray &bytes, const QString &language);
    static std::optional<EightBitReading> guessEightBit(const QByteArray &bytes)
    {
        return guessEightBit(bytes, localeLanguage());
    }
    // How much likelier (a natural logarithm) one reading's words must be than another's for the
    // other to be plainly wrong: some 3,000 times.
    static constexpr double kFarLikelier = 8.0;
    // How much likelier another reading's words must be for the Western one to be plainly wrong:
    // some 650 times. Western files are the most common, but not so much more common that one
    // name in a letter that spells a Croatian or Latvian word far better ("Prutić", "Sakasīt")
    // is read as a Danish or French one.
    static constexpr double kWesternPlainlyWrong = 6.5;
    // Within how much two readings' words are about as likely: a tie the locale may break, and a
    // reading the note names beside the one taken.
    static constexpr double kAsLikely = 3.0;

    // The encoding a file's bytes most likely are in: UTF-8 or UTF-16 by a byte-order mark,
    // UTF-16 by the zero bytes of mostly-ASCII text, else UTF-8 when the bytes are ASCII or
    // mostly UTF-8 (CAUtf8Lines::mostlyUtf8: 8-bit letters that happen to make UTF-8 no text
    // writes, as code page 850's "Íñigo" does, are no evidence of it), else the 8-bit encoding its
    // letters show (guessEightBit, under the language given, which eightBit gets), else Windows
    // Latin 1 when every byte has a character there, else ISO Latin 1, which accepts any bytes.
    static quint32 detect(const QByteArray &bytes, const QString &language,
                          std::optional<EightBitReading> *eightBit = nullptr);
    static quint32 detect(const QByteArray &bytes) { return detect(bytes, localeLanguage()); }

    // Windows Latin 1, with the five bytes it leaves undefined read as ISO Latin 1 does.
    static QString decodeWindowsLatin1(QByteArrayView bytes);

private:
    // guessEightBit() of the lines that matter, one after another, each ended by a line feed. With
    // joined, a dash that may join two names weighs as the two words it joins; *joinsDecide tells
    // whether some reading ruled out is marked by such dashes alone.
    static std::optional<EightBitReading> guessSample(const QByteArray &sample, const QString &language,
                                                      bool joined = false, bool *joinsDecide = nullptr);
    // guessEightBit() of the lines that are no UTF-8 text (nor, unless byChanceAreUtf8, letters by
    // chance); with noUtf8, only of those that hold no UTF-8 letters either (the 8-bit lines of a
    // file that is UTF-8 in the main).
    static std::optional<EightBitReading> guessLines(QByteArrayView bytes, const QString &language, bool noUtf8,
                                                     bool byChanceAreUtf8 = false);
};
