/*
 * Builds vCard 3.0 text for a PWPerson or a PWGroup. writeCard drives a CardWriter, which appends
 * each line to a byte buffer in folded form. In parallel it records the unfolded lines under the
 * unit that was opened last, keyed by property or entry. vCardRepresentation returns the bytes and
 * vCardUnits returns the units that received lines. Multi-valued properties go through multiLines,
 * which turns labels into TYPE parameters or falls back to a grouped X-ABLabel line. Escaping and
 * folding are static helpers shared by all writers.
 */
#include "platform/PWVCardWriter.h"

#include "platform/PWGroup.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <QDate>
#include <QTimeZone>
#include <QUrl>

#include <functional>

namespace {

// Department is written as the second ORG component, so the loop over custom properties skips it
// to avoid writing it twice.
const QString kWriterDepartmentProperty = QStringLiteral("ABDepartment");

QString writtenDateText(const PWPlist &value)
{
    // The value is converted to UTC before the calendar day is taken, so a stored time near
    // midnight in another zone can land on a neighbouring day; the time of day is dropped.
    return value.toDate().toTimeZone(QTimeZone::utc()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Checks the leading bytes against known image signatures; an empty result makes the caller leave
// out the TYPE parameter.
QString photoType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("JPEG");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("PNG");
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("GIF");
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("TIFF");
    return QString();
}

// Quotes and line breaks are removed because a quoted parameter value cannot hold them; quoting is
// added only when the value contains ':', ';' or ','. For example a;b becomes "a;b".
QString parameterValue(QString value)
{
    value.remove(QLatin1Char('"'));
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    if (value.contains(QLatin1Char(':')) || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char(',')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// The TYPE values that stand for a label of a property kind; nothing when the label needs an
// X-ABLabel line.
std::optional<QStringList> typesForLabel(const QString &property, const QString &label)
{
    // Phones use their own table, so a phone label outside it yields nothing and the entry gets an
    // X-ABLabel line.
    if (property == kPWPhoneProperty) {
        static const QList<std::pair<QString, QStringList>> phone = {
            {kPWPhoneWorkLabel, {QStringLiteral("WORK"), QStringLiteral("VOICE")}},
            {kPWPhoneHomeLabel, {QStringLiteral("HOME"), QStringLiteral("VOICE")}},
            {kPWPhoneMobileLabel, {QStringLiteral("CELL"), QStringLiteral("VOICE")}},
            {kPWPhoneMainLabel, {QStringLiteral("MAIN")}},
            {kPWPhoneWorkFAXLabel, {QStringLiteral("WORK"), QStringLiteral("FAX")}},
            {kPWPhoneHomeFAXLabel, {QStringLiteral("HOME"), QStringLiteral("FAX")}},
            {kPWPhonePagerLabel, {QStringLiteral("PAGER")}},
        };
        for (const auto &entry : phone) {
            if (entry.first == label)
                return entry.second;
        }
        return std::nullopt;
    }
    // Dates and related names get an X-ABLabel line even for the work and home labels.
    if (property == kPWOtherDatesProperty || property == kPWRelatedNamesProperty)
        return std::nullopt;
    if (label == kPWWorkLabel)
        return QStringList{QStringLiteral("WORK")};
    if (label == kPWHomeLabel)
        return QStringList{QStringLiteral("HOME")};
    return std::nullopt;
}

class CardWriter
{
public:
    // Folded, CRLF-terminated output for the whole card.
    QByteArray m_out;
    // Units hold unfolded text, in the order the lines were written.
    QList<PWVCardWriter::Unit> m_units;

    // The lines that follow belong to the unit of this key.
    void unit(const QString &key, const QString &group = QString()) { m_units.append({key, {}, group}); }

    // Before any unit has been opened, a line goes only to m_out; groupRepresentation relies on
    // this and records no units.
    void line(const QString &text)
    {
        m_out += PWVCardWriter::foldedLine(text);
        if (!m_units.isEmpty())
            m_units.last().lines.append(text);
    }

    // Yields item1, item2, … from a per-writer counter, so group names are unique within the card
    // this writer builds.
    QString nextGroup() { return QStringLiteral("item%1").arg(++m_groups); }

    // Empty text writes nothing and opens no unit; the unit key defaults to the property name.
    void textLine(const QString &name, const QString &text, const QString &key = QString())
    {
        if (text.isEmpty())
            return;
        unit(key.isEmpty() ? name : key);
        line(name + QLatin1Char(':') + PWVCardWriter::escapeText(text));
    }

    // One line per entry: TYPE parameters for standard labels, pref on the primary entry, a
    // group with an X-ABLabel line for every other label. extra adds lines to the entry's group
    // (and asks for one when it has any).
    void multiLines(const PWPerson &person, const QString &property, const QString &name,
                    const QStringList &baseTypes,
                    const std::function<QString(const PWPlist &)> &valueText,
                    const std::function<QStringList(const PWPlist &)> &extra = {})
    {
        // An absent property writes nothing.
        const std::optional<PWMultiValue> multi = person.multiValueForProperty(property);
        if (!multi)
            return;
        for (qsizetype i = 0; i < multi->count(); ++i) {
            const QString label = multi->labelAtIndex(i);
            const PWPlist value = multi->valueAtIndex(i);
            const std::optional<QStringList> labelTypes = typesForLabel(property, label);
            const QStringList extraLines = extra ? extra(value) : QStringList();
            QStringList types = baseTypes;
            if (labelTypes)
                types += *labelTypes;
            // pref marks the primary entry only when there are at least two entries.
            if (multi->identifierAtIndex(i) == multi->primaryIdentifier() && multi->count() > 1)
                types.append(QStringLiteral("pref"));
            // A group is needed when the label has no TYPE mapping (so X-ABLabel must be tied to
            // the line) or when extras must share the entry's group. A mobile phone gives
            // TEL;type=CELL;type=VOICE:555; a phone labelled Boat gives item1.TEL:555 and then
            // item1.X-ABLabel:Boat.
            const QString group = (!labelTypes || !extraLines.isEmpty()) ? nextGroup() : QString();
            // The entry identifier in the key gives each value its own unit, even when two entries
            // share a label.
            unit(QStringLiteral("ENTRY:") + property + QLatin1Char(':') + multi->identifierAtIndex(i), group);
            QString head = group.isEmpty() ? name : group + QLatin1Char('.') + name;
            for (const QString &type : std::as_const(types))
                head += QStringLiteral(";type=") + type;
            line(head + QLatin1Char(':') + valueText(value));
            // group is never empty here, because non-empty extras force nextGroup above.
            for (const QString &extraLine : extraLines)
                line(group + QLatin1Char('.') + extraLine);
            if (!labelTypes)
                line(group + QStringLiteral(".X-ABLabel:") + PWVCardWriter::escapeText(label));
        }
    }

private:
    // Counts groups handed out by nextGroup; it starts at zero for each new writer.
    int m_groups = 0;
};

QString escapedText(const PWPlist &value)
{
    return PWVCardWriter::escapeText(value.toString());
}

// The ADR value has seven components, and the post-office box and extended address are left empty.
// Street "1 Main" and city "Town" give ;;1 Main;Town;;;.
QString addressText(const PWPlist &value)
{
    const PWPlist::Dictionary &address = value.toDictionary();
    QStringList parts = {QString(), QString()};
    for (const QString &key : {kPWAddressStreetKey, kPWAddressCityKey, kPWAddressStateKey, kPWAddressZIPKey,
                               kPWAddressCountryKey})
        parts.append(PWVCardWriter::escapeText(address.value(key).toString()));
    return parts.join(QLatin1Char(';'));
}

// Extra address lines: the country code as X-ABADR, and each remaining non-standard key as an
// X-PW-ADR-FIELD line named by an X-KEY parameter.
QStringList addressExtras(const PWPlist &value)
{
    static const QStringList standard = {kPWAddressStreetKey, kPWAddressCityKey, kPWAddressStateKey,
                                         kPWAddressZIPKey, kPWAddressCountryKey, kPWAddressCountryCodeKey};
    const PWPlist::Dictionary &address = value.toDictionary();
    QStringList lines;
    const QString code = address.value(kPWAddressCountryCodeKey).toString();
    if (!code.isEmpty())
        lines.append(QStringLiteral("X-ABADR:") + PWVCardWriter::escapeText(code));
    // Keys of the system's own (the custom address parts) travel beside the standard ones.
    for (const auto &[key, field] : address.entries()) {
        // Standard keys are already in the ADR value or in X-ABADR, and empty or non-string values
        // are skipped.
        if (standard.contains(key) || !field.isString() || field.toString().isEmpty())
            continue;
        lines.append(QStringLiteral("X-PW-ADR-FIELD;X-KEY=") + parameterValue(key) + QLatin1Char(':')
                     + PWVCardWriter::escapeText(field.toString()));
    }
    return lines;
}

// Joins the non-empty title, first, middle, last and suffix with spaces. When all of them are
// empty it falls back to the organization, which may itself be empty.
QString displayName(const PWPerson &person)
{
    QStringList parts;
    for (const QString &property : {kPWTitleProperty, kPWFirstNameProperty, kPWMiddleNameProperty,
                                    kPWLastNameProperty, kPWSuffixProperty}) {
        const QString text = person.stringForProperty(property);
        if (!text.isEmpty())
            parts.append(text);
    }
    if (parts.isEmpty())
        return person.stringForProperty(kPWOrganizationProperty);
    return parts.join(QLatin1Char(' '));
}

// Opens an unnamed unit for BEGIN and VERSION, and another unnamed unit at the end for UID and
// END. Every other line is recorded under its property or entry key.
void writeCard(CardWriter &w, const PWPerson &person, const PWVCardWriter::Options &options)
{
    const auto escapeText = PWVCardWriter::escapeText;
    w.unit(QString());
    w.line(QStringLiteral("BEGIN:VCARD"));
    w.line(QStringLiteral("VERSION:3.0"));
    // N keeps all five components, even empty ones, in the order last; first; middle; title;
    // suffix.
    QStringList name;
    for (const QString &property : {kPWLastNameProperty, kPWFirstNameProperty, kPWMiddleNameProperty,
                                    kPWTitleProperty, kPWSuffixProperty})
        name.append(escapeText(person.stringForProperty(property)));
    w.unit(QStringLiteral("N"));
    w.line(QStringLiteral("N:") + name.join(QLatin1Char(';')));
    w.unit(QStringLiteral("FN"));
    w.line(QStringLiteral("FN:") + escapeText(displayName(person)));
    w.textLine(QStringLiteral("NICKNAME"), person.stringForProperty(kPWNicknameProperty));
    w.textLine(QStringLiteral("X-MAIDENNAME"), person.stringForProperty(kPWMaidenNameProperty));
    const QString organization = person.stringForProperty(kPWOrganizationProperty);
    const QString department = person.stringForProperty(kWriterDepartmentProperty);
    // ORG is written when either part is present; with only a department it comes out as
    // ORG:;Dept.
    if (!organization.isEmpty() || !department.isEmpty()) {
        QString org = QStringLiteral("ORG:") + escapeText(organization);
        if (!department.isEmpty())
            org += QLatin1Char(';') + escapeText(department);
        w.unit(QStringLiteral("ORG"));
        w.line(org);
    }
    w.textLine(QStringLiteral("TITLE"), person.stringForProperty(kPWJobTitleProperty));
    bool flagsRead = false;
    // The flags are stored as text. Text that does not parse as an integer writes no X-ABShowAs,
    // just like a person shown as a person.
    const int flags = person.stringForProperty(kPWPersonFlagsProperty).trimmed().toInt(&flagsRead);
    if (flagsRead && (flags & kPWShowAsMask) == kPWShowAsCompany) {
        w.unit(QStringLiteral("X-ABSHOWAS"));
        w.line(QStringLiteral("X-ABShowAs:COMPANY"));
    }
    w.multiLines(person, kPWEmailProperty, QStringLiteral("EMAIL"), {QStringLiteral("INTERNET")}, escapedText);
    w.multiLines(person, kPWPhoneProperty, QStringLiteral("TEL"), {}, escapedText);
    w.multiLines(person, kPWAddressProperty, QStringLiteral("ADR"), {}, addressText, addressExtras);
    // The single home page uses the key HOMEPAGE, so its unit stays apart from the URL entries
    // written next, which use ENTRY keys.
    w.textLine(QStringLiteral("URL"), person.stringForProperty(kPWHomePageProperty), QStringLiteral("HOMEPAGE"));
    w.multiLines(person, kPWURLsProperty, QStringLiteral("URL"), {}, escapedText);
    w.multiLines(person, kPWOtherDatesProperty, QStringLiteral("X-ABDATE"), {},
                 [](const PWPlist &value) { return writtenDateText(value); });
    w.multiLines(person, kPWRelatedNamesProperty, QStringLiteral("X-ABRELATEDNAMES"), {}, escapedText);
    const PWPlist birthday = person.valueForProperty(kPWBirthdayProperty);
    // A birthday is written only when it is a valid date.
    if (birthday.isDate() && birthday.toDate().isValid()) {
        w.unit(QStringLiteral("BDAY"));
        w.line(QStringLiteral("BDAY;value=date:") + writtenDateText(birthday));
    }
    w.multiLines(person, kPWAIMInstantProperty, QStringLiteral("X-AIM"), {}, escapedText);
    w.multiLines(person, kPWJabberInstantProperty, QStringLiteral("X-JABBER"), {}, escapedText);
    w.multiLines(person, kPWMSNInstantProperty, QStringLiteral("X-MSN"), {}, escapedText);
    w.multiLines(person, kPWICQInstantProperty, QStringLiteral("X-ICQ"), {}, escapedText);
    w.multiLines(person, kPWYahooInstantProperty, QStringLiteral("X-YAHOO"), {}, escapedText);
    w.textLine(QStringLiteral("NOTE"), person.stringForProperty(kPWNoteProperty));
    // A unit is opened for every custom property. When its value is neither a non-empty string nor
    // a valid date, no line is written and vCardUnits drops the empty unit.
    for (const QString &property : PWPerson::properties()) {
        if (PWPerson::isBuiltInProperty(property) || property == kWriterDepartmentProperty)
            continue;
        const PWPlist value = person.valueForProperty(property);
        const QString head = QStringLiteral("X-PW-PROPERTY;X-NAME=") + parameterValue(property) + QLatin1Char(':');
        w.unit(QStringLiteral("PROP:") + property);
        if (value.isString() && !value.toString().isEmpty())
            w.line(head + escapeText(value.toString()));
        else if (value.isDate() && value.toDate().isValid())
            w.line(head + writtenDateText(value));
    }
    // A photo in the options replaces the person's image; if it is set but empty, no PHOTO line is
    // written.
    const QByteArray photo = options.photo ? *options.photo : person.imageData();
    if (!photo.isEmpty()) {
        const QString type = photoType(photo);
        w.unit(QStringLiteral("PHOTO"));
        w.line(QStringLiteral("PHOTO;ENCODING=b") + (type.isEmpty() ? QString() : QStringLiteral(";TYPE=") + type)
               + QLatin1Char(':') + QString::fromLatin1(photo.toBase64()));
    }
    w.unit(QString());
    w.line(QStringLiteral("UID:") + escapeText(person.uniqueId()));
    w.line(QStringLiteral("END:VCARD"));
}

} // namespace

// Returns only the folded bytes; the units collected along the way are discarded.
QByteArray PWVCardWriter::vCardRepresentation(const PWPerson &person, const Options &options)
{
    CardWriter w;
    writeCard(w, person, options);
    return w.m_out;
}

// Units that received no lines are dropped, such as custom properties whose value was not written.
QList<PWVCardWriter::Unit> PWVCardWriter::vCardUnits(const PWPerson &person)
{
    CardWriter w;
    writeCard(w, person, Options());
    QList<Unit> units;
    for (Unit &unit : w.m_units) {
        if (!unit.lines.isEmpty())
            units.append(std::move(unit));
    }
    return units;
}



// Concatenates the cards with default options and skips null pointers, so an empty list gives
// empty bytes.
QByteArray PWVCardWriter::vCardRepresentation(const QList<std::shared_ptr<PWPerson>> &persons)
{
    QByteArray out;
    for (const std::shared_ptr<PWPerson> &person : persons) {
        if (person)
            out += vCardRepresentation(*person);
    }
    return out;
}

// No unit is opened, so the writer only fills m_out. Each member ID is written as a urn:uuid
// member line.
QByteArray PWVCardWriter::groupRepresentation(const PWGroup &group)
{
    CardWriter w;
    w.line(QStringLiteral("BEGIN:VCARD"));
    w.line(QStringLiteral("VERSION:3.0"));
    w.line(QStringLiteral("X-ADDRESSBOOKSERVER-KIND:group"));
    w.line(QStringLiteral("N:") + escapeText(group.name()));
    w.line(QStringLiteral("FN:") + escapeText(group.name()));
    for (const QString &member : group.memberIds())
        w.line(QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:") + escapeText(member));
    w.line(QStringLiteral("UID:") + escapeText(group.uniqueId()));
    w.line(QStringLiteral("END:VCARD"));
    return w.m_out;
}

// Splits a line into chunks of at most 75 UTF-8 bytes. Continuations start with CRLF and a space,
// and that space counts toward the limit. A 200-byte ASCII line gives 75 bytes, then a blank and
// 74, then a blank and 51.
QByteArray PWVCardWriter::foldedLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 70 * 3 + 2);
    qsizetype start = 0;
    qsizetype limit = 75;
    while (bytes.size() - start > limit) {
        qsizetype end = start + limit;
        // Never split a UTF-8 sequence: back up to the start of the character.
        while (end > start && (quint8(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        out += bytes.mid(start, end - start);
        out += "\r\n ";
        start = end;
        limit = 74; // the leading blank of a continuation counts
    }
    out += bytes.mid(start);
    out += "\r\n";
    return out;
}

// Backslash, comma and semicolon are escaped with a backslash. CRLF, a lone CR and a lone LF each
// become \n, so a,b CRLF c becomes a\,b\nc.
QString PWVCardWriter::escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else if (c == QLatin1Char('\r')) {
            // Skipping the LF makes CRLF produce one \n rather than two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out.append(QLatin1String("\\n"));
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Splits at the first " ext. " into number and extension. Each part is trimmed, its spaces become
// hyphens, and it is percent-encoded with + ( ) * kept. "+1 555 0100 ext. 42" becomes
// tel:+1-555-0100;ext=42.
QString PWVCardWriter::telUriOfNumber(const QString &number)
{
    const QString extension = QStringLiteral(" ext. ");
    const auto encoded = [](const QString &text) {
        QString digits = text.trimmed();
        digits.replace(QLatin1Char(' '), QLatin1Char('-'));
        return QString::fromLatin1(QUrl::toPercentEncoding(digits, "+()*"));
    };
    const qsizetype at = number.indexOf(extension);
    if (at < 0)
        return QStringLiteral("tel:") + encoded(number);
    return QStringLiteral("tel:") + encoded(number.left(at)) + QStringLiteral(";ext=")
           + encoded(number.mid(at + extension.size()));
}
