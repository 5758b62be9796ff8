/*
 * Registers the application-wide commands with the document controller: About, Help, a set of web
 * links, Preferences and the font panel. Each registration pairs an enable test (null for About
 * and Preferences) with an action that takes the triggering QAction. The web links come from the
 * kWebLinks table: the URL getter decides whether a command is enabled, and the opener's failure
 * is thrown as a CAActionError. The preferences controller is created here at install time. The
 * font panel is installed in the floating panels with visibility, show, close and widget
 * functions; each time it is shown, it also gets the document and font keys.
 */
#include "app/shell/CAShellCommands.h"

#include "app/document/CAHelpButton.h"
#include "app/shell/CAAboutController.h"
#include "app/shell/CAActionError.h"
#include "app/shell/CADocumentController.h"
#include "app/shell/CAFloatingPanels.h"
#include "app/shell/CAFontManager.h"
#include "app/shell/CAHelpWindow.h"
#include "app/shell/CAPanelDocumentKeys.h"
#include "app/shell/CAPreferencesController.h"
#include "kernel/base/CAEnvironment.h"
#include "platform/PWBundle.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDialog>
#include <QUrl>

#include <optional>

namespace {

// url answers nothing when no page is known; open answers false when the page could not be opened.
struct WebLink
{
    const char *action;
    std::optional<QUrl> (*url)();
    bool (*open)();
};

// The companion product's page: its own key of the Info dictionary.
std::optional<QUrl> companionProductURL()
{
    // Only a string value counts. Any other type, or a missing key, leaves the command disabled.
    const PWPlist value = PWBundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("FTCompanionProductURL"));
    if (!value.isString())
        return std::nullopt;
    const QUrl url(value.toString(), QUrl::StrictMode);
    // A text with no scheme, such as a bare relative path, parses but is rejected here.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

bool gotoCompanionProduct()
{
    const std::optional<QUrl> url = companionProductURL();
    // Without a URL this answers false and never calls openUrl.
    return url && QDesktopServices::openUrl(*url);
}

constexpr WebLink kWebLinks[] = {
    {"gotoHomePage", &CAEnvironment::homePageURL, &CAEnvironment::gotoHomePage},
    {"checkUpdates", &CAEnvironment::checkUpdatesURL, &CAEnvironment::checkUpdates},
    {"sendFeedBack", &CAEnvironment::feedBackURL, &CAEnvironment::sendFeedBack},
    {"gotoUsefulResources", &CAEnvironment::usefulResourcesURL, &CAEnvironment::gotoUsefulResources},
    {"gotoCompanionProduct", &companionProductURL, &gotoCompanionProduct},
};

// Shadows no Qt member here: it only fixes the translation context "CAShellCommands" for the
// messages below.
QString tr(const char *text)
{
    return QCoreApplication::translate("CAShellCommands", text);
}

} // namespace

void installShellCommands(CADocumentController &controller)
{
    // Every window's help button opens its page in the application's help book.
    CAHelpButton::setPageOpener(&GoToMyHelpAnchor);
    // A new panel each time, run until a key or a click closes it.
    controller.registerCommand(QStringLiteral("aboutWindow"), {nullptr, [](QAction *) {
                                                                   CAAboutController about;
                                                                   about.showPanel();
                                                               }});
    // Help is enabled only when a help book path is found in the main bundle. The empty anchor
    // opens the book's first page.
    controller.registerCommand(QStringLiteral("showHelp"),
                               {[](QAction *) { return !CAHelpWindow::helpBookPath(PWBundle::mainBundle()).isEmpty(); },
                                [](QAction *) { GoToMyHelpAnchor(QString()); }});
    for (const WebLink &link : kWebLinks) {
        // A link the Info dictionary lacks is not offered; one that nothing could open is said so.
        controller.registerCommand(QString::fromLatin1(link.action),
                                   {[url = link.url](QAction *) { return url().has_value(); },
                                    [url = link.url, open = link.open](QAction *) {
                                        // The message asks url() again; if the page is gone by
                                        // now, an empty QUrl is shown.
                                        if (!open())
                                            throw CAActionError(tr("The page “%1” could not be opened.")
                                                                    .arg(url().value_or(QUrl()).toDisplayString()));
                                    }});
    }

    // Made now, so that the settings file holds every default from the first launch on.
    CAPreferencesController::sharedPreferencesController();
    // The controller is captured by reference, so it must outlive the registered command.
    controller.registerCommand(QStringLiteral("preferences"), {nullptr, [&controller](QAction *) {
                                   CAPreferencesController &preferences =
                                       CAPreferencesController::sharedPreferencesController();
                                   // Set again at each opening, replacing the previous hook;
                                   // closing the window revalidates the documents view.
                                   preferences.setClosedHook([&controller] { controller.validateDocumentsView(); });
                                   preferences.showWindow();
                               }});

    // The panel is made when first shown, so that a launch without it builds no font dialog.
    controller.panels().install(CAFloatingPanels::FontPanel,
                                {[] { return CAFontManager::sharedFontManager().isFontPanelVisible(); },
                                 [menu = &controller.mainMenu()] {
                                     CAFontManager &fonts = CAFontManager::sharedFontManager();
                                     fonts.orderFrontFontPanel();
                                     // Passed on every showing; passing the keys again changes
                                     // nothing.
                                     passDocumentKeys(fonts.fontPanel(), *menu);
                                     passFontKeys(fonts.fontPanel(), *menu);
                                 },
                                 [] { CAFontManager::sharedFontManager().closeFontPanel(); },
                                 [] { return static_cast<QWidget *>(CAFontManager::sharedFontManager().fontPanel()); }});
}
