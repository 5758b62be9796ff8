/*
 * Reads an XML property list of one plain, narrow shape in a single forward pass over the raw
 * bytes and builds a PWPlist, returning nullopt as soon as anything falls outside that shape.
 * PWPlistXmlReader::read builds a Reader whose document method checks the fixed prolog and the
 * plist element and hands the root to readValue. readValue dispatches on the tag name and recurses
 * through readArray and readDictionary, checking the depth against maxDepth before each container
 * opens. Scalar tags read their text through readString, readRawText and the static parsers for
 * integers, reals and base64 data. Reader keeps only a cursor and an end pointer into the caller's
 * bytes, and the QByteArrayView values it makes point into them too.
 */
#include "platform/PWPlistXmlReader.h"

#include "platform/PWPlistCodec.h"

#include <QByteArrayView>

#include <array>
#include <cstring>

namespace {

bool isXmlSpace(char c)
{
    // The four whitespace characters XML allows between markup; form feeds and other bytes are not
    // skipped.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One pass over the text; every method answers false when the text leaves the plain shape, and
// the whole reading is then given up (no partial value ever leaves this class).
class Reader
{
public:
    // m_at walks forward from the first byte; reads check against m_end before touching a byte, so
    // the text does not need a terminating NUL.
    Reader(const QByteArray &bytes, int maxDepth)
        : m_at(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_maxDepth(maxDepth)
    {
    }

    // Accepts at most one exact XML declaration and then at most one exact DOCTYPE, in that order,
    // then requires the plist start tag, exactly one value, the plist end tag and nothing after it
    // but whitespace.
    std::optional<PWPlist> document()
    {
        skipSpace();
        // The declarations our writer (and the common others) put first, exactly; any other
        // prolog is for the general path to judge.
        if (consume("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
            skipSpace();
        if (consume("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"))
            skipSpace();
        // The two openings are tried in turn, which works because a failed consume leaves the
        // cursor where it was.
        if (!consume("<plist version=\"1.0\">") && !consume("<plist>"))
            return std::nullopt;
        PWPlist value;
        skipSpace();
        // The root value starts at depth 0, outside every container.
        if (!readValue(&value, 0))
            return std::nullopt;
        skipSpace();
        if (!consume("</plist>"))
            return std::nullopt;
        skipSpace();
        // Any trailing bytes other than whitespace, even a comment, reject the whole document.
        if (m_at != m_end)
            return std::nullopt;
        return value;
    }

private:
    bool startsWith(const char *text) const
    {
        const size_t length = std::strlen(text);
        // The length check runs before memcmp, so a text longer than what remains is simply no
        // match and nothing past m_end is read.
        return size_t(m_end - m_at) >= length && std::memcmp(m_at, text, length) == 0;
    }

    bool consume(const char *text)
    {
        // On failure the cursor does not move, which lets callers try several alternatives at one
        // position.
        if (!startsWith(text))
            return false;
        m_at += std::strlen(text);
        return true;
    }

    const char *find(const char *text) const
    {
        const qsizetype found = QByteArrayView(m_at, m_end - m_at).indexOf(QByteArrayView(text));
        return found < 0 ? nullptr : m_at + found;
    }

    void skipSpace()
    {
        while (m_at < m_end && isXmlSpace(*m_at))
            ++m_at;
    }

    // A start tag: "<name>" (selfClosing false) or "<name/>". No attributes, no spaces.
    bool readStartTag(QByteArrayView *name, bool *selfClosing)
    {
        // The name is made only of lowercase ASCII letters, so attributes, uppercase names or a
        // space before '>' fail. An empty name, as in "<>", passes here and is then matched by no
        // branch of readValue.
        if (m_at >= m_end || *m_at != '<')
            return false;
        const char *start = ++m_at;
        while (m_at < m_end && *m_at >= 'a' && *m_at <= 'z')
            ++m_at;
        *name = QByteArrayView(start, m_at - start);
        if (consume(">")) {
            *selfClosing = false;
            return true;
        }
        if (consume("/>")) {
            *selfClosing = true;
            return true;
        }
        return false;
    }

    bool readEndTag(QByteArrayView name)
    {
        // Matches "</" + name + ">" byte for byte; the size check covers the three markup bytes,
        // so m_at[name.size() + 2] stays in range. E.g. name "real" needs at least 7 bytes left
        // and moves the cursor by 7.
        if (size_t(m_end - m_at) < size_t(name.size()) + 3 || m_at[0] != '<' || m_at[1] != '/'
            || std::memcmp(m_at + 2, name.data(), size_t(name.size())) != 0 || m_at[name.size() + 2] != '>')
            return false;
        m_at += name.size() + 3;
        return true;
    }

    // The raw text up to the next '<', which must start the end tag of name.
    bool readRawText(QByteArrayView name, QByteArrayView *text)
    {
        // The text runs to the first '<', so a comment, CDATA section or nested element inside the
        // element makes readEndTag fail. No entity is resolved here: an '&' in integer, real or
        // data text is then refused by their validators.
        const char *close = static_cast<const char *>(std::memchr(m_at, '<', size_t(m_end - m_at)));
        if (!close)
            return false;
        *text = QByteArrayView(m_at, close - m_at);
        m_at = close;
        return readEndTag(name);
    }

    // Character data as UTF-8 bytes, with the predefined entities resolved. Tabs and line feeds
    // are the only control characters kept here; a carriage return (which XML would fold) and
    // everything else goes to the general path, as does a raw '>'.
    bool readText(QByteArrayView name, QByteArray *out)
    {
        const char *runStart = m_at;
        for (;;) {
            if (m_at >= m_end)
                return false;
            const char c = *m_at;
            if (c == '<') {
                // Each '<' or '&' first appends the plain run collected since runStart, then
                // handles the special byte.
                out->append(runStart, m_at - runStart);
                return readEndTag(name);
            }
            if (c == '&') {
                out->append(runStart, m_at - runStart);
                // Only the five predefined entities are resolved; a numeric character reference
                // makes the read fail.
                if (consume("&amp;"))
                    out->append('&');
                else if (consume("&lt;"))
                    out->append('<');
                else if (consume("&gt;"))
                    out->append('>');
                else if (consume("&quot;"))
                    out->append('"');
                else if (consume("&apos;"))
                    out->append('\'');
                else
                    return false;
                // The next plain run starts right after the entity just consumed.
                runStart = m_at;
                continue;
            }
            if ((static_cast<uchar>(c) < 0x20 && c != '\t' && c != '\n') || c == '>')
                return false;
            ++m_at;
        }
    }

    bool readString(QByteArrayView name, bool selfClosing, QString *out)
    {
        // A self-closing string element is the empty string.
        if (selfClosing) {
            *out = QString();
            return true;
        }
        // Most texts hold no entity: they become a string straight from the input.
        const char *start = m_at;
        const char *stop = start;
        while (stop < m_end && *stop != '<' && *stop != '&' && *stop != '>'
               && (static_cast<uchar>(*stop) >= 0x20 || *stop == '\t' || *stop == '\n'))
            ++stop;
        // The fast scan stopped at '<', so the text holds no entity: decode it directly. m_at has
        // not moved before this point, so when the scan stops on any other byte, readText below
        // starts again from the first byte of the text.
        if (stop < m_end && *stop == '<') {
            m_at = stop;
            if (!readEndTag(name))
                return false;
            *out = QString::fromUtf8(start, stop - start);
            return true;
        }
        QByteArray bytes;
        if (!readText(name, &bytes))
            return false;
        *out = QString::fromUtf8(bytes);
        return true;
    }

    static bool readInteger(QByteArrayView text, qint64 *value)
    {
        // Decimal without leading zeros: the general path reads "010" as octal.
        const qsizetype start = !text.isEmpty() && text[0] == '-' ? 1 : 0;
        // Refuses an empty text, a lone '-', and a zero followed by more characters: "0" and "-0"
        // pass, "-01" fails. A '+' sign is not accepted.
        if (text.size() <= start || (text[start] == '0' && text.size() > start + 1))
            return false;
        for (qsizetype i = start; i < text.size(); ++i) {
            if (!isDigit(text[i]))
                return false;
        }
        // Digits that overflow qint64 make toLongLong report failure, so the whole read fails
        // rather than wrapping.
        bool ok = false;
        *value = text.toLongLong(&ok, 10);
        return ok;
    }

    static bool readReal(QByteArrayView text, double *value)
    {
        qsizetype i = !text.isEmpty() && text[0] == '-' ? 1 : 0;
        // digits advances the shared index i and reports whether it consumed at least one digit.
        const auto digits = [&] {
            const qsizetype first = i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
            return i > first;
        };
        if (!digits())
            return false;
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (!digits())
                return false;
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
            if (!digits())
                return false;
        }
        if (i != text.size())
            return false;
        bool ok = false;
        *value = text.toDouble(&ok);
        return ok;
    }

    // Base64 in whole quanta, the padding only at the very end, spaces, tabs and line feeds
    // anywhere: the general path reads anything else its own way.
    static bool readData(QByteArrayView text, QByteArray *value)
    {
        // Maps each byte to its sextet value, or -1 for any byte outside the 64-character
        // alphabet; built once on first use.
        static const auto table = [] {
            std::array<signed char, 256> codes{};
            codes.fill(-1);
            const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            for (int i = 0; i < 64; ++i)
                codes[static_cast<uchar>(alphabet[i])] = static_cast<signed char>(i);
            return codes;
        }();
        // Room for three bytes per four input characters plus three spare; whitespace and padding
        // only make the real output shorter, and truncate trims it at the end. E.g. 8 characters
        // give 9 bytes of room for at most 6 written.
        QByteArray out(text.size() / 4 * 3 + 3, Qt::Uninitialized);
        char *write = out.data();
        quint32 group = 0;
        int count = 0;
        int padding = 0;
        for (const char c : text) {
            if (c == ' ' || c == '\t' || c == '\n')
                continue;
            // '=' counts toward the quantum but adds no bits to the group.
            if (c == '=') {
                ++padding;
                ++count;
            } else {
                const signed char code = table[static_cast<uchar>(c)];
                // A letter that comes after any '=', whether in the same quantum or after a
                // finished padded one, fails here.
                if (code < 0 || padding > 0)
                    return false;
                group = (group << 6) | quint32(code);
                ++count;
            }
            if (count < 4)
                continue;
            // Three '=' in one quantum fail; one or two end the data.
            if (padding > 2 || (padding > 0 && count != 4))
                return false;
            if (padding > 0) {
                // A quantum that ends the data: its missing sextets count as zero bits.
                group <<= 6 * padding;
            }
            *write++ = char(group >> 16);
            if (padding < 2)
                *write++ = char(group >> 8);
            if (padding < 1)
                *write++ = char(group);
            group = 0;
            count = 0;
            if (padding > 0)
                padding = 3; // nothing may follow the padded quantum
        }
        // Characters that do not complete a quantum, such as "QQ" with no padding, fail.
        if (count != 0)
            return false;
        out.truncate(write - out.constData());
        *value = std::move(out);
        return true;
    }

    // depth: the number of containers around the value.
    bool readValue(PWPlist *value, int depth)
    {
        QByteArrayView name;
        bool selfClosing = false;
        if (!readStartTag(&name, &selfClosing))
            return false;
        // A container sits one level deeper than its surroundings: with maxDepth 1 the root dict
        // is allowed (0 + 1 <= 1), but any container inside it is refused.
        if (name == "dict")
            return depth + 1 <= m_maxDepth && readDictionary(selfClosing, value, depth + 1);
        if (name == "array")
            return depth + 1 <= m_maxDepth && readArray(selfClosing, value, depth + 1);
        if (name == "string") {
            QString text;
            if (!readString(name, selfClosing, &text))
                return false;
            *value = PWPlist::fromString(text);
            return true;
        }
        if (name == "true" || name == "false") {
            // Booleans must be self-closing; a true element with a separate end tag is refused.
            if (!selfClosing)
                return false;
            *value = PWPlist::fromBool(name == "true");
            return true;
        }
        // An empty data element is empty data; every other self-closing form that remains
        // (integer, real, date or an unknown name) is refused next.
        if (name == "data" && selfClosing) {
            *value = PWPlist::fromData(QByteArray());
            return true;
        }
        if (selfClosing)
            return false;
        QByteArrayView text;
        // The text is a view into the input bytes, with no entity resolved.
        if (!readRawText(name, &text))
            return false;
        if (name == "integer") {
            qint64 number = 0;
            if (!readInteger(text, &number))
                return false;
            *value = PWPlist::fromInteger(number);
            return true;
        }
        if (name == "real") {
            double number = 0;
            if (!readReal(text, &number))
                return false;
            *value = PWPlist::fromReal(number);
            return true;
        }
        if (name == "data") {
            QByteArray data;
            if (!readData(text, &data))
                return false;
            *value = PWPlist::fromData(data);
            return true;
        }
        if (name == "date") {
            // Date syntax is left entirely to PWPlistCodec::dateFromXmlText; a nullopt from it
            // rejects the document.
            const std::optional<QDateTime> date = PWPlistCodec::dateFromXmlText(text.toByteArray());
            if (!date)
                return false;
            *value = PWPlist::fromDate(*date);
            return true;
        }
        return false;
    }

    bool readArray(bool selfClosing, PWPlist *value, int depth)
    {
        // Only whitespace may come between elements: anything else that is not a start tag, a
        // comment included, makes readValue fail.
        PWPlist::Array array;
        if (!selfClosing) {
            for (;;) {
                skipSpace();
                // The end tag is tried before each element, so an array with no elements between
                // its tags is read as empty.
                if (readEndTag("array"))
                    break;
                PWPlist element;
                if (!readValue(&element, depth))
                    return false;
                array.append(std::move(element));
            }
        }
        *value = PWPlist(array);
        return true;
    }

    bool readDictionary(bool selfClosing, PWPlist *value, int depth)
    {
        // Each entry is a key string followed by exactly one value, with whitespace allowed around
        // both.
        PWPlist::Dictionary dictionary;
        if (!selfClosing) {
            for (;;) {
                skipSpace();
                if (readEndTag("dict"))
                    break;
                QByteArrayView name;
                bool keyClosed = false;
                QString key;
                // An empty <key/> is refused by the general path.
                if (!readStartTag(&name, &keyClosed) || name != "key" || keyClosed
                    || !readString(name, false, &key))
                    return false;
                skipSpace();
                PWPlist element;
                if (!readValue(&element, depth))
                    return false;
                // A repeated key keeps its last value in the general path, which also has to
                // line its dates up differently: it decides.
                const qsizetype before = dictionary.size();
                dictionary.insert(key, element);
                // When insert leaves the size unchanged, the key was already present.
                if (dictionary.size() == before)
                    return false;
            }
        }
        // The XML form writes a UID as a dictionary holding only "CF$UID".
        if (dictionary.size() == 1) {
            const PWPlist::Dictionary::Entry &entry = dictionary.entries().constFirst();
            // The cast to quint64 turns a negative integer into a huge value, so only 0 through
            // 0xFFFFFFFF become a UID: CF$UID 5 gives UID 5, while CF$UID -1 stays a one-entry
            // dictionary.
            if (entry.first == QLatin1String("CF$UID") && entry.second.isInteger()
                && static_cast<quint64>(entry.second.toInteger()) <= 0xFFFFFFFFu) {
                *value = PWPlist::fromUid(static_cast<quint64>(entry.second.toInteger()));
                return true;
            }
        }
        *value = PWPlist(dictionary);
        return true;
    }

    const char *m_at;
    const char *m_end;
    int m_maxDepth;
};

} // namespace

std::optional<PWPlist> PWPlistXmlReader::read(const QByteArray &bytes, int maxDepth)
{
    // Each call builds a fresh Reader, so no state carries over between reads.
    return Reader(bytes, maxDepth).document();
}
