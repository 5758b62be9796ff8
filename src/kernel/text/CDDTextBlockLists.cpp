// Lists of a flowing text: each item starts with a marker whose characters carry the list
// ("FTTextList"); making, changing and renumbering lists, and their upkeep while the user types.
#include "kernel/text/CDDTextBlock.h"

#include "kernel/text/CCTextView.h"
#include "platform/PWTextAttributes.h"

#include <QLoggingCategory>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <map>

// Keeps lists inside the document of a text block: an item is a paragraph that begins with a
// marker run whose characters carry a CCTextList attribute, so membership, type and numbering are
// all read back from those characters. SetListType creates a list or changes one, and
// updateTextList rewrites the markers of one list in paragraph order, filling gaps between items
// and extending an empty last line. Typing upkeep runs in two steps: textDidProcessEditing marks a
// typed newline or strips marker attributes from typed text, and textDidChange then acts on those
// marks. SetListType and both upkeep methods clear m_delegateActive while they edit.
Q_LOGGING_CATEGORY(lcTextBlock, "pw.kernel.text")

using CCTextStorage::Range;

namespace {

// A paragraph without tab stops of its own has one every 28 points.
constexpr double kDefaultTabInterval = 28.0;
// The line-break mode that truncates a line's tail.
constexpr int kTruncateTail = 4;

// The text of an item after its marker truncates its tail and hangs at the item's second tab
// (the text tab), so that wrapped lines stand under the item's text rather than its marker.
void giveItemTextStyle(QTextDocument *storage, int position)
{
    QTextBlock block = storage->findBlock(position);
    QTextBlockFormat format = block.blockFormat();
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    // Falls back to the second default stop when the paragraph has fewer than two tabs; for
    // example, with no tabs the text hangs at 28 × 2 = 56 points.
    const double second = tabs.size() >= 2 ? tabs.at(1).position : kDefaultTabInterval * 2.0;
    format.setProperty(PWTextAttributes::LineBreakMode, kTruncateTail);
    format.setLeftMargin(second);
    // The negative indent equal to the margin puts the first line, which holds the marker, back at
    // zero, while wrapped lines start at the text tab.
    format.setTextIndent(-second);
    QTextCursor(block).setBlockFormat(format);
}

// Text carrying this tag holds a number; copyAttributesToString groups character styles by it, and
// marker formats drop it.
const QString kListsTextTag = QStringLiteral("FTTextTag");
const QString kListsAnchor = QStringLiteral("FTAnchorText");
const QString kDefaultAttributesKey = QStringLiteral("Default Attributes Key");

std::optional<CCTextList> listAt(const QTextDocument *storage, int index)
{
    // A position outside the document yields no list, so callers may probe at or past the end.
    if (index < 0 || index >= CCTextStorage::length(storage))
        return std::nullopt;
    return CCTextList::fromVariant(CCTextStorage::custom(CCTextStorage::formatAt(storage, index), CCTextList::kListAttribute));
}

void insertAt(QTextDocument *storage, int position, const QString &text, const QTextCharFormat &format)
{
    QTextCursor cursor(storage);
    cursor.setPosition(position);
    cursor.insertText(text, format);
}

// Sets every marker of the list (by identity) to the list's present type.
void retypeMarkers(QTextDocument *storage, const CCTextList &list)
{
    const int size = CCTextStorage::length(storage);
    int index = 0;
    while (index < size) {
        // The run may be empty or end before index; taking the maximum with index + 1 below
        // guarantees the scan always advances.
        const Range run = CCTextStorage::customRun(storage, index, CCTextList::kListAttribute);
        const std::optional<CCTextList> found = listAt(storage, index);
        if (found && *found == list)
            CCTextStorage::modify(storage, run, [&](QTextCharFormat &format) {
                CCTextStorage::setCustom(format, CCTextList::kListAttribute, list.toVariant());
            });
        index = std::max(run.end(), index + 1);
    }
}

} // namespace

std::optional<CCTextList> CDDTextBlock::selectedTextList() const
{
    QTextDocument *storage = getContents();
    if (!storage || CCTextStorage::length(storage) == 0)
        return std::nullopt;
    // While editing, only the paragraphs touched by the selection are examined; otherwise every
    // paragraph of the document is.
    const std::vector<Range> paragraphs = m_editing && m_editor ? paragraphsRangeForRange(m_editor->selectedRange())
                                                                : CCTextStorage::paragraphs(storage);
    for (const Range &paragraph : paragraphs) {
        // The first paragraph whose start carries a list wins, so a selection spanning two lists
        // reports the earlier one.
        if (std::optional<CCTextList> list = listAt(storage, paragraph.location))
            return list;
    }
    return std::nullopt;
}

int CDDTextBlock::GetListType() const
{
    const std::optional<CCTextList> list = selectedTextList();
    return list ? list->listType() : ltNone;
}

void CDDTextBlock::applyItemStyle(Range range, int type)
{
    QTextDocument *storage = getContents();
    QTextBlockFormat format = storage->findBlock(range.location).blockFormat();
    QList<QTextOption::Tab> tabs = format.tabPositions();
    // Our two list tab stops are the first two; a paragraph that has them keeps them.
    const bool present = format.property(PWTextAttributes::ListTabStops).toBool() && tabs.size() >= 2;
    if (!present) {
        tabs.prepend(QTextOption::Tab(kListTextTab, QTextOption::LeftTab));
        tabs.prepend(QTextOption::Tab(kListMarkerTab, QTextOption::LeftTab));
        format.setProperty(PWTextAttributes::ListTabStops, true);
    }
    // The paragraph's own tabs move past the marker and the text tab, whether the list tabs
    // were there already or not.
    for (int i = 2; i < tabs.size(); ++i)
        tabs[i].position += kListMarkerTab + kListTextTab;
    format.setTabPositions(tabs);
    // With a list type the paragraph hangs at the text tab; ltNone clears both the margin and the
    // indent back to zero.
    format.setLeftMargin(type != ltNone ? tabs.at(1).position : 0.0);
    format.setTextIndent(type != ltNone ? -tabs.at(1).position : 0.0);
    QTextCursor cursor(storage);
    cursor.setPosition(range.location);
    // Stopping one character short of the range end keeps the cursor off the next paragraph's
    // start, so that paragraph's format is left alone; the max handles an empty range.
    cursor.setPosition(std::max(range.location, range.end() - 1), QTextCursor::KeepAnchor);
    cursor.setBlockFormat(format);
}

void CDDTextBlock::SetListType(int type)
{
    QTextDocument *storage = getContents();
    if (!storage || CCTextStorage::length(storage) == 0)
        return;
    // Our own edits below must not run the typing upkeep.
    const bool wasActive = m_delegateActive;
    m_delegateActive = false;
    // The destructor restores the saved flag, so every return below, including the early ones,
    // leaves m_delegateActive as it was found.
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore {m_delegateActive, wasActive};

    std::optional<CCTextList> selected = selectedTextList();
    if (!selected && type == ltNone)
        return;
    // No list is selected, so a new list is built and every chosen paragraph gets a fresh marker.
    if (!selected) {
        const CCTextList list(type);
        const std::vector<Range> paragraphs = m_editing && m_editor ? paragraphsRangeForRange(m_editor->selectedRange())
                                                                    : CCTextStorage::paragraphs(storage);
        // Each inserted marker shifts later paragraphs, so offset adds up the marker lengths to
        // map the original ranges onto the edited text.
        int offset = 0;
        int number = 0;
        Range last {};
        for (const Range &paragraph : paragraphs) {
            const int start = paragraph.location + offset;
            // A paragraph of length 1 holds only its separator; such empty paragraphs are skipped
            // while editing but still get a marker otherwise.
            const bool empty = paragraph.length <= 1 && storage->findBlock(start).length() <= 1;
            if (m_editing && empty)
                continue;
            QTextCharFormat format = CCTextStorage::formatAt(storage, start);
            CCTextStorage::setCustom(format, CCTextList::kListAttribute, list.toVariant());
            CCTextStorage::removeCustom(format, kListsTextTag);
            // number counts only the paragraphs that actually received a marker, so skipped empty
            // paragraphs take no number.
            const QString marker = list.bulletMarkerForLineNumber(number++);
            insertAt(storage, start, marker, format);
            offset += int(marker.size());
            applyItemStyle({start, paragraph.length + int(marker.size())}, type);
            last = {start, paragraph.length + int(marker.size())};
        }
        // The caret moves to the end of the last new item.
        if (m_editing && m_editor)
            m_editor->selectRange({last.end(), 0});
        return;
    }
    // Choosing ltNone on an item that holds nothing but its marker just deletes that marker and
    // leaves the list as it is.
    if (type == ltNone && m_editing && m_editor) {
        const Range paragraph = paragraphsRangeForRange(m_editor->selectedRange()).front();
        const Range marker = CCTextStorage::customRun(storage, paragraph.location, CCTextList::kListAttribute);
        // The paragraph separator is excluded unless the paragraph reaches the end of the
        // document, where it has none; the marker run must then cover exactly what remains.
        const Range withoutEnd {paragraph.location, paragraph.length - (paragraph.end() < CCTextStorage::length(storage) ? 1 : 0)};
        if (marker.location == withoutEnd.location && marker.length == withoutEnd.length) {
            QTextCursor cursor(storage);
            cursor.setPosition(marker.location);
            cursor.setPosition(marker.end(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return;
        }
    }
    // The list keeps its identity while changing type, so retypeMarkers can still find its markers
    // by equality before renumbering.
    selected->setListType(type);
    retypeMarkers(storage, *selected);
    if (m_editing && m_editor) {
        // A touched paragraph outside the list joins it: it gets a (placeholder) marker that the
        // renumbering below turns into its item's marker, and loses none of its text.
        int offset = 0;
        for (const Range &paragraph : paragraphsRangeForRange(m_editor->selectedRange())) {
            const int start = paragraph.location + offset;
            QTextCharFormat format = CCTextStorage::formatAt(storage, start);
            const std::optional<CCTextList> own = listAt(storage, start);
            CCTextStorage::setCustom(format, CCTextList::kListAttribute, selected->toVariant());
            CCTextStorage::removeCustom(format, kListsTextTag);
            // The space carries the list attribute, so updateTextList treats it as part of this
            // paragraph's marker run and replaces it; offset then accounts for the added character
            // in later paragraphs.
            insertAt(storage, start, QStringLiteral(" "), format);
            offset += 1;
            // Paragraphs already in a list keep their tab stops and indent; only newcomers get the
            // item style.
            if (!own)
                applyItemStyle({start, paragraph.length + 1}, type);
        }
    }
    updateTextList(*selected);
}

void CDDTextBlock::updateTextList(const CCTextList &list)
{
    QTextDocument *storage = getContents();
    if (!storage || CCTextStorage::length(storage) == 0)
        return;
    // Markers are numbered in document order, starting at zero for the first item of this list.
    int number = 0;
    bool started = false;
    QTextBlock block = storage->begin();
    while (block.isValid()) {
        const int start = block.position();
        const std::optional<CCTextList> own = listAt(storage, start);
        // An empty block of the list gets no marker here; it is handled as a gap or by the
        // trailing-line rule below.
        if (own && *own == list && block.length() > 1) {
            started = true;
            const Range old = CCTextStorage::customRun(storage, start, CCTextList::kListAttribute);
            // The old marker run is clamped to the block's text, so the replacement never swallows
            // the paragraph separator.
            const int oldEnd = std::min(old.end(), block.position() + block.length() - 1);
            QTextCharFormat format = CCTextStorage::formatAt(storage, start);
            CCTextStorage::setCustom(format, CCTextList::kListAttribute, list.toVariant());
            CCTextStorage::removeCustom(format, kListsTextTag);
            QTextCursor cursor(storage);
            cursor.setPosition(start);
            cursor.setPosition(oldEnd, QTextCursor::KeepAnchor);
            cursor.insertText(list.bulletMarkerForLineNumber(number++), format);
            giveItemTextStyle(storage, start);
        } else if (started) {
            // A paragraph between items of the list becomes an item itself.
            bool inside = false;
            // A gap paragraph becomes an item only when some later block belongs to the list;
            // paragraphs after the last item stay outside it.
            for (QTextBlock later = block.next(); later.isValid() && !inside; later = later.next()) {
                const std::optional<CCTextList> laterList = listAt(storage, later.position());
                inside = laterList && *laterList == list;
            }
            if (inside) {
                QTextCharFormat format = CCTextStorage::formatAt(storage, start);
                CCTextStorage::setCustom(format, CCTextList::kListAttribute, list.toVariant());
                insertAt(storage, start, list.bulletMarkerForLineNumber(number++), format);
                giveItemTextStyle(storage, start);
            }
        }
        // Edits at the block start change the document's blocks, so the next block is found again
        // from start, which stays inside the edited block.
        block = storage->findBlock(start).next();
    }
    // The empty line after a last item becomes the next item.
    const QString text = storage->toPlainText();
    // A trailing newline means the last block is empty; if the block before it is an item, that
    // empty line gets the next number without advancing the counter.
    if (text.endsWith(u'\n')) {
        const QTextBlock last = storage->lastBlock();
        const QTextBlock before = last.previous();
        const std::optional<CCTextList> previous = before.isValid() ? listAt(storage, before.position()) : std::nullopt;
        if (last.length() <= 1 && previous && *previous == list) {
            QTextCharFormat format = CCTextStorage::formatAt(storage, before.position());
            CCTextStorage::setCustom(format, CCTextList::kListAttribute, list.toVariant());
            CCTextStorage::removeCustom(format, kListsTextTag);
            const int position = last.position();
            insertAt(storage, position, list.bulletMarkerForLineNumber(number), format);
            giveItemTextStyle(storage, position);
        }
    }
}

void CDDTextBlock::textDidProcessEditing(int position, int removed, int added)
{
    QTextDocument *storage = getContents();
    // A change where added equals removed, such as a pure format change, needs no upkeep.
    if (!storage || CCTextStorage::length(storage) == 0 || added == removed)
        return;
    const bool wasActive = m_delegateActive;
    m_delegateActive = false;
    const QString text = storage->toPlainText();
    // Exactly one typed character that is a newline ends the current item; the newline is marked
    // with the list it ended so textDidChange can renumber it.
    if (added == 1 && position < text.size() && text.at(position) == u'\n') {
        const std::optional<CCTextList> list = selectedTextList();
        CCTextStorage::modify(storage, {position, 1}, [&](QTextCharFormat &format) {
            if (list)
                CCTextStorage::setCustom(format, CCTextList::kEndListItemAttribute, list->toVariant());
            CCTextStorage::removeCustom(format, CCTextList::kListAttribute);
            CCTextStorage::removeCustom(format, kListsAnchor);
        });
        // findBlock on the newline returns the block it closes, which is the paragraph just left;
        // its range runs up to but not including the newline.
        const QTextBlock before = storage->findBlock(position);
        const Range paragraph {before.position(), position - before.position()};
        const Range marker = CCTextStorage::customRun(storage, paragraph.location, CCTextList::kListAttribute);
        // When that paragraph held only its marker, the end-of-item mark is dropped and the
        // paragraph is flagged instead, so textDidChange removes the empty item rather than adding
        // another.
        if (paragraph.length > 0 && listAt(storage, paragraph.location) && marker.location == paragraph.location
            && marker.length == paragraph.length) {
            CCTextStorage::modify(storage, {position, 1}, [](QTextCharFormat &format) {
                CCTextStorage::removeCustom(format, CCTextList::kEndListItemAttribute);
            });
            CCTextStorage::modify(storage, paragraph, [](QTextCharFormat &format) {
                CCTextStorage::setCustom(format, CCTextList::kRemoveLineAttribute, true);
            });
        }
    } else if (added > 0) {
        // Typed text never becomes marker or anchor text.
        CCTextStorage::modify(storage, {position, added}, [](QTextCharFormat &format) {
            CCTextStorage::removeCustom(format, CCTextList::kListAttribute);
            CCTextStorage::removeCustom(format, kListsAnchor);
        });
    }
    // The flag is restored only here, at the method's single exit after it was cleared.
    m_delegateActive = wasActive;
}

void CDDTextBlock::textDidChange()
{
    QTextDocument *storage = getContents();
    if (!storage || CCTextStorage::length(storage) == 0 || !m_editor)
        return;
    const bool wasActive = m_delegateActive;
    m_delegateActive = false;
    const int caret = m_editor->selectedRange().location;
    // The character just before the caret is the newline textDidProcessEditing may have marked; at
    // the document start position 0 is read instead.
    const int index = caret > 0 ? caret - 1 : 0;
    const QVariant ended = CCTextStorage::custom(CCTextStorage::formatAt(storage, index), CCTextList::kEndListItemAttribute);
    if (const std::optional<CCTextList> list = CCTextList::fromVariant(ended)) {
        CCTextStorage::modify(storage, {index, 1}, [](QTextCharFormat &format) {
            CCTextStorage::removeCustom(format, CCTextList::kEndListItemAttribute);
        });
        // Renumbering turns the new empty paragraph into an item, either as a gap before later
        // items or as the trailing line.
        updateTextList(*list);
        const QTextBlock next = storage->findBlock(index).next();
        if (next.isValid()) {
            const Range marker = CCTextStorage::customRun(storage, next.position(), CCTextList::kListAttribute);
            // The caret lands after the next paragraph's marker when it became an item, otherwise
            // at its start.
            m_editor->selectRange({listAt(storage, next.position()) ? marker.end() : next.position(), 0});
        }
    }
    // A block flagged for removal is deleted with its separator, clamped to the document length,
    // and the caret moves to where it stood; pressing Return on an item holding only its marker
    // thus removes that line.
    const QTextBlock block = storage->findBlock(index);
    if (block.isValid()
        && CCTextStorage::custom(CCTextStorage::formatAt(storage, block.position()), CCTextList::kRemoveLineAttribute).toBool()) {
        QTextCursor cursor(storage);
        cursor.setPosition(block.position());
        cursor.setPosition(std::min(block.position() + block.length(), CCTextStorage::length(storage)), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_editor->selectRange({block.position(), 0});
    }
    m_delegateActive = wasActive;
}

bool CDDTextBlock::copyAttributesToString(PWAttributedString *target) const
{
    // A null target is refused with a warning and false; every other path returns true.
    if (!target) {
        qCWarning(lcTextBlock) << "Attempt to set attribs to not mutable string!";
        return false;
    }
    const std::optional<PWAttributedString> text = getAttributedString();
    // With no text of its own there is no style to copy, so the target stays untouched.
    if (!text || text->isEmpty())
        return true;
    // table maps a text tag number, or the default key for untagged text, to a character format;
    // marker runs are skipped so their formats never spread to the target.
    std::map<QString, QTextCharFormat> table;
    std::vector<QString> order;
    for (const PWAttributedString::Run &run : text->runs()) {
        if (CCTextStorage::custom(run.charFormat, CCTextList::kListAttribute).isValid())
            continue;
        const QVariant tag = CCTextStorage::custom(run.charFormat, kListsTextTag);
        const QString key = tag.isValid() ? QString::number(tag.toInt()) : kDefaultAttributesKey;
        // emplace keeps the first format seen for each key, and order records keys in the order of
        // their first run.
        if (table.emplace(key, run.charFormat).second)
            order.push_back(key);
    }
    // Without untagged text, the first tagged format, minus its tag, becomes the default so that
    // every target run can still be styled.
    if (!table.count(kDefaultAttributesKey) && !order.empty()) {
        QTextCharFormat fallback = table.at(order.front());
        CCTextStorage::removeCustom(fallback, kListsTextTag);
        table.emplace(kDefaultAttributesKey, fallback);
    }
    PWAttributedString styled;
    for (const PWAttributedString::Run &run : target->runs()) {
        QTextCharFormat format = run.charFormat;
        const QVariant tag = CCTextStorage::custom(format, kListsTextTag);
        // A target run whose tag has no entry, or that has no tag, falls back to the default
        // style.
        const auto found = tag.isValid() ? table.find(QString::number(tag.toInt())) : table.end();
        const auto style = found != table.end() ? found : table.find(kDefaultAttributesKey);
        // merge lays the stored style over the run's own format, so the stored properties take
        // precedence where both set one.
        if (style != table.end())
            format.merge(style->second);
        styled.append(target->string().mid(run.start, run.length), format, QTextBlockFormat());
    }
    // A target with text but no runs would otherwise come out empty, so its whole string takes the
    // default style.
    if (target->runs().isEmpty() && !target->isEmpty())
        styled = PWAttributedString(target->string(), table.count(kDefaultAttributesKey) ? table.at(kDefaultAttributesKey) : QTextCharFormat());
    *target = styled;
    return true;
}
