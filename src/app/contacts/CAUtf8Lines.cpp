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

// The pages (a bit for each of pageTables()) that read a word beyond ASCII with no sign of a
// misread letter. A file repeats its words, so each is weighed once: the answers of the words
// weighed on this thread are kept, a bounded number of them.
quint32 pagesReadingWord(QByteArrayView word)
{
    constexpr qsizetype kKept = 65536;
    thread_local QHash<QByteArray, quint32> kept;
    const QByteArray key = word.toByteArray();
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    const PageTables &tables = pageTables();
    quint32 pages = 0;
    QString text(word.size(), Qt::Uninitialized);
    for (std::size_t page = 0; page < tables.encodings.size(); ++page) {
        for (qsizetype i = 0; i < word.size(); ++i)
            text[i] = QChar(tables.characters[page][quint8(word.at(i))]);
        if (!CATextEncodings::marked(CATextEncodings::weighLetters(text, tables.encodings[page])))
            pages |= quint32(1) << page;
    }
    if (kept.size() >= kKept)
        kept.clear();
    kept.insert(key, pages);
    return pages;
}

} // namespace

bool CAUtf8Lines::writtenInLatinWords(QChar c)
{
    return latinWords().letters.contains(c.unicode());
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
    const auto ofLatinWords = [&letter](QChar mark) {
        const QChar::Script script = mark.script();
        const bool anyScript = script == QChar::Script_Inherited || script == QChar::Script_Common;
        return script == QChar::Script_Latin || latinWords().marks.contains(mark.unicode())
            || (QString(letter) + mark).normalized(QString::NormalizationForm_C).size() == 1
            || (anyScript && !latinWords().marksOfPairs.contains(mark.unicode())
                && QString(letter).normalized(QString::NormalizationForm_D).size() == 1);
    };
    for (const QChar c : text) {
        if (c.isMark()) {
            if (!carriesMarks)
                ++foreign;
            else if (latin > 0 && !ofLatinWords(c))
                ++other;
            continue;
        }
        if (c.isLetter()) {
            letter = c;
            // The phonetic letters and modifiers are Latin, but only the living languages that
            // write some of them put those in names and addresses.
            const bool ofLatinWords = c.unicode() < 0x80 || (c.script() == QChar::Script_Latin && !isPhonetic(c))
                || writtenInLatinWords(c);
            (ofLatinWords ? latin : other) += 1;
            carriesMarks = true;
            continue;
        }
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
    // Words end at ASCII characters other than letters, as a field's words do (a digit is no
    // letter a mark could stand against either); the pages that read every one of them so read
    // the line so. A word weighed once for a line is weighed once for the file: files repeat
    // their words.
    quint32 pages = ~quint32(0);
    qsizetype start = 0;
    bool beyondAscii = false;
    for (qsizetype i = 0; i <= line.size() && pages != 0; ++i) {
        const auto byte = i < line.size() ? quint8(line.at(i)) : quint8(0);
        const bool ends = i == line.size() || (byte < 0x80 && !QChar::isLetter(char32_t(byte)));
        if (!ends) {
            beyondAscii = beyondAscii || byte >= 0x80;
            continue;
        }
        if (beyondAscii)
            pages &= pagesReadingWord(line.sliced(start, i - start));
        start = i + 1;
        beyondAscii = false;
    }
    return pages != 0;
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

// The sequences of a line that count against UTF-8: those of letters by chance.
qsizetype sequencesByChance(QByteArrayView line, const PWUtf8Evidence &evidence)
{
    if (evidence.sequences == 0)
        return 0;
    const qsizetype foreign = CAUtf8Lines::foreignLetters(line);
    return foreign > 0 && CAUtf8Lines::readsAsEightBitWords(line) ? foreign : 0;
}

} // namespace

bool CAUtf8Lines::holdsUtf8(QByteArrayView line)
{
    // A line of valid UTF-8 that is no UTF-8 text is letters by chance throughout.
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
