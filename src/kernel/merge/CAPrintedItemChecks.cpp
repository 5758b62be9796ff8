/*
 * Checks a drawn print item for things it prints otherwise than designed, and records each one as
 * a line in the open job reports through PWJobReport::note, with a kind and a key. Every check
 * returns at once when there is no kernel document or no report is open. notePastEdges checks the
 * address panels of both component lists, then runs noteTexts and noteCutByWindow;
 * noteTextsPastEdge runs only the text check. itemWord, personOf and quoted word the lines, and
 * quoted cleans and shortens any text a line shows.
 */
#include "kernel/merge/CAPrintedItemChecks.h"

#include "kernel/address/CFTAAddressPanel.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/merge/CADocument.h"
#include "kernel/component/CFTComponent.h"
#include "platform/PWJobReport.h"
#include "platform/PWMultiValue.h"
#include "platform/PWPerson.h"
#include "platform/PWPersonProperties.h"

#include <QPainterPath>

#include <optional>
#include <utility>

namespace CAPrintedItemChecks {

namespace {

// The rounding of single-precision measures of a text laid against the edge.
constexpr double kEdgeTolerance = 0.5;

// The item's area: its side's size, from the top-left corner.
QRectF itemArea(const CFTADocument &kernel)
{
    // Only side 0 is measured, and the origin is fixed at 0,0, so every test against this area is
    // made in the item's own coordinates.
    return QRectF(0.0, 0.0, kernel.getDocumentSizeX(0), kernel.getDocumentSizeY(0));
}

QRectF frameOf(const CFTComponent &component)
{
    // The frame as stored, before any turn; callers pass it through turnedAsDrawn before comparing
    // it with the area.
    return QRectF(component.GetOriginX(), component.GetOriginY(), component.GetSizeX(), component.GetSizeY());
}

// One line of a text, as a job's line quotes it.
QString quoted(const QString &text)
{
    QString line = text;
    // Control characters other than whitespace are dropped; tabs and line breaks stay until
    // simplified() folds each whitespace run into one space, so a text of several lines reads as
    // one.
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control && !c.isSpace(); });
    line = line.simplified();
    constexpr int kQuoted = 40;
    // Example: a 55-character text keeps its first 40 characters and gains "..." (43 in all); one
    // of 40 characters or fewer is returned unchanged.
    return line.size() > kQuoted ? line.left(kQuoted) + QStringLiteral("...") : line;
}

void noteTexts(const CADocument &document)
{
    const CFTADocument *kernel = document.ftDocument();
    // With no report open no line could be kept, so nothing is measured.
    if (!kernel || !PWJobReport::anyOpen())
        return;
    // Widened by 0.5 points on every side: a 100 x 50 item accepts letters from -0.5,-0.5 to
    // 100.5,50.5.
    const QRectF area = itemArea(*kernel).adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance, kEdgeTolerance);
    QString person;
    // personOf reads several properties, so it runs at most once per call and only after a text is
    // found past the edge.
    bool personKnown = false;
    for (const bool back : {true, false}) {
        const std::vector<CFTComponent *> components = kernel->GetComponents(0, back);
        // The index counts every entry of the list, null and hidden ones included, so it is the
        // component's place in the list, not among the visible ones.
        for (std::size_t index = 0; index < components.size(); ++index) {
            const CFTComponent *component = components[index];
            if (!component || component->IsHidden())
                continue;
            // Every text lays its letters within its frame: a frame inside the item needs no
            // lines measured, which is every text of almost every item a job prints.
            if (area.contains(component->turnedAsDrawn(frameOf(*component))))
                continue;
            const std::optional<CFTComponent::PrintedText> printed = component->printedText();
            // A blank text or one with no letter box has nothing visible to run over; the letter
            // box is the exact test, and the frame test above is only the quicker one.
            if (!printed || printed->characters.trimmed().isEmpty() || printed->letters.isEmpty()
                || area.contains(printed->letters))
                continue;
            if (!personKnown) {
                person = personOf(document);
                personKnown = true;
            }
            // Each item of a job is a copy of the design: a text is known by its place in it. A
            // counter is one text whatever its number, named once with the first number past; any
            // other text once for what it says, however many persons print it.
            const bool counter = component->getClassID() == ciCounter;
            // Example: entry 2 of the list fetched with true, at origin 12,30, gives "b 2 12,30 ".
            const QString place = QStringLiteral("%1 %2 %3,%4 ")
                                      .arg(back ? u'b' : u'f')
                                      .arg(index)
                                      .arg(component->GetOriginX())
                                      .arg(component->GetOriginY());
            // A counter's key leaves out its characters because its number changes from item to
            // item; any other text's key ends with what it says.
            const QString key = counter ? QStringLiteral("counter ") + place : place + printed->characters;
            PWJobReport::note(PWJobReport::Kind::TextPastEdge, key,
                              QStringLiteral("the %1 \"%2\"%3 runs past the edge of its %4")
                                  .arg(counter ? QStringLiteral("counter") : QStringLiteral("text"),
                                       quoted(printed->characters),
                                       person.isEmpty() ? QString() : QStringLiteral(" of %1").arg(person),
                                       itemWord(document)));
        }
    }
}

} // namespace

// Any document type other than envelope or postcard is named a label.
QString itemWord(const CADocument &document)
{
    return document.docType() == dtEnvelope  ? QStringLiteral("envelope")
           : document.docType() == dtPostcard ? QStringLiteral("card")
                                              : QStringLiteral("label");
}

QString millimetres(const QSizeF &points)
{
    // Points are 1/72 inch: 595.28 x 841.89 points gives "210 x 297 mm", rounded to whole
    // millimetres.
    return QStringLiteral("%1 x %2 mm")
        .arg(points.width() * 25.4 / 72.0, 0, 'f', 0)
        .arg(points.height() * 25.4 / 72.0, 0, 'f', 0);
}

QString personOf(const CADocument &document)
{
    const std::shared_ptr<PWPerson> person = document.currentPerson(true);
    // No current person gives an empty string, and the callers then leave the person out of their
    // lines.
    if (!person)
        return QString();
    const auto value = [&person](const QString &property) {
        return quoted(person->valueForProperty(property).toString());
    };
    // Each part is already quoted; if one part is missing, simplified() drops the spare space, and
    // if both are missing the name is empty.
    const QString name = (value(kPWFirstNameProperty) + u' ' + value(kPWLastNameProperty)).simplified();
    if (!name.isEmpty())
        return name;
    if (const QString company = value(kPWOrganizationProperty); !company.isEmpty())
        return company;
    // A person without a name is named by what the contacts file gives of them.
    for (const auto &[property, what] : {std::pair{kPWEmailProperty, "the person with the e-mail address %1"},
                                         std::pair{kPWPhoneProperty, "the person with the phone number %1"}}) {
        // The first non-empty e-mail address is used, and only if there is none, the first
        // non-empty phone number; a missing multi-value is passed over.
        const std::optional<PWMultiValue> values = person->multiValueForProperty(property);
        for (qsizetype i = 0; values && i < values->count(); ++i)
            if (const QString shown = quoted(values->valueAtIndex(i).toString()); !shown.isEmpty())
                return QString::fromLatin1(what).arg(shown);
    }
    // Last resorts, tried in this order and shown in quotes; when all are empty the generic
    // wording below is used.
    for (const QString &property : {kPWNicknameProperty, kPWJobTitleProperty, kPWNoteProperty})
        if (const QString shown = value(property); !shown.isEmpty())
            return QStringLiteral("the person \"%1\"").arg(shown);
    return QStringLiteral("a person without a name");
}

void notePastEdges(const CADocument &document)
{
    CFTADocument *kernel = document.ftDocument();
    if (!kernel || !PWJobReport::anyOpen())
        return;
    // Unlike noteTexts there is no tolerance here: unfitted panels are measured against the item's
    // exact width and height.
    const QRectF area = itemArea(*kernel);
    for (const bool back : {true, false})
        for (CFTComponent *component : kernel->GetComponents(0, back)) {
            if (!component || component->getClassID() != ciAddressPanel || component->IsHidden())
                continue;
            // The class ID test above is what makes this cast valid.
            auto *panel = static_cast<CFTAAddressPanel *>(component);
            // A fitted one was measured before its fit, when its copy was made (an envelope's).
            if (panel->isFitted())
                panel->notePastOutputAgain();
            else
                panel->notePastOutput(area.width(), area.height(), itemWord(document),
                                      CFTAAddressPanel::Measured::AsPrinted);
        }
    // The text and window checks follow the panels; each of them returns early on its own
    // conditions.
    noteTexts(document);
    noteCutByWindow(document);
}

void noteTextsPastEdge(const CADocument &document)
{
    // Only the texts are checked: no address panel and no window.
    noteTexts(document);
}

void noteCutByWindow(const CADocument &document)
{
    CFTADocument *kernel = document.ftDocument();
    // Only a document with a window is checked, and only while a report is open.
    if (!kernel || !kernel->HasWindow() || !PWJobReport::anyOpen())
        return;
    const std::optional<QPainterPath> window = document.windowPath();
    if (!window || window->isEmpty())
        return;
    // Unlike noteTexts, the person is looked up before any component is tested, once per call.
    const QString person = personOf(document);
    for (const bool back : {true, false}) {
        const std::vector<CFTComponent *> components = kernel->GetComponents(0, back);
        for (std::size_t index = 0; index < components.size(); ++index) {
            const CFTComponent *component = components[index];
            if (!component || component->IsHidden())
                continue;
            // What the item draws: an address its laid-out rows, a text its letters, anything
            // else its frame.
            QRectF drawn;
            QString what;
            // The key starts with the list and index and has what is drawn appended below, so
            // items at the same index in the two lists stay apart.
            QString key = QStringLiteral("%1 %2 ").arg(back ? u'b' : u'f').arg(index);
            if (component->getClassID() == ciAddressPanel) {
                const auto *panel = static_cast<const CFTAAddressPanel *>(component);
                // An empty panel draws nothing, so nothing of it can be cut.
                if (panel->isEmpty())
                    continue;
                drawn = panel->laidOutBox();
                // GetToFrom false marks the return address; the recipient's address names the
                // person when personOf found one.
                what = !panel->GetToFrom()      ? QStringLiteral("the return address")
                       : person.isEmpty()        ? QStringLiteral("the address")
                                                 : QStringLiteral("the address of %1").arg(person);
                key += what;
                // Each person's envelope is an item of its own, whether or not names tell them
                // apart: the copy's person is made anew for every person it prints.
                if (const std::shared_ptr<PWPerson> recipient = document.currentPerson(true); recipient && panel->GetToFrom())
                    key += u' ' + recipient->uniqueId();
            } else if (const std::optional<CFTComponent::PrintedText> printed = component->printedText()) {
                if (printed->characters.trimmed().isEmpty())
                    continue;
                drawn = printed->letters;
                what = QStringLiteral("the text \"%1\"").arg(quoted(printed->characters));
                key += printed->characters;
            } else {
                drawn = component->turnedAsDrawn(frameOf(*component));
                // Example: an item at origin 72,144 points is named "an item at 25, 51 mm".
                what = QStringLiteral("an item at %1, %2 mm")
                           .arg(component->GetOriginX() * 25.4 / 72.0, 0, 'f', 0)
                           .arg(component->GetOriginY() * 25.4 / 72.0, 0, 'f', 0);
            }
            // Only a drawn box that meets the window is reported; contains() below then chooses
            // "all of" or "part of".
            if (drawn.isEmpty() || !window->intersects(drawn))
                continue;
            PWJobReport::note(PWJobReport::Kind::CutByWindow, key,
                              QStringLiteral("the window of the %1 cuts away %2 %3: nothing prints over the window")
                                  .arg(itemWord(document),
                                       window->contains(drawn) ? QStringLiteral("all of") : QStringLiteral("part of"),
                                       what));
        }
    }
}

void noteWithoutRecipient(const CADocument &design, qsizetype persons)
{
    const CFTADocument *kernel = design.ftDocument();
    // A job with no persons has nothing to print, so nothing is checked.
    if (!kernel || persons < 1 || !PWJobReport::anyOpen())
        return;
    bool recipient = false;
    // Once a recipient is found, the remaining components are passed over; only components with
    // GetToFrom set can count.
    kernel->forEachComponent([&recipient](const CFTComponent *component) {
        if (recipient || !component || !component->GetToFrom())
            return;
        const textCategory category = component->GetTextCategory();
        // An address panel counts whatever its category; any other component counts unless its
        // category is one of the six excluded here.
        recipient = component->getClassID() == ciAddressPanel
                    || (category != tcNone && category != tcUnused && category != tcCustom && category != tcActivity
                        && category != tcCounter && category != tcFileData);
    });
    if (recipient)
        return;
    // The key is always "recipient". With 3 persons the line reads "the job's 3 persons are
    // printed nowhere"; with 1, "the job's person is".
    PWJobReport::note(PWJobReport::Kind::NoRecipient, QStringLiteral("recipient"),
                      QStringLiteral("the design has no recipient's address: %1 printed nowhere, and each %2 "
                                     "shows only what the design itself shows")
                          .arg(persons == 1 ? QStringLiteral("the job's person is")
                                            : QStringLiteral("the job's %1 persons are").arg(persons),
                               itemWord(design)));
}

} // namespace CAPrintedItemChecks
