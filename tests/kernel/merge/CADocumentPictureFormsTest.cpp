// A picture is encoded for the file once: every save of a design (and every weighing of it after a
// step) stores the same block of bytes for it until the picture itself changes, and those are the
// bytes a picture made afresh is stored as. Over the pictures of the test fixtures and of the
// content library the build makes, a picture of every format the platform writes, pixels pasted
// without a file and pictures a damaged file leaves unreadable, each changed into the next, and
// each changed one way at a time after a save: the next save writes what a save of a copy made
// afresh writes. A text keeps its stored form the same way, and changed one way at a time after a
// save is stored as a text given the same change and never saved.
#include "kernel/merge/CADocument.h"

#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "kernel/base/CDDArchiveKeys.h"
#include "kernel/document/CFTADocument.h"
#include "kernel/base/FTImageUtilities.h"
#include "kernel/drawing/CFTPicture.h"
#include "kernel/render/CDDText.h"
#include "kernel/text/CFTAText.h"
#include "platform/PWFont.h"
#include "platform/PWImage.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTextCursor>

#include <functional>
#include <map>

namespace {

struct Picture
{
    QString name;
    std::shared_ptr<PWImage> image;
};

QImage photo(QImage::Format format)
{
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, 128 + (x + y) % 128));
    return image.convertToFormat(format);
}

// The pictures the fixtures hold, the first few of each kind of file in the content library, a
// photo in every format the platform writes, and pixels of each depth without a file.
std::vector<Picture> pictures()
{
    std::vector<Picture> found;
    const auto fromFile = [&found](const QString &path) {
        if (std::shared_ptr<PWImage> image = PWImage::fromFile(path))
            found.push_back({path, image});
    };
    QDirIterator fixtures(pwtest::dataPath(u"pictures"_s), QDir::Files);
    while (fixtures.hasNext())
        fromFile(fixtures.next());
    QStringList library;
    QDirIterator it(QStringLiteral(PW_SAMPLE_LIBRARY_DIR), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        library.append(it.next());
    library.sort();
    std::map<QString, int> ofKind;
    for (const QString &path : std::as_const(library)) {
        const QString kind = QFileInfo(path).suffix().toLower();
        if (kind != u"pwdc"_s && ++ofKind[kind] <= 3)
            fromFile(path);
    }
    for (const QByteArray &format : QImageWriter::supportedImageFormats()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!photo(QImage::Format_RGB32).save(&buffer, format.constData()))
            continue;
        if (std::shared_ptr<PWImage> image = PWImage::fromData(bytes))
            found.push_back({QString::fromLatin1(format), image});
    }
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_Grayscale16,
                                        QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBA64})
        found.push_back({u"pixels of format %1"_s.arg(int(format)), PWImage::fromQImage(photo(format))});
    // What a damaged file leaves: the first picture's bytes cut short, kept as they are and drawn as
    // a placeholder of the size stored with them, of each kind.
    const QByteArray cut = found.empty() ? QByteArray("damaged") : found.front().image->bestRepresentation()->data().left(40);
    for (const PWImageRep::Kind kind : {PWImageRep::Kind::Bitmap, PWImageRep::Kind::PDF, PWImageRep::Kind::EPS})
        found.push_back({u"unreadable of kind %1"_s.arg(int(kind)),
                         PWImage::create(PWImageRep::unreadable(kind, cut, u"cut short"_s, QSizeF(90, 60)))});
    return found;
}

// The property list a save writes of a new design holding the image.
PWPlist savedWith(const std::shared_ptr<PWImage> &image)
{
    CADocument document;
    auto *picture = new CFTPicture(CDDPicture(image));
    picture->SetOrigin(10, 10);
    picture->SetSize(40, 30);
    document.ftDocument()->AddObject(picture, 0, false);
    return document.propertyListForComponents(nullptr);
}

// The picture's stored bytes in a saved design.
QByteArray storedPicture(const PWPlist &saved)
{
    for (const PWPlist &entry : saved.value(key_FrontSide).value(key_Components).toArray())
        if (entry.value(u"Picture"_s).isData())
            return entry.value(u"Picture"_s).toData();
    return QByteArray();
}

class CADocumentPictureFormsTest : public doctest::Test
{
};

TEST_F(CADocumentPictureFormsTest, APictureIsEncodedOnceAndStoredAsAFreshOneIsUntilItChanges)
{
    const std::vector<Picture> all = pictures();
    ASSERT_GT(all.size(), 10u);
    for (size_t i = 0; i < all.size(); ++i) {
        const Picture &picture = all.at(i);
        SCOPED_TRACE(picture.name.toStdString());
        const PWPlist first = savedWith(picture.image);
        const QByteArray stored = storedPicture(first);
        ASSERT_FALSE(stored.isEmpty());
        const PWPlist second = savedWith(picture.image);
        EXPECT_EQ(second.toXml(), first.toXml());
        EXPECT_EQ(storedPicture(second).constData(), stored.constData()) << "the picture was encoded again";
        EXPECT_EQ(savedWith(picture.image->copy()).toXml(), first.toXml());

        // Changed into the next picture, it is stored as that picture is, made afresh.
        const std::shared_ptr<PWImage> &next = all.at((i + 1) % all.size()).image;
        const std::shared_ptr<PWImage> changed = picture.image->copy();
        EXPECT_EQ(savedWith(changed).toXml(), first.toXml());
        changed->replaceRepresentation(0, *next->bestRepresentation());
        changed->setSize(next->size());
        const PWPlist afterChange = savedWith(changed);
        EXPECT_EQ(afterChange.toXml(), savedWith(changed->copy()).toXml());
        // Where the next picture is stored otherwise, so is the changed one: nothing kept went stale.
        EXPECT_TRUE(storedPicture(savedWith(next)) == stored || storedPicture(afterChange) != stored);
    }
}

// One change a user or the program makes to a picture in place; next is the following picture.
struct PictureChange
{
    const char *name;
    std::function<void(PWImage &image, const PWImage &next)> change;
};

const PictureChange kPictureChanges[] = {
    {"its size", [](PWImage &image, const PWImage &) { image.setSize(image.size() + QSizeF(17, 9)); }},
    {"a representation replaced",
     [](PWImage &image, const PWImage &next) { image.replaceRepresentation(0, *next.bestRepresentation()); }},
    {"a representation added",
     [](PWImage &image, const PWImage &next) { image.addRepresentation(*next.bestRepresentation()); }},
    {"a representation taken away", [](PWImage &image, const PWImage &) { image.removeRepresentation(0); }},
    // The mask conversion edits the image where it stands.
    {"the image edited", [](PWImage &image, const PWImage &) { convertMaskImage(&image); }},
};

// Saved once, so that the picture keeps its stored form, then changed one way: the next save
// writes the bytes a save of a copy made afresh writes. Each change shows in the saves of some
// pictures, so that a form kept past it would be seen.
TEST_F(CADocumentPictureFormsTest, APictureChangedOneWayAfterASaveIsStoredAsAFreshCopyIs)
{
    const std::vector<Picture> all = pictures();
    ASSERT_GT(all.size(), 10u);
    for (const PictureChange &row : kPictureChanges) {
        SCOPED_TRACE(row.name);
        int shown = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all.at(i).name.toStdString());
            const std::shared_ptr<PWImage> image = all.at(i).image->copy();
            const QByteArray before = savedWith(image).toXml();
            row.change(*image, *all.at((i + 1) % all.size()).image);
            const QByteArray afresh = savedWith(image->copy()).toXml();
            EXPECT_EQ(savedWith(image).toXml(), afresh) << "a stored form older than the picture was saved";
            shown += afresh != before ? 1 : 0;
        }
        EXPECT_GT(shown, 0) << "the change shows in no picture's save";
    }
}

// A design of one text, made the same way each time.
struct TextDesign
{
    CADocument document;
    CFTAText *text = nullptr;
};

void makeTextDesign(TextDesign &design, bool empty, bool familyNamed)
{
    design.text = new CFTAText(20.0, 20.0, 160.0, 40.0, nullptr);
    CDDText &text = *design.text->GetText();
    text.setString(empty ? QString() : u"Season's greetings"_s, nullptr);
    // A run may give its size alone, its family left to the text's default font until named.
    QTextCharFormat style;
    if (familyNamed)
        style.setFontFamilies({u"DejaVu Serif"_s});
    style.setFontPointSize(15);
    style.setForeground(Qt::darkBlue);
    text.SetFontAttr(style, false);
    design.document.ftDocument()->AddObject(design.text, 0, false);
}

// The stored forms of the design's text, as a save writes them.
QList<QByteArray> storedText(const CADocument &document)
{
    QList<QByteArray> forms;
    const PWPlist saved = document.propertyListForComponents(nullptr);
    const PWPlist::Array entries = saved.value(key_FrontSide).value(key_Components).toArray();
    for (const PWPlist &entry : entries)
        for (const PWPlist::Dictionary::Entry &value : entry.toDictionary())
            if (value.second.isData())
                forms.append(value.first.toUtf8() + ": " + value.second.toData());
    return forms;
}

struct TextChange
{
    const char *name;
    std::function<void(CDDText &text)> change;
};

const TextChange kTextChanges[] = {
    {"the font", [](CDDText &text) { text.SetFont(PWFont(u"DejaVuSansMono"_s, 15)); }},
    {"the font size", [](CDDText &text) { text.SetFontSize(21); }},
    // What a run naming no family is stored in, the runs themselves left as they are: a form
    // compared before the family is named would be kept.
    {"the default font", [](CDDText &text) { text.getContents()->setDefaultFont(QFont(u"DejaVu Sans Mono"_s, 12)); }},
    {"the colour", [](CDDText &text) { text.setTextColor(CDDColor(0.8f, 0.1f, 0.1f, 1.0f)); }},
    {"letters typed", [](CDDText &text) { QTextCursor(text.getContents()).insertText(u"Warm "_s); }},
    {"letters taken away", [](CDDText &text) {
         QTextCursor cursor(text.getContents());
         cursor.setPosition(3, QTextCursor::KeepAnchor);
         cursor.removeSelectedText();
     }},
};

// Saved once, so that the text keeps its stored forms, then changed one way: the next save writes
// what a save of the same text given the same change and never saved writes; a text whose run
// names no family, its form compared before the family is named, among them.
TEST_F(CADocumentPictureFormsTest, ATextChangedOneWayAfterASaveIsStoredAsAFreshOneIs)
{
    for (const bool empty : {false, true}) {
        for (const bool familyNamed : {true, false}) {
            for (const TextChange &row : kTextChanges) {
                SCOPED_TRACE(std::string(row.name) + (empty ? ", an empty text" : ", a text")
                             + (familyNamed ? " naming its family" : " naming no family"));
                TextDesign saved;
                TextDesign fresh;
                makeTextDesign(saved, empty, familyNamed);
                makeTextDesign(fresh, empty, familyNamed);
                const QList<QByteArray> before = storedText(saved.document);
                ASSERT_FALSE(before.isEmpty());
                row.change(*saved.text->GetText());
                row.change(*fresh.text->GetText());
                const QList<QByteArray> afresh = storedText(fresh.document);
                EXPECT_EQ(storedText(saved.document), afresh) << "a stored form older than the text was saved";
                // A family named, or a text without letters, takes no default font.
                if (!empty && (!familyNamed || std::string(row.name) != "the default font")) {
                    EXPECT_NE(afresh, before) << "the change does not show in the save";
                }
            }
        }
    }
}

} // namespace
