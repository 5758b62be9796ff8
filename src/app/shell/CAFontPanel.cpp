#include "app/shell/CAFontPanel.h"

#include "app/inspector/CAFieldRanges.h"
#include "app/shell/CAShellLog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QString rowText(const QListView *list)
{
    return list ? list->currentIndex().data().toString() : QString();
}

QString withoutFoundry(const QString &family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

QFont::Style slantOf(const QString &row)
{
    if (row.contains(QLatin1String("Italic")))
        return QFont::StyleItalic;
    return row.contains(QLatin1String("Oblique")) ? QFont::StyleOblique : QFont::StyleNormal;
}

// Of a family standing for another ("Sans Serif" for "DejaVu Sans"), which lists no bold style of
// its own, a bold row for each of its upright and slanted styles whose bold face the family it
// stands for has. A family of its own lists its faces as they are.
QStringList computeBoldRows(const QString &family)
{
    const QStringList styles = QFontDatabase::styles(family);
    if (styles.isEmpty() || std::any_of(styles.begin(), styles.end(), [&family](const QString &style) {
            return QFontDatabase::weight(family, style) >= QFont::DemiBold;
        }))
        return {};
    const QString drawnFamily = QFontInfo(QFont(family)).family();
    if (drawnFamily.isEmpty() || drawnFamily == withoutFoundry(family) || drawnFamily == family)
        return {};
    const QStringList drawnStyles = QFontDatabase::styles(drawnFamily);
    QStringList rows;
    for (const QString &style : styles) {
        QFont bold = QFontDatabase::font(family, style, 12);
        const QFont::Style slant = bold.style();
        bold.setWeight(QFont::Bold);
        const QFontInfo drawn(bold);
        // Drawn with a bold face the other family lists, of the style's slant: no face made up.
        const bool real = drawn.weight() >= QFont::DemiBold && drawn.italic() == (slant != QFont::StyleNormal)
                          && drawn.family() == drawnFamily && drawnStyles.contains(drawn.styleName());
        const QString row = slant == QFont::StyleNormal   ? QStringLiteral("Bold")
                            : slant == QFont::StyleItalic ? QStringLiteral("Bold Italic")
                                                          : QStringLiteral("Bold Oblique");
        if (real && !rows.contains(row) && !styles.contains(row))
            rows << row;
    }
    return rows;
}

const QStringList &boldRowsOf(const QString &family)
{
    static QHash<QString, QStringList> known;
    const auto found = known.constFind(family);
    return found != known.constEnd() ? *found : *known.insert(family, computeBoldRows(family));
}

// What the user typed, as a notice quotes it: a paste of a page is not shown whole.
QString quoted(const QString &typed)
{
    constexpr qsizetype kShown = 40;
    return typed.size() > kShown ? typed.left(kShown) + QChar(0x2026) : typed;
}

QString sizeText(double size)
{
    return QLocale::c().toString(size, 'g', 6);
}

} // namespace

CAFontPanel::CAFontPanel(QWidget *parent)
    : QFontDialog(parent)
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const auto at = [grid](int row, int column) -> QWidget * {
        QLayoutItem *item = grid ? grid->itemAtPosition(row, column) : nullptr;
        return item ? item->widget() : nullptr;
    };
    m_familyField = qobject_cast<QLineEdit *>(at(1, 0));
    m_styleField = qobject_cast<QLineEdit *>(at(1, 2));
    m_sizeField = qobject_cast<QLineEdit *>(at(1, 4));
    m_familyList = qobject_cast<QListView *>(at(2, 0));
    m_styleList = qobject_cast<QListView *>(at(2, 2));
    m_sizeList = qobject_cast<QListView *>(at(2, 4));
    m_sample = findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("fontPanelNotice"));
    m_notice->setWordWrap(true);
    // It quotes what the user typed or pasted: shown as letters, never as markup.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->hide();
    if (!m_familyField || !m_styleField || !m_sizeField || !m_familyList || !m_styleList || !m_sizeList || !m_sample) {
        // A toolkit that lays its dialog out otherwise: the dialog as it comes, reporting what it
        // shows.
        qCWarning(lcShell) << "The font dialog is laid out otherwise than the Fonts palette expects";
        m_familyField = m_sizeField = nullptr;
        connect(this, &QFontDialog::currentFontChanged, this, [this](const QFont &font) { Q_EMIT fontChosen(font, {}); });
        return;
    }

    // Typed into, the fields are taken when the typing is done, never at each key.
    m_familyField->setReadOnly(false);
    m_familyField->setFocusProxy(nullptr);
    m_familyField->setFocusPolicy(Qt::StrongFocus);
    m_familyField->installEventFilter(this);
    connect(m_familyField, &QLineEdit::textEdited, this, [this] { familyTyped(); });
    QObject::disconnect(m_sizeField, &QLineEdit::textChanged, this, nullptr);
    // Any text is typed; what is no size is said when the typing is done.
    m_sizeField->setValidator(nullptr);
    m_sizeField->setFocusPolicy(Qt::StrongFocus);

    if (grid)
        grid->addWidget(m_notice, grid->rowCount(), 0, 1, grid->columnCount());

    connect(this, &QFontDialog::currentFontChanged, this, &CAFontPanel::relayChange);
    // Set by the dialog each time it lists a family's styles, before it falls on one.
    if (auto *styles = qobject_cast<QStringListModel *>(m_styleList->model()))
        connect(styles, &QAbstractItemModel::modelReset, this, [this, styles] {
            const QStringList rows = boldRowsOf(rowText(m_familyList));
            const int first = styles->rowCount();
            if (rows.isEmpty() || !styles->insertRows(first, int(rows.size())))
                return;
            for (int i = 0; i < rows.size(); ++i)
                styles->setData(styles->index(first + i), rows.at(i));
        });
    // A bold row of a family standing for another lists the sizes its family's other rows list.
    if (auto *sizes = qobject_cast<QStringListModel *>(m_sizeList->model()))
        connect(sizes, &QAbstractItemModel::modelReset, this, [this, sizes] {
            if (sizes->rowCount() == 0 && boldRowsOf(rowText(m_familyList)).contains(rowText(m_styleList))) {
                QStringList standard;
                for (const int size : QFontDatabase::standardSizes())
                    standard << QString::number(size);
                sizes->setStringList(standard);
            }
        });
    connect(m_styleList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { styleRowChanged(); });
    for (QListView *list : {m_familyList, m_styleList, m_sizeList}) {
        list->viewport()->installEventFilter(this);
        connect(list, &QAbstractItemView::pressed, this, [this, list](const QModelIndex &index) { listPressed(list, index); });
    }
}

CAFontPanel::~CAFontPanel()
{
    // Coming down is no leaving of a field the user typed in.
    m_ending = true;
}

QStringList CAFontPanel::stylesOf(const QString &family)
{
    return QFontDatabase::styles(family) + boldRowsOf(family);
}

QFont CAFontPanel::faceOf(const QString &family, const QString &style, int pointSize)
{
    if (!boldRowsOf(family).contains(style))
        return QFontDatabase::font(family, style, pointSize);
    QFont face(family);
    face.setPointSize(pointSize > 0 ? pointSize : 12);
    face.setWeight(QFont::Bold);
    face.setStyle(slantOf(style));
    return face;
}

QString CAFontPanel::notice() const
{
    return m_notice ? m_notice->text() : QString();
}

void CAFontPanel::say(const QString &notice)
{
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
}

CAFontPanel::Part CAFontPanel::partOf(const QListView *list) const
{
    return list == m_familyList ? FamilyPart : list == m_styleList ? FacePart : SizePart;
}

QFont CAFontPanel::settled(const QFont &font) const
{
    const QString row = rowText(m_styleList);
    if (!boldRowsOf(rowText(m_familyList)).contains(row))
        return font;
    QFont bold = font;
    bold.setStyleName(QString());
    bold.setWeight(QFont::Bold);
    bold.setStyle(slantOf(row));
    return bold;
}

void CAFontPanel::setSample(const QFont &font)
{
    m_sample->setFont(font);
    // A bold row lists the sizes of its family, which the dialog does not fill in.
    if (!(m_differing & SizePart) && m_sizeField->text().isEmpty() && !m_sizeField->isModified()) {
        const QSignalBlocker quiet(m_sizeField);
        m_sizeField->setText(sizeText(font.pointSizeF()));
    }
}

void CAFontPanel::hold(const QFont &font)
{
    m_held = font;
    m_heldFamilyRow = rowText(m_familyList);
    m_heldStyleRow = rowText(m_styleList);
    setSample(font);
    ++m_reported;
}

void CAFontPanel::showFont(const QFont &face, Parts differing)
{
    if (!m_familyField) {
        const QSignalBlocker quiet(this);
        setCurrentFont(face);
        return;
    }
    // A field the user is typing in keeps what was typed.
    struct Typing
    {
        QLineEdit *field;
        QString text;
        int cursor;
    };
    std::optional<Typing> typing;
    for (QLineEdit *field : {m_familyField, m_sizeField})
        if (field->hasFocus() && field->isModified())
            typing = Typing {field, field->text(), field->cursorPosition()};
    {
        const QSignalBlocker quiet(this);
        setCurrentFont(face);
    }
    m_differing = differing;
    QFont held = settled(currentFont());
    if (face.pointSizeF() > 0.0)
        held.setPointSizeF(face.pointSizeF());
    m_held = held;
    {
        // The size as the text has it, 10.5 as 10.5, and its row where the list has one.
        const QSignalBlocker quietList(m_sizeList);
        const QSignalBlocker quietField(m_sizeField);
        m_sizeField->setText(sizeText(held.pointSizeF()));
        const QModelIndexList rows = m_sizeList->model()->match(m_sizeList->model()->index(0, 0), Qt::DisplayRole,
                                                                 m_sizeField->text(), 1, Qt::MatchExactly);
        if (!rows.isEmpty())
            m_sizeList->setCurrentIndex(rows.front());
        else
            m_sizeList->selectionModel()->clearSelection();
    }
    setSample(held);
    m_heldFamilyRow = rowText(m_familyList);
    m_heldStyleRow = rowText(m_styleList);
    // The whole size the dialog takes from a font it is set to.
    m_dialogSize = face.pointSize() > 0 ? face.pointSize() : QFontInfo(face).pointSize();
    const struct
    {
        Part part;
        QListView *list;
        QLineEdit *field;
    } parts[] = {{FamilyPart, m_familyList, m_familyField}, {FacePart, m_styleList, m_styleField}, {SizePart, m_sizeList, m_sizeField}};
    for (const auto &shown : parts) {
        if (!(differing & shown.part))
            continue;
        const QSignalBlocker quiet(shown.field);
        shown.list->selectionModel()->clearSelection();
        shown.field->clear();
    }
    if (typing) {
        typing->field->setText(typing->text);
        typing->field->setCursorPosition(typing->cursor);
        typing->field->setModified(true);
    }
}

void CAFontPanel::relayChange(const QFont &font)
{
    if (m_ending)
        return;
    QFont chosen = settled(font);
    // The size changes in the size list alone (or typed): the dialog then reports the size its
    // field shows, another than it held. Otherwise the size is what the panel held, also where
    // the field shows none, a size of no row, or one the dialog does not list (a bold row).
    const bool sizePicked = !m_sizeField->text().isEmpty() && m_sizeField->text() == QString::number(font.pointSize())
                            && font.pointSize() != m_dialogSize;
    if (sizePicked) {
        m_dialogSize = font.pointSize();
        m_differing &= ~SizePart;
    } else {
        chosen.setPointSizeF(m_held.pointSizeF());
    }
    if (rowText(m_familyList) != m_heldFamilyRow)
        m_differing &= ~FamilyPart;
    if (rowText(m_styleList) != m_heldStyleRow)
        m_differing &= ~FacePart;
    hold(chosen);
    Q_EMIT fontChosen(chosen, {});
}

void CAFontPanel::styleRowChanged()
{
    // A bold row of a family standing for another: the dialog takes its face for the upright one
    // and may report nothing.
    if (signalsBlocked() || m_ending || !boldRowsOf(rowText(m_familyList)).contains(rowText(m_styleList)))
        return;
    if (settled(currentFont()) != currentFont())
        relayChange(currentFont());
}

void CAFontPanel::listPressed(QListView *list, const QModelIndex &index)
{
    // A row the panel held but showed not selected (the selection differs there, or the size is
    // of no row): the press changed nothing in the dialog, and is the user's pick all the same.
    if (m_reported == m_reportedAtPress && m_unselectedAtPress && index == list->currentIndex())
        pickCurrent(list);
}

void CAFontPanel::pickCurrent(QListView *list)
{
    const Part part = partOf(list);
    QFont chosen = settled(currentFont());
    const QString row = rowText(list);
    if (part == SizePart) {
        chosen.setPointSizeF(row.toDouble());
        m_dialogSize = row.toInt();
    } else
        chosen.setPointSizeF(m_held.pointSizeF());
    m_differing &= ~part;
    list->selectionModel()->select(list->currentIndex(), QItemSelectionModel::ClearAndSelect);
    QLineEdit *field = part == FamilyPart ? m_familyField : part == FacePart ? m_styleField : m_sizeField;
    {
        const QSignalBlocker quiet(field);
        field->setText(row);
    }
    hold(chosen);
    Q_EMIT fontChosen(chosen, part);
}

int CAFontPanel::findFamily(const QString &typed, bool whole) const
{
    const QStringList rows = static_cast<const QStringListModel *>(m_familyList->model())->stringList();
    for (int row = 0; row < rows.size(); ++row)
        if (rows.at(row).compare(typed, Qt::CaseInsensitive) == 0
            || withoutFoundry(rows.at(row)).compare(typed, Qt::CaseInsensitive) == 0)
            return row;
    if (whole)
        return -1;
    for (int row = 0; row < rows.size(); ++row)
        if (rows.at(row).startsWith(typed, Qt::CaseInsensitive))
            return row;
    return -1;
}

void CAFontPanel::highlightQuietly(QListView *list, int row)
{
    const QModelIndex index = list->model()->index(row, 0);
    if (!index.isValid())
        return;
    const QSignalBlocker quiet(this);
    list->setCurrentIndex(index);
    list->scrollTo(index);
}

void CAFontPanel::familyTyped()
{
    // The list follows the letters; the design waits for the pick.
    const QString typed = m_familyField->text();
    const int cursor = m_familyField->cursorPosition();
    say(QString());
    const int row = findFamily(typed.trimmed(), false);
    if (typed.trimmed().isEmpty() || row < 0 || row == m_familyList->currentIndex().row())
        return;
    highlightQuietly(m_familyList, row);
    m_familyField->setText(typed);
    m_familyField->setCursorPosition(cursor);
    m_familyField->setModified(true);
}

void CAFontPanel::commitFamily(bool byReturn)
{
    const QString typed = m_familyField->text().trimmed();
    const int row = typed.isEmpty() ? -1 : findFamily(typed, !byReturn);
    if (row >= 0) {
        pickFamilyRow(row);
        return;
    }
    if (byReturn && !typed.isEmpty()) {
        say(tr("No family is named “%1”.").arg(quoted(typed)));
        m_familyField->selectAll();
        return;
    }
    // Left with letters that name no family whole: nothing was picked.
    revert();
}

void CAFontPanel::pickFamilyRow(int row)
{
    const bool differing = m_differing & FamilyPart;
    highlightQuietly(m_familyList, row);
    {
        const QSignalBlocker quiet(m_familyField);
        m_familyField->setText(rowText(m_familyList));
    }
    say(QString());
    QFont chosen = settled(currentFont());
    chosen.setPointSizeF(m_held.pointSizeF());
    m_differing &= ~FamilyPart;
    hold(chosen);
    Q_EMIT fontChosen(chosen, differing ? Parts(FamilyPart) : Parts());
}

void CAFontPanel::commitSize(bool byReturn)
{
    const QString typed = m_sizeField->text().trimmed();
    if (typed.isEmpty()) {
        revert();
        return;
    }
    bool ok = false;
    double size = QLocale::c().toDouble(typed, &ok);
    if (!ok)
        size = locale().toDouble(typed, &ok);
    if (!ok || !std::isfinite(size) || !CAFieldRanges::kTypeSize.contains(size)) {
        say(tr("“%1” is no size a text takes: type a number of points from %2 to %3.")
                .arg(quoted(typed), sizeText(CAFieldRanges::kTypeSize.lowest), sizeText(CAFieldRanges::kTypeSize.highest)));
        if (byReturn)
            m_sizeField->selectAll();
        else
            revert();
        return;
    }
    say(QString());
    {
        const QSignalBlocker quiet(m_sizeField);
        m_sizeField->setText(sizeText(size));
    }
    m_differing &= ~SizePart;
    Q_EMIT sizeTyped(size);
}

void CAFontPanel::revert()
{
    m_familyField->setModified(false);
    m_sizeField->setModified(false);
    showFont(m_held, m_differing);
}

void CAFontPanel::done(int result)
{
    if (result != QDialog::Accepted)
        QFontDialog::done(result);
}

bool CAFontPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_familyField)
        return QFontDialog::eventFilter(watched, event);
    const bool field = watched == m_familyField || watched == m_sizeField;
    auto *list = watched == m_familyList || watched == m_styleList || watched == m_sizeList ? static_cast<QListView *>(watched)
                                                                                            : nullptr;
    if (m_ending)
        return QFontDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && (field || list)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (field) {
            auto *edit = static_cast<QLineEdit *>(watched);
            if (enter) {
                watched == m_familyField ? commitFamily(true) : commitSize(true);
                return true;
            }
            if (key->matches(QKeySequence::Cancel) && edit->isModified()) {
                say(QString());
                revert();
                return true;
            }
            if (watched == m_familyField && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
                && !(key->modifiers() & ~Qt::KeypadModifier)) {
                const int row = std::clamp(m_familyList->currentIndex().row() + (key->key() == Qt::Key_Down ? 1 : -1), 0,
                                           m_familyList->model()->rowCount() - 1);
                highlightQuietly(m_familyList, row);
                m_familyField->setText(rowText(m_familyList));
                m_familyField->setModified(true);
                return true;
            }
        } else {
            // Return in a list picks what it shows: a row is applied as it is reached, so only a
            // row the panel held without showing it selected is left to pick.
            if (enter) {
                if (!list->selectionModel()->isSelected(list->currentIndex()) && list->currentIndex().isValid())
                    pickCurrent(list);
                return true;
            }
            // Letters typed in the family or size list go to its field, to be found there.
            const QString text = key->text();
            const bool typesText = !text.isEmpty() && text.front().isPrint()
                                   && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (typesText && list != m_styleList) {
                QLineEdit *target = list == m_familyList ? m_familyField : m_sizeField;
                target->setFocus(Qt::ShortcutFocusReason);
                target->selectAll();
                QCoreApplication::sendEvent(target, event);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && field) {
        auto *edit = static_cast<QLineEdit *>(watched);
        if (edit->isModified() && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            watched == m_familyField ? commitFamily(false) : commitSize(false);
    } else if (event->type() == QEvent::MouseButtonPress) {
        for (QListView *pressed : {m_familyList, m_styleList, m_sizeList})
            if (watched == pressed->viewport()) {
                m_reportedAtPress = m_reported;
                m_unselectedAtPress = !pressed->selectionModel()->isSelected(pressed->currentIndex());
            }
    }
    return QFontDialog::eventFilter(watched, event);
}
