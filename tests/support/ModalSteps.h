#pragma once

#include "shell/ui/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Driving modal dialogs and reading grids in window tests.

// Runs aStep on the next modal dialog of type T once it is shown (the code under test is inside
// its exec() then). Steps may queue further steps for dialogs opened from that one.
template <class T> void WhenShown(std::function<void(T&)> aStep, bool* aDone = nullptr)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, aStep = std::move(aStep), aDone] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (clock->elapsed() > 10000) {
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        aStep(*dialog);
        if (aDone)
            *aDone = true;
    });
    timer->start(10);
}

// What a grid shows: each shown row's texts joined by "|" (a group row: its text).
inline QStringList Shown(const TDataGrid& aGrid)
{
    QStringList rows;
    for (const TGridExportRow& row : aGrid.ExportTable().Rows) {
        if (row.Kind == TGridExportRow::TKind::Group) {
            rows.append(row.GroupText);
            continue;
        }
        if (row.Kind != TGridExportRow::TKind::Data)
            continue;
        QStringList cells;
        for (const TGridExportCell& cell : row.Cells)
            cells.append(cell.Text);
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

inline bool Shows(const TDataGrid& aGrid, const QString& aText)
{
    for (const QString& row : Shown(aGrid))
        if (row.contains(aText))
            return true;
    return false;
}
