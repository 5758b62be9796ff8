/*
 * Walks XML property-list text once without building any values, looking for input that a later
 * parser would mishandle. It stops at the first problem and sets result.error; otherwise it leaves
 * error untouched and returns the raw text of every date element in document order. After the
 * leading checks, the loop jumps from one '<' to the next. It skips comments, CDATA sections,
 * processing instructions and declarations whole, and looks only at tag names. A byte string of
 * open containers tracks nesting against maxDepth and tells whether a key sits directly inside a
 * dictionary.
 */
#include "platform/PWPlistXmlScanner.h"

#include <QByteArrayView>

#include <algorithm>

namespace {

bool isScannedSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c == '-' || c == '.' || c == ':';
}

} // namespace

PWPlistXmlScanner::Result PWPlistXmlScanner::scan(const QByteArray &bytes, int maxDepth)
{
    Result result;
    const QByteArrayView text(bytes);
    const qsizetype size = text.size();
    // Skips a leading UTF-8 byte order mark, then any whitespace.
    qsizetype i = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < size && isScannedSpace(text[i]))
        ++i;
    // Only whitespace may come before the first '<'; empty input or plain text fails here.
    if (i >= size || text[i] != '<') {
        result.error = QStringLiteral("not a property list (no XML markup)");
        return result;
    }

    // XML has no NUL characters, and libplist asserts on a key that holds one.
    if (text.contains('\0')) {
        result.error = QStringLiteral("XML text holds a NUL byte");
        return result;
    }

    // The open containers, innermost last: 'a' for an array, 'd' for a dictionary.
    QByteArray open;
    // indexOf returns -1 when no '<' remains, which ends the loop; every branch moves i past the
    // construct it handled, so the search always goes forward.
    while ((i = text.indexOf('<', i)) >= 0) {
        const QByteArrayView rest = text.sliced(i);
        if (rest.startsWith("<!--")) {
            // The search for the terminator starts after the opener, so "<!-->" does not end
            // itself.
            const qsizetype end = text.indexOf("-->", i + 4);
            if (end < 0) {
                result.error = QStringLiteral("unterminated XML comment");
                return result;
            }
            i = end + 3;
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            const qsizetype end = text.indexOf("]]>", i + 9);
            if (end < 0) {
                result.error = QStringLiteral("unterminated CDATA section");
                return result;
            }
            i = end + 3;
            continue;
        }
        if (rest.startsWith("<?")) {
            const qsizetype end = text.indexOf("?>", i + 2);
            if (end < 0) {
                result.error = QStringLiteral("unterminated processing instruction");
                return result;
            }
            i = end + 2;
            continue;
        }
        if (rest.startsWith("<!")) {
            // A declaration such as the DOCTYPE, possibly with an internal subset in brackets.
            int brackets = 0;
            qsizetype j = i + 2;
            for (; j < size; ++j) {
                if (text[j] == '[')
                    ++brackets;
                else if (text[j] == ']')
                    brackets = qMax(0, brackets - 1);
                else if (text[j] == '>' && brackets == 0)
                    break;
            }
            if (j >= size) {
                result.error = QStringLiteral("unterminated XML declaration");
                return result;
            }
            i = j + 1;
            continue;
        }

        const bool closing = i + 1 < size && text[i + 1] == '/';
        // For a closing tag the name starts after "</". It ends at the first byte outside
        // isNameChar, and everything after it up to the next '>', attributes or '/', is passed
        // over.
        const qsizetype nameStart = i + 1 + (closing ? 1 : 0);
        qsizetype nameEnd = nameStart;
        while (nameEnd < size && isNameChar(text[nameEnd]))
            ++nameEnd;
        const qsizetype tagEnd = text.indexOf('>', nameEnd);
        if (tagEnd < 0) {
            result.error = QStringLiteral("unterminated XML tag at byte %1").arg(i);
            return result;
        }
        // A '/' just before '>' marks an empty element, which opens no container.
        const bool selfClosing = !closing && text[tagEnd - 1] == '/';
        const QByteArrayView name = text.sliced(nameStart, nameEnd - nameStart);
        if (name == "array" || name == "dict") {
            // Stray closing tags pop nothing, so they cannot hide deeper nesting further on.
            if (closing) {
                if (!open.isEmpty())
                    open.chop(1);
            } else if (!selfClosing) {
                // open.size() counts the containers already open: with maxDepth 2, a third nested
                // opening fails.
                if (open.size() >= maxDepth) {
                    result.error = QStringLiteral("containers nest deeper than %1 levels").arg(maxDepth);
                    return result;
                }
                open.append(name == "array" ? 'a' : 'd');
            }
        } else if (name == "key" && !closing && (open.isEmpty() || !open.endsWith('d'))) {
            // The parser would take it for a string; the format allows keys in dictionaries only.
            result.error = QStringLiteral("a key outside a dictionary");
            return result;
        } else if (name == "integer" && !closing && !selfClosing) {
            // libplist would keep only the low 64 bits of a larger number: another value.
            const qsizetype end = text.indexOf('<', tagEnd + 1);
            const QByteArray digits = text.sliced(tagEnd + 1, (end < 0 ? size : end) - tagEnd - 1).trimmed().toByteArray();
            // A leading '+' or '-' is allowed. Only all-digit text is range-checked, so "0x10" or
            // an empty element passes here, while twenty nines fail as not fitting.
            const qsizetype start = digits.startsWith('-') || digits.startsWith('+') ? 1 : 0;
            const bool decimal = digits.size() > start
                && std::all_of(digits.cbegin() + start, digits.cend(), [](char c) { return c >= '0' && c <= '9'; });
            bool fits = false;
            digits.toLongLong(&fits, 10);
            if (decimal && !fits) {
                result.error = QStringLiteral("an integer beyond the signed 64-bit range");
                return result;
            }
        } else if (name == "date" && !closing) {
            if (selfClosing) {
                // A self-closing date still records an entry, an empty one, so dateTexts keeps one
                // entry per date element.
                result.dateTexts.append(QByteArray());
            } else {
                const qsizetype end = text.indexOf('<', tagEnd + 1);
                if (end < 0) {
                    result.error = QStringLiteral("unterminated date element");
                    return result;
                }
                // The raw text between the start tag and the next '<', untrimmed and with no
                // entity resolved.
                result.dateTexts.append(text.sliced(tagEnd + 1, end - tagEnd - 1).toByteArray());
            }
        }
        i = tagEnd + 1;
    }
    return result;
}
