#pragma once

// The Fonts palette driven as a user drives it: a row of its family, style or size list clicked.
// And the name a PDF gives the face a font is drawn with, read from the face's own file.

#include "app/shell/CAFontManager.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QRawFont>
#include <QTest>

#include <algorithm>
#include <functional>

namespace fontpanel {

using namespace Qt::StringLiterals;

inline QFontDialog *panel()
{
    return CAFontManager::sharedFontManager().fontPanel();
}

inline QStringList rowsIn(const QListView *view)
{
    QStringList rows;
    for (int row = 0; view && row < view->model()->rowCount(); ++row)
        rows << view->model()->index(row, 0).data().toString();
    return rows;
}

// The palette's family list (the family shown among its rows), its size list (whole sizes up to
// 72), or its style list (the one left).
enum class List { Families, Styles, Sizes };
inline QListView *list(List which)
{
    const QString family = panel()->currentFont().family();
    const auto kindOf = [&family](const QStringList &rows) {
        if (rows.contains(family))
            return List::Families;
        return rows.contains(u"72"_s) && rows.contains(u"8"_s) ? List::Sizes : List::Styles;
    };
    for (QListView *view : panel()->findChildren<QListView *>())
        if (kindOf(rowsIn(view)) == which)
            return view;
    return nullptr;
}

inline void clickRow(QListView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// The row of the list that reads text clicked; whether the palette then shows it.
inline bool choose(List which, const QString &text)
{
    QListView *view = list(which);
    const int row = int(rowsIn(view).indexOf(text));
    if (row < 0)
        return false;
    clickRow(view, row);
    return list(which) && list(which)->currentIndex().data().toString() == text;
}

// The style row of the family shown whose face is of the weight and slant asked: of several (a
// condensed one among them), the plain one, which has the shortest name.
inline bool chooseFace(int weight, bool slanted)
{
    const QString family = panel()->currentFont().family();
    QString found;
    for (const QString &style : rowsIn(list(List::Styles))) {
        const QFont face = QFontDatabase::font(family, style, 12);
        if (face.weight() == weight && (face.style() != QFont::StyleNormal) == slanted
            && (found.isEmpty() || style.size() < found.size()))
            found = style;
    }
    return !found.isEmpty() && choose(List::Styles, found);
}

// The first family of the palette's list with a regular, a bold, an italic and a bold italic face,
// drawn otherwise than the families given (a name standing for another family, "Sans Serif", is
// drawn as that one). A name with a dash cannot be told from a style in a stored name, and one
// with its foundry is a row of a family others make too.
inline QString familyOfFourFaces(const QStringList &others = {})
{
    QStringList drawn;
    for (const QString &other : others)
        drawn << other << QFontInfo(QFont(other)).family();
    for (const QString &family : rowsIn(list(List::Families))) {
        if (drawn.contains(family) || drawn.contains(QFontInfo(QFont(family)).family()))
            continue;
        bool faces[2][2] = {};
        for (const QString &style : QFontDatabase::styles(family)) {
            const QFont face = QFontDatabase::font(family, style, 12);
            if (face.weight() == QFont::Normal || face.weight() == QFont::Bold)
                faces[face.weight() == QFont::Bold][face.style() != QFont::StyleNormal] = true;
        }
        if (!family.contains(u'-') && !family.contains(u'[') && faces[0][0] && faces[0][1] && faces[1][0] && faces[1][1])
            return family;
    }
    return QString();
}

// The PostScript name the file of the face a font is drawn with gives itself (name 6 of its name
// table): the name a PDF gives the font it embeds.
inline QString faceName(const QFont &font)
{
    const QByteArray table = QRawFont::fromFont(font).fontTable("name");
    const auto word = [&table](qsizetype at) {
        return at >= 0 && at + 2 <= table.size() ? int((quint8(table[at]) << 8) | quint8(table[at + 1])) : 0;
    };
    const int strings = word(4);
    for (int i = 0; i < word(2); ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        if (word(record + 6) != 6)
            continue;
        const QByteArray bytes = table.mid(strings + word(record + 10), word(record + 8));
        if (word(record) == 1)
            return QString::fromLatin1(bytes);
        QString name;
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            name += QChar(char16_t((quint8(bytes[k]) << 8) | quint8(bytes[k + 1])));
        return name;
    }
    return QString();
}

} // namespace fontpanel
