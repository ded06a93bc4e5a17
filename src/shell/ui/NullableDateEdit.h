#pragma once

#include <QDate>
#include <QDateEdit>

class QPushButton;

// A date box that may be empty: an empty box is a null date. Delete empties it (so does Backspace
// with the whole text selected); typing or opening the calendar in an empty box starts from today.
// The calendar's drop-down has the buttons "Today" (TodayButton) and "Clear" (ClearButton), which set
// today's date or empty the box and close it; their captions follow the interface language.
class TNullableDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TNullableDateEdit(QWidget* aParent = nullptr);

    // A null date when the box is empty.
    QDate Value() const;
    void SetValue(const QDate& aDate);
    bool IsEmpty() const { return date() == EmptyDate(); }

protected:
    void keyPressEvent(QKeyEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    // Below every date an organiser types; shown as a blank.
    static QDate EmptyDate() { return QDate(1900, 1, 1); }
    void ReadCaptions();
    // Sets aDate (null: empties the box) and closes the drop-down.
    void PickFromCalendar(const QDate& aDate);

    QPushButton* fTodayButton;
    QPushButton* fClearButton;
};
