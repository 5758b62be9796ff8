#pragma once

#include <QString>

// Texts matched as a reader takes them: a letter and its marks written as one character or as the
// letter followed by its marks (as some keyboards and file systems write them) are the same
// letter, and so are a letter's capital and small forms. Searches, sorts and every lookup of a
// name typed or stored (persons, column headers, countries, address words) compare through it.
namespace CDDTextMatch {

// The form two texts share exactly when they match: decomposed, case-folded and composed again,
// so that a letter typed without its marks does not find the letter with them ("u" in "ư").
QString key(const QString &text);
bool equal(const QString &a, const QString &b);
// Whether part occurs in text; an empty part occurs in every text.
bool contains(const QString &text, const QString &part);
// Whether a key made by key() occurs in text.
bool containsKey(const QString &text, const QString &partKey);
// Order of two texts by their keys; texts that match compare equal.
int compare(const QString &a, const QString &b);

} // namespace CDDTextMatch
