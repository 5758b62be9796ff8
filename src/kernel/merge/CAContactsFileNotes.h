#pragma once

#include "kernel/merge/CADocument.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

class PWPerson;

// What a window's reading of a contacts file said of the file (the encoding taken, its lines
// read otherwise, quotes that took lines, rows cut), kept with the persons the file gave for as
// long as the program runs: a job that prints any of them says it again, as the batch's job
// says it of its print of the file, wherever the persons went since (a print list, a card
// dragged to another table, the design's own recipient). Persons are known as a list knows them,
// by their name, company and department: a person the user renamed is no longer the file's as
// read. Any thread.
class CAContactsFileNotes
{
public:
    using Notes = std::vector<CADocument::PersonsNote>;
    using Persons = std::span<const std::shared_ptr<PWPerson>>;

    // The notes of one reading of the file at path, for the persons it gave, in place of what an
    // earlier reading said of them; a reading without notes forgets that. The keys are made the
    // file's own, so that a job of persons of two files names each file's lines.
    static void keep(Persons persons, const QString &path, const Notes &notes);
    // The notes of every file that gave one of the persons, each file's once, the files in the
    // order of their first person; empty at once while no file was kept.
    static Notes notesFor(Persons persons);
    // Changes with every keep: an answer of notesFor holds until it changes.
    static quint64 generation();
};
