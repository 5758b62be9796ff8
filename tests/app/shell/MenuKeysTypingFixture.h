#pragma once

// A design window with the inspector beside it and a text typed in as a user types it: one made
// with the text tool (shown in capitals when asked), the street of a recipient panel filled from a
// pasted card, or the text of the sample postcard "Reminder"; the Edit menu opened from its title
// or the keyboard, its items chosen or the menu left with Escape; the inspector's alignment; what
// a save holds of the text, the person and the barcode.

#include "app/canvas/CACanvasTextEditor.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/FTPersonFields.h"
#include "kernel/render/CDDText.h"
#include "kernel/render/CDDTextRuns.h"
#include "platform/PWPasteboardTypes.h"
#include "platform/PWPlist.h"
#include "platform/PWVCardReader.h"

#include "../inspector/PanesWindowFixture.h"
#include "AssistantTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <optional>
#include <random>

namespace menukeystyping {

enum class TypingSpot { TextTool, Capitals, PanelStreet, SampleText };

class CAMenuKeysWhileTypingTest : public paneswindow::Test
{
protected:
    // Whether a save holds the text; a field of a panel may have its panel's delimiter after it, as
    // it shows it.
    ::testing::AssertionResult savesText(const QString &text)
    {
        const QStringList found = shelltest::savedTexts(
            bytes(), [](const PWPlist &value) { return !value.value(u"Text Storage 2"_s).isNull(); });
        const auto *field = dynamic_cast<const CFTAAddressText *>(typed);
        if (found.contains(text) || (field && found.contains(text + field->formatDelimiter())))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no saved text is \"" << text.toStdString() << "\" among \""
                                             << found.join(u"\", \""_s).toStdString() << '"';
    }

    // The text the sequences below type into, made and left: one made with the text tool (shown in
    // capitals when asked), the street of a recipient panel filled from a pasted card with its
    // barcode shown, or the bold navy text of the sample postcard "Reminder". The letters are typed
    // over the street or into the text made; the sample keeps its own.
    bool makeText(TypingSpot where, const QString &letters)
    {
        place = where;
        if (where == TypingSpot::SampleText) {
            QString reminder;
            for (const QString &relative : assistanttest::sampleDesigns())
                if (relative.endsWith(u"/Reminder.pwdc"_s))
                    reminder = QDir(assistanttest::sampleTemplates()).filePath(relative);
            const QString file = path(u"Reminder.pwdc"_s);
            if (reminder.isEmpty() || !QFile::copy(reminder, file))
                return false;
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            saveAnswer = CADocumentManager::SaveAnswer::DontSave;
            savePath = file;
            if (!manager().closeDocument(manager().documents().value(0)))
                return false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto *w = qobject_cast<CAMainWindowController *>(manager().openDocument(file)->window.data());
            if (!w)
                return false;
            w->activateWindow();
            canvas = w->docView();
            paint();
            for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
                if (component->GetText() && component->GetText()->getString().contains(u"appointment"_s))
                    typed = component;
        } else if (where == TypingSpot::PanelStreet) {
            savePath = path(u"typed.pwdc"_s);
            CFTAAddressPanel *panel = addRecipientPanel();
            auto *card = new QMimeData;
            card->setData(PWPasteboardTypes::mimeTypeOf(PWPasteboardTypes::kVCard),
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                          "ADR;TYPE=WORK:;;1 Main St;Portland;OR;97201;USA\r\nEND:VCARD\r\n");
            QGuiApplication::clipboard()->setMimeData(card);
            if (!panel || !choose("paste"))
                return false;
            click(panel);
            auto *barcode = control<QCheckBox>(CAPropertiesController::AddressTab, "_barcodeCheckbox");
            if (!barcode || !barcode->isEnabled())
                return false;
            press(barcode);
            owner = panel;
            typed = panel->getAddressComponentWithTextCategory(tcStreet);
            if (!typed || !openAgain())
                return false;
            QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(canvas, letters);
        } else {
            savePath = path(u"typed.pwdc"_s);
            if (!choose("textMode"))
                return false;
            QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {},
                              canvas->geometry().widgetPoint(QPointF(30.0, 20.0)).toPoint());
            if (!canvas->isEditingText() || canvas->ftView()->getSelComponents().size() != 1)
                return false;
            typed = canvas->ftView()->getSelComponents().front();
            QTest::keyClicks(canvas, letters);
        }
        if (!typed)
            return false;
        click(nullptr);
        if (where == TypingSpot::Capitals) {
            click(typed);
            auto *box = control<QCheckBox>(CAPropertiesController::TextTab, "m_capitalizeButton");
            if (!box || !box->isEnabled())
                return false;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            click(nullptr);
        }
        original = shownText();
        if (const auto *field = dynamic_cast<const CFTAAddressText *>(typed);
            field && original.endsWith(field->formatDelimiter()))
            original.chop(field->formatDelimiter().size());
        if (where == TypingSpot::Capitals)
            original = letters;
        return !original.isEmpty();
    }
    QString shownText() const { return typed->GetText()->getString(); }
    // What File > Save writes.
    QByteArray saved() { return choose("saveDocument") ? pwtest::readFile(savePath) : QByteArray(); }
    // The text opened again as a user opens it (a double click on a text, a click on the selected
    // panel's field), the caret at its end.
    bool openAgain()
    {
        for (int tries = 0; tries < 3 && !canvas->isEditingText(); ++tries) {
            if (place == TypingSpot::PanelStreet) {
                if (canvas->ftView()->getSelComponents() != std::vector<CFTComponent *> {owner}) {
                    click(nullptr);
                    click(owner);
                }
                QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(typed));
            } else {
                QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(typed));
            }
            paint();
        }
        if (!canvas->isEditingText() || canvas->fieldEditor()->document() != typed->GetText()->getContents())
            return false;
        QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
        return true;
    }
    // What the design holds once the text reads `letters`: the text shows them (in capitals where
    // it shows capitals), a save holds them, and for a street the person, saved and stored, and
    // the barcode's street hold them.
    void expectHolds(const QString &letters)
    {
        const auto *field = dynamic_cast<const CFTAAddressText *>(typed);
        const QString shown = place == TypingSpot::Capitals ? letters.toUpper() : letters;
        EXPECT_TRUE(shownText() == shown || (field && shownText() == shown + field->formatDelimiter()))
            << "shows \"" << shownText().toStdString() << "\" for \"" << shown.toStdString() << '"';
        const QByteArray file = saved();
        EXPECT_TRUE(savesText(letters));
        if (place != TypingSpot::PanelStreet)
            return;
        const PWPlist design = PWPlist::parse(file).value_or(PWPlist());
        const std::shared_ptr<PWPerson> person =
            PWVCardReader::personFromData(design.value(u"Person To"_s).value(u"personData"_s).toData());
        EXPECT_EQ(person ? stringForPersonCategory(person.get(), adWork, tcStreet, false) : QString(), letters)
            << "the saved person";
        const std::shared_ptr<PWPerson> stored = canvas->document()->currentPerson(true);
        EXPECT_EQ(stored ? stringForPersonCategory(stored.get(), adWork, tcStreet, false) : QString(), letters)
            << "the stored person";
        QStringList barcode;
        const std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            if (value.isDictionary() && value.value(u"Street for Barcode"_s).isString())
                barcode << value.value(u"Street for Barcode"_s).toString();
            if (value.isDictionary())
                for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                    walk(entry.second);
            if (value.isArray())
                for (const PWPlist &item : value.toArray())
                    walk(item);
        };
        walk(design);
        EXPECT_EQ(barcode, QStringList {letters}) << "the saved \"Street for Barcode\"";
    }

    // An item of the Edit menu chosen as a user chooses it: the menu opened with a click on its
    // title and the item clicked, or opened with Alt+E and the item reached with the arrow keys,
    // then Return. True when chosen, false when the menu showed it disabled (closed again with
    // Escape); nothing when the menu did not open.
    std::optional<bool> chooseInEdit(const char *action, bool byKeys)
    {
        QMenu *edit = controller->mainMenu().menu(u"Edit"_s);
        QAction *item = controller->mainMenu().itemForAction(QString::fromLatin1(action));
        QMenuBar *bar = window(0)->menuBar();
        reactivate();
        if (byKeys)
            QTest::keyClick(canvas, Qt::Key_E, Qt::AltModifier);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
        if (!item || QApplication::activePopupWidget() != edit)
            return std::nullopt;
        for (int i = 0; byKeys && i < edit->actions().size() && edit->activeAction() != item; ++i)
            QTest::keyClick(edit, Qt::Key_Down);
        const bool chosen = item->isEnabled() && (!byKeys || edit->activeAction() == item);
        if (chosen && byKeys)
            QTest::keyClick(edit, Qt::Key_Return);
        else if (chosen)
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(item).center());
        else
            closeMenus();
        reactivate();
        return chosen;
    }
    // The menu open closed with Escape, and the menu bar left with Escape as well.
    void closeMenus()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget()))
            QTest::keyClick(bar, Qt::Key_Escape);
        reactivate();
    }
    // The Edit menu opened (a click on its title, or Alt+E) and closed with one Escape, as a user
    // leaves a menu opened by mistake: the keys go back where they were.
    bool openAndEscape(bool byKeys)
    {
        QMenu *edit = controller->mainMenu().menu(u"Edit"_s);
        QMenuBar *bar = window(0)->menuBar();
        reactivate();
        if (byKeys)
            QTest::keyClick(canvas, Qt::Key_E, Qt::AltModifier);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
        if (QApplication::activePopupWidget() != edit)
            return false;
        QTest::keyClick(edit, Qt::Key_Escape);
        // The menu's hiding is told to the window once back in the event loop.
        QCoreApplication::processEvents();
        reactivate();
        return !QApplication::activePopupWidget();
    }
    // One of the inspector's alignment buttons (0 left, 1 centred, 2 right) of the text or of the
    // panel typed in, clicked as a user clicks it.
    bool alignFromInspector(int which)
    {
        const char *const texts[] = {"m_alignLeft", "m_alignCenter", "m_alignRight"};
        const char *const panels[] = {"_alignLeft", "_alignCenter", "_alignRight"};
        auto *button = place == TypingSpot::PanelStreet
                           ? control<QAbstractButton>(CAPropertiesController::AddressTab, panels[which])
                           : control<QAbstractButton>(CAPropertiesController::TextTab, texts[which]);
        if (!button || !button->isEnabled() || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        paint();
        return true;
    }
    // The horizontal alignment of what the step aligned: the text, or the panel.
    int alignment() const { return int((owner ? owner : typed)->GetAlignment()) & 0x0F; }
    // The offscreen platform leaves no window active once a menu closed; a desktop gives the
    // window back its activation.
    void reactivate()
    {
        window(0)->activateWindow();
        paint();
    }

    TypingSpot place = TypingSpot::TextTool;
    CFTComponent *typed = nullptr;
    CFTComponent *owner = nullptr;
    // The text before it was opened again (the letters, where it shows capitals).
    QString original;
};

} // namespace menukeystyping
