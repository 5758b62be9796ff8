/*
 * Small conversions shared across the kernel. They read numbers from text as the C library's atoi
 * and atof would, in the C locale and without overflow faults, and read a measurement text in
 * inches or millimetres. They also split paths, percent-encode text and order picture file entries
 * by extension and caption. Further helpers map measurement units, text alignments, shape names,
 * document type keys and text categories to their values, expand "#" codes in a format pattern,
 * find a free numbered name and mix the bits of an integer for hashing. Each function stands
 * alone; the helpers in the unnamed namespaces serve only the functions here.
 */
#include "kernel/base/FTUtilities.h"

#include "kernel/base/CDDArchiveKeys.h"
#include "kernel/base/CDDVariant.h"
#include "kernel/base/FTCalendarFormat.h"
#include "kernel/base/FTMacRoman.h"
#include "platform/PWBundle.h"
#include "platform/PWGroup.h"
#include "platform/PWUserDefaults.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <limits>
#include <vector>

namespace {

bool isCSpace(char c)
{
    // The six characters C's isspace accepts in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// atoi of the C library, without its undefined behaviour on overflow.
int leadingInt(const char *p, const char *end)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // The value is held at INT_MAX + 1 so that a negative overflow negates to exactly INT_MIN,
    // while a positive one clamps to INT_MAX; "  -12abc" reads as -12 and "abc" as 0.
    qint64 value = 0;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

// atof of the C library in the C locale (the process locale may use another decimal mark).
double leadingDouble(const char *p, const char *end)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // from_chars accepts a minus of its own, so "+-5" or "--5" would otherwise read as a number;
    // atof reads them as 0.
    if (p < end && (*p == '+' || *p == '-'))
        return 0.0;
    double value = 0.0;
    auto format = std::chars_format::general;
    // from_chars in hex mode takes no "0x" prefix, so it is skipped here; at least one character
    // must follow it.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        format = std::chars_format::hex;
    }
    const std::from_chars_result result = std::from_chars(p, end, value, format);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    // Out of range: from_chars leaves the value alone where strtod answers infinity or zero.
    if (result.ec == std::errc::result_out_of_range) {
        // An exponent whose sign is minus marks an underflow: "1e-400" reads as 0, while "1e400"
        // reads as infinity.
        const bool tiny = [&] {
            for (const char *q = p; q < result.ptr; ++q) {
                if (*q == 'e' || *q == 'E' || *q == 'p' || *q == 'P')
                    return q + 1 < result.ptr && q[1] == '-';
            }
            return false;
        }();
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

QString lastPathPart(const QString &path)
{
    qsizetype end = path.size();
    // Trailing slashes are dropped but a lone "/" is kept: "/a/b/" gives "b", and "/" gives an
    // empty name.
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = path.left(end);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

QString pathExtension(const QString &path)
{
    const QString name = lastPathPart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a hidden name, not an extension: ".profile" has none, "a.tar.gz"
    // has "gz".
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString deletingPathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Same rule on a bare name, without looking for slashes.
    return dot > 0 ? name.left(dot) : name;
}

FTComparisonResult ordered(int comparison)
{
    return comparison < 0 ? orderedAscending : (comparison > 0 ? orderedDescending : orderedSame);
}

// Sign-filling right shift of the 32-bit pattern, as on a signed integer.
std::uint32_t shiftRightArithmetic(std::uint32_t value, int bits)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> bits);
}

QString letter(int value, int base)
{
    // As a "%c" of the original: the low byte of the code, read as Latin-1; no character for 0.
    const auto code = static_cast<unsigned char>(static_cast<unsigned int>(value) + base);
    return code == 0 ? QString() : QString(QChar(char16_t(code)));
}

} // namespace

int GetIntFromCFString(const QString &text)
{
    const std::optional<QByteArray> bytes = toMacRomanPascal(text);
    // A text that has no Mac Roman form reads as 0.
    if (!bytes)
        return 0;
    return leadingInt(bytes->constData(), bytes->constData() + bytes->size());
}

float GetFloatFromCFString(const QString &text)
{
    const std::optional<QByteArray> bytes = toMacRomanPascal(text);
    if (!bytes)
        return 0.0f;
    return static_cast<float>(leadingDouble(bytes->constData(), bytes->constData() + bytes->size()));
}

float GetFloatFromCFStringWithUnits(const QString &text, cardUnits *units)
{
    const std::optional<QByteArray> bytes = toMacRomanPascal(text);
    if (!bytes)
        return 0.0f;
    // Inches are assumed unless an 'm' appears anywhere; the result is in points, 72 per inch or
    // about 2.835 per millimetre.
    double factor = 72.0;
    if (units)
        *units = cuInches;
    // Digits and dots are copied in place and every other byte becomes NUL: "12.5mm" becomes
    // "12.5" followed by two NULs.
    QByteArray number(bytes->size(), '\0');
    for (qsizetype i = 0; i < bytes->size(); ++i) {
        const char c = bytes->at(i);
        if (isDigit(c) || c == '.') {
            number[i] = c;
            continue;
        }
        number[i] = '\0';
        if (c == 'm') {
            factor = 2.8346457;
            if (units)
                *units = cuMillimeters;
        }
    }
    // Only the text before the first NUL is read, so "12.5mm" gives 12.5 × 2.8346457 ≈ 35.43
    // points, while a leading space or sign gives 0.
    const qsizetype length = number.indexOf('\0') < 0 ? number.size() : number.indexOf('\0');
    return static_cast<float>(leadingDouble(number.constData(), number.constData() + length) * factor);
}

QString urlEncode(const QString &text)
{
    // Every UTF-8 byte is encoded, letters included, in lower-case hex, and the text ends at any
    // NUL: "A é" becomes "%41%20%c3%a9".
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (char byte : std::as_const(bytes))
        encoded += QString::asprintf("%%%02x", static_cast<unsigned char>(byte));
    return encoded;
}

std::optional<QString> ConvertPOSIXPath2HFS(const QString &path)
{
    const QStorageInfo root = QStorageInfo::root();
    // The root volume's name leads the path; with no valid root the name is empty and no path
    // results.
    return ConvertPOSIXPath2HFS(path, root.isValid() ? root.name() : QString());
}

std::optional<QString> ConvertPOSIXPath2HFS(const QString &path, const QString &volumeName)
{
    if (!path.startsWith(QLatin1Char('/')) || volumeName.isEmpty())
        return std::nullopt;
    // "/Users/x" on a volume named "Disk" becomes "Disk:Users:x"; a relative path or an empty
    // volume name gives nothing.
    QString hfs = path;
    hfs.replace(QLatin1Char('/'), QLatin1Char(':'));
    return volumeName + hfs;
}

QString resolveSymLink(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // A path that does not exist has no canonical form and comes back as given.
    return canonical.isEmpty() ? path : canonical;
}

namespace {

// The place of an extension in the picture-entry order: "hpi", "jpg", "pdf", then every other
// one, all alike. Extensions equal but for case share a place.
qsizetype extensionRank(const QString &extension)
{
    static const QStringList ranked = {QStringLiteral("hpi"), QStringLiteral("jpg"), QStringLiteral("pdf")};
    // Comparing in lower case lets "JPG" rank with "jpg"; any unlisted extension ranks 3, after
    // "pdf".
    const qsizetype index = ranked.indexOf(extension.toLower());
    return index < 0 ? ranked.size() : index;
}

// An entry without a caption is shown with its file name less the extension; it sorts so.
QString descriptorCaption(const QVariantMap &descriptor)
{
    // A non-empty "hint" is the caption; otherwise the last part of "name" less its extension, so
    // "cards/Blue.jpg" sorts as "Blue".
    const QString text = descriptor.value(QStringLiteral("hint")).toString();
    if (!text.isEmpty())
        return text;
    const QString file = descriptor.value(QStringLiteral("name")).toString().section(QLatin1Char('/'), -1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

qsizetype descriptorRank(const QVariantMap &descriptor)
{
    return extensionRank(pathExtension(descriptor.value(QStringLiteral("name")).toString()));
}

} // namespace

FTComparisonResult compareFileExtensions(const QString &first, const QString &second)
{
    // Two extensions equal but for case compare the same; two different unlisted extensions also
    // compare the same, as they share the last rank.
    if (first.compare(second, Qt::CaseInsensitive) == 0)
        return orderedSame;
    const qsizetype a = extensionRank(first);
    const qsizetype b = extensionRank(second);
    return a < b ? orderedAscending : (a > b ? orderedDescending : orderedSame);
}

FTComparisonResult compareFileDescriptors(const QVariantMap &first, const QVariantMap &second)
{
    const qsizetype a = descriptorRank(first);
    const qsizetype b = descriptorRank(second);
    if (a != b)
        return a < b ? orderedAscending : orderedDescending;
    // Within one rank, captions order without regard to case.
    return ordered(QString::compare(descriptorCaption(first), descriptorCaption(second), Qt::CaseInsensitive));
}

void sortFileDescriptors(QList<QVariantMap> &descriptors)
{
    // The same order as compareFileDescriptors, with each entry's rank and caption taken once
    // rather than at every comparison: a search of a large collection sorts thousands of hits.
    struct Keyed
    {
        qsizetype rank;
        QString caption;
        qsizetype index;
    };
    // The original index lets each entry be moved once into its sorted place rather than copied at
    // every swap.
    std::vector<Keyed> keys;
    keys.reserve(size_t(descriptors.size()));
    for (qsizetype i = 0; i < descriptors.size(); ++i)
        keys.push_back({descriptorRank(descriptors.at(i)), descriptorCaption(descriptors.at(i)), i});
    // A stable sort keeps entries of equal rank and caption in their input order.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed &a, const Keyed &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
    });
    QList<QVariantMap> sorted;
    sorted.reserve(descriptors.size());
    for (const Keyed &key : keys)
        sorted.append(std::move(descriptors[key.index]));
    descriptors = std::move(sorted);
}

FTComparisonResult compareABGroups(const PWGroup &first, const PWGroup &second)
{
    // Groups are ordered by name alone, ignoring case.
    const int order = first.name().compare(second.name(), Qt::CaseInsensitive);
    return order < 0 ? orderedAscending : (order > 0 ? orderedDescending : orderedSame);
}

std::int32_t inthash(std::int32_t key)
{
    // Unsigned arithmetic wraps instead of overflowing; the right shifts still fill with the sign
    // bit, so each step acts as it would on a signed 32-bit value.
    auto k = static_cast<std::uint32_t>(key);
    k += ~(k << 15);
    k ^= shiftRightArithmetic(k, 10);
    k += k << 3;
    k ^= shiftRightArithmetic(k, 6);
    k += ~(k << 11);
    k ^= shiftRightArithmetic(k, 16);
    return static_cast<std::int32_t>(k);
}

cardUnits getMeasurementUnits()
{
    const qint64 stored =
        PWUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("FTMeasurementUnits"));
    // A stored value outside the 32-bit range falls back to points instead of being cast.
    if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max())
        return cuPoints;
    return static_cast<cardUnits>(stored);
}

namespace {

// Per display unit: its length of one point and its abbreviation. Any other value is points.
struct MeasurementUnit
{
    cardUnits units;
    double perPoint;
    const char *abbreviation;
};

// The last entry, points, is also the fallback for any unit not listed, so it must stay last.
constexpr MeasurementUnit kMeasurementUnits[] = {
    {cuMillimeters, 25.4 / 72.0, "mm"},
    {cuInches, 1.0 / 72.0, "in"},
    {cuPoints, 1.0, "pt"},
};

const MeasurementUnit &measurementUnit(cardUnits units)
{
    for (const MeasurementUnit &unit : kMeasurementUnits) {
        if (unit.units == units)
            return unit;
    }
    return kMeasurementUnits[std::size(kMeasurementUnits) - 1];
}

} // namespace

double convertDotToMeasurementUnits(cardUnits units)
{
    // A factor from points into the given unit: 72 points × 25.4 / 72 gives 25.4 millimetres.
    return measurementUnit(units).perPoint;
}

CDDString stringForMeasurementUnit(cardUnits units)
{
    return CDDString(QString::fromLatin1(measurementUnit(units).abbreviation));
}

CDDString FormatValue(const CDDVariant &value, const CDDString &format)
{
    const QString &pattern = format.getData();
    if (pattern.isEmpty())
        return CDDString(value.GetStringValue());

    // Every pass removes at least one character (a pair becomes at most one "#"), so the search
    // from the start always ends.
    QString text = pattern;
    // Each "#" and the character after it become one value: with values 3 and 10, "Page #p of #c"
    // gives "Page 3 of 10". An unknown pair is removed, and a trailing "#" is dropped.
    for (qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0;
         hash = text.indexOf(QLatin1Char('#'))) {
        if (hash + 1 == text.size()) {
            text.chop(1);
            break;
        }
        QString replacement;
        switch (text.at(hash + 1).unicode()) {
        case 'd':
        case 'D':
            replacement = objectDescription(value.GetDateTimeValue());
            break;
        case 'p':
        case 'P':
            replacement = QString::number(value.GetIntValue1());
            break;
        case 'A':
            replacement = letter(value.GetIntValue1(), 64);
            break;
        case 'a':
            replacement = letter(value.GetIntValue1(), 96);
            break;
        case 'c':
        case 'C':
            replacement = QString::number(value.GetIntValue2());
            break;
        default:
            break;
        }
        text.replace(hash, 2, replacement);
    }
    // Only a pattern with no "#" comes through unchanged; it is then taken as a calendar date
    // format for the value's date.
    if (text == pattern)
        text = formatCalendarDate(value.GetDateTimeValue().toDateTime(), pattern);
    return CDDString(text);
}

PWTextAlignment getNSTextAlignment(textAlignment alignment)
{
    switch (alignment) {
    case taLeft:
        return PWTextAlignment::Left;
    case taCenter:
        return PWTextAlignment::Center;
    case taRight:
        return PWTextAlignment::Right;
    case taJustified:
        return PWTextAlignment::Justified;
    case taNatural:
        break;
    }
    // taNatural and any value outside the enumeration map to natural alignment.
    return PWTextAlignment::Natural;
}

textAlignment getTextAlignment(PWTextAlignment alignment)
{
    switch (alignment) {
    case PWTextAlignment::Right:
        return taRight;
    case PWTextAlignment::Center:
        return taCenter;
    case PWTextAlignment::Justified:
        return taJustified;
    case PWTextAlignment::Left:
    case PWTextAlignment::Natural:
        break;
    }
    // Left and natural both come back as taLeft, so natural alignment does not survive a round
    // trip.
    return taLeft;
}

namespace {

struct ShapeName {
    const char16_t *name;
    compType type;
};
// The display names, in the order basicShapeNames returns them.
constexpr ShapeName kShapeNames[] = {
    {u"Rectangular Triangle Left", ctRectTriangleLeft},
    {u"Rectangular Triangle Right", ctRectTriangleRight},
    {u"Rectangular Triangle Up", ctRectTriangleUp},
    {u"Rectangular Triangle Down", ctRectTriangleDown},
    {u"Triangle Left", ctTriangleLeft},
    {u"Triangle Right", ctTriangleRight},
    {u"Triangle Up", ctTriangleUp},
    {u"Triangle Down", ctTriangleDown},
    {u"Polygon", ctPolygon},
    {u"Circle", ctCircle},
    {u"Diamond", ctDiamond},
    {u"Pentagon", ctPentagon},
    {u"Hexagon", ctHexagon},
    {u"Octagon", ctOctagon},
    {u"Rounded Rectangle", ctRoundedRect},
    {u"Squashed Rectangle", ctSquashedRect},
    {u"Rectangle", ctRect},
    {u"Cross", ctCross},
    {u"Arrow", ctArrow},
    {u"Two-way Arrow", ctTwoWayArrow},
    {u"Donut", ctDonut},
    {u"Trapezoid", ctTrapezoid},
    {u"Moon", ctMoon},
    {u"5-Point Star", ctStar5},
    {u"8-Point Star", ctStar8},
    {u"32-Point Star", ctStar32},
    {u"Cloud", ctCloud},
    {u"Callout", ctCallout},
    {u"Wave", ctWave},
    {u"Horizontal Line", ctHorizontalLine},
    {u"Vertical Line", ctVerticalLine},
    {u"Left Diagonal Line", ctLeftDiagonalLine},
    {u"Right Diagonal Line", ctRightDiagonalLine},
};

} // namespace

compType componentTypeByFileName(const QString &fileName)
{
    const std::optional<compType> type = basicShapeTypeByFileName(fileName);
    // A name that matches no basic shape is taken as a rectangle.
    return type ? *type : ctRect;
}

std::optional<compType> basicShapeTypeByFileName(const QString &fileName)
{
    // Only the file's own name counts, without folders or extension: "/shapes/Circle.pdf" matches
    // "Circle"; the match is exact and case-sensitive.
    const QString name = deletingPathExtension(lastPathPart(fileName));
    for (const ShapeName &shape : kShapeNames) {
        if (name == QStringView(shape.name))
            return shape.type;
    }
    return std::nullopt;
}

QStringList basicShapeNames()
{
    QStringList names;
    for (const ShapeName &shape : kShapeNames)
        names.append(QString::fromUtf16(shape.name));
    return names;
}

std::optional<QString> uniqueName(const QString &base, const QStringList *names)
{
    if (!names)
        return std::nullopt;
    // Every name starting with base counts by the integer after it: with "Layer" and "Layer2"
    // present, "Layer3" results; with only "Layer", "Layer1"; with none, base itself. A suffix
    // with no number counts as 0.
    qint64 largest = -1;
    for (const QString &name : *names) {
        if (!name.startsWith(base))
            continue;
        if (name.size() == base.size()) {
            largest = std::max<qint64>(largest, 0);
            continue;
        }
        const QByteArray rest = name.mid(base.size()).toUtf8();
        largest = std::max<qint64>(largest, leadingInt(rest.constData(), rest.constData() + rest.size()));
    }
    if (largest < 0)
        return base;
    // A number too large for an int reads back saturated; step on until the name is free.
    QString candidate;
    // A saturated suffix can equal an existing name, so the loop steps on until the candidate is
    // not in the list.
    do
        candidate = base + QString::number(++largest);
    while (names->contains(candidate));
    return candidate;
}

std::optional<QString> documentSerializationKeyBydocumentType(documentType type)
{
    // A type outside the key list has no key.
    if (type < 0 || static_cast<std::size_t>(type) >= documentTypeKeys.size())
        return std::nullopt;
    return documentTypeKeys[static_cast<std::size_t>(type)];
}

documentType documentTypeBydocumentSerializationKey(const QString &key)
{
    const auto found = std::find(documentTypeKeys.begin(), documentTypeKeys.end(), key);
    // A key not in the list gives the count of keys, one past the last type.
    return static_cast<documentType>(found - documentTypeKeys.begin());
}

QString defStringForCategory(textCategory category)
{
    // Categories not listed get the localized "none".
    const char *key = "none";
    switch (category) {
    case tcFullName: key = "First Name, Last Name"; break;
    case tcCompany: key = "Company"; break;
    case tcActivity: key = "Activity"; break;
    case tcJobTitle: key = "Title"; break;
    case tcStreet: key = "Address"; break;
    case tcCityLine: key = "City, State, ZIP"; break;
    case tcPhone: key = "Phone"; break;
    case tcFax: key = "Fax"; break;
    case tcMobile: key = "Mobile"; break;
    case tcEmail: key = "E-mail"; break;
    case tcHomepage: key = "URL"; break;
    case tcCustom: key = "Custom"; break;
    case tcPrefix: key = "Prefix"; break;
    case tcDepartment: key = "Department"; break;
    case tcSuffix: key = "Suffix"; break;
    case tcCounter: key = "Counter"; break;
    case tcFileData: key = "File Data"; break;
    default: break;
    }
    return PWLocalizedString(QString::fromLatin1(key));
}
