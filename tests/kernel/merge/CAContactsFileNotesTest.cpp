// What a window's reading of a contacts file said reaches every job that prints one of its
// persons, however the person came there: a card read again (dragged to another table, a list
// stored and read back: a new identity), beside persons of another file, the design's own
// recipient; never a job of other persons, nor of a person renamed since.
#include "kernel/merge/CAContactsFileNotes.h"

#include "PrintingTestSupport.h"

#include "kernel/merge/CALabelPrintingView.h"
#include "kernel/printing/CAEnvironmentLayout.h"
#include "platform/PWPersonProperties.h"
#include "platform/PWVCardWriter.h"

namespace {

using Kind = PWJobReport::Kind;
using Persons = CAPrintingView::PersonList;

// A file read in a window: its persons, and its lines under the keys every reading starts from.
struct ReadFile
{
    explicit ReadFile(const QString &name)
    {
        for (int i = 0; i < 3; ++i)
            persons.push_back(printtest::Test::person(name + QString::number(i)));
        lines = {name + u".csv: Line 2 of the file is not UTF-8 text; it was read as Western (ISO Latin 1)."_s,
                 name + u".csv: The file is not UTF-8 text; it was read as Western (Windows Latin 1)."_s};
        CAContactsFileNotes::keep(
            {persons.data(), persons.size()}, u"/lists/"_s + name + u".csv"_s,
            {{Kind::ContactsNotAsRead, u"0"_s, lines[0]}, {Kind::ContactsReadOtherwise, u"0"_s, lines[1]}});
    }
    Persons persons;
    QStringList lines;
};

Persons cardCopies(const Persons &persons, const QString &lastName = QString())
{
    Persons copies;
    for (const auto &person : persons) {
        copies.push_back(PWVCardReader::personFromData(PWVCardWriter::vCardRepresentation(*person)));
        if (!lastName.isEmpty())
            copies.back()->setValueForProperty(kPWLastNameProperty, PWPlist::fromString(lastName));
    }
    return copies;
}

TEST(ContactsFileNotesTest, TheJobSaysWhatTheReadingOfItsPersonsFileSaid)
{
    const ReadFile first(u"Adler"_s);
    const ReadFile second(u"Brandt"_s);
    const std::shared_ptr<CADocument> design = printtest::newLabelDesign(*defaultLayout(dtLabel));
    // The job's persons (none: the design's own recipient, the second file's first), and the files
    // it names, each file's problem before any note.
    const struct
    {
        const char *name;
        std::optional<Persons> persons;
        std::vector<const ReadFile *> named;
    } jobs[] = {
        {"the file's persons", first.persons, {&first}},
        {"copies of their cards", cardCopies({first.persons[1]}), {&first}},
        {"persons of two files", Persons {second.persons[1], first.persons[0], second.persons[2]}, {&second, &first}},
        {"other persons", printtest::Test::persons(3), {}},
        {"a person renamed since", cardCopies({first.persons[2]}, u"Adlerova"_s), {}},
        {"the design's recipient", std::nullopt, {&second}},
        // The first file mended and read again: what it says now holds, for its persons and
        // copies of their cards alike.
        {"persons of a file read again without a word", Persons {first.persons[0], second.persons[1]}, {&second}},
        {"copies of cards of a file read again", cardCopies({first.persons[1]}), {}},
    };
    design->setCurrentPerson(second.persons[0].get(), true, true, true);
    for (const auto &job : jobs) {
        SCOPED_TRACE(job.name);
        if (std::string_view(job.name).starts_with("persons of a file read again"))
            CAContactsFileNotes::keep({first.persons.data(), first.persons.size()}, u"/lists/Adler.csv"_s, {});
        const CALabelPrintingView view(CAPrintingView::DocumentList {design}, job.persons, design->printSettings(),
                                       CATemplateFormat::initFromDocument(*design->ftDocument()), true);
        const PWJobReport report;
        view.noteJobOfPersons();
        QStringList expected;
        for (const int line : {0, 1})
            for (const ReadFile *file : job.named)
                expected.append(file->lines[line]);
        EXPECT_EQ(report.lines(Kind::ContactsNotAsRead) + report.lines(Kind::ContactsReadOtherwise), expected);
    }
}

} // namespace
