#pragma once

#include <QFlags>
#include <QFont>
#include <QFontDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;

// The Fonts palette: the toolkit's font dialog made a floating panel that changes the design only
// for what the user picks. A row clicked, or reached with the arrow keys, in the family, style or
// size list is picked at once. The family and size fields are typed in and taken when the typing
// is done (Return, Tab, the field left): typing in the family field only finds the family in the
// list, and a size or a family the panel cannot take is said in the panel and not applied. Return
// never closes the panel; Escape in a field typed in gives back what it showed. A family standing
// for another ("Sans Serif") lists beside the styles the font database names the bold faces it is
// drawn with.
class CAFontPanel : public QFontDialog
{
    Q_OBJECT
public:
    // The parts of a font the panel shows, each in a list and a field of its own.
    enum Part { FamilyPart = 1, FacePart = 2, SizePart = 4 };
    Q_DECLARE_FLAGS(Parts, Part)

    explicit CAFontPanel(QWidget *parent = nullptr);
    ~CAFontPanel() override;

    // Shows the face, reporting no choice. The parts named differ within the selection: their
    // lists show no row and their fields nothing, and a row clicked there is picked even where it
    // is the one the panel held. A field the user is typing in keeps what was typed.
    void showFont(const QFont &face, Parts differing = {});

    // The styles the panel lists for the family: the font database's, then for a family that
    // stands for another the bold faces that one draws it with.
    static QStringList stylesOf(const QString &family);
    // The face a style row of the family stands for.
    static QFont faceOf(const QString &family, const QString &style, int pointSize);

    QLineEdit *familyField() const { return m_familyField; }
    QLineEdit *sizeField() const { return m_sizeField; }
    // What the panel said of the last typing it did not take; empty once it took one.
    QString notice() const;

Q_SIGNALS:
    // A font the user chose, whole as the panel now shows it: what differs from what it showed
    // before is the choice; the parts named were picked even where they show what it held.
    void fontChosen(const QFont &font, CAFontPanel::Parts picked);
    // A size typed into the size field and taken, in points.
    void sizeTyped(double size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Nothing but the user's Escape or close ends the panel: an accept keeps it open.
    void done(int result) override;

private:
    // The font the dialog reported, with a bold row of a family standing for another given its
    // weight, and the size the panel held unless the size list changed it.
    void relayChange(const QFont &font);
    void styleRowChanged();
    void listPressed(QListView *list, const QModelIndex &index);
    // The current row of the list is picked, whatever the panel held.
    void pickCurrent(QListView *list);
    void familyTyped();
    void commitFamily(bool byReturn);
    void commitSize(bool byReturn);
    void pickFamilyRow(int row);
    // The first row naming the family typed: whole (without its foundry) or, unless whole is
    // asked, the first that begins so; -1 for none.
    int findFamily(const QString &typed, bool whole) const;
    // The list's current row moved without a choice reported.
    void highlightQuietly(QListView *list, int row);
    // What the panel showed, back in the fields and lists.
    void revert();
    void say(const QString &notice);
    QFont settled(const QFont &font) const;
    void setSample(const QFont &font);
    // The font reported as chosen becomes the one the panel holds.
    void hold(const QFont &font);
    Part partOf(const QListView *list) const;

    QLineEdit *m_familyField = nullptr;
    QLineEdit *m_styleField = nullptr;
    QLineEdit *m_sizeField = nullptr;
    QLineEdit *m_sample = nullptr;
    QListView *m_familyList = nullptr;
    QListView *m_styleList = nullptr;
    QListView *m_sizeList = nullptr;
    QLabel *m_notice = nullptr;

    // The font the panel shows as chosen, its rows, and the parts showing none.
    QFont m_held;
    QString m_heldFamilyRow;
    QString m_heldStyleRow;
    // The whole size the dialog holds: it reports another only for a size row picked.
    int m_dialogSize = 0;
    Parts m_differing;
    // Changes reported so far; a press that reported none may pick a row the panel held.
    int m_reported = 0;
    int m_reportedAtPress = -1;
    bool m_unselectedAtPress = false;
    bool m_ending = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CAFontPanel::Parts)
