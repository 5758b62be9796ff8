#pragma once

#include "kernel/merge/CADocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class CADelimitedText;

// What a job's report says of the reading of a delimited text file that gave persons, in the
// same words whichever door the file came through (the batch, a script's import, the windows'
// import): the problems, each of which fails the job (lines read otherwise than written, quotes
// that took lines, rows and fields cut, records that held nothing), and the notes of a reading
// whose persons print as written (the encoding a file of one 8-bit encoding was read in, with the
// option that keeps it when its letters did not decide it alone; codes that are no country's).
class CATextReadingNotes
{
public:
    // The problems and notes each open with the file's name ("people.csv: Line 2 ...").
    QStringList problems;
    QStringList notes; // the note of the encoding first
    // Lines that quoted fields took although they look like records of their own.
    qsizetype takenByQuotes = 0;
    // The other 8-bit readings the letters left standing (and UTF-8, for a file that is valid
    // UTF-8 read in an 8-bit page), and the encoding taken.
    QList<quint32> otherReadings;
    quint32 encoding = 0;

    // What the text says of its reading as confirmed (before its records become persons); the
    // notes not yet opened by a name.
    static CATextReadingNotes ofText(const CADelimitedText &text);
    // The import's sentences (CATextFileImport::peopleFromData's problems, with its notes of
    // country codes apart) after ofText: the notes among them are notes, the rest problems, each
    // opened by the file's name.
    void takeSaid(const QString &fileName, QStringList said, const QStringList &codeNotes);

    // What the import dialog says of the text as it reads now, before the user confirms it: the
    // notes of its reading and the problems of its lines, in the words a job's report uses of
    // them (without the file's name, which the dialog is for), or why it gives no text.
    static QStringList sentencesBeforeImport(const CADelimitedText &text);

    // The lines of a job's report, problems first, keyed within the file.
    std::vector<CADocument::PersonsNote> jobNotes() const;
    // The problems and then the notes of a reading for a print (jobNotes's kinds: ContactsNotAsRead
    // for each of problems and the quotes, ContactsReadOtherwise for each note).
    static void addProblems(std::vector<CADocument::PersonsNote> &notes, const QStringList &problems,
                            qsizetype takenByQuotes);
    static void addReadOtherwise(std::vector<CADocument::PersonsNote> &notes, const QStringList &readOtherwise,
                                 const QList<quint32> &otherReadings, quint32 taken);
};
