// Typing in place while a text shows capitals, as a user does it: random runs of steps (capitals
// ticked and unticked in the inspector, characters typed, deleted and pasted at places the arrow
// keys reach, Format > Font > Bigger, Edit > Capitalize of the item selected or chosen while it is
// typed in, a word copied with Ctrl+C and pasted with Ctrl+V into a text of its own that never
// shows capitals, a save with Ctrl+S while typing, every item of the Edit and Format menus that
// can act, Edit > Undo and Redo of each) on a plain text (its lines broken with Shift+Return, or
// with Return, typed among the letters too), on
// an address field typed into with no person chosen, and on a field filled from a person. Every
// command is watched by a deadline that names it. After each step the text shows the characters a
// plain model of the typing holds (in capitals while they are ticked), the design's person holds
// them too (never the capitals; a panel typed into with no person at all makes one), and a save
// writes them beside the capitals; the other text shows the plain letters it was given and saves
// them; undo then redo of a paste gives the same bytes; a save while typing writes the bytes that
// leaving the edit and saving writes, and typing goes on where it was. At the end every step undone
// gives back the first save's bytes (persons included) and every step redone the last one's; the
// design saved and opened again, unticked, shows the model's letters.
#include "app/shell/CAActionRouter.h"
#include "kernel/address/FTPersonFields.h"
#include "app/canvas/CACanvasTextEditor.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/render/CDDArchiveText.h"
#include "kernel/render/CDDText.h"
#include "platform/PWPasteboardTypes.h"
#include "platform/PWPerson.h"

#include "../inspector/PanesWindowFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <array>
#include <random>
#include <tuple>

#include "StepDeadline.h"
#include "TableDraw.h"
#include "TestGroups.h"

namespace {

enum class TypedInto { PlainText, TypedField, PersonField, EmptyField };

struct CapitalsRun
{
    const char *name;
    TypedInto kind;
    unsigned seed;
    // Lines broken with Return (a new paragraph), in the text and among the letters typed.
    bool returnBreaks = false;
    // Letters whose capitals are more or fewer ("ß"), typed into a text whose first letters are
    // bigger than the rest: Edit > Capitalize keeps each run's style.
    bool longCapitals = false;
};

void PrintTo(const CapitalsRun &row, std::ostream *out)
{
    *out << row.name;
}

// Each letter by its own capital, as a text shown in capitals draws it.
QString capitalsOf(const QString &letters)
{
    QString shown;
    for (const QChar c : letters)
        shown += c.toUpper();
    return shown;
}

const char *const kCityCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:McKee;Ann;;;\r\nFN:Ann McKee\r\n"
                          "ADR;TYPE=WORK:;;12 deF Road;Sankt Gallen;;9000;Switzerland\r\nEND:VCARD\r\n";

class CACapitalsTypingTest : public paneswindow::Test, public ::testing::WithParamInterface<CapitalsRun>
{
protected:
    TypedInto kind() const { return GetParam().kind; }

    // The text typed into: the plain text, or the city of the recipient panel.
    CFTComponent *typedText() const
    {
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents()) {
            // The text tool makes a text of its own (an address text no person fills).
            if (kind() == TypedInto::PlainText && component->getClassID() != ciAddressPanel)
                return component;
            if (kind() != TypedInto::PlainText && component->getClassID() == ciAddressPanel)
                return static_cast<CFTAAddressPanel *>(component)->getAddressComponentWithTextCategory(tcCity);
        }
        return nullptr;
    }
    CFTComponent *selectable() const
    {
        CFTComponent *text = typedText();
        if (kind() == TypedInto::PlainText || !text)
            return text;
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
            if (component->getClassID() == ciAddressPanel)
                return component;
        return nullptr;
    }
    QString shown() const { return typedText()->GetText()->getString(); }
    // Whether any run of the text shows a case by its style, which no file keeps.
    static bool showsCaseByStyle(const CFTComponent *text)
    {
        const QTextDocument *document = const_cast<CFTComponent *>(text)->GetText()->getContents();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().hasProperty(QTextFormat::FontCapitalization))
                    return true;
        return false;
    }
    // A point of the text that no other object covers (a field grown under the other text, say),
    // where a click reaches it; its centre when none is free.
    QPoint reachablePointOf(const CFTComponent *text) const
    {
        const QRectF frame(text->GetOriginX(), text->GetOriginY(), text->GetSizeX(), text->GetSizeY());
        for (double y = frame.center().y(); y > frame.top(); y -= 2.0) {
            for (double x = frame.left() + 2.0; x < frame.right(); x += 2.0) {
                bool covered = false;
                for (const CFTComponent *component : canvas->ftView()->GetCurrentComponents()) {
                    const auto *panel = dynamic_cast<const CFTAAddressPanel *>(component);
                    if (component == text || (panel && panel->getAddressComponentWithTextCategory(tcCity) == text))
                        continue;
                    covered = covered
                              || QRectF(component->GetOriginX(), component->GetOriginY(), component->GetSizeX(),
                                        component->GetSizeY())
                                     .contains(QPointF(x, y));
                }
                if (!covered)
                    return canvas->geometry().widgetPoint(QPointF(x, y)).toPoint();
            }
        }
        return pointOf(text);
    }
    // A text of its own that never shows capitals, made with the text tool where nothing is: what
    // is copied out of the typed text is pasted there.
    bool makeOther(const QString &letters)
    {
        const CFTADocument *design = canvas->document()->ftDocument();
        const QRectF page(0.0, 0.0, design->getDocumentSizeX(0), design->getDocumentSizeY(0));
        std::optional<QPointF> free;
        for (double y = page.height() - 14.0; y > 8.0 && !free; y -= 4.0) {
            for (double x = 6.0; x < page.width() && !free; x += 4.0) {
                const QRectF room(x - 2.0, y - 2.0, 48.0, 18.0);
                bool taken = !page.contains(room);
                for (const CFTComponent *component : canvas->ftView()->GetCurrentComponents())
                    taken = taken
                            || QRectF(component->GetOriginX(), component->GetOriginY(), component->GetSizeX(),
                                      component->GetSizeY())
                                   .adjusted(-4.0, -4.0, 4.0, 4.0)
                                   .intersects(room);
                if (!taken)
                    free = QPointF(x, y);
            }
        }
        if (!free || !choose("textMode"))
            return false;
        const std::vector<CFTComponent *> before = canvas->ftView()->GetCurrentComponents();
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(*free).toPoint());
        if (!canvas->isEditingText())
            return false;
        QTest::keyClicks(canvas, letters);
        click(nullptr);
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
            if (std::find(before.cbegin(), before.cend(), component) == before.cend())
                other = component;
        return other && other->GetText()->getString() == letters;
    }
    // The city the design's recipient holds; null without a recipient.
    QString personCity() const
    {
        const std::shared_ptr<PWPerson> person = canvas->document()->currentPerson(true);
        const CFTComponent *field = typedText();
        return person ? stringForPersonCategory(person.get(), field->GetAddressType(), tcCity, field->IsPreferredAddress())
                      : QString();
    }

    // The text opened for typing as a user opens it (a double click on a plain text, a click on the
    // selected panel's field), the caret put at the place given with the arrow keys.
    bool openAt(qsizetype place, CFTComponent *text = nullptr)
    {
        if (canvas->isEditingText())
            click(nullptr);
        const bool plain = kind() == TypedInto::PlainText || (text && text == other);
        const QPoint at = reachablePointOf(text ? text : typedText());
        for (int tries = 0; tries < 3 && !canvas->isEditingText(); ++tries) {
            if (plain)
                QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, at);
            paint();
        }
        if (!canvas->isEditingText())
            return false;
        QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
        for (qsizetype i = 0; i < place; ++i)
            QTest::keyClick(canvas, Qt::Key_Right);
        return true;
    }
    // The item alone selected, with a click as a user selects it.
    void selectItem()
    {
        if (canvas->isEditingText())
            click(nullptr);
        if (canvas->ftView()->getSelComponents() != std::vector<CFTComponent *> {selectable()})
            click(selectable());
    }
    bool tickCapitals()
    {
        selectItem();
        auto *box = kind() == TypedInto::PlainText
                        ? control<QCheckBox>(CAPropertiesController::TextTab, "m_capitalizeButton")
                        : control<QCheckBox>(CAPropertiesController::AddressTab, "_capitalizeButton");
        if (!box || !box->isEnabled())
            return false;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        paint();
        return true;
    }

    // The text as set up before the run: typed as a user types it, or filled from a person.
    bool makeText(const QString &letters)
    {
        if (kind() == TypedInto::PlainText) {
            if (!choose("textMode"))
                return false;
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                              canvas->geometry().widgetPoint(QPointF(30.0, 20.0)).toPoint());
            if (!canvas->isEditingText())
                return false;
            const QStringList lines = letters.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(canvas, Qt::Key_Return,
                                    GetParam().returnBreaks ? Qt::NoModifier : Qt::ShiftModifier);
                typeLetters(lines.at(i));
            }
            click(nullptr);
            return typedText() != nullptr;
        }
        if (!addRecipientPanel())
            return false;
        if (kind() == TypedInto::EmptyField)
            return typedText() != nullptr;
        if (kind() == TypedInto::PersonField) {
            // The card copied in a contacts program, pasted with Edit > Paste.
            auto *card = new QMimeData;
            card->setData(PWPasteboardTypes::mimeTypeOf(PWPasteboardTypes::kVCard), kCityCard);
            QGuiApplication::clipboard()->setMimeData(card);
            if (!choose("paste"))
                return false;
            return typedText() != nullptr && shown().startsWith(u"Sankt Gallen"_s);
        }
        if (!openAt(0))
            return false;
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        typeLetters(letters);
        click(nullptr);
        return !canvas->isEditingText();
    }

    // What the shown text must be: the model's letters, in capitals while they are ticked; a field
    // may show its panel's delimiter after them.
    ::testing::AssertionResult showsModel(const QString &letters, bool capitals) const
    {
        const QString expected = capitals ? capitalsOf(letters) : letters;
        const QString now = shown();
        const auto *field = dynamic_cast<const CFTAAddressText *>(typedText());
        if (now == expected || (field && now == expected + field->formatDelimiter()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows \"" << now.toStdString() << "\" for \""
                                             << expected.toStdString() << '"';
    }
    // The characters a save holds for each text of the category, in the order of the file.
    static QStringList savedTexts(const QByteArray &saved, textCategory category)
    {
        return shelltest::savedTexts(saved, [category](const PWPlist &text) {
            return text.value(u"Text Category"_s).toString() == QString::number(int(category));
        });
    }
    // The characters a save holds for the typed text (the first text of its category).
    QString savedLetters(const QByteArray &saved) const
    {
        return savedTexts(saved, kind() == TypedInto::PlainText ? tcSimpleText : tcCity).value(0);
    }
    // The save holds the model's letters for the typed text; a field's may have its panel's
    // delimiter after them, as it shows it.
    ::testing::AssertionResult savesModel(const QByteArray &saved, const QString &letters) const
    {
        const QString found = savedLetters(saved);
        const auto *field = dynamic_cast<const CFTAAddressText *>(typedText());
        if (found == letters || (field && found == letters + field->formatDelimiter()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "saves \"" << found.toStdString() << "\" for \""
                                             << letters.toStdString() << '"';
    }
    // The runs a save holds for the typed text, letters in capitals where asked.
    QStringList typedRuns(const QByteArray &saved, bool capitals = false) const
    {
        const int category = kind() == TypedInto::PlainText ? tcSimpleText : tcCity;
        bool first = true;
        return shelltest::savedRuns(saved, [category, &first](const PWPlist &text) {
            const bool typed = first && text.value(u"Text Category"_s).toString() == QString::number(category);
            first = first && !typed;
            return typed;
        }, capitals);
    }
    // Those of the other text (the last text of its own).
    static QString savedOther(const QByteArray &saved)
    {
        const QStringList texts = savedTexts(saved, tcSimpleText);
        return texts.isEmpty() ? QString() : texts.last();
    }

    PWUndoManager &undo() { return *canvas->document()->undoManager(); }

    // Typed key by key, letters beyond ASCII with their own keys as a keyboard gives them.
    void typeLetters(const QString &letters)
    {
        for (const QChar c : letters) {
            if (c == u'\n')
                QTest::keyClick(canvas, Qt::Key_Return);
            else if (c.unicode() < 0x80)
                QTest::keyClick(canvas, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, canvas, Qt::Key(c.toUpper().unicode()), QString(c), {});
        }
    }
    // The command of a menu item chosen as a user chooses it, watched by a deadline that names it.
    bool chooseWatched(const char *action, const std::string &name, int tag = 0)
    {
        QAction *item = menuItem(action, tag);
        if (!item || !item->isEnabled())
            return false;
        pwtest::StepDeadline::run(name, [&] {
            item->trigger();
            paint();
        });
        return true;
    }

    // Copy chosen in the menu a right-click on the selection opens, as a user chooses it: the
    // press, then the menu, then the item and Return. False without the item.
    bool copyWithTheEditorsMenu()
    {
        const CACanvasTextEditor *editor = canvas->fieldEditor();
        const QTextCursor selection = editor->textCursor();
        const QRectF caret = editor->document()->documentLayout()->blockBoundingRect(selection.block());
        const QPoint at = canvas->mapFromScene(editor->mapToScene(caret.center()));
        QTest::mousePress(canvas->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(canvas->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, canvas->viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas->viewport(), &menuEvent);
        // The editor's menu pops up and is answered as it shows.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *item : menu->actions())
            if (item->objectName() == u"edit-copy"_s && item->isEnabled()) {
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
        menu->close();
        return false;
    }

    CFTComponent *other = nullptr;
};

// Items of the Edit and Format menus the walk leaves out: they open windows of their own (a file,
// colour or font chooser, the preferences, the format editor, the sheet of a pasted address), or
// are the walk's own Undo and Redo.
const QStringList kNotWalked = {u"undo"_s,          u"redo"_s,         u"orderFrontFontPanel"_s,
                                u"orderFrontColorPanel"_s, u"preferences"_s, u"customAddressFormatEditor"_s,
                                u"insertBackground"_s, u"changeDocumentBackgroundColor"_s, u"pasteAddress"_s};

} // namespace

// Each run takes half a minute of a loaded machine.
PW_TEST_CASES_APART(CACapitalsTypingTest);

// Every kind of run: where the letters are typed, how lines break, whether capitals are longer.
const std::vector<CapitalsRun> kCapitalsRuns = {
    CapitalsRun {"PlainText1", TypedInto::PlainText, 1u},
    CapitalsRun {"PlainText2", TypedInto::PlainText, 2u},
    CapitalsRun {"PlainText3", TypedInto::PlainText, 3u},
    CapitalsRun {"PlainTextLines1", TypedInto::PlainText, 4u, true},
    CapitalsRun {"PlainTextLines2", TypedInto::PlainText, 5u, true},
    CapitalsRun {"TypedField1", TypedInto::TypedField, 1u},
    CapitalsRun {"TypedField2", TypedInto::TypedField, 2u},
    CapitalsRun {"TypedField3", TypedInto::TypedField, 3u},
    CapitalsRun {"PersonField1", TypedInto::PersonField, 1u},
    CapitalsRun {"PersonField2", TypedInto::PersonField, 2u},
    CapitalsRun {"PersonField3", TypedInto::PersonField, 3u},
    CapitalsRun {"EmptyField1", TypedInto::EmptyField, 1u},
    CapitalsRun {"EmptyField2", TypedInto::EmptyField, 2u},
    CapitalsRun {"PlainTextLongCapitals1", TypedInto::PlainText, 6u, false, true},
    CapitalsRun {"PlainTextLongCapitals2", TypedInto::PlainText, 7u, true, true},
};

TEST_P(CACapitalsTypingTest, TypedCharactersFollowEveryStepUnderCapitalsAndTheirUndo)
{
    // One run of each kind, the others in a full run.
    const auto kindOf = [](const CapitalsRun &run) { return std::tuple(int(run.kind), run.returnBreaks, run.longCapitals); };
    const auto nameOf = [](const CapitalsRun &run) { return std::string(run.name); };
    PW_SKIP_UNLESS_DRAWN(pwtest::isDrawn(kCapitalsRuns, GetParam(), kindOf, nameOf, 1));
    ASSERT_TRUE(start());
    // Letters whose capitals are two ("ß", "ﬁ") where the row asks for them.
    QString model = kind() == TypedInto::PlainText
                        ? (GetParam().longCapitals ? u"Stra\u00DFe \uFB01ne"_s : u"McKee iPhone"_s) + u"\nABC deF"_s
                    : kind() == TypedInto::EmptyField ? QString()
                                                      : u"Sankt Gallen"_s;
    ASSERT_TRUE(makeText(model));
    // A line broken with Shift-Return breaks with a line separator.
    if (kind() == TypedInto::PlainText && shown() == QString(model).replace(u'\n', QChar::LineSeparator))
        model = shown();
    ASSERT_TRUE(showsModel(model, false));
    if (GetParam().longCapitals) {
        ASSERT_TRUE(openAt(0));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_TRUE(chooseWatched("increaseFontSize", "Format > Font > Bigger of three letters"));
        click(nullptr);
    }
    QString otherModel = u"Other"_s;
    ASSERT_TRUE(makeOther(otherModel));
    savePath = path(u"while-typing.pwdc"_s);
    forgetHistory();
    const QByteArray first = bytes();
    const QString firstCity = personCity();
    QString personModel = kind() == TypedInto::PlainText ? QString() : personCity();

    QByteArray lastSaved = first;
    std::mt19937 random(GetParam().seed);
    const auto pick = [&random](int below) { return int(random() % unsigned(below)); };
    const QString alphabet = (GetParam().returnBreaks ? u"aBcxYZé ü-\n"_s : u"aBcxYZé ü-"_s)
                             + (GetParam().longCapitals ? u"\u00DF\u0149\uFB01\u1FB3"_s : QString());
    const auto someLetters = [&] {
        QString letters;
        for (int n = 1 + pick(3); n > 0; --n)
            letters += alphabet.at(pick(int(alphabet.size())));
        return letters;
    };
    // The model's history: each state with the number of steps the window recorded for it.
    struct State
    {
        QString letters;
        bool capitals;
        int steps;
        QString other;
        QString person;
    };
    std::vector<State> done;
    std::vector<State> undone;
    bool capitals = false;
    int stepsTaken = 0;
    int steps = 0;
    int walks = 0;
    QObject::connect(&undo(), &PWUndoManager::changeRecorded, [&steps] { ++steps; });
    // Edit > Undo then Edit > Redo give the bytes of before them; the steps they record are theirs.
    const auto undoAndRedoKeep = [&](const char *what) {
        const QByteArray before = bytes();
        const int recorded = steps;
        ASSERT_TRUE(chooseWatched("undo", std::string("Edit > Undo after ") + what));
        ASSERT_TRUE(chooseWatched("redo", std::string("Edit > Redo after ") + what));
        EXPECT_EQ(shelltest::savedDifference(bytes(), before), QString()) << "undo then redo of " << what;
        steps = recorded;
    };

    for (int round = 0; round < 30; ++round) {
        // As the hang was met: capitals ticked, unticked, then Edit > Capitalize.
        const int what = round < 4 ? std::array {0, 0, 9, 13}[std::size_t(round)] : pick(14);
        const QString before = model;
        const bool capitalsBefore = capitals;
        const QString otherBefore = otherModel;
        const QString personBefore = personModel;
        steps = 0;
        std::string act;
        bool recorded = true;
        if (what == 0 || (what == 1 && !capitals)) {
            act = "capitals ticked or unticked";
            ASSERT_TRUE(tickCapitals());
            capitals = !capitals;
        } else if (what <= 3) {
            const qsizetype place = pick(int(model.size()) + 1);
            const QString letters = someLetters();
            act = "typed \"" + letters.toStdString() + "\" at " + std::to_string(place);
            ASSERT_TRUE(openAt(place));
            typeLetters(letters);
            click(nullptr);
            model.insert(place, letters);
            personModel = model;
        } else if (what == 4 && model.size() > 2) {
            const qsizetype place = 1 + pick(int(model.size()));
            const qsizetype count = std::min<qsizetype>(place, 1 + pick(2));
            act = "deleted " + std::to_string(count) + " before " + std::to_string(place);
            ASSERT_TRUE(openAt(place));
            for (qsizetype i = 0; i < count; ++i)
                QTest::keyClick(canvas, Qt::Key_Backspace);
            click(nullptr);
            model.remove(place - count, count);
            personModel = model;
        } else if (what == 5) {
            const qsizetype place = pick(int(model.size()) + 1);
            const QString letters = someLetters();
            act = "pasted \"" + letters.toStdString() + "\" at " + std::to_string(place);
            QGuiApplication::clipboard()->setText(letters);
            ASSERT_TRUE(openAt(place));
            QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
            click(nullptr);
            model.insert(place, letters);
            personModel = model;
            undoAndRedoKeep("the paste");
        } else if (what == 8) {
            act = "font made bigger";
            selectItem();
            ASSERT_TRUE(chooseWatched("increaseFontSize", "Format > Font > Bigger"));
        } else if (what == 9) {
            act = "Edit > Capitalize";
            selectItem();
            ASSERT_TRUE(chooseWatched("capitalizeSelection", act));
            // A text shown in capitals shows them already; others take them as their letters, and
            // a panel's person takes them from its fields.
            if (!capitals) {
                model = model.toUpper();
                personModel = model;
            }
        } else if (what == 13) {
            const qsizetype place = pick(int(model.size()) + 1);
            const QString letters = pick(2) ? someLetters() : QString();
            act = "typed \"" + letters.toStdString() + "\" at " + std::to_string(place) + ", then Edit > Capitalize";
            ASSERT_TRUE(openAt(place));
            typeLetters(letters);
            ASSERT_TRUE(chooseWatched("capitalizeSelection", act)) << "the item acts while the text is typed in";
            ASSERT_FALSE(canvas->isEditingText()) << "the edit ends";
            // What was typed, then the capitals, as from the item selected.
            model.insert(place, letters);
            if (!capitals)
                model = model.toUpper();
            if (!capitals || !letters.isEmpty())
                personModel = model;
        } else if (what == 10 && !model.isEmpty()) {
            const qsizetype from = pick(int(model.size()));
            const qsizetype count = 1 + pick(int(std::min<qsizetype>(4, model.size() - from)));
            const qsizetype place = pick(int(otherModel.size()) + 1);
            const bool byMenu = pick(2) == 0;
            act = "copied " + std::to_string(count) + " at " + std::to_string(from)
                  + (byMenu ? " with the right-click menu" : " with Ctrl+C") + ", pasted into the other text at "
                  + std::to_string(place);
            ASSERT_TRUE(openAt(from));
            for (qsizetype i = 0; i < count; ++i)
                QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
            if (byMenu)
                ASSERT_TRUE(copyWithTheEditorsMenu()) << "the editor's menu offers Copy of the selection";
            else
                QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
            click(nullptr);
            const QString copied = capitals ? capitalsOf(model.mid(from, count)) : model.mid(from, count);
            const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
            ASSERT_TRUE(clipboard);
            EXPECT_EQ(clipboard->text(), QString(copied).replace(QChar::LineSeparator, u'\n'))
                << "the copy holds the letters shown";
            EXPECT_FALSE(clipboard->html().contains(u"text-transform"_s)) << "and no style that shows capitals";
            ASSERT_TRUE(openAt(place, other));
            QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
            click(nullptr);
            otherModel.insert(place, copied);
            undoAndRedoKeep("the paste into the other text");
        } else if (what == 11) {
            const qsizetype place = pick(int(model.size()) + 1);
            const QString letters = pick(2) ? someLetters() : QStringList {u"NASA HQ"_s, u"HQ"_s}.at(pick(2));
            act = "typed \"" + letters.toStdString() + "\" at " + std::to_string(place) + " and saved while typing";
            ASSERT_TRUE(openAt(place));
            typeLetters(letters);
            pwtest::StepDeadline::run("Ctrl+S while typing", [&] {
                QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            });
            const QByteArray whileTyping = pwtest::readFile(savePath);
            model.insert(place, letters);
            personModel = model;
            EXPECT_TRUE(savesModel(whileTyping, model)) << "the save holds what was typed";
            ASSERT_TRUE(canvas->isEditingText()) << "typing goes on after the save";
            EXPECT_EQ(canvas->fieldEditor()->textCursor().position(), place + letters.size()) << "where it was";
            click(nullptr);
            QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(shelltest::savedDifference(pwtest::readFile(savePath), whileTyping), QString())
                << "a save while typing writes what leaving the edit and saving writes";
        } else if (what == 12 && walks < 2) {
            act = "every Edit and Format item that can act, each undone";
            ++walks;
            recorded = false;
            for (const CAMainMenu::Item &item : CAMainMenu::table()) {
                const QString top = item.menu.section(u'/', 0, 0);
                if ((top != u"Edit"_s && top != u"Format"_s) || item.action.isEmpty() || kNotWalked.contains(item.action))
                    continue;
                const std::string name = (item.menu + u" > "_s + item.title).toStdString() + " (round "
                                         + std::to_string(round) + ")";
                selectItem();
                const QByteArray itemBefore = bytes();
                steps = 0;
                if (!chooseWatched(item.action.toLatin1().constData(), name, item.tag))
                    continue;
                if (steps == 0) {
                    EXPECT_EQ(shelltest::savedDifference(bytes(), itemBefore), QString()) << name << " without a step";
                    continue;
                }
                EXPECT_EQ(steps, 1) << name << " is one step";
                const int taken = steps;
                for (int i = 0; i < taken; ++i)
                    ASSERT_TRUE(chooseWatched("undo", "Edit > Undo of " + name));
                EXPECT_EQ(shelltest::savedDifference(bytes(), itemBefore), QString()) << name << " undone";
            }
            // What the walk took back waits to be put again: the model's own redo is gone.
            undone.clear();
        } else if (what == 6 && !done.empty()) {
            act = "undone";
            const State last = done.back();
            done.pop_back();
            for (int i = 0; i < last.steps; ++i)
                ASSERT_TRUE(chooseWatched("undo", "Edit > Undo"));
            undone.push_back({model, capitals, last.steps, otherModel, personModel});
            model = last.letters;
            capitals = last.capitals;
            otherModel = last.other;
            personModel = last.person;
        } else if (what == 7 && !undone.empty()) {
            act = "redone";
            const State next = undone.back();
            undone.pop_back();
            for (int i = 0; i < next.steps; ++i)
                ASSERT_TRUE(chooseWatched("redo", "Edit > Redo"));
            done.push_back({model, capitals, next.steps, otherModel, personModel});
            model = next.letters;
            capitals = next.capitals;
            otherModel = next.other;
            personModel = next.person;
        } else {
            continue;
        }
        SCOPED_TRACE("round " + std::to_string(round) + ": " + act);
        const bool restyled = what == 8;
        if (recorded && act != "undone" && act != "redone" && !(restyled && steps == 0)) {
            EXPECT_GT(steps, 0) << "the window recorded the step";
            done.push_back({before, capitalsBefore, steps, otherBefore, personBefore});
            undone.clear();
            stepsTaken += steps;
        }
        ASSERT_TRUE(showsModel(model, capitals));
        const QByteArray saved = bytes();
        if (what == 9 && !capitals) {
            EXPECT_EQ(typedRuns(saved), typedRuns(lastSaved, true)) << "each run in capitals, in its own style";
        }
        lastSaved = saved;
        EXPECT_TRUE(savesModel(saved, model)) << "a save holds the characters typed";
        EXPECT_EQ(other->GetText()->getString(), otherModel) << "the other text shows the letters it was given";
        EXPECT_EQ(savedOther(saved), otherModel) << "and a save holds them";
        EXPECT_FALSE(showsCaseByStyle(other)) << "it shows what it keeps";
        if (kind() != TypedInto::PlainText) {
            EXPECT_EQ(personCity(), personModel) << "the person holds the characters typed";
        }
    }
    ASSERT_GT(stepsTaken, 5);

    // Every step undone gives the first save back, persons included; every step redone the last.
    const QByteArray last = bytes();
    int back = 0;
    while (undo().canUndo()) {
        ASSERT_TRUE(chooseWatched("undo", "Edit > Undo, all the way back"));
        ++back;
    }
    EXPECT_EQ(shelltest::savedDifference(bytes(), first), QString()) << "every step undone";
    EXPECT_EQ(personCity(), firstCity);
    for (int i = 0; i < back; ++i) {
        ASSERT_TRUE(chooseWatched("redo", "Edit > Redo, all the way forward"));
    }
    EXPECT_EQ(shelltest::savedDifference(bytes(), last), QString()) << "every step redone";

    // Saved, opened again and unticked, the text shows the letters typed.
    const QString file = path(u"typed.pwdc"_s);
    ASSERT_TRUE(pwtest::writeFile(file, last));
    std::shared_ptr<CAOpenDocument> opened = manager().openDocument(file);
    auto *w = opened ? qobject_cast<CAMainWindowController *>(opened->window.data()) : nullptr;
    ASSERT_TRUE(w);
    w->activateWindow();
    canvas = w->docView();
    paint();
    ASSERT_TRUE(showsModel(model, capitals));
    if (capitals) {
        ASSERT_TRUE(tickCapitals());
    }
    EXPECT_TRUE(showsModel(model, false)) << "opened again and unticked";
    if (kind() != TypedInto::PlainText) {
        EXPECT_EQ(personCity(), personModel);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, CACapitalsTypingTest, ::testing::ValuesIn(kCapitalsRuns),
                         [](const auto &info) { return std::string(info.param.name); });
