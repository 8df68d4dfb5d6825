#include "MemoLines.h"

#include "Cp936.h"

namespace talvo {

QStringList wrapLine(const QString& line, int width) {
    QStringList pieces;
    QString rest = line;
    while (cp936::byteLength(rest) > width) {
        qsizetype fits = 0;       // characters of `rest` that fit within `width` bytes
        qsizetype afterSpace = 0; // characters up to and including the last space among them
        for (int bytes = 0; fits < rest.size(); ++fits) {
            bytes += cp936::encodedLength(rest[fits]);
            if (bytes > width) break;
            if (rest[fits] == u' ') afterSpace = fits + 1;
        }
        const qsizetype cut = afterSpace > 0 ? afterSpace : qMax<qsizetype>(fits, 1);
        pieces.append(rest.left(cut));
        rest.remove(0, cut);
    }
    pieces.append(rest);
    return pieces;
}

}  // namespace talvo
