#pragma once

// A design window with the inspector beside it, for typing in place as a user types: texts made
// with the text tool, a text of the design as the samples hold one, a field of a recipient panel,
// a design file opened in place of the window's; what a save holds of them, and what File > Print
// gives to a PDF (the words, their fonts, sizes and ink).

#include "app/canvas/CACanvasTextEditor.h"
#include "app/printsheet/CAPrintViewController.h"
#include "app/shell/CAPrintCommands.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/render/CDDArchiveText.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWKeyedUnarchiver.h"
#include "platform/PWPlist.h"
#include "platform/PWTextAttributes.h"

#include "../inspector/PanesWindowFixture.h"
#include "AssistantTestSupport.h"
#include "PrintedTextSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>
#include <poppler-qt6.h>
#include <set>

namespace typinginplace {

class CATypingInPlaceTest : public paneswindow::Test
{
protected:
    PWUndoManager &undo() { return *canvas->document()->undoManager(); }

    // Every text a save holds, in the order of the file.
    static QStringList savedTexts(const QByteArray &saved)
    {
        return shelltest::savedTexts(saved, [](const PWPlist &text) { return !text.value(u"Text Storage 2"_s).isNull(); });
    }
    // Whether a save holds the text; a field of a panel may have its panel's delimiter after it, as it
    // shows it.
    ::testing::AssertionResult savesText(const QString &text, const CFTComponent *typed = nullptr)
    {
        const QStringList found = savedTexts(bytes());
        const auto *field = dynamic_cast<const CFTAAddressText *>(typed);
        if (found.contains(text) || (field && found.contains(text + field->formatDelimiter())))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no saved text is \"" << text.toStdString() << "\" among \""
                                             << found.join(u"\", \""_s).toStdString() << '"';
    }

    // A text of its own made with the text tool where nothing is, the letters typed into it.
    CFTComponent *madeWithTheTextTool(const QString &letters)
    {
        if (!choose("textMode"))
            return nullptr;
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, canvas->geometry().widgetPoint(QPointF(30.0, 20.0)).toPoint());
        if (!canvas->isEditingText() || canvas->ftView()->getSelComponents().size() != 1)
            return nullptr;
        CFTComponent *made = canvas->ftView()->getSelComponents().front();
        QTest::keyClicks(canvas, letters);
        return made;
    }
    // A text of the design as the samples hold one, holding the first letter: opened with a double
    // click, the rest typed at its end.
    CFTComponent *textBlock(const QString &letters)
    {
        auto *text = new CFTAText(30.0, 60.0, 140.0, 24.0, nullptr);
        text->GetText()->setString(letters.left(1), nullptr);
        canvas->document()->ftDocument()->AddObject(text, 0, false);
        paint();
        forgetHistory();
        QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(text));
        if (!canvas->isEditingText())
            return nullptr;
        QTest::keyClick(canvas, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(canvas, letters.mid(1));
        return text;
    }
    // The street of a new recipient panel, opened as a user opens it: the panel selected with a
    // click, then a click on the field. The letters typed into it.
    CFTComponent *panelField(const QString &letters)
    {
        CFTAAddressPanel *panel = addRecipientPanel();
        CFTComponent *street = panel ? panel->getAddressComponentWithTextCategory(tcStreet) : nullptr;
        if (!street)
            return nullptr;
        click(panel);
        QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, pointOf(street));
        if (!canvas->isEditingText())
            return nullptr;
        QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(canvas, letters);
        return street;
    }
    // The design file opened in place of the window's design; its first text whose letters begin
    // so.
    CFTComponent *openedText(const QString &file, const QString &begins)
    {
        manager().closeDocument(manager().documents().value(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::shared_ptr<CAOpenDocument> opened = manager().openDocument(file);
        auto *w = opened ? qobject_cast<CAMainWindowController *>(opened->window.data()) : nullptr;
        if (!w || window(0) != w)
            return nullptr;
        canvas = w->docView();
        w->activateWindow();
        paint();
        forgetHistory();
        for (CFTComponent *component : canvas->ftView()->GetCurrentComponents())
            if (component->GetText() && component->GetText()->getString().startsWith(begins))
                return component;
        return nullptr;
    }
    // The styles of the runs of the saved text that holds the letters given: font, size and colour
    // of each, as the file writes them.
    static QStringList savedStyles(const QByteArray &saved, const QString &text)
    {
        QStringList styles {u"no saved text holds the letters"_s};
        std::function<void(const PWPlist &)> walk = [&](const PWPlist &value) {
            for (const PWPlist &item : value.toArray())
                walk(item);
            const PWPlist stored = value.value(u"Text Storage 2"_s);
            const std::optional<PWAttributedString> runs =
                stored.isData() ? PWKeyedUnarchiver::unarchiveAttributedString(stored.toData()) : std::nullopt;
            if (runs && runs->string() == text) {
                styles.clear();
                for (const PWAttributedString::Run &run : runs->runs())
                    styles << u"%1 %2 pt %3"_s.arg(run.charFormat.stringProperty(PWTextAttributes::PostScriptFontName))
                                  .arg(run.charFormat.fontPointSize())
                                  .arg(run.charFormat.hasProperty(QTextFormat::ForegroundBrush)
                                           ? run.charFormat.foreground().color().name()
                                           : u"no colour"_s);
            }
            for (const PWPlist::Dictionary::Entry &entry : value.toDictionary())
                walk(entry.second);
        };
        walk(PWPlist::parse(saved).value_or(PWPlist()));
        styles.removeDuplicates();
        return styles;
    }
    // File > Print, then the sheet's PDF button: the words printed with their boxes (points), the
    // fonts the PDF holds, the sizes it shows text at and its first page drawn at kPrintedDpi.
    struct Printed
    {
        std::vector<std::pair<QString, QRectF>> words;
        QStringList fonts;
        std::set<double> sizes;
        QImage page;
        // The colour of the darkest dot of the first printed word holding the letters.
        std::optional<QColor> ink(const QString &letters) const
        {
            for (const auto &[text, box] : words) {
                if (!text.contains(letters))
                    continue;
                const double scale = kPrintedDpi / 72.0;
                QColor darkest = Qt::white;
                const QRect dots = QRectF(box.topLeft() * scale, box.bottomRight() * scale).toAlignedRect() & page.rect();
                for (int y = dots.top(); y <= dots.bottom(); ++y)
                    for (int x = dots.left(); x <= dots.right(); ++x)
                        if (qGray(page.pixel(x, y)) < qGray(darkest.rgb()))
                            darkest = QColor(page.pixel(x, y));
                return darkest;
            }
            return std::nullopt;
        }
    };
    static constexpr double kPrintedDpi = 144.0;
    Printed printed()
    {
        const QString file = path(u"typed%1.pdf"_s.arg(++m_prints));
        CAPrintViewController::setPdfPathChooser([file](QWidget *, const QString &) { return file; });
        auto *w = qobject_cast<CAMainWindowController *>(canvas->window());
        Printed shown;
        if (!w)
            return shown;
        installPrintCommands();
        w->performAction(u"printDocument"_s, nullptr);
        auto *sheet = w->findChild<CAPrintViewController *>();
        if (!sheet || !QTest::qWaitForWindowExposed(sheet))
            return shown;
        QTest::mouseClick(sheet->findChild<QPushButton *>(u"_exportButton"_s), Qt::LeftButton);
        sheet->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CAPrintViewController::setPdfPathChooser([](QWidget *, const QString &) { return QString(); });
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(file);
        const std::unique_ptr<Poppler::Page> page = pdf && pdf->numPages() > 0 ? pdf->page(0) : nullptr;
        if (!page)
            return shown;
        for (const Poppler::FontInfo &font : pdf->fonts())
            shown.fonts << font.name();
        QFile pdfFile(file);
        if (pdfFile.open(QIODevice::ReadOnly))
            for (const double size : printedtext::shownTextSizes(pdfFile.readAll()))
                shown.sizes.insert(std::round(size * 100.0) / 100.0);
        for (const std::unique_ptr<Poppler::TextBox> &box : page->textList())
            shown.words.emplace_back(box->text(), box->boundingBox());
        pdf->setPaperColor(Qt::white);
        shown.page = page->renderToImage(kPrintedDpi, kPrintedDpi).convertToFormat(QImage::Format_RGB32);
        return shown;
    }
    int m_prints = 0;
};

} // namespace typinginplace
