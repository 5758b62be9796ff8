#include "app/contacts/CAUtf8Lines.h"

#include "app/contacts/CALetterPairs.h"
#include "app/contacts/CATextEncodings.h"
#include "platform/PWUtf8.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// The letters beyond ASCII of the exemplar sets of every locale whose likely script is Latin (its
// standard alphabet, and the auxiliary letters of its loanwords and names), single ones and those
// of the sequences an alphabet lists as one letter ("oʻ"). The locale data says what each
// language's alphabet is; no list kept here could know them all. Its marks go apart: a mark that
// opens a word stays what no text writes.
void addLatinAlphabets(QSet<char16_t> &characters, QSet<char16_t> &marks)
{
    const auto add = [&characters, &marks](UChar32 c) {
        if (c >= 0x80 && c <= 0xFFFF && QChar(char16_t(c)).isLetter())
            characters.insert(char16_t(c));
        else if (c >= 0x80 && c <= 0xFFFF && QChar(char16_t(c)).isMark())
            marks.insert(char16_t(c));
    };
    const auto addSet = [&add](const USet *set) {
        const int32_t items = uset_getItemCount(set);
        for (int32_t item = 0; item < items; ++item) {
            UChar32 first = 0;
            UChar32 last = 0;
            std::array<UChar, 32> sequence {};
            UErrorCode status = U_ZERO_ERROR;
            const int32_t length =
                uset_getItem(set, item, &first, &last, sequence.data(), int32_t(sequence.size()), &status);
            if (U_FAILURE(status))
                continue;
            if (length == 0) {
                for (UChar32 c = first; c <= last; ++c)
                    add(c);
            } else {
                for (int32_t at = 0; at < length && at < int32_t(sequence.size()); ++at)
                    add(sequence[std::size_t(at)]);
            }
        }
    };
    const int32_t count = uloc_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char *locale = uloc_getAvailable(i);
        UErrorCode status = U_ZERO_ERROR;
        char full[ULOC_FULLNAME_CAPACITY] = {};
        uloc_addLikelySubtags(locale, full, sizeof full, &status);
        char script[ULOC_SCRIPT_CAPACITY] = {};
        if (U_FAILURE(status))
            continue;
        uloc_getScript(full, script, sizeof script, &status);
        if (U_FAILURE(status) || qstrcmp(script, "Latn") != 0)
            continue;
        ULocaleData *data = ulocdata_open(locale, &status);
        if (U_FAILURE(status) || !data)
            continue;
        USet *set = uset_openEmpty();
        for (const ULocaleDataExemplarSetType type : {ULOCDATA_ES_STANDARD, ULOCDATA_ES_AUXILIARY}) {
            UErrorCode setStatus = U_ZERO_ERROR;
            uset_clear(set);
            ulocdata_getExemplarSet(data, set, 0, type, &setStatus);
            if (U_SUCCESS(setStatus))
                addSet(set);
        }
        uset_close(set);
        ulocdata_close(data);
    }
}

// What Latin words hold beyond the Latin letters of Unicode's Latin blocks: letters (below), and
// the marks on their letters that the Latin alphabets of the locale data write ("ɔ̀" of Akan, "ẹ́"
// of Yoruba); any mark that makes one letter with its own is a Latin word's too (the acute accent
// of a decomposed "é", the ogonek, the comma below), and so is a mark of every script (a doubled
// circumflex, an enclosing keycap) but those whose two bytes a Latin code page reads as two letters
// one language writes: Czech "RŮŽ" and "BĚŠ" in Windows Latin 2 are "R" and an Arabic fatha, and
// "B" and a ring above, as UTF-8, which no text writes. Such a mark on a letter that bears one of
// its own is none either (the "УЛЬМ" of ISO 8859-5 is a "û" with a seagull below).
struct LatinWords
{
    QSet<char16_t> letters;
    QSet<char16_t> marks;
    QSet<char16_t> marksOfPairs;
};

bool isPhonetic(QChar c)
{
    return c.unicode() >= 0x0250 && c.unicode() <= 0x02FF;
}

// The Latin letters that only the living languages whose alphabets hold them write: the phonetic
// letters, and those of Latin Extended-B (the hooked letters of Hausa, Pinyin's tones beside
// letters no alphabet has, "Ɏ", "Ȏ", "ȼ").
bool writtenByFewLanguages(QChar c)
{
    return isPhonetic(c) || (c.unicode() >= 0x0180 && c.unicode() <= 0x024F);
}

const LatinWords &latinWords()
{
    static const LatinWords words = [] {
        LatinWords made;
        QSet<char16_t> &all = made.letters;
        addLatinAlphabets(all, made.marks);
        // The phonetic letters an orthography writes in capitals too (Unicode gives a letter a
        // case only for the alphabets that have one), but those whose two bytes a Latin code page
        // reads as two letters of one language's alphabet: the "ʌ" of a Polish "CZĘŚCI" in Windows
        // Latin 2 is its "ĘŚ", the "ɫ" of a Czech "KRÉŤAN" in ISO Latin 2 its "ÉŤ".
        const auto pairOfWords = [](QChar letter) {
            const QByteArray bytes = QString(letter).toUtf8();
            for (const quint32 encoding : CATextEncodings::weighedEncodings()) {
                if (CATextEncodings::script(encoding) != QChar::Script_Latin)
                    continue;
                const QString read = CATextEncodings::decodeEightBit(bytes, encoding);
                const bool letters = read.size() == 2 && CATextEncodings::isWordLetter(read.at(0))
                    && CATextEncodings::isWordLetter(read.at(1));
                if (letters && CALetterPairs::shared().oneLanguageWritesBoth(read.at(0), read.at(1)))
                    return true;
            }
            return false;
        };
        for (char16_t c = 0x0300; c < 0x0800; ++c) {
            if (QChar(c).isMark() && pairOfWords(QChar(c)))
                made.marksOfPairs.insert(c);
        }
        for (char16_t c = 0x0250; c <= 0x02FF; ++c) {
            const QChar letter(c);
            if (letter.isLetter() && (letter.toUpper() != letter || letter.toLower() != letter) && !all.contains(c)
                && !pairOfWords(letter))
                all.insert(c);
        }
        // The letters of other scripts among the Latin code pages' characters, themselves or as
        // their compatibility form: Latin text writes them as signs ("10μF", "4,7 kΩ").
        QByteArray upper;
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            upper.append(char(byte));
        for (const quint32 encoding : CATextEncodings::weighedEncodings()) {
            if (CATextEncodings::script(encoding) != QChar::Script_Latin)
                continue;
            for (const QChar c : CATextEncodings::decodeEightBit(upper, encoding)) {
                for (const QString &form : {QString(c), QString(c).normalized(QString::NormalizationForm_KC)}) {
                    if (form.size() != 1 || !form.at(0).isLetter())
                        continue;
                    const QChar::Script script = form.at(0).script();
                    if (script != QChar::Script_Latin && script != QChar::Script_Common
                        && script != QChar::Script_Inherited)
                        all.insert(form.at(0).unicode());
                }
            }
        }
        return made;
    }();
    return words;
}

// For each weighed code page, its character of each byte: a table decodes a word at once.
struct PageTables
{
    std::vector<quint32> encodings;
    std::vector<std::array<char16_t, 256>> characters;
};

const PageTables &pageTables()
{
    static const PageTables tables = [] {
        PageTables made;
        QByteArray every;
        for (int byte = 0; byte <= 0xFF; ++byte)
            every.append(char(byte));
        for (const quint32 encoding : CATextEncodings::weighedEncodings()) {
            const QString text = CATextEncodings::decodeEightBit(every, encoding);
            if (text.size() != every.size())
                continue;
            std::array<char16_t, 256> table {};
            for (int byte = 0; byte <= 0xFF; ++byte)
                table[std::size_t(byte)] = text.at(byte).unicode();
            made.encodings.push_back(encoding);
            made.characters.push_back(table);
        }
        return made;
    }();
    return tables;
}

// Of the pages wanted (a bit for each of pageTables()), those that read a word beyond ASCII with
// no sign of a misread letter, a dash that may join two names weighed as the words it joins
// ("Jean–éric" of Mac OS Roman, whose "–é" make UTF-8 for a Cyrillic "Ў"). A file repeats its
// words, so each is weighed once in a page: the answers of the words weighed on this thread are
// kept, a bounded number of them.
quint32 pagesReadingWord(QByteArrayView word, quint32 wanted = ~quint32(0))
{
    constexpr qsizetype kKept = 65536;
    struct Known
    {
        quint32 weighed = 0;
        quint32 reading = 0;
    };
    thread_local QHash<QByteArray, Known> kept;
    const QByteArray key = word.toByteArray();
    Known known = kept.value(key);
    const PageTables &tables = pageTables();
    QString text(word.size(), Qt::Uninitialized);
    for (std::size_t page = 0; page < tables.encodings.size(); ++page) {
        const quint32 bit = quint32(1) << page;
        if (!(wanted & bit) || (known.weighed & bit))
            continue;
        for (qsizetype i = 0; i < word.size(); ++i)
            text[i] = QChar(tables.characters[page][quint8(word.at(i))]);
        known.weighed |= bit;
        if (!CATextEncodings::marked(CATextEncodings::weighLetters(text, tables.encodings[page]), true))
            known.reading |= bit;
    }
    if (kept.size() >= kKept && !kept.contains(key))
        kept.clear();
    kept.insert(key, known);
    return known.reading & wanted;
}

// Calls weigh(word) for each word beyond ASCII of a line, while it answers true: words end at
// ASCII characters other than letters, as a field's words do (a digit is no letter a mark could
// stand against either).
template<typename Weigh>
void forEachWordBeyondAscii(QByteArrayView line, Weigh weigh)
{
    qsizetype start = 0;
    bool beyondAscii = false;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const auto byte = i < line.size() ? quint8(line.at(i)) : quint8(0);
        const bool ends = i == line.size() || (byte < 0x80 && !QChar::isLetter(char32_t(byte)));
        if (!ends) {
            beyondAscii = beyondAscii || byte >= 0x80;
            continue;
        }
        if (beyondAscii && !weigh(line.sliced(start, i - start)))
            return;
        start = i + 1;
        beyondAscii = false;
    }
}

} // namespace

bool CAUtf8Lines::writtenInLatinWords(QChar c)
{
    // The alphabets of the locale data list small letters; their Latin capitals are written too
    // (Kabyle's "Ɣ" of "ɣ", Akan's "Ɔ" of "ɔ"), but not the capital of a Greek sign a Latin page
    // holds ("Μ" of the micro sign's "μ" is a Greek word's).
    const QSet<char16_t> &letters = latinWords().letters;
    return letters.contains(c.unicode())
        || (c.script() == QChar::Script_Latin
            && (letters.contains(c.toLower().unicode()) || letters.contains(c.toUpper().unicode())));
}

bool CAUtf8Lines::isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (quint8(byte) >= 0x80)
            return false;
    }
    return true;
}

qsizetype CAUtf8Lines::foreignLetters(QByteArrayView line)
{
    std::optional<QString> valid = strictUtf8(line);
    const QString text = (valid ? *std::move(valid) : PWDecodeUtf8AndWindowsLatin1(line)) + u' ';
    qsizetype foreign = 0;
    qsizetype latin = 0;
    qsizetype other = 0;
    // Whether a mark here would open a word: at the line's start, after a space or ASCII
    // punctuation (but for the "#" and "*" of keycaps). A letter, digit, symbol (an emoji's
    // variation selector) or another mark carries one.
    bool carriesMarks = false;
    QChar letter; // the last letter, which the marks after it stand on
    // No text writes a small letter beyond ASCII inside a word of capitals, between two capitals
    // ("PêUNII" of a Romanian "PĂŞUNII" in Windows Latin 2) or closing it after two ("DEVč" of a
    // Slovak "DEVÄŤ"), but the German sharp s. (Before capitals it may be a sign's: "μMOL".)
    qsizetype capitalsInARow = 0;
    bool smallAfterACapital = false;
    bool smallAfterCapitals = false;
    const auto ofLatinWords = [&letter](QChar mark) {
        const QChar::Script script = mark.script();
        const bool anyScript = script == QChar::Script_Inherited || script == QChar::Script_Common;
        return script == QChar::Script_Latin || latinWords().marks.contains(mark.unicode())
            || (QString(letter) + mark).normalized(QString::NormalizationForm_C).size() == 1
            || (anyScript && !latinWords().marksOfPairs.contains(mark.unicode())
                && QString(letter).normalized(QString::NormalizationForm_D).size() == 1);
    };
    QChar before; // the character before this one
    for (const QChar c : text) {
        // No text holds a character Unicode leaves unassigned (code page 850's "ÍÉ" make U+0590),
        // nor a digit of another script inside a Latin word (ISO Latin 2's "ŮŠ" make an Arabic
        // "٩").
        const QChar previous = std::exchange(before, c);
        if (c.category() == QChar::Other_NotAssigned
            || (c.isDigit() && c.unicode() >= 0x80 && previous.isLetter() && previous.script() == QChar::Script_Latin))
            ++foreign;
        if (c.isMark()) {
            if (!carriesMarks)
                ++foreign;
            else if (latin > 0 && !ofLatinWords(c))
                ++other;
            continue;
        }
        if (c.isLetter()) {
            if (smallAfterACapital && c.isUpper())
                ++foreign;
            const bool small = c.unicode() >= 0x80 && c.unicode() != 0x00DF
                && (c.isLower() || c.unicode() == 0x00AA || c.unicode() == 0x00BA);
            smallAfterACapital = small && capitalsInARow >= 1;
            smallAfterCapitals = small && capitalsInARow >= 2;
            capitalsInARow = c.isUpper() ? capitalsInARow + 1 : 0;
            letter = c;
            // The phonetic letters and modifiers, and those of Latin Extended-B, are Latin, but
            // only the living languages that write some of them put those in names and addresses.
            const bool ofLatinWords = c.unicode() < 0x80
                || (c.script() == QChar::Script_Latin && !writtenByFewLanguages(c)) || writtenInLatinWords(c);
            (ofLatinWords ? latin : other) += 1;
            carriesMarks = true;
            continue;
        }
        if (smallAfterCapitals)
            ++foreign;
        smallAfterACapital = smallAfterCapitals = false;
        capitalsInARow = 0;
        carriesMarks = !c.isSpace() && c.category() != QChar::Other_Control
            && !(c.unicode() < 0x80 && c.isPunct() && c != u'#' && c != u'*');
        if (latin > 0)
            foreign += other;
        latin = 0;
        other = 0;
    }
    return foreign;
}

bool CAUtf8Lines::readsAsEightBitWords(QByteArrayView line)
{
    // The pages that read every word so read the line so. A word weighed once for a line is
    // weighed once for the file: files repeat their words.
    quint32 pages = ~quint32(0);
    forEachWordBeyondAscii(line, [&pages](QByteArrayView word) {
        pages &= pagesReadingWord(word, pages);
        return pages != 0;
    });
    return pages != 0;
}

bool CAUtf8Lines::readsAsWordsIn(QByteArrayView line, quint32 encoding)
{
    const PageTables &tables = pageTables();
    const auto page = std::find(tables.encodings.cbegin(), tables.encodings.cend(), encoding);
    bool words = true;
    forEachWordBeyondAscii(line, [&](QByteArrayView word) {
        // A page no guess weighs (ISO Latin 1) is weighed word by word here.
        words = page != tables.encodings.cend()
            ? pagesReadingWord(word, quint32(1) << (page - tables.encodings.cbegin())) != 0
            : !CATextEncodings::marked(
                  CATextEncodings::weighLetters(CATextEncodings::decodeEightBit(word, encoding), encoding), true);
        return words;
    });
    return words;
}

bool CAUtf8Lines::lettersByChance(QByteArrayView line)
{
    return foreignLetters(line) > 0 && readsAsEightBitWords(line);
}

std::optional<QString> CAUtf8Lines::strictUtf8(QByteArrayView line)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(line);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> CAUtf8Lines::plausibleUtf8(QByteArrayView line)
{
    std::optional<QString> text = strictUtf8(line);
    if (text && lettersByChance(line))
        return std::nullopt;
    return text;
}

namespace {

// The sequences of a line that count against UTF-8: those of letters by chance, and all those of
// a line that is no UTF-8 as a whole and whose bytes an 8-bit page reads as words ("PĂŞUNEA ...
// ROMÂNIA" in Windows Latin 2, whose "ĂŞ" make a "ê").
qsizetype sequencesByChance(QByteArrayView line, const PWUtf8Evidence &evidence)
{
    if (evidence.sequences == 0)
        return 0;
    if (evidence.strayBytes > 0)
        return CAUtf8Lines::readsAsEightBitWords(line) ? evidence.sequences : 0;
    const qsizetype foreign = CAUtf8Lines::foreignLetters(line);
    return foreign > 0 && CAUtf8Lines::readsAsEightBitWords(line) ? foreign : 0;
}

} // namespace

bool CAUtf8Lines::holdsUtf8(QByteArrayView line)
{
    // A line of valid UTF-8 that is no UTF-8 text is letters by chance throughout, and so is every
    // sequence of a line that a page reads as words.
    const PWUtf8Evidence evidence = PWWeighUtf8(line);
    if (evidence.strayBytes == 0)
        return false;
    const qsizetype own = evidence.sequences - sequencesByChance(line, evidence);
    return own > 0 && own >= evidence.strayBytes;
}

bool CAUtf8Lines::mostlyUtf8(QByteArrayView bytes)
{
    qsizetype utf8Lines = 0;
    qsizetype otherLines = 0;
    PWUtf8Evidence whole;
    forEachLine(bytes, [&](QByteArrayView line, QByteArrayView) {
        if (isAscii(line))
            return;
        const PWUtf8Evidence evidence = PWWeighUtf8(line);
        const qsizetype byChance = sequencesByChance(line, evidence);
        whole.sequences += evidence.sequences - byChance;
        whole.strayBytes += evidence.strayBytes + 2 * byChance;
        if (evidence.strayBytes == 0 && byChance == 0)
            ++utf8Lines;
        else
            ++otherLines;
    });
    // As many stray bytes as sequences is no evidence of UTF-8: "УЛИТКА" in ISO 8859-5 holds two
    // sequences between its two strays.
    return (utf8Lines > 0 && utf8Lines >= otherLines) || whole.sequences > whole.strayBytes;
}

bool CAUtf8Lines::holdsLettersByChance(QByteArrayView bytes)
{
    bool found = false;
    forEachLine(bytes, [&](QByteArrayView line, QByteArrayView) {
        found = found || (!isAscii(line) && lettersByChance(line));
    });
    return found;
}
