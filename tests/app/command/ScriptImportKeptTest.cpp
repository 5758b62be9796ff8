// Persons a later start puts into an open design (parcelwick --import-contacts FILE --into DESIGN,
// handed to the running instance) change it as any edit does: its window shows it changed, closing
// asks, Undo takes them back, and Ctrl+S writes them into its file, from which they are read again.
#include "../shell/ShellTestSupport.h"

#include "app/command/CAInstanceCommands.h"
#include "app/canvas/CADocView.h"
#include "app/command/CAScriptCommands.h"
#include "app/shell/CAEditCommands.h"
#include "app/shell/CAOpenDocument.h"
#include "kernel/address/CAddressFormat.h"
#include "kernel/address/CAddressFormatController.h"
#include "kernel/address/CFTAAddressPanel.h"
#include "platform/PWPersonProperties.h"

#include <QJsonObject>

namespace {

// Cards of persons with Vietnamese, Yoruba and Ukrainian names, as a phone exports them.
const QByteArray kCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dương;Vũ;;;\r\nFN:Vũ Dương\r\n"
                          "ADR;TYPE=WORK:;;12 Phố Huế;Hà Nội;;100000;Việt Nam\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ọláwálé;Adé;;;\r\nFN:Adé Ọláwálé\r\n"
                          "ADR;TYPE=WORK:;;3 Broad St;Lagos;;100001;Nigeria\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Шевченко;Тарас;;;\r\nFN:Тарас Шевченко\r\n"
                          "ADR;TYPE=WORK:;;вул. Хрещатик 1;Київ;;01001;Україна\r\nEND:VCARD\r\n";

class ScriptImportKeptTest : public shelltest::Test
{
public:
    void SetUp() override
    {
        shelltest::Test::SetUp();
        launch(1);
        installEditCommands();
        commands = std::make_unique<CAScriptCommands>(*controller);
    }

    void TearDown() override
    {
        commands.reset();
        shelltest::Test::TearDown();
    }

    // What the running instance does with what a later start hands it.
    QJsonObject handOver(const QStringList &arguments)
    {
        const CAInstanceCommands instance({[this](const QString &file, QString *) { return bool(manager().openDocument(file)); },
                                           {},
                                           [this](const QJsonObject &command) { return commands->execute(command); }});
        return instance.perform(arguments, folder.path());
    }

    static QStringList lastNames(const CADocument &document)
    {
        QStringList names;
        for (const std::shared_ptr<PWPerson> &person : document.personList().value_or(std::vector<std::shared_ptr<PWPerson>>()))
            names.append(person->stringForProperty(kPWLastNameProperty));
        return names;
    }

    std::unique_ptr<CAScriptCommands> commands;
};

TEST_F(ScriptImportKeptTest, PersonsImportedIntoAnOpenDesignAreAChangeSavedAndAskedAbout)
{
    const QString design = path(u"design.pwdc"_s);
    {
        CADocument document;
        const std::unique_ptr<CAddressFormat> format =
            CAddressFormatController::sharedAddressFormatController().formatWithTemplate(u"Name+Company"_s, u"us"_s, false, 0);
        auto panel = std::make_unique<CFTAAddressPanel>(true, format.get(), nullptr, false);
        panel->SetOrigin(8.0, 6.0);
        document.ftDocument()->AddObject(panel.release(), 0, false);
        ASSERT_TRUE(document.writeToFile(design));
    }
    ASSERT_TRUE(pwtest::writeFile(path(u"people.vcf"_s), kCards));
    const QByteArray before = pwtest::readFile(design);
    const std::shared_ptr<CAOpenDocument> record = manager().openDocument(design);
    ASSERT_TRUE(record && record->window);
    auto *window = qobject_cast<CAMainWindowController *>(record->window.data());
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(record->isEdited());

    const QJsonObject answer = handOver({u"--import-contacts"_s, u"people.vcf"_s, u"--into"_s, u"design.pwdc"_s});
    ASSERT_EQ(answer.value(u"status"_s).toString(), u"ok"_s) << qPrintable(answer.value(u"message"_s).toString());
    const QStringList imported = {u"Dương"_s, u"Ọláwálé"_s, u"Шевченко"_s};
    EXPECT_EQ(lastNames(*record->document), imported);
    EXPECT_TRUE(record->isEdited());
    EXPECT_TRUE(window->isWindowModified());

    // Closing asks; Cancel keeps the design open with its persons, and its file as it was.
    saveAnswer = CADocumentManager::SaveAnswer::Cancel;
    EXPECT_FALSE(manager().closeDocument(record));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(pwtest::readFile(design), before);

    // Undo takes the persons back, and the design is as saved; the import again changes it again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->docView()->setFocus();
    QTest::keyClick(window->docView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(record->document->personList().has_value());
    EXPECT_FALSE(record->isEdited());
    ASSERT_EQ(handOver({u"--import-contacts"_s, u"people.vcf"_s, u"--into"_s, u"design.pwdc"_s}).value(u"status"_s).toString(),
              u"ok"_s);
    EXPECT_TRUE(record->isEdited());

    // Ctrl+S writes the persons into the file, which holds them when read again.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(record->isEdited());
    EXPECT_NE(pwtest::readFile(design), before);
    asked.clear();
    ASSERT_TRUE(manager().closeDocument(record));
    EXPECT_TRUE(asked.isEmpty()) << "a saved design closes without a question";
    CADocument reread;
    ASSERT_TRUE(reread.readFromFile(design));
    EXPECT_EQ(lastNames(reread), imported);

    // Appended to the design opened again, the persons follow its own; saved, the file keeps both.
    ASSERT_EQ(handOver({u"--import-contacts"_s, u"people.vcf"_s, u"--into"_s, u"design.pwdc"_s, u"--append"_s})
                  .value(u"status"_s)
                  .toString(),
              u"ok"_s);
    const std::shared_ptr<CAOpenDocument> again = manager().documents().constLast();
    ASSERT_EQ(again->filePath, design);
    EXPECT_EQ(lastNames(*again->document), imported + imported);
    ASSERT_TRUE(manager().saveDocument(again));
    ASSERT_TRUE(manager().closeDocument(again));
    CADocument both;
    ASSERT_TRUE(both.readFromFile(design));
    EXPECT_EQ(lastNames(both), imported + imported);
}

} // namespace
