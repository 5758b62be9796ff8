#include "app/shell/CAFontManager.h"

#include "kernel/render/CDDText.h"

#include "ShellTestSupport.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QSignalSpy>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Stands in for a text selection: its runs' fonts, converted through the manager whenever the
// font change reaches it, as the canvas's changeFont does.
class SelectionStandIn : public QObject
{
public:
    SelectionStandIn(CAFontManager &manager, std::vector<PWFont> runs)
        : runs(std::move(runs))
    {
        connect(&manager, &CAFontManager::changeFont, this, [this](CAFontManager *sender) {
            ++changes;
            overrideSeen = sender->getConvertSize();
            for (PWFont &run : this->runs)
                run = sender->convertFont(run);
        });
    }

    std::vector<double> sizes() const
    {
        std::vector<double> result;
        for (const PWFont &run : runs)
            result.push_back(run.pointSize());
        return result;
    }

    std::vector<PWFont> runs;
    int changes = 0;
    bool overrideSeen = false;
};

const PWFont kSans9(u"DejaVuSans"_s, 9.0);
const PWFont kSerifBold12(u"DejaVuSerif-Bold"_s, 12.0, 20);

} // namespace

TEST(CAFontManagerTest, StartsWithTheOverrideOff)
{
    CAFontManager manager;
    EXPECT_FALSE(manager.getConvertSize());
    EXPECT_FALSE(manager.getIsAbsoluteSize());
    EXPECT_EQ(manager.getFontSize(), 0.0f);
    EXPECT_EQ(manager.convertFont(kSerifBold12), kSerifBold12);
}

// The override as the text commands use it: on, a size, the action, off again.
TEST(CAFontManagerTest, ForcedSizesDuringOneAction)
{
    struct Case
    {
        const char *name;
        bool absolute;
        double size;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"one point bigger", false, 1.0, {10.0, 13.0}},
        {"one point smaller", false, -1.0, {8.0, 11.0}},
        {"typed size", true, 14.0, {14.0, 14.0}},
        // Never below the smallest size a text takes, whatever the step.
        {"smaller than the smallest", false, -10.0, {CDDText::kMinFontSize, CDDText::kMinFontSize}},
        {"typed size too small", true, 0.0, {CDDText::kMinFontSize, CDDText::kMinFontSize}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CAFontManager manager;
        SelectionStandIn selection(manager, {kSans9, kSerifBold12});
        manager.setConvertSizeIsAbsoluteSize(true, c.absolute);
        manager.setFontSize(c.size);
        manager.sendAction();
        manager.setConvertSizeIsAbsoluteSize(false, c.absolute);
        EXPECT_EQ(selection.sizes(), c.expected);
        EXPECT_TRUE(selection.overrideSeen);
        // Only the size changes: the face and the archived flags stay.
        EXPECT_EQ(selection.runs[0].postScriptName(), u"DejaVuSans"_s);
        EXPECT_EQ(selection.runs[1].postScriptName(), u"DejaVuSerif-Bold"_s);
        EXPECT_EQ(selection.runs[1].flags(), 20);
        // Afterwards conversions leave the size alone again.
        EXPECT_FALSE(manager.getConvertSize());
        EXPECT_EQ(manager.getIsAbsoluteSize(), c.absolute);
        EXPECT_EQ(manager.convertFont(kSans9), kSans9);
    }
}

TEST(CAFontManagerTest, TheSizeIsKeptInSinglePrecision)
{
    CAFontManager manager;
    manager.setFontSize(10.3);
    EXPECT_EQ(manager.getFontSize(), 10.3f);
    manager.setConvertSizeIsAbsoluteSize(true, true);
    EXPECT_EQ(manager.convertFont(kSans9).pointSize(), double(10.3f));
    EXPECT_NE(manager.convertFont(kSans9).pointSize(), 10.3);
}

TEST(CAFontManagerTest, SendActionWithSizeSwitchesTheOverrideOffAlsoWhenTheActionThrows)
{
    CAFontManager manager;
    SelectionStandIn selection(manager, {kSans9, kSerifBold12});
    manager.sendActionWithSize(2.0, false);
    EXPECT_EQ(selection.sizes(), (std::vector<double> {11.0, 14.0}));
    EXPECT_TRUE(selection.overrideSeen);
    EXPECT_FALSE(manager.getConvertSize());

    QObject thrower;
    QObject::connect(&manager, &CAFontManager::changeFont, &thrower,
                     [](CAFontManager *) { throw std::runtime_error("m_Document is nil"); });
    EXPECT_THROW(manager.sendActionWithSize(14.0, true), std::runtime_error);
    // Left on, every later font change would be forced to 14 points.
    EXPECT_FALSE(manager.getConvertSize());
    EXPECT_EQ(manager.convertFont(kSans9), kSans9);
}

TEST(CAFontManagerTest, TheSelectedSizeGoesToTheSizeControlsAndThePanelShowsTheFont)
{
    CAFontManager manager;
    QSignalSpy sizes(&manager, &CAFontManager::selectedFontSizeChanged);
    QFontDialog *panel = manager.fontPanel();
    QSignalSpy changes(&manager, &CAFontManager::changeFont);
    manager.setSelectedFont(PWFont(u"LiberationSerif-Italic"_s, 18.0), true);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.at(0).at(0).toDouble(), 18.0);
    EXPECT_TRUE(manager.isMultiple());
    EXPECT_EQ(panel->currentFont().family(), u"Liberation Serif"_s);
    EXPECT_TRUE(panel->currentFont().italic());
    EXPECT_EQ(panel->currentFont().pointSizeF(), 18.0);
    // An upright selection shows as upright, whatever the family calls that style.
    manager.setSelectedFont(PWFont(u"DejaVuSans"_s, 12.0), false);
    EXPECT_EQ(panel->currentFont().family(), u"DejaVu Sans"_s);
    EXPECT_FALSE(panel->currentFont().italic());
    EXPECT_EQ(panel->currentFont().weight(), QFont::Normal);
    EXPECT_EQ(panel->currentFont().styleName(), u"Book"_s);
    manager.setSelectedFont(PWFont(u"DejaVuSans-Bold"_s, 12.0), false);
    EXPECT_FALSE(panel->currentFont().italic());
    EXPECT_EQ(panel->currentFont().weight(), QFont::Bold);
    // Showing the selection is no font change.
    EXPECT_EQ(changes.count(), 0);
}

// A choice in the font panel changes what the user changed, and nothing else, on every run.
TEST(CAFontManagerTest, APanelChoiceAppliesOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        QFont chosen;
        std::vector<QString> families;
        std::vector<double> sizes;
        // Each run's weight and slant after a face chosen (none: not asked).
        std::vector<int> weights = {};
        std::vector<bool> italics = {};
    };
    QFont serif18(u"DejaVu Sans"_s);
    serif18.setPointSizeF(18.0);
    QFont liberation12(u"Liberation Serif"_s);
    liberation12.setPointSizeF(12.0);
    // A face of the family shown (its style row): the weight or slant it differs in from the
    // selected font goes to every run, each keeping the rest of its own.
    const QFont boldRow = QFontDatabase::font(u"DejaVu Sans"_s, u"Bold"_s, 12);
    const QFont obliqueRow = QFontDatabase::font(u"DejaVu Sans"_s, u"Oblique"_s, 12);
    const Case cases[] = {
        {"size only", serif18, {u"DejaVu Sans"_s, u"DejaVu Serif"_s}, {18.0, 18.0}},
        {"family only", liberation12, {u"Liberation Serif"_s, u"Liberation Serif"_s}, {9.0, 12.0}},
        {"bold face", boldRow, {u"DejaVu Sans"_s, u"DejaVu Serif"_s}, {9.0, 12.0}, {QFont::Bold, QFont::Bold}, {false, false}},
        {"oblique face", obliqueRow, {u"DejaVu Sans"_s, u"DejaVu Serif"_s}, {9.0, 12.0}, {QFont::Normal, QFont::Bold}, {true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CAFontManager manager;
        manager.setSelectedFont(PWFont(u"DejaVuSans"_s, 12.0), true);
        SelectionStandIn selection(manager, {kSans9, kSerifBold12});
        // The user's pick in the panel, as the panel reports it.
        manager.fontPanel()->setCurrentFont(c.chosen);
        ASSERT_EQ(selection.changes, 1);
        EXPECT_FALSE(selection.overrideSeen);
        for (size_t i = 0; i < selection.runs.size(); ++i) {
            const PWFont::Style style = PWFont::parsePostScriptName(selection.runs[i].postScriptName());
            EXPECT_EQ(style.family, c.families[i]) << i;
            EXPECT_EQ(selection.runs[i].pointSize(), c.sizes[i]) << i;
            if (!c.weights.empty()) {
                EXPECT_EQ(style.weight, c.weights[i]) << i;
                EXPECT_EQ(style.italic, c.italics[i]) << i;
            }
        }
        // The bold run stays bold: no choice takes a weight away.
        EXPECT_EQ(PWFont::parsePostScriptName(selection.runs[1].postScriptName()).weight, QFont::Bold);
        EXPECT_EQ(selection.runs[1].flags(), 20);
        // The choice held for that one action.
        EXPECT_EQ(manager.convertFont(kSans9), kSans9);
    }
}

// The panel's effect switches send an attribute change holding the switched effect alone; the
// fonts of the selection are not converted for it.
TEST(CAFontManagerTest, AnEffectSwitchedInThePanelIsAnAttributeChangeOfThatEffectAlone)
{
    CAFontManager manager;
    manager.setSelectedFont(PWFont(u"DejaVuSans"_s, 12.0), false);
    SelectionStandIn selection(manager, {kSans9});
    QSignalSpy attributes(&manager, &CAFontManager::changeAttributes);
    QFont shown = manager.fontPanel()->currentFont();

    shown.setUnderline(true);
    manager.fontPanel()->setCurrentFont(shown);
    ASSERT_EQ(attributes.count(), 1);
    QTextCharFormat sent = attributes.takeFirst().at(0).value<QTextCharFormat>();
    EXPECT_TRUE(sent.fontUnderline());
    EXPECT_EQ(sent.properties().size(), 1) << "a partial format: the font, size and colour stay";
    EXPECT_EQ(selection.changes, 0);

    shown.setStrikeOut(true);
    manager.fontPanel()->setCurrentFont(shown);
    ASSERT_EQ(attributes.count(), 1);
    sent = attributes.takeFirst().at(0).value<QTextCharFormat>();
    EXPECT_TRUE(sent.fontStrikeOut());
    EXPECT_FALSE(sent.hasProperty(QTextFormat::TextUnderlineStyle)) << "the underline did not change again";

    shown.setUnderline(false);
    manager.fontPanel()->setCurrentFont(shown);
    ASSERT_EQ(attributes.count(), 1);
    EXPECT_FALSE(attributes.takeFirst().at(0).value<QTextCharFormat>().fontUnderline());

    // A font choice with the effects as shown is a font change again.
    shown.setPointSizeF(20.0);
    manager.fontPanel()->setCurrentFont(shown);
    EXPECT_EQ(attributes.count(), 0);
    EXPECT_EQ(selection.changes, 1);
}

// A family chosen in the panel's family list for runs of three faces (regular, bold, italic), each
// installed family in turn: every run takes the family and keeps its weight, slant, size and
// flags, and is drawn with the family's face of that weight and slant where the font database
// lists one; the panel shows the face the selected run is drawn with.
TEST(CAFontManagerTest, EveryFamilyChosenInThePanelKeepsEachRunsWeightAndSlant)
{
    struct Kind
    {
        int weight;
        bool slanted;
        bool operator==(const Kind &) const = default;
    };
    const Kind kinds[] = {{QFont::Normal, false}, {QFont::Bold, false}, {QFont::Normal, true}};
    // The weight and slant (italic or oblique) of a face of a family, as the font database has it.
    const auto kindOf = [](const QString &family, const QString &style) {
        const QFont face = QFontDatabase::font(family, style, 12);
        return Kind {face.weight(), face.style() != QFont::StyleNormal};
    };
    const auto hasFace = [&](const QString &family, Kind kind) {
        const QStringList styles = QFontDatabase::styles(family);
        return std::any_of(styles.begin(), styles.end(), [&](const QString &style) { return kindOf(family, style) == kind; });
    };
    // A family's name with a dash cannot be told from a style in a stored name.
    QStringList families = QFontDatabase::families();
    families.removeIf([](const QString &family) { return family.contains(u'-'); });
    const auto start = std::find_if(families.begin(), families.end(), [&](const QString &family) {
        return std::all_of(std::begin(kinds), std::end(kinds), [&](Kind kind) { return hasFace(family, kind); });
    });
    ASSERT_NE(start, families.end()) << "an installed family of regular, bold and italic faces";
    std::vector<PWFont> runs;
    for (const Kind kind : kinds) {
        QFont font(*start);
        font.setWeight(QFont::Weight(kind.weight));
        font.setItalic(kind.slanted);
        font.setPointSizeF(10.5);
        runs.emplace_back(PWFont::fromQFont(font).postScriptName(), 10.5, 4);
    }

    CAFontManager manager;
    QFontDialog *panel = manager.fontPanel();
    QListView *list = nullptr;
    for (QListView *view : panel->findChildren<QListView *>())
        if (view->model()->rowCount() > 0 && view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, *start, 1, Qt::MatchExactly).size() == 1)
            list = view;
    ASSERT_TRUE(list);
    for (size_t selected = 0; selected < std::size(kinds); ++selected) {
        SCOPED_TRACE("run " + std::to_string(selected) + " selected");
        SelectionStandIn selection(manager, runs);
        for (const QString &family : families) {
            SCOPED_TRACE(family.toStdString());
            manager.setSelectedFont(selection.runs[selected], true);
            // The row chosen as a click or the arrow keys choose it.
            const QModelIndexList row = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, family, 1, Qt::MatchExactly);
            ASSERT_EQ(row.size(), 1);
            list->setCurrentIndex(row.front());
            for (size_t i = 0; i < std::size(kinds); ++i) {
                const PWFont &run = selection.runs[i];
                const PWFont::Style style = PWFont::parsePostScriptName(run.postScriptName());
                EXPECT_EQ(style.family, family) << i;
                EXPECT_EQ(style.weight, kinds[i].weight) << i;
                EXPECT_EQ(style.italic, kinds[i].slanted) << i;
                EXPECT_EQ(run.pointSize(), 10.5);
                EXPECT_EQ(run.flags(), 4);
                // Drawn with the family (or with what a family standing for another stands for),
                // with its face of the run's weight and slant where it has one.
                const QFontInfo drawn(run.toQFont());
                EXPECT_EQ(drawn.family(), QFontInfo(QFont(family)).family()) << i;
                if (hasFace(family, kinds[i])) {
                    EXPECT_EQ((Kind {drawn.weight(), drawn.italic()}), kinds[i]) << i << " drawn with " << drawn.styleName().toStdString();
                }
            }
            // The panel's style row is that face of the selected run.
            QString shownRow;
            for (QListView *view : panel->findChildren<QListView *>()) {
                QStringList rows;
                for (int k = 0; k < view->model()->rowCount(); ++k)
                    rows << view->model()->index(k, 0).data().toString();
                // The database's styles come first; a family standing for another lists the
                // bold faces it is drawn with after them.
                const QStringList listed = QFontDatabase::styles(family);
                if (!listed.isEmpty() && rows.mid(0, listed.size()) == listed)
                    shownRow = view->currentIndex().data().toString();
            }
            if (hasFace(family, kinds[selected])) {
                EXPECT_EQ(kindOf(family, shownRow), kinds[selected]) << shownRow.toStdString();
            }
        }
    }
}

TEST(CAFontManagerTest, ThePanelOpensAndClosesOnRequest)
{
    CAFontManager manager;
    EXPECT_FALSE(manager.isFontPanelVisible());
    manager.orderFrontFontPanel();
    EXPECT_TRUE(manager.isFontPanelVisible());
    EXPECT_TRUE(manager.fontPanel()->testOption(QFontDialog::NoButtons));
    manager.closeFontPanel();
    EXPECT_FALSE(manager.isFontPanelVisible());
    EXPECT_EQ(&CAFontManager::sharedFontManager(), &CAFontManager::sharedFontManager());
}
