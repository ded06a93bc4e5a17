#pragma once

#include "output/export/DataExport.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class TExportColumnsModel;

// "Export data": the editor of one export definition (TDataExportEditor does the work). The
// definition belongs to the opener and outlives the window.
class TDataExportForm : public QDialog
{
    Q_OBJECT
public:
    // aFileName: the definition's name in the Exports folder, empty when it is not saved yet.
    TDataExportForm(TExportDefinition& aDefinition, const QString& aFileName, QWidget* aParent = nullptr);
    ~TDataExportForm() override;

    const TDataExportEditor& Editor() const { return fEditor; }
    QTableView* ColumnsGrid() const { return fColumnsGrid; }
    QLineEdit* FirstLineEdit() const { return fFirstLineEdit; }
    QPushButton* MoveUpButton() const { return fMoveUpButton; }
    QPushButton* MoveDownButton() const { return fMoveDownButton; }
    QPushButton* DeleteButton() const { return fDeleteButton; }
    QPushButton* EditButton() const { return fEditButton; }
    QPushButton* NewButton() const { return fNewButton; }
    QPushButton* SaveButton() const { return fSaveButton; }
    QPushButton* SaveAsButton() const { return fSaveAsButton; }
    QPushButton* ExportButton() const { return fExportButton; }
    QPushButton* CloseButton() const { return fCloseButton; }

    // The focused row, or -1.
    int FocusedRow() const;

private:
    void RefillGrid(int aFocusedRow);
    void RefreshCaption();
    void OpenColumnDialog(bool aNew);
    void MoveColumn(bool aUp);
    void DeleteColumn();
    void ExportClick();

    TDataExportEditor fEditor;
    TExportColumnsModel* fModel;
    QTableView* fColumnsGrid;
    QLineEdit* fFirstLineEdit;
    QPushButton* fMoveUpButton;
    QPushButton* fMoveDownButton;
    QPushButton* fDeleteButton;
    QPushButton* fEditButton;
    QPushButton* fNewButton;
    QPushButton* fSaveButton;
    QPushButton* fSaveAsButton;
    QPushButton* fExportButton;
    QPushButton* fCloseButton;
};
