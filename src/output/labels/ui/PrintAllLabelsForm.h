#pragma once

// "PrintAllLabelsForm": prints a label design once per competitor, each a print job of its own on
// the result-sheet printer titled club_competitor (00042_00317), in the design's sort order, its
// print condition ignored. When the printer writes a PDF file, each job writes its own file, the
// title added to the name. The design's expressions are checked before the first job, and the run
// stops at the first job that fails; the status then says how many were printed. The texts of this
// hidden tool are not translated.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class TMainWindowServices;

class TPrintAllLabelsForm : public QDialog
{
    Q_OBJECT
public:
    // Prints on aPrinter.
    explicit TPrintAllLabelsForm(QPrinter& aPrinter, QWidget* aParent = nullptr);
    // Prints on the main window's result-sheet printer, with the label designer's print and
    // preview commands off meanwhile.
    explicit TPrintAllLabelsForm(TMainWindowServices& aServices, QWidget* aParent = nullptr);
    ~TPrintAllLabelsForm() override;

    QLineEdit* FileNameEdit() const { return fFileNameEdit; }
    QPushButton* StartButton() const { return fStartButton; }
    QString StatusText() const;

    // Start: prints every competitor's label; the number of jobs printed.
    int PrintAll();

private:
    int RunJobs();
    void SetStatus(const QString& aText);

    QPrinter& fPrinter;
    TMainWindowServices* fServices = nullptr;
    QLineEdit* fFileNameEdit;
    QPushButton* fStartButton;
    QLabel* fStatus;
};
