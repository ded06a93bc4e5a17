/*
 * The dialog that edits one report box. The constructor builds a tab control (Basic, Format) and a
 * stacked side panel holding the stage and fee pages, fills the data-type combo with the types
 * offered for the box's band and the fee list with the custom fields, shows only the input that
 * suits the box type, and loads the box's current values. Each change of data type runs
 * DataTypeChanged, which picks the side page, sets the shift-down row and refills the format list.
 * On OK, Values gathers every control and AcceptBoxDialog checks and stores them; after a refusal
 * the dialog stays open.
 */
#include "output/design/ui/AddBoxToUserDefinedReportForm.h"

#include "core/base/FormatManager.h"
#include "core/base/Translations.h"
#include "shell/ui/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The translation scope of this dialog's own texts, also handed to the stage page and the
// appearance groups so their keys resolve in the same scope.
const QString Scope = QStringLiteral("TAddBoxToUserDefinedReportForm");

// T looks a key up in this dialog's scope, S in the shared strings; both take the key as Latin-1
// and the default text as UTF-8.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(Scope, QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

QString S(const char* aKey, const char* aDefault)
{
    return Tr(QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

// findData gives -1 for a value the combo lacks, and max turns that into row 0, so an unknown
// alignment or shift mode shows as the first entry (Left, Top or Never).
void SelectData(QComboBox& aCombo, int aValue)
{
    aCombo.setCurrentIndex(std::max(aCombo.findData(aValue), 0));
}

// The additional pages, in the stacked widget's order.
enum TAdditionalPage { apStage = 0, apFee = 1 };

} // namespace

// fOffered is read once from the box's owner band, which must exist; SelectedDataType indexes it
// by combo row, so the combo must be filled from it in the same order and never reordered.
TAddBoxToUserDefinedReportForm::TAddBoxToUserDefinedReportForm(
    TReportBox& aBox, const TUserDefinedReport& aReport, QWidget* aParent)
    : QDialog(aParent)
    , fBox(aBox)
    , fReport(aReport)
    , fBandType(aBox.OwnerBand->BandType)
    , fOffered(BoxDialogDataTypes(aReport, *aBox.OwnerBand))
{
    setWindowTitle(T("Caption", "Add data box"));
    BuildControls();

    for (const TUserDefinedReportDataTypeInfo* info : fOffered)
        fBoxTypeCombo->addItem(info->TranslatedTitle(), int(info->BoxDataType));
    // No data type is chosen until LoadValues selects the box's own; the signal is not connected
    // yet, so nothing reacts to this.
    fBoxTypeCombo->setCurrentIndex(-1);
    // The list does not change while the dialog is up: read it once, so that switching data types
    // back and forth keeps the organiser's ticks.
    for (const TReportFeeCustomField& field : ReportFeeCustomFields()) {
        auto* item = new QListWidgetItem(field.FieldName, fCustomFieldsCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, field.ID);
    }

    const bool text = fBox.BoxType == udrbtText;
    const bool data = fBox.BoxType == udrbtSimpleExpression;
    const bool expression = fBox.BoxType == udrbtAdvancedExpression;
    fTextEdit->setVisible(text);
    fBoxTypeCombo->setVisible(data);
    fExpressionMemo->setVisible(expression);

    LoadValues(BoxDialogValuesOf(fBox, fOffered));
    // Connected after LoadValues, which runs DataTypeChanged itself once, so loading does not run
    // it a second time through the signal.
    connect(fBoxTypeCombo, &QComboBox::currentIndexChanged, this,
        &TAddBoxToUserDefinedReportForm::DataTypeChanged);
}

TAddBoxToUserDefinedReportForm::~TAddBoxToUserDefinedReportForm() = default;

void TAddBoxToUserDefinedReportForm::BuildControls()
{
    fPageControl = Named(new QTabWidget(this), "PageControl");
    fPageControl->addTab(BuildBasicPage(), T("BasicTab", "Basic"));
    auto* formatPage = new QWidget;
    fFormatsListBox = Named(new QListWidget(formatPage), "FormatsListBox");
    auto* formatLabel = Named(new QLabel(T("FormatLabel", "Format:"), formatPage), "FormatLabel");
    formatLabel->setBuddy(fFormatsListBox);
    auto* formatLayout = new QVBoxLayout(formatPage);
    formatLayout->addWidget(formatLabel);
    formatLayout->addWidget(fFormatsListBox, 1);
    fPageControl->addTab(formatPage, T("FormatTab", "Format"));

    // The stage and fee pages sit beside the tabs, one at a time, without tabs of their own.
    fAdditionalPages = Named(new QStackedWidget(this), "AdditionalPages");
    auto* stageGroup = Named(new QGroupBox(T("StageGroup", "Stage")), "StageGroup");
    auto* stageLayout = new QVBoxLayout(stageGroup);
    stageLayout->addWidget(StageChoicePage(fStage, Scope, "Stage"));
    auto* stagePage = new QWidget;
    auto* stagePageLayout = new QVBoxLayout(stagePage);
    stagePageLayout->setContentsMargins(0, 0, 0, 0);
    stagePageLayout->addWidget(stageGroup);
    stagePageLayout->addStretch(1);
    // Inserted at apStage and apFee so that the enum values are the stacked widget's page indexes.
    fAdditionalPages->insertWidget(apStage, stagePage);
    fAdditionalPages->insertWidget(apFee, BuildFeePage());
    // Hidden until DataTypeChanged finds a page for the chosen data type.
    fAdditionalPages->setVisible(false);

    auto* leftWidget = new QWidget(this);
    auto* left = new QVBoxLayout(leftWidget);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(fPageControl, 1);
    AddOkCancelButtons(*this, *left);
    auto* layout = new QHBoxLayout(this);
    // With a fixed size constraint the dialog always takes its layout's size, so hiding the side
    // panel shrinks it back and showing it widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(leftWidget);
    layout->addWidget(fAdditionalPages);
    const QMargins margins = layout->contentsMargins();
    // The left part's minimum is the narrow width less the margins, so a dialog without the panel
    // is at least 327 wide; the panel's minimum is 610 - 327 = 283 less the spacing, so with it
    // shown the dialog reaches at least 610.
    leftWidget->setMinimumWidth(BoxDialogNarrowWidth - margins.left() - margins.right());
    fAdditionalPages->setMinimumWidth(BoxDialogWideWidth - BoxDialogNarrowWidth - layout->spacing());
}

QWidget* TAddBoxToUserDefinedReportForm::BuildBasicPage()
{
    auto* page = new QWidget;
    fTextEdit = Named(new QLineEdit(page), "TextEdit");
    fBoxTypeCombo = Named(new QComboBox(page), "BoxTypeCombo");
    fExpressionMemo = Named(new QPlainTextEdit(page), "AdvancedExpressionMemo");
    fExpressionMemo->setMinimumHeight(90);

    fHorizontalAlignmentCombo = Named(new QComboBox(page), "HorizontalAlignmentCombo");
    // Each item carries its enum value as data; SelectData matches it on load and Values casts it
    // back, so the data must stay the enum value.
    fHorizontalAlignmentCombo->addItem(S("STR_LEFT", "Left"), int(TReportBoxAlignment::taLeftJustify));
    fHorizontalAlignmentCombo->addItem(S("STR_CENTER", "Center"), int(TReportBoxAlignment::taCenter));
    fHorizontalAlignmentCombo->addItem(S("STR_RIGHT", "Right"), int(TReportBoxAlignment::taRightJustify));
    fVerticalAlignmentCombo = Named(new QComboBox(page), "VerticalAlignmentCombo");
    fVerticalAlignmentCombo->addItem(S("STR_TOP", "Top"), int(TReportBoxVerticalAlignment::taAlignTop));
    fVerticalAlignmentCombo->addItem(
        S("STR_VERTICAL_CENTER", "Center"), int(TReportBoxVerticalAlignment::taVerticalCenter));
    fVerticalAlignmentCombo->addItem(
        S("STR_BOTTOM", "Bottom"), int(TReportBoxVerticalAlignment::taAlignBottom));
    fShiftDownCombo = Named(new QComboBox(page), "ShiftDownCombo");
    fShiftDownCombo->addItem(S("STR_SHIFT_NEVER", "Never"), int(smNever));
    fShiftDownCombo->addItem(S("STR_SHIFT_ALWAYS", "Always"), int(smAlways));
    fShiftDownCombo->addItem(S("STR_SHIFT_WHEN_OVERLAPPED", "When overlapped"), int(smWhenOverlapped));
    fShiftDownLabel = Named(new QLabel(T("ShiftDownLabel", "Shift down:"), page), "ShiftDownLabel");
    fShiftDownLabel->setBuddy(fShiftDownCombo);

    auto* combos = new QFormLayout;
    combos->addRow(T("HorizontalAlignmentLabel", "Horizontal alignment:"), fHorizontalAlignmentCombo);
    combos->addRow(T("VerticalAlignmentLabel", "Vertical alignment:"), fVerticalAlignmentCombo);
    combos->addRow(fShiftDownLabel, fShiftDownCombo);

    // The background and font groups come from this helper; LoadValues, Values and the two setters
    // all go through it.
    fAppearance = new TBoxAppearance(*this, Scope);
    auto* layout = new QVBoxLayout(page);
    // Only one input shows: the layout fits the page to it.
    layout->addWidget(fTextEdit);
    layout->addWidget(fBoxTypeCombo);
    layout->addWidget(fExpressionMemo);
    layout->addLayout(combos);
    layout->addWidget(fAppearance->BackgroundGroup());
    layout->addWidget(fAppearance->FontGroup());
    layout->addStretch(1);
    return page;
}

QWidget* TAddBoxToUserDefinedReportForm::BuildFeePage()
{
    auto* page = new QWidget;
    auto* group
        = Named(new QGroupBox(T("CustomFieldsGroup", "Add custom fields fee"), page), "CustomFieldsGroup");
    fAllCustomFieldsRadio = Named(
        new QRadioButton(T("AllCustomFieldsRadio", "All custom fields"), group), "AllCustomFieldsRadio");
    fNthCustomFieldRadio
        = Named(new QRadioButton(T("NthCustomFieldRadio", "Nth custom field with fee"), group),
            "NthCustomFieldRadio");
    fNthCustomFieldSpin = Named(new QSpinBox(group), "NthCustomFieldSpin");
    // QSpinBox clamps setValue to this range, so a stored NthCustomField outside 1 to 100 loads as
    // the nearer end.
    fNthCustomFieldSpin->setRange(1, 100);
    fSelectCustomFieldsRadio
        = Named(new QRadioButton(T("SelectCustomFieldsRadio", "Select custom fields"), group),
            "SelectCustomFieldsRadio");
    fCustomFieldsCheckListBox = Named(new QListWidget(group), "CustomFieldsCheckListBox");
    fNoneCustomFieldsRadio
        = Named(new QRadioButton(T("NoneCustomFieldsRadio", "None"), group), "NoneCustomFieldsRadio");
    // The button group keeps the four choices exclusive within the group box.
    auto* radios = new QButtonGroup(group);
    for (QRadioButton* radio :
        { fAllCustomFieldsRadio, fNthCustomFieldRadio, fSelectCustomFieldsRadio, fNoneCustomFieldsRadio })
        radios->addButton(radio);
    // The number and the list mean something only under their own choice.
    connect(fNthCustomFieldRadio, &QRadioButton::toggled, fNthCustomFieldSpin, &QSpinBox::setEnabled);
    connect(
        fSelectCustomFieldsRadio, &QRadioButton::toggled, fCustomFieldsCheckListBox, &QWidget::setEnabled);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(fAllCustomFieldsRadio, 0, 0, 1, 2);
    groupLayout->addWidget(fNthCustomFieldRadio, 1, 0);
    groupLayout->addWidget(fNthCustomFieldSpin, 1, 1);
    groupLayout->addWidget(fSelectCustomFieldsRadio, 2, 0, 1, 2);
    groupLayout->addWidget(fCustomFieldsCheckListBox, 3, 0, 1, 2);
    groupLayout->addWidget(fNoneCustomFieldsRadio, 4, 0, 1, 2);

    fAddStartFeeCheckBox
        = Named(new QCheckBox(T("AddStartFeeCheckBox", "Add start fee"), page), "AddStartFeeCheckBox");
    fAddChipRentFeeCheckBox = Named(
        new QCheckBox(T("AddChipRentFeeCheckBox", "Add chip rent fee"), page), "AddChipRentFeeCheckBox");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group, 1);
    layout->addWidget(fAddStartFeeCheckBox);
    layout->addWidget(fAddChipRentFeeCheckBox);
    return page;
}

// The data type is selected before DataTypeChanged runs, so the side page, the shift row and the
// formats fit the loaded type; the format row is then found from fBox.FormatString, not from
// aValues.FormatString.
void TAddBoxToUserDefinedReportForm::LoadValues(const TReportBoxDialogValues& aValues)
{
    fTextEdit->setText(aValues.Text);
    fExpressionMemo->setPlainText(aValues.AdvancedExpression);
    fAppearance->SetFont(aValues.Font);
    fAppearance->SetBackgroundColor(aValues.BackgroundColor);
    fAppearance->SetColoured(aValues.Coloured);
    // Only data boxes select a type; the others keep row -1, which SelectedDataType reports as
    // none anyway.
    if (fBox.BoxType == udrbtSimpleExpression)
        fBoxTypeCombo->setCurrentIndex(
            aValues.DataType ? fBoxTypeCombo->findData(int(aValues.DataType->BoxDataType)) : -1);
    DataTypeChanged();
    SelectData(*fHorizontalAlignmentCombo, int(aValues.Alignment));
    SelectData(*fVerticalAlignmentCombo, int(aValues.VerticalAlignment));
    SelectData(*fShiftDownCombo, int(aValues.ShiftMode));

    fStage.Load(aValues.FixedStage, aValues.Stage);
    // A row is ticked when its ID is among the checked IDs; checked IDs that have no row in the
    // list are dropped.
    for (int row = 0; row < fCustomFieldsCheckListBox->count(); ++row) {
        QListWidgetItem* item = fCustomFieldsCheckListBox->item(row);
        const bool checked = std::find(aValues.CheckedCustomFieldIDs.begin(),
                                 aValues.CheckedCustomFieldIDs.end(), item->data(Qt::UserRole).toInt())
            != aValues.CheckedCustomFieldIDs.end();
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Any other value, cfstNone included, selects None.
    switch (aValues.CustomFieldType) {
    case cfstAll:
        fAllCustomFieldsRadio->setChecked(true);
        break;
    case cfstNthWithFee:
        fNthCustomFieldRadio->setChecked(true);
        break;
    case cfstSumByID:
        fSelectCustomFieldsRadio->setChecked(true);
        break;
    default:
        fNoneCustomFieldsRadio->setChecked(true);
        break;
    }
    // The toggled connections react only to changes, and the spin box and list start enabled, so
    // their state is set here from whichever radio ended up checked.
    fNthCustomFieldSpin->setEnabled(fNthCustomFieldRadio->isChecked());
    fCustomFieldsCheckListBox->setEnabled(fSelectCustomFieldsRadio->isChecked());
    fNthCustomFieldSpin->setValue(aValues.NthCustomField);
    fAddStartFeeCheckBox->setChecked(aValues.AddStartFee);
    fAddChipRentFeeCheckBox->setChecked(aValues.AddChipRentFee);
}

// Null for text and expression boxes and while no row is chosen; the range check also covers the
// -1 of an empty choice.
const TUserDefinedReportDataTypeInfo* TAddBoxToUserDefinedReportForm::SelectedDataType() const
{
    const int index = fBoxTypeCombo->currentIndex();
    if (fBox.BoxType != udrbtSimpleExpression || index < 0 || index >= int(fOffered.size()))
        return nullptr;
    return fOffered[std::size_t(index)];
}

void TAddBoxToUserDefinedReportForm::DataTypeChanged()
{
    const TUserDefinedReportDataTypeInfo* dataType = SelectedDataType();
    // For itNone the panel is only hidden and its current page is left as it was.
    const auto page = BoxDialogAdditionalPage(fBox, dataType);
    fAdditionalPages->setVisible(page != TUserDefinedReportBoxAdditionalInfoType::itNone);
    if (page == TUserDefinedReportBoxAdditionalInfoType::itStage)
        fAdditionalPages->setCurrentIndex(apStage);
    else if (page == TUserDefinedReportBoxAdditionalInfoType::itFee)
        fAdditionalPages->setCurrentIndex(apFee);
    // Text and expression boxes never choose a data type and keep the row shown.
    if (fBox.BoxType == udrbtSimpleExpression) {
        const bool shift = ShiftDownVisible(fReport, fBandType);
        fShiftDownLabel->setVisible(shift);
        fShiftDownCombo->setVisible(shift);
    }
    // The formats depend on the chosen type's format kind, so the list is rebuilt on each change.
    FillFormats();
}

void TAddBoxToUserDefinedReportForm::FillFormats()
{
    fFormatsListBox->clear();
    // Without a global format manager an empty local one is passed, so the list offers only what
    // BoxDialogFormats gives for an empty catalogue.
    const TFormatManager none;
    const auto choices = BoxDialogFormats(fBox, SelectedDataType(), FormatManager ? *FormatManager : none);
    for (const TReportFormatChoice& choice : choices) {
        auto* item = new QListWidgetItem(choice.Caption, fFormatsListBox);
        item->setData(Qt::UserRole, choice.FormatString);
        // The row is matched against the box's stored format, not the row picked in this dialog,
        // so a format picked before switching data types is not kept; with no match nothing is
        // selected.
        if (choice.FormatString == fBox.FormatString)
            fFormatsListBox->setCurrentItem(item);
    }
}

// Every control is read whether shown or not; AcceptBoxDialog decides which values the box type
// uses.
TReportBoxDialogValues TAddBoxToUserDefinedReportForm::Values() const
{
    TReportBoxDialogValues values;
    values.Text = fTextEdit->text();
    values.AdvancedExpression = fExpressionMemo->toPlainText();
    values.DataType = SelectedDataType();
    values.Font = fAppearance->Font();
    values.BackgroundColor = fAppearance->BackgroundColor();
    values.Coloured = fAppearance->Coloured();
    values.Alignment = TReportBoxAlignment(fHorizontalAlignmentCombo->currentData().toInt());
    values.VerticalAlignment = TReportBoxVerticalAlignment(fVerticalAlignmentCombo->currentData().toInt());
    values.ShiftMode = TShiftMode(fShiftDownCombo->currentData().toInt());
    // With no current row FormatString stays empty, the same as "No formatting".
    if (const QListWidgetItem* format = fFormatsListBox->currentItem())
        values.FormatString = format->data(Qt::UserRole).toString();
    values.Stage = fStage.Spin->value();
    values.FixedStage = fStage.Fixed->isChecked();
    // With no radio checked the sum type falls through to cfstNone.
    values.CustomFieldType = fAllCustomFieldsRadio->isChecked() ? cfstAll
        : fNthCustomFieldRadio->isChecked()                     ? cfstNthWithFee
        : fSelectCustomFieldsRadio->isChecked()                 ? cfstSumByID
                                                                : cfstNone;
    values.NthCustomField = fNthCustomFieldSpin->value();
    // Collected in the list's row order, which is the order ReportFeeCustomFields gave.
    for (int row = 0; row < fCustomFieldsCheckListBox->count(); ++row) {
        const QListWidgetItem* item = fCustomFieldsCheckListBox->item(row);
        if (item->checkState() == Qt::Checked)
            values.CheckedCustomFieldIDs.push_back(item->data(Qt::UserRole).toInt());
    }
    values.AddStartFee = fAddStartFeeCheckBox->isChecked();
    values.AddChipRentFee = fAddChipRentFeeCheckBox->isChecked();
    return values;
}

void TAddBoxToUserDefinedReportForm::SetSampleFont(const TDesignFont& aFont)
{
    fAppearance->SetFont(aFont);
}

void TAddBoxToUserDefinedReportForm::SetBackgroundColor(TDesignColor aColor)
{
    fAppearance->SetBackgroundColor(aColor);
}

// Each showing starts on the Basic tab, with focus on the one input that suits the box type.
void TAddBoxToUserDefinedReportForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    fPageControl->setCurrentIndex(0);
    if (fBox.BoxType == udrbtAdvancedExpression)
        fExpressionMemo->setFocus();
    else if (fBox.BoxType == udrbtText)
        fTextEdit->setFocus();
    else
        fBoxTypeCombo->setFocus();
}

void TAddBoxToUserDefinedReportForm::accept()
{
    // On a refusal the box is left unchanged and the dialog stays open; the message is shown
    // before focus moves.
    if (const auto refusal = AcceptBoxDialog(fBox, Values())) {
        ShowErrorMessage(*refusal);
        // For a text box the focus is left where it was.
        if (fBox.BoxType == udrbtAdvancedExpression) {
            fPageControl->setCurrentIndex(0);
            fExpressionMemo->setFocus();
        } else if (fBox.BoxType == udrbtSimpleExpression) {
            fPageControl->setCurrentIndex(0);
            fBoxTypeCombo->setFocus();
        }
        return;
    }
    // Reached only after AcceptBoxDialog has stored the values; only then does the dialog close as
    // accepted.
    QDialog::accept();
}
