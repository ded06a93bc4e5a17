/*
 * Builds the Font and Background group boxes of a design box dialog and keeps the design font and
 * background colour they edit. Every change to either goes through SetFont or SetBackgroundColor,
 * which call UpdateSamples so the sample text and colour panel show it. Whether the background is
 * used at all is the separate radio pair that Coloured reads and SetColoured sets. StageChoicePage
 * fills a TStageChoice with an Auto/Fixed pair and a 1 to 10 spin box that is enabled only while
 * Fixed is checked.
 */
#include "output/pages/ui/BoxAppearance.h"

#include "core/base/Translations.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// The dialog is the QObject parent, so this object goes away with it; fDialog is also the parent
// of the font and colour dialogs.
TBoxAppearance::TBoxAppearance(QWidget& aDialog, const QString& aScope)
    : QObject(&aDialog)
    , fDialog(aDialog)
{
    // Looks each text up under aScope and its key; aDefault is the text used when no translation
    // exists.
    const auto t = [&](const char* aKey, const char* aDefault) {
        return TrIn(aScope, QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
    };
    fFontGroup = Named(new QGroupBox(t("FontGroup", "Font"), &aDialog), "FontGroup");
    auto* changeFont
        = Named(new QPushButton(t("ChangeFontButton", "Change font"), fFontGroup), "ChangeFontButton");
    // The font dialog has no colour: the text colour has a button of its own.
    auto* textColour
        = Named(new QPushButton(t("TextColourButton", "Text colour"), fFontGroup), "TextColourButton");
    fSample = Named(new QLabel(t("SamplePanel", "Sample text"), fFontGroup), "SamplePanel");
    fSample->setAlignment(Qt::AlignCenter);
    fSample->setFrameShape(QFrame::StyledPanel);
    fSample->setMinimumHeight(40);
    // A layout given the group as parent installs itself on the group.
    auto* fontLayout = new QGridLayout(fFontGroup);
    fontLayout->addWidget(changeFont, 0, 0);
    fontLayout->addWidget(textColour, 1, 0);
    // The sample spans both button rows, and the stretch gives it the spare width.
    fontLayout->addWidget(fSample, 0, 1, 2, 1);
    fontLayout->setColumnStretch(1, 1);

    fBackgroundGroup = Named(new QGroupBox(t("BackgroundGroup", "Background"), &aDialog), "BackgroundGroup");
    fColourPanel = Named(new QLabel(fBackgroundGroup), "ColourPanel");
    fColourPanel->setFrameShape(QFrame::StyledPanel);
    fColourPanel->setMinimumSize(40, 20);
    // Without autoFillBackground the label would not paint its palette's Window colour, and the
    // panel would show none.
    fColourPanel->setAutoFillBackground(true);
    auto* changeColor = Named(
        new QPushButton(t("ChangeColorButton", "Change color"), fBackgroundGroup), "ChangeColorButton");
    fTransparentRadio
        = Named(new QRadioButton(t("TransparentRadio", "Transparent background"), fBackgroundGroup),
            "TransparentRadio");
    fColouredRadio = Named(
        new QRadioButton(t("ColouredRadio", "Coloured background"), fBackgroundGroup), "ColouredRadio");
    // The two radios share a parent and are auto-exclusive, so checking one unchecks the other;
    // the box starts as transparent.
    fTransparentRadio->setChecked(true);
    auto* backgroundLayout = new QGridLayout(fBackgroundGroup);
    backgroundLayout->addWidget(fColourPanel, 0, 0);
    backgroundLayout->addWidget(changeColor, 1, 0);
    backgroundLayout->addWidget(fTransparentRadio, 0, 1);
    backgroundLayout->addWidget(fColouredRadio, 1, 1);

    connect(changeFont, &QPushButton::clicked, this, &TBoxAppearance::ChangeFont);
    connect(textColour, &QPushButton::clicked, this, &TBoxAppearance::ChangeTextColour);
    connect(changeColor, &QPushButton::clicked, this, &TBoxAppearance::ChangeColor);
    // Shows the starting font and colour before any Set call.
    UpdateSamples();
}

void TBoxAppearance::SetFont(const TDesignFont& aFont)
{
    fFont = aFont;
    UpdateSamples();
}

void TBoxAppearance::SetBackgroundColor(TDesignColor aColor)
{
    fBackgroundColor = aColor;
    UpdateSamples();
}

bool TBoxAppearance::Coloured() const
{
    return fColouredRadio->isChecked();
}

// Checking one radio of the auto-exclusive pair unchecks the other.
void TBoxAppearance::SetColoured(bool aColoured)
{
    (aColoured ? fColouredRadio : fTransparentRadio)->setChecked(true);
}

void TBoxAppearance::UpdateSamples()
{
    fSample->setFont(fFont.ToQFont());
    QPalette sample = fSample->palette();
    sample.setColor(QPalette::WindowText, fFont.QtColor());
    fSample->setPalette(sample);
    QPalette panel = fColourPanel->palette();
    // The panel shows the colour even while "Transparent background" is checked.
    panel.setColor(QPalette::Window, DesignColorToQColor(fBackgroundColor));
    fColourPanel->setPalette(panel);
}

void TBoxAppearance::ChangeFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, fFont.ToQFont(), &fDialog);
    // ok is false when the dialog is cancelled; the font then stays as it was.
    if (!ok)
        return;
    // The change is made on a copy and applied through SetFont, so the sample is redrawn.
    TDesignFont chosen = fFont;
    chosen.AssignQFont(font);
    SetFont(chosen);
}

void TBoxAppearance::ChangeTextColour()
{
    const QColor colour = QColorDialog::getColor(fFont.QtColor(), &fDialog);
    // getColor returns an invalid colour when the dialog is cancelled.
    if (!colour.isValid())
        return;
    TDesignFont chosen = fFont;
    chosen.Color = QColorToDesignColor(colour);
    SetFont(chosen);
}

void TBoxAppearance::ChangeColor()
{
    // Only the sample changes: the organiser picks "Coloured background" separately.
    const QColor colour = QColorDialog::getColor(DesignColorToQColor(fBackgroundColor), &fDialog);
    if (colour.isValid())
        SetBackgroundColor(QColorToDesignColor(colour));
}

void TStageChoice::Load(bool aFixed, int aStage) const
{
    (aFixed ? Fixed : Auto)->setChecked(true);
    Spin->setValue(aStage);
    // Set here as well because toggled fires only when the check actually changes, which it may
    // not do on a repeated Load.
    Spin->setEnabled(aFixed);
}

QWidget* StageChoicePage(TStageChoice& aChoice, const QString& aScope, const char* aPrefix)
{
    auto* page = new QWidget;
    const QByteArray prefix(aPrefix);
    aChoice.Auto = new QRadioButton(TrIn(aScope, QStringLiteral("AutoRadio"), QStringLiteral("Auto")), page);
    aChoice.Auto->setObjectName(QString::fromLatin1(prefix + "AutoRadio"));
    aChoice.Fixed
        = new QRadioButton(TrIn(aScope, QStringLiteral("FixedRadio"), QStringLiteral("Fixed")), page);
    aChoice.Fixed->setObjectName(QString::fromLatin1(prefix + "FixedRadio"));
    aChoice.Spin = new QSpinBox(page);
    aChoice.Spin->setObjectName(QString::fromLatin1(prefix + "Spin"));
    // QSpinBox::setValue clamps to this range, so Load with a stage outside 1 to 10 shows the
    // nearest end.
    aChoice.Spin->setRange(1, 10);
    // A QButtonGroup is exclusive by default, so only one of the two can be checked.
    auto* group = new QButtonGroup(page);
    group->addButton(aChoice.Auto);
    group->addButton(aChoice.Fixed);
    auto* layout = new QGridLayout(page);
    layout->addWidget(aChoice.Auto, 0, 0);
    layout->addWidget(aChoice.Fixed, 1, 0);
    layout->addWidget(aChoice.Spin, 1, 1);
    // The empty third row takes the spare height and holds the controls at the top.
    layout->setRowStretch(2, 1);
    QObject::connect(aChoice.Fixed, &QRadioButton::toggled, aChoice.Spin, &QSpinBox::setEnabled);
    // The page starts on Auto with stage 1, and with the spin box disabled.
    aChoice.Load(false, 1);
    return page;
}
