/*
 * Reads a picture's dimensions from its header through QImageReader and refuses it when a side or
 * the pixel count exceeds the caps; only a picture within them is decoded. Every refusal and
 * decoding failure is logged under aWhat and returns a null image.
 */
#include "output/pages/PictureDecoding.h"

#include "core/base/biLogger.h"

#include <QBuffer>
#include <QImageReader>

namespace {

void LogRefused(const QString& aWhat, const QString& aReason)
{
    // Without a program logger the refusal is silent.
    if (ProgramLogger)
        ProgramLogger->Warning(QStringLiteral("Picture %1 not drawn: %2").arg(aWhat, aReason));
}

} // namespace

QImage DecodeDesignPicture(const QByteArray& aBytes, const char* aFormat, const QString& aWhat)
{
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, aFormat ? QByteArray(aFormat) : QByteArray());
    const QSize size = reader.size();
    // QImageReader reports an invalid size when the header cannot be read.
    if (!size.isValid() || size.isEmpty()) {
        LogRefused(aWhat, QStringLiteral("its size cannot be read (%1)").arg(reader.errorString()));
        return QImage();
    }
    // Both sides may be within 20,000 and still be refused: 10,000 × 5,000 = 50 million pixels is
    // over the 40 million cap.
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide
        || qint64(size.width()) * size.height() > MaxPicturePixels) {
        LogRefused(aWhat,
            QStringLiteral("%1 x %2 pixels is larger than the program draws")
                .arg(size.width())
                .arg(size.height()));
        return QImage();
    }
    QImage image = reader.read();
    if (image.isNull())
        LogRefused(aWhat, reader.errorString());
    return image;
}
