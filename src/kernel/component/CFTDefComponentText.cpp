/*
 * Keeps the style that new texts start with: colours, whether the background is painted, shadow,
 * alignment, address type and a styled text that has no characters. Every font, size, baseline and
 * kerning command is forwarded to that text, so what the settings show and what new texts copy
 * come from one place. On storing, Serialize writes the keys. On loading, it reads them back,
 * applies an optional font and the text colour, and reads the stored text last.
 */
#include "kernel/component/CFTDefComponentText.h"

#include "kernel/base/CDDArchive.h"
#include "kernel/render/CDDArchiveText.h"
#include "kernel/base/CDDArchiveKeys.h"

namespace {

// A colour without a value (never set, or unreadable in a file) leaves the text's colour alone.
void setTextColor(CDDText &text, const CDDColor &color)
{
    // Only a colour that converts to a valid QColor reaches the text; any other colour leaves the
    // text's current colour as it was.
    if (color.toQColor().isValid())
        text.setTextColor(color);
}

} // namespace

CFTDefComponentText::CFTDefComponentText() = default;

CFTDefComponentText::~CFTDefComponentText() = default;

void CFTDefComponentText::Init()
{
    // Only mColor changes here; Init does not put that colour on the text itself.
    mColor = CDDColor(0.0f, 0.0f, 0.0f, 1.0f);
    mpText.SetDefaultFont();
}

double CFTDefComponentText::getDefXSpacing() const
{
    return mpText.getDefXSpacing();
}

const CDDColor *CFTDefComponentText::GetFillColor() const
{
    return &mBackColor;
}

void CFTDefComponentText::SetFillColor(const CDDColor *color)
{
    // A null colour changes nothing. Any other colour also turns background painting on, so
    // SetHaveBackColor(false) must come after this call to keep the background off.
    if (!color)
        return;
    mBackColor = *color;
    m_bFillBack = true;
}

const CDDColor *CFTDefComponentText::GetStrokeColor() const
{
    return &mOutlineColor;
}

void CFTDefComponentText::SetStrokeColor(const CDDColor *color)
{
    if (!color)
        return;
    // The text's colour is changed first, then the base class records the colour; an invalid
    // colour reaches only the base class.
    setTextColor(mpText, *color);
    CFTComponent::SetStrokeColor(color);
}

bool CFTDefComponentText::canFill() const
{
    return true;
}

bool CFTDefComponentText::canStrok() const
{
    return true;
}

bool CFTDefComponentText::IsShadowed() const
{
    return m_bShadowed;
}

void CFTDefComponentText::SetShadow(bool shadow)
{
    m_bShadowed = shadow;
}

void CFTDefComponentText::SetHaveBackColor(bool haveBackColor)
{
    m_bFillBack = haveBackColor;
}

bool CFTDefComponentText::GetHaveBackColor() const
{
    return m_bFillBack;
}

void CFTDefComponentText::SetAlignment(textAlignment alignment)
{
    m_alignment = alignment;
}

textAlignment CFTDefComponentText::GetAlignment() const
{
    return m_alignment;
}

addressType CFTDefComponentText::GetAddressType() const
{
    return m_addressType;
}

void CFTDefComponentText::SetAddressType(addressType type)
{
    m_addressType = type;
}

CDDText *CFTDefComponentText::GetText()
{
    return &mpText;
}

bool CFTDefComponentText::isFieldEditor()
{
    return false;
}

// --- The default text's style: the text's own commands, so that the settings and every text
// made from them change alike ----------------------------------------------------------------

void CFTDefComponentText::SetFont(const PWFont &font)
{
    mpText.SetFont(font);
}

void CFTDefComponentText::ConvertFont(const std::function<PWFont(const PWFont &)> &convert)
{
    mpText.ConvertFont(convert);
}

void CFTDefComponentText::SetFontAttr(const QTextCharFormat &attributes)
{
    mpText.SetFontAttr(attributes, false);
}

std::optional<PWFont> CFTDefComponentText::GetFont(bool *mixed) const
{
    return mpText.GetFont(mixed);
}

std::optional<QTextCharFormat> CFTDefComponentText::GetFontAttr(bool *mixed) const
{
    return mpText.GetFontAttr(mixed);
}

void CFTDefComponentText::IncreaseFontSize()
{
    mpText.IncreaseFontSize();
}

void CFTDefComponentText::DecreaseFontSize()
{
    mpText.DecreaseFontSize();
}

void CFTDefComponentText::ChangeFontSize(double delta)
{
    mpText.ChangeFontSize(delta);
}

void CFTDefComponentText::SetFontSize(double size)
{
    mpText.SetFontSize(size);
}

void CFTDefComponentText::updateFontSizeWithKoeff(double factor)
{
    mpText.updateFontSizeWithKoeff(factor);
}

void CFTDefComponentText::raiseBaseline()
{
    mpText.raiseBaseline();
}

void CFTDefComponentText::lowerBaseline()
{
    mpText.lowerBaseline();
}

void CFTDefComponentText::loosenKerning()
{
    mpText.loosenKerning();
}

void CFTDefComponentText::tightenKerning()
{
    mpText.tightenKerning();
}

void CFTDefComponentText::setBaseline(float baseline)
{
    mpText.setBaseline(baseline);
}

void CFTDefComponentText::setKerning(float kerning)
{
    mpText.setKerning(kerning);
}

bool CFTDefComponentText::IsEqualFont(const PWFont &font)
{
    return mpText.IsEqualFont(font);
}

bool CFTDefComponentText::IsEqualFontAttr(const QTextCharFormat &attributes)
{
    return mpText.IsEqualFontAttr(attributes);
}

// --- Archive ------------------------------------------------------------------------------------

bool CFTDefComponentText::Serialize(const CDDArchive &archive, std::vector<CFTComponent *> *)
{
    // Storing writes the fill flag, background colour, text colour, shadow and alignment as an
    // int, then the text. No separate font key is written, because the font lives in the text's
    // placeholder.
    if (archive.isStoring()) {
        archive.SetData(key_FillBackground, m_bFillBack);
        archive.SetData(key_BackColor, mBackColor);
        archive.SetData(key_Color, mColor);
        archive.SetData(key_Shadow, m_bShadowed);
        archive.SetData(key_HorizontalAlignment, int(m_alignment));
        // An empty text saves its style: its placeholder under "Text Storage::DefValue".
        archiveSetText(archive, key_TextStorage, mpText);
        return true;
    }

    archive.GetData(key_FillBackground, &m_bFillBack);
    archive.GetData(key_BackColor, mBackColor);
    archive.GetData(key_Color, mColor);
    archive.GetData(key_Shadow, &m_bShadowed);
    // The current alignment is the starting value. It is replaced only when the key is read and
    // passes the kTextAlignment range check, so an out-of-range number keeps the old alignment.
    int alignment = int(m_alignment);
    if (archive.GetData(key_HorizontalAlignment, &alignment, CDDRanges::kTextAlignment))
        m_alignment = textAlignment(alignment);
    // A separate font key is used when present. It goes into the text through SetFont before the
    // stored text is read.
    PWFont font;
    if (archive.GetData(key_Font, &font))
        SetFont(font);
    // mColor, read above, is put on the text before the stored text is read, and the stored text
    // may then override it.
    setTextColor(mpText, mColor);
    // Read last, so that the stored text's own styling wins.
    archiveGetText(archive, key_TextStorage, mpText);
    // Loading answers true whether or not the keys were found.
    return true;
}
