/*
 * Tests of the recipient panel CFTAAddressPanel and of its file helpers. Panels are built from
 * hand-made formats, given as (category, row, column) leaves, or from catalogue formats through
 * the addrtest helpers, then filled and checked field by field. The tests cover format changes,
 * field modes, grouping and ungrouping, saving and loading through CDDArchive, and the rules that
 * place a row's delimiter after a field. FileHelperFailure runs the file helpers against paths
 * that fail and checks the number each returns, what it prints and whether it empties the buffer.
 * PanelRulesTest holds a panel of the US catalogue format whose city leaf carries a comma.
 */
#include "kernel/address/CFTAAddressPanel.h"

#include "AddressTestSupport.h"
#include "RefusedFiles.h"
#include "StepDeadline.h"

#include "kernel/address/CFTAAddressPanelFiles.h"
#include "kernel/address/CFTABarcode.h"
#include "kernel/base/CDDArchiveKeys.h"
#include "kernel/render/CDDText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace addrtest;

// Lists the panel's fields by index, duplicates kept, so tests can check the order left after
// grouping, ungrouping or appending.
std::vector<textCategory> categoriesInListOrder(const CFTAAddressPanel &panel)
{
    std::vector<textCategory> categories;
    for (unsigned int i = 0; i < panel.addressComponentCount(); ++i)
        categories.push_back(panel.addressComponentAtIndex(i)->GetTextCategory());
    return categories;
}

TEST(CFTAAddressPanelTest, TwoLeavesOfOneCategoryGetTwoFieldsFilledAlike)
{
    // Two street leaves on rows 0 and 1 and a city on row 2: filling the street category writes
    // both street fields, while the city stays empty.
    const auto format = handMadeFormat({{tcStreet, 0, 0}, {tcStreet, 1, 0}, {tcCity, 2, 0}});
    CFTAAddressPanel panel(true, format.get(), nullptr, false);
    fill(panel, tcStreet, u"Long Road"_s);
    QStringList texts;
    for (unsigned int i = 0; i < panel.addressComponentCount(); ++i)
        texts.append(panel.addressComponentAtIndex(i)->GetString().getData());
    EXPECT_EQ(texts, (QStringList {u"Long Road"_s, u"Long Road"_s, QString()}));
    // Applying the same format again must pair its leaves with the existing fields instead of
    // adding new ones, so the count stays 3.
    panel.setFormat(format.get(), 1);
    EXPECT_EQ(panel.addressComponentCount(), 3u) << "applied again, the leaves pair with the same fields";
}

TEST(CFTAAddressPanelTest, NewFormatKeepsFieldTextsAndRenewsLabelsUnlessAskedNotTo)
{
    const auto us = catalogueFormat(u"us"_s);
    const auto uk = catalogueFormat(u"uk"_s);
    CFTAAddressPanel panel(true, us.get(), nullptr, false);
    fill(panel, tcCity, u"Leeds"_s);
    CFTAAddressText *const city = field(panel, tcCity);
    const QString usLabel = city->getLabel()->getString();
    // replaceFormat hands the replaced format back to the caller; with kApplyLeafModes alone, the
    // field texts stay while the labels are renewed from the new format.
    std::unique_ptr<CAddressFormat> previous = panel.replaceFormat(uk.get(), CFTAAddressPanel::kApplyLeafModes);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->name(tcAddress)->getData(), u"us"_s);
    EXPECT_EQ(city->GetString().getData(), u"Leeds"_s);
    EXPECT_EQ(city->getLabel()->getString(), uk->labelForKey(tcCity)->getData());
    EXPECT_NE(city->getLabel()->getString(), usLabel);
    // With kKeepLabels added, switching back to us leaves the uk label on the city.
    panel.replaceFormat(us.get(), CFTAAddressPanel::kApplyLeafModes | CFTAAddressPanel::kKeepLabels);
    EXPECT_EQ(city->getLabel()->getString(), uk->labelForKey(tcCity)->getData());
    EXPECT_EQ(panel.addressComponentCount(), 8u);
}

TEST(CFTAAddressPanelTest, LeafModeAndTextApplyOnlyWithTheFirstFlag)
{
    // A one-leaf root: the company leaf has mode fmAlways and carries the text "ACME".
    std::unique_ptr<CAddressFormat> root = CAddressFormat::createRoot(tcRootFormat, CDDString(u"T"_s));
    root->addKey(tcCompany, 0, 0, CDDString(u"Co"_s), CDDString(u"ACME"_s), CDDString(), CDDString(), fmAlways, tcNone,
                 tcNone);
    CFTAAddressPanel plain(true, nullptr, nullptr, false);
    // setFormat with 0 applies neither the leaf's mode nor its text: the field keeps fmWhenFilled
    // and stays empty, whereas the constructor below applies both.
    plain.setFormat(root.get(), 0);
    EXPECT_EQ(plain.getMode(tcCompany), fmWhenFilled);
    EXPECT_TRUE(field(plain, tcCompany)->GetString().isEmpty());
    CFTAAddressPanel applied(true, root.get(), nullptr, false);
    EXPECT_EQ(applied.getMode(tcCompany), fmAlways);
    EXPECT_EQ(text(applied, tcCompany), u"ACME"_s);
}

TEST(CFTAAddressPanelTest, FocusMovesToTheFirstFieldWhenItsCategoryLeavesTheFormat)
{
    const auto made = handMadePanel({{tcCompany, 0, 0}, {tcStreet, 1, 0}});
    CFTAAddressPanel &panel = *made;
    EXPECT_EQ(panel.GetTextCategory(), tcCompany);
    // The company leaf is gone, so the current category moves to the new format's first field,
    // city, and the panel reports that it needs an update.
    panel.setFormat(handMadeFormat({{tcCity, 0, 0}, {tcStreet, 1, 0}}).get(), 1);
    EXPECT_EQ(panel.GetTextCategory(), tcCity);
    EXPECT_NE(field(panel, tcCompany), nullptr) << "the company field stays although no leaf shows it";
    EXPECT_TRUE(panel.needsUpdate());
}

// A print copy fills one person after another: each gets the comma the design shows after the
// field, whatever the person before it was left with (a filter takes a comma off one person's
// city; the next person's city keeps the design's).
TEST(CFTAAddressPanelTest, AppendingKeepsTheDesignsSeparatingComma)
{
    const auto format = handMadeFormat({{tcCity, 0, 0}});
    struct Case
    {
        QString design;
        QString firstPerson;
        QString leftAs; // the first person's city as a filter left it
        QString nextPerson;
        QString next;
    };
    // Each row gives the design's city, the first person's city, that city as a filter left it,
    // the next person's city and what the next person shows. In row 2 the design "Paris, \t "
    // still counts as ending in a comma despite its trailing blanks; in row 4 "Lyon," was left
    // behind but the design has no comma, so "Nice" gets none.
    const Case cases[] = {
        {u"Paris,"_s, u"Lyon"_s, u"Lyon"_s, u"Nice"_s, u"Nice,"_s},
        {u"Paris, \t "_s, u"Lyon"_s, u"Lyon,"_s, u"Nice"_s, u"Nice,"_s},
        {u"Paris,"_s, u"Lyon,"_s, u"Lyon,"_s, u"Nice,"_s, u"Nice,"_s},
        {u"Paris"_s, u"Lyon"_s, u"Lyon,"_s, u"Nice"_s, u"Nice"_s},
        {u""_s, u"Lyon"_s, u"Lyon,"_s, u"Nice"_s, u"Nice"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.design.toStdString() + " / " + c.leftAs.toStdString());
        CFTAAddressPanel panel(true, format.get(), nullptr, false);
        CFTAAddressText *city = panel.getAddressComponentWithTextCategory(tcCity);
        ASSERT_TRUE(city);
        city->SetString(CDDString(c.design)); // as read from the design
        // The last argument is the print flag, set here as a print copy sets it when filling one
        // person after another.
        panel.SetString(true, tcCity, adWork, CDDString(c.firstPerson), tcNone, true);
        // The first person gets "Lyon," exactly when the design's text holds a comma.
        EXPECT_EQ(addrtest::text(panel, tcCity), c.design.contains(u',') ? u"Lyon,"_s : c.firstPerson);
        // Stands for a filter that changed the first person's city before the next person is
        // filled.
        city->SetString(CDDString(c.leftAs));
        panel.SetString(true, tcCity, adWork, CDDString(c.nextPerson), tcNone, true);
        EXPECT_EQ(addrtest::text(panel, tcCity), c.next);
    }
}

TEST(CFTAAddressPanelTest, NamePartsChangeModeTogetherAndTheCountryTurnsVisibleOnlyFromHidden)
{
    const std::vector<textCategory> names {tcPrefix, tcFirstName, tcMiddleName, tcLastName, tcSuffix};
    const auto format = handMadeFormat({{tcPrefix, 0, 0}, {tcFirstName, 0, 1}, {tcMiddleName, 0, 2}, {tcLastName, 0, 3},
                                        {tcSuffix, 0, 4}, {tcCompany, 1, 0}, {tcStreet, 2, 0}});
    // Setting the last name's mode changes all five name parts at once; setting the company's mode
    // changes only the company.
    const std::pair<textCategory, std::vector<textCategory>> cases[] = {{tcLastName, names}, {tcCompany, {tcCompany}}};
    for (const auto &[changed, hidden] : cases) {
        CFTAAddressPanel panel(true, format.get(), nullptr, false);
        panel.setBatchMode(changed, fmNever);
        for (textCategory category : {tcPrefix, tcFirstName, tcMiddleName, tcLastName, tcSuffix, tcCompany, tcStreet}) {
            const bool off = std::find(hidden.begin(), hidden.end(), category) != hidden.end();
            EXPECT_EQ(panel.getMode(category), off ? fmNever : fmWhenFilled) << int(changed) << " " << int(category);
        }
    }
    CFTAAddressPanel panel(true, catalogueFormat(u"us"_s).get(), nullptr, false);
    // SwitchCountryFieldVisible turns a hidden country into fmWhenFilled but leaves fmAlways
    // untouched.
    panel.setMode(tcCountry, fmNever);
    panel.SwitchCountryFieldVisible();
    EXPECT_EQ(panel.getMode(tcCountry), fmWhenFilled);
    panel.setMode(tcCountry, fmAlways);
    panel.SwitchCountryFieldVisible();
    EXPECT_EQ(panel.getMode(tcCountry), fmAlways);
}

TEST(CFTAAddressPanelTest, CategoriesAreListedOnceFromTheLastFieldAndUngroupingChecksThePosition)
{
    // Street appears twice, so there are four fields covering three categories.
    const auto format = handMadeFormat({{tcStreet, 0, 0}, {tcCity, 1, 0}, {tcStreet, 2, 0}, {tcZIP, 3, 0}});
    CFTAAddressPanel panel(true, format.get(), nullptr, false);
    // Called with no buffer it returns 4, one per field; with a buffer it returns the distinct
    // categories, collected from the last field backwards: ZIP, street, city.
    EXPECT_EQ(panel.GetContainTextCategories(nullptr, 0), 4);
    textCategory out[8] = {};
    ASSERT_EQ(panel.GetContainTextCategories(out, 8), 3);
    EXPECT_EQ(std::vector<textCategory>(out, out + 3), (std::vector<textCategory> {tcZIP, tcStreet, tcCity}));
    // The buffer size caps both the count and what is written.
    EXPECT_EQ(panel.GetContainTextCategories(out, 2), 2);
    // The number is read as a position in the field list rather than as a category, so 4, -1 and
    // 500, all outside a list of four, give null.
    for (int position : {4, -1, 500})
        EXPECT_EQ(panel.UngroupObjectWithCategory(textCategory(position)), nullptr) << position;
    // Position 1 is the city field; it leaves the panel, the caller takes ownership, and the other
    // fields keep their order.
    std::unique_ptr<CFTComponent> taken(panel.UngroupObjectWithCategory(textCategory(1)));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetTextCategory(), tcCity);
    EXPECT_EQ(categoriesInListOrder(panel), (std::vector<textCategory> {tcStreet, tcStreet, tcZIP}));
}

TEST(CFTAAddressPanelTest, UngroupHandsOutTheShownFieldsAndEmptiesThePanel)
{
    CFTAAddressPanel panel(true, catalogueFormat(u"us"_s).get(), nullptr, false);
    panel.setMode(tcCompany, fmNever);
    fill(panel, tcStreet, u"1 Road"_s);
    std::vector<CFTComponent *> out;
    // Ungrouped fields pass to the caller, so each one is wrapped to be freed.
    panel.Ungroup(out);
    std::vector<std::unique_ptr<CFTComponent>> owned(out.begin(), out.end());
    // Show-all is on while ungrouping: every field but the hidden company comes out.
    EXPECT_EQ(owned.size(), 7u);
    for (const auto &component : owned)
        EXPECT_NE(component->GetTextCategory(), tcCompany);
    EXPECT_EQ(panel.addressComponentCount(), 0u);
    EXPECT_EQ(panel.currentText(), nullptr);
    EXPECT_FALSE(panel.isShowAllFields());
}

TEST(CFTAAddressPanelTest, UngroupCanKeepTheHiddenFieldsAndTheyGoBackInOrder)
{
    CFTAAddressPanel panel(true, catalogueFormat(u"us"_s).get(), nullptr, false);
    panel.setMode(tcCompany, fmNever);
    std::vector<CFTAAddressText *> order;
    for (unsigned int i = 0; i < panel.addressComponentCount(); ++i)
        order.push_back(panel.addressComponentAtIndex(i));
    std::vector<CFTComponent *> shown;
    std::vector<CFTComponent *> hidden;
    // With a second list, fields hidden by their mode are handed out there instead of being left
    // out, so the shown and hidden lists together hold every field.
    panel.Ungroup(shown, &hidden);
    EXPECT_EQ(shown.size() + hidden.size(), order.size()) << "no field is lost";
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden.front()->GetTextCategory(), tcCompany);
    EXPECT_EQ(panel.addressComponentCount(), 0u);
    // The fields are put back in their original order; appending one that is already held is
    // ignored.
    for (CFTAAddressText *field : order)
        panel.appendAddressComponent(field);
    // A field already held is not taken twice.
    panel.appendAddressComponent(order.front());
    ASSERT_EQ(panel.addressComponentCount(), order.size());
    for (unsigned int i = 0; i < order.size(); ++i)
        EXPECT_EQ(panel.addressComponentAtIndex(i), order[i]) << i;
}

TEST(CFTAAddressPanelTest, GroupingAFieldReplacesTheOneOfItsCategory)
{
    CFTAAddressPanel panel(true, handMadeFormat({{tcStreet, 0, 0}, {tcCity, 1, 0}}).get(), nullptr, false);
    CFTAAddressText *const oldStreet = field(panel, tcStreet);
    // A street field grouped in replaces the old street, which is handed back for the caller to
    // free; the new field takes its index, 0.
    auto *street = new CFTAAddressText(true, tcStreet, adWork, nullptr, nullptr);
    std::unique_ptr<CFTComponent> replaced(panel.GroupObject(street));
    EXPECT_EQ(replaced.get(), oldStreet);
    auto *email = new CFTAAddressText(true, tcEmail, adWork, nullptr, nullptr);
    // The format has no email leaf, so the email field is appended at the end and nothing is
    // handed back.
    EXPECT_EQ(panel.GroupObject(email), nullptr);
    // A plain component is refused with null, and since it is never taken it can safely live on
    // the stack.
    CFTComponent shape;
    EXPECT_EQ(panel.GroupObject(&shape), nullptr) << "something that is not an address field is not taken";
    EXPECT_EQ(categoriesInListOrder(panel), (std::vector<textCategory> {tcStreet, tcCity, tcEmail}));
    EXPECT_EQ(panel.addressComponentAtIndex(0), street);
    EXPECT_EQ(panel.addressComponentAtIndex(2), email);
}

TEST(CFTAAddressPanelTest, FieldsOfAnOldFormatAreSavedToo)
{
    // Company is filled with "Kept Ltd" before a format without a company leaf is applied; the
    // saved and reloaded copy must still hold that field and its text, with street as its current
    // category.
    const auto panel = handMadePanel({{tcCompany, 0, 0}, {tcStreet, 1, 0}}, {{tcCompany, u"Kept Ltd"_s}});
    panel->setFormat(handMadeFormat({{tcStreet, 0, 0}}).get(), 1);
    const auto copy = roundTrip<CFTAAddressPanel>(*panel);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(field(*copy, tcCompany), nullptr);
    EXPECT_EQ(text(*copy, tcCompany), u"Kept Ltd"_s);
    EXPECT_EQ(copy->GetTextCategory(), tcStreet);
}

TEST(CFTAAddressPanelTest, OldDocumentWithVisibleBarcodeGainsABarcodeField)
{
    CFTAAddressPanel panel(true, catalogueFormat(u"us"_s).get(), nullptr, false);
    fillFromPerson(panel, *makePerson(kUS));
    CDDArchive archive(true);
    panel.Serialize(archive, nullptr);
    // Marks the archive as an older document with bundle version 60 and a visible barcode,
    // carrying a barcode archive with bounds and a location.
    archive.SetData(key_BundleVersion, 60);
    archive.SetData(key_BarcodeHidden, false);
    CDDArchive barcodeArchive(true);
    barcodeArchive.SetRectData(key_Bounds, 1.0, 2.0, 3.0, 4.0);
    barcodeArchive.SetData(key_BarcodeLocation, 1);
    archive.SetData(key_Barcode, barcodeArchive);
    archive.setStoring(false);
    archive.setBundleVersion(60);
    CFTAAddressPanel loaded;
    // Loading such a document adds a barcode field at blPanelRoomAbove, filled from the ZIP,
    // country and street of the kUS person.
    ASSERT_TRUE(loaded.Serialize(archive, nullptr));
    auto *barcode = dynamic_cast<CFTABarcode *>(field(loaded, tcBarcode));
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->GetLocation(), int(blPanelRoomAbove));
    EXPECT_EQ((QStringList {barcode->zip().getData(), barcode->country().getData(), barcode->street().getData(),
                            text(loaded, tcCity)}),
              (QStringList {u"62704"_s, u"USA"_s, u"12 Main Street"_s, u"Springfield"_s}));
    // The same document with the barcode hidden gains nothing.
    archive.setStoring(true);
    archive.SetData(key_BarcodeHidden, true);
    archive.setStoring(false);
    CFTAAddressPanel hidden;
    hidden.Serialize(archive, nullptr);
    EXPECT_EQ(field(hidden, tcBarcode), nullptr);
}

TEST(CFTAAddressPanelTest, LoadingSkipsEntriesThatAreNotAddressFields)
{
    CDDArchive archive(true);
    CFTAAddressPanel panel(true, handMadeFormat({{tcCity, 0, 0}}).get(), nullptr, false);
    panel.Serialize(archive, nullptr);
    // A square among the fields, as a damaged file might hold.
    CDDArchive square(true);
    // A plain component saved with class ID 1 is appended to the component array; loading must
    // skip it and keep only the city field.
    CFTComponent(1, 2, 3, 4).Serialize(square, nullptr);
    square.SetClassID(1);
    archive.BeginArrayData();
    archive.SetData(key_Components, square);
    archive.EndArrayData(key_Components);
    archive.setStoring(false);
    CFTAAddressPanel loaded;
    ASSERT_TRUE(loaded.Serialize(archive, nullptr));
    EXPECT_EQ(categoriesInListOrder(loaded), std::vector<textCategory> {tcCity});
}

// --- File helpers ----------------------------------------------------------------------------------

TEST(CFTAAddressPanelFilesTest, WriteAppendWithCarriageReturnAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"panel.txt"_s);
    // The second write replaces "old text" entirely, and the append adds "cd" plus a carriage
    // return, giving "abcd\r".
    ASSERT_EQ(writeFile(path, "old text", 8), 0);
    ASSERT_EQ(writeFile(path, "ab", 2), 0);
    ASSERT_EQ(appendFileWithCR(path, "cd", 2), 0);
    // The mask keeps Qt's permission bits; only the owner may read and write the file.
    EXPECT_EQ(QFile::permissions(path) & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QByteArray contents;
    ASSERT_EQ(readFile(path, &contents), 0);
    EXPECT_EQ(contents, QByteArray("abcd\r"));
}

// One failure case: a name used for the test's name, the call run against a temporary folder, the
// number it must return, what it must print to stdout, and whether it reads into the buffer.
struct FileFailure
{
    const char *name;
    std::function<int(const QString &dir, QByteArray *contents)> call;
    int expected;
    const char *printed;
    bool reads = true;
};

class FileHelperFailure : public ::testing::TestWithParam<FileFailure>
{
};

TEST_P(FileHelperFailure, AnswersItsErrorNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The buffer starts non-empty, so a reading helper that fails must be seen to clear it.
    QByteArray contents("left from before");
    ::testing::internal::CaptureStdout();
    const int result = GetParam().call(dir.path(), &contents);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().printed);
    EXPECT_EQ(result, GetParam().expected);
    // Only reading calls are held to an empty buffer; for writes the buffer is not passed and not
    // checked.
    EXPECT_TRUE(contents.isEmpty() || !GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileHelperFailure,
    ::testing::Values(
        FileFailure {"ReadMissing", [](const QString &dir, QByteArray *out) { return readFile(dir + u"/none"_s, out); },
                     ENOENT, ""},
        FileFailure {"WriteIntoMissingFolder",
                     [](const QString &dir, QByteArray *) { return writeFile(dir + u"/none/file"_s, "a", 1); }, ENOENT,
                     "", false},
        // A device that takes nothing.
        FileFailure {"ShortWrite",
                     [](const QString &, QByteArray *) { return appendFileWithCR(u"/dev/full"_s, "a", 1); }, 5,
                     "writeFile: short write\n", false},
        // Neither a folder nor a file larger than any the panel reads is allocated for.
        FileFailure {"ReadFolder", [](const QString &dir, QByteArray *out) { return readFile(dir, out); }, -1, ""},
        // A pipe nobody writes to is refused at once, not waited on; an endless device is not read.
        FileFailure {"ReadFifo",
                     [](const QString &dir, QByteArray *out) {
                         const QString path = dir + u"/fifo"_s;
                         // When the fifo cannot be made, the call returns 0, which fails against
                         // -1 instead of passing unnoticed.
                         return pwtest::makeRefusedFile(pwtest::RefusedFile::Fifo, path, 0) ? readFile(path, out) : 0;
                     },
                     -1, ""},
        FileFailure {"ReadDevZero", [](const QString &, QByteArray *out) { return readFile(u"/dev/zero"_s, out); }, -1,
                     ""},
        FileFailure {"ReadHugeFile",
                     [](const QString &dir, QByteArray *out) {
                         QFile huge(dir + u"/huge"_s);
                         // The file is one byte past kMaxReadFileSize; if it cannot be made, 0 is
                         // returned, which fails against 12.
                         if (!huge.open(QIODevice::WriteOnly) || !huge.resize(kMaxReadFileSize + 1))
                             return 0;
                         huge.close();
                         return readFile(huge.fileName(), out);
                     },
                     12, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Recipient panel of the US format, whose city leaf carries the delimiter ",", City, State and
// ZIP sharing one row.
class PanelRulesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_format = addrtest::catalogueFormat(u"us"_s);
        ASSERT_TRUE(m_format);
        // The rule tests below depend on the US city leaf carrying ",", so SetUp checks that
        // first.
        ASSERT_EQ(m_format->getFormatWithKey(tcCity)->getDelimiter()->getData(), u","_s);
        m_panel = std::make_unique<CFTAAddressPanel>(true, m_format.get(), nullptr, false);
    }
    void fill(textCategory category, const QString &text) { addrtest::fill(*m_panel, category, text); }
    QString text(textCategory category) const { return addrtest::text(*m_panel, category); }
    std::unique_ptr<CAddressFormat> m_format;
    std::unique_ptr<CFTAAddressPanel> m_panel;
};

TEST_F(PanelRulesTest, DelimiterFollowsTheNextShownTextOfTheRow)
{
    // City, state, ZIP, state hidden, the city after the rule.
    const std::tuple<const char *, const char *, const char *, bool, const char *> cases[] = {
        {"Springfield", "IL", "", false, "Springfield,"},
        {"Springfield", "", "62704", false, "Springfield,"}, // an empty state passes the question on
        {"Springfield,", "", "", false, "Springfield"},
        {"Springfield,  ", "", "", false, "Springfield"}, // trailing blanks go with the delimiter
        {"Springfield,", "IL", "", true, "Springfield"},  // a hidden follower does not keep it
        {"", "IL", "", false, ""}};                       // an empty field never gets one
    // Each row gets a fresh panel; after the rules run, the city must show the expected text, and
    // running them a second time must change nothing. For example, in row 2 the empty state passes
    // the question on to ZIP "62704", which is shown, so the city keeps its comma.
    for (const auto &[city, state, zip, stateHidden, expected] : cases) {
        SCOPED_TRACE(std::string(city) + "/" + state + "/" + zip);
        m_panel = std::make_unique<CFTAAddressPanel>(true, m_format.get(), nullptr, false);
        fill(tcCity, QLatin1String(city));
        fill(tcState, QLatin1String(state));
        fill(tcZIP, QLatin1String(zip));
        if (stateHidden)
            m_panel->setMode(tcState, fmNever);
        EXPECT_EQ(m_panel->updateFormatRules(), 0);
        EXPECT_EQ(text(tcCity), QLatin1String(expected));
        m_panel->updateFormatRules();
        // updateFormatRules returned 0 on the first run, even in rows where it changed the city's
        // text.
        EXPECT_EQ(text(tcCity), QLatin1String(expected)) << "applied again: no doubled comma";
    }
}

// What a city field gives back to its person after the rule has shown it: the person's text
// exactly, whether or not it ends in the delimiter itself; a text read from a file (not filled
// from a person) gives its text less the delimiter.
TEST_F(PanelRulesTest, FieldGivesItsPersonTheTextItWasFilledWith)
{
    const struct
    {
        const char *name;
        const char16_t *city;
        const char16_t *state;
        bool fromFile;
        const char16_t *shown;
        const char16_t *person;
    } cases[] = {
        {"followed", u"Portland", u"OR", false, u"Portland,", u"Portland"},
        {"followed, own comma", u"Portland,", u"OR", false, u"Portland,", u"Portland,"},
        {"alone, own comma", u"Portland,", u"", false, u"Portland", u"Portland,"},
        {"alone", u"Portland", u"", false, u"Portland", u"Portland"},
        {"from a file, followed", u"Portland,", u"OR", true, u"Portland,", u"Portland"},
        {"from a file, inner comma", u"Port,land", u"OR", true, u"Port,land,", u"Port,land"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        m_panel = std::make_unique<CFTAAddressPanel>(true, m_format.get(), nullptr, false);
        CFTAAddressText *city = field(*m_panel, tcCity);
        // A text set straight on the field stands for one read from a file: its person text is the
        // text less the delimiter. "Portland," from a file with "OR" gives back "Portland".
        if (row.fromFile)
            city->SetString(CDDString(QString::fromUtf16(row.city)));
        else
            fill(tcCity, QString::fromUtf16(row.city));
        fill(tcState, QString::fromUtf16(row.state));
        m_panel->updateFormatRules();
        EXPECT_EQ(text(tcCity), QString::fromUtf16(row.shown));
        EXPECT_EQ(city->personString(), QString::fromUtf16(row.person));
        m_panel->updateFormatRules();
        EXPECT_EQ(city->personString(), QString::fromUtf16(row.person)) << "applied again";
    }
}

TEST_F(PanelRulesTest, FieldBeingTypedIntoKeepsItsTextAndIsPunctuatedOnceLeft)
{
    fill(tcCity, u"Springfield"_s);
    fill(tcState, u"IL"_s);
    CFTAAddressText *city = m_panel->getAddressComponentWithTextCategory(tcCity);
    // While the field is being edited, neither a renewed format nor the rules touch its text; once
    // editing ends, the comma is added, and the person text stays "Springfield".
    city->startEditText(nullptr, nullptr);
    // The format applied anew while typing goes on changes nothing under the editor either.
    m_panel->setFormat(m_format.get(), 1);
    m_panel->updateFormatRules();
    EXPECT_EQ(text(tcCity), u"Springfield"_s);
    city->endEditText(nullptr);
    m_panel->updateFormatRules();
    EXPECT_EQ(text(tcCity), u"Springfield,"_s);
    EXPECT_EQ(city->personString(), u"Springfield"_s);
}

// A city the user typed into the design keeps its punctuation only for that text: a person's city
// takes the format's comma where a state follows, in the window and in print alike, and an empty
// city never takes one.
TEST_F(PanelRulesTest, APersonsCityTakesTheFormatsCommaWhateverTheDesignTyped)
{
    const struct
    {
        const char *name;
        QString design;
        bool typed;
        // The cities of the persons printed before, in order.
        QStringList before;
        QString city;
        QString state;
        bool print;
        QString shown;
    } rows[] = {
        {"typed, the same text again", u"Spokane"_s, true, {}, u"Spokane"_s, u"WA"_s, false, u"Spokane"_s},
        {"typed, another person", u"Spokane"_s, true, {}, u"Seattle"_s, u"WA"_s, false, u"Seattle,"_s},
        {"typed, printed", u"Spokane"_s, true, {}, u"Seattle"_s, u"WA"_s, true, u"Seattle,"_s},
        {"typed, the same text printed", u"Spokane"_s, true, {}, u"Spokane"_s, u"WA"_s, true, u"Spokane"_s},
        {"the design's comma, printed", u"Spokane,"_s, false, {}, u"Seattle"_s, u"WA"_s, true, u"Seattle,"_s},
        {"no city, printed", u"Spokane,"_s, false, {}, u""_s, u"CA"_s, true, u""_s},
        {"no city, typed, printed", u"Spokane"_s, true, {}, u""_s, u"CA"_s, true, u""_s},
        {"no city", u"Spokane,"_s, false, {}, u""_s, u"CA"_s, false, u""_s},
        // A print copy serves other persons before the design's own comes round again.
        {"typed, the same text printed after others", u"Spokane"_s, true, {u"Seattle"_s, u"Tacoma"_s}, u"Spokane"_s,
         u"WA"_s, true, u"Spokane"_s},
        {"typed, another person printed after the same text", u"Spokane"_s, true, {u"Spokane"_s}, u"Seattle"_s,
         u"WA"_s, true, u"Seattle,"_s},
        {"the design's comma, printed after another", u"Spokane,"_s, false, {u"Seattle"_s}, u"Spokane"_s, u"WA"_s,
         true, u"Spokane,"_s},
        {"typed, no city printed before", u"Spokane"_s, true, {u""_s}, u"Spokane"_s, u"WA"_s, true, u"Spokane"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_panel = std::make_unique<CFTAAddressPanel>(true, m_format.get(), nullptr, false);
        CFTAAddressText *city = m_panel->getAddressComponentWithTextCategory(tcCity);
        ASSERT_TRUE(city);
        // The design's text as read from a file; typed rows also reset the field's format rules
        // and keep the design's own text, so only that exact text keeps its own punctuation.
        city->SetString(CDDString(row.design));
        if (row.typed) {
            city->resetFormatRules(true);
            city->keepOwnStringAs(row.design);
        }
        // Persons printed earlier are filled first, city then state, as a print copy fills them.
        for (const QString &other : row.before) {
            m_panel->SetString(true, tcCity, m_panel->GetAddressType(), CDDString(other), tcNone, row.print);
            m_panel->SetString(true, tcState, m_panel->GetAddressType(), CDDString(row.state), tcNone, row.print);
        }
        m_panel->SetString(true, tcCity, m_panel->GetAddressType(), CDDString(row.city), tcNone, row.print);
        m_panel->SetString(true, tcState, m_panel->GetAddressType(), CDDString(row.state), tcNone, row.print);
        // With the print flag the fill itself gives the shown text; without it, the rules are
        // applied separately, as layout applies them.
        if (!row.print)
            m_panel->updateFormatRules();
        EXPECT_EQ(text(tcCity), row.shown);
        if (row.before.isEmpty()) {
            // The reset mark survives only when a typed design gets its own text back: typed
            // "Spokane" filled with "Spokane" keeps it, while "Seattle" clears it.
            EXPECT_EQ(city->isResetFormatRules(), row.typed && row.city == row.design);
        }
    }
}

TEST_F(PanelRulesTest, LayoutAppliesTheRuleButPrintingDoesNot)
{
    fill(tcCity, u"Springfield"_s);
    fill(tcState, u"IL"_s);
    // In print mode, updateFormat leaves the city without its comma, and only drawing applies the
    // rule.
    m_panel->setPrintMode();
    m_panel->updateFormat();
    EXPECT_EQ(text(tcCity), u"Springfield"_s);
    m_panel->Draw(nullptr, false, nullptr, false, false);
    EXPECT_EQ(text(tcCity), u"Springfield,"_s);
}

TEST_F(PanelRulesTest, CommaRuleStripsCommasThatSeparateNothing)
{
    fill(tcStreet, u"12 Main Street,"_s);
    fill(tcCity, u"Springfield,"_s);
    fill(tcState, u"IL"_s);
    // With true, the street's comma, which separates nothing on its own row, is stripped, while
    // the city keeps its comma because a state follows; each call changing one field reports 1,
    // and a repeat reports 0.
    EXPECT_EQ(m_panel->updatePhoneticRules(true), 1);
    EXPECT_EQ(text(tcStreet), u"12 Main Street"_s);
    EXPECT_EQ(text(tcCity), u"Springfield,"_s);
    EXPECT_EQ(m_panel->updatePhoneticRules(true), 0);
    // With false, the city's comma is removed as well.
    EXPECT_EQ(m_panel->updatePhoneticRules(false), 1);
    EXPECT_EQ(text(tcCity), u"Springfield"_s);
    EXPECT_EQ(m_panel->updatePhoneticRules(false), 0);
}

// The neighbours of a field within its row: City, State and ZIP share one, the street stands
// alone. Walking a copy of the format gives the same answers.
TEST_F(PanelRulesTest, NextAndPreviousFieldsAreFoundWithinTheRow)
{
    // tcNone stands for "no neighbour", so it maps to null.
    const auto at = [this](textCategory category) { return category == tcNone ? nullptr : field(*m_panel, category); };
    const std::unique_ptr<CAddressFormat> copy = m_panel->getFormat()->clone();
    // Field, same row only, the next field, the previous one.
    const std::tuple<textCategory, bool, textCategory, textCategory> cases[] = {
        {tcCity, true, tcState, tcNone}, {tcState, true, tcZIP, tcCity}, {tcZIP, true, tcNone, tcState},
        {tcStreet, true, tcNone, tcNone}, {tcCity, false, tcNone, tcStreet}, {tcStreet, false, tcNone, tcCompany}};
    for (const auto &[category, sameRow, next, previous] : cases) {
        // Each case is checked against the panel's own format, by passing null, and against a
        // clone of it; both must give the same answer.
        for (CAddressFormat *walk : {static_cast<CAddressFormat *>(nullptr), copy.get()}) {
            EXPECT_EQ(m_panel->getAddressComponentNextToComponent(at(category), sameRow, walk), at(next)) << int(category) << " " << sameRow;
            EXPECT_EQ(m_panel->getAddressComponentPrevToComponent(at(category), sameRow, walk), at(previous)) << int(category) << " " << sameRow;
        }
    }
    // Asking for the neighbour of no field gives null.
    EXPECT_EQ(m_panel->getAddressComponentPrevToComponent(nullptr, true, nullptr), nullptr);
}

// The panel's side, address type and address preference reach each of its fields, those of a
// format given afterwards too; while the panel's own type is unset, it is told from the fields.
TEST(CFTAAddressPanelTest, SideTypeAndPreferenceReachEveryField)
{
    const std::unique_ptr<CAddressFormat> us = catalogueFormat(u"us"_s), uk = catalogueFormat(u"uk"_s, true);
    CFTAAddressPanel panel(true, us.get(), nullptr, false);
    panel.SetToFrom(false);
    panel.SetAddressType(adHome);
    panel.SetPreferredAddress(false);
    const auto everyField = [&panel] {
        QStringList found;
        for (unsigned int i = 0; i < panel.addressComponentCount(); ++i) {
            const CFTAAddressText *field = panel.addressComponentAtIndex(i);
            found << u"%1 %2 %3"_s.arg(field->GetToFrom()).arg(int(field->GetAddressType())).arg(field->IsPreferredAddress());
        }
        return found;
    };
    const unsigned int before = panel.addressComponentCount();
    // Each field reports the side (false), the panel's type and the preference (false) that were
    // set on the panel.
    EXPECT_EQ(everyField(), QStringList(int(before), u"0 2 0"_s));
    panel.setFormat(uk.get(), 1);
    // The uk format brings at least one more field, and the added fields must carry the same
    // settings.
    ASSERT_GT(panel.addressComponentCount(), before) << "the barcode is a field of its own";
    EXPECT_EQ(everyField(), QStringList(int(panel.addressComponentCount()), u"0 2 0"_s));
    // Once the panel's type is unset, it is read from the fields: all adOther gives adOther, and a
    // single street set to adWork makes them disagree, so the type reads back as unset.
    panel.SetAddressType(addressType(-1));
    for (unsigned int i = 0; i < panel.addressComponentCount(); ++i)
        panel.addressComponentAtIndex(i)->SetAddressType(adOther);
    EXPECT_EQ(panel.GetAddressType(), adOther);
    field(panel, tcStreet)->SetAddressType(adWork);
    EXPECT_EQ(panel.GetAddressType(), addressType(-1));
}

TEST(CFTAAddressPanelRulesTest, RepeatedCategoryInARowEndsTheSearch)
{
    std::unique_ptr<CAddressFormat> root = CAddressFormat::createRoot(tcRootFormat, CDDString(u"T"_s));
    // Two street leaves share row 0, each followed only by its own category, and the city alone on
    // row 1 also carries ";".
    root->addKey(tcStreet, 0, 0, CDDString(), CDDString(), CDDString(u";"_s), CDDString(), fmUnset, tcNone, tcNone);
    root->addKey(tcStreet, 0, 1, CDDString(), CDDString(), CDDString(), CDDString(), fmUnset, tcNone, tcNone);
    root->addKey(tcCity, 1, 0, CDDString(), CDDString(), CDDString(u";"_s), CDDString(), fmUnset, tcNone, tcNone);
    CFTAAddressPanel panel(true, root.get(), nullptr, false);
    addrtest::fill(panel, tcCity, u"Town"_s);
    // The search for the next field stops at the repeated category; the call ends with no change
    // and the city keeps "Town".
    EXPECT_EQ(panel.updateFormatRules(), 0);
    EXPECT_EQ(addrtest::text(panel, tcCity), u"Town"_s);
}

// Whoever hears of a field's new text may fill the panel again (a person that takes the text and
// gives every field of the panel its own version of it, in capitals, say): the fill that made the
// text still ends, having written each of its fields once, and they show what the listener gave.
TEST(CFTAAddressPanelTest, AFillEndsWhenWhoeverHearsOfItFillsThePanelAgain)
{
    const std::unique_ptr<CAddressFormat> us = catalogueFormat(u"us"_s);
    const std::unique_ptr<CAddressFormat> twice = handMadeFormat({{tcStreet, 0, 0}, {tcStreet, 1, 0}, {tcCity, 2, 0}});
    for (const CAddressFormat *format : {us.get(), twice.get()}) {
        CFTAAddressPanel panel(true, format, nullptr, false);
        // Room for 32 categories; the count returned is capped at that size.
        textCategory categories[32];
        const int count = panel.GetContainTextCategories(categories, 32);
        ASSERT_GE(count, 2);
        std::map<textCategory, QString> person;
        // Refills every category heard so far with its text in capitals, so "Fill N once" comes
        // back as "FILL N ONCE"; this makes the panel's fill re-enter itself through the signal.
        const auto fillAgain = [&panel, &person] {
            for (const auto &[category, letters] : person)
                fill(panel, category, letters.toUpper());
        };
        for (unsigned int i = 0; i < panel.addressComponentCount(); ++i) {
            CFTAAddressText *heard = panel.addressComponentAtIndex(i);
            // Every field's content-change signal records the field's new text and refills the
            // panel, so each write sets off another fill.
            QObject::connect(heard->GetText()->getContents(), &QTextDocument::contentsChanged,
                             heard->GetText()->getContents(), [heard, &person, fillAgain] {
                                 person[heard->GetTextCategory()] = heard->GetString().getData();
                                 fillAgain();
                             });
        }
        for (int i = 0; i < count; ++i) {
            const textCategory category = categories[i];
            // The barcode is skipped; only text fields are filled here.
            if (category == tcBarcode)
                continue;
            const QString letters = u"Fill %1 once"_s.arg(int(category));
            SCOPED_TRACE(letters.toStdString());
            // StepDeadline bounds the step, so refills that never end fail the test instead of
            // hanging it.
            pwtest::StepDeadline::run(letters.toStdString(), [&] { fill(panel, category, letters); });
            for (unsigned int j = 0; j < panel.addressComponentCount(); ++j) {
                const CFTAAddressText *shown = panel.addressComponentAtIndex(j);
                // Each field of the filled category, both streets in the hand-made format, must
                // end up showing the listener's capitals.
                if (shown->GetTextCategory() == category) {
                    EXPECT_EQ(shown->GetString().getData(), letters.toUpper());
                }
            }
        }
    }
}

} // namespace
