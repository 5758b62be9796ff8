#include "app/contacts/CATextEncodings.h"

#include "app/contacts/CAUtf8Lines.h"
#include "platform/PWUtf8.h"

#include <QSet>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr quint32 kForeign = 0x80000000u;

struct EncodingEntry
{
    quint32 number;
    const char *codec; // a name QStringDecoder knows; null for UTF-16, decoded by hand
    const char *displayName;
};

// The default list of the import dialog first, then numbers other versions have stored.
// The two Mac encodings of East Asia have no converter of their own here; their nearest
// relatives read the characters they share with them.
constexpr std::array<EncodingEntry, 30> kEncodings = {{
    {10, nullptr, "Unicode (UTF-16)"},
    {4, "UTF-8", "Unicode (UTF-8)"},
    {30, "macintosh", "Western (Mac OS Roman)"},
    {12, "windows-1252", "Western (Windows Latin 1)"},
    {5, "ISO-8859-1", "Western (ISO Latin 1)"},
    {kForeign | 0x0203u, "ISO-8859-3", "Western (ISO Latin 3)"},
    {kForeign | 0x020Fu, "ISO-8859-15", "Western (ISO Latin 9)"},
    {kForeign | 0x0001u, "Shift_JIS", "Japanese (Mac OS)"},
    {8, "Shift_JIS", "Japanese (Windows, DOS)"},
    {kForeign | 0x0002u, "Big5", "Traditional Chinese (Mac OS)"},
    {kForeign | 0x0007u, "x-mac-cyrillic", "Cyrillic (Mac OS)"},
    {11, "windows-1251", "Cyrillic (Windows)"},
    {kForeign | 0x0A02u, "KOI8-R", "Cyrillic (KOI8-R)"},
    {1, "US-ASCII", "Western (ASCII)"},
    {3, "EUC-JP", "Japanese (EUC)"},
    {9, "ISO-8859-2", "Central European (ISO Latin 2)"},
    {13, "windows-1253", "Greek (Windows)"},
    {14, "windows-1254", "Turkish (Windows Latin 5)"},
    {15, "windows-1250", "Central European (Windows Latin 2)"},
    {kForeign | 0x0100u, nullptr, "Unicode (UTF-16)"},
    {0x90000100u, "UTF-16BE", "Unicode (UTF-16BE)"},
    {0x94000100u, "UTF-16LE", "Unicode (UTF-16LE)"},
    {CATextEncodings::kISOCyrillic, "ISO-8859-5", "Cyrillic (ISO 8859-5)"},
    {CATextEncodings::kISOGreek, "ISO-8859-7", "Greek (ISO 8859-7)"},
    {CATextEncodings::kISOLatin5, "ISO-8859-9", "Turkish (ISO Latin 5)"},
    {CATextEncodings::kKOI8U, "KOI8-U", "Ukrainian (KOI8-U)"},
    {CATextEncodings::kWindowsBaltic, "windows-1257", "Baltic (Windows)"},
    {CATextEncodings::kISOLatin7, "ISO-8859-13", "Baltic (ISO Latin 7)"},
    {CATextEncodings::kISOLatin4, "ISO-8859-4", "Baltic (ISO Latin 4)"},
    {CATextEncodings::kDOSLatin1, "IBM850", "Western (DOS Latin 1)"},
}};

const EncodingEntry *entryFor(quint32 number)
{
    for (const EncodingEntry &entry : kEncodings) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

// UTF-16 without a byte-order mark: text of mostly ASCII characters has a zero byte in every
// other place, the even places for big-endian and the odd ones for little-endian.
std::optional<QStringConverter::Encoding> utf16ByZeros(const QByteArray &bytes)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 512);
    if (pairs == 0)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenZeros += bytes.at(2 * i) == 0;
        oddZeros += bytes.at(2 * i + 1) == 0;
    }
    if (oddZeros * 10 >= pairs * 7 && evenZeros * 10 < pairs)
        return QStringConverter::Utf16LE;
    if (evenZeros * 10 >= pairs * 7 && oddZeros * 10 < pairs)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

bool startsWith(const QByteArray &bytes, std::initializer_list<quint8> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (const quint8 byte : mark) {
        if (quint8(bytes.at(i++)) != byte)
            return false;
    }
    return true;
}

std::optional<QString> decodeWith(QStringDecoder &decoder, QByteArrayView bytes, const char *name, QString *reason)
{
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        setReason(reason, QStringLiteral("the file is not valid %1 text").arg(QString::fromLatin1(name)));
        return std::nullopt;
    }
    return text;
}

bool isWindowsLatin1Gap(quint8 byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// The text of bytes decoded a line at a time: ASCII lines as they are, each other line by
// inEncoding when it answers, else by otherwise, its number (from 1) then going into otherLines.
// A decoder sees one line at a time, so one that is no text of its encoding garbles nothing else;
// line ends are ASCII in every encoding read so, and never inside a character.
template<typename InEncoding, typename Otherwise>
QString decodeLineByLine(QByteArrayView bytes, InEncoding inEncoding, Otherwise otherwise,
                         QList<qsizetype> &otherLines)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype number = 0;
    CAUtf8Lines::forEachLine(bytes, [&](QByteArrayView line, QByteArrayView end) {
        ++number;
        if (CAUtf8Lines::isAscii(line)) {
            text += QLatin1StringView(line);
        } else if (std::optional<QString> decoded = inEncoding(line)) {
            text += *decoded;
        } else {
            text += otherwise(line);
            otherLines.append(number);
        }
        text += QLatin1StringView(end);
    });
    return text;
}

std::optional<QString> decodeUtf16(const QByteArray &bytes, QString *reason)
{
    QByteArrayView body(bytes);
    QStringConverter::Encoding order = QStringConverter::Utf16LE;
    if (startsWith(bytes, {0xFF, 0xFE})) {
        body = body.sliced(2);
    } else if (startsWith(bytes, {0xFE, 0xFF})) {
        order = QStringConverter::Utf16BE;
        body = body.sliced(2);
    } else if (const std::optional<QStringConverter::Encoding> guessed = utf16ByZeros(bytes)) {
        order = *guessed;
    }
    if (body.size() % 2 != 0) {
        setReason(reason, QStringLiteral("the file is not valid UTF-16 text: it ends in half a character"));
        return std::nullopt;
    }
    QStringDecoder decoder(order, QStringConverter::Flag::Stateless);
    return decodeWith(decoder, body, "UTF-16", reason);
}

} // namespace

QString CATextEncodings::decodeEightBit(QByteArrayView bytes, quint32 encoding)
{
    if (encoding == kWindowsLatin1)
        return decodeWindowsLatin1(bytes);
    const EncodingEntry *entry = entryFor(encoding);
    if (!entry || !entry->codec)
        return QString();
    QStringDecoder decoder(entry->codec, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool CATextEncodings::isKnown(quint32 encoding)
{
    return entryFor(encoding) != nullptr;
}

QString CATextEncodings::name(quint32 encoding)
{
    const EncodingEntry *entry = entryFor(encoding);
    if (!entry)
        return QString();
    if (!entry->codec)
        return QStringLiteral("UTF-16");
    return QString::fromLatin1(entry->codec);
}

QStringList CATextEncodings::names()
{
    QStringList all;
    for (const EncodingEntry &entry : kEncodings) {
        const QString own = name(entry.number);
        if (!all.contains(own))
            all.append(own);
    }
    return all;
}

std::optional<quint32> CATextEncodings::fromName(const QString &typed)
{
    // Only letters and digits count: "ISO-8859-2", "iso8859_2" and "ISO 8859-2" are one name,
    // and the code page of a Windows encoding is its number ("cp1250").
    const auto bare = [](QString text) {
        text = text.toLower();
        text.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
        if (text.startsWith(QLatin1String("cp")) && text.size() == 6)
            text.replace(0, 2, QStringLiteral("windows"));
        return text;
    };
    const QString wanted = bare(typed);
    if (wanted.isEmpty())
        return std::nullopt;
    for (const EncodingEntry &entry : kEncodings) {
        if (bare(name(entry.number)) == wanted || bare(QString::fromLatin1(entry.displayName)) == wanted)
            return entry.number;
    }
    // Another name of the same converter: ICU knows the names of the standards and the common
    // ones ("latin2", "l9", "koi8u", "cp819").
    const QByteArray latin1 = typed.trimmed().toLatin1();
    if (latin1.isEmpty() || latin1.size() > 64 || latin1.contains('\0'))
        return std::nullopt;
    // Alias 0 is the converter's own name.
    UErrorCode status = U_ZERO_ERROR;
    const char *canonical = ucnv_getAlias(latin1.constData(), 0, &status);
    if (U_FAILURE(status) || !canonical)
        return std::nullopt;
    for (const EncodingEntry &entry : kEncodings) {
        UErrorCode own = U_ZERO_ERROR;
        const char *ownCanonical = ucnv_getAlias(entry.codec ? entry.codec : "UTF-16", 0, &own);
        if (U_SUCCESS(own) && ownCanonical && qstrcmp(ownCanonical, canonical) == 0)
            return entry.number;
    }
    return std::nullopt;
}

QString CATextEncodings::displayName(quint32 encoding)
{
    const EncodingEntry *entry = entryFor(encoding);
    return entry ? QString::fromLatin1(entry->displayName) : QString();
}

std::optional<quint32> CATextEncodings::fromStoredText(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < qint64(INT32_MIN) || value > qint64(UINT32_MAX))
        return std::nullopt;
    return quint32(value);
}

QString CATextEncodings::decodeWindowsLatin1(QByteArrayView bytes)
{
    return PWDecodeWindowsLatin1(bytes);
}

namespace {

// Why a reading the letters did not decide alone was taken.
QString whyTaken(CATextEncodings::EightBitReading::By decidedBy)
{
    using By = CATextEncodings::EightBitReading::By;
    return decidedBy == By::Locale     ? QStringLiteral("the encoding of the locale's language")
        : decidedBy == By::Language    ? QStringLiteral("the encoding of the language its words are likeliest in")
        : decidedBy == By::Western     ? QStringLiteral("as Western text is read unless its letters rule that out")
                                       : QStringLiteral("whose words are the likeliest");
}

// The other readings whose letters spell words as well, each with a word as it reads there and the
// option that reads it so: "Central European (Windows Latin 2) as well: "Peńa" with --encoding
// windows-1250".
QString otherReadings(const CATextEncodings::EightBitReading &reading)
{
    QStringList others;
    QStringList words;
    for (qsizetype i = 0; i < reading.alternatives.size(); ++i) {
        const quint32 other = reading.alternatives.at(i);
        others.append(CATextEncodings::displayName(other));
        words.append(QStringLiteral("\"%1\" with --encoding %2")
                         .arg(reading.alternativeWords.value(i), CATextEncodings::name(other)));
    }
    const QString listed = others.size() < 2
        ? others.join(QString())
        : others.first(others.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + others.last();
    return QStringLiteral("%1 as well: %2").arg(listed, words.join(QStringLiteral(" or ")));
}

// The first word beyond ASCII of a text ("\u05A4igo" of a DOS "Íñigo" read as UTF-8).
QString firstWordBeyondAscii(const QString &text)
{
    const auto inWord = [&](qsizetype i) {
        const QChar c = text.at(i);
        return c.isLetterOrNumber() || c.isMark() || (c.unicode() >= 0x80 && !c.isSpace());
    };
    qsizetype at = 0;
    while (at < text.size() && text.at(at).unicode() < 0x80)
        ++at;
    if (at >= text.size())
        return QString();
    qsizetype start = at;
    while (start > 0 && inWord(start - 1))
        --start;
    qsizetype end = at;
    while (end < text.size() && inWord(end))
        ++end;
    return text.mid(start, end - start);
}

QString utf8WordOf(QByteArrayView line)
{
    return firstWordBeyondAscii(QString::fromUtf8(line));
}

// What the lines of letters by chance read as UTF-8, for a note that names them: "valid UTF-8 but
// no text written so ("\u05A4igo" with --encoding UTF-8)". The option only where it reads them so.
QString byChanceWhat(const QString &word, bool optionReads)
{
    return optionReads ? QStringLiteral("valid UTF-8 but no text written so (\"%1\" with --encoding UTF-8)").arg(word)
                       : QStringLiteral("valid UTF-8 but no text written so (\"%1\" as UTF-8)").arg(word);
}

// A line of UTF-8 letters beside stray bytes: each sequence as UTF-8, each other byte in the page
// (as Windows Latin 1 where the page leaves it empty).
QString utf8AndPage(QByteArrayView line, quint32 encoding)
{
    QString text;
    text.reserve(line.size());
    for (qsizetype at = 0; at < line.size();) {
        const qsizetype length = quint8(line.at(at)) < 0x80 ? 0 : PWUtf8SequenceAt(line.sliced(at));
        if (length > 0) {
            text += QString::fromUtf8(line.sliced(at, length));
            at += length;
            continue;
        }
        const QString inPage = CATextEncodings::decodeEightBit(line.sliced(at, 1), encoding);
        text += inPage.size() == 1 && inPage.at(0).unicode() != 0xFFFD ? inPage : PWDecodeWindowsLatin1(line.sliced(at, 1));
        ++at;
    }
    return text;
}

// The text of an 8-bit page a user named: the page reads every line whose words it reads, whether
// or not its bytes happen to make UTF-8 (a Romanian "PĂŞUNEA" in Windows Latin 2, an ISO 8859-5
// file of capitals that is valid UTF-8 throughout), and every line of no UTF-8 at all. A line of
// UTF-8 text that the page reads as no words keeps its UTF-8 letters (a stray byte beside them read
// in the page), and so does a line of UTF-8 text in a list of such lines, though the page reads its
// words ("KÖLN" as "KÃ–LN"): each is named, with a word as the page reads it. A line with a byte
// the page leaves empty is read as UTF-8 where it is that, else as Windows Latin 1, and named.
QString decodeInNamedPage(QByteArrayView body, quint32 encoding, const char *codec, const char *codecName,
                          CATextEncodings::DecodeReport &said)
{
    bool utf8List = false;
    CAUtf8Lines::forEachLine(body, [&](QByteArrayView line, QByteArrayView) {
        if (!utf8List && !CAUtf8Lines::isAscii(line) && CAUtf8Lines::plausibleUtf8(line))
            utf8List = !CAUtf8Lines::readsAsWordsIn(line, encoding);
    });
    enum Kept { NoWords, Beside, InTheList, KeptKinds };
    QList<qsizetype> kept[KeptKinds];
    QString word[KeptKinds];
    QList<qsizetype> unread;
    // One decoder for every line, made again after a line it met an error in: a decoder that met
    // one keeps saying so.
    std::optional<QStringDecoder> pageDecoder;
    QString text;
    text.reserve(body.size());
    qsizetype number = 0;
    CAUtf8Lines::forEachLine(body, [&](QByteArrayView line, QByteArrayView end) {
        ++number;
        if (CAUtf8Lines::isAscii(line)) {
            text += QLatin1StringView(line) + QLatin1StringView(end);
            return;
        }
        const PWUtf8Evidence evidence = PWWeighUtf8(line);
        std::optional<Kept> keep;
        if (evidence.sequences > 0 && !CAUtf8Lines::readsAsWordsIn(line, encoding)) {
            // UTF-8 that no text writes is no better than the page's letters: the page named reads it.
            if (evidence.strayBytes == 0 && CAUtf8Lines::plausibleUtf8(line))
                keep = NoWords;
            else if (CAUtf8Lines::holdsUtf8(line))
                keep = Beside;
        } else if (evidence.sequences > 0 && evidence.strayBytes == 0 && utf8List && CAUtf8Lines::plausibleUtf8(line)) {
            keep = InTheList;
        }
        if (keep) {
            text += *keep == Beside ? utf8AndPage(line, encoding) : QString::fromUtf8(line);
            kept[*keep].append(number);
            if (word[*keep].isEmpty())
                word[*keep] = firstWordBeyondAscii(CATextEncodings::decodeEightBit(line, encoding));
        } else if (encoding == CATextEncodings::kWindowsLatin1) {
            text += CATextEncodings::decodeWindowsLatin1(line);
        } else {
            if (!pageDecoder)
                pageDecoder.emplace(codec, QStringConverter::Flag::Stateless);
            const QString decoded = pageDecoder->decode(line);
            if (!pageDecoder->hasError()) {
                text += decoded;
            } else {
                pageDecoder.reset();
                const std::optional<QString> utf8 = CAUtf8Lines::strictUtf8(line);
                text += utf8 ? *utf8 : PWDecodeUtf8AndWindowsLatin1(line);
                unread.append(number);
            }
        }
        text += QLatin1StringView(end);
    });
    const QString page = CATextEncodings::displayName(encoding);
    const QString utf8 = CATextEncodings::displayName(CATextEncodings::kUTF8);
    QStringList sentences;
    if (!kept[NoWords].isEmpty())
        sentences.append(PWOtherEncodingLinesMessage(
            kept[NoWords], utf8, QStringLiteral("UTF-8 text that %1 reads as no words (\"%2\")").arg(page, word[NoWords])));
    if (!kept[Beside].isEmpty())
        sentences.append(PWOtherEncodingLinesMessage(
            kept[Beside], QStringLiteral("%1 where the bytes make it, else as %2").arg(utf8, page),
            QStringLiteral("UTF-8 letters beside other bytes, which %1 reads as no words (\"%2\")").arg(page, word[Beside])));
    if (!kept[InTheList].isEmpty())
        sentences.append(PWOtherEncodingLinesMessage(
            kept[InTheList], utf8,
            QStringLiteral("UTF-8 text like the list's other lines, which %1 reads as \"%2\"").arg(page, word[InTheList])));
    said.utf8Note = sentences.join(u' ');
    if (!unread.isEmpty())
        said.linesNote = PWOtherEncodingLinesMessage(
            unread, CATextEncodings::displayName(CATextEncodings::kWindowsLatin1),
            QStringLiteral("neither %1 nor UTF-8 text").arg(QString::fromLatin1(codecName)));
    return text;
}

} // namespace

std::optional<QString> CATextEncodings::decode(const QByteArray &bytes, quint32 encoding, QString *reason,
                                               DecodeReport *report, bool guessed,
                                               const std::optional<EightBitReading> &fileReading)
{
    DecodeReport unasked;
    DecodeReport &said = report ? *report : unasked;
    said = DecodeReport();
    const EncodingEntry *entry = entryFor(encoding);
    if (!entry) {
        setReason(reason, QStringLiteral("the text encoding %1 is not known").arg(qint32(encoding)));
        return std::nullopt;
    }
    if (!entry->codec)
        return decodeUtf16(bytes, reason);
    QByteArrayView body(bytes);
    if (encoding == kUTF8 && startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        body = body.sliced(3);
    QList<qsizetype> otherLines;
    // A guess reads no line of letters by chance as UTF-8; a user who chose UTF-8 reads every line
    // that is valid UTF-8 so.
    const auto utf8Line = [guessed](QByteArrayView line) {
        return guessed ? CAUtf8Lines::plausibleUtf8(line) : CAUtf8Lines::strictUtf8(line);
    };
    const bool valid = PWIsValidUtf8(body);
    const bool listOfUtf8 = encoding == kUTF8
        && ((!valid && CAUtf8Lines::mostlyUtf8(body)) || (valid && guessed && CAUtf8Lines::holdsLettersByChance(body)));
    if (listOfUtf8) {
        // The lines of no UTF-8 at all (an export of another program pasted into the list), and
        // those of 8-bit letters that happen to make UTF-8, are weighed together, as a whole file
        // would be, and read in the one 8-bit encoding their letters show, else in Windows Latin
        // 1. A line of UTF-8 letters beside a stray byte keeps its letters, the byte read as
        // Windows Latin 1, where no page reads the line as words.
        const std::optional<EightBitReading> eightBit = guessLines(body, localeLanguage(), true, !guessed);
        const quint32 linesEncoding = eightBit ? eightBit->encoding : kWindowsLatin1;
        enum class Kind { EightBit, ByChance, Mixed };
        QList<Kind> kinds;
        QString utf8Word;
        QString text = decodeLineByLine(
            body, utf8Line,
            [&](QByteArrayView line) {
                if (CAUtf8Lines::holdsUtf8(line)) {
                    kinds.append(Kind::Mixed);
                    return PWDecodeUtf8AndWindowsLatin1(line);
                }
                const bool byChance = CAUtf8Lines::strictUtf8(line).has_value();
                kinds.append(byChance ? Kind::ByChance : Kind::EightBit);
                if (byChance && utf8Word.isEmpty())
                    utf8Word = utf8WordOf(line);
                return decodeEightBit(line, linesEncoding);
            },
            otherLines);
        QList<qsizetype> lines[3];
        for (qsizetype i = 0; i < otherLines.size(); ++i)
            lines[int(kinds.at(i))].append(otherLines.at(i));
        QStringList sentences;
        const QList<qsizetype> &eightBitLines = lines[int(Kind::EightBit)];
        const QList<qsizetype> &byChanceLines = lines[int(Kind::ByChance)];
        if (!eightBitLines.isEmpty())
            sentences.append(PWOtherEncodingLinesMessage(eightBitLines, displayName(linesEncoding)));
        if (!byChanceLines.isEmpty())
            sentences.append(PWOtherEncodingLinesMessage(byChanceLines, displayName(linesEncoding),
                                                         byChanceWhat(utf8Word, true)));
        // Lines too few to tell their page: the others that read them as words are named, as for
        // a whole file, with the option that reads those lines so.
        if (eightBit && !eightBit->alternatives.isEmpty() && (!eightBitLines.isEmpty() || !byChanceLines.isEmpty())) {
            const bool one = eightBitLines.size() + byChanceLines.size() == 1;
            sentences.append(QStringLiteral("%1 read so, %2, but %3 letters read as words in %4.")
                                 .arg(one ? QStringLiteral("It was") : QStringLiteral("They were"),
                                      whyTaken(eightBit->decidedBy), one ? QStringLiteral("its") : QStringLiteral("their"),
                                      otherReadings(*eightBit)));
            said.namesOtherReading = true;
        }
        if (!lines[int(Kind::Mixed)].isEmpty())
            sentences.append(PWOtherEncodingLinesMessage(
                lines[int(Kind::Mixed)],
                QStringLiteral("%1 where the bytes make it, else as %2").arg(displayName(kUTF8), displayName(kWindowsLatin1))));
        said.linesNote = sentences.join(u' ');
        said.namesUtf8 = !byChanceLines.isEmpty();
        said.namesOtherReading = said.namesOtherReading || said.namesUtf8;
        if (eightBit && (!eightBitLines.isEmpty() || !byChanceLines.isEmpty()))
            said.linesReading = eightBit;
        return text;
    }
    if (guessed && encoding != kUTF8) {
        // Nobody chose the encoding: the bytes suggested it. Lines of UTF-8 text stay that. A file all
        // in one 8-bit encoding, its letters words of the encoding's script, is read in it and
        // said so once; otherwise every other line beyond ASCII is named, for its letters may be
        // of an encoding no guess can tell (Shift-JIS read as Western letters), or the file needs
        // two.
        bool anyUtf8Line = false;
        std::optional<QStringDecoder> lineDecoder;
        QList<bool> byChance;
        QString utf8Word;
        QString text = decodeLineByLine(
            body,
            [&](QByteArrayView line) {
                std::optional<QString> decoded = CAUtf8Lines::plausibleUtf8(line);
                anyUtf8Line = anyUtf8Line || decoded.has_value();
                return decoded;
            },
            [&](QByteArrayView line) {
                byChance.append(CAUtf8Lines::strictUtf8(line).has_value());
                if (byChance.last() && utf8Word.isEmpty())
                    utf8Word = utf8WordOf(line);
                QString decoded;
                if (encoding == kWindowsLatin1) {
                    decoded = decodeWindowsLatin1(line);
                } else {
                    // One decoder for every line, made again after a line it met an error in: a
                    // decoder that met one keeps saying so.
                    if (!lineDecoder)
                        lineDecoder.emplace(entry->codec, QStringConverter::Flag::Stateless);
                    decoded = lineDecoder->decode(line);
                    if (!lineDecoder->isValid() || lineDecoder->hasError()) {
                        lineDecoder.reset();
                        decoded = decodeWindowsLatin1(line);
                    }
                }
                return decoded;
            },
            otherLines);
        // UTF-8 read there is named where the option reads the file so: where all of it is valid.
        const bool utf8Named = !utf8Word.isEmpty() && valid;
        if (fileReading && fileReading->encoding == encoding && !anyUtf8Line && !otherLines.isEmpty()) {
            QString note = valid ? QStringLiteral("The file is %1; it was read as %2")
                                       .arg(byChanceWhat(utf8Word, true), displayName(encoding))
                                 : QStringLiteral("The file is not UTF-8 text; it was read as %1").arg(displayName(encoding));
            if (!fileReading->alternatives.isEmpty()) {
                note += QStringLiteral(", %1, but its letters read as words in %2")
                            .arg(whyTaken(fileReading->decidedBy), otherReadings(*fileReading));
                said.namesOtherReading = true;
            }
            said.fileNote = note + u'.';
            said.namesUtf8 = utf8Named;
            said.namesOtherReading = said.namesOtherReading || utf8Named;
            return text;
        }
        QList<qsizetype> noUtf8Lines;
        QList<qsizetype> byChanceLines;
        for (qsizetype i = 0; i < otherLines.size(); ++i)
            (byChance.at(i) ? byChanceLines : noUtf8Lines).append(otherLines.at(i));
        QStringList sentences;
        if (!noUtf8Lines.isEmpty())
            sentences.append(PWOtherEncodingLinesMessage(noUtf8Lines, displayName(encoding), QStringLiteral("not UTF-8 text")));
        if (!byChanceLines.isEmpty())
            sentences.append(PWOtherEncodingLinesMessage(byChanceLines, displayName(encoding),
                                                         byChanceWhat(utf8Word, utf8Named)));
        said.linesNote = sentences.join(u' ');
        said.namesUtf8 = utf8Named;
        said.namesOtherReading = utf8Named;
        return text;
    }
    QStringDecoder decoder(entry->codec, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        setReason(reason, QStringLiteral("the text encoding %1 cannot be read here").arg(QString::fromLatin1(entry->displayName)));
        return std::nullopt;
    }
    if (encoding != kUTF8 && script(encoding))
        return decodeInNamedPage(body, encoding, entry->codec, entry->displayName, said);
    QString text = decoder.decode(body);
    if (!decoder.hasError())
        return text;
    if (encoding == kUTF8) {
        setReason(reason, QStringLiteral("the file is not valid UTF-8 text"));
        return std::nullopt;
    }
    // The encoding chosen does not read every line: each line is read in it when it can be, else
    // as UTF-8, else in Windows Latin 1 and named. A decoder that met an error keeps saying so,
    // so each line has one of its own.
    text = decodeLineByLine(
        body,
        [&](QByteArrayView line) -> std::optional<QString> {
            QStringDecoder lineDecoder(entry->codec, QStringConverter::Flag::Stateless);
            QString decoded = lineDecoder.decode(line);
            if (!lineDecoder.hasError())
                return decoded;
            return CAUtf8Lines::strictUtf8(line);
        },
        PWDecodeUtf8AndWindowsLatin1, otherLines);
    if (!otherLines.isEmpty())
        said.linesNote = PWOtherEncodingLinesMessage(
            otherLines, displayName(kWindowsLatin1),
            QStringLiteral("neither %1 nor UTF-8 text").arg(QString::fromLatin1(entry->displayName)));
    return text;
}

quint32 CATextEncodings::detect(const QByteArray &bytes, const QString &language,
                                std::optional<EightBitReading> *eightBit)
{
    if (eightBit)
        eightBit->reset();
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return kUTF8;
    if (startsWith(bytes, {0xFF, 0xFE}) || startsWith(bytes, {0xFE, 0xFF}) || utf16ByZeros(bytes))
        return kUnicode;
    if (CAUtf8Lines::isAscii(bytes) || CAUtf8Lines::mostlyUtf8(bytes))
        return kUTF8;
    if (const std::optional<EightBitReading> reading = guessEightBit(bytes, language)) {
        if (eightBit)
            *eightBit = reading;
        return reading->encoding;
    }
    for (const char byte : bytes) {
        if (isWindowsLatin1Gap(quint8(byte)))
            return kISOLatin1;
    }
    return kWindowsLatin1;
}

std::optional<CATextEncodings::EightBitReading> CATextEncodings::guessEightBit(const QByteArray &bytes,
                                                                               const QString &language)
{
    return guessLines(bytes, language, false);
}

std::optional<CATextEncodings::EightBitReading> CATextEncodings::guessLines(QByteArrayView bytes,
                                                                            const QString &language, bool noUtf8,
                                                                            bool byChanceAreUtf8)
{
    // The letters of a bounded sample of the lines that are no UTF-8 decide; the words of the
    // file's ASCII lines follow them, to say which language the file is in (but for the first,
    // which names the columns, often in English whatever the persons). A line that comes again
    // is no new evidence: a file reads as the same file with its persons repeated, or with more
    // persons of its own words. Single-byte encodings read the whole sample at once: no line end
    // is inside a character.
    constexpr qsizetype kSampleBytes = qsizetype(1) << 20;
    constexpr qsizetype kContextBytes = qsizetype(1) << 18;
    QByteArray sample;
    QByteArray context;
    QSet<QByteArrayView> taken;
    bool first = true;
    CAUtf8Lines::forEachLine(bytes, [&](QByteArrayView line, QByteArrayView) {
        const bool header = std::exchange(first, false);
        if (taken.contains(line))
            return;
        if (CAUtf8Lines::isAscii(line)) {
            if (!header && context.size() < kContextBytes) {
                taken.insert(line);
                context.append(line.first(std::min(line.size(), kContextBytes - context.size()))).append('\n');
            }
            return;
        }
        const bool utf8 = byChanceAreUtf8 ? CAUtf8Lines::strictUtf8(line).has_value()
                                          : CAUtf8Lines::plausibleUtf8(line).has_value();
        if (sample.size() >= kSampleBytes || utf8 || (noUtf8 && CAUtf8Lines::holdsUtf8(line)))
            return;
        taken.insert(line);
        // A line longer than what is left of the sample gives its start: a file of one long line
        // is weighed on a bounded part of it too.
        sample.append(line.first(std::min(line.size(), kSampleBytes - sample.size()))).append('\n');
    });
    if (sample.isEmpty())
        return std::nullopt;
    // A dash that may join two names ("Jean–éric") counts against a reading like any sign against a
    // word, unless no reading stands without it: then it weighs as the words it joins.
    bool joinsDecide = false;
    std::optional<EightBitReading> reading = guessSample(sample + context, language, false, &joinsDecide);
    if (!reading && joinsDecide)
        reading = guessSample(sample + context, language, true);
    return reading;
}
