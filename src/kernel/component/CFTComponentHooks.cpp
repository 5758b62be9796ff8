// The operations that only text, address, picture and series-printing components give a meaning:
// here they do nothing and answer "none", so that callers may ask any component.

#include "kernel/component/CFTComponent.h"

#include "platform/PWImage.h"

// An empty string stands for no context menu.
QString CFTComponent::getContextMenu() const
{
    return QString();
}

// Hit-testing text at a point answers 0, meaning no text was picked; the arguments are ignored.
int CFTComponent::PickText(double, double, double)
{
    return 0;
}

// Always true here: SetToFrom stores nothing, so the answer cannot change for a component that
// keeps these hooks.
bool CFTComponent::GetToFrom() const
{
    return true;
}

void CFTComponent::SetToFrom(bool)
{
}

// Leaves both pointed-to values untouched, so constraining a drag changes nothing for this
// component.
void CFTComponent::ModifyVectorForConstrain(int, double *, double *, int)
{
}

// Draws nothing. DrawSelected and drawShadow's level both end up here, so a component that does
// not override Draw shows no body, no selected form and an empty shadow level.
void CFTComponent::Draw(CDDDrawer *, bool, const CFTComponentsInterface *, bool, bool)
{
}

void CFTComponent::DrawSelected(CDDDrawer *drawer, bool selected, const CFTComponentsInterface *components,
                                bool flag1, bool flag2)
{
    // A component without a selected form of its own draws exactly as Draw does, with every
    // argument passed on.
    Draw(drawer, selected, components, flag1, flag2);
}

void CFTComponent::DrawInPlace(double, double, double, double, CDDDrawer *, bool, const CFTACoreView *)
{
}

// --- Deletion and sub-blocks --------------------------------------------------------------------

void CFTComponent::onDelete()
{
}

// An empty list: nothing is split off on delete, so the caller has no sub-components to take over.
std::vector<CFTComponent *> CFTComponent::deleteSubComponents()
{
    return {};
}

void CFTComponent::selectAll()
{
}

void CFTComponent::deselectAll()
{
}

// deselectBlock, removeBlock and restoreBlock all answer 0 here, and none of them touches the
// block.
int CFTComponent::deselectBlock(CFTComponent *)
{
    return 0;
}

int CFTComponent::removeBlock(CFTComponent *)
{
    return 0;
}

int CFTComponent::restoreBlock(CFTComponent *)
{
    return 0;
}

// --- Text editing -------------------------------------------------------------------------------

void CFTComponent::startEditText(QObject *, QObject *)
{
}

void CFTComponent::startEditText(QObject *view, QObject *editor, double, double)
{
    // The point is dropped and the edit starts as the two-argument form would, which does nothing
    // here.
    startEditText(view, editor);
}

CFTComponent *CFTComponent::endEditText(QObject *)
{
    // Returns this, not null. CFTAView::endEditText counts any non-null answer as an ended edit,
    // but it only calls this while isEditing is true, and isEditing is false here.
    return this;
}

void CFTComponent::SyncLinkedHeight()
{
}

void CFTComponent::ExpandByText()
{
}

void CFTComponent::NeedAutoExpand()
{
}

// --- Address format and text attributes ---------------------------------------------------------

int CFTComponent::setFormat(const CAddressFormat *, int)
{
    return 0;
}

// Null means no address format; setFormat accepts nothing and answers 0.
const CAddressFormat *CFTComponent::getFormat() const
{
    return nullptr;
}

void CFTComponent::SetAlignment(textAlignment)
{
}

textAlignment CFTComponent::GetAlignment() const
{
    // Left alignment, no list type and zero spacings are the fixed answers here, since the
    // matching setters store nothing.
    return taLeft;
}

void CFTComponent::SetListType(listType)
{
}

listType CFTComponent::GetListType() const
{
    return ltNone;
}

void CFTComponent::SetSpacingCharacter(float)
{
}

float CFTComponent::GetSpacingCharacter() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingLine(float)
{
}

float CFTComponent::GetSpacingLine() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingBeforeParagraph(float)
{
}

float CFTComponent::GetSpacingBeforeParagraph() const
{
    return 0.0f;
}

void CFTComponent::SetSpacingAfterParagraph(float)
{
}

float CFTComponent::GetSpacingAfterParagraph() const
{
    return 0.0f;
}

bool CFTComponent::IsHyphenation() const
{
    return false;
}

void CFTComponent::SetHyphenation(bool)
{
}

void CFTComponent::SetInsetOffset(double)
{
}

double CFTComponent::GetInsetOffset() const
{
    return 0.0;
}

void CFTComponent::SetFont(const PWFont &)
{
}

void CFTComponent::ConvertFont(const std::function<PWFont(const PWFont &)> &convert)
{
    // Reads the current font with a null mixed flag. It writes a converted font back only when a
    // font exists and the function is not empty. With the default GetFont nothing is returned, so
    // nothing happens.
    if (const std::optional<PWFont> font = GetFont(nullptr); font && convert)
        SetFont(convert(*font));
}

void CFTComponent::SetFontAttr(const QTextCharFormat &)
{
}

void CFTComponent::MergeFontAttr(const QTextCharFormat &changed)
{
    // Read, merge, write back: properties set in changed replace those in the current format and
    // the rest stay. Nothing happens when the component reports no attributes, as the default
    // GetFontAttr does.
    if (std::optional<QTextCharFormat> attributes = GetFontAttr(nullptr)) {
        attributes->merge(changed);
        SetFontAttr(*attributes);
    }
}

std::optional<PWFont> CFTComponent::GetFont(bool *) const
{
    return std::nullopt;
}

std::optional<QTextCharFormat> CFTComponent::GetFontAttr(bool *) const
{
    return std::nullopt;
}

void CFTComponent::IncreaseFontSize()
{
}

void CFTComponent::DecreaseFontSize()
{
}

void CFTComponent::raiseBaseline()
{
}

void CFTComponent::lowerBaseline()
{
}

void CFTComponent::loosenKerning()
{
}

void CFTComponent::tightenKerning()
{
}

void CFTComponent::setBaseline(float)
{
}

void CFTComponent::setKerning(float)
{
}

void CFTComponent::outline()
{
}

void CFTComponent::underline()
{
}

// False, which matches the style commands above having no effect here.
bool CFTComponent::canChangeTextStyle() const
{
    return false;
}

void CFTComponent::ChangeFontSize(double)
{
}

void CFTComponent::SetFontSize(double)
{
}

bool CFTComponent::IsEqualFont(const PWFont &)
{
    // False for any font, because this component reports no font to compare; IsEqualFontAttr
    // answers the same.
    return false;
}

bool CFTComponent::IsEqualFontAttr(const QTextCharFormat &)
{
    return false;
}

void CFTComponent::AnchorText()
{
}

// --- Text categories and address fields ---------------------------------------------------------

textCategory CFTComponent::GetTextCategory() const
{
    return tcNone;
}

// Changes nothing and returns this, so a caller that goes on with the returned object keeps
// working on the same component.
CFTComponent *CFTComponent::SetTextCategory(textCategory, const CDDString *)
{
    return this;
}

// Null for any category, since no sub-object carries it; the const form below answers the same.
CFTComponent *CFTComponent::GetObjectForTextCategory(textCategory)
{
    return nullptr;
}

const CFTComponent *CFTComponent::GetObjectForTextCategory(textCategory) const
{
    return nullptr;
}

// Writes nothing into the array and reports 0 categories.
int CFTComponent::GetContainTextCategories(textCategory *, int)
{
    return 0;
}

int CFTComponent::numberOfDataFields() const
{
    return 0;
}

bool CFTComponent::containDataFields() const
{
    return false;
}

void CFTComponent::setHighlightedDataField(textTagAttribute)
{
}

textTagAttribute CFTComponent::getHighlightedDataField() const
{
    return ttNone;
}

addressType CFTComponent::GetAddressType() const
{
    return adNone;
}

void CFTComponent::SetAddressType(addressType)
{
}

bool CFTComponent::IsPreferredAddress() const
{
    // True by default, and SetPreferredAddress stores nothing.
    return true;
}

void CFTComponent::SetPreferredAddress(bool)
{
}

int CFTComponent::GetLocation() const
{
    // -1 means the component reports no location.
    return -1;
}

void CFTComponent::setMode(fieldMode)
{
}

fieldMode CFTComponent::getMode()
{
    // fmNever is fixed here; setMode stores nothing.
    return fmNever;
}

// --- Grouping, representation and data ----------------------------------------------------------

bool CFTComponent::canGroup()
{
    return false;
}

bool CFTComponent::canUngroup()
{
    return false;
}

void CFTComponent::setRepresentationType(objectRepType type, bool)
{
    // The only hook in this file that keeps state: the type is stored in _representation and read
    // back by representationType. The flag is ignored.
    _representation = type;
}

objectRepType CFTComponent::representationType()
{
    return _representation;
}

void CFTComponent::SetDataFormat(const CDDString &)
{
}

CDDString CFTComponent::GetDataFormat() const
{
    return CDDString();
}

bool CFTComponent::IsShowNamed() const
{
    return false;
}

void CFTComponent::SetShowNamed(bool)
{
}

CFTComponent *CFTComponent::GetNamed()
{
    return nullptr;
}

CFTComponent *CFTComponent::GetLinked() const
{
    return nullptr;
}

void CFTComponent::SetString(const CDDString &)
{
}

void CFTComponent::SetString(bool, textCategory, addressType, const CDDString &, textCategory, bool)
{
}

void CFTComponent::setLabel(const CDDString &)
{
}

CDDText *CFTComponent::GetText()
{
    return nullptr;
}

QTextDocument *CFTComponent::GetTextData()
{
    return nullptr;
}

const CFTComponent *CFTComponent::isTextEqual(const QTextDocument *) const
{
    // Null means no component with equal text was found.
    return nullptr;
}

void CFTComponent::SetMaxSizeForJapan(double, double, double, double) const
{
}

std::shared_ptr<PWImage> CFTComponent::GetObjectData()
{
    // No picture data; SetObjectData drops whatever it is given.
    return nullptr;
}

void CFTComponent::SetObjectData(std::shared_ptr<PWImage>)
{
}

int CFTComponent::updateFormatRules()
{
    return 0;
}

int CFTComponent::updatePhoneticRules(bool)
{
    return 0;
}

void CFTComponent::SetDataPlacing(placingMode)
{
}

placingMode CFTComponent::GetDataPlacing()
{
    // Cover placing and a tile scale of 1.0 are answered whatever the setters were given.
    return pmCover;
}

void CFTComponent::SetTileScale(float)
{
}

float CFTComponent::GetTileScale()
{
    return 1.0f;
}

int CFTComponent::SerializeSelectedSubcomponents(std::vector<CDDArchive> &)
{
    // Writes nothing to the archives and answers 0.
    return 0;
}

// --- Editing state and grouping by category -----------------------------------------------------

bool CFTComponent::isReplaceable()
{
    return false;
}

void CFTComponent::flipReplaceable()
{
}

bool CFTComponent::isEditing() const
{
    return false;
}

CFTComponent *CFTComponent::UngroupObjectWithCategory(textCategory)
{
    // Null from both UngroupObjectWithCategory and GroupObject: nothing is grouped or ungrouped.
    return nullptr;
}

CFTComponent *CFTComponent::GroupObject(CFTComponent *)
{
    return nullptr;
}

void CFTComponent::GetExportKeys(addressExportOptions, std::vector<textCategory> &)
{
}

bool CFTComponent::isFieldEditor()
{
    return false;
}

void CFTComponent::textDidChange(QObject *)
{
}

void CFTComponent::textDidProcessEditing(QTextDocument *)
{
}

// --- Series printing ----------------------------------------------------------------------------

void CFTComponent::Reset()
{
}

void CFTComponent::Clear()
{
}

void CFTComponent::Next()
{
}

void CFTComponent::SetValue(int)
{
}

void CFTComponent::SetValue(CDDVariant)
{
}

void CFTComponent::drawShadow(CDDDrawer *drawer, const CFTComponentsInterface *components)
{
    // The caster carries the geometry, opacity and colours of the shadow, and drawLevel supplies
    // the component's own drawing.
    CDDShadow::Caster caster;
    caster.originX = mdOriginX;
    caster.originY = mdOriginY;
    caster.width = GetSizeX();
    caster.height = GetSizeY();
    caster.angle = GetAngle();
    caster.flipX = IsFlipX();
    caster.flipY = IsFlipY();
    caster.strokeWidth = GetStrokeWidth();
    // A picture's shadow is as transparent as the picture.
    caster.opacity = getType() == ctPicture ? double(GetOpacity()) : 1.0;
    caster.fill = GetFillColor();
    caster.outline = GetStrokeColor();
    // The level is drawn with rotation and both flips cleared, so the drawing itself is upright
    // and unflipped while the angle and flips travel in the caster. Each value that was changed is
    // put back afterwards, and one that was already clear is not touched.
    caster.drawLevel = [this, components](CDDDrawer *shadowDrawer) {
        const double angle = GetAngle();
        const bool flipX = IsFlipX();
        const bool flipY = IsFlipY();
        if (angle != 0.0)
            SetAngle(0.0);
        if (flipX)
            setFlipX(false);
        if (flipY)
            setFlipY(false);
        // Drawn unselected and unhighlighted, so no selection marks end up in the shadow.
        Draw(shadowDrawer, false, components, false, false);
        if (angle != 0.0)
            SetAngle(angle);
        if (flipX)
            setFlipX(true);
        if (flipY)
            setFlipY(true);
    };
    mShadow.draw(caster, drawer);
}
