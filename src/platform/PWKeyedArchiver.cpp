/*
 * Writes values as an NSKeyedArchiver object graph: a flat $objects list in which objects refer to
 * each other by UID index, which archive() wraps into the top-level dictionary and archivedData
 * writes as a binary property list. Index 0 holds "$null". A composite object first reserves its
 * slot, then encodes its members, and then store() fills the slot with its fields and a $class
 * reference, so a parent's index precedes those of its children. Strings, class descriptions,
 * colours other than named ones, fonts and text lists are looked up in per-archiver tables and
 * written once. The static archivedData and archivedObject helpers each use a fresh archiver.
 */
#include "platform/PWKeyedArchiver.h"

#include "platform/PWTextAttributes.h"

#include <QDataStream>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTimeZone>

#include <bit>
#include <charconv>
#include <cmath>

namespace {

const QString kArchiverClass = QStringLiteral("$class");
const QString kNSObjects = QStringLiteral("NS.objects");
const QString kNSKeys = QStringLiteral("NS.keys");

// The $version value that the archive's top dictionary carries.
constexpr qint64 kArchiverVersion = 100000;
// The deepest nesting of lists and maps that encodeObject follows; anything deeper is written as a
// reference to $null.
constexpr int kMaxDepth = 64;
// Seconds between the Unix epoch and the platform's reference date, 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

// Class names from the most derived to NSObject, as a $classes array lists them; classReference
// caches on the first name.
QStringList chain(std::initializer_list<const char *> names)
{
    QStringList classes;
    for (const char *name : names)
        classes.append(QLatin1String(name));
    return classes;
}

// A number as the platform writes colour components: up to ten significant digits, no
// trailing zeros ("%.10g" in the C locale).
void appendNumber(QByteArray *text, double value)
{
    char buffer[64];
    // to_chars with the general format and a precision of 10 drops trailing zeros and ignores the
    // locale: 0.5 gives "0.5", 1.0/3 gives "0.3333333333", and 1.0 gives "1".
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    text->append(buffer, written.ptr - buffer);
}

// A variable-length unsigned integer of the attribute-run table (see PWKeyedUnarchiver).
void appendVarint(QByteArray *bytes, quint64 value)
{
    // Seven bits at a time, lowest first, with the high bit set on every byte but the last: 300
    // gives 0xAC 0x02, and 0 gives a single 0x00.
    do {
        unsigned char byte = value & 0x7f;
        value >>= 7;
        if (value)
            byte |= 0x80;
        bytes->append(char(byte));
    } while (value);
}

PWColor colorOf(const QBrush &brush)
{
    const QColor color = brush.color();
    // Only a CMYK colour keeps its space; every other spec, HSV and HSL included, is converted to
    // RGB and written as calibrated RGB.
    if (color.spec() == QColor::Cmyk)
        return PWColor::deviceCMYK(float(color.cyanF()), float(color.magentaF()), float(color.yellowF()),
                                   float(color.blackF()), float(color.alphaF()));
    const QColor rgb = color.toRgb();
    return PWColor::calibratedRGB(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF()));
}

bool hasFont(const QTextCharFormat &format)
{
    // A format counts as having a font when any of these properties is set, the PostScript name
    // included; a format that sets only a colour writes no NSFont.
    for (int property : {int(QTextFormat::FontFamilies), int(QTextFormat::FontFamily), int(QTextFormat::FontPointSize),
                         int(QTextFormat::FontWeight), int(QTextFormat::FontItalic),
                         int(PWTextAttributes::PostScriptFontName)}) {
        if (format.hasProperty(property))
            return true;
    }
    return false;
}

// Whether two runs' formats write the same attribute dictionary (the font by what its key names,
// each attribute as encodeAttributes writes it): formats that differ only in what no archive holds
// (a font's stretch or style hint, which one path into a text sets and another leaves unset) share
// one dictionary, so that a text saves the same bytes whichever way its runs came in.
bool sameArchivedAttributes(const QTextCharFormat &a, const QTextBlockFormat &aBlock, const QTextCharFormat &b,
                            const QTextBlockFormat &bBlock)
{
    // Identical formats skip the key building below.
    if (a == b && aBlock == bBlock)
        return true;
    // Compares fonts by the same PostScript name, size and flags that encodeFont keys on, so fonts
    // that differ only in what PWFont drops compare equal.
    const auto fontKey = [](const QTextCharFormat &format) {
        if (!hasFont(format))
            return QString();
        const PWFont font =
            PWFont::fromQFont(format.font(), format.stringProperty(PWTextAttributes::PostScriptFontName));
        return QStringLiteral("%1:%2:%3").arg(font.postScriptName()).arg(font.pointSize()).arg(font.flags());
    };
    // A colour matches only if both formats set it or neither does, and, when set, only if the
    // colours they archive as are equal; sameReal applies the same rule to kerning and baseline
    // offset.
    const auto sameColor = [&a, &b](int property) {
        return a.hasProperty(property) == b.hasProperty(property)
            && (!a.hasProperty(property) || colorOf(a.brushProperty(property)) == colorOf(b.brushProperty(property)));
    };
    const auto sameReal = [&a, &b](int property) {
        return a.hasProperty(property) == b.hasProperty(property)
            && a.doubleProperty(property) == b.doubleProperty(property);
    };
    // Maps the vertical alignment to 1, -1 or 0, as NSSuperScript writes it; any other alignment
    // counts as 0.
    const auto script = [](const QTextCharFormat &format) {
        const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
        return alignment == QTextCharFormat::AlignSuperScript ? 1
            : alignment == QTextCharFormat::AlignSubScript    ? -1
                                                              : 0;
    };
    // Any underline style counts as one, since encodeAttributes writes NSUnderline as 1 whatever
    // the style.
    return fontKey(a) == fontKey(b) && sameColor(QTextFormat::ForegroundBrush)
        && sameColor(QTextFormat::BackgroundBrush)
        && PWParagraphStyle::fromBlockFormat(aBlock) == PWParagraphStyle::fromBlockFormat(bBlock)
        && sameReal(PWTextAttributes::Kerning) && sameReal(PWTextAttributes::BaselineOffset)
        && (a.underlineStyle() != QTextCharFormat::NoUnderline) == (b.underlineStyle() != QTextCharFormat::NoUnderline)
        && a.fontStrikeOut() == b.fontStrikeOut() && script(a) == script(b)
        && a.property(PWTextAttributes::CustomAttributes) == b.property(PWTextAttributes::CustomAttributes);
}

} // namespace

PWKeyedArchiver::PWKeyedArchiver()
{
    // Slot 0 is "$null", so UID 0 stands for a missing value, which encodeObject returns for what
    // it cannot write.
    m_objects.append(PWPlist::fromString(QStringLiteral("$null")));
}

// Appends an empty placeholder and returns its index, which store() must fill later; reserving
// before the members are encoded gives the container the lower index.
quint64 PWKeyedArchiver::reserve()
{
    m_objects.append(PWPlist());
    return quint64(m_objects.size() - 1);
}

// Adds a value without deduplication and returns its UID; used for numbers, data and other leaves.
PWPlist PWKeyedArchiver::append(const PWPlist &value)
{
    m_objects.append(value);
    return PWPlist::fromUid(quint64(m_objects.size() - 1));
}

PWPlist PWKeyedArchiver::classReference(const QStringList &classes)
{
    // Cached by the most derived name alone: a later chain for the same class name reuses the
    // first description, whatever its other names.
    const auto found = m_classes.constFind(classes.first());
    if (found != m_classes.constEnd())
        return PWPlist::fromUid(*found);
    PWPlist::Array names;
    for (const QString &name : classes)
        names.append(PWPlist::fromString(name));
    // The description is itself an object in the list, so the first use of a class adds one object
    // and later uses add none.
    const PWPlist reference = append(PWPlist::Dictionary{{QStringLiteral("$classes"), names},
                                                         {QStringLiteral("$classname"), PWPlist::fromString(classes.first())}});
    m_classes.insert(classes.first(), reference.toUid());
    return reference;
}

// The object's class is described after its fields, as the platform's archiver does it.
PWPlist PWKeyedArchiver::store(quint64 index, PWPlist::Dictionary fields, const QStringList &classes)
{
    // index must come from reserve(); its slot is overwritten with the fields and their $class.
    fields.insert(kArchiverClass, classReference(classes));
    m_objects[qsizetype(index)] = fields;
    return PWPlist::fromUid(index);
}

PWPlist PWKeyedArchiver::encodeString(const QString &text)
{
    // Equal strings share one object, so a key or text written many times costs a single entry.
    const auto found = m_strings.constFind(text);
    if (found != m_strings.constEnd())
        return PWPlist::fromUid(*found);
    const PWPlist reference = append(PWPlist::fromString(text));
    m_strings.insert(text, reference.toUid());
    return reference;
}

// Joins the components with single spaces, appends alpha only when it is not exactly 1, and ends
// with a NUL byte: opaque red gives "1 0 0" plus NUL, and an alpha of 0.5 adds " 0.5".
QByteArray PWKeyedArchiver::componentText(std::initializer_list<float> components, float alpha)
{
    QByteArray text;
    for (float component : components) {
        if (!text.isEmpty())
            text.append(' ');
        appendNumber(&text, double(component));
    }
    if (alpha != 1.0f) {
        text.append(' ');
        appendNumber(&text, double(alpha));
    }
    text.append('\0');
    return text;
}

PWPlist PWKeyedArchiver::encodeColor(const PWColor &color)
{
    PWPlist::Dictionary fields;
    // NSColorSpace numbers: 1 calibrated RGB, 2 device RGB, 3 calibrated white, 4 device white, 5
    // device CMYK, 6 named.
    int space = 1;
    QString textKey = QStringLiteral("NSRGB");
    QByteArray text;
    switch (color.colorSpace()) {
    case PWColor::ColorSpace::CalibratedRGB:
    case PWColor::ColorSpace::DeviceRGB:
        space = color.colorSpace() == PWColor::ColorSpace::CalibratedRGB ? 1 : 2;
        text = componentText({color.redComponent(), color.greenComponent(), color.blueComponent()}, color.alpha());
        break;
    case PWColor::ColorSpace::CalibratedWhite:
    case PWColor::ColorSpace::DeviceWhite:
        space = color.colorSpace() == PWColor::ColorSpace::CalibratedWhite ? 3 : 4;
        textKey = QStringLiteral("NSWhite");
        text = componentText({color.whiteComponent()}, color.alpha());
        break;
    case PWColor::ColorSpace::DeviceCMYK:
        space = 5;
        textKey = QStringLiteral("NSCMYK");
        text = componentText({color.cyanComponent(), color.magentaComponent(), color.yellowComponent(),
                              color.blackComponent()},
                             color.alpha());
        break;
    case PWColor::ColorSpace::Named:
        space = 6;
        break;
    }
    // The key covers the space, the component bytes and both names, so two colours share an object
    // only when they would write the same fields.
    const QString key = QStringLiteral("color:%1:%2:%3:%4")
                            .arg(space)
                            .arg(QString::fromLatin1(text.toHex()), color.catalogName(), color.colorName());
    const auto found = m_shared.constFind(key);
    // Named colours are never taken from the cache or added to it: each one gets its own object.
    if (found != m_shared.constEnd() && space != 6)
        return PWPlist::fromUid(*found);

    // On a cache hit nothing has been reserved, so a repeated colour adds no object.
    const quint64 index = reserve();
    fields.insert(QStringLiteral("NSColorSpace"), PWPlist::fromInteger(space));
    if (space == 6) {
        fields.insert(QStringLiteral("NSCatalogName"), encodeString(color.catalogName()));
        fields.insert(QStringLiteral("NSColorName"), encodeString(color.colorName()));
        // A named colour also carries its components as a nested calibrated RGB colour, which is
        // cached like any other.
        fields.insert(QStringLiteral("NSColor"),
                      encodeColor(PWColor::calibratedRGB(color.redComponent(), color.greenComponent(),
                                                         color.blueComponent(), color.alpha())));
    } else {
        fields.insert(textKey, PWPlist::fromData(text));
        m_shared.insert(key, index);
    }
    return store(index, fields, chain({"NSColor", "NSObject"}));
}

PWPlist PWKeyedArchiver::encodeFont(const PWFont &font)
{
    // Fonts share m_shared with colours; the "font:" and "color:" prefixes keep their keys apart.
    const QString key = QStringLiteral("font:%1:%2:%3").arg(font.postScriptName()).arg(font.pointSize()).arg(font.flags());
    const auto found = m_shared.constFind(key);
    if (found != m_shared.constEnd())
        return PWPlist::fromUid(*found);
    const quint64 index = reserve();
    m_shared.insert(key, index);
    PWPlist::Dictionary fields;
    fields.insert(QStringLiteral("NSName"), encodeString(font.postScriptName()));
    fields.insert(QStringLiteral("NSSize"), PWPlist::fromReal(font.pointSize()));
    fields.insert(QStringLiteral("NSfFlags"), PWPlist::fromInteger(font.flags()));
    return store(index, fields, chain({"NSFont", "NSObject"}));
}

PWPlist PWKeyedArchiver::encodeParagraphStyle(const PWParagraphStyle &style)
{
    // Paragraph styles are not cached: every call adds a new style object, and new tab stops with
    // it, however often an equal style was written before.
    const quint64 index = reserve();
    PWPlist::Dictionary fields;
    if (style.alignment != PWTextAlignment::Natural)
        fields.insert(QStringLiteral("NSAlignment"), PWPlist::fromInteger(int(style.alignment)));
    if (!style.tabStops.isEmpty()) {
        // The array's slot is reserved before the tabs' slots, so the array precedes them in the
        // list.
        const quint64 tabsIndex = reserve();
        PWPlist::Array tabs;
        for (const PWParagraphStyle::Tab &tab : style.tabStops) {
            const quint64 tabIndex = reserve();
            PWPlist::Dictionary tabFields{{QStringLiteral("NSLocation"), PWPlist::fromReal(tab.location)}};
            // A left tab omits NSTabStopType.
            if (tab.type != PWParagraphStyle::TabType::Left)
                tabFields.insert(QStringLiteral("NSTabStopType"), PWPlist::fromInteger(int(tab.type)));
            tabs.append(store(tabIndex, tabFields, chain({"NSTextTab", "NSObject"})));
        }
        fields.insert(QStringLiteral("NSTabStops"),
                      store(tabsIndex, PWPlist::Dictionary{{kNSObjects, tabs}}, chain({"NSArray", "NSObject"})));
    }
    // Zero values are not written.
    const auto real = [&fields](const char *key, double value) {
        if (value != 0.0)
            fields.insert(QLatin1String(key), PWPlist::fromReal(value));
    };
    real("NSLineSpacing", style.lineSpacing);
    real("NSParagraphSpacing", style.paragraphSpacing);
    real("NSParagraphSpacingBefore", style.paragraphSpacingBefore);
    real("NSHeadIndent", style.headIndent);
    real("NSFirstLineHeadIndent", style.firstLineHeadIndent);
    real("NSTailIndent", style.tailIndent);
    if (style.lineBreakMode != 0)
        fields.insert(QStringLiteral("NSLineBreakMode"), PWPlist::fromInteger(style.lineBreakMode));
    real("NSMinLineHeight", style.minimumLineHeight);
    real("NSMaxLineHeight", style.maximumLineHeight);
    real("NSLineHeightMultiple", style.lineHeightMultiple);
    return store(index, fields, chain({"NSParagraphStyle", "NSObject"}));
}

PWPlist PWKeyedArchiver::encodeAttributes(const QTextCharFormat &format, const QTextBlockFormat &block)
{
    // Writes an NSDictionary as two parallel arrays, NS.keys and NS.objects, in a fixed order:
    // font, colours, paragraph style, kerning, baseline offset, underline, strikethrough,
    // superscript, and then custom keys.
    const quint64 index = reserve();
    PWPlist::Array keys;
    PWPlist::Array values;
    const auto add = [&](const QString &key, const PWPlist &value) {
        // Key strings go through encodeString, so each attribute name appears once in the whole
        // archive.
        keys.append(encodeString(key));
        values.append(value);
    };
    if (hasFont(format))
        add(QStringLiteral("NSFont"),
            encodeFont(PWFont::fromQFont(format.font(), format.stringProperty(PWTextAttributes::PostScriptFontName))));
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        add(QStringLiteral("NSColor"), encodeColor(colorOf(format.foreground())));
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        add(QStringLiteral("NSBackgroundColor"), encodeColor(colorOf(format.background())));
    // A paragraph style that says nothing beyond the defaults reads back as no style at all;
    // writing it would make a text's second save differ from its first.
    const PWParagraphStyle paragraph = PWParagraphStyle::fromBlockFormat(block);
    if (paragraph != PWParagraphStyle())
        add(QStringLiteral("NSParagraphStyle"), encodeParagraphStyle(paragraph));
    if (format.hasProperty(PWTextAttributes::Kerning))
        add(QStringLiteral("NSKern"), append(PWPlist::fromReal(format.doubleProperty(PWTextAttributes::Kerning))));
    if (format.hasProperty(PWTextAttributes::BaselineOffset))
        add(QStringLiteral("NSBaselineOffset"),
            append(PWPlist::fromReal(format.doubleProperty(PWTextAttributes::BaselineOffset))));
    // Any underline style is written as 1.
    if (format.underlineStyle() != QTextCharFormat::NoUnderline)
        add(QStringLiteral("NSUnderline"), append(PWPlist::fromInteger(1)));
    if (format.fontStrikeOut())
        add(QStringLiteral("NSStrikethrough"), append(PWPlist::fromInteger(1)));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript
        || format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        add(QStringLiteral("NSSuperScript"),
            append(PWPlist::fromInteger(format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1 : -1)));
    // A custom attribute named like one of these is skipped, so it cannot add a second entry for a
    // key written above.
    static const QStringList known = {QStringLiteral("NSFont"),         QStringLiteral("NSColor"),
                                      QStringLiteral("NSBackgroundColor"), QStringLiteral("NSParagraphStyle"),
                                      QStringLiteral("NSKern"),         QStringLiteral("NSBaselineOffset"),
                                      QStringLiteral("NSUnderline"),    QStringLiteral("NSStrikethrough"),
                                      QStringLiteral("NSSuperScript")};
    const QVariantMap custom = format.property(PWTextAttributes::CustomAttributes).toMap();
    // QVariantMap iterates in key order, so custom attributes are written sorted by name; their
    // values start at depth 1 of the nesting limit.
    for (auto it = custom.cbegin(); it != custom.cend(); ++it) {
        if (!known.contains(it.key()))
            add(it.key(), encodeObject(it.value(), 1));
    }
    return store(index, PWPlist::Dictionary{{kNSKeys, keys}, {kNSObjects, values}},
                 chain({"NSDictionary", "NSObject"}));
}

PWPlist PWKeyedArchiver::encodeAttributedString(const PWAttributedString &text, StringClass stringClass)
{
    // The string object's slot comes first, before its text and its attributes.
    const quint64 index = reserve();
    PWPlist::Dictionary fields;
    fields.insert(QStringLiteral("NSString"), encodeString(text.string()));
    const QList<PWAttributedString::Run> &runs = text.runs();
    // With no runs no NSAttributes is written; a single run writes its dictionary directly.
    if (runs.size() == 1) {
        fields.insert(QStringLiteral("NSAttributes"), encodeAttributes(runs.first().charFormat, runs.first().blockFormat));
    } else if (runs.size() > 1) {
        // One dictionary per distinct pair of formats; the runs refer to them by index.
        const quint64 tableIndex = reserve();
        PWPlist::Array table;
        QList<const PWAttributedString::Run *> distinct;
        QByteArray info;
        qsizetype pendingLength = 0;
        qsizetype pendingIndex = -1;
        for (const PWAttributedString::Run &run : runs) {
            qsizetype found = 0;
            // Finds the run's dictionary by a linear search over those written so far, comparing
            // formats as the archive would write them, so runs that differ only in properties no
            // archive holds share an index.
            while (found < distinct.size()
                   && !sameArchivedAttributes(distinct.at(found)->charFormat, distinct.at(found)->blockFormat,
                                              run.charFormat, run.blockFormat))
                ++found;
            if (found == distinct.size()) {
                distinct.append(&run);
                table.append(encodeAttributes(run.charFormat, run.blockFormat));
            }
            // A run whose index differs from the pending one flushes the pending length and index,
            // while equal neighbours merge. Runs of lengths 3, 2, 4 and 1 with dictionaries A, A,
            // B and A give the table [A, B] and the bytes 05 00 04 01 01 00.
            if (found != pendingIndex && pendingLength > 0) {
                appendVarint(&info, quint64(pendingLength));
                appendVarint(&info, quint64(pendingIndex));
                pendingLength = 0;
            }
            pendingIndex = found;
            pendingLength += run.length;
        }
        // The last pending pair is written after the loop, so the info always ends with it.
        appendVarint(&info, quint64(pendingLength));
        appendVarint(&info, quint64(pendingIndex));
        fields.insert(QStringLiteral("NSAttributes"),
                      store(tableIndex, PWPlist::Dictionary{{kNSObjects, table}}, chain({"NSArray", "NSObject"})));
        // NSAttributeInfo is plain data holding those varint pairs of length and table index.
        fields.insert(QStringLiteral("NSAttributeInfo"), append(PWPlist::fromData(info)));
    }
    // The three string classes differ only in their class chain; their fields are the same.
    switch (stringClass) {
    case StringClass::TextStorage:
        return store(index, fields, chain({"NSTextStorage", "NSMutableAttributedString", "NSAttributedString", "NSObject"}));
    case StringClass::MutableAttributedString:
        return store(index, fields, chain({"NSMutableAttributedString", "NSAttributedString", "NSObject"}));
    case StringClass::AttributedString:
        break;
    }
    return store(index, fields, chain({"NSAttributedString", "NSObject"}));
}

PWPlist PWKeyedArchiver::encodeObject(const QVariant &value)
{
    return encodeObject(value, 0);
}

PWPlist PWKeyedArchiver::encodeObject(const QVariant &value, int depth)
{
    // An invalid value, or one nested past kMaxDepth, becomes a reference to $null rather than an
    // error.
    if (!value.isValid() || depth > kMaxDepth)
        return PWPlist::fromUid(0);
    const QMetaType type = value.metaType();
    // The program's own types are checked first, by exact meta type.
    if (type == QMetaType::fromType<PWColor>())
        return encodeColor(value.value<PWColor>());
    if (type == QMetaType::fromType<PWFont>())
        return encodeFont(value.value<PWFont>());
    if (type == QMetaType::fromType<PWParagraphStyle>())
        return encodeParagraphStyle(value.value<PWParagraphStyle>());
    if (type == QMetaType::fromType<PWAttributedString>())
        return encodeAttributedString(value.value<PWAttributedString>());
    switch (type.id()) {
    case QMetaType::QString:
        return encodeString(value.toString());
    case QMetaType::Bool:
        return append(PWPlist::fromBool(value.toBool()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every listed integer type is widened to 64 bits; types not listed here, such as
        // ULongLong, fall to the default and are written as $null.
        return append(PWPlist::fromInteger(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return append(PWPlist::fromReal(value.toDouble()));
    case QMetaType::QByteArray:
        return append(PWPlist::fromData(value.toByteArray()));
    case QMetaType::QDateTime: {
        const quint64 index = reserve();
        // Seconds since the platform reference date, as a real: a time 1.5 s after the Unix epoch
        // gives 1.5 − 978307200 = −978307198.5.
        const double seconds = double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
        return store(index, PWPlist::Dictionary{{QStringLiteral("NS.time"), PWPlist::fromReal(seconds)}},
                     chain({"NSDate", "NSObject"}));
    }
    case QMetaType::QVariantList:
    // A string list goes through toList, so each of its elements is written as a deduplicated
    // string.
    case QMetaType::QStringList: {
        const quint64 index = reserve();
        PWPlist::Array elements;
        for (const QVariant &element : value.toList())
            elements.append(encodeObject(element, depth + 1));
        return store(index, PWPlist::Dictionary{{kNSObjects, elements}}, chain({"NSArray", "NSObject"}));
    }
    case QMetaType::QVariantMap: {
        // A map recognised as a text list becomes a shared list object instead of a dictionary.
        if (PWTextAttributes::isTextListValue(value))
            return encodeTextList(value.toMap());
        const quint64 index = reserve();
        const QVariantMap map = value.toMap();
        PWPlist::Array keys;
        PWPlist::Array elements;
        // Map keys are written in QVariantMap order, that is sorted, with their values one level
        // deeper.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            keys.append(encodeString(it.key()));
            elements.append(encodeObject(it.value(), depth + 1));
        }
        return store(index, PWPlist::Dictionary{{kNSKeys, keys}, {kNSObjects, elements}},
                     chain({"NSDictionary", "NSObject"}));
    }
    default:
        // Any other type becomes $null.
        return PWPlist::fromUid(0);
    }
}

PWPlist PWKeyedArchiver::encodeTextList(const QVariantMap &list)
{
    // Every marker of one list refers to the one list object, as the list's identity demands.
    const qint64 identity = list.value(PWTextAttributes::kTextListIdentityKey).toLongLong();
    // A map without the identity key reads as 0, so all such lists share one object.
    const auto known = m_textLists.constFind(identity);
    if (known != m_textLists.constEnd())
        return PWPlist::fromUid(*known);
    const quint64 index = reserve();
    // The identity is registered before store, so it maps to this slot.
    m_textLists.insert(identity, index);
    return store(index,
                 PWPlist::Dictionary{{QStringLiteral("$0"), PWPlist::fromInteger(
                                                                list.value(PWTextAttributes::kTextListTypeKey).toInt())}},
                 chain({"CCTextList", "NSObject"}));
}

PWPlist PWKeyedArchiver::archive(const PWPlist &root) const
{
    // $top names the root, and $objects is the list as it stands now, so every encode call for
    // this archive must come before this one.
    return PWPlist::Dictionary{
        {QStringLiteral("$version"), PWPlist::fromInteger(kArchiverVersion)},
        {QStringLiteral("$archiver"), PWPlist::fromString(QStringLiteral("NSKeyedArchiver"))},
        {QStringLiteral("$top"), PWPlist::Dictionary{{QStringLiteral("root"), root}}},
        {QStringLiteral("$objects"), m_objects},
    };
}

QByteArray PWKeyedArchiver::archivedData(const PWPlist &root) const
{
    return archive(root).toBinary();
}

QByteArray PWKeyedArchiver::archivedData(const PWColor &color)
{
    // Every component writes several colours, and a design uses few: the archive of each is made
    // once and its bytes given again (a design of many components otherwise spends most of its
    // save making the same few archives). The key holds everything the archive is made of.
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << int(color.colorSpace()) << color.catalogName() << color.colorName();
        // Every component getter is written, whatever the space, and by bit pattern, so colours
        // whose floats differ in any bit, 0 and -0 included, get different keys.
        for (const float component : {color.redComponent(), color.greenComponent(), color.blueComponent(),
                                      color.whiteComponent(), color.cyanComponent(), color.magentaComponent(),
                                      color.yellowComponent(), color.blackComponent(), color.alpha()})
            out << std::bit_cast<quint32>(component);
    }
    static QMutex guard;
    static QHash<QByteArray, QByteArray> made;
    {
        // Lookups and inserts happen under the lock, but the archive is built unlocked, so other
        // threads' lookups do not wait on it.
        const QMutexLocker locked(&guard);
        if (const auto found = made.constFind(key); found != made.constEnd())
            return *found;
    }
    PWKeyedArchiver archiver;
    const QByteArray data = archiver.archivedData(archiver.encodeColor(color));
    constexpr qsizetype kMostKept = 4096;
    const QMutexLocker locked(&guard);
    // At 4096 entries the whole cache is dropped and refilled from empty, which bounds its size
    // without tracking use.
    if (made.size() >= kMostKept)
        made.clear();
    made.insert(key, data);
    return data;
}

QByteArray PWKeyedArchiver::archivedData(const PWFont &font)
{
    // Fonts, attributed strings and objects are not cached: each call builds a fresh archive.
    PWKeyedArchiver archiver;
    return archiver.archivedData(archiver.encodeFont(font));
}

QByteArray PWKeyedArchiver::archivedData(const PWAttributedString &text, StringClass stringClass)
{
    PWKeyedArchiver archiver;
    return archiver.archivedData(archiver.encodeAttributedString(text, stringClass));
}

QByteArray PWKeyedArchiver::archivedObject(const QVariant &value)
{
    PWKeyedArchiver archiver;
    return archiver.archivedData(archiver.encodeObject(value));
}
