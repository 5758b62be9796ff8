#include "app/shell/CAFontManager.h"

#include "kernel/base/CAEnvironment.h"
#include "kernel/render/CDDText.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QFontInfo>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

double textSize(double size)
{
    return size >= CDDText::kMinFontSize ? size : CDDText::kMinFontSize;
}

// The face of its family the panel shows for a font: the one its letters are drawn with, which is
// the family's nearest to the font's weight and slant. The panel picks its style row by name, and
// families name their upright style differently ("Regular", "Book", "Roman", "Medium") or have
// none ("Light" and "Demi"); without a name of the family it falls back to its first row, which
// can be an oblique one.
QFont panelFont(const PWFont &font)
{
    QFont face = font.toQFont();
    const QStringList styles = CAFontPanel::stylesOf(face.family());
    const QString drawn = QFontInfo(face).styleName();
    if (styles.contains(drawn)) {
        face.setStyleName(drawn);
        return face;
    }
    // A family standing for another (the generic "Sans Serif") lists styles of its own: the
    // nearest of them, a face of the font's slant first, then the nearest weight, and of several
    // alike ("Bold", "Condensed Bold") the plain one, which has the shortest name.
    QString best;
    int bestDistance = 0;
    for (const QString &style : styles) {
        const QFont candidate = CAFontPanel::faceOf(face.family(), style, qMax(1, qRound(font.pointSize())));
        const int distance = (candidate.italic() == face.italic() ? 0 : 10000) + std::abs(candidate.weight() - face.weight());
        if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
            best = style;
            bestDistance = distance;
        }
    }
    if (!best.isEmpty())
        face.setStyleName(best);
    return face;
}

// Whether the family lists a face of that boldness and slant (a family standing for another, the
// bold faces it is drawn with).
bool hasFace(const QString &family, bool bold, bool slanted)
{
    // Asked for every run a command converts: each family's faces are looked up once.
    static QHash<QString, int> known;
    auto found = known.constFind(family);
    if (found == known.constEnd()) {
        int faces = 0;
        for (const QString &style : CAFontPanel::stylesOf(family)) {
            const QFont face = CAFontPanel::faceOf(family, style, 12);
            faces |= 1 << ((face.weight() >= QFont::DemiBold ? 2 : 0) + (face.style() != QFont::StyleNormal ? 1 : 0));
        }
        found = known.insert(family, faces);
    }
    return *found & (1 << ((bold ? 2 : 0) + (slanted ? 1 : 0)));
}

CAFontManager *sharedManager = nullptr;

// The font panel is a widget: it has to go while the application object still exists, which a
// function-local static would outlive.
void dropSharedManager()
{
    delete sharedManager;
    sharedManager = nullptr;
}

} // namespace

CAFontManager &CAFontManager::sharedFontManager()
{
    if (!sharedManager) {
        sharedManager = new CAFontManager;
        qAddPostRoutine(&dropSharedManager);
    }
    return *sharedManager;
}

CAFontManager::CAFontManager(QObject *parent)
    : QObject(parent)
{
}

CAFontManager::~CAFontManager()
{
    delete m_fontPanel.data();
}

PWFont CAFontManager::convertFont(const PWFont &font) const
{
    if (_bConvertSize)
        return convertFontToSize(font, _isAbsoluteSize ? double(_dSize) : font.pointSize() + double(_dSize));
    if (m_traitChange)
        return withTrait(font, m_traitChange->trait, m_traitChange->on);
    if (!m_panelChange)
        return font;
    QFont face = font.toQFont();
    if (m_panelChange->family)
        face.setFamily(*m_panelChange->family);
    if (m_panelChange->weight)
        face.setWeight(*m_panelChange->weight);
    if (m_panelChange->italic)
        face.setItalic(*m_panelChange->italic);
    const double size = m_panelChange->size ? *m_panelChange->size : font.pointSize();
    // The stored name is kept while it names the same weight and slant: a name of another weight
    // as bold (a light text made regular) would keep the letters as they were.
    const PWFont::Style stored = PWFont::parsePostScriptName(font.postScriptName());
    const bool sameStyle = stored.weight == face.weight() && stored.italic == face.italic();
    const PWFont converted = PWFont::fromQFont(face, sameStyle ? font.postScriptName() : QString());
    return PWFont(converted.postScriptName(), textSize(size), font.flags());
}

PWFont CAFontManager::convertFontToSize(const PWFont &font, double size) const
{
    return PWFont(font.postScriptName(), textSize(size), font.flags());
}

void CAFontManager::setConvertSizeIsAbsoluteSize(bool convertSize, bool isAbsoluteSize)
{
    _bConvertSize = convertSize;
    _isAbsoluteSize = isAbsoluteSize;
}

void CAFontManager::setFontSize(double size)
{
    _dSize = float(size);
}

void CAFontManager::sendAction()
{
    Q_EMIT changeFont(this);
}

bool CAFontManager::hasTextReceiver() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&CAFontManager::changeFont));
}

void CAFontManager::sendActionWithSize(double size, bool isAbsoluteSize)
{
    // Left on, the forced size would go on changing every later conversion, also the panel's.
    struct SwitchOff
    {
        CAFontManager *manager;
        bool absolute;
        ~SwitchOff() { manager->setConvertSizeIsAbsoluteSize(false, absolute); }
    } switchOff {this, isAbsoluteSize};
    setConvertSizeIsAbsoluteSize(true, isAbsoluteSize);
    setFontSize(size);
    sendAction();
}

void CAFontManager::applyTypedSize(double size)
{
    sendActionWithSize(size, true);
    // Shown also where no selection followed the change (the letters typed next take it).
    m_differing &= ~CAFontPanel::Parts(CAFontPanel::SizePart);
    if (m_fontPanel && m_panelShown) {
        QFont shown = *m_panelShown;
        shown.setPointSizeF(size);
        m_fontPanel->showFont(shown, m_differing);
        m_panelShown = m_fontPanel->currentFont();
    }
}

bool CAFontManager::hasTrait(const PWFont &font, Trait trait)
{
    const PWFont::Style style = PWFont::parsePostScriptName(font.postScriptName());
    return trait == Trait::Bold ? style.weight >= QFont::DemiBold : style.italic;
}

PWFont CAFontManager::withTrait(const PWFont &font, Trait trait, bool on)
{
    if (hasTrait(font, trait) == on)
        return font;
    const PWFont::Style style = PWFont::parsePostScriptName(font.postScriptName());
    QFont face = font.toQFont();
    if (trait == Trait::Bold)
        face.setWeight(on ? QFont::Bold : QFont::Normal);
    else
        face.setItalic(on);
    if (QFontDatabase::hasFamily(style.family)
        && !hasFace(style.family, face.weight() >= QFont::DemiBold, face.italic()))
        return font;
    return PWFont(PWFont::fromQFont(face).postScriptName(), font.pointSize(), font.flags());
}

bool CAFontManager::addFontTrait(Trait trait, const std::vector<PWFont> &reached)
{
    const bool on = !std::all_of(reached.begin(), reached.end(), [trait](const PWFont &font) { return hasTrait(font, trait); });
    // A family without the face leaves its letters as they are: with none changed, no step.
    if (std::none_of(reached.begin(), reached.end(), [&](const PWFont &font) { return withTrait(font, trait, on) != font; }))
        return false;
    struct Forget
    {
        std::optional<TraitChange> *change;
        ~Forget() { change->reset(); }
    } forget {&m_traitChange};
    m_traitChange = TraitChange {trait, on};
    sendAction();
    return true;
}

void CAFontManager::setSelectedFont(const PWFont &font, bool isMultiple, CAFontPanel::Parts differing)
{
    Q_EMIT selectedFontSizeChanged(font.pointSize());
    m_selectedFont = font;
    m_isMultiple = isMultiple;
    m_differing = differing;
    // The panel's font carries no effects: its switches start off for the new selection.
    if (m_fontPanel)
        showInPanel(font);
}

void CAFontManager::showInPanel(const PWFont &font)
{
    m_fontPanel->showFont(panelFont(font), m_differing);
    m_panelShown = m_fontPanel->currentFont();
}

void CAFontManager::setSelectedAttributesIsMultiple(const QTextCharFormat &attributes, bool isMultiple)
{
    m_selectedAttributes = attributes;
    m_attributesMultiple = isMultiple;
}

void CAFontManager::applyPanelChoice(const QFont &chosen, CAFontPanel::Parts picked)
{
    // The panel reports its whole font for a change of any one of its lists or switches: what the
    // user changed is what differs from what it showed.
    std::optional<QFont> shown = m_panelShown;
    if (!shown && m_selectedFont)
        shown = panelFont(*m_selectedFont);
    m_panelShown = chosen;

    QTextCharFormat effects;
    if (chosen.underline() != (shown && shown->underline()))
        effects.setFontUnderline(chosen.underline());
    if (chosen.strikeOut() != (shown && shown->strikeOut()))
        effects.setFontStrikeOut(chosen.strikeOut());
    if (!effects.properties().isEmpty()) {
        Q_EMIT changeAttributes(effects);
        return;
    }

    PanelChange change;
    const bool familyChosen = picked.testFlag(CAFontPanel::FamilyPart) || !shown || chosen.family() != shown->family();
    if (familyChosen)
        change.family = chosen.family();
    // With a family chosen the panel falls on a style row by a rule of its own (the previous
    // row's name, else its first row, often an oblique one): that row is no choice of the user,
    // and each font keeps its weight and slant. A style row chosen gives the selected font its
    // weight and slant, and the other fonts what differs from the selected one.
    // A face row picked where the selection's faces differ gives every font that face.
    const bool facePicked = picked.testFlag(CAFontPanel::FacePart);
    const bool styleChosen =
        shown && !familyChosen && (chosen.weight() != shown->weight() || chosen.italic() != shown->italic());
    const QFont selected = m_selectedFont ? m_selectedFont->toQFont() : shown.value_or(QFont());
    if (!shown || facePicked || (styleChosen && chosen.weight() != selected.weight()))
        change.weight = chosen.weight();
    if (!shown || facePicked || (styleChosen && chosen.italic() != selected.italic()))
        change.italic = chosen.italic();
    // A text of 10.5 points keeps its size while the user chooses no other.
    const double size = chosen.pointSizeF();
    if (size > 0.0 && (picked.testFlag(CAFontPanel::SizePart) || !shown || std::abs(size - shown->pointSizeF()) > 1e-6))
        change.size = size;
    // What the panel reports as it showed it is no choice: no step that changes nothing.
    if (!change.family && !change.weight && !change.italic && !change.size)
        return;

    {
        // The change holds for this one action only; a later conversion outside a panel action
        // must not pick it up again.
        struct Forget
        {
            std::optional<PanelChange> *change;
            ~Forget() { change->reset(); }
        } forget {&m_panelChange};
        m_panelChange = change;
        if (m_selectedFont)
            m_selectedFont = convertFont(*m_selectedFont);
        sendAction();
    }

    // The style list shows the face of the new family the letters are drawn with, not the row
    // the panel fell on; without a selection, the face nearest to the one shown before.
    if (familyChosen && m_fontPanel) {
        if (m_selectedFont) {
            showInPanel(*m_selectedFont);
        } else if (shown) {
            QFont kept = *shown;
            kept.setFamilies({chosen.family()});
            showInPanel(PWFont::fromQFont(kept));
        }
    }
}

CAFontPanel *CAFontManager::fontPanel()
{
    if (!m_fontPanel) {
        m_fontPanel = new CAFontPanel;
        m_fontPanel->setObjectName(QStringLiteral("fontPanel"));
        m_fontPanel->setWindowTitle(tr("Fonts"));
        m_fontPanel->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        m_fontPanel->setModal(false);
        // A floating panel beside the document windows, not a window of its own in the task bar.
        m_fontPanel->setWindowFlag(Qt::Tool);
        // Until a text is selected the panel shows the font new texts take, not the first
        // family of the list at its smallest size.
        showInPanel(m_selectedFont ? *m_selectedFont : CAEnvironment::defaultFont());
        connect(m_fontPanel.data(), &CAFontPanel::fontChosen, this, &CAFontManager::applyPanelChoice);
        connect(m_fontPanel.data(), &CAFontPanel::sizeTyped, this, &CAFontManager::applyTypedSize);
    }
    return m_fontPanel.data();
}

void CAFontManager::orderFrontFontPanel()
{
    QFontDialog *panel = fontPanel();
    panel->show();
    panel->raise();
}

void CAFontManager::closeFontPanel()
{
    if (m_fontPanel)
        m_fontPanel->close();
}

bool CAFontManager::isFontPanelVisible() const
{
    return m_fontPanel && m_fontPanel->isVisible();
}
