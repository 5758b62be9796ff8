// The Fonts palette beside the window of a shipped sample design, driven as a user drives it: a
// text of the design selected on the page, and letters of it made regular, bold and italic with
// the palette's style rows while it is typed in; then a family clicked in the palette's family list
// for each set of faces the installed families have. The letters keep their weight, slant and size,
// and are drawn with the family's face of that weight and slant where the font database lists one;
// the palette's style list shows that face, else the family's nearest. Judged by the text's runs,
// by the runs of the design saved and opened again, and by the pixels the letters are drawn with.
// And a family, a face or a size chosen for texts and panels selected as a whole, whose letters
// are of several fonts, sizes and colours (the table at the end).
#include "app/canvas/CACanvasTextEditor.h"
#include "app/shell/CAFontManager.h"
#include "kernel/render/CDDText.h"
#include "platform/PWKeyedUnarchiver.h"
#include "platform/PWPasteboardTypes.h"
#include "platform/PWPlist.h"
#include "platform/PWTextAttributes.h"

#include "../inspector/PanesWindowFixture.h"
#include "../../kernel/merge/PrintingTestSupport.h"
#include "AssistantTestSupport.h"
#include "FontPanelSupport.h"
#include "TableDraw.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

// The weight and slant (italic or oblique) of a face, or asked for by a font.
struct FaceKind
{
    int weight = 0;
    bool slanted = false;
    bool operator==(const FaceKind &) const = default;
};

const FaceKind kRegularKind {QFont::Normal, false};
const FaceKind kBoldKind {QFont::Bold, false};
const FaceKind kItalicKind {QFont::Normal, true};

class CAFontPanelFamiliesTest : public paneswindow::Test
{
protected:
    using Kind = FaceKind;
    static Kind kindOf(const QString &family, const QString &style)
    {
        const QFont face = QFontDatabase::font(family, style, 12);
        return {face.weight(), face.style() != QFont::StyleNormal};
    }
    using Runs = std::vector<std::pair<QString, PWFont>>;

    void TearDown() override
    {
        CAFontManager::sharedFontManager().closeFontPanel();
        paneswindow::Test::TearDown();
    }
    QFontDialog *panel() { return fontpanel::panel(); }
    static QStringList rowsIn(const QListView *view) { return fontpanel::rowsIn(view); }
    // The palette's family list (the family shown among its rows) or its style list (the styles of
    // the family shown).
    QListView *list(bool styles) { return fontpanel::list(styles ? fontpanel::List::Styles : fontpanel::List::Families); }
    static void clickRow(QListView *view, int row) { fontpanel::clickRow(view, row); }
    // The family's row of the palette's family list clicked, then its style row of the kind given.
    bool chooseFace(const QString &family, Kind kind)
    {
        const QStringList styles = QFontDatabase::styles(family);
        const auto face = std::find_if(styles.begin(), styles.end(), [&](const QString &s) { return kindOf(family, s) == kind; });
        if (!chooseFamily(family) || face == styles.end() || !list(true))
            return false;
        clickRow(list(true), int(face - styles.begin()));
        return list(true)->currentIndex().data() == *face;
    }
    // The first family of the palette's list with a regular, a bold and an italic face.
    QString familyOfThreeFaces()
    {
        for (const QString &family : rowsIn(list(false))) {
            const QStringList styles = QFontDatabase::styles(family);
            const auto has = [&](Kind kind) {
                return std::any_of(styles.begin(), styles.end(), [&](const QString &s) { return kindOf(family, s) == kind; });
            };
            if (!family.contains(u'-') && has(kRegularKind) && has(kBoldKind) && has(kItalicKind))
                return family;
        }
        return QString();
    }
    // The first shipped sample design holding a text of a few letters, opened in place of the
    // window's design; that text.
    CFTComponent *sampleText()
    {
        for (const QString &relative : assistanttest::sampleDesigns()) {
            manager().closeDocument(manager().documents().value(0));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (CFTComponent *text = openedText(QDir(assistanttest::sampleTemplates()).filePath(relative), QString()))
                return text;
        }
        return nullptr;
    }
    // The design file opened as the window's design; its first text of its own (not a field of an
    // address panel) beginning with the letters given and holding at least six.
    CFTComponent *openedText(const QString &file, const QString &begins)
    {
        const std::shared_ptr<CAOpenDocument> opened = manager().openDocument(file);
        auto *w = opened ? qobject_cast<CAMainWindowController *>(opened->window.data()) : nullptr;
        if (!w || window(0) != w)
            return nullptr;
        canvas = w->docView();
        w->activateWindow();
        paint();
        forgetHistory();
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents()) {
            const bool own = component->getClassID() == ciText || component->getClassID() == ciTextBlock;
            if (own && component->GetText() && component->GetText()->getString().size() >= 6
                && component->GetText()->getString().startsWith(begins))
                return component;
        }
        return nullptr;
    }
    // One family of each set of faces (weights and slants) the installed families have.
    static QStringList familyOfEachSetOfFaces()
    {
        std::set<std::set<std::pair<int, bool>>> seen;
        QStringList families;
        for (const QString &family : QFontDatabase::families()) {
            std::set<std::pair<int, bool>> faces;
            for (const QString &style : QFontDatabase::styles(family))
                faces.insert({kindOf(family, style).weight, kindOf(family, style).slanted});
            // A family's name with a dash cannot be told from a style in a stored name.
            if (!family.contains(u'-') && seen.insert(faces).second)
                families << family;
        }
        return families;
    }
    // The family's row of the palette's family list clicked.
    bool chooseFamily(const QString &family)
    {
        QListView *families = list(false);
        const int row = rowsIn(families).indexOf(family);
        if (row < 0)
            return false;
        clickRow(families, row);
        return panel()->currentFont().family() == family;
    }
    static Runs runsOf(const PWAttributedString &text)
    {
        Runs runs;
        for (const PWAttributedString::Run &run : text.runs())
            runs.emplace_back(text.string().mid(run.start, run.length),
                              PWFont(run.charFormat.stringProperty(PWTextAttributes::PostScriptFontName),
                                     run.charFormat.fontPointSize()));
        return runs;
    }
    static Runs runsOf(const QTextDocument *letters) { return runsOf(PWAttributedString::fromDocument(letters)); }
    // The runs of the text with those letters that a save holds.
    static Runs savedRuns(const QByteArray &saved, const QString &letters)
    {
        Runs runs;
        std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            for (const PWPlist &item : value.toArray())
                walk(item);
            const PWPlist stored = value.value(u"Text Storage 2"_s);
            const auto text = stored.isData() ? PWKeyedUnarchiver::unarchiveAttributedString(stored.toData()) : std::nullopt;
            if (text && text->string() == letters)
                runs = runsOf(*text);
            for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                walk(entry.second);
        };
        walk(PWPlist::parse(saved).value_or(PWPlist()));
        return runs;
    }
    static QImage drawn(const QFont &font)
    {
        QImage image(240, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(4.0, 56.0), u"Hamburgefonstiv"_s);
        return image;
    }
    // Whether a font's letters have the pixels of the family's face of that kind.
    static bool drawnWithFace(const PWFont &font, const QString &family, Kind kind)
    {
        for (const QString &style : QFontDatabase::styles(family)) {
            QFont face = QFontDatabase::font(family, style, 12);
            face.setPointSizeF(font.pointSize());
            if (kindOf(family, style) == kind && drawn(face) == drawn(font.toQFont()))
                return true;
        }
        return false;
    }
    // The run names the family, the weight, slant and size asked; where the family has a face of
    // that weight and slant, its letters are drawn with it.
    static ::testing::AssertionResult kept(const std::pair<QString, PWFont> &run, const QString &family, Kind asked, double size)
    {
        const PWFont::Style style = PWFont::parsePostScriptName(run.second.postScriptName());
        const QStringList styles = QFontDatabase::styles(family);
        const bool hasFace = std::any_of(styles.begin(), styles.end(), [&](const QString &s) { return kindOf(family, s) == asked; });
        if (style.family == family && Kind {style.weight, style.italic} == asked && run.second.pointSize() == size
            && (!hasFace || drawnWithFace(run.second, family, asked)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << '"' << run.first.toStdString() << "\" is " << run.second.postScriptName().toStdString()
                                             << " at " << run.second.pointSize() << (hasFace ? ", drawn with another face" : "");
    }
    // The style row shown is the family's face of the kind asked, else of its slant where it has
    // one, nearest in weight.
    ::testing::AssertionResult showsNearest(const QString &family, Kind asked)
    {
        const QString shown = list(true) ? list(true)->currentIndex().data().toString() : QString();
        int nearest = INT_MAX;
        bool slant = false;
        for (const QString &style : QFontDatabase::styles(family))
            slant = slant || kindOf(family, style).slanted == asked.slanted;
        for (const QString &style : QFontDatabase::styles(family))
            if (kindOf(family, style).slanted == asked.slanted || !slant)
                nearest = std::min(nearest, std::abs(kindOf(family, style).weight - asked.weight));
        const Kind kind = kindOf(family, shown);
        if (!shown.isEmpty() && (kind.slanted == asked.slanted || !slant) && std::abs(kind.weight - asked.weight) == nearest)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the style row shown is \"" << shown.toStdString() << '"';
    }
};

// The text of a sample design selected on the page (no letters typed in): a family chosen for it
// keeps each of its runs' weight, slant and size as the design has them.
TEST_F(CAFontPanelFamiliesTest, AFamilyChosenForASelectedTextOfASampleKeepsItsRunsWeightSlantAndSize)
{
    ASSERT_TRUE(start());
    saveAnswer = CADocumentManager::SaveAnswer::DontSave;
    CFTComponent *text = sampleText();
    ASSERT_TRUE(text);
    click(nullptr);
    click(text);
    ASSERT_EQ(canvas->ftView()->getSelComponents(), std::vector<CFTComponent *> {text});
    const Runs before = runsOf(text->GetText()->getAttributedString());
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(perform("orderFrontFontPanel"));

    const QStringList families = familyOfEachSetOfFaces();
    ASSERT_GT(families.size(), 1);
    for (const QString &family : families) {
        SCOPED_TRACE(family.toStdString());
        ASSERT_TRUE(chooseFamily(family));
        const Runs runs = runsOf(text->GetText()->getAttributedString());
        ASSERT_EQ(runs.size(), before.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            const PWFont::Style was = PWFont::parsePostScriptName(before[i].second.postScriptName());
            EXPECT_EQ(runs[i].first, before[i].first);
            EXPECT_TRUE(kept(runs[i], family, {was.weight, was.italic}, before[i].second.pointSize()));
        }
        const PWFont::Style first = PWFont::parsePostScriptName(before.front().second.postScriptName());
        EXPECT_TRUE(showsNearest(family, {first.weight, first.italic}));
    }
}

// Letters of a sample's text made bold, italic and regular with the palette's style rows while it
// is typed in, then all of them selected and a family chosen: each run keeps its weight and slant,
// in the window and in the design saved and opened again.
TEST_F(CAFontPanelFamiliesTest, AFamilyChosenWhileTypingKeepsEachRunsWeightAndSlantThroughASave)
{
    ASSERT_TRUE(start());
    saveAnswer = CADocumentManager::SaveAnswer::DontSave;
    CFTComponent *text = sampleText();
    ASSERT_TRUE(text);
    const QString letters = text->GetText()->getString();
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
    ASSERT_TRUE(canvas->isEditingText());
    ASSERT_TRUE(perform("orderFrontFontPanel"));
    // All of it regular, of a family of the three faces (its bold row, its italic row, its regular
    // row clicked, each a change whatever the text was); then two letters bold, two italic.
    const QString start = familyOfThreeFaces();
    ASSERT_FALSE(start.isEmpty());
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(chooseFace(start, kBoldKind) && chooseFace(start, kItalicKind) && chooseFace(start, kRegularKind));
    QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(chooseFace(start, kBoldKind));
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(chooseFace(start, kItalicKind));
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);

    // Letters 0 and 1 bold, 2 and 3 italic, the rest regular, a run holding letters of one kind;
    // each run of its size after the palette made them so.
    const auto intended = [](qsizetype at) { return at < 2 ? kBoldKind : at < 4 ? kItalicKind : kRegularKind; };
    const Runs setup = runsOf(canvas->fieldEditor()->document());
    const auto judge = [&](const Runs &runs, const QString &family) {
        ASSERT_EQ(runs.size(), setup.size());
        qsizetype at = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, setup[i].first);
            EXPECT_EQ(intended(at), intended(at + runs[i].first.size() - 1)) << "a run of letters of one kind";
            EXPECT_TRUE(kept(runs[i], family, intended(at), setup[i].second.pointSize()));
            at += runs[i].first.size();
        }
        EXPECT_EQ(at, letters.size());
    };
    judge(setup, start);
    const QStringList families = familyOfEachSetOfFaces();
    ASSERT_GT(families.size(), 1);
    for (const QString &family : families + QStringList {start}) {
        SCOPED_TRACE(family.toStdString());
        ASSERT_TRUE(chooseFamily(family));
        ASSERT_TRUE(canvas->isEditingText());
        judge(runsOf(canvas->fieldEditor()->document()), family);
        // The style row shown is the face of the letters the window gives the palette as the
        // selection's font.
        const std::optional<PWFont> &selected = CAFontManager::sharedFontManager().selectedFont();
        ASSERT_TRUE(selected);
        const PWFont::Style style = PWFont::parsePostScriptName(selected->postScriptName());
        EXPECT_TRUE(showsNearest(family, {style.weight, style.italic}));
    }
    click(nullptr);
    ASSERT_FALSE(canvas->isEditingText());
    judge(savedRuns(bytes(), letters), start);

    savePath = path(u"families.pwdc"_s);
    ASSERT_TRUE(choose("saveDocumentAs"));
    manager().closeDocument(manager().documents().value(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CFTComponent *reopened = openedText(savePath, letters);
    ASSERT_TRUE(reopened);
    judge(runsOf(reopened->GetText()->getAttributedString()), start);
}

// A font chosen in the palette for what is selected on the page as a whole (clicked, not typed in):
// the text of each shipped sample (one design of each name and kind) whose letters were made
// italic, bold and of a second size while it was typed in, a sample's recipient panel whose street
// was made italic and whose city was given a second size so, a text made with the text tool whose
// words were made red, bold, italic and of a second size, two such texts at once, or an address
// panel filled from a card and styled as the sample's. Chosen: a family, the bold row of the family
// shown, a size of the palette's list; or Format > Font > Bigger by its key, which steps each
// letter's own size, or Italic by its key, which slants each letter whose family has the face. Each letter keeps what the choice leaves (its weight and slant, its size, its
// colour), in the window, in the saved runs, in the faces the PDF embeds and in the design opened
// again; Edit > Undo gives the design back whole in one step, and Redo the choice.
enum class Picked { SampleTexts, SamplePanel, MadeText, TwoMadeTexts, Panel };
enum class Choice { Family, Face, Size, Bigger, Italic };

struct FontForObjects
{
    const char *name;
    Picked picked;
    Choice choice;
};

void PrintTo(const FontForObjects &row, std::ostream *out)
{
    *out << row.name;
}

const std::vector<FontForObjects> kFontForObjects = {
    FontForObjects {"SampleTextsFamily", Picked::SampleTexts, Choice::Family},
    FontForObjects {"SampleTextsFace", Picked::SampleTexts, Choice::Face},
    FontForObjects {"SampleTextsSize", Picked::SampleTexts, Choice::Size},
    FontForObjects {"SampleTextsBigger", Picked::SampleTexts, Choice::Bigger},
    FontForObjects {"SampleTextsItalic", Picked::SampleTexts, Choice::Italic},
    FontForObjects {"SamplePanelItalic", Picked::SamplePanel, Choice::Italic},
    FontForObjects {"SamplePanelFamily", Picked::SamplePanel, Choice::Family},
    FontForObjects {"SamplePanelSize", Picked::SamplePanel, Choice::Size},
    FontForObjects {"MadeTextFamily", Picked::MadeText, Choice::Family},
    FontForObjects {"MadeTextFace", Picked::MadeText, Choice::Face},
    FontForObjects {"MadeTextSize", Picked::MadeText, Choice::Size},
    FontForObjects {"MadeTextBigger", Picked::MadeText, Choice::Bigger},
    FontForObjects {"TwoMadeTextsFamily", Picked::TwoMadeTexts, Choice::Family},
    FontForObjects {"TwoMadeTextsFace", Picked::TwoMadeTexts, Choice::Face},
    FontForObjects {"TwoMadeTextsSize", Picked::TwoMadeTexts, Choice::Size},
    FontForObjects {"TwoMadeTextsItalic", Picked::TwoMadeTexts, Choice::Italic},
    FontForObjects {"PanelFamily", Picked::Panel, Choice::Family},
    FontForObjects {"PanelFace", Picked::Panel, Choice::Face},
    FontForObjects {"PanelSize", Picked::Panel, Choice::Size},
    FontForObjects {"PanelBigger", Picked::Panel, Choice::Bigger},
    FontForObjects {"PanelItalic", Picked::Panel, Choice::Italic},
};

// A row stands for what is picked and for the choice: the fixed draw keeps each of both.
bool fontChoiceDrawn(const FontForObjects &row)
{
    const auto kindsOf = [](const FontForObjects &choice) {
        return std::vector<std::string> {"picked " + std::to_string(int(choice.picked)), "choice " + std::to_string(int(choice.choice))};
    };
    const auto nameOf = [](const FontForObjects &choice) { return std::string(choice.name); };
    const std::vector<FontForObjects> drawn = pwtest::drawRowsOfKinds(kFontForObjects, kindsOf, nameOf, 1);
    return std::any_of(drawn.begin(), drawn.end(), [&](const FontForObjects &taken) { return nameOf(taken) == row.name; });
}

class FontForSelectedObjectsTest : public CAFontPanelFamiliesTest, public ::testing::WithParamInterface<FontForObjects>
{
protected:
    // A letter's font and colour.
    struct Letter
    {
        PWFont font;
        QColor colour;
    };
    using Letters = std::vector<Letter>;
    using Texts = std::map<QString, Letters>;
    static Letters lettersOf(const PWAttributedString &text)
    {
        Letters letters(std::size_t(text.string().size()));
        for (const PWAttributedString::Run &run : text.runs())
            for (qsizetype i = run.start; i < run.start + run.length && i < text.string().size(); ++i)
                letters[std::size_t(i)] = {PWFont(run.charFormat.stringProperty(PWTextAttributes::PostScriptFontName),
                                                  run.charFormat.fontPointSize()),
                                           run.charFormat.hasProperty(QTextFormat::ForegroundBrush)
                                               ? run.charFormat.foreground().color()
                                               : QColor()};
        return letters;
    }
    // The texts of the component: its own, or its fields' for a panel.
    static std::vector<CFTComponent *> textsOf(CFTComponent *component)
    {
        std::vector<CFTComponent *> texts;
        if (component->getClassID() == ciAddressPanel) {
            auto *panel = static_cast<CFTAAddressPanel *>(component);
            for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
                texts.push_back(panel->addressComponentAtIndex(i));
        } else {
            texts.push_back(component);
        }
        texts.erase(std::remove_if(texts.begin(), texts.end(), [](CFTComponent *text) {
                        return !text || !text->GetText() || text->GetText()->getString().trimmed().isEmpty();
                    }), texts.end());
        return texts;
    }
    // Every text the window shows, by its letters.
    Texts shownTexts() const
    {
        Texts texts;
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
            for (CFTComponent *text : textsOf(component))
                texts.emplace(text->GetText()->getString(), lettersOf(text->GetText()->getAttributedString()));
        return texts;
    }
    // Every styled text a save holds, by its letters.
    static Texts savedTexts(const QByteArray &saved)
    {
        Texts texts;
        std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            for (const PWPlist &item : value.toArray())
                walk(item);
            const PWPlist stored = value.value(u"Text Storage 2"_s);
            if (const auto text = stored.isData() ? PWKeyedUnarchiver::unarchiveAttributedString(stored.toData()) : std::nullopt)
                texts.emplace(text->string(), lettersOf(*text));
            for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                walk(entry.second);
        };
        walk(PWPlist::parse(saved).value_or(PWPlist()));
        return texts;
    }
    // The design opened in place of the window's.
    bool openDesign(const QString &file)
    {
        manager().closeDocument(manager().documents().value(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::shared_ptr<CAOpenDocument> opened = manager().openDocument(file);
        auto *w = opened ? qobject_cast<CAMainWindowController *>(opened->window.data()) : nullptr;
        canvas = w ? w->docView() : nullptr;
        if (!canvas)
            return false;
        w->activateWindow();
        paint();
        forgetHistory();
        return true;
    }
    // The letters from..from+count of the text typed in, selected with the keys.
    void selectLetters(int from, int count)
    {
        QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < from; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        for (int i = 0; i < count; ++i)
            QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    }
    // A text made with the text tool at the point: "Plain Bold Italic Large" and the ending given,
    // all of it regular of the family, then while it is typed in its words made red, bold, italic
    // and of the size given.
    CFTComponent *madeText(const QPointF &at, const QString &family, const QString &ending, int largeSize)
    {
        if (!choose("textMode"))
            return nullptr;
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(at).toPoint());
        if (!canvas->isEditingText() || canvas->ftView()->getSelComponents().size() != 1)
            return nullptr;
        CFTComponent *made = canvas->ftView()->getSelComponents().front();
        QTest::keyClicks(canvas, u"Plain Bold Italic Large"_s + ending);
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        if (!chooseFace(family, kBoldKind) || !chooseFace(family, kRegularKind))
            return nullptr;
        selectLetters(0, 5);
        controller->panels().colorPanel()->setCurrentColor(QColor(200, 30, 40));
        selectLetters(6, 4);
        const bool styled = fontpanel::chooseFace(QFont::Bold, false);
        selectLetters(11, 6);
        const bool slanted = fontpanel::chooseFace(QFont::Normal, true);
        selectLetters(18, 5);
        const bool sized = fontpanel::choose(fontpanel::List::Sizes, QString::number(largeSize));
        click(nullptr);
        return styled && slanted && sized ? made : nullptr;
    }
    // A recipient panel filled from a card, of the family, styled as styledPanel styles it.
    CFTAAddressPanel *filledPanel(const QString &family, int citySize)
    {
        CFTAAddressPanel *made = addRecipientPanel();
        auto *card = new QMimeData;
        card->setData(PWPasteboardTypes::mimeTypeOf(PWPasteboardTypes::kVCard),
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                      "ADR;TYPE=WORK:;;1 Main St;Portland;OR;97201;USA\r\nEND:VCARD\r\n");
        QGuiApplication::clipboard()->setMimeData(card);
        if (!made || !choose("paste"))
            return nullptr;
        click(nullptr);
        click(made);
        return chooseFamily(family) && styledPanel(made, citySize) ? made : nullptr;
    }
    // The panel's street made italic and its city of the size given, each while it is typed in.
    bool styledPanel(CFTAAddressPanel *made, int citySize)
    {
        const auto styleField = [&](textCategory category, const std::function<bool()> &style) {
            CFTComponent *field = made->getAddressComponentWithTextCategory(category);
            if (!field)
                return false;
            click(nullptr);
            click(made);
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(field));
            if (!canvas->isEditingText())
                return false;
            QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
            return style();
        };
        const bool styled = styleField(tcStreet, [] { return fontpanel::chooseFace(QFont::Normal, true); })
                            && styleField(tcCity, [citySize] {
                                   return fontpanel::choose(fontpanel::List::Sizes, QString::number(citySize));
                               });
        click(nullptr);
        return styled;
    }
    // The designs whose texts are judged: one of each name and kind of the shipped samples.
    static QStringList sampleOfEachKind()
    {
        QStringList designs;
        QSet<QString> kinds;
        for (const QString &relative : assistanttest::sampleDesigns()) {
            QString kind = relative;
            kind.remove(QRegularExpression(u"\\d+(?=/)"_s));
            if (!kinds.contains(kind)) {
                kinds.insert(kind);
                designs << QDir(assistanttest::sampleTemplates()).filePath(relative);
            }
        }
        return designs;
    }
    // The first text of its own of the design, its letters no other text's: opened with a double
    // click, its first two letters made italic, the next two bold and the two after those of a
    // second size; then selected with a click.
    bool styledSampleText()
    {
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents()) {
            const bool own = component->getClassID() == ciText
                             || (component->getClassID() == ciAddressText && component->GetTextCategory() == tcSimpleText);
            if (!own || textsOf(component).empty() || component->GetText()->getString().size() < 7)
                continue;
            int same = 0;
            for (CFTComponent *other : canvas->ftView()->GetCurrentComponents())
                same += other->GetText() && other->GetText()->getString() == component->GetText()->getString();
            if (same != 1)
                continue;
            const double size = component->GetText()->GetFont()->pointSize();
            QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(component));
            if (!canvas->isEditingText())
                return false;
            selectLetters(0, 2);
            const bool slanted = fontpanel::chooseFace(QFont::Normal, true);
            selectLetters(2, 2);
            const bool bold = fontpanel::chooseFace(QFont::Bold, false);
            selectLetters(4, 2);
            const bool sized = fontpanel::choose(fontpanel::List::Sizes, size == 36.0 ? u"14"_s : u"36"_s);
            click(nullptr);
            click(component);
            return slanted && bold && sized && canvas->ftView()->getSelComponents() == std::vector<CFTComponent *> {component};
        }
        return false;
    }
    // A click on the panel where none of its fields is: the panel selected as a whole, no field
    // typed in.
    void clickAsAWhole(CFTAAddressPanel *panel)
    {
        const QRectF frame(panel->GetOriginX(), panel->GetOriginY(), panel->GetSizeX(), panel->GetSizeY());
        for (double y = frame.top() + 1.0; y < frame.bottom(); y += 2.0)
            for (double x = frame.left() + 1.0; x < frame.right(); x += 2.0) {
                bool free = true;
                for (unsigned int i = 0; i < panel->addressComponentCount() && free; ++i)
                    if (const CFTComponent *field = panel->addressComponentAtIndex(i))
                        free = !QRectF(field->GetOriginX(), field->GetOriginY(), field->GetSizeX(), field->GetSizeY())
                                    .adjusted(-1.0, -1.0, 1.0, 1.0)
                                    .contains(QPointF(x, y));
                if (free) {
                    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(QPointF(x, y)).toPoint());
                    paint();
                    return;
                }
            }
    }
    // The design's recipient panel styled as styledPanel styles it, then selected with a click.
    bool styledSamplePanel()
    {
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents()) {
            auto *panel = component->getClassID() == ciAddressPanel ? static_cast<CFTAAddressPanel *>(component) : nullptr;
            if (!panel || !panel->GetToFrom() || !styledPanel(panel, 36))
                continue;
            click(nullptr);
            clickAsAWhole(panel);
            return !canvas->isEditingText() && canvas->ftView()->getSelComponents() == std::vector<CFTComponent *> {component};
        }
        return false;
    }
};

TEST_P(FontForSelectedObjectsTest, EachLetterKeepsWhatTheChoiceLeavesThroughSaveReopenPrintAndUndo)
{
    const FontForObjects &row = GetParam();
    // One row of each thing picked and of each choice, the others in a full run.
    PW_SKIP_UNLESS_DRAWN(fontChoiceDrawn(row));
    ASSERT_TRUE(start());
    saveAnswer = CADocumentManager::SaveAnswer::DontSave;
    ASSERT_TRUE(perform("orderFrontFontPanel"));
    const QString family = familyOfThreeFaces();
    ASSERT_FALSE(family.isEmpty());
    // Chosen: a family of the four faces other than the one the palette shows, or a size no letter
    // has.
    QString chosenFamily;
    const int chosenSize = 20;

    // Each case opens or makes a design and selects what the choice is for.
    std::vector<std::function<bool()>> cases;
    if (row.picked == Picked::SampleTexts || row.picked == Picked::SamplePanel) {
        for (const QString &design : sampleOfEachKind())
            cases.push_back([this, design, panel = row.picked == Picked::SamplePanel] {
                return openDesign(design) && (panel ? styledSamplePanel() : styledSampleText());
            });
    } else if (row.picked == Picked::Panel) {
        cases.push_back([&] {
            CFTAAddressPanel *made = filledPanel(family, 16);
            click(nullptr);
            if (made)
                clickAsAWhole(made);
            return made && !canvas->isEditingText() && canvas->ftView()->getSelComponents() == std::vector<CFTComponent *> {made};
        });
    } else {
        cases.push_back([&] {
            CFTComponent *first = madeText(QPointF(20.0, 20.0), family, QString(), 16);
            CFTComponent *second = row.picked == Picked::TwoMadeTexts ? madeText(QPointF(20.0, 70.0), family, u" Two"_s, 14) : nullptr;
            click(nullptr);
            click(first);
            if (second)
                QTest::mouseClick(canvas->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf(second));
            paint();
            return first && (second || row.picked == Picked::MadeText)
                   && canvas->ftView()->getSelComponents().size() == (second ? 2u : 1u);
        });
    }

    int judged = 0;
    for (const std::function<bool()> &selected : cases) {
        if (judged == 4 || !selected())
            continue;
        SCOPED_TRACE(manager().documents().value(0)->filePath.toStdString());
        forgetHistory();
        const QByteArray unchanged = bytes();
        // Each text known by its letters: one whose letters another text shows too (a ZIP code and
        // the barcode drawn for it) is left out.
        std::map<QString, int> shown;
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
            for (CFTComponent *text : textsOf(component))
                ++shown[text->GetText()->getString()];
        Texts before;
        for (CFTComponent *component : canvas->ftView()->getSelComponents())
            for (CFTComponent *text : textsOf(component))
                if (shown[text->GetText()->getString()] == 1)
                    before[text->GetText()->getString()] = lettersOf(text->GetText()->getAttributedString());
        ASSERT_FALSE(before.empty());
        // What a letter is to become: its family, weight and slant, size, and the face it is drawn
        // with.
        const auto expected = [&](const Letter &was) {
            const PWFont::Style style = PWFont::parsePostScriptName(was.font.postScriptName());
            QFont face = was.font.toQFont();
            Kind kind {style.weight, style.italic};
            QString named = style.family;
            double size = was.font.pointSize();
            if (row.choice == Choice::Family) {
                face.setFamily(chosenFamily);
                named = chosenFamily;
            } else if (row.choice == Choice::Face) {
                face.setWeight(QFont::Bold);
                kind.weight = QFont::Bold;
            } else if (row.choice == Choice::Italic) {
                const QStringList styles = QFontDatabase::styles(named);
                if (styles.isEmpty() || std::any_of(styles.begin(), styles.end(), [&](const QString &s) {
                        return kindOf(named, s) == Kind {style.weight, true};
                    }))
                    kind.slanted = true;
                face.setItalic(kind.slanted);
            } else {
                size = row.choice == Choice::Size ? chosenSize : size + 1.0;
            }
            return std::tuple {named, kind, size, face};
        };
        const auto judge = [&](const Texts &texts, const char *where) {
            SCOPED_TRACE(where);
            std::set<QString> drawnChecked;
            for (const auto &[letters, was] : before) {
                SCOPED_TRACE(letters.toStdString());
                const auto found = texts.find(letters);
                ASSERT_NE(found, texts.end()) << "the text is there";
                const Letters &now = found->second;
                ASSERT_EQ(now.size(), was.size());
                for (std::size_t i = 0; i < now.size(); ++i) {
                    if (letters.at(qsizetype(i)).isSpace())
                        continue;
                    const auto [named, kind, size, face] = expected(was[i]);
                    // The pixels of a face are looked at once for each font.
                    const QString key = now[i].font.postScriptName() + QString::number(now[i].font.pointSize());
                    if (drawnChecked.insert(key).second) {
                        EXPECT_TRUE(kept({letters.mid(qsizetype(i), 1), now[i].font}, named, kind, size)) << "letter " << i;
                    }
                    const PWFont::Style style = PWFont::parsePostScriptName(now[i].font.postScriptName());
                    EXPECT_EQ(style.family, named) << "letter " << i;
                    EXPECT_EQ((Kind {style.weight, style.italic}), kind) << "letter " << i;
                    EXPECT_EQ(now[i].font.pointSize(), size) << "letter " << i;
                    EXPECT_EQ(now[i].colour, was[i].colour) << "letter " << i << " keeps its colour";
                }
            }
        };
        // The bold row of the slant the palette shows: the weight alone changes.
        const bool slanted = fontpanel::panel()->currentFont().italic();
        chosenFamily = fontpanel::familyOfFourFaces({fontpanel::panel()->currentFont().family()});
        ASSERT_FALSE(chosenFamily.isEmpty());
        if (row.choice == Choice::Bigger || row.choice == Choice::Italic) {
            QTest::keyClick(canvas, row.choice == Choice::Italic ? Qt::Key_I : Qt::Key_Equal,
                            Qt::ControlModifier | (row.choice == Choice::Italic ? Qt::NoModifier : Qt::ShiftModifier));
            paint();
        } else {
            const bool chose = row.choice == Choice::Family ? chooseFamily(chosenFamily)
                               : row.choice == Choice::Face ? fontpanel::chooseFace(QFont::Bold, slanted)
                                                            : fontpanel::choose(fontpanel::List::Sizes, QString::number(chosenSize));
            ASSERT_TRUE(chose);
        }
        judge(shownTexts(), "shown");
        const QByteArray changed = bytes();
        judge(savedTexts(changed), "saved");
        ASSERT_TRUE(choose("undo"));
        EXPECT_EQ(shelltest::savedDifference(bytes(), unchanged), QString()) << "undone whole";
        EXPECT_FALSE(menuItem("undo")->isEnabled()) << "one step";
        ASSERT_TRUE(choose("redo"));
        EXPECT_EQ(shelltest::savedDifference(bytes(), changed), QString()) << "done again";
        if (++judged > 1)
            continue;

        // Printed: the PDF embeds the face each letter is to be drawn with.
        savePath = path(u"chosen.pdf"_s);
        exportType = CADocument::kPDFType;
        ASSERT_TRUE(choose("saveDocumentTo"));
        exportType.clear();
        const printtest::PrintedPdf printed(savePath);
        ASSERT_GT(printed.pageCount(), 0);
        QStringList fonts;
        for (const Poppler::FontInfo &font : printed.document->fonts())
            fonts << font.name().section(u'+', -1);
        for (const auto &[letters, was] : before)
            for (std::size_t i = 0; i < was.size(); ++i) {
                const QString name = fontpanel::faceName(std::get<3>(expected(was[i])));
                EXPECT_TRUE(letters.at(qsizetype(i)).isSpace() || name.isEmpty() || fonts.contains(name))
                    << name.toStdString() << " among " << fonts.join(u' ').toStdString();
            }
        savePath = path(u"chosen.pwdc"_s);
        ASSERT_TRUE(choose("saveDocumentAs"));
        ASSERT_TRUE(openDesign(savePath));
        judge(shownTexts(), "opened again");
    }
    EXPECT_GE(judged, row.picked == Picked::SampleTexts ? 4 : 1) << "texts of several runs to choose a font for";
}

INSTANTIATE_TEST_SUITE_P(Choices, FontForSelectedObjectsTest, ::testing::ValuesIn(kFontForObjects),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
