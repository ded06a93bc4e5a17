/*
 * Builds the club dialog and keeps the club's payments in memory until OK. The constructor lays
 * out both tabs, fills the country list, loads the payments of an existing club, and binds each
 * editor to a field of the TEditRecord through TRecordBinding. The payment buttons change
 * fPayments through TNewClubPaymentForm, and FillPayments redraws the grid from it after each
 * accepted change, in fPayments' order, so a grid row number is also an index into fPayments.
 * accept copies the editors into the record, sets the start-fee type from the radios, and hands
 * the record, the payments and the stage count to SaveClub.
 */
#include "entries/ui/NewClub.h"

#include "core/base/Translations.h"
#include "core/db/CompetitionData.h"
#include "core/db/FirebirdDBHelper.h"
#include "entries/EditRecord.h"
#include "entries/ui/ListButtons.h"
#include "entries/ui/NewClubPayment.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/MainWindowServices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Looks up the translation key "<aName>.Caption" in the TNewClubForm context, with the English
// text as the fallback. For example, Caption("Label1", "Club name:") looks up "Label1.Caption".
QString Caption(const char* aName, const char* aEnglish)
{
    return TrIn(QStringLiteral("TNewClubForm"), QString::fromLatin1(aName) + QStringLiteral(".Caption"),
        QString::fromUtf8(aEnglish));
}

} // namespace

TNewClubForm::TNewClubForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase, int aOpenType,
    int aRecordID, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fRecord(std::make_unique<TEditRecord>(aDatabase, QStringLiteral("qrvClub"), aOpenType, aRecordID))
    , fBinding(std::make_unique<TRecordBinding>(*fRecord))
{
    setObjectName(QStringLiteral("NewClubForm"));
    setWindowTitle(fRecord->IsNew() ? Tr(QStringLiteral("STR_NEW_CLUB"), QStringLiteral("New club"))
                                    : Tr(QStringLiteral("STR_EDIT_CLUB"), QStringLiteral("Edit club")));
    // Both flags need competition data. Blocks count as used only when the setting is neither
    // empty nor 0.
    const bool handlingFees = CompetitionData && CompetitionData->Set_HandlingFees != 0;
    const bool usingBlocks = CompetitionData && !CompetitionData->Set_UsingBlocks.isEmpty()
        && CompetitionData->Set_UsingBlocks != Variant(0);
    // The clamp keeps the count inside 1..MaxStages, so a stage count of 0 still enables stage 1.
    // The count is also what SaveClub receives.
    fNumberOfStages = std::clamp(GetNumberOfStages(), 1, MaxStages);

    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);

    // Basic info.
    BasicInfoSheet = new QWidget;
    BasicInfoSheet->setObjectName(QStringLiteral("BasicInfoSheet"));
    PageControl->addTab(BasicInfoSheet, Caption("BasicInfoSheet", "Basic info"));
    auto* basic = new QVBoxLayout(BasicInfoSheet);
    auto* names = new QFormLayout;
    ClubNameDBEdit = new QLineEdit;
    ClubNameDBEdit->setObjectName(QStringLiteral("ClubNameDBEdit"));
    ClubShortNameDBEdit = new QLineEdit;
    ClubShortNameDBEdit->setObjectName(QStringLiteral("ClubShortNameDBEdit"));
    CountryDBComboBox = new QComboBox;
    CountryDBComboBox->setObjectName(QStringLiteral("CountryDBComboBox"));
    CountryDBComboBox->setEditable(true);
    // The box is editable so the user can type to find a country, but typed text never becomes a
    // new list entry.
    CountryDBComboBox->setInsertPolicy(QComboBox::NoInsert);
    names->addRow(Caption("Label1", "Club name:"), ClubNameDBEdit);
    names->addRow(Caption("Label2", "Short name:"), ClubShortNameDBEdit);
    names->addRow(Caption("Label3", "Country:"), CountryDBComboBox);
    basic->addLayout(names);
    StartBlocksGroup = new QGroupBox(Caption("StartBlocksGroup", "Start blocks"));
    StartBlocksGroup->setObjectName(QStringLiteral("StartBlocksGroup"));
    auto* blocks = new QGridLayout(StartBlocksGroup);
    for (int stage = 1; stage <= MaxStages; ++stage) {
        auto* label = new QLabel(QStringLiteral("%1.").arg(stage));
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("StartTimeBlock%1Edit").arg(stage));
        edit->setMaximumWidth(60);
        StartTimeBlockEdits[std::size_t(stage - 1)] = edit;
        // Stages fill columns of five rows each. Stage 7, for example, gives row 1 and column 2,
        // so its label sits in grid column 2 and its edit in column 3, beside stage 2.
        const int row = (stage - 1) % 5;
        const int column = (stage - 1) / 5 * 2;
        blocks->addWidget(label, row, column);
        blocks->addWidget(edit, row, column + 1);
        // Stages the competition does not have cannot be typed.
        label->setEnabled(stage <= fNumberOfStages);
        edit->setEnabled(stage <= fNumberOfStages);
    }
    basic->addWidget(StartBlocksGroup);
    basic->addStretch(1);
    // The group is hidden rather than left out, so its edits still exist for the bindings made
    // below.
    StartBlocksGroup->setVisible(usingBlocks);

    // Fees.
    FeesSheet = new QWidget;
    FeesSheet->setObjectName(QStringLiteral("FeesSheet"));
    auto* fees = new QVBoxLayout(FeesSheet);
    auto* startFee = new QGroupBox(Caption("StartFeeGroup", "Calculating start fee"));
    auto* startFeeLayout = new QHBoxLayout(startFee);
    NormalStartFeeRadio = new QRadioButton(Caption("NormalStartFeeRadio", "Normal (sum of all competitors)"));
    NormalStartFeeRadio->setObjectName(QStringLiteral("NormalStartFeeRadio"));
    CustomStartFeeRadio = new QRadioButton(Caption("CustomStartFeeRadio", "Custom"));
    CustomStartFeeRadio->setObjectName(QStringLiteral("CustomStartFeeRadio"));
    CustomStartFeeEdit = new QLineEdit;
    CustomStartFeeEdit->setObjectName(QStringLiteral("CustomStartFeeEdit"));
    startFeeLayout->addWidget(NormalStartFeeRadio);
    startFeeLayout->addWidget(CustomStartFeeRadio);
    startFeeLayout->addWidget(CustomStartFeeEdit);
    fees->addWidget(startFee);
    auto* note = new QGroupBox(Caption("PaymentNoteGroup", "Payment note"));
    auto* noteLayout = new QVBoxLayout(note);
    PaymentNoteMemo = new QPlainTextEdit;
    PaymentNoteMemo->setObjectName(QStringLiteral("PaymentNoteMemo"));
    PaymentNoteMemo->setMaximumHeight(70);
    noteLayout->addWidget(PaymentNoteMemo);
    fees->addWidget(note);
    auto* paymentsGroup = new QGroupBox(Caption("PaymentsGroup", "Payments"));
    auto* paymentsLayout = new QHBoxLayout(paymentsGroup);
    PaymentsGrid = new TDataGrid;
    PaymentsGrid->setObjectName(QStringLiteral("PaymentsGrid"));
    PaymentsGrid->SetColumnMovingAllowed(false);
    PaymentsGrid->SetFooterVisible(true);
    paymentsLayout->addWidget(PaymentsGrid, 1);
    auto* paymentButtons = new QVBoxLayout;
    NewPaymentButton = NewListButton("NewPaymentButton", Caption("NewPaymentButton", "New"));
    EditPaymentButton = NewListButton("EditPaymentButton", Caption("EditPaymentButton", "Edit"));
    DeletePaymentButton = NewListButton("DeletePaymentButton", Caption("DeletePaymentButton", "Delete"));
    for (QPushButton* button : { NewPaymentButton, EditPaymentButton, DeletePaymentButton })
        paymentButtons->addWidget(button);
    paymentButtons->addStretch(1);
    paymentsLayout->addLayout(paymentButtons);
    fees->addWidget(paymentsGroup, 1);
    if (handlingFees) {
        PageControl->addTab(FeesSheet, Caption("FeesSheet", "Fees"));
    } else {
        // Without fees, the sheet never becomes a tab. It is parented to the dialog and hidden, so
        // its editors and the payments grid still exist for the bindings and FillPayments, and
        // they are deleted with the dialog.
        FeesSheet->setParent(this);
        FeesSheet->hide();
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKButton = new QPushButton(Tr(QStringLiteral("STR_OK"), QStringLiteral("OK")));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(Tr(QStringLiteral("STR_CANCEL"), QStringLiteral("Cancel")));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TNewClubForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TNewClubForm::reject);
    connect(NewPaymentButton, &QPushButton::clicked, this, &TNewClubForm::NewPayment);
    connect(EditPaymentButton, &QPushButton::clicked, this, &TNewClubForm::EditPayment);
    connect(DeletePaymentButton, &QPushButton::clicked, this, &TNewClubForm::DeletePayment);
    // A double click on any data cell edits the payment in the focused row.
    connect(PaymentsGrid, &TDataGrid::DataCellDoubleClicked, this, [this](int, int) { EditPayment(); });

    // The row and its payments.
    FillCountries(aDatabase);
    // A new club gets start-fee type 0, which selects the Normal radio below. An existing club
    // brings its stored payments into fPayments, and all changes to them stay in memory until OK.
    if (fRecord->IsNew()) {
        fRecord->SetValue(QStringLiteral("StartFeeType"), 0);
    } else {
        fPayments = LoadClubPayments(aDatabase, fRecord->RecordID());
    }
    fBinding->Text(ClubNameDBEdit, QStringLiteral("LongName"));
    fBinding->Text(ClubShortNameDBEdit, QStringLiteral("ShortName"));
    // The Lookup binding runs after FillCountries, so the country model is already in place when
    // the record's CountryID is applied.
    fBinding->Lookup(CountryDBComboBox, QStringLiteral("CountryID"));
    for (int stage = 1; stage <= MaxStages; ++stage)
        fBinding->Integer(
            StartTimeBlockEdits[std::size_t(stage - 1)], QStringLiteral("StartTimeBlock%1").arg(stage));
    fBinding->Money(CustomStartFeeEdit, QStringLiteral("CustomStartFee"));
    fBinding->Memo(PaymentNoteMemo, QStringLiteral("PaymentNote"));
    // The Custom radio is checked for any stored type that is neither empty nor 0.
    const Variant feeType = fRecord->Value(QStringLiteral("StartFeeType"));
    (!feeType.isEmpty() && feeType != Variant(0) ? CustomStartFeeRadio : NormalStartFeeRadio)
        ->setChecked(true);
    FillPayments();
    PageControl->setCurrentWidget(BasicInfoSheet);
    ClubNameDBEdit->setFocus();
    resize(460, 420);
}

TNewClubForm::~TNewClubForm() = default;

int TNewClubForm::OpenType() const
{
    return fRecord->OpenType();
}

int TNewClubForm::RecordID() const
{
    return fRecord->RecordID();
}

void TNewClubForm::FillCountries(const TFirebirdManager& aDatabase)
{
    // Reads every country, then sorts them by long name in memory.
    auto query = TIBCQueryWithTransaction::CreateWithTransaction(false, aDatabase.DBName(), aDatabase);
    query->SetSQL(QStringLiteral("select ID, LongName, ShortName from qrvCountry"));
    struct TCountry
    {
        int ID;
        QString LongName;
        QString ShortName;
    };
    std::vector<TCountry> countries;
    for (query->Open(); !query->Eof(); query->Next())
        countries.push_back(
            { query->Field(0).AsInteger(), query->Field(1).AsString(), query->Field(2).AsString() });
    // The sort ignores case. Because it is stable, countries with equal long names keep the order
    // the query returned them in.
    std::stable_sort(countries.begin(), countries.end(), [](const TCountry& a, const TCountry& b) {
        return a.LongName.compare(b.LongName, Qt::CaseInsensitive) < 0;
    });
    // The list shows the long and the short name; the box the long name.
    auto* model = new QStandardItemModel(0, 2, CountryDBComboBox);
    for (const TCountry& country : countries) {
        auto* name = new QStandardItem(country.LongName);
        name->setData(QVariant::fromValue(qlonglong(country.ID)), Qt::UserRole);
        model->appendRow({ name, new QStandardItem(country.ShortName) });
    }
    auto* view = new QTreeView(CountryDBComboBox);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setAllColumnsShowFocus(true);
    CountryDBComboBox->setModel(model);
    CountryDBComboBox->setView(view);
    CountryDBComboBox->setModelColumn(0);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TNewClubForm::FillPayments(int aFocusRow)
{
    // Payments are sorted before the rows are built, so a grid row and an fPayments index always
    // point to the same payment.
    SortPayments(fPayments);
    std::vector<std::vector<Variant>> rows;
    for (const auto& payment : fPayments)
        rows.push_back(
            { payment->ID, payment->PaymentDate.isValid() ? Variant(payment->PaymentDate) : Variant::Null(),
                payment->Amount });
    std::vector<TGridColumn> columns(3);
    columns[0].FieldName = QStringLiteral("ID");
    columns[0].Visible = false;
    columns[1].FieldName = QStringLiteral("PaymentDate");
    columns[1].Caption = Caption("DateColumn", "Date");
    columns[1].DisplayText = [](const Variant& aValue, const TGridRowModel&, int) {
        return aValue.isEmpty() ? QString()
                                : QLocale().toString(aValue.toDateTime().date(), QLocale::ShortFormat);
    };
    columns[2].FieldName = QStringLiteral("Amount");
    columns[2].Caption = Caption("AmountColumn", "Amount");
    columns[2].Kind = TGridCellKind::Money;
    columns[2].Alignment = Qt::AlignRight;
    columns[2].Summary = TSummaryKind::Sum;
    // The layout is applied only while the grid lacks these three columns, which happens on the
    // first fill. Later fills replace only the rows.
    if (PaymentsGrid->Rows().ColumnCount() != 3) {
        TGridLayout layout;
        layout.Columns = std::move(columns);
        PaymentsGrid->ApplyLayout(layout);
    }
    PaymentsGrid->Rows().SetRows(
        { QStringLiteral("ID"), QStringLiteral("PaymentDate"), QStringLiteral("Amount") }, std::move(rows));
    // The focus row is clamped to the last row. Deleting index 4 of five payments, for example,
    // leaves four payments, so focus moves to min(4, 3) = 3. The default of -1 leaves the focus
    // alone.
    if (aFocusRow >= 0 && !fPayments.empty())
        PaymentsGrid->FocusRow(std::min(aFocusRow, int(fPayments.size()) - 1));
}

void TNewClubForm::NewPayment()
{
    // A null payment means the form adds a new one. The code after exec takes the last element of
    // fPayments as the added payment.
    TNewClubPaymentForm dialog(fServices, fPayments, nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The pointer is taken before FillPayments re-sorts the list. The list holds owning pointers,
    // so the payment keeps its address, and comparing addresses finds its new row.
    const qrvPayment* added = fPayments.back().get();
    FillPayments();
    for (std::size_t i = 0; i < fPayments.size(); ++i) {
        if (fPayments[i].get() == added)
            PaymentsGrid->FocusRow(int(i));
    }
}

void TNewClubForm::EditPayment()
{
    const int row = PaymentsGrid->FocusedRow();
    // FocusedRow may be negative when no row is focused; anything outside fPayments is ignored.
    if (row < 0 || row >= int(fPayments.size()))
        return;
    qrvPayment* payment = fPayments[std::size_t(row)].get();
    TNewClubPaymentForm dialog(fServices, fPayments, payment, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The edit may change the payment's place in the sort, so its row is found again by address.
    FillPayments();
    for (std::size_t i = 0; i < fPayments.size(); ++i) {
        if (fPayments[i].get() == payment)
            PaymentsGrid->FocusRow(int(i));
    }
}

void TNewClubForm::DeletePayment()
{
    const int row = PaymentsGrid->FocusedRow();
    if (row < 0 || row >= int(fPayments.size()))
        return;
    // The payment is removed from memory only. The stored data changes only when OK saves.
    fPayments.erase(fPayments.begin() + row);
    // Passing the old index keeps the focus near the removed payment: it lands on the next
    // payment, or on the new last one.
    FillPayments(row);
}

void TNewClubForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Only the first show chooses the tab; later shows keep the user's tab.
    if (fShown)
        return;
    fShown = true;
    // indexOf returns -1 when no Fees tab was added, so SelectFeesTab has no effect without fee
    // handling.
    if (SelectFeesTab == 1 && PageControl->indexOf(FeesSheet) >= 0)
        PageControl->setCurrentWidget(FeesSheet);
}

void TNewClubForm::accept()
{
    fBinding->Store();
    // The radios are not bound, so the fee type is written here, after Store: 0 for Normal, 1 for
    // Custom.
    fRecord->SetValue(QStringLiteral("StartFeeType"), NormalStartFeeRadio->isChecked() ? 0 : 1);
    const TEditOutcome outcome = SaveClub(*fRecord, fPayments, fNumberOfStages);
    if (!outcome) {
        // The editor of a failed check is on the first page.
        if (!outcome.Field.isEmpty())
            PageControl->setCurrentWidget(BasicInfoSheet);
        // Report gets the failed outcome and a callback that shows it as an error message. The
        // dialog returns without accepting, so everything typed stays in place.
        fBinding->Report(
            outcome, [this](const QString& aText) { fServices.ShowMessage(TMsgDlgType::mtError, aText); });
        // The grid is redrawn from fPayments as they stand after the failed save.
        FillPayments();
        return;
    }
    QDialog::accept();
}
