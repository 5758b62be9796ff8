/*
 * Lays text along concentric ellipses, one glyph at a time, each turned to the ellipse's tangent.
 * doDrawCircleText lays the text into lines with a QTextLayout whose line widths come from the
 * container. It puts each line's baseline on an ellipse shrunk by that line's depth. Then it walks
 * the ellipse's parameter angle glyph by glyph through calcAngleAndLocation, recording and
 * optionally painting each glyph. The arc-length helpers convert lengths on the ellipse into
 * parameter angles. The ellipse is written as (a cos t, b sin t), with y flipped for the page.
 */
#include "kernel/render/CCircleText.h"

#include "kernel/base/FTGeometry.h"
#include "kernel/render/CCircleTextContainer.h"
#include "kernel/render/CDDDrawerSupport.h"
#include "kernel/render/CDDTextRuns.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace CCircleText {

namespace {

// The speed of (a cos t, b sin t) is sqrt(a²sin²t + b²cos²t), rewritten here as sqrt(b² −
// (b²−a²)sin²t). Multiplied by kWalkStep, it gives the arc covered by one step of t.
double arcElement(double t, double a, double b)
{
    const double s = std::sin(t);
    return std::sqrt(b * b - (b * b - a * a) * s * s) * kWalkStep;
}

} // namespace

double calculateEllipseLength(double a, double b)
{
    // A circle needs no walk: radius 10 gives 2π·10 ≈ 62.83.
    if (a == b)
        return 2.0 * std::numbers::pi * a;
    double sum = 0.0;
    // The loop samples t over [0, π), about 3142 steps of 0.001. The two halves of an ellipse are
    // equal, so doubling this half gives the perimeter.
    for (int i = 0; i * kWalkStep < std::numbers::pi; ++i)
        sum += arcElement(i * kWalkStep, a, b);
    return 2.0 * sum;
}

double calculateAngleForArcLength(double t0, bool forward, double a, double b, double length)
{
    if (a == b)
        return forward ? t0 + length / a : t0 - length / a;
    double t = t0;
    double walked = 0.0;
    // Bounded: a walk never needs more than a few turns of the ellipse.
    for (int steps = 0; walked < length && steps < 100000000; ++steps) {
        walked += arcElement(t, a, b);
        t += forward ? kWalkStep : -kWalkStep;
    }
    return t;
}

double calculateStartTextAngle(bool forward, QPointF, double a, double b, double t0, double length, int alignment)
{
    // The start is walked in the forward direction, while doDrawCircleText advances the glyphs
    // with the opposite flag. A right-aligned line therefore starts its whole length before t0 and
    // ends at t0. A centred line starts half its length before t0.
    switch (alignment) {
    case 2:
        return calculateAngleForArcLength(t0, forward, a, b, length / 2.0);
    case 1:
        return calculateAngleForArcLength(t0, forward, a, b, length);
    default:
        return t0;
    }
}

void calcAngleAndLocation(double &angle, QPointF &location, bool forward, QPointF centre, double a, double b,
                          QSizeF glyph, double &t)
{
    // This is a trial step; its chord is measured below and the step is rescaled to match the
    // glyph.
    double step = 0.0031415926535897933;
    const double dx = a * std::cos(t + step) - a * std::cos(t);
    const double dy = b * std::sin(t + step) - b * std::sin(t);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > 0.0)
        step = step * glyph.width() / d;
    // The page's y grows downwards, so sin t is subtracted from the centre.
    location = QPointF(float(centre.x() + a * std::cos(t)), float(centre.y() - b * std::sin(t)));
    // acos gives the chord's direction in [0, π]. It is negated when the chord goes down on the
    // page, so the sign follows the tangent's real direction. A zero-length chord leaves both the
    // angle and the step unchanged.
    angle = d > 0.0 ? std::acos(dx / d) : 0.0;
    if (dy > 0.0)
        angle = -angle;
    t = forward ? t + step : t - step;
}

double lineWidthAt(double xRadius, double yRadius, double y)
{
    const double a = xRadius - y;
    const double b = yRadius - y;
    // If either radius is used up, for example rx 200, ry 100 and y 100, the line has no width.
    if (!(a > 0.0 && b > 0.0))
        return 0.0;
    return float(calculateEllipseLength(a, b));
}

namespace {

// Lays the text out paragraph by paragraph, each line as long as the container allows at its
// top; the lines follow one another down without gaps. The layout is as fine as the text's own
// (see textruns::layoutDevice), so that lines stand the font's own height apart: its positions
// and sizes are in the layout's units, the container's in points.
std::vector<std::unique_ptr<QTextLayout>> layLines(const QTextDocument *text, const CCircleTextContainer &container)
{
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double top = 0.0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        auto layout = std::make_unique<QTextLayout>(block.text(), text->defaultFont(), textruns::layoutDevice());
        QList<QTextLayout::FormatRange> formats;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragment positions are document-wide, so each is made relative to its block's start
            // before it becomes a format range.
            formats.append({fragment.position() - block.position(), fragment.length(), fragment.charFormat()});
        }
        layout->setFormats(formats);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // Each line asks the container how wide it may be at its own top. The next line's top
            // is then advanced by this line's height in points.
            const QRectF fragment =
                container.lineFragmentRectForProposedRect(QRectF(0.0, top, CCircleTextContainer::kUnlimited, 0.0), nullptr);
            // The width is kept at least one point, even where the container gives no width.
            line.setLineWidth(textruns::toUnits(std::max(1.0, fragment.width())));
            line.setPosition(QPointF(0.0, textruns::toUnits(top)));
            top += textruns::toPoints(line.height());
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    return layouts;
}

// The first line's ascent: where glyph 0's baseline lies below the top of the text, in points.
double firstBaseline(const std::vector<std::unique_ptr<QTextLayout>> &layouts)
{
    for (const auto &layout : layouts)
        if (layout->lineCount() > 0)
            return textruns::toPoints(layout->lineAt(0).y() + layout->lineAt(0).ascent());
    return 0.0;
}

} // namespace

void doDrawCircleText(QPainter *painter, bool showOutline, const QTextDocument *text,
                      CCircleTextContainer *container, double rx, double ry, double rotation, QPointF centre,
                      double baseAngle, bool inside, bool outlineOnly, int alignment,
                      std::vector<FTAGlyphLocation> &glyphs, QRectF *inked)
{
    // inked starts null so that the first glyph's box replaces it rather than uniting with an
    // empty rectangle.
    if (inked)
        *inked = QRectF();
    if (!outlineOnly) {
        glyphs.clear();
        CCircleTextContainer own;
        CCircleTextContainer &area = container ? *container : own;
        // Setting the radii changes the container's size, so the size is kept here and restored
        // once the lines are placed.
        const QSizeF keptSize = area.containerSize();
        area.setRadiusXAndRadiusY(rx, ry);
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        double shrink = 0.0;
        if (text) {
            // The first layout only measures the first line's ascent y0. The radii are then
            // reduced and the text is laid out again, so the line widths fit the ellipses actually
            // used.
            const double y0 = firstBaseline(layLines(text, area));
            // The line offsets are measured from the text's top. For example, rx 200 and y0 12
            // give a first baseline at 188 outside. Inside, shrink is 11, so the offset 12 − 11
            // puts it at 199. A second line at offset 26 would then lie at 174 outside and 185
            // inside.
            shrink = inside ? y0 - 1.0 : 0.0;
            if (inside)
                area.setRadiusXAndRadiusY(rx - 1.0, ry - 1.0);
            else
                area.setRadiusXAndRadiusY(rx - y0, ry - y0);
            layouts = layLines(text, area);
        }
        // The model's bits are mapped to the start-angle cases: bit 2 (right) becomes the whole
        // length, and bit 1 (centre) becomes half. With both bits set, right wins.
        const int mapped = (alignment & 2) ? 1 : (alignment & 1) ? 2 : 0;
        for (const auto &layout : layouts) {
            for (int l = 0; l < layout->lineCount(); ++l) {
                const QTextLine line = layout->lineAt(l);
                const double offset = textruns::toPoints(line.y() + line.ascent());
                const double a = rx - (offset - shrink);
                const double b = ry - (offset - shrink);
                if (!(a > 0.0 && b > 0.0))
                    continue;
                double t = calculateStartTextAngle(!inside, centre, a, b, baseAngle,
                                                   textruns::toPoints(line.naturalTextWidth()), mapped);
                const QList<QGlyphRun> runs = line.glyphRuns();
                for (const QGlyphRun &run : runs) {
                    const QList<quint32> indexes = run.glyphIndexes();
                    const QRawFont font = run.rawFont();
                    const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes);
                    for (qsizetype g = 0; g < indexes.size(); ++g) {
                        const QRectF bounds = font.boundingRect(indexes.at(g));
                        // A glyph takes the larger of its advance and its ink width, so wide ink
                        // does not overlap the next glyph.
                        const QSizeF size(textruns::toPoints(std::max(advances.at(g).x(), bounds.width())),
                                          textruns::toPoints(bounds.height()));
                        double angle = 0.0;
                        QPointF location;
                        calcAngleAndLocation(angle, location, inside, centre, a, b, size, t);
                        double x = location.x();
                        double y = location.y();
                        rotatePoint(&x, &y, rotation, centre.x(), centre.y());
                        // The recorded glyph keeps the negated width and, inside, an extra half
                        // turn. The painted transform instead adds the half turn outside.
                        glyphs.emplace_back(x, y, -size.width(), size.height(),
                                            angle + rotation + (inside ? std::numbers::pi : 0.0));
                        QTransform placed;
                        placed.translate(x, y);
                        placed.rotate((angle + rotation + (inside ? 0.0 : float(std::numbers::pi))) * 180.0
                                      / std::numbers::pi);
                        // The glyph's geometry is in layout units; this scale brings it back to
                        // points in the placed frame.
                        placed.scale(1.0 / textruns::kLayoutScale, 1.0 / textruns::kLayoutScale);
                        if (inked && !bounds.isEmpty())
                            *inked = inked->isNull() ? placed.mapRect(bounds) : inked->united(placed.mapRect(bounds));
                        // Without a painter, glyphs and inked are still computed, so the same call
                        // also measures.
                        if (!painter)
                            continue;
                        painter->save();
                        painter->setTransform(placed, true);
                        QGlyphRun single;
                        single.setRawFont(font);
                        single.setGlyphIndexes({indexes.at(g)});
                        single.setPositions({QPointF(0.0, 0.0)});
                        painter->drawGlyphRun(QPointF(0.0, 0.0), single);
                        painter->restore();
                    }
                }
            }
        }
        area.setContainerSize(keptSize);
    }
    if (showOutline || outlineOnly) {
        // The dashed outline sits one point beyond the glyphs' ellipse inside and one point within
        // it outside.
        const double grow = inside ? 1.0 : -1.0;
        drawOval(painter, drawsupport::knobColor(), rotation, centre.x(), centre.y(), rx + grow, ry + grow);
    }
}

void drawOval(QPainter *painter, const QColor &colour, double angle, double cx, double cy, double rx, double ry)
{
    if (!painter)
        return;
    painter->save();
    painter->translate(cx, cy);
    // The painter translates first, so the turn, given in radians and converted to degrees,
    // happens about the oval's centre.
    painter->rotate(angle * 180.0 / std::numbers::pi);
    QPen pen(colour, 1.0);
    pen.setDashPattern({4.0, 3.0});
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QRectF(-rx, -ry, 2.0 * rx, 2.0 * ry));
    painter->restore();
}

} // namespace CCircleText
