/*
 * Turns an SVG into a compact stream of painter steps and replays that stream onto any painter.
 * record() renders the SVG with QSvgRenderer onto a RecordingDevice, whose RecordingEngine turns
 * each painter call into state, path, image or text steps written with QDataStream; a state step
 * is written only when it differs from the last one. read() parses the stream with DrawingReader,
 * which checks every count, number and size against its bound and the bytes left, and refuses the
 * whole drawing on any failure. Each parsed step points at the most recent state. draw() maps the
 * recording into a target rectangle and replays the steps in runs that share a state, so writer
 * and reader must keep the same field order and stream version.
 */
#include "platform/PWSvgPictureDrawing.h"

#include "platform/PWImageRep.h"

#include <QBuffer>
#include <QDataStream>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The reader refuses any stream whose first word differs from this.
constexpr quint32 kMagic = 0x50575631; // "PWV1"
// Coordinates beyond this are no picture's: they are refused rather than handed to a painter.
constexpr double kMaxCoordinate = 1e7;
// Caps on dash lengths, gradient stops and clip paths, and on an image's width and height in
// pixels; larger values fail the read rather than being trimmed.
constexpr quint32 kMaxDashes = 64;
constexpr quint32 kMaxStops = 1024;
constexpr quint32 kMaxClips = 64;
constexpr int kMaxImageSide = 16384;

// Each step opens with one of these bytes, followed by the fields of that kind.
enum StepKind : quint8 { kStateStep = 'S', kPathStep = 'P', kImageStep = 'I', kTextStep = 'T' };
// The font description is cut to this length when written, a longer text is not recorded, and a
// pixel size above kMaxPixelSize fails the read.
constexpr qsizetype kMaxFontDescription = 1024;
constexpr qsizetype kMaxText = 65536;
constexpr double kMaxPixelSize = 100000;
// Written as one byte before each brush; the reader refuses any value above kTextureBrush.
enum BrushKind : quint8 { kNoBrush = 0, kColourBrush, kLinearBrush, kRadialBrush, kConicalBrush, kTextureBrush };

// --- writing, in the child ------------------------------------------------------------------

void writeTransform(QDataStream &out, const QTransform &t)
{
    // All nine entries in row order; DrawingReader::transform reads them in the same order and
    // refuses any projective part.
    out << t.m11() << t.m12() << t.m13() << t.m21() << t.m22() << t.m23() << t.m31() << t.m32() << t.m33();
}

void writeColour(QDataStream &out, const QColor &colour)
{
    // Sixteen bits a channel, so no precision of the colour is lost on the way.
    const QRgba64 c = colour.rgba64();
    out << c.red() << c.green() << c.blue() << c.alpha();
}

void writeImage(QDataStream &out, const QImage &image)
{
    // In premultiplied ARGB32 every pixel is four bytes, so a row is width * 4 bytes, which the
    // reader copies straight into an image of the same format.
    const QImage pixels = PWImageRep::inOutputColours(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out << quint32(pixels.width()) << quint32(pixels.height());
    for (int y = 0; y < pixels.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(pixels.constScanLine(y)), pixels.width() * 4);
}

void writePath(QDataStream &out, const QPainterPath &path)
{
    // Each element then takes a type byte and two doubles, 17 bytes, the least size a path element
    // takes that the reader checks against the bytes left.
    out << quint8(path.fillRule()) << quint32(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        // A cubic curve appears as a CurveTo element followed by two CurveToData elements, each
        // written as its own element.
        const QPainterPath::Element e = path.elementAt(i);
        out << quint8(e.type) << e.x << e.y;
    }
}

void writeBrush(QDataStream &out, const QBrush &brush)
{
    const QGradient *gradient = brush.gradient();
    // Brushes with no gradient and no texture stay kColourBrush, whether solid or a pattern.
    BrushKind kind = kColourBrush;
    if (brush.style() == Qt::NoBrush)
        kind = kNoBrush;
    else if (brush.style() == Qt::TexturePattern)
        kind = kTextureBrush;
    else if (gradient && gradient->type() == QGradient::LinearGradient)
        kind = kLinearBrush;
    else if (gradient && gradient->type() == QGradient::RadialGradient)
        kind = kRadialBrush;
    else if (gradient && gradient->type() == QGradient::ConicalGradient)
        kind = kConicalBrush;
    out << quint8(kind);
    if (kind == kNoBrush)
        return;
    // A pattern of lines or dots keeps its style; any other brush is drawn in its colour.
    const bool pattern = brush.style() >= Qt::Dense1Pattern && brush.style() <= Qt::DiagCrossPattern;
    // Example: a Dense3Pattern brush keeps Dense3Pattern, while a linear gradient writes
    // SolidPattern here, its gradient being carried by the kind byte.
    out << quint8(pattern ? brush.style() : Qt::SolidPattern);
    writeColour(out, brush.color());
    writeTransform(out, brush.transform());
    if (kind == kTextureBrush) {
        writeImage(out, brush.textureImage());
        return;
    }
    // A colour or pattern brush ends after its transform.
    if (!gradient)
        return;
    // The reader bounds these bytes by RepeatSpread and ObjectMode.
    out << quint8(gradient->spread()) << quint8(gradient->coordinateMode());
    if (kind == kLinearBrush) {
        const auto *linear = static_cast<const QLinearGradient *>(gradient);
        out << linear->start().x() << linear->start().y() << linear->finalStop().x() << linear->finalStop().y();
    } else if (kind == kRadialBrush) {
        const auto *radial = static_cast<const QRadialGradient *>(gradient);
        out << radial->center().x() << radial->center().y() << radial->focalPoint().x() << radial->focalPoint().y()
            << radial->centerRadius() << radial->focalRadius();
    } else {
        const auto *conical = static_cast<const QConicalGradient *>(gradient);
        out << conical->center().x() << conical->center().y() << conical->angle();
    }
    // Each stop is a double position and a 64-bit colour, 16 bytes, the size the reader's count of
    // stops assumes.
    const QGradientStops stops = gradient->stops();
    out << quint32(stops.size());
    for (const QGradientStop &stop : stops) {
        out << stop.first;
        writeColour(out, stop.second);
    }
}

void writePen(QDataStream &out, const QPen &pen)
{
    // Cap and join styles are shifted down to small bytes: FlatCap, SquareCap and RoundCap become
    // 0, 1 and 2; MiterJoin, BevelJoin, RoundJoin and SvgMiterJoin become 0, 1, 2 and 4.
    out << quint8(pen.style()) << pen.widthF() << quint8(pen.capStyle() >> 4) << quint8(pen.joinStyle() >> 6)
        << pen.miterLimit() << quint8(pen.isCosmetic());
    // Only a custom style carries its lengths; the other dash styles rebuild their pattern from
    // the style.
    const QList<qreal> dashes = pen.style() == Qt::CustomDashLine ? pen.dashPattern() : QList<qreal>();
    out << quint32(dashes.size());
    for (qreal dash : dashes)
        out << dash;
    out << pen.dashOffset();
    writeBrush(out, pen.brush());
}

// Records what a painter draws on it; text comes as the paths of its letters (QPaintEngine's own
// drawing of text items), every shape as a path.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature lets the painter hand each primitive to this engine as it is.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
        m_stream.setVersion(QDataStream::Qt_6_0);
    }

    // The engine draws on no device, so starting and ending always succeed.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &s) override
    {
        // Only the dirty parts change; the rest keeps what earlier updates set, so m_state always
        // holds the painter's whole current state.
        const QPaintEngine::DirtyFlags flags = s.state();
        if (flags & DirtyTransform)
            m_state.transform = s.transform();
        if (flags & DirtyPen)
            m_state.pen = s.pen();
        if (flags & DirtyBrush)
            m_state.brush = s.brush();
        if (flags & DirtyBrushOrigin)
            m_state.brushOrigin = s.brushOrigin();
        if (flags & DirtyOpacity)
            m_state.opacity = s.opacity();
        if (flags & DirtyCompositionMode)
            m_state.mode = s.compositionMode();
        if (flags & DirtyHints)
            m_state.antialiased = s.renderHints() & QPainter::Antialiasing;
        if (flags & DirtyClipEnabled)
            m_clipEnabled = s.isClipEnabled();
        if (flags & DirtyClipPath)
            updateClip(s.clipPath(), s.clipOperation());
        // A region clip is turned into a path so that every clip is kept and written alike.
        if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(s.clipRegion());
            updateClip(path, s.clipOperation());
        }
    }

    void drawPath(const QPainterPath &path) override { addPath(path, m_state.brush); }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count < 1)
            return;
        QPainterPath path;
        // Both ConvexMode and WindingMode record a winding fill.
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode != PolylineMode)
            path.closeSubpath();
        // A polyline is only stroked, so it is recorded with an empty brush; that brush differs
        // from the painter's, so it costs a state step of its own.
        addPath(path, mode == PolylineMode ? QBrush() : m_state.brush);
    }

    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF &target, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        // The source is widened to whole pixels and cut to the image, and only that part is
        // copied; the written source origin is made relative to it. Example: source (10.5, 4, 20,
        // 8) on a 100x100 image gives part (10, 4, 21, 8) and an origin of (0.5, 0).
        const QRect part = source.toAlignedRect() & image.rect();
        // The state goes out first, so a state step always precedes the step it governs.
        if (part.isEmpty() || !writeState(m_state.brush))
            return;
        m_stream << quint8(kImageStep) << target.x() << target.y() << target.width() << target.height()
                 << source.x() - part.x() << source.y() - part.y() << source.width() << source.height();
        writeImage(m_stream, image.copy(part));
        ++m_steps;
    }

    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.isEmpty() || text.size() > kMaxText || !writeState(m_state.brush))
            return;
        QFont font = item.font();
        // Same resolution RecordingDevice reports, so the size matches the one the SVG text was
        // laid out in.
        static const int dotsPerInch = QImage(1, 1, QImage::Format_ARGB32_Premultiplied).logicalDpiY();
        // Example: a 12 point font at 96 dpi gives 12 * 96 / 72 = 16 pixels; draw() turns this
        // back into points with its own device's resolution.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dotsPerInch / 72.0;
        // The painter draws the lines under, over and through the letters apart: they are paths.
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        // A QString goes out as a 32-bit byte length followed by UTF-16 in big-endian order, the
        // form DrawingReader::string reads.
        m_stream << quint8(kTextStep) << origin.x() << origin.y() << pixels << font.toString().left(kMaxFontDescription)
                 << text;
        ++m_steps;
    }

    // The recording, or nothing when it grew past its bound.
    QByteArray finished(const QSizeF &size) const
    {
        // The bound counts the step bytes only; the header is added after.
        if (m_bytes.size() > PWSvgPictureDrawing::kMaxBytes)
            return QByteArray();
        QByteArray whole;
        QDataStream out(&whole, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // The count covers state steps too, as read() loops over every step kind.
        out << kMagic << size.width() << size.height() << m_steps;
        return whole + m_bytes;
    }

private:
    void updateClip(const QPainterPath &path, Qt::ClipOperation operation)
    {
        // Turning clipping off drops all recorded clip paths.
        if (operation == Qt::NoClip) {
            m_clipEnabled = false;
            m_clips.clear();
            return;
        }
        m_clipEnabled = true;
        // A replacing clip starts a new list; an intersecting one is appended, and draw()
        // intersects everything listed.
        if (operation == Qt::ReplaceClip)
            m_clips.clear();
        // Mapped by the current transform, so a clip is in picture coordinates and needs no state
        // transform on replay.
        m_clips.append(m_state.transform.map(path));
    }

    // Writes the state a step is drawn in, unless the last step's was the same; false once the
    // recording is past its bound.
    bool writeState(const QBrush &brush)
    {
        // Past the bound nothing more is written, and finished() then returns nothing.
        if (m_bytes.size() > PWSvgPictureDrawing::kMaxBytes)
            return false;
        QByteArray state;
        QDataStream out(&state, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        writeTransform(out, m_state.transform);
        writePen(out, m_state.pen);
        writeBrush(out, brush);
        out << m_state.brushOrigin.x() << m_state.brushOrigin.y() << m_state.opacity << quint8(m_state.mode)
            << quint8(m_state.antialiased);
        // With clipping off no clip is written, though the list is kept for when it comes back on.
        const QList<QPainterPath> clips = m_clipEnabled ? m_clips : QList<QPainterPath>();
        out << quint32(clips.size());
        for (const QPainterPath &clip : clips)
            writePath(out, clip);
        // States are compared as written bytes, so an unchanged painter costs nothing between
        // steps.
        if (state != m_lastState) {
            m_stream << quint8(kStateStep);
            m_stream.writeRawData(state.constData(), int(state.size()));
            m_lastState = state;
            ++m_steps;
        }
        return true;
    }

    void addPath(const QPainterPath &path, const QBrush &brush)
    {
        if (path.isEmpty() || !writeState(brush))
            return;
        m_stream << quint8(kPathStep);
        writePath(m_stream, path);
        ++m_steps;
    }

    PWSvgPictureDrawing::State m_state;
    bool m_clipEnabled = false;
    QList<QPainterPath> m_clips;
    QByteArray m_bytes;
    // Declared after m_bytes so the buffer exists before the stream that writes into it.
    QDataStream m_stream {&m_bytes, QIODevice::WriteOnly};
    QByteArray m_lastState;
    // Counts every step written, state steps included, for the header.
    quint32 m_steps = 0;
};

// A device of the picture's size that records; its resolution is that of the pixels the SVG is
// drawn into otherwise, so that its texts take the same size.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size)
        : m_size(size)
    {
    }
    ~RecordingDevice() override = default;
    // One engine per device, so everything a painter draws on it lands in one recording.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        static const QImage pixels(1, 1, QImage::Format_ARGB32_Premultiplied);
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Millimetres from pixels at that resolution: 960 pixels at 96 dpi give 254 mm.
            return qRound(m_size.width() * 25.4 / pixels.logicalDpiX());
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / pixels.logicalDpiY());
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return pixels.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return pixels.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

// --- reading, in the caller -----------------------------------------------------------------

class DrawingReader
{
public:
    explicit DrawingReader(const QByteArray &bytes)
        : m_in(bytes)
    {
        m_in.setVersion(QDataStream::Qt_6_0);
    }

    // After any failure every reading method returns zero or empty, so a parse runs on without
    // harm until its caller checks this.
    bool ok() const { return m_ok && m_in.status() == QDataStream::Ok; }
    bool atEnd() const { return m_in.atEnd(); }
    // The remaining bytes, against which counts and sizes are checked before anything is
    // allocated.
    qint64 left() const { return m_in.device()->bytesAvailable(); }
    void fail() { m_ok = false; }

    // A text of at most most characters, as the child's stream wrote it (UTF-16, big-endian).
    QString string(qsizetype most)
    {
        quint32 bytes = 0;
        m_in >> bytes;
        // Refuses an odd length, more than twice most bytes, or more than are left; with most 1024
        // at most 2048 bytes are read.
        if (bytes % 2 != 0 || qint64(bytes) > qint64(most) * 2 || qint64(bytes) > left()) {
            fail();
            return QString();
        }
        QByteArray raw(qsizetype(bytes), Qt::Uninitialized);
        if (m_in.readRawData(raw.data(), int(bytes)) != int(bytes)) {
            fail();
            return QString();
        }
        QString text(qsizetype(bytes / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromBigEndian<quint16>(raw.constData() + 2 * i));
        return text;
    }
    quint32 word()
    {
        quint32 value = 0;
        m_in >> value;
        return value;
    }
    quint8 byte(quint8 most)
    {
        quint8 value = 0;
        m_in >> value;
        if (value > most)
            fail();
        return ok() ? value : 0;
    }
    quint32 count(quint32 most, qint64 bytesEach)
    {
        quint32 value = 0;
        m_in >> value;
        // Example: 100 gradient stops at 16 bytes each need at least 1600 bytes left, or the read
        // fails.
        if (value > most || qint64(value) * bytesEach > left())
            fail();
        return ok() ? value : 0;
    }
    double number(double most = kMaxCoordinate)
    {
        double value = 0;
        m_in >> value;
        // NaN, infinities and values beyond most all fail; the default bound is kMaxCoordinate.
        if (!std::isfinite(value) || std::abs(value) > most)
            fail();
        return ok() ? value : 0.0;
    }
    // Two statements fix the order: x is read before y, which one constructor call with two reads
    // would not guarantee.
    QPointF point() { const double x = number(); return QPointF(x, number()); }
    QRectF rect()
    {
        // Initialisers in one declaration run left to right, so x, y, width and height come in
        // their written order.
        const double x = number(), y = number(), w = number(), h = number();
        return QRectF(x, y, w, h);
    }
    QColor colour()
    {
        quint16 c[4] = {};
        m_in >> c[0] >> c[1] >> c[2] >> c[3];
        return QColor(QRgba64::fromRgba64(c[0], c[1], c[2], c[3]));
    }
    QTransform transform()
    {
        double m[9];
        for (double &value : m)
            value = number();
        // Drawings are placed by affine transforms only: no projection reaches a painter.
        if (m[2] != 0.0 || m[5] != 0.0 || m[8] != 1.0)
            fail();
        return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    }
    QImage image()
    {
        quint32 width = 0, height = 0;
        m_in >> width >> height;
        // Zero or oversized sides, or more pixel bytes than remain, fail before any memory is
        // taken: a 16384x16384 image needs 1 GiB left.
        if (width == 0 || height == 0 || width > quint32(kMaxImageSide) || height > quint32(kMaxImageSide)
            || qint64(width) * height * 4 > left()) {
            fail();
            return QImage();
        }
        QImage pixels(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        // The allocation itself can still fail, which gives a null image.
        if (pixels.isNull()) {
            fail();
            return QImage();
        }
        // Rows are read until the first short read.
        for (int y = 0; y < pixels.height() && ok(); ++y)
            if (m_in.readRawData(reinterpret_cast<char *>(pixels.scanLine(y)), int(width) * 4) != int(width) * 4)
                fail();
        return pixels;
    }
    QPainterPath path()
    {
        QPainterPath path;
        // Any byte but WindingFill becomes odd-even filling; byte() already fails for values above
        // WindingFill.
        path.setFillRule(byte(Qt::WindingFill) == Qt::WindingFill ? Qt::WindingFill : Qt::OddEvenFill);
        const quint32 elements = count(std::numeric_limits<quint32>::max(), 17);
        for (quint32 i = 0; i < elements && ok(); ++i) {
            // Types up to CurveToDataElement are accepted here; a data element on its own falls to
            // the last branch and fails.
            const quint8 type = byte(QPainterPath::CurveToDataElement);
            const QPointF at = point();
            if (type == QPainterPath::MoveToElement) {
                path.moveTo(at);
            } else if (type == QPainterPath::LineToElement) {
                path.lineTo(at);
            } else if (type == QPainterPath::CurveToElement && i + 2 < elements) {
                // A curve's control points follow it as data elements.
                QPointF data[2];
                for (QPointF &point : data) {
                    if (byte(QPainterPath::CurveToDataElement) != QPainterPath::CurveToDataElement)
                        fail();
                    point = this->point();
                }
                path.cubicTo(at, data[0], data[1]);
                i += 2;
            } else {
                fail();
            }
        }
        return path;
    }
    QBrush brush()
    {
        // Fields come in writeBrush's order: kind, style, colour, transform, then the texture or
        // gradient.
        const quint8 kind = byte(kTextureBrush);
        if (kind == kNoBrush || !ok())
            return QBrush();
        const quint8 style = byte(Qt::DiagCrossPattern);
        const QColor colour = this->colour();
        const QTransform transform = this->transform();
        QBrush brush;
        if (kind == kTextureBrush) {
            brush = QBrush(image());
        } else if (kind == kColourBrush) {
            // A colour brush never becomes an empty one: a stored NoBrush style draws solid.
            brush = QBrush(colour, style == Qt::NoBrush ? Qt::SolidPattern : Qt::BrushStyle(style));
        } else {
            const quint8 spread = byte(QGradient::RepeatSpread);
            const quint8 mode = byte(QGradient::ObjectMode);
            // Each gradient subclass is assigned into this value, which keeps its type and
            // geometry.
            QGradient gradient;
            if (kind == kLinearBrush) {
                const QPointF start = point();
                gradient = QLinearGradient(start, point());
            } else if (kind == kRadialBrush) {
                const QPointF centre = point();
                const QPointF focal = point();
                // Radii are taken as their absolute values.
                const double radius = std::abs(number());
                gradient = QRadialGradient(centre, radius, focal, std::abs(number()));
            } else {
                const QPointF centre = point();
                gradient = QConicalGradient(centre, number());
            }
            gradient.setSpread(QGradient::Spread(spread));
            gradient.setCoordinateMode(QGradient::CoordinateMode(mode));
            const quint32 stops = count(kMaxStops, 16);
            QGradientStops made;
            for (quint32 i = 0; i < stops && ok(); ++i) {
                // Stop positions must lie from 0 to 1; number(1.0) bounds the top and this check
                // the bottom.
                const double at = number(1.0);
                if (at < 0.0)
                    fail();
                made.append({at, this->colour()});
            }
            gradient.setStops(made);
            brush = QBrush(gradient);
        }
        brush.setTransform(transform);
        return brush;
    }
    QPen pen()
    {
        const quint8 style = byte(Qt::CustomDashLine);
        const double width = number();
        const quint8 cap = byte(Qt::RoundCap >> 4);
        const quint8 join = byte(Qt::SvgMiterJoin >> 6);
        // No join style shifts down to 3: the known ones give 0, 1, 2 and 4.
        if (join == 3)
            fail();
        const double miter = number();
        const bool cosmetic = byte(1);
        const quint32 dashes = count(kMaxDashes, 8);
        QList<qreal> pattern;
        for (quint32 i = 0; i < dashes && ok(); ++i)
            pattern.append(number());
        const double offset = number();
        // A negative width becomes zero.
        QPen pen(brush(), std::max(0.0, width), Qt::PenStyle(style), Qt::PenCapStyle(cap << 4),
                 Qt::PenJoinStyle(join << 6));
        pen.setMiterLimit(miter);
        pen.setCosmetic(cosmetic);
        // A dash pattern needs an even number of lengths, each larger than none.
        if (style == Qt::CustomDashLine) {
            // Example: {4, 2} is kept, while {4}, {4, 0} or a NaN length turn the pen solid.
            if (pattern.isEmpty() || pattern.size() % 2 != 0
                || std::any_of(pattern.cbegin(), pattern.cend(), [](qreal dash) { return !(dash > 0); }))
                pen.setStyle(Qt::SolidLine);
            else
                pen.setDashPattern(pattern);
        }
        pen.setDashOffset(offset);
        return pen;
    }
    // Fields in the order writeState writes them.
    PWSvgPictureDrawing::State state()
    {
        PWSvgPictureDrawing::State state;
        state.transform = transform();
        state.pen = pen();
        state.brush = brush();
        state.brushOrigin = point();
        state.opacity = number(1.0);
        state.mode = QPainter::CompositionMode(byte(QPainter::CompositionMode_Exclusion));
        state.antialiased = byte(1);
        // Each clip path takes at least five bytes: its fill rule byte and element count.
        const quint32 clips = count(kMaxClips, 5);
        for (quint32 i = 0; i < clips && ok(); ++i)
            state.clips.append(path());
        return state;
    }

private:
    QDataStream m_in;
    bool m_ok = true;
};

} // namespace

// Measures one repeat of the dash pattern in device pixels and returns a solid pen when that is
// under one pixel, the pen unchanged otherwise.
QPen PWSvgPictureDrawing::penForDevice(const QPen &pen, const QTransform &toDevice)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return pen;
    const QList<qreal> pattern = pen.dashPattern();
    qreal period = 0.0;
    for (const qreal length : pattern)
        period += length;
    // Dash lengths are in pen widths; a cosmetic pen's width is in device pixels already, and a
    // width of none is one pixel wide (as Qt strokes it).
    const qreal width = pen.widthF() > 0.0 ? pen.widthF() : 1.0;
    // Example: pattern {4, 2} at width 0.5 repeats every 3 units; at a scale of 0.2 that is 0.6
    // pixels, so the pen turns solid.
    qreal pixels = period * width;
    if (!pen.isCosmetic() && pen.widthF() > 0.0) {
        // The shorter side of the transform's stretch: a dash drawn along it is the shortest.
        const qreal scale =
            std::min(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
        pixels *= scale;
    }
    // A pattern that repeats within one dot of the output draws as a solid line there anyway; drawn
    // as dashes it makes a path of millions of pieces that a PDF viewer never finishes.
    if (!(pixels >= 1.0)) {
        QPen solid = pen;
        solid.setStyle(Qt::SolidLine);
        return solid;
    }
    return pen;
}

QByteArray PWSvgPictureDrawing::record(const QByteArray &safeSvg)
{
    // An oversized document is refused before it is parsed.
    if (safeSvg.size() > kMaxRecordedXmlBytes)
        return QByteArray();
    QSvgRenderer renderer(safeSvg);
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty())
        return QByteArray();
    RecordingDevice device(size);
    QPainter painter;
    if (!painter.begin(&device))
        return QByteArray();
    // Rendered at its default size, so recorded coordinates match the size written in the header.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return device.engine().finished(QSizeF(size));
}

std::shared_ptr<const PWSvgPictureDrawing> PWSvgPictureDrawing::read(const QByteArray &bytes)
{
    DrawingReader r(bytes);
    if (r.word() != kMagic)
        return nullptr;
    const double width = r.number(), height = r.number();
    // One byte is the least a step takes, so the count is bounded by the bytes left.
    const quint32 steps = r.count(std::numeric_limits<quint32>::max(), 1);
    if (!r.ok() || !(width > 0) || !(height > 0))
        return nullptr;
    auto drawing = std::make_shared<PWSvgPictureDrawing>();
    drawing->m_size = QSizeF(width, height);
    // Paths and pixels take a few times the bytes that described them.
    drawing->m_bytes = 3 * bytes.size();
    for (quint32 i = 0; i < steps && r.ok(); ++i) {
        const quint8 kind = r.byte(kStateStep);
        if (kind == kStateStep) {
            drawing->m_states.append(r.state());
            continue;
        }
        // A drawing step with no state before it refuses the whole drawing.
        if (drawing->m_states.isEmpty())
            return nullptr;
        Step step;
        // Steps refer to the latest state read, so steps between two state steps share one index.
        step.state = drawing->m_states.size() - 1;
        if (kind == kPathStep) {
            step.path = r.path();
        } else if (kind == kTextStep) {
            step.target.setTopLeft(r.point());
            step.pixelSize = r.number(kMaxPixelSize);
            const QString font = r.string(kMaxFontDescription);
            step.text = r.string(kMaxText);
            // A text step needs a positive size, a text and a font description QFont can parse.
            if (!(step.pixelSize > 0) || step.text.isEmpty() || !step.font.fromString(font))
                r.fail();
        } else if (kind == kImageStep) {
            step.target = r.rect();
            step.source = r.rect();
            step.image = r.image();
        } else {
            r.fail();
        }
        drawing->m_steps.append(step);
    }
    // Bytes left after the last counted step also refuse the drawing.
    if (!r.ok() || !r.atEnd())
        return nullptr;
    return drawing;
}

void PWSvgPictureDrawing::draw(QPainter &painter, const QRectF &target, const QRectF &sourceRect) const
{
    // An empty source means the whole picture.
    const QRectF source = sourceRect.isEmpty() ? QRectF(QPointF(0, 0), m_size) : sourceRect;
    if (target.isEmpty() || source.isEmpty())
        return;
    const QTransform outer = painter.worldTransform();
    // Moves the source origin to zero, scales source to target, moves to the target and applies
    // the painter's own transform. Example: source (0, 0, 100, 50) into target (10, 10, 200, 100)
    // scales by 2, taking (50, 25) to (110, 60).
    const QTransform placed = QTransform::fromTranslate(-source.x(), -source.y())
                              * QTransform::fromScale(target.width() / source.width(), target.height() / source.height())
                              * QTransform::fromTranslate(target.x(), target.y()) * outer;
    const double opacity = painter.opacity();
    painter.save();
    // Steps reaching outside the source are cut at the target's edge.
    painter.setClipRect(target, Qt::IntersectClip);
    const int dotsPerInch = painter.device() ? painter.device()->logicalDpiY() : 72;
    // The steps a state holds for are drawn in it together: its clip paths are intersected once.
    for (qsizetype first = 0; first < m_steps.size();) {
        const qsizetype stateIndex = m_steps.at(first).state;
        const State &state = m_states.at(stateIndex);
        painter.save();
        // Clips were stored already mapped by their state's transform, so they are set under
        // placed alone.
        painter.setWorldTransform(placed);
        for (const QPainterPath &clip : state.clips)
            painter.setClipPath(clip, Qt::IntersectClip);
        painter.setWorldTransform(state.transform * placed);
        // The dash check needs the final device transform, known only once the state's transform
        // is set.
        painter.setPen(penForDevice(state.pen, painter.deviceTransform()));
        painter.setBrush(state.brush);
        painter.setBrushOrigin(state.brushOrigin);
        painter.setOpacity(opacity * state.opacity);
        painter.setCompositionMode(state.mode);
        painter.setRenderHint(QPainter::Antialiasing, state.antialiased);
        // These hints are set again for each run, since restore() undoes them.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // Consumes the run of consecutive steps that share this state index.
        for (; first < m_steps.size() && m_steps.at(first).state == stateIndex; ++first) {
            const Step &step = m_steps.at(first);
            if (!step.text.isEmpty()) {
                // The size the letters had on the child's device, on this painter's.
                QFont font = step.font;
                // Example: 16 pixels on a 96 dpi device become 12 points, so the letters keep the
                // size they had when recorded.
                font.setPointSizeF(step.pixelSize * 72.0 / std::max(dotsPerInch, 1));
                painter.setFont(font);
                painter.drawText(step.target.topLeft(), step.text);
            } else if (step.image.isNull()) {
                painter.drawPath(step.path);
            } else {
                painter.drawImage(step.target, step.image, step.source);
            }
        }
        // Restoring drops this run's clips, so the next state's clips start from the target clip
        // alone.
        painter.restore();
    }
    painter.restore();
}
