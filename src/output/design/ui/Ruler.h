#pragma once

// The one-line ruler along the top and the left edge of the label designer: maps the designer's
// units to pixels, shades what lies outside the usable range, draws ticks and numbers (laid out by
// LayoutRuler, output/design/RulerScale.h) and shows the mouse position as a thin line drawn so that
// drawing it twice restores the pixels. The scale is kept in a pixmap and drawn again only when a
// property, the size or the font changes; moving the mouse line repaints nothing else.

#include "output/design/RulerScale.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class TRuler : public QWidget
{
    Q_OBJECT
public:
    enum TBorderStyle { bsNone, bsSingle };

    explicit TRuler(QWidget* aParent = nullptr);

    TRulerKind Kind() const { return fKind; }
    // Swaps width and height when it changes.
    void SetKind(TRulerKind aKind);
    int BaseOrigin() const { return fBaseOrigin; }
    void SetBaseOrigin(int aValue) { Set(fBaseOrigin, aValue); }
    int BaseExtent() const { return fBaseExtent; } // 0: as many as the pixel extent
    void SetBaseExtent(int aValue) { Set(fBaseExtent, aValue); }
    int PixelOrigin() const { return fPixelOrigin; }
    void SetPixelOrigin(int aValue) { Set(fPixelOrigin, aValue); }
    int PixelExtent() const { return fPixelExtent; } // 0: the pixels per inch
    void SetPixelExtent(int aValue) { Set(fPixelExtent, aValue); }
    int ScaleOrigin() const { return fScaleOrigin; }
    void SetScaleOrigin(int aValue) { Set(fScaleOrigin, aValue); }
    int ScaleExtent() const { return fScaleExtent; }
    void SetScaleExtent(int aValue) { Set(fScaleExtent, aValue); }
    int ScalePixelExtent() const { return fScalePixelExtent; }
    void SetScalePixelExtent(int aValue) { Set(fScalePixelExtent, aValue); }
    // Division, interval and unit take only values above 0; others keep the old value.
    int ScaleDivision() const { return fScaleDivision; }
    void SetScaleDivision(int aValue) { SetPositive(fScaleDivision, aValue); }
    int ScaleInterval() const { return fScaleInterval; }
    void SetScaleInterval(int aValue) { SetPositive(fScaleInterval, aValue); }
    int ScaleUnit() const { return fScaleUnit; }
    void SetScaleUnit(int aValue) { SetPositive(fScaleUnit, aValue); }
    int Min() const { return fMin; } // RulerNoMin: no start
    void SetMin(int aValue) { Set(fMin, aValue); }
    int Max() const { return fMax; } // RulerNoMax: no end
    void SetMax(int aValue) { Set(fMax, aValue); }
    int Size() const { return fSize; } // negative or RulerNoMax: no end
    void SetSize(int aValue) { Set(fSize, aValue); }
    TBorderStyle BorderStyle() const { return fBorderStyle; }
    void SetBorderStyle(TBorderStyle aValue);
    bool Look3D() const { return fLook3D; }
    void SetLook3D(bool aValue);
    bool Transparent() const { return fTransparent; }
    void SetTransparent(bool aValue);
    QColor Color() const { return fColor; }
    void SetColor(const QColor& aColor);
    // The pixel of the mouse line; negative: none.
    int MousePos() const { return fMousePos; }
    void SetMousePos(int aValue);

    // Called at the end of every paint, after the ticks and before the mouse line.
    std::function<void(QPainter&)> OnPaint;

    // What the ruler draws now.
    TRulerScaleSettings ScaleSettings() const;
    TRulerPicture Picture() const;

protected:
    void paintEvent(QPaintEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;

private:
    void Set(int& aField, int aValue);
    void SetPositive(int& aField, int aValue);
    void Changed();
    void DrawScale(QPainter& aPainter) const;
    void DrawBand(QPainter& aPainter, const TRulerBand& aBand) const;
    QRect AlongRect(int aStart, int aEnd) const;
    void DrawMouseLine(QPainter& aPainter) const;
    int PixelsPerInch() const;

    TRulerKind fKind = TRulerKind::rbHorizontal;
    int fBaseOrigin = 0;
    int fBaseExtent = 254;
    int fPixelOrigin = 0;
    int fPixelExtent = 0;
    int fScaleOrigin = 0;
    int fScaleExtent = 254;
    int fScalePixelExtent = 0;
    int fScaleDivision = 25;
    int fScaleInterval = 100;
    int fScaleUnit = 100;
    int fMin = 0;
    int fMax = RulerNoMax;
    int fSize = -1;
    int fMousePos = -1;
    TBorderStyle fBorderStyle = bsSingle;
    bool fLook3D = true;
    bool fTransparent = false;
    QColor fColor;
    QPixmap fScale; // the ruler without the mouse line; null when it must be drawn again
};
