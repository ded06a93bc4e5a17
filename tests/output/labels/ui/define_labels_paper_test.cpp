// The label paper dialog offscreen: what it shows of a design, how each control changes the design,
// and Cancel putting everything back.
#include "output/labels/Labels.h"
#include "output/labels/ui/DefineLabelsPaperForm.h"
#include "output/pages/ui/PrnPapersCombo.h"
#include "support/ChildWindowSteps.h"
#include "support/WidgetChecks.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A design of an old file: a paper code the list does not know, a size of no whole millimetres.
std::unique_ptr<TLabelDesign> OddDesign()
{
    auto design = std::make_unique<TLabelDesign>();
    design->PaperType = 2;
    design->PaperWidth = 20050;
    design->PaperHeight = 28000;
    design->LabelWidth = 7000;
    design->LabelHeight = 4000;
    design->LabelsType = ltClubs;
    return design;
}

void Type(QAbstractSpinBox* aSpin, const QString& aText)
{
    aSpin->setFocus();
    aSpin->selectAll();
    QTest::keyClicks(aSpin, aText);
    QTest::keyClick(aSpin, Qt::Key_Tab);
}

} // namespace

TEST(DefineLabelsPaperForm, ShowsTheDesignAndWritesEveryChangeAtOnce)
{
    const auto design = OddDesign();
    TDefineLabelsPaperForm form;
    form.LabelDesign = design.get();
    form.show();
    auto* papers = Child<TPrnPapersCombo>(form, "PaperTypesCombo");
    auto* paperWidth = Child<QDoubleSpinBox>(form, "PaperWidthSpin");
    auto* paperHeight = Child<QDoubleSpinBox>(form, "PaperHeightSpin");
    ASSERT_TRUE(papers && paperWidth && paperHeight);

    // An unknown code shows "Custom size" with the stored size; showing changed nothing.
    EXPECT_EQ(papers->currentText(), QStringLiteral("Custom size"));
    EXPECT_EQ(papers->count(), 20);
    EXPECT_TRUE(paperWidth->isEnabled());
    EXPECT_DOUBLE_EQ(paperWidth->value(), 200.5);
    EXPECT_EQ(design->PaperWidth, 20050);
    EXPECT_EQ(design->PaperType, 2);
    EXPECT_TRUE(
        AllVisibleInWindow(form, papers, paperWidth, paperHeight, Child<QComboBox>(form, "LabelsTypeCombo")));
    EXPECT_FALSE(Child<QLabel>(form, "LabelsTypeLabel")->isVisible());

    // A listed paper: the table's exact size, the size spins off.
    papers->setCurrentIndex(papers->findText(QStringLiteral("US Envelope #10")));
    EXPECT_EQ(design->PaperType, 20);
    EXPECT_EQ(design->PaperWidth, 10465);
    EXPECT_EQ(design->PaperHeight, 24130);
    EXPECT_DOUBLE_EQ(paperWidth->value(), 104.65);
    EXPECT_DOUBLE_EQ(paperHeight->value(), 241.3);
    EXPECT_FALSE(paperWidth->isEnabled());

    // A custom size keeps the size; a typed length is stored in whole millimetres.
    papers->setCurrentIndex(papers->findText(QStringLiteral("Custom size")));
    EXPECT_EQ(design->PaperType, 256);
    EXPECT_EQ(design->PaperWidth, 10465);
    ASSERT_TRUE(paperWidth->isEnabled());
    Type(paperWidth, QStringLiteral("215.9"));
    EXPECT_EQ(design->PaperWidth, 21600);

    Child<QRadioButton>(form, "LandscapeRadio")->click();
    EXPECT_EQ(design->Orientation, lpoLandscape);
    Type(Child<QSpinBox>(form, "ColumnsSpin"), QStringLiteral("2"));
    Type(Child<QSpinBox>(form, "RowsSpin"), QStringLiteral("3"));
    EXPECT_EQ(design->Columns, 2);
    EXPECT_EQ(design->Rows, 3);
    Type(Child<QDoubleSpinBox>(form, "HorizontalDistanceSpin"), QStringLiteral("4.5"));
    EXPECT_EQ(design->HorizontalDistance, 400); // 4.5 rounds to even
    auto* type = Child<QComboBox>(form, "LabelsTypeCombo");
    type->setCurrentIndex(0);
    EXPECT_EQ(design->LabelsType, ltClubs); // the first item is selected when showing
    type->setCurrentIndex(1);
    EXPECT_EQ(design->LabelsType, ltClubs);
    type->setCurrentIndex(0);
    EXPECT_EQ(design->LabelsType, ltCompetitors);

    // The sheet: a landscape page (wider than high) with its frames.
    QWidget* preview = form.PreviewPaintBox();
    const QImage picture = preview->grab().toImage();
    int pageRight = 0;
    int pageBottom = 0;
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, 2) == Qt::white)
            pageRight = x;
    for (int y = 0; y < picture.height(); ++y)
        if (picture.pixelColor(2, y) == Qt::white)
            pageBottom = y;
    EXPECT_GT(pageRight, pageBottom);
    EXPECT_GT(pageRight, 100);

    // OK keeps it all.
    form.accept();
    EXPECT_EQ(design->PaperWidth, 21600);
    EXPECT_EQ(design->Orientation, lpoLandscape);
}

TEST(DefineLabelsPaperForm, CancelRestoresAndAnExistingDesignKeepsItsType)
{
    const auto design = OddDesign();
    TDefineLabelsPaperForm form;
    form.LabelDesign = design.get();
    form.OpenType = TDefineLabelsPaperForm::otExistingDesign;
    form.show();
    auto* label = Child<QLabel>(form, "LabelsTypeLabel");
    EXPECT_TRUE(VisibleInWindow(label, form));
    EXPECT_EQ(label->text(), QStringLiteral("Labels of clubs"));
    EXPECT_FALSE(Child<QComboBox>(form, "LabelsTypeCombo")->isVisible());
    Child<QComboBox>(form, "LabelsTypeCombo")->setCurrentIndex(0);
    EXPECT_EQ(design->LabelsType, ltClubs);

    auto* papers = Child<TPrnPapersCombo>(form, "PaperTypesCombo");
    papers->setCurrentIndex(papers->findText(QStringLiteral("A5")));
    Child<QRadioButton>(form, "LandscapeRadio")->click();
    Type(Child<QDoubleSpinBox>(form, "LabelWidthSpin"), QStringLiteral("50"));
    Type(Child<QDoubleSpinBox>(form, "FirstLabelTopSpin"), QStringLiteral("12"));
    Type(Child<QSpinBox>(form, "RowsSpin"), QStringLiteral("4"));
    ASSERT_EQ(design->PaperWidth, 14800);
    ASSERT_EQ(design->LabelWidth, 5000);

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(design->PaperType, 2);
    EXPECT_EQ(design->PaperWidth, 20050);
    EXPECT_EQ(design->PaperHeight, 28000);
    EXPECT_EQ(design->Orientation, lpoPortrait);
    EXPECT_EQ(design->LabelWidth, 7000);
    EXPECT_EQ(design->FirstLabelTop, 1000);
    EXPECT_EQ(design->Rows, 1);
    EXPECT_EQ(design->LabelsType, ltClubs);
}
