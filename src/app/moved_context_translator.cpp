#include "app/moved_context_translator.h"

#include <QByteArrayView>

namespace vo {
namespace {

struct Moved {
    const char* now;
    const char* before;
};

constexpr Moved kMoved[] = {
    {"QAbstractFileIconProvider", "QFileDialog"},
};

}  // namespace

MovedContextTranslator::MovedContextTranslator(const QTranslator& catalogue, QObject* parent)
    : QTranslator(parent), catalogue_(catalogue) {}

QString MovedContextTranslator::translate(const char* context, const char* source_text,
                                          const char* disambiguation, int n) const {
    for (const Moved& m : kMoved) {
        if (QByteArrayView(context) == QByteArrayView(m.now))
            return catalogue_.translate(m.before, source_text, disambiguation, n);
    }
    return {};
}

bool MovedContextTranslator::isEmpty() const {
    return catalogue_.isEmpty();
}

}  // namespace vo
