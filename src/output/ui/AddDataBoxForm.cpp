/*
 * Edits one label box in a dialog: its text, data type or expression, alignment, font, text
 * colour, background, and the stage for data types that need one. The constructor builds the
 * controls and fills the data type combo with the types offered for the labels type. It then loads
 * the edited box's values, or the defaults for a new box; Values reads the controls back into a
 * TDataBoxValues. accept checks those values and, on refusal, focuses the field the check names;
 * otherwise it writes them into the edited box or a new one. Changing the data type enables or
 * disables alignment and picks the stage page.
 */
#include "output/ui/AddDataBoxForm.h"

#include "core/base/Translations.h"
#include "shell/ui/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Looks a caption up under this form's translation context, falling back to the given default
// text.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TAddDataBoxForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
template <class W> W* Named(W* aWidget, const char* aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

// A page of the right-hand group: "Auto" / "Fixed" and the stage number, enabled only for "Fixed".
QWidget* StagePage(QRadioButton*& aAuto, QRadioButton*& aFixed, QSpinBox*& aSpin, const char* aPrefix)
{
    auto* page = new QWidget;
    // Both stage pages use the same control names apart from this prefix: "Stage" gives
    // StageAutoRadio and "SplitStage" gives SplitStageAutoRadio.
    const QByteArray prefix(aPrefix);
    aAuto = Named(new QRadioButton(T("AutoRadio", "Auto"), page), (prefix + "AutoRadio").constData());
    aFixed = Named(new QRadioButton(T("FixedRadio", "Fixed"), page), (prefix + "FixedRadio").constData());
    aSpin = Named(new QSpinBox(page), (prefix + "Spin").constData());
    // Stages run from 1 to 10; QSpinBox clamps a loaded stage outside that range.
    aSpin->setRange(1, 10);
    // The group keeps the two radio buttons of this page exclusive of each other.
    auto* group = new QButtonGroup(page);
    group->addButton(aAuto);
    group->addButton(aFixed);
    auto* layout = new QGridLayout(page);
    layout->addWidget(aAuto, 0, 0);
    layout->addWidget(aFixed, 1, 0);
    layout->addWidget(aSpin, 1, 1);
    layout->setRowStretch(2, 1);
    QSpinBox* spin = aSpin;
    // Checking Fixed enables the spin box and checking Auto disables it, through Fixed's toggled
    // signal.
    QObject::connect(aFixed, &QRadioButton::toggled, spin, &QSpinBox::setEnabled);
    aAuto->setChecked(true);
    // Checking Auto at the start leaves Fixed unchecked and unsignalled, so the spin box has to be
    // disabled by hand.
    spin->setEnabled(false);
    return page;
}

void LoadStagePage(QRadioButton* aAuto, QRadioButton* aFixed, QSpinBox* aSpin, const TDataBoxValues& aValues)
{
    (aValues.StageType == stFixed ? aFixed : aAuto)->setChecked(true);
    // The stage is loaded even for Auto, so switching to Fixed shows the stored number.
    aSpin->setValue(aValues.Stage);
    // Set directly as well, because setChecked on a button that is already checked emits no
    // toggled.
    aSpin->setEnabled(aValues.StageType == stFixed);
}

} // namespace

// Adding a new box: there is no edited box, so accept creates one.
TAddDataBoxForm::TAddDataBoxForm(int aFieldType, const TLabelDesign& aDesign, QWidget* aParent)
    : TAddDataBoxForm(nullptr, aFieldType, aDesign, aParent)
{
}

// Editing: aBox is written in place on accept, so it has to outlive the dialog.
TAddDataBoxForm::TAddDataBoxForm(
    TLabelBox& aBox, int aFieldType, const TLabelDesign& aDesign, QWidget* aParent)
    : TAddDataBoxForm(&aBox, aFieldType, aDesign, aParent)
{
}

TAddDataBoxForm::TAddDataBoxForm(
    TLabelBox* aBox, int aFieldType, const TLabelDesign& aDesign, QWidget* aParent)
    : QDialog(aParent)
    , fEditedBox(aBox)
    , fFieldType(aFieldType)
    , fLabelsType(aDesign.LabelsType)
{
    // The controls must exist before the combo is filled and values are loaded into it.
    BuildControls();
    // Each item's data is the data type as an int, which LoadValues finds and Values reads back.
    for (const TBoxDataTypeInfo* info : OfferedBoxDataTypes(fLabelsType))
        fDataTypeCombo->addItem(
            LabelDataTypeManager().Caption(info->TitleTranslationConstant), int(info->BoxDataType));

    const bool text = fFieldType == dbfText;
    if (fEditedBox) {
        setWindowTitle(text ? Tr(QStringLiteral("STR_EDIT_TEXT_BOX"), QStringLiteral("Edit text box"))
                            : Tr(QStringLiteral("STR_EDIT_DATA_BOX"), QStringLiteral("Edit data box")));
        LoadValues(DataBoxValuesOf(*fEditedBox, fFieldType, fLabelsType));
    } else {
        setWindowTitle(text ? Tr(QStringLiteral("STR_ADD_TEXT_BOX"), QStringLiteral("Add text box"))
                            : Tr(QStringLiteral("STR_ADD_DATA_BOX"), QStringLiteral("Add data box")));
        LoadValues(NewDataBoxValues(fFieldType, fLabelsType));
    }
    // Text boxes use the line edit and other simple boxes use the data type combo; both live on
    // the simple page.
    fTextEdit->setVisible(text);
    fDataTypeCombo->setVisible(!text);
    // Expression boxes show the advanced page (index 1) and all others the simple page (index 0).
    fInputPages->setCurrentIndex(fFieldType == dbfExpression ? 1 : 0);
    // Connected after LoadValues so loading does not run the handler; the direct call below sets
    // the starting state instead.
    connect(fDataTypeCombo, &QComboBox::currentIndexChanged, this, &TAddDataBoxForm::DataTypeChanged);
    DataTypeChanged();
}

TAddDataBoxForm::~TAddDataBoxForm() = default;

// Creates every child widget and layout and wires the font and colour buttons. The order of
// addWidget calls fixes the page indices that the constructor and SetAdditionalInfo use.
void TAddDataBoxForm::BuildControls()
{
    // The input: a text or a data type on the simple page, an expression on the advanced one.
    fInputPages = Named(new QStackedWidget(this), "InputPages");
    auto* simplePage = new QWidget;
    fTextEdit = Named(new QLineEdit(simplePage), "TextEdit");
    fDataTypeCombo = Named(new QComboBox(simplePage), "DataTypeCombo");
    auto* simpleLayout = new QVBoxLayout(simplePage);
    simpleLayout->setContentsMargins(0, 0, 0, 0);
    simpleLayout->addWidget(fTextEdit);
    simpleLayout->addWidget(fDataTypeCombo);
    auto* advancedPage = new QWidget;
    fExpressionEdit = Named(new QPlainTextEdit(advancedPage), "ExpressionMemo");
    fConditionalImageCheck
        = Named(new QCheckBox(T("ConditionalImageCheck", "Is conditional image"), advancedPage),
            "ConditionalImageCheck");
    auto* advancedLayout = new QVBoxLayout(advancedPage);
    advancedLayout->setContentsMargins(0, 0, 0, 0);
    advancedLayout->addWidget(fExpressionEdit, 1);
    advancedLayout->addWidget(fConditionalImageCheck);
    fInputPages->addWidget(simplePage);
    fInputPages->addWidget(advancedPage);

    fAlignmentGroup = Named(new QGroupBox(T("AlignmentGroup", "Alignment"), this), "AlignmentGroup");
    fLeftRadio = Named(new QRadioButton(T("LeftRadio", "Left"), fAlignmentGroup), "LeftRadio");
    fCenterRadio = Named(new QRadioButton(T("CenterRadio", "Center"), fAlignmentGroup), "CenterRadio");
    fRightRadio = Named(new QRadioButton(T("RightRadio", "Right"), fAlignmentGroup), "RightRadio");
    auto* alignmentLayout = new QHBoxLayout(fAlignmentGroup);
    alignmentLayout->addWidget(fLeftRadio);
    alignmentLayout->addWidget(fCenterRadio);
    alignmentLayout->addWidget(fRightRadio);

    auto* fontGroup = Named(new QGroupBox(T("FontGroup", "Font"), this), "FontGroup");
    auto* changeFont
        = Named(new QPushButton(T("ChangeFontButton", "Change font"), fontGroup), "ChangeFontButton");
    // The font dialog has no colour: the text colour has a button of its own.
    auto* textColour
        = Named(new QPushButton(T("TextColourButton", "Text colour"), fontGroup), "TextColourButton");
    fSample = Named(new QLabel(T("SamplePanel", "Sample text"), fontGroup), "SamplePanel");
    fSample->setAlignment(Qt::AlignCenter);
    fSample->setFrameShape(QFrame::StyledPanel);
    fSample->setMinimumHeight(40);
    auto* fontLayout = new QGridLayout(fontGroup);
    fontLayout->addWidget(changeFont, 0, 0);
    fontLayout->addWidget(textColour, 1, 0);
    fontLayout->addWidget(fSample, 0, 1, 2, 1);
    fontLayout->setColumnStretch(1, 1);

    auto* backgroundGroup = Named(new QGroupBox(T("BackgroundGroup", "Background"), this), "BackgroundGroup");
    fColourPanel = Named(new QLabel(backgroundGroup), "ColourPanel");
    fColourPanel->setFrameShape(QFrame::StyledPanel);
    fColourPanel->setMinimumSize(40, 20);
    // The panel shows the background colour through its palette, and it only paints that colour
    // because auto fill is on.
    fColourPanel->setAutoFillBackground(true);
    auto* changeColor = Named(
        new QPushButton(T("ChangeColorButton", "Change color"), backgroundGroup), "ChangeColorButton");
    fTransparentRadio
        = Named(new QRadioButton(T("TransparentRadio", "Transparent background"), backgroundGroup),
            "TransparentRadio");
    fColouredRadio = Named(
        new QRadioButton(T("ColouredRadio", "Coloured background"), backgroundGroup), "ColouredRadio");
    auto* backgroundLayout = new QGridLayout(backgroundGroup);
    backgroundLayout->addWidget(fColourPanel, 0, 0);
    backgroundLayout->addWidget(changeColor, 1, 0);
    backgroundLayout->addWidget(fTransparentRadio, 0, 1);
    backgroundLayout->addWidget(fColouredRadio, 1, 1);

    fAdditionalGroup
        = Named(new QGroupBox(T("AdditionalGroup", "Additional information"), this), "AdditionalInfoGroup");
    fAdditionalPages = Named(new QStackedWidget(fAdditionalGroup), "AdditionalPages");
    // Page 0 holds the stage controls and page 1 the split time stage controls; SetAdditionalInfo
    // picks pages by this order.
    fAdditionalPages->addWidget(StagePage(fStageAutoRadio, fStageFixedRadio, fStageSpin, "Stage"));
    fAdditionalPages->addWidget(StagePage(fSplitAutoRadio, fSplitFixedRadio, fSplitStageSpin, "SplitStage"));
    auto* additionalLayout = new QVBoxLayout(fAdditionalGroup);
    additionalLayout->addWidget(fAdditionalPages);

    auto* left = new QVBoxLayout;
    left->addWidget(fInputPages, 1);
    left->addWidget(fAlignmentGroup);
    left->addWidget(fontGroup);
    left->addWidget(backgroundGroup);
    AddOkCancelButtons(*this, *left);
    auto* layout = new QHBoxLayout(this);
    // A fixed size constraint makes the dialog shrink and grow with the controls that are shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(left);
    layout->addWidget(fAdditionalGroup, 0, Qt::AlignTop);
    fExpressionEdit->setMinimumSize(300, 120);

    connect(changeFont, &QPushButton::clicked, this, &TAddDataBoxForm::ChangeFont);
    connect(textColour, &QPushButton::clicked, this, &TAddDataBoxForm::ChangeTextColour);
    connect(changeColor, &QPushButton::clicked, this, &TAddDataBoxForm::ChangeColor);
}

// Fills the controls from aValues. Only the stage page that the field type and data type call for
// is loaded; the other page keeps its defaults.
void TAddDataBoxForm::LoadValues(const TDataBoxValues& aValues)
{
    fTextEdit->setText(aValues.Text);
    // A data type missing from the combo gives index -1, an empty selection, which Values then
    // reads as dtNone.
    fDataTypeCombo->setCurrentIndex(fDataTypeCombo->findData(int(aValues.DataType)));
    fExpressionEdit->setPlainText(aValues.Expression);
    fConditionalImageCheck->setChecked(aValues.IsConditionalImage);
    switch (DataBoxAdditionalInfo(fFieldType, aValues.DataType)) {
    case itStage:
        LoadStagePage(fStageAutoRadio, fStageFixedRadio, fStageSpin, aValues);
        break;
    case itSplitTimes:
        LoadStagePage(fSplitAutoRadio, fSplitFixedRadio, fSplitStageSpin, aValues);
        break;
    default:
        break;
    }
    // Any alignment other than centre or right shows as left.
    switch (aValues.Alignment) {
    case taCenter:
        fCenterRadio->setChecked(true);
        break;
    case taRightJustify:
        fRightRadio->setChecked(true);
        break;
    default:
        fLeftRadio->setChecked(true);
        break;
    }
    (aValues.BackgroundType == btColoured ? fColouredRadio : fTransparentRadio)->setChecked(true);
    // Font and background colour live in members rather than controls; UpdateSample shows them.
    fFont = aValues.Font;
    fBackgroundColor = aValues.BackgroundColor;
    UpdateSample();
}

// Reads the controls into a fresh value set. Stage type and stage come from the split page when
// the data type calls for split times, and from the stage page otherwise, even when no stage is
// needed at all.
TDataBoxValues TAddDataBoxForm::Values() const
{
    TDataBoxValues values;
    values.FieldType = fFieldType;
    values.Text = fTextEdit->text();
    const QVariant dataType = fDataTypeCombo->currentData();
    values.DataType = dataType.isValid() ? TBoxDataType(dataType.toInt()) : dtNone;
    values.Expression = fExpressionEdit->toPlainText();
    values.IsConditionalImage = fConditionalImageCheck->isChecked();
    const bool split = DataBoxAdditionalInfo(fFieldType, values.DataType) == itSplitTimes;
    values.StageType = (split ? fSplitFixedRadio : fStageFixedRadio)->isChecked() ? stFixed : stAuto;
    values.Stage = (split ? fSplitStageSpin : fStageSpin)->value();
    values.Alignment = fCenterRadio->isChecked() ? taCenter
        : fRightRadio->isChecked()               ? taRightJustify
                                                 : taLeftJustify;
    values.BackgroundType = fColouredRadio->isChecked() ? btColoured : btTransparent;
    values.BackgroundColor = fBackgroundColor;
    values.Font = fFont;
    return values;
}

// Runs on every combo change and once from the constructor.
void TAddDataBoxForm::DataTypeChanged()
{
    const QVariant dataType = fDataTypeCombo->currentData();
    const bool splitTimes = dataType.isValid() && TBoxDataType(dataType.toInt()) == dtCompetitorSplitTimes;
    // Split times are laid out in cells; a text alignment means nothing there.
    fAlignmentGroup->setEnabled(!splitTimes);
    for (QRadioButton* radio : { fLeftRadio, fCenterRadio, fRightRadio })
        radio->setEnabled(!splitTimes);
    SetAdditionalInfo();
}

void TAddDataBoxForm::SetAdditionalInfo()
{
    const QVariant dataType = fDataTypeCombo->currentData();
    // Expression boxes never show the additional group, whatever the hidden combo holds.
    const TBoxAdditionalInfoType info = dataType.isValid() && fFieldType != dbfExpression
        ? DataBoxAdditionalInfo(fFieldType, TBoxDataType(dataType.toInt()))
        : itNone;
    fAdditionalGroup->setVisible(info != itNone);
    if (info != itNone)
        fAdditionalPages->setCurrentIndex(info == itSplitTimes ? 1 : 0);
}

// Every font or colour change goes through these setters, so the sample and the colour panel
// always match the members.
void TAddDataBoxForm::SetSampleFont(const TDesignFont& aFont)
{
    fFont = aFont;
    UpdateSample();
}

void TAddDataBoxForm::SetBackgroundColor(TDesignColor aColor)
{
    fBackgroundColor = aColor;
    UpdateSample();
}

void TAddDataBoxForm::UpdateSample()
{
    fSample->setFont(fFont.ToQFont());
    QPalette sample = fSample->palette();
    // The design font's colour is drawn as the sample's text colour.
    sample.setColor(QPalette::WindowText, fFont.QtColor());
    fSample->setPalette(sample);
    QPalette panel = fColourPanel->palette();
    panel.setColor(QPalette::Window, DesignColorToQColor(fBackgroundColor));
    fColourPanel->setPalette(panel);
}

// Starts from a copy of the current font, so anything AssignQFont does not set stays as it was.
void TAddDataBoxForm::ChangeFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, fFont.ToQFont(), this);
    if (!ok)
        return;
    TDesignFont chosen = fFont;
    chosen.AssignQFont(font);
    SetSampleFont(chosen);
}

void TAddDataBoxForm::ChangeTextColour()
{
    const QColor colour = QColorDialog::getColor(fFont.QtColor(), this);
    // An invalid colour means the dialog was cancelled, and nothing changes.
    if (!colour.isValid())
        return;
    TDesignFont chosen = fFont;
    chosen.Color = QColorToDesignColor(colour);
    SetSampleFont(chosen);
}

void TAddDataBoxForm::ChangeColor()
{
    const QColor colour = QColorDialog::getColor(DesignColorToQColor(fBackgroundColor), this);
    if (colour.isValid())
        SetBackgroundColor(QColorToDesignColor(colour));
}

// Puts focus on the input this field type uses, each time the dialog is shown.
void TAddDataBoxForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    if (fFieldType == dbfExpression)
        fExpressionEdit->setFocus();
    else if (fFieldType == dbfText)
        fTextEdit->setFocus();
    else
        fDataTypeCombo->setFocus();
}

// Stays open while CheckDataBoxValues refuses the values, moving focus to the field it names.
// Otherwise it writes the values into the edited box or a newly made one and closes as accepted.
void TAddDataBoxForm::accept()
{
    const TDataBoxValues values = Values();
    if (const auto refusal = CheckDataBoxValues(values, fLabelsType)) {
        ShowErrorMessage(refusal->Message);
        switch (refusal->Field) {
        case TDataBoxField::Text:
            fTextEdit->setFocus();
            break;
        case TDataBoxField::Expression:
            fExpressionEdit->setFocus();
            break;
        case TDataBoxField::DataType:
            fDataTypeCombo->setFocus();
            break;
        }
        return;
    }
    // A new box is created only once the values have passed the check.
    if (!fEditedBox)
        fNewBox = std::make_unique<TLabelBox>();
    ApplyDataBoxValues(values, *LabelBox());
    QDialog::accept();
}
