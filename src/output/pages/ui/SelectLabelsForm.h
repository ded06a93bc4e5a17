#pragma once

#include "output/pages/SelectLabels.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

// Lists the design files of one kind (label designs, report designs, export definitions) and lets
// the organiser choose one to modify, ask for a new one, or delete one. The caller shows it
// modally and then reads ButtonClicked, SelectedFileName and, for reports, ReportType.
class TSelectLabelsForm : public QDialog
{
    Q_OBJECT
public:
    enum class TButton { None, NewButton, ModifyButton };

    TSelectLabelsForm(TSelectDataType aSelectDataType, QWidget* aParent = nullptr);

    TButton ButtonClicked() const { return fButtonClicked; }
    // The selected file's name; empty when none is selected.
    QString SelectedFileName() const;
    // For a new report: the report model's report type, 0 competitors or 1 clubs.
    std::uint8_t ReportType() const { return fReportType; }

    // Lists the folder's files again and sets the buttons.
    void FillList();

    QListWidget* List() const { return fList; }
    QPushButton* NewButton() const { return fNewButton; }
    QPushButton* ModifyButton() const { return fModifyButton; }
    QPushButton* DeleteButton() const { return fDeleteButton; }
    QPushButton* CloseButton() const { return fCloseButton; }
    QMenu* NewReportMenu() const { return fNewReportMenu; }

    // Keeps the window's place and size for the next showing.
    void done(int aResult) override;

private:
    void EnableButtons();
    void NewButtonClick();
    void ModifyButtonClick();
    void DeleteButtonClick();
    void ChooseNewReport(std::uint8_t aReportType);

    TSelectDataType fSelectDataType;
    TButton fButtonClicked = TButton::None;
    std::uint8_t fReportType = 0;
    QLabel* fLabel;
    QListWidget* fList;
    QPushButton* fNewButton;
    QPushButton* fModifyButton;
    QPushButton* fDeleteButton;
    QPushButton* fCloseButton;
    QMenu* fNewReportMenu;
};
