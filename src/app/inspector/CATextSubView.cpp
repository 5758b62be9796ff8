/*
 * A Qt inspector pane that shows and edits the text settings of the canvas selection. awakeFromNib
 * must run first: it looks up every control by object name, fills the popups and the category menu
 * with tagged items, and connects each control to a handler. updateWithView copies the first
 * selected component into the controls under the m_updating guard, choosing a properties page for
 * a counter, a file field or other text; with nothing selected it shows the defaults for a new
 * text instead. The handlers turn control changes into canvas edits, through each with a named
 * step or through changeTextDefaults for those defaults. m_shownComponent, _oldTextSize and the
 * remembered view carry state between these calls.
 */
#include "app/inspector/CATextSubView.h"

#include "app/canvas/CACanvasAddressEdits.h"
#include "app/canvas/CACanvasEdits.h"
#include "app/canvas/CADocView.h"
#include "app/inspector/CAColorWell.h"
#include "app/inspector/CAFieldRanges.h"
#include "app/inspector/CAFillLineSubView.h"
#include "kernel/address/CFTCounterField.h"
#include "kernel/address/CFTFileField.h"
#include "kernel/address/FTPersonFields.h"
#include "kernel/address/FTTextCategories.h"
#include "kernel/base/CDDColor.h"
#include "kernel/component/CFTDefComponentText.h"
#include "kernel/document/CFTAView.h"
#include "platform/PWBundle.h"
#include "platform/PWUserDefaults.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace {

// One chooser shared by every pane, built on first use; setFileChooser replaces it, and changeFile
// calls whichever one is held.
CATextSubView::FileChooser &textFileChooser()
{
    static CATextSubView::FileChooser chooser = [](QWidget *parent, const QString &start) {
        // No caption; start is where the dialog opens, and a cancelled dialog gives an empty
        // string, which changeFile treats as no choice.
        return QFileDialog::getOpenFileName(parent, QString(), start);
    };
    return chooser;
}

CDDColor textViewColorOf(const QColor &color)
{
    // Qt's 0..1 float components are copied as they are, so QColor(255, 0, 0) becomes (1, 0, 0,
    // 1).
    return CDDColor(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
}

QColor textViewShownColor(const CDDColor *color, bool can)
{
    // The well shows transparent when the component cannot take the colour or has none, so it
    // never shows a stale colour.
    return can && color ? color->toQColor() : QColor(Qt::transparent);
}

// The whole number within a number typed, brought within range.
int wholeWithin(double typed, CDDNumberRange range = CAFieldRanges::kWholeNumber)
{
    // The value is clamped first, then std::trunc drops the fraction toward zero, so 2.9 gives 2
    // and -2.9 gives -2 when the clamp leaves them unchanged.
    return int(std::trunc(CAFieldRanges::within(typed, range)));
}

QString categoryTitle(int tag)
{
    // The tag is cast to a textCategory, its key is looked up, and the key is localised for
    // display.
    return PWLocalizedString(FTTextCategories::getKeyFromTextCategory(textCategory(tag)));
}

QAction *addCategory(QMenu *menu, int tag)
{
    // The tag goes into the item's data so categoryChosen and showCategory can read it back;
    // checkable so showCategory can mark the current one.
    QAction *item = menu->addAction(categoryTitle(tag));
    item->setData(tag);
    item->setCheckable(true);
    return item;
}

// Indexed by the delimiter popup's tags 0 to 2; tag 3 has no entry because its delimiter is typed
// into _delimeterEdit.
const QString kDelimiters[] = {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral(",")};

// The colour the characters are drawn in: the text's own, which a text made as another kind of
// text may hold apart from the colour the component keeps beside it.
CDDColor charactersColorOf(CFTComponent *shown)
{
    // A text object wins over the component's colour; with neither, opaque black is shown.
    if (CDDText *text = shown->GetText()) {
        CDDColor color;
        text->getTextColor(color);
        return color;
    }
    return shown->GetTextColor() ? *shown->GetTextColor() : CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

CATextSubView::CATextSubView(QWidget *parent)
    : CAInspectorPane(parent)
{
}

const QList<int> &CATextSubView::categoryMenuTags()
{
    // Each -1 becomes a separator in awakeFromNib; every other value is a category tag stored in a
    // menu item.
    static const QList<int> tags = {19, 17, 18, 24, 108, 107, 109, -1, 4, 2, 20, -1, 5, 13, 14, 15, 16,
                                    -1, 11, 10, 7, 9, 8, 103, -1, 100, 101, 127};
    return tags;
}

const QList<int> &CATextSubView::relatedNamesTags()
{
    // These three lists fill the submenus that awakeFromNib adds after the main items, in the
    // order given here.
    static const QList<int> tags = {110, 111, 112, 114, 113, 115, 116, 117, 118, 119, 120};
    return tags;
}

const QList<int> &CATextSubView::instantMessagingTags()
{
    static const QList<int> tags = {122, 125, 123, 124, 126};
    return tags;
}

const QList<int> &CATextSubView::customTags()
{
    static const QList<int> tags = {21, 22, 23, 27, 28, 29, 30, 31, 32};
    return tags;
}

void CATextSubView::setFileChooser(FileChooser chooser)
{
    textFileChooser() = std::move(chooser);
}

QString CATextSubView::shortenedFileName(const QString &path)
{
    // With no slash there is one part, so the whole path is the name. For example
    // "/docs/Addresses.txt" gives "Addresses.txt", 13 characters, which is cut to "Addres...",
    // while "notes.txt" (9) is kept.
    const QStringList parts = path.split(u'/');
    const QString name = parts.size() > 1 ? parts.last() : parts.value(0);
    if (name.size() <= 9)
        return name;
    return name.left(6) + QStringLiteral("...");
}

addressType CATextSubView::addressTypeForTag(int tag)
{
    // Tags 1 to 3 are cast directly; tag 0, the first popup item, and any unexpected tag fall back
    // to adMain.
    return tag == 1 || tag == 2 || tag == 3 ? addressType(tag) : adMain;
}

void CATextSubView::awakeFromNib()
{
    // Every later method uses these pointers, so nothing may reach the pane before this lookup.
    _dataTypePopup = control<QComboBox>("_dataTypePopup");
    _categoryPopup = control<QToolButton>("_categoryPopup");
    m_textColorWell = control<CAColorWell>("m_textColorWell");
    m_backColorCheckbox = control<QCheckBox>("m_backColorCheckbox");
    m_backColorWell = control<CAColorWell>("m_backColorWell");
    m_textSizeSlider = control<QSlider>("m_textSizeSlider");
    m_textSizeTextField = control<QLineEdit>("m_textSizeTextField");
    m_rotateSlider = control<QSlider>("m_textRotateSlider");
    m_rotateEdit = control<QLineEdit>("m_textRotateEdit");
    m_capitalizeButton = control<QCheckBox>("m_capitalizeButton");
    _addressSourceButton = control<QComboBox>("_textAddressSourceButton");
    _preferredButton = control<QCheckBox>("_textPreferredButton");
    _propertiesTabView = control<QStackedWidget>("_propertiesTabView");
    _startNumberEdit = control<QLineEdit>("_startNumberEdit");
    _incrementEdit = control<QLineEdit>("_incrementEdit");
    _numberOfDigitsEdit = control<QLineEdit>("_numberOfDigitsEdit");
    _leadingZerosCheckbox = control<QCheckBox>("_leadingZerosCheckbox");
    _browseButton = control<QAbstractButton>("_browseButton");
    _numberFieldEdit = control<QLineEdit>("_numberFieldEdit");
    _delimeterEdit = control<QLineEdit>("_delimeterEdit");
    _delimeterPopup = control<QComboBox>("_delimeterPopup");
    _fileNameText = control<QLabel>("_fileNameText");

    // Each button group reports the button's index as its id, so idClicked hands the handlers a
    // tag directly.
    _toFromRadio = new QButtonGroup(this);
    m_alignHRagio = new QButtonGroup(this);
    _linesCountRadio = new QButtonGroup(this);
    m_toFromCells = {control<QAbstractButton>("_fromRadio"), control<QAbstractButton>("_toRadio")};
    m_alignCells = {control<QAbstractButton>("m_alignLeft"), control<QAbstractButton>("m_alignCenter"),
                    control<QAbstractButton>("m_alignRight")};
    m_lineCells = {control<QAbstractButton>("_wholeLineRadio"), control<QAbstractButton>("_oneFieldRadio")};
    // Ids: 0 is the from radio and 1 the to radio; 0 is whole line and 1 is one field, matching
    // updateWithView and linesCountRadio.
    for (int tag = 0; tag < 2; ++tag) {
        _toFromRadio->addButton(m_toFromCells[tag], tag);
        _linesCountRadio->addButton(m_lineCells[tag], tag);
    }
    for (int tag = 0; tag < 3; ++tag)
        m_alignHRagio->addButton(m_alignCells[tag], tag);

    // Item data carries the tag; -1 stands for any person field, and categoryChosen turns it into
    // category 17.
    const std::pair<int, const char *> dataTypes[] = {
        {-1, "Person Field"}, {26, "File Data"}, {25, "Counter"}, {128, "Simple Text"}};
    for (const auto &[tag, title] : dataTypes)
        _dataTypePopup->addItem(PWLocalizedString(QString::fromLatin1(title)), tag);
    _dataTypePopup->setCurrentIndex(0);

    _categoryMenu = new QMenu(_categoryPopup);
    _categoryMenu->setObjectName(QStringLiteral("_categoryMenu"));
    // A negative tag in the list becomes a separator rather than an item.
    for (int tag : categoryMenuTags()) {
        if (tag < 0)
            _categoryMenu->addSeparator();
        else
            addCategory(_categoryMenu, tag);
    }
    _categoryMenu->addSeparator();
    const std::pair<const char *, const QList<int> *> submenus[] = {{"Instant Messaging", &instantMessagingTags()},
                                                                    {"Related Names", &relatedNamesTags()},
                                                                    {"Custom", &customTags()}};
    for (const auto &[title, tags] : submenus) {
        QMenu *submenu = _categoryMenu->addMenu(PWLocalizedString(QString::fromLatin1(title)));
        for (int tag : *tags)
            addCategory(submenu, tag);
    }
    // InstantPopup opens the menu on any press of the button; the button's text is the only place
    // the chosen category is shown.
    _categoryPopup->setMenu(_categoryMenu);
    _categoryPopup->setPopupMode(QToolButton::InstantPopup);
    // Gives the button a title before any view is shown.
    showCategory(16);

    // Tags 0 to 3 go through addressTypeForTag when chosen.
    const char *sources[] = {"Main", "Work", "Home", "Other"};
    for (int tag = 0; tag < 4; ++tag)
        _addressSourceButton->addItem(PWLocalizedString(QString::fromLatin1(sources[tag])), tag);
    const char *delimiters[] = {"Space", "Tab", "Comma", "Other"};
    for (int tag = 0; tag < 4; ++tag)
        _delimeterPopup->addItem(PWLocalizedString(QString::fromLatin1(delimiters[tag])), tag);

    // With tracking off, the rotate slider emits valueChanged only when it is released, so one
    // drag makes one angle step rather than many.
    setUpSizeSlider(m_textSizeSlider);
    m_rotateSlider->setRange(-180, 180);
    m_rotateSlider->setTracking(false);

    // activated fires only on a user choice, not on setCurrentIndex, so updateWithView does not
    // set off edits here.
    connect(_dataTypePopup, &QComboBox::activated, this,
            [this](int index) { categoryChosen(_dataTypePopup->itemData(index).toInt()); });
    connect(_categoryMenu, &QMenu::triggered, this, [this](QAction *item) { categoryChosen(item->data().toInt()); });
    connect(_toFromRadio, &QButtonGroup::idClicked, this, &CATextSubView::toFromRadio);
    connect(m_alignHRagio, &QButtonGroup::idClicked, this, &CATextSubView::alignHRagio);
    connect(m_backColorCheckbox, &QCheckBox::clicked, this, &CATextSubView::backColorCheckbox);
    connect(m_textSizeSlider, &QSlider::valueChanged, this, &CATextSubView::textSizeSliderAction);
    onTyped(m_textSizeTextField, [this] { textSizeTextFieldAction(); });
    connect(_addressSourceButton, &QComboBox::activated, this, &CATextSubView::addressSourceChanged);
    connect(_preferredButton, &QCheckBox::clicked, this, &CATextSubView::preferredButton);
    connect(m_capitalizeButton, &QCheckBox::clicked, this, &CATextSubView::capitalizeButton);
    connect(m_rotateSlider, &QSlider::valueChanged, this, &CATextSubView::rotateSlider);
    onTyped(m_rotateEdit, [this] { rotateEdit(); });
    // The three counter fields share one handler, which tells them apart by pointer.
    for (QLineEdit *field : {_startNumberEdit, _incrementEdit, _numberOfDigitsEdit})
        onTyped(field, [this, field] { counterEdit(field); });
    connect(_leadingZerosCheckbox, &QCheckBox::clicked, this, &CATextSubView::leadingZerosCheckbox);
    connect(_browseButton, &QAbstractButton::clicked, this, &CATextSubView::changeFile);
    connect(_linesCountRadio, &QButtonGroup::idClicked, this, &CATextSubView::linesCountRadio);
    onTyped(_numberFieldEdit, [this] { numberFieldEdit(); });
    onTyped(_delimeterEdit, [this] { delimeterEdit(); });
    connect(_delimeterPopup, &QComboBox::activated, this, &CATextSubView::delimeterPopup);
    // Never disabled: the font panel opens and closes with or without a canvas.
    if (auto *fonts = control<QAbstractButton>("m_showFontsButton"))
        connect(fonts, &QAbstractButton::toggled, this, &CAInspectorPane::showFontPanel);
    connect(m_textColorWell, &CAColorWell::colorChosen, this, &CATextSubView::textColorChosen);
    connect(m_backColorWell, &CAColorWell::colorChosen, this, &CATextSubView::backColorChosen);
    // Starts in the no-view state with every control disabled.
    updateWithView(nullptr);
}

void CATextSubView::showCategory(int category)
{
    // The item of the category, in the menu or one of its submenus; none keeps the title shown.
    QAction *found = nullptr;
    // Searches plain top-level items first; if several match, the last one wins.
    const QList<QAction *> items = _categoryMenu->actions();
    for (QAction *item : items) {
        if (!item->menu() && !item->isSeparator() && item->data().toInt() == category)
            found = item;
    }
    QAction *parent = found;
    if (!found) {
        for (QAction *item : items) {
            if (!item->menu())
                continue;
            // Then searches each submenu, stopping at the first submenu with a match, and
            // remembers that submenu for the title.
            for (QAction *inner : item->menu()->actions()) {
                if (inner->data().toInt() == category) {
                    found = inner;
                    parent = item;
                }
            }
            if (found)
                break;
        }
    }
    // An unknown category leaves the previous check marks and title in place.
    if (!found)
        return;
    // findChildren is recursive, so submenu items are unchecked too and only the found item stays
    // checked.
    for (QAction *item : _categoryMenu->findChildren<QAction *>())
        item->setChecked(item == found);
    // A submenu item is titled with its submenu, as in "Custom: " followed by the item's text.
    _categoryPopup->setText(parent == found ? found->text() : parent->text() + QStringLiteral(": ") + found->text());
}

void CATextSubView::setFontSizeControls(float size)
{
    // While the guard holds m_updating, the slider's valueChanged handler returns early, so
    // setting the controls writes nothing back.
    const CAPaneUpdateGuard guard(m_updating);
    m_textSizeSlider->setValue(sizeSliderValue(size));
    // The C locale with six significant digits shows 12.5 as "12.5" and 12 as "12", with a point
    // whatever the user's locale.
    m_textSizeTextField->setText(QLocale::c().toString(double(size), 'g', 6));
    // textSizeSliderAction passes this value to applyFontSize as the former size.
    _oldTextSize = size;
}

void CATextSubView::updateWithView(CADocView *view)
{
    const CAPaneUpdateGuard guard(m_updating);
    // Without a view or its ftView, every control is disabled and the shared state is cleared.
    if (!view || !view->ftView()) {
        _propertiesTabView->setCurrentIndex(0);
        _categoryPopup->setEnabled(false);
        for (QWidget *cell : m_toFromCells)
            cell->setEnabled(false);
        for (QWidget *cell : m_alignCells)
            cell->setEnabled(false);
        m_textColorWell->deactivate();
        m_backColorWell->deactivate();
        for (QWidget *control : std::initializer_list<QWidget *>{
                 m_textColorWell, m_backColorWell, m_textSizeSlider, m_textSizeTextField, m_rotateSlider,
                 m_rotateEdit, m_backColorCheckbox, m_capitalizeButton, _dataTypePopup, _addressSourceButton,
                 _preferredButton, _browseButton, _startNumberEdit, _incrementEdit, _numberOfDigitsEdit,
                 _leadingZerosCheckbox, _numberFieldEdit, _delimeterEdit, _delimeterPopup, m_lineCells[0],
                 m_lineCells[1]})
            control->setEnabled(false);
        if (auto *fonts = control<QAbstractButton>("m_showFontsButton"))
            fonts->setEnabled(false);
        // The canvas, and the component shown for it, may go with their document.
        m_shownComponent = false;
        _oldTextSize = 0.0f;
        forget();
        return;
    }
    // selection(), ftView() and edits() below depend on the view remembered here.
    remember(view);
    const std::vector<CFTComponent *> selected = selection();
    const bool convertToUppercase = PWUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("FTConvertToUppercase"));
    _dataTypePopup->setEnabled(true);
    // With nothing selected the pane shows what a new text starts with, so the controls tied to a
    // selection stay off.
    if (selected.empty()) {
        _categoryPopup->setEnabled(false);
        for (QWidget *cell : m_toFromCells)
            cell->setEnabled(false);
        _addressSourceButton->setEnabled(false);
        _preferredButton->setEnabled(false);
        m_alignCells[1]->setEnabled(true);
        showNewTextSettings();
        return;
    }
    _categoryPopup->setEnabled(true);
    m_shownComponent = true;
    CFTComponent *shown = selected.front();
    const int category = int(shown->GetTextCategory());
    // Any category other than counter (25), file data (26) or simple text (128) is a person field
    // and shows the popup's -1 item.
    const bool personField = category != 25 && category != 26 && category != 128;
    _dataTypePopup->setCurrentIndex(_dataTypePopup->findData(personField ? -1 : category));
    if (category == 25) {
        auto *counter = dynamic_cast<CFTCounterField *>(shown);
        // Page 1 of the stack holds the counter controls, page 2 the file controls, and page 0
        // serves the rest.
        _propertiesTabView->setCurrentIndex(1);
        for (QWidget *control : std::initializer_list<QWidget *>{_startNumberEdit, _incrementEdit, _leadingZerosCheckbox})
            control->setEnabled(true);
        if (counter) {
            _startNumberEdit->setText(QString::number(counter->GetStartNumber()));
            _incrementEdit->setText(QString::number(counter->GetIncrement()));
            _numberOfDigitsEdit->setText(QString::number(counter->GetZerosDigits()));
            _leadingZerosCheckbox->setChecked(counter->IsLeadingZeros());
        }
        // The digit count is editable only with leading zeros on, the same rule
        // leadingZerosCheckbox keeps.
        _numberOfDigitsEdit->setEnabled(_leadingZerosCheckbox->isChecked());
    } else if (category == 26) {
        auto *file = dynamic_cast<CFTFileField *>(shown);
        _propertiesTabView->setCurrentIndex(2);
        _browseButton->setEnabled(true);
        for (QWidget *cell : m_lineCells)
            cell->setEnabled(true);
        if (file) {
            // Row 0 is the whole-line radio and row 1 the one-field radio.
            const int row = file->GetCountFields() == fcWholeLine ? 0 : 1;
            m_lineCells[row]->setChecked(true);
            _numberFieldEdit->setText(QString::number(file->GetNumberField()));
            const QString delimiter = file->GetDelimeter().getData();
            _delimeterEdit->setText(delimiter);
            _fileNameText->setText(shortenedFileName(file->GetFileName().getData()));
            // A delimiter that matches none of kDelimiters, such as ";", selects item 3 so it can
            // be typed.
            const int known = delimiter == kDelimiters[0] ? 0 : delimiter == kDelimiters[1] ? 1 : delimiter == kDelimiters[2] ? 2 : 3;
            // The field number and the delimiter matter only when one field is read, so they are
            // enabled only for row 1.
            _numberFieldEdit->setEnabled(row == 1);
            _delimeterPopup->setEnabled(row == 1);
            _delimeterEdit->setEnabled(row == 1 && known == 3);
            _delimeterPopup->setCurrentIndex(known);
        }
    } else {
        _propertiesTabView->setCurrentIndex(0);
        for (QWidget *cell : m_toFromCells)
            cell->setEnabled(category != 128);
    }
    // Only a person field shows a field of the person: a counter, a file field or a plain text
    // offers none.
    _categoryPopup->setEnabled(personField);
    if (personField)
        showCategory(category);
    else
        showNoCategory();
    // A true GetToFrom checks the to radio (id 1).
    if (QAbstractButton *cell = _toFromRadio->button(shown->GetToFrom() ? 1 : 0))
        cell->setChecked(true);
    m_capitalizeButton->setChecked(CACanvasAddressEdits::isUpperCase(shown->representationType()));
    m_capitalizeButton->setEnabled(!convertToUppercase);
    for (QWidget *cell : m_alignCells)
        cell->setEnabled(true);
    // Only the low four bits of the alignment pick the cell; alignHRagio keeps the high bits. For
    // example, 0x21 & 15 is 1, which checks the centre cell.
    if (QAbstractButton *cell = m_alignHRagio->button(int(shown->GetAlignment()) & 15))
        cell->setChecked(true);

    // Colours are copied only for a single selection; with several, the wells keep their previous
    // colour, but enabling follows the first component.
    const bool single = selected.size() == 1;
    m_textColorWell->setEnabled(shown->canStrok());
    if (single) {
        const CDDColor color = charactersColorOf(shown);
        m_textColorWell->setColor(textViewShownColor(&color, shown->canStrok()));
    }
    m_backColorWell->setEnabled(shown->canFill());
    if (single)
        m_backColorWell->setColor(textViewShownColor(shown->GetFillColor(), shown->canFill()));
    m_backColorCheckbox->setEnabled(shown->canFill());
    m_backColorCheckbox->setChecked(shown->GetHaveBackColor());

    // The address source and preferred controls apply only to categories that have a work label.
    if (!getLabelForAddressType(textCategory(category), adWork).isEmpty()) {
        const addressType common = shown->GetAddressType();
        // The selection counts as mixed when any component's address type differs from the first
        // one's.
        const bool mixed = std::any_of(selected.begin(), selected.end(),
                                       [common](const CFTComponent *c) { return c->GetAddressType() != common; });
        if (mixed || common != adNone)
            _addressSourceButton->setEnabled(true);
        // When mixed, index -1 shows no item; a type from adMain to adOther is used as the index;
        // anything else shows item 0.
        _addressSourceButton->setCurrentIndex(mixed ? -1 : common >= adMain && common <= adOther ? int(common) : 0);
        _preferredButton->setEnabled(true);
        _preferredButton->setChecked(shown->IsPreferredAddress());
    } else {
        _addressSourceButton->setEnabled(false);
        _preferredButton->setEnabled(false);
    }

    for (QWidget *control : std::initializer_list<QWidget *>{m_textSizeSlider, m_textSizeTextField, m_rotateSlider, m_rotateEdit})
        control->setEnabled(true);
    if (auto *fonts = control<QAbstractButton>("m_showFontsButton"))
        fonts->setEnabled(true);
    // The stored angle becomes whole degrees; under the guard, setting the slider does not call
    // rotateSlider.
    const int degrees = CAFillLineSubView::wholeDegrees(shown->GetAngle());
    m_rotateSlider->setValue(degrees);
    m_rotateEdit->setText(QString::number(degrees));
}

void CATextSubView::showNoCategory()
{
    for (QAction *item : _categoryMenu->findChildren<QAction *>())
        item->setChecked(false);
    _categoryPopup->setText(QString());
}

void CATextSubView::showNewTextSettings()
{
    // Nothing selected, the text tool in hand: the pane shows, and sets, what a new text starts
    // with, never the settings of a text selected before.
    CFTComponent *defaults = ftView()->defText();
    showNoCategory();
    _dataTypePopup->setCurrentIndex(_dataTypePopup->findData(128));
    _propertiesTabView->setCurrentIndex(0);
    if (QAbstractButton *cell = m_alignHRagio->button(int(defaults->GetAlignment()) & 15))
        cell->setChecked(true);
    const CDDColor color = charactersColorOf(defaults);
    m_textColorWell->setEnabled(true);
    m_textColorWell->setColor(color.toQColor());
    m_backColorWell->setEnabled(true);
    m_backColorWell->setColor(textViewShownColor(defaults->GetFillColor(), true));
    m_backColorCheckbox->setEnabled(true);
    m_backColorCheckbox->setChecked(defaults->GetHaveBackColor());
    m_textSizeSlider->setEnabled(true);
    m_textSizeTextField->setEnabled(true);
    // The size controls are set only when the default font can be read; setFontSizeControls also
    // updates _oldTextSize.
    if (const std::optional<PWFont> font = defaults->GetFont(nullptr))
        setFontSizeControls(float(font->pointSize()));
}

void CATextSubView::categoryChosen(int tag)
{
    CACanvasEdits *canvas = edits();
    // Works only while a selected component is shown, so a choice made with nothing selected is
    // ignored.
    if (!canvas || !m_shownComponent)
        return;
    // The data-type popup's -1 item (any person field) becomes category 17; other tags are used as
    // they are.
    const textCategory category = textCategory(tag == -1 ? 17 : tag);
    // The selection is copied first because deselectAll empties it.
    const std::vector<CFTComponent *> former = selection();
    ftView()->deselectAll();
    {
        // One named step covers every component, and it ends at this block's close, before
        // observers hear of the selection change.
        CACanvasEdits::Step step(*canvas, QStringLiteral("CHANGE_CATEGORY"), true);
        for (CFTComponent *component : former)
            canvas->setTextCategoryForObject(category, component);
    }
    if (docView())
        docView()->notifySelectionChanged();
}

void CATextSubView::toFromRadio(int tag)
{
    if (!docView())
        return;
    CACanvasAddressEdits &address = docView()->addressEdits();
    // Id 1 is the to radio, so tag == 1 gives true.
    each("CHANGE_TOFROM", [&](CACanvasEdits &, CFTComponent *component) { address.setToFrom(tag == 1, component); });
}

void CATextSubView::alignHRagio(int tag)
{
    CACanvasEdits *canvas = edits();
    if (!canvas)
        return;
    // When changeTextDefaults reports that it handled the change, only the defaults for new text
    // change and no component is edited.
    if (changeTextDefaults([tag](CFTComponent &defaults) { alignDefaults(defaults, tag); }))
        return;
    each("CHANGE_ALIGNMENT", [tag](CACanvasEdits &edits, CFTComponent *component) {
        // Keeps the high four bits and replaces the low four with the tag; for example 0x21 with
        // tag 2 becomes 0x22.
        edits.setAlignmentForObject(textAlignment((int(component->GetAlignment()) & 0xF0) | tag), component);
    });
}

void CATextSubView::backColorCheckbox()
{
    const bool on = m_backColorCheckbox->isChecked();
    if (changeTextDefaults([on](CFTComponent &defaults) { defaults.SetHaveBackColor(on); }))
        return;
    each("CHANGE_HAVEBACKCOLOR",
         [on](CACanvasEdits &edits, CFTComponent *component) { edits.setHaveBackColorForObject(on, component); });
}

void CATextSubView::textSizeSliderAction()
{
    if (m_updating)
        return;
    // The slider's position is turned back into a size, and the text field is updated to match.
    const float size = sliderFontSize(sizeOfSliderValue(m_textSizeSlider->value()));
    m_textSizeTextField->setText(QLocale::c().toString(double(size), 'g', 6));
    // With no size shown there is nothing to grow from: the slider's size is the size.
    if (!changeTextDefaults([size](CFTComponent &defaults) { defaults.SetFontSize(size); }))
        applyFontSize(size, _oldTextSize);
    // The next slider move grows from this size.
    _oldTextSize = size;
}

void CATextSubView::textSizeTextFieldAction()
{
    if (m_updating)
        return;
    // typedFontSize is given the last size as well; without a usable size nothing is changed.
    const std::optional<float> size = typedFontSize(m_textSizeTextField, _oldTextSize);
    if (!size)
        return;
    {
        // The blocker keeps the slider's valueChanged from running textSizeSliderAction again with
        // the size its position rounds to.
        const QSignalBlocker quiet(m_textSizeSlider);
        m_textSizeSlider->setValue(sizeSliderValue(*size));
    }
    if (!changeTextDefaults([&size](CFTComponent &defaults) { defaults.SetFontSize(*size); }))
        applyFontSize(*size, 0.0f);
    _oldTextSize = *size;
}

void CATextSubView::addressSourceChanged(int index)
{
    // Index -1 means nothing was chosen.
    if (!docView() || index < 0)
        return;
    // The item's tag, not its row, picks the address type.
    const addressType type = addressTypeForTag(_addressSourceButton->itemData(index).toInt());
    CACanvasAddressEdits &address = docView()->addressEdits();
    each("CHANGE_ADDRESS_TYPE", [&](CACanvasEdits &, CFTComponent *component) { address.setAddressType(type, component); });
}

void CATextSubView::preferredButton()
{
    if (!docView())
        return;
    const bool on = _preferredButton->isChecked();
    CACanvasAddressEdits &address = docView()->addressEdits();
    each("CHANGE_PREFERRED", [&](CACanvasEdits &, CFTComponent *component) { address.setPreferredAddress(on, component); });
    // The pane is read back from the canvas so its controls show the components as edited.
    if (docView())
        updateWithView(docView());
}

void CATextSubView::capitalizeButton()
{
    if (!docView())
        return;
    // Checked gives representation type 4 and unchecked gives 0; updateWithView reads it back
    // through isUpperCase.
    const objectRepType type = objectRepType(m_capitalizeButton->isChecked() ? 4 : 0);
    // What was typed into the text left open is a step of its own, before the capitals.
    docView()->endEditText();
    CACanvasAddressEdits &address = docView()->addressEdits();
    each("SET_TEXT_UPPERCASE",
         [&](CACanvasEdits &, CFTComponent *component) { address.setRepresentationType(type, component); });
    if (docView())
        updateWithView(docView());
}

void CATextSubView::rotateSlider()
{
    if (m_updating)
        return;
    const int entered = m_rotateSlider->value();
    CACanvasEdits *canvas = edits();
    // The background takes the slider's angle as it is; components get the snapped angle.
    const bool background = canvas && ftView()->needEditBackground();
    const int degrees = background ? entered : CAFillLineSubView::snapSliderAngle(entered);
    m_rotateEdit->setText(QString::number(degrees));
    // Without a canvas only the shown text changes.
    if (!canvas)
        return;
    CACanvasEdits::Step step(*canvas, QStringLiteral("SET_ANGLE"), true);
    if (background) {
        // Degrees become radians for the canvas: 90 gives pi / 2.
        canvas->setAngleForObject(degrees * std::numbers::pi / 180.0, ftView()->getBackground());
        return;
    }
    for (CFTComponent *component : selection())
        canvas->setAngleForObject(degrees * std::numbers::pi / 180.0, component);
}

void CATextSubView::rotateEdit()
{
    if (m_updating)
        return;
    const std::optional<double> typed = typedNumber(m_rotateEdit);
    if (!typed)
        return;
    // The typed number becomes a clamped whole number, then is normalised for the slider and the
    // components.
    const int entered = wholeWithin(*typed);
    const int degrees = CAFillLineSubView::normaliseAngle(entered);
    {
        const QSignalBlocker quiet(m_rotateSlider);
        m_rotateSlider->setValue(degrees);
    }
    // The field is rewritten with the normalised value, so it always matches the slider.
    m_rotateEdit->setText(QString::number(degrees));
    CACanvasEdits *canvas = edits();
    if (!canvas)
        return;
    CACanvasEdits::Step step(*canvas, QStringLiteral("SET_ANGLE"), true);
    if (ftView()->needEditBackground()) {
        // The background gets the entered angle clamped to kAngleDegrees rather than the
        // normalised one.
        const double turned = CAFieldRanges::within(entered, CAFieldRanges::kAngleDegrees);
        canvas->setAngleForObject(turned * std::numbers::pi / 180.0, ftView()->getBackground());
        return;
    }
    for (CFTComponent *component : selection())
        canvas->setAngleForObject(degrees * std::numbers::pi / 180.0, component);
}

void CATextSubView::counterEdit(QLineEdit *field)
{
    const std::optional<double> typed = typedNumber(field);
    if (!typed)
        return;
    // The digit count is clamped to kCounterDigits; the start number and the increment use
    // kWholeNumber.
    const int value = wholeWithin(*typed, field == _numberOfDigitsEdit ? CAFieldRanges::kCounterDigits
                                                                      : CAFieldRanges::kWholeNumber);
    // The field is rewritten with the value that is applied, so typing 3.8 shows 3 when the range
    // allows it.
    field->setText(QString::number(value));
    // One edit serves all three fields, chosen by comparing pointers.
    each("CHANGE_NAMED", [this, field, value](CACanvasEdits &edits, CFTComponent *component) {
        if (field == _startNumberEdit)
            edits.setCounterStartNumberForObject(value, component);
        else if (field == _incrementEdit)
            edits.setCounterIncrementForObject(value, component);
        else
            edits.setCounterNumberOfDigitsForObject(value, component);
    });
}

void CATextSubView::leadingZerosCheckbox()
{
    const bool on = _leadingZerosCheckbox->isChecked();
    // The digit count stays editable only while leading zeros are on.
    _numberOfDigitsEdit->setEnabled(on);
    each("CHANGE_NAMED",
         [on](CACanvasEdits &edits, CFTComponent *component) { edits.setCounterLeadingZerosForObject(on, component); });
}

void CATextSubView::changeFile()
{
    const std::vector<CFTComponent *> selected = selection();
    // The dialog opens at the home folder unless the first selected component is a file field,
    // which opens at its file.
    QString start = QDir::homePath();
    if (!selected.empty()) {
        if (auto *file = dynamic_cast<CFTFileField *>(selected.front()))
            start = file->GetFileName().getData();
    }
    const QString chosen = textFileChooser()(window(), start);
    // A cancelled dialog, or no canvas, changes nothing.
    if (chosen.isEmpty() || !edits())
        return;
    each("CHANGE_NAMED",
         [&chosen](CACanvasEdits &edits, CFTComponent *component) { edits.setFileFieldFileNameForObject(chosen, component); });
    // The label shows the short form of the chosen path.
    _fileNameText->setText(shortenedFileName(chosen));
}

void CATextSubView::linesCountRadio(int row)
{
    // With row 0 (whole line) the field number and delimiter are disabled; the delimiter edit is
    // on only for item 3.
    _numberFieldEdit->setEnabled(row != 0);
    _delimeterPopup->setEnabled(row != 0);
    _delimeterEdit->setEnabled(row != 0 && _delimeterPopup->currentIndex() == 3);
    each("CHANGE_NAMED", [row](CACanvasEdits &edits, CFTComponent *component) {
        // Row 0 sets fcWholeLine; any other row sets fieldsCount(1).
        edits.setFileCountFieldsForObject(row == 0 ? fcWholeLine : fieldsCount(1), component);
    });
}

void CATextSubView::numberFieldEdit()
{
    const std::optional<double> typed = typedNumber(_numberFieldEdit);
    if (!typed)
        return;
    // The field number goes through kWholeNumber and is then written back to the field.
    const int value = wholeWithin(*typed);
    _numberFieldEdit->setText(QString::number(value));
    each("CHANGE_NAMED",
         [value](CACanvasEdits &edits, CFTComponent *component) { edits.setFileNumberFieldForObject(value, component); });
}

void CATextSubView::delimeterEdit()
{
    // The text is applied as typed, with no check.
    const QString delimiter = _delimeterEdit->text();
    each("CHANGE_NAMED",
         [&delimiter](CACanvasEdits &edits, CFTComponent *component) { edits.setDelimeterForObject(delimiter, component); });
}

void CATextSubView::delimeterPopup(int index)
{
    // The item's tag picks the delimiter; tags 0 to 2 index kDelimiters.
    const int tag = _delimeterPopup->itemData(index).toInt();
    if (tag == 3) {
        // The fields keep their delimiter until one is typed.
        _delimeterEdit->setEnabled(true);
        _delimeterEdit->clear();
        each("CHANGE_NAMED", [](CACanvasEdits &, CFTComponent *) {});
        return;
    }
    _delimeterEdit->setEnabled(false);
    // Tags outside 0 to 2, such as -1, only disable the edit.
    if (tag < 0 || tag > 2)
        return;
    const QString delimiter = kDelimiters[tag];
    each("CHANGE_NAMED",
         [&delimiter](CACanvasEdits &edits, CFTComponent *component) { edits.setDelimeterForObject(delimiter, component); });
}

void CATextSubView::textColorChosen(const QColor &color)
{
    const CDDColor chosen = textViewColorOf(color);
    // For new-text defaults the chosen colour is stored as the stroke colour; for components it is
    // set as the text colour.
    if (changeTextDefaults([&chosen](CFTComponent &defaults) { defaults.SetStrokeColor(&chosen); }))
        return;
    each("CHANGE_TEXTCOLOR",
         [&chosen](CACanvasEdits &edits, CFTComponent *component) { edits.setTextColorForObject(chosen, component); });
}

void CATextSubView::backColorChosen(const QColor &color)
{
    const CDDColor chosen = textViewColorOf(color);
    // The background colour goes to the defaults through setDefaultBackColor, or to each component
    // through its edit.
    if (changeTextDefaults([&chosen](CFTComponent &defaults) { setDefaultBackColor(defaults, chosen); }))
        return;
    each("CHANGE_BACKCOLOR",
         [&chosen](CACanvasEdits &edits, CFTComponent *component) { edits.setBackColorForObject(chosen, component); });
}
