/*
 * Keeps the application's settings in one shared controller. On construction it stores every
 * application default that the user store lacks, then copies the boolean and integer settings into
 * members. The window is built on the first call to window(). loadWindow fills the generated form
 * from those members and from the store, then connects each box, radio button, path field, font
 * button and the country popup, so that every change goes to the member and the user defaults at
 * once, with no separate save step. A toolbar of pane buttons drives a stacked widget, and
 * selectPane resizes the window to the pane shown. Closing by the Close button, Escape or the
 * close box ends in the closed hook the caller set.
 */
#include "app/shell/CAPreferencesController.h"

#include "app/document/CAWindowPlacement.h"
#include "app/shell/CAWaitingWindows.h"
#include <ui_Preferences.h>

#include "kernel/address/CAddressFormatController.h"
#include "kernel/base/CAEnvironment.h"
#include "platform/PWFont.h"
#include "platform/PWKeyedArchiver.h"
#include "platform/PWUserDefaults.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QIcon>
#include <QLayout>
#include <QToolBar>

#include <algorithm>

namespace {

// Gives every label and dialog title of this controller the single translation context
// "CAPreferencesController".
QString preferencesText(const char *text)
{
    return QCoreApplication::translate("CAPreferencesController", text);
}

PWUserDefaults &defaults()
{
    return PWUserDefaults::standardUserDefaults();
}

// A row's index in kPanes is also the pane's tag, the toolbar action's data and the stacked
// widget's page index, so the order must follow the form's pages.
struct PaneItem
{
    const char *identifier;
    const char *image;
};

// Address Importing shows the General picture: it has none of its own.
constexpr PaneItem kPanes[] = {
    {"General", "preferences_general"},
    {"Address Panel", "preferences_panel"},
    {"Printing", "preferences_printing"},
    {"Address Importing", "preferences_general"},
};

// cacheName ends the defaults key built by applicationPathKey; applicationName appears only in the
// browse dialog's title.
struct SourcePath
{
    const char *cacheName;
    const char *applicationName;
};

// By the tag of the browse button, from 1.
constexpr SourcePath kSources[] = {
    {"NowContacts", "Now Contact - OS X"},
    {"Entourage", "Microsoft Entourage"},
    {"Excel", "Microsoft Excel"},
    {"FileMaker", "FileMaker Pro"},
};

// Closing by the window's close box runs the same steps as the Close button.
class PreferencesWindow : public QWidget
{
public:
    // The callback runs after a close that went through, whether it came from the close box,
    // Escape or close().
    explicit PreferencesWindow(std::function<void()> closed)
        : m_closed(std::move(closed))
    {
    }

protected:
    // The base class decides acceptance first; the hook is checked against isAccepted, so a close
    // that is refused does not report the window as closed.
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && m_closed)
            m_closed();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only a bare Escape closes. It goes through close() and so through closeEvent, and the
        // hook runs as for the close box; any other key, or Escape with a modifier, goes on to
        // QWidget.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
            close();
        else
            QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_closed;
};

} // namespace

CAPreferencesController::CAPreferencesController()
{
    // Defaults are written before the cache is read, so every key readCache asks for has a stored
    // value, even on a first launch.
    writeMissingDefaults();
    readCache();
}

CAPreferencesController::~CAPreferencesController()
{
    // A controller whose window was never built deletes a null pointer here, which does nothing.
    delete m_window.data();
}

CAPreferencesController &CAPreferencesController::sharedPreferencesController()
{
    // Built on the first call and kept in a function-local static pointer, so every caller shares
    // one instance and nothing here ever frees it.
    static CAPreferencesController *shared = new CAPreferencesController;
    return *shared;
}

void CAPreferencesController::writeMissingDefaults()
{
    // Stored, not only registered, so that the settings file shows every setting a user can change;
    // a stored value of any type is the user's and stays.
    PWUserDefaults &store = defaults();
    for (const auto &[key, value] : CAEnvironment::applicationDefaults()) {
        // Example: a stored false for a key whose default is true stays false, because only absent
        // keys are written.
        if (!store.hasStoredValue(key))
            store.setObject(key, value);
    }
}

void CAPreferencesController::readCache()
{
    const PWUserDefaults &store = defaults();
    m_snap = store.boolForKey(QStringLiteral("FTSnap"));
    m_startingDocument = int(store.integerForKey(QStringLiteral("FTStartingDocument")));
    m_changeCountry = store.boolForKey(QStringLiteral("FTChangeCountry"));
    m_convertToUppercase = store.boolForKey(QStringLiteral("FTConvertToUppercase"));
    m_convertToLinearAddress = store.boolForKey(QStringLiteral("FTConvertToLinearAddress"));
    m_commaDelimitedAddress = store.boolForKey(QStringLiteral("FTCommaDelimitedAddress"));
    m_vectorPrinting = store.boolForKey(QStringLiteral("FTVectorPrinting"));
    m_suppressCountryField = store.boolForKey(QStringLiteral("FTSuppressCountryField"));
    m_addressAutoResize = store.boolForKey(QStringLiteral("FTAddressAutoResize"));
    // The show-empty-field setting is not read from the store: the member starts false on each
    // construction, so its inverted box opens checked whatever is stored.
    m_showEmptyField = false;
}

QString CAPreferencesController::fontDescription(const QFont &font)
{
    // Example: a 12-point Helvetica reads "Helvetica - 12.0", always with one decimal place.
    return QStringLiteral("%1 - %2").arg(font.family()).arg(font.pointSizeF(), 0, 'f', 1);
}

QString CAPreferencesController::applicationPathKey(int tag)
{
    // Only tags 1 to 4 name a source; any other tag gives an empty key. Example: tag 3 gives
    // "ApplicationPathExcel".
    if (tag < 1 || tag > int(std::size(kSources)))
        return QString();
    return QStringLiteral("ApplicationPath") + QLatin1String(kSources[tag - 1].cacheName);
}

QWidget *CAPreferencesController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void CAPreferencesController::showWindow()
{
    QWidget *shown = window();
    CAWindowPlacement::placeInside(shown);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void CAPreferencesController::loadWindow()
{
    auto *made = new PreferencesWindow([this] {
        // The hook is read when the window closes, not when it is built, so a hook set later, as
        // the preferences command does on every opening, is the one that runs.
        if (m_closedHook)
            m_closedHook();
    });
    m_window = made;
    m_ui = std::make_unique<Ui::Preferences>();
    m_ui->setupUi(made);
    made->setObjectName(QStringLiteral("Preferences"));
    // Opened over the panels to change settings, it stays above them while it is up.
    CAWaitingWindows::markAsAbovePanels(made);

    // Boxes show their setting, except the two whose wording is the opposite of the setting.
    m_ui->_snapCheck->setChecked(m_snap);
    m_ui->_changeCountryCheck->setChecked(m_changeCountry);
    m_ui->_convertToUppercaseCheck->setChecked(m_convertToUppercase);
    m_ui->_convertToLinearAddressCheck->setChecked(m_convertToLinearAddress);
    // Inverted: the box is checked when FTVectorPrinting is false, and wireChecks stores the
    // opposite of the box in the same way.
    m_ui->_vectorPrintingCheck->setChecked(!m_vectorPrinting);
    m_ui->_suppressCountryFieldCheck->setChecked(m_suppressCountryField);
    m_ui->_commaDelimitedAddressCheck->setChecked(!m_commaDelimitedAddress);
    m_ui->_addressAutoResizeCheck->setChecked(m_addressAutoResize);
    m_ui->_showEmptyFieldCheck->setChecked(!m_showEmptyField);
    // This setting has no member; the box reads the store directly and writes only to it.
    m_ui->_showCountryFieldCheck->setChecked(!defaults().boolForKey(QStringLiteral("FTShowCountryField")));

    // The group belongs to the window. Its ids 0 to 3 are the stored FTStartingDocument values.
    auto *radio = new QButtonGroup(made);
    radio->setObjectName(QStringLiteral("_startingDocumentRadio"));
    radio->addButton(m_ui->_startingAssistant, 0);
    radio->addButton(m_ui->_startingLabel, 1);
    radio->addButton(m_ui->_startingEnvelope, 2);
    radio->addButton(m_ui->_startingPostcard, 3);
    // A stored value outside 0 to 3 has no button, so button() answers null and no row is checked.
    if (QAbstractButton *row = radio->button(m_startingDocument))
        row->setChecked(true);
    // idClicked comes only from a user's click, so checking a row above stores nothing.
    connect(radio, &QButtonGroup::idClicked, this, [this](int row) {
        m_startingDocument = row;
        defaults().setInteger(QStringLiteral("FTStartingDocument"), row);
    });

    // Tags start at 1 so that applicationPathKey, pathField and the "_browse1" to "_browse4"
    // button names all line up.
    for (int tag = 1; tag <= int(std::size(kSources)); ++tag) {
        QLineEdit *field = pathField(tag);
        field->setText(defaults().stringForKey(applicationPathKey(tag)));
        // textEdited fires only for typing, not for setText, so the fill above and a browse choice
        // do not come back here. Any keystroke rewrites all four paths.
        connect(field, &QLineEdit::textEdited, this, &CAPreferencesController::updatePreferences);
        auto *browse = made->findChild<QAbstractButton *>(QStringLiteral("_browse%1").arg(tag));
        connect(browse, &QAbstractButton::clicked, this, [this, tag] { applicationPathBrowse(tag); });
    }

    // The font shown is also the one the font dialog opens on.
    m_shownFont = CAEnvironment::defaultFont().toQFont();
    m_ui->_defaultFontNameField->setText(fontDescription(m_shownFont));
    connect(m_ui->_changeDefaultFontButton, &QAbstractButton::clicked, this,
            &CAPreferencesController::changeDefaultFont);

    // The popup is filled before activated is connected. activated comes only from the user, so
    // filling it never changes the default country.
    fillCountryPopup();
    connect(m_ui->_countryPopup, &QComboBox::activated, this, &CAPreferencesController::changeCountryPopup);
    connect(m_ui->_closeButton, &QAbstractButton::clicked, this, &CAPreferencesController::close);
    // Connected after the boxes were set above, so that setting them does not fire toggled and
    // write the same values back.
    wireChecks();
    createToolbar();
    // window() finds m_window already set at this point, so selectPane does not start a second
    // load.
    selectPane(General);
}

void CAPreferencesController::wireChecks()
{
    // A null cache means the setting is kept only in the store; inverted stores the opposite of
    // the box.
    struct Check
    {
        QAbstractButton *box;
        const char *key;
        bool *cache;
        bool inverted;
    };
    const Check checks[] = {
        {m_ui->_snapCheck, "FTSnap", &m_snap, false},
        {m_ui->_changeCountryCheck, "FTChangeCountry", &m_changeCountry, false},
        {m_ui->_convertToUppercaseCheck, "FTConvertToUppercase", &m_convertToUppercase, false},
        {m_ui->_convertToLinearAddressCheck, "FTConvertToLinearAddress", &m_convertToLinearAddress, false},
        {m_ui->_vectorPrintingCheck, "FTVectorPrinting", &m_vectorPrinting, true},
        {m_ui->_suppressCountryFieldCheck, "FTSuppressCountryField", &m_suppressCountryField, false},
        {m_ui->_commaDelimitedAddressCheck, "FTCommaDelimitedAddress", &m_commaDelimitedAddress, true},
        {m_ui->_addressAutoResizeCheck, "FTAddressAutoResize", &m_addressAutoResize, false},
        {m_ui->_showEmptyFieldCheck, "FTShowEmptyField", &m_showEmptyField, true},
        // Stored for older versions only: the accessor always answers yes.
        {m_ui->_showCountryFieldCheck, "FTShowCountryField", nullptr, true},
    };
    for (const Check &check : checks) {
        // Each lambda captures its Check by value, so it stays valid after the local array is
        // gone.
        connect(check.box, &QAbstractButton::toggled, this, [check](bool on) {
            // Example: unchecking the vector printing box (on is false) stores FTVectorPrinting as
            // true and sets m_vectorPrinting to true.
            const bool value = check.inverted ? !on : on;
            if (check.cache)
                *check.cache = value;
            defaults().setBool(QString::fromLatin1(check.key), value);
        });
    }
}

void CAPreferencesController::fillCountryPopup()
{
    QHash<QString, QString> countries;
    CAddressFormatController::sharedAddressFormatController().getCountryList(countries);
    QStringList codes = countries.keys();
    // Sorted by the name shown, ignoring case. Each item keeps its code as item data.
    std::sort(codes.begin(), codes.end(), [&countries](const QString &a, const QString &b) {
        return countries.value(a).compare(countries.value(b), Qt::CaseInsensitive) < 0;
    });
    QComboBox *popup = m_ui->_countryPopup;
    popup->clear();
    for (const QString &code : codes)
        popup->addItem(countries.value(code), code);
    // With a single item, that item is already current after addItem, so only a longer list needs
    // a search.
    if (popup->count() > 1) {
        // Searched by the name shown. If the default country is not found, the first item stays
        // current.
        const int current = popup->findText(countries.value(CAEnvironment::defaultCountry()));
        if (current >= 0)
            popup->setCurrentIndex(current);
    }
}

// The choice is found by its name shown, not by the item data, so every code that shares the name
// is collected.
void CAPreferencesController::changeCountryPopup()
{
    QHash<QString, QString> countries;
    CAddressFormatController::sharedAddressFormatController().getCountryList(countries);
    const QString title = m_ui->_countryPopup->currentText();
    QStringList matching;
    for (auto it = countries.cbegin(); it != countries.cend(); ++it) {
        if (it.value() == title)
            matching.append(it.key());
    }
    if (matching.isEmpty())
        return;
    // Two codes of one name (the formats keep an old code beside a new one) give the same
    // country whichever is taken; the first by code keeps the choice stable.
    std::sort(matching.begin(), matching.end());
    CAEnvironment::setDefaultCountry(matching.first());
}

void CAPreferencesController::changeDefaultFont()
{
    // Builds the window if needed, so that m_ui and a dialog parent exist when this is called
    // before the window was shown.
    window();
    std::optional<QFont> chosen;
    // A chooser set on the controller takes the place of the dialog; an empty answer counts as
    // Cancel, and Cancel stores nothing.
    if (m_fontChooser) {
        chosen = m_fontChooser(m_shownFont, m_window);
    } else {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, m_shownFont, m_window, preferencesText("Default Font"));
        if (ok)
            chosen = font;
    }
    if (!chosen)
        return;
    QFont font = *chosen;
    // A font the dialog gave without a family or a size cannot be stored; the 10-point user font
    // stands in, as it does wherever a font cannot be converted.
    if (font.family().isEmpty() || font.pointSizeF() <= 0) {
        font = QFont();
        font.setPointSizeF(10);
    }
    // The member, the field and the store all take the font after the fallback, so all three
    // always agree.
    m_shownFont = font;
    m_ui->_defaultFontNameField->setText(fontDescription(font));
    // The font goes through PWFont and the keyed archiver into plist data under FTDefaultFont.
    defaults().setObject(QStringLiteral("FTDefaultFont"),
                         PWPlist::fromData(PWKeyedArchiver::archivedData(PWFont::fromQFont(font))));
}

QLineEdit *CAPreferencesController::pathField(int tag) const
{
    // Tags outside 1 to 4 give null. The loops in loadWindow and updatePreferences use the result
    // without a check, so they must stay within 1 to 4.
    switch (tag) {
    case 1:
        return m_ui->_pathNowContacts;
    case 2:
        return m_ui->_pathEntourage;
    case 3:
        return m_ui->_pathExcel;
    case 4:
        return m_ui->_pathFileMaker;
    default:
        return nullptr;
    }
}

void CAPreferencesController::applicationPathBrowse(int tag)
{
    window();
    QLineEdit *field = pathField(tag);
    // This check also keeps kSources[tag - 1] below in range.
    if (!field)
        return;
    const QString title = QStringLiteral("%1 %2").arg(preferencesText("Choose path for"),
                                                      QString::fromLatin1(kSources[tag - 1].applicationName));
    // A path chooser set on the controller takes the place of the file dialog; an empty path
    // counts as Cancel.
    const QString path = m_pathChooser ? m_pathChooser(title, m_window)
                                       : QFileDialog::getOpenFileName(m_window, title, QStringLiteral("/usr/bin"));
    // On Cancel the field and the stored path keep their values.
    if (path.isEmpty())
        return;
    field->setText(path);
    field->setFocus();
    // setText does not fire textEdited, so the path is stored here directly.
    defaults().setString(applicationPathKey(tag), path);
}

void CAPreferencesController::updatePreferences()
{
    // Needs the built form, because pathField reads m_ui. It runs only from the textEdited
    // connections made in loadWindow.
    for (int tag = 1; tag <= int(std::size(kSources)); ++tag)
        defaults().setString(applicationPathKey(tag), pathField(tag)->text());
}

void CAPreferencesController::createToolbar()
{
    m_toolbar = new QToolBar(m_window);
    m_toolbar->setObjectName(QStringLiteral("Preferences toolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(32, 32));
    auto *group = new QActionGroup(m_toolbar);
    // A form with three pages gets no button for Address Importing; a form with more gets all four
    // buttons.
    const int offered = m_ui->_tabView->count() > 3 ? 4 : 3;
    for (int tag = 0; tag < offered; ++tag) {
        const QString label = preferencesText(kPanes[tag].identifier);
        QAction *item = m_toolbar->addAction(
            QIcon(QStringLiteral(":/bundle/Images/%1.svg").arg(QLatin1String(kPanes[tag].image))), label);
        // The untranslated identifier names the action, so finding it by name works in any
        // language.
        item->setObjectName(QString::fromLatin1(kPanes[tag].identifier));
        item->setToolTip(label);
        item->setCheckable(true);
        item->setData(tag);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, tag] { selectPane(tag); });
    }
    // The toolbar takes the layout's menu-bar slot above the panes, so the form must have set a
    // layout on the window.
    m_window->layout()->setMenuBar(m_toolbar);
}

int CAPreferencesController::selectedPane() const
{
    // Before the window is built, this answers General without building it.
    return m_ui ? m_ui->_tabView->currentIndex() : General;
}

void CAPreferencesController::selectPane(int pane)
{
    // Selecting a pane before the window is shown builds the window first.
    window();
    if (pane < 0 || pane >= m_ui->_tabView->count())
        return;
    m_ui->_tabView->setCurrentIndex(pane);
    const auto items = m_toolbar->actions();
    // A pane past the toolbar's buttons is still shown, but no button is checked and the title
    // stays as it was.
    if (pane < items.size()) {
        items[pane]->setChecked(true);
        // Removes the '&' mnemonic markers from the label before it becomes the title.
        m_window->setWindowTitle(items[pane]->text().remove(QLatin1Char('&')));
    }
    updateWindowSize();
}

void CAPreferencesController::updateWindowSize()
{
    // The window is as high as the pane shown and as wide as the widest; its layout fixes the
    // size, so that it cannot be resized, and a window grows from its top edge.
    QStackedWidget *panes = m_ui->_tabView;
    for (int index = 0; index < panes->count(); ++index) {
        // Pages other than the current one get an Ignored policy, so they drop out of the size
        // hint and the stacked widget sizes itself to the page shown.
        panes->widget(index)->setSizePolicy(QSizePolicy::Preferred, index == panes->currentIndex()
                                                                        ? QSizePolicy::Preferred
                                                                        : QSizePolicy::Ignored);
    }
    panes->updateGeometry();
    // The layout is recomputed now, so that adjustSize works from the new hint rather than the old
    // pane's.
    m_window->layout()->invalidate();
    m_window->layout()->activate();
    m_window->adjustSize();
}

void CAPreferencesController::close()
{
    // A visible window closes through closeEvent, which runs the hook. Otherwise the hook is
    // called directly, so a caller is told in either case.
    if (m_window && m_window->isVisible())
        m_window->close();
    else if (m_closedHook)
        m_closedHook();
}
