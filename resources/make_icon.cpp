// Draws the program's robot-head icon and writes it as robo.ico with 16, 32, 48 and 256 px
// images: 32-bit bitmaps for the small sizes and PNG for 256 px, as Windows expects.
// Usage: vo_make_icon OUT.ico [PREVIEW_DIR]
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cstdio>
#include <vector>

namespace {

const QColor kAccent("#39FF14");
const QColor kAccentHov("#2ECC71");
const QColor kDark("#0B0F19");
const QColor kPanel("#131A2A");

void rounded(QPainter& p, const QRectF& r, double radius, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, fill);
}

// Drawn on a 256-unit canvas; the small sizes use bolder, simpler shapes so they stay legible.
QImage draw(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    const bool small = size < 48;

    rounded(p, QRectF(8, 8, 240, 240), 52, kPanel);
    // Antenna.
    p.setPen(QPen(kAccent, small ? 18 : 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, small ? 40 : 38), QPointF(128, 66));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    if (!small) {
        p.drawEllipse(QPointF(128, 34), 14, 14);
    }
    // Ears.
    rounded(p, small ? QRectF(26, 108, 30, 64) : QRectF(34, 112, 24, 56), small ? 10 : 8,
            kAccentHov);
    rounded(p, small ? QRectF(200, 108, 30, 64) : QRectF(198, 112, 24, 56), small ? 10 : 8,
            kAccentHov);
    // Head and visor.
    rounded(p, QRectF(50, 62, 156, 152), 34, kAccent);
    rounded(p, small ? QRectF(68, 92, 120, 70) : QRectF(74, 96, 108, 58), small ? 22 : 20, kDark);
    // Eyes.
    p.setBrush(kAccent);
    const double eye = small ? 18 : 13;
    p.drawEllipse(QPointF(small ? 100 : 104, small ? 127 : 125), eye, eye);
    p.drawEllipse(QPointF(small ? 156 : 152, small ? 127 : 125), eye, eye);
    // Mouth.
    if (!small) {
        rounded(p, QRectF(100, 172, 56, 14), 7, kDark);
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

void put16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// A 32-bit DIB as icons hold it: header with doubled height, bottom-up BGRA rows, then the
// 1-bit AND mask (set where the pixel is fully transparent).
QByteArray dib(const QImage& img) {
    const int w = img.width(), h = img.height();
    const int mask_stride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<quint32>(w));
    put32(out, static_cast<quint32>(h * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<quint32>(w * h * 4 + mask_stride * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(img.constScanLine(y)), w * 4);  // BGRA in memory
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(mask_stride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(img.pixel(x, y)) == 0) {
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

QByteArray png(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vo_make_icon OUT.ico [PREVIEW_DIR]\n");
        return 2;
    }
    const std::vector<int> sizes{16, 32, 48, 256};
    std::vector<QByteArray> images;
    for (int s : sizes) {
        const QImage img = draw(s);
        images.push_back(s >= 256 ? png(img) : dib(img));
        if (argc > 2) {
            img.save(QStringLiteral("%1/robo-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(s));
        }
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<quint16>(sizes.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int s = sizes[i];
        out.append(static_cast<char>(s >= 256 ? 0 : s));
        out.append(static_cast<char>(s >= 256 ? 0 : s));
        out.append('\0');  // no palette
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<quint32>(images[i].size()));
        put32(out, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& img : images) {
        out.append(img);
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
