// A recipient panel's fields typed into in place in a design window, as a user does it. Edit >
// Capitalize chosen while a field is open acts as on the panel selected: every field in capitals,
// the capitals flag, one step, and the person taking the panel's texts, for a panel typed field by
// field and for one filled from a person, after "Show in capitals" was ticked and unticked; the
// two ways save the same bytes, and Undo gives back the design and its person; each run keeps its
// font, size and colour in the save and the print, whatever the number of its letters' capitals
// (every such letter typed in runs of three styles, a sample design's company made bigger in part),
// and "Street for Barcode" is the street in capitals. A street typed or
// pasted, and letters typed after the comma the panel shows after its city, then File > Save: the
// saved person holds what was typed and never the panel's comma, "Street for Barcode" the street
// as it stands, and a save after Undo and Redo the same bytes.
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/FTPersonFields.h"
#include "platform/PWPasteboardTypes.h"
#include "platform/PWVCardReader.h"

#include "../inspector/PanesWindowFixture.h"
#include "../../kernel/merge/PrintingTestSupport.h"
#include "AssistantTestSupport.h"
#include "TextTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QTextCursor>
#include <QTextDocument>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

const char *const kFieldCommandsCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nORG:Acme Ltd;\r\n"
                                       "ADR;TYPE=WORK:;;1 Main St;Portland;OR;97201;USA\r\nEND:VCARD\r\n";

// What a user types into each field of a panel typed field by field.
QString typedForField(textCategory category)
{
    switch (category) {
    case tcFullName:
    case tcFirstName:
        return u"Ann McKee"_s;
    case tcLastName:
        return u"McKee"_s;
    case tcCompany:
        return u"Acme Ltd"_s;
    case tcStreet:
        return u"48 Harbour Lane"_s;
    case tcCity:
        return u"Portland"_s;
    case tcState:
        return u"OR"_s;
    case tcZIP:
        return u"97201"_s;
    case tcCountry:
        return u"USA"_s;
    default:
        return u"Unit 5"_s;
    }
}

class CAPanelFieldCommandsTest : public paneswindow::Test
{
protected:
    CFTAAddressPanel *panel() const
    {
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
            if (component->getClassID() == ciAddressPanel && component->GetToFrom())
                return static_cast<CFTAAddressPanel *>(component);
        return nullptr;
    }
    CFTAAddressText *field(textCategory category) const
    {
        return panel()->getAddressComponentWithTextCategory(category);
    }
    // The card copied in a contacts program, pasted with Edit > Paste: the panel's person.
    bool pasteCard()
    {
        auto *card = new QMimeData;
        card->setData(PWPasteboardTypes::mimeTypeOf(PWPasteboardTypes::kVCard), kFieldCommandsCard);
        QGuiApplication::clipboard()->setMimeData(card);
        return choose("paste") && field(tcCity) && field(tcCity)->GetString().getData().startsWith(u"Portland"_s);
    }
    // The panel selected with a click, then a click on the field opens it for typing.
    bool openField(const CFTAAddressText *text)
    {
        if (!text)
            return false;
        selectPanel();
        for (int tries = 0; tries < 3 && !canvas->isEditingText(); ++tries) {
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
            paint();
        }
        return canvas->isEditingText() && panel()->currentText() == text;
    }
    bool openField(textCategory category) { return openField(field(category)); }
    // Every field typed into, one after the other with Tab, as a new panel is filled by hand.
    bool typeEveryField()
    {
        const CFTAAddressText *first =
            panel()->addressComponentCount() > 0 ? panel()->addressComponentAtIndex(0) : nullptr;
        if (!openField(first))
            return false;
        std::set<const CFTAAddressText *> typed;
        while (canvas->isEditingText() && typed.insert(panel()->currentText()).second) {
            QTest::keyClicks(canvas, typedForField(panel()->currentText()->GetTextCategory()));
            QTest::keyClick(canvas, Qt::Key_Tab);
        }
        click(nullptr);
        return typed.size() > 3 && field(tcStreet) && !field(tcStreet)->GetString().isEmpty();
    }
    // The panel alone selected, with a click as a user selects it (a click on the panel selected
    // would open a field).
    void selectPanel()
    {
        if (canvas->isEditingText())
            click(nullptr);
        if (canvas->ftView()->getSelComponents() == std::vector<CFTComponent *> {panel()})
            return;
        // A click on a field opens it: the panel is clicked beside its fields.
        const QRectF frame(panel()->GetOriginX(), panel()->GetOriginY(), panel()->GetSizeX(), panel()->GetSizeY());
        QPointF beside = frame.center();
        for (double y = frame.top() + 1.0; y < frame.bottom() && panel()->PickText(beside.x(), beside.y(), 0.0); y += 2.0)
            for (double x = frame.left() + 1.0; x < frame.right(); x += 2.0)
                if (beside = QPointF(x, y); !panel()->PickText(x, y, 0.0))
                    break;
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(beside).toPoint());
        paint();
    }
    // "Show in capitals" of the Address pane clicked, the panel selected.
    bool clickCapitals()
    {
        selectPanel();
        auto *box = control<QCheckBox>(CAPropertiesController::AddressTab, "_capitalizeButton");
        if (!box || !box->isEnabled())
            return false;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        paint();
        return true;
    }
    // Each field's own text (without the panel's punctuation), and what the person holds for it.
    std::map<textCategory, QString> fieldTexts() const
    {
        std::map<textCategory, QString> texts;
        for (unsigned int i = 0; i < panel()->addressComponentCount(); ++i)
            if (const CFTAAddressText *text = panel()->addressComponentAtIndex(i);
                text && !text->GetString().isEmpty() && text->GetTextCategory() != tcBarcode)
                texts[text->GetTextCategory()] = text->personString();
        return texts;
    }
    std::map<textCategory, QString> personTexts() const
    {
        std::map<textCategory, QString> texts;
        const std::shared_ptr<PWPerson> person = canvas->document()->currentPerson(true);
        for (const auto &[category, text] : fieldTexts())
            texts[category] = person ? stringForPersonCategory(person.get(), field(category)->GetAddressType(),
                                                               category, field(category)->IsPreferredAddress())
                                     : QString();
        return texts;
    }
    PWUndoManager &undo() { return *canvas->document()->undoManager(); }
    // The first value saved under the key, wherever it stands.
    static QString savedValue(const QByteArray &saved, const QString &key)
    {
        std::function<std::optional<QString>(const PWPlist &)> walk =
            [&](const PWPlist &value) -> std::optional<QString> {
            if (value.isArray()) {
                for (const PWPlist &item : value.toArray())
                    if (std::optional<QString> found = walk(item))
                        return found;
            } else if (value.isDictionary()) {
                if (value.value(key).isString())
                    return value.value(key).toString();
                for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                    if (std::optional<QString> found = walk(entry.second))
                        return found;
            }
            return std::nullopt;
        };
        return walk(PWPlist::parse(saved).value_or(PWPlist())).value_or(u"(none)"_s);
    }
    // Each run of the recipient's fields a save holds, letters in capitals where asked.
    static QStringList savedRuns(const QByteArray &saved, bool capitals = false)
    {
        return shelltest::savedRuns(saved, [](const PWPlist &text) {
            return text.value(u"Address Panel ToFrom"_s).toString() == u"YES"_s
                   && text.value(u"Text Category"_s).toString() != QString::number(tcBarcode);
        }, capitals);
    }
    // The design exported with File > Export as a PDF, as it prints.
    std::unique_ptr<printtest::PrintedPdf> exported()
    {
        savePath = path(u"exported.pdf"_s);
        exportType = CADocument::kPDFType;
        const bool chosen = choose("saveDocumentTo");
        exportType.clear();
        return chosen ? std::make_unique<printtest::PrintedPdf>(savePath) : nullptr;
    }
    // The shipped sample envelope opened in place of the window's design, its recipient with a barcode.
    bool openSample()
    {
        const std::shared_ptr<CAOpenDocument> blank = manager().documents().value(0);
        const QString file = QDir(assistanttest::sampleTemplates()).filePath(u"Envelope2/Business/Classic.pwdc"_s);
        saveAnswer = CADocumentManager::SaveAnswer::DontSave;
        if (!manager().openDocument(file) || !manager().closeDocument(blank))
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        canvas = window(0) ? window(0)->docView() : nullptr;
        paint();
        forgetHistory();
        return canvas && panel() && field(tcBarcode);
    }
    // Letters typed at the end of the field, reached with Tab from the one typed in.
    bool typeAtEnd(textCategory category, const QString &letters)
    {
        for (int tabs = 0; tabs < 12 && canvas->isEditingText() && panel()->currentText() != field(category); ++tabs)
            QTest::keyClick(canvas, Qt::Key_Tab);
        if (!canvas->isEditingText() && !openField(category))
            return false;
        QTest::keyClick(canvas, Qt::Key_End);
        for (const QChar c : letters)
            QTest::sendKeyEvent(QTest::Click, canvas, Qt::Key(c.toUpper().unicode()), QString(c), {});
        return panel()->currentText() == field(category);
    }
};

// Every letter whose capitals are more or fewer characters than itself, as Unicode maps them.
QString lettersOfAnotherLength()
{
    QString letters;
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if (!QChar::isSurrogate(c) && QString(QChar(c)).toUpper().size() != 1)
            letters += QChar(c);
    return letters;
}

enum class PanelFilled { ByHand, FromPerson, FromPersonStreetTyped, Sample, EveryLongCapital };

struct CapitalizeFrom
{
    const char *name;
    PanelFilled filled;
    int quarter = 0; // of the letters whose capitals are of another length
};

class CACapitalizeFromFieldTest : public CAPanelFieldCommandsTest, public ::testing::WithParamInterface<CapitalizeFrom>
{
};

TEST_P(CACapitalizeFromFieldTest, ActsAsOnThePanelSelected)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(addRecipientPanel());
    if (GetParam().filled == PanelFilled::ByHand) {
        ASSERT_TRUE(typeEveryField());
    } else if (GetParam().filled == PanelFilled::FromPerson
               || GetParam().filled == PanelFilled::FromPersonStreetTyped) {
        ASSERT_TRUE(pasteCard());
    } else {
        ASSERT_TRUE(openSample());
    }
    if (GetParam().filled == PanelFilled::Sample) {
        // As it was met: "Harbour " of the company a point bigger than the rest.
        ASSERT_TRUE(openField(tcCompany));
        QTest::keyClick(canvas, Qt::Key_Home);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_TRUE(choose("increaseFontSize"));
        click(nullptr);
    }
    if (GetParam().filled == PanelFilled::EveryLongCapital) {
        // The row's quarter of the letters typed into four fields, then each field in runs of three
        // styles, as a design holds them.
        const QString all = lettersOfAnotherLength();
        const QString letters = all.mid(GetParam().quarter * all.size() / 4, all.size() / 4 + 1);
        const std::array categories {tcLastName, tcCompany, tcStreet, tcCity};
        for (qsizetype i = 0; i < qsizetype(categories.size()); ++i) {
            const QString part = letters.mid(i * letters.size() / 4, letters.size() / 4 + 1);
            ASSERT_TRUE(typeAtEnd(categories[std::size_t(i)], u" "_s + part));
        }
        click(nullptr);
        const QList<QTextCharFormat> styles = {texttest::style(u"DejaVuSerif-Bold"_s, 13, QColor(0x29, 0x3f, 0x5c)),
                                               texttest::style(u"DejaVuSansMono"_s, 11, QColor(0xd2, 0x3b, 0x3b))};
        for (const textCategory category : categories) {
            QTextCursor cursor(field(category)->GetText()->getContents());
            const int third = cursor.document()->characterCount() / 3;
            for (int run = 1; run < 3; ++run) {
                cursor.setPosition(run * third);
                cursor.setPosition(std::min((run + 1) * third, cursor.document()->characterCount() - 1),
                                   QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(styles.at(run - 1));
            }
        }
        // Styled behind the design's back: the panel fits itself to them once a field is left.
        ASSERT_TRUE(openField(tcCity));
        click(nullptr);
        ASSERT_EQ(shelltest::savedDifference(bytes(), bytes()), QString()) << "laid out";
    }
    if (GetParam().filled == PanelFilled::FromPersonStreetTyped) {
        ASSERT_TRUE(openField(tcStreet));
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(canvas, u"48 Harbour Lane"_s);
        click(nullptr);
    }
    // As it was met: capitals ticked and unticked first (the letters of other capitals straight).
    if (GetParam().filled != PanelFilled::EveryLongCapital) {
        ASSERT_TRUE(clickCapitals());
        ASSERT_TRUE(clickCapitals());
    }
    const std::map<textCategory, QString> lettersBefore = fieldTexts();
    ASSERT_GT(lettersBefore.size(), 3u);
    const QByteArray before = bytes();
    const std::map<textCategory, QString> personBefore = personTexts();
    int steps = 0;
    QObject::connect(&undo(), &PWUndoManager::changeRecorded, [&steps] { ++steps; });

    // Edit > Capitalize with the panel selected, then undone.
    selectPanel();
    ASSERT_FALSE(canvas->isEditingText());
    ASSERT_EQ(canvas->ftView()->getSelComponents(), std::vector<CFTComponent *> {panel()});
    ASSERT_TRUE(choose("capitalizeSelection"));
    EXPECT_EQ(steps, 1);
    const QByteArray fromPanel = bytes();
    std::map<textCategory, QString> capitals;
    for (const auto &[category, letters] : lettersBefore)
        capitals[category] = letters.toUpper();
    EXPECT_EQ(fieldTexts(), capitals) << "every field in capitals";
    EXPECT_EQ(personTexts(), capitals) << "the person takes the panel's texts";
    EXPECT_TRUE(canvas->document()->isCapitalizedAddressPanel());
    EXPECT_EQ(savedRuns(fromPanel), savedRuns(before, true)) << "each run in capitals, in its font, size and colour";
    if (field(tcBarcode)) {
        EXPECT_EQ(savedValue(fromPanel, u"Street for Barcode"_s), field(tcStreet)->personString());
    }
    // Printed: every letter in capitals (a reader of the page orders the words of a line in runs of
    // two sizes by their height, and moves marks), in the fonts of the runs.
    const std::unique_ptr<printtest::PrintedPdf> printed = exported();
    ASSERT_TRUE(printed && printed->pageCount() > 0);
    std::map<QChar, int> letters;
    for (const auto &[word, box] : printed->words(0))
        for (const QChar c : word.normalized(QString::NormalizationForm_D))
            ++letters[c];
    for (const auto &[category, text] : capitals) {
        for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
            if (!c.isSpace() && !c.isMark()) {
                EXPECT_GE(--letters[c], 0) << "printed: " << QString(c).toStdString() << " of " << text.toStdString();
            }
        }
    }
    QStringList fonts;
    for (const Poppler::FontInfo &font : printed->document->fonts())
        fonts << font.name();
    if (GetParam().filled == PanelFilled::EveryLongCapital) {
        EXPECT_TRUE(fonts.join(u' ').contains(u"DejaVuSerif-Bold"_s) && fonts.join(u' ').contains(u"DejaVuSansMono"_s))
            << fonts.join(u' ').toStdString();
    }
    ASSERT_TRUE(choose("undo"));
    EXPECT_EQ(shelltest::savedDifference(bytes(), before), QString()) << "undone";
    EXPECT_EQ(personTexts(), personBefore);
    EXPECT_FALSE(canvas->document()->isCapitalizedAddressPanel());

    // The same chosen while the city is open for typing.
    ASSERT_TRUE(openField(tcCity));
    steps = 0;
    ASSERT_TRUE(choose("capitalizeSelection")) << "the item is enabled while a field is typed in";
    EXPECT_FALSE(canvas->isEditingText()) << "the edit ends";
    EXPECT_EQ(steps, 1) << "one step";
    EXPECT_EQ(fieldTexts(), capitals) << "every field in capitals";
    EXPECT_EQ(personTexts(), capitals) << "the person takes the panel's texts";
    EXPECT_TRUE(canvas->document()->isCapitalizedAddressPanel());
    EXPECT_EQ(shelltest::savedDifference(bytes(), fromPanel), QString()) << "as from the panel selected";
    ASSERT_TRUE(choose("undo"));
    EXPECT_EQ(shelltest::savedDifference(bytes(), before), QString()) << "undone";
    EXPECT_EQ(personTexts(), personBefore);
    ASSERT_TRUE(choose("redo"));
    EXPECT_EQ(shelltest::savedDifference(bytes(), fromPanel), QString()) << "redone";
}

INSTANTIATE_TEST_SUITE_P(Table, CACapitalizeFromFieldTest,
                         ::testing::Values(CapitalizeFrom {"TypedPanel", PanelFilled::ByHand},
                                           CapitalizeFrom {"PersonPanel", PanelFilled::FromPerson},
                                           CapitalizeFrom {"PersonPanelStreetTyped",
                                                           PanelFilled::FromPersonStreetTyped},
                                           CapitalizeFrom {"SamplePanelPartlyBigger", PanelFilled::Sample},
                                           CapitalizeFrom {"LongCapitals1", PanelFilled::EveryLongCapital, 0},
                                           CapitalizeFrom {"LongCapitals2", PanelFilled::EveryLongCapital, 1},
                                           CapitalizeFrom {"LongCapitals3", PanelFilled::EveryLongCapital, 2},
                                           CapitalizeFrom {"LongCapitals4", PanelFilled::EveryLongCapital, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

struct TypedAndSaved
{
    const char *name;
    textCategory category;
    const char16_t *typed;
    bool pasted;             // with Ctrl+V, else key by key
    bool atEnd;              // after the field's text and the panel's comma, else over all of it
    bool capitals;           // "Show in capitals" ticked first
    const char16_t *person;  // what the saved person holds for the field
    const char16_t *barcode; // the saved "Street for Barcode"
};

class CATypedAndSavedTest : public CAPanelFieldCommandsTest, public ::testing::WithParamInterface<TypedAndSaved>
{
protected:
    // The saved recipient's value for the field typed into.
    QString savedPerson(const QByteArray &saved, textCategory category) const
    {
        const PWPlist design = PWPlist::parse(saved).value_or(PWPlist());
        const std::shared_ptr<PWPerson> person =
            PWVCardReader::personFromData(design.value(u"Person To"_s).value(u"personData"_s).toData());
        return person ? stringForPersonCategory(person.get(), adWork, category, false) : u"(none)"_s;
    }
    QByteArray save() { return choose("saveDocument") ? pwtest::readFile(savePath) : QByteArray(); }
};

TEST_P(CATypedAndSavedTest, TheSavedPersonAndBarcodeHoldWhatWasTyped)
{
    const TypedAndSaved &row = GetParam();
    ASSERT_TRUE(start());
    ASSERT_TRUE(addRecipientPanel());
    ASSERT_TRUE(pasteCard());
    selectPanel();
    auto *barcode = control<QCheckBox>(CAPropertiesController::AddressTab, "_barcodeCheckbox");
    ASSERT_TRUE(barcode && barcode->isEnabled());
    press(barcode);
    ASSERT_TRUE(field(tcBarcode)) << "the panel shows its barcode";
    if (row.capitals) {
        ASSERT_TRUE(clickCapitals());
    }
    savePath = path(u"typed.pwdc"_s);
    const QByteArray first = save();
    ASSERT_EQ(savedValue(first, u"Street for Barcode"_s), u"1 Main St"_s);

    const QString typed = QString::fromUtf16(row.typed);
    ASSERT_TRUE(openField(row.category));
    if (row.atEnd)
        QTest::keyClick(canvas, Qt::Key_End);
    else
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    if (row.pasted) {
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(canvas, typed);
    }
    click(nullptr);
    const QByteArray saved = save();
    EXPECT_EQ(savedPerson(saved, row.category), QString::fromUtf16(row.person)) << "the saved person";
    EXPECT_EQ(savedValue(saved, u"Street for Barcode"_s), QString::fromUtf16(row.barcode));

    ASSERT_TRUE(choose("undo"));
    const QByteArray undone = save();
    EXPECT_EQ(savedPerson(undone, row.category), savedPerson(first, row.category)) << "undone";
    EXPECT_EQ(savedValue(undone, u"Street for Barcode"_s), u"1 Main St"_s) << "undone";
    ASSERT_TRUE(choose("redo"));
    EXPECT_EQ(shelltest::savedDifference(save(), saved), QString()) << "redone, the save is the same";
}

INSTANTIATE_TEST_SUITE_P(Table, CATypedAndSavedTest,
                         ::testing::Values(TypedAndSaved {"StreetTyped", tcStreet, u"48 Harbour Lane", false, false,
                                                          false, u"48 Harbour Lane", u"48 Harbour Lane"},
                                           TypedAndSaved {"StreetPasted", tcStreet, u"48 Harbour Lane", true, false,
                                                          false, u"48 Harbour Lane", u"48 Harbour Lane"},
                                           TypedAndSaved {"CityTypedAfterItsComma", tcCity, u"xy", false, true, false,
                                                          u"Portlandxy", u"1 Main St"},
                                           TypedAndSaved {"CityTypedAfterItsCommaUnderCapitals", tcCity, u"xy", false,
                                                          true, true, u"Portlandxy", u"1 Main St"},
                                           TypedAndSaved {"CityTypedAfterItsCommaEndingInACommaOfItsOwn", tcCity,
                                                          u"xy,", false, true, false, u"Portlandxy,", u"1 Main St"},
                                           TypedAndSaved {"CityPastedAfterItsComma", tcCity, u" Heights", true, true,
                                                          false, u"Portland Heights", u"1 Main St"}),
                         [](const ::testing::TestParamInfo<TypedAndSaved> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
