// What is pasted while a text is typed, and the editing items of the Edit menu chosen while it is
// typed, as a user pastes and chooses them: pasted words and paragraphs take the style of the
// letters and the paragraph they land in where they bring none; each item (with and without a
// selection, with text on the clipboard and without, in a text shown in capitals) is enabled
// exactly when its key would act and does what the key does.
#include "TypingInPlaceFixture.h"

namespace {

using typinginplace::CATypingInPlaceTest;

// What is pasted into a text of a shipped design takes the style of the letters and the paragraph
// where it lands wherever it brings none of its own, and keeps what it brings: plain lines, a web
// page's paragraphs (an empty one among them), and styled ones (bold, a colour). One design of each
// group of the shipped samples, its first text of a paragraph alignment other than left where it
// has one; judged by the saved runs against the runs the text was saved with.
TEST_F(CATypingInPlaceTest, PastedTextTakesTheStyleAndParagraphItLandsInWhereItBringsNone)
{
    ASSERT_TRUE(start());
    saveAnswer = CADocumentManager::SaveAnswer::DontSave;
    // One design of each name and kind ("Envelope7/Handling/Fragile.pwdc" stands for every
    // envelope's "Handling/Fragile.pwdc"): the same texts on papers of other sizes.
    QStringList designs;
    QSet<QString> groups;
    for (const QString &relative : assistanttest::sampleDesigns()) {
        QString group = relative;
        group.remove(QRegularExpression(u"\\d+(?=/)"_s));
        if (!groups.contains(group)) {
            groups.insert(group);
            designs << QDir(assistanttest::sampleTemplates()).filePath(relative);
        }
    }
    ASSERT_GT(designs.size(), 3);
    // The saved runs of the text that begins with the letters given.
    const auto savedRuns = [](const QByteArray &saved, const QString &begins) {
        std::optional<PWAttributedString> found;
        std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            for (const PWPlist &item : value.toArray())
                walk(item);
            const PWPlist stored = value.value(u"Text Storage 2"_s);
            if (std::optional<PWAttributedString> runs =
                    stored.isData() ? PWKeyedUnarchiver::unarchiveAttributedString(stored.toData()) : std::nullopt;
                runs && !found && runs->string().startsWith(begins))
                found = runs;
            for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                walk(entry.second);
        };
        walk(PWPlist::parse(saved).value_or(PWPlist()));
        return found;
    };
    const auto style = [](const QTextCharFormat &format) {
        return u"%1 %2 pt %3"_s.arg(format.stringProperty(PWTextAttributes::PostScriptFontName))
            .arg(format.fontPointSize())
            .arg(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name() : u"none"_s);
    };
    int pasted = 0;
    for (const QString &design : designs) {
        SCOPED_TRACE(design.toStdString());
        // A design without any text has nothing to paste into.
        if (!openedText(design, QString()))
            continue;
        CFTComponent *text = nullptr;
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents()) {
            const bool free = component->getClassID() == ciText || component->getClassID() == ciTextBlock
                              || (component->getClassID() == ciAddressText && component->GetTextCategory() == tcSimpleText);
            if (!free || !component->GetText() || component->GetText()->getString().trimmed().isEmpty())
                continue;
            if (!text || ((int(component->GetAlignment()) & 0x0F) != 0 && (int(text->GetAlignment()) & 0x0F) == 0))
                text = component;
        }
        if (!text)
            continue;
        const QString words = text->GetText()->getString();
        const std::optional<PWAttributedString> was = savedRuns(bytes(), words);
        ASSERT_TRUE(was && !was->runs().isEmpty());
        const PWAttributedString::Run &last = was->runs().back();
        const int kind = pasted++ % 3;
        auto *data = new QMimeData;
        if (kind == 0)
            data->setText(u"Pa\n\nQb"_s);
        else if (kind == 1)
            data->setHtml(u"<html><body><!--StartFragment--><p>Pa</p><p></p><p>Qb</p><!--EndFragment--></body></html>"_s);
        else
            data->setHtml(u"<p><b>Pa</b></p><p><br></p><p><span style=\"color:#00ff00\">Qb</span></p>"_s);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
        ASSERT_TRUE(canvas->isEditingText());
        QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(canvas, u"Zq"_s);
        click(nullptr);
        const QString expected = words + u"Pa\n\nQbZq"_s;
        EXPECT_EQ(text->GetText()->getString(), expected) << "the empty paragraph is kept";
        const std::optional<PWAttributedString> now = savedRuns(bytes(), words);
        ASSERT_TRUE(now);
        ASSERT_EQ(now->string(), expected);
        const qsizetype from = words.size();
        for (const PWAttributedString::Run &run : now->runs()) {
            if (run.start + run.length <= from)
                continue;
            const QString letters = now->string().mid(run.start, run.length);
            SCOPED_TRACE(letters.toStdString() + " pasted as " + std::to_string(kind));
            EXPECT_EQ(run.blockFormat.alignment() & Qt::AlignHorizontal_Mask,
                      last.blockFormat.alignment() & Qt::AlignHorizontal_Mask)
                << "the paragraph's alignment";
            EXPECT_EQ(run.charFormat.fontPointSize(), last.charFormat.fontPointSize()) << "the text's size";
            if (kind == 2 && letters.contains(u"Pa"_s)) {
                EXPECT_GE(run.charFormat.fontWeight(), QFont::Bold) << "its own weight";
                EXPECT_EQ(run.charFormat.foreground().color(), last.charFormat.foreground().color());
            } else if (kind == 2 && letters.contains(u"Qb"_s)) {
                EXPECT_EQ(run.charFormat.foreground().color(), QColor(0, 255, 0)) << "its own colour";
            } else {
                EXPECT_EQ(style(run.charFormat), style(last.charFormat)) << "the text's font, size and colour";
            }
        }
    }
    EXPECT_GE(pasted, 6) << "the samples hold texts to paste into";
}

struct EditItemWhileTyping
{
    const char *name;
    const char *action;
    bool capitals;
    // The selection made with Shift and the arrow keys: from, count; a count of 0 is the caret.
    int from;
    int count;
    // What the clipboard holds before: text, or nothing at all (null).
    const char16_t *clipboard;
    bool enabled;
    // The text typed in and the clipboard's text after the item (null: as before).
    const char16_t *text;
    const char16_t *clipboardAfter;
};

void PrintTo(const EditItemWhileTyping &row, std::ostream *out)
{
    *out << row.name;
}

class EditMenuWhileTypingTest : public CATypingInPlaceTest, public ::testing::WithParamInterface<EditItemWhileTyping>
{
};

TEST_P(EditMenuWhileTypingTest, TheItemIsEnabledExactlyWhenItsKeyActsAndDoesWhatTheKeyDoes)
{
    const EditItemWhileTyping &c = GetParam();
    ASSERT_TRUE(start());
    CFTComponent *text = madeWithTheTextTool(u"Hello world"_s);
    ASSERT_TRUE(text);
    click(nullptr);
    if (c.capitals) {
        click(text);
        auto *box = control<QCheckBox>(CAPropertiesController::TextTab, "m_capitalizeButton");
        ASSERT_TRUE(box && box->isEnabled());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        paint();
        ASSERT_EQ(text->GetText()->getString(), u"HELLO WORLD"_s);
    }
    if (c.clipboard)
        QGuiApplication::clipboard()->setText(QString::fromUtf16(c.clipboard));
    else
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
    const QString clipboardBefore = QGuiApplication::clipboard()->text();

    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
    ASSERT_TRUE(canvas->isEditingText());
    QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < c.from; ++i)
        QTest::keyClick(canvas, Qt::Key_Right);
    for (int i = 0; i < c.count; ++i)
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);

    // The Edit menu as it shows when it opens.
    QAction *item = menuItem(c.action);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->isEnabled(), c.enabled);
    if (!c.enabled)
        return;
    item->trigger();
    paint();
    ASSERT_TRUE(canvas->isEditingText()) << "typing goes on";
    if (QString::fromLatin1(c.action) == u"selectAll"_s) {
        EXPECT_EQ(canvas->fieldEditor()->textCursor().selectedText().size(), 11) << "the whole text is selected";
        // What is typed next takes its place.
        QTest::keyClicks(canvas, u"Z"_s);
    }
    const QString expected = c.text ? QString::fromUtf16(c.text) : u"Hello world"_s;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboardAfter ? QString::fromUtf16(c.clipboardAfter) : clipboardBefore);
    click(nullptr);
    EXPECT_TRUE(savesText(expected)) << "what the item did is what a save holds";
    EXPECT_EQ(text->GetText()->getString(), c.capitals ? expected.toUpper() : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, EditMenuWhileTypingTest,
    ::testing::Values(
        EditItemWhileTyping {"CopyWithoutASelection", "copy", false, 5, 0, u"kept", false, nullptr, nullptr},
        EditItemWhileTyping {"CopyASelection", "copy", false, 6, 5, u"kept", true, nullptr, u"world"},
        EditItemWhileTyping {"CopyUnderCapitals", "copy", true, 6, 5, nullptr, true, nullptr, u"WORLD"},
        EditItemWhileTyping {"CutWithoutASelection", "cut", false, 5, 0, nullptr, false, nullptr, nullptr},
        EditItemWhileTyping {"CutASelection", "cut", false, 0, 6, u"kept", true, u"world", u"Hello "},
        EditItemWhileTyping {"CutUnderCapitals", "cut", true, 0, 6, nullptr, true, u"world", u"HELLO "},
        EditItemWhileTyping {"PasteAtTheCaret", "paste", false, 5, 0, u"XY", true, u"HelloXY world", nullptr},
        EditItemWhileTyping {"PasteOverASelection", "paste", false, 6, 5, u"XY", true, u"Hello XY", nullptr},
        EditItemWhileTyping {"PasteUnderCapitals", "paste", true, 6, 5, u"xy", true, u"Hello xy", nullptr},
        EditItemWhileTyping {"PasteWithNothingOnTheClipboard", "paste", false, 5, 0, nullptr, false, nullptr, nullptr},
        EditItemWhileTyping {"SelectAll", "selectAll", false, 3, 0, u"kept", true, u"Z", nullptr},
        EditItemWhileTyping {"SelectAllWithASelection", "selectAll", false, 0, 2, nullptr, true, u"Z", nullptr},
        EditItemWhileTyping {"DeleteWithoutASelection", "delete", false, 5, 0, u"kept", false, nullptr, nullptr},
        EditItemWhileTyping {"DeleteASelection", "delete", false, 5, 6, u"kept", true, u"Hello", nullptr},
        EditItemWhileTyping {"DuplicateStaysOff", "duplicate", false, 6, 5, u"kept", false, nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
