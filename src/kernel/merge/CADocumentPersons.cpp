/*
 * Keeps the design's "to" and "from" persons in step with the address fields of the controller's
 * current document. Persons flow into fields through updateObjectsFormatWithPerson and
 * updateObjectsTextWithPerson, which fill only the components whose GetToFrom matches the side;
 * field text flows back into the person through updatePersonWithComponent and
 * updatePersonWithAddressText. Capitals, asked for by a component's representation bit or the
 * FTConvertToUppercase default, change what a field shows, while the field keeps the person's own
 * letters so the person is never rewritten in capitals. Each method that fetches the current
 * document does nothing, or answers false, when there is no controller or document.
 */
#include "kernel/merge/CADocument.h"

#include "kernel/merge/CADocumentLog.h"

#include "kernel/address/CAddressFormat.h"
#include "kernel/address/CAddressFormatController.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/address/CFTAAddressText.h"
#include "kernel/address/CFTABarcode.h"
#include "kernel/address/FTPersonFields.h"
#include "kernel/address/FTStoredPerson.h"
#include "kernel/base/CAEnvironment.h"
#include "kernel/base/CDDString.h"
#include "kernel/component/CFTACoreDoc.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/component/CFTDocumentController.h"
#include "platform/PWAddressBook.h"
#include "platform/PWPerson.h"
#include "platform/PWUndoManager.h"
#include "platform/PWUserDefaults.h"
#include "kernel/render/CDDText.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

// Size of the buffer a component fills with its text categories; the count it reports is clamped
// to this, so a larger count never reads past the array.
constexpr int kMaxCategories = 32;
// The representation bit that asks a component for capitals.
constexpr int kCapitalsBit = 4;

// Read on every call, so a change to the preference applies to the next fill; it adds to, and
// never overrides, a component's own capitals bit.
bool convertToUppercase()
{
    return PWUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FTConvertToUppercase"));
}
} // namespace

// true gives the "to" person, false the "from" one; either may be null when that side has no
// person.
std::shared_ptr<PWPerson> CADocument::currentPerson(bool toFrom) const
{
    return toFrom ? m_personTo : m_personFrom;
}

// Stores a copy and never the caller's object; a null person gives a fresh empty one. The format
// is updated before the texts, and the stored copy is returned so the caller can go on editing the
// person the document now holds.
std::shared_ptr<PWPerson> CADocument::setCurrentPerson(const PWPerson *person, bool toFrom, bool updateStrings,
                                                       bool updateFormat)
{
    std::shared_ptr<PWPerson> copy = person ? FTStoredPerson::copyWithZone(*person) : PWPerson::create();
    if (!copy) {
        // A person whose values cannot be carried over is stored empty rather than not at all:
        // the side then shows no stale person.
        qCWarning(lcDocument) << "The person could not be copied; an empty person is used";
        copy = PWPerson::create();
    }
    (toFrom ? m_personTo : m_personFrom) = copy;
    if (updateFormat)
        updateObjectsFormatWithPerson(*copy, toFrom);
    if (updateStrings)
        updateObjectsTextWithPerson(*copy, toFrom);
    return copy;
}

// Unlike setCurrentPerson, stores the given pointer itself, null included; with fillTexts a null
// person fills the side from an empty person, which clears its fields.
void CADocument::restoreCurrentPerson(std::shared_ptr<PWPerson> person, bool toFrom, bool fillTexts)
{
    (toFrom ? m_personTo : m_personFrom) = person;
    if (fillTexts)
        updateObjectsTextWithPerson(person ? *person : *PWPerson::create(), toFrom);
}

// With an undo manager, undoing calls this method again with the old list and notes, so the undo
// in turn registers its own redo; without one the change is just applied.
void CADocument::changePersonList(std::optional<std::vector<std::shared_ptr<PWPerson>>> list,
                                  std::vector<PersonsNote> notes)
{
    if (m_undoManager) {
        m_undoManager->beginUndoGrouping();
        // The captures copy the list and notes before they are replaced below.
        m_undoManager->registerUndo(this, [this, old = m_personList, oldNotes = m_personListNotes] {
            changePersonList(old, oldNotes);
        });
        m_undoManager->setActionName(QStringLiteral("IMPORT_CONTACTS"));
        m_undoManager->endUndoGrouping();
    }
    setPersonList(std::move(list));
    m_personListNotes = std::move(notes);
}

// For each component of the side, the country comes from the person's address of the type its
// country field uses (work when there is none), falling back to the default country, e.g. an empty
// code becomes CAEnvironment::defaultCountry().
void CADocument::updateObjectsFormatWithPerson(const PWPerson &person, bool toFrom)
{
    CFTACoreDoc *document = m_controller ? m_controller->GetCurrentDocument() : nullptr;
    if (!document)
        return;
    const CAddressFormatController &catalogue = CAddressFormatController::sharedAddressFormatController();
    document->forEachComponent([&](CFTComponent *component) {
        if (component->GetToFrom() != toFrom)
            return;
        const CFTComponent *countryField = component->GetObjectForTextCategory(tcCountry);
        const addressType type = countryField ? countryField->GetAddressType() : adWork;
        QString code = countryCodeOfPerson(&person, type, component->IsPreferredAddress());
        if (code.isEmpty())
            code = CAEnvironment::defaultCountry();
        const std::unique_ptr<CAddressFormat> countryFormat = catalogue.formatWithTemplate(QString(), code, false, 0);
        // Returns from the lambda only: this component keeps its format and the walk goes on.
        if (!countryFormat)
            return;
        if (const CAddressFormat *current = component->getFormat()) {
            // Only the address part of an existing format is replaced, on a clone, so the
            // component's other formatting stays and its current format is not changed in place.
            const std::unique_ptr<CAddressFormat> changed = current->clone();
            changed->setFormat(tcAddress, countryFormat.get(), false);
            component->setFormat(changed.get(), 0);
        } else {
            component->setFormat(countryFormat.get(), 0);
        }
    });
}

void CADocument::updateObjectsTextWithPerson(const PWPerson &person, bool toFrom)
{
    CFTACoreDoc *document = m_controller ? m_controller->GetCurrentDocument() : nullptr;
    if (!document)
        return;
    // Every side is filled, both with the back flag set and cleared; the component list is taken
    // as a copy before filling.
    for (int side = 0; side < document->getSidesCount(); ++side) {
        for (const bool back : {true, false}) {
            const std::vector<CFTComponent *> copy = document->GetComponents(side, back);
            if (!copy.empty())
                updateObjectsText(copy, person, toFrom);
        }
    }
}

void CADocument::updateObjectsText(const std::vector<CFTComponent *> &list, const PWPerson &person, bool toFrom)
{
    const bool uppercasePreference = convertToUppercase();
    // Raised for the whole fill; the scope guard lowers it again on any way out, exceptions
    // included.
    ++m_textFillDepth;
    const auto filled = qScopeGuard([this] { --m_textFillDepth; });
    for (CFTComponent *component : list) {
        if (!component)
            continue;
        const addressType type = component->GetAddressType();
        const bool preferred = component->IsPreferredAddress();
        std::array<textCategory, kMaxCategories> categories {};
        const int count = std::clamp(component->GetContainTextCategories(categories.data(), kMaxCategories), 0,
                                     kMaxCategories);
        // Capitals apply when the component's representation carries bit 4 or the user preference
        // is on.
        const bool uppercase = (int(component->representationType()) & kCapitalsBit) != 0 || uppercasePreference;
        for (int i = 0; i < count; ++i) {
            const textCategory category = categories[std::size_t(i)];
            if (category == tcSimpleText)
                continue;
            // A barcode gets no text of its own category: it is given the country's name and code,
            // then ZIP, country and street are set with tcBarcode and never in capitals, and the
            // loop moves on.
            if (category == tcBarcode) {
                // A country whose name the table does not know is known by the code beside it.
                auto *barcode = dynamic_cast<CFTABarcode *>(
                    component->getClassID() == ciBarcode ? component : component->GetObjectForTextCategory(tcBarcode));
                if (barcode)
                    barcode->setCountryCodeOfText(stringForPersonCategory(&person, type, tcCountry, preferred),
                                                  countryCodeOfPerson(&person, type, preferred));
                // The barcode encodes what the post reads; capitals would change nothing it
                // shows but must never alter the ZIP it is computed from.
                for (const textCategory field : {tcZIP, tcCountry, tcStreet}) {
                    const QString value = stringForPersonCategory(&person, type, field, preferred);
                    component->SetString(toFrom, field, type, CDDString(value), tcBarcode, false);
                }
                continue;
            }
            const QString letters = stringForPersonCategory(&person, type, category, preferred);
            // The barcode fields above pass false where other fields pass m_printMode.
            component->SetString(toFrom, category, type, CDDString(uppercase ? letters.toUpper() : letters), tcNone,
                                 m_printMode);
            // The field shows the person's letters in capitals: typing into it starts from them.
            if (uppercase)
                if (auto *field = dynamic_cast<CFTAAddressText *>(component->GetObjectForTextCategory(category));
                    field && field->GetToFrom() == toFrom)
                    field->setPersonLetters(letters);
        }
    }
}

// A free address field updates the person and refills the side; each field of a panel updates the
// person without refilling. Components of any other class are ignored.
void CADocument::updatePersonWithComponent(CFTComponent *component)
{
    if (!component)
        return;
    if (component->getClassID() == ciAddressText) {
        updatePersonWithAddressText(component, true);
        return;
    }
    if (component->getClassID() != ciAddressPanel)
        return;
    const auto *panel = static_cast<const CFTAAddressPanel *>(component);
    for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
        updatePersonWithAddressText(panel->addressComponentAtIndex(i), false);
}

// The value read back is the field's stored person letters when it is an address text with text,
// else the text shown. A side without a person gets an empty one first, without filling any
// fields.
void CADocument::updatePersonWithAddressText(CFTComponent *text, bool updateOtherStrings)
{
    if (!text)
        return;
    const textCategory category = text->GetTextCategory();
    if (category == tcNone || category == tcSimpleText)
        return;
    const bool toFrom = text->GetToFrom();
    addressType type = text->GetAddressType();
    // A field of a panel gives its own text, not the punctuation the panel shows after it.
    const CDDText *storage = text->GetText();
    const auto *field = dynamic_cast<const CFTAAddressText *>(text);
    const QString shown = storage ? storage->getString() : QString();
    // Under capitals, the letters typed beneath them.
    const QString value = field && !shown.isNull() ? field->personLetters() : shown;

    std::shared_ptr<PWPerson> person = currentPerson(toFrom);
    if (!person)
        person = setCurrentPerson(nullptr, toFrom, false, false);
    // For a preferred address, the lookup reports which address type actually holds the value, and
    // the write goes to that type.
    if (text->IsPreferredAddress()) {
        addressType used = type;
        stringForPersonCategory(person.get(), type, category, true, &used);
        type = used;
    }
    // A field with no text leaves the person unchanged, though an empty person may already have
    // been created above.
    if (shown.isNull())
        return;
    // A field that shows its person's own text in capitals tells the person nothing: the
    // letters as the person has them stay.
    if ((int(text->representationType()) & kCapitalsBit) != 0 || convertToUppercase()) {
        const QString held = stringForPersonCategory(person.get(), type, category, false);
        if (held != value && held.toUpper() == value)
            return;
    }
    // The side is refilled only when the person actually changed and the caller asked for it.
    if (setStringForPersonCategory(person.get(), value, type, category) && updateOtherStrings)
        updateObjectsTextWithPerson(*person, toFrom);
}

// After the persons are set, each free address field and each field of a panel takes its person's
// string as its own text and as its person letters; barcode, simple text and sides without a
// person are skipped.
void CADocument::adoptPersonTextsOfFields()
{
    CFTACoreDoc *document = m_controller ? m_controller->GetCurrentDocument() : nullptr;
    if (!document)
        return;
    const auto adopt = [this](CFTAAddressText *field) {
        const textCategory category = field ? field->GetTextCategory() : tcNone;
        if (category == tcNone || category == tcSimpleText || category == tcBarcode)
            return;
        const std::shared_ptr<PWPerson> person = currentPerson(field->GetToFrom());
        if (!person)
            return;
        const QString letters =
            stringForPersonCategory(person.get(), field->GetAddressType(), category, field->IsPreferredAddress());
        field->adoptPersonString(letters);
        field->setPersonLetters(letters);
    };
    document->forEachComponent([&](CFTComponent *component) {
        if (component->getClassID() == ciAddressText) {
            adopt(static_cast<CFTAAddressText *>(component));
        } else if (component->getClassID() == ciAddressPanel) {
            const auto *panel = static_cast<const CFTAAddressPanel *>(component);
            for (unsigned int i = 0; i < panel->addressComponentCount(); ++i)
                adopt(panel->addressComponentAtIndex(i));
        }
    });
}

// Looks only at side 0 with the back flag cleared: any component of the side whose category is
// neither custom nor none counts.
bool CADocument::hasAddressControls(bool toFrom) const
{
    CFTACoreDoc *document = m_controller ? m_controller->GetCurrentDocument() : nullptr;
    if (!document)
        return false;
    for (const CFTComponent *component : document->GetComponents(0, false)) {
        const textCategory category = component->GetTextCategory();
        if (category != tcCustom && category != tcNone && component->GetToFrom() == toFrom)
            return true;
    }
    return false;
}

void CADocument::rebuildPersonsFromComponents()
{
    CFTACoreDoc *document = m_controller ? m_controller->GetCurrentDocument() : nullptr;
    if (!document)
        return;
    // Every field is read before any is refilled: refilling the side after each free address
    // field would overwrite the fields not read yet with the half-built person.
    document->forEachComponent([this](CFTComponent *component) {
        // Free address fields are read with updateOtherStrings false here; going through
        // updatePersonWithComponent would pass true and refill the side.
        if (component->getClassID() == ciAddressText)
            updatePersonWithAddressText(component, false);
        else
            updatePersonWithComponent(component);
    });
}

std::shared_ptr<PWPerson> CADocument::defaultSender()
{
    // A set source replaces the user defaults and the address book entirely.
    if (s_defaultSenderSource)
        return s_defaultSenderSource();
    // The sender list as the user defaults keep it: stored persons under "SenderList", and the
    // chosen one as a number counted from 1 under "Default Sender Index".
    PWUserDefaults &defaults = PWUserDefaults::standardUserDefaults();
    const PWPlist::Array senders = defaults.arrayForKey(QStringLiteral("SenderList"));
    if (!senders.isEmpty()) {
        // Example: an index of 3 picks the third entry (index 2); 0 or a missing key gives -1, and
        // that or any index past the end falls back to the first entry.
        qint64 index = defaults.integerForKey(QStringLiteral("Default Sender Index")) - 1;
        if (index < 0 || index >= senders.size())
            index = 0;
        const PWPlist stored = senders.at(index);
        if (stored.isDictionary()) {
            if (std::shared_ptr<PWPerson> person = FTStoredPerson::initWithStoredData(stored.toDictionary()))
                return person;
        }
        qCWarning(lcDocument) << "The default sender could not be read";
        // An unreadable chosen entry gives no sender at all; the address book's own person is used
        // only when the list is empty.
        return nullptr;
    }
    return PWAddressBook::sharedAddressBook().me();
}
