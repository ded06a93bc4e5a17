#pragma once

// The font of a label or report box as design files store it: a plain value that keeps every
// field as read, so that a design written back is the same byte for byte, and converts to Qt's
// types for drawing.

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

class TTaggedValueWriter;
class TTaggedValueReader;

// A colour value as stored: red in the lowest byte, then green and blue; the high byte as the
// value carries it (0 for a plain colour; 0x80 marks a system colour by its index).
using TDesignColor = std::uint32_t;
constexpr TDesignColor DesignColorBlack = 0x000000;
constexpr TDesignColor DesignColorWhite = 0xFFFFFF;

// The colour to draw with. A plain colour gives its red, green and blue; a system colour gives the
// colour of a light desktop theme (window white, button face light grey, any other black).
QColor DesignColorToQColor(TDesignColor aColor);
// A colour as stored, high byte 0.
TDesignColor QColorToDesignColor(const QColor& aColor);

struct TDesignFont
{
    // A new box's font: the classic desktop default, black.
    static inline const QString DefaultName = QStringLiteral("Tahoma");
    static constexpr int DefaultSize = 8;
    static constexpr std::int32_t DefaultCharset = 1; // the system's default character set

    QString Name = DefaultName;
    int Size = DefaultSize; // points
    TDesignColor Color = DesignColorBlack;
    std::int32_t Charset = DefaultCharset; // kept for the file; Qt chooses glyphs by itself
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TDesignFont&) const = default;

    // Family, point size and styles (the colour is not part of a QFont: QtColor).
    QFont ToQFont() const;
    QColor QtColor() const { return DesignColorToQColor(Color); }
    // Takes family, point size and styles from a font the organiser chose; colour and character set
    // stay.
    void AssignQFont(const QFont& aFont);
};

// The font record of label and report design files: name (tagged text), size (tagged integer),
// colour and character set (4 raw bytes each), then bold, italic, underline and strike-out (1 raw
// byte each, 1 = set). Reading takes a style byte other than 1 as not set. Both raise
// ETaggedValueError on a stream error.
void WriteFont(const TDesignFont& aFont, TTaggedValueWriter& aWriter);
void ReadFont(TDesignFont& aFont, TTaggedValueReader& aReader);
