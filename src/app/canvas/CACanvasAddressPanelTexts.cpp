// Capitals given to a panel's fields at once, with the person of the panel's side taking the
// panel's texts afterwards: a command that changes several fields changes the person once, from the
// whole panel, never field by field; capitals given to a text letter for letter; and a panel's or
// a text's texts kept as they stand, to be given back by undo.
#include "app/canvas/CACanvasAddressEdits.h"

#include "app/canvas/CADocView.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/CFTABarcode.h"
#include "kernel/address/FTStoredPerson.h"
#include "kernel/merge/CADocument.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTACapitalsTyping.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWPerson.h"

void CACanvasAddressEdits::setStringsForAddressPanel(const std::vector<FieldString> &texts, CFTComponent *panel)
{
    auto *addressPanel = dynamic_cast<CFTAAddressPanel *>(panel);
    CADocument *doc = document();
    if (!addressPanel || !doc || texts.empty())
        return;
    registerUpdateDocView();
    // Undone last: the person comes back exactly as it was, whatever the texts coming back told it.
    keepPersonForUndo(addressPanel->GetToFrom());
    const std::shared_ptr<const KeptTexts> before = captureTexts(panel);
    registerUndo([panel, before](CACanvasAddressEdits &edits) { edits.restoreTexts(panel, before); });
    m_canvas.invalidateObject(panel);
    // A field the canvas hears of would tell the person its own text alone, and the person would
    // fill every other field again from what it held before: the person hears once, of them all.
    const bool wasUpdating = m_canvas.isPersonUpdating();
    m_canvas.beginUpdatePerson();
    for (const FieldString &text : texts) {
        CFTAAddressText *field = addressPanel->getAddressComponentWithTextCategory(text.category);
        // What the user typed (a comma after a city left out, say) stays typed in its new letters.
        const bool typed = field && field->isResetFormatRules();
        addressPanel->SetString(addressPanel->GetToFrom(), text.category, addressPanel->GetAddressType(),
                                CDDString(text.text), tcNone, false);
        if (typed && field->GetString().getData() == text.text) {
            field->resetFormatRules(true);
            field->keepOwnStringAs(text.text);
        }
    }
    // The barcode encodes the street, ZIP and country the fields now hold, case and all: the
    // person takes them so (a change of case alone the panel leaves to the barcode as it was, as
    // capitals shown for a person's own letters are).
    std::vector<FieldString> parts;
    for (const textCategory part : {tcStreet, tcZIP, tcCountry})
        if (const CFTAAddressText *field = addressPanel->getAddressComponentWithTextCategory(part))
            parts.push_back({part, field->personString()});
    // Undone with the texts kept above.
    encodeBarcodeParts(parts, addressPanel->getAddressComponentWithTextCategory(tcBarcode));
    doc->updatePersonWithComponent(panel);
    if (!wasUpdating)
        m_canvas.endUpdatePerson();
    redisplay();
    selectionChanged();
}

void CACanvasAddressEdits::encodeBarcodeParts(const std::vector<FieldString> &parts, CFTComponent *component)
{
    auto *barcode = dynamic_cast<CFTABarcode *>(component);
    if (!barcode)
        return;
    for (const FieldString &part : parts) {
        const CDDString &now = part.category == tcStreet ? barcode->street()
                               : part.category == tcZIP  ? barcode->zip()
                                                         : barcode->country();
        // A country given to a barcode without a code chooses one: its case alone must not.
        if (now.getData() != part.text && (part.category != tcCountry || barcode->getBarcodeType() != btNone))
            barcode->SetString(barcode->GetToFrom(), part.category, barcode->GetAddressType(), CDDString(part.text),
                               tcNone, false);
    }
}

void CACanvasAddressEdits::setCapitalsForTextBox(CFTComponent *textBox)
{
    CDDText *text = textBox ? textBox->GetText() : nullptr;
    if (!text || text->isEmpty() || !document())
        return;
    registerUpdateDocView();
    // A text filled from a person tells it of the change as any change made to it outside typing.
    const textCategory category = textBox->GetTextCategory();
    if (category != tcNone && category != tcSimpleText)
        keepPersonForUndo(textBox->GetToFrom());
    const std::shared_ptr<const KeptTexts> before = captureTexts(textBox);
    registerUndo([textBox, before](CACanvasAddressEdits &edits) { edits.restoreTexts(textBox, before); });
    // Run by run the text is not yet what the person is to take: it hears once, of the whole.
    const bool wasUpdating = m_canvas.isPersonUpdating();
    m_canvas.beginUpdatePerson();
    // Each run's letters by their capitals in its own style, however many they are ("ß" by "SS");
    // a text shown in capitals by its style shows them already, and keeps the letters typed beneath.
    if ((int(textBox->representationType()) & orCapitals) == 0)
        CFTACapitalsTyping::capitalsKeepingRuns(text->getContents());
    if (category != tcNone && category != tcSimpleText)
        document()->updatePersonWithComponent(textBox);
    if (!wasUpdating)
        m_canvas.endUpdatePerson();
    textBox->NeedAutoExpand();
}

void CACanvasAddressEdits::keepPersonForUndo(bool toFrom)
{
    const CADocument *doc = document();
    if (!doc)
        return;
    // A copy: the person itself changes in place.
    const std::shared_ptr<PWPerson> held = doc->currentPerson(toFrom);
    std::shared_ptr<PWPerson> kept = held ? FTStoredPerson::copyWithIdentity(*held) : nullptr;
    registerUndo([kept, toFrom](CACanvasAddressEdits &edits) { edits.restorePerson(kept, toFrom); });
}

void CACanvasAddressEdits::restorePerson(const std::shared_ptr<PWPerson> &person, bool toFrom)
{
    CADocument *doc = document();
    if (!doc)
        return;
    keepPersonForUndo(toFrom);
    // The texts are given back by steps of their own: the person's alone.
    doc->restoreCurrentPerson(person ? FTStoredPerson::copyWithIdentity(*person) : nullptr, toFrom, false);
}

// --- texts kept for undo -----------------------------------------------------------------------

struct CACanvasAddressEdits::KeptTexts
{
    struct Text
    {
        CFTComponent *component = nullptr;
        objectRepType representation = objectRepType(0);
        QRectF frame;
        std::shared_ptr<CDDText> contents;
        CFTAText::TypedCharacters typed;
        std::optional<CFTAAddressText::OwnText> own;
        // A barcode's: the street, ZIP and country it encodes.
        std::vector<FieldString> barcodeParts;
    };
    objectRepType representation = objectRepType(0);
    QRectF frame;
    // A panel's: whether it shows every field as a placeholder does.
    bool placeholder = false;
    std::vector<Text> texts;
};

namespace {

QRectF frameOf(const CFTComponent *component)
{
    return QRectF(component->GetOriginX(), component->GetOriginY(), component->GetSizeX(), component->GetSizeY());
}

} // namespace

std::shared_ptr<const CACanvasAddressEdits::KeptTexts> CACanvasAddressEdits::captureTexts(CFTComponent *component)
{
    auto kept = std::make_shared<KeptTexts>();
    kept->representation = component->representationType();
    kept->frame = frameOf(component);
    const auto keep = [&kept](CFTComponent *text) {
        const CDDText *contents = text ? text->GetText() : nullptr;
        const auto *barcode = dynamic_cast<const CFTABarcode *>(text);
        if (!contents && !barcode)
            return;
        KeptTexts::Text entry;
        entry.component = text;
        if (barcode)
            entry.barcodeParts = {{tcStreet, barcode->street().getData()},
                                  {tcZIP, barcode->zip().getData()},
                                  {tcCountry, barcode->country().getData()}};
        if (!contents) {
            kept->texts.push_back(std::move(entry));
            return;
        }
        entry.representation = text->representationType();
        entry.frame = frameOf(text);
        entry.contents = std::make_shared<CDDText>(contents->isCircleText());
        entry.contents->copy(contents);
        if (const auto *plain = dynamic_cast<const CFTAText *>(text))
            entry.typed = plain->typedCharacters();
        if (const auto *field = dynamic_cast<const CFTAAddressText *>(text))
            entry.own = field->ownText();
        kept->texts.push_back(std::move(entry));
    };
    if (const auto *panel = dynamic_cast<const CFTAAddressPanel *>(component)) {
        kept->placeholder = panel->isAuto();
        for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
            keep(panel->addressComponentAtIndex(i));
    } else {
        keep(component);
    }
    return kept;
}

void CACanvasAddressEdits::restoreTexts(CFTComponent *component, const std::shared_ptr<const KeptTexts> &kept)
{
    if (!component || !kept)
        return;
    registerSelectionChanged();
    const std::shared_ptr<const KeptTexts> now = captureTexts(component);
    registerUndo([component, now](CACanvasAddressEdits &edits) { edits.restoreTexts(component, now); });
    auto *panel = dynamic_cast<CFTAAddressPanel *>(component);
    const auto held = [panel, component](const CFTComponent *text) {
        if (!panel)
            return text == component;
        for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
            if (panel->addressComponentAtIndex(i) == text)
                return true;
        return false;
    };
    m_canvas.invalidateObject(component);
    // Letters coming back are no news for the person, who never took the capitals.
    const bool wasUpdating = m_canvas.isPersonUpdating();
    m_canvas.beginUpdatePerson();
    // Only the flags: the panel would show each field anew in or out of capitals.
    component->CFTComponent::setRepresentationType(kept->representation, false);
    // What a barcode encodes first: it fits itself to it, and its frame comes back below.
    for (const KeptTexts::Text &text : kept->texts)
        if (held(text.component))
            encodeBarcodeParts(text.barcodeParts, text.component);
    for (const KeptTexts::Text &text : kept->texts) {
        // Only texts the component holds now are touched.
        if (!held(text.component))
            continue;
        if (!text.contents)
            continue;
        text.component->setRepresentationType(text.representation, false);
        if (CDDText *contents = text.component->GetText())
            contents->copy(text.contents.get());
        if (auto *plain = dynamic_cast<CFTAText *>(text.component))
            plain->restoreTypedCharacters(text.typed);
        if (auto *field = dynamic_cast<CFTAAddressText *>(text.component); field && text.own)
            field->restoreOwnText(*text.own);
        text.component->SetOrigin(text.frame.x(), text.frame.y());
        text.component->SetSize(text.frame.width(), text.frame.height());
        text.component->InvalidateShadow();
    }
    if (panel) {
        // Not laid out anew: the fields stand where they stood.
        component->CFTComponent::SetOrigin(kept->frame.x(), kept->frame.y());
        component->CFTComponent::SetSize(kept->frame.width(), kept->frame.height());
        panel->setAuto(kept->placeholder);
        component->InvalidateShadow();
    }
    if (!wasUpdating)
        m_canvas.endUpdatePerson();
    selectionChanged();
    invalidate(component);
}
