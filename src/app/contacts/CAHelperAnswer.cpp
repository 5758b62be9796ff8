/*
 * Collects a helper's answer, given as lines of JSON objects that may arrive in chunks of any
 * size. feed splits complete lines off and hands each one to takeLine; finish takes a last line
 * that has no newline, and parse does both on a single buffer. Each message may set count, index,
 * records, vcards with groups, rows and a reported error, and a later message replaces what an
 * earlier one set, with every list capped at maxRecords and the surplus counted. Lines that are no
 * JSON object are only counted. Once the total passes maxBytes, the answer fails, keeps nothing
 * and takes no more input.
 */
#include "app/contacts/CAHelperAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Nothing for a non-number, so the caller keeps its earlier value; 0 for negative, NaN or infinite
// values; fractions are truncated and large values clamped, so 3.9 gives 3 and 5e9 gives
// 4294967295.
std::optional<quint32> counter(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0.0)
        return 0u;
    return number >= 4294967295.0 ? 4294967295u : quint32(number);
}

// The first limit entries of the list, and how many more there were.
QJsonArray capped(const QJsonArray &all, qsizetype limit, qsizetype *leftOut)
{
    *leftOut = std::max<qsizetype>(0, all.size() - limit);
    // A list within the limit is returned as it is; 5 entries with a limit of 3 keep entries 0 to
    // 2 and report 2 left out.
    if (*leftOut == 0)
        return all;
    QJsonArray kept;
    for (qsizetype i = 0; i < limit; ++i)
        kept.append(all.at(i));
    return kept;
}

// Numbers use up to 15 significant digits, so 401 reads "401"; values of any other type give an
// empty text.
QString answerText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return {};
}

} // namespace

CAHelperAnswer::CAHelperAnswer()
    : CAHelperAnswer(Limits())
{
}

CAHelperAnswer::CAHelperAnswer(Limits limits)
    : m_limits(limits)
{
}

bool CAHelperAnswer::feed(QByteArrayView chunk)
{
    if (!m_failure.isEmpty())
        return false;
    // Bytes are counted before the chunk is appended, so the chunk that crosses the limit is
    // refused whole.
    m_received += chunk.size();
    if (m_received > m_limits.maxBytes) {
        m_failure = QStringLiteral("it sent more than %1 MB, more than any contact list holds")
                        .arg(m_limits.maxBytes / (1024 * 1024));
        // An answer given up keeps nothing: whatever part of it had arrived is no answer.
        m_pending.clear();
        m_searched = 0;
        m_records.reset();
        m_recordsLeftOut = 0;
        m_vCards.reset();
        m_vCardGroups.reset();
        m_vCardsLeftOut = 0;
        m_rows.reset();
        m_rowsLeftOut = 0;
        return false;
    }
    m_pending.append(chunk);
    qsizetype start = 0;
    qsizetype end = -1;
    // The search resumes where the previous chunk's search stopped, so a long line arriving in
    // many chunks is not scanned again from its start.
    while ((end = m_pending.indexOf('\n', std::max(start, m_searched))) >= 0) {
        takeLine(QByteArrayView(m_pending).sliced(start, end - start));
        start = end + 1;
    }
    // One move per chunk, not one per line.
    if (start > 0)
        m_pending.remove(0, start);
    m_searched = m_pending.size();
    return true;
}

void CAHelperAnswer::finish()
{
    if (!m_failure.isEmpty())
        return;
    // A final line without a newline would otherwise never be read.
    if (!m_pending.isEmpty())
        takeLine(m_pending);
    m_pending.clear();
    m_searched = 0;
}

CAHelperAnswer CAHelperAnswer::parse(QByteArrayView bytes, Limits limits)
{
    CAHelperAnswer answer(limits);
    // finish is skipped after a failed feed, because it would read nothing.
    if (answer.feed(bytes))
        answer.finish();
    return answer;
}

void CAHelperAnswer::takeLine(QByteArrayView line)
{
    // Trimming drops a CR before the LF and leaves blank lines as nothing.
    line = line.trimmed();
    if (line.isEmpty())
        return;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        ++m_unreadLines;
        return;
    }
    const QJsonObject message = document.object();
    if (const std::optional<quint32> count = counter(message.value(QLatin1String("count"))))
        m_count = count;
    if (const std::optional<quint32> index = counter(message.value(QLatin1String("index"))))
        m_index = index;
    const QJsonValue records = message.value(QLatin1String("records"));
    if (records.isArray())
        m_records = capped(records.toArray(), m_limits.maxRecords, &m_recordsLeftOut);
    const QJsonValue vCards = message.value(QLatin1String("vcards"));
    // Groups are capped at the number of vCards kept, and their own surplus is dropped; vcards
    // without groups clears groups left by an earlier message.
    if (vCards.isArray()) {
        m_vCards = capped(vCards.toArray(), m_limits.maxRecords, &m_vCardsLeftOut);
        qsizetype groupsLeftOut = 0;
        const QJsonValue groups = message.value(QLatin1String("groups"));
        if (groups.isArray())
            m_vCardGroups = capped(groups.toArray(), m_vCards->size(), &groupsLeftOut);
        else
            m_vCardGroups.reset();
    }
    const QJsonValue rows = message.value(QLatin1String("rows"));
    // Rows that are neither an array nor null, such as a string, are kept as they are; when rows
    // is missing or null, the earlier rows stay.
    if (rows.isArray()) {
        m_rows = QJsonValue(capped(rows.toArray(), m_limits.maxRecords, &m_rowsLeftOut));
    } else if (!rows.isUndefined() && !rows.isNull()) {
        m_rows = rows;
        m_rowsLeftOut = 0;
    }
    const QJsonValue failure = message.value(QLatin1String("error"));
    // Number 401 with the message "x" gives: error #401 - "x".
    if (failure.isObject()) {
        const QJsonObject reported = failure.toObject();
        m_reportedError = QStringLiteral("error #%1 - \"%2\"")
                              .arg(answerText(reported.value(QLatin1String("number"))),
                                   reported.value(QLatin1String("message")).toString());
    }
}
