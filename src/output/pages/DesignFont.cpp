/*
 * Translates design-file colours and fonts to and from Qt's types, and writes and reads the font
 * record field by field. ToQFont and AssignQFont carry only family, point size and styles, so
 * colour and character set reach a design only through WriteFont and ReadFont.
 */
#include "output/pages/DesignFont.h"

#include "core/base/TaggedValueStream.h"

namespace {

constexpr TDesignColor SystemColorFlag = 0x80000000;
constexpr int SystemColorWindow = 5;
constexpr int SystemColorButtonFace = 15;

} // namespace

QColor DesignColorToQColor(TDesignColor aColor)
{
    // Only a high byte equal to the flag marks a system colour, and only the low byte is its
    // index: 0x80000000 | SystemColorButtonFace gives (240, 240, 240), and an unknown index gives
    // black.
    if ((aColor & 0xFF000000) == SystemColorFlag) {
        switch (aColor & 0xFF) {
        case SystemColorWindow:
            return QColor(255, 255, 255);
        case SystemColorButtonFace:
            return QColor(240, 240, 240);
        default:
            return QColor(0, 0, 0);
        }
    }
    // Any other high byte is ignored here: 0x00336699 draws as red 0x99, green 0x66, blue 0x33.
    return QColor(int(aColor & 0xFF), int((aColor >> 8) & 0xFF), int((aColor >> 16) & 0xFF));
}

TDesignColor QColorToDesignColor(const QColor& aColor)
{
    // The alpha channel is dropped and the high byte stays 0, so the result is never taken as a
    // system colour.
    return TDesignColor(aColor.red()) | (TDesignColor(aColor.green()) << 8)
        | (TDesignColor(aColor.blue()) << 16);
}

QFont TDesignFont::ToQFont() const
{
    QFont font(Name);
    // A size of zero or less keeps QFont's default size rather than passing an invalid point size.
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}

void TDesignFont::AssignQFont(const QFont& aFont)
{
    Name = aFont.family();
    // QFont reports a point size of -1 for a pixel-sized font; the stored size then stays as it
    // was.
    if (aFont.pointSize() > 0)
        Size = aFont.pointSize();
    Bold = aFont.bold();
    Italic = aFont.italic();
    Underline = aFont.underline();
    StrikeOut = aFont.strikeOut();
}

void WriteFont(const TDesignFont& aFont, TTaggedValueWriter& aWriter)
{
    // The order of fields here must match ReadFont exactly; the stream carries no field names.
    aWriter.WriteString(aFont.Name);
    aWriter.WriteInteger(aFont.Size);
    aWriter.WriteRawInt32(std::int32_t(aFont.Color));
    aWriter.WriteRawInt32(aFont.Charset);
    aWriter.WriteRawByte(aFont.Bold ? 1 : 0);
    aWriter.WriteRawByte(aFont.Italic ? 1 : 0);
    aWriter.WriteRawByte(aFont.Underline ? 1 : 0);
    aWriter.WriteRawByte(aFont.StrikeOut ? 1 : 0);
}

void ReadFont(TDesignFont& aFont, TTaggedValueReader& aReader)
{
    aFont.Name = aReader.ReadString();
    aFont.Size = aReader.ReadInteger();
    aFont.Color = TDesignColor(aReader.ReadRawInt32());
    aFont.Charset = aReader.ReadRawInt32();
    // Any byte other than 1, including 0xFF, reads as not set.
    aFont.Bold = aReader.ReadRawByte() == 1;
    aFont.Italic = aReader.ReadRawByte() == 1;
    aFont.Underline = aReader.ReadRawByte() == 1;
    aFont.StrikeOut = aReader.ReadRawByte() == 1;
}
