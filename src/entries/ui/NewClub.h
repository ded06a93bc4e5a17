#pragma once

#include "entries/Clubs.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDataGrid;
class TEditRecord;
class TFirebirdManager;
class TMainWindowServices;
class TRecordBinding;

// "New club" / "Edit club": name, short name, country and the start block of each stage on "Basic
// info"; the start-fee mode, the payment note and the club's payments on "Fees". The payments are
// edited in the dialog's list and stored with the club on OK, as one; a failed check or save keeps
// the dialog open with everything typed, the payments included. Cancel stores nothing.
//
// The Fees tab is shown only when the competition handles fees, the start blocks only when it uses
// them (and only the stages it has can be typed). Building it raises EFirebirdError when the club
// to edit is gone.
class TNewClubForm : public QDialog
{
    Q_OBJECT
public:
    TNewClubForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase, int aOpenType,
        int aRecordID = 0, QWidget* aParent = nullptr);
    ~TNewClubForm() override;

    // 1: open on the Fees tab when it is shown (the fee overview); set before showing.
    int SelectFeesTab = 0;

    int OpenType() const;
    // The club's ID; for a new one set once it was stored.
    int RecordID() const;
    const TClubPayments& Payments() const { return fPayments; }

    QTabWidget* PageControl;
    QWidget* BasicInfoSheet;
    QWidget* FeesSheet;
    QLineEdit* ClubNameDBEdit;
    QLineEdit* ClubShortNameDBEdit;
    QComboBox* CountryDBComboBox;
    QGroupBox* StartBlocksGroup;
    std::array<QLineEdit*, 10> StartTimeBlockEdits {};
    QRadioButton* NormalStartFeeRadio;
    QRadioButton* CustomStartFeeRadio;
    QLineEdit* CustomStartFeeEdit;
    QPlainTextEdit* PaymentNoteMemo;
    TDataGrid* PaymentsGrid;
    QPushButton* NewPaymentButton;
    QPushButton* EditPaymentButton;
    QPushButton* DeletePaymentButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;
    void NewPayment();
    void EditPayment();
    void DeletePayment();

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FillCountries(const TFirebirdManager& aDatabase);
    void FillPayments(int aFocusRow = -1);

    TMainWindowServices& fServices;
    std::unique_ptr<TEditRecord> fRecord;
    std::unique_ptr<TRecordBinding> fBinding;
    TClubPayments fPayments;
    int fNumberOfStages = 1;
    bool fShown = false;
};
