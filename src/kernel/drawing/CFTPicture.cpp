/*
 * Implements a picture component: a frame that can be rotated and flipped, holding a CDDPicture
 * with an optional mask, tint, opacity, placing mode, tile scale and crop. Hit testing and handle
 * drags rotate points and vectors by the negative angle around the centre, so the base class's
 * axis-aligned logic can be used. SetObjectData and setSrcRect move and resize the frame so that
 * the image's area or the cropped part keeps its place. Most setters that change the look call
 * InvalidateShadow. serializePicture writes these fields and reads them back, taking references
 * only from inside the document's folder. A missing picture, mask or refused value is logged or
 * noted rather than failing the read.
 */
#include "kernel/drawing/CFTPicture.h"

#include "kernel/render/CDDDrawer.h"
#include "kernel/drawing/CDDArchivePictures.h"
#include "kernel/base/CDDArchive.h"
#include "kernel/base/CDDArchiveKeys.h"
#include "kernel/base/FTGeometry.h"
#include "kernel/base/FTImageUtilities.h"
#include "platform/PWImage.h"
#include "platform/PWLog.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString kPictureFullSize = QStringLiteral("FULLSIZE_");

bool usable(double v)
{
    // Used as a guard before dividing by the last frame sizes.
    return std::isfinite(v) && v != 0.0;
}

// A name the file gives, as one line of a report can quote it.
QString quotedName(const QString &name)
{
    QString line = name.simplified();
    // Control characters are removed so a name from the file cannot break the one-line report; the
    // name is also cut to 80 characters.
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return line.left(80);
}

} // namespace

CFTPicture::CFTPicture() = default;

CFTPicture::CFTPicture(const CDDPicture &picture)
{
    mPicture = picture;
    // A new picture starts with a half-transparent blue as its tint colour.
    mColor.setRGBA(0.0f, 0.0f, 1.0f, 0.5f);
}

CFTPicture::~CFTPicture() = default;

compType CFTPicture::getType() const
{
    return ctPicture;
}

classID CFTPicture::getClassID() const
{
    return ciPicture;
}

void CFTPicture::setDataRef(const CDDString &reference)
{
    mPicture.setDataRef(reference);
}

CDDString CFTPicture::getDataRef() const
{
    return mPicture.getDataRef();
}

CFTComponent *CFTPicture::PickMe(double x, double y, bool &selected, double tolerance, actionType &action, int mode)
{
    double px = x, py = y;
    // The point is turned back around the centre, so that it can be tested against the unrotated
    // frame.
    if (mdAngle != 0.0)
        rotatePoint(&px, &py, -mdAngle, centerX(), centerY());
    // The bounds are strict, so a point on the edge falls through to the base class, which gets
    // the already rotated point.
    if (px > mdOriginX && px < mdOriginX + mdSizeX && py > mdOriginY && py < mdOriginY + mdSizeY) {
        action = actionNone;
        return this;
    }
    return CFTComponent::PickMe(px, py, selected, tolerance, action, mode);
}

int CFTPicture::PickMyDot(double x, double y, double tolerance)
{
    double px = x, py = y;
    if (mdAngle != 0.0)
        rotatePoint(&px, &py, -mdAngle, centerX(), centerY());
    return CFTComponent::PickMyDot(px, py, tolerance);
}

void CFTPicture::MoveDot(int &handle, double dx, double dy, const CFTACoreView *view)
{
    MoveDotTurnedAndMirrored(handle, dx, dy, view);
}

void CFTPicture::ModifyVectorForConstrain(int handle, double *dx, double *dy, int modifiers)
{
    if (!dx || !dy)
        return;
    // The drag is turned into the frame's own axes, constrained there, and turned back at the end.
    if (mdAngle != 0.0)
        rotateVector(dx, dy, -mdAngle);
    const bool corner = dotCode::isCorner(handle);
    // A corner keeps the proportions unless Shift frees them; a flat frame has none to keep.
    if (corner && !(modifiers & modifierShift) && usable(mdLastSizeX) && usable(mdLastSizeY)) {
        const bool negate = handle == 7 || handle == 13;
        if (mdLastSizeX >= mdLastSizeY)
            *dy = (negate ? -1.0 : 1.0) * *dx * mdLastSizeY / mdLastSizeX;
        else
            *dx = (negate ? -1.0 : 1.0) * *dy * mdLastSizeX / mdLastSizeY;
    }
    if (mdAngle != 0.0)
        rotateVector(dx, dy, mdAngle);
}

void CFTPicture::Draw(CDDDrawer *drawer, bool, const CFTComponentsInterface *components, bool, bool)
{
    if (!drawer)
        return;
    // The shadow is drawn first so the picture covers it. It is skipped while the drawer is
    // producing the shadow itself.
    if (mbHasShadow && !drawer->IsDrawingToShadow())
        drawShadow(drawer, components);
    // The outline colour and pen are passed only when an outline is on; otherwise they are null.
    mPicture.draw(mdOriginX, mdOriginY, mdSizeX, mdSizeY, IsMasked(), &mMask, IsFilled(), &mColor, mfOpacity, drawer,
                  mPlacingMode, GetAngle(), mbFlipX, mbFlipY, false, mfTileScale, mbHasOutline ? &mOutlineColor : nullptr,
                  mbHasOutline ? &mOutlinePen : nullptr);
    // The drop box is drawn last, so it sits on top of the picture.
    if (mbDropDestination)
        drawer->DrawSelectionDropBox(mdOriginX, mdOriginY, mdSizeX, mdSizeY, mdAngle);
}

void CFTPicture::GetDrawRect(double *left, double *top, double *right, double *bottom, bool selected) const
{
    double l = 0, t = 0, r = 0, b = 0;
    CFTComponent::GetDrawRect(&l, &t, &r, &b, false);
    // The shadow widens the rect only on the side it is offset towards. For dx = −4 and blur 3,
    // the left edge moves out by 7 and the right edge stays. A selected rect ignores the shadow.
    if (mbHasShadow && !selected) {
        const double dx = mShadow.getShadowOffsetX();
        const double dy = mShadow.getShadowOffsetY();
        const double blur = mShadow.getShadowBlurRadius();
        if (dx < 0)
            l += dx - blur;
        else
            r += dx + blur;
        if (dy < 0)
            t += dy - blur;
        else
            b += dy + blur;
    }
    if (left)
        *left = l;
    if (top)
        *top = t;
    if (right)
        *right = r;
    if (bottom)
        *bottom = b;
}

void CFTPicture::MarkAsDropDestination(bool mark)
{
    mbDropDestination = mark;
}

bool CFTPicture::IsFilled()
{
    return mbTinted;
}

bool CFTPicture::canFill() const
{
    return true;
}

bool CFTPicture::canSetImage()
{
    return true;
}

bool CFTPicture::IsFlipX() const
{
    return mbFlipX;
}

void CFTPicture::setFlipX(bool flip)
{
    mbFlipX = flip;
}

bool CFTPicture::IsFlipY() const
{
    return mbFlipY;
}

void CFTPicture::setFlipY(bool flip)
{
    mbFlipY = flip;
}

void CFTPicture::SetFilled(bool filled)
{
    mbTinted = filled;
    // Tint, mask, opacity, image, crop, placing and tile scale all change what is drawn, so each
    // setter for them calls InvalidateShadow.
    InvalidateShadow();
}

void CFTPicture::SetFillColor(const CDDColor *color)
{
    CFTComponent::SetFillColor(color);
    // Giving a fill colour also turns tinting on.
    SetFilled(true);
}

void CFTPicture::SetMasked(bool masked)
{
    mbMasked = masked;
    InvalidateShadow();
}

bool CFTPicture::IsMasked()
{
    return mbMasked;
}

bool CFTPicture::canMasked()
{
    return true;
}

void CFTPicture::setMask(const CDDPicture &mask)
{
    mMask = mask;
    // Setting a mask also turns masking on.
    SetMasked(true);
    InvalidateShadow();
}

const CDDPicture *CFTPicture::getMask() const
{
    return &mMask;
}

float CFTPicture::GetOpacity()
{
    return mfOpacity;
}

void CFTPicture::SetOpacity(float opacity)
{
    mfOpacity = opacity;
    InvalidateShadow();
}

CDDString CFTPicture::getURL() const
{
    return CDDString(mPicture.getURL());
}

CDDString CFTPicture::getWebSiteURL() const
{
    return CDDString(mPicture.getWebSiteURL());
}

void CFTPicture::onDelete()
{
    mPicture.onDelete();
}

std::shared_ptr<PWImage> CFTPicture::GetObjectData()
{
    return mPicture.getData();
}

void CFTPicture::SetObjectData(std::shared_ptr<PWImage> image)
{
    const double w = mdSizeX;
    const double h = mdSizeY;
    mPicture.setData(std::move(image));
    // The frame keeps its area and centre but takes the new image's aspect. Take a 200×100 frame
    // and a 300×300 image: the new frame is about 141.4×141.4, with x shifted by +29.3 and y by
    // −20.7. A tiled frame keeps its shape, and a non-finite result leaves the frame as it was.
    if (mPlacingMode != pmTiled && getImageSizeX() > 0.0 && getImageSizeY() > 0.0) {
        const double aspect = getImageSizeY() / getImageSizeX();
        const double newW = std::sqrt(w * h / aspect);
        const double newH = aspect * newW;
        if (std::isfinite(newW) && std::isfinite(newH)) {
            mdOriginX -= (newW - w) / 2.0;
            mdOriginY -= (newH - h) / 2.0;
            mdSizeX = newW;
            mdSizeY = newH;
        }
    }
    InvalidateShadow();
}

void CFTPicture::setDataWithoutChangingBounds(std::shared_ptr<PWImage> image)
{
    const double x = GetOriginX();
    const double y = GetOriginY();
    const double w = GetSizeX();
    const double h = GetSizeY();
    // SetObjectData reshapes the frame first. The centred crop below then fills the old frame's
    // aspect, and the final SetOrigin/SetSize undo the frame moves both calls made. For a 400×200
    // image in a 100×100 frame, the crop is x 100, width 200, height 200.
    SetObjectData(std::move(image));
    const double iw = getImageSizeX();
    const double ih = getImageSizeY();
    if (iw > 0.0 && ih > 0.0 && w > 0.0 && h > 0.0) {
        if (iw / ih < w / h)
            setSrcRect(0.0f, float((ih - iw * h / w) / 2.0), float(iw), float(iw * h / w));
        else
            setSrcRect(float((iw - ih * w / h) / 2.0), 0.0f, float(ih * w / h), float(ih));
    }
    SetOrigin(x, y);
    SetSize(w, h);
}

void CFTPicture::setSrcRect(float sx, float sy, float sw, float sh)
{
    if (mPlacingMode != pmTiled) {
        // The frame is moved so the cropped pixels stay where they were on the page. With no
        // earlier crop, take a 100×100 image in a frame at (0,0) sized 200×200, cropped to (25, 0,
        // 50, 50). The frame becomes x 50, y 100, 100×100, so y counts from the image's opposite
        // edge. A later crop is measured against the current crop.
        double x = mdOriginX, y = mdOriginY, w = mdSizeX, h = mdSizeY;
        bool ok = false;
        if (!mPicture.hasSrcRect()) {
            const double iw = getImageSizeX();
            const double ih = getImageSizeY();
            if (iw > 0.0 && ih > 0.0) {
                x = x + (sx / iw) * w;
                y = y + ((ih - (sy + sh)) / ih) * h;
                w = sw * w / iw;
                h = sh * h / ih;
                ok = true;
            }
        } else {
            const float ox = mPicture.getSrcRectX();
            const float oy = mPicture.getSrcRectY();
            const float ow = mPicture.getSrcRectWidth();
            const float oh = mPicture.getSrcRectHeight();
            // A zero-size earlier crop cannot be divided by, so the frame stays where it is.
            if (ow != 0.0f && oh != 0.0f) {
                x = x + float((sx - ox) / ow) * w;
                y = y - float(((sy - oy) + (sh - oh)) / oh) * h;
                w = sw * w / ow;
                h = sh * h / oh;
                ok = true;
            }
        }
        if (ok && std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h)) {
            mdOriginX = x;
            mdOriginY = y;
            mdSizeX = w;
            mdSizeY = h;
        }
    }
    // The crop is stored even when the frame was not moved, as in tiled mode.
    mPicture.setSrcRect(sx, sy, sw, sh);
    InvalidateShadow();
}

void CFTPicture::clearSrcRect()
{
    // Cropping to the whole image first grows the frame back to the full picture's extent; only
    // then is the crop dropped.
    setSrcRect(0.0f, 0.0f, float(getImageSizeX()), float(getImageSizeY()));
    mPicture.clearSrcRect();
}

void CFTPicture::SetDataPlacing(placingMode mode)
{
    mPlacingMode = mode;
    mPicture.updateCash();
    InvalidateShadow();
}

placingMode CFTPicture::GetDataPlacing()
{
    return mPlacingMode;
}

void CFTPicture::SetTileScale(float scale)
{
    mfTileScale = scale;
    mPicture.updateCash();
    InvalidateShadow();
}

float CFTPicture::GetTileScale()
{
    return mfTileScale;
}

bool CFTPicture::isReplaceable()
{
    return mbReplaceable;
}

void CFTPicture::flipReplaceable()
{
    mbReplaceable = !mbReplaceable;
}

bool CFTPicture::Serialize(const CDDArchive &archive, std::vector<CFTComponent *> *list)
{
    // The base fields go first; the result is the one serializePicture returns, and the base's own
    // result is not used.
    CFTComponent::Serialize(archive, list);
    return serializePicture(archive, list);
}

namespace {

// A picture or mask the file names by reference that no file holds (or that points outside the
// design's folder) prints as nothing: the job must hear of it. The reference itself stays in the
// file for the next save, where the file may be found again.
void notePictureNotFound(const CDDArchive &archive, const QString &key, const CDDString &reference,
                         const CDDPicture &picture, bool named)
{
    // Nothing is noted unless a reference was named and no data, kept unread part or resolvable
    // reference exists for it.
    if (!named || picture.getData() || picture.keepsUnreadPart())
        return;
    if (!picture.getDataRef().isEmpty() && CDDPicture::getDataFromRef(picture.getDataRef()))
        return;
    archive.noteKept(key, QStringLiteral("The picture \"%1\" (\"%2\") could not be found: nothing is drawn in its "
                                         "place, and the name is kept for the next save")
                              .arg(quotedName(reference.getData()), key));
}

} // namespace

bool CFTPicture::serializePicture(const CDDArchive &archive, std::vector<CFTComponent *> *)
{
    if (archive.isStoring()) {
        archive.SetData(key_Opacity, mfOpacity);
        archive.SetData(key_Mask, mbMasked);
        archive.SetData(key_Tint, mbTinted);
        // The reference written is whatever archiveSetPicture leaves on mPicture. The component's
        // own reference is then restored, so saving leaves the in-memory picture as it was.
        const CDDString ownRef = mPicture.getDataRef();
        archiveSetPicture(archive, key_Picture, mPicture);
        archive.SetData(key_DataRef, mPicture.getDataRef());
        mPicture.setDataRef(ownRef);
        archiveSetPicture(archive, key_MaskPicture, mMask);
        archive.SetData(key_MaskDataRef, mMask.getDataRef());
        archive.SetData(key_PlaceMode, int(mPlacingMode));
        archive.SetData(key_TileScale, mfTileScale);
        archive.SetData(key_FlipX, mbFlipX);
        archive.SetData(key_FlipY, mbFlipY);
        // The four crop values are written only with a crop, and reading looks at them only when
        // key_HasSrcRect is true.
        archive.SetData(key_HasSrcRect, hasSrcRect());
        if (hasSrcRect()) {
            archive.SetData(key_SrcRectX, getSrcRectX());
            archive.SetData(key_SrcRectY, getSrcRectY());
            archive.SetData(key_SrcRectWidth, getSrcRectWidth());
            archive.SetData(key_SrcRectHeight, getSrcRectHeight());
        }
        archive.SetData(key_Replaceable, mbReplaceable);
        return true;
    }

    archive.GetData(key_Opacity, &mfOpacity, CDDRanges::kOpacity);
    archive.GetData(key_Mask, &mbMasked);
    archive.GetData(key_Tint, &mbTinted);
    const QString archivePath = archive.GetArchivePath().getData();
    CDDString dataRef;
    // An empty reference counts as none.
    const bool hasDataRef = archive.GetData(key_DataRef, dataRef) && !dataRef.isEmpty();
    if (hasDataRef) {
        // A reference from a file names a file inside the document, never elsewhere.
        const QString path = CDDPicture::pathInsideFolder(archivePath, dataRef.getData());
        if (path.isEmpty())
            PWLog::message(lcPicture(), QStringLiteral("picture reference '%1' refused").arg(dataRef.getData()));
        else
            mPicture.setDataRef(CDDString(path));
    }
    archiveGetPicture(archive, key_Picture, mPicture);
    notePictureNotFound(archive, key_DataRef, dataRef, mPicture, hasDataRef);
    // A value stored that gives no picture and no name. A picture component that holds no picture
    // at all writes neither, and reads back as it was, without a word.
    if (!hasDataRef && !archive.value(key_Picture).isNull() && !mPicture.getData() && !mPicture.keepsUnreadPart())
        archive.noteKept(key_Picture, QStringLiteral("A picture holds no picture (\"%1\" is empty or missing): nothing "
                                                     "is drawn in its place")
                                          .arg(key_Picture));
    // With no reference, the image's own name becomes one, less any FULLSIZE_ prefix:
    // "FULLSIZE_a.png" becomes "a.png".
    if (!hasDataRef && mPicture.getData()) {
        QString name = mPicture.getData()->name();
        if (name.startsWith(kPictureFullSize))
            name = name.mid(kPictureFullSize.size());
        if (!name.isEmpty())
            mPicture.setDataRef(CDDString(name));
    }
    // Prefetching happens only in package archives. A failure is only logged, and the read goes
    // on.
    if (!mPicture.getDataRef().isEmpty() && archive.GetPackageType() == ptPackage && !mPicture.prefetchData(nullptr))
        PWLog::debug(lcPicture(), QStringLiteral("error prefetching picture data for '%1'")
                                      .arg(mPicture.getDataRef().getData()));

    CDDString maskRef;
    const bool hasMaskRef = archive.GetData(key_MaskDataRef, maskRef) && !maskRef.isEmpty();
    if (hasMaskRef) {
        const QString path = CDDPicture::pathInsideFolder(archivePath, maskRef.getData());
        if (!path.isEmpty())
            mMask.setDataRef(CDDString(path));
    }
    // A mask not embedded in the archive is loaded from its reference. It is converted on a copy
    // rather than on the image getDataFromRef returned, and named by the reference as the file
    // wrote it.
    if (!archiveGetPicture(archive, key_MaskPicture, mMask) && !mMask.getDataRef().isEmpty()) {
        std::shared_ptr<PWImage> image = CDDPicture::getDataFromRef(mMask.getDataRef());
        if (image) {
            image = image->copy();
            convertMaskImage(image.get());
            image->setName(maskRef.getData());
            mMask.setData(image);
        } else if (!mMask.keepsUnreadPart()) {
            // Drop the mask and read on: the placing mode, tile scale, flips and crop are
            // independent of it and would otherwise be lost. A mask the content library lacks, or
            // one stored in a form that does not read, stays as the file has it for the next
            // save; the picture is drawn without it.
            PWLog::message(lcPicture(), QStringLiteral("Corrupted Picture Mask: mask data not found. Will be ignored."));
            mbMasked = false;
            mMask.setData(nullptr);
        }
    }
    notePictureNotFound(archive, key_MaskDataRef, maskRef, mMask, hasMaskRef);
    if (!mMask.getDataRef().isEmpty() && archive.GetPackageType() == ptPackage && !mMask.prefetchData(&maskRef))
        PWLog::debug(lcPicture(), QStringLiteral("error prefetching picture mask data for '%1'")
                                      .arg(mMask.getDataRef().getData()));

    // The placing mode stays as it was unless the stored one reads within kPlacingMode.
    int mode = mPlacingMode;
    if (archive.GetData(key_PlaceMode, &mode, CDDRanges::kPlacingMode))
        mPlacingMode = placingMode(mode);
    float tileScale = 0.0f;
    // A refused scale is named with what takes its place, on the picture it belongs to.
    const QString pictureName =
        quotedName(QFileInfo(hasDataRef ? dataRef.getData() : mPicture.getDataRef().getData()).fileName());
    const QString tiledAs = pictureName.isEmpty()
                                ? QStringLiteral("the picture is tiled at its own size")
                                : QStringLiteral("the picture \"%1\" is tiled at its own size").arg(pictureName);
    if (archive.GetData(key_TileScale, &tileScale, CDDRanges::kTileScale, tiledAs)) {
        mfTileScale = tileScale;
    } else {
        // Missing (or unusable): one tile the size of the image.
        const float area = float(getImageSizeX()) * float(getImageSizeY());
        // Without a usable stored scale, the scale is the image's area, at least 1. A 30×20 image
        // gives 600, while a zero-size image gives 1.
        mfTileScale = area < 1.0f ? 1.0f : area;
    }
    archive.GetData(key_FlipX, &mbFlipX);
    archive.GetData(key_FlipY, &mbFlipY);
    bool hasCrop = false;
    archive.GetData(key_HasSrcRect, &hasCrop);
    if (hasCrop) {
        const QString keys[4] = {key_SrcRectX, key_SrcRectY, key_SrcRectWidth, key_SrcRectHeight};
        double v[4] = {0.0, 0.0, 0.0, 0.0};
        bool whole = true;
        for (int i = 0; i < 4; ++i) {
            // A key that is absent leaves its value at 0 and keeps the crop whole; only a value
            // present but refused spoils it.
            if (!archive.GetData(keys[i], &v[i], CDDRanges::kPictureCoordinate) && !archive.value(keys[i]).isNull())
                whole = false;
        }
        // A crop with a number kept out (named by the archive) is left out whole: the rest of it
        // would crop another part of the picture.
        if (whole)
            mPicture.setSrcRect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    }
    // mbReplaceable keeps its current value when the key is absent.
    archive.GetData(key_Replaceable, &mbReplaceable);
    return true;
}
