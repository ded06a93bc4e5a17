#pragma once

// Pictures of designs (embedded images, conditional image files) come from outside the program, so
// their pixel size is read from the header and checked before anything is decoded: a picture of
// tens of thousands of pixels a side would otherwise take gigabytes in every label job.

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest picture decoded: 40 million pixels and 20,000 pixels a side.
constexpr qint64 MaxPicturePixels = 40'000'000;
constexpr int MaxPictureSide = 20000;

// The picture held in aBytes (of aFormat, e.g. "PNG"; null: found from the data), or a null image
// when its size is over the cap, unknown, or the data cannot be decoded. A refused or broken
// picture is written to the program log with aWhat naming it.
QImage DecodeDesignPicture(const QByteArray& aBytes, const char* aFormat, const QString& aWhat);
