/*
 * Answers questions about a selection from the components alone: which notification name a
 * selection type posts, what the font panel shows, which address side a dropped contact goes to,
 * and the sizes new pictures and shapes are inserted at. fontForSelection reads the first
 * component that has a font, then walks every run fontsOf returns to mark the parts the letters do
 * not share. None of the functions keeps state.
 */
#include "app/canvas/CACanvasSelection.h"

#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/base/FTTypes.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/render/CDDText.h"
#include "platform/PWTextAttributes.h"

#include <algorithm>
#include <cmath>

const QString CACanvasSelection::kChangeSelectionNotify = QStringLiteral("Change Selection Notification");
const QString CACanvasSelection::kChangeAddressSelectionNotify = QStringLiteral("Change Address Selection Notification");
const QString CACanvasSelection::kChangeAddressTextSelectionNotify =
    QStringLiteral("Change Address Selection Notification");
const QString CACanvasSelection::kChangeBarcodeSelectionNotify = QStringLiteral("Change Address Selection Notification");

QString CACanvasSelection::notificationForSelectionType(int selectionType)
{
    // Types other than barcode, address panel and address text, including 0, post the general
    // name.
    switch (selectionType) {
    case ctBarcode:
        return kChangeBarcodeSelectionNotify;
    case ctAddressPanel:
        return kChangeAddressSelectionNotify;
    case ctAddressText:
        return kChangeAddressTextSelectionNotify;
    default:
        return kChangeSelectionNotify;
    }
}

bool CACanvasSelection::showsFont(int selectionType)
{
    return selectionType == ctText || selectionType == ctAddressPanel || selectionType == ctAddressText;
}

std::optional<CACanvasSelection::Font> CACanvasSelection::fontForSelection(const std::vector<CFTComponent *> &selected,
                                                                          int selectionType)
{
    // A selection of several kinds (a shape among texts) shows what its texts hold.
    if (selected.empty() || (!showsFont(selectionType) && selectionType != 0))
        return std::nullopt;
    // The first object with a font speaks for the selection: a shape has none.
    const auto first = std::find_if(selected.begin(), selected.end(), [](const CFTComponent *component) {
        return component && component->GetFont(nullptr);
    });
    if (first == selected.end())
        return std::nullopt;
    bool fontMixed = false;
    // The first found object's font and attributes fill the answer; the mixed flags say whether
    // its own runs differ.
    const std::optional<PWFont> font = (*first)->GetFont(&fontMixed);
    Font answer;
    answer.font = *font;
    bool attributesMixed = false;
    answer.attributes = (*first)->GetFontAttr(&attributesMixed);
    // Several objects always count as several fonts, whatever the first one holds.
    const bool several = selected.size() > 1;
    answer.isMultiple = several || fontMixed;
    answer.attributesMultiple = several || attributesMixed;
    // A single object with one font needs no comparison, so differing stays 0.
    if (!answer.isMultiple)
        return answer;
    // What the letters do not share shows as none in the panel, so that a row picked there
    // reaches every one of them.
    std::optional<PWFont::Style> style;
    std::optional<double> size;
    // The first run found sets the reference style and size, and every later run of every object
    // is compared with it, not with answer.font. Example: Regular 12 and Bold 14 of one family
    // give FaceDiffers | SizeDiffers, which is 6.
    for (const CFTComponent *component : selected) {
        if (!component)
            continue;
        for (const PWFont &each : fontsOf(component)) {
            const PWFont::Style eachStyle = PWFont::parsePostScriptName(each.postScriptName());
            if (!style) {
                style = eachStyle;
                size = each.pointSize();
                continue;
            }
            if (eachStyle.family != style->family)
                answer.differing |= FamilyDiffers;
            // Weight counts only as bold or not, split at DemiBold, so two weights below it never
            // differ in face; italic is compared as is.
            if ((eachStyle.weight >= QFont::DemiBold) != (style->weight >= QFont::DemiBold) || eachStyle.italic != style->italic)
                answer.differing |= FaceDiffers;
            if (each.pointSize() != *size)
                answer.differing |= SizeDiffers;
        }
        // A selection of many texts that differ in everything is told as soon as it is known.
        if (answer.differing == (FamilyDiffers | FaceDiffers | SizeDiffers))
            break;
    }
    return answer;
}

std::vector<PWFont> CACanvasSelection::fontsOf(const CFTComponent *component)
{
    std::vector<PWFont> fonts;
    // A run with a stored PostScript name gives that name at the run's point size; other runs fall
    // back on the run's Qt font. Null and empty texts add nothing.
    const auto lettersOf = [&fonts](const CDDText *text) {
        if (!text || text->isEmpty())
            return;
        const PWAttributedString letters = text->getAttributedString();
        for (const PWAttributedString::Run &run : letters.runs()) {
            const QString stored = run.charFormat.stringProperty(PWTextAttributes::PostScriptFontName);
            fonts.push_back(stored.isEmpty() ? PWFont::fromQFont(run.charFormat.font())
                                             : PWFont(stored, run.charFormat.fontPointSize()));
        }
    };
    if (!component)
        return fonts;
    // A panel's letters are those of its fields, in index order; null fields are skipped.
    if (const auto *panel = dynamic_cast<const CFTAAddressPanel *>(component)) {
        for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
            if (const CFTComponent *field = panel->addressComponentAtIndex(i))
                lettersOf(const_cast<CFTComponent *>(field)->GetText());
    } else {
        lettersOf(const_cast<CFTComponent *>(component)->GetText());
    }
    // If no letters were found, the object's own font stands in; an object without one gives an
    // empty list.
    if (fonts.empty())
        if (const std::optional<PWFont> font = component->GetFont(nullptr))
            fonts.push_back(*font);
    return fonts;
}

bool CACanvasSelection::activeToFrom(const std::vector<CFTComponent *> &selected, bool hasRecipientFields,
                                     bool hasSenderFields)
{
    // Null objects and custom-category texts are skipped; GetToFrom true counts for the recipient.
    int recipient = 0;
    int sender = 0;
    for (const CFTComponent *component : selected) {
        if (!component || component->GetTextCategory() == tcCustom)
            continue;
        if (component->GetToFrom())
            ++recipient;
        else
            ++sender;
    }
    // Nothing counted: recipient fields decide for the recipient; otherwise the sender wins only
    // when the design has sender fields.
    if (recipient == 0 && sender == 0) {
        if (hasRecipientFields)
            return true;
        return !hasSenderFields;
    }
    // Example: two recipient and two sender objects tie, giving true.
    return recipient >= sender;
}

QSizeF CACanvasSelection::prepareImageSize(const QSizeF &natural, const QSizeF &page)
{
    const double pageArea = page.width() * page.height();
    // A zero, negative or NaN side also keeps the natural size, since the division below needs
    // both sides positive.
    if (pageArea >= natural.width() * natural.height() || !(natural.height() > 0) || !(natural.width() > 0))
        return natural;
    const double ratio = natural.width() / natural.height();
    // A height h with width h*ratio has area h*h*ratio = pageArea/2. Example: page 100x100,
    // natural 200x100: ratio 2, h = sqrt(2500) = 50, size 100x50, area 5000.
    const double height = std::sqrt(pageArea / 2.0 / ratio);
    return QSizeF(height * ratio, height);
}

QSizeF CACanvasSelection::prepareShapeSize(int shapeKind, double pageHeight)
{
    // Example: a page 300 high gives 100x100, and the squashed rectangle 133.3x100.
    const double side = pageHeight / 3.0;
    if (shapeKind == ctSquashedRect)
        return QSizeF(side + side / 3.0, side);
    return QSizeF(side, side);
}
