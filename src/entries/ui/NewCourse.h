#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TEditRecord;
class TFirebirdManager;
class TMainWindowServices;
class TRecordBinding;

// "New course" / "Edit course": name, length and climb on "Basic info", the ordered control list on
// "Controls" (New and Insert add after the selected entry or at the end, Edit, Enter and a double
// click replace an entry, Delete removes one). OK stores the course with its controls; a failed
// check (no name, more than 70 entries, an entry too long) or save keeps the dialog open with the
// list. Building it raises EFirebirdError when the course to edit is gone.
class TNewCourseForm : public QDialog
{
    Q_OBJECT
public:
    // aStage: the stage a new course goes to.
    TNewCourseForm(TMainWindowServices& aServices, const TFirebirdManager& aDatabase, int aOpenType,
        int aRecordID = 0, int aStage = 1, QWidget* aParent = nullptr);
    ~TNewCourseForm() override;

    int OpenType() const;
    int RecordID() const;
    const int Stage;
    const QStringList& ListOfControls() const { return fControls; }

    QTabWidget* PageControl;
    QWidget* BasicInfoSheet;
    QWidget* ControlsSheet;
    QLineEdit* CourseNameDBEdit;
    QLineEdit* LengthEdit;
    QLineEdit* ClimbEdit;
    QTreeWidget* ControlsGrid;
    QPushButton* NewControlButton;
    QPushButton* EditControlButton;
    QPushButton* DeleteControlButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void NewControl();
    void EditControl();
    void DeleteControl();
    void accept() override;
    void done(int aResult) override;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void FillControls(int aFocusRow);
    int SelectedRow() const;

    TMainWindowServices& fServices;
    std::unique_ptr<TEditRecord> fRecord;
    std::unique_ptr<TRecordBinding> fBinding;
    QStringList fControls;
};
