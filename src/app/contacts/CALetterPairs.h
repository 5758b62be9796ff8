#pragma once

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// How the languages whose names and addresses 8-bit contacts files hold spell: how often each
// letter follows another, starts a word or ends one, measured on real text of each language (the
// bundle's "LetterPairs.txt"). It weighs a reading of a file by how likely its words are in the
// languages that could have written it: "ř" after "o" is common in Czech, "ø" after "o" and
// before "á" in no language. Letters are compared folded (small, the Greek final sigma as sigma).
class CALetterPairs
{
public:
    // The bundle's table, read once; empty (no language) when it is missing or damaged, which
    // the log says.
    static const CALetterPairs &shared();
    // A table of lines "CODE SCRIPT PAIR:COUNT ..." ("#" starts a comment); nothing, with the
    // reason, for one that does not read.
    static std::optional<CALetterPairs> fromText(const QByteArray &text, QString *error = nullptr);

    qsizetype languageCount() const { return qsizetype(m_languages.size()); }
    QString code(qsizetype language) const { return m_languages.at(std::size_t(language)).code; }
    QChar::Script script(qsizetype language) const { return m_languages.at(std::size_t(language)).script; }
    // The letters the language writes, folded: each at least one in 2,000 of its letters.
    QString letters(qsizetype language) const { return m_languages.at(std::size_t(language)).letters; }
    // The letters the language writes at all, folded: each at least one in 20,000 of its letters
    // (Estonian writes "š" in loanwords, Czech "ň" in a few words).
    QString lettersAtAll(qsizetype language) const { return m_languages.at(std::size_t(language)).lettersAtAll; }
    std::optional<qsizetype> language(QStringView code) const;

    static QChar fold(QChar c);
    // Whether a capital after the small letters that open a word is Irish spelling, no misread
    // letter: a vowel after "h", "n" or "t" ("na hÉireann", "ár nÁras", "an tÓr"), or the letter
    // a prefix eclipses ("i nGaillimh", "i nDoire", "i mBaile", "i gCorcaigh", "ár bPobal",
    // "ár dTír", "ár bhFear", "an tSráid").
    static bool isIrishPrefix(QStringView opening, QChar capital);

    // Whether a word's letters beyond ASCII (folded) mix a letter that one language alone writes
    // (commonly, and no other at all: the Turkish "ı", the Polish "ł") with one that language does
    // not write at all. False without a table.
    bool mixesLanguages(QStringView letters) const;
    // Whether some language of the table writes both letters at all (folded): "ę" and "ś" of
    // Polish, "é" and "ť" of Czech, not "ê" and "ƒ".
    bool oneLanguageWritesBoth(QChar first, QChar second) const;
    // The languages of the script that the characters hold every letter of (an 8-bit code page's
    // characters: the languages it can write).
    QList<qsizetype> languagesWrittenWith(QChar::Script script, QStringView characters) const;

    struct Weight
    {
        // The natural logarithm of the likelihood of the words that hold a character beyond ASCII
        // (at most kMostWords of them), in the language given that makes them and the text's
        // words of ASCII letters (as many again) likeliest, where a word unlikely in it may be of
        // another of them at a cost: a list of one language's names holds a few of others. The
        // words of ASCII letters only say which language the text is in: they read alike in every
        // 8-bit encoding, so their likelihood is left out.
        double logLikelihood = 0;
        // The same of the words of ASCII letters only, in that language: alike in every reading,
        // but not in every language a reading's code page can write. More than four of them for
        // each word beyond ASCII weigh as four: a longer file is no surer of its few other words.
        double asciiLogLikelihood = 0;
        qsizetype language = -1;
        // The language the words beyond ASCII alone are likeliest in: a Polish "Prutię" among
        // English persons.
        qsizetype wordsLanguage = -1;
        qsizetype words = 0;
    };
    // Nothing without a language. Words are runs of ASCII letters and characters beyond ASCII;
    // a character beyond ASCII that is no letter stands as a sign no word wants.
    std::optional<Weight> weigh(QStringView text, const QList<qsizetype> &languages) const;
    static constexpr qsizetype kMostWords = 4000;

private:
    struct Script
    {
        QChar::Script script = QChar::Script_Unknown;
        QString alphabet; // index 0 a word's start or end, then every letter of the script's languages
    };
    struct Language
    {
        QString code;
        QChar::Script script = QChar::Script_Unknown;
        QString letters;
        QString lettersAtAll;
        // log P(next | letter) over the script's alphabet, one row per letter, and a last row and
        // column for a letter none of the script's languages writes.
        std::vector<float> logNext;
    };
    const Script *scriptTable(QChar::Script script) const;

    std::vector<Script> m_scripts;
    std::vector<Language> m_languages;
    QHash<QChar, qsizetype> m_ownLetters; // a letter one language alone writes, and that language
};
