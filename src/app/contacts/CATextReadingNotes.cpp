/*
 * Gathers what the reading of a delimited text did and turns it into job report lines. ofText
 * takes the text's notes, quote-taken count, encoding and other readings. takeSaid sorts the
 * sentences said of a file into notes and problems, each prefixed with the file name. jobNotes
 * then lists the problems before the notes of reading otherwise.
 */
#include "app/contacts/CATextReadingNotes.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"

CATextReadingNotes CATextReadingNotes::ofText(const CADelimitedText &text)
{
    CATextReadingNotes reading;
    reading.notes = text.notes();
    reading.takenByQuotes = text.recordsTakenByQuotes();
    reading.encoding = text.encoding();
    if (const std::optional<CATextEncodings::EightBitReading> eightBit = text.eightBitReading()) {
        // Alternatives are kept only when the letters did not decide the reading alone; a decided
        // reading leaves otherReadings empty unless UTF-8 is added below.
        if (!text.decidedByLetters())
            reading.otherReadings = eightBit->alternatives;
        // A file that is valid UTF-8 read in the page its letters spell words in names UTF-8 too.
        if (text.namesUtf8() && !text.encodingNote().isEmpty())
            reading.otherReadings.append(CATextEncodings::kUTF8);
    }
    return reading;
}

QStringList CATextReadingNotes::sentencesBeforeImport(const CADelimitedText &text)
{
    // A text that cannot be read says only its error; a readable one says its notes, then its
    // problems.
    if (!text.isValid())
        return {text.errorString()};
    return text.notes() + text.problems();
}

void CATextReadingNotes::takeSaid(const QString &fileName, QStringList said, const QStringList &codeNotes)
{
    notes.append(codeNotes);
    // Each note removes one equal sentence from said before it gets its prefix, so a sentence said
    // as a note does not also become a problem.
    for (QString &note : notes) {
        said.removeOne(note);
        note = QStringLiteral("%1: %2").arg(fileName, note);
    }
    // What said still holds becomes problems: with file a.csv and x left in said, the problem is
    // "a.csv: x".
    for (const QString &problem : std::as_const(said))
        problems.append(QStringLiteral("%1: %2").arg(fileName, problem));
}

std::vector<CADocument::PersonsNote> CATextReadingNotes::jobNotes() const
{
    std::vector<CADocument::PersonsNote> lines;
    addProblems(lines, problems, takenByQuotes);
    addReadOtherwise(lines, notes, otherReadings, encoding);
    return lines;
}

void CATextReadingNotes::addProblems(std::vector<CADocument::PersonsNote> &notes, const QStringList &problems,
                                     qsizetype takenByQuotes)
{
    // Each problem is keyed by its index; with two problems and 3 lines taken by quotes, the keys
    // are 0, 1 and quotes.
    for (qsizetype i = 0; i < problems.size(); ++i)
        notes.push_back({PWJobReport::Kind::ContactsNotAsRead, QString::number(i), problems.at(i)});
    if (takenByQuotes > 0)
        notes.push_back(
            {PWJobReport::Kind::ContactsNotAsRead, QStringLiteral("quotes"),
             QStringLiteral("quoted fields of the contacts file took %1 lines that look like persons of their own")
                 .arg(takenByQuotes)});
}

void CATextReadingNotes::addReadOtherwise(std::vector<CADocument::PersonsNote> &notes, const QStringList &readOtherwise,
                                          const QList<quint32> &otherReadings, quint32 taken)
{
    // A reading the letters did not decide names the others with the option of each; and the
    // option that keeps this one for good.
    QString choose;
    // With no note to carry it, the option text is never added.
    if (!otherReadings.isEmpty())
        choose = QStringLiteral(" --encoding %1 keeps this reading.").arg(CATextEncodings::name(taken));
    // The note of the file's encoding comes first.
    for (qsizetype i = 0; i < readOtherwise.size(); ++i)
        notes.push_back({PWJobReport::Kind::ContactsReadOtherwise, QString::number(i),
                         readOtherwise.at(i) + (i == 0 ? choose : QString())});
}
