#pragma once

#include "entries/Clubs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TMainWindowServices;
class TNullableDateEdit;

// "New payment" / "Edit payment": the date and amount of one payment of the club dialog. OK with
// both filled in appends a new payment (ID 0) to the dialog's list, or changes aPayment; nothing
// reaches the database before the club dialog's OK.
class TNewClubPaymentForm : public QDialog
{
    Q_OBJECT
public:
    // aPayment null: a new payment for aPayments.
    TNewClubPaymentForm(TMainWindowServices& aServices, TClubPayments& aPayments, qrvPayment* aPayment,
        QWidget* aParent = nullptr);

    TNullableDateEdit* DateEdit;
    QLineEdit* AmountEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
    TClubPayments& fPayments;
    qrvPayment* fPayment;
};
