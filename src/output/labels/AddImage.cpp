/*
 * Loads a picture file for an image box, turning away unreadable pictures, ones that do not decode
 * and metafiles, and sizes the box to the picture's pixel dimensions.
 */
#include "output/labels/AddImage.h"

std::optional<TLabelPicture> LoadLabelImage(const QString& aFileName)
{
    std::optional<TLabelPicture> picture = TLabelPicture::FromFile(aFileName);
    if (!picture || picture->Kind() == TLabelPicture::pkMetafile || picture->Image().isNull())
        return std::nullopt;
    return picture;
}

void ApplyLabelImage(const TLabelPicture& aPicture, TLabelBox& aBox)
{
    aBox.BoxType = lbtImage;
    aBox.Picture = aPicture;
    aBox.Width = aPicture.Image().width();
    aBox.Height = aPicture.Image().height();
}
