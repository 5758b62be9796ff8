#pragma once

#include "app/shell/CAFontPanel.h"
#include "platform/PWFont.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>

#include <optional>
#include <vector>

// The application's one font manager. Text commands ask it to convert the fonts of a selection:
// normally as the font panel's last choice says, while the size override is on with the size it
// forces (absolute or added to each font's own size), and for Bold and Italic with that trait on
// or off. It keeps the font panel in line with the selected texts and tells the inspector the
// selected size.
class CAFontManager : public QObject
{
    Q_OBJECT
public:
    static CAFontManager &sharedFontManager();

    explicit CAFontManager(QObject *parent = nullptr);
    ~CAFontManager() override;

    // --- conversion ------------------------------------------------------------------------------
    // Off: the panel's last change applied to the font (family, style or size, whichever the user
    // changed), or the font as it is outside a panel action. On: the forced size.
    PWFont convertFont(const PWFont &font) const;
    // The same face at another size; sizes below the smallest a text takes are raised to it.
    PWFont convertFontToSize(const PWFont &font, double size) const;

    // --- the size override -------------------------------------------------------------------------
    void setConvertSizeIsAbsoluteSize(bool convertSize, bool isAbsoluteSize);
    // Kept in single precision, as the size controls hold it.
    void setFontSize(double size);
    bool getConvertSize() const { return _bConvertSize; }
    bool getIsAbsoluteSize() const { return _isAbsoluteSize; }
    float getFontSize() const { return _dSize; }

    // Sends the font change to the active text (the changeFont signal).
    void sendAction();
    // Whether any text listens for font changes; until one does, size commands have nothing to
    // change.
    bool hasTextReceiver() const;
    // A size change of the selection in one call: the override on, the action sent, the override
    // off again, also when a receiver of the action throws.
    void sendActionWithSize(double size, bool isAbsoluteSize);
    // A size typed into the panel: that size forced for one action, and shown by the panel.
    void applyTypedSize(double size);

    // --- Bold and Italic ---------------------------------------------------------------------------
    enum class Trait { Bold, Italic };
    static bool hasTrait(const PWFont &font, Trait trait);
    // The font with the trait on or off: the face of its family of that weight and slant, or the
    // font as it is where the family has no such face. A family not installed takes the trait
    // in its name.
    static PWFont withTrait(const PWFont &font, Trait trait, bool on);
    // The trait for the fonts a change reaches: on, unless every one of them has it, then off;
    // the action sent only when a font changes. Whether it was sent.
    bool addFontTrait(Trait trait, const std::vector<PWFont> &reached);

    // --- selection and panel ---------------------------------------------------------------------
    // The font of the first selected text; its size goes to the inspector's size controls. The
    // parts differing are those the selected texts do not share: the panel shows none there.
    void setSelectedFont(const PWFont &font, bool isMultiple, CAFontPanel::Parts differing = {});
    const std::optional<PWFont> &selectedFont() const { return m_selectedFont; }
    bool isMultiple() const { return m_isMultiple; }
    // The text attributes of the first selected text; isMultiple: they differ within the
    // selection. Told before the font.
    void setSelectedAttributesIsMultiple(const QTextCharFormat &attributes, bool isMultiple);
    const std::optional<QTextCharFormat> &selectedAttributes() const { return m_selectedAttributes; }
    bool attributesAreMultiple() const { return m_attributesMultiple; }

    // A font chosen in the panel: what the user changed there (what differs from the font the
    // panel showed) is applied to every converted font while the action is sent. A family chosen
    // changes the family alone: each font keeps its own weight and slant, and the panel then
    // shows the face of the new family its letters are drawn with (the family's nearest to them)
    // rather than the style the panel fell on. A style row chosen gives the selected font the
    // row's weight and slant, and the other fonts what differs from the selected one. An effect
    // switched on or off in the panel (underline, strike-out) is an attribute change instead,
    // holding that effect alone.
    void modifyFontViaPanel(const QFont &chosen) { applyPanelChoice(chosen, {}); }
    // The same, with the parts the user picked where the panel showed them already (a row of a
    // part the selection does not share, clicked where the panel held it).
    void applyPanelChoice(const QFont &chosen, CAFontPanel::Parts picked);

    void orderFrontFontPanel();
    void closeFontPanel();
    bool isFontPanelVisible() const;
    // Made on first use, with no parent: it floats beside the document windows.
    CAFontPanel *fontPanel();

Q_SIGNALS:
    // The font change for the active text; receivers convert their fonts through the sender.
    void changeFont(CAFontManager *sender);
    // Text attributes the panel changed for the active text: only the properties the format
    // holds change.
    void changeAttributes(const QTextCharFormat &attributes);
    // The size of the selected font, for the size controls of the inspector.
    void selectedFontSizeChanged(double pointSize);

private:
    // The panel set to the face it shows for the font, without it reporting a choice.
    void showInPanel(const PWFont &font);

    std::optional<QTextCharFormat> m_selectedAttributes;
    bool m_attributesMultiple = false;
    struct PanelChange
    {
        std::optional<QString> family;
        std::optional<QFont::Weight> weight;
        std::optional<bool> italic;
        std::optional<double> size;
    };

    bool _bConvertSize = false;
    float _dSize = 0.0f;
    bool _isAbsoluteSize = false;

    std::optional<PWFont> m_selectedFont;
    bool m_isMultiple = false;
    std::optional<PanelChange> m_panelChange;
    struct TraitChange
    {
        Trait trait;
        bool on;
    };
    std::optional<TraitChange> m_traitChange;
    CAFontPanel::Parts m_differing;
    // The font the panel shows (family row, style row, size and effects), to tell which of them
    // the user changed: the panel reports its whole font whichever it was.
    std::optional<QFont> m_panelShown;
    QPointer<CAFontPanel> m_fontPanel;
};
