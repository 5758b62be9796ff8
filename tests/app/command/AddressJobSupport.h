#pragma once

// The fixture of the batch jobs that print persons: a folder of the case's own that holds
// "design.pwdc", an address design (writeAddressDesign), and a print of a contacts file in it with
// every word of the output's pages.
#include "ProgramRunSupport.h"
#include "../../kernel/merge/PrintingTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace commandtest {

template <typename Base = ::testing::Test>
class AddressDesignJob : public Base
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QString error;
        ASSERT_TRUE(writeAddressDesign(path(QStringLiteral("design.pwdc")), &error)) << qPrintable(error);
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Prints the design for the persons of the contacts file in the folder, with the options
    // after, into "out.pdf" (any earlier one removed first); every word of its pages goes into
    // words, when given.
    ProgramRun printContacts(const QString &contacts, const QStringList &more = {}, QStringList *words = nullptr)
    {
        const QString out = path(QStringLiteral("out.pdf"));
        QFile::remove(out);
        const ProgramRun run = runProgram(QStringList {QStringLiteral("--print"), path(QStringLiteral("design.pwdc")),
                                                       QStringLiteral("--contacts"), path(contacts),
                                                       QStringLiteral("--output"), out}
                                          + more);
        if (words) {
            const printtest::PrintedPdf pdf(out);
            for (int page = 0; page < pdf.pageCount(); ++page) {
                for (const auto &[word, box] : pdf.words(page))
                    words->append(word);
            }
        }
        return run;
    }

    QTemporaryDir m_folder;
};

} // namespace commandtest
