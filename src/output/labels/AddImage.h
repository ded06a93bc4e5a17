#pragma once

// The picture of an image box as the image dialog takes it from a file: the file's own bytes, the
// kind found from its content.

#include "output/labels/Labels.h"

#include <QString>
#include <optional>

// The picture in aFileName when it is a PNG, JPEG, bitmap or icon that decodes; none otherwise (a
// file that cannot be read, another format, a broken or oversized picture, a metafile, which labels
// cannot draw).
std::optional<TLabelPicture> LoadLabelImage(const QString& aFileName);

// Puts the picture into an image box; Width and Height become its size in pixels (the designer
// turns them into hundredths of a millimetre).
void ApplyLabelImage(const TLabelPicture& aPicture, TLabelBox& aBox);
