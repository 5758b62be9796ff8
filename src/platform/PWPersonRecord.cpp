/*
 * Turns a person into a compact byte record and rebuilds a person from one. The record has a magic
 * byte and a form byte, then the count and entries of single-valued properties, then the
 * multi-value properties with their primary entry and labelled entries, and last the picture
 * bytes. Each value is a type byte followed by its payload. Unsigned numbers are written as
 * variable-length groups of seven bits, and signed numbers are zigzag-folded first. Reader::decode
 * reads in the same order through PWPersonRecordCursor, which keeps the first error, and it reuses
 * the QString for a repeated key or label through the Reader's table.
 */
#include "platform/PWPersonRecord.h"

#include "platform/PWPerson.h"

#include <QDateTime>

#include <cstring>

namespace {

// The type byte that starts every encoded value; the cursor rejects any other byte. kFalse and
// kTrue carry no payload, because the type byte alone is the value.
enum ValueType : quint8 {
    kRecordNull = 0,
    kString = 1,
    kData = 2,
    kInteger = 3,
    kReal = 4,
    kFalse = 5,
    kTrue = 6,
    kDate = 7,
    kArray = 8,
    kDictionary = 9,
};

// Addresses are dictionaries inside a multi-value; nothing a person holds nests deeper than a few
// levels, and a damaged record must not recurse without end.
constexpr int kRecordMaxDepth = 16;

class Writer
{
public:
    QByteArray bytes;

    // Writes seven bits per byte, lowest group first, and sets the high bit while more groups
    // follow. For example, 300 becomes 0xAC then 0x02. The do-while makes zero one byte, 0x00.
    void number(quint64 value)
    {
        do {
            char byte = char(value & 0x7F);
            value >>= 7;
            if (value)
                byte = char(byte | 0x80);
            bytes.append(byte);
        } while (value);
    }
    // Zigzag-folds the value so that small magnitudes of either sign stay short: 0 becomes 0, -1
    // becomes 1, 1 becomes 2 and -2 becomes 3.
    void signedNumber(qint64 value) { number((quint64(value) << 1) ^ quint64(value >> 63)); }
    // Writes a length prefix and then the raw bytes; text uses the same layout with UTF-8 bytes.
    void blob(QByteArrayView data)
    {
        number(quint64(data.size()));
        bytes.append(data);
    }
    void text(const QString &value) { blob(value.toUtf8()); }

    void value(const PWPlist &value)
    {
        switch (value.type()) {
        case PWPlist::Type::Null:
        case PWPlist::Type::Uid: // no person value is one; kept as nothing rather than guessed
            bytes.append(char(kRecordNull));
            break;
        case PWPlist::Type::String:
            bytes.append(char(kString));
            text(value.toString());
            break;
        case PWPlist::Type::Data:
            bytes.append(char(kData));
            blob(value.toData());
            break;
        case PWPlist::Type::Integer:
            bytes.append(char(kInteger));
            signedNumber(value.toInteger());
            break;
        case PWPlist::Type::Real: {
            bytes.append(char(kReal));
            const double real = value.toReal();
            quint64 raw = 0;
            // Copies the bit pattern of the double and writes it as eight bytes, lowest byte
            // first, whatever the host's byte order.
            std::memcpy(&raw, &real, sizeof raw);
            for (int shift = 0; shift < 64; shift += 8)
                bytes.append(char((raw >> shift) & 0xFF));
            break;
        }
        case PWPlist::Type::Boolean:
            bytes.append(char(value.toBool() ? kTrue : kFalse));
            break;
        case PWPlist::Type::Date:
            bytes.append(char(kDate));
            // Stores a date as signed milliseconds since the epoch; decoding rebuilds it in UTC.
            signedNumber(value.toDate().toMSecsSinceEpoch());
            break;
        case PWPlist::Type::Array:
            bytes.append(char(kArray));
            number(quint64(value.toArray().size()));
            for (const PWPlist &item : value.toArray())
                this->value(item);
            break;
        case PWPlist::Type::Dictionary:
            bytes.append(char(kDictionary));
            number(quint64(value.toDictionary().size()));
            // Keys are written as plain text, and the reader reads them back through sharedText.
            for (const auto &[key, item] : value.toDictionary()) {
                text(key);
                this->value(item);
            }
            break;
        }
    }
};

} // namespace

// Walks one record; every read checks what remains and, once anything is wrong, every later read
// fails too, so callers test once at the end of a step.
class PWPersonRecordCursor
{
public:
    // Holds only a view, so the bytes must outlive the cursor and any blob view it hands out.
    PWPersonRecordCursor(QByteArrayView bytes, PWPersonRecord::Reader &reader)
        : m_bytes(bytes)
        , m_reader(reader)
    {
    }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool atEnd() const { return m_position == m_bytes.size(); }

    void fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
    }

    // Returns 0 once the record has failed, so callers must check ok() before trusting the result.
    quint8 byte()
    {
        if (!ok() || m_position >= m_bytes.size()) {
            fail(QStringLiteral("the record ends early"));
            return 0;
        }
        return quint8(m_bytes[m_position++]);
    }

    // Reads at most ten bytes, for shifts 0 to 63. A tenth byte that still has its high bit set
    // fails the record.
    quint64 number()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 next = byte();
            if (!ok())
                return 0;
            value |= quint64(next & 0x7F) << shift;
            if (!(next & 0x80))
                return value;
        }
        fail(QStringLiteral("a number of the record is too long"));
        return 0;
    }
    qint64 signedNumber()
    {
        const quint64 raw = number();
        // Reverses the zigzag fold. For example, raw 3 gives 1 ^ -1, which is -2.
        return qint64(raw >> 1) ^ -qint64(raw & 1);
    }
    // A count of items that each take at least one byte: never more than the bytes left.
    qsizetype count()
    {
        const quint64 value = number();
        // Each counted item takes at least one byte, so an inflated count in a damaged record
        // fails here rather than reaching reserve() below.
        if (ok() && value > quint64(m_bytes.size() - m_position))
            fail(QStringLiteral("a count of the record is larger than the record"));
        return ok() ? qsizetype(value) : 0;
    }
    QByteArrayView blob()
    {
        const qsizetype length = count();
        if (!ok())
            return {};
        // The slice stays in range because count() has checked the length against the bytes left.
        // It is a view into the record, so callers copy it if they keep it.
        const QByteArrayView view = m_bytes.sliced(m_position, length);
        m_position += length;
        return view;
    }
    QString text() { return QString::fromUtf8(blob()); }
    QString sharedText()
    {
        const QByteArrayView view = blob();
        return ok() ? m_reader.sharedText(view) : QString();
    }

    PWPlist value(int depth = 0)
    {
        // Depth starts at 0 for a top-level value, so a value nested 17 levels deep fails.
        if (depth > kRecordMaxDepth) {
            fail(QStringLiteral("the record nests too deep"));
            return {};
        }
        switch (byte()) {
        case kRecordNull:
            return {};
        case kString:
            return PWPlist::fromString(text());
        case kData:
            return PWPlist::fromData(blob().toByteArray());
        case kInteger:
            return PWPlist::fromInteger(signedNumber());
        case kReal: {
            quint64 raw = 0;
            for (int shift = 0; shift < 64; shift += 8)
                raw |= quint64(byte()) << shift;
            double real = 0;
            std::memcpy(&real, &raw, sizeof real);
            return PWPlist::fromReal(real);
        }
        case kFalse:
            return PWPlist::fromBool(false);
        case kTrue:
            return PWPlist::fromBool(true);
        case kDate:
            return PWPlist::fromDate(QDateTime::fromMSecsSinceEpoch(signedNumber(), Qt::UTC));
        case kArray: {
            const qsizetype items = count();
            PWPlist::Array array;
            array.reserve(items);
            // Stops at the first failure instead of reading the remaining count of items from a
            // broken record.
            for (qsizetype i = 0; i < items && ok(); ++i)
                array.append(value(depth + 1));
            return PWPlist(array);
        }
        case kDictionary: {
            const qsizetype items = count();
            PWPlist::Dictionary dictionary;
            for (qsizetype i = 0; i < items && ok(); ++i) {
                const QString key = sharedText();
                dictionary.insert(key, value(depth + 1));
            }
            return PWPlist(dictionary);
        }
        default:
            fail(QStringLiteral("the record holds a value of unknown type"));
            return {};
        }
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
    PWPersonRecord::Reader &m_reader;
    QString m_error;
};

// The picture argument replaces the person's own image only when the person has one; a person
// without an image is written with an empty picture blob.
QByteArray PWPersonRecord::encode(const PWPerson &person, const QByteArray *picture)
{
    Writer out;
    out.bytes.reserve(256);
    out.bytes.append(kMagic);
    out.bytes.append(kForm);
    QList<std::pair<QString, PWPlist>> singles;
    QList<std::pair<QString, PWMultiValue>> multis;
    // A property that has a multi-value goes into the second section, and every other property
    // goes into the first.
    for (const QString &property : person.propertiesWithValues()) {
        if (std::optional<PWMultiValue> multi = person.multiValueForProperty(property))
            multis.append({property, *multi});
        else
            singles.append({property, person.valueForProperty(property)});
    }
    out.number(quint64(singles.size()));
    for (const auto &[property, value] : singles) {
        out.text(property);
        out.value(value);
    }
    out.number(quint64(multis.size()));
    for (const auto &[property, multi] : multis) {
        out.text(property);
        // The primary entry is written as its index plus one, so index 2 is written as 3 and 0
        // means no primary.
        const qsizetype primary = multi.indexForIdentifier(multi.primaryIdentifier());
        out.number(quint64(primary + 1)); // -1 (none) becomes 0
        out.number(quint64(multi.count()));
        for (const PWMultiValue::Entry &entry : multi.entries()) {
            out.text(entry.label);
            out.value(entry.value);
        }
    }
    const QByteArray image = person.imageData();
    out.blob(picture && !image.isEmpty() ? *picture : image);
    return out.bytes;
}

QString PWPersonRecord::Reader::sharedText(QByteArrayView utf8)
{
    // Text longer than kSharedTextLimit bytes is converted on each call. Shorter text is looked up
    // by its UTF-8 bytes, so a repeated label returns the QString that was stored before.
    if (utf8.size() > kSharedTextLimit)
        return QString::fromUtf8(utf8);
    const QByteArray key = utf8.toByteArray();
    auto found = m_texts.constFind(key);
    if (found != m_texts.cend())
        return *found;
    const QString text = QString::fromUtf8(utf8);
    // A damaged or hostile cache could name endless distinct labels; beyond a bound they are
    // simply not shared.
    if (m_texts.size() < 4096)
        m_texts.insert(key, text);
    return text;
}

std::shared_ptr<PWPerson> PWPersonRecord::Reader::decode(QByteArrayView bytes, QString *error)
{
    PWPersonRecordCursor in(bytes, *this);
    // The second byte is read only when the magic matches; either mismatch gives the generic error
    // without reading further.
    if (in.byte() != quint8(kMagic) || in.byte() != quint8(kForm)) {
        if (error)
            *error = QStringLiteral("the bytes are no person record of a known form");
        return nullptr;
    }
    std::shared_ptr<PWPerson> person = PWPerson::create();
    const qsizetype singles = in.count();
    for (qsizetype i = 0; i < singles && in.ok(); ++i) {
        const QString property = in.sharedText();
        const PWPlist value = in.value();
        // A property is set only when its value was read whole. A later failure still returns
        // null, so a partly filled person is never returned.
        if (in.ok())
            person->setValueForProperty(property, value);
    }
    const qsizetype multis = in.count();
    for (qsizetype i = 0; i < multis && in.ok(); ++i) {
        const QString property = in.sharedText();
        const quint64 primary = in.number();
        const qsizetype entries = in.count();
        PWMultiValue multi;
        QString primaryIdentifier;
        for (qsizetype e = 0; e < entries && in.ok(); ++e) {
            const QString label = in.sharedText();
            const PWPlist value = in.value();
            // The identifier comes from addValue, so the primary is found again by position while
            // the entries are added.
            const QString identifier = multi.addValue(value, label);
            // The primary was stored as index plus one, so entry e matches when e + 1 equals it,
            // and a stored 0 matches no entry.
            if (quint64(e) + 1 == primary)
                primaryIdentifier = identifier;
        }
        if (!primaryIdentifier.isEmpty())
            multi.setPrimaryIdentifier(primaryIdentifier);
        if (in.ok())
            person->setMultiValueForProperty(property, multi);
    }
    // The picture comes last; after it the record must end exactly.
    const QByteArrayView picture = in.blob();
    if (in.ok() && !in.atEnd())
        in.fail(QStringLiteral("the record has bytes after its end"));
    if (!in.ok()) {
        if (error)
            *error = in.error();
        return nullptr;
    }
    // An empty picture blob leaves the person without image data; any other blob is copied out of
    // the view before the caller's bytes can go away.
    if (!picture.isEmpty())
        person->setImageData(picture.toByteArray());
    return person;
}
