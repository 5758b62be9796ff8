// Which 8-bit encoding the lines of a contacts file that are no UTF-8 are read in: Western text is
// what most such files hold, so it is read so unless its letters plainly say otherwise; the others
// are weighed by how the languages they write spell, and the locale only breaks ties.
#include "app/contacts/CATextEncodings.h"

#include "app/contacts/CALetterPairs.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A sign, digit or space beyond ASCII: what may stand apart from words. Controls and empty places
// of an encoding are no such thing: they stay to be weighed.
bool isSign(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
        return false;
    default:
        return c.unicode() != 0xFFFD && !CATextEncodings::isWordLetter(c);
    }
}

// The Western encodings, Windows Latin 1 first: the one a guess takes unless another's letters
// make the words. Code page 850 comes last: a spreadsheet's DOS export, rarer than the others.
const QList<quint32> &westernEncodings()
{
    static const QList<quint32> encodings = {CATextEncodings::kWindowsLatin1, CATextEncodings::kISOLatin9,
                                             CATextEncodings::kMacRoman, CATextEncodings::kDOSLatin1};
    return encodings;
}

struct Reading
{
    quint32 encoding = 0;
    QString text;
    CATextEncodings::LetterWeight weight;
    // A strong mark, a character no text holds, or mild marks and rare letters too many.
    bool marked = true;
    // Marked only by dashes that may join two names.
    bool joinsAlone = false;
    double logLikelihood = -std::numeric_limits<double>::infinity();
    bool spellsWords = false;
    // The language of the pairs table its words beyond ASCII are likeliest in, if weighed.
    qsizetype language = -1;
    // The encodings weighed later that read what is weighed alike.
    QList<quint32> alike;

    // Of the encodings that read so, the first in the weighed order whose code page writes the
    // language, if any.
    std::optional<quint32> writing(qsizetype language) const
    {
        std::optional<quint32> first;
        for (const quint32 other : QList<quint32> {encoding} + alike) {
            if (CATextEncodings::languagesWrittenIn(other).contains(language)
                && (!first || weighedOrder(other) < weighedOrder(*first)))
                first = other;
        }
        return first;
    }

    static qsizetype weighedOrder(quint32 encoding) { return CATextEncodings::weighedEncodings().indexOf(encoding); }
};

// A reading of the sample, its marks weighed on all of it and its words on what is weighed (the
// sample without the signs that weigh for no reading).
Reading weighReading(const QByteArray &sample, const QByteArray &weighed, quint32 encoding, bool joined)
{
    Reading reading;
    reading.encoding = encoding;
    reading.text = CATextEncodings::decodeEightBit(sample, encoding);
    reading.weight = CATextEncodings::weighLetters(reading.text, encoding);
    if (weighed != sample)
        reading.text = CATextEncodings::decodeEightBit(weighed, encoding);
    // A rare letter or sign does not turn a file of words away: at most one mark for each three
    // words or signs beyond ASCII, one at least.
    reading.marked = CATextEncodings::marked(reading.weight, joined);
    reading.joinsAlone = reading.marked && !CATextEncodings::marked(reading.weight, true);
    if (!reading.marked) {
        const std::optional<CALetterPairs::Weight> weight =
            CALetterPairs::shared().weigh(reading.text, CATextEncodings::languagesWrittenIn(encoding));
        // The words of ASCII letters count too: the same in every reading, they are not as likely
        // in every language, and a code page that cannot write the file's language reads them in
        // another ("Plantesort, Klanglųs" is no Lithuanian). One word beyond ASCII alone does not
        // outweigh them.
        reading.logLikelihood = weight ? weight->logLikelihood + weight->asciiLogLikelihood : 0.0;
        reading.language = weight ? weight->wordsLanguage : -1;
    }
    return reading;
}

// Marks which readings spell words: no mark, and no more mild marks than the fewest of those that
// do not only stand beside another (the Western ones beside the Western reading taken). Gives the
// likeliest words of those with the fewest, against which a reading's words are far less likely
// or not; nothing when no reading is unmarked.
double markSpellers(std::vector<Reading> &readings, const std::function<bool(const Reading &)> &besideOnly)
{
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    for (const Reading &reading : readings) {
        if (!reading.marked && !besideOnly(reading))
            fewest = std::min(fewest, reading.weight.mild);
    }
    double likeliest = -std::numeric_limits<double>::infinity();
    for (Reading &reading : readings) {
        reading.spellsWords =
            !reading.marked && (besideOnly(reading) ? reading.weight.mild <= fewest : reading.weight.mild == fewest);
        if (reading.spellsWords && !besideOnly(reading))
            likeliest = std::max(likeliest, reading.logLikelihood);
    }
    return likeliest;
}

// How much likelier the reading taken must be for another to go unnamed beside it: far likelier,
// and for the DOS page beside Windows Latin 1 or ISO Latin 9 some 400,000 times. The DOS page writes
// the same languages with the same letters at other bytes, and in words of capitals the two swap
// letters each of those languages writes (Ó and Ë, Ò and Ê, Ô and È, Í and Ö), which letter pairs
// measured on running text tell apart less surely: a Dutch DOS "SPECIFICATIËN" reads in Windows
// Latin 1 as a Spanish-looking "SPECIFICATIÓN".
double namingBound(const Reading &taken, const Reading &other)
{
    constexpr double kFarLikelierThanTheDosPage = 13.0;
    const bool windowsLatin = taken.encoding == CATextEncodings::kWindowsLatin1 || taken.encoding == CATextEncodings::kISOLatin9;
    return windowsLatin && other.encoding == CATextEncodings::kDOSLatin1 ? kFarLikelierThanTheDosPage
                                                                          : CATextEncodings::kFarLikelier;
}

// The language of the pairs table a locale's language code names, if any.
std::optional<qsizetype> pairsLanguage(const QString &language)
{
    QString code = language.toLower();
    if (code == QLatin1String("no") || code == QLatin1String("nn"))
        code = QStringLiteral("nb");
    return CALetterPairs::shared().language(code);
}

// Whether every character in which one reading differs from another is a letter the language
// writes, and they differ at all.
bool differsInLettersOf(const QString &reading, const QString &other, qsizetype language)
{
    const QString letters = CALetterPairs::shared().lettersAtAll(language);
    bool differs = false;
    for (qsizetype i = 0; i < reading.size() && i < other.size(); ++i) {
        if (reading.at(i) == other.at(i))
            continue;
        if (!CATextEncodings::isWordLetter(reading.at(i)) || !letters.contains(CALetterPairs::fold(reading.at(i))))
            return false;
        differs = true;
    }
    return differs;
}

// Whether two readings spell some word otherwise: a letter, or a sign against a letter ("€uro"
// and "¤uro"), not only a sign standing apart that weighs for neither.
bool differsInWords(const QString &reading, const QString &other)
{
    const auto touchesALetter = [](const QString &text, qsizetype i) {
        return (i > 0 && CATextEncodings::isWordLetter(text.at(i - 1)))
            || (i + 1 < text.size() && CATextEncodings::isWordLetter(text.at(i + 1)));
    };
    for (qsizetype i = 0; i < reading.size() && i < other.size(); ++i) {
        if (reading.at(i) != other.at(i)
            && (CATextEncodings::isWordLetter(reading.at(i)) || CATextEncodings::isWordLetter(other.at(i))
                || touchesALetter(reading, i) || touchesALetter(other, i)))
            return true;
    }
    return false;
}

// The first word of the sample that one reading spells otherwise than another, as the first
// spells it in full (signs left out of the weighing included).
QString firstWordOtherwise(const QString &reading, const QString &other, const QString &whole)
{
    qsizetype at = 0;
    while (at < reading.size() && at < other.size() && reading.at(at) == other.at(at))
        ++at;
    if (at >= whole.size())
        return QString();
    const auto inWord = [&](qsizetype i) {
        const QChar c = whole.at(i);
        return c.isLetterOrNumber() || c.isMark() || (c.unicode() >= 0x80 && !c.isSpace());
    };
    constexpr qsizetype kLongestWord = 40;
    qsizetype start = at;
    while (start > 0 && at - start < kLongestWord && inWord(start - 1))
        --start;
    // The character that differs is part of the word even where it is a space in this reading
    // (Mac OS Roman's no-break space for Windows Latin 1's "Ê"): the word never comes out empty.
    qsizetype end = at + 1;
    while (end < whole.size() && end - start < kLongestWord && inWord(end))
        ++end;
    return whole.mid(start, end - start);
}

// Whether the character at i is an ordinal indicator closing a number's abbreviation: "Nº", "nº"
// (a word of the one letter N). After a digit it stands apart anyway ("2º", "1ª").
bool ordinalOfNumber(const QString &reading, qsizetype i)
{
    const QChar c = reading.at(i);
    if (c.unicode() != 0x00AA && c.unicode() != 0x00BA)
        return false;
    return i > 0 && reading.at(i - 1).toLower() == u'n'
           && !(i > 1 && CATextEncodings::isWordLetter(reading.at(i - 2)));
}

// The sample with a blank for each sign, digit or space beyond ASCII that stands with no letter on
// either side in a reading of it ("12½", "3° piano", "2º A", "Nº 4", "Am Markt 3 · Haus B"): in another
// reading it is no letter of a word either, so it weighs for none. Empty when nothing beyond ASCII
// is left.
QByteArray withoutSignsApart(const QByteArray &sample, const QString &reading)
{
    QByteArray weighed = sample;
    bool beyondAscii = false;
    CATextEncodings::SignRun run;
    for (qsizetype i = 0; i < weighed.size(); ++i) {
        if (quint8(weighed.at(i)) < 0x80)
            continue;
        const QChar c = reading.at(i);
        if (!isSign(c)) {
            beyondAscii = true;
            continue;
        }
        // A space stands alone; a run of signs is found once for all its signs.
        CATextEncodings::SignRun here {i, i + 1, i > 0 && CATextEncodings::isWordLetter(reading.at(i - 1)),
                                       i + 1 < reading.size() && CATextEncodings::isWordLetter(reading.at(i + 1))};
        if (!c.isSpace()) {
            if (i >= run.end)
                run = CATextEncodings::signRunAt(reading, i);
            here = run;
        }
        const bool apart =
            here.end - here.start == 1 && !here.letterAfter && (!here.letterBefore || ordinalOfNumber(reading, i));
        if (apart)
            weighed[i] = ' ';
        else
            beyondAscii = true;
    }
    return beyondAscii ? weighed : QByteArray();
}

} // namespace

const QList<quint32> &CATextEncodings::weighedEncodings()
{
    static const QList<quint32> encodings = {kWindowsLatin1, kISOLatin9,     kMacRoman,      kDOSLatin1,
                                             kWindowsLatin2, kISOLatin2,     kWindowsBaltic, kISOLatin7,
                                             kWindowsCyrillic, kKOI8R,       kKOI8U,         kISOCyrillic,
                                             kMacCyrillic,   kWindowsGreek,  kISOGreek,      kWindowsLatin5,
                                             kISOLatin5};
    return encodings;
}

const QList<qsizetype> &CATextEncodings::languagesWrittenIn(quint32 encoding)
{
    // Each weighed encoding's characters, once: the languages it can write do not change.
    static const QHash<quint32, QList<qsizetype>> written = [] {
        QHash<quint32, QList<qsizetype>> all;
        for (const quint32 weighed : weighedEncodings()) {
            QByteArray bytes;
            for (int byte = 0x20; byte <= 0xFF; ++byte)
                bytes.append(char(byte));
            all.insert(weighed,
                       CALetterPairs::shared().languagesWrittenWith(*script(weighed), decodeEightBit(bytes, weighed)));
        }
        return all;
    }();
    static const QList<qsizetype> none;
    const auto found = written.constFind(encoding);
    return found == written.cend() ? none : *found;
}

QString CATextEncodings::localeLanguage()
{
    // The variables in the order the C library weighs them for the character type; an empty one
    // counts as unset.
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        qsizetype end = 0;
        while (end < value.size() && value.at(end) != u'_' && value.at(end) != u'.' && value.at(end) != u'@')
            ++end;
        return value.left(end);
    }
    return QStringLiteral("C");
}

std::optional<CATextEncodings::EightBitReading> CATextEncodings::guessSample(const QByteArray &sample,
                                                                             const QString &language, bool joined,
                                                                             bool *joinsDecide)
{
    // The Western reading: Windows Latin 1 unless it is plainly wrong, marked where ISO Latin 9 or
    // Mac OS Roman is not ("Lefèvre" where Windows Latin 1 has two empty places) or its words far
    // less likely ("Jürgen Müller, Köln" where it has "JŸrgen MŸller, Kšln"); or where the others
    // differ only in signs that stand apart, and one has fewer marks ("€" where it has "¤"). The signs that stand apart
    // in Windows Latin 1 weigh for no reading's words.
    const QByteArray westernWeighed = withoutSignsApart(sample, decodeWindowsLatin1(sample));
    std::vector<Reading> western;
    for (const quint32 encoding : westernEncodings()) {
        western.push_back(weighReading(sample, westernWeighed.isEmpty() ? sample : westernWeighed, encoding, joined));
        if (westernWeighed.isEmpty())
            western.back().logLikelihood = 0;
    }
    // Each later one is taken only where it is far likelier than every unmarked one before it, so
    // that ISO Latin 9 taken for its "€" does not hand the file to Mac OS Roman by a hair.
    const Reading *likeliestWestern = &western.front();
    for (auto reading = western.cbegin() + 1; reading != western.cend(); ++reading) {
        if (reading->marked)
            continue;
        const bool farLikelier = std::all_of(western.cbegin(), reading, [&](const Reading &before) {
            return before.marked || reading->logLikelihood > before.logLikelihood + CATextEncodings::kFarLikelier;
        });
        const bool alike = reading->logLikelihood == likeliestWestern->logLikelihood;
        if (likeliestWestern->marked || farLikelier || (alike && reading->weight.mild < likeliestWestern->weight.mild))
            likeliestWestern = &*reading;
    }
    const quint32 chosen = likeliestWestern->encoding;

    // A sign standing apart from letters in that reading is a letter of no word in another
    // either: it weighs for none.
    const QByteArray weighed = withoutSignsApart(sample, decodeEightBit(sample, chosen));
    if (weighed.isEmpty()) {
        EightBitReading reading;
        reading.encoding = chosen;
        return reading;
    }

    // Every reading, the Western one first. A reading that weighs as one before it tells nothing
    // apart; of two that differ only in the signs that weigh for none, the one with fewer marks
    // stays ("€" where another has "¤").
    std::vector<Reading> readings {weighReading(sample, weighed, chosen, joined)};
    for (const quint32 encoding : weighedEncodings()) {
        if (encoding == chosen)
            continue;
        Reading reading = weighReading(sample, weighed, encoding, joined);
        const auto same =
            std::find_if(readings.begin(), readings.end(), [&](const Reading &r) { return r.text == reading.text; });
        if (same == readings.end()) {
            readings.push_back(std::move(reading));
        } else if (same != readings.begin() && !reading.marked
                   && (reading.weight.mild < same->weight.mild
                       || (reading.weight.mild == same->weight.mild
                           && reading.logLikelihood > same->logLikelihood + CATextEncodings::kFarLikelier
                           && !languagesWrittenIn(same->encoding).contains(reading.language)))) {
            // A later page reads the same letters with fewer marks, or its languages spell them far
            // better, in a language the earlier page does not write ("Čiurlionis" is Lithuanian, of
            // the Baltic page, not of the Central European one that holds its letters too): it
            // names them. Else the earlier page keeps the name (a Russian or Bulgarian file reads
            // alike in KOI8-R and in KOI8-U, the Ukrainian page, and is KOI8-R).
            reading.alike = same->alike + QList<quint32> {same->encoding};
            if (same->logLikelihood > reading.logLikelihood) {
                reading.logLikelihood = same->logLikelihood;
                reading.language = same->language;
            }
            *same = std::move(reading);
        } else {
            // The same letters are as likely as the likeliest of the code pages that read them
            // so: a Slovak "Osirený" in Windows Latin 1 is the Slovak word.
            same->alike.append(encoding);
            if (!reading.marked && !same->marked && reading.logLikelihood > same->logLikelihood) {
                same->logLikelihood = reading.logLikelihood;
                same->language = reading.language;
            }
        }
    }
    const auto besideWestern = [&](const Reading &reading) {
        return reading.encoding != chosen && westernEncodings().contains(reading.encoding);
    };
    const double likeliestWords = markSpellers(readings, besideWestern);
    const auto likeliest = [&](const auto &among) {
        const Reading *best = nullptr;
        for (const Reading &reading : readings) {
            if (reading.spellsWords && among(reading) && (!best || reading.logLikelihood > best->logLikelihood))
                best = &reading;
        }
        return best;
    };
    EightBitReading result;
    // The Western reading unless it is plainly wrong: its words far less likely than another's.
    const Reading &westernReading = readings.front();
    const bool westernStands = westernReading.spellsWords
        && westernReading.logLikelihood >= likeliestWords - CATextEncodings::kWesternPlainlyWrong;
    const Reading *taken = westernStands
        ? &westernReading
        : likeliest([&](const Reading &reading) { return reading.logLikelihood >= likeliestWords; });
    if (!taken) {
        if (joinsDecide)
            *joinsDecide = std::any_of(readings.cbegin(), readings.cend(), [](const Reading &r) { return r.joinsAlone; });
        return std::nullopt;
    }
    result.decidedBy = westernStands ? EightBitReading::By::Western : EightBitReading::By::Likeliest;
    // Readings about as likely as the one taken, or likelier, are a tie the locale's language may
    // break, toward the likeliest in a code page that writes the language and whose letters that
    // differ are all the language's, where the reading taken is in a code page that does not write
    // it ("Nadoknašen" is no Croatian word, nor is the Baltic page Croatian's), or its letters that
    // differ are not all the language's ("Plzeò" is no Czech, "Plzeň" is; "Ðmidt" no Estonian,
    // "Šmidt" is), or they are and the other's code page, one of another kind (writing other
    // languages), comes first among those that write it (Polish writes both "ę" and "ć", but its
    // files are Central European, not Baltic; of the two Central European pages, the letters
    // decide). A language that writes no letter beyond ASCII in its own words (English, whose "ā"
    // is a loanword's) breaks no tie. Of the Western readings the letters decide alone: a Windows
    // file is far more common than a Mac one, and "PIPÌ" is Italian under a Portuguese locale too,
    // where Mac OS Roman spells "PIPÕ".
    const auto asLikely = [&](const Reading &reading) {
        return reading.spellsWords && reading.logLikelihood >= taken->logLikelihood - CATextEncodings::kAsLikely;
    };
    result.encoding = taken->encoding;
    const std::optional<qsizetype> own = pairsLanguage(language);
    const auto writesBeyondAscii = [](qsizetype language) {
        const QString letters = CALetterPairs::shared().letters(language);
        return std::any_of(letters.cbegin(), letters.cend(), [](QChar c) { return c.unicode() >= 0x80; });
    };
    // The reading a language prefers to the one taken, if any.
    const auto preferredIn = [&](qsizetype own) -> const Reading * {
        const bool takenWestern = westernEncodings().contains(taken->encoding);
        const std::optional<quint32> takenWriting = taken->writing(own);
        return likeliest([&](const Reading &reading) {
            const std::optional<quint32> writing = reading.writing(own);
            if (&reading == taken || !asLikely(reading) || !writing
                || (takenWestern && westernEncodings().contains(*writing))
                || !differsInLettersOf(reading.text, taken->text, own))
                return false;
            return !takenWriting || !differsInLettersOf(taken->text, reading.text, own)
                || (languagesWrittenIn(*writing) != languagesWrittenIn(*takenWriting)
                    && weighedEncodings().indexOf(*writing) < weighedEncodings().indexOf(*takenWriting));
        });
    };
    // A tie of readings other than the Western one is first broken as the language of the words
    // taken would break it: "Prutię", Polish-looking in the Baltic page, is about as likely as
    // "Prutić", but a Polish file is Central European.
    if (!westernStands && taken->language >= 0 && writesBeyondAscii(taken->language)) {
        const qsizetype wordsLanguage = taken->language;
        if (const Reading *preferred = preferredIn(wordsLanguage)) {
            taken = preferred;
            result.encoding = *preferred->writing(wordsLanguage);
            result.decidedBy = EightBitReading::By::Language;
        }
    }
    if (own && writesBeyondAscii(*own)) {
        if (const Reading *preferred = preferredIn(*own)) {
            taken = preferred;
            result.encoding = *preferred->writing(*own);
            result.decidedBy = EightBitReading::By::Locale;
        }
    }
    // Named beside it: every other reading that the marks leave standing and that spells a word
    // otherwise (a letter, or a sign against one), unless the one taken is far likelier. A reading
    // is never taken in silence over one about as good ("Kšln" beside "Köln", "Âbele" beside
    // "Ābele").
    for (const Reading &reading : readings) {
        if (&reading == taken || reading.marked || reading.weight.mild > taken->weight.mild
            || !differsInWords(reading.text, taken->text)
            || taken->logLikelihood > reading.logLikelihood + namingBound(*taken, reading))
            continue;
        result.alternatives.append(reading.encoding);
        result.alternativeWords.append(
            firstWordOtherwise(reading.text, taken->text, decodeEightBit(sample, reading.encoding)));
    }
    if (result.alternatives.isEmpty())
        result.decidedBy = EightBitReading::By::Letters;
    return result;
}
