#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TEditRecord;
class TFirebirdManager;
class TMainWindowServices;
class TRecordBinding;

// "New class" / "Edit class": the class name. OK stores it and clears the course choices the
// competition's courses type no longer allows (SaveClass); a failed check or save keeps the dialog
// open with what was typed. Building it raises EFirebirdError when the class to edit is gone.
class TNewCategoryForm : public QDialog
{
    Q_OBJECT
public:
    TNewCategoryForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase, int aOpenType,
        int aRecordID = 0, QWidget* aParent = nullptr);
    ~TNewCategoryForm() override;

    int OpenType() const;
    int RecordID() const;

    QLineEdit* ClassNameDBEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void accept() override;

private:
    TMainWindowServices& fServices;
    std::unique_ptr<TEditRecord> fRecord;
    std::unique_ptr<TRecordBinding> fBinding;
};
