// Draws the two small images embedded in Tovalin, and the application icons:
//   brand_mark.png     91 x 67  the Velmora mark: a blue gable roof over a shaded sphere
//   program_badge.png  65 x 67  the program badge: "Tova" / "lin" on a dark rounded tile
//   org.example.Tovalin-64.png, -128.png, -256.png
//                      the badge as a square tile, drawn at each icon size
//   org.example.Tovalin.svg  the same icon as SVG, for any other size
//
// Usage: draw_logos <output folder>
// Built and run by draw_logos.sh; needs only QtGui (run it with QT_QPA_PLATFORM=offscreen).

#include <QColor>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QTextStream>

#include <cmath>
#include <vector>

namespace {

QTextStream err(stderr);

QImage blankCanvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Gaussian blur of a premultiplied ARGB image, done separably on all four channels.
QImage gaussianBlur(const QImage &src, double sigma)
{
    const int radius = int(std::ceil(sigma * 3.0));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-(i * i) / (2.0 * sigma * sigma));
        sum += kernel[i + radius];
    }
    for (double &k : kernel)
        k /= sum;

    const int w = src.width();
    const int h = src.height();
    std::vector<double> a(w * h * 4), b(w * h * 4, 0.0);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            double *p = &a[(y * w + x) * 4];
            p[0] = qAlpha(line[x]);
            p[1] = qRed(line[x]);
            p[2] = qGreen(line[x]);
            p[3] = qBlue(line[x]);
        }
    }
    // horizontal pass a -> b
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = -radius; k <= radius; ++k) {
                const int xx = x + k;
                if (xx < 0 || xx >= w)
                    continue;
                for (int c = 0; c < 4; ++c)
                    b[(y * w + x) * 4 + c] += kernel[k + radius] * a[(y * w + xx) * 4 + c];
            }
    // vertical pass b -> a
    std::fill(a.begin(), a.end(), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = -radius; k <= radius; ++k) {
                const int yy = y + k;
                if (yy < 0 || yy >= h)
                    continue;
                for (int c = 0; c < 4; ++c)
                    a[(y * w + x) * 4 + c] += kernel[k + radius] * b[(yy * w + x) * 4 + c];
            }

    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double *p = &a[(y * w + x) * 4];
            auto clamp = [](double v) { return qBound(0, int(std::lround(v)), 255); };
            const int al = clamp(p[0]);
            line[x] = qRgba(qMin(clamp(p[1]), al), qMin(clamp(p[2]), al), qMin(clamp(p[3]), al), al);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Brand mark

QImage drawBrandMark()
{
    const int W = 91, H = 67;
    QImage img = blankCanvas(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);

    const double cx = W / 2.0; // 45.5

    // Soft contact shadow under the sphere.
    {
        QRadialGradient g(QPointF(cx, 63.5), 16.0);
        g.setColorAt(0.0, QColor(20, 30, 45, 70));
        g.setColorAt(1.0, QColor(20, 30, 45, 0));
        p.save();
        p.translate(cx, 63.5);
        p.scale(1.0, 0.2);
        p.translate(-cx, -63.5);
        p.setBrush(g);
        p.drawEllipse(QPointF(cx, 63.5), 16.0, 16.0);
        p.restore();
    }

    // Sphere: white highlight up-left, rolling off to grey at the rim.
    {
        const QPointF c(cx, 46.5);
        const double r = 16.5;
        QRadialGradient g(c, r * 1.05, QPointF(c.x() - r * 0.38, c.y() - r * 0.42));
        g.setColorAt(0.00, QColor(255, 255, 255));
        g.setColorAt(0.22, QColor(248, 249, 251));
        g.setColorAt(0.60, QColor(206, 210, 216));
        g.setColorAt(0.88, QColor(150, 156, 165));
        g.setColorAt(1.00, QColor(118, 124, 134));
        p.setBrush(g);
        p.drawEllipse(c, r, r);

        // faint bounce light along the lower rim
        QRadialGradient bounce(QPointF(c.x() + r * 0.25, c.y() + r * 0.95), r * 0.9);
        bounce.setColorAt(0.0, QColor(190, 205, 225, 70));
        bounce.setColorAt(1.0, QColor(190, 205, 225, 0));
        QPainterPath clip;
        clip.addEllipse(c, r, r);
        p.save();
        p.setClipPath(clip);
        p.setBrush(bounce);
        p.drawEllipse(QPointF(c.x() + r * 0.25, c.y() + r * 0.95), r * 0.9, r * 0.9);
        p.restore();
    }

    // Roof: a chevron whose two slopes take two tones of blue (the left
    // slope in shade, the right one lit), tapering from the ridge to
    // square-cut eaves. A slim, lighter under-ridge sits just below it.
    {
        const double top = 1.5;    // outer apex
        const double eaveY = 30.0; // outer edge at the eave tips
        const double halfW = 43.5; // half span at the eaves (x 2 .. 89)
        const double ridge = 11.0; // vertical thickness at the apex
        const double eave = 5.5;   // vertical thickness at the eave tips

        auto slope = [&](double dir) {
            QPainterPath s;
            s.moveTo(cx, top);
            s.lineTo(cx + dir * halfW, eaveY);
            s.lineTo(cx + dir * halfW, eaveY + eave);
            s.lineTo(cx, top + ridge);
            s.closeSubpath();
            return s;
        };

        QLinearGradient lg(cx - halfW, eaveY, cx, top);
        lg.setColorAt(0.0, QColor(14, 56, 132));
        lg.setColorAt(1.0, QColor(22, 82, 172));
        p.setBrush(lg);
        // the shaded tone goes under the whole roof, so no seam shows at the ridge
        p.drawPath(slope(-1.0).united(slope(1.0)));

        QLinearGradient rg(cx, top, cx + halfW, eaveY);
        rg.setColorAt(0.0, QColor(52, 138, 232));
        rg.setColorAt(1.0, QColor(30, 108, 208));
        p.setBrush(rg);
        p.drawPath(slope(1.0));

        // under-ridge: a thin chevron parallel to the roof's inner edge
        const double gap = 2.5, band = 3.0, span = 22.0;
        const double k = (eaveY + eave - top - ridge) / halfW; // inner edge fall per px
        const double y0 = top + ridge + gap;
        QPainterPath under;
        under.moveTo(cx, y0);
        under.lineTo(cx + span, y0 + k * span);
        under.lineTo(cx + span, y0 + k * span + band);
        under.lineTo(cx, y0 + band);
        under.lineTo(cx - span, y0 + k * span + band);
        under.lineTo(cx - span, y0 + k * span);
        under.closeSubpath();
        QLinearGradient ug(cx - span, 0, cx + span, 0);
        ug.setColorAt(0.0, QColor(60, 140, 225));
        ug.setColorAt(1.0, QColor(110, 182, 250));
        p.setBrush(ug);
        p.drawPath(under);
    }

    p.end();
    return img;
}

// ---------------------------------------------------------------------------
// Program badge

QFont badgeFont()
{
    const QStringList candidates = {
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
    };
    for (const QString &file : candidates) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0) {
            const QStringList fams = QFontDatabase::applicationFontFamilies(id);
            if (!fams.isEmpty()) {
                QFont f(fams.first());
                f.setBold(true);
                return f;
            }
        }
    }
    err << "draw_logos: DejaVu Sans Bold not found, falling back to the default sans font\n";
    err.flush();
    QFont f(QStringLiteral("Sans"));
    f.setBold(true);
    return f;
}

// Text path for one line, horizontally centred on cx with its baseline at y.
QPainterPath linePath(const QFont &font, const QString &text, double cx, double baseline)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF br = path.boundingRect();
    // whole-pixel offset keeps the outlines where the font designed them
    path.translate(std::round(cx - (br.left() + br.width() / 2.0)), baseline);
    return path;
}

// "Tova" over "lin", centred on cx, in the badge's units.
QPainterPath badgeLettering(double cx)
{
    QFont font = badgeFont();
    font.setPixelSize(19);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);

    QPainterPath text = linePath(font, QStringLiteral("Tova"), cx, 29.0);
    text.addPath(linePath(font, QStringLiteral("lin"), cx, 51.0));
    return text;
}

// Where a badge goes: a W x H tile in the badge's own units (the embedded badge is
// 65 x 67 units of one pixel each), scaled and moved onto a canvas of pixels.
struct BadgePlacement
{
    int W = 65, H = 67;
    QSize canvas{65, 67};
    double scale = 1.0;
    QPointF offset;

    // A square tile centred on a square canvas with a margin of a sixteenth of the
    // canvas on each side, as application icons leave room around their shape.
    static BadgePlacement icon(int pixels)
    {
        BadgePlacement placement;
        placement.W = placement.H = 67;
        placement.canvas = QSize(pixels, pixels);
        placement.scale = pixels * 14.0 / 16.0 / placement.H;
        placement.offset = QPointF(pixels / 16.0, pixels / 16.0);
        return placement;
    }
    void apply(QPainter &painter) const
    {
        painter.translate(offset);
        painter.scale(scale, scale);
    }
};

QImage drawProgramBadge(const BadgePlacement &placement = BadgePlacement())
{
    const int W = placement.W, H = placement.H;
    const QRectF tile(0.5, 0.5, W - 1.0, H - 1.0);
    const double radius = 11.0;

    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, radius, radius);

    QImage img = blankCanvas(placement.canvas.width(), placement.canvas.height());
    QPainter p(&img);
    placement.apply(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::NoPen);

    // Tile body: deep slate, a touch lighter at the top.
    QLinearGradient body(0, 0, 0, H);
    body.setColorAt(0.0, QColor(44, 52, 66));
    body.setColorAt(1.0, QColor(20, 24, 32));
    p.setBrush(body);
    p.drawPath(tilePath);

    // Gentle blue bloom behind the lettering.
    {
        QRadialGradient bloom(QPointF(W / 2.0, H / 2.0), 34.0);
        bloom.setColorAt(0.0, QColor(40, 110, 220, 55));
        bloom.setColorAt(1.0, QColor(40, 110, 220, 0));
        p.save();
        p.setClipPath(tilePath);
        p.setBrush(bloom);
        p.drawRect(QRectF(0, 0, W, H));
        p.restore();
    }

    const QPainterPath text = badgeLettering(W / 2.0);

    // Glow: the letters drawn in blue, blurred twice (wide halo + tight core).
    {
        QImage glowSrc = blankCanvas(img.width(), img.height());
        QPainter gp(&glowSrc);
        placement.apply(gp);
        gp.setRenderHint(QPainter::Antialiasing, true);
        gp.setPen(QPen(QColor(70, 150, 255), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        gp.setBrush(QColor(70, 150, 255));
        gp.drawPath(text);
        gp.end();

        QImage wide = gaussianBlur(glowSrc, 2.8 * placement.scale);
        QImage tight = gaussianBlur(glowSrc, 1.0 * placement.scale);

        p.save();
        p.setClipPath(tilePath);
        // The blurred layers are canvas pixels already; the clip stays where it was set.
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.setOpacity(0.85);
        p.drawImage(0, 0, wide);
        p.setOpacity(0.35);
        p.drawImage(0, 0, tight);
        p.restore();
    }

    // Letters themselves: near-white with a faint cool tint.
    p.setBrush(QColor(240, 246, 255));
    p.drawPath(text);

    // Fine inner edge to lift the tile off a light background.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.0 / placement.scale));
    p.drawRoundedRect(tile.adjusted(1.0, 1.0, -1.0, -1.0), radius - 1.0, radius - 1.0);

    p.end();
    return img;
}

// SVG path data of a painter path, coordinates to two decimals.
QString svgPathData(const QPainterPath &path)
{
    QString data;
    QTextStream out(&data);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            out << 'M' << e.x << ' ' << e.y;
        } else if (e.isLineTo()) {
            out << 'L' << e.x << ' ' << e.y;
        } else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            out << 'C' << e.x << ' ' << e.y << ' ' << c2.x << ' ' << c2.y << ' ' << end.x << ' '
                << end.y;
            i += 2;
        }
    }
    out.flush();
    return data;
}

// The icon as SVG, for the scalable size: the same tile, bloom, glow and lettering
// as the PNG icons, the glow as SVG blur filters (laid over, where the PNGs add it).
bool saveBadgeSvg(const QString &path)
{
    const BadgePlacement placement = BadgePlacement::icon(64);
    const int W = placement.W, H = placement.H;
    const QString letters = svgPathData(badgeLettering(W / 2.0));
    const QString svg =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n     width=\"64\" height=\"64\" "
            "viewBox=\"0 0 64 64\">\n"
            "  <defs>\n"
            "    <linearGradient id=\"body\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" "
            "x2=\"0\" y2=\"%2\">\n"
            "      <stop offset=\"0\" stop-color=\"#2c3442\"/>\n"
            "      <stop offset=\"1\" stop-color=\"#141820\"/>\n"
            "    </linearGradient>\n"
            "    <radialGradient id=\"bloom\" gradientUnits=\"userSpaceOnUse\" cx=\"%3\" "
            "cy=\"%4\" r=\"34\">\n"
            "      <stop offset=\"0\" stop-color=\"#286edc\" stop-opacity=\"0.216\"/>\n"
            "      <stop offset=\"1\" stop-color=\"#286edc\" stop-opacity=\"0\"/>\n"
            "    </radialGradient>\n"
            "    <clipPath id=\"tile\"><rect x=\"0.5\" y=\"0.5\" width=\"%5\" height=\"%6\" "
            "rx=\"11\"/></clipPath>\n"
            "    <filter id=\"wide\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\">"
            "<feGaussianBlur stdDeviation=\"2.8\"/></filter>\n"
            "    <filter id=\"tight\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"140%\">"
            "<feGaussianBlur stdDeviation=\"1\"/></filter>\n"
            "    <path id=\"letters\" d=\"%1\"/>\n"
            "  </defs>\n"
            "  <g transform=\"translate(%7 %7) scale(%8)\">\n"
            "    <rect x=\"0.5\" y=\"0.5\" width=\"%5\" height=\"%6\" rx=\"11\" "
            "fill=\"url(#body)\"/>\n"
            "    <g clip-path=\"url(#tile)\">\n"
            "      <rect width=\"%9\" height=\"%2\" fill=\"url(#bloom)\"/>\n"
            "      <use xlink:href=\"#letters\" fill=\"#4696ff\" stroke=\"#4696ff\" "
            "stroke-linejoin=\"round\" filter=\"url(#wide)\" opacity=\"0.85\"/>\n"
            "      <use xlink:href=\"#letters\" fill=\"#4696ff\" stroke=\"#4696ff\" "
            "stroke-linejoin=\"round\" filter=\"url(#tight)\" opacity=\"0.35\"/>\n"
            "    </g>\n"
            "    <use xlink:href=\"#letters\" fill=\"#f0f6ff\"/>\n"
            "    <rect x=\"1.5\" y=\"1.5\" width=\"%10\" height=\"%11\" rx=\"10\" fill=\"none\" "
            "stroke=\"#ffffff\" stroke-opacity=\"0.11\"/>\n"
            "  </g>\n"
            "</svg>\n")
            .arg(letters)
            .arg(H)
            .arg(W / 2.0)
            .arg(H / 2.0)
            .arg(W - 1.0)
            .arg(H - 1.0)
            .arg(placement.offset.x())
            .arg(placement.scale, 0, 'f', 5)
            .arg(W)
            .arg(W - 3.0)
            .arg(H - 3.0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(svg.toUtf8()) != svg.toUtf8().size()) {
        err << "draw_logos: could not write " << path << "\n";
        err.flush();
        return false;
    }
    QTextStream(stdout) << path << ": scalable icon\n";
    return true;
}

quint32 be32(const QByteArray &d, int at)
{
    const auto *u = reinterpret_cast<const uchar *>(d.constData() + at);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// Reads the written file back and checks what the program relies on:
// the right size, 8-bit RGBA, not interlaced, with an embedded ICC profile.
bool checkPng(const QString &path, int w, int h)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray d = f.readAll();
    auto fail = [&](const char *why) {
        err << "draw_logos: " << path << ": " << why << "\n";
        err.flush();
        return false;
    };
    if (d.size() < 33 || !d.startsWith("\x89PNG\r\n\x1a\n") || d.mid(12, 4) != "IHDR")
        return fail("not a PNG");
    const int width = int(be32(d, 16)), height = int(be32(d, 20));
    const int depth = uchar(d[24]), colourType = uchar(d[25]), interlace = uchar(d[28]);
    if (width != w || height != h)
        return fail("wrong size");
    if (depth != 8 || colourType != 6)
        return fail("not 8-bit RGBA");
    if (interlace != 0)
        return fail("interlaced");
    bool iccp = false;
    for (int at = 8; at + 8 <= d.size();) {
        const QByteArray type = d.mid(at + 4, 4);
        if (type == "iCCP")
            iccp = true;
        if (type == "IDAT" || type == "IEND")
            break; // the profile must come before the image data
        at += 12 + int(be32(d, at));
    }
    if (!iccp)
        return fail("no embedded colour profile (iCCP)");
    QTextStream(stdout) << path << ": " << width << "x" << height
                        << ", 8-bit RGBA, not interlaced, sRGB profile embedded\n";
    return true;
}

bool save(const QImage &drawn, const QString &path)
{
    QImage out = drawn.convertToFormat(QImage::Format_ARGB32);
    out.setColorSpace(QColorSpace(QColorSpace::SRgb));
    if (!out.save(path, "PNG")) {
        err << "draw_logos: could not write " << path << "\n";
        err.flush();
        return false;
    }
    return checkPng(path, out.width(), out.height());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: draw_logos <output folder>\n";
        return 2;
    }
    const QDir dir(args.at(1));
    if (!dir.exists()) {
        err << "draw_logos: no such folder: " << args.at(1) << "\n";
        return 2;
    }
    bool ok = save(drawBrandMark(), dir.filePath(QStringLiteral("brand_mark.png")));
    ok = save(drawProgramBadge(), dir.filePath(QStringLiteral("program_badge.png"))) && ok;
    // The application icons: the badge drawn afresh at each size, not scaled up.
    for (const int pixels : {64, 128, 256}) {
        const QString name = QStringLiteral("org.example.Tovalin-%1.png").arg(pixels);
        ok = save(drawProgramBadge(BadgePlacement::icon(pixels)), dir.filePath(name)) && ok;
    }
    ok = saveBadgeSvg(dir.filePath(QStringLiteral("org.example.Tovalin.svg"))) && ok;
    return ok ? 0 : 1;
}
