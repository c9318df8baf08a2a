// Writes the hicolor theme PNGs of the program's icon from its .ico: one square image per size,
// each scaled down from the smallest frame at least that large (or the largest frame).
// Usage: vo_ico_to_png ICON.ico OUT_DIR SIZE...   writes OUT_DIR/<n>x<n>/apps/vantorix-ostrelo.png
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: vo_ico_to_png ICON.ico OUT_DIR SIZE...\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    std::vector<QImage> frames;
    do {
        QImage frame = reader.read();
        if (!frame.isNull()) frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    } while (reader.jumpToNextImage());
    if (frames.empty()) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "bad size: %s\n", argv[i]);
            return 2;
        }
        const QImage* best = nullptr;
        for (const QImage& f : frames) {
            const bool large_enough = f.width() >= size;
            if (!best || (large_enough && (best->width() < size || f.width() < best->width())) ||
                (!large_enough && best->width() < size && f.width() > best->width())) {
                best = &f;
            }
        }
        const QImage image = best->width() == size ? *best
                                                   : best->scaled(size, size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(dir) ||
            !image.save(out.filePath(dir + QStringLiteral("/vantorix-ostrelo.png")), "PNG")) {
            std::fprintf(stderr, "cannot write the %d px image\n", size);
            return 1;
        }
    }
    return 0;
}
