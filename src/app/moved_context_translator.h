#pragma once

#include <QTranslator>

namespace vo {

// Looks up, under the context Qt 5 kept them in, the texts that Qt 6 moved to a context of its
// own which a catalogue may not know yet: the file type names ("Folder", "Drive", "Unknown"...)
// that Qt's file dialog shows, now asked for as "QAbstractFileIconProvider" and kept by
// qtbase_pt_BR under "QFileDialog". Install it before the catalogue, so that the catalogue's own
// entries come first. The catalogue must outlive it.
class MovedContextTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit MovedContextTranslator(const QTranslator& catalogue, QObject* parent = nullptr);

    QString translate(const char* context, const char* source_text,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    const QTranslator& catalogue_;
};

}  // namespace vo
