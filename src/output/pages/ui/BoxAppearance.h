#pragma once

// The parts the label box dialog and the report box dialog share: the "Font" group (font and text
// colour buttons beside a sample) and the "Background" group (colour sample, "Change color",
// transparent or coloured), and the "Auto" / "Fixed" stage choice.

#include "output/pages/DesignFont.h"

#include <QObject>
#include <QString>

class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

// Gives aWidget the object name tests and style sheets find it by.
template <class W> W* Named(W* aWidget, const char* aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

// The font and background of a box being edited. The groups are children of aDialog; the colour and
// font dialogs open over it. Captions are translated in aScope, the dialog's own.
class TBoxAppearance : public QObject
{
    Q_OBJECT
public:
    TBoxAppearance(QWidget& aDialog, const QString& aScope);

    QGroupBox* FontGroup() const { return fFontGroup; }
    QGroupBox* BackgroundGroup() const { return fBackgroundGroup; }

    const TDesignFont& Font() const { return fFont; }
    void SetFont(const TDesignFont& aFont);
    TDesignColor BackgroundColor() const { return fBackgroundColor; }
    void SetBackgroundColor(TDesignColor aColor);
    bool Coloured() const;
    void SetColoured(bool aColoured);

private:
    void ChangeFont();
    void ChangeTextColour();
    void ChangeColor();
    void UpdateSamples();

    QWidget& fDialog;
    TDesignFont fFont;
    TDesignColor fBackgroundColor = DesignColorWhite;
    QGroupBox* fFontGroup;
    QGroupBox* fBackgroundGroup;
    QLabel* fSample;
    QLabel* fColourPanel;
    QRadioButton* fTransparentRadio;
    QRadioButton* fColouredRadio;
};

// The stage choice: "Auto" and "Fixed" with the stage number (1 to 10), which is editable only for
// "Fixed". The controls are named <aPrefix>AutoRadio, <aPrefix>FixedRadio and <aPrefix>Spin.
struct TStageChoice
{
    QRadioButton* Auto;
    QRadioButton* Fixed;
    QSpinBox* Spin;

    void Load(bool aFixed, int aStage) const;
};
QWidget* StageChoicePage(TStageChoice& aChoice, const QString& aScope, const char* aPrefix);
