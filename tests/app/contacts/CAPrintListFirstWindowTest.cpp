// The first print-list window of program A on a settings file another program B shares, where no
// list is current among lists: A knew no print lists when B made the first ones (A's first start
// stored -1 as its current list, or nothing), or A starts on B's lists with -1 stored. Opened by
// the address window's Edit... or, as printing for several persons opens it, without that window,
// it shows B's lists and opens on the last one with its persons; a double click on a person of a
// source adds the person there, and OK stores B's lists with that one person more and no list of
// A's own.
#include "ContactsWindowTestSupport.h"

#include "app/contacts/CAPrintMultipleDialog.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace printlistfirstwindowtest {

using contactstest::lastNames;
using contactstest::personWithCities;
using contactstest::StoredInstance;

const QString kCurrentList = u"CurrentPrintListIndex"_s;

struct FirstWindowRow
{
    const char *name;
    bool knewNoLists;       // A started before B made any list; else A starts on B's lists
    bool watches;           // A takes in B's write as it idles; else only the window reads the file
    bool fromAddressWindow; // Edit... in A's address window; else the window alone
};

void PrintTo(const FirstWindowRow &row, std::ostream *stream)
{
    *stream << row.name;
}

class PrintListFirstWindow : public ::testing::TestWithParam<FirstWindowRow>
{
};

// B's lists, in order: names and last names.
const QList<std::pair<QString, QStringList>> kListsOfB = {{u"Print List 1"_s, {u"Abe"_s, u"Bea"_s}},
                                                         {u"Club"_s, {u"Cal"_s, u"Dee"_s}}};

void makeListsOfB(const QString &file, const QString &folder)
{
    StoredInstance b(file, folder, false);
    for (int i = 0; i < kListsOfB.size(); ++i) {
        CAPersonList persons;
        for (const QString &last : kListsOfB.at(i).second)
            persons.append(personWithCities(last));
        b.printLists.insertPrintListAt(i);
        b.printLists.renamePrintListAt(i, kListsOfB.at(i).first);
        b.printLists.replacePrintListAt(i, persons);
    }
    ASSERT_TRUE(b.printLists.store());
    ASSERT_TRUE(b.defaults.waitForPendingWrite(pwtest::kEventWaitMs));
}

QStringList lastNamesInOrder(const CAPersonList &persons)
{
    QStringList names = lastNames(persons);
    names.sort();
    return names;
}

// A double click as a mouse makes it, on the row of the person of that last name.
void doubleClickPerson(QTableView *table, const QString &last)
{
    const QPoint at = contactstest::placeOfLastName(table, last);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
}

// What the window shows as it opens, and Gus of A's own contacts added with a double click, then OK.
void actInWindow(CAPrintMultipleDialog &dialog, QStringList &names, int &current, QStringList &shown,
                 QStringList &afterDoubleClick)
{
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isVisible(); }, pwtest::kEventWaitMs));
    QCoreApplication::processEvents(); // the first showing's own work
    auto *list = dialog.findChild<QListWidget *>(u"_printListNames"_s);
    for (int row = 0; row < list->count(); ++row)
        names.append(list->item(row)->text());
    current = list->currentRow();
    shown = lastNamesInOrder(dialog.listEditor().persons()->sourceContent());
    dialog.changeSourceWithName(CALocalContactBase::kName);
    doubleClickPerson(dialog.currentSourceTable(), u"Gus"_s);
    afterDoubleClick = lastNamesInOrder(dialog.listEditor().persons()->sourceContent());
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

TEST_P(PrintListFirstWindow, OpensOnTheLastOfTheOthersListsAndAddsToIt)
{
    const FirstWindowRow &row = GetParam();
    QTemporaryDir folder;
    const QString file = folder.filePath(u"Parcelwick.plist"_s);
    if (!row.knewNoLists) {
        makeListsOfB(file, folder.filePath(u"b"_s));
        PWUserDefaults first(file);
        first.setInteger(kCurrentList, -1);
        ASSERT_TRUE(first.synchronize());
    }
    StoredInstance a(file, folder.filePath(u"a"_s), row.watches);
    // A's own contacts, the source the person comes from.
    a.localBase.personListDict().replacePersonList({personWithCities(u"Gus"_s)});
    ASSERT_TRUE(a.localBase.store());
    std::unique_ptr<CAAddressWindow> window;
    if (row.fromAddressWindow) {
        window = std::make_unique<CAAddressWindow>(a.models());
        window->show();
    }
    if (row.knewNoLists) {
        // A's first start, with its address window, stored no current list: -1.
        EXPECT_TRUE(!window || a.defaults.integerForKey(kCurrentList) == -1);
        makeListsOfB(file, folder.filePath(u"b"_s));
        if (row.watches) {
            const PWPlist written = PWUserDefaults(file).objectForKey(u"PrintListArray"_s);
            ASSERT_TRUE(QTest::qWaitFor([&] { return a.defaults.objectForKey(u"PrintListArray"_s) == written; },
                                        pwtest::kEventWaitMs));
            EXPECT_EQ(a.printLists.count(), kListsOfB.size()) << "A shows B's lists as it takes them in";
        }
    }

    QStringList names;
    int current = -1;
    QStringList shown;
    QStringList afterDoubleClick;
    if (row.fromAddressWindow) {
        QTimer::singleShot(0, window.get(), [&] {
            if (auto *dialog = qobject_cast<CAPrintMultipleDialog *>(QApplication::activeModalWidget()))
                actInWindow(*dialog, names, current, shown, afterDoubleClick);
        });
        window->showPrintLists();
        QTest::mouseClick(window->findChild<QPushButton *>(u"editPrintListsButton"_s), Qt::LeftButton);
    } else {
        CAPrintMultipleDialog dialog(a.models());
        dialog.prepare(CAPrintListEditor::PrintLists, -1);
        QTimer::singleShot(0, &dialog, [&] {
            actInWindow(dialog, names, current, shown, afterDoubleClick);
            if (dialog.isVisible())
                dialog.reject();
        });
        EXPECT_EQ(dialog.exec(), CAPrintMultipleDialog::kOK);
    }
    EXPECT_EQ(names, (QStringList {u"Print List 1"_s, u"Club"_s})) << "the window shows B's lists, and none of A's";
    EXPECT_EQ(current, 1) << "the last list is current";
    EXPECT_EQ(shown, (QStringList {u"Cal"_s, u"Dee"_s})) << "the window opens on the list's persons";
    EXPECT_EQ(afterDoubleClick, (QStringList {u"Cal"_s, u"Dee"_s, u"Gus"_s})) << "a double click adds the person";
    ASSERT_TRUE(a.defaults.waitForPendingWrite(pwtest::kEventWaitMs));

    StoredInstance later(file, folder.filePath(u"later"_s), false);
    ASSERT_EQ(later.printLists.count(), kListsOfB.size());
    for (int i = 0; i < later.printLists.count(); ++i) {
        SCOPED_TRACE(kListsOfB.at(i).first.toStdString());
        EXPECT_EQ(later.printLists.getPrintListNameAt(i), kListsOfB.at(i).first);
        QStringList persons = kListsOfB.at(i).second;
        if (i == 1)
            persons.append(u"Gus"_s);
        EXPECT_EQ(lastNamesInOrder(later.printLists.getPrintListAt(i)), persons);
    }
    EXPECT_EQ(a.printLists.currentPrintListIndex(), 1);
    if (window) {
        EXPECT_EQ(window->findChild<QComboBox *>(u"printListButton"_s)->currentText(), u"Club"_s);
        EXPECT_EQ(a.defaults.integerForKey(kCurrentList), 1) << "the window keeps the list shown";
    }
}

const FirstWindowRow kFirstWindowRows[] = {
    {"KnewNoListsTakesInTheOthersWriteInTheAddressWindow", true, true, true},
    {"KnewNoListsReadsTheFileAtEdit", true, false, true},
    {"KnewNoListsOpensTheWindowAlone", true, false, false},
    {"KnewNoListsTakesInTheOthersWriteAndOpensTheWindowAlone", true, true, false},
    {"StartsOnListsWithNoneCurrentAtEdit", false, true, true},
    {"StartsOnListsWithNoneCurrentAndOpensTheWindowAlone", false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Programs, PrintListFirstWindow, ::testing::ValuesIn(kFirstWindowRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace printlistfirstwindowtest
