// A batch job fails exactly when its output lacks what was designed, and says what happened about
// the item it happened to: the contacts files mail programs export print every person and name
// their unread columns once; texts are judged by their letters, a counter once whatever the
// persons; an envelope's or card's address past its edge is named alike; a person is named by what
// the file gives of them; a variation selector is no letter; a print list that cannot be read says why.
#include "TestSupport.h"
#include "ProgramRunSupport.h"
#include "TableDraw.h"
#include "../../kernel/merge/PrintingTestSupport.h"

#include "kernel/address/CAddressFormat.h"
#include "kernel/address/CAddressFormatController.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/CFTCounterField.h"
#include "kernel/base/CDDString.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/merge/CADocument.h"
#include "kernel/printing/CATemplateFormat.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWFont.h"
#include "platform/PWPlist.h"
#include "platform/PWUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using commandtest::ProgramRun;
using commandtest::runProgram;

// Fixture giving each test a fresh temporary folder; the design, contacts and output files use
// fixed names inside it, so each case of a test overwrites the files of the case before.
class BatchJobJudgedOutputTest : public ::testing::Test
{
public:
    // Every path below lies inside this folder, so a folder that could not be made stops the test
    // here rather than failing later on files that cannot be written.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // Only joins the name onto the folder; the file need not exist yet.
    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Arguments printing design.pwdc once for the persons of the named contacts file into out.pdf;
    // contacts is a name inside the folder, resolved through path().
    QStringList printContacts(const QString &contacts) const
    {
        return {u"--print"_s, path(u"design.pwdc"_s), u"--contacts"_s, path(contacts), u"--output"_s, path(u"out.pdf"_s)};
    }

    // A design of the first layout of type, changed by change, as design.pwdc.
    bool writeDesign(documentType type, const std::function<void(CADocument &)> &change)
    {
        // An unknown type or an empty list makes writeDesign return false, so the caller's
        // ASSERT_TRUE stops the test before front() is read.
        const CATemplateFormat::TemplateList *layouts = CATemplateFormat::predefLayouts(type);
        if (!layouts || layouts->isEmpty())
            return false;
        // The country and sender source are set before the document is built; the source returns
        // an empty pointer each time it is asked.
        CAEnvironment::setDefaultCountry(u"us"_s);
        CADocument::setDefaultSenderSource([] { return std::shared_ptr<PWPerson>(); });
        // The document owns the CFTADocument it is given; both use the country "us", as set above.
        CADocument document(std::make_unique<CFTADocument>(type, CDDString(u"us"_s), CDDString(u"us"_s)));
        // The first layout fixes the page size that the change callbacks read through
        // getDocumentSizeX and getDocumentSizeY.
        document.setLayoutArangeComponents(*layouts->front(), false);
        // Runs after the layout is applied, so callbacks see that layout's sizes and add
        // components onto its first page.
        change(document);
        // The error text is dropped; only the boolean reaches the caller.
        QString error;
        return document.writeToFile(path(u"design.pwdc"_s), &error);
    }

    // Every word of the output's pages.
    QStringList printedWords() const
    {
        // Words are gathered page by page in the order the reader gives and their boxes are
        // dropped; repeats are kept, so count() can tell how often a name was printed.
        QStringList words;
        // Reads out.pdf as the last job left it; a test that needs fresh output removes the file
        // before its run.
        const printtest::PrintedPdf printed(path(u"out.pdf"_s));
        for (int page = 0; page < printed.pageCount(); ++page)
            for (const auto &[word, box] : printed.words(page))
                words.append(word);
        return words;
    }

    // A font configuration of the DejaVu fonts alone, with a cache of its own.
    QByteArray dejaVuOnly()
    {
        // EXPECT rather than ASSERT because the function returns a value; mkpath also succeeds
        // when the folder is already there.
        EXPECT_TRUE(QDir(m_folder.path()).mkpath(u"cache"_s));
        // The configuration names a single font directory and a cache inside the temporary folder,
        // so the font cache it builds stays out of the user's own.
        EXPECT_TRUE(pwtest::writeFile(path(u"fonts.conf"_s),
                                      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
                                      "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                                          + path(u"cache"_s).toUtf8() + "</cachedir></fontconfig>\n"));
        // Returned as bytes because it becomes the value of an environment variable.
        return path(u"fonts.conf"_s).toUtf8();
    }

    // Removed with its contents when the fixture is destroyed, which is QTemporaryDir's default.
    QTemporaryDir m_folder;
};

// A text of words in a frame at (x, y) of width by 30 points.
CFTAText *textAt(double x, double y, double width, const QString &words)
{
    // The frame is always 30 points high; the text is returned as a raw pointer, and the callers
    // hand it to AddObject.
    auto *text = new CFTAText(x, y, width, 30.0, nullptr);
    text->SetString(CDDString(words));
    return text;
}

// The address panel of a design (name and company, barcode below) at (x, y).
CFTAAddressPanel *addressPanelAt(double x, double y)
{
    // The format comes from the shared controller for the "Name+Company" template, country "us",
    // with the barcode below the address.
    const std::unique_ptr<CAddressFormat> format = CAddressFormatController::sharedAddressFormatController().formatWithTemplate(
        u"Name+Company"_s, u"us"_s, true, CAddressFormatController::kBarcodeBelow);
    auto *panel = new CFTAAddressPanel(true, format.get(), nullptr, false);
    // Coordinates are in points from the page origin; only the panel's origin is set, and its size
    // is left as the format makes it.
    panel->SetOrigin(x, y);
    return panel;
}

// A contacts file as a program exports it: its header, and for each person the value of each
// column the person has (the other columns empty).
QByteArray exported(const QStringList &header, const QList<QHash<QString, QString>> &persons)
{
    // Lines end in CRLF and values are joined without quoting, so no header name or value may hold
    // a comma or a line break.
    QByteArray text = header.join(u',').toUtf8() + "\r\n";
    for (const QHash<QString, QString> &person : persons) {
        QStringList row;
        // A column the person lacks gives an empty QString and so an empty field: header {A, B, C}
        // and person {B: x} give the row ",x,".
        for (const QString &column : header)
            row.append(person.value(column));
        text += row.join(u',').toUtf8() + "\r\n";
    }
    return text;
}

// For each of three export layouts, the shared address design is printed for the exported persons:
// the run must succeed without the closing warning, print each last name exactly once, and name
// the unread columns in one line.
TEST_F(BatchJobJudgedOutputTest, ContactsExportsOfMailProgramsPrintEveryPersonAndNameTheirUnreadColumnsOnce)
{
    const struct
    {
        const char *name;
        QStringList header;
        QList<QHash<QString, QString>> persons;
        // Not every unread column: the check accepts a column missing from the line when the line
        // says " more ", since the note may cut its list short.
        QStringList unread; // some of the columns the note names
    } cases[] = {
        {"a desktop mail program",
         {u"Title"_s, u"First Name"_s, u"Middle Name"_s, u"Last Name"_s, u"Suffix"_s, u"Company"_s, u"Department"_s,
          u"Job Title"_s, u"Business Street"_s, u"Business City"_s, u"Business State"_s, u"Business Postal Code"_s,
          u"Business Country/Region"_s, u"Home Street"_s, u"Home City"_s, u"Home State"_s, u"Home Postal Code"_s,
          u"Business Phone"_s, u"Mobile Phone"_s, u"E-mail Address"_s, u"E-mail Display Name"_s, u"Birthday"_s,
          u"Notes"_s},
         {{{u"First Name"_s, u"Ann"_s}, {u"Last Name"_s, u"Abbott"_s}, {u"Job Title"_s, u"Editor"_s},
           {u"Home Street"_s, u"1 Elm St"_s}, {u"Home City"_s, u"Springfield"_s}, {u"Home State"_s, u"IL"_s},
           {u"Home Postal Code"_s, u"62701"_s}, {u"Birthday"_s, u"1/2/1980"_s}, {u"Notes"_s, u"met at the fair"_s}},
          {{u"First Name"_s, u"Bob"_s}, {u"Last Name"_s, u"Baker"_s}, {u"Company"_s, u"Acme"_s},
           {u"Business Street"_s, u"9 Main St"_s}, {u"Business City"_s, u"Portland"_s}, {u"Business State"_s, u"OR"_s},
           {u"Business Postal Code"_s, u"97201"_s}, {u"E-mail Display Name"_s, u"Bob B"_s}}},
         {u"Birthday"_s, u"Notes"_s}},
        {"a mail client's address book",
         {u"First Name"_s, u"Last Name"_s, u"Display Name"_s, u"Nickname"_s, u"Primary Email"_s, u"Screen Name"_s,
          u"Work Phone"_s, u"Home Phone"_s, u"Home Address"_s, u"Home Address 2"_s, u"Home City"_s, u"Home State"_s,
          u"Home ZipCode"_s, u"Home Country"_s, u"Job Title"_s, u"Department"_s, u"Organization"_s, u"Web Page 1"_s,
          u"Birth Year"_s, u"Birth Month"_s, u"Birth Day"_s, u"Notes"_s},
         {{{u"First Name"_s, u"Cy"_s}, {u"Last Name"_s, u"Carver"_s}, {u"Display Name"_s, u"Cy Carver"_s},
           {u"Screen Name"_s, u"cyc"_s}, {u"Home Address"_s, u"2 Oak Rd"_s}, {u"Home City"_s, u"Madison"_s},
           {u"Home State"_s, u"WI"_s}, {u"Home ZipCode"_s, u"53703"_s}, {u"Notes"_s, u"neighbour"_s}},
          {{u"First Name"_s, u"Dee"_s}, {u"Last Name"_s, u"Dunn"_s}, {u"Display Name"_s, u"Dee"_s},
           {u"Home Address"_s, u"3 Pine Ave"_s}, {u"Home City"_s, u"Austin"_s}, {u"Home State"_s, u"TX"_s},
           {u"Home ZipCode"_s, u"78701"_s}, {u"Birth Year"_s, u"1975"_s}}},
         {u"Display Name"_s, u"Screen Name"_s}},
        {"a webmail export",
         {u"First Name"_s, u"Middle Name"_s, u"Last Name"_s, u"Nickname"_s, u"E-mail Address"_s, u"Home Phone"_s,
          u"Mobile Phone"_s, u"Job Title"_s, u"Company"_s, u"Home Street"_s, u"Home City"_s, u"Home State"_s,
          u"Home Postal Code"_s, u"Home Country/Region"_s, u"Spouse"_s, u"Web Page"_s, u"Birthday"_s, u"Anniversary"_s,
          u"Notes"_s},
         {{{u"First Name"_s, u"Eve"_s}, {u"Last Name"_s, u"Eaton"_s}, {u"Home Street"_s, u"4 Lake Dr"_s},
           {u"Home City"_s, u"Denver"_s}, {u"Home State"_s, u"CO"_s}, {u"Home Postal Code"_s, u"80202"_s},
           {u"Spouse"_s, u"Fred"_s}, {u"Anniversary"_s, u"6/7/2001"_s}}},
         {u"Spouse"_s, u"Anniversary"_s, u"Notes"_s}},
    };
    QString error;
    // Written once; every case prints this same design and only the contacts file changes.
    ASSERT_TRUE(commandtest::writeAddressDesign(path(u"design.pwdc"_s), &error)) << qPrintable(error);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pwtest::writeFile(path(u"export.csv"_s), exported(c.header, c.persons)));
        // Removed so that printedWords cannot read a PDF left by the previous case if this run
        // writes none.
        QFile::remove(path(u"out.pdf"_s));
        // Each run is a separate program process; run.err holds its error output, split into lines
        // below.
        const ProgramRun run = runProgram(printContacts(u"export.csv"_s));
        EXPECT_EQ(run.status, 0) << qPrintable(run.err);
        EXPECT_FALSE(run.err.contains(u"the job was done, but"_s)) << qPrintable(run.err);
        const QStringList words = printedWords();
        for (const auto &person : c.persons)
            EXPECT_EQ(words.count(person.value(u"Last Name"_s)), 1) << qPrintable(words.join(u' '));
        // Lines are filtered by their prefix; exactly one such line per run shows that the columns
        // are named once for the file and not once per person.
        const QStringList told = run.err.split(u'\n').filter(u"export.csv: the columns "_s);
        ASSERT_EQ(told.size(), 1) << qPrintable(run.err);
        EXPECT_TRUE(told.front().endsWith(u"hold no field the program knows and are not read"_s)) << qPrintable(told.front());
        for (const QString &column : c.unread)
            EXPECT_TRUE(told.front().contains(u"\"%1\""_s.arg(column)) || told.front().contains(u" more "_s))
                << qPrintable(column + u" in: "_s + told.front());
    }
}

// Three designs show that a text is judged by where its letters fall, not by its frame: a wide
// frame with short words passes, a word crossing the edge fails, and a counter crossing a label's
// edge is reported once for four persons.
TEST_F(BatchJobJudgedOutputTest, TextsAreJudgedByTheirLettersAndEachIsNamedOnce)
{
    // One envelope of the first envelope layout, or a label for each of four persons.
    const struct
    {
        const char *name;
        documentType type;
        std::function<void(CADocument &)> add;
        bool persons;
        int status;
        const char *told; // the line naming it; empty for none
    } cases[] = {
        {"a word inside, in a frame wider than its envelope", dtEnvelope,
         [](CADocument &document) {
             // The frame starts at half the page width and is as wide as the page, so it ends at
             // one and a half widths; only "Hello" near its left edge is inside, and this case
             // expects status 0 and no line.
             const double width = document.ftDocument()->getDocumentSizeX(0);
             document.ftDocument()->AddObject(textAt(width / 2.0, 40.0, width, u"Hello"_s), 0, false);
         },
         false, 0, ""},
        {"a word past the edge of its envelope", dtEnvelope,
         [](CADocument &document) {
             const double width = document.ftDocument()->getDocumentSizeX(0);
             // The frame starts 40 points before the right edge and is 300 points wide; this case
             // expects the word to be named as running past the envelope's edge.
             document.ftDocument()->AddObject(textAt(width - 40.0, 40.0, 300.0, u"Wonderful"_s), 0, false);
         },
         false, 1, "parcelwick: the text \"Wonderful\" runs past the edge of its envelope"},
        {"a counter past its label's edge, for four persons", dtLabel,
         [](CADocument &document) {
             // Sixty-four digits with leading zeros make the counter wide; the same counter prints
             // for each of the four persons, yet the case expects one line.
             auto *counter = new CFTCounterField(8.0, 8.0, nullptr);
             counter->SetLeadingZeros(true);
             counter->SetZerosDigits(64);
             document.ftDocument()->AddObject(counter, 0, false);
         },
         true, 1, "runs past the edge of its label"},
    };
    // One file serves every case; only the label case, whose persons flag is set, reads it.
    ASSERT_TRUE(pwtest::writeFile(path(u"people.csv"_s), "First Name,Last Name\r\nAnn,Abbott\r\nBob,Baker\r\nCy,Carver\r\nDee,Dunn\r\n"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeDesign(c.type, c.add));
        // Cases with persons print once per row of people.csv; the others print the design once,
        // for a single copy.
        const ProgramRun run = c.persons ? runProgram(printContacts(u"people.csv"_s))
                                         : runProgram({u"--print"_s, path(u"design.pwdc"_s), u"--copies"_s, u"1"_s,
                                                       u"--output"_s, path(u"out.pdf"_s)});
        EXPECT_EQ(run.status, c.status) << qPrintable(run.err);
        const QStringList past = run.err.split(u'\n').filter(u"runs past the edge of its"_s);
        // An empty told string has a null first character, which marks a case that expects no
        // line.
        if (*c.told) {
            ASSERT_EQ(past.size(), 1) << qPrintable(run.err);
            EXPECT_TRUE(past.front().contains(QLatin1String(c.told))) << qPrintable(past.front());
            // The label of persons shows none of them besides: that is named too, after the text.
            const QString last = run.err.trimmed().section(u'\n', -1);
            EXPECT_TRUE(last.startsWith(u"parcelwick: the job was done, but 1 text runs past the edge of the design"_s))
                << qPrintable(run.err);
            // Of these designs only the label case prints for persons, and only there must the
            // summary also say that the design has no recipient's address.
            EXPECT_EQ(last.contains(u"the design has no recipient's address"_s), c.persons) << qPrintable(run.err);
        } else {
            EXPECT_TRUE(past.isEmpty()) << qPrintable(run.err);
        }
    }
}

// A text made as the text tool makes one, on a label of the first layout beside a recipient's
// address: inside the label, or running past its right edge into the gap and the next label.
// Printed, printed for several persons and exported as PDF and TIFF, the text past the edge fails
// each job alike and is named once; inside, it fails none. The printed sheet holds nothing of a
// label past the label's edge and bleed (half the smaller gap): the gaps beside the labels stay blank.
TEST_F(BatchJobJudgedOutputTest, ATextPastItsLabelsEdgeFailsEveryJobAlikeAndPrintsInsideItsLabel)
{
    // The same first label layout that writeDesign uses for dtLabel, read here for the margins,
    // label sizes and gaps measured below.
    const std::shared_ptr<CATemplateFormat> layout = CATemplateFormat::predefLayouts(dtLabel)->front();
    ASSERT_TRUE(pwtest::writeFile(path(u"people.csv"_s), "First Name,Last Name\r\nAnn,Abbott\r\nBob,Baker\r\nCy,Carver\r\n"));
    // Several words, so ExpandByText gives a wide frame that runs past the edge when placed near
    // it.
    const QString words = u"Wonderful words run on"_s;
    const struct
    {
        const char *name;
        QStringList arguments; // the design and the output follow
        int labels;            // printed on the first page; 0 for an export
    } jobs[] = {
        {"print", {u"--print"_s, path(u"design.pwdc"_s), u"--copies"_s, u"1"_s, u"--output"_s, path(u"out.pdf"_s)}, 1},
        {"print for three persons", printContacts(u"people.csv"_s), 3},
        {"export as PDF", {u"--export"_s, path(u"design.pwdc"_s), path(u"out.pdf"_s)}, 0},
        {"export as TIFF", {u"--export"_s, path(u"design.pwdc"_s), u"--output"_s, path(u"out.tiff"_s)}, 0},
    };
    // Each job meets the text past the edge in every run; the text inside, which fails none, is
    // met by one of them outside a full run.
    std::vector<std::pair<bool, std::string>> rows; // (past, job)
    // Eight rows: every job once with the text inside and once with it past the edge.
    for (const bool past : {false, true})
        for (const auto &job : jobs)
            rows.emplace_back(past, job.name);
    // As the comment above says, every inside row maps to the one key "inside" while each past row
    // has a key of its own; drawn holds the (past, job) pairs to run.
    const auto drawn = pwtest::drawRows(
        rows, [](const auto &row) { return row.first ? "past " + row.second : std::string("inside"); },
        [](const auto &row) { return (row.first ? "past " : "inside ") + row.second; }, 1);
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past ? "past the edge" : "inside");
        // The design is rewritten for each position, so every job of that position prints the same
        // design.pwdc.
        ASSERT_TRUE(writeDesign(dtLabel, [&](CADocument &document) {
            document.ftDocument()->AddObject(addressPanelAt(8.0, 6.0), 0, false);
            const CDDString label(u"Simple text"_s);
            // Past the edge, the text starts 40 points before the label's right edge; inside, it
            // starts 8 points from the left, the same x as the address panel.
            const double x = past ? document.ftDocument()->getDocumentSizeX(0) - 40.0 : 8.0;
            // Built as the text tool builds one; ExpandByText grows the frame to its words, so the
            // frame's width follows the text rather than a fixed value.
            auto *text = new CFTAAddressText(x, 50.0, tcSimpleText, &label, nullptr);
            text->SetString(CDDString(words));
            text->ExpandByText();
            document.ftDocument()->AddObject(text, 0, false);
        }));
        for (const auto &job : jobs) {
            // Pairs compare by both members, so only the rows chosen above run; the others are
            // skipped for this position.
            if (std::find(drawn.begin(), drawn.end(), std::make_pair(past, std::string(job.name))) == drawn.end())
                continue;
            SCOPED_TRACE(job.name);
            const ProgramRun run = runProgram(job.arguments);
            // The text past the edge fails every job with status 1, and the text inside fails
            // none.
            EXPECT_EQ(run.status, past ? 1 : 0) << qPrintable(run.err);
            const QStringList named = run.err.split(u'\n').filter(u"runs past the edge of its"_s);
            EXPECT_EQ(named.size(), past ? 1 : 0) << qPrintable(run.err);
            // Named once, for the first person who prints it.
            for (const QString &line : named) {
                EXPECT_TRUE(line.startsWith(u"parcelwick: the text \"%1\" of "_s.arg(words))) << qPrintable(line);
                EXPECT_TRUE(line.endsWith(u" runs past the edge of its label"_s)) << qPrintable(line);
                // Only the job printing for people.csv names a person, and it names the first row,
                // Ann Abbott; the other jobs print no person and name none.
                EXPECT_EQ(line.contains(u" of Ann Abbott "_s), job.labels == 3) << qPrintable(line);
            }
            // The summary line is checked only past the edge, because inside no text is counted.
            if (past) {
                EXPECT_TRUE(run.err.trimmed().section(u'\n', -1).startsWith(
                    u"parcelwick: the job was done, but 1 text runs past the edge of the design"_s))
                    << qPrintable(run.err);
            }
            // Exports have labels 0 and skip the page check; the TIFF export writes no out.pdf at
            // all.
            if (job.labels == 0)
                continue;
            // Between the labels of the first row, beyond each label's bleed, the page is blank.
            const printtest::PrintedPdf printed(path(u"out.pdf"_s));
            ASSERT_GT(printed.pageCount(), 0);
            // Rendered at scale 2, so a point is two pixels and each 0.5-point step below moves
            // one pixel.
            const QImage page = printed.render(0, 2.0);
            // Half the smaller of the horizontal and vertical gaps: gaps of 10 and 6 points give a
            // bleed of 3.
            const double bleed = std::min(layout->getHSpace(), layout->getVSpace()) / 2.0;
            for (int label = 0; label < 3; ++label) {
                // Right edge of label n in the first row: the left margin plus n widths and gaps,
                // plus one width; with margin 10, width 100 and gap 10, label 1 ends at 220.
                const double right = layout->getLeftMargin() + label * (layout->ItemWidth() + layout->getHSpace())
                                     + layout->ItemWidth();
                int ink = 0;
                // Scans the gap from bleed plus one point past the right edge to bleed plus one
                // point before the next label: with a gap of 10 and bleed 3, from right+4 to
                // right+6. A gap no wider than twice the bleed plus 2 scans nothing and counts no
                // ink.
                for (double x = right + bleed + 1.0; x < right + layout->getHSpace() - bleed - 1.0; x += 0.5)
                    for (double y = layout->getTopMargin(); y < layout->getTopMargin() + layout->ItemHeight(); y += 0.5)
                        ink += qGray(page.pixel(int(x * 2.0), int(y * 2.0))) < 245 ? 1 : 0;
                EXPECT_EQ(ink, 0) << "beside label " << label + 1;
            }
        }
    }
}

TEST_F(BatchJobJudgedOutputTest, AnAddressPastItsEnvelopeOrCardIsNamedForThatItem)
{
    // The phrase repeated eight times gives a street far too long to fit at any size.
    const QByteArray endless = QByteArray("Extraordinarily Long Avenue of the Many Gardens ").repeated(8);
    const struct
    {
        const char *name;
        documentType type;
        QByteArray street;
        const char *told;
    } cases[] = {
        {"an envelope's address fitted smaller", dtEnvelope, "1234 Extraordinarily Long Street Name Boulevard",
         "the address of Ann Abbott runs past the edge of its envelope"},
        {"a card's address fitted smaller", dtPostcard, "1234 Extraordinarily Long Street Name Boulevard",
         "the address of Ann Abbott runs past the edge of its card"},
        {"an envelope's address too long for any type", dtEnvelope, "1 " + endless,
         "the address of Ann Abbott does not fit its envelope, even in the smallest type"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeDesign(c.type, [](CADocument &document) {
            const double width = document.ftDocument()->getDocumentSizeX(0);
            const double height = document.ftDocument()->getDocumentSizeY(0);
            // The panel starts 150 points before the right edge and halfway down the page, so a
            // long street reaches the edge.
            document.ftDocument()->AddObject(addressPanelAt(width - 150.0, height / 2.0), 0, false);
        }));
        // Rebuilt for each case with that case's street; Ann Abbott is the only person, so she is
        // the one named.
        ASSERT_TRUE(pwtest::writeFile(path(u"people.csv"_s),
                                      "First Name,Last Name,Street,City,State,ZIP\r\nAnn,Abbott," + c.street
                                          + ",Springfield,IL,62701\r\n"));
        const ProgramRun run = runProgram(printContacts(u"people.csv"_s));
        EXPECT_EQ(run.status, 1) << qPrintable(run.err);
        // Counted rather than searched, so naming the address twice fails as well.
        EXPECT_EQ(run.err.count(u"parcelwick: "_s + QLatin1String(c.told)), 1) << qPrintable(run.err);
    }
}

// The person named in the report is the first row of each file; when that row gives no first or
// last name, the report must name the person by the phone, e-mail address or company the row
// gives, and never as "(no name)".
TEST_F(BatchJobJudgedOutputTest, APersonWithoutANameIsNamedByWhatTheFileGives)
{
    // The 64-digit counter fails every person's label, and the address panel prints whatever each
    // row gives of that person.
    ASSERT_TRUE(writeDesign(dtLabel, [](CADocument &document) {
        auto *counter = new CFTCounterField(8.0, 8.0, nullptr);
        counter->SetLeadingZeros(true);
        counter->SetZerosDigits(64);
        document.ftDocument()->AddObject(counter, 0, false);
        document.ftDocument()->AddObject(addressPanelAt(8.0, 30.0), 0, false);
    }));
    const struct
    {
        const char *name;
        QByteArray csv;
        const char *named;
    } cases[] = {
        {"a phone number alone", "First Name,Last Name,Company,Home Phone\r\n,,,555 0100\r\nAnn,Abbott,,\r\n",
         " of the person with the phone number 555 0100 runs past"},
        {"an e-mail address alone", "First Name,Last Name,Company,E-mail\r\n,,,kim@example.org\r\nAnn,Abbott,,\r\n",
         " of the person with the e-mail address kim@example.org runs past"},
        {"a company", "First Name,Last Name,Company\r\n,,Acme Tools\r\n", " of Acme Tools runs past"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pwtest::writeFile(path(u"people.csv"_s), c.csv));
        const ProgramRun run = runProgram(printContacts(u"people.csv"_s));
        EXPECT_EQ(run.status, 1) << qPrintable(run.err);
        // One counter line per run: the counter is named once, for the first person who prints it.
        const QStringList past = run.err.split(u'\n').filter(u"the counter "_s);
        ASSERT_EQ(past.size(), 1) << qPrintable(run.err);
        EXPECT_TRUE(past.front().contains(QLatin1String(c.named))) << qPrintable(past.front());
        EXPECT_FALSE(run.err.contains(u"(no name)"_s)) << qPrintable(run.err);
    }
}

TEST_F(BatchJobJudgedOutputTest, AVariationSelectorIsNoLetterAFontLacks)
{
    // The printing program inherits this variable, so its fonts come from the DejaVu directory
    // alone, with the cache in the test's folder.
    const commandtest::ScopedEnvironment fonts("FONTCONFIG_FILE", dejaVuOnly());
    ASSERT_TRUE(writeDesign(dtLabel, [](CADocument &document) {
        document.ftDocument()->AddObject(addressPanelAt(8.0, 6.0), 0, false);
    }));
    const struct
    {
        const char *name;
        QString first;
        int status;
        // Both selector cases expect status 0 and no line; the third expects status 1 and a line
        // naming the letter with its code point.
        const char *named; // the letters the line names; empty for no line
    } cases[] = {
        {"a smiling face in text style", u"Ann\u263A\uFE0E"_s, 0, ""},
        {"a smiling face in emoji style", u"Ann\u263A\uFE0F"_s, 0, ""},
        {"a letter no font holds, in emoji style", u"\u592A\uFE0F"_s, 1, "the letters 太 (U+592A) of "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first name is built as a QString and written as UTF-8, so the letters and selectors
        // reach the file unchanged.
        ASSERT_TRUE(pwtest::writeFile(path(u"people.csv"_s), (u"First Name,Last Name\r\n"_s + c.first + u",Abbott\r\n"_s).toUtf8()));
        const ProgramRun run = runProgram(printContacts(u"people.csv"_s));
        EXPECT_EQ(run.status, c.status) << qPrintable(run.err);
        const QStringList told = run.err.split(u'\n').filter(u"in no installed font"_s);
        EXPECT_EQ(told.size(), *c.named ? 1 : 0) << qPrintable(run.err);
        for (const QString &line : told) {
            EXPECT_TRUE(line.contains(QString::fromUtf8(c.named))) << qPrintable(line);
            // The prefix U+FE0 covers both selectors used here, U+FE0E and U+FE0F, so neither may
            // be named as a missing letter.
            EXPECT_FALSE(line.contains(u"U+FE0"_s)) << qPrintable(line);
        }
    }
}

TEST_F(BatchJobJudgedOutputTest, APrintListThatCannotBeReadSaysWhy)
{
    QString error;
    ASSERT_TRUE(commandtest::writeAddressDesign(path(u"design.pwdc"_s), &error)) << qPrintable(error);
    // Persons is stored as a single string rather than an array, which the first case expects to
    // be refused.
    PWPlist::Dictionary friends;
    friends.insert(u"Name"_s, PWPlist::fromString(u"Friends"_s));
    friends.insert(u"Persons"_s, PWPlist::fromString(u"Ann Abbott"_s));
    const struct
    {
        const char *name;
        PWPlist stored;
        const char *reason;
    } cases[] = {
        {"its persons are no list", PWPlist(PWPlist::Array {PWPlist(friends)}),
         "the persons of the print list \"Friends\" could not be read: The stored persons of the print list \"Friends\" "
         "are not a list"},
        {"the lists are no list", PWPlist::fromString(u"Friends"_s),
         "the print list \"Friends\" could not be read from the settings: The stored print lists are not a list"},
        {"no list of that name", PWPlist(PWPlist::Array {}), "there is no print list named \"Friends\""},
    };
    PWUserDefaults &defaults = PWUserDefaults::standardUserDefaults();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written under the settings key, then flushed so that the separate program process reads
        // it.
        defaults.setObject(u"PrintListArray"_s, c.stored);
        ASSERT_TRUE(defaults.synchronize());
        const ProgramRun run = runProgram({u"--print"_s, path(u"design.pwdc"_s), u"--print-list"_s, u"Friends"_s,
                                           u"--output"_s, path(u"out.pdf"_s)});
        // Every unreadable or missing list fails the job with status 1 and gives its reason after
        // the program's prefix.
        EXPECT_EQ(run.status, 1) << qPrintable(run.err);
        EXPECT_TRUE(run.err.contains(u"parcelwick: "_s + QLatin1String(c.reason))) << qPrintable(run.err);
    }
    // The key is removed after the last case, so later tests do not meet a broken print list.
    defaults.removeObject(u"PrintListArray"_s);
    defaults.synchronize();
}

} // namespace
