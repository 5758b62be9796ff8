/*
 * Holds a design's text value, which can be null, plain, or formatted with its plain text derived
 * from the formatting. Factories build the placeholder labels of barcode, counter and file fields
 * and apply separator and case rules to a text, returning new strings. Country lookups share one
 * table read from the bundle's "Countries" xml resource. That table is built under a mutex on
 * first use and kept only once it parses. From the table, codes map to display names and names (in
 * their matching form) map to codes, with fixed tie-breaking by sorted code.
 */
#include "kernel/base/CDDString.h"

#include "kernel/base/CDDCountryNames.h"
#include "kernel/base/CDDTextMatch.h"

#include "platform/PWBundle.h"
#include "platform/PWLog.h"
#include "platform/PWPlist.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcValues, "pw.kernel.foundation")

QString withNewlines(QString text)
{
    // QTextDocumentFragment::toRawText() marks paragraph breaks with U+2029; the plain text here
    // uses line feeds instead.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Blanks and tabs: the characters trimmed around separators (no line ends).
bool isBlank(QChar c)
{
    // Separator_Space also covers the no-break and other Unicode spaces; line feeds and paragraph
    // separators fall outside it.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

qsizetype leadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    return i;
}

QString trimBlanks(const QString &text)
{
    const qsizetype start = leadingBlanks(text);
    qsizetype end = text.size();
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The name after the last slash, trailing slashes ignored: "/a/b//" gives "b", a path of only
// slashes gives "/", a path without a slash comes back whole.
QString lastComponentOf(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const QString trimmed = path.left(end);
    if (trimmed == QLatin1String("/"))
        return trimmed;
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

CDDString::CDDString(const QString &str)
    : m_text(str)
{
}

bool CDDString::operator==(const CDDString &other) const
{
    // Formatting is not compared, and a null string never equals an empty non-null one.
    return m_null == other.m_null && m_text == other.m_text;
}

bool CDDString::isEqualToData(const QString &str) const
{
    // A null string matches no text, not even an empty one.
    return !m_null && m_text == str;
}

const QTextDocumentFragment *CDDString::getAttributedData() const
{
    return m_attributed ? &*m_attributed : nullptr;
}

void CDDString::setData(const QString &str)
{
    m_text = str;
    // Plain text drops any formatting, so getAttributedData() returns null afterwards.
    m_attributed.reset();
    m_null = false;
}

void CDDString::setData(const QTextDocumentFragment &attributed)
{
    // The plain text is taken from the fragment itself, so getData() and the formatting always
    // agree.
    m_text = withNewlines(attributed.toRawText());
    m_attributed = attributed;
    m_null = false;
}

void CDDString::setData(std::nullptr_t)
{
    m_text.clear();
    m_attributed.reset();
    m_null = true;
}

CDDString &CDDString::appendString(const CDDString &other)
{
    // The joined text is plain: formatting on either side is lost, and a null string becomes
    // non-null.
    setData(m_text + other.m_text);
    return *this;
}

bool CDDString::initStringWithBarcodeLabel(CDDString &label)
{
    // QFontDatabase needs a running GUI application; without one a default QFont is used.
    QFont font = qGuiApp ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
    font.setPointSizeF(7.0);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(QColor::fromRgbF(0.48f, 0.48f, 0.48f, 1.0f));

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(PWLocalizedString(QStringLiteral("Enter ZIP to display barcode")), format);
    // Always reports success; label ends up formatted 7-point grey text.
    label.setData(QTextDocumentFragment(&document));
    return true;
}

CDDString CDDString::initStringWithCounterFieldParameters(int start, int increment)
{
    // E.g. start 1 and increment 5 give "Counter 1 by 5" with the untranslated words.
    return CDDString(PWLocalizedString(QStringLiteral("Counter")) + QLatin1Char(' ')
                     + QString::number(start) + QLatin1Char(' ')
                     + PWLocalizedString(QStringLiteral("by")) + QLatin1Char(' ')
                     + QString::number(increment));
}

CDDString CDDString::initStringWithFileFieldParameters(const CDDString &path, int field)
{
    // A null path stays null, an empty one gives the generic label, and a path to no file gives a
    // notice instead of a name.
    if (path.isNull())
        return CDDString();
    const QString &filePath = path.getData();
    if (filePath.isEmpty())
        return CDDString(PWLocalizedString(QStringLiteral("File Data")));
    if (!QFileInfo::exists(filePath))
        return CDDString(PWLocalizedString(QStringLiteral("File doesn't exist")));

    // E.g. "addresses.csv" (13 characters) becomes "addres...", then " Col 2", or " Each line" for
    // field 0.
    constexpr qsizetype maxLength = 9;
    QString name = lastComponentOf(filePath);
    if (name.size() > maxLength) {
        // Six characters and dots up to nine; never cut a surrogate pair in half.
        qsizetype keep = 6;
        if (name.at(keep - 1).isHighSurrogate())
            --keep;
        name = name.left(keep) + QString(maxLength - keep, QLatin1Char('.'));
    }
    const QString suffix = field == 0
        ? PWLocalizedString(QStringLiteral("Each line"))
        : PWLocalizedString(QStringLiteral("Col")) + QLatin1Char(' ') + QString::number(field);
    return CDDString(name + QLatin1Char(' ') + suffix);
}

std::unique_ptr<CDDString> CDDString::createStringByAppendingString(const QString &separator,
                                                                    const CDDString &reference,
                                                                    const CDDString &text,
                                                                    bool onlyWhenMissing,
                                                                    bool onlyAfterSeparator)
{
    // Without onlyWhenMissing, or with no separator, the separator is always appended. Otherwise
    // onlyAfterSeparator leaves the text unchanged when the reference, blanks trimmed, does not
    // end in the separator. Else it is appended unless already there: "Smith" with "," gives
    // "Smith,", "Smith," stays.
    const QString &value = text.getData();
    if (!onlyWhenMissing || separator.isEmpty())
        return std::make_unique<CDDString>(value + separator);
    if (onlyAfterSeparator && !trimBlanks(reference.getData()).endsWith(separator))
        return std::make_unique<CDDString>(value);
    if (value.endsWith(separator))
        return std::make_unique<CDDString>(value);
    return std::make_unique<CDDString>(value + separator);
}

std::unique_ptr<CDDString> CDDString::createStringByRemovingString(const QString &separator,
                                                                   const CDDString & /*reference*/,
                                                                   const CDDString &text,
                                                                   bool /*onlyWhenMissing*/,
                                                                   bool /*onlyAfterSeparator*/)
{
    const QString &value = text.getData();
    const QString trimmed = trimBlanks(value);
    // An empty separator is found nowhere, so it removes nothing.
    if (value.isEmpty() || separator.isEmpty() || !trimmed.endsWith(separator))
        return std::make_unique<CDDString>(text);
    // Trailing blanks go with the separator, leading blanks stay: "  Smith, " with "," gives cut 2
    // + 6 - 1 = 7, so "  Smith".
    const qsizetype cut = leadingBlanks(value) + trimmed.size() - separator.size();
    return std::make_unique<CDDString>(value.left(cut));
}

std::unique_ptr<CDDString> CDDString::createStringWithCapitalize(const CDDString &text, bool upper)
{
    const QString &value = text.getData();
    if (value.isEmpty())
        return std::make_unique<CDDString>();
    // Only a single character follows upper; longer text always gets a capital first character and
    // lower-case rest, so "mcDONALD" gives "Mcdonald".
    if (value.size() == 1)
        return std::make_unique<CDDString>(upper ? value.toUpper() : value.toLower());
    // A character outside the Basic Multilingual Plane takes two code units and is cased as one.
    const qsizetype first = value.at(0).isHighSurrogate() && value.at(1).isLowSurrogate() ? 2 : 1;
    return std::make_unique<CDDString>(value.left(first).toUpper() + value.mid(first).toLower());
}

std::unique_ptr<CDDString> CDDString::createStringWithUppercase(const CDDString &text)
{
    return std::make_unique<CDDString>(text.getData().toUpper());
}

CDDString CDDString::createDefTextLabel()
{
    return CDDString(PWLocalizedString(QStringLiteral("TextLabel")));
}

namespace {

// The country table, read once: every name by its matching form (CDDTextMatch: composed or
// decomposed, any case) with the first code, in sorted order, that lists it.
struct CountryNames
{
    QHash<QString, QString> codeByName;
    QHash<QString, QString> nameByCode;
};

const CountryNames *countryNames()
{
    static QMutex mutex;
    static std::optional<CountryNames> table;
    // The mutex orders concurrent first calls; once a table is stored every later call returns the
    // same one.
    QMutexLocker lock(&mutex);
    if (table)
        return &*table;

    const QByteArray bytes = PWBundle::mainBundle().resourceData(QStringLiteral("Countries"),
                                                                 QStringLiteral("xml"));
    QString error;
    const std::optional<PWPlist> countries = bytes.isEmpty() ? std::nullopt
                                                             : PWPlist::parse(bytes, &error);
    if (!countries || !countries->isDictionary()) {
        // Not kept: a later call tries again.
        PWLog::message(lcValues(), QStringLiteral("Countries resource not readable: %1")
                                       .arg(error.isEmpty() ? QStringLiteral("missing or not a dictionary") : error));
        return nullptr;
    }
    // Codes in sorted order, so that a name listed under two codes always finds the same one.
    const PWPlist::Dictionary &dictionary = countries->toDictionary();
    QStringList codes = dictionary.keys();
    codes.sort();
    CountryNames names;
    // A code's first usable name becomes its display name; entries that are not strings or are
    // empty are skipped.
    for (const QString &code : codes) {
        for (const PWPlist &name : dictionary.value(code).toArray()) {
            if (!name.isString() || name.toString().isEmpty())
                continue;
            if (!names.nameByCode.contains(code))
                names.nameByCode.insert(code, name.toString());
            const QString key = CDDTextMatch::key(name.toString());
            // Codes arrive in sorted order, so a name listed under two codes keeps the first.
            if (!names.codeByName.contains(key))
                names.codeByName.insert(key, code);
        }
    }
    table = std::move(names);
    return &*table;
}

} // namespace

QString CDDCountryNameFromCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    // Only two characters after trimming are looked up, lowered to match the table: " Fr " is
    // looked up as "fr".
    if (trimmed.size() != 2)
        return QString();
    const CountryNames *table = countryNames();
    if (!table)
        return QString();
    const QString lowered = trimmed.toLower();
    if (const auto found = table->nameByCode.constFind(lowered); found != table->nameByCode.cend())
        return *found;
    // The table keys the United Kingdom by "uk"; exports and address books write its ISO code.
    if (lowered == QLatin1String("gb"))
        return table->nameByCode.value(QStringLiteral("uk"));
    return QString();
}

CDDString CDDString::getCountryCodeFromString(const CDDString &text)
{
    if (text.isNull())
        return CDDString();
    const CountryNames *table = countryNames();
    if (!table)
        return CDDString();

    // The whole text is tried before single words: otherwise a one-word name ("Sudan",
    // "Ireland") would take a text naming another country in full ("South Sudan", "Northern
    // Ireland") whenever its code sorts first.
    const QString whole = CDDTextMatch::key(text.getData().trimmed());
    if (const auto found = table->codeByName.constFind(whole); found != table->codeByName.cend())
        return CDDString(*found);
    // Of the codes some word names, the first in sorted order.
    QString best;
    // Words are split on single blanks; a word naming no country is skipped, and of several hits
    // the code sorting first wins, so word order does not change the result.
    for (const QString &word : text.getData().split(QLatin1Char(' '))) {
        const auto found = table->codeByName.constFind(CDDTextMatch::key(word.trimmed()));
        if (found != table->codeByName.cend() && (best.isEmpty() || *found < best))
            best = *found;
    }
    return best.isEmpty() ? CDDString() : CDDString(best);
}
