#include "kernel/base/CDDTextMatch.h"

#include <algorithm>

namespace {

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

namespace CDDTextMatch {

QString key(const QString &text)
{
    // Most names are ASCII, whose forms are all one.
    if (isAscii(text))
        return text.toCaseFolded();
    // Folding the decomposed form reaches the marks apart from their letters (a capital I with a
    // dot above folds to i and the dot); composing again gives composed and decomposed input one key.
    return text.normalized(QString::NormalizationForm_D).toCaseFolded().normalized(QString::NormalizationForm_C);
}

bool equal(const QString &a, const QString &b)
{
    return key(a) == key(b);
}

bool contains(const QString &text, const QString &part)
{
    return containsKey(text, key(part));
}

bool containsKey(const QString &text, const QString &partKey)
{
    return partKey.isEmpty() || key(text).contains(partKey);
}

int compare(const QString &a, const QString &b)
{
    return key(a).compare(key(b));
}

} // namespace CDDTextMatch
