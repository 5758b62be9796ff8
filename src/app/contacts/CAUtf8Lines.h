#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <optional>

// What the lines of a contacts file say of UTF-8. Bytes of an 8-bit code page can happen to be
// valid UTF-8 (code page 850's "Íñigo" is a Hebrew accent and "igo", ISO Latin 2's "STÓŁ" is "ST"
// and a Cyrillic "ӣ"); such a line is told from UTF-8 text by what UTF-8 text never holds, and by
// its 8-bit reading, which spells words.
class CAUtf8Lines
{
public:
    // Whether a letter that its script or block keeps out of Latin words (a phonetic letter, a
    // modifier letter, a letter of another script) is written in them all the same: a letter of
    // the standard alphabet of a living language written in Latin letters (the Azerbaijani
    // "ə", the Hausa "ɗ" and "ƙ", the Akan "ɛ" and "ɔ", the ʻokina "ʻ" of Hawaiian and Uzbek, the
    // apostrophe "ʼ" of Hausa and of Ukrainian names in Latin letters), a phonetic letter that an
    // orthography writes in both cases ("ʒ" and "Ʒ", "ʃ" and "Ʃ"), or a letter of another script
    // that the Latin code pages hold as a sign (the micro sign's "μ", "Ω", "π").
    static bool writtenInLatinWords(QChar c);

    // The characters of a line's UTF-8 sequences that no UTF-8 text puts where they stand: a letter
    // of another script or a phonetic one in a word of Latin letters that no living language
    // writes there ("STÓŁ" in ISO Latin 2 is "ST" and a Cyrillic "ӣ", "ĘŻ" a phonetic "ʯ"); a
    // combining mark that opens a word, following no letter ("Íñigo" in code page 850 is a Hebrew
    // accent and "igo"); a mark of another script on a Latin letter; a small letter inside a word
    // of capitals or closing it ("PêUNII" of a Romanian "PĂŞUNII" in Windows Latin 2), but the
    // German sharp s; a letter of Latin Extended-B that no alphabet holds ("TAKTɎ" of a Czech
    // "TAKTÉŽ"); a digit of another script in a Latin word; a character Unicode leaves unassigned.
    static qsizetype foreignLetters(QByteArrayView line);
    // Whether one of the weighed 8-bit code pages reads every word beyond ASCII of the line with
    // no sign of a misread letter (CATextEncodings::weighLetters leaves it unmarked).
    static bool readsAsEightBitWords(QByteArrayView line);
    // Whether one 8-bit page reads every word beyond ASCII of the line so: the page a user named
    // reads the line as words.
    static bool readsAsWordsIn(QByteArrayView line, quint32 encoding);
    // Whether bytes that make UTF-8 are 8-bit letters all the same: UTF-8 that no text writes
    // (foreignLetters) whose 8-bit reading spells words ("Íñigo" of code page 850). A "Məmmədov",
    // an "Aliʻi", a "10μF" or a "Mаria" typed with a Cyrillic "а" stay UTF-8: no 8-bit reading
    // of the last spells words ("MÐ°ria").
    static bool lettersByChance(QByteArrayView line);

    // The text of a line that is valid UTF-8; nothing for one that is not.
    static std::optional<QString> strictUtf8(QByteArrayView line);
    // The same, and nothing for letters by chance either: the UTF-8 a guess reads a line as.
    static std::optional<QString> plausibleUtf8(QByteArrayView line);
    // Whether a line that is no UTF-8 as a whole holds UTF-8 letters all the same (a UTF-8
    // program's letters beside a stray byte of another encoding): sequences of its own, not only
    // those its 8-bit letters happen to make, and not outnumbered by the bytes that stand in none.
    // A line that is valid UTF-8 holds none: if it is no UTF-8 text, its letters are by chance.
    // Nor does a line whose words an 8-bit page reads: its sequences are that page's letters.
    static bool holdsUtf8(QByteArrayView line);
    // Whether the bytes are UTF-8 in the main: more lines with non-ASCII characters decode as
    // UTF-8 than do not, or the file's valid UTF-8 sequences are not outnumbered by the bytes that
    // stand in none (one line of a UTF-8 program's letters with a stray byte of another encoding
    // among them). A sequence of letters by chance counts as two stray bytes.
    static bool mostlyUtf8(QByteArrayView bytes);
    // Whether a file that is valid UTF-8 holds a line of letters by chance.
    static bool holdsLettersByChance(QByteArrayView bytes);

    static bool isAscii(QByteArrayView bytes);

    // Calls take(line, line end) for each line of the bytes; a line ends at LF, CR or CR LF.
    template<typename Take>
    static void forEachLine(QByteArrayView bytes, Take take)
    {
        qsizetype start = 0;
        const qsizetype size = bytes.size();
        while (start < size) {
            qsizetype end = start;
            while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
                ++end;
            qsizetype next = end;
            if (next < size)
                next += (bytes[next] == '\r' && next + 1 < size && bytes[next + 1] == '\n') ? 2 : 1;
            take(bytes.sliced(start, end - start), bytes.sliced(end, next - end));
            start = next;
        }
    }
};
