/*
 * Dialog that adds or edits one box of a label design: a text, a data type or an expression. All
 * three public-facing constructors end in the pointer constructor, where a null box means a new
 * one. The flow runs in order. A TDataBoxValues comes from the edited box or from defaults, and
 * LoadValues puts it into the widgets. On OK, Values() reads them back and CheckDataBoxValues
 * judges them, and ApplyDataBoxValues writes them into LabelBox(). DataTypeChanged and
 * SetAdditionalInfo keep the alignment and the stage page in step with the chosen data type.
 */
#include "output/labels/ui/AddDataBoxForm.h"

#include "core/base/Translations.h"
#include "output/pages/ui/BoxAppearance.h"
#include "shell/ui/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString T(const char* aKey, const char* aDefault)
{
    // The texts are translated in the scope "TAddDataBoxForm".
    return TrIn(QStringLiteral("TAddDataBoxForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

} // namespace

// A null box makes the dialog add a new box instead of editing one.
TAddDataBoxForm::TAddDataBoxForm(int aFieldType, const TLabelDesign& aDesign, QWidget* aParent)
    : TAddDataBoxForm(nullptr, aFieldType, aDesign, aParent)
{
}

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
    BuildControls();
    // The combo offers only the data types of the design's kind of labels, each with its type as
    // item data. A loaded type that is not offered leaves the combo with no selection.
    for (const TBoxDataTypeInfo* info : OfferedBoxDataTypes(fLabelsType))
        fDataTypeCombo->addItem(
            LabelDataTypeManager().Caption(info->TitleTranslationConstant), int(info->BoxDataType));

    // Text boxes show the line edit and all other boxes the combo. Expression boxes get the
    // advanced page instead of both.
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
    fTextEdit->setVisible(text);
    fDataTypeCombo->setVisible(!text);
    fInputPages->setCurrentIndex(fFieldType == dbfExpression ? 1 : 0);
    // The signal is connected only after LoadValues, so loading fires no change. The one direct
    // call then sets the alignment and the additional page for the loaded type.
    connect(fDataTypeCombo, &QComboBox::currentIndexChanged, this, &TAddDataBoxForm::DataTypeChanged);
    DataTypeChanged();
}

TAddDataBoxForm::~TAddDataBoxForm() = default;

void TAddDataBoxForm::BuildControls()
{
    // The input: a text or a data type on the simple page, an expression on the advanced one.
    fInputPages = Named(new QStackedWidget(this), "InputPages");
    // The pages get their parent when they are added to fInputPages, which then owns them.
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

    fAppearance = new TBoxAppearance(*this, QStringLiteral("TAddDataBoxForm"));

    fAdditionalGroup
        = Named(new QGroupBox(T("AdditionalGroup", "Additional information"), this), "AdditionalInfoGroup");
    fAdditionalPages = Named(new QStackedWidget(fAdditionalGroup), "AdditionalPages");
    const QString scope = QStringLiteral("TAddDataBoxForm");
    // The page order must match the indexes SetAdditionalInfo picks: 0 for a stage and 1 for split
    // times.
    fAdditionalPages->addWidget(StageChoicePage(fStage, scope, "Stage"));
    fAdditionalPages->addWidget(StageChoicePage(fSplitStage, scope, "SplitStage"));
    auto* additionalLayout = new QVBoxLayout(fAdditionalGroup);
    additionalLayout->addWidget(fAdditionalPages);

    auto* left = new QVBoxLayout;
    left->addWidget(fInputPages, 1);
    left->addWidget(fAlignmentGroup);
    left->addWidget(fAppearance->FontGroup());
    left->addWidget(fAppearance->BackgroundGroup());
    AddOkCancelButtons(*this, *left);
    auto* layout = new QHBoxLayout(this);
    // The fixed size makes the dialog shrink or grow when the additional group is hidden or shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(left);
    layout->addWidget(fAdditionalGroup, 0, Qt::AlignTop);
    fExpressionEdit->setMinimumSize(300, 120);
}

void TAddDataBoxForm::LoadValues(const TDataBoxValues& aValues)
{
    fTextEdit->setText(aValues.Text);
    fDataTypeCombo->setCurrentIndex(fDataTypeCombo->findData(int(aValues.DataType)));
    fExpressionEdit->setPlainText(aValues.Expression);
    fConditionalImageCheck->setChecked(aValues.IsConditionalImage);
    // Only the stage choice that belongs to the data type is loaded; the other keeps its initial
    // state.
    switch (DataBoxAdditionalInfo(fFieldType, aValues.DataType)) {
    case itStage:
        fStage.Load(aValues.StageType == stFixed, aValues.Stage);
        break;
    case itSplitTimes:
        fSplitStage.Load(aValues.StageType == stFixed, aValues.Stage);
        break;
    default:
        break;
    }
    // Any alignment other than center or right selects Left.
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
    fAppearance->SetColoured(aValues.BackgroundType == btColoured);
    fAppearance->SetFont(aValues.Font);
    fAppearance->SetBackgroundColor(aValues.BackgroundColor);
}

TDataBoxValues TAddDataBoxForm::Values() const
{
    TDataBoxValues values;
    values.FieldType = fFieldType;
    values.Text = fTextEdit->text();
    const QVariant dataType = fDataTypeCombo->currentData();
    // With nothing selected, the data type is dtNone.
    values.DataType = dataType.isValid() ? TBoxDataType(dataType.toInt()) : dtNone;
    values.Expression = fExpressionEdit->toPlainText();
    values.IsConditionalImage = fConditionalImageCheck->isChecked();
    // The stage is read from the split-times choice for split-times data and from fStage in every
    // other case, even for a type that uses no stage.
    const bool split = DataBoxAdditionalInfo(fFieldType, values.DataType) == itSplitTimes;
    const TStageChoice& stage = split ? fSplitStage : fStage;
    values.StageType = stage.Fixed->isChecked() ? stFixed : stAuto;
    values.Stage = stage.Spin->value();
    // Left is the fallback when neither center nor right is checked.
    values.Alignment = fCenterRadio->isChecked() ? taCenter
        : fRightRadio->isChecked()               ? taRightJustify
                                                 : taLeftJustify;
    values.BackgroundType = fAppearance->Coloured() ? btColoured : btTransparent;
    values.BackgroundColor = fAppearance->BackgroundColor();
    values.Font = fAppearance->Font();
    return values;
}

void TAddDataBoxForm::DataTypeChanged()
{
    const QVariant dataType = fDataTypeCombo->currentData();
    // With no selection, the type counts as not split times.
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
    // Expression boxes never show the additional group, even though the hidden combo still holds a
    // data type.
    const TBoxAdditionalInfoType info = dataType.isValid() && fFieldType != dbfExpression
        ? DataBoxAdditionalInfo(fFieldType, TBoxDataType(dataType.toInt()))
        : itNone;
    fAdditionalGroup->setVisible(info != itNone);
    // The page is switched only when the group is shown; a hidden group keeps its last page.
    if (info != itNone)
        fAdditionalPages->setCurrentIndex(info == itSplitTimes ? 1 : 0);
}

void TAddDataBoxForm::SetSampleFont(const TDesignFont& aFont)
{
    fAppearance->SetFont(aFont);
}

void TAddDataBoxForm::SetBackgroundColor(TDesignColor aColor)
{
    fAppearance->SetBackgroundColor(aColor);
}

// Focus goes to the input that matches the box's field type, set after the base class has handled
// the show.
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

void TAddDataBoxForm::accept()
{
    const TDataBoxValues values = Values();
    // A refusal names a message and a field. Focus moves to that field and the dialog stays open.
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
    // A new box is created only once the values have passed the check, so a cancelled or refused
    // dialog creates none.
    if (!fEditedBox)
        fNewBox = std::make_unique<TLabelBox>();
    // The checked values are written into LabelBox()'s box before the dialog closes with
    // QDialog::accept.
    ApplyDataBoxValues(values, *LabelBox());
    QDialog::accept();
}
