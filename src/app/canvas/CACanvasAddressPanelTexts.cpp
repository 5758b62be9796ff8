// Capitals given to a panel's fields at once, with the person of the panel's side taking the
// panel's texts afterwards: a command that changes several fields changes the person once, from the
// whole panel, never field by field; and capitals given to a text letter for letter.
#include "app/canvas/CACanvasAddressEdits.h"

#include "app/canvas/CADocView.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/CFTABarcode.h"
#include "kernel/address/FTStoredPerson.h"
#include "kernel/merge/CADocument.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTACapitalsTyping.h"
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
    setBarcodeParts(parts, panel);
    doc->updatePersonWithComponent(panel);
    if (!wasUpdating)
        m_canvas.endUpdatePerson();
    redisplay();
    selectionChanged();
}

void CACanvasAddressEdits::setBarcodeParts(const std::vector<FieldString> &parts, CFTComponent *panel)
{
    auto *addressPanel = dynamic_cast<CFTAAddressPanel *>(panel);
    auto *barcode = addressPanel
        ? dynamic_cast<CFTABarcode *>(addressPanel->getAddressComponentWithTextCategory(tcBarcode))
        : nullptr;
    if (!barcode || parts.empty())
        return;
    const std::vector<FieldString> before = {{tcStreet, barcode->street().getData()},
                                             {tcZIP, barcode->zip().getData()},
                                             {tcCountry, barcode->country().getData()}};
    registerUndo([before, panel](CACanvasAddressEdits &edits) { edits.setBarcodeParts(before, panel); });
    for (const FieldString &part : parts) {
        // A country given to a barcode without a code chooses one: its case alone must not.
        if (part.category != tcCountry || barcode->getBarcodeType() != btNone)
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
