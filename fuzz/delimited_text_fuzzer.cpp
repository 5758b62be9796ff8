#include "FuzzSupport.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"
#include "app/contacts/CATextFileImport.h"
#include "platform/PWUtf8.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    pwFuzzSilenceLog();
    return 0;
}

// Both stages of text import: bytes to rows, then rows to persons; and what the reading promises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CADelimitedText text(bytes);
    if (!text.isValid()) {
        pwFuzzCheck(text.rows().isEmpty() && !text.errorString().isEmpty());
        return 0;
    }
    pwFuzzCheck(text.rows().size() <= CADelimitedText::kMaxRows);
    for (const QStringList &row : text.rows()) {
        pwFuzzCheck(!row.isEmpty() && row.size() <= CADelimitedText::kMaxFieldsPerRow);
        bool anyText = false;
        for (const QString &field : row)
            anyText = anyText || !field.isEmpty();
        pwFuzzCheck(anyText);
    }
    for (const int column : text.registry())
        pwFuzzCheck(column >= 0 && column < text.fieldsCount());
    pwFuzzCheck(CATextFileImport::peopleFromText(text).size() == text.recordsCount());
    // Bytes that are valid UTF-8 are never said to be no UTF-8 text, whatever they were read as.
    if (PWIsValidUtf8(bytes)) {
        for (const QString &said : text.notes() + text.problems())
            pwFuzzCheck(!said.contains(QStringLiteral("not UTF-8 text")));
    }
    // Any weighed page named reads any bytes (but those with zero bytes, which may be UTF-16), each
    // line in it or as the UTF-8 it keeps, within the bounds of a reading.
    if (!bytes.contains('\0')) {
        const QList<quint32> &pages = CATextEncodings::weighedEncodings();
        CADelimitedText named(bytes);
        pwFuzzCheck(named.setEncoding(pages.at(qsizetype(size % std::size_t(pages.size())))));
        pwFuzzCheck(named.rows().size() <= CADelimitedText::kMaxRows);
    }
    return 0;
}
