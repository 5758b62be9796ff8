/*
 * Puts three image sources behind one size and drawing interface: a PWImage decoded from bytes, a
 * recorded QPicture, or a QImage bitmap. Each init function fills just one source. isVector, size
 * and drawContent test them in the order picture, bitmap, PWImage, and the first present one wins.
 * drawInRect is the entry point for callers. For non-screen devices and for bitmaps it draws
 * directly. Otherwise it renders once into an ARGB cache sized in device pixels and reuses that
 * cache until the pixel size changes.
 */
#include "kernel/drawing/CAImageEx.h"

#include "kernel/render/CDDDrawer.h"
#include "platform/PWImage.h"
#include "platform/PWImageRep.h"

#include <QPainter>

#include <cmath>

namespace {

// Device pixels per unit of the painter along each axis.
QSizeF deviceScale(const QPainter &painter)
{
    const QTransform t = painter.deviceTransform();
    // Each value is the length of a transformed unit vector, so rotation leaves it unchanged: a
    // 90° turn at scale 2 gives m11 = 0, m12 = 2, hence 2.
    return QSizeF(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

// No cached rendering grows beyond this many pixels a side.
constexpr double kMaxSide = 16384.0;

// About 2834.6 points per metre, that is 72 per inch. It is the fallback density for a bitmap that
// records none, which makes one pixel one point.
constexpr double kPointsPerMetre = 72.0 / 0.0254;

} // namespace

std::unique_ptr<CAImageEx> CAImageEx::initWithData(const QByteArray &data)
{
    std::shared_ptr<PWImage> image = PWImage::fromData(data);
    if (!image || !image->isValid())
        return nullptr;
    return std::unique_ptr<CAImageEx>(new CAImageEx(std::move(image)));
}

std::unique_ptr<CAImageEx> CAImageEx::initWithPicture(const QPicture &picture)
{
    const QRectF bounds = picture.boundingRect();
    // An empty picture or zero-size bounds is refused here, since drawContent divides by the
    // bounds' width and height.
    if (picture.isNull() || !bounds.isValid())
        return nullptr;
    std::unique_ptr<CAImageEx> result(new CAImageEx());
    result->m_picture = picture;
    result->m_pictureBounds = bounds;
    return result;
}

std::unique_ptr<CAImageEx> CAImageEx::initWithImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    std::unique_ptr<CAImageEx> result(new CAImageEx());
    result->m_bitmap = image;
    return result;
}

CAImageEx::CAImageEx(std::shared_ptr<PWImage> image)
    : m_image(std::move(image))
{
}

bool CAImageEx::isVector() const
{
    if (m_picture)
        return true;
    if (!m_image)
        return false;
    const PWImageRep *rep = m_image->bestRepresentation();
    return rep && rep->kind() == PWImageRep::Kind::PDF;
}

QSizeF CAImageEx::size() const
{
    if (m_picture)
        return m_pictureBounds.size();
    if (!m_bitmap.isNull()) {
        // A 720-pixel-wide bitmap at about 5669 dots per metre (144 dpi) gives 720 × 2834.6 / 5669
        // = 360 points.
        const double dpmX = m_bitmap.dotsPerMeterX() > 0 ? m_bitmap.dotsPerMeterX() : kPointsPerMetre;
        const double dpmY = m_bitmap.dotsPerMeterY() > 0 ? m_bitmap.dotsPerMeterY() : kPointsPerMetre;
        return QSizeF(m_bitmap.width() * kPointsPerMetre / dpmX, m_bitmap.height() * kPointsPerMetre / dpmY);
    }
    return m_image ? m_image->size() : QSizeF();
}

void CAImageEx::drawContent(QPainter &painter, const QRectF &target, double resolution)
{
    if (m_picture) {
        painter.save();
        // A picture ends at its bounds, as a page or a bitmap does: what it recorded past them
        // (a text running past its item's edge) is not played.
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        // With the translate before and after it, this maps the recorded bounds onto target.
        // Bounds (10,10,100,50) into target (0,0,200,100) scale by 2, and the point (10,10) lands
        // at (0,0).
        painter.scale(target.width() / m_pictureBounds.width(), target.height() / m_pictureBounds.height());
        painter.translate(-m_pictureBounds.topLeft());
        painter.drawPicture(0, 0, *m_picture);
        painter.restore();
        return;
    }
    if (!m_bitmap.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_bitmap);
        painter.restore();
        return;
    }
    if (m_image)
        m_image->draw(painter, target, QRectF(), resolution);
}

void CAImageEx::drawInRect(QPainter &painter, const QRectF &destination)
{
    // isValid already needs a positive width and height; the finiteness test also drops infinite
    // or NaN sizes before they reach the pixel arithmetic.
    if (!destination.isValid() || !std::isfinite(destination.width()) || !std::isfinite(destination.height()))
        return;
    const QSizeF scale = deviceScale(painter);
    // A bitmap is already pixels: drawing it directly is as cheap as a cached copy.
    if (!CDDDrawer::isScreenDevice(painter.device()) || !m_bitmap.isNull()) {
        // The larger of the two axis scales is passed as the resolution, so a stretched drawing is
        // not rendered too coarsely on its finer axis.
        drawContent(painter, destination, std::max(scale.width(), scale.height()));
        return;
    }
    // The cache size is the destination in device pixels, capped at kMaxSide and truncated: 100×50
    // at scale 2 gives 200×100.
    const double kw = std::min(destination.width() * scale.width(), kMaxSide);
    const double kh = std::min(destination.height() * scale.height(), kMaxSide);
    const int width = int(kw);
    const int height = int(kh);
    // The cache is rebuilt only when the truncated pixel size changes. A size under one pixel
    // clears it, and then nothing is drawn.
    if (width != _lastCachedWidth || height != _lastCachedHeight) {
        _lastCachedWidth = width;
        _lastCachedHeight = height;
        _bitmapImageRep = QImage();
        if (width > 0 && height > 0) {
            _bitmapImageRep = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            // A new QImage's pixels are uninitialised, so it is cleared first; otherwise uncovered
            // areas would show garbage.
            _bitmapImageRep.fill(Qt::transparent);
            QPainter cache(&_bitmapImageRep);
            cache.setRenderHint(QPainter::SmoothPixmapTransform);
            cache.setRenderHint(QPainter::Antialiasing);
            // The cache painter's units are already device pixels, hence the resolution of 1.0.
            drawContent(cache, QRectF(0, 0, width, height), 1.0);
            ++m_renders;
        }
    }
    if (!_bitmapImageRep.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter's transform scales the cache back down to destination, matching the device
        // pixels it was sized for.
        painter.drawImage(destination, _bitmapImageRep);
        painter.restore();
    }
}
