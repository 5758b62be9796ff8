// A text of two styles and two paragraphs shown in capitals, edited in place by random runs of
// what an editor does to its document (characters typed in the style at the caret, a range
// deleted, plain text pasted in a style of its own, the editor's own Undo and Redo): at the end
// the text shows the capitals of the characters a plain model of the edits holds, keeps them as
// typed beside the capitals, each run keeps its own style and none is left with the edit's; an
// edit that changed no character leaves the text exactly as it was.
#include "kernel/text/CFTAText.h"

#include "TextTestSupport.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTACapitalsTyping.h"
#include "platform/PWAttributedString.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

#include <random>

using texttest::sans;

namespace {

QString capitalsOfEach(const QString &letters)
{
    QString shown;
    for (const QChar c : letters)
        shown += c.toUpper();
    return shown;
}

// Each run's style and length: what the edit must give back apart from the letters.
QStringList stylesOf(CFTAText &text)
{
    QStringList styles;
    const QTextDocument *document = text.GetText()->getContents();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            styles << QString::number(format.fontPointSize()) + u'/' + QString::number(format.fontWeight()) + u'/'
                          + QString::number(int(format.hasProperty(QTextFormat::FontCapitalization)));
        }
    return styles;
}

// "McKee iPhone" in 12 points, a paragraph break, "ABC deF" bold in 14.
std::unique_ptr<CFTAText> styledText()
{
    auto text = std::make_unique<CFTAText>(10, 10, 200, 40, nullptr);
    text->SetFontAttr(sans(12));
    text->SetString(CDDString(u"McKee iPhone\nABC deF"_s));
    QTextCursor cursor(text->GetText()->getContents());
    cursor.setPosition(13);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat bold = sans(14);
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    return text;
}

// The text as a save writes it.
QByteArray savedText(CFTAText &text)
{
    CDDArchive archive(true);
    archive.SetClassID(text.getClassID());
    text.Serialize(archive, nullptr);
    return archive.getDict().toXml();
}

} // namespace

TEST(CFTACapitalsTypingTest, RandomEditsUnderCapitalsKeepTheCharactersTypedAndEachRunsStyle)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::unique_ptr<CFTAText> text = styledText();
        QString model = text->GetText()->getString();
        text->setRepresentationType(objectRepType(orCapitals), true);
        ASSERT_EQ(text->GetText()->getString(), capitalsOfEach(model));
        const QStringList styles = stylesOf(*text);

        text->startEditText(nullptr, nullptr);
        QTextDocument *document = text->GetText()->getContents();
        auto *typing = document->findChild<CFTACapitalsTyping *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(typing, nullptr);
        std::mt19937 random(seed);
        const auto pick = [&random](int below) { return int(random() % unsigned(std::max(1, below))); };
        // The model's states before each step of the document's history, and after each undone.
        std::vector<QString> undoable;
        std::vector<QString> redoable;
        for (int round = 0; round < 30; ++round) {
            const int steps = document->availableUndoSteps();
            const QString before = model;
            const int what = pick(6);
            QTextCursor cursor(document);
            if (what <= 1) {
                const int at = pick(int(model.size()) + 1);
                const QString letters = QStringList {u"x"_s, u"aB"_s, u"é ü"_s, u"Zz-"_s}.at(pick(4));
                cursor.setPosition(at);
                cursor.insertText(letters);
                model.insert(at, letters);
            } else if (what == 2 && model.size() > 1) {
                const int at = pick(int(model.size()));
                const int count = 1 + pick(std::min<int>(3, int(model.size()) - at));
                cursor.setPosition(at);
                cursor.setPosition(at + count, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                model.remove(at, count);
            } else if (what == 3) {
                // Pasted with a style of its own, as text from elsewhere comes.
                const int at = pick(int(model.size()) + 1);
                cursor.setPosition(at);
                cursor.insertFragment(QTextDocumentFragment::fromHtml(u"<span style=\"font-size:9pt\">pQ</span>"_s));
                model.insert(at, u"pQ"_s);
            } else if (what == 4 && !undoable.empty() && document->isUndoAvailable()) {
                document->undo();
                redoable.push_back(model);
                model = undoable.back();
                undoable.pop_back();
            } else if (what == 5 && !redoable.empty() && document->isRedoAvailable()) {
                document->redo();
                undoable.push_back(model);
                model = redoable.back();
                redoable.pop_back();
            }
            if (what <= 3 && model != before) {
                redoable.clear();
                // Typing next to what was just typed joins its step in the document's history.
                if (document->availableUndoSteps() > steps)
                    undoable.push_back(before);
            }
            typing->showTypedInCapitals();
            ASSERT_EQ(text->GetText()->getString(), model) << "the editor works on the characters typed";
        }
        const QByteArray whileTyped = savedText(*text);
        text->endEditText(nullptr);
        EXPECT_EQ(savedText(*text), whileTyped) << "a save while typing writes what the end of the edit leaves";
        EXPECT_EQ(text->GetText()->getString(), capitalsOfEach(model));
        EXPECT_EQ(text->typedString(), model);
        // Measured as the same text made afresh.
        CDDText fresh;
        fresh.copy(text->GetText());
        EXPECT_DOUBLE_EQ(text->GetText()->getContSizeX(), fresh.getContSizeX());
        EXPECT_DOUBLE_EQ(text->GetText()->getContSizeY(), fresh.getContSizeY());
        EXPECT_FALSE(stylesOf(*text).join(u' ').contains(u"/1"_s)) << "no run keeps the edit's style";
        EXPECT_EQ(document->findChild<CFTACapitalsTyping *>(), nullptr);

        text->setRepresentationType(objectRepType(0), true);
        EXPECT_EQ(text->GetText()->getString(), model) << "unticked";
        if (model == u"McKee iPhone\nABC deF"_s) {
            EXPECT_EQ(stylesOf(*text), styles);
        }
    }
}

TEST(CFTACapitalsTypingTest, AnEditThatChangesNoCharacterLeavesTheTextAsItWas)
{
    // Kept as typed, and a file's capitals with nothing known beneath them.
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "typed known" : "capitals only");
        const std::unique_ptr<CFTAText> text = styledText();
        text->setRepresentationType(objectRepType(orCapitals), true);
        if (!known)
            text->restoreTypedCharacters({});
        const CFTAText::TypedCharacters kept = text->typedCharacters();
        const QString shown = text->GetText()->getString();
        const QStringList styles = stylesOf(*text);
        text->startEditText(nullptr, nullptr);
        QTextCursor cursor(text->GetText()->getContents());
        cursor.setPosition(3);
        cursor.insertText(u"q"_s);
        cursor.deletePreviousChar();
        text->endEditText(nullptr);
        EXPECT_EQ(text->GetText()->getString(), shown);
        EXPECT_EQ(text->typedCharacters(), kept);
        EXPECT_EQ(stylesOf(*text), styles);
    }
}

TEST(CFTACapitalsTypingTest, TypedIntoCapitalsOnlyTheRestUnticksAsBefore)
{
    // A file that held only the capitals unticks as it did (a capital first letter, small ones after
    // it); what is typed into it comes back as typed.
    const auto capitalsOnly = [] {
        std::unique_ptr<CFTAText> text = styledText();
        text->setRepresentationType(objectRepType(orCapitals), true);
        text->restoreTypedCharacters({});
        return text;
    };
    const std::unique_ptr<CFTAText> untouched = capitalsOnly();
    untouched->setRepresentationType(objectRepType(0), true);
    const QString unticked = untouched->GetText()->getString();
    ASSERT_NE(unticked, capitalsOfEach(unticked));

    const std::unique_ptr<CFTAText> text = capitalsOnly();
    text->startEditText(nullptr, nullptr);
    QTextCursor cursor(text->GetText()->getContents());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u" xY"_s);
    text->endEditText(nullptr);
    EXPECT_EQ(text->GetText()->getString(), capitalsOfEach(unticked + u" xY"_s));
    text->setRepresentationType(objectRepType(0), true);
    EXPECT_EQ(text->GetText()->getString(), unticked + u" xY"_s);
}

// Whatever replaces the text while it is typed into, capitals among it, a save meanwhile writes
// what the end of the edit leaves, and the text saved, read back and unticked shows what was typed:
// over a text known as typed, over a file's capitals with nothing known beneath them, and over
// an empty text.
TEST(CFTACapitalsTypingTest, ASaveWhileTypingWritesWhatTheEndOfTheEditLeaves)
{
    const QStringList typedTexts = {u"NASA HQ"_s, u"HQ"_s, u"McKee iPhone\nABC deF"_s, u"mckee"_s, u"\u00DF ij"_s, QString()};
    for (int start = 0; start < 3; ++start) {
        for (const QString &typed : typedTexts) {
            SCOPED_TRACE("start " + std::to_string(start) + ", typed \"" + typed.toStdString() + '"');
            std::unique_ptr<CFTAText> text = styledText();
            if (start == 2)
                text->SetString(CDDString());
            text->setRepresentationType(objectRepType(orCapitals), true);
            if (start == 1)
                text->restoreTypedCharacters({});
            text->startEditText(nullptr, nullptr);
            QTextCursor cursor(text->GetText()->getContents());
            cursor.select(QTextCursor::Document);
            cursor.insertText(typed);
            const QByteArray whileTyped = savedText(*text);
            text->endEditText(nullptr);
            EXPECT_EQ(savedText(*text), whileTyped);

            CDDArchive archive(false);
            archive.Attach(*PWPlist::parse(whileTyped));
            std::unique_ptr<CFTComponent> read = CFTComponent::CreateFromArchive(archive, nullptr, nullptr);
            ASSERT_TRUE(read);
            read->setRepresentationType(objectRepType(0), true);
            EXPECT_EQ(read->GetText()->getString(), typed) << "read back and unticked";
        }
    }
}

namespace {

// The document drawn as a window draws it.
QImage drawn(QTextDocument &document)
{
    document.setTextWidth(400);
    QImage image(420, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

bool anyCaseStyle(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(QTextFormat::FontCapitalization))
                return true;
    return false;
}

} // namespace

// Text that comes in with a case of its own by style (as other programs copy it) takes that case in
// its letters: drawn the same before and after (kerning aside, which Qt leaves out between the
// letters it changes), with no such style left, so that the text keeps what it shows. Small
// capitals, which letters cannot show, lose their style only.
TEST(CFTACapitalsTypingTest, CaseStylesThatCameInBecomeTheLettersTheyShow)
{
    const QList<QFont::Capitalization> cases = {QFont::AllUppercase, QFont::AllLowercase, QFont::Capitalize};
    const QStringList samples = {u"McKee iPhone"_s, u"deF-ghi jKL"_s, u"\u00e9t\u00e9 \u00fcber"_s,
                                 u"o'neil WAVE Te"_s, u"x1y 2b"_s};
    QFont font(u"DejaVu Sans"_s, 14);
    font.setKerning(false);
    for (const QFont::Capitalization capitalization : cases) {
        for (const QString &sample : samples) {
            // Begun mid-word, where the paragraph's words begin is what counts.
            for (const QString &before : {u"Plain "_s, u"Pl"_s}) {
                SCOPED_TRACE(std::to_string(int(capitalization)) + ' ' + (before + sample).toStdString());
                QTextDocument document;
                document.setDefaultFont(font);
                QTextCursor cursor(&document);
                cursor.insertText(before);
                QTextCharFormat own;
                own.setFontCapitalization(capitalization);
                own.setFontPointSize(18);
                own.setForeground(QColor(0xc0, 0x30, 0x20));
                cursor.insertText(sample, own);
                cursor.insertText(u" end"_s, QTextCharFormat());
                const QImage shown = drawn(document);
                EXPECT_TRUE(CFTACapitalsTyping::caseStylesToLetters(&document, false));
                EXPECT_FALSE(anyCaseStyle(document));
                EXPECT_EQ(drawn(document), shown) << qPrintable(document.toPlainText());
                EXPECT_FALSE(CFTACapitalsTyping::caseStylesToLetters(&document, false)) << "nothing left to change";
            }
        }
    }
    // As a copy of capitals out of another program comes, and small capitals.
    QTextDocument copied;
    copied.setDefaultFont(font);
    QTextCursor(&copied).insertFragment(QTextDocumentFragment::fromHtml(
        u"<span style=\"text-transform:uppercase\">McKee</span> <span style=\"font-variant:small-caps\">Ann</span>"_s));
    ASSERT_TRUE(anyCaseStyle(copied));
    EXPECT_TRUE(CFTACapitalsTyping::caseStylesToLetters(&copied, false));
    EXPECT_FALSE(anyCaseStyle(copied));
    EXPECT_EQ(copied.toPlainText(), u"MCKEE Ann"_s);
}

// A copy out of a text typed into under capitals carries what the text shows: each letter's
// capital, in the run's own style, without the style that shows capitals; pasted into another
// document it draws as the capitals drew.
TEST(CFTACapitalsTypingTest, ACopyOutOfAnEditUnderCapitalsCarriesTheCapitalsShown)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::unique_ptr<CFTAText> text = styledText();
        const QString letters = text->GetText()->getString();
        text->setRepresentationType(objectRepType(orCapitals), true);
        text->startEditText(nullptr, nullptr);
        QTextDocument *document = text->GetText()->getContents();
        std::mt19937 random(seed);
        const int from = int(random() % unsigned(letters.size()));
        const int to = from + 1 + int(random() % unsigned(letters.size() - from));
        QTextCursor selection(document);
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        const QTextDocumentFragment shown = CFTACapitalsTyping::shownFragment(selection.selection());
        EXPECT_EQ(shown.toPlainText(), capitalsOfEach(letters.mid(from, to - from)).replace(u'\n', u'\u2029')
                                           .replace(QChar::ParagraphSeparator, u'\n'));
        QTextDocument pasted;
        QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(shown.toHtml()));
        EXPECT_FALSE(anyCaseStyle(pasted)) << "the copy carries no style that shows capitals";
        QTextDocument typedCopy;
        QTextCursor(&typedCopy).insertFragment(selection.selection());
        EXPECT_EQ(drawn(pasted), drawn(typedCopy)) << "drawn as the capitals drew";
        EXPECT_EQ(document->toPlainText(), letters) << "the edit itself is left as it was";
        text->endEditText(nullptr);
    }
}

namespace {

// Every character whose capitals are more or fewer UTF-16 units than itself, as Unicode maps them.
QStringList lettersOfAnotherLength()
{
    QStringList letters;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const QString letter = QChar::isSurrogate(c) ? QString() : QString::fromUcs4(&c, 1);
        if (letter.toUpper().size() != letter.size())
            letters << letter;
    }
    return letters;
}

// Styles a user tells apart by font, size, colour and weight.
QTextCharFormat runStyle(int index)
{
    const QList<QTextCharFormat> styles = {texttest::sans(12, QColor(0xd2, 0x3b, 0x3b)),
                                           texttest::style(u"DejaVuSerif-Bold"_s, 14, QColor(0x29, 0x3f, 0x5c)),
                                           texttest::style(u"DejaVuSansMono"_s, 9, QColor(0x4f, 0x9a, 0x4a))};
    return styles.at(index % 3);
}

using Runs = QList<std::pair<QString, QTextCharFormat>>;

// Each run's letters with its font, size, weight and colour.
QStringList described(const Runs &runs)
{
    QStringList found;
    for (const auto &[letters, format] : runs)
        found << letters + u'|' + format.font().family() + u'|' + QString::number(format.fontPointSize()) + u'|'
                     + QString::number(format.fontWeight()) + u'|' + format.foreground().color().name();
    return found;
}

QStringList runLetters(const QTextDocument *document)
{
    Runs runs;
    const PWAttributedString text = PWAttributedString::fromDocument(document);
    for (const PWAttributedString::Run &run : text.runs())
        runs.append({text.string().mid(run.start, run.length), run.charFormat});
    return described(runs);
}

} // namespace

// Runs of two and three styles over every letter whose capitals are longer or shorter than itself,
// under a Turkish locale too: each run takes its letters' capitals in its own style; a comma put
// after them or taken away keeps the runs, another text is refused.
TEST(CFTACapitalsTypingTest, EveryLetterTakesItsCapitalsInItsRunsStyleWhateverTheirLength)
{
    const QStringList letters = lettersOfAnotherLength();
    for (const auto &[letter, capitals] : {std::pair {u"\u00DF"_s, u"SS"_s}, {u"\u0149"_s, u"\u02BCN"_s},
                                           {u"\uFB01"_s, u"FI"_s}, {u"\u1FB3"_s, u"\u0391\u0399"_s}}) {
        EXPECT_TRUE(letters.contains(letter));
        EXPECT_EQ(letter.toUpper(), capitals) << "Unicode's own capitals";
    }
    const QLocale kept;
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Turkish, QLocale::Turkey)}) {
        QLocale::setDefault(locale);
        for (qsizetype first = 0; first < letters.size(); first += 3) {
            QTextDocument document;
            Runs typed;
            for (qsizetype i = first; i < std::min(first + 3, letters.size()) || typed.size() < 2; ++i)
                typed.append({u"Ab"_s.mid(i % 2) + letters.value(i) + u" i\u0131"_s, runStyle(int(i))});
            Runs capitals;
            QString whole;
            for (const auto &[run, style] : typed) {
                texttest::appendRun(&document, run, style);
                capitals.append({run.toUpper(), style});
                whole += run.toUpper();
            }
            SCOPED_TRACE(whole.toStdString());
            ASSERT_TRUE(CFTACapitalsTyping::replaceKeepingRuns(&document, whole + u","_s));
            capitals.back().first += u","_s;
            EXPECT_EQ(runLetters(&document), described(capitals)) << "in capitals, a comma after them";
            ASSERT_TRUE(CFTACapitalsTyping::replaceKeepingRuns(&document, whole));
            capitals.back().first.chop(1);
            EXPECT_EQ(runLetters(&document), described(capitals)) << "the comma taken away";
            EXPECT_FALSE(CFTACapitalsTyping::replaceKeepingRuns(&document, u"Other"_s));
            EXPECT_EQ(CFTACapitalsTyping::capitalsKeepingRuns(&document), whole) << "capitals once are capitals";
        }
    }
    QLocale::setDefault(kept);
}

// Capitals a file held without what was typed beneath them untick in each run's style, a small
// letter longer than its capital (that of "İ") too.
TEST(CFTACapitalsTypingTest, CapitalsOnlyUntickInEachRunsStyle)
{
    const QLocale kept;
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Turkish, QLocale::Turkey)}) {
        QLocale::setDefault(locale);
        CFTAText text(10, 10, 200, 40, nullptr);
        text.SetFontAttr(runStyle(0));
        text.SetString(CDDString(u"KADIK\u00D6Y "_s));
        texttest::appendRun(text.GetText()->getContents(), u"\u0130SKELES\u0130"_s, runStyle(1));
        text.setRepresentationType(objectRepType(orCapitals), true);
        text.restoreTypedCharacters({});
        text.setRepresentationType(objectRepType(0), true);
        EXPECT_EQ(runLetters(text.GetText()->getContents()),
                  described({{u"K"_s + u"ADIK\u00D6Y "_s.toLower(), runStyle(0)},
                             {u"\u0130SKELES\u0130"_s.toLower(), runStyle(1)}}));
    }
    QLocale::setDefault(kept);
}
