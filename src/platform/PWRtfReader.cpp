/*
 * Turns RTF into a PWAttributedString. PWRtfReader::read tokenizes the bytes with PWRtfTokenizer,
 * feeds the tokens in order to an RtfReader, and logs and reports the first failure reason.
 * RtfReader keeps a stack of Group states, each copied from its parent, so closing a group
 * restores the character, paragraph and destination state that held before it. Text bytes gather
 * in m_pendingBytes and are decoded in the current font's code page when a non-text token arrives.
 * Decoded text becomes segments tagged with the current character format and a paragraph index,
 * and each \par records the block format of the paragraph it closes.
 */
#include "platform/PWRtfReader.h"

#include "platform/PWFont.h"
#include "platform/PWParagraphStyle.h"
#include "platform/PWRtfTokenizer.h"
#include "platform/PWTextAttributes.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QLoggingCategory>
#include <QMap>
#include <QSet>
#include <QStringDecoder>

#include <map>
#include <optional>

Q_LOGGING_CATEGORY(lcRtf, "pw.platform.rtf")

namespace {

// Where a group's bytes and control words go: Text builds the result, FontTable and ColorTable
// fill the tables, Attachment collects a file name, and Skip drops everything.
enum class Destination { Text, FontTable, ColorTable, Skip, Attachment };

// Character state in RTF units: halfPoints 24 is 12 points, font -1 means m_defaultFont is used,
// foreground and background are colour-table indices with 0 leaving the colour unset, and vertical
// is 1 for superscript and -1 for subscript.
struct CharState
{
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0;
    int background = 0;
    std::optional<double> kerning;
    std::optional<double> baseline;
    int vertical = 0;
};

// Indents and line spacing stay in twips until format() runs, because \li and \fi combine and the
// meaning of \sl depends on \slmult; pendingTab is the kind given to the next \tx.
struct ParaState
{
    PWParagraphStyle style;
    int leftTwips = 0;
    int firstTwips = 0;
    int lineTwips = 0;
    bool lineMultiple = false;
    PWParagraphStyle::TabType pendingTab = PWParagraphStyle::TabType::Left;

    // Twips divide by 20 to give points, and the first-line indent adds to the left one:
    // \li720\fi-360 gives headIndent 36 and firstLineHeadIndent 18. With \slmult1, \sl counts
    // 240ths of a line (\sl360 gives 1.5); a positive \sl without it is a minimum, and a negative
    // one is exact (\sl-240 sets min and max to 12).
    QTextBlockFormat format() const
    {
        PWParagraphStyle resolved = style;
        resolved.headIndent = leftTwips / 20.0;
        resolved.firstLineHeadIndent = (double(leftTwips) + firstTwips) / 20.0;
        if (lineTwips > 0 && lineMultiple) {
            resolved.lineHeightMultiple = lineTwips / 240.0;
        } else if (lineTwips > 0) {
            resolved.minimumLineHeight = lineTwips / 20.0;
        } else if (lineTwips < 0) {
            resolved.minimumLineHeight = -double(lineTwips) / 20.0;
            resolved.maximumLineHeight = -double(lineTwips) / 20.0;
        }
        return resolved.toBlockFormat();
    }
};

// One per open brace; GroupStart copies the enclosing group, so a closing brace undoes every
// change made inside.
struct Group
{
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    // Set after an attachment: the placeholder character that follows it is its stand-in.
    bool skipPlaceholder = false;
};

struct FontEntry
{
    QByteArray name;
    // Stays -1 when the font table gives no \fcharset, which codePageForCharset treats as the
    // document code page.
    int charset = -1;
};

struct RtfSegment
{
    QString text;
    QTextCharFormat format;
    // Index into m_paragraphs. While a paragraph is still open it equals the list's size, so the
    // entry does not exist yet.
    qsizetype paragraph = 0;
};

// Destinations whose contents are no part of the text.
const QSet<QByteArray> &skippedDestinations()
{
    // Matched against a control word met in Text; the group containing it becomes Skip until its
    // brace closes.
    static const QSet<QByteArray> names = {
        "stylesheet", "info",     "pict",      "header",    "headerl",   "headerr",  "headerf",   "footer",
        "footerl",    "footerr",  "footerf",   "footnote",  "listtable", "listoverridetable", "revtbl",
        "rsidtbl",    "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "pntext",     "pntxta",   "pntxtb",    "object",    "annotation", "atnid",  "atnauthor", "bkmkstart",
        "bkmkend",    "fldinst",  "nonshppict", "shp",      "shpinst",   "userprops", "docvar",   "listtext",
        "mmathPr",    "xe",       "tc",        "txe",       "filetbl",   "objdata",  "objclass",  "template",
    };
    return names;
}

const QHash<QByteArray, char16_t> &symbolWords()
{
    // Control words that each stand for one character. \line becomes a line separator, not a
    // paragraph break, so it does not call endParagraph.
    static const QHash<QByteArray, char16_t> symbols = {
        {"tab", u'\t'},        {"line", u'\u2028'},   {"emdash", u'\u2014'}, {"endash", u'\u2013'},
        {"bullet", u'\u2022'}, {"lquote", u'\u2018'}, {"rquote", u'\u2019'}, {"ldblquote", u'\u201c'},
        {"rdblquote", u'\u201d'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},
        {"zwj", u'\u200d'},    {"zwnj", u'\u200c'},
    };
    return symbols;
}

// Maps a font's \fcharset number to the code page its bytes are decoded with; any other value,
// including -1 when no charset was given, falls back to documentCodePage. E.g. charset 128 gives
// 932, which codecName turns into "Shift_JIS".
int codePageForCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return documentCodePage;
    }
}

QByteArray codecName(int codePage)
{
    // The name handed to QStringDecoder: unlisted pages get a "windows-" prefix, so 1251 gives
    // "windows-1251", and a name the decoder does not know is caught as invalid in decode.
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 437:
    case 850:
        return "IBM" + QByteArray::number(codePage);
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

// read does not reset its fields, so each read needs a fresh instance, as PWRtfReader::read
// creates one.
class RtfReader
{
public:
    std::optional<PWAttributedString> read(const QList<PWRtfToken> &tokens);
    QString error() const { return m_error; }

private:
    bool fail(const QString &reason)
    {
        // Keeps the first reason only; it returns false so that callers can write return
        // fail(...).
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }
    Group &top() { return m_groups.last(); }
    bool handleToken(const PWRtfToken &token);
    void handleWord(const QByteArray &word, bool hasParameter, int parameter);
    bool handleDocumentWord(const QByteArray &word, int parameter);
    bool handleCharacterWord(const QByteArray &word, bool hasParameter, int parameter);
    bool handleParagraphWord(const QByteArray &word, int parameter);
    void appendByte(char byte);
    void flushBytes();
    QString decode(const QByteArray &bytes, int codePage);
    void emitText(const QString &text, const QTextCharFormat *format = nullptr);
    void endParagraph();
    void endGroup();
    QTextCharFormat charFormat() const;

    QList<Group> m_groups;
    // 1252 until \ansi, \mac, \pc, \pca or \ansicpg says otherwise.
    int m_codePage = 1252;
    int m_defaultFont = -1;
    QMap<int, FontEntry> m_fonts;
    int m_currentFont = -1;
    QList<QColor> m_colors;
    // Components of the colour entry being read, -1 until given; a ';' in the colour table
    // completes the entry and resets them.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    QByteArray m_attachmentName;
    QByteArray m_pendingBytes;
    int m_skip = 0;
    // Set by \* and kept for the next token only.
    bool m_ignorable = false;
    bool m_done = false;
    QList<RtfSegment> m_segments;
    QList<QTextBlockFormat> m_paragraphs;
    // The paragraph format in force when the outermost group closes, used for text after the last
    // \par.
    QTextBlockFormat m_lastParagraph;
    // One stateless decoder per code page, created on first use.
    std::map<int, QStringDecoder> m_decoders;
    QString m_error;
};

std::optional<PWAttributedString> RtfReader::read(const QList<PWRtfToken> &tokens)
{
    // The first two tokens must be '{' and the control word rtf, whatever its parameter.
    if (tokens.size() < 2 || tokens.at(0).type != PWRtfToken::Type::GroupStart
        || tokens.at(1).type != PWRtfToken::Type::ControlWord || tokens.at(1).bytes != "rtf") {
        fail(QStringLiteral("the text does not begin with \"{\\rtf\""));
        return std::nullopt;
    }
    for (const PWRtfToken &token : tokens) {
        if (!handleToken(token))
            return std::nullopt;
        // Tokens after the outermost group closes are ignored.
        if (m_done)
            break;
    }
    if (!m_done) {
        fail(QStringLiteral("%1 group(s) are not closed").arg(m_groups.size()));
        return std::nullopt;
    }
    // Text after the last \par, or no text at all, leaves a paragraph with no recorded format.
    // E.g. for "{\rtf1 a\par b}", "a" and its newline belong to paragraph 0, which \par recorded;
    // "b" is in paragraph 1, which this line adds.
    if (m_segments.isEmpty() || m_segments.last().paragraph == m_paragraphs.size())
        m_paragraphs.append(m_lastParagraph);

    PWAttributedString result;
    for (RtfSegment &segment : m_segments) {
        // A surrogate without its partner (a broken \u pair) is no character.
        for (qsizetype i = 0; i < segment.text.size(); ++i) {
            const QChar c = segment.text.at(i);
            // A valid pair is stepped over as one unit; a lone surrogate is replaced in place, so
            // the length does not change.
            if (c.isHighSurrogate() && i + 1 < segment.text.size() && segment.text.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                segment.text[i] = QChar::ReplacementCharacter;
        }
        result.append(segment.text, segment.format, m_paragraphs.at(segment.paragraph));
    }
    return result;
}

bool RtfReader::handleToken(const PWRtfToken &token)
{
    // Structural tokens first flush pending bytes, so those bytes decode with the font in force
    // before a \f or a brace changes it.
    if (token.type != PWRtfToken::Type::Text && token.type != PWRtfToken::Type::HexByte)
        flushBytes();
    // \* applies only to the token right after it; clearing the flag here ends it on any other
    // token.
    const bool afterStar = m_ignorable;
    m_ignorable = false;
    switch (token.type) {
    case PWRtfToken::Type::GroupStart:
        if (m_groups.size() >= PWRtfReader::kMaxDepth)
            return fail(QStringLiteral("groups are nested deeper than %1").arg(PWRtfReader::kMaxDepth));
        // A new group inherits its parent's state; groups nested inside an attachment are skipped,
        // so only the attachment's own text forms the name.
        m_groups.append(m_groups.isEmpty() ? Group() : Group(top()));
        if (top().destination == Destination::Attachment)
            top().destination = Destination::Skip;
        top().skipPlaceholder = false;
        m_skip = 0;
        return true;
    case PWRtfToken::Type::GroupEnd:
        if (m_groups.isEmpty())
            return fail(QStringLiteral("a group is closed that was never opened"));
        endGroup();
        return true;
    case PWRtfToken::Type::ControlSymbol:
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        if (m_groups.isEmpty())
            return fail(QStringLiteral("a control symbol stands outside every group"));
        if (token.bytes == "*") {
            m_ignorable = true;
        } else if (token.bytes == "\n") {
            // A backslash before a line break acts as \par.
            handleWord("par", false, 0);
        } else if (token.bytes == "~") {
            // \~ and \_ become a no-break space and a non-breaking hyphen; any other control
            // symbol is ignored.
            emitText(QString(QChar(0x00a0)));
        } else if (token.bytes == "_") {
            emitText(QString(QChar(0x2011)));
        }
        return true;
    case PWRtfToken::Type::ControlWord:
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        if (m_groups.isEmpty())
            return fail(QStringLiteral("a control word stands outside every group"));
        // Any control word after \*, known or not, turns the group into Skip without being
        // handled, so a {\*\generator ...} group is dropped whole.
        if (afterStar && top().destination != Destination::Skip) {
            top().destination = Destination::Skip;
            return true;
        }
        handleWord(token.bytes, token.hasParameter, token.parameter);
        return true;
    case PWRtfToken::Type::Text:
        for (const char byte : token.bytes) {
            if (m_skip > 0)
                --m_skip;
            else
                appendByte(byte);
        }
        return true;
    case PWRtfToken::Type::HexByte:
        if (m_skip > 0)
            --m_skip;
        else
            appendByte(token.bytes.at(0));
        return true;
    case PWRtfToken::Type::Binary:
        // Binary data never reaches the text; it only uses up one pending skip.
        if (m_skip > 0)
            --m_skip;
        return true;
    }
    return true;
}

// Closing the outermost group saves its paragraph format for the last paragraph. Closing an
// attachment emits one object replacement character whose custom attributes hold the trimmed name
// as NeXTGraphic. This happens only when the enclosing group takes text and the name is not empty.
void RtfReader::endGroup()
{
    m_skip = 0;
    if (m_groups.size() == 1)
        m_lastParagraph = top().para.format();
    if (top().destination == Destination::Attachment) {
        const QString name = QString::fromUtf8(m_attachmentName).trimmed();
        m_groups.removeLast();
        // An attachment may itself be the outermost group: then the text ends with it.
        m_done = m_groups.isEmpty();
        if (!m_done && top().destination == Destination::Text && !name.isEmpty()) {
            QTextCharFormat format = charFormat();
            format.setProperty(PWTextAttributes::CustomAttributes, QVariantMap{{QStringLiteral("NeXTGraphic"), name}});
            emitText(QString(QChar::ObjectReplacementCharacter), &format);
            // The next plain text in the enclosing group then drops a leading placeholder
            // character written after the attachment.
            top().skipPlaceholder = true;
        }
        return;
    }
    m_groups.removeLast();
    m_done = m_groups.isEmpty();
}

// The destination decides first: tables take only their own words, while Skip and Attachment take
// none. In text, destination words change the current group; other words go to the document,
// character and paragraph handlers in that order, and words that none of them knows are ignored.
void RtfReader::handleWord(const QByteArray &word, bool hasParameter, int parameter)
{
    Group &group = top();
    switch (group.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (word == "f") {
            m_currentFont = parameter;
            // \fN starts a fresh entry, replacing any earlier one with the same number.
            m_fonts[parameter] = FontEntry();
        } else if (word == "fcharset" && m_fonts.contains(m_currentFont)) {
            m_fonts[m_currentFont].charset = parameter;
        }
        return;
    case Destination::ColorTable:
        if (word == "red")
            m_red = qBound(0, parameter, 255);
        else if (word == "green")
            m_green = qBound(0, parameter, 255);
        else if (word == "blue")
            m_blue = qBound(0, parameter, 255);
        return;
    case Destination::Attachment:
        return;
    case Destination::Text:
        break;
    }
    if (word == "fonttbl") {
        group.destination = Destination::FontTable;
    } else if (word == "colortbl") {
        group.destination = Destination::ColorTable;
    } else if (word == "NeXTGraphic") {
        group.destination = Destination::Attachment;
        m_attachmentName.clear();
    } else if (skippedDestinations().contains(word)) {
        group.destination = Destination::Skip;
    } else if (word == "par" || word == "sect") {
        emitText(QStringLiteral("\n"));
        endParagraph();
    } else if (symbolWords().contains(word)) {
        emitText(QString(QChar(symbolWords().value(word))));
    } else if (word == "u") {
        emitText(QString(QChar(char16_t(parameter & 0xffff))));
        m_skip = group.unicodeSkip;
    } else if (word == "uc") {
        // The skip count is bounded to 0 through 16.
        group.unicodeSkip = qBound(0, parameter, 16);
    } else if (!handleDocumentWord(word, parameter) && !handleCharacterWord(word, hasParameter, parameter)) {
        handleParagraphWord(word, parameter);
    }
}

bool RtfReader::handleDocumentWord(const QByteArray &word, int parameter)
{
    if (word == "ansi")
        m_codePage = 1252;
    else if (word == "mac")
        m_codePage = 10000;
    else if (word == "pc")
        m_codePage = 437;
    else if (word == "pca")
        m_codePage = 850;
    else if (word == "ansicpg")
        m_codePage = parameter;
    else if (word == "deff")
        m_defaultFont = parameter;
    else
        return false;
    return true;
}

bool RtfReader::handleCharacterWord(const QByteArray &word, bool hasParameter, int parameter)
{
    CharState &chars = top().chars;
    // A toggle with no parameter, or with any non-zero one, turns on; \b0 turns it off.
    const bool on = !hasParameter || parameter != 0;
    if (word == "plain") {
        chars = CharState();
    } else if (word == "f") {
        chars.font = parameter;
    } else if (word == "fs") {
        // \fs with no number resets to 12 points; the bound keeps sizes between 0.5 and 1638
        // points.
        chars.halfPoints = hasParameter ? qBound(1, parameter, 3276) : 24;
    } else if (word == "b") {
        chars.bold = on;
    } else if (word == "i") {
        chars.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "ulth"
               || word == "uldash" || word == "ulwave" || word == "uldashd" || word == "uldashdd") {
        chars.underline = on;
    } else if (word == "ulnone") {
        chars.underline = false;
    } else if (word == "strike" || word == "striked") {
        chars.strike = on;
    } else if (word == "cf") {
        chars.foreground = parameter;
    } else if (word == "cb" || word == "highlight") {
        chars.background = parameter;
    } else if (word == "expnd") {
        // \expnd is in quarter points and \expndtw in twips: \expnd4 and \expndtw20 both give 1
        // point.
        chars.kerning = parameter / 4.0;
    } else if (word == "expndtw") {
        chars.kerning = parameter / 20.0;
    } else if (word == "up") {
        chars.baseline = (hasParameter ? parameter : 6) / 2.0;
    } else if (word == "dn") {
        chars.baseline = -double(hasParameter ? parameter : 6) / 2.0;
    } else if (word == "super") {
        chars.vertical = 1;
    } else if (word == "sub") {
        chars.vertical = -1;
    } else if (word == "nosupersub") {
        chars.vertical = 0;
    } else {
        return false;
    }
    return true;
}

bool RtfReader::handleParagraphWord(const QByteArray &word, int parameter)
{
    ParaState &para = top().para;
    PWParagraphStyle &style = para.style;
    if (word == "pard")
        para = ParaState();
    else if (word == "ql")
        style.alignment = PWTextAlignment::Left;
    else if (word == "qr")
        style.alignment = PWTextAlignment::Right;
    else if (word == "qc")
        style.alignment = PWTextAlignment::Center;
    else if (word == "qj")
        style.alignment = PWTextAlignment::Justified;
    else if (word == "qnatural")
        style.alignment = PWTextAlignment::Natural;
    else if (word == "sb")
        style.paragraphSpacingBefore = parameter / 20.0;
    else if (word == "sa")
        style.paragraphSpacing = parameter / 20.0;
    else if (word == "sl")
        para.lineTwips = parameter;
    else if (word == "slmult")
        para.lineMultiple = parameter != 0;
    else if (word == "slleading")
        style.lineSpacing = parameter / 20.0;
    else if (word == "slminimum")
        style.minimumLineHeight = parameter / 20.0;
    else if (word == "slmaximum")
        style.maximumLineHeight = parameter / 20.0;
    else if (word == "li")
        para.leftTwips = parameter;
    else if (word == "fi")
        para.firstTwips = parameter;
    else if (word == "ri")
        style.tailIndent = -double(parameter) / 20.0;
    else if (word == "tqr")
        para.pendingTab = PWParagraphStyle::TabType::Right;
    else if (word == "tqc")
        para.pendingTab = PWParagraphStyle::TabType::Center;
    else if (word == "tqdec")
        para.pendingTab = PWParagraphStyle::TabType::Decimal;
    else if (word == "tx" && style.tabStops.size() < 256) {
        // A tab stop takes the kind set by a preceding \tqr, \tqc or \tqdec, and the kind then
        // returns to left; stops beyond 256 are dropped.
        style.tabStops.append(PWParagraphStyle::Tab{parameter / 20.0, para.pendingTab});
        para.pendingTab = PWParagraphStyle::TabType::Left;
    } else
        return false;
    return true;
}

void RtfReader::appendByte(char byte)
{
    if (m_groups.isEmpty())
        return;
    // Routes one raw byte by destination; only Text bytes reach m_pendingBytes, which flushBytes
    // decodes later.
    switch (top().destination) {
    case Destination::Skip:
        return;
    case Destination::Attachment:
        if (m_attachmentName.size() < 1024)
            m_attachmentName.append(byte);
        return;
    case Destination::FontTable:
        if (byte == ';') {
            // ';' closes the current font entry, so later name bytes are dropped until the next
            // \f.
            m_currentFont = -1;
        } else if (m_fonts.contains(m_currentFont) && m_fonts[m_currentFont].name.size() < 256) {
            m_fonts[m_currentFont].name.append(byte);
        }
        return;
    case Destination::ColorTable:
        if (byte == ';' && m_colors.size() < 4096) {
            // An entry with no component given becomes an invalid QColor, which charFormat never
            // applies; a partial entry takes 0 for the missing parts. Entries beyond 4096 are
            // dropped.
            m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                ? QColor()
                                : QColor(qMax(m_red, 0), qMax(m_green, 0), qMax(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Destination::Text:
        // Control characters in plain text are noise; a literal tab is a tab.
        if (static_cast<unsigned char>(byte) >= 0x20 || byte == '\t')
            m_pendingBytes.append(byte);
        return;
    }
}

QString RtfReader::decode(const QByteArray &bytes, int codePage)
{
    // An unknown code page logs once and is cached as a windows-1252 decoder under its own number,
    // so later bytes in it decode the same way without another warning.
    auto decoder = m_decoders.find(codePage);
    if (decoder == m_decoders.end()) {
        QStringDecoder made(codecName(codePage).constData(), QStringConverter::Flag::Stateless);
        if (!made.isValid()) {
            qCWarning(lcRtf).noquote() << "code page" << codePage << "is not known; read as Windows-1252";
            made = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
        }
        decoder = m_decoders.emplace(codePage, std::move(made)).first;
    }
    if (!decoder->second.isValid())
        return QString::fromLatin1(bytes);
    return decoder->second.decode(bytes);
}

void RtfReader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const CharState &chars = top().chars;
    // The charset of the current font, or of the default font, picks the code page, so the same
    // bytes decode differently under different fonts.
    const int fontNumber = chars.font >= 0 ? chars.font : m_defaultFont;
    const int charset = m_fonts.contains(fontNumber) ? m_fonts[fontNumber].charset : -1;
    const QString text = decode(m_pendingBytes, codePageForCharset(charset, m_codePage));
    m_pendingBytes.clear();
    emitText(text);
}

void RtfReader::emitText(const QString &input, const QTextCharFormat *format)
{
    // Text outside Text destinations, or empty text, is dropped here as well, whatever the caller.
    if (m_groups.isEmpty() || top().destination != Destination::Text || input.isEmpty())
        return;
    QString text = input;
    // Only plain text clears the flag, and it does so on the first emit after an attachment even
    // when no placeholder is there; the attachment's own emit passes a format and leaves it alone.
    if (top().skipPlaceholder && !format) {
        top().skipPlaceholder = false;
        if (text.at(0) == QChar(0x00ac) || text.at(0) == QChar::ObjectReplacementCharacter)
            text.remove(0, 1);
        if (text.isEmpty())
            return;
    }
    const QTextCharFormat used = format ? *format : charFormat();
    const qsizetype paragraph = m_paragraphs.size();
    // Adjacent text in the same paragraph with an equal format joins the last segment instead of
    // starting a new one.
    if (!m_segments.isEmpty() && m_segments.last().paragraph == paragraph && m_segments.last().format == used)
        m_segments.last().text += text;
    else
        m_segments.append(RtfSegment{text, used, paragraph});
}

void RtfReader::endParagraph()
{
    // Called after the newline is emitted, so the newline belongs to the paragraph whose format is
    // recorded here.
    m_paragraphs.append(top().para.format());
}

QTextCharFormat RtfReader::charFormat() const
{
    // Uses the innermost group; callers only reach this with at least one group open.
    const CharState &chars = m_groups.last().chars;
    QTextCharFormat format;
    const int fontNumber = chars.font >= 0 ? chars.font : m_defaultFont;
    // The font's own weight and slant (a PostScript name says them) stay; \b and \i add to them.
    int weight = QFont::Normal;
    bool italic = false;
    const auto font = m_fonts.constFind(fontNumber);
    // A named font is applied first and its weight and slant kept, so \b can only raise the weight
    // to at least Bold and \i only add italics.
    if (font != m_fonts.constEnd() && !font->name.trimmed().isEmpty()) {
        PWFont(QString::fromLatin1(font->name.trimmed()), chars.halfPoints / 2.0).applyTo(&format);
        weight = format.fontWeight();
        italic = format.fontItalic();
    }
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? qMax(weight, int(QFont::Bold)) : weight);
    format.setFontItalic(chars.italic || italic);
    if (chars.underline)
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    if (chars.strike)
        format.setFontStrikeOut(true);
    // Index 0, indices past the table and entries with no component given leave the colour unset.
    if (chars.foreground > 0 && chars.foreground < m_colors.size() && m_colors.at(chars.foreground).isValid())
        format.setForeground(QBrush(m_colors.at(chars.foreground)));
    if (chars.background > 0 && chars.background < m_colors.size() && m_colors.at(chars.background).isValid())
        format.setBackground(QBrush(m_colors.at(chars.background)));
    if (chars.kerning)
        format.setProperty(PWTextAttributes::Kerning, *chars.kerning);
    if (chars.baseline)
        format.setProperty(PWTextAttributes::BaselineOffset, *chars.baseline);
    if (chars.vertical != 0)
        format.setVerticalAlignment(chars.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                       : QTextCharFormat::AlignSubScript);
    return format;
}

} // namespace

std::optional<PWAttributedString> PWRtfReader::read(const QByteArray &bytes, QString *error)
{
    QString reason;
    std::optional<PWAttributedString> result;
    // A tokenizer failure fills reason itself; a reader failure takes the reader's first recorded
    // reason.
    const std::optional<QList<PWRtfToken>> tokens = PWRtfTokenizer::tokenize(bytes, &reason);
    if (tokens) {
        RtfReader reader;
        result = reader.read(*tokens);
        if (!result)
            reason = reader.error();
    }
    if (!result)
        qCWarning(lcRtf).noquote() << "RTF not read:" << reason;
    // On success error becomes an empty string, so a stale message from an earlier call does not
    // linger.
    if (error)
        *error = result ? QString() : reason;
    return result;
}
