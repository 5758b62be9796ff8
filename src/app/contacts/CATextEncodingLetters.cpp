// Whether text read in an 8-bit encoding looks like the letters of that encoding's script: the
// evidence a guess of the encoding stands on, since every byte is some character in all of them.
#include "app/contacts/CATextEncodings.h"

#include "app/contacts/CALetterPairs.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Punctuation that names and addresses hold standing apart from words.
constexpr char16_t kPunctuation[] = {0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A5, 0x00A7, 0x00A9, 0x00AA, 0x00AB,
                                     0x00AE, 0x00B0, 0x00B2, 0x00B3, 0x00B4, 0x00B7, 0x00B9, 0x00BA, 0x00BB,
                                     0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A,
                                     0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x2039, 0x203A, 0x20AC, 0x2116,
                                     0x2122};
// The signs that touch a word, each only where texts put it: an apostrophe inside one ("O’Brien",
// "’s-Gravenhage"), a quote that opens before one and is closed later on its line ("„Jana“"), a
// closing quote, a mark or an abbreviation's ordinal after one ("Acme™", "Mª", "N°"). Any other
// sign, digit or symbol against a letter is a letter of another code page misread ("©árka",
// "Pawe³", "Bego–a", "No‘lle", "®ilina").
constexpr char16_t kApostrophes[] = {0x00B4, 0x2019};
constexpr char16_t kOpeningQuotes[] = {0x00AB, 0x00BB, 0x2018, 0x201A, 0x201C, 0x201E, 0x2039, 0x203A};
constexpr char16_t kClosingQuotes[] = {0x00AB, 0x00BB, 0x2018, 0x2019, 0x201C, 0x201D, 0x2039, 0x203A};
constexpr char16_t kAfterAWord[] = {0x00AA, 0x00AE, 0x00B0, 0x00B4, 0x00BA, 0x2026, 0x2122};
constexpr char16_t kInvertedMarks[] = {0x00A1, 0x00BF};
constexpr char16_t kMiddleDot = 0x00B7;
constexpr char16_t kCurrencySign = 0x00A4;
// Signs that join a word to the next one where it starts with a capital: "Baden–Baden",
// "Smith—Jones", "O‘Neill", "4·Haus B". A misread letter in a word has a small letter after it
// ("Bego–a", "No‘lle", "Tom·s").
constexpr char16_t kBeforeACapital[] = {0x00B7, 0x2013, 0x2014, 0x2018};
// A dash may join two names of their own ("Jean–éric", "Marie—ève") where each side is a word of
// two letters or more and the one after opens with an accented small letter; a misread letter
// leaves a letter or two on one side ("Bego–a") or a plain letter after it ("Mu–oz").
constexpr char16_t kDashes[] = {0x2013, 0x2014};

// The letters of words in a row before position end (after it, from start).
qsizetype lettersBefore(QStringView text, qsizetype end)
{
    qsizetype start = end;
    while (start > 0 && CATextEncodings::isWordLetter(text.at(start - 1)))
        --start;
    return end - start;
}

qsizetype lettersFrom(QStringView text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && CATextEncodings::isWordLetter(text.at(end)))
        ++end;
    return end - start;
}
// A small letter that stands before a capital in words written in capitals.
constexpr char16_t kSharpS = 0x00DF;
constexpr char16_t kFinalSigma = 0x03C2;
// Greek letters with a dialytika, which parts a vowel from the vowel before it.
constexpr char16_t kDialytika[] = {0x0390, 0x03AA, 0x03AB, 0x03B0, 0x03CA, 0x03CB};
constexpr char16_t kGreekVowels[] = {0x0386, 0x0388, 0x0389, 0x038A, 0x038C, 0x038E, 0x038F, 0x0391, 0x0395,
                                     0x0397, 0x0399, 0x039F, 0x03A5, 0x03A9, 0x03AC, 0x03AD, 0x03AE, 0x03AF,
                                     0x03B1, 0x03B5, 0x03B7, 0x03B9, 0x03BF, 0x03C5, 0x03C9, 0x03CC, 0x03CD, 0x03CE};

template<typename Set>
bool among(char16_t c, const Set &set)
{
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// No text holds these: a control character of the upper half, a place the encoding leaves
// empty, a character of private use.
bool neverInText(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_NotAssigned
           || category == QChar::Other_PrivateUse || c.unicode() == 0xFFFD;
}

// A run of letters, weighed as it goes.
struct Word
{
    qsizetype ascii = 0;
    qsizetype beyondAscii = 0;
    bool latin = false;
    bool otherScript = false;
    QChar previous;
    qsizetype start = 0;          // where the word starts in the text
    qsizetype capitalsBefore = 0; // capitals in a row up to the previous letter
    QString lettersBeyondAscii;   // folded, each once

    // Latin letters and those of the other script in one word: no text writes that.
    bool mixed() const { return latin && otherScript; }
    // Cyrillic or Greek read as Latin letters are words of accented letters only.
    bool accentedOnly(QChar::Script script) const
    {
        return script == QChar::Script_Latin && ascii == 0 && beyondAscii >= 2;
    }
};

// Where a line opens and closes quotes: what a quote against a word needs on its line. Found in
// one pass over the line, so that a text of one long line is weighed in linear time.
struct LineQuotes
{
    qsizetype end = 0;                  // the line's end (its line feed, or the text's end)
    qsizetype firstOpening = -1;        // the first opening quote
    qsizetype lastClosing = -1;         // the last closing quote
    qsizetype lastExclamation = -1;     // the last "!" and "?", which close "¡" and "¿"
    qsizetype lastQuestion = -1;

    static LineQuotes of(QStringView text, qsizetype start)
    {
        LineQuotes line;
        line.end = start;
        for (; line.end < text.size() && text.at(line.end) != u'\n'; ++line.end) {
            const char16_t c = text.at(line.end).unicode();
            if (line.firstOpening < 0 && among(c, kOpeningQuotes))
                line.firstOpening = line.end;
            if (among(c, kClosingQuotes))
                line.lastClosing = line.end;
            if (c == u'!')
                line.lastExclamation = line.end;
            if (c == u'?')
                line.lastQuestion = line.end;
        }
        return line;
    }
};

// Whether the sign at i is a dash that joins two names ("Jean–éric").
bool joinsTwoNames(QStringView text, qsizetype i, const CATextEncodings::SignRun &run)
{
    if (run.end - run.start != 1 || !run.letterBefore || !run.letterAfter || !among(text.at(i).unicode(), kDashes))
        return false;
    const QChar after = text.at(run.end);
    return after.isLower() && after.unicode() >= 0x80 && lettersBefore(text, run.start) >= 2
        && lettersFrom(text, run.end) >= 2;
}

// Whether the sign at i, of a run of signs against a word, stands where texts put such a sign.
bool touchesAsTextsDo(QStringView text, qsizetype i, const CATextEncodings::SignRun &run, const LineQuotes &line)
{
    const char16_t c = text.at(i).unicode();
    if (run.end - run.start == 1 && run.letterAfter && text.at(run.end).isUpper() && among(c, kBeforeACapital))
        return true;
    if (run.letterBefore && run.letterAfter) {
        // The middle dot stands inside a word only in the Catalan "l·l" (a Mac "á" read as
        // Western is one: "Tom·s").
        const bool middleDotOfL =
            c == kMiddleDot && text.at(i - 1).toLower() == u'l' && text.at(i + 1).toLower() == u'l';
        return run.end - run.start == 1 && (among(c, kApostrophes) || middleDotOfL);
    }
    if (run.letterBefore) {
        // A closing quote closes one opened before it on its line ("„Jana“"); "INICIALIZOVAN›" is
        // a Slovak "Ý" misread. An apostrophe after a word stands alone ("Jones’").
        const bool opened = line.firstOpening >= 0 && line.firstOpening < run.start;
        return among(c, kAfterAWord) || c == 0x2019 || (among(c, kClosingQuotes) && opened);
    }
    // Before a word: an elision's apostrophe ("’t Hooft"), or a quote or an inverted mark that the
    // line closes later ("„Jana“", "¡Hola!"): "„ubica" is a Slovak "Ľubica" misread.
    if (c == 0x2019)
        return true;
    if (among(c, kOpeningQuotes))
        return line.lastClosing >= run.end;
    if (among(c, kInvertedMarks))
        return (c == 0x00A1 ? line.lastExclamation : line.lastQuestion) >= run.end;
    return false;
}

} // namespace

std::optional<QChar::Script> CATextEncodings::script(quint32 encoding)
{
    switch (encoding) {
    case kWindowsLatin1:
    case kISOLatin1:
    case kWindowsLatin2:
    case kISOLatin2:
    case kWindowsLatin5:
    case kISOLatin5:
    case kISOLatin9:
    case kMacRoman:
    case kDOSLatin1:
    case kWindowsBaltic:
    case kISOLatin7:
        return QChar::Script_Latin;
    case kWindowsCyrillic:
    case kISOCyrillic:
    case kKOI8R:
    case kKOI8U:
    case kMacCyrillic:
        return QChar::Script_Cyrillic;
    case kWindowsGreek:
    case kISOGreek:
        return QChar::Script_Greek;
    default:
        return std::nullopt;
    }
}

bool CATextEncodings::isWordLetter(QChar c)
{
    if (c.unicode() < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const QChar::Category category = c.category();
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase
           || category == QChar::Letter_Titlecase;
}

CATextEncodings::SignRun CATextEncodings::signRunAt(QStringView text, qsizetype i)
{
    const auto isSign = [&](qsizetype at) {
        const QChar c = text.at(at);
        return c.unicode() >= 0x80 && !isWordLetter(c) && !c.isSpace();
    };
    SignRun run;
    run.start = i;
    run.end = i + 1;
    while (run.start > 0 && isSign(run.start - 1))
        --run.start;
    while (run.end < text.size() && isSign(run.end))
        ++run.end;
    run.letterBefore = run.start > 0 && isWordLetter(text.at(run.start - 1));
    run.letterAfter = run.end < text.size() && isWordLetter(text.at(run.end));
    return run;
}

bool CATextEncodings::looksWestern(QStringView line)
{
    return looksLikeLettersOf(line, kWindowsLatin1);
}

bool CATextEncodings::looksLikeLettersOf(QStringView line, quint32 encoding)
{
    const LetterWeight weight = weighLetters(line, encoding);
    return !weight.impossible && weight.strong == 0 && weight.mild == 0 && weight.rareLetters == 0;
}

CATextEncodings::LetterWeight CATextEncodings::weighLetters(QStringView text, quint32 encoding)
{
    LetterWeight weight;
    const std::optional<QChar::Script> script = CATextEncodings::script(encoding);
    if (!script) {
        weight.impossible = true;
        return weight;
    }
    // The words, signs and rare letters of each token (a run between spaces and ASCII punctuation)
    // count once, however often the token comes again: a file reads as the same file with more
    // persons of the same words.
    LetterWeight token;
    qsizetype tokenStart = 0;
    QSet<QStringView> tokensCounted;
    const auto endToken = [&](qsizetype end) {
        const QStringView counted = text.sliced(tokenStart, end - tokenStart);
        if ((token.items > 0 || token.mild > 0 || token.rareLetters > 0) && !tokensCounted.contains(counted)) {
            tokensCounted.insert(counted);
            weight.items += token.items;
            weight.mild += token.mild;
            weight.rareLetters += token.rareLetters;
        }
        token = LetterWeight();
        tokenStart = end + 1;
    };
    CATextEncodings::SignRun run;
    bool runAllPunctuation = false;
    LineQuotes line;
    Word word;
    bool inWord = false;
    const auto endWord = [&] {
        if (!inWord)
            return;
        if (word.mixed())
            weight.impossible = true;
        else if (word.accentedOnly(*script))
            ++weight.strong;
        // A Latin word that holds a letter of one language alone and one that language never
        // writes: a Slovak "VÝRAZNEJŠÍ" read as Turkish "VİRAZNEJŠÍ".
        else if (*script == QChar::Script_Latin && CALetterPairs::shared().mixesLanguages(word.lettersBeyondAscii))
            ++weight.strong;
        if (word.beyondAscii > 0)
            ++token.items;
        inWord = false;
        word = Word();
    };
    for (qsizetype i = 0; i < text.size() && !weight.impossible; ++i) {
        const QChar c = text.at(i);
        if (CATextEncodings::isWordLetter(c)) {
            const QChar::Script own = c.unicode() < 0x80 ? QChar::Script_Latin : c.script();
            if (c.unicode() >= 0x80 && own != *script && own != QChar::Script_Common && own != QChar::Script_Inherited) {
                weight.impossible = true;
                break;
            }
            // A Greek capital with a dialytika opens a few words; the Cyrillic "а" read as Greek
            // is one too, so it is weighed, not ruled out.
            if (!inWord && among(c.unicode(), kDialytika))
                ++token.rareLetters;
            // No Latin word puts a capital after a small letter beyond ASCII, or a capital beyond
            // ASCII after a small letter ("JosÈ" is a Mac "José" read as Western), but a German
            // sharp s stands before capitals in words written in capitals, and Irish puts its
            // prefixes before a capital ("na hÉireann").
            if (inWord && *script == QChar::Script_Latin && c.isUpper() && word.previous.isLower()
                && (c.unicode() >= 0x80 || word.previous.unicode() >= 0x80) && word.previous.unicode() != kSharpS
                && !CALetterPairs::isIrishPrefix(text.sliced(word.start, i - word.start), c))
                ++weight.strong;
            // Nor a small letter beyond ASCII after two capitals ("CAFƒ" is a Mac "CAFÉ").
            if (*script == QChar::Script_Latin && c.isLower() && c.unicode() >= 0x80 && c.unicode() != kSharpS
                && word.capitalsBefore >= 2)
                ++weight.strong;
            // Nor opens a word with two capitals, one beyond ASCII, and small letters after them
            // ("LÚon" is a DOS "Léon" read as Western, "FÄtido" a Mac "Fétido" read as DOS).
            else if (*script == QChar::Script_Latin && c.isLower() && word.capitalsBefore == 2
                     && word.ascii + word.beyondAscii == 2 && word.beyondAscii > 0)
                ++weight.strong;
            word.capitalsBefore = c.isUpper() ? word.capitalsBefore + 1 : 0;
            if (inWord && *script != QChar::Script_Latin && c.unicode() >= 0x80) {
                // Neither script puts a capital after a small letter inside a word; Greek writes
                // its final sigma only at a word's end, and a dialytika only after a vowel (the
                // Cyrillic "а" read as Greek is "ΰ").
                if (c.isUpper() && word.previous.isLower())
                    ++weight.strong;
                if (word.previous.unicode() == kFinalSigma)
                    ++weight.strong;
                if (among(c.unicode(), kDialytika) && !among(word.previous.unicode(), kGreekVowels))
                    ++weight.strong;
            }
            if (!inWord)
                word.start = i;
            inWord = true;
            (c.unicode() < 0x80 ? word.ascii : word.beyondAscii) += 1;
            if (own == QChar::Script_Latin)
                word.latin = true;
            else if (own == *script)
                word.otherScript = true;
            word.previous = c;
            // The dotted capital I folds to the "i" of every language; only a language of the
            // dotless "ı" writes it.
            const QChar folded = c.unicode() == 0x0130 ? QChar(0x0131) : CALetterPairs::fold(c);
            if (c.unicode() >= 0x80 && !word.lettersBeyondAscii.contains(folded))
                word.lettersBeyondAscii.append(folded);
            continue;
        }
        endWord();
        if (c.unicode() < 0x80 ? !c.isLetterOrNumber() : c.isSpace())
            endToken(i);
        if (c.unicode() < 0x80)
            continue;
        if (neverInText(c)) {
            weight.impossible = true;
            break;
        }
        if (c.isSpace())
            continue;
        ++token.items;
        // Each run of signs is found once, and each line's quotes once.
        if (i >= run.end) {
            run = CATextEncodings::signRunAt(text, i);
            const QStringView signs = text.sliced(run.start, run.end - run.start);
            runAllPunctuation =
                std::all_of(signs.cbegin(), signs.cend(), [](QChar q) { return among(q.unicode(), kPunctuation); });
        }
        if (i >= line.end)
            line = LineQuotes::of(text, text.lastIndexOf(u'\n', i) + 1);
        if (!run.letterBefore && !run.letterAfter) {
            // A sign no name or address holds, standing apart. Signs stand apart one at a time
            // ("12½", "3 · Haus"); a word of them ("¸·¼°¼°") is another script's letters misread.
            const qsizetype length = run.end - run.start;
            if (length >= 3 || (length == 2 && !runAllPunctuation))
                ++weight.strong;
            else if (!among(c.unicode(), kPunctuation))
                ++token.mild;
            continue;
        }
        if (touchesAsTextsDo(text, i, run, line))
            continue;
        // A dash that may join two names is a mark all the same, which a caller may weigh as the
        // two words it joins.
        if (joinsTwoNames(text, i, run)) {
            ++weight.strong;
            ++weight.joins;
            continue;
        }
        // A currency sign stands beside a number, hardly ever against a word, but a shop may
        // spell its name so ("€uro"); "£ukasz" is a Polish "Łukasz" read as Western. Inside a
        // word it is a letter misread ("PLAKATS€ULE" is a Mac "PLAKATSÄULE"), and so is the
        // generic currency sign against one, which names no money: "¤uro" is ISO Latin 9's
        // "€uro" read as Windows Latin 1.
        if (c.category() == QChar::Symbol_Currency && c.unicode() != kCurrencySign && run.end - run.start == 1
            && !(run.letterBefore && run.letterAfter))
            ++token.mild;
        else
            ++weight.strong;
    }
    if (!weight.impossible) {
        endWord();
        endToken(text.size());
    }
    return weight;
}
