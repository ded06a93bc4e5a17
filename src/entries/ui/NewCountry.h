#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TEditRecord;
class TRecordBinding;
class TFirebirdManager;
class TMainWindowServices;

// "New country" / "Edit country": the long and the short name of one country. OK checks and stores
// it; a failed check or save keeps the dialog open with what was typed. Building it raises
// EFirebirdError when the country to edit is gone.
class TNewCountryForm : public QDialog
{
    Q_OBJECT
public:
    TNewCountryForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase, int aOpenType,
        int aRecordID = 0, QWidget* aParent = nullptr);
    ~TNewCountryForm() override;

    int OpenType() const;
    // The country's ID; for a new one set once it was stored.
    int RecordID() const;

    QLineEdit* LongNameDBEdit;
    QLineEdit* ShortNameDBEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
    std::unique_ptr<TEditRecord> fRecord;
    std::unique_ptr<TRecordBinding> fBinding;
};
