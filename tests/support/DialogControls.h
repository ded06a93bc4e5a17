/*
 * Reads the texts of a combo box or list widget in order and drives a dialog: choosing a combo
 * item by its text and clicking the push button named "OKButton". A failed ASSERT returns only
 * from the helper, not from the test that called it.
 */
#pragma once

#include "support/WidgetChecks.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

// Reading and driving a dialog's controls in window tests.

inline QStringList Items(const QComboBox& aCombo)
{
    QStringList items;
    for (int i = 0; i < aCombo.count(); ++i)
        items.append(aCombo.itemText(i));
    return items;
}

inline QStringList Items(const QListWidget& aList)
{
    QStringList items;
    for (int i = 0; i < aList.count(); ++i)
        items.append(aList.item(i)->text());
    return items;
}

inline void SelectText(QComboBox& aCombo, const char* aText)
{
    // findText gives -1 when no item matches; the assertion stops before setCurrentIndex, so the
    // combo keeps its selection.
    const int index = aCombo.findText(QString::fromUtf8(aText));
    ASSERT_GE(index, 0) << aText;
    aCombo.setCurrentIndex(index);
}

// Clicks the dialog's "OKButton".
inline void ClickOk(QDialog& aDialog)
{
    QPushButton* ok = Child<QPushButton>(aDialog, "OKButton");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}
