/*
 * Edits the date and amount of one club payment held in memory by the club dialog. The constructor
 * builds a date box and a two-decimal amount box, filled from the given payment or, for a new one,
 * left with an empty date. accept checks both values with CheckPayment and keeps the dialog open
 * on failure. Only when the check passes does it create the payment in the shared list, if none
 * was given, and write the values into it.
 */
#include "entries/ui/NewClubPayment.h"

#include "core/base/Translations.h"
#include "entries/ui/RecordBinding.h"
#include "shell/ui/DialogButtons.h"
#include "shell/ui/MainWindowServices.h"
#include "shell/ui/NullableDateEdit.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewClubPaymentForm::TNewClubPaymentForm(
    TMainWindowServices& aServices, TClubPayments& aPayments, qrvPayment* aPayment, QWidget* aParent)
    : QDialog(aParent)
    , fServices(aServices)
    , fPayments(aPayments)
    , fPayment(aPayment)
{
    setObjectName(QStringLiteral("NewClubPaymentForm"));
    setWindowTitle(aPayment ? Tr(QStringLiteral("STR_EDIT_PAYMENT"), QStringLiteral("Edit payment"))
                            : Tr(QStringLiteral("STR_NEW_PAYMENT"), QStringLiteral("New payment")));
    const QString scope = QStringLiteral("TNewClubPaymentForm");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DateEdit = new TNullableDateEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setCalendarPopup(true);
    AmountEdit = new QLineEdit(this);
    AmountEdit->setObjectName(QStringLiteral("AmountEdit"));
    auto* validator = new QDoubleValidator(AmountEdit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setDecimals(2);
    AmountEdit->setValidator(validator);
    form->addRow(TrIn(scope, QStringLiteral("Label1.Caption"), QStringLiteral("Date")), DateEdit);
    form->addRow(TrIn(scope, QStringLiteral("Label2.Caption"), QStringLiteral("Amount")), AmountEdit);
    layout->addLayout(form);
    const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *layout);
    OKButton = okCancel.OK;
    CancelButton = okCancel.Cancel;

    if (aPayment) {
        DateEdit->SetValue(aPayment->PaymentDate.date());
        AmountEdit->setText(MoneyEditText(aPayment->Amount));
    } else {
        DateEdit->SetValue(QDate());
    }
    DateEdit->setFocus();
}

void TNewClubPaymentForm::accept()
{
    const QDate date = DateEdit->Value();
    // An empty date box gives a null QDateTime, which CheckPayment then receives; a set date is
    // stored at midnight.
    const QDateTime dateTime = date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    const Variant amount = ParseMoneyText(AmountEdit->text());
    const TEditOutcome check = CheckPayment(dateTime, amount);
    if (!check) {
        fServices.ShowMessage(TMsgDlgType::mtError, check.Message);
        // Any field name other than "Amount", an empty one included, sends the focus to the date
        // box.
        if (check.Field == QLatin1String("Amount"))
            AmountEdit->setFocus();
        else
            DateEdit->setFocus();
        return;
    }
    qrvPayment* payment = fPayment;
    if (!payment) {
        // The new payment is appended only after the check has passed, so an OK that fails the
        // check leaves the list as it was.
        fPayments.push_back(std::make_unique<qrvPayment>());
        payment = fPayments.back().get();
        payment->ID = 0;
    }
    payment->PaymentDate = dateTime;
    // The amount parsed once above is what was checked, so the stored double matches the checked
    // value.
    payment->Amount = amount.toDouble();
    QDialog::accept();
}
