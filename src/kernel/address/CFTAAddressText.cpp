/*
 * An address-panel text field that shows a grey placeholder label while its text is empty and not
 * being edited, and keeps that label styled like the text. It also keeps apart the field's own
 * text from a delimiter the panel puts after it. While editing, watchPunctuationWhileTyping
 * records where the panel's delimiter sits and follows it through document changes. endEditText
 * then reads that position to decide what was typed. keepOwnString records an own/punctuated pair
 * that personString trusts only while the shown text still equals the punctuated one, or while a
 * replacement is under way. Serialize stores the category, field mode, panel side, address type,
 * preferred flag and label alongside the base text.
 */
#include "kernel/address/CFTAAddressText.h"

#include "kernel/address/CAddressFormat.h"
#include "kernel/render/CDDDrawer.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/render/CDDArchiveText.h"
#include "kernel/base/CDDArchiveKeys.h"
#include "kernel/base/CDDReadReport.h"
#include "kernel/base/CDDColor.h"
#include "kernel/base/FTGeometry.h"
#include "kernel/component/FTComponentFactory.h"
#include "kernel/text/CFTACapitalsTyping.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <utility>

namespace {

// A function-local static, so the single grey is built on first use and shared by init and by
// Serialize's default label.
const CDDColor &labelGrey()
{
    static const CDDColor grey(0.48f, 0.48f, 0.48f, 1.0f);
    return grey;
}

} // namespace

// init resets the category, panel side and type, so it has to run before the arguments are stored.
// The label is set last so that it keeps the parent's style that init gave it.
CFTAAddressText::CFTAAddressText(bool toFrom, textCategory category, addressType type, const CDDString *label,
                                 const CFTComponent *parent)
    : CFTAText(parent, false)
{
    init(parent);
    m_bToFrom = toFrom;
    m_textCategory = category;
    m_addressType = type;
    if (label)
        CFTAAddressText::setLabel(*label);
}

CFTAAddressText::CFTAAddressText(const CFTComponent *parent)
    : CFTAText(parent, false)
{
    init(parent);
}

// The panel side and address type keep init's defaults, to-from and adWork.
CFTAAddressText::CFTAAddressText(double x, double y, textCategory category, const CDDString *label,
                                 CFTComponent *parent)
    : CFTAText(x, y, parent, false)
{
    init(parent);
    m_textCategory = category;
    if (label)
        CFTAAddressText::setLabel(*label);
}

CFTAAddressText::~CFTAAddressText()
{
    // The watch's lambda captures this, so the connection is cut before the object goes.
    QObject::disconnect(m_typingWatch);
}

// Without a parent the label keeps its own default style and colour. The fields below are reset in
// every case.
void CFTAAddressText::init(const CFTComponent *parent)
{
    m_bEnumMark = false;
    if (parent) {
        mLabel.setDefComponentStyle(parent->GetFontAttr(nullptr));
        if (const std::optional<PWFont> font = parent->GetFont(nullptr))
            mLabel.SetFont(*font);
        mLabel.setTextColor(labelGrey());
    }
    m_textCategory = tcSimpleText;
    m_bToFrom = true;
    m_addressType = adWork;
    m_fieldMode = fmWhenFilled;
    m_bPreferred = true;
    m_countryStyle = kCountryStyleOther;
}

const CDDText &CFTAAddressText::shownText() const
{
    // While editing, the empty text is shown rather than the label, so the caret works in the real
    // text.
    return mText.isEmpty() && !m_bIsEditing ? mLabel : mText;
}

// --- Showing and spacing -----------------------------------------------------------------------------

bool CFTAAddressText::isEnabled(bool showAll) const
{
    // The never and always modes override everything. Otherwise an empty field that is not being
    // edited shows only when showAll asks for it.
    if (m_fieldMode == fmNever)
        return false;
    if (m_fieldMode == fmAlways)
        return true;
    return showAll || !mText.isEmpty() || m_bIsEditing;
}

double CFTAAddressText::GetPaddedRightSizeX() const
{
    // The content offset is subtracted from both sides, hence the factor of two.
    const double inset = 2.0 * mText.getContOffsetX();
    // Canada pads a state or ZIP with two spaces, and US city, state and ZIP use the default
    // spacing. Every other case pads with one space.
    if (m_countryStyle == kCountryStyleCanada && (m_textCategory == tcState || m_textCategory == tcZIP))
        return mText.getSpaceXSpacing(QStringLiteral("  ")) - inset;
    if (m_countryStyle == kCountryStyleUS
        && (m_textCategory == tcCity || m_textCategory == tcState || m_textCategory == tcZIP))
        return mText.getDefXSpacing() - inset;
    return mText.getSpaceXSpacing(QStringLiteral(" ")) - inset;
}

int CFTAAddressText::setFormat(const CAddressFormat *format, int)
{
    // The style is cleared first, so a missing format, a from-side panel or an unknown country
    // code drops any earlier US or Canada style. The result is always 0.
    m_countryStyle = kCountryStyleOther;
    if (!format || !m_bToFrom)
        return 0;
    const CAddressFormat *country = format->getFormatWithKey(tcAddress);
    const CDDString *code = country ? country->name() : nullptr;
    if (!code)
        return 0;
    // Only the exact codes "us" and "ca" change the style.
    if (code->getData() == QLatin1String("us"))
        m_countryStyle = kCountryStyleUS;
    else if (code->getData() == QLatin1String("ca"))
        m_countryStyle = kCountryStyleCanada;
    return 0;
}

double CFTAAddressText::GetBaseLineOffset() const
{
    // Unlike shownText, this ignores editing: an empty field measures by its label even while
    // edited. Adding the origin gives the offset in the parent's coordinates.
    return (mText.isEmpty() ? mLabel : mText).GetBaseLineOffset() + mdOriginY;
}

// --- Fitting, drawing and picking --------------------------------------------------------------------

void CFTAAddressText::ExpandByText()
{
    const CDDText &shown = shownText();
    const double width = shown.getContSizeX();
    // The touched mark survives only while editing text that still fits the current width.
    if (width > mdSizeX || !m_bIsEditing)
        m_bTouched = false;
    ExpandBySize(width, shown.getContSizeY());
}

void CFTAAddressText::SetMinMax(int dot)
{
    // Limits are taken from whichever of text and label would be measured, the label when the text
    // is empty.
    SetMinMaxSize(dot, mText.isEmpty() ? &mLabel : &mText);
}

void CFTAAddressText::Draw(CDDDrawer *drawer, bool selected, const CFTComponentsInterface *components, bool,
                           bool printing)
{
    // Real text, or an edit in progress, is drawn by the base with both trailing flags false.
    if (!mText.isEmpty() || m_bIsEditing) {
        CFTAText::Draw(drawer, selected, components, false, false);
        return;
    }
    // The placeholder label is never printed.
    if (printing)
        return;
    // The pending expansion runs even without a drawer, so the size is right before the next draw.
    if (m_bNeedAutoExpand) {
        ExpandByText();
        m_bNeedAutoExpand = false;
    }
    if (!drawer)
        return;
    mLabel.draw(mdOriginX, mdOriginY, mdSizeX, mdSizeY, false, nullptr, drawer, mdAngle, nullptr, nullptr);
    if (selected)
        drawer->DrawSelectTextRect(mdOriginX, mdOriginY, mdSizeX, mdSizeY, mdAngle);
}

CFTComponent *CFTAAddressText::PickMe(double x, double y, bool &selected, double tolerance, actionType &action,
                                      int mode)
{
    // Once filled, picking is the base's job. Below, only the label is tested.
    if (!mText.isEmpty())
        return CFTAText::PickMe(x, y, selected, tolerance, action, mode);
    // The point is turned back by the field's angle around its centre, so the box test can be
    // axis-aligned.
    if (mdAngle != 0.0)
        rotatePoint(&x, &y, -mdAngle, centerX(), centerY());
    // The inequalities are strict, so a point exactly on the edge misses.
    if (!(x > mdOriginX && x < mdOriginX + mdSizeX && y > mdOriginY && y < mdOriginY + mdSizeY))
        return nullptr;
    // Without a filled background, a point inside the box but off the label's letters still picks
    // the field, but with no action.
    if (!m_bFillBack && !mLabel.hitPoint(x - mdOriginX, y - mdOriginY))
        action = actionNone;
    return this;
}

// --- Editing -----------------------------------------------------------------------------------------

void CFTAAddressText::beginEditing(QObject *view, QObject *editor)
{
    // This calls the base directly, so neither startEditText override re-enters itself.
    CFTAText::startEditText(view, editor);
}

void CFTAAddressText::startEditText(QObject *view, QObject *editor)
{
    // On an empty field the touched mark is set before editing begins.
    if (mText.isEmpty())
        m_bTouched = true;
    beginEditing(view, editor);
}

void CFTAAddressText::startEditText(QObject *view, QObject *editor, bool)
{
    beginEditing(view, editor);
    // This overload sets the touched mark after editing has begun.
    if (mText.isEmpty())
        m_bTouched = true;
}

CFTComponent *CFTAAddressText::endEditText(QObject *editor)
{
    // Read before the base call, which ends the editing state.
    const bool wasEditing = m_bIsEditing;
    CFTComponent *const result = CFTAText::endEditText(editor);
    QObject::disconnect(m_typingWatch);
    // The position is taken and the watch reset in one step, so a later edit cannot reuse it.
    const qsizetype delimiterAt = std::exchange(m_delimiterAt, -1);
    if (mText.isEmpty())
        NeedAutoExpand();
    if (wasEditing) {
        const QString text = mText.getString();
        // With delimiter "," and text "Portland," the position is 8. The comma is still there and
        // ends the text, so the own text is "Portland" and the typing mark is cleared. A position
        // of 0, an empty own text, counts as no delimiter kept.
        const bool delimiterKept =
            delimiterAt > 0 && text.mid(delimiterAt, m_formatDelimiter.size()) == m_formatDelimiter;
        // The panel's delimiter still at the end, where the user left it: the text before it is
        // what was typed, the delimiter stays the panel's to keep or take away. Anything else
        // typed is the field's own text, a typed delimiter included.
        if (delimiterKept && delimiterAt + m_formatDelimiter.size() == text.size()) {
            keepOwnString(text.left(delimiterAt), text);
            m_bResetFormatRules = false;
        } else if (delimiterKept) {
            // This is the case where the delimiter is still in place but text was typed after it,
            // as in "Portland, OR".
            moveDelimiterTypedPast(delimiterAt);
        } else {
            // The delimiter was lost or overtyped, so the whole text, including any comma typed,
            // becomes the field's own.
            keepOwnString(text, text);
        }
    }
    return result;
}

void CFTAAddressText::moveDelimiterTypedPast(qsizetype delimiterAt)
{
    // Letters typed after the panel's delimiter (the caret put after "Portland,") go on the
    // field's own text: the delimiter stays the panel's, after the whole text as after any text
    // of the field, and never becomes the person's. A text typed to end in the delimiter itself
    // ends so as typed.
    const QString text = mText.getString();
    const qsizetype length = m_formatDelimiter.size();
    // For "Portland, OR" with the comma at 8, the own text is "Portland OR" and the shown text
    // becomes "Portland OR,".
    const QString own = text.left(delimiterAt) + text.mid(delimiterAt + length);
    // When the own text already ends in the delimiter, no second one is added. The typing mark
    // then stays set, so the panel leaves that punctuation alone.
    const bool typedDelimiter = own.endsWith(m_formatDelimiter);
    const QString after = typedDelimiter ? QString() : m_formatDelimiter;
    // Under capitals the letters typed stand beneath those shown, one for one.
    TypedCharacters typed = typedCharacters();
    // Typed letters are kept only when they line up one for one with the shown text. The same cut
    // and append are then applied to them; otherwise they are dropped.
    if (typed.typed && typed.typed->size() == text.size())
        typed.typed = typed.typed->left(delimiterAt) + typed.typed->mid(delimiterAt + length) + after;
    else
        typed = {};
    keepOwnString(own, own + after);
    m_bResetFormatRules = typedDelimiter;
    if (QTextDocument *contents = mText.getContents()) {
        // Whoever hears of the change reads the field's own text, kept above.
        m_bReplacingShown = true;
        QTextCursor cursor(contents);
        // The cursor selects the delimiter's letters so that the moved fragment keeps their style
        // when it is inserted again at the end.
        cursor.setPosition(int(delimiterAt));
        cursor.setPosition(int(delimiterAt + length), QTextCursor::KeepAnchor);
        const QTextDocumentFragment delimiter = cursor.selection();
        cursor.removeSelectedText();
        if (!typedDelimiter) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertFragment(delimiter);
        }
        m_bReplacingShown = false;
    }
    // This runs after the document edit, which could otherwise replace the typed letters with the
    // shown ones.
    restoreTypedCharacters(typed);
    NeedAutoExpand();
}

void CFTAAddressText::watchPunctuationWhileTyping()
{
    // Each call starts afresh: an earlier watch is cut and the position is forgotten.
    QObject::disconnect(m_typingWatch);
    m_delimiterAt = -1;
    const QString shown = mText.getString();
    QTextDocument *contents = mText.getContents();
    // Only a delimiter the panel put there: one the person's or the user's text ends with is theirs.
    if (!contents || m_formatDelimiter.isEmpty() || !shown.endsWith(m_formatDelimiter) || personString() == shown)
        return;
    // With delimiter "," on "Portland," this is 8.
    m_delimiterAt = shown.size() - m_formatDelimiter.size();
    m_typingWatch = QObject::connect(contents, &QTextDocument::contentsChange, contents,
                                     [this, contents](int position, int removed, int added) {
                                         if (m_delimiterAt < 0)
                                             return;
                                         const qsizetype length = m_formatDelimiter.size();
                                         // A change ending at or before the delimiter shifts it.
                                         // Inserting 3 letters at 2 moves 8 to 11, and typing
                                         // right before the comma also pushes it right, so the
                                         // letters go before it.
                                         if (position + removed <= m_delimiterAt) {
                                             m_delimiterAt += added - removed;
                                             return;
                                         }
                                         // Changes wholly after the delimiter leave its position
                                         // alone.
                                         if (position >= m_delimiterAt + length)
                                             return;
                                         // Over the delimiter: kept only when its letters stay (a
                                         // style given to them).
                                         const bool restyled =
                                             removed == added
                                             && contents->toPlainText().mid(m_delimiterAt, length) == m_formatDelimiter;
                                         // Any real edit over the delimiter sets the position to
                                         // -1, so endEditText takes the whole text as the field's
                                         // own.
                                         if (!restyled)
                                             m_delimiterAt = -1;
                                     });
}

void CFTAAddressText::selectAll()
{
    CFTAText::selectAll();
}

// --- Text and label ----------------------------------------------------------------------------------

void CFTAAddressText::SetString(const CDDString &text)
{
    CFTAText::SetString(text);
}

void CFTAAddressText::SetString(bool toFrom, textCategory category, addressType type, const CDDString &text,
                                textCategory, bool)
{
    // A fill meant for another panel side, category or address type is ignored.
    if (toFrom != m_bToFrom || category != m_textCategory || type != m_addressType)
        return;
    // On the first fill only, the text and typing mark from before the fill are saved.
    if (!m_bFilled) {
        m_textBeforeFill = mText.getDDString();
        m_bTypedBeforeFill = m_bResetFormatRules;
        m_bFilled = true;
    }
    // The mark of typing belongs to the text typed: a person's other text is punctuated by the
    // panel again. The person's own text put back after typing keeps it.
    if (m_bResetFormatRules && text.getData() != personString())
        m_bResetFormatRules = false;
    // Known before the text changes: whoever hears of the change reads the field back.
    keepOwnString(text.getData(), text.getData());
    replaceShownString(text);
}

// --- Punctuation of a panel ------------------------------------------------------------------------

void CFTAAddressText::keepOwnString(const QString &own, const QString &shown)
{
    m_ownText = own;
    m_punctuatedText = shown;
    m_bOwnTextKnown = true;
}

bool CFTAAddressText::ownStringKnown() const
{
    // The kept pair is trusted only while the shown text equals the punctuated text recorded. Any
    // later change to the text makes it stale without clearing it.
    return m_bOwnTextKnown && (m_bReplacingShown || mText.getString() == m_punctuatedText);
}

QString CFTAAddressText::personString() const
{
    if (ownStringKnown())
        return m_ownText;
    const CDDString shown = mText.getDDString();
    // Without a delimiter, the shown text is the own text.
    if (m_formatDelimiter.isEmpty())
        return shown.getData();
    // Otherwise the panel's delimiter is removed from the shown text by CDDString's helper.
    return CDDString::createStringByRemovingString(m_formatDelimiter, shown, shown, true, false)->getData();
}

QString CFTAAddressText::personLetters() const
{
    const QString own = personString();
    const QString shown = mText.getString();
    const QString typed = typedString();
    // The shown text is the own one, the panel's delimiter perhaps after it: the letters typed
    // beneath it stand at the same places.
    if (typed != shown && typed.size() == shown.size() && shown.startsWith(own))
        return typed.left(own.size());
    return own;
}

QString CFTAAddressText::lettersBeneathCapitals() const
{
    const QString shown = mText.getString();
    // The stored letters count only while nothing else was typed beneath the text. They must also
    // match the own text in length and, in capitals, in letters. The panel's trailing part is then
    // appended unchanged.
    if (m_personLetters && typedString() == shown) {
        const QString own = personString();
        if (m_personLetters->size() == own.size() && CFTACapitalsTyping::inCapitals(*m_personLetters) == own
            && shown.startsWith(own))
            return *m_personLetters + shown.mid(own.size());
    }
    return CFTAText::lettersBeneathCapitals();
}

void CFTAAddressText::restoreOwnText(const OwnText &kept)
{
    // The typing mark is restored together with the pair.
    m_ownText = kept.own;
    m_punctuatedText = kept.punctuated;
    m_bOwnTextKnown = kept.known;
    m_bResetFormatRules = kept.typed;
}

void CFTAAddressText::setPunctuatedString(const CDDString &shown)
{
    // The own text is read before the replacement, while the old shown text still identifies it.
    keepOwnString(personString(), shown.getData());
    replaceShownString(shown);
}

void CFTAAddressText::adoptPersonString(const QString &person)
{
    const QString shown = mText.getString();
    bool own = shown == person;
    // The shown text is accepted as the person's when it equals the person text, or equals that
    // text with the delimiter appended, as "Portland" and "Portland,". Otherwise nothing is
    // recorded.
    if (!own && !person.isEmpty() && !m_formatDelimiter.isEmpty()) {
        const CDDString text(person);
        const std::unique_ptr<CDDString> punctuated =
            CDDString::createStringByAppendingString(m_formatDelimiter, text, text, true, false);
        own = punctuated && punctuated->getData() == shown;
    }
    if (own)
        keepOwnString(person, shown);
}

void CFTAAddressText::showOwnString()
{
    // This drops the panel's punctuation. The document is touched only when the text really
    // changes.
    const QString own = personString();
    keepOwnString(own, own);
    if (own != mText.getString())
        replaceShownString(CDDString(own));
}

void CFTAAddressText::replaceShownString(const CDDString &shown)
{
    // Whoever hears of the new text reads the field back before the replacement is over:
    // meanwhile the field's own text is the one kept for it.
    m_bReplacingShown = true;
    // Its own letters in capitals (Edit > Capitalize, a person filled in capitals), and the panel's
    // punctuation put after them or taken away, keep each run's style; another text takes the style
    // of the field's first letter.
    if (CFTACapitalsTyping::replaceKeepingRuns(mText.getContents(), shown.getData())) {
        // The run-keeping replacement does not go through the base SetString, so alignment and
        // expansion are redone here.
        mText.SetAlignment(m_alignment);
        NeedAutoExpand();
    } else {
        CFTAText::SetString(shown);
    }
    m_bReplacingShown = false;
}

void CFTAAddressText::setLabel(const CDDString &label)
{
    const std::optional<QTextCharFormat> style = mLabel.GetFontAttr(nullptr);
    // The label's current character style is reapplied to the new label string.
    mLabel.setString(label.getData(), style ? &*style : nullptr);
    if (mText.isEmpty())
        ExpandByText();
}

CFTComponent *CFTAAddressText::SetTextCategory(textCategory category, const CDDString *label)
{
    m_textCategory = category;
    // Unlike setLabel, no style is passed and the size is not refitted.
    if (label)
        mLabel.setString(label->getData(), nullptr);
    return this;
}

CFTComponent *CFTAAddressText::GetObjectForTextCategory(textCategory category)
{
    return category == m_textCategory ? this : nullptr;
}

const CFTComponent *CFTAAddressText::GetObjectForTextCategory(textCategory category) const
{
    return category == m_textCategory ? this : nullptr;
}

int CFTAAddressText::GetContainTextCategories(textCategory *categories, int maximum)
{
    // A field holds at most one category; no buffer or no room gives 0.
    if (!categories || maximum <= 0)
        return 0;
    categories[0] = m_textCategory;
    return 1;
}

// --- Text style: the label follows the text -----------------------------------------------------------

void CFTAAddressText::updateFontSizeWithKoeff(double factor)
{
    mText.updateFontSizeWithKoeff(factor);
    mLabel.updateFontSizeWithKoeff(factor);
    // Both are scaled before the size is refitted to whichever is shown.
    ExpandByText();
}

void CFTAAddressText::SetAlignment(textAlignment alignment)
{
    // The label and the text change together, so that a later empty field shows a matching label;
    // the label changes first.
    mLabel.SetAlignment(alignment);
    CFTAText::SetAlignment(alignment);
}

void CFTAAddressText::SetFont(const PWFont &font)
{
    mLabel.SetFont(font);
    CFTAText::SetFont(font);
}

void CFTAAddressText::ConvertFont(const std::function<PWFont(const PWFont &)> &convert)
{
    mLabel.ConvertFont(convert);
    CFTAText::ConvertFont(convert);
}

void CFTAAddressText::SetFontAttr(const QTextCharFormat &attributes)
{
    mLabel.SetFontAttr(attributes, true);
    CFTAText::SetFontAttr(attributes);
}

void CFTAAddressText::MergeFontAttr(const QTextCharFormat &changed)
{
    mLabel.MergeFontAttr(changed, true);
    CFTAText::MergeFontAttr(changed);
}

void CFTAAddressText::IncreaseFontSize()
{
    mLabel.IncreaseFontSize();
    CFTAText::IncreaseFontSize();
}

void CFTAAddressText::DecreaseFontSize()
{
    mLabel.DecreaseFontSize();
    CFTAText::DecreaseFontSize();
}

void CFTAAddressText::raiseBaseline()
{
    mLabel.raiseBaseline();
    CFTAText::raiseBaseline();
}

void CFTAAddressText::lowerBaseline()
{
    mLabel.lowerBaseline();
    CFTAText::lowerBaseline();
}

void CFTAAddressText::loosenKerning()
{
    mLabel.loosenKerning();
    CFTAText::loosenKerning();
}

void CFTAAddressText::tightenKerning()
{
    mLabel.tightenKerning();
    CFTAText::tightenKerning();
}

void CFTAAddressText::setBaseline(float baseline)
{
    mLabel.setBaseline(baseline);
    CFTAText::setBaseline(baseline);
}

void CFTAAddressText::setKerning(float kerning)
{
    mLabel.setKerning(kerning);
    CFTAText::setKerning(kerning);
}

void CFTAAddressText::ChangeFontSize(double delta)
{
    mLabel.ChangeFontSize(delta);
    CFTAText::ChangeFontSize(delta);
}

void CFTAAddressText::SetFontSize(double size)
{
    // The label keeps its own size: only the face follows.
    const std::optional<PWFont> font = mText.GetFont(nullptr);
    const std::optional<PWFont> labelFont = mLabel.GetFont(nullptr);
    if (font && labelFont)
        mLabel.SetFont(PWFont(font->postScriptName(), labelFont->pointSize(), font->flags()));
    CFTAText::SetFontSize(size);
}

// --- Copy, undo and archive --------------------------------------------------------------------------

void CFTAAddressText::snapshotObject()
{
    CFTAText::snapshotObject();
}

void CFTAAddressText::restoreObject()
{
    CFTAText::restoreObject();
    // The restored text or label may differ in size, so the field is refitted.
    ExpandByText();
}

void CFTAAddressText::Copy(const CFTComponent *other)
{
    CFTAText::Copy(other);
    // Only the character style of the other text passes to the label. The label's string is not
    // copied.
    const auto *source = dynamic_cast<const CFTAText *>(other);
    if (!source)
        return;
    if (const std::optional<QTextCharFormat> style = source->getDDText()->GetFontAttr(nullptr))
        mLabel.SetFontAttr(*style, false);
}

void CFTAAddressText::noteNoCategory(const CDDArchive &archive) const
{
    // Files from the older bundle versions are not reported.
    if (archive.getBundleVersion() <= FTComponentFactory::kLastOldBundleVersion)
        return;
    archive.noteKept(key_TextCategory,
                     QStringLiteral("\"%1\" of %2 is -1, which names no field: it is read as %3")
                         .arg(key_TextCategory, CDDReadReport::placeOf(archive.readDictionary()),
                              m_textCategory == tcSimpleText
                                  ? QStringLiteral("a text of its own, which no person fills")
                                  : QStringLiteral("the field its class makes")));
}

bool CFTAAddressText::Serialize(const CDDArchive &archive, std::vector<CFTComponent *> *)
{
    // Base data comes first; if the base fails, nothing of this field is read or written.
    if (!CFTAText::Serialize(archive, nullptr))
        return false;
    if (archive.isStoring()) {
        // Written whether or not the text is empty: an empty field shown always must come back
        // shown, with its style carried by the text's default value.
        archive.SetData(key_TextCategory, int(m_textCategory));
        archive.SetData(key_FieldMode, int(m_fieldMode));
        archive.SetData(key_AddressPanelToFrom, m_bToFrom);
        archive.SetData(key_AddressSource, int(m_addressType));
        archive.SetData(key_IsPreferred, m_bPreferred);
        archiveSetText(archive, key_Label, mLabel);
        return true;
    }
    int category = int(m_textCategory);
    // The stored category is applied only if it was read. A stored tcNone leaves the category as
    // constructed and is reported.
    if (archive.GetData(key_TextCategory, &category, CDDRanges::kTextCategory)) {
        if (category != tcNone)
            m_textCategory = textCategory(category);
        else
            noteNoCategory(archive);
    }
    // A simple text prints what was typed into it; every other field is filled from a person, and
    // prints what it holds where none is given.
    if (getClassID() == ciAddressText && m_textCategory == tcSimpleText)
        showInCapitalsAsAsked();
    // Older files carry "Enabled" instead of a mode: its presence alone, whatever it holds,
    // means the field shows when filled.
    if (!archive.getDict().value(key_Enabled).isNull()) {
        m_fieldMode = fmWhenFilled;
    } else {
        int mode = int(m_fieldMode);
        if (archive.GetData(key_FieldMode, &mode, CDDRanges::kFieldMode))
            m_fieldMode = fieldMode(mode);
    }
    // Keys that are missing leave the values set by the constructor.
    archive.GetData(key_AddressPanelToFrom, &m_bToFrom);
    int type = int(m_addressType);
    if (archive.GetData(key_AddressSource, &type, CDDRanges::kAddressType))
        m_addressType = addressType(type);
    archive.GetData(key_IsPreferred, &m_bPreferred);
    if (!archiveGetText(archive, key_Label, mLabel)) {
        const std::optional<QTextCharFormat> style = mText.GetFontAttr(nullptr);
        // With no stored label, the default label takes the text's style and the grey.
        mLabel.setString(CDDString::createDefTextLabel().getData(), style ? &*style : nullptr);
        mLabel.setTextColor(labelGrey());
    }
    // The field is refitted to the text or label as read.
    ExpandByText();
    return true;
}
