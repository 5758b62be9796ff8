#pragma once

// What a reading of an 8-bit file gives a user, and the readings of a table of files under a list of
// locales that a run takes.
#include "TableDraw.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eightbitreadings {

// A reading's persons, its encoding, the note and the readings the note names.
struct Reading
{
    QString persons;
    quint32 encoding = 0;
    QString note;
    QList<quint32> named;
    bool linesNamed = false;
};

inline Reading readFile(const QByteArray &bytes)
{
    const CADelimitedText text(bytes);
    Reading reading;
    for (const QStringList &record : text.personData())
        reading.persons += record.join(u',') + u'\n';
    reading.encoding = text.encoding();
    reading.note = text.notes().value(0);
    reading.linesNamed = !text.problems().isEmpty();
    if (const std::optional<CATextEncodings::EightBitReading> eightBit = text.eightBitReading())
        reading.named = eightBit->alternatives;
    return reading;
}

// The readings of files under locales that a run takes, as (locale, file) in the table's order:
// every one in a full run; otherwise each file (known by nameOf) under one locale at least, and a
// reading of each kind kindsOf names.
template <typename File>
std::vector<std::pair<QString, const File *>> drawnReadings(const QStringList &locales, const std::vector<File> &files,
                                                            const std::function<QString(const File &)> &nameOf,
                                                            const std::function<QStringList(const QString &, const File &)> &kindsOf)
{
    using Row = std::pair<QString, const File *>;
    std::vector<Row> rows;
    for (const QString &locale : locales)
        for (const File &file : files)
            rows.emplace_back(locale, &file);
    const auto kinds = [&](const Row &row) {
        std::vector<std::string> all {(QStringLiteral("file ") + nameOf(*row.second)).toStdString()};
        for (const QString &kind : kindsOf(row.first, *row.second))
            all.push_back(kind.toStdString());
        return all;
    };
    const auto name = [&](const Row &row) { return row.first + u' ' + nameOf(*row.second); };
    return pwtest::drawRowsOfKinds(rows, kinds, name, 1);
}

} // namespace eightbitreadings
