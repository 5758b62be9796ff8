/*
 * Answers whether each canvas menu item is enabled, checked or retitled, and which items those
 * rules cover. canvasMenuState first reads the canvas into a CACanvasMenuState: the zoom, counts
 * of the selected objects by what they allow, the operated object's format and types, and the
 * page's guideline, label and FIM-A settings. validateCanvasMenuItem then matches an item against
 * that snapshot, so neither of them needs the other's inputs. isCanvasMenuItem lists the same
 * actions and tags as the validator, so the two must change together.
 */
#include "app/canvas/CACanvasValidation.h"

#include "app/canvas/CADocView.h"
#include "kernel/address/CAddressFormat.h"
#include "kernel/address/CAddressFormatController.h"
#include "kernel/base/CAEnvironment.h"
#include "kernel/component/CFTComponent.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/document/CFTAView.h"
#include "kernel/merge/CADocument.h"
#include "platform/PWBundle.h"

#include <cmath>

namespace {

// The tags of the rules that go by tag.
constexpr int kSelectionTag = 123;
// Tested before changeCountryWithMenu in the validator, so an item with this tag is only enabled
// or disabled and is never checked.
constexpr int kCountryItemTag = 200;

// A linear scan of the names; an empty list gives false.
bool isOneOf(const QString &action, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (action == QLatin1String(name))
            return true;
    return false;
}

CACanvasMenuAnswer enabled(bool on)
{
    CACanvasMenuAnswer answer;
    answer.enabled = on;
    return answer;
}

CACanvasMenuAnswer checkedIf(bool on, bool checked)
{
    CACanvasMenuAnswer answer = enabled(on);
    answer.checked = checked;
    return answer;
}

// The title comes from localizing the key, so each key needs an entry in the string tables.
CACanvasMenuAnswer titled(bool on, const char *key)
{
    CACanvasMenuAnswer answer = enabled(on);
    answer.title = PWLocalizedString(QString::fromLatin1(key));
    return answer;
}

const auto kSelectionActions = {"copy", "cut", "duplicate", "stepBack", "stepFront", "orderBack", "orderFront"};
const auto kAlignActions = {"alignComponentsLeft",   "alignComponentsRight",
                            "alignComponentsTop",    "alignComponentsBottom",
                            "alignComponentsCenterHorizontally", "alignComponentsCenterVertically"};
const auto kDistributeActions = {"distributeComponentsSpacingHorizontally", "distributeComponentsSpacingVertically",
                                 "distributeComponentsCenterHorizontally", "distributeComponentsCenterVertically"};
const auto kTextStyleActions = {"raiseBaseline",    "lowerBaseline",    "loosenKerning", "tightenKerning",
                                "increaseFontSize", "decreaseFontSize", "addFontTrait"};

} // namespace

// The rules are tried in order and the first match answers. An item matching none gets a
// default-constructed answer.
CACanvasMenuAnswer validateCanvasMenuItem(const CACanvasMenuItem &item, const CACanvasMenuState &state)
{
    const QString &action = item.action;
    const double s = state.scale;
    if (action == u"setZoom") {
        // For example, a scale of 1.255 gives 125.5, truncated to 125, so only the item titled
        // "125%" is checked.
        const int percent = int(std::trunc(s * 100.0));
        return checkedIf(true, item.title == QStringLiteral("%1%").arg(percent));
    }
    // The bounds are exclusive: at a scale of exactly 6.0 zoomIn is off, and at 0.5 zoomOut is
    // off.
    if (action == u"zoomIn")
        return enabled(s < 6.0);
    if (action == u"zoomOut")
        return enabled(s > 0.5);
    if (action == u"pasteAddress")
        return enabled(state.clipboardHasString);
    if (isOneOf(action, kSelectionActions) || item.tag == kSelectionTag)
        return enabled(state.selected >= 1);
    // Aligning needs at least two objects and distributing at least three, since fewer have
    // nothing to arrange.
    if (isOneOf(action, kAlignActions))
        return enabled(state.selected >= 2);
    if (isOneOf(action, kDistributeActions))
        return enabled(state.selected >= 3);
    if (action == u"alignComponentsToDocumentCenter")
        return enabled(state.selected >= 1);
    if (item.tag == kCountryItemTag)
        return enabled(state.hasOperated);
    if (action == u"changeCountryWithMenu") {
        // An operated object whose format gave no country leaves the optional empty, which
        // disables every country item.
        if (!state.hasOperated || !state.operatedCountry)
            return enabled(false);
        return checkedIf(true, *state.operatedCountry == item.represented.toString());
    }
    if (action == u"changeTemplateWithMenu") {
        if (!state.hasOperated || !state.operatedTemplate)
            return enabled(false);
        return checkedIf(true, *state.operatedTemplate == item.title);
    }
    if (action == u"changeAddressTypeWithMenu") {
        CACanvasMenuAnswer answer = enabled(state.hasOperated);
        // Only tags 0 to 3 are compared; any other tag keeps the default checked value.
        if (item.tag >= 0 && item.tag <= 3)
            answer.checked = item.tag == state.operatedAddressType;
        return answer;
    }
    if (action == u"changeToFromWithMenu")
        return checkedIf(state.hasOperated, (item.tag == 1) == state.operatedToFrom);
    if (action == u"showGuidelineAreas")
        return titled(true, state.drawsGuidelines ? "Hide Postal Guidelines" : "Show Postal Guidelines");
    if (action == u"showFIMBarcode")
        return titled(!state.isLabel, state.fimVisible ? "Hide FIM-A" : "Show FIM-A");
    if (action == u"openImageEditorDialog")
        return enabled(state.selected == 1 && state.selectedPictures == 1);
    if (action == u"tileImage")
        return checkedIf(state.selectedPictures >= 1, state.firstTiled);
    if (isOneOf(action, kTextStyleActions))
        return enabled(state.selectedStyled >= 1);
    if (action == u"group")
        return enabled(state.selectedGroupable >= 2);
    if (action == u"ungroup")
        return enabled(state.selectedUngroupable >= 1);
    if (action == u"displayDesignPanel") {
        CACanvasMenuAnswer answer;
        // For example, panel index 2 with pad index 3 checks tag 304; with no pad, panel 2 checks
        // tag 301.
        if (state.designPanelVisible)
            answer.checked =
                item.tag == 100 * state.designPanelIndex + state.designPadIndex.value_or(0) + 101;
        return answer;
    }
    return CACanvasMenuAnswer();
}

bool isCanvasMenuItem(const CACanvasMenuItem &item)
{
    static const auto others = {"setZoom", "zoomIn", "zoomOut", "pasteAddress", "alignComponentsToDocumentCenter",
                                "changeCountryWithMenu", "changeTemplateWithMenu", "changeAddressTypeWithMenu",
                                "changeToFromWithMenu", "showGuidelineAreas", "showFIMBarcode",
                                "openImageEditorDialog", "tileImage", "group", "ungroup", "displayDesignPanel"};
    // The tag tests come first, so a tagged item counts whatever its action is.
    return item.tag == kSelectionTag || item.tag == kCountryItemTag || isOneOf(item.action, kSelectionActions)
        || isOneOf(item.action, kAlignActions) || isOneOf(item.action, kDistributeActions)
        || isOneOf(item.action, kTextStyleActions) || isOneOf(item.action, others);
}

CACanvasMenuState canvasMenuState(const CADocView &canvas)
{
    CACanvasMenuState state;
    // The scale is set before the early return, so zoom items still answer when there is no view
    // or document.
    state.scale = canvas.zoom();
    const CFTAView *view = canvas.ftView();
    const CADocument *document = canvas.document();
    if (!view || !document)
        return state;
    const CAddressFormatController &formats = CAddressFormatController::sharedAddressFormatController();
    const QString defaultTemplate = CAEnvironment::defaultTemplate();
    const QString defaultCountry = CAEnvironment::defaultCountry();
    for (CFTComponent *component : view->getSelComponents()) {
        // Only the first selected object decides whether the tile item is checked.
        if (state.selected == 0)
            state.firstTiled = component->GetDataPlacing() == placingMode(1);
        ++state.selected;
        if (component->getType() == 3)
            ++state.selectedPictures;
        if (component->canChangeTextStyle())
            ++state.selectedStyled;
        // Grouping also needs the object's text category to be allowed for the default template
        // and country, not just canGroup.
        if (formats.allowCategory(component->GetTextCategory(), defaultTemplate, defaultCountry)
            && component->canGroup())
            ++state.selectedGroupable;
        if (component->canUngroup())
            ++state.selectedUngroupable;
    }
    // Without an operated object, hasOperated stays false, which disables the country, template,
    // address-type and to/from items.
    if (const CFTComponent *operated = view->getOperObject()) {
        state.hasOperated = true;
        if (const CAddressFormat *format = operated->getFormat()) {
            if (const CDDString *country = format->name(tcAddress))
                state.operatedCountry = country->getData();
            if (const CDDString *name = format->name(tcRootFormat))
                state.operatedTemplate = name->getData();
        }
        state.operatedAddressType = int(operated->GetAddressType());
        state.operatedToFrom = operated->GetToFrom();
    }
    state.drawsGuidelines = view->NeedDrawGuidelines();
    state.isLabel = document->docType() == dtLabel;
    // Without a design document, fimVisible keeps its default value.
    if (const CFTADocument *design = document->ftDocument())
        state.fimVisible = design->isFIMBarcodeVisible();
    return state;
}
